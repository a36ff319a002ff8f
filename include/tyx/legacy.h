/* Calls of older interfaces that plug-ins may still make: a box made by an
 * old constructor, and stubs that only report that they are gone.
 */
#ifndef TYX_LEGACY_H
#define TYX_LEGACY_H

#include "tyx/types.h"

TYX_BEGIN_DECLS

/* An old box constructor: fn(patcher, v1 ... v8) with eight 16-bit values
 * read from the atoms: the first two when both are longs (else 50 and 50),
 * the third (else def), the fourth to eighth (else 0); an atom that is not a
 * long takes its default. Answers the constructor's result. */
typedef void *(*patchbox_constructor)(void *patcher, int16_t, int16_t, int16_t, int16_t, int16_t,
                                      int16_t, int16_t, int16_t);
void *patchbox(void *patcher, method fn, int16_t argc, atom *argv, int16_t def);

/* The old text editor: each posts that it is no longer supported. */
void *ed_new(void *owner);
void ed_settext(void *editor, char **text, t_atom_long size);
void ed_vis(void *editor);
/* The old offscreen: posts an internal error. */
void off_tooff(void *offscreen);
/* Do nothing. */
void collective_load(const char *name, int16_t path, t_atom_long flags);

TYX_END_DECLS

#endif
