// The class-name table's calls that plug-ins do not reach. File names are
// looked up with their suffix stripped, for the five types of loadable files
// (no type, the two plug-in types, binary and text patchers); the lists of a
// file hold its classes in registration order.
#pragma once

#include "tyx/nametab.h"

TYX_BEGIN_DECLS

// Records that the class is defined in the file and documented under the help
// name (the file name when the help name is empty or null). The class's older
// entry is replaced; it stays in its file's list.
void nametab_add(symbol *classname, symbol *filename, symbol *helpname);
// Copies the help name into out and answers 1; without an entry writes an
// empty text and answers 0.
t_atom_long nametab_helpname(char *out, symbol *classname);
// The class a file is loaded as: the first class registered for the file (1),
// else the file name without its suffix (0).
t_atom_long nametab_objectname(const char *filename, symbol **classname);
// How many names the file answers to: its registered classes and its own
// stripped name.
t_atom_long nametab_objectcount(const char *filename);
// The name of that index: the registered classes first, in order (1), then the
// stripped file name, answering 1 only at index count - 1 of a file with
// classes.
t_atom_long nametab_objectname_index(const char *filename, t_atom_long index, symbol **classname);
// Adds to the class being installed an alias for every class registered for
// the file that is not loaded in "box" yet (compared without regard to case).
// 0.
t_max_err nametab_makealiases(const char *filename);

TYX_END_DECLS
