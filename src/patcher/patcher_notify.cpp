// The patcher's announcements to its views: box, cord and patcher
// notifications handed to the main thread, the scripting-name table kept on
// the way, and the sweep that turns pending box redraws into notifications.
#include <vector>

#include "kernel/symbols/symbols_internal.h"
#include "patcher/jpatcher_internal.h"
#include "patcher/patcher_cords.h"
#include "tyx/atoms.h"
#include "tyx/defer.h"
#include "tyx/dispatch.h"
#include "tyx/hashtab.h"
#include "tyx/linklist.h"
#include "tyx/registry.h"
#include "tyx/symbols.h"

namespace {

symbol *sym(const char *s) { return gensym(s); }

// Sends the two atoms to every view under the selector. A view may free
// itself (or be unlinked) on what it hears, so the list is copied first and
// each view is checked before it is called.
void tell_views(t_jpatcher *x, symbol *selector, int16_t argc, atom *argv)
{
    for (void *view : linklist_items(x->views)) {
        if (!x->views || linklist_objptr2index(x->views, view) < 0)
            continue;
        object_method_typed(view, selector, argc, argv, nullptr);
    }
}

bool two_atoms(int16_t argc, atom *argv) { return argc >= 2 && argv; }

void do_boxnotify(t_jpatcher *x, symbol *, int16_t argc, atom *argv)
{
    static symbol *const s_free = sym("free");
    static symbol *const s_unset = sym("varname_unset");
    static symbol *const s_set = sym("varname_set");
    static symbol *const s_boxnotify = sym("boxnotify");
    if (!two_atoms(argc, argv))
        return;
    symbol *name = atom_getsym(argv);
    auto *b = static_cast<t_jbox *>(atom_getobj(argv + 1));
    if (!b)
        return;
    if (name == s_free && x->newobjects && linklist_objptr2index(x->newobjects, b) >= 0)
        linklist_chuckobject(x->newobjects, b);
    if (name == s_free || name == s_unset) {
        symbol *varname = b->b_varname;
        if (varname && varname->s_name[0]) {
            object_notify(x, s_unset, varname);
            void *held = nullptr;
            // Only this box's entry goes: the name may already be another's.
            if (x->boxnames && hashtab_lookup(x->boxnames, varname, &held) == 0 && held == b)
                hashtab_chuckkey(x->boxnames, varname);
            // The pvar boxes hear of names with the named bindings.
        }
    } else if (name == s_set) {
        symbol *varname = b->b_varname;
        if (varname && varname->s_name[0]) {
            if (x->boxnames)
                hashtab_store(x->boxnames, varname, b);
            object_notify(x, s_set, varname);
        }
    }
    tell_views(x, s_boxnotify, argc, argv);
    jpatcher_boxnotify_lines(x, b, name);
}

void do_linenotify(t_jpatcher *x, symbol *, int16_t argc, atom *argv)
{
    if (two_atoms(argc, argv))
        tell_views(x, TYX_SYM("linenotify"), argc, argv);
}

void do_patchernotify(t_jpatcher *x, symbol *, int16_t argc, atom *argv)
{
    if (two_atoms(argc, argv))
        tell_views(x, TYX_SYM("patchernotify"), argc, argv);
}

void announce(t_jpatcher *x, method fn, symbol *name, void *what)
{
    if (!x || !name)
        return;
    atom a[2];
    atom_setsym(a, name);
    atom_setobj(a + 1, what);
    defer(x, fn, name, 2, a);
}

} // namespace

void jpatcher_boxnotify(t_jpatcher *x, t_jbox *b, symbol *name)
{
    announce(x, TYX_METHOD(do_boxnotify), name, b);
}

void jpatcher_linenotify(t_jpatcher *x, object *line, symbol *name)
{
    announce(x, TYX_METHOD(do_linenotify), name, line);
}

void jpatcher_patchernotify(t_jpatcher *x, symbol *name)
{
    announce(x, TYX_METHOD(do_patchernotify), name, x);
}

void jpatcher_redrawsweep(t_jpatcher *x)
{
    static symbol *const s_redraw = sym("redraw");
    if (!x || !x->boxes)
        return;
    // One walk of a copy of the list: an indexed walk would go over the list
    // again for each box, and a notice may free boxes.
    for (void *o : linklist_items(x->boxes)) {
        auto *b = static_cast<t_jbox *>(o);
        if (jpatcher_holdsbox(x, b) && b->b_redrawstate) {
            b->b_redrawstate = 0;
            jpatcher_boxnotify(x, b, s_redraw);
        }
    }
}
