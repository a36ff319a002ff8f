// Messages to the options object, as the lines of a text preference file or
// a message box bring them: any text, read as atoms, each message sent to the
// object bound to tyx. A message may be refused with a console line, never
// crash or hang. The few messages that reach outside the process (quitting,
// opening files by name, search folders, loading the audio extension) or
// change how every later line reads (the symbol context) are left out.
// coverage: src/shell/options.cpp src/shell/options_app.cpp src/shell/options_commands.cpp
// coverage: src/shell/options_debug.cpp src/shell/options_files.cpp
// coverage: src/shell/options_interface.cpp
// coverage: src/shell/options_sched.cpp
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_world.h"
#include "shell/options_internal.h"
#include "tyx/atoms.h"
#include "tyx/binbuf.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"

namespace {

void send(std::vector<atom> &msg)
{
    if (msg.empty() || msg[0].a_type != A_SYM)
        return;
    symbol *sel = msg[0].a_w.w_sym;
    auto argc = static_cast<t_atom_long>(msg.size() - 1);
    if (argc > 256 || fuzz_options_leftout(sel, argc, msg.data() + 1))
        return;
    typedmess(gensym("tyx")->s_thing, sel, static_cast<int16_t>(argc), msg.data() + 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_start();
    static bool made = [] {
        m_obj_init();
        return gensym("tyx")->s_thing != nullptr;
    }();
    if (!made || size > 1 << 14)
        return 0;
    t_handle h = sysmem_newhandle(static_cast<t_atom_long>(size));
    if (size)
        std::memcpy(*h, data, size);
    t_binbuf *b = binbuf_new();
    binbuf_text(b, h, static_cast<t_atom_long>(size));
    sysmem_freehandle(h);

    std::vector<atom> msg;
    t_atom_long i = 0, v = 0;
    atom a;
    while (!binbuf_getatom(b, &i, &v, &a)) {
        if (a.a_type == A_SEMI || a.a_type == A_COMMA) {
            send(msg);
            msg.clear();
        } else {
            msg.push_back(a);
        }
    }
    send(msg);
    freeobject(b);
    console_takerows();
    return 0;
}
