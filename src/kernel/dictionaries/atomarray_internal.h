// Kernel-private side of the atom array: its record, the class set-up and the
// calls that serve the system itself.
#pragma once

#include "tyx/atomarray.h"
#include "tyx/types.h"

struct atomarray {
    object a_ob;
    t_atom_long ac; // number of atoms
    atom *av;       // block of ac atoms from sysmem_newptr, or null when empty
};

// Makes and registers the class "atomarray" in "nobox"; once. The object
// system's start-up calls it, and so does the first atomarray_new.
void atomarray_init(void);
mclass *atomarray_class(void);

// True for an object atom holding an atom array of this class (not merely an
// object of a class of that name), whose record may be read.
bool atom_holds_atomarray(const atom *a);

// Class destructor: releases the block.
void atomarray_free(atomarray *x);

// A new array whose object atoms each hold a clone of the source's object;
// an object that cannot be cloned is reported on standard output and left
// null in the copy.
atomarray *atomarray_clone(atomarray *x);

namespace tyx::values {

// Frees what an owned value atom holds. An atom array frees the objects
// inside it first, arrays inside arrays included, so that dictionaries nested
// in arrays go with it. Other atoms own nothing. The atom becomes type 0.
void free_owned(atom *a);

} // namespace tyx::values
