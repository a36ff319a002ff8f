/* File usage: an object declares the files and folders it needs when a
 * patcher is gathered into a collective or an application. Each call appends
 * one message to the gatherer's binbuf, addressed to "#CX" and ended by a
 * semicolon. */
#ifndef TYX_FILEUSAGE_H
#define TYX_FILEUSAGE_H

#include "tyx/binbuf.h"
#include "tyx/types.h"

TYX_BEGIN_DECLS

/* "#CX" "addfile" flags name path */
void fileusage_addfile(t_binbuf *w, t_atom_long flags, const char *name, int16_t path);
/* "#CX" "addfilename" flags name */
void fileusage_addfilename(t_binbuf *w, t_atom_long flags, const char *name);
/* "#CX" "addpathname" flags pathname */
void fileusage_addpathname(t_binbuf *w, t_atom_long flags, const char *pathname);
/* "#CX" "copyfolder" name flag */
void fileusage_copyfolder(t_binbuf *w, const char *name, t_atom_long flag);
/* "#CX" "makefolder" name */
void fileusage_makefolder(t_binbuf *w, const char *name);

TYX_END_DECLS

#endif
