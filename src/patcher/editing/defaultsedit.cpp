// "setdefaults": every attribute of the boxes that has an object default
// and a value other than it gets the default back, each set for that box
// alone, all in one undoable step.
#include <vector>

#include "patcher/contents/patcher_marks.h"
#include "patcher/editing/controller_internal.h"
#include "patcher/jpatcher_internal.h"
#include "patcher/patcher_hooks.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/memory.h"
#include "tyx/symbols.h"

using tyx::patcher::edit_answer;
using tyx::patcher::Transaction;

// Each reset goes through dosetattr, which records the old value and opens its own transaction
// inside the one held here. An entry that names nothing, or whose attribute names cannot be
// listed, is passed over and the rest still get their defaults.
t_max_err jpatchercontroller_dosetdefaults(t_jpatchercontroller *x, symbol *, t_atom_long argc,
                                           atom *argv, atom *rv)
{
    if (!x || argc < 1 || !argv)
        return edit_answer(rv, -1);
    Transaction t(x, jpatchercontroller_commandlabel(gensym("setdefaults")));
    t_max_err result = 0;
    for (t_atom_long i = 0; i < argc; ++i) {
        void *box = jpatcher_boxfromatom(x->patcher, argv + i);
        if (!box)
            continue;
        t_atom_long nnames = 0;
        symbol **names = nullptr;
        if (object_attr_getnames(box, &nnames, &names) != 0 || !names)
            continue;
        for (t_atom_long k = 0; k < nnames; ++k) {
            symbol *name = names[k];
            // Attributes already equal to their default are left out, so the undo step holds no
            // commands that would change nothing.
            if (!object_attr_attr_get(box, name, gensym("defaultname")) ||
                tyx::patcher::defaults_comparevalue(box, name))
                continue;
            t_atom_long n = 0;
            atom *values = nullptr;
            char alloc = 0;
            result = tyx::patcher::defaults_getvalueof(box, name, &n, &values, &alloc);
            if (result == 0 && values) {
                // Builds dosetattr's list: name, value count, values, target. A default of four
                // values for one box makes 7 atoms, with the count 4 telling dosetattr that the
                // target is the seventh.
                std::vector<atom> args(2);
                atom_setsym(&args[0], name);
                atom_setlong(&args[1], n);
                args.insert(args.end(), values, values + n);
                args.push_back(argv[i]);
                atom ignored;
                jpatchercontroller_dosetattr(x, gensym("setattr"),
                                             static_cast<t_atom_long>(args.size()), args.data(),
                                             &ignored);
            }
            // The lookup reports through alloc whether it allocated the values; only then are they
            // freed here.
            if (alloc && values)
                sysmem_freeptr(values);
        }
        // The array of names belongs to this loop, the symbols in it do not.
        sysmem_freeptr(names);
    }
    return edit_answer(rv, result);
}
