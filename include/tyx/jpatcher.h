/* The patcher: the document of a running patch, class "jpatcher" in "nobox".
 * Its record belongs to the patcher model; plug-ins reach a patcher through
 * its attributes and messages, and through the calls below.
 */
#ifndef TYX_JPATCHER_H
#define TYX_JPATCHER_H

#include "tyx/jgeometry.h"
#include "tyx/types.h"

TYX_BEGIN_DECLS

/* 1 when the object is a patcher, else 0 (also for null). */
t_atom_long jpatcher_is_patcher(void *x);
/* The file version this system writes: 1. */
t_atom_long jpatcher_get_currentfileversion(void);
/* The patcher's "fileversion", which it holds at the current version once
 * built from a dictionary. */
char jpatcher_get_fileversion(void *patcher);

/* Accessors of the patcher attributes: each reads or writes the attribute of
 * its name (a missing one reads as 0 or null). Flags set their low byte and
 * read back sign-extended; colours and rectangles travel in single precision
 * and return 0, -1 for a null argument or a value of another shape, or the
 * kernel's error. In this edition every patcher is locked and clean: the
 * "locked" and "dirty" setters change nothing. */
object *jpatcher_get_box(object *p);
char jpatcher_get_noedit(object *p);
t_atom_long jpatcher_get_count(object *p);
void jpatcher_set_locked(object *p, char c);
object *jpatcher_get_firstobject(object *p);
object *jpatcher_get_lastobject(object *p);
object *jpatcher_get_firstline(object *p);
object *jpatcher_get_firstview(object *p);
symbol *jpatcher_get_title(object *p);
void jpatcher_set_title(object *p, symbol *title);
symbol *jpatcher_get_name(object *p);
symbol *jpatcher_get_filepath(object *p);
symbol *jpatcher_get_filename(object *p);
char jpatcher_get_dirty(object *p);
void jpatcher_set_dirty(object *p, char c);
t_max_err jpatcher_get_bgcolor(object *p, t_jrgba *c);
t_max_err jpatcher_set_bgcolor(object *p, const t_jrgba *c);
object *jpatcher_get_controller(object *p);
object *jpatcher_get_toppatcher(object *p);
symbol *jpatcher_get_tyxclass(object *p);
symbol *jpatcher_get_parentclass(object *p);
t_max_err jpatcher_get_rect(object *p, t_rect *r);
t_max_err jpatcher_set_rect(object *p, const t_rect *r);
/* The patcher that holds this one through its box, or null. */
object *jpatcher_get_parentpatcher(object *p);
/* The two values of "gridsize" (either output may be null); -1 for a null
 * patcher or a value of other than two numbers. */
t_max_err jpatcher_get_gridsize(object *p, double *x, double *y);
t_max_err jpatcher_set_gridsize(object *p, double x, double y);

/* The name when no box of the patcher has it as its scripting name, else the
 * first of "name[1]", "name[2]", ... that none has. */
symbol *jpatcher_uniqueboxname(object *p, symbol *name);
/* The box font of a patcher read from the old text form, for the legacy
 * font number: its name, and its size (left as it is when the patcher's old
 * font names no font of its own). */
void jpatcher_getboxfont(object *p, t_atom_long fontnumber, double *size, symbol **name);
/* The patcher only keeps its box listeners; it sends them nothing. Removing
 * answers how many are left. */
void jpatcher_addboxlistener(object *p, object *listener);
t_atom_long jpatcher_removeboxlistener(object *p, object *listener);

/* Name paths: a scripting name, or names joined by the application's
 * separator ("::" unless set otherwise; one ':' separates too), resolved from
 * the patcher: "parent" goes up, a leading separator or "global" starts at the
 * patcher of that global name, "name.N" is instance N of a box holding
 * several patchers. The box found (or null), the attribute a last element
 * names when the box before it holds no patcher, and the patcher the box was
 * found in. Each gives null for a null patcher. */
object *jpatcher_resolvebox(object *p, symbol *name, symbol **attr);
object *jpatcher_resolvebox_ex(object *p, symbol *name, symbol **attr, object **patcher);
/* The object of the box resolvebox finds. */
object *jpatcher_resolveobj(object *p, symbol *name, symbol **attr);
/* The patcher a name or path designates: the instance a numbered name gives,
 * the patcher inside the box found, else the patcher the path ended in. */
object *jpatcher_resolvepatcher(object *p, symbol *name);

TYX_END_DECLS

#endif
