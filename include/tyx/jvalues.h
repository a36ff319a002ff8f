/* Colours, rectangles, points and sizes moved in and out of attributes,
 * dictionaries and atoms, and the two colour indexes of the older interface.
 *
 * Values travel through attributes and atoms as single-precision numbers:
 * whatever is written and read back through these calls has been rounded to
 * the nearest float. The calls that return an error give 0, -1 for a null
 * argument or a value with another number of atoms than expected (the
 * output is then left as it was), or the kernel's or dictionary's error.
 */
#ifndef TYX_JVALUES_H
#define TYX_JVALUES_H

#include "tyx/dictionary.h"
#include "tyx/jgeometry.h"
#include "tyx/types.h"

TYX_BEGIN_DECLS

/* An attribute of 4 values as a colour or a rectangle, of 2 as a point or a
 * size. */
t_max_err object_attr_getcolor(void *x, symbol *attrname, t_jrgba *c);
t_max_err object_attr_setcolor(void *x, symbol *attrname, const t_jrgba *c);
t_max_err object_attr_get_rect(void *x, symbol *attrname, t_rect *r);
t_max_err object_attr_set_rect(void *x, symbol *attrname, const t_rect *r);
t_max_err object_attr_getpt(void *x, symbol *attrname, t_pt *p);
t_max_err object_attr_setpt(void *x, symbol *attrname, const t_pt *p);
t_max_err object_attr_getsize(void *x, symbol *attrname, t_size *s);
t_max_err object_attr_setsize(void *x, symbol *attrname, const t_size *s);

/* The colour of an index of the old 256-colour palette, alpha 1. */
void set_jrgba_from_palette_index(t_atom_long index, t_jrgba *c);
/* The box colour of index 1 to 16; any other index gives colour 1 (white). */
void set_jrgba_from_boxcolor_index(t_atom_long index, t_jrgba *c);
/* The index of the application's box colour nearest to the colour. */
t_atom_long get_boxcolor_index_from_jrgba(const t_jrgba *c);

/* A colour as 4 numbers. Reading takes as many as there are: a missing red,
 * green or blue counts 0, a missing alpha 1; a missing key gives the
 * default. */
t_max_err dictionary_appendjrgba(dictionary *d, symbol *key, const t_jrgba *c);
t_max_err dictionary_getdefjrgba(dictionary *d, symbol *key, t_jrgba *c, const t_jrgba *def);
/* A 16-bit colour: with flag bit 0 as 4 numbers (each component / 65535,
 * alpha 1), else as 3 whole numbers of 0 to 255 (the high bytes). A missing
 * key gives the default. */
t_max_err dictionary_appendrgbcolor(dictionary *d, symbol *key, const t_rgbcolor *c,
                                    t_atom_long flags);
t_max_err dictionary_getdefrgbcolor(dictionary *d, symbol *key, t_rgbcolor *c,
                                    const t_rgbcolor *def, t_atom_long flags);
/* A rectangle as left, top, width, height; reading needs all four. */
t_max_err dictionary_appendtrect(dictionary *d, symbol *key, const t_rect *r);
t_max_err dictionary_gettrect(dictionary *d, symbol *key, t_rect *r);
/* A point as 2 numbers; reading needs both. */
t_max_err dictionary_appendtpt(dictionary *d, symbol *key, const t_pt *p);
t_max_err dictionary_gettpt(dictionary *d, symbol *key, t_pt *p);
/* An old rectangle as 4 whole numbers: left, top, right, bottom. */
t_max_err dictionary_appendqdrect(dictionary *d, symbol *key, const t_qdrect *r);
t_max_err dictionary_getqdrect(dictionary *d, symbol *key, t_qdrect *r);

/* The same forms without the dictionary: rgbtoatoms writes 4 atoms with flag
 * bit 0, else 3; jrgbatoatoms writes 4. */
t_max_err rgbtoatoms(const t_rgbcolor *c, atom *atoms, t_atom_long flags);
t_max_err jrgbatoatoms(const t_jrgba *c, atom *atoms);
t_max_err atomstojrgba(t_atom_long count, const atom *atoms, t_jrgba *c);
t_max_err atomstorgb(t_atom_long count, const atom *atoms, t_rgbcolor *c, t_atom_long flags);

TYX_END_DECLS

#endif
