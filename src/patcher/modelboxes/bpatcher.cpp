// The embedded patcher box "bpatcher": making it, installing its inner
// patcher (from a dictionary, a patcher file found by name, or the old
// text's newest object), its attributes' reactions, saving, background,
// offset, click-through and the old text form. The component that shows the
// box in a view is the view layer's (bpatcher_internal.h); the window holder
// it uses is bpatcher_holder.cpp.
#include "patcher/modelboxes/bpatcher_internal.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "files/loading/loader_internal.h"
#include "kernel/messages/dispatch_internal.h"
#include "kernel/objects/obex_internal.h"
#include "patcher/editing/controller_internal.h"
#include "patcher/jbox_internal.h"
#include "patcher/jpatcher_internal.h"
#include "patcher/cords/patcher_cords.h"
#include "patcher/record/patcher_dict.h"
#include "patcher/queries/patcher_queries.h"
#include "patcher/patcher_hooks.h"
#include "platform/putback.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/binbuf.h"
#include "tyx/classes.h"
#include "tyx/jmouse.h"
#include "tyx/dictionary.h"
#include "tyx/dispatch.h"
#include "tyx/fileformat.h"
#include "tyx/hashtab.h"
#include "tyx/install.h"
#include "tyx/jpatcher.h"
#include "tyx/jrgba.h"
#include "tyx/linklist.h"
#include "tyx/loader.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/path.h"
#include "tyx/patcherview.h"
#include "tyx/post.h"
#include "tyx/registry.h"
#include "tyx/symbols.h"

namespace {

// Keeps one inner patcher inside a box and swaps it as a whole. Dictionaries, files and the old
// text's newest object lead to jbpatcher_setpatcher, which drops the old patcher, ties the new one
// to the box and makes the outer cords again. Attribute changes mostly arrive through
// bpatcher_notify, which stays silent until the constructor sets "constructed". On screen the box
// is a set of components, one for a view, reached through callbacks in g_bpatcher that may be
// null. Boxes made from the old text also wait on a stack kept in the symbol "#BP" until their
// "pop".
symbol *sym(const char *s) { return gensym(s); }

// The process-wide state. The class pointer stays null until registration succeeds, and alloc_box
// makes nothing before then; the view callbacks start unset, so their callers here test them
// first.
struct bpatcher_state {
    mclass *cls = nullptr;
    tyx::patcher::bpatcher_views views;
};
bpatcher_state g_bpatcher;

// The old text marks its box dictionaries with this key: only a box made
// there goes on the pending-embed stack, for its "pop" to take off.
const char *const kOldText = "#bpatcher_oldtext";

// The name a box carries when it has no file. Symbols are unique by text, so comparing pointers is
// enough.
symbol *none_sym() { return sym("<none>"); }

bool named(const t_jbpatcher *x) { return x->name && x->name != none_sym() && x->name->s_name[0]; }

// An empty box has b_object pointing at the box itself, so haspatcher has to be tested before the
// cast: without it the box's own record would be read as a patcher.
t_jpatcher *inner(t_jbpatcher *x)
{
    return x->haspatcher ? reinterpret_cast<t_jpatcher *>(x->b.b_object) : nullptr;
}

// Null both for a box outside a patcher and for a patcher without a controller; callers then go on
// without undo.
t_jpatchercontroller *holding_controller(t_jbpatcher *x)
{
    t_jpatcher *p = jbox_patcher(&x->b);
    return p ? reinterpret_cast<t_jpatchercontroller *>(p->controller) : nullptr;
}

// Each component of the box, in the order the views made them.
template <typename F> void each_component(t_jbpatcher *x, F f)
{
    if (!x->views)
        return;
    // The walk uses a copy of the list, so f may add or remove components.
    for (void *c : linklist_items(x->views))
        f(c);
}

// Shows p in each component, or nothing when p is null. It must run with null before the patcher
// on show is freed.
void attach_components(t_jbpatcher *x, t_jpatcher *p)
{
    if (g_bpatcher.views.attach)
        each_component(x, [&](void *c) { g_bpatcher.views.attach(c, p); });
}

// The pending-embed stack of the old text: the box is taken out wherever it
// stands, so that no link names a box that went away.
void unlink_pending(t_jbpatcher *x)
{
    symbol *bp = sym("#BP");
    auto *top = reinterpret_cast<t_jbpatcher *>(bp->s_thing);
    // With A on top, then B, then C, taking out B makes A's next C; taking out A makes B the top.
    // A box that is not on the stack changes nothing there, so jbpatcher_free can call this for
    // any box.
    if (top == x) {
        bp->s_thing = x->next ? &x->next->b.b_ob : nullptr;
    } else {
        for (t_jbpatcher *at = top; at; at = at->next)
            if (at->next == x) {
                at->next = x->next;
                break;
            }
    }
    x->next = nullptr;
}

// Frees the inner patcher, the components shown nothing first. The cords at
// the box end on the inner patcher's ports: they go first (a replacement
// bagged them to make them again), then the box lets go of the ports, so
// the port boxes freed with the patcher find no box to take them out of.
void drop_patcher(t_jbpatcher *x)
{
    // The pointer is taken before haspatcher is cleared, since inner answers null from then on.
    t_jpatcher *p = inner(x);
    if (!p)
        return;
    attach_components(x, nullptr);
    // Cleared before the cords and the patcher go, so that code run by their freeing finds an
    // empty box and not a patcher half gone.
    x->haspatcher = 0;
    if (t_jpatcher *outer = jbox_patcher(&x->b))
        jpatcher_freeconnectedlines(outer, &x->b);
    // An empty box holds itself as its object, and the port pointers are cleared because they
    // belonged to the inner patcher.
    x->b.b_object = &x->b.b_ob;
    x->b.b_ob.o_inlet = nullptr;
    x->b.b_ob.o_outlet = nullptr;
    // The patcher forgets the box before it is freed, so its destruction cannot reach back through
    // this link.
    p->box = nullptr;
    object_free(p);
    jbox_setinlet(&x->b, &x->b.b_ob);
}

// Gives the box a new patcher made from an empty dictionary. The dictionary is this function's own
// and is freed once the patcher is made; if making it failed, jbpatcher_setpatcher gets null and
// leaves the box empty.
void make_empty(t_jbpatcher *x)
{
    dictionary *d = dictionary_new();
    if (!d)
        return;
    atom a;
    atom_setobj(&a, d);
    object *p = static_cast<object *>(object_new_typed(sym("nobox"), sym("jpatcher"), 1, &a));
    object_free(d);
    jbpatcher_setpatcher(x, p);
}

// ---- attributes

t_max_err attr_setembed(t_jbpatcher *x, void *, t_atom_long argc, atom *argv)
{
    t_atom_long v = argc > 0 && argv ? atom_getlong(argv) : 0;
    // Any nonzero value becomes 1, so that setting 5 on a box already embedded compares equal and
    // does nothing.
    v = v ? 1 : 0;
    if (v == x->embed)
        return 0;
    x->embed = v;
    // An embedded box has no use for a file name, so "name" is disabled while embed is on. This
    // happens during construction too, before the early return.
    object_attr_setdisabled(x, sym("name"), v);
    // While the constructor applies the dictionary, what the box holds is
    // its next step's.
    if (!x->constructed)
        return 0;
    // Three cases: embedding an empty box makes an empty patcher, turning embed off loads the
    // named file again, and embedding a loaded file keeps its contents but cuts the tie to the
    // file.
    if (v && !x->haspatcher) {
        make_empty(x);
    } else if (!v) {
        // The named file comes back; the embedded contents go, with undo.
        jbpatcher_doreplace(x, x->name, 1);
    } else if (t_jpatcher *p = inner(x)) {
        // The embedded patcher belongs to no file.
        x->fileref = 0;
        // A patcher loaded from a file was barred from editing by jbpatcher_setpatcher; as
        // embedded contents it may be edited again, and the edit state is applied after the flag
        // changes.
        p->noedit = 0;
        p->path = 0;
        jpatcher_applyedit(p);
    }
    return 0;
}

// "noscroll" is the inverse of "lockeddragscroll" and has no storage of its own: lockeddragscroll
// 0 reads as noscroll 1.
t_max_err attr_getnoscroll(t_jbpatcher *x, void *, t_atom_long *argc, atom **argv)
{
    char alloc = 0;
    if (atom_alloc(argc, argv, &alloc) != 0)
        return -4;
    atom_setlong(*argv, x->lockeddragscroll ? 0 : 1);
    return 0;
}

t_max_err attr_setnoscroll(t_jbpatcher *x, void *, t_atom_long argc, atom *argv)
{
    // Sets the other attribute by name instead of writing the field, with the value inverted:
    // noscroll 1 gives lockeddragscroll 0. Without an argument nothing changes.
    if (argc > 0 && argv)
        object_attr_setlong(x, sym("lockeddragscroll"), atom_getlong(argv) ? 0 : 1);
    return 0;
}

// Each read builds a new dictionary from the inner patcher as it stands, and the box keeps no
// pointer to it. An empty box gives an empty dictionary. jbpatcher_doreplace saves this attribute
// for undo.
t_max_err attr_getpatcherdictionary(t_jbpatcher *x, void *, t_atom_long *argc, atom **argv)
{
    char alloc = 0;
    if (atom_alloc(argc, argv, &alloc) != 0)
        return -4;
    dictionary *d = dictionary_new();
    if (d && inner(x))
        jpatcher_appendtodictionary(inner(x), d);
    atom_setobj(*argv, d);
    return 0;
}

// The way back for undo: the contents are rebuilt from the dictionary, and the patcher now in the
// box is replaced. Anything but a dictionary object is refused with -1.
t_max_err attr_setpatcherdictionary(t_jbpatcher *x, void *, t_atom_long argc, atom *argv)
{
    auto *o = static_cast<object *>(argc > 0 && argv ? atom_getobj(argv) : nullptr);
    if (!o || !object_isobject(o) || object_classname(o) != sym("dictionary"))
        return -1;
    jbpatcher_fromdictionary(x, reinterpret_cast<dictionary *>(o));
    return 0;
}

// ---- methods

t_max_err bpatcher_notify(t_jbpatcher *x, symbol *s, symbol *msg, void *sender, void *data)
{
    // While the constructor applies the attributes they are only stored; reacting here would load
    // the file before all of them, such as "args" and "embed", are known. jbpatcher_free clears
    // the flag again to silence the box.
    if (!x->constructed)
        return 0;
    static symbol *const s_modified = sym("attr_modified");
    if (msg == s_modified && data) {
        auto *name = static_cast<symbol *>(object_method(data, sym("getname")));
        // The box's own attributes come with the box as sender. Other senders are the views
        // attached in bpatcher_newpatcherview, of which only the zoom factor matters.
        if (sender == x && name) {
            if (name == sym("name")) {
                // Undo is asked for only when the contents could have been changed in place;
                // otherwise the old file can simply be loaded again by name.
                jbpatcher_doreplace(x, x->name, jbpatcher_hasmodifiablepatcher(x));
            } else if (name == sym("offset")) {
                jbpatcher_updateoffset(x);
            } else if (name == sym("args")) {
                // New arguments take effect only by loading again, which would throw away changes
                // made to a modifiable patcher, so such a box only gets the message.
                if (jbpatcher_hasmodifiablepatcher(x))
                    object_error_obtrusive(x, "%s",
                                           "args will be updated when patcher is reloaded");
                else
                    jbpatcher_replace(x, x->name);
            } else if (name == sym("border")) {
                jbpatcher_updateborder(x);
            } else if (name == sym("enablehscroll") || name == sym("enablevscroll")) {
                jbpatcher_updatescrollbars(x);
            } else if (name == sym("bgcolor") || name == sym("bgmode")) {
                jbpatcher_updatebgcolor(x);
            }
        } else if (sender != x && name == sym("zoomfactor")) {
            jbpatcher_notifyzoom(x, static_cast<object *>(sender));
        }
    }
    // Once constructed, the box passes each notification on to the common box handling, whether or
    // not it reacted itself.
    return jbox_notify(&x->b, s, msg, sender, data);
}

// Contents are written only for an embedded box. A box that shows a file relies on its saved
// "name" and "args" to load it again.
void bpatcher_jsave(t_jbpatcher *x, dictionary *d)
{
    if (d && x->embed && inner(x))
        jpatcher_appendtodictionary(inner(x), d);
}

// Loads the file again from the stored name, path and type, without a new search. If that fails
// the present patcher stays, unlike in jbpatcher_doreplace, where a failed load empties the box.
void bpatcher_pupdate(t_jbpatcher *x)
{
    if (x->embed)
        return;
    const char *file = x->name ? x->name->s_name : "";
    void *p = jbpatcher_load(x, file, x->path, x->filetype, x->argc, x->args);
    if (p)
        jbpatcher_setpatcher(x, static_cast<object *>(p));
}

void bpatcher_setpatcher_method(t_jbpatcher *x, object *p) { jbpatcher_setpatcher(x, p); }

const char *bpatcher_pname(t_jbpatcher *x) { return named(x) ? x->name->s_name : "bpatcher"; }

// Drag-scrolling: command and shift together, in an unlocked view or with
// "lockeddragscroll" (every view of this edition is locked): the dragging
// hand while it lasts, the offsets in the hint window.
void bpatcher_mousedown(t_jbpatcher *x, object *view, t_pt pt, t_atom_long modifiers)
{
    constexpr t_atom_long kCommand = 1, kShift = 2;
    // A null view counts as locked, so only "lockeddragscroll" can start a drag there.
    bool unlocked = view && !object_attr_getlong(view, sym("locked"));
    // Both bits are needed: modifiers 3 starts a drag, 1 or 2 alone does not.
    if ((modifiers & kCommand) && (modifiers & kShift) && (unlocked || x->lockeddragscroll)) {
        x->dragstart = pt;
        x->dragging = 1;
        jmouse_setcursor(view, &x->b.b_ob, JMOUSE_CURSOR_DRAGGINGHAND);
    }
}

void bpatcher_mousedrag(t_jbpatcher *x, object *, t_pt pt, t_atom_long)
{
    if (!x->dragging)
        return;
    // Adds the distance moved since the last event. With offset 10 and the drag start at 50, a
    // move to 57 gives 17.
    jbpatcher_setoffset(x, x->offset[0] + pt.x - x->dragstart.x,
                        x->offset[1] + pt.y - x->dragstart.y);
    char text[96];
    std::snprintf(text, sizeof text, "X Offset %ld, Y Offset %ld", static_cast<long>(x->offset[0]),
                  static_cast<long>(x->offset[1]));
    tyx::patcher::clue_text(0, "Move bpatcher Contents", text);
    // The start moves along with the pointer. Going on from 57 to 60 then adds 3 and gives 20;
    // with the start left at 50 the first 7 would be added twice.
    x->dragstart = pt;
}

void bpatcher_mouseup(t_jbpatcher *x, object *view, t_pt, t_atom_long)
{
    // A release without a drag leaves the cursor alone.
    if (!x->dragging)
        return;
    jmouse_setcursor(view, &x->b.b_ob, JMOUSE_CURSOR_ARROW);
    x->dragging = 0;
}

// Answers 1 when the box takes the click itself and 0 when the click goes through to the contents.
// Going through needs an inner patcher, "clickthrough", and an inner view in which the test finds
// what lies there transparent to clicks.
t_atom_long bpatcher_hittest(t_jbpatcher *x, object *view, t_pt pt, t_atom_long modifiers)
{
    constexpr t_atom_long kCommand = 1, kShift = 2;
    t_jpatcher *p = inner(x);
    // With "lockeddragscroll" on, command or shift keeps the click on the box, so that a
    // drag-scroll can begin even when click-through is set.
    if (!p || (x->lockeddragscroll && (modifiers & (kCommand | kShift))) || !x->clickthrough)
        return 1;
    void *c = jbpatcher_getcomponentforparentpatcherview(x, view);
    object *iv = c && g_bpatcher.views.innerview ? g_bpatcher.views.innerview(c) : nullptr;
    if (!iv)
        return 1;
    t_atom_long result = 1;
    t_jbox *hit = nullptr;
    t_atom_long index = 0;
    // The offset is taken off to get the inner patcher's coordinates: x 30 with offset 10 is
    // tested at 20. Only a call that returns 0 and also sets result to 0 lets the click through.
    if (jpatcher_hittest(p, iv, pt.x - x->offset[0], pt.y - x->offset[1], &result, &hit, &index) ==
            0 &&
        result == 0)
        return 0;
    return 1;
}

void bpatcher_paint(t_jbpatcher *, object *) {}

// The old text form: the newest object becomes the inner patcher, and the
// box leaves the pending-embed stack.
void bpatcher_pop(t_jbpatcher *x, t_atom_long)
{
    // The newest object is read first, before the calls below can make or free others.
    auto *newest = static_cast<object *>(g_tyx_newest);
    unlink_pending(x);
    // When nothing was made after the box, the newest object may be the box itself, which cannot
    // be its own contents; the box then stays as it is.
    if (newest && newest != &x->b.b_ob)
        jbpatcher_setpatcher(x, newest);
}

// "stdargs": left, top, width, height, offset x and y, then an optional
// file name, flag word and arguments.
t_max_err bpatcher_stdargs(dictionary *d, symbol *, t_atom_long argc, atom *argv)
{
    // The six numbers are required. As an example, 10 20 128 64 0 -5 foo 3 7 gives patching_rect
    // 10 20 128 64, offset 0 -5, name foo, border 1, embed 1, noscroll 0 and args 7.
    if (!d || argc < 6 || !argv)
        return -1;
    atom r[4];
    for (int i = 0; i < 4; ++i)
        atom_setfloat(r + i, static_cast<double>(atom_getlong(argv + i)));
    dictionary_appendatoms(d, sym("patching_rect"), 4, r);
    atom o[2];
    atom_setfloat(o, static_cast<double>(atom_getlong(argv + 4)));
    atom_setfloat(o + 1, static_cast<double>(atom_getlong(argv + 5)));
    dictionary_appendatoms(d, sym("offset"), 2, o);
    t_atom_long i = 6;
    // The index moves on only when the type fits, so a missing name lets a number in seventh place
    // be read as the flag word.
    if (i < argc && argv[i].a_type == A_SYM)
        dictionary_appendsym(d, sym("name"), argv[i++].a_w.w_sym);
    if (i < argc && argv[i].a_type == A_LONG) {
        // Bit 1 is the border, bit 2 embed and bit 4 noscroll: 5 means a border and no scrolling,
        // without embedding.
        t_atom_long flags = argv[i++].a_w.w_long;
        dictionary_appendlong(d, sym("border"), flags & 1 ? 1 : 0);
        dictionary_appendlong(d, sym("embed"), flags & 2 ? 1 : 0);
        dictionary_appendlong(d, sym("noscroll"), flags & 4 ? 1 : 0);
    }
    if (i < argc) {
        t_atom_long n = argc - i;
        // Arguments past the limit are dropped, to fit the fixed array in the box.
        if (n > kBpatcherMaxArgs)
            n = kBpatcherMaxArgs;
        dictionary_appendatoms(d, sym("args"), n, argv + i);
    }
    // Read and taken out again by jbpatcher_new, which then knows that a "pop" will follow.
    dictionary_appendlong(d, sym(kOldText), 1);
    return 0;
}

// Passes the message on to each inner box, with the inner view that belongs to the given outer
// view. An inner view is found only when there is an inner patcher, so p is not null in the loop.
void bpatcher_recreate(t_jbpatcher *x, symbol *s, object *view)
{
    t_jpatcher *p = inner(x);
    void *c = p ? jbpatcher_getcomponentforparentpatcherview(x, view) : nullptr;
    object *iv = c && g_bpatcher.views.innerview ? g_bpatcher.views.innerview(c) : nullptr;
    if (!iv)
        return;
    for (void *b : linklist_items(p->boxes))
        object_method(b, s, iv);
}

void bpatcher_recreate_vis(t_jbpatcher *x, object *view)
{
    bpatcher_recreate(x, sym("recreate_vis"), view);
}

void bpatcher_recreate_invis(t_jbpatcher *x, object *view)
{
    bpatcher_recreate(x, sym("recreate_invis"), view);
}

// A new view of the outer patcher gets its own component. The view and the box both record it,
// since bpatcher_freepatcherview later asks the view for it and the box walks its own list.
void bpatcher_newpatcherview(t_jbpatcher *x, object *view)
{
    if (!view || !g_bpatcher.views.make)
        return;
    void *c = g_bpatcher.views.make(x, view);
    if (!c)
        return;
    object_method(view, sym("setcontainedcomponent"), x, c);
    linklist_append(x->views, c);
    // An empty box keeps a component without contents; jbpatcher_setpatcher attaches the patcher
    // later.
    if (t_jpatcher *p = inner(x))
        if (g_bpatcher.views.attach)
            g_bpatcher.views.attach(c, p);
    // Attaching to the view is what brings its "zoomfactor" changes to bpatcher_notify.
    object_attach_byptr(x, view);
}

void bpatcher_freepatcherview(t_jbpatcher *x, object *view)
{
    if (!view)
        return;
    object_detach_byptr(x, view);
    void *c = object_method(view, sym("getcontainedcomponent"), x);
    // Only taken off the list: the list holds references and does not own the components.
    if (c)
        linklist_chuckobject(x->views, c);
}

// Drag and drop onto the box in an unlocked view: in this edition every view
// is locked and drags are refused; the messages still answer. A patcher
// file dragged onto the box offers to replace its patcher.
t_atom_long bpatcher_acceptsdrag_unlocked(t_jbpatcher *x, object *drag, object *view)
{
    (void)view;
    if (!drag)
        return 0;
    // The first role that matches adds the action and ends the search, so a drag gets at most one
    // "Set Patcher" from this box.
    for (const char *role : {"patcher", "helpfile"}) {
        if (tyx::patcher::drag_matchdragrole(drag, sym(role), 0)) {
            tyx::patcher::drag_add(drag, reinterpret_cast<object *>(x), sym("drag_replace"),
                                   "Set Patcher", nullptr);
            return 1;
        }
    }
    return 0;
}

// The drop of that action: the item's name becomes the box's patcher.
void bpatcher_drag_replace(t_jbpatcher *x, object *drag, t_atom_long index, object *)
{
    symbol *item = sym(tyx::patcher::drag_getitemstring(drag, index));
    if (!item->s_name[0])
        return;
    t_jpatchercontroller *ctrl = holding_controller(x);
    // Without a controller there is no undo to record, so the name is set directly.
    if (!ctrl) {
        object_attr_setsym(x, sym("name"), item);
        return;
    }
    // The name is set inside a transaction. The reaction to the new name runs jbpatcher_doreplace,
    // which looks for the controller's open transaction to save the old contents in.
    jpatchercontroller_begintransaction(ctrl, "dragpatcher");
    atom av[4];
    atom_setsym(av, sym("name"));
    atom_setlong(av + 1, 1);
    atom_setsym(av + 2, item);
    atom_setobj(av + 3, x);
    jpatchercontroller_dosetattr(ctrl, sym("setattr"), 4, av, nullptr);
    jpatchercontroller_endtransaction(ctrl);
}

// Index 0 is the box; any other index gives the inner patcher, or null when the box is empty.
void *bpatcher_dragtarget(t_jbpatcher *x, t_atom_long n)
{
    return n == 0 ? static_cast<void *>(x) : static_cast<void *>(inner(x));
}

// Views offer no context menus in this edition: the two entries are
// answered, and choosing one opens nothing headless.
void bpatcher_contextmenu(t_jbpatcher *x, t_atom_long *count, symbol **labels)
{
    if (!count)
        return;
    // The count is both input and output: entries are written only when it comes in as 0, and
    // labels needs room for two.
    if (*count != 0 || !labels)
        return;
    if (!inner(x)) {
        *count = 0;
        return;
    }
    const char *file = named(x) ? x->name->s_name : "";
    // Only a box tied to a file has an original to open; embedded contents can only be copied into
    // a new patcher.
    std::string first =
        (x->fileref && !x->embed) ? "Open Original" : "New Patcher With Contents of";
    labels[0] = sym((first + " \"" + file + "\"").c_str());
    labels[1] = sym((std::string("New View of \"") + file + "\"").c_str());
    *count = 2;
}

// ---- making and freeing

t_jbpatcher *alloc_box(t_atom_long argc, atom *argv)
{
    // Makes the bare record with the values that must hold before attributes are read. A box needs
    // a dictionary that names its patcher under "#P"; without either, nothing is allocated.
    auto *d = static_cast<dictionary *>(object_dictionaryarg(argc, argv));
    if (!d || !g_bpatcher.cls)
        return nullptr;
    object *p = nullptr;
    if (dictionary_getobject(d, sym("#P"), &p) != 0 || !p)
        return nullptr;
    auto *x = static_cast<t_jbpatcher *>(object_alloc(g_bpatcher.cls));
    if (!x)
        return nullptr;
    x->views = linklist_new();
    // Marks the items as references, so that freeing the list leaves the components alone.
    if (x->views)
        linklist_flags(x->views, OBJ_FLAG_REF);
    x->argc = 0;
    x->offset[0] = x->offset[1] = 0;
    x->dragstart = {0, 0};
    x->next = nullptr;
    x->fileref = 0;
    // Starts with the folder of the holding patcher; jbpatcher_doreplace puts the folder of the
    // found file here.
    x->path = jpatcher_is_patcher(p) ? reinterpret_cast<t_jpatcher *>(p)->path : 0;
    x->name = none_sym();
    x->haspatcher = 0;
    // Holds back bpatcher_notify and the second half of attr_setembed until jbpatcher_new has
    // applied the dictionary.
    x->constructed = 0;
    return x;
}

} // namespace

namespace tyx::patcher {

// Replaces the whole set of callbacks and returns the former one, so that a caller can put it
// back. Components made earlier are not told.
bpatcher_views set_bpatcher_views(const bpatcher_views &views)
{
    bpatcher_views old = g_bpatcher.views;
    g_bpatcher.views = views;
    return old;
}

const bpatcher_views &bpatcher_registered_views() { return g_bpatcher.views; }

} // namespace tyx::patcher

// The order matters: the common box part, then the attributes, then the contents, which depend on
// name, args and embed, and then jbox_ready. The stack for the old text comes last.
void *jbpatcher_new(symbol *, t_atom_long argc, atom *argv)
{
    t_jbpatcher *x = alloc_box(argc, argv);
    if (!x)
        return nullptr;
    x->b.b_object = &x->b.b_ob;
    if (jbox_new(&x->b,
                 boxflag_nooutline | boxflag_drawinlast | boxflag_growboth | boxflag_inspectbox,
                 argc, argv) != 0) {
        jbox_free(&x->b);
        object_free(x);
        return nullptr;
    }
    // The box counts as bogus until jbpatcher_setpatcher installs a patcher.
    x->b.b_bogus = 1;
    auto *d = static_cast<dictionary *>(object_dictionaryarg(argc, argv));
    // The mark is remembered and taken out before the attributes are read, so that it does not
    // stay in the dictionary as if it were data of the box.
    bool oldtext = dictionary_hasentry(d, sym(kOldText));
    if (oldtext)
        dictionary_deleteentry(d, sym(kOldText));
    attr_dictionary_process(x, d);
    x->constructed = 1;
    // Until a patcher brings its own colour, the box's colour stands in for it.
    x->patchercolor = x->bgcolor;
    object *saved = nullptr;
    // Saved contents win over a file name; the file is loaded only when the dictionary has no
    // "patcher" entry and embed is off. No undo is recorded, as nothing is replaced.
    if (dictionary_getdictionary(d, sym("patcher"), &saved) == 0 && saved)
        jbpatcher_fromdictionary(x, d);
    else if (named(x) && !inner(x) && !x->embed)
        jbpatcher_doreplace(x, x->name, 0);
    // Embedded with nothing saved: an empty patcher, unless the old text's
    // "pop" brings the contents.
    if (x->embed && !inner(x) && !oldtext)
        make_empty(x);
    jbox_ready(&x->b);
    // Only the old text's "pop" takes a box off the stack: a box made from a
    // dictionary never goes on it.
    if (x->embed && oldtext) {
        // Pushes the box: it links to the former top and becomes the top. Nested old-text boxes
        // are thus popped from the inside out.
        x->next = reinterpret_cast<t_jbpatcher *>(sym("#BP")->s_thing);
        sym("#BP")->s_thing = &x->b.b_ob;
        x->fileref = 0;
    }
    return x;
}

void jbpatcher_free(t_jbpatcher *x)
{
    // Taken off the stack first, while the links are still valid. Clearing "constructed" next
    // keeps notifications sent during the teardown from loading a file into a box being freed.
    unlink_pending(x);
    x->constructed = 0;
    // The inner patcher's ports go with it; ports a cord grew on the empty
    // box are the box's own, freed with it.
    drop_patcher(x);
    jbox_free(&x->b);
    // Freed after drop_patcher, which still walks this list to detach the components.
    if (x->views)
        object_free(x->views);
    x->views = nullptr;
}

t_jpatcher *jbpatcher_getpatcher(t_jbpatcher *x) { return x ? inner(x) : nullptr; }

// Builds the inner patcher from d's "patcher" entry or, when there is none, from d itself, so both
// a box dictionary and a plain patcher dictionary will do.
void jbpatcher_fromdictionary(t_jbpatcher *x, dictionary *d)
{
    if (!x || !d)
        return;
    object *o = nullptr;
    dictionary *pd = d;
    if (dictionary_getdictionary(d, sym("patcher"), &o) == 0 && o)
        pd = reinterpret_cast<dictionary *>(o);
    atom padded[10];
    int16_t n = 0;
    argpad(static_cast<int16_t>(x->argc), x->args, &n, padded);
    // The dictionary is the caller's: "arguments" is added only when missing and taken out again
    // below. Arguments already in it win over the box's.
    bool had = dictionary_hasentry(pd, sym("arguments"));
    if (!had)
        dictionary_appendatoms(pd, sym("arguments"), n, padded);
    atom a;
    atom_setobj(&a, pd);
    // The former value is put back instead of 0. A box inside the patcher being made runs this
    // too, and resetting to 0 there would let the patchers made after it be shown.
    t_atom_long was = g_dont_show_subpatchers;
    g_dont_show_subpatchers = 1;
    object *p = static_cast<object *>(object_new_typed(sym("nobox"), sym("jpatcher"), 1, &a));
    g_dont_show_subpatchers = was;
    if (!had)
        dictionary_deleteentry(pd, sym("arguments"));
    jbpatcher_setpatcher(x, p);
}

// The one place where contents are installed. It takes over p unless p is refused or no patcher;
// null empties the box, and the patcher already held changes nothing.
void jbpatcher_setpatcher(t_jbpatcher *x, object *p)
{
    if (!x || (p && p == x->b.b_object))
        return;
    // The old contents go even when the new object is of no use, so the box ends up empty and
    // bogus; only a non-null object gets the error message.
    if (!p || !jpatcher_is_patcher(p)) {
        drop_patcher(x);
        x->b.b_object = &x->b.b_ob;
        x->b.b_bogus = 1;
        x->haspatcher = 0;
        if (p)
            object_error(x, "%s", "what was loaded is not a patcher!");
        return;
    }
    // A patcher already held elsewhere, or one the box lies in itself (the
    // old text's "pop" when the contents it names were never made), would be
    // freed twice or would hold itself.
    auto *candidate = reinterpret_cast<t_jpatcher *>(p);
    bool refused = candidate->box && candidate->box != &x->b.b_ob;
    // Walks up from the patcher that holds the box. With the box in B and B inside A, both B and A
    // are refused. A refusal leaves the old contents in place.
    for (t_jpatcher *at = jbox_patcher(&x->b); at && !refused; at = jpatcher_getparentpatcher(at))
        refused = at == candidate;
    if (refused) {
        object_error(x, "%s", "bpatcher: that patcher can't go in this box");
        return;
    }
    t_atom_long nlines = 0;
    atom *lines = nullptr;
    // The cords are written to atoms before drop_patcher frees them; they can only be made again
    // once the new patcher has given the box its ports.
    if (inner(x)) {
        attach_components(x, nullptr);
        if (t_jpatcher *outer = jbox_patcher(&x->b))
            jpatcher_baglines(outer, &x->b, &nlines, &lines);
        drop_patcher(x);
    }
    auto *np = reinterpret_cast<t_jpatcher *>(p);
    // Read before jbpatcher_updatebgcolor below writes a colour into the patcher; later the
    // patcher's own colour could no longer be told from the one put there.
    x->patchercolor = np->bgcolor;
    x->b.b_bogus = 0;
    x->haspatcher = 1;
    // The patcher learns its box, and its port boxes give the box its ports;
    // its extension names the box, as every held object's does.
    jbox_setinlet(&x->b, p);
    void *named_box = nullptr;
    object_obex_lookup(p, sym("#B"), &named_box);
    if (named_box != &x->b) {
        // An entry for another box is taken out before this box is stored under the same key.
        if (named_box)
            hashtab_chuckkey(static_cast<hashtab *>(object_obex_get(p)), sym("#B"));
        object_obex_store(p, sym("#B"), &x->b.b_ob);
    }
    // Contents from a file are barred from editing here, since changes would not be saved with the
    // box; embedded contents may be edited.
    if (!x->embed) {
        x->fileref = 1;
        object_method(p, sym("noedit"));
    } else {
        x->fileref = 0;
        np->noedit = 0;
        jpatcher_applyedit(np);
    }
    // The patcher takes the box's name, so callers must set name and path before they come here.
    // Embedded contents get path 0, as they belong to no folder.
    if (named(x))
        jpatcher_filename(np, x->name, x->embed ? 0 : x->path);
    if (lines) {
        if (t_jpatcher *outer = jbox_patcher(&x->b))
            jpatcher_restorelines(outer, nlines, lines);
        // The bagged cord descriptions belong to this function: each object and the atom array are
        // freed once the cords are made again.
        for (t_atom_long i = 0; i < nlines; ++i)
            if (auto *e = static_cast<object *>(atom_getobj(lines + i)))
                object_free(e);
        sysmem_freeptr(lines);
    }
    // The components see the new patcher only now, with its ports, edit state and name in place.
    attach_components(x, np);
    jbpatcher_updatebgcolor(x);
}

void jbpatcher_doreplace(t_jbpatcher *x, symbol *name, t_atom_long saveundo)
{
    if (!x)
        return;
    t_jpatchercontroller *ctrl = holding_controller(x);
    t_jundo_commandgroup *g = ctrl ? jpatchercontroller_toptransaction(ctrl) : nullptr;
    // Undo needs old contents, an open transaction and a caller that asks for it; construction and
    // "replace" pass 0.
    if (inner(x) && g && saveundo) {
        // Undo brings the old inner patcher back, after the command that
        // brought this change.
        object *last = nullptr;
        jundo_commandgroup_pop(g, &last);
        jpatchercontroller_saveownedattr(ctrl, g, x, sym("patcherdictionary"));
        if (last)
            jundo_commandgroup_push(g, last);
    }
    if (!name || !name->s_name[0]) {
        x->name = none_sym();
        object_attr_setsym(x, sym("name"), none_sym());
        jbpatcher_setpatcher(x, nullptr);
        return;
    }
    if (name == none_sym()) {
        jbpatcher_setpatcher(x, nullptr);
        return;
    }
    // The search and the suffix stripping work on a copy, because the text of a symbol is shared
    // and must not change.
    char file[TYX_PATH_CHARS];
    std::snprintf(file, sizeof file, "%s", name->s_name);
    t_fourcc types[6];
    int16_t ntypes = 0;
    typelist_make(types, 1, &ntypes);
    int16_t path = 0;
    t_fourcc type = 0;
    if (locatefile_extended(file, &path, &type, types, ntypes) == 0) {
        // When the name leads to a file in another format, a ".tyxpat" file of the same base name
        // in the same folder is preferred.
        if (type != TYX_TYPE_JSON) {
            char json[TYX_PATH_CHARS];
            std::snprintf(json, sizeof json, "%s", file);
            fileformat_stripsuffix(json, types, ntypes);
            // ".tyxpat" is 7 characters and the closing null 1, so 8 more must fit.
            if (std::strlen(json) + 8 < sizeof json) {
                std::strcat(json, ".tyxpat");
                t_fileinfo info;
                if (path_fileinfo(json, path, &info) == 0) {
                    std::snprintf(file, sizeof file, "%s", json);
                    type = TYX_TYPE_JSON;
                }
            }
        }
    } else {
        // Second try, with the suffix taken off, so that a patcher kept under another known suffix
        // is still found.
        fileformat_stripsuffix(file, types, ntypes);
        if (locatefile_extended(file, &path, &type, types, ntypes) != 0) {
            object_error(x, "bpatcher: error loading patcher %s", name->s_name);
            jbpatcher_setpatcher(x, nullptr);
            return;
        }
    }
    t_atom_long argc = x->argc;
    // A single empty atom stands for no arguments.
    if (argc == 1 && x->args[0].a_type == A_NOTHING)
        argc = 0;
    void *loaded = jbpatcher_load(x, file, path, type, argc, x->args);
    // Name, path and type now describe the file really found, and bpatcher_pupdate loads from
    // them. The field is written directly, so no notification starts a second load.
    x->name = sym(file);
    x->path = path;
    x->filetype = type;
    jbpatcher_setpatcher(x, static_cast<object *>(loaded));
    // Comes after the load and only warns: a file outside the search path is still shown, but may
    // not be found by name next time.
    jbpatcher_checkpath(x, name, file, path, types, ntypes);
}

void jbpatcher_replace(t_jbpatcher *x, symbol *name) { jbpatcher_doreplace(x, name, 0); }

// Loads a patcher file without showing it. It returns null after reporting an error and leaves the
// box's contents alone; installing the result is up to the caller.
void *jbpatcher_load(t_jbpatcher *x, const char *name, int16_t path, t_fourcc type,
                     t_atom_long argc, atom *argv)
{
    atom padded[10];
    int16_t n = 0;
    // Kept between 0 and 9, as the padded array has ten places: -1 gives 0 and 12 gives 9.
    auto count = static_cast<int16_t>(argc < 0 ? 0 : argc > 9 ? 9 : argc);
    argpad(count, argv, &n, padded);
    t_atom_long was = g_dont_show_subpatchers;
    g_dont_show_subpatchers = 1;
    void *p = lowload_type(name, path, type, n, padded, 1);
    g_dont_show_subpatchers = was;
    if (!p)
        object_error(x, "bpatcher: error loading patcher %s", name);
    return p;
}

t_atom_long jbpatcher_checkpath(t_jbpatcher *x, symbol *, const char *filename, int16_t path,
                                const t_fourcc *types, int16_t count)
{
    t_jpatcher *outer = jbox_patcher(&x->b);
    // A file beside the holding patcher needs no search path. Path 0 is no folder, so two zeros do
    // not count as a match.
    if (outer && outer->path && outer->path == path)
        return 0;
    char again[TYX_PATH_CHARS];
    std::snprintf(again, sizeof again, "%s", filename);
    int16_t found = 0;
    t_fourcc type = 0;
    // The file must be found in the same folder. A hit elsewhere means that another file of this
    // name comes first, and that one would be loaded next time.
    if (locatefile_extended(again, &found, &type, types, count) == 0 && found == path)
        return 0;
    object_warn(x, "%s: patcher is not in the search path", filename);
    return -1;
}

// Decides whether the contents may hold changes that a reload would lose: embedded contents, or a
// loaded patcher that allows modification.
t_atom_long jbpatcher_hasmodifiablepatcher(t_jbpatcher *x)
{
    return x->embed || (inner(x) && inner(x)->allowmod) ? 1 : 0;
}

void jbpatcher_updatebgcolor(t_jbpatcher *x)
{
    if (t_jpatcher *p = inner(x)) {
        // Mode 0 makes the box's colour transparent through alpha 0, mode 1 uses the colour the
        // patcher came with, and mode 2 uses "bgcolor" as it is.
        t_jrgba c = x->bgcolor;
        if (x->bgmode == 1)
            c = x->patchercolor;
        else if (x->bgmode == 0)
            c.alpha = 0;
        jpatcher_set_bgcolor(&p->ob, &c);
    }
    // "bgcolor" can be edited only in mode 2, the one mode that shows it. This is kept up for an
    // empty box too.
    object_attr_setdisabled(x, sym("bgcolor"), x->bgmode == 2 ? 0 : 1);
}

void jbpatcher_updateoffset(t_jbpatcher *x)
{
    if (g_bpatcher.views.update_offset)
        each_component(x, [](void *c) { g_bpatcher.views.update_offset(c); });
}

void jbpatcher_setoffset(t_jbpatcher *x, double px, double py)
{
    // An unchanged offset causes no update and no notification.
    if (px == x->offset[0] && py == x->offset[1])
        return;
    x->offset[0] = px;
    x->offset[1] = py;
    jbpatcher_updateoffset(x);
    // The fields were written directly and not through the attribute, so the change has to be
    // announced here.
    object_notify(x, sym("attr_modified"), object_attr_get(x, sym("offset")));
}

// The border takes room from the contents, so the components lay themselves out again before the
// redraw.
void jbpatcher_updateborder(t_jbpatcher *x)
{
    if (g_bpatcher.views.resized)
        each_component(x, [](void *c) { g_bpatcher.views.resized(c); });
    jbox_redraw(&x->b);
}

// Copies both settings to each inner view. Components without one are passed over.
void jbpatcher_updatescrollbars(t_jbpatcher *x)
{
    if (!g_bpatcher.views.innerview)
        return;
    each_component(x, [x](void *c) {
        if (object *iv = g_bpatcher.views.innerview(c)) {
            object_attr_setchar(iv, sym("enablehscroll"), x->enablehscroll);
            object_attr_setchar(iv, sym("enablevscroll"), x->enablevscroll);
        }
    });
}

// The view is the outer one; its zoom goes only to the component that belongs to it, so two views
// of the same patcher can differ.
void jbpatcher_notifyzoom(t_jbpatcher *x, object *view)
{
    void *c = jbpatcher_getcomponentforparentpatcherview(x, view);
    if (c && g_bpatcher.views.zoom)
        g_bpatcher.views.zoom(c, patcherview_get_zoomfactor(view));
}

// Finds the component by asking each for its outer view. Null when the view layer has registered
// no callbacks or the view has no component here.
void *jbpatcher_getcomponentforparentpatcherview(t_jbpatcher *x, object *view)
{
    if (!x || !x->views || !g_bpatcher.views.parentview)
        return nullptr;
    for (void *c : linklist_items(x->views))
        if (g_bpatcher.views.parentview(c) == view)
            return c;
    return nullptr;
}

void jbpatcher_initclass(void)
{
    // A second call does nothing. The class pointer is stored only after registration succeeds, so
    // a failed call can be made again.
    if (g_bpatcher.cls)
        return;
    jbpatcher_holder_initclass();
    mclass *c = class_new("bpatcher", TYX_METHOD(jbpatcher_new), TYX_METHOD(jbpatcher_free),
                          static_cast<t_atom_long>(sizeof(t_jbpatcher)), nullptr, A_GIMME, 0);
    if (!c)
        return;
    c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
    c->c_noinlet = 1; // the box has no leftmost inlet of its own
    jbox_initclass(c, 0);
    auto parse = [c](const char *attr, const char *what, const char *type, const char *text) {
        class_attr_addattr_parse(c, attr, what, sym(type), 0, text);
    };
    // Gives an attribute the usual set of properties, all of them saved with the box. Attributes
    // that must not be saved, such as "noscroll", go without it.
    auto look = [&](const char *attr, const char *category, const char *def, const char *label,
                    const char *style, const char *type = "long") {
        parse(attr, "category", "symbol", category);
        parse(attr, "default", type, def);
        parse(attr, "save", "long", "1");
        if (style)
            parse(attr, "style", "symbol", style);
        parse(attr, "label", "symbol", label);
    };
    // No setter here, nor for most of the others: the value goes straight into the field, and the
    // reaction follows in bpatcher_notify.
    class_addattr(c, attr_offset_array_new("offset", sym("float64"), 2, 0, nullptr, nullptr, 0,
                                           offsetof(t_jbpatcher, offset)));
    look("offset", "Appearance", "0. 0.", "Offset", nullptr, "float64");
    class_addattr(c, attr_offset_new("border", sym("long"), 0, nullptr, nullptr,
                                     offsetof(t_jbpatcher, border)));
    look("border", "Appearance", "0", "Border", "onoff");
    parse("border", "paint", "long", "1");
    class_addattr(c, attr_offset_new("name", sym("symbol"), 0, nullptr, nullptr,
                                     offsetof(t_jbpatcher, name)));
    look("name", "Patcher", "<none>", "\"Patcher File\"", "patcher", "symbol");
    parse("name", "order", "long", "1");
    // The number of arguments is kept in argc and changes with the attribute; the loading
    // functions read both fields.
    class_addattr(c,
                  attr_offset_array_new("args", sym("atom"), kBpatcherMaxArgs, 0, nullptr, nullptr,
                                        offsetof(t_jbpatcher, argc), offsetof(t_jbpatcher, args)));
    parse("args", "category", "symbol", "Patcher");
    parse("args", "save", "long", "1");
    parse("args", "order", "long", "2");
    parse("args", "style", "symbol", "text_large");
    parse("args", "label", "symbol", "\"Argument(s)\"");
    // Has a setter of its own, because it must compare the new value with the old one before
    // storing it.
    class_addattr(c, attr_offset_new("embed", sym("long"), 0, nullptr, TYX_METHOD(attr_setembed),
                                     offsetof(t_jbpatcher, embed)));
    look("embed", "Patcher", "0", "\"Embed Patcher in Parent\"", "onoff");
    parse("embed", "order", "long", "3");
    class_addattr(c, attr_offset_array_new("bgcolor", sym("float64"), 4, 0, nullptr,
                                           TYX_METHOD(jgraphics_attr_setrgba), 0,
                                           offsetof(t_jbpatcher, bgcolor)));
    look("bgcolor", "Color", "1. 1. 1. 1.", "\"Background Color\"", "rgba", "float64");
    parse("bgcolor", "paint", "long", "1");
    class_addattr(c, attr_offset_new("bgmode", sym("char"), 0, nullptr, nullptr,
                                     offsetof(t_jbpatcher, bgmode)));
    look("bgmode", "Appearance", "0", "\"Background Mode\"", "enumindex");
    parse("bgmode", "enumvals", "atom",
          "Transparent \"Patcher Background Color\" \"Override Background Color\"");
    class_addattr(c, attr_offset_new("lockeddragscroll", sym("long"), 0, nullptr, nullptr,
                                     offsetof(t_jbpatcher, lockeddragscroll)));
    look("lockeddragscroll", "Behavior", "0", "\"Enable Drag-Scrolling when Locked\"", "onoff");
    class_addattr(c, attr_offset_new("clickthrough", sym("long"), 0, nullptr, nullptr,
                                     offsetof(t_jbpatcher, clickthrough)));
    look("clickthrough", "Behavior", "0", "Click-through", "onoff");
    class_addattr(c, attr_offset_new("enablehscroll", sym("char"), 0, nullptr, nullptr,
                                     offsetof(t_jbpatcher, enablehscroll)));
    look("enablehscroll", "Behavior", "0", "\"Enable Horizontal Scrollbar\"", "onoff");
    class_addattr(c, attr_offset_new("enablevscroll", sym("char"), 0, nullptr, nullptr,
                                     offsetof(t_jbpatcher, enablevscroll)));
    look("enablevscroll", "Behavior", "0", "\"Enable Vertical Scrollbar\"", "onoff");
    // Shares the field of "lockeddragscroll", but both accessors invert it. Hidden and not saved,
    // so only one of the two names reaches a file.
    class_addattr(c, attr_offset_new("noscroll", sym("long"), 0, TYX_METHOD(attr_getnoscroll),
                                     TYX_METHOD(attr_setnoscroll),
                                     offsetof(t_jbpatcher, lockeddragscroll)));
    parse("noscroll", "invisible", "long", "1");
    // Has no field behind it: both accessors work on the inner patcher, so the offset 0 is not
    // used to store anything.
    class_addattr(c, attr_offset_new("patcherdictionary", sym("object"), 0,
                                     TYX_METHOD(attr_getpatcherdictionary),
                                     TYX_METHOD(attr_setpatcherdictionary), 0));
    parse("patcherdictionary", "invisible", "long", "1");
    parse("patching_rect", "default", "float64", "0. 0. 128. 128.");

    class_addmethod(c, TYX_METHOD(bpatcher_stdargs), "stdargs", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(bpatcher_notify), "notify", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(bpatcher_mousedown), "mousedown", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(bpatcher_mousedrag), "mousedrag", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(bpatcher_mouseup), "mouseup", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(bpatcher_hittest), "hittest", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(bpatcher_paint), "paint", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(bpatcher_pop), "pop", A_DEFLONG, 0);
    class_addmethod(c, TYX_METHOD(bpatcher_jsave), "jsave", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(jbpatcher_replace), "replace", A_SYM, 0);
    class_addmethod(c, TYX_METHOD(bpatcher_pupdate), "pupdate", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(bpatcher_setpatcher_method), "setpatcher", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(bpatcher_pname), "pname", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(bpatcher_contextmenu), "contextmenu", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(bpatcher_newpatcherview), "newpatcherview", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(bpatcher_freepatcherview), "freepatcherview", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(bpatcher_recreate_vis), "recreate_vis", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(bpatcher_recreate_invis), "recreate_invis", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(bpatcher_acceptsdrag_unlocked), "acceptsdrag_unlocked", A_CANT,
                    0);
    class_addmethod(c, TYX_METHOD(bpatcher_dragtarget), "dragtarget", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(bpatcher_drag_replace), "drag_replace", A_CANT, 0);
    // A class that could not be registered is freed, and g_bpatcher.cls stays null, so alloc_box
    // goes on refusing to make boxes.
    if (class_register(sym("box"), c) != 0) {
        class_free(c);
        return;
    }
    g_bpatcher.cls = c;
}

void bpatcher_putback() { tyx::putback(g_bpatcher); }
