// The controller's edits that make boxes: from box dictionaries, by pasting
// the clipboard, a duplicate or a patcher file, by replacing boxes, and by
// text entry; and the one step they all end with, which records the new
// boxes' removal and places, selects and shows them by a flags word.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "files/loading/prototypes_internal.h"
#include "patcher/editing/controller_internal.h"
#include "patcher/accessors_internal.h"
#include "patcher/jbox_internal.h"
#include "patcher/jpatcher_internal.h"
#include "patcher/oldtext/patcher_oldtext.h"
#include "patcher/cords/patcher_cords.h"
#include "patcher/record/patcher_dict.h"
#include "patcher/contents/patcher_marks.h"
#include "patcher/queries/patcher_queries.h"
#include "patcher/cords/patchcord_internal.h"
#include "tyx/atomarray.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "kernel/objects/classes_internal.h"
#include "tyx/classes.h"
#include "tyx/obex.h"
#include "tyx/dictionary.h"
#include "tyx/dispatch.h"
#include "tyx/fileformat.h"
#include "tyx/loader.h"
#include "tyx/path.h"
#include "tyx/memory.h"
#include "tyx/post.h"
#include "tyx/stringobject.h"
#include "tyx/symbols.h"

using tyx::patcher::controller_box;
using tyx::patcher::edit_answer;
using tyx::patcher::push_command;
using tyx::patcher::Transaction;

namespace {

symbol *sym(const char *s) { return gensym(s); }

// Bits of the flags word, added together by the callers. Several edits in this file pass the sum
// as a plain number (8, 17, 18, 23, 83), so changing a value here means changing those too. For
// instance 23 is 16 + 4 + 2 + 1: select, paste point, scroll and front.
enum : t_atom_long {
    kFront = 1,
    kScroll = 2,
    kPastePoint = 4,
    kFixWidth = 8,
    kSelect = 16,
    kAvoid = 32,
    kVisible = 64,
    kPrototype = 128,
    kPosition = 256,
};

// The boxes of the patcher's new-object log.
std::vector<atom> logged(t_jpatcher *p)
{
    // The patcher hands over an allocated array, which is copied and freed here. A failed query
    // and an empty log both come back as an empty vector, which callers read as no box made.
    t_atom_long n = 0;
    atom *av = nullptr;
    std::vector<atom> out;
    if (jpatcher_getnewobjects(p, &n, &av) == 0 && av) {
        out.assign(av, av + n);
        sysmem_freeptr(av);
    }
    return out;
}

// Moves the boxes through "moveboxes": inside the transaction that holds
// their removal already, this records nothing more.
void move_boxes(t_jpatchercontroller *x, std::vector<atom> &boxes, symbol *which, double dx,
                double dy)
{
    // Nothing is sent for an empty list or a zero move, so callers can pass computed offsets
    // without testing them first.
    if (boxes.empty() || (dx == 0 && dy == 0))
        return;
    std::vector<atom> args(3);
    atom_setsym(&args[0], which);
    atom_setfloat(&args[1], dx);
    atom_setfloat(&args[2], dy);
    args.insert(args.end(), boxes.begin(), boxes.end());
    atom ignored;
    jpatchercontroller_domoveboxes(x, sym("moveboxes"), static_cast<t_atom_long>(args.size()),
                                   args.data(), &ignored);
}

object *new_clipboard()
{
    // The class is looked up first, so without a loaded clipboard class the callers get null and
    // skip their clipboard work. A clipboard that is returned belongs to the caller, who frees it.
    if (!class_getifloaded(sym("nobox"), sym("clipboard")))
        return nullptr;
    return static_cast<object *>(object_new(sym("nobox"), sym("clipboard")));
}

bool holds_type(object *clip, t_atom_long type)
{
    // An object without this method counts as not holding the type, so the method is never called
    // on a class that lacks it.
    return zgetfn(clip, sym("hasdatatype")) &&
           reinterpret_cast<intptr_t>(object_method(clip, sym("hasdatatype"), type)) != 0;
}

dictionary *clipboard_dictionary(object *clip)
{
    // Stays null when there is no clipboard, when it lacks the method, or when the method sets
    // nothing. A dictionary that does come back is the caller's to free, apart from the clipboard
    // object.
    dictionary *d = nullptr;
    if (clip && zgetfn(clip, sym("todictionary")))
        object_method(clip, sym("todictionary"), &d);
    return d;
}

// The patcher dictionary's inner part when it has "patcher".
dictionary *inner_patcher(dictionary *d)
{
    // The result is borrowed: it is either d itself or a dictionary inside it. Callers must keep d
    // alive while they use the result, and free d, not the result.
    object *inner = nullptr;
    if (d && dictionary_getdictionary(d, sym("patcher"), &inner) == 0 && inner)
        return reinterpret_cast<dictionary *>(inner);
    return d;
}

// A box whose entry says it was the front-most is put at the very end of
// the list, also a background box (which a move to the front would leave at
// its group's front): boxes made again stand where they were recorded.
void put_at_front(t_jpatcher *p, t_jbox *b, const atom *entry)
{
    // An entry that made no box arrives here with a null b and is left alone.
    auto *outer = static_cast<dictionary *>(object_dictionaryarg(1, const_cast<atom *>(entry)));
    if (!b || !outer || !jpatcher_holdsbox(p, b))
        return;
    // The entry may hold the box's dictionary under "box" or be that dictionary itself; both forms
    // are read.
    dictionary *d = outer;
    object *inner = nullptr;
    if (dictionary_getdictionary(outer, sym("box"), &inner) == 0 && inner)
        d = reinterpret_cast<dictionary *>(inner);
    // Without an "orderfront" key the value is 0, and the box stays where its making put it.
    t_atom_long front = 0;
    dictionary_getdeflong(d, sym("orderfront"), &front, 0);
    void *last = nullptr;
    if (front && linklist_last(p->boxes, &last) == 0 && last && last != b)
        jbox_orderafter(b, static_cast<t_jbox *>(last));
}

// The "replace" edit on its own arguments: flags, dictionary, boxes.
t_max_err replace(t_jpatchercontroller *x, t_atom_long flags, dictionary *d, t_atom_long count,
                  atom *boxes, const std::string &name)
{
    if (!d || count < 1 || !boxes)
        return -1;
    Transaction t(x, name);
    // Without a record of the old boxes nothing is replaced, since the step could not be undone.
    // The answer is still 0; -1 is kept for bad arguments.
    if (jpatchercontroller_saveboxes(x, t.group(), count, boxes) != 0)
        return 0;
    t_jpatcher *p = x->patcher;
    jpatcher_beginlognewobjects(p);
    std::vector<atom> args(1);
    atom_setobj(&args[0], d);
    args.insert(args.end(), boxes, boxes + count);
    // A dictionary with no box to make refuses before it touches a box: the
    // boxes recorded were never removed, and undo must not make them again.
    if (jpatcher_replace(p, sym("replace"), static_cast<t_atom_long>(args.size()), args.data()) !=
        0)
        jundo_commandgroup_clear(t.group());
    else
        jpatchercontroller_processnewobjects(x, t.group(), x->view, flags);
    // Closed on both paths, because the log was opened before the outcome of the replace was
    // known.
    jpatcher_endlognewobjects(p);
    return 0;
}

// The cords of a patcher before a paste, so that those the paste made are
// recorded for undo wherever they run: pasted old text numbers boxes from
// the newest of the patcher and a pasted cord may name a box by an id the
// patcher had, so a paste can join boxes that were there before it.
class CordsBefore {
public:
    // Must be constructed before the paste, as whatever cord is in the list at this moment counts
    // as old. The pointers are sorted by address so that record can look each cord up with a
    // binary search.
    explicit CordsBefore(t_jpatcher *p) : p_(p)
    {
        for (void *l : linklist_items(p->lines))
            before_.push_back(l);
        std::sort(before_.begin(), before_.end());
    }

    // Pushes "removelines" of the new cords between boxes the paste did not
    // make (a new box's cords go with its removal). A new cord that found
    // one box only goes at once: pending, it joins nothing, and no command
    // could name it to take it away again.
    void record(t_jundo_commandgroup *g) const
    {
        // Reads the new-object log, so record has to run before jpatcher_endlognewobjects.
        std::vector<atom> made = logged(p_);
        auto is_new = [&made](void *b) {
            for (const atom &a : made)
                if (atom_getobj(&a) == b)
                    return true;
            return false;
        };
        std::vector<atom> monikers;
        for (void *o : linklist_items(p_->lines)) {
            if (std::binary_search(before_.begin(), before_.end(), o))
                continue;
            auto *l = static_cast<t_jpatchline *>(o);
            if (!l->box1 || !l->box2) {
                object_free(l);
                continue;
            }
            // With new box A and old boxes B and C, a pasted cord from A to B is skipped here,
            // while one from B to C is recorded.
            if (is_new(l->box1) || is_new(l->box2))
                continue;
            atom m;
            // Undo commands name cords and boxes by moniker, not by pointer. A cord without one is
            // left out, since the command could not refer to it.
            atom_setobj(&m, jpatcher_monikerforobject(p_, l));
            if (m.a_w.w_obj)
                monikers.push_back(m);
        }
        if (!monikers.empty())
            push_command(g, "removelines", static_cast<t_atom_long>(monikers.size()),
                         monikers.data());
    }

private:
    t_jpatcher *p_;
    std::vector<void *> before_;
};

} // namespace

// Call this between jpatcher_beginlognewobjects and jpatcher_endlognewobjects, since the log is
// its only source of new boxes. A null g records no undo, and a null view skips selecting,
// scrolling and placing by the span. The steps depend on their order: widths are settled before
// the span is measured, and text editing starts only once the box is in place.
void jpatchercontroller_processnewobjects(t_jpatchercontroller *x, t_jundo_commandgroup *g,
                                          object *view, t_atom_long flags)
{
    if (!x)
        return;
    t_jpatcher *p = x->patcher;
    // A replayed command scrolls to its boxes whatever its flags say, but skips the presentation
    // and front steps below, so that the boxes keep the state and order their entries gave them.
    bool replaying = jpatchercontroller_replaying(x);
    if (replaying)
        flags |= kScroll;
    std::vector<atom> boxes = logged(p);
    if (!boxes.empty()) {
        auto n = static_cast<t_atom_long>(boxes.size());
        // Editing starts at once only for a single new box of one of these three classes. Such a
        // box is not selected below; it goes to the view's "begineditbox" at the end.
        bool editnow = false;
        if (x->autoedit && n == 1) {
            symbol *c = object_classname(atom_getobj(&boxes[0]));
            editnow = c == sym("newobj") || c == sym("message") || c == sym("comment");
        }
        bool viewlocked = view && object_attr_getlong(view, sym("locked"));
        bool viewpresentation = view && object_attr_getlong(view, sym("presentation"));
        if (view) {
            if (viewpresentation && !replaying) {
                // Same layout as a "setattr" message: attribute, value count 1, the value, then
                // the boxes. This comes before the span is measured, which in such a view uses the
                // presentation rectangles.
                std::vector<atom> args(3);
                atom_setsym(&args[0], sym("presentation"));
                atom_setlong(&args[1], 1);
                atom_setlong(&args[2], -1);
                args.insert(args.end(), boxes.begin(), boxes.end());
                atom ignored;
                jpatchercontroller_dosetattr(x, sym("setattr"),
                                             static_cast<t_atom_long>(args.size()), args.data(),
                                             &ignored);
            }
            if ((flags & kSelect) && !editnow && !viewlocked)
                object_attr_setvalueof(view, sym("selectedboxes"), n, boxes.data());
        }
        if ((flags & kFront) && !replaying)
            jpatcher_bringtofront(p, sym("bringtofront"), n, boxes.data());
        // Recorded once, before the sizing and moving that follow. Undo takes the boxes away
        // whole, so those later changes need no command of their own.
        if (g) {
            std::vector<atom> monikers;
            for (atom &b : boxes) {
                atom m;
                atom_setobj(&m, jpatcher_monikerforobject(p, atom_getobj(&b)));
                if (m.a_w.w_obj)
                    monikers.push_back(m);
            }
            if (!monikers.empty())
                push_command(g, "removeobjects", static_cast<t_atom_long>(monikers.size()),
                             monikers.data());
        }
        // Widths change before the span is measured below; otherwise the boxes would be placed and
        // scrolled to by their old size.
        if (flags & kFixWidth)
            for (atom &b : boxes)
                jpatchercontroller_dofixwidthbox(x, static_cast<t_jbox *>(atom_getobj(&b)),
                                                 nullptr);
        // The name serves one batch of boxes and is then cleared, so a later batch does not
        // inherit it. A call without the flag leaves it waiting.
        if ((flags & kPrototype) && x->protoname) {
            for (atom &b : boxes)
                jbox_set_prototypename(static_cast<t_jbox *>(atom_getobj(&b)), x->protoname);
            x->protoname = nullptr;
        }
        if (view && (flags & (kScroll | kPastePoint | kVisible | kPosition))) {
            symbol *which = sym(viewpresentation ? "presentation_rect" : "patching_rect");
            t_rect span = {0, 0, 0, 0};
            // Measured once; each move below shifts this copy by the same amount, so the later
            // steps work from the boxes' new place without measuring again.
            jpatcher_boxspan(p, view, n, boxes.data(), &span);
            if (flags & kVisible) {
                t_rect visible = {0, 0, 0, 0};
                if (zgetfn(view, sym("getvisiblecanvasrect")))
                    object_method(view, sym("getvisiblecanvasrect"), &visible);
                // Starts the staircase of pastes over once it comes within 50 of the right or
                // bottom edge. With a visible area of 400 by 300 at 0, 0 the limits are 350 and
                // 250, so the 17th paste after a copy, at 255, sets the offset back to 15, 15.
                if (x->pasteoffset.x > visible.x + visible.width - 50 ||
                    x->pasteoffset.y > visible.y + visible.height - 50)
                    x->pasteoffset = {15, 15};
                // Any overlap is enough, so boxes that are partly in sight stay where they are.
                // Edges that merely touch do not count as overlap.
                bool meets =
                    span.x < visible.x + visible.width && span.x + span.width > visible.x &&
                    span.y < visible.y + visible.height && span.y + span.height > visible.y;
                // Takes the span's corner to the visible corner plus the paste offset. A span at x
                // 1000 with the visible area at 0 and an offset of 30 moves by -970 and ends at
                // 30.
                if (!meets) {
                    double dx = visible.x - span.x + x->pasteoffset.x;
                    double dy = visible.y - span.y + x->pasteoffset.y;
                    move_boxes(x, boxes, which, dx, dy);
                    span.x += dx;
                    span.y += dy;
                }
            }
            // Puts the span's top left corner exactly on the patcher's offset: with the offset at
            // 100, 50 and the span at 130, 70 the boxes move by -30, -20. Callers may therefore
            // reset the offset only after this function returns.
            if (flags & kPastePoint) {
                t_pt at = {0, 0};
                jpatcher_getoffset(p, &at);
                double dx = at.x - span.x, dy = at.y - span.y;
                move_boxes(x, boxes, which, dx, dy);
                span.x += dx;
                span.y += dy;
            }
            if ((flags & kScroll) && zgetfn(view, sym("scrollviewtoshow")))
                object_method(view, sym("scrollviewtoshow"), &span, static_cast<t_atom_long>(1));
            if (flags & kPosition)
                jpatchercontroller_assignboxposition(x, n, boxes.data(), which, x->position.x,
                                                     x->position.y);
        }
        // Comes after the other placing steps, since a collision can be judged only from where the
        // boxes ended up. It also runs without a view.
        if (flags & kAvoid)
            jpatchercontroller_movetoavoidcollision(x, n, boxes.data(), view);
        if (view && editnow && zgetfn(view, sym("begineditbox")))
            object_method(view, sym("begineditbox"), n, boxes.data());
    }
    // Holds for one call only, and is cleared even when the log was empty, so that it cannot start
    // editing on some later, unrelated box.
    x->autoedit = 0;
}

t_max_err jpatchercontroller_donewobjects(t_jpatchercontroller *x, symbol *, t_atom_long argc,
                                          atom *argv, atom *rv)
{
    // The first atom is the flags word, so argc is one more than the number of dictionaries: 2
    // means a single box, which also picks the singular label below.
    if (!x || argc < 2 || !argv || argv[0].a_type != A_LONG)
        return edit_answer(rv, -1);
    t_jpatcher *p = x->patcher;
    Transaction t(x,
                  jpatchercontroller_localized(sym(argc < 3 ? "insertobject" : "insertobjects")));
    jpatcher_beginlognewobjects(p);
    for (t_atom_long i = 1; i < argc; ++i) {
        // An atom that is not an object is passed over, and the entries after it are still made.
        if (argv[i].a_type != A_OBJ || !atom_getobj(argv + i))
            continue;
        atom made;
        // Preset to null, so an entry that makes no box is seen as such by put_at_front.
        atom_setobj(&made, nullptr);
        jpatcher_newobject(p, sym("newobject"), 1, argv + i, &made);
        put_at_front(p, static_cast<t_jbox *>(atom_getobj(&made)), argv + i);
    }
    jpatchercontroller_processnewobjects(x, t.group(), x->view, atom_getlong(argv));
    // With keepnewobjects set the log stays open for the caller to read, and closing it becomes
    // the caller's duty, as in jpatchercontroller_createobject.
    if (!x->keepnewobjects)
        jpatcher_endlognewobjects(p);
    return edit_answer(rv, 0);
}

t_max_err jpatchercontroller_copytodictionary(t_jpatchercontroller *x, t_atom_long count,
                                              atom *boxes, dictionary **out)
{
    // Cleared before any test, so after a failure the caller finds null there and not an old
    // pointer.
    if (out)
        *out = nullptr;
    if (!x || !out || count <= 0 || !boxes)
        return -1;
    dictionary *d = dictionary_new();
    if (!d)
        return -1;
    t_jpatcher *p = x->patcher;
    // Boxes go in first, then the cords found for them. Each step runs only if the one before it
    // succeeded, and the first error is the one returned.
    t_max_err err = jpatcher_appendboxestodictionary(p, d, count, boxes);
    t_atom_long n = 0;
    atom *lines = nullptr;
    if (err == 0)
        err = jpatcher_getfullyconnectedlines(p, count, boxes, &n, &lines);
    if (err == 0)
        err = jpatcher_appendlinestodictionary(p, d, n, lines);
    // Freed apart from the error test, because the list may exist even though writing it into the
    // dictionary failed.
    if (lines)
        sysmem_freeptr(lines);
    // A half-filled dictionary never reaches the caller. On success the ownership passes to the
    // caller, who frees it.
    if (err != 0) {
        object_free(d);
        return err;
    }
    *out = d;
    return 0;
}

void jpatchercontroller_copyboxes(t_jpatchercontroller *x, t_atom_long count, atom *boxes,
                                  t_atom_long compress)
{
    if (!x)
        return;
    // Restarts the staircase: jpatchercontroller_dopaste adds 15 before it pastes, so the first
    // paste after a copy lands at 15, 15 and the second at 30, 30.
    x->pasteoffset = {0, 0};
    dictionary *d = nullptr;
    if (jpatchercontroller_copytodictionary(x, count, boxes, &d) != 0 || !d)
        return;
    if (object *clip = new_clipboard()) {
        if (compress)
            object_method(clip, sym("fromdictionary_compress"), d, static_cast<t_atom_long>(1));
        else
            object_method(clip, sym("fromdictionary"), d);
        object_free(clip);
    }
    object_free(d);
}

t_max_err jpatchercontroller_docopy(t_jpatchercontroller *x, symbol *, t_atom_long argc, atom *argv,
                                    atom *rv)
{
    // No transaction is opened, as copying leaves the patcher unchanged. An empty selection copies
    // nothing and still answers 0.
    jpatchercontroller_copyboxes(x, argc, argv, 0);
    return edit_answer(rv, 0);
}

t_max_err jpatchercontroller_docut(t_jpatchercontroller *x, symbol *, t_atom_long argc, atom *argv,
                                   atom *rv)
{
    if (!x || argc < 1 || !argv)
        return edit_answer(rv, -1);
    Transaction t(x, jpatchercontroller_commandlabel(sym("cut")));
    // The copy has to come before the removal, because the dictionary is written from boxes that
    // are still in the patcher.
    jpatchercontroller_copyboxes(x, argc, argv, 0);
    atom ignored;
    jpatchercontroller_doremoveobjects(x, sym("removeobjects"), argc, argv, &ignored);
    return edit_answer(rv, 0);
}

t_max_err jpatchercontroller_pastefromdictionary(t_jpatchercontroller *x, dictionary *d,
                                                 t_atom_long flags)
{
    if (!x || !d)
        return -1;
    t_jpatcher *p = x->patcher;
    Transaction t(x, "pastefromdictionary");
    // Callers that choose the place themselves, such as jpatchercontroller_pasteat, set the
    // patcher's offset beforehand and turn nooffset on. Without this test the running paste offset
    // would overwrite theirs.
    if (!x->nooffset)
        jpatcher_setoffset(p, x->pasteoffset.x, x->pasteoffset.y);
    jpatcher_beginlognewobjects(p);
    // Taken just before the paste, so each cord the paste adds is missing from it and can be told
    // apart.
    CordsBefore cords(p);
    t_max_err err = jpatcher_pastefromdictionary(p, d);
    jpatchercontroller_processnewobjects(x, t.group(), x->view, flags);
    cords.record(t.group());
    // Both the processing and the cord record read the log, so it closes after them.
    jpatcher_endlognewobjects(p);
    if (!x->nooffset)
        jpatcher_setoffset(p, 0, 0);
    // The paste's own error is returned, but whatever boxes it made before failing have been
    // processed and recorded by then.
    return err;
}

t_max_err jpatchercontroller_dopaste(t_jpatchercontroller *x, symbol *, t_atom_long argc,
                                     atom *argv, atom *rv)
{
    if (!x)
        return edit_answer(rv, -1);
    t_atom_long flags = argc > 0 && argv && argv[0].a_type == A_LONG ? atom_getlong(argv) : 0;
    Transaction t(x, jpatchercontroller_commandlabel(sym("paste")));
    object *clip = new_clipboard();
    if (!clip)
        return edit_answer(rv, 0);
    // Advanced before pasting and whatever the clipboard turns out to hold, so that repeated
    // pastes do not land on top of each other.
    x->pasteoffset.x += 15;
    x->pasteoffset.y += 15;
    // The dictionary form is tried first, and the text form only when type 4 is absent.
    if (holds_type(clip, 4)) {
        if (dictionary *d = clipboard_dictionary(clip)) {
            jpatchercontroller_pastefromdictionary(x, d, flags);
            object_free(d);
        }
    } else if (holds_type(clip, 2)) {
        // The clipboard says whether its text makes a patcher of its own
        // ("tyx v2;" first), whose "vpatcher" then takes this one; other
        // text builds into this patcher through "#P". Either way it reaches
        // only the receivers that build boxes.
        t_binbuf *b = binbuf_new();
        t_atom_long mode = 0;
        // The clipboard fills in both the text and the mode, and a zero result means it succeeded.
        // The steps then keep the order of jpatchercontroller_pastefromdictionary: log, cords,
        // paste, process, record, close.
        if (b && !object_method(clip, sym("tobinbuf"), b, &mode)) {
            t_jpatcher *p = x->patcher;
            Transaction old(x, "pastefrombinbuf");
            if (!x->nooffset)
                jpatcher_setoffset(p, x->pasteoffset.x, x->pasteoffset.y);
            jpatcher_beginlognewobjects(p);
            CordsBefore cords(p);
            jpatcher_pastefrombinbuf(p, b, mode);
            jpatchercontroller_processnewobjects(x, old.group(), x->view, flags);
            cords.record(old.group());
            jpatcher_endlognewobjects(p);
            if (!x->nooffset)
                jpatcher_setoffset(p, 0, 0);
        }
        if (b)
            freeobject(b);
    }
    object_free(clip);
    return edit_answer(rv, 0);
}

void jpatchercontroller_paste(t_jpatchercontroller *x)
{
    atom flags, ignored;
    // 83 is 64 + 16 + 2 + 1: move into sight if needed, select, scroll and bring to front.
    atom_setlong(&flags, 83);
    jpatchercontroller_dopaste(x, sym("paste"), 1, &flags, &ignored);
}

void jpatchercontroller_pasteat(t_jpatchercontroller *x, double px, double py)
{
    if (!x)
        return;
    jpatcher_setoffset(x->patcher, px, py);
    // Turned on so the paste keeps the point set above. The earlier value is put back afterwards,
    // which lets a caller that had already disabled the offset find it unchanged.
    t_atom_long saved = jpatchercontroller_disableoffset(x, 1);
    atom flags, ignored;
    // 23 includes the paste point bit, 4, so the boxes' common top left corner ends exactly at px,
    // py, wherever they were when copied.
    atom_setlong(&flags, 23);
    jpatchercontroller_dopaste(x, sym("paste"), 1, &flags, &ignored);
    jpatchercontroller_disableoffset(x, saved);
    jpatcher_setoffset(x->patcher, 0, 0);
}

t_max_err jpatchercontroller_doreplace(t_jpatchercontroller *x, symbol *, t_atom_long argc,
                                       atom *argv, atom *rv)
{
    if (!x || !argv)
        return edit_answer(rv, -1);
    t_atom_long flags = 0;
    // The flags word may be left out. Flags, a dictionary and one box come in as argc 3; dropping
    // the flags leaves 2, the least accepted below, and a box count of 1.
    if (argc > 0 && argv[0].a_type == A_LONG) {
        flags = atom_getlong(argv);
        ++argv;
        --argc;
    }
    if (argc < 2 || argv[0].a_type != A_OBJ)
        return edit_answer(rv, -1);
    auto *d = static_cast<dictionary *>(object_dictionaryarg(1, argv));
    return edit_answer(
        rv, replace(x, flags, d, argc - 1, argv + 1, jpatchercontroller_localized(sym("replace"))));
}

t_max_err jpatchercontroller_dopastereplace(t_jpatchercontroller *x, symbol *, t_atom_long argc,
                                            atom *argv, atom *rv)
{
    if (!x || argc < 1 || !argv)
        return edit_answer(rv, -1);
    Transaction t(x, jpatchercontroller_commandlabel(sym("pastereplace")));
    object *clip = new_clipboard();
    dictionary *d = clipboard_dictionary(clip);
    // The clipboard object can go at once, since the dictionary is freed separately at the end.
    if (clip)
        object_free(clip);
    // A clipboard without a dictionary is no error: the boxes stay as they are and the answer is
    // 0.
    if (!d)
        return edit_answer(rv, 0);
    // A patcher file's whole text holds its boxes under "patcher", as a
    // pasted one does.
    replace(x, 18, inner_patcher(d), argc, argv, jpatchercontroller_localized(sym("replace")));
    // Frees the outer dictionary, not the inner one handed to replace, which lies inside it.
    object_free(d);
    return edit_answer(rv, 0);
}

t_max_err jpatchercontroller_doduplicate(t_jpatchercontroller *x, symbol *, t_atom_long argc,
                                         atom *argv, atom *rv)
{
    if (!x || argc < 1 || !argv)
        return edit_answer(rv, -1);
    Transaction t(x, jpatchercontroller_commandlabel(sym("dup")));
    dictionary *d = nullptr;
    // Works through a dictionary of its own and not the clipboard, so what the user copied earlier
    // and the running paste offset both survive a duplicate.
    if (jpatchercontroller_copytodictionary(x, argc, argv, &d) != 0 || !d)
        return edit_answer(rv, 0);
    t_atom_long saved = jpatchercontroller_disableoffset(x, 1);
    // The copies land 15 right and down of the originals, unless the offset was already disabled,
    // in which case the one the caller set is used.
    if (!saved)
        jpatcher_setoffset(x->patcher, 15, 15);
    // 17 is 16 + 1: the copies are selected and brought to the front, with no scrolling or further
    // placing.
    jpatchercontroller_pastefromdictionary(x, d, 17);
    jpatcher_setoffset(x->patcher, 0, 0);
    jpatchercontroller_disableoffset(x, saved);
    object_free(d);
    return edit_answer(rv, 0);
}

t_max_err jpatchercontroller_applyboxprototype(t_jpatchercontroller *x, t_jbox *b, symbol *name,
                                               t_atom_long flags)
{
    if (!x || !b || !name)
        return -1;
    dictionary *d = nullptr;
    if (prototype_getdictionary(object_classname(b), name, &d) != 0 || !d) {
        // A prototype kept as old text is not pasted yet: the old text's
        // reader (jpatcher_pastefrombinbuf) is not wired to prototypes.
        return -1;
    }
    // Borrowed from d, so d may be freed only after the replace below has finished.
    dictionary *wrapper = inner_patcher(d);
    char title[512];
    std::snprintf(title, sizeof title, "%s (%s)",
                  jpatchercontroller_localized(sym("applyprototype")).c_str(), name->s_name);
    t_max_err err = -1;
    {
        // This transaction encloses the one replace opens and carries the title with the
        // prototype's name. The block ends it before the dictionary is freed.
        Transaction t(x, title);
        atom box;
        atom_setobj(&box, b);
        err = replace(x, flags, wrapper, 1, &box, jpatchercontroller_localized(sym("replace")));
    }
    object_free(d);
    return err;
}

void jpatchercontroller_beginentertext(t_jpatchercontroller *x, atom *box)
{
    if (!x)
        return;
    // Groups left from a text entry that never finished are dropped first, so an old box's state
    // cannot end up in this one's undo. Calling with a null box does only this.
    for (t_jundo_commandgroup **g : {&x->pendingbox, &x->pendingtext}) {
        if (*g)
            object_free(*g);
        *g = nullptr;
    }
    t_jbox *b = box ? controller_box(x, box) : nullptr;
    if (!b)
        return;
    atom ref;
    atom_setobj(&ref, b);
    // Which record is needed is not known until the text is entered, so both are made now, while
    // the box is unchanged: the whole box in case a new one takes its place, and its rectangles
    // and text in case it stays. jpatchercontroller_doentertext keeps one and frees the other.
    x->pendingbox = jundo_commandgroup_new("savebox");
    jpatchercontroller_saveboxes(x, x->pendingbox, 1, &ref);
    x->pendingtext = jundo_commandgroup_new("savetext");
    jpatchercontroller_savebothboxrects(x, x->pendingtext, 1, &ref);
    jpatchercontroller_savetext(x, x->pendingtext, b);
}

t_max_err jpatchercontroller_doentertext(t_jpatchercontroller *x, symbol *, t_atom_long argc,
                                         atom *argv, atom *rv)
{
    if (!x || argc < 2 || !argv)
        return edit_answer(rv, -1);
    t_jbox *b = controller_box(x, argv);
    if (!b)
        return edit_answer(rv, -1);
    t_atom_long fixwidth = atom_getlong(argv + 1);
    // When no begin call came first, the state is saved here, which still precedes "settext" and
    // "enter".
    if (!x->pendingbox)
        jpatchercontroller_beginentertext(x, argv);
    t_jpatcher *p = x->patcher;
    {
        Transaction t(x, jpatchercontroller_localized(sym("typing")));
        jpatcher_beginlognewobjects(p);
        if (argc > 2 && argv[2].a_type == A_OBJ && atomisstring(argv + 2))
            if (zgetfn(b, sym("settext")))
                object_method(b, sym("settext"),
                              string_getptr(reinterpret_cast<t_string *>(atom_getobj(argv + 2))));
        // The box may make a new box in its place and be freed.
        if (zgetfn(b, sym("enter")))
            object_method(b, sym("enter"));
        // An entry in the log means a new box was made. The old one may be gone, so this branch
        // does not touch b again.
        if (!logged(p).empty()) {
            if (x->pendingbox)
                jundo_commandgroup_push(t.group(), &x->pendingbox->ob);
            // Once pushed, the group belongs to the transaction's group. Clearing the field keeps
            // the loop at the end from freeing it a second time.
            x->pendingbox = nullptr;
            jpatchercontroller_processnewobjects(x, t.group(), x->view, fixwidth ? 8 : 0);
        } else {
            if (x->pendingtext)
                jundo_commandgroup_push(t.group(), &x->pendingtext->ob);
            x->pendingtext = nullptr;
            // The same box is still there, so it fixes its own width; in the other branch flag 8
            // asks for that on the new boxes.
            if (fixwidth && zgetfn(b, sym("bfixwidth")))
                object_method(b, sym("bfixwidth"), x->view);
        }
        jpatcher_endlognewobjects(p);
    }
    // Frees whichever record was not used, leaving both fields null for the next entry.
    for (t_jundo_commandgroup **g : {&x->pendingbox, &x->pendingtext}) {
        if (*g)
            object_free(*g);
        *g = nullptr;
    }
    return edit_answer(rv, 0);
}

t_max_err jpatchercontroller_entertext(t_jpatchercontroller *x, atom *box, t_atom_long fixwidth,
                                       const char *text)
{
    if (!x || !box)
        return -1;
    atom a[3];
    a[0] = *box;
    atom_setlong(a + 1, fixwidth);
    // A null text sends only two atoms, so no "settext" happens and the box enters the text it
    // already has.
    t_string *s = text ? string_new(text) : nullptr;
    if (s)
        atom_setobj(a + 2, s);
    atom result;
    atom_setlong(&result, 0);
    jpatchercontroller_doentertext(x, gensym("entertext"), s ? 3 : 2, a, &result);
    if (s)
        object_free(s);
    return static_cast<t_max_err>(atom_getlong(&result));
}

void jpatchercontroller_movetoavoidcollision(t_jpatchercontroller *x, t_atom_long count,
                                             atom *boxes, object *view)
{
    if (!x || count <= 0 || !boxes)
        return;
    t_jpatcher *p = x->patcher;
    t_atom_long total = 0;
    atom *all = nullptr;
    jpatcher_getboxes(p, &total, &all);
    atom *others = nullptr;
    t_atom_long n = total;
    if (all) {
        others = all;
        // Filters the list in place and lowers n to the boxes that are left, so the moving boxes
        // are never tested against themselves.
        jpatcher_excludeboxes(p, count, boxes, &n, others);
    }
    if (!all || n <= 0) {
        if (all)
            sysmem_freeptr(all);
        return;
    }
    t_rect span = {0, 0, 0, 0};
    jpatcher_boxspan(p, view, count, boxes, &span);
    // Adds a margin of 3 on each side: a span at 100, 100 of 50 by 20 is tested as 97, 97 of 56 by
    // 26.
    t_rect test = {span.x - 3, span.y - 3, span.width + 6, span.height + 6};
    double start = test.x;
    symbol *which = sym(view && object_attr_getlong(view, sym("presentation")) ? "presentation_rect"
                                                                               : "patching_rect");
    bool giveup = false;
    // Each round jumps to the right edge of what was hit and tests again, since the new place may
    // hit other boxes. The guard bounds the number of rounds.
    for (int guard = 0; guard < 10000; ++guard) {
        // The intersection query cuts its list down in place, so each round starts from a fresh
        // copy of the other boxes.
        std::vector<atom> hit(others, others + n);
        t_atom_long k = n;
        jpatcher_rectintersectsboxrect(p, &test, which, &k, hit.data());
        if (k <= 0)
            break;
        hit.resize(static_cast<size_t>(k));
        t_rect s = {0, 0, 0, 0};
        jpatcher_boxspan(p, view, k, hit.data(), &s);
        if (s.x + s.width <= test.x) {
            giveup = true; // nothing further right to clear
            break;
        }
        // If the rectangle tested from x 97 hits a box ending at 160, it moves to 160. That is a
        // shift of 63, which takes a box from 100 to 163 and leaves the margin of 3.
        test.x = s.x + s.width;
        // Past 500 the search is dropped and the boxes stay where they were, overlap included,
        // rather than land far from where they were put.
        if (test.x - start > 500) {
            giveup = true;
            break;
        }
    }
    sysmem_freeptr(all);
    double dx = test.x - start;
    if (giveup || dx == 0)
        return;
    std::vector<atom> moving(boxes, boxes + count);
    // All the boxes shift by the same amount and only sideways, so their arrangement among
    // themselves is kept.
    move_boxes(x, moving, which, dx, 0);
}

void jpatchercontroller_assignboxposition(t_jpatchercontroller *x, t_atom_long count, atom *boxes,
                                          symbol *which, double px, double py)
{
    for (t_atom_long i = 0; x && i < count && boxes; ++i) {
        t_jbox *b = controller_box(x, boxes + i);
        t_rect r;
        // The rectangle is read first so that only its corner changes and the size is kept. Boxes
        // that do not resolve or have no such rectangle are skipped. Several boxes all get the
        // same corner.
        if (!b || jbox_get_rect_for_sym(b, which, &r) != 0)
            continue;
        r.x = px;
        r.y = py;
        jbox_set_rect_for_sym(b, which, &r);
    }
}

t_jbox *jpatchercontroller_createobject(t_jpatchercontroller *x, dictionary *d, t_atom_long flags)
{
    if (!x || !d)
        return nullptr;
    // From here the function owns d: it is freed if the wrapper cannot be made, and otherwise goes
    // into the wrapper and is freed with it. Callers must not use d afterwards.
    dictionary *wrapper = dictionary_new();
    if (!wrapper) {
        object_free(d);
        return nullptr;
    }
    dictionary_appenddictionary(wrapper, sym("box"), reinterpret_cast<object *>(d));
    // Makes jpatchercontroller_donewobjects leave the log open, since its answer does not say
    // which box was made. The log is read next, and then the flag is cleared and the log closed
    // here.
    jpatchercontroller_setkeepnewobjects(x, 1);
    atom a[2], ignored;
    atom_setlong(a, flags);
    atom_setobj(a + 1, wrapper);
    jpatchercontroller_donewobjects(x, sym("newobjects"), 2, a, &ignored);
    std::vector<atom> made = logged(x->patcher);
    jpatchercontroller_setkeepnewobjects(x, 0);
    jpatcher_endlognewobjects(x->patcher);
    object_free(wrapper);
    // Null when the dictionary made no box; otherwise the first box in the log.
    return made.empty() ? nullptr : static_cast<t_jbox *>(atom_getobj(&made[0]));
}

t_max_err jpatchercontroller_pastefileat(t_jpatchercontroller *x, symbol *name, double px,
                                         double py)
{
    if (!x || !name || !name->s_name[0])
        return 0;
    // As in jpatchercontroller_pasteat, the running offset is switched off so that the given point
    // holds, and both settings are put back at the end whether or not a file was found.
    t_atom_long saved = jpatchercontroller_disableoffset(x, 1);
    jpatcher_setoffset(x->patcher, px, py);
    t_fourcc types[6];
    int16_t ntypes = 0;
    typelist_make(types, 1, &ntypes);
    char file[TYX_PATH_CHARS];
    // The symbol's text is shared by all who use that name, so the search works on a local copy,
    // cut to the buffer's size.
    std::snprintf(file, sizeof file, "%s", name->s_name);
    int16_t path = 0;
    t_fourcc type = 0;
    // A file that is not found pastes nothing.
    if (locatefile_extended(file, &path, &type, types, ntypes) == 0) {
        if (type == TYX_TYPE_JSON) {
            dictionary *d = nullptr;
            if (dictionary_read(file, path, &d) == 0 && d) {
                jpatchercontroller_pastefromdictionary(x, inner_patcher(d), 23);
                object_free(d);
            }
        }
        // A patcher file of the old text or binary form pastes nothing yet:
        // the old text's reader (jpatcher_pastefrombinbuf) is not wired to
        // files here.
    }
    jpatcher_setoffset(x->patcher, 0, 0);
    jpatchercontroller_disableoffset(x, saved);
    return 0;
}

void *jpatchercontroller_pastefileintoobject(t_jpatchercontroller *, object *obj, symbol *name)
{
    if (!obj || !name)
        return nullptr;
    // Asks for subpatchers by rising index until none comes back. One that is not a patcher, or
    // has no controller, is skipped without ending the search, and the file is pasted into each of
    // the others at 0, 0.
    for (t_atom_long i = 0;; ++i) {
        void *sub = jpatcher_object_subpatcher(obj, i);
        if (!sub)
            break;
        if (!jpatcher_is_patcher(sub))
            continue;
        auto *c = reinterpret_cast<t_jpatchercontroller *>(
            jpatcher_get_controller(static_cast<object *>(sub)));
        if (c)
            jpatchercontroller_pastefileat(c, name, 0, 0);
    }
    // Null in every case, so the result does not tell whether something was pasted.
    return nullptr;
}
