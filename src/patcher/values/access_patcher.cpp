// The patcher's accessors: each calls the kernel's attribute functions on the
// attribute of its name, and the few that read more than one attribute or
// none.
#include "patcher/accessors_internal.h"

#include <initializer_list>

#include "patcher/jpatcher_internal.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/jpatcher.h"
#include "tyx/obex.h"

using namespace tyx::patcher::access;

extern "C" {

// Answers for a patcher mainly with one-line reads and writes of the attribute of the same name,
// null handling being left to the shared helpers or the kernel. The parent patcher comes instead
// from the model's own structure, after a check that the object really is a patcher. The grid size
// is split into two numbers on reading and joined into a point on writing. The clipboard query at
// the end needs no patcher: it makes a temporary clipboard object, questions it and frees it.
object *jpatcher_get_box(object *p) { return get_object(p, "box"); }
char jpatcher_get_noedit(object *p) { return get_flag(p, "noedit"); }
object *jpatcher_get_collective(object *p) { return get_object(p, "collective"); }
t_atom_long jpatcher_get_count(object *p) { return get_long(p, "count"); }
char jpatcher_get_locked(object *p) { return get_flag(p, "locked"); }
void jpatcher_set_locked(object *p, char c) { set_flag(p, "locked", c); }
char jpatcher_get_presentation(object *p) { return get_flag(p, "presentation"); }
void jpatcher_set_presentation(object *p, char c) { set_flag(p, "presentation", c); }
object *jpatcher_get_firstobject(object *p) { return get_object(p, "firstobject"); }
object *jpatcher_get_lastobject(object *p) { return get_object(p, "lastobject"); }
object *jpatcher_get_firstline(object *p) { return get_object(p, "firstline"); }
object *jpatcher_get_firstview(object *p) { return get_object(p, "firstview"); }
symbol *jpatcher_get_title(object *p) { return get_symbol(p, "title"); }
void jpatcher_set_title(object *p, symbol *title) { set_symbol(p, "title", title); }
symbol *jpatcher_get_name(object *p) { return get_symbol(p, "name"); }
symbol *jpatcher_get_filepath(object *p) { return get_symbol(p, "filepath"); }
symbol *jpatcher_get_filename(object *p) { return get_symbol(p, "filename"); }
char jpatcher_get_dirty(object *p) { return get_flag(p, "dirty"); }
void jpatcher_set_dirty(object *p, char c) { set_flag(p, "dirty", c); }
char jpatcher_get_bglocked(object *p) { return get_flag(p, "bglocked"); }
void jpatcher_set_bglocked(object *p, char c) { set_flag(p, "bglocked", c); }

t_max_err jpatcher_get_bgcolor(object *p, t_jrgba *c)
{
    return object_attr_getcolor(p, sym("bgcolor"), c);
}

t_max_err jpatcher_set_bgcolor(object *p, const t_jrgba *c)
{
    return object_attr_setcolor(p, sym("bgcolor"), c);
}

t_max_err jpatcher_get_editing_bgcolor(object *p, t_jrgba *c)
{
    return object_attr_getcolor(p, sym("editing_bgcolor"), c);
}

object *jpatcher_get_controller(object *p) { return get_object(p, "controller"); }
object *jpatcher_get_toppatcher(object *p) { return get_object(p, "toppatcher"); }
symbol *jpatcher_get_tyxclass(object *p) { return get_symbol(p, "tyxclass"); }
symbol *jpatcher_get_parentclass(object *p) { return get_symbol(p, "parentclass"); }

t_max_err jpatcher_get_rect(object *p, t_rect *r)
{
    return object_attr_get_rect(p, sym("rect"), r);
}

t_max_err jpatcher_set_rect(object *p, const t_rect *r)
{
    return object_attr_set_rect(p, sym("rect"), r);
}

t_max_err jpatcher_get_defrect(object *p, t_rect *r)
{
    return object_attr_get_rect(p, sym("defrect"), r);
}

symbol *jpatcher_get_default_fontname(object *p) { return get_symbol(p, "default_fontname"); }
double jpatcher_get_default_fontsize(object *p) { return get_number(p, "default_fontsize"); }
t_atom_long jpatcher_get_default_fontface(object *p) { return get_long(p, "default_fontface"); }
char jpatcher_get_imprint(object *p) { return get_flag(p, "imprint"); }

object *jpatcher_get_parentpatcher(object *p)
{
    // The check must come before the cast, because reinterpret_cast would turn an object of
    // another class into a t_jpatcher without complaint.
    t_jpatcher *parent = jpatcher_is_patcher(p)
                             ? jpatcher_getparentpatcher(reinterpret_cast<t_jpatcher *>(p))
                             : nullptr;
    // A patcher without a parent gives null here, and so does an object that is not a patcher.
    return parent ? &parent->ob : nullptr;
}

t_max_err jpatcher_get_gridsize(object *p, double *x, double *y)
{
    if (!p)
        return -1;
    t_pt grid;
    // Read into a local first, so on an error the caller's x and y stay unchanged.
    t_max_err err = object_attr_getpt(p, sym("gridsize"), &grid);
    if (err != 0)
        return -1;
    // Either pointer may be null when only one spacing is wanted.
    if (x)
        *x = grid.x;
    if (y)
        *y = grid.y;
    return 0;
}

// Sets both spacings together; to change one, read the other first with jpatcher_get_gridsize and
// pass it back. Errors from the kernel come through as they are, where the getter turns them into
// -1.
t_max_err jpatcher_set_gridsize(object *p, double x, double y)
{
    if (!p)
        return -1;
    const t_pt grid = {x, y};
    return object_attr_setpt(p, sym("gridsize"), &grid);
}

// Returns the data types the clipboard holds, as one number with a bit for each, or 0 if there is
// no clipboard class or no object could be made.
t_atom_long jclipboard_datatypes(void)
{
    static symbol *const s_hasdatatype = sym("hasdatatype");
    // Looked up first, so that no object is asked for from a class that is not registered.
    if (!class_findbyname(sym("nobox"), sym("clipboard")))
        return 0;
    auto *clip = static_cast<object *>(object_new(sym("nobox"), sym("clipboard")));
    if (!clip)
        return 0;
    t_atom_long held = 0;
    // Without this method nothing is asked and the result stays 0, but the object is still freed
    // below.
    if (zgetfn(clip, s_hasdatatype))
        for (t_atom_long type : {2, 4, 16, 8, 1})
            if (object_method(clip, s_hasdatatype, reinterpret_cast<void *>(intptr_t(type))))
                held += type;
    // Reached on every path once the object exists; an early return added above would have to free
    // it too.
    object_free(clip);
    return held;
}

} // extern "C"
