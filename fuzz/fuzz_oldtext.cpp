// Patcher text of the old form: the first byte picks how it is read (bit 0:
// as a patcher file through the loader, else pasted into an existing
// patcher, only the construction receivers reached; bit 1: the paste makes
// its own "vpatcher" rather than landing in the patcher); the rest is the
// text ("#N vpatcher ...", "#P" lines, "pop"). What it makes is freed.
// Nothing the text holds may crash, hang, leak or leave a binding behind.
// coverage: src/patcher/patcher_oldtext.cpp src/files/text/construction.cpp
#include <cstdint>
#include <cstring>
#include <string>

#include "files/loading/loader_internal.h"
#include "fuzz_world.h"
#include "patcher/oldtext/patcher_oldtext.h"
#include "tyx/binbuf.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/path.h"
#include "tyx/symbols.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_start_world();
    static int16_t folder = fuzz_scratchpath("oldtext");
    if (size < 1 || size > 1 << 15)
        return 0;
    const char *text = reinterpret_cast<const char *>(data + 1);
    if (data[0] & 1) {
        fuzz_writefile("oldtext/fuzz.txt", text, size - 1);
        if (void *o = lowload("fuzz.txt", folder, 0, nullptr, 0))
            object_free(o);
    } else {
        atom av[4];
        for (int i = 0; i < 4; ++i)
            atom_setfloat(av + i, i < 2 ? 10 : 300);
        auto *p =
            static_cast<t_jpatcher *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 4, av));
        t_binbuf *b = binbuf_new();
        t_handle h = sysmem_newhandle(static_cast<t_atom_long>(size - 1));
        if (p && b && h) {
            std::memcpy(*h, text, size - 1);
            binbuf_text(b, h, static_cast<t_atom_long>(size - 1));
            jpatcher_pastefrombinbuf(p, b, (data[0] & 2) ? 0 : 1);
        }
        if (h)
            sysmem_freehandle(h);
        if (b)
            freeobject(b);
        if (p)
            object_free(p);
    }
    // A stream cut before its "pop" leaves nothing bound.
    gensym("#P")->s_thing = nullptr;
    gensym("#PO")->s_thing = nullptr;
    return 0;
}
