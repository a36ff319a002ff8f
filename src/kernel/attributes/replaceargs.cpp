// Replacing numbered placeholders in an object's atoms by the arguments of the
// patcher that holds the object.
#include "kernel/atoms/atoms_internal.h"
#include "kernel/attributes/attr_internal.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

t_max_err object_replaceargs(void *x, t_atom_long count, atom *atoms, char placeholder,
                             t_atom_long keep)
{
    static symbol *const s_patcher = gensym("#P");
    static symbol *const s_arguments = gensym("arguments");
    void *patcher = nullptr;
    if (!x || object_obex_lookup(x, s_patcher, &patcher) != 0 || !patcher)
        return -1;
    t_atom_long argc = 0;
    atom *argv = nullptr;
    object_attr_getvalueof(patcher, s_arguments, &argc, &argv);
    for (t_atom_long i = 0; atoms && i < count; ++i)
        atom_replacearg(atoms + i, argc, argv, placeholder, keep, 0);
    if (argv)
        sysmem_freeptr(argv);
    return 0;
}
