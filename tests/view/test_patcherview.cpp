// The patcher view object: made only with a patcher, counted, its grid from
// the patcher and the preferences, its window (the window object, or a
// holder of another class with no frame), its close protocol against the
// real window object with a scripted save answer, the window commands and
// hiding, the setters that need values, and the drawing context.
#include "support/alerts.h"
#include "tyx/alerts.h"
#include "tyx/jgraphics.h"
#include "tyx/patcherview.h"
#include "kernel/messages/msgstack_internal.h"
#include "patcher/cords/patcher_cords.h"
#include "tyx/preferences.h"
#include "view_fixture.h"

using namespace viewtest;

namespace {

// Joins outlet 0 of one box to inlet 0 of the other. Both objects are cast to boxes unchecked, so
// pass only boxes made in this patcher.
void cord(t_jpatcher *p, object *from, object *to)
{
    jpatcher_connectobj(p, reinterpret_cast<t_jbox *>(from), 0, reinterpret_cast<t_jbox *>(to), 0,
                        0, 0, 0);
}

TEST_F(Views, AViewNeedsAPatcherObjectAndIsCountedWhileItLives)
{
    // A baseline, since other views may already be alive: the checks below compare against it
    // rather than against fixed numbers.
    t_atom_long before = tyx::view::patcherview_count();
    atom bad[2];
    atom_setlong(bad, 3);
    atom_setobj(bad + 1, nullptr);
    EXPECT_EQ(object_new_typed(S("nobox"), S("patcherview"), 0, nullptr), nullptr);
    // Three refusals: no argument at all, a number where an object is wanted, and an atom of the
    // object type that holds null.
    EXPECT_EQ(object_new_typed(S("nobox"), S("patcherview"), 1, bad), nullptr);
    EXPECT_EQ(object_new_typed(S("nobox"), S("patcherview"), 1, bad + 1), nullptr);
    EXPECT_EQ(tyx::view::patcherview_count(), before);

    t_jpatcher *p = patcher();
    object *a = view(p);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(instances(), before + 1);
    object *b = view(p);
    EXPECT_EQ(instances(), before + 2);
    EXPECT_EQ(jpatcher_getnumviews(p), 2);
    // The views form a chain in the order they were made, which a null ends.
    EXPECT_EQ(object_attr_getobj(a, S("nextview")), b);
    EXPECT_EQ(object_attr_getobj(b, S("nextview")), nullptr);
    object_free(a);
    EXPECT_EQ(instances(), before + 1);
    EXPECT_EQ(jpatcher_getnumviews(p), 1);
    object_free(p); // the patcher frees its views
    EXPECT_EQ(instances(), before);
}

TEST_F(Views, TheGridOnOpeningFollowsThePatcherOrElseThePreference)
{
    // Value 0 follows the preference, 1 forces the grid off and 2 forces it on. Row {1, 1, 0} has
    // the preference on, yet the view opens without a grid.
    struct row {
        int onopen;
        char preference, grid;
    } const rows[] = {{0, 0, 0}, {0, 1, 1}, {1, 0, 0}, {1, 1, 0}, {2, 0, 1}, {2, 1, 1}};
    for (const row &r : rows) {
        // Grid and snap get the same preference and the same attribute value, so one expected
        // column serves both. All of it is set before the view is made, because the test is about
        // the state at opening.
        preferences_setchar("gridshowdefault", r.preference);
        preferences_setchar("gridsnapdefault", r.preference);
        std::string words = "@gridonopen " + std::to_string(r.onopen) + " @gridsnaponopen " +
                            std::to_string(r.onopen);
        t_jpatcher *p = patcher(words.c_str());
        object *v = view(p);
        EXPECT_EQ(object_attr_getchar(v, S("grid")), r.grid)
            << "gridonopen " << r.onopen << ", preference " << int(r.preference);
        EXPECT_EQ(object_attr_getchar(v, S("gridsnap")), r.grid);
        object_free(p);
    }
}

TEST_F(Views, AnotherWindowClassHasNoFrameAndShowsThePatcherComponent)
{
    // A visible toolbar of height 30 gives a correction something to act on: if one were applied,
    // the height of 200 set below would not read back as 200.
    t_jpatcher *p = patcher("@toolbarvisible 1 @toolbarheight 30");
    object *v = view(p, "viewtest_holder");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(record(v)->frame, nullptr);
    EXPECT_EQ(holder_log().front(), "new 1"); // the view alone
    // The component can be had in two ways, through an out pointer here and as the return value of
    // "patchercomponent" below. Both must give the same one.
    juce::Component *content = nullptr;
    object_method(v, S("getcomponent"), &content);
    EXPECT_EQ(content, component(v));
    EXPECT_EQ(object_method(v, S("patchercomponent")), component(v));
    object *h = nullptr;
    object_method(v, S("getholder"), &h);
    EXPECT_EQ(object_classname(h), S("viewtest_holder"));
    // No toolbar correction: the window's rectangle is the view's.
    double r[4] = {10, 20, 300, 200}, w[4] = {0, 0, 0, 0};
    object_attr_setdouble_array(v, S("rect"), 4, r);
    ASSERT_EQ(object_attr_getdouble_array(v, S("windowrect"), 4, w), 4);
    EXPECT_EQ(w[3], 200);
}

TEST_F(Views, SettersThatNeedAValueRefuseNoneAndChangeNothing)
{
    t_jpatcher *p = patcher();
    object *v = view(p, "viewtest_holder");
    // A count of 0 comes with a null pointer, so each setter has to refuse with -1 before it reads
    // an atom.
    for (const char *name : {"visible", "locked", "presentation", "zoomfactor", "rect",
                             "windowrect", "grid", "toolbarvisible", "enablehscroll"})
        EXPECT_EQ(object_attr_setvalueof(v, S(name), 0, nullptr), -1) << name;
    EXPECT_EQ(object_attr_getchar(v, S("visible")), 0);
    // The log still holds just the creation entry, so the refused "visible" did not reach the
    // window.
    EXPECT_EQ(holder_log(), std::vector<std::string>{"new 1"});
    EXPECT_EQ(component(v)->getZoomFactor(), 1.0);
    // "locked" takes a value and keeps the view locked.
    EXPECT_EQ(object_attr_setchar(v, S("locked"), 0), 0);
    EXPECT_TRUE(component(v)->getLocked());
}

TEST_F(Views, TheDrawingContextIsTheViewsOwnAndNoneOutsideAPaint)
{
    t_jpatcher *p = patcher();
    object *v = view(p, "viewtest_holder");
    EXPECT_EQ(patcherview_get_jgraphics(v), nullptr);
    EXPECT_EQ(patcherview_get_jgraphics(nullptr), nullptr);
    EXPECT_EQ(patcherview_set_jgraphics(nullptr, nullptr), -1);
    EXPECT_EQ(patcherview_set_jgraphics(&p->ob, nullptr), -1); // not a view
    auto *g = reinterpret_cast<t_jgraphics *>(&p->ob);
    EXPECT_EQ(patcherview_set_jgraphics(v, g), 0);
    EXPECT_EQ(patcherview_get_jgraphics(v), g);
    patcherview_set_jgraphics(v, nullptr);
}

TEST_F(Views, HidingAHiddenViewSendsNothing)
{
    t_jpatcher *p = patcher();
    // The closebang box feeds a print box, so a closebang that fires shows up as a row reading
    // "bang".
    cord(p, box(p, "@tyxclass newobj @text closebang @patching_rect 10 10 60 20"),
         box(p, "@tyxclass newobj @text \"print shut\" @patching_rect 10 50 60 20"));
    object *v = view(p, "viewtest_holder");
    tyxtest::rows();
    object_method(v, S("invis")); // never shown: nothing
    object_method(v, S("vis"));
    object_method(v, S("invis"));
    object_method(v, S("invis"));
    // Three hides were sent but one bang and one "invis" came out: the first found the view not
    // yet shown and the last found it already hidden.
    EXPECT_EQ(tyxtest::row_texts(), std::vector<std::string>{"bang"});
    EXPECT_EQ(holder_log(), (std::vector<std::string>{"new 1", "vis", "invis"}));
}

// The close protocol of the real window object, without a display: its
// window is none, but it asks the view all it asks.
class Closing : public Views {
protected:
    object *window(object *v)
    {
        object *w = nullptr;
        object_method(v, S("getholder"), &w);
        return w;
    }
    // The message goes to the window object, not to the view, so the window's own questions to the
    // view are part of what is tested.
    void close(object *v) { object_method_typed(window(v), S("close"), 0, nullptr, nullptr); }
    void SetUp() override
    {
        Views::SetUp();
        recorder = std::make_unique<tyxtest::AlertRecorder>(); // after the start
    }
    void TearDown() override
    {
        Views::TearDown();
        // The recorder goes after the base teardown, so alerts raised while the views are torn
        // down still reach it.
        recorder.reset();
    }
    std::unique_ptr<tyxtest::AlertRecorder> recorder;
    tyxtest::AlertRecorder &alerts() { return *recorder; }
};

TEST_F(Closing, TheOnlyWindowOfATopLevelPatcherFreesThePatcherOnceTheCloseHasReturned)
{
    t_jpatcher *p = patcher();
    // Kept apart from the patcher, because the patcher is gone by the last check and must not be
    // read through its pointer then.
    symbol *id = p->patcherid;
    object *v = view(p);
    ASSERT_EQ(object_classname(window(v)), S("jwind"));
    object_method(v, S("vis"));
    close(v);
    // Hidden at once; the view, its window object and the patcher go later.
    EXPECT_EQ(object_attr_getchar(v, S("visible")), 0);
    EXPECT_TRUE(alive(id));
    // The freeing waits in the scheduler. Done inside the close, it would destroy the window
    // object while its own method was still running.
    sched_flush();
    EXPECT_FALSE(alive(id));
    EXPECT_TRUE(alerts().shown.empty());
}

TEST_F(Closing, OneOfTwoWindowsFreesOnlyItsViewWithoutAskingToSave)
{
    t_jpatcher *p = patcher();
    object *a = view(p), *b = view(p);
    object_method(a, S("vis"));
    object_method(b, S("vis"));
    // With unsaved changes present, the empty alert list below shows that the second view is what
    // spares the question.
    p->dirty = 1; // the patcher's own setter keeps it clean in this edition
    close(a);
    sched_flush();
    EXPECT_TRUE(alerts().shown.empty());
    EXPECT_TRUE(alive(p->patcherid));
    EXPECT_EQ(jpatcher_getnumviews(p), 1);
    EXPECT_EQ(jpatcher_getnthview(p, 0), b);
}

TEST_F(Closing, ADirtyPatcherAsksAndTheAnswerDecides)
{
    t_jpatcher *p = patcher();
    symbol *id = p->patcherid;
    object *v = view(p);
    object_method(v, S("vis"));
    p->dirty = 1;
    alerts().answer = ADVISE_CANCEL;
    close(v);
    sched_flush();
    ASSERT_EQ(alerts().shown.size(), 1u);
    EXPECT_TRUE(alive(id));
    // Cancelling leaves everything as it was: the patcher lives and the view stays visible.
    EXPECT_EQ(object_attr_getchar(v, S("visible")), 1);
    alerts().answer = ADVISE_SECOND; // do not save
    close(v);
    sched_flush();
    // The list adds up over both closes. Cancelling did not clear the dirty flag, so the second
    // close asked again, making 2.
    EXPECT_EQ(alerts().shown.size(), 2u);
    EXPECT_FALSE(alive(id));
}

TEST_F(Closing, AWindowExecKeepsTheClosebangAndTheNextActivationBack)
{
    t_jpatcher *p = patcher();
    cord(p, box(p, "@tyxclass newobj @text closebang @patching_rect 10 10 60 20"),
         box(p, "@tyxclass newobj @text \"print shut\" @patching_rect 10 50 60 20"));
    cord(p, box(p, "@tyxclass newobj @text active @patching_rect 100 10 60 20"),
         box(p, "@tyxclass newobj @text \"print front\" @patching_rect 100 50 60 20"));
    object *v = view(p);
    object_method(v, S("vis"));
    tyxtest::rows();
    atom exec;
    atom_setsym(&exec, S("exec"));
    object_method_typed(&p->ob, S("window"), 1, &exec, nullptr);
    // The argument is a plain number carried in a pointer: 1 for activation, 0 for deactivation.
    object_method(v, S("activate"), reinterpret_cast<void *>(1));
    // Lets deferred output arrive first, so that an empty list means nothing was sent rather than
    // not yet sent.
    sched_flush();
    EXPECT_TRUE(tyxtest::row_texts().empty());
    object_method(v, S("activate"), reinterpret_cast<void *>(0));
    sched_flush();
    // The deactivation does print its 0, which also proves that the cord from the active box works
    // and that just the one activation was held back.
    EXPECT_EQ(tyxtest::row_texts(), std::vector<std::string>{"0"});
}

TEST_F(Views, TheTestHookUnlocksAViewTheApplicationKeepsLocked)
{
    // Red is the locked background and blue the editing one, so the current colour tells which
    // state the component draws.
    t_jpatcher *p = patcher("@bgcolor 1. 0. 0. 1.");
    double blue[4] = {0, 0, 1, 1};
    object_attr_setdouble_array(p, S("editing_bgcolor"), 4, blue);
    object *v = view(p, "viewtest_holder");
    EXPECT_TRUE(component(v)->getLocked());
    EXPECT_EQ(component(v)->getCurrentBackgroundColour(), juce::Colours::red);
    tyx::view::patcherview_test_unlock(v);
    EXPECT_FALSE(component(v)->getLocked());
    EXPECT_EQ(component(v)->getCurrentBackgroundColour(), juce::Colour(0xff0000ff));
}

// While the message debugger holds a box's object the only view refuses to
// close and says why; a second view may close.
TEST_F(Views, ABoxHeldByTheDebuggerForbidsClosingTheOnlyView)
{
    t_jpatcher *p = patcher();
    object *b = box(p, "@tyxclass newobj @text \"print held\" @patching_rect 10 10 60 20");
    object *v = view(p, "viewtest_holder");
    // Null means there is no objection to closing. This is the state before the debugger holds
    // anything.
    EXPECT_EQ(object_method(v, S("forbidclose")), nullptr);
    msg_stack *s = msg_stack_current();
    ASSERT_NE(s, nullptr);
    // The node lives on this function's stack and must be out of the message stack again before
    // the test returns.
    msg_stack_node node{};
    // The entry names the object inside the box, not the box itself, so the view has to match its
    // boxes by their inner objects.
    node.n_dst = reinterpret_cast<t_jbox *>(b)->b_object;
    msg_stack_node *first = s->s_first;
    s->s_first = &node; // a message the debugger holds on its way to the box
    tyxtest::rows();
    EXPECT_NE(object_method(v, S("forbidclose")), nullptr);
    EXPECT_TRUE(tyxtest::posted(tyxtest::ERROR,
                                "patcher cannot be closed because objects are in use by debugger"));
    object *other = view(p, "viewtest_holder");
    // The node is still in place here, so it is the second view alone that lifts the refusal.
    EXPECT_EQ(object_method(v, S("forbidclose")), nullptr);
    // Puts the former head back before anything is freed, so no later code finds the local node.
    s->s_first = first;
    object_free(other);
}

} // namespace
