// A view's commands without a display: dispatch through the owner and the
// class's tables, the enablers by the edited box, the clipboard's types
// and, through the unlock hook, the selection; the editing operations of
// an unlocked view on the patcher's controller; the placement of a second
// view; and the patcher's file messages the commands reach.
#include <string>
#include <vector>

#include "commands_fixture.h"
#include "files/paths/path_internal.h"
#include "patcher/cords/patcher_cords.h"
#include "patcher/editing/controller_internal.h"
#include "patcher/jbox_internal.h"
#include "patcher/queries/patcher_queries.h"
#include "shell/menus/command_internal.h"
#include "shell/menus/jmenu_internal.h"
#include "support/console.h"
#include "tyx/jpatcher.h"
#include "tyx/jpatchline.h"
#include "view/box/boxcomponent.h"
#include "view/canvas/patchercomponent.h"
#include "view/canvas/patcherediting.h"
#include "view/commands/selected.h"
#include "view/inspector_hook.h"
#include "view/commands/selectioninfo.h"

using namespace viewtest;
using tyx::view::PatcherComponent;
using tyx::view::SelectedObjects;

namespace {

// An owner that takes the commands its answers name: it logs each and
// answers the integer given (0 lets the view run its own).
struct owner {
    // The object header comes first, so that a pointer to an owner can also be used as a pointer
    // to an object.
    object ob;
};
// The log is a function's static because the class methods are plain functions without access to
// the fixture. SetUp clears it for each test.
std::vector<std::string> &owner_heard()
{
    static std::vector<std::string> h;
    return h;
}
// Set by a test before it sends a command; SetUp puts it back to 0, the answer that leaves the
// command to the view.
t_atom_long &owner_answer()
{
    static t_atom_long a = 0;
    return a;
}
// The command's answer travels in rv, while the return value is an error code and stays 0. The
// selector is logged even when no result is asked for.
t_max_err owner_copy(owner *, symbol *s, t_atom_long, atom *, atom *rv)
{
    owner_heard().push_back(s->s_name);
    if (rv)
        atom_setlong(rv, owner_answer());
    return 0;
}
// It decides "paste" alone and leaves every other command to the view.
t_atom_long owner_updatecommand(owner *, symbol *s, t_atom_long *handled)
{
    // Leaving handled untouched tells the caller that this answer does not count and that the
    // view's own enabler decides.
    if (s != S("paste"))
        return 0;
    *handled = 1;
    // The answer is always "enabled", whatever the clipboard holds, which lets a test tell it from
    // the view's own answer.
    return 1;
}
object *new_owner()
{
    static tyxtest::PerStart<mclass *> made;
    mclass *c = made.get([] {
        mclass *k = class_new("viewtest_cmdowner", nullptr, nullptr, sizeof(owner), nullptr, 0);
        // The argument type makes the call pass a result atom, which owner_copy needs for its
        // answer. "updatecommand" is untyped and takes its C arguments as they are.
        class_addmethod(k, TYX_METHOD(owner_copy), "copy", A_GIMMEBACK, 0);
        class_addmethod(k, TYX_METHOD(owner_updatecommand), "updatecommand", A_CANT, 0);
        class_register(S("nobox"), k);
        return k;
    });
    return static_cast<object *>(object_alloc(c));
}

// Each test gets a patcher with two boxes of one class, a above b, joined by one cord, and a
// locked view of it. No window is opened. A test that sets o hands the owner to TearDown to free.
class ViewCommands : public Commands {
protected:
    void SetUp() override
    {
        Commands::SetUp();
        p = patcher("@rect 0 0 400 300");
        a = box(p, "@tyxclass viewtest_clipbox @patching_rect 20 20 60 22");
        b = box(p, "@tyxclass viewtest_clipbox @patching_rect 20 80 60 22");
        ASSERT_TRUE(a && b);
        jpatcher_connectobj(p, reinterpret_cast<t_jbox *>(a), 0, reinterpret_cast<t_jbox *>(b), 0,
                            0, 0, 0);
        v = view(p, "viewtest_holder");
        pc = component(v);
        // There is no window to size the component, so it is given its size here.
        pc->setSize(400, 300);
        clip_watched() = v;
        owner_heard().clear();
        owner_answer() = 0;
        // Drops the rows posted during the set-up, so that a test finds only what it caused
        // itself.
        console_takerows();
    }
    void TearDown() override
    {
        if (o) {
            // The view's record lets go of the owner before the owner is freed; otherwise the base
            // class would take down a view that points to a freed object.
            record(v)->owner = nullptr;
            object_free(o);
        }
        Commands::TearDown();
    }
    // Replaces the boxes selected before; an empty list deselects them all. Selected cords are
    // left as they are.
    void select(std::initializer_list<object *> boxes)
    {
        std::vector<atom> at(boxes.size());
        size_t i = 0;
        for (object *x : boxes)
            atom_setobj(&at[i++], x);
        pc->setSelectedBoxes(static_cast<t_atom_long>(at.size()), at.data());
    }
    t_jpatchercontroller *controller()
    {
        return reinterpret_cast<t_jpatchercontroller *>(
            jpatcher_get_controller(reinterpret_cast<object *>(p)));
    }
    t_rect rect(object *x)
    {
        t_rect r;
        jbox_get_patching_rect(reinterpret_cast<t_jbox *>(x), &r);
        return r;
    }
    t_atom_long boxcount() { return jpatcher_get_count(reinterpret_cast<object *>(p)); }
    t_jpatcher *p = nullptr;
    object *a = nullptr, *b = nullptr, *v = nullptr, *o = nullptr;
    PatcherComponent *pc = nullptr;
};

// ---- dispatch

TEST_F(ViewCommands, AnUnregisteredSelectorAndUndoAnswerZeroDoNothingAndPostNothing)
{
    for (const char *name : {"undo", "redo", "nosuchcommand", "encapsulate", "selectall"}) {
        EXPECT_EQ(command(v, name), 0) << name;
        // The enabler answers 0 as well, so a menu item bound to one of these names would be
        // disabled rather than silently do nothing.
        EXPECT_EQ(enabled(v, name), 0) << name;
    }
    EXPECT_EQ(boxcount(), 2);
    EXPECT_TRUE(console_takerows().empty()) << "nothing is posted";
}

TEST_F(ViewCommands, TheSixCommandsAreInTheClassTablesWithTheirEnablers)
{
    for (const char *name : {"cut", "copy", "copycompressed", "paste", "clr", "dup"}) {
        method fn = nullptr, en = nullptr;
        // Here 0 means that the selector was found in the table, so the check on "undo" further
        // down expects a nonzero result.
        EXPECT_EQ(object_getcommand(v, S(name), &fn), 0) << name;
        EXPECT_EQ(object_getenabler(v, S(name), &en), 0) << name;
        EXPECT_TRUE(class_mess(object_class(v), S(name))) << name << " is a method too";
    }
    method none = nullptr;
    EXPECT_NE(object_getcommand(v, S("undo"), &none), 0) << "unbound in this edition";
}

TEST_F(ViewCommands, AnOwnerThatAnswersNonzeroTakesTheCommandElseTheViewRunsIt)
{
    tyx::view::patcherview_test_unlock(v);
    select({a});
    o = new_owner();
    record(v)->owner = o;
    // The value 5 cannot be mistaken for the 0 that the view's own copy answers.
    owner_answer() = 5;
    EXPECT_EQ(command(v, "copy"), 5);
    EXPECT_EQ(owner_heard(), std::vector<std::string>{"copy"});
    EXPECT_FALSE(clip_held()) << "the view's own copy did not run";
    owner_answer() = 0;
    EXPECT_EQ(command(v, "copy"), 0);
    // The owner is asked again for each command and hears it first, even when its answer then
    // leaves the work to the view.
    EXPECT_EQ(owner_heard().size(), 2u);
    EXPECT_NE(clip_text().find("\"boxes\""), std::string::npos) << "the view copied the box";
    // The owner's "updatecommand" decides the commands it says it handles.
    clip_clear();
    EXPECT_EQ(enabled(v, "paste"), 1) << "the owner's answer, the clipboard being empty";
    EXPECT_EQ(enabled(v, "copy"), 1) << "the view's enabler: one box selected";
}

TEST_F(ViewCommands, ACommandWithoutAPatcherComponentDoesNothing)
{
    tyx::view::patcherview_test_unlock(v);
    select({a, b});
    // Kept so that the component can be put back before TearDown, which expects a complete record.
    // Everything else needed to run the commands is in place: the view is unlocked and both boxes
    // are selected.
    PatcherComponent *kept = record(v)->component;
    record(v)->component = nullptr;
    for (const char *name : {"cut", "copy", "paste", "clr", "dup"}) {
        EXPECT_EQ(command(v, name), 0) << name;
        EXPECT_EQ(enabled(v, name), 0) << name;
    }
    record(v)->component = kept;
    EXPECT_EQ(boxcount(), 2);
    EXPECT_FALSE(clip_held());
}

// ---- enablers

TEST_F(ViewCommands, LockedWithNoFocusedBoxTheBoundCommandsAreDisabledAndDoNothing)
{
    // A known text on the clipboard shows up a cut or copy that ran in spite of being disabled,
    // because it would have replaced it.
    clip_set("plain words");
    for (const char *name : {"cut", "copy", "copycompressed", "paste", "clr", "dup"}) {
        EXPECT_EQ(enabled(v, name), 0) << name;
        // Sent although it is disabled: the command itself has to hold back, not just its menu
        // item.
        command(v, name);
    }
    EXPECT_TRUE(clip_heard().empty());
    EXPECT_EQ(boxcount(), 2);
    EXPECT_EQ(clip_text(), "plain words");
}

TEST_F(ViewCommands, WhileABoxIsEditedItsEditorEnablesTheCommandsAndPasteGoesByTheClipboard)
{
    object *e = box(p, "@tyxclass viewtest_clipedit @patching_rect 200 20 60 22");
    // Starting the edit needs neither a window nor an unlocked view, and from here the editor
    // decides the enablers instead of the selection.
    ASSERT_TRUE(pc->beginEditBox(e, nullptr));
    for (const char *name : {"cut", "copy", "copycompressed", "clr", "dup"})
        EXPECT_EQ(enabled(v, name), 1) << name;
    // While text is edited, paste is meant for words. A patcher's dictionary is text too, but it
    // describes boxes, so paste is refused for it.
    const struct {
        const char *text;
        bool held;
        t_atom_long paste;
    } cases[] = {
        {"plain words", true, 1},
        {"{ \"boxes\" : [ ] }", true, 0}, // a patcher's dictionary
        {"", false, 0},
    };
    for (const auto &c : cases) {
        clip_clear();
        // With held false the clipboard stays cleared, which is not the same as holding an empty
        // string.
        if (c.held)
            clip_set(c.text);
        EXPECT_EQ(enabled(v, "paste"), c.paste) << c.text;
    }
    pc->endEditBox();
}

TEST_F(ViewCommands, UnlockedTheEnablersCountTheSelectionAndPasteTakesPatcherForms)
{
    tyx::view::patcherview_test_unlock(v);
    EXPECT_EQ(enabled(v, "copy"), 0);
    EXPECT_EQ(enabled(v, "clr"), 0);
    select({a, b});
    // These enablers answer with the number of selected boxes, while the one for "clr" answers
    // just 1. Callers should test for nonzero rather than for 1.
    EXPECT_EQ(enabled(v, "copy"), 2);
    EXPECT_EQ(enabled(v, "dup"), 2);
    EXPECT_EQ(enabled(v, "clr"), 1);
    clip_set("plain words");
    // The reverse of the editing case above: an unlocked view pastes boxes, so plain words do not
    // enable it.
    EXPECT_EQ(enabled(v, "paste"), 0);
    command(v, "copy");
    EXPECT_EQ(enabled(v, "paste"), 1) << "the copied boxes";
}

// ---- an unlocked view's operations

TEST_F(ViewCommands, TwoDuplicatesWithTheCopiesMovedBetweenKeepTheDisplacement)
{
    tyx::view::patcherview_test_unlock(v);
    select({a});
    command(v, "dup");
    ASSERT_EQ(boxcount(), 3);
    ASSERT_EQ(pc->boxselectcount(), 1) << "the copy is selected";
    // Gathers the selected boxes as atoms, in the form that jpatchercontroller_moveboxes takes
    // below.
    SelectedObjects first(*pc, SelectedObjects::Boxes);
    object *copy = first.at(0);
    ASSERT_NE(copy, a);
    t_rect ra = rect(a), rc = rect(copy);
    // The user moves the copy 40 right and 10 down of where it came.
    ASSERT_EQ(
        jpatchercontroller_moveboxes(controller(), 1, first.atoms, S("patching_rect"), 40, 10), 0);
    // Read again because the move has made the earlier rectangle out of date.
    rc = rect(copy);
    // The distance from the original to its moved copy. If the copy came d to the right, it is now
    // d + 40 to the right, and the second copy must lie d + 40 from the first.
    double dx = rc.x - ra.x, dy = rc.y - ra.y;
    command(v, "dup");
    ASSERT_EQ(boxcount(), 4);
    SelectedObjects second(*pc, SelectedObjects::Boxes);
    ASSERT_EQ(second.count, 1);
    // The second duplicate becomes the selection in its turn, so this is the newest box.
    t_rect r2 = rect(second.at(0));
    EXPECT_DOUBLE_EQ(r2.x - rc.x, dx);
    EXPECT_DOUBLE_EQ(r2.y - rc.y, dy);
}

TEST_F(ViewCommands, DupInALockedViewLeavesThePatcherTheSelectionAndTheSpanAlone)
{
    select({a});
    command(v, "dup");
    EXPECT_EQ(boxcount(), 2);
    // No duplicate has been made in this view, so the four numbers of the span are still zero.
    const double *span = pc->getLastDuplicateSpan();
    EXPECT_EQ(span[0] + span[1] + span[2] + span[3], 0);
}

TEST_F(ViewCommands, NoBoxCanMoveForwardWhenEveryBoxIsSelected)
{
    // Sets what the test boxes answer when asked whether they can move forward.
    moves_forward() = 1;
    select({a, b});
    // With all boxes selected, none is left for them to move in front of, so their own answers do
    // not matter.
    EXPECT_FALSE(pc->canAnySelectedMoveForward()) << "even though each box answers yes";
    select({a});
    EXPECT_TRUE(pc->canAnySelectedMoveForward());
    moves_forward() = 0;
    EXPECT_FALSE(pc->canAnySelectedMoveForward());
}

TEST_F(ViewCommands, ClearingABoxAndASelectedCordIsOneUndoableStep)
{
    tyx::view::patcherview_test_unlock(v);
    auto *jp = reinterpret_cast<t_jpatcher *>(p);
    // "t b b" has two outlets: the first goes to the box that will be cleared, the second to one
    // that stays.
    auto *from = reinterpret_cast<t_jbox *>(box(p, "@tyxclass newobj @text \"t b b\""));
    auto *to = reinterpret_cast<t_jbox *>(box(p, "@tyxclass newobj @text \"print x\""));
    auto *other = reinterpret_cast<t_jbox *>(box(p, "@tyxclass newobj @text \"print y\""));
    ASSERT_TRUE(from && to && other);
    jpatcher_connectobj(jp, from, 0, to, 0, 0, 0, 0);
    jpatcher_connectobj(jp, from, 1, other, 0, 0, 0, 0);
    // Three cords and five boxes, counting the two boxes and the cord made in SetUp.
    const t_atom_long cords = linklist_getsize(jp->lines), boxes = boxcount();
    // The cord to "other" selected, and the box "to", which takes its own.
    atom cord;
    // A valid cord to begin with; the loop then replaces it by the one that ends in "other".
    atom_setobj(&cord, linklist_getindex(jp->lines, 0));
    for (void *l : linklist_items(jp->lines))
        if (jpatchline_get_box2(static_cast<object *>(l)) == &other->b_ob)
            atom_setobj(&cord, l);
    pc->setSelectedLines(1, &cord);
    select({&to->b_ob});
    command(v, "clr");
    EXPECT_EQ(boxcount(), boxes - 1);
    // Two cords go: the selected one, and the one that loses its end when the box "to" is cleared.
    // Of three, the cord from SetUp remains.
    EXPECT_EQ(linklist_getsize(jp->lines), cords - 2);
    ASSERT_EQ(jpatchercontroller_undo(controller()), 0);
    EXPECT_EQ(boxcount(), boxes);
    EXPECT_EQ(linklist_getsize(jp->lines), cords) << "one undo puts both back";
}

TEST_F(ViewCommands, TheSelectionSummaryCountsBoxesCordsAndClasses)
{
    // Filled anew by each call below, so one structure serves for the empty, the uniform and the
    // mixed selection.
    tyx::view::_pvselinfo info;
    pc->menu_selectioninfo(&info);
    EXPECT_EQ(info.boxes, 0);
    // With nothing selected the colour index is -1 and oneclass is 0, so an empty selection does
    // not count as one of a single class.
    EXPECT_EQ(info.colorindex, -1);
    EXPECT_EQ(info.oneclass, 0);
    select({a, b});
    pc->menu_selectioninfo(&info);
    EXPECT_EQ(info.boxes, 2);
    EXPECT_EQ(info.clickable, 2);
    EXPECT_EQ(info.oneclass, 1);
    EXPECT_EQ(info.editing, 0);
    object *other = box(p, "@tyxclass viewtest_plainbox @patching_rect 200 20 60 22");
    select({a, other});
    pc->menu_selectioninfo(&info);
    EXPECT_EQ(info.oneclass, 0);
}

TEST_F(ViewCommands, TheEncapsulateCommandsEditOnlyAnUnlockedView)
{
    auto *x = record(v);
    select({a, b});
    // Called directly because "encapsulate" has no entry in the command tables; sent by name it
    // would answer 0 and do nothing.
    tyx::view::patcherview_encapsulate(x, S("encapsulate"), 0, nullptr, nullptr);
    EXPECT_EQ(boxcount(), 2) << "locked";
    tyx::view::patcherview_test_unlock(v);
    select({a, b});
    tyx::view::patcherview_encapsulate(x, S("encapsulate"), 0, nullptr, nullptr);
    ASSERT_EQ(boxcount(), 1) << "one \"p\" box";
    // Nothing is selected between the two calls, so this one works on what encapsulating left
    // selected.
    tyx::view::patcherview_deencapsulate(x, S("deencapsulate"), 0, nullptr, nullptr);
    EXPECT_EQ(boxcount(), 2) << "opened out again";
}

// The enablers no name is bound to rename and mark the items of whatever
// command asks them: the shipped Edit menu's stand in.
TEST_F(ViewCommands, UnboundEnablersGiveTheirItemsTextsAndMarks)
{
    int16_t path = tyx::files::path_registerposix(TYX_TEST_INTERFACES);
    ASSERT_EQ(jmenu_interface_fromfile("tyxinterface.json", path), 0);
    _jcommand *cut = jcommand_lookup(S("cut"));
    ASSERT_TRUE(cut && cut->menus && !cut->menus->empty());
    // Reads the item's present text from the first menu that holds the command, so each call shows
    // what the last enabler wrote.
    auto text = [&] {
        char t[257] = "";
        for (t_jmenuitem *e : *cut->menus->front()->entries)
            if (e->command == cut)
                jmenuitem_gettext(e, t);
        return std::string(t);
    };
    auto *x = record(v);
    select({a});
    // With a single box selected, the text names its class. Without a selection, as in the
    // reference case below, it falls back to a general wording.
    EXPECT_EQ(tyx::view::patcherview_help_enable(x, S("cut")), 1);
    EXPECT_EQ(text(), "Open viewtest_clipbox Help");
    select({});
    tyx::view::patcherview_reference_enable(x, S("cut"));
    EXPECT_EQ(text(), "Reference on Selected Object");
    // Undo's text: the label alone until the controller has a step.
    tyx::view::patcherview_undo_settext(x, S("cut"), S("canundo"), S("topundoname"));
    EXPECT_EQ(text(), "Cut");
    atom box;
    atom_setobj(&box, a);
    // The move gives the controller its first step, whose name then follows the label.
    ASSERT_EQ(jpatchercontroller_moveboxes(controller(), 1, &box, S("patching_rect"), 5, 5), 0);
    tyx::view::patcherview_undo_settext(x, S("cut"), S("canundo"), S("topundoname"));
    EXPECT_EQ(text(), std::string("Cut ") + jpatchercontroller_topundoname(controller()));
    // Marks by the view's states.
    EXPECT_EQ(tyx::view::patcherview_presentation_enable(x, S("cut")), 1);
    EXPECT_EQ(cut->state, 0);
    // The state is set in the record itself, since the test is about the mark and not about
    // switching to presentation.
    x->presentation = 1;
    tyx::view::patcherview_presentation_enable(x, S("cut"));
    EXPECT_EQ(cut->state, 1);
    x->presentation = 0;
    // The view was not unlocked in this test, so the enabler has to answer 0.
    EXPECT_EQ(tyx::view::patcherview_unlocked_enable(x, S("cut")), 0) << "locked";
}

// The scale commands open the scaling frame in their mode, close it when
// it is open in that mode, switch it otherwise, and their items are marked
// by the mode open.
TEST_F(ViewCommands, TheScaleCommandsToggleTheScalingFrameByModeAndMarkTheirItems)
{
    int16_t path = tyx::files::path_registerposix(TYX_TEST_INTERFACES);
    ASSERT_EQ(jmenu_interface_fromfile("tyxinterface.json", path), 0);
    _jcommand *item = jcommand_lookup(S("cut"));
    ASSERT_NE(item, nullptr);
    tyx::view::patcherview_test_unlock(v);
    select({a, b});
    ASSERT_NE(pc->getEditing(), nullptr);
    auto *x = record(v);
    auto marks = [&] {
        tyx::view::patcherview_scale_enable(x, S("cut"));
        int scale = item->state;
        tyx::view::patcherview_scalespace_enable(x, S("cut"));
        return std::make_pair(scale, static_cast<int>(item->state));
    };
    // One command and its outcome: size picks menu_scale over menu_scalespace, mode is what the
    // frame must be in afterwards, with -1 for closed, and marked holds the two marks.
    struct step {
        bool size;
        int mode;
        std::pair<int, int> marked;
    } steps[] = {{true, 1, {1, 0}},
                 {false, 0, {0, 1}},
                 {false, -1, {0, 0}},
                 {true, 1, {1, 0}},
                 {true, -1, {0, 0}}};
    // The steps share one frame, so their order matters: open in mode 1, switch to mode 0, close
    // by repeating the command, open in mode 1 again, close.
    for (const step &s : steps) {
        if (s.size)
            pc->menu_scale();
        else
            pc->menu_scalespace();
        EXPECT_EQ(pc->getEditing()->getScaleToolMode(), s.mode) << s.size;
        EXPECT_EQ(marks(), s.marked) << s.size << " " << s.mode;
    }
}

// Static for the same reason as the owner's log: the hook is a plain function and cannot reach the
// test's locals.
std::vector<std::string> &inspected()
{
    static std::vector<std::string> v;
    return v;
}
// Notes the selector and the count, and keeps none of the atoms, which belong to the caller.
void record_inspector(object *, symbol *s, t_atom_long argc, atom *)
{
    inspected().push_back(std::string(s->s_name) + " " + std::to_string(argc));
}

TEST_F(ViewCommands, TheInspectorFunctionOpensTheSharedWindowOnTheObjects)
{
    inspected().clear();
    // The hook is shared by the process, so the previous function is kept and put back once both
    // calls are made.
    tyx::view::inspector_fn was = tyx::view::set_inspector(record_inspector);
    atom two[2];
    atom_setobj(two, a);
    atom_setobj(two + 1, b);
    tyx::view::patcherview_inspector(record(v), S("nameinspector"), 2, two);
    // The same array with a count of 1 passes just the first box.
    tyx::view::patcherview_inspector(record(v), S("inspector"), 1, two);
    tyx::view::set_inspector(was);
    EXPECT_EQ(inspected(), (std::vector<std::string>{"nameinspector 2", "inspector 1"}));
}

// ---- a second view

TEST(NewView, TheSecondWindowGoesToTheSideWithMoreRoomKeptInsideTheMonitor)
{
    // The placement is worked out from two rectangles alone, so this test needs no fixture, view
    // or running application.
    const t_rect monitor = {0, 0, 1000, 800};
    // For {50, 600} there is 350 free on the right and 50 on the left. The place after the gap,
    // 660, would run past 1000, so x becomes 1000 - 10 - 600 = 390. For {400, 500} the left has
    // more room, but 400 - 10 - 500 = -110 is held at 10.
    const struct {
        double x, width, expected;
    } cases[] = {
        {100, 300, 410}, // more room right: 10 to the right
        {50, 600, 390},  // right, pulled back to end 10 inside
        {600, 300, 290}, // more room left: 10 to the left
        {400, 500, 10},  // left, kept 10 inside the left edge
    };
    for (const auto &c : cases) {
        t_rect r = tyx::view::patcherview_newviewrect({c.x, 50, c.width, 200}, monitor);
        EXPECT_EQ(r.x, c.expected) << c.x << " " << c.width;
        EXPECT_EQ(r.y, 50);
        EXPECT_EQ(r.width, c.width);
    }
}

// ---- the patcher's file messages

TEST_F(ViewCommands, AnAbstractionThatMayNotBeEditedOffersToOpenItsOriginal)
{
    object *sub = box(p, "@tyxclass newobj @text \"p [inner]\" @patching_rect 200 100 60 22");
    ASSERT_NE(sub, nullptr);
    // The patcher inside the box, which answers the messages below; sub is the box around it.
    object *inner = jbox_get_object(reinterpret_cast<t_jbox *>(sub));
    ASSERT_TRUE(jpatcher_is_patcher(inner));
    t_atom_long choice = 0;
    symbol *label = nullptr;
    object_method(inner, S("contextmenu"), &choice, &label);
    EXPECT_EQ(choice, 0) << "an editable subpatcher offers nothing";
    // Set directly to put the subpatcher in the state of an abstraction that may not be edited,
    // without loading one from a file.
    reinterpret_cast<t_jpatcher *>(inner)->noedit = 1;
    object_method(inner, S("contextmenu"), &choice, &label);
    EXPECT_EQ(choice, 1);
    ASSERT_NE(label, nullptr);
    EXPECT_STREQ(label->s_name, "Open Original \"inner\"");
    // The subpatcher lives inside its parent and was not loaded from a file, so there is no
    // original to open and the call fails with -1.
    EXPECT_EQ(jpatcher_openoriginal(reinterpret_cast<t_jpatcher *>(inner)), -1) << "no file";
    // Mended: the box passes its own selector on where the patcher's
    // "pupdate" expects an object; the patcher lets what is none be.
    object_method(sub, S("bpupdate"), S("bpupdate"));
    EXPECT_TRUE(console_takerows().empty());
}

TEST_F(ViewCommands, ListFilesPostsTheHeadingAndTheEnd)
{
    // The heading ends with the patcher's name, so a known one is set to make the text
    // predictable.
    p->name = S("main");
    object_method(p, S("listfiles"));
    // No line stands between the heading and the end, as neither test box adds an entry.
    EXPECT_EQ(
        tyxtest::row_texts(),
        (std::vector<std::string>{"Externals and subpatcher files for main:", "--------------"}));
}

} // namespace
