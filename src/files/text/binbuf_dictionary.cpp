// A binbuf's atoms stored in a dictionary, as one atom array.
#include "tyx/dictionary.h"

#include "files/text/binbuf_internal.h"
#include "tyx/memory.h"

// Unpacks the binbuf into a temporary array, passes the atoms read to dictionary_appendatoms and
// frees the array. An empty or null binbuf, a null dictionary, an overflowing size or a lack of
// memory returns -1.
t_max_err dictionary_appendbinbuf(dictionary *d, symbol *key, t_binbuf *b)
{
    t_atom_long n = binbuf_countatoms(b);
    if (!d || n <= 0 || n > 0x7FFFFFFF / static_cast<t_atom_long>(sizeof(atom)))
        return -1;
    auto *atoms = static_cast<atom *>(sysmem_newptr(n * static_cast<t_atom_long>(sizeof(atom))));
    if (!atoms)
        return -1;
    t_atom_long typeindex = 0, valueoffset = 0, got = 0;
    while (got < n && binbuf_getatom(b, &typeindex, &valueoffset, atoms + got) == 0)
        ++got;
    t_max_err err = got > 0 ? dictionary_appendatoms(d, key, got, atoms) : -1;
    sysmem_freeptr(atoms);
    return err;
}
