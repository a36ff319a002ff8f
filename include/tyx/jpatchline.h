/* The patch cord, class "jpatchline" in "nobox": one connection from an
 * outlet of a box to an inlet of a box of the same patcher. Its record
 * belongs to the patcher model; plug-ins reach a cord through the accessors
 * below, each of which reads or writes the cord attribute of its name (a
 * missing one reads as 0 or null). Flags set their low byte and read back
 * sign-extended; points and colours travel in single precision and return 0,
 * -1 for a null argument or a value of another shape, or the kernel's error.
 */
#ifndef TYX_JPATCHLINE_H
#define TYX_JPATCHLINE_H

#include "tyx/jgeometry.h"
#include "tyx/types.h"

TYX_BEGIN_DECLS

/* Where the cord starts and ends, in canvas coordinates. */
t_max_err jpatchline_get_startpoint(object *l, double *x, double *y);
t_max_err jpatchline_get_endpoint(object *l, double *x, double *y);
t_atom_long jpatchline_get_nummidpoints(object *l);
/* 1 while an end of the cord is missing. */
char jpatchline_get_pending(object *l);
char jpatchline_get_hidden(object *l);
void jpatchline_set_hidden(object *l, char c);
t_max_err jpatchline_get_color(object *l, t_jrgba *c);
t_max_err jpatchline_set_color(object *l, const t_jrgba *c);
/* The source box and its outlet, the destination box and its inlet. */
object *jpatchline_get_box1(object *l);
t_atom_long jpatchline_get_outletnum(object *l);
object *jpatchline_get_box2(object *l);
t_atom_long jpatchline_get_inletnum(object *l);
double jpatchline_get_straightthresh(object *l);
void jpatchline_set_straightthresh(object *l, double v);
char jpatchline_get_straightstart(object *l);
void jpatchline_set_straightstart(object *l, char c);
char jpatchline_get_straightend(object *l);
void jpatchline_set_straightend(object *l, char c);
/* The next cord of the patcher's cord list, or null. */
object *jpatchline_get_nextline(object *l);

TYX_END_DECLS

#endif
