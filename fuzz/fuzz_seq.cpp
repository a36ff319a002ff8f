// The sequencer's files: the input, after a first byte that chooses the
// form, read as a Standard MIDI File, a headerless track file or the text
// form into a seq (or a follow) box; the sequence is then printed,
// stretched, written as a MIDI file and read back, written and read in the
// text form, played on its own clock and on ticks, and followed. No input
// may crash, hang or leak.
// coverage: src/boxes/seq/midiseq_smf.cpp src/boxes/seq/midiseq_text.cpp
// coverage: src/boxes/seq/midiseq_files.cpp src/boxes/seq/midiseq_store.cpp
// coverage: src/boxes/seq/midiseq_play.cpp src/boxes/seq/follow.cpp
#include <cstdint>
#include <string>

#include "boxes/seq/midiseq_internal.h"
#include "fuzz_world.h"
#include "tyx/binbuf.h"
#include "tyx/dispatch.h"
#include "tyx/path.h"

namespace {

void send(void *x, const char *selector, const char *text)
{
    atom a;
    atom_setsym(&a, gensym(text));
    typedmess(static_cast<object *>(x), gensym(selector), 1, &a);
}

void send_long(void *x, const char *selector, t_atom_long n)
{
    atom a;
    atom_setlong(&a, n);
    typedmess(static_cast<object *>(x), gensym(selector), 1, &a);
}

// Plays until the sequence ends or enough events have gone.
void play(tyx::seq::midiseq *x)
{
    for (int i = 0; i < 512 && x->playing; ++i)
        tyx::seq::midiseq_clk(x);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_start_world();
    static const int16_t folder = [] {
        int16_t f = fuzz_scratchpath("seq");
        path_setdefault(f, 0);
        return f;
    }();
    (void)folder;
    if (size < 1 || size > (1 << 16))
        return 0;
    const uint8_t mode = data[0];
    const uint8_t *bytes = data + 1;
    const size_t n = size - 1;
    const bool following = mode & 4;
    void *box = following ? follow_new(nullptr, 0, nullptr) : midiseq_new(nullptr);
    if (!box)
        return 0;
    auto *x = static_cast<tyx::seq::midiseq *>(box);
    const std::string in = fuzz_scratch() + "/seq/" + ((mode & 3) == 2 ? "in.txt" : "in.mid");
    switch (mode & 3) {
    case 0:
    case 2:
        fuzz_writefile("seq/" + in.substr(in.rfind('/') + 1), bytes, n);
        send(box, "read", in.c_str());
        break;
    case 1:
        tyx::seq::smf_read(x, bytes, n, true, "in");
        break;
    default:
        tyx::seq::smf_read(x, bytes, n, false, "in");
        break;
    }
    typedmess(static_cast<object *>(box), gensym("print"), 0, nullptr);
    if (!following) {
        atom f;
        atom_setfloat(&f, n > 1 ? (double(bytes[0]) - 64) / 16 : 1.5);
        typedmess(static_cast<object *>(box), gensym("hook"), 1, &f);
    }
    send_long(box, "delay", n > 2 ? t_atom_long(bytes[1]) * 300 - 3000 : 70000);

    send(box, "write", "out.mid");
    send(box, "read", "out.mid");
    t_binbuf *b = binbuf_new();
    tyx::seq::text_write(x, b);
    tyx::seq::text_read(x, b, "text");
    freeobject(b);

    send_long(box, "start", n > 3 ? t_atom_long(bytes[2]) * 64 - 64 : 0);
    play(x);
    send_long(box, "start", -1);
    for (int i = 0; i < 64 && x->playing; ++i) {
        tyx::seq::midiseq_tick(x);
        tyx::seq::midiseq_clk(x);
    }
    typedmess(static_cast<object *>(box), gensym("stop"), 0, nullptr);
    if (following) {
        send_long(box, "follow", 0);
        for (size_t i = 0; i < n && i < 64; ++i)
            send_long(box, "int", bytes[i] & 0x7F);
        for (int i = 0; i < 4; ++i)
            typedmess(static_cast<object *>(box), gensym("next"), 0, nullptr);
    }
    freeobject(box);
    console_takerows();
    return 0;
}
