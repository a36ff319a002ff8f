// The patcher's announcements to its views: box, cord and patcher
// notifications handed to the main thread, the scripting-name table and the
// pvar boxes kept in step on the way, the sweep that turns pending box
// redraws into notifications, the bulk update that re-lays cords once, the
// selection shown across views, and what the patcher hears from its views.
#include <vector>

#include "kernel/symbols/symbols_internal.h"
#include "patcher/jpatcher_internal.h"
#include "patcher/cords/patchcord_internal.h"
#include "patcher/cords/patcher_cords.h"
#include "patcher/contents/patcher_marks.h"
#include "patcher/queries/patcher_queries.h"
#include "patcher/putback.h"
#include "patcher/record/patcher_parts.h"
#include "platform/putback.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/defer.h"
#include "tyx/dispatch.h"
#include "tyx/hashtab.h"
#include "tyx/linklist.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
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

// The pvar boxes of the patcher hear that a scripting name came into use or
// went out of it: each acts only on the name it watches. A pvar may free
// itself or others on what it hears, so the list is copied first.
void tell_pvars(t_jpatcher *x, symbol *selector, int16_t argc, atom *argv)
{
    if (argc < 1 || !argv || argv[0].a_type != A_SYM)
        return;
    symbol *name = atom_getsym(argv);
    for (void *pv : linklist_items(x->pvars))
        if (x->pvars && linklist_objptr2index(x->pvars, pv) >= 0 && zgetfn(pv, selector))
            object_method(pv, selector, name);
}

// Queued at the end of the low-priority queue, so that a pvar hears of a
// name after the box notification has gone to the views; the work holds the
// patcher and the name only, and goes with the patcher.
void queue_pvars(t_jpatcher *x, symbol *selector, symbol *name)
{
    if (!x->pvars || linklist_getsize(x->pvars) <= 0)
        return;
    atom a;
    atom_setsym(&a, name);
    defer_low(x, TYX_METHOD(tell_pvars), selector, 1, &a);
}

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
        void *held = nullptr;
        // Only a name this box holds goes: it may be another's already, or
        // have gone with an earlier announcement of the same free.
        if (varname && varname->s_name[0] && x->boxnames &&
            hashtab_lookup(x->boxnames, varname, &held) == 0 && held == b) {
            object_notify(x, s_unset, varname);
            hashtab_chuckkey(x->boxnames, varname);
            queue_pvars(x, sym("disconnectsym"), varname);
        }
    } else if (name == s_set) {
        symbol *varname = b->b_varname;
        if (varname && varname->s_name[0]) {
            if (x->boxnames)
                hashtab_store(x->boxnames, varname, b);
            queue_pvars(x, sym("connectsym"), varname);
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

void jpatcher_viewnotify(t_jpatcher *) {}

void jpatcher_redraw(t_jpatcher *x) { jpatcher_patchernotify(x, sym("redraw")); }

void jpatcher_snaptogrid_notify(t_jpatcher *x) { jpatcher_patchernotify(x, sym("snaptogrid")); }

void jpatcher_addpvar(t_jpatcher *x, object *pv)
{
    if (x && x->pvars && pv && linklist_objptr2index(x->pvars, pv) < 0)
        linklist_append(x->pvars, pv);
}

void jpatcher_deletepvar(t_jpatcher *x, object *pv)
{
    if (x && x->pvars && pv && linklist_objptr2index(x->pvars, pv) >= 0)
        linklist_chuckobject(x->pvars, pv);
}

void jpatcher_beginbulkupdate(t_jpatcher *x)
{
    if (!x)
        return;
    jpatcher_box_pushtemp(x);
    jpatcher_box_cleartemp(x);
    x->bulkupdate = 1;
}

void jpatcher_finishbulkupdate(t_jpatcher *x)
{
    if (!x)
        return;
    for (void *item : linklist_items(x->lines)) {
        auto *l = static_cast<t_jpatchline *>(item);
        if (!x->lines || linklist_objptr2index(x->lines, l) < 0)
            continue;
        bool to = jpatcher_box_checktemp(x, l->box2) != 0;
        if (to || jpatcher_box_checktemp(x, l->box1))
            jpatcher_updateline(l, to);
    }
    jpatcher_box_poptemp(x);
    x->bulkupdate = 0;
}

linklist *jpatcher_checktinge(t_jpatcher *x, object *sender, t_atom_long, t_atom_long,
                              t_atom_long keep)
{
    static symbol *const s_presentation = sym("presentation");
    static symbol *const s_locked = sym("locked");
    static symbol *const s_selected = sym("selectedboxes");
    static symbol *const s_tinge = sym("tinge");
    if (!x || !sender)
        return nullptr;
    t_atom_long mode = object_attr_getlong(sender, s_presentation);
    std::vector<void *> others;
    for (void *view : linklist_items(x->views))
        if (view != sender && !object_attr_getlong(view, s_locked) &&
            object_attr_getlong(view, s_presentation) != mode)
            others.push_back(view);
    if (others.empty())
        return nullptr;
    t_atom_long n = 0;
    atom *av = nullptr;
    if (object_attr_getvalueof(sender, s_selected, &n, &av) != 0 || n <= 0) {
        if (av)
            sysmem_freeptr(av);
        return nullptr;
    }
    // The selected boxes, then keep.
    std::vector<atom> args(av, av + n);
    sysmem_freeptr(av);
    atom last;
    atom_setlong(&last, keep);
    args.push_back(last);
    linklist *pairs = keep ? linklist_new() : nullptr;
    if (pairs)
        linklist_flags(pairs, OBJ_FLAG_DATA);
    for (void *view : others) {
        atom result;
        atom_setobj(&result, nullptr);
        object_method_typed(view, s_tinge, static_cast<t_atom_long>(args.size()), args.data(),
                            &result);
        if (!pairs)
            continue;
        auto *pair = static_cast<void **>(sysmem_newptr(2 * sizeof(void *)));
        if (!pair)
            continue;
        pair[0] = view;
        pair[1] = atom_getobj(&result);
        linklist_append(pairs, pair);
    }
    return pairs;
}

void jpatcher_fadetinges(linklist *pairs)
{
    static symbol *const s_fade = sym("fadetinge");
    if (!pairs)
        return;
    for (void *item : linklist_items(pairs)) {
        auto *pair = static_cast<void **>(item);
        atom a;
        atom_setobj(&a, pair[1]);
        object_method_typed(pair[0], s_fade, 1, &a, nullptr);
        sysmem_freeptr(pair);
    }
    linklist_chuck(pairs);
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

// ---- what the patcher hears

namespace {

// The tinges shown while a view moves boxes, until it is done; one move at a
// time in the whole application. The patcher model's shut-down puts it back.
struct move_tinges {
    linklist *pairs = nullptr;
};
move_tinges s_movetinges;

symbol *attr_name(void *attr)
{
    static symbol *const s_getname = sym("getname");
    return attr && zgetfn(attr, s_getname) ? static_cast<symbol *>(object_method(attr, s_getname))
                                           : nullptr;
}

} // namespace

t_max_err jpatcher_notify(t_jpatcher *x, symbol *, symbol *msg, void *sender, void *data)
{
    if (!x || !msg)
        return 0;
    if (msg == sym("inspectorchange")) {
        jpatcher_dirty(x);
        return 0;
    }
    if (msg == sym("defaultvaluechanged"))
        return jpatcher_defaultvaluechanged(x, data);
    t_atom_long views = jpatcher_getnumviews(x);
    t_atom_long index = x->views ? linklist_objptr2index(x->views, sender) : -1;
    // Only the echo between two views of this patcher is of interest.
    if (index < 0 || views <= 1)
        return 0;
    auto *view = static_cast<object *>(sender);
    if (msg == sym("attr_modified")) {
        if (attr_name(data) == sym("selectedboxes") && !x->dragging)
            jpatcher_checktinge(x, view, views, index, 0);
    } else if (msg == sym("startdrag")) {
        x->dragging = 1;
    } else if (msg == sym("enddrag")) {
        x->dragging = 0;
        jpatcher_checktinge(x, view, views, index, 0);
    } else if (msg == sym("startmoveboxes")) {
        jpatcher_fadetinges(s_movetinges.pairs);
        s_movetinges.pairs = jpatcher_checktinge(x, view, views, index, 1);
    } else if (msg == sym("endmoveboxes")) {
        jpatcher_fadetinges(s_movetinges.pairs);
        s_movetinges.pairs = nullptr;
    }
    return 0;
}

void patchernotify_putback()
{
    // The views went with their patchers: the pairs are freed untold.
    if (linklist *pairs = s_movetinges.pairs) {
        for (void *item : linklist_items(pairs))
            sysmem_freeptr(item);
        linklist_chuck(pairs);
    }
    tyx::putback(s_movetinges);
}

void jpatcher_addnotifymessages(mclass *c)
{
    class_addmethod(c, TYX_METHOD(jpatcher_patchernotify), "patchernotify", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(jpatcher_addpvar), "addpvar", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(jpatcher_deletepvar), "deletepvar", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(jpatcher_snaptogrid_notify), "snaptogrid_notify", A_CANT, 0);
    // What the patcher hears from its views.
    undocumented_messages u(c);
    class_addmethod(c, TYX_METHOD(jpatcher_notify), "notify", A_CANT, 0);
}
