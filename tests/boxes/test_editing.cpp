// The editing controller on a loaded patcher, driven by its messages: every
// edit undoes back to the patcher's dictionary from before it and redoes to
// the one after; transaction names, nesting, cancelling, the dirty mark,
// pasting offsets and the drawing order with the background group.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "patcher/editing/controller_internal.h"
#include "patcher/jbox_internal.h"
#include "patcher/jpatcher_internal.h"
#include "patcher/cords/patchcord_internal.h"
#include "patcher/cords/patcher_cords.h"
#include "patcher/contents/patcher_marks.h"
#include "patcher/patcher_fixture.h"
#include "support/editing.h"
#include "support/editing_fuzz.h"
#include "support/start.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/dispatch.h"
#include "tyx/memory.h"
#include "tyx/path.h"
#include "tyx/symbols.h"

namespace {

symbol *S(const char *s) { return gensym(s); }

atom A(const char *s)
{
    atom a;
    atom_setsym(&a, S(s));
    return a;
}
atom L(t_atom_long v)
{
    atom a;
    atom_setlong(&a, v);
    return a;
}
atom F(double v)
{
    atom a;
    atom_setfloat(&a, v);
    return a;
}
// The atom carries the bare pointer; the object must outlive the message it is sent with, which is
// what keep() below is for.
atom O(void *o)
{
    atom a;
    atom_setobj(&a, o);
    return a;
}

class Editing : public ::testing::Test {
public:
    void SetUp() override
    {
        tyx_test_start();
        tyxtest::install_clipboard();
        p = tyxtest::load_patcher_file(TYX_TEST_PATCHER_DATA "/editing.tyxpat");
        ASSERT_NE(p, nullptr);
        c = tyxtest::controller_of(p);
        ASSERT_NE(c, nullptr);
    }
    // Also runs when an assertion in SetUp() failed, hence the check of p. The controller is not
    // freed here: it was got from the patcher and not made by the test.
    void TearDown() override
    {
        for (void *o : owned)
            object_free(o);
        if (p)
            object_free(p);
        tyxtest::clear_clipboard();
    }

    // Sends the edit message; its result.
    t_atom_long send(const char *sel, std::vector<atom> args)
    {
        atom rv;
        // A value that no test expects, so a message that leaves its result unset can't pass for a
        // 0 or a -1.
        atom_setlong(&rv, -99);
        object_method_typed(c, S(sel), static_cast<t_atom_long>(args.size()), args.data(), &rv);
        return atom_getlong(&rv);
    }

    // Kept until the test ends: what edits are given and do not take.
    template <typename T> T *keep(T *o)
    {
        // Returns its argument so that a new object can be registered and used in one expression.
        // Whoever hands a kept object on to a new owner must take it off the list again, or it is
        // freed twice.
        owned.push_back(o);
        return o;
    }

    // Builds {box: {tyxclass, text, patching_rect}}, the form in which "newobjects" takes a box.
    // Only the outer dictionary is registered; the inner one belongs to it once appended.
    dictionary *box_dict(const char *text, double x, double y)
    {
        dictionary *outer = keep(dictionary_new());
        dictionary *d = dictionary_new();
        dictionary_appendsym(d, S("tyxclass"), S("newobj"));
        dictionary_appendstring(d, S("text"), text);
        atom r[4] = {F(x), F(y), F(50), F(22)};
        dictionary_appendatoms(d, S("patching_rect"), 4, r);
        dictionary_appenddictionary(outer, S("box"), reinterpret_cast<object *>(d));
        return outer;
    }

    // Describes a cord by box ids, with source [id, outlet] and destination [id, inlet]. It names
    // a cord still to be made, whereas cord() below looks up one that exists.
    dictionary *line_dict(const char *from, t_atom_long outlet, const char *to, t_atom_long inlet)
    {
        dictionary *outer = keep(dictionary_new());
        dictionary *d = dictionary_new();
        atom src[2] = {A(from), L(outlet)}, dst[2] = {A(to), L(inlet)};
        dictionary_appendatoms(d, S("source"), 2, src);
        dictionary_appendatoms(d, S("destination"), 2, dst);
        dictionary_appenddictionary(outer, S("patchline"), reinterpret_cast<object *>(d));
        return outer;
    }

    // Finds the cord by its two ends and returns the dictionary that names it in edit messages, or
    // null when the patcher has no such cord.
    dictionary *cord(const char *from, t_atom_long outlet, const char *to, t_atom_long inlet)
    {
        t_jpatchline *l = jpatcher_getpatchline(p, jpatcher_getboxfromid(p, S(from)), outlet,
                                                jpatcher_getboxfromid(p, S(to)), inlet);
        return l ? keep(jpatcher_monikerforobject(p, l)) : nullptr;
    }

    // The ids of the boxes, back first.
    std::string order()
    {
        std::string s;
        for (void *b : linklist_items(p->boxes))
            s += std::string(s.empty() ? "" : " ") + static_cast<t_jbox *>(b)->b_id->s_name;
        return s;
    }

    t_jpatcher *p = nullptr;
    t_jpatchercontroller *c = nullptr;
    // Objects freed in TearDown() before the patcher. Code that appends to it and then pops relies
    // on the last entry being the object just made.
    std::vector<void *> owned;
};

struct EditCase {
    const char *name;
    std::function<void(Editing &)> edit;
    // False merely drops the demand for a difference; if the edit records a step all the same,
    // undo and redo are still checked.
    bool changes; // the edit changes the dictionary in this patcher
    // The box's attribute set to 1 before, without the controller.
    const char *prepare = nullptr;
};

// Adds the parameter to the existing fixture, so SetUp() runs per table row and no edit sees the
// patcher another one left behind.
class EveryEdit : public Editing, public ::testing::WithParamInterface<EditCase> {};

// Before the edit, after it, after undo, after redo and after undo again.
TEST_P(EveryEdit, UndoesToTheDictionaryBeforeAndRedoesToTheOneAfter)
{
    const EditCase &e = GetParam();
    // Set straight on the box, so no undo step is recorded and the value is part of the "before"
    // text. "show", for instance, can only change something when the box is hidden first.
    if (e.prepare)
        object_attr_setlong(jpatcher_getboxfromid(p, S("obj-2")), S(e.prepare), 1);
    std::string before = tyxtest::patcher_text(p);
    e.edit(*this);
    std::string after = tyxtest::patcher_text(p);
    if (e.changes) {
        ASSERT_NE(after, before) << "the edit changed nothing";
    }
    // An edit that left the text alone may still have recorded a step; then the checks below run,
    // and undo and redo must hold for it too.
    if (after == before && !jpatchercontroller_canundo(c))
        return; // nothing recorded, nothing to undo
    ASSERT_EQ(jpatchercontroller_undo(c), 0);
    EXPECT_EQ(tyxtest::patcher_text(p), before) << "after undo";
    ASSERT_EQ(jpatchercontroller_redo(c), 0);
    EXPECT_EQ(tyxtest::patcher_text(p), after) << "after redo";
    ASSERT_EQ(jpatchercontroller_undo(c), 0);
    EXPECT_EQ(tyxtest::patcher_text(p), before) << "after undo again";
    // Nothing may be left after one undo, so the whole edit has to be a single step. For "paste"
    // this also shows that the copy before it records none.
    EXPECT_EQ(jpatchercontroller_canundo(c), 0);
}

const EditCase k_edits[] = {
    {"moveboxes",
     [](Editing &t) {
         // The order is the rectangle's name, the distance in x and y, then the ids of the boxes.
         t.send("moveboxes", {A("patching_rect"), F(10), F(5), A("obj-2"), A("obj-3")});
     },
     true},
    {"sizeboxes",
     [](Editing &t) {
         t.send("sizeboxes", {A("patching_rect"), F(20), F(0), A("obj-2")});
     },
     true},
    {"setboxrect",
     [](Editing &t) {
         // The 1 after the rectangle's name asks for the change to be recorded; with 0 the box
         // moves but undo knows nothing of it. The id follows, then x, y, width and height.
         t.send("setboxrect", {A("patching_rect"), L(1), A("obj-2"), F(30), F(40), F(90), F(22)});
     },
     true},
    {"newobjects",
     [](Editing &t) {
         t.send("newobjects",
                {L(17), O(t.box_dict("+ 5", 300, 300)), O(t.box_dict("- 2", 300, 340))});
     },
     true},
    {"removeobjects",
     [](Editing &t) {
         t.send("removeobjects", {A("obj-2"), A("obj-5")});
     },
     true},
    {"removeobjects one", [](Editing &t) { t.send("removeobjects", {A("obj-3")}); }, true},
    {"newlines",
     [](Editing &t) {
         t.send("newlines",
                {O(t.line_dict("obj-4", 0, "obj-1", 0)), O(t.line_dict("obj-6", 0, "obj-2", 1))});
     },
     true},
    {"removelines",
     [](Editing &t) {
         // The cords are looked up when the edit runs and not when the table is built, because
         // they belong to the patcher loaded for that row.
         t.send("removelines",
                {O(t.cord("obj-3", 0, "obj-2", 0)), O(t.cord("obj-5", 0, "obj-6", 0))});
     },
     true},
    {"cut",
     [](Editing &t) {
         t.send("cut", {A("obj-2"), A("obj-3")});
     },
     true},
    {"paste",
     [](Editing &t) {
         t.send("copy", {A("obj-2"), A("obj-3")});
         t.send("paste", {});
     },
     true},
    {"duplicate",
     [](Editing &t) {
         t.send("duplicate", {A("obj-2"), A("obj-3")});
     },
     true},
    {"replace",
     [](Editing &t) {
         // This dictionary has to be registered before box_dict() registers its own: pop_back()
         // takes off the last entry, which must be the box and not the dictionary that will hold
         // it.
         dictionary *d = t.keep(dictionary_new());
         atom entry = O(t.box_dict("- 1", 0, 0));
         t.owned.pop_back(); // the array below holds it
         dictionary_appendatoms(d, S("boxes"), 1, &entry);
         t.send("replace", {O(d), A("obj-2")});
     },
     true},
    {"pastereplace",
     [](Editing &t) {
         t.send("copy", {A("obj-6")});
         t.send("pastereplace", {A("obj-2")});
     },
     true},
    {"setzorder",
     [](Editing &t) {
         // The atoms come in pairs: a box, then the box it belongs directly behind. An empty
         // second name means the very front, so obj-1 goes behind obj-3 and obj-4 to the front.
         t.send("setzorder", {A("obj-1"), A("obj-3"), A("obj-4"), A("")});
     },
     true},
    {"bringtofront", [](Editing &t) { t.send("bringtofront", {A("obj-3")}); }, true},
    {"sendtoback", [](Editing &t) { t.send("sendtoback", {A("obj-2")}); }, true},
    {"bringforward", [](Editing &t) { t.send("bringforward", {A("obj-3")}); }, true},
    {"sendbackward", [](Editing &t) { t.send("sendbackward", {A("obj-2")}); }, true},
    {"includebg", [](Editing &t) { t.send("includebg", {A("obj-2")}); }, true},
    {"excludebg", [](Editing &t) { t.send("excludebg", {A("obj-6")}); }, true},
    {"alignboxes",
     [](Editing &t) {
         t.send("alignboxes", {A("patching_rect"), A("obj-1"), A("obj-5")});
     },
     true},
    {"alignlines", [](Editing &t) { t.send("alignlines", {O(t.cord("obj-5", 0, "obj-6", 0))}); },
     false},
    {"route", [](Editing &t) { t.send("route", {O(t.cord("obj-5", 0, "obj-6", 0))}); }, false},
    {"fixwidth",
     [](Editing &t) {
         t.send("fixwidth", {L(0), A("obj-2")});
     },
     false},
    {"hide",
     [](Editing &t) {
         t.send("hide", {A("obj-2"), A("obj-3")});
     },
     true},
    {"show", [](Editing &t) { t.send("show", {A("obj-2")}); }, true, "hidden"},
    {"ignoreclick", [](Editing &t) { t.send("ignoreclick", {A("obj-2")}); }, true},
    {"respondtoclick", [](Editing &t) { t.send("respondtoclick", {A("obj-2")}); }, true,
     "ignoreclick"},
    {"addtopresentation", [](Editing &t) { t.send("addtopresentation", {A("obj-2")}); }, true},
    {"removefrompresentation", [](Editing &t) { t.send("removefrompresentation", {A("obj-2")}); },
     true, "presentation"},
    {"setattr",
     [](Editing &t) {
         // The attribute's name, the number of values, the values, then the boxes: here one value,
         // 1, for obj-4.
         t.send("setattr", {A("hidden"), L(1), L(1), A("obj-4")});
     },
     true},
    {"setpatcherattr",
     [](Editing &t) {
         t.send("setpatcherattr", {A("gridsize"), L(2), F(10), F(10)});
     },
     true},
};

INSTANTIATE_TEST_SUITE_P(Table, EveryEdit, ::testing::ValuesIn(k_edits), [](const auto &info) {
    std::string n = info.param.name;
    // A test name in gtest may hold letters, digits and underscores only, so the space in
    // "removeobjects one" has to go. The names must also differ from one another.
    for (char &ch : n)
        if (ch == ' ')
            ch = '_';
    return n;
});

// With text fields (the patcher view's class, a stand-in here), text typed
// into an object box makes a new box in its place, which undo takes away
// to make the old one again with its cords.
TEST(EditingText, RetypingAnObjectBoxIsUndoneByTheOldBoxWithItsCords)
{
    tyx_test_start();
    // The class must exist before the text is entered below. This test stands outside the fixture,
    // so it loads and frees its own patcher.
    patchertest::textfield_class();
    t_jpatcher *p = tyxtest::load_patcher_file(TYX_TEST_PATCHER_DATA "/editing.tyxpat");
    ASSERT_NE(p, nullptr);
    t_jpatchercontroller *c = tyxtest::controller_of(p);
    std::string before = tyxtest::patcher_text(p);
    atom box = A("obj-2");
    EXPECT_EQ(jpatchercontroller_entertext(c, &box, 0, "- 7"), 0);
    // The new box takes over the id of the one it replaces, so looking up "obj-2" now finds the
    // retyped box; the cord from obj-3 must have moved to it as well.
    t_jbox *made = jpatcher_getboxfromid(p, S("obj-2"));
    ASSERT_NE(made, nullptr);
    EXPECT_NE(tyxtest::patcher_text(p).find("'- 7'"), std::string::npos);
    EXPECT_NE(jpatcher_getpatchline(p, jpatcher_getboxfromid(p, S("obj-3")), 0, made, 0), nullptr);
    EXPECT_STREQ(jpatchercontroller_topundoname(c), "typing");
    // The controller must not hold on to a box or a text waiting to be entered once the call is
    // through, or a later edit would meet them.
    EXPECT_EQ(c->pendingbox, nullptr);
    EXPECT_EQ(c->pendingtext, nullptr);
    ASSERT_EQ(jpatchercontroller_undo(c), 0);
    EXPECT_EQ(tyxtest::patcher_text(p), before);
    ASSERT_EQ(jpatchercontroller_redo(c), 0);
    EXPECT_NE(tyxtest::patcher_text(p).find("'- 7'"), std::string::npos);
    object_free(p);
}

TEST_F(Editing, TheUndoHistoryGoesToTheClipboardAsADictionary)
{
    // With nothing edited yet, the copy must still hold both stacks as named groups with empty
    // command lists.
    jpatchercontroller_copyjundo(c);
    ASSERT_NE(tyxtest::clipboard_held(), nullptr);
    // Entries as the dictionary keeps them, in whatever order it lists them.
    std::string empty = tyxtest::describe_dictionary(tyxtest::clipboard_held(), false);
    for (const char *part : {"undostack: {", "redostack: {", "commandgroup: {name: 'undostack'}",
                             "commandgroup: {name: 'redostack'}", "commands: []"})
        EXPECT_NE(empty.find(part), std::string::npos) << part << " in " << empty;
    send("setpatcherattr", {A("gridsize"), L(2), F(10), F(10)});
    jpatchercontroller_copyjundo(c);
    std::string text = tyxtest::describe_dictionary(tyxtest::clipboard_held(), false);
    // The recorded command is the one that undoes the edit: it carries the old grid size, 15 by
    // 15, and not the 10 by 10 just set. The dirty mark is a command of the same step.
    for (const char *part :
         {"commandgroup: {name: 'patcherattrchange'}", "message: 'setpatcherattr'",
          "argv: ['gridsize', 2, 15, 15]", "message: 'setdirty'"})
        EXPECT_NE(text.find(part), std::string::npos) << text;
}

// Through a view in presentation mode, new boxes join the presentation;
// undo takes them away, and the patcher is as it was.
TEST_F(Editing, ANewBoxMadeThroughAViewInPresentationJoinsIt)
{
    patchertest::fakeview *v = patchertest::add_view(p);
    v->presentation = 1;
    v->locked = 0;
    EXPECT_EQ(jpatchercontroller_setpatcherview(c, &v->ob), &c->ob);
    std::string before = tyxtest::patcher_text(p);
    send("newobjects", {L(17), O(box_dict("+ 5", 300, 300))});
    t_jbox *made = nullptr;
    // The new box is recognized by the x of 300 given to box_dict(). The list runs back to front
    // and the last match wins, so the frontmost box at that x is found.
    for (void *b : linklist_items(p->boxes))
        if (static_cast<t_jbox *>(b)->b_patching_rect.x == 300)
            made = static_cast<t_jbox *>(b);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made->b_presentation, 0);
    EXPECT_EQ(linklist_objptr2index(p->boxes, made), linklist_getsize(p->boxes) - 1)
        << "brought to the front";
    // One undo has to take back the box, its place in the presentation and its move to the front
    // together.
    ASSERT_EQ(jpatchercontroller_undo(c), 0);
    EXPECT_EQ(tyxtest::patcher_text(p), before);
    // The view is taken off the controller again, so the tear-down does not run with it still set.
    jpatchercontroller_setpatcherview(c, nullptr);
}

TEST_F(Editing, APatcherFileIsPastedAtAPointAndUndoneAsOneStep)
{
    char name[TYX_PATH_CHARS] = "";
    int16_t folder = 0;
    ASSERT_EQ(path_frompathname(TYX_TEST_PATCHER_DATA "/editing.tyxpat", &folder, name), 0);
    // The paste below gives a bare file name, which is found because the folder of the test data
    // is made the default one.
    path_setdefault(folder, 0);
    std::string before = tyxtest::patcher_text(p);
    // A file that isn't found also answers 0, so the result alone does not tell whether something
    // was pasted; the empty undo stack does.
    EXPECT_EQ(jpatchercontroller_pastefileat(c, S("no-such-file.tyxpat"), 0, 0), 0);
    EXPECT_EQ(jpatchercontroller_canundo(c), 0) << "nothing found, nothing pasted";
    EXPECT_EQ(jpatchercontroller_pastefileat(c, S("editing.tyxpat"), 500, 400), 0);
    // The file is pasted into a patcher loaded from the same file, so the counts double: 6 boxes
    // become 12 and 5 cords become 10.
    EXPECT_EQ(linklist_getsize(p->boxes), 12);
    EXPECT_EQ(linklist_getsize(p->lines), 10);
    int moved = 0;
    for (void *b : linklist_items(p->boxes))
        moved += static_cast<t_jbox *>(b)->b_patching_rect.x >= 500;
    EXPECT_EQ(moved, 6) << "the copies placed by the point";
    // The point given for this paste must not stay behind as an offset in the patcher.
    EXPECT_EQ(p->pasteoffset.x, 0);
    ASSERT_EQ(jpatchercontroller_undo(c), 0);
    EXPECT_EQ(tyxtest::patcher_text(p), before);
}

TEST_F(Editing, RemovedBoxesComeBackAtTheirPlacesWithTheirCords)
{
    std::string before = order();
    t_atom_long cords = linklist_getsize(p->lines);
    EXPECT_EQ(send("removeobjects", {A("obj-3"), A("obj-5")}), 0);
    EXPECT_EQ(jpatcher_getboxfromid(p, S("obj-3")), nullptr);
    // Four of the five cords touch obj-3 or obj-5 and go with the boxes, though the message names
    // no cord.
    EXPECT_EQ(linklist_getsize(p->lines), cords - 4);
    ASSERT_EQ(jpatchercontroller_undo(c), 0);
    EXPECT_EQ(order(), before);
    EXPECT_EQ(linklist_getsize(p->lines), cords);
    // Looked up again by id after the undo: the removed box is made anew, so a pointer taken
    // before the removal must not be used.
    t_jbox *t = jpatcher_getboxfromid(p, S("obj-3"));
    ASSERT_NE(t, nullptr);
    EXPECT_NE(jpatcher_getpatchline(p, jpatcher_getboxfromid(p, S("obj-4")), 0, t, 0), nullptr);
    EXPECT_NE(jpatcher_getpatchline(p, t, 1, jpatcher_getboxfromid(p, S("obj-1")), 0), nullptr);
}

// A move of patching rectangles takes along the bends of a cord between two
// moved boxes; undo puts the bends back with the boxes.
TEST_F(Editing, UndoingAMovePutsBackTheBendsOfTheCordsBetweenTheBoxes)
{
    // The values are x and y of two bends, four numbers in all, followed by the cord they belong
    // to. This is a step of its own, and the text to come back to is taken after it, so the single
    // undo below leaves the bends set.
    ASSERT_EQ(send("setattr", {A("midpoints"), L(4), F(300), F(80), F(300), F(90),
                               O(cord("obj-5", 0, "obj-6", 0))}),
              0);
    const std::string before = tyxtest::patcher_text(p);
    ASSERT_NE(before.find("midpoints: [300, 80, 300, 90]"), std::string::npos) << before;
    send("moveboxes", {A("patching_rect"), F(10), F(5), A("obj-5"), A("obj-6")});
    // Both bends shift by the same 10 and 5 as the boxes: 300, 80 becomes 310, 85 and 300, 90
    // becomes 310, 95.
    EXPECT_NE(tyxtest::patcher_text(p).find("midpoints: [310, 85, 310, 95]"), std::string::npos);
    ASSERT_EQ(jpatchercontroller_undo(c), 0);
    EXPECT_EQ(tyxtest::patcher_text(p), before);
}

// A box that has no presentation rectangle but was moved in presentation is
// made again by undo at that place.
TEST_F(Editing, ABoxMadeAgainKeepsThePlaceOfAPresentationRectangleWithoutSize)
{
    send("moveboxes", {A("presentation_rect"), F(30), F(40), A("obj-2")});
    const std::string before = tyxtest::patcher_text(p);
    ASSERT_NE(before.find("presentation_rect: [30, 40, 0, 0]"), std::string::npos) << before;
    dictionary *d = keep(dictionary_new());
    atom entry = O(box_dict("- 1", 0, 0));
    owned.pop_back(); // the array below holds it
    dictionary_appendatoms(d, S("boxes"), 1, &entry);
    // Replacing takes the old box away, and undo builds it again from what was recorded. A
    // rectangle of zero width and height must not be taken for a missing one there, or the place
    // 30, 40 would be lost.
    send("replace", {O(d), A("obj-2")});
    ASSERT_EQ(jpatchercontroller_undo(c), 0);
    EXPECT_EQ(tyxtest::patcher_text(p), before);
}

TEST_F(Editing, UndoAndRedoNamesFollowTheTransactions)
{
    EXPECT_EQ(jpatchercontroller_topundoname(c), nullptr);
    // A step's name need not be the message's: "moveboxes" records "move", and removing one box
    // gives "removeobject" while two give "removeobjects".
    send("moveboxes", {A("patching_rect"), F(1), F(1), A("obj-1")});
    send("removeobjects", {A("obj-2"), A("obj-3")});
    EXPECT_STREQ(jpatchercontroller_topundoname(c), "removeobjects");
    jpatchercontroller_undo(c);
    EXPECT_STREQ(jpatchercontroller_topundoname(c), "move");
    EXPECT_STREQ(jpatchercontroller_topredoname(c), "removeobjects");
    jpatchercontroller_undo(c);
    EXPECT_STREQ(jpatchercontroller_topredoname(c), "move");
    jpatchercontroller_redo(c);
    EXPECT_STREQ(jpatchercontroller_topundoname(c), "move");
    EXPECT_STREQ(jpatchercontroller_topredoname(c), "removeobjects");
    // A new edit outside undo and redo empties the redo stack.
    send("removeobjects", {A("obj-4")});
    EXPECT_STREQ(jpatchercontroller_topundoname(c), "removeobject");
    EXPECT_EQ(jpatchercontroller_canredo(c), 0);
    // With nothing to redo the call answers nonzero, so a caller can tell it from a redo that took
    // place.
    EXPECT_NE(jpatchercontroller_redo(c), 0);
}

TEST_F(Editing, ATransactionAroundSeveralMovesIsOneUndoStep)
{
    std::string before = tyxtest::patcher_text(p);
    ASSERT_EQ(jpatchercontroller_begintransaction(c, "drag"), 0);
    // The three moves add up to 21 and 9 pixels; the one undo below has to cover the whole
    // distance, not the last 7 and 3.
    for (int i = 0; i < 3; ++i)
        send("moveboxes", {A("patching_rect"), F(7), F(3), A("obj-2"), A("obj-4")});
    // A nested transaction that recorded nothing leaves the outer one alone.
    ASSERT_EQ(jpatchercontroller_begintransaction(c, "nothing"), 0);
    EXPECT_EQ(jpatchercontroller_endtransaction(c), 0);
    EXPECT_EQ(jpatchercontroller_endtransaction(c), 0);
    EXPECT_EQ(jpatchercontroller_endtransaction(c), -1) << "none open";
    EXPECT_STREQ(jpatchercontroller_topundoname(c), "drag");
    // The stack is itself a command group holding one group per step, so a size of 1 means that
    // one step was recorded for the whole drag.
    t_jundo_commandgroup *top = jundo_getundostack(c->undo, 0);
    EXPECT_EQ(jundo_commandgroup_getsize(top), 1);
    ASSERT_EQ(jpatchercontroller_undo(c), 0);
    EXPECT_EQ(tyxtest::patcher_text(p), before);
    EXPECT_EQ(jpatchercontroller_canundo(c), 0);
}

TEST_F(Editing, CancellingRevertsAndLeavesTheStacksAlone)
{
    send("moveboxes", {A("patching_rect"), F(1), F(0), A("obj-1")});
    std::string before = tyxtest::patcher_text(p);
    ASSERT_EQ(jpatchercontroller_begintransaction(c, "drag"), 0);
    send("moveboxes", {A("patching_rect"), F(40), F(40), A("obj-2"), A("obj-3")});
    send("removeobjects", {A("obj-4")});
    EXPECT_NE(tyxtest::patcher_text(p), before);
    // Cancelling reverts what was done since the transaction began, the move as well as the
    // removal, and stops at the move made before it, which stays on the undo stack.
    EXPECT_EQ(jpatchercontroller_canceltransaction(c), 0);
    EXPECT_EQ(tyxtest::patcher_text(p), before);
    EXPECT_STREQ(jpatchercontroller_topundoname(c), "move");
    EXPECT_EQ(jundo_commandgroup_getsize(jundo_getundostack(c->undo, 0)), 1);
    // With no transaction open, cancelling fails just as ending one does.
    EXPECT_EQ(jpatchercontroller_canceltransaction(c), -1);
}

TEST_F(Editing, AnEditOfACleanPatcherEndsByMakingItCleanAgain)
{
    send("hide", {A("obj-1")});
    // Undo runs front to back: "setdirty" 0 comes last.
    object *group = nullptr;
    // Index 0 of the stack is the latest step, again a group; its last command is the one looked
    // at below.
    ASSERT_EQ(jundo_commandgroup_getindex(jundo_getundostack(c->undo, 0), 0, &group), 0);
    auto *g = reinterpret_cast<t_jundo_commandgroup *>(group);
    object *last = nullptr;
    ASSERT_EQ(jundo_commandgroup_getindex(g, jundo_commandgroup_getsize(g) - 1, &last), 0);
    auto *cmd = reinterpret_cast<t_jundo_command *>(last);
    EXPECT_EQ(cmd->message, S("setdirty"));
    ASSERT_EQ(cmd->argc, 1);
    EXPECT_EQ(atom_getlong(cmd->argv), 0);
    // The message wants an integer: a float or a missing argument is refused with -1 before the
    // value that is accepted.
    EXPECT_EQ(send("setdirty", {F(1)}), -1);
    EXPECT_EQ(send("setdirty", {}), -1);
    EXPECT_EQ(send("setdirty", {L(1)}), 0);
}

TEST_F(Editing, PastesLandFifteenThirtyAndFortyFivePixelsFromTheCopy)
{
    t_rect r = jpatcher_getboxfromid(p, S("obj-2"))->b_patching_rect;
    send("copy", {A("obj-2")});
    std::vector<double> xs, ys;
    for (int i = 0; i < 3; ++i) {
        // The boxes from before the paste are remembered by pointer, so the new one is whichever
        // box was not in the list. Its id could not be known beforehand.
        std::vector<void *> had = linklist_items(p->boxes);
        send("paste", {});
        t_jbox *made = nullptr;
        for (void *b : linklist_items(p->boxes))
            if (std::find(had.begin(), had.end(), b) == had.end())
                made = static_cast<t_jbox *>(b);
        ASSERT_NE(made, nullptr);
        xs.push_back(made->b_patching_rect.x - r.x);
        ys.push_back(made->b_patching_rect.y - r.y);
    }
    EXPECT_EQ(xs, (std::vector<double>{15, 30, 45}));
    EXPECT_EQ(ys, (std::vector<double>{15, 30, 45}));
    // A copy starts again from 15.
    send("copy", {A("obj-2")});
    // The offset grows with the pastes of one copy, 15 pixels a time in both directions, and a new
    // copy sets it back to 0 so that the next paste lands 15 away again.
    EXPECT_EQ(c->pasteoffset.x, 0);
}

// Old text on the clipboard is pasted box by box (its line to another
// receiver refused with a warning), 15 pixels on, and undone as one step.
TEST_F(Editing, OldTextOnTheClipboardIsPastedAndUndone)
{
    // Old text ends its lines with a carriage return. The connect line counts boxes from the back
    // of the drawing order, so its 1 is "+ 1" and its 0 is "+ 2", which was made later.
    const std::string text = "#P newex 100 100 40 196617 + 1;\r#P newex 100 140 40 196617 + 2;"
                             "\r#P connect 1 0 0 0;\rtyx quit;\r";
    auto *clip = static_cast<object *>(object_new(S("nobox"), S("clipboard")));
    ASSERT_NE(clip, nullptr);
    object_method(clip, S("setdata"), static_cast<t_atom_long>(text.size()),
                  static_cast<t_atom_long>(1), text.c_str());
    object_free(clip);
    const std::string before = tyxtest::patcher_text(p);
    const t_atom_long had = linklist_getsize(p->boxes);
    console_takerows();
    send("paste", {});
    // The line meant for another receiver must not be carried out; it is reported at level 2, and
    // the boxes and the cord are still pasted.
    EXPECT_TRUE(tyxtest::has_row(console_takerows(), 2, "patcher text: message to tyx refused"));
    ASSERT_EQ(linklist_getsize(p->boxes), had + 2);
    // The pasted boxes lie at the back of the list, the later one first. Box "+ 1" was written at
    // 100, 100 and lands at 115, 115.
    auto *first = static_cast<t_jbox *>(linklist_getindex(p->boxes, 1));
    auto *second = static_cast<t_jbox *>(linklist_getindex(p->boxes, 0));
    EXPECT_EQ(first->b_patching_rect.x, 115);
    EXPECT_EQ(first->b_patching_rect.y, 115);
    EXPECT_NE(jpatcher_getpatchline(p, first, 0, second, 0), nullptr);
    ASSERT_EQ(jpatchercontroller_undo(c), 0);
    EXPECT_EQ(tyxtest::patcher_text(p), before);
}

// Text from outside on the clipboard: whatever a paste or a replace makes
// of it, undo brings the patcher back as it was, and an edit that made
// nothing leaves nothing to undo.
struct OutsideCase {
    const char *name;
    const char *file;      // the patcher the edit is made in
    const char *clipboard; // the text put on the clipboard
    const char *edit;      // "paste", or "pastereplace" of obj-2
    bool changes;          // the edit changes the dictionary
};

// Does not build on the Editing fixture, because the patcher to load differs from case to case;
// the test does the setting up and the freeing itself.
class OutsideText : public ::testing::TestWithParam<OutsideCase> {};

TEST_P(OutsideText, UndoBringsThePatcherBackAsItWas)
{
    const OutsideCase &e = GetParam();
    tyx_test_start();
    tyxtest::install_clipboard();
    t_jpatcher *p = tyxtest::load_patcher_file(std::string(TYX_TEST_PATCHER_DATA "/") + e.file);
    ASSERT_NE(p, nullptr);
    t_jpatchercontroller *c = tyxtest::controller_of(p);
    const std::string text = e.clipboard;
    auto *clip = static_cast<object *>(object_new(S("nobox"), S("clipboard")));
    ASSERT_NE(clip, nullptr);
    object_method(clip, S("setdata"), static_cast<t_atom_long>(text.size()),
                  static_cast<t_atom_long>(1), text.c_str());
    object_free(clip);
    const std::string before = tyxtest::patcher_text(p);
    std::vector<atom> args;
    // "paste" goes without arguments, while "pastereplace" needs the id of the box to be replaced.
    if (std::string(e.edit) == "pastereplace")
        args.push_back(A("obj-2"));
    atom rv;
    object_method_typed(c, S(e.edit), static_cast<t_atom_long>(args.size()), args.data(), &rv);
    const std::string after = tyxtest::patcher_text(p);
    if (e.changes) {
        EXPECT_NE(after, before) << "the edit made nothing";
    } else {
        EXPECT_EQ(after, before);
        // Equal text is not enough: an empty step left on the stack would make the user's next
        // undo appear to do nothing.
        EXPECT_EQ(jpatchercontroller_canundo(c), 0) << "an edit that made nothing is undone";
    }
    // Runs until the stack is empty, so the check holds however many steps the edit took; the redo
    // loop then has to arrive at the text the edit produced.
    while (jpatchercontroller_canundo(c))
        jpatchercontroller_undo(c);
    EXPECT_EQ(tyxtest::patcher_text(p), before) << "after undo";
    while (jpatchercontroller_canredo(c))
        jpatchercontroller_redo(c);
    EXPECT_EQ(tyxtest::patcher_text(p), after) << "after redo";
    object_free(p);
    tyxtest::clear_clipboard();
}

// A whole patcher file, with its boxes one level down under "patcher"; other cases put "boxes" at
// the top level. Both forms must be understood.
const char k_patcher_file_text[] =
    "{\"patcher\": {\"fileversion\": 1, \"boxes\": [{\"box\": {\"tyxclass\": \"newobj\", "
    "\"id\": \"obj-1\", \"text\": \"- 9\", \"patching_rect\": [300.0, 300.0, 50.0, 22.0]}}], "
    "\"lines\": []}}";

// Connect lines may name boxes that are already in the patcher when the text makes none itself. In
// the mixed case the new box is 0 at the back, which moves the two old ones to 1 and 2: the first
// line joins new to old, the second joins the two old ones.
const OutsideCase k_outside[] = {
    {"replace_by_no_box", "editing.tyxpat", "{\"boxes\": []}", "pastereplace", false},
    {"replace_by_a_patcher_file", "editing.tyxpat", k_patcher_file_text, "pastereplace", true},
    {"old_text_wiring_two_boxes_there", "two_boxes.tyxpat", "#P connect 0 0 1 0;", "paste", true},
    {"old_text_wiring_new_and_old_boxes", "two_boxes.tyxpat",
     "#P newex 40 40 40 196617 + 3;\r#P connect 0 0 1 0;\r#P connect 1 0 2 0;\r", "paste", true},
    {"dictionary_wiring_boxes_there", "two_boxes.tyxpat",
     "{\"boxes\": [], \"lines\": [{\"patchline\": {\"source\": [\"obj-1\", 0], "
     "\"destination\": [\"obj-2\", 0]}}]}",
     "paste", true},
};

INSTANTIATE_TEST_SUITE_P(Clipboard, OutsideText, ::testing::ValuesIn(k_outside),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(Editing, TheBackgroundGroupStaysBehindTheOtherBoxes)
{
    // obj-6 and obj-5 form the background group at the back.
    EXPECT_EQ(order(), "obj-6 obj-5 obj-4 obj-3 obj-2 obj-1");
    EXPECT_EQ(jpatcher_getbgcount(p), 2);
    // The same command ends in different places by group: obj-1 is outside the background and
    // stops in front of it, while bringing obj-6 forward keeps it within the group.
    send("sendtoback", {A("obj-1")});
    EXPECT_EQ(order(), "obj-6 obj-5 obj-1 obj-4 obj-3 obj-2") << "just in front of the group";
    send("bringtofront", {A("obj-6")});
    EXPECT_EQ(order(), "obj-5 obj-6 obj-1 obj-4 obj-3 obj-2") << "the front of the group";
    // A box taken into the background goes to the very back of it; one taken out lands directly in
    // front of those that remain, as obj-5 does below.
    send("includebg", {A("obj-3")});
    EXPECT_EQ(order(), "obj-3 obj-5 obj-6 obj-1 obj-4 obj-2");
    send("excludebg", {A("obj-5")});
    EXPECT_EQ(order(), "obj-3 obj-6 obj-5 obj-1 obj-4 obj-2");
    // Four undos for the four edits, which must also bring the size of the background group back
    // to 2.
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(jpatchercontroller_undo(c), 0);
    EXPECT_EQ(order(), "obj-6 obj-5 obj-4 obj-3 obj-2 obj-1");
    EXPECT_EQ(jpatcher_getbgcount(p), 2);
}

TEST_F(Editing, TheOrderRecordedBeforeABringToFrontRestoresItExactly)
{
    std::string before = order();
    std::vector<atom> pairs;
    for (const char *id : {"obj-4", "obj-2"}) {
        t_jbox *b = jpatcher_getboxfromid(p, S(id));
        void *next = nullptr;
        // The list runs back to front, so the next entry is the box directly in front; it stays
        // null for the frontmost box and becomes the empty name. Here obj-4 is paired with obj-3,
        // and obj-2 with obj-1.
        linklist_next(p->boxes, b, &next);
        pairs.push_back(A(id));
        pairs.push_back(next ? A(static_cast<t_jbox *>(next)->b_id->s_name) : A(""));
    }
    send("bringtofront", {A("obj-4"), A("obj-2")});
    EXPECT_NE(order(), before);
    EXPECT_EQ(send("setzorder", pairs), 0);
    EXPECT_EQ(order(), before);
    EXPECT_EQ(send("setzorder", {A("obj-4")}), -1) << "an odd count";
}

TEST_F(Editing, PairsThatCannotAllHoldStopAfterABoundedNumberOfPasses)
{
    // Two boxes each named directly behind the same box, and a cycle.
    EXPECT_EQ(
        send("setzorder", {A("obj-1"), A("obj-3"), A("obj-2"), A("obj-3"), A("obj-3"), A("obj-1")}),
        0);
    EXPECT_EQ(linklist_getsize(p->boxes), 6);
    ASSERT_EQ(jpatchercontroller_undo(c), 0);
    EXPECT_EQ(order(), "obj-6 obj-5 obj-4 obj-3 obj-2 obj-1");
}

TEST_F(Editing, BoxesLineUpOnTheLeftmostBox)
{
    for (auto [id, x, y] :
         {std::tuple{"obj-1", 10.0, 40.0}, {"obj-2", 100.0, 50.0}, {"obj-3", 200.0, 60.0}})
        send("setboxrect", {A("patching_rect"), L(0), A(id), F(x), F(y), F(50), F(22)});
    EXPECT_EQ(jpatchercontroller_canundo(c), 0) << "without the record flag";
    // obj-2 is named first, yet obj-1 at x 10 sets the line: the others take its y of 40.
    send("alignboxes", {A("patching_rect"), A("obj-2"), A("obj-1"), A("obj-3")});
    for (const char *id : {"obj-1", "obj-2", "obj-3"})
        EXPECT_EQ(jpatcher_getboxfromid(p, S(id))->b_patching_rect.y, 40) << id;
    jpatchercontroller_undo(c);
    EXPECT_EQ(jpatcher_getboxfromid(p, S("obj-3"))->b_patching_rect.y, 60);
}

TEST_F(Editing, ArgumentsOfTheWrongShapeChangeNothing)
{
    std::string before = tyxtest::patcher_text(p);
    // A message whose arguments don't fit answers -1. The last three cases answer 0 though they
    // change nothing either, such as aligning a single box or removing an id that isn't there, so
    // 0 does not prove that a step was made.
    struct Bad {
        const char *sel;
        std::vector<atom> args;
        t_atom_long result;
    } bad[] = {
        {"moveboxes", {A("patching_rect"), F(1), F(1)}, -1},
        {"moveboxes", {F(1), F(1), F(1), A("obj-1")}, -1},
        {"sizeboxes", {A("patching_rect"), A("x"), F(1), A("obj-1")}, -1},
        {"setboxrect", {A("patching_rect"), L(1), A("obj-1"), F(1), F(1), F(1)}, -1},
        {"setattr", {A("hidden"), L(1), L(1)}, -1},
        {"setattr", {A("hidden"), L(-1), A("obj-1")}, -1},
        {"setpatcherattr", {A("gridsize")}, -1},
        {"completeconnection", {A("obj-1"), A("obj-2"), L(0)}, -1},
        {"entertext", {A("obj-1")}, -1},
        {"entertext", {A("obj-99"), L(0)}, -1},
        {"alignboxes", {A("patching_rect"), A("obj-1")}, 0},
        {"fixwidth", {A("obj-1")}, 0},
        {"removeobjects", {A("obj-99")}, 0},
    };
    for (Bad &b : bad)
        EXPECT_EQ(send(b.sel, b.args), b.result) << b.sel;
    EXPECT_EQ(tyxtest::patcher_text(p), before);
    EXPECT_EQ(jpatchercontroller_canundo(c), 0);
}

TEST_F(Editing, AMissingPrototypeIsAFailureAndAMadeObjectIsReturned)
{
    // An unknown prototype name must fail without touching the box.
    EXPECT_EQ(jpatchercontroller_applyboxprototype(c, jpatcher_getboxfromid(p, S("obj-2")),
                                                   S("no-such-prototype"), 0),
              -1);
    dictionary *d = dictionary_new();
    dictionary_appendsym(d, S("tyxclass"), S("newobj"));
    dictionary_appendstring(d, S("text"), "+ 9");
    t_jbox *b = jpatchercontroller_createobject(c, d, 0);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(jpatcher_getboxfromid(p, b->b_id), b);
    EXPECT_EQ(p->newobjects, nullptr) << "the log is ended";
    jpatchercontroller_undo(c);
    // Undo takes the created box away again, so creating through this call is recorded like the
    // "newobjects" message.
    EXPECT_EQ(linklist_getsize(p->boxes), 6);
}

// A group's commands own the objects their atoms name, unless made not to:
// freeing them frees those objects, or leaves them.
TEST_F(Editing, CommandsFreeOnlyTheObjectsTheyOwn)
{
    dictionary *owned_d = dictionary_new();
    dictionary *kept_d = dictionary_new();
    atom a = O(owned_d), b = O(kept_d);
    t_jundo_command *mine = jundo_command_new(nullptr, S("newlines"), 1, &a);
    t_jundo_command *theirs = jundo_command_new_unowned(nullptr, S("newlines"), 1, &b);
    t_jundo_commandgroup *g = jundo_commandgroup_new("window messages");
    // The group takes over both commands, so freeing the group below frees them too; the test must
    // not free them itself.
    jundo_commandgroup_push(g, &mine->ob);
    jundo_commandgroup_push(g, &theirs->ob);
    object_free(g); // frees owned_d with its command; ASan sees a leak otherwise
    // Asking for the class shows that the second dictionary is still alive after its command is
    // gone; the test then frees it, since nobody else does.
    EXPECT_EQ(object_classname(kept_d), S("dictionary"));
    object_free(kept_d);
}

} // namespace

namespace {

// The fuzz harness's seeds and a few hundred sequences of its kind: any
// sequence of edits undoes back to the dictionary it started from.
TEST(EditingSequences, AnySequenceOfEditsUndoesBackToTheStart)
{
    tyx_test_start();
    std::vector<std::vector<uint8_t>> inputs;
    const std::string seeds = TYX_TEST_PATCHER_DATA "/../../../fuzz/corpus/editing";
    for (const auto &e : std::filesystem::directory_iterator(seeds)) {
        std::ifstream f(e.path(), std::ios::binary);
        inputs.emplace_back(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }
    ASSERT_FALSE(inputs.empty());
    // A fixed seed gives the same sequences on each run with the same library, so a failure can be
    // repeated.
    std::mt19937 random(46);
    for (int i = 0; i < 300; ++i) {
        // Lengths run from 1 to 120 bytes; an empty input is left out.
        std::vector<uint8_t> bytes(1 + random() % 120);
        for (uint8_t &b : bytes)
            b = static_cast<uint8_t>(random());
        inputs.push_back(bytes);
    }
    // Replaces the inputs gathered so far by one given as hexadecimal digits, two per byte: "0a1f"
    // becomes the bytes 10 and 31. A single digit left over at the end is ignored.
    if (const char *hex = std::getenv("TYX_EDIT_INPUT")) { // one input, to look into
        inputs.clear();
        std::vector<uint8_t> one;
        for (const char *h = hex; h[0] && h[1]; h += 2)
            one.push_back(static_cast<uint8_t>(std::stoi(std::string(h, 2), nullptr, 16)));
        inputs.push_back(one);
    }
    for (const std::vector<uint8_t> &in : inputs) {
        std::string failure = tyxtest::editfuzz::edit_and_undo(in.data(), in.size());
        // Written in the form TYX_EDIT_INPUT reads, so the input from a failure message can be run
        // again by itself.
        std::string hex;
        for (uint8_t v : in) {
            char two[3];
            std::snprintf(two, sizeof two, "%02x", v);
            hex += two;
        }
        ASSERT_EQ(failure, "") << "input " << hex;
    }
}

// The edits as calls make the step their messages make, undone as one; a
// call missing what it needs answers -1 and changes nothing.
TEST_F(Editing, TheCallsMakeTheStepsOfTheirMessages)
{
    // Looks the box up by id at each call, because undoing a removal makes a new box and leaves
    // old pointers invalid.
    auto rect = [&](const char *id) {
        t_rect r{};
        jbox_get_patching_rect(jpatcher_getboxfromid(p, S(id)), &r);
        return std::vector<double>{r.x, r.y, r.width, r.height};
    };
    std::vector<double> before = rect("obj-1");
    atom one = A("obj-1");
    ASSERT_EQ(jpatchercontroller_moveboxes(c, 1, &one, S("patching_rect"), 10, 5), 0);
    EXPECT_EQ(rect("obj-1")[0], before[0] + 10);
    EXPECT_EQ(rect("obj-1")[1], before[1] + 5);
    EXPECT_STREQ(jpatchercontroller_topundoname(c), "move");
    t_rect r = {30, 40, 90, 22};
    ASSERT_EQ(jpatchercontroller_setboxrect(c, nullptr, &one, S("patching_rect"), &r), 0);
    EXPECT_EQ(rect("obj-1")[0], 30);
    EXPECT_EQ(rect("obj-1")[1], 40);
    EXPECT_EQ(rect("obj-1")[2], 90); // the height is the box's own
    // Two undos, one for the rectangle and one for the move, so both calls recorded a step of
    // their own.
    ASSERT_EQ(jpatchercontroller_undo(c), 0);
    ASSERT_EQ(jpatchercontroller_undo(c), 0);
    EXPECT_EQ(rect("obj-1"), before);

    atom hidden = L(1);
    ASSERT_EQ(jpatchercontroller_setattr(c, 1, &one, S("hidden"), 1, &hidden), 0);
    EXPECT_EQ(object_attr_getlong(jpatcher_getboxfromid(p, S("obj-1")), S("hidden")), 1);
    ASSERT_EQ(jpatchercontroller_undo(c), 0);
    EXPECT_EQ(object_attr_getlong(jpatcher_getboxfromid(p, S("obj-1")), S("hidden")), 0);

    t_atom_long boxes = jpatcher_getcount(p);
    ASSERT_EQ(jpatchercontroller_removeobjects(c, 1, &one), 0);
    EXPECT_EQ(jpatcher_getcount(p), boxes - 1);
    ASSERT_EQ(jpatchercontroller_undo(c), 0);
    EXPECT_EQ(jpatcher_getcount(p), boxes);

    // Compared by address at the end: if one of the failing calls had recorded a step, a different
    // name would be on top.
    const char *top = jpatchercontroller_topundoname(c);
    // Each call lacks one thing: the rectangle's name, the rectangle, the boxes, the array behind
    // a count of 2, and last the controller itself.
    EXPECT_EQ(jpatchercontroller_moveboxes(c, 1, &one, nullptr, 1, 1), -1);
    EXPECT_EQ(jpatchercontroller_setboxrect(c, nullptr, &one, S("patching_rect"), nullptr), -1);
    EXPECT_EQ(jpatchercontroller_setattr(c, 0, nullptr, S("hidden"), 1, &hidden), -1);
    EXPECT_EQ(jpatchercontroller_removeobjects(c, 2, nullptr), -1);
    EXPECT_EQ(jpatchercontroller_removeobjects(nullptr, 1, &one), -1);
    EXPECT_EQ(rect("obj-1"), before);
    EXPECT_EQ(jpatchercontroller_topundoname(c), top);
}

} // namespace
