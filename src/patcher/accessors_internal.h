// The accessors of patchers, boxes, cords, views and text fields that plug-ins
// do not reach, and the helpers every accessor is made of. An accessor only
// calls the kernel's attribute functions on the attribute of its name:
// whatever a change causes (a notification, a redraw, a re-layout) is the
// attribute setter's, and no accessor records an undo step.
#pragma once

#include "tyx/attr.h"
#include "tyx/jbox.h"
#include "tyx/jgeometry.h"
#include "tyx/jvalues.h"
#include "tyx/symbols.h"
#include "tyx/types.h"

TYX_BEGIN_DECLS

// ---- patchers (access_patcher.cpp)

object *jpatcher_get_collective(object *p);
char jpatcher_get_locked(object *p);
char jpatcher_get_presentation(object *p);
void jpatcher_set_presentation(object *p, char c);
char jpatcher_get_bglocked(object *p);
void jpatcher_set_bglocked(object *p, char c);
t_max_err jpatcher_get_editing_bgcolor(object *p, t_jrgba *c);
t_max_err jpatcher_get_defrect(object *p, t_rect *r);
symbol *jpatcher_get_default_fontname(object *p);
double jpatcher_get_default_fontsize(object *p);
t_atom_long jpatcher_get_default_fontface(object *p);
char jpatcher_get_imprint(object *p);
// Makes a clipboard object, asks it "hasdatatype" for the types 2, 4, 16, 8
// and 1 in that order and answers the sum of those it holds (0 without a
// clipboard class).
t_atom_long jclipboard_datatypes(void);

// ---- boxes (access_box.cpp)

char jbox_get_presentation(t_jbox *b);
// The hint and annotation texts: the empty text when there is none; the
// setters keep a copy and free the old one (null takes the text away).
const char *jbox_get_hintstring(t_jbox *b);
const char *jbox_get_annotation(t_jbox *b);
void jbox_set_annotation(t_jbox *b, const char *text);
// What the box answers "understands" with the selector; 0 for no answer.
t_atom_long jbox_get_understanding(t_jbox *b, symbol *selector);
// The completion object of the box's "autocompletion" method while the
// preference "autocompletion" is on, else null.
object *jbox_get_autocompletion(t_jbox *b);
void jbox_set_prototypename(t_jbox *b, symbol *name);

// ---- cords and watchpoints (access_cord.cpp)

object *jpatchline_get_wiretap(object *l);
t_atom_long wiretap_get_id(object *w);
t_atom_long wiretap_get_flags(object *w);
void wiretap_set_flags(object *w, t_atom_long flags);

// ---- views (access_views.cpp)

void patcherview_set_presentation(object *v, char c);

// ---- help files (helpfiles.cpp): this edition opens none

void object_openhelp(object *x);
void object_openrefpage(object *x);
void object_openquery(object *x);

// ---- small utilities (access_utils.cpp)

// The object's method for the selector, or null (the kernel's do-nothing
// answer for a missing selector counts as none).
method my_object_getmethod(void *x, symbol *s);
void atom_copy(t_atom_long count, const atom *src, atom *dst);

TYX_END_DECLS

namespace tyx::patcher::access {

inline symbol *sym(const char *s) { return gensym(s); }

// A flag travels as its low byte and comes back sign-extended.
inline char get_flag(void *x, const char *name)
{
    return x ? static_cast<char>(object_attr_getchar(x, sym(name))) : 0;
}

inline void set_flag(void *x, const char *name, t_atom_long v)
{
    if (x)
        object_attr_setchar(x, sym(name), static_cast<char>(v & 0xff));
}

inline object *get_object(void *x, const char *name)
{
    return x ? static_cast<object *>(object_attr_getobj(x, sym(name))) : nullptr;
}

inline symbol *get_symbol(void *x, const char *name)
{
    return x ? object_attr_getsym(x, sym(name)) : nullptr;
}

inline void set_symbol(void *x, const char *name, symbol *s)
{
    if (x)
        object_attr_setsym(x, sym(name), s ? s : sym(""));
}

inline t_atom_long get_long(void *x, const char *name)
{
    return x ? object_attr_getlong(x, sym(name)) : 0;
}

inline double get_number(void *x, const char *name)
{
    return x ? static_cast<double>(object_attr_getfloat(x, sym(name))) : 0;
}

inline void set_number(void *x, const char *name, double v)
{
    if (x)
        object_attr_setfloat(x, sym(name), static_cast<t_atom_float>(v));
}

} // namespace tyx::patcher::access
