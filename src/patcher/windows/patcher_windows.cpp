// The patcher's side of its windows: its first view made on demand, window
// commands kept while it has none and replayed once by the first "vis",
// commands passed to its views, and its answers about title and saving.
// The patcher draws nothing; a view is any "patcherview" in its view list.
#include "patcher/windows/patcher_windows.h"

#include <vector>

#include "patcher/editing/undo_internal.h"
#include "patcher/jpatcher_internal.h"
#include "files/paths/path_internal.h"
#include "kernel/objects/classes_internal.h"
#include "patcher/contents/patcher_marks.h"
#include "patcher/record/patcher_parts.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/inout.h"
#include "tyx/linklist.h"
#include "tyx/obex.h"
#include "tyx/defer.h"
#include "tyx/symbols.h"

namespace {

symbol *sym(const char *s) { return gensym(s); }

object *first_view(t_jpatcher *x)
{
    return x->views ? static_cast<object *>(linklist_getindex(x->views, 0)) : nullptr;
}

// The patcher, then the atoms.
std::vector<atom> with_patcher(t_jpatcher *x, t_atom_long argc, const atom *argv)
{
    std::vector<atom> av(static_cast<size_t>(argc) + 1);
    atom_setobj(&av[0], x);
    for (t_atom_long i = 0; i < argc; ++i)
        av[static_cast<size_t>(i) + 1] = argv[i];
    return av;
}

void deferred_vis(void *x, symbol *, int16_t, atom *)
{
    jpatcher_vis(static_cast<t_jpatcher *>(x));
}
void deferred_visnocheck(void *x, symbol *, int16_t, atom *)
{
    jpatcher_vis_imp(static_cast<t_jpatcher *>(x), 0);
}

void patcher_vis(t_jpatcher *x) { jpatcher_vis(x); }
void patcher_front(t_jpatcher *x) { defer_low(x, TYX_METHOD(deferred_vis), nullptr, 0, nullptr); }
void patcher_frontnocheck(t_jpatcher *x)
{
    defer_low(x, TYX_METHOD(deferred_visnocheck), nullptr, 0, nullptr);
}
void *patcher_makeview(t_jpatcher *x) { return jpatcher_makeview(x); }
void patcher_wclose(t_jpatcher *x) { jpatcher_wclose(x); }

void patcher_view(t_jpatcher *x, symbol *, t_atom_long argc, atom *argv)
{
    if (!x->views || argc < 1 || !argv)
        return;
    t_atom_long index = -1;
    if (argv[0].a_type == A_LONG) {
        index = argv[0].a_w.w_long;
        ++argv;
        --argc;
    }
    if (argc < 1 || argv[0].a_type != A_SYM)
        return;
    symbol *sel = argv[0].a_w.w_sym;
    std::vector<void *> views = linklist_items(x->views);
    for (size_t i = 0; i < views.size(); ++i)
        if (index < 0 || static_cast<t_atom_long>(i) == index)
            object_method_typed(views[i], sel, argc - 1, argv + 1, nullptr);
}

void to_first_view(t_jpatcher *x, const char *sel, t_atom_long value)
{
    if (object *v = first_view(x)) {
        atom av[2];
        atom_setobj(av, x);
        atom_setlong(av + 1, value);
        object_method_typed(v, sym(sel), 2, av, nullptr);
    }
}
void patcher_fullscreen(t_jpatcher *x, t_atom_long v) { to_first_view(x, "fullscreen", v); }
void patcher_topmost(t_jpatcher *x, t_atom_long v) { to_first_view(x, "topmost", v); }

void patcher_savewindow(t_jpatcher *x, void *a, void *b)
{
    if (object *v = first_view(x))
        object_method(v, sym("savewindow"), a, b);
}

// "ownervis": the first view (made when there is none) shown for the owner.
void patcher_ownervis(t_jpatcher *x, object *owner)
{
    object *v = first_view(x);
    if (!v)
        v = jpatcher_makeview(x);
    if (v)
        object_attr_setobj(v, sym("owner"), owner);
    jpatcher_vis(x);
}

object *patcher_getnthview(t_jpatcher *x, t_atom_long n) { return jpatcher_getnthview(x, n); }

// The active window's view is told to take the focus when it shows this
// patcher; asked after the message that wants it.
void deferred_select(void *xv, symbol *, int16_t, atom *)
{
    auto *x = static_cast<t_jpatcher *>(xv);
    object *options = sym("tyx")->s_thing;
    auto *w =
        options ? static_cast<object *>(object_attr_getobj(options, sym("activewindow"))) : nullptr;
    if (!w || !object_attr_getchar(w, sym("active")))
        return;
    auto *v = static_cast<object *>(object_method(w, sym("getassoc")));
    if (v && object_attr_getobj(v, sym("patcher")) == x)
        object_method(v, sym("select"));
}
void patcher_select(t_jpatcher *x)
{
    defer_low(x, TYX_METHOD(deferred_select), nullptr, 0, nullptr);
}

// "dispose": the containing box goes, or the patcher, after this message.
void deferred_dispose(void *xv, symbol *, int16_t, atom *)
{
    auto *x = static_cast<t_jpatcher *>(xv);
    object_free(x->box ? x->box : &x->ob);
}
void patcher_dispose(t_jpatcher *x)
{
    // A patcher freed before then (with its box) takes the call with it.
    defer_low(x, TYX_METHOD(deferred_dispose), nullptr, 0, nullptr);
}

// A box's keyboard focus through the views.
void patcher_grabfocus(t_jpatcher *x, symbol *, t_atom_long argc, atom *argv)
{
    auto *b = argc > 0 && argv ? static_cast<t_jbox *>(atom_getobj(argv)) : nullptr;
    if (b && jpatcher_holdsbox(x, b))
        jpatcher_boxnotify(x, b, sym("grabfocus"));
}

// "selectbox": the box's text edited with all of it selected, in the first
// view; kept by moniker for the next "vis" while there is none.
void patcher_selectbox(t_jpatcher *x, symbol *, t_atom_long argc, atom *argv)
{
    if (argc < 1 || !argv)
        return;
    auto *b = static_cast<object *>(jpatcher_boxfromatom(x, argv));
    if (!b || !jpatcher_holdsbox(x, reinterpret_cast<t_jbox *>(b)))
        return;
    if (object *v = first_view(x)) {
        atom a;
        atom_setobj(&a, b);
        object_method_typed(v, sym("begineditbox"), 1, &a, nullptr);
        atom range[2];
        atom_setlong(range, 0);
        atom_setlong(range + 1, -1);
        object_method_typed(v, sym("seteditboxhighlightedregion"), 2, range, nullptr);
        return;
    }
    dictionary *moniker = jpatcher_monikerforobject(x, b);
    if (!moniker)
        return;
    atom a;
    atom_setobj(&a, moniker);
    if (!x->vismessages)
        x->vismessages = reinterpret_cast<object *>(jundo_commandgroup_new("vismessages"));
    t_jundo_command *c =
        x->vismessages ? jundo_command_new("selectbox", sym("selectbox"), 1, &a) : nullptr;
    if (c)
        jundo_commandgroup_append(reinterpret_cast<t_jundo_commandgroup *>(x->vismessages),
                                  reinterpret_cast<object *>(c));
    else
        object_free(moniker);
}

// "path": the patcher's folder, with its final separator, out of the asking
// thispatcher box's right outlet.
void patcher_path(t_jpatcher *x)
{
    auto **holder = reinterpret_cast<outlet **>(sym("g_thispatcher_out2")->s_thing);
    if (!holder || !*holder || !x->filename || !x->filename->s_name[0] || x->path >= 0)
        return;
    char full[TYX_PATH_CHARS] = "";
    if (path_topathname(x->path, "", full) != 0)
        return;
    path_finalseparator(full, 0);
    outlet_anything(*holder, sym(full), 0, nullptr);
}

// "offset" and "border": the containing box's attributes, when it has them.
void set_box_longs(t_jpatcher *x, const char *name, t_atom_long argc, const t_atom_long *v)
{
    if (!x->box || !object_attr_get(x->box, sym(name)))
        return;
    atom av[2];
    for (t_atom_long i = 0; i < argc; ++i)
        atom_setlong(av + i, v[i]);
    object_attr_setvalueof(x->box, sym(name), argc, av);
}
void patcher_offset(t_jpatcher *x, t_atom_long dx, t_atom_long dy)
{
    const t_atom_long v[2] = {dx, dy};
    set_box_longs(x, "offset", 2, v);
}
void patcher_border(t_jpatcher *x, t_atom_long on) { set_box_longs(x, "border", 1, &on); }

} // namespace

object *jpatcher_makeview(t_jpatcher *x)
{
    // The patcher view's class is the view layer's, made only where views
    // can be shown: headless there is none, and no view is made. It is never
    // a file to load, so the search folders are not walked for it.
    if (!x || !class_getifloaded(sym("nobox"), sym("patcherview")))
        return nullptr;
    atom a;
    atom_setobj(&a, x);
    return static_cast<object *>(object_new_typed(sym("nobox"), sym("patcherview"), 1, &a));
}

object *jpatcher_vis_imp(t_jpatcher *x, t_atom_long check)
{
    if (!x)
        return nullptr;
    if (!first_view(x))
        jpatcher_makeview(x);
    // Taken out first: a kept command that still finds no view is kept
    // again for the next "vis", never replayed in this one.
    if (object *kept = x->vismessages) {
        x->vismessages = nullptr;
        jundo_commandgroup_execute(reinterpret_cast<t_jundo_commandgroup *>(kept), &x->ob);
        object_free(kept);
    }
    if (check && x->views)
        for (void *v : linklist_items(x->views))
            object_method(v, sym("moveifoffdisplay"));
    jpatcher_patchernotify(x, sym("vis"));
    return first_view(x);
}

object *jpatcher_vis(t_jpatcher *x) { return jpatcher_vis_imp(x, 1); }

void jpatcher_wclose(t_jpatcher *x)
{
    if (!x)
        return;
    for (;;) {
        object *v = first_view(x);
        if (!v)
            return;
        bool more = linklist_getsize(x->views) > 1;
        object_method(v, sym("wclose"));
        if (!more || first_view(x) == v)
            return;
    }
}

void jpatcher_window_keep(t_jpatcher *x, t_atom_long argc, atom *argv)
{
    if (object *v = first_view(x)) {
        std::vector<atom> av = with_patcher(x, argc, argv);
        object_method_typed(v, sym("window"), static_cast<t_atom_long>(av.size()), av.data(),
                            nullptr);
        return;
    }
    if (!x->vismessages)
        x->vismessages = reinterpret_cast<object *>(jundo_commandgroup_new("vismessages"));
    if (x->vismessages)
        if (t_jundo_command *c = jundo_command_new_unowned("window", sym("window"), argc, argv))
            jundo_commandgroup_append(reinterpret_cast<t_jundo_commandgroup *>(x->vismessages),
                                      reinterpret_cast<object *>(c));
}

symbol *jpatcher_get_windowtitle(t_jpatcher *x, t_atom_long *istitle)
{
    if (istitle)
        *istitle = 0;
    if (!x)
        return sym("");
    if (x->title && x->title->s_name[0]) {
        if (istitle)
            *istitle = 1;
        return x->title;
    }
    return x->name ? x->name : sym("");
}

t_atom_long jpatcher_save_disabled(t_jpatcher *x)
{
    if (!x)
        return 1;
    if (x->noedit)
        return 1;
    if (!x->box || x->path != 0)
        return 0;
    symbol *saved = object_attr_getsym(x, sym("savefilepath"));
    return !saved || !saved->s_name[0] ? 1 : 0;
}

t_atom_long jpatcher_saveas_disabled(t_jpatcher *x) { return x && x->noedit && x->oldformat; }

void jpatcher_addwindowmessages(mclass *c)
{
    class_addmethod(c, TYX_METHOD(patcher_front), "front", 0);
    class_addmethod(c, TYX_METHOD(patcher_frontnocheck), "frontnocheck", 0);
    class_addmethod(c, TYX_METHOD(patcher_vis), "vis", 0);
    class_addmethod(c, TYX_METHOD(patcher_vis), "dblclick", 0);
    class_addmethod(c, TYX_METHOD(patcher_vis), "mousedoubleclick", 0);
    class_addmethod(c, TYX_METHOD(patcher_makeview), "makeview", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(patcher_wclose), "wclose", 0);
    class_addmethod(c, TYX_METHOD(patcher_view), "view", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(patcher_fullscreen), "fullscreen", A_LONG, 0);
    class_addmethod(c, TYX_METHOD(patcher_topmost), "topmost", A_LONG, 0);
    class_addmethod(c, TYX_METHOD(patcher_savewindow), "savewindow", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(patcher_ownervis), "ownervis", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(patcher_getnthview), "getnthview", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(patcher_select), "select", 0);
    class_addmethod(c, TYX_METHOD(patcher_dispose), "dispose", 0);
    class_addmethod(c, TYX_METHOD(patcher_grabfocus), "grabfocus", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(patcher_selectbox), "selectbox", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(patcher_path), "path", 0);
    class_addmethod(c, TYX_METHOD(patcher_offset), "offset", A_LONG, A_LONG, 0);
    class_addmethod(c, TYX_METHOD(patcher_border), "border", A_LONG, 0);
}
