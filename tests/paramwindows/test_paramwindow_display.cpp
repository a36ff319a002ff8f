// The "Parameter Objects" window on a private X server: a patcher window
// whose data box shows the table of the patcher's parameters, opened by a
// double click on a tester's box in its patcher's window, one for the hub
// however often it is summoned, reopened where it was closed and, after a
// restart, at the first rectangle again.
#include "display_fixture.h"

#include "boxes/objectbox_fixture.h"
#include "dataview/component/dataviewcomponent_internal.h"
#include "parameter/paramhub_internal.h"
#include "parameter/paramrecord_internal.h"
#include "parameter/windows/paramwindow_internal.h"
#include "sched/qelem_internal.h"
#include "shell/windows/jwind_internal.h"
#include "shell/windows/toplevel_internal.h"
#include "tyx/attr.h"
#include "tyx/dispatch.h"
#include "tyx/jdataview.h"
#include "tyx/jgeometry.h"
#include "tyx/obex.h"
#include "tyx/windows.h"
#include "support/xinput.h"
#include "tyx/jbox.h"
#include "tyx/jpatcher.h"

using namespace paramtest;

namespace {

using patchertest::S;

class ParamWindowOnDisplay : public ParamOnDisplay {
protected:
    void SetUp() override
    {
        ParamOnDisplay::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        make_patcher();
    }
    void before_shutdown() override
    {
        if (p)
            object_free(p);
        p = nullptr;
    }
    void make_patcher()
    {
        p = patchertest::empty_patcher();
        for (const char *name : {"osc", "vol", "pan"}) {
            t_jbox *b = patchertest::object_box(p, "param_tester");
            ASSERT_TRUE(b);
            object *o = b->b_object;
            atom a;
            atom_setlong(&a, 1);
            object_attr_setvalueof(o, S("parameter_enable"), 1, &a);
            void *v = object_attr_get(o, S("valueof"));
            atom_setlong(&a, 0);
            object_attr_setvalueof(v, S("parameter_linknames"), 1, &a);
            object_attr_setsym(v, S("parameter_longname"), S(name));
            testers.push_back(o);
            boxes.push_back(b);
        }
        sched_dequeue();
    }
    t_param_hub *hub()
    {
        void *h = nullptr;
        object_obex_lookup(p, S("_parameter_hub"), &h);
        return static_cast<t_param_hub *>(h);
    }
    // The top-level windows titled "Parameter Objects" on the desktop.
    std::vector<t_jwind *> windows()
    {
        std::vector<t_jwind *> out;
        for (t_atom_long i = 0; i < jwind_getcount(); ++i) {
            t_jwind *w = jwind_getat(i);
            tyx::shell::TyxTopLevelWindow *top = w ? w->window : nullptr;
            if (top && top->isOnDesktop() && top->getName() == "Parameter Objects")
                out.push_back(w);
        }
        return out;
    }
    juce::Rectangle<int> owner_rect(t_jwind *w) { return w->window->getOwnerRect(); }

    t_jpatcher *p = nullptr;
    std::vector<object *> testers;
    std::vector<t_jbox *> boxes;
};

TEST_F(ParamWindowOnDisplay, DoubleClickingATesterOpensTheTableOfTheParameters)
{
    // The view's double click reaches the tester's "dblclick".
    object_method(testers[1], S("dblclick"));
    ASSERT_TRUE(wait_until([this] { return windows().size() == 1; }));
    t_jwind *w = windows()[0];
    EXPECT_TRUE(wait_until([w] { return w->window->isVisible(); }));
    // The window shows the patcher's view; the data box holds the table.
    auto *x = reinterpret_cast<t_param_hub_window *>(hub()->window);
    ASSERT_TRUE(x && x->view);
    EXPECT_EQ(object_classname(x->view), S("patcherview"));
    juce::Component *c = nullptr;
    object_method(x->view, S("getcontainedcomponent"), x->databox, &c);
    auto *table = dynamic_cast<tyx::dataview::DataViewComponent *>(c);
    ASSERT_TRUE(table);
    EXPECT_TRUE(wait_until([table] { return table->isShowing(); }));
    EXPECT_EQ(table->getTopLevelComponent(), w->window);
    pump(50);
    EXPECT_EQ(table->getNumRows(), 3);
    EXPECT_EQ(owner_rect(w), juce::Rectangle<int>(100, 100, 700, 300));
    // The table fills the window.
    EXPECT_EQ(table->getWidth(), 700);

    // An edit of a cell reaches the box's parameter.
    object *dv = reinterpret_cast<t_param_hub_windata *>(x->databox)->dv;
    t_param_object *r = tyx::parameter::record_of(testers[2]);
    atom a;
    atom_setsym(&a, S("Int"));
    jdataview_setcellvalue(dv, S("parameter_type"), r, 1, &a);
    EXPECT_EQ(object_attr_getlong(object_attr_get(testers[2], S("valueof")), S("parameter_type")),
              PARAM_TYPE_INT);
}

TEST_F(ParamWindowOnDisplay, ADoubleClickOnATestersBoxInItsPatchersWindowOpensTheTable)
{
    // The testers' patcher in its own window, the middle tester moved clear.
    t_rect r = {40, 40, 60, 22};
    jbox_set_patching_rect(boxes[1], &r);
    object *pobj = reinterpret_cast<object *>(p);
    object_method(pobj, S("vis"));
    object *view = jpatcher_get_firstview(pobj);
    ASSERT_TRUE(view);
    juce::Component *piece = nullptr;
    object_method(view, S("boxcomponent"), boxes[1], &piece);
    ASSERT_TRUE(piece);
    ASSERT_TRUE(wait_until([piece] { return piece->isShowing(); }));
    pump(50);
    tyxtest::xinput input(x.display);
    ASSERT_TRUE(input.ok());
    juce::Point<int> at = piece->getScreenBounds().getCentre();
    input.move(at.x, at.y);
    pump(30);
    for (int i = 0; i < 2; i++) {
        input.button(true);
        pump(10);
        input.button(false);
        pump(10);
    }
    ASSERT_TRUE(wait_until([this] { return windows().size() == 1; }));
    EXPECT_NE(hub()->window, nullptr);
}

TEST_F(ParamWindowOnDisplay, SummoningTwiceLeavesOneWindow)
{
    object_method(testers[0], S("dblclick"));
    ASSERT_TRUE(wait_until([this] { return windows().size() == 1; }));
    object_method(testers[2], S("dblclick"));
    object_method(hub(), S("show_window"));
    pump(100);
    EXPECT_EQ(windows().size(), 1u);
}

TEST_F(ParamWindowOnDisplay, AClosedWindowOpensAgainWhereItWasAndAfterARestartAtTheStart)
{
    object_method(hub(), S("show_window"));
    ASSERT_TRUE(wait_until([this] { return windows().size() == 1; }));
    t_jwind *w = windows()[0];
    t_rect r = {50, 60, 800, 400};
    object_method(w, S("setrect"), &r);
    ASSERT_TRUE(
        wait_until([&] { return owner_rect(w) == juce::Rectangle<int>(50, 60, 800, 400); }));
    // Closed as its close button closes it.
    object_method_typed(w, S("close"), 0, nullptr, nullptr);
    // The patcher goes once the close has returned.
    for (int i = 0; i < 4; ++i)
        sched_dequeue();
    pump(50);
    EXPECT_EQ(hub()->window, nullptr);
    EXPECT_TRUE(windows().empty());

    object_method(hub(), S("show_window"));
    ASSERT_TRUE(wait_until([this] { return windows().size() == 1; }));
    w = windows()[0];
    EXPECT_TRUE(
        wait_until([&] { return owner_rect(w) == juce::Rectangle<int>(50, 60, 800, 400); }));
    EXPECT_EQ(owner_rect(w), juce::Rectangle<int>(50, 60, 800, 400));
    auto *x = reinterpret_cast<t_param_hub_window *>(hub()->window);
    ASSERT_TRUE(x && x->patcher);
    double defrect[4] = {};
    object_attr_getdouble_array(x->patcher, S("defrect"), 4, defrect);
    EXPECT_EQ(std::vector<double>(defrect, defrect + 4), (std::vector<double>{50, 60, 800, 400}))
        << "the patcher of the new window opens at the kept rectangle";

    // A new start of the system: the first rectangle again.
    object_free(p);
    p = nullptr;
    pump(30);
    tyx_test_shutdown();
    tyx_test_startup();
    tyx_test_ready();
    make_patcher();
    object_method(hub(), S("show_window"));
    ASSERT_TRUE(wait_until([this] { return windows().size() == 1; }));
    w = windows()[0];
    EXPECT_TRUE(
        wait_until([&] { return owner_rect(w) == juce::Rectangle<int>(100, 100, 700, 300); }));
}

} // namespace

namespace {

TEST_F(ParamWindowOnDisplay, AWindowOpenAtTheShutDownGoesWithTheSystem)
{
    object_method(hub(), S("show_window"));
    ASSERT_TRUE(wait_until([this] { return windows().size() == 1; }));
    // The patcher and its window are left to the shut-down.
    p = nullptr;
}

} // namespace
