/* Buffered byte streams on a file or on a memory handle, freed with
 * freeobject (which flushes a writer and closes its file).
 */
#ifndef TYX_TOOLFILE_H
#define TYX_TOOLFILE_H

#include "tyx/types.h"

TYX_BEGIN_DECLS

typedef struct toolfile t_toolfile;

/* Type 0 opens the file for reading; any other type code creates it (or
 * empties it) for writing. Null when it cannot be opened or created. */
t_toolfile *toolfile_new(const char *name, int16_t path, t_fourcc type);
/* The next byte, 0 to 255, or -1 at the end. */
t_atom_long toolfile_getc(t_toolfile *x);
/* The number of bytes read, fewer than n at the end. */
t_atom_long toolfile_fread(t_toolfile *x, void *buf, t_atom_long n);
/* n, or the number written before a write failed. */
t_atom_long toolfile_fwrite(t_toolfile *x, const void *buf, t_atom_long n);

TYX_END_DECLS

#endif
