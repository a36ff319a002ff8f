// The arguments of every MIDI port box: an optional port (a name or a letter
// of the port list, or an abstraction's "#" argument), then at most two
// numbers.
#include "boxes/midi/midiboxes_internal.h"
#include "boxes/midi/sysmidi_internal.h"
#include "patcher/builtins_internal.h"
#include "tyx/post.h"

namespace tyx::midi {

void *getmidiargs(midiargs_inner inner, int16_t isinput, const char *name, t_atom_long argc,
                  atom *argv)
{
    midiargs a;
    if (argc <= 0 || !argv)
        return inner(a);
    t_atom_long at = 0;
    if (argv[0].a_type == A_SYM) {
        if (ispound(&argv[0])) {
            // With more than two atoms the first stands for a port; with
            // fewer it stands for a number.
            if (argc > 2) {
                a.portid = 1;
                at = 1;
            }
        } else {
            a.portid = sysmidi_parseport(argv[0].a_w.w_sym, isinput, &a.abbrev, &a.found);
            at = 1;
        }
    }
    a.count = argc - at;
    for (t_atom_long i = 0; i < 2 && at + i < argc; i++) {
        const atom &v = argv[at + i];
        t_atom_long n = 0;
        if (ispound(&v))
            n = 1;
        else if (v.a_type == A_LONG)
            n = v.a_w.w_long;
        else {
            error("%s: bad argument", name);
            return nullptr;
        }
        (i == 0 ? a.n1 : a.n2) = n;
    }
    return inner(a);
}

} // namespace tyx::midi
