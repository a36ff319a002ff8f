/* The class-name table: for each class name the file that defines it and the
 * name of its help file, and for each file the class names it defines.
 * Entries come from the "objectfile" message of the options object and from
 * classes that register aliases; they are kept until the process ends.
 */
#ifndef TYX_NAMETAB_H
#define TYX_NAMETAB_H

#include "tyx/types.h"

TYX_BEGIN_DECLS

/* The room the out texts of the table need, ending null included; longer
 * names are cut. */
#define NAMETAB_NAME_CHARS 512

/* Copies into out the name of the file that defines the class and answers 1;
 * without an entry copies the class name itself and answers 0; a null
 * argument answers 0. */
t_atom_long nametab_filename(char *out, symbol *classname);

TYX_END_DECLS

#endif
