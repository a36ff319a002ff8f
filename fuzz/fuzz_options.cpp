// Messages to the options object, as the lines of a text preference file or
// a message box bring them: any text, read as atoms, each message sent to the
// object bound to tyx. A message may be refused with a console line, never
// crash or hang. The few messages that reach outside the process (quitting,
// opening files by name, search folders, loading the audio extension) or
// change how every later line reads (the symbol context) are left out.
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "shell/options_internal.h"
#include "tyx/atoms.h"
#include "tyx/binbuf.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"

namespace {

bool left_out(symbol *sel, t_atom_long argc, const atom *argv)
{
    static const char *const kOut[] = {
        "quit",          "quitnow",       "openfile",
        "openfilefront", "setsearchpath", "setsearchpath_nonrecursive",
        "sethelppath",   "dspstatus",     "setmirrortoconsole",
        "usecontext",    "setcontext",    "externs",
    };
    for (const char *name : kOut)
        if (sel == gensym(name))
            return true;
    // The application folder searched with its subfolders.
    return sel == gensym("setoption") && argc > 0 && argv[0].a_type == A_SYM &&
           argv[0].a_w.w_sym == gensym("usesearchpath");
}

void send(std::vector<atom> &msg)
{
    if (msg.empty() || msg[0].a_type != A_SYM)
        return;
    symbol *sel = msg[0].a_w.w_sym;
    auto argc = static_cast<t_atom_long>(msg.size() - 1);
    if (argc > 256 || left_out(sel, argc, msg.data() + 1))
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
