// The recorders: each writes the commands that would put back what an edit
// is about to change (cords, boxes with their place in the drawing order,
// rectangles, text, attribute values) and pushes them onto the front of a
// group. Boxes and cords in commands are named by monikers, so that a
// command finds its object after it was deleted and made again.
#include <cstring>
#include <vector>

#include "patcher/editing/controller_internal.h"
#include "patcher/jbox_internal.h"
#include "patcher/jpatcher_internal.h"
#include "patcher/cords/patcher_cords.h"
#include "patcher/record/patcher_dict.h"
#include "patcher/contents/patcher_marks.h"
#include "tyx/atoms.h"
#include "tyx/classes.h"
#include "tyx/attr.h"
#include "tyx/dictionary.h"
#include "tyx/dispatch.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/stringobject.h"
#include "tyx/symbols.h"

using tyx::patcher::controller_box;
using tyx::patcher::push_command;

namespace {

symbol *sym(const char *s) { return gensym(s); }

// Lets the patcher supply the moniker for o. The object in the atom can come back null, so a
// recorder that cannot do without it tests the atom before it pushes.
atom moniker_atom(t_jpatchercontroller *x, void *o)
{
    atom a;
    atom_setobj(&a, jpatcher_monikerforobject(x->patcher, o));
    return a;
}

// The box in front of b in the drawing order, or null for the front-most.
t_jbox *in_front_of(t_jpatcher *p, t_jbox *b)
{
    // The list runs from back to front, so the next item is the box drawn just over b. A failed
    // lookup and the end of the list both give null.
    void *next = nullptr;
    if (linklist_next(p->boxes, b, &next) == 0 && next)
        return static_cast<t_jbox *>(next);
    return nullptr;
}

// {"box": d}, d the box's own dictionary, with its place in the drawing
// order.
dictionary *box_entry(t_jpatcher *p, t_jbox *b)
{
    dictionary *e = dictionary_new();
    dictionary *d = dictionary_new();
    // Until the append succeeds d has no owner, so each dictionary is freed by itself. Afterwards
    // d belongs to e, and freeing e is enough.
    if (!e || !d ||
        dictionary_appenddictionary(e, sym("box"), reinterpret_cast<object *>(d)) != 0) {
        if (e)
            object_free(e);
        if (d)
            object_free(d);
        return nullptr;
    }
    // The box writes its own state first, because the steps below test and correct what it wrote.
    object_method(b, sym("appendtodictionary"), d);
    // A presentation rectangle without a size is not taken from a box
    // dictionary; its place, which a move may have given it, is.
    const t_rect &q = b->b_presentation_rect;
    // With x 40, y 60 and width 0, the entry gets a presentation_position of 40 60. A sizeless
    // rectangle at 0 0 adds nothing, and a position the box wrote itself is kept.
    if ((q.width <= 0 || q.height <= 0) && (q.x != 0 || q.y != 0) &&
        !dictionary_hasentry(d, sym("presentation_position"))) {
        atom at[2];
        atom_setfloat(at, q.x);
        atom_setfloat(at + 1, q.y);
        dictionary_appendatoms(d, sym("presentation_position"), 2, at);
    }
    // Order keys the box may have written are dropped, so that the entry holds exactly one of the
    // two, taken from the list as it stands now.
    dictionary_deleteentry(d, sym("orderbefore"));
    dictionary_deleteentry(d, sym("orderfront"));
    if (t_jbox *front = in_front_of(p, b))
        dictionary_appendsym(d, sym("orderbefore"), front->b_id);
    else
        dictionary_appendlong(d, sym("orderfront"), 1);
    return e;
}

// An atom is a plain value without a destructor, so clearing the vector alone would leave the
// objects it names allocated.
void free_atoms(std::vector<atom> &v)
{
    for (atom &a : v)
        if (a.a_type == A_OBJ && a.a_w.w_obj)
            object_free(a.a_w.w_obj);
    v.clear();
}

} // namespace

// Records the cords as dictionaries in a single "newlines" command. If the conversion fails or
// yields nothing, the group is left as it was.
void jpatchercontroller_savelines(t_jpatchercontroller *x, t_jundo_commandgroup *g,
                                  t_atom_long count, atom *lines)
{
    if (!x || !g || count <= 0 || !lines)
        return;
    atom *entries = nullptr;
    if (jpatcher_linestodictionaries(x->patcher, count, lines, &entries) != 0 || !entries)
        return;
    std::vector<atom> kept;
    for (t_atom_long i = 0; i < count; ++i)
        if (entries[i].a_type == A_OBJ && entries[i].a_w.w_obj)
            kept.push_back(entries[i]);
    // Frees the array only. The dictionaries live on through the atoms copied into kept.
    sysmem_freeptr(entries);
    if (!kept.empty())
        push_command(g, "newlines", static_cast<t_atom_long>(kept.size()), kept.data());
}

// Cords are recorded before boxes. As each command goes to the front of the group, "newobjects"
// ends up ahead of "newlines", and the boxes exist again when their cords are made. A result of -1
// means that no box was recorded, yet the group may already hold the cords.
t_max_err jpatchercontroller_saveboxes(t_jpatchercontroller *x, t_jundo_commandgroup *g,
                                       t_atom_long count, atom *boxes)
{
    if (!x || !g || count <= 0 || !boxes)
        return -1;
    t_jpatcher *p = x->patcher;
    t_atom_long nlines = 0;
    atom *lines = nullptr;
    if (jpatcher_getsemiconnectedlines(p, count, boxes, &nlines, &lines) == 0 && lines) {
        jpatchercontroller_savelines(x, g, nlines, lines);
        sysmem_freeptr(lines);
    }
    // From the front-most backwards, each box made again in front of the
    // one that stands in front of it now.
    std::vector<atom> args;
    atom flags;
    atom_setlong(&flags, 17);
    args.push_back(flags);
    jpatcher_box_markrefs(p, count, boxes);
    // Walking the patcher's own list, not the caller's array, gives the drawing order whatever
    // order the boxes were passed in, and records a box passed twice only once.
    std::vector<void *> all = linklist_items(p->boxes);
    std::vector<t_jbox *> marked;
    // With A, B, C from back to front and A and B marked, B is recorded first, as before C, then
    // A, as before B. Going the other way, A would name a B that had not been made yet.
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (jpatcher_box_checktemp(p, static_cast<t_jbox *>(*it)))
            marked.push_back(static_cast<t_jbox *>(*it));
    // The marks are needed only to fill the vector, and are taken off before the boxes are asked
    // to write themselves.
    jpatcher_box_poptemp(p);
    for (t_jbox *b : marked)
        if (dictionary *e = box_entry(p, b)) {
            atom a;
            atom_setobj(&a, e);
            args.push_back(a);
        }
    // The flags atom is always there, so fewer than two atoms means that no box gave an entry.
    if (args.size() < 2)
        return -1;
    push_command(g, "newobjects", static_cast<t_atom_long>(args.size()), args.data());
    return 0;
}

// Must run before the order is changed, since it reads the current neighbours. For A, B, C from
// back to front, recording A and B gives A B B C. The pairs need no sorting:
// jpatchercontroller_dosetzorder repeats its passes until they hold.
void jpatchercontroller_savezorders(t_jpatchercontroller *x, t_jundo_commandgroup *g,
                                    t_atom_long count, atom *boxes)
{
    if (!x || !g || count <= 0 || !boxes)
        return;
    std::vector<atom> pairs;
    for (t_atom_long i = 0; i < count; ++i) {
        t_jbox *b = controller_box(x, boxes + i);
        if (!b)
            continue;
        atom a[2];
        atom_setsym(a, b->b_id);
        t_jbox *front = in_front_of(x->patcher, b);
        // A front-most box still gets a second atom, because jpatchercontroller_dosetzorder
        // refuses an odd count.
        atom_setsym(a + 1, front ? front->b_id : sym(""));
        pairs.push_back(a[0]);
        pairs.push_back(a[1]);
    }
    if (!pairs.empty())
        push_command(g, "setzorder", static_cast<t_atom_long>(pairs.size()), pairs.data());
}

void jpatchercontroller_savetext(t_jpatchercontroller *x, t_jundo_commandgroup *g, t_jbox *b)
{
    if (!x || !g || !b)
        return;
    const char *text = nullptr;
    t_atom_long capacity = 0; // of the buffer: the text ends at its zero
    object *tf = b->b_textfield;
    if (tf && zgetfn(tf, sym("gettextptr")))
        object_method(tf, sym("gettextptr"), &text, &capacity);
    // A box without a text field, or one whose field does not answer "gettextptr", is still
    // recorded, so the command is pushed in every case.
    std::string copy = text ? std::string(text) : "";
    atom a[3];
    a[0] = moniker_atom(x, b);
    atom_setlong(a + 1, 0);
    atom_setobj(a + 2, string_new(copy.c_str()));
    push_command(g, "entertext", 3, a);
}

// Pushes one command per box, holding the rectangle's name, the moniker and then x, y, width and
// height. An atom that finds no box, or a box without that rectangle, is skipped and the rest go
// on.
void jpatchercontroller_dosaveboxrects(t_jpatchercontroller *x, t_jundo_commandgroup *g,
                                       symbol *which, t_atom_long count, atom *boxes)
{
    if (!x || !g || !which || count <= 0 || !boxes)
        return;
    for (t_atom_long i = 0; i < count; ++i) {
        t_jbox *b = controller_box(x, boxes + i);
        t_rect r;
        if (!b || jbox_get_rect_for_sym(b, which, &r) != 0)
            continue;
        atom a[7];
        atom_setsym(a, which);
        atom_setlong(a + 1, 1);
        a[2] = moniker_atom(x, b);
        atom_setfloat(a + 3, r.x);
        atom_setfloat(a + 4, r.y);
        atom_setfloat(a + 5, r.width);
        atom_setfloat(a + 6, r.height);
        push_command(g, "setboxrect", 7, a);
    }
}

// A symbol in first names the rectangle itself, while an object is asked whether it shows the
// presentation. Any other type leaves which null, and the call below then records nothing.
void jpatchercontroller_saveboxrect(t_jpatchercontroller *x, t_jundo_commandgroup *g,
                                    const atom *first, t_atom_long count, atom *boxes)
{
    if (!first)
        return;
    symbol *which = nullptr;
    if (first->a_type == A_SYM)
        which = atom_getsym(first);
    else if (first->a_type == A_OBJ)
        which = sym(first->a_w.w_obj && object_attr_getlong(first->a_w.w_obj, sym("presentation"))
                        ? "presentation_rect"
                        : "patching_rect");
    jpatchercontroller_dosaveboxrects(x, g, which, count, boxes);
}

void jpatchercontroller_savebothboxrects(t_jpatchercontroller *x, t_jundo_commandgroup *g,
                                         t_atom_long count, atom *boxes)
{
    jpatchercontroller_dosaveboxrects(x, g, sym("patching_rect"), count, boxes);
    jpatchercontroller_dosaveboxrects(x, g, sym("presentation_rect"), count, boxes);
}

// For an attribute whose getter hands its caller an object to own, where
// jpatchercontroller_saveattr would refuse the value. Exactly one object is accepted.
void jpatchercontroller_saveownedattr(t_jpatchercontroller *x, t_jundo_commandgroup *g, void *o,
                                      symbol *attr)
{
    if (!x || !g || !o || !attr)
        return;
    t_atom_long n = 0;
    atom *av = nullptr;
    // The tests run from left to right, so av[0] is read only once the count is known to be 1.
    if (object_attr_getvalueof(o, attr, &n, &av) != 0 || n != 1 || av[0].a_type != A_OBJ ||
        !av[0].a_w.w_obj) {
        if (av)
            sysmem_freeptr(av);
        return;
    }
    atom args[4];
    atom_setsym(args, attr);
    atom_setlong(args + 1, 1);
    args[2] = av[0];
    sysmem_freeptr(av);
    args[3] = moniker_atom(x, o);
    if (!args[3].a_w.w_obj) {
        // No command will take the object over, so it has to be freed here.
        object_free(args[2].a_w.w_obj);
        return;
    }
    push_command(g, "setattr", 4, args);
}

// Each command holds the attribute's name, the number of values, the values and the moniker. A
// value of four numbers makes seven atoms, and the count tells where the values stop. An object
// that cannot be read is passed over without ending the loop.
void jpatchercontroller_saveattr(t_jpatchercontroller *x, t_jundo_commandgroup *g,
                                 t_atom_long count, atom *objects, symbol *attr)
{
    if (!x || !g || !attr || count <= 0 || !objects)
        return;
    for (t_atom_long i = 0; i < count; ++i) {
        void *o = jpatcher_boxfromatom(x->patcher, objects + i);
        if (!o)
            continue;
        t_atom_long n = 0;
        atom *av = nullptr;
        if (object_attr_getvalueof(o, attr, &n, &av) != 0 || n < 0) {
            if (av)
                sysmem_freeptr(av);
            continue;
        }
        std::vector<atom> args;
        atom a;
        atom_setsym(&a, attr);
        args.push_back(a);
        atom_setlong(&a, n);
        args.push_back(a);
        for (t_atom_long k = 0; k < n; ++k)
            args.push_back(av[k]);
        if (av)
            sysmem_freeptr(av);
        // An attribute value that holds objects is not the command's to
        // free: such a value is not recorded.
        bool plain = true;
        // This has to come before the moniker is added: that is an object atom too, and would make
        // every value look unfit.
        for (const atom &v : args)
            if (v.a_type == A_OBJ)
                plain = false;
        if (!plain)
            continue;
        args.push_back(moniker_atom(x, o));
        if (args.back().a_w.w_obj == nullptr) {
            args.pop_back();
            free_atoms(args);
            continue;
        }
        push_command(g, "setattr", static_cast<t_atom_long>(args.size()), args.data());
    }
}

// Same layout as "setattr" but without a moniker, as the target is the controller's own patcher.
// An attribute with no values is recorded with a count of 0.
void jpatchercontroller_savepatcherattr(t_jpatchercontroller *x, t_jundo_commandgroup *g,
                                        symbol *attr)
{
    if (!x || !g || !attr)
        return;
    t_atom_long n = 0;
    atom *av = nullptr;
    if (object_attr_getvalueof(x->patcher, attr, &n, &av) != 0 || n < 0) {
        if (av)
            sysmem_freeptr(av);
        return;
    }
    std::vector<atom> args(2);
    atom_setsym(&args[0], attr);
    atom_setlong(&args[1], n);
    bool plain = true;
    for (t_atom_long k = 0; k < n; ++k) {
        // One object among the values is enough to drop the whole command, since a partial value
        // would not match its count.
        plain = plain && av[k].a_type != A_OBJ;
        args.push_back(av[k]);
    }
    if (av)
        sysmem_freeptr(av);
    if (plain)
        push_command(g, "setpatcherattr", static_cast<t_atom_long>(args.size()), args.data());
}
