// The controller's edits of rectangles, cords, attributes and the patcher's
// own attributes, and removing boxes: each opens a transaction, records
// what undoes it, and changes the patcher.
#include <algorithm>
#include <vector>

#include "kernel/messages/msgstack_internal.h"
#include "patcher/editing/controller_internal.h"
#include "patcher/jbox_internal.h"
#include "patcher/jpatcher_internal.h"
#include "patcher/cords/patchcord_internal.h"
#include "patcher/cords/patcher_cords.h"
#include "patcher/contents/patcher_marks.h"
#include "patcher/queries/patcher_queries.h"
#include "tyx/atoms.h"
#include "tyx/classes.h"
#include "tyx/attr.h"
#include "tyx/dispatch.h"
#include "tyx/inout.h"
#include "tyx/dictionary.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

using tyx::patcher::controller_box;
using tyx::patcher::edit_answer;
using tyx::patcher::push_command;
using tyx::patcher::Transaction;

namespace {

// A symbol is unique for its string, so the edits below compare names by pointer.
symbol *sym(const char *s) { return gensym(s); }

// Offsets and coordinates may arrive as whole numbers or as floats; both are accepted, and a
// symbol or an object is not.
bool is_number(const atom &a) { return a.a_type == A_LONG || a.a_type == A_FLOAT; }

// Finds the cord a reference names. The same lookup can answer a box, hence the test of its kind,
// and a cord counts only while it is in this patcher's list. A result that is not null can
// therefore be used, or freed, as a cord of this patcher.
t_jpatchline *cord_of(t_jpatchercontroller *x, const atom *a)
{
    void *o = jpatcher_boxfromatom(x->patcher, a);
    if (!jpatchline_is_patchline(o) || linklist_objptr2index(x->patcher->lines, o) < 0)
        return nullptr;
    return static_cast<t_jpatchline *>(o);
}

std::string local(const char *key) { return jpatchercontroller_localized(sym(key)); }
std::string label(const char *command) { return jpatchercontroller_commandlabel(sym(command)); }

// Shared by the move and size messages. The list is the rectangle's name, two numbers, then the
// boxes, so the shortest valid list has 4 atoms and the boxes start at argv + 3. The whole list is
// handed on to the patcher unchanged.
t_max_err move_or_size(t_jpatchercontroller *x, t_atom_long argc, atom *argv, atom *rv,
                       const char *key, bool move)
{
    if (!x || argc < 4 || !argv || argv[0].a_type != A_SYM || !is_number(argv[1]) ||
        !is_number(argv[2]))
        return edit_answer(rv, -1);
    // Every move records the rectangles it changes, also inside a
    // transaction that holds some already (a drag): undo runs the latest
    // first and ends with the earliest, so the boxes come back to where they
    // were before the first move whatever else the transaction holds.
    Transaction t(x, local(key));
    // Must come before the patcher changes anything, since the recorder reads the rectangles as
    // they are now.
    jpatchercontroller_dosaveboxrects(x, t.group(), atom_getsym(argv), argc - 3, argv + 3);
    // A move of patching rectangles takes along the bends of the cords that
    // run between the moved boxes; putting the boxes back does not, so the
    // bends are recorded too.
    if (move && atom_getsym(argv) == sym("patching_rect")) {
        // The query hands back an array that is released below, also when none of its cords has a
        // bend.
        t_atom_long n = 0;
        atom *lines = nullptr;
        if (jpatcher_getfullyconnectedlines(x->patcher, argc - 3, argv + 3, &n, &lines) == 0 &&
            lines) {
            std::vector<atom> bent;
            for (t_atom_long i = 0; i < n; ++i) {
                auto *l = static_cast<t_jpatchline *>(atom_getobj(lines + i));
                // A straight cord has no midpoints to restore, so only bent ones are recorded.
                if (l && l->midpoints.count > 0)
                    bent.push_back(lines[i]);
            }
            if (!bent.empty())
                jpatchercontroller_saveattr(x, t.group(), static_cast<t_atom_long>(bent.size()),
                                            bent.data(), sym("midpoints"));
        }
        if (lines)
            sysmem_freeptr(lines);
    }
    t_max_err err = move ? jpatcher_moveboxes(x->patcher, sym("moveboxes"), argc, argv)
                         : jpatcher_sizeboxes(x->patcher, sym("sizeboxes"), argc, argv);
    return edit_answer(rv, err);
}

// The cords' midpoints recorded, then each cord sent the message.
t_max_err each_cord(t_jpatchercontroller *x, t_atom_long argc, atom *argv, atom *rv,
                    const std::string &name, const char *message)
{
    // A null controller is the only error here. References that are not cords of the patcher are
    // skipped one by one, and an empty list answers 0.
    if (!x)
        return edit_answer(rv, -1);
    Transaction t(x, name);
    // All the cords are recorded before the first one is changed, so undo gets the shapes from
    // before the whole edit.
    jpatchercontroller_saveattr(x, t.group(), argc, argv, sym("midpoints"));
    for (t_atom_long i = 0; i < argc && argv; ++i)
        if (t_jpatchline *l = cord_of(x, argv + i))
            object_method(l, sym(message));
    return edit_answer(rv, 0);
}

// Whether a cord entry {"patchline": ...} names two boxes of the patcher:
// a cord made with an end missing would wait for it, and no command could
// name it to take it away again.
bool names_both_ends(t_jpatcher *p, const atom *entry)
{
    auto *outer = static_cast<dictionary *>(object_dictionaryarg(1, const_cast<atom *>(entry)));
    if (!outer)
        return false;
    // The entry may wrap its keys in a "patchline" dictionary or hold them directly; without the
    // wrapper the outer dictionary is read itself.
    dictionary *d = outer;
    object *inner = nullptr;
    if (dictionary_getdictionary(outer, sym("patchline"), &inner) == 0 && inner)
        d = reinterpret_cast<dictionary *>(inner);
    // Each end has to be a list of at least two atoms that starts with the id of a box in this
    // patcher. One end that fails is enough to refuse the entry.
    for (const char *key : {"source", "destination"}) {
        t_atom_long n = 0;
        atom *av = nullptr;
        if (dictionary_getatoms(d, sym(key), &n, &av) != 0 || n < 2 || av[0].a_type != A_SYM ||
            !jpatcher_getboxfromid(p, atom_getsym(av)))
            return false;
    }
    return true;
}

} // namespace

t_max_err jpatchercontroller_domoveboxes(t_jpatchercontroller *x, symbol *, t_atom_long argc,
                                         atom *argv, atom *rv)
{
    return move_or_size(x, argc, argv, rv, "move", true);
}

t_max_err jpatchercontroller_dosizeboxes(t_jpatchercontroller *x, symbol *, t_atom_long argc,
                                         atom *argv, atom *rv)
{
    return move_or_size(x, argc, argv, rv, "size", false);
}

// The list is the rectangle's name, a flag, the box, then x, y, width and height: 7 atoms. The
// flag decides whether the old rectangle is recorded for undo. The aligning edits in this file
// pass 1, so they can call this once per box and leave the recording to it.
t_max_err jpatchercontroller_dosetboxrect(t_jpatchercontroller *x, symbol *, t_atom_long argc,
                                          atom *argv, atom *rv)
{
    if (!x || argc < 7 || !argv || argv[0].a_type != A_SYM)
        return edit_answer(rv, -1);
    for (int i = 3; i < 7; ++i)
        if (!is_number(argv[i]))
            return edit_answer(rv, -1);
    t_jbox *b = controller_box(x, argv + 2);
    // A reference to a box that is no longer there is not an error: nothing is opened or recorded
    // and the answer is 0.
    if (!b)
        return edit_answer(rv, 0);
    symbol *which = atom_getsym(argv);
    bool record = atom_getlong(argv + 1) != 0;
    Transaction t(x, record ? local("setboxrect") : std::string());
    if (record)
        jpatchercontroller_dosaveboxrects(x, t.group(), which, 1, argv + 2);
    // Read in single precision, as every attribute carries them.
    t_rect r = {atom_getfloat(argv + 3), atom_getfloat(argv + 4), atom_getfloat(argv + 5),
                atom_getfloat(argv + 6)};
    if (which == sym("presentation_rect") && r.width == 0 && r.height == 0) {
        // A box that had no presentation rectangle gets none back: the
        // setter would give it the least size instead.
        b->b_presentation_rect = r;
        // The rectangle was written straight into the field, so the redraw has to be asked for
        // here.
        jbox_redraw(b);
        return edit_answer(rv, 0);
    }
    return edit_answer(rv, jbox_set_rect_for_sym(b, which, &r));
}

// Looks at the object a box holds, or at the box itself when it holds none. The first one found on
// the message stack is reported and gives -1; the boxes after it are not looked at. References
// that name no box are ignored.
t_max_err jpatchercontroller_checkdebugstack(t_jpatchercontroller *x, t_atom_long count,
                                             atom *boxes, const char *name)
{
    for (t_atom_long i = 0; x && i < count && boxes; ++i) {
        t_jbox *b = controller_box(x, boxes + i);
        object *o = b ? (b->b_object ? b->b_object : &b->b_ob) : nullptr;
        if (o && msg_stack_contains_object(o)) {
            object_error(o, "%s: object in use by debugger", name ? name : "");
            return -1;
        }
    }
    return 0;
}

t_max_err jpatchercontroller_doremoveobjects(t_jpatchercontroller *x, symbol *, t_atom_long argc,
                                             atom *argv, atom *rv)
{
    if (!x || argc < 1 || !argv)
        return edit_answer(rv, -1);
    std::string name = local(argc < 2 ? "removeobject" : "removeobjects");
    // Comes before the transaction is opened, so a refusal leaves neither a change nor an undo
    // step behind. One object in use refuses the removal of the whole list.
    if (jpatchercontroller_checkdebugstack(x, argc, argv, name.c_str()) != 0)
        return edit_answer(rv, -1);
    Transaction t(x, name);
    // The boxes have to be recorded while they still exist; after the removal there is nothing
    // left to read.
    jpatchercontroller_saveboxes(x, t.group(), argc, argv);
    return edit_answer(rv, jpatcher_remove(x->patcher, sym("remove"), argc, argv));
}

t_max_err jpatchercontroller_donewlines(t_jpatchercontroller *x, symbol *, t_atom_long argc,
                                        atom *argv, atom *rv)
{
    if (!x || argc < 1 || !argv)
        return edit_answer(rv, -1);
    Transaction t(x, local(argc < 2 ? "insertline" : "insertlines"));
    std::vector<atom> made;
    // From the last to the first: each new cord goes to the head of the
    // list, so the cords keep the order of their entries.
    for (t_atom_long i = argc; i-- > 0;) {
        // Entries that cannot become a complete cord are skipped without an error, and the others
        // are still made.
        if (argv[i].a_type != A_OBJ || !names_both_ends(x->patcher, argv + i))
            continue;
        atom rvl;
        atom_setobj(&rvl, nullptr);
        jpatcher_newpatchline(x->patcher, sym("newpatchline"), 1, argv + i, &rvl);
        auto *l = static_cast<t_jpatchline *>(atom_getobj(&rvl));
        if (!l || !jpatchline_is_patchline(l))
            continue;
        if (l->outlet_)
            outlet_notify(l->outlet_);
        atom m;
        // The undo command needs a name for the cord that outlives it: undo frees the cord and
        // redo makes another, so a stored pointer would no longer fit. Cords without a moniker are
        // left out of the command.
        atom_setobj(&m, jpatcher_monikerforobject(x->patcher, l));
        if (m.a_w.w_obj)
            made.push_back(m);
    }
    if (!made.empty()) {
        // The view's selection takes the cords themselves, so the monikers are turned back into
        // objects first.
        if (x->view) {
            std::vector<atom> cords;
            for (const atom &m : made) {
                atom c;
                atom_setobj(&c, jpatcher_objectformoniker(x->patcher, m.a_w.w_obj));
                cords.push_back(c);
            }
            object_attr_setvalueof(x->view, sym("selectedlines"),
                                   static_cast<t_atom_long>(cords.size()), cords.data());
        }
        // One command takes away all the new cords. The monikers in its atoms become the
        // command's, so they are not released here.
        push_command(t.group(), "removelines", static_cast<t_atom_long>(made.size()), made.data());
    }
    return edit_answer(rv, 0);
}

t_max_err jpatchercontroller_doremovelines(t_jpatchercontroller *x, symbol *, t_atom_long argc,
                                           atom *argv, atom *rv)
{
    if (!x || argc < 1 || !argv)
        return edit_answer(rv, -1);
    // Duplicates are dropped, since each cord is freed below and a second entry would point to
    // freed memory. The count without duplicates also chooses the name of the step: the same cord
    // given twice is still "removeline".
    std::vector<t_jpatchline *> cords;
    for (t_atom_long i = 0; i < argc; ++i)
        if (t_jpatchline *l = cord_of(x, argv + i))
            if (std::find(cords.begin(), cords.end(), l) == cords.end())
                cords.push_back(l);
    Transaction t(x, local(cords.size() < 2 ? "removeline" : "removelines"));
    std::vector<atom> refs(cords.size());
    for (size_t i = 0; i < cords.size(); ++i)
        atom_setobj(&refs[i], cords[i]);
    // Recorded before the loop frees the cords, as their ends and shape cannot be read afterwards.
    jpatchercontroller_savelines(x, t.group(), static_cast<t_atom_long>(refs.size()), refs.data());
    for (t_jpatchline *l : cords) {
        // Checked again just before each free, so that a cord which has left the list since it was
        // collected is not touched.
        if (linklist_objptr2index(x->patcher->lines, l) < 0)
            continue;
        // The outlet is fetched first because the cord's memory is gone after the free, and it is
        // told only once the cord no longer hangs on it.
        outlet *o = l->outlet_;
        object_free(l);
        if (o)
            outlet_notify(o);
    }
    return edit_answer(rv, 0);
}

// Finishes a cord that still has a loose end. The cord and the box both come as monikers, and the
// inlet as an integer. If either moniker does not lead to an object of the right kind, the answer
// is -1 and no transaction is opened.
t_max_err jpatchercontroller_docompleteconnection(t_jpatchercontroller *x, symbol *,
                                                  t_atom_long argc, atom *argv, atom *rv)
{
    if (!x || argc < 3 || !argv || argv[0].a_type != A_OBJ || argv[1].a_type != A_OBJ ||
        argv[2].a_type != A_LONG)
        return edit_answer(rv, -1);
    auto *l = static_cast<t_jpatchline *>(jpatcher_objectformoniker(x->patcher, atom_getobj(argv)));
    t_jbox *b = jpatcher_asbox(jpatcher_objectformoniker(x->patcher, atom_getobj(argv + 1)));
    if (!jpatchline_is_patchline(l) || !b)
        return edit_answer(rv, -1);
    Transaction t(x, local("connect"));
    t_max_err err = jpatchline_completeconnection(l, b, atom_getlong(argv + 2));
    // Only a cord that is in the patcher's list afterwards gets an undo command, which removes it
    // again by its moniker.
    if (err == 0 && linklist_objptr2index(x->patcher->lines, l) >= 0) {
        atom m;
        atom_setobj(&m, jpatcher_monikerforobject(x->patcher, l));
        if (m.a_w.w_obj)
            if (t_jundo_command *c = jundo_command_new("Connect", sym("removelines"), 1, &m))
                jundo_commandgroup_push(t.group(), &c->ob);
        if (l->outlet_)
            outlet_notify(l->outlet_);
    }
    return edit_answer(rv, err);
}

// Lines the boxes up along the direction in which they are spread the most. Boxes at (10, 20),
// (100, 25) and (200, 18) span 190 across and 7 down, so they form a row and all take y = 20 from
// the leftmost one. A column takes x from its topmost box in the same way. The answer is 0 also
// when there is nothing to align.
t_max_err jpatchercontroller_doalignboxes(t_jpatchercontroller *x, symbol *, t_atom_long argc,
                                          atom *argv, atom *rv)
{
    if (!x || argc < 3 || !argv || argv[0].a_type != A_SYM)
        return edit_answer(rv, 0);
    symbol *which = atom_getsym(argv);
    std::vector<std::pair<t_jbox *, t_rect>> boxes;
    // The starting limits lie far outside the expected coordinates, so the first box replaces all
    // four. They are not used when no box is found, because of the return below.
    double minx = 1e10, miny = 1e10, maxx = -1e10, maxy = -1e10;
    for (t_atom_long i = 1; i < argc; ++i) {
        t_jbox *b = controller_box(x, argv + i);
        t_rect r;
        if (!b || jbox_get_rect_for_sym(b, which, &r) != 0)
            continue;
        boxes.push_back({b, r});
        minx = std::min(minx, r.x);
        maxx = std::max(maxx, r.x);
        miny = std::min(miny, r.y);
        maxy = std::max(maxy, r.y);
    }
    if (boxes.empty())
        return edit_answer(rv, 0);
    // Equal spreads count as a column, and so does a single box, which then keeps its place.
    bool row = maxx - minx > maxy - miny;
    double value = 0;
    for (const auto &[b, r] : boxes)
        if (row ? r.x == minx : r.y == miny) {
            value = row ? r.y : r.x;
            break;
        }
    Transaction t(x, label("lineup"));
    // Only the coordinate across the line changes; the other one and the size are written back as
    // they were. Each call records its own box, and the transaction above joins them into one
    // step.
    for (const auto &[b, r] : boxes) {
        atom a[7];
        atom_setsym(a, which);
        atom_setlong(a + 1, 1);
        atom_setobj(a + 2, b);
        atom_setfloat(a + 3, row ? r.x : value);
        atom_setfloat(a + 4, row ? value : r.y);
        atom_setfloat(a + 5, r.width);
        atom_setfloat(a + 6, r.height);
        atom ignored;
        jpatchercontroller_dosetboxrect(x, sym("setboxrect"), 7, a, &ignored);
    }
    return edit_answer(rv, 0);
}

t_max_err jpatchercontroller_doalignlines(t_jpatchercontroller *x, symbol *, t_atom_long argc,
                                          atom *argv, atom *rv)
{
    return each_cord(x, argc, argv, rv, label("lineup"), "lineup");
}

t_max_err jpatchercontroller_doroute(t_jpatchercontroller *x, symbol *, t_atom_long argc,
                                     atom *argv, atom *rv)
{
    return each_cord(x, argc, argv, rv, label("route"), "route");
}

// A box whose class does not answer "bfixwidth" is left alone. With a view the box is handed that
// view; without one its patching rectangle is fixed, and its presentation rectangle too if it is
// in the presentation.
void jpatchercontroller_dofixwidthbox(t_jpatchercontroller *, t_jbox *b, object *view)
{
    static symbol *const s_fix = sym("bfixwidth");
    if (!b || !zgetfn(b, s_fix))
        return;
    if (view) {
        object_method(b, s_fix, view);
        return;
    }
    object_method(b, s_fix, sym("patching_rect"));
    if (b->b_presentation)
        object_method(b, s_fix, sym("presentation_rect"));
}

// The first atom is the view, or anything other than an object for none, and the boxes start at
// argv + 1.
t_max_err jpatchercontroller_dofixwidth(t_jpatchercontroller *x, symbol *, t_atom_long argc,
                                        atom *argv, atom *rv)
{
    if (!x || argc < 2 || !argv)
        return edit_answer(rv, 0);
    object *view = argv[0].a_type == A_OBJ ? static_cast<object *>(atom_getobj(argv)) : nullptr;
    Transaction t(x, label("fixwidth"));
    // What is recorded follows what dofixwidthbox may change: without a view that can be both
    // rectangles of a box, so both are saved.
    if (view)
        jpatchercontroller_saveboxrect(x, t.group(), argv, argc - 1, argv + 1);
    else
        jpatchercontroller_savebothboxrects(x, t.group(), argc - 1, argv + 1);
    for (t_atom_long i = 1; i < argc; ++i)
        jpatchercontroller_dofixwidthbox(x, controller_box(x, argv + i), view);
    return edit_answer(rv, 0);
}

// Each selector stands for one attribute and the value to give it, and the change itself is left
// to dosetattr. A selector that is not in the table answers -1.
t_max_err jpatchercontroller_doflagedit(t_jpatchercontroller *x, symbol *s, t_atom_long argc,
                                        atom *argv, atom *rv)
{
    struct flagedit {
        const char *message;
        const char *attr;
        t_atom_long value;
    };
    static const flagedit edits[] = {
        {"hide", "hidden", 1},
        {"show", "hidden", 0},
        {"ignoreclick", "ignoreclick", 1},
        {"respondtoclick", "ignoreclick", 0},
        {"addtopresentation", "presentation", 1},
        {"removefrompresentation", "presentation", 0},
    };
    if (!x || !s || argc < 1 || !argv)
        return edit_answer(rv, -1);
    for (const flagedit &e : edits) {
        if (s != sym(e.message))
            continue;
        Transaction t(x, label(e.message));
        // "show" with two boxes becomes hidden, 1, 0, box, box: five atoms, one of them the value.
        std::vector<atom> args(3);
        atom_setsym(&args[0], sym(e.attr));
        atom_setlong(&args[1], 1);
        atom_setlong(&args[2], e.value);
        args.insert(args.end(), argv, argv + argc);
        atom ignored;
        jpatchercontroller_dosetattr(x, sym("setattr"), static_cast<t_atom_long>(args.size()),
                                     args.data(), &ignored);
        return edit_answer(rv, 0);
    }
    return edit_answer(rv, -1);
}

// The list is the name, the number of values, the values, then the objects. For hidden, 1, 1, A, B
// the count is 1, so the value is argv[2], the objects start at argv[3], and 5 - 2 - 1 = 2 of them
// remain. The targets may be cords as well as boxes.
t_max_err jpatchercontroller_dosetattr(t_jpatchercontroller *x, symbol *, t_atom_long argc,
                                       atom *argv, atom *rv)
{
    if (!x || argc < 3 || !argv || argv[0].a_type != A_SYM || argv[1].a_type != A_LONG)
        return edit_answer(rv, -1);
    symbol *name = atom_getsym(argv);
    t_atom_long n = atom_getlong(argv + 1);
    // At least one object has to follow the values. A count of 0 is allowed and sets the attribute
    // with an empty list.
    if (!name->s_name[0] || n < 0 || argc < 2 + n + 1)
        return edit_answer(rv, -1);
    atom *values = argv + 2;
    t_atom_long nobj = argc - 2 - n;
    atom *objects = argv + 2 + n;
    Transaction t(x, "setattr");
    // A box's "background" also moves it to the back of its group: undo
    // puts the flag back, then the box at its place.
    if (name == sym("background"))
        jpatchercontroller_savezorders(x, t.group(), nobj, objects);
    // An embedded patcher box's contents come as a new dictionary, which the
    // recorded command keeps.
    if (name == sym("patcherdictionary")) {
        for (t_atom_long i = 0; i < nobj; ++i)
            if (void *o = jpatcher_boxfromatom(x->patcher, objects + i))
                jpatchercontroller_saveownedattr(x, t.group(), o, name);
    } else {
        jpatchercontroller_saveattr(x, t.group(), nobj, objects, name);
    }
    // Runs after all the old values are recorded. References that name nothing are skipped, and
    // the answer stays 0.
    for (t_atom_long i = 0; i < nobj; ++i)
        if (void *o = jpatcher_boxfromatom(x->patcher, objects + i))
            object_attr_setvalueof(o, name, n, values);
    return edit_answer(rv, 0);
}

// The same layout as dosetattr without the objects, as the patcher is the target.
t_max_err jpatchercontroller_dosetpatcherattr(t_jpatchercontroller *x, symbol *, t_atom_long argc,
                                              atom *argv, atom *rv)
{
    if (!x || argc < 2 || !argv || argv[0].a_type != A_SYM || argv[1].a_type != A_LONG)
        return edit_answer(rv, -1);
    symbol *name = atom_getsym(argv);
    t_atom_long n = atom_getlong(argv + 1);
    // The count may not reach past the list, while atoms left over after the values are ignored.
    if (n < 0 || n > argc - 2)
        return edit_answer(rv, -1);
    Transaction t(x, local("patcherattrchange"));
    jpatchercontroller_savepatcherattr(x, t.group(), name);
    return edit_answer(rv, object_attr_setvalueof(x->patcher, name, n, argv + 2));
}

// Goes straight to the patcher: no transaction is opened here, and the answer is 0 also when a box
// is missing.
t_max_err jpatchercontroller_connectobjects(t_jpatchercontroller *x, t_jbox *src,
                                            t_atom_long outlet, t_jbox *dst, t_atom_long inlet)
{
    if (x && src && dst)
        jpatcher_connectobj(x->patcher, src, outlet, dst, inlet, 0, 0, 0);
    return 0;
}

// Records the rectangles and changes nothing, for a caller that goes on to alter them itself. It
// has to be called before that change.
t_max_err jpatchercontroller_saveboxrects(t_jpatchercontroller *x, symbol *which, t_atom_long count,
                                          atom *boxes)
{
    if (!x)
        return -1;
    Transaction t(x, local("saveboxrects"));
    jpatchercontroller_dosaveboxrects(x, t.group(), which, count, boxes);
    return 0;
}

// The counterpart for the bends of cords: call it before they are moved.
t_max_err jpatchercontroller_savelinemidpoints(t_jpatchercontroller *x, t_atom_long count,
                                               atom *lines)
{
    if (!x)
        return -1;
    Transaction t(x, local("movelines"));
    jpatchercontroller_saveattr(x, t.group(), count, lines, sym("midpoints"));
    return 0;
}

t_max_err jpatchercontroller_removesegment(t_jpatchercontroller *x, atom *line, t_atom_long index)
{
    // A null argument or a reference that is not a cord of this patcher ends here, before a
    // transaction is opened.
    t_jpatchline *l = x && line ? cord_of(x, line) : nullptr;
    if (!l)
        return -1;
    Transaction t(x, local("removesegment"));
    jpatchercontroller_saveattr(x, t.group(), 1, line, sym("midpoints"));
    object_method(l, sym("removesegment"), index);
    return 0;
}

// Straightens the cords that run between the given boxes by shifting one end sideways, until the
// centres of outlet and inlet share the same x. Vertical places and sizes stay as they are.
t_max_err jpatchercontroller_alignconnections(t_jpatchercontroller *x, void *, t_atom_long count,
                                              atom *boxes)
{
    if (!x)
        return -1;
    t_jpatcher *p = x->patcher;
    t_atom_long n = 0;
    atom *lines = nullptr;
    t_max_err err = jpatcher_getfullyconnectedlines(p, count, boxes, &n, &lines);
    if (err != 0 || !lines)
        return err;
    // The temporary marks remember which boxes others were lined up to. They are pushed and
    // cleared so that marks in use elsewhere are not mixed in, and have to be popped at the end;
    // the return above comes before the push.
    jpatcher_box_pushtemp(p);
    jpatcher_box_cleartemp(p);
    bool opened = false;
    for (t_atom_long i = 0; i < n; ++i) {
        auto *l = static_cast<t_jpatchline *>(atom_getobj(lines + i));
        // Only cords at a first outlet or a first inlet are lined up, and only when both ends are
        // attached.
        if (!l->box1 || !l->box2 || (l->outletnum != 0 && l->inletnum != 0))
            continue;
        // Read anew for each cord, so a box moved for an earlier cord is measured at its new
        // place.
        t_rect rs = l->box1->b_patching_rect, rd = l->box2->b_patching_rect;
        t_rect out = {0, 0, 0, 0}, in = {0, 0, 0, 0};
        jbox_ioplacement(l->box1, nullptr, l->outletnum, &out, nullptr, 1);
        jbox_ioplacement(l->box2, nullptr, l->inletnum, &in, nullptr, 0);
        // The placements are relative to their boxes. With an outlet centred 5 into a box at 100
        // and an inlet centred 5 into a box at 120, d is 105 - 125 = -20.
        double d = (rs.x + out.x + out.width / 2) - (rd.x + in.x + in.width / 2);
        // Opened at the first cord that qualifies, so a call without one leaves no empty step in
        // the undo history.
        if (!opened) {
            jpatchercontroller_begintransaction_command(x, sym("lineupconnections"));
            opened = true;
        }
        t_jbox *moved = nullptr;
        double dx = 0;
        // A cord into the first inlet moves the receiving box by d, from 120 to 100 in that
        // example; otherwise the sending box moves by -d, from 100 to 120. The box that stays is
        // marked, and a marked box is not moved for a later cord, which would undo the alignment
        // already made to it.
        if (l->inletnum == 0) {
            if (!jpatcher_box_checktemp(p, l->box2)) {
                jpatcher_box_settemp(p, l->box1, 1);
                moved = l->box2;
                dx = d;
            }
        } else if (!jpatcher_box_checktemp(p, l->box1)) {
            jpatcher_box_settemp(p, l->box2, 1);
            moved = l->box1;
            dx = -d;
        }
        if (!moved)
            continue;
        t_rect r = moved->b_patching_rect;
        atom a[7];
        atom_setsym(a, sym("patching_rect"));
        atom_setlong(a + 1, 1);
        atom_setobj(a + 2, moved);
        atom_setfloat(a + 3, r.x + dx);
        atom_setfloat(a + 4, r.y);
        atom_setfloat(a + 5, r.width);
        atom_setfloat(a + 6, r.height);
        atom ignored;
        jpatchercontroller_dosetboxrect(x, sym("setboxrect"), 7, a, &ignored);
    }
    // Closes the transaction only if the loop opened it, to keep begin and end paired.
    if (opened)
        jpatchercontroller_endtransaction(x);
    jpatcher_box_poptemp(p);
    sysmem_freeptr(lines);
    return 0;
}
