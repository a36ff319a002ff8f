/* The legacy font tables: old font numbers to names and back, old point
 * sizes scaled by the "importfontscale" option, and text stored in a font's
 * old encoding (0 Mac Roman, 1 Japanese) converted to UTF-8. A number no
 * table knows is named "Arial".
 */
#ifndef TYX_FONTINFO_H
#define TYX_FONTINFO_H

#include "tyx/memory.h"
#include "tyx/types.h"

TYX_BEGIN_DECLS

symbol *fontinfo_getname(short number);
/* The number of a name in any letter case; 0 for one no table knows. */
short fontinfo_getnumber(symbol *name);
double fontinfo_getsize(short size);
t_atom_long fontinfo_getencoding(short number);
/* Converts length bytes of text in the encoding to a new UTF-8 pointer (free
 * it with sysmem_freeptr): 0, or -8783 when characters were replaced by "?";
 * any other status is reported as an error of the object. */
t_max_err fontinfo_convert(void *x, const char *text, t_atom_long length, t_atom_long encoding,
                           char **result);
/* The same for UTF-8 text that was read as Mac Roman; -1 when it cannot be
 * turned back into Mac Roman. */
t_max_err fontinfo_reconvert(void *x, const char *text, t_atom_long length, t_atom_long encoding,
                             char **result);
/* Re-encodes the text of a handle in place; on failure the handle stays. */
t_max_err fontinfo_reconverthandle(void *x, t_handle h, t_atom_long encoding);
/* The "checkencoding" preference: whether to try conversions at all. */
t_atom_long fontinfo_prefcheckencoding(void);

TYX_END_DECLS

#endif
