/* Short entry points of the older interface that are not forwards of a
 * newer call kept elsewhere.
 */
#ifndef TYX_OLDINTERFACE_H
#define TYX_OLDINTERFACE_H

#include "tyx/types.h"

TYX_BEGIN_DECLS

/* Sends the class name with the atoms to the new-object receiver: the new
 * object, or null. */
void *newinstance(symbol *classname, int16_t argc, atom *argv);
/* The time and format of an external clock source: there is none, so 0. */
t_atom_long getexttime(void);
int16_t clock_getextfmt(void);
/* Stored; nothing reads it. */
void wind_noworrymove(int16_t flag);

TYX_END_DECLS

#endif
