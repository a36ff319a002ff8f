/* Colours (t_jrgba, tyx/jgeometry.h): four doubles meant to lie in 0..1,
 * kept as given and clamped only where they become pixels. Conversions to
 * and from atoms and object attributes, and the setters that colour
 * attributes of classes install.
 */
#ifndef TYX_JRGBA_H
#define TYX_JRGBA_H

#include "tyx/jgeometry.h"
#include "tyx/types.h"

TYX_BEGIN_DECLS

void jrgba_set(t_jrgba *c, double red, double green, double blue, double alpha);
/* Copies when both are given. */
void jrgba_copy(t_jrgba *dest, const t_jrgba *src);
/* 1 when both are given and every component is equal, else 0. */
t_atom_long jrgba_compare(const t_jrgba *a, const t_jrgba *b);
/* Four float atoms: red, green, blue, alpha. */
void jrgba_to_atoms(const t_jrgba *c, atom *atoms);
/* Red, green and blue from the first three atoms, alpha from the fourth (1
 * without one); -1 and the colour untouched for fewer than three atoms. */
t_max_err atoms_to_jrgba(t_atom_long argc, const atom *argv, t_jrgba *c);
/* Up to four values of the attribute into the colour (alpha 1 when it holds
 * three); 1 when the attribute holds none. */
t_max_err object_attr_getjrgba(void *ob, symbol *s, t_jrgba *c);
t_max_err object_attr_setjrgba(void *ob, symbol *s, const t_jrgba *c);
/* The setter of a colour attribute kept in a t_jrgba field of the object. */
t_max_err jgraphics_attr_setrgba(void *x, void *attr, t_atom_long argc, atom *argv);
/* The setter of an older attribute of three integers 0..255 that stands for
 * the rgba attribute its "alias" names. */
t_max_err jgraphics_attr_setrgb_alias(void *x, void *attr, t_atom_long argc, atom *argv);

TYX_END_DECLS

#endif
