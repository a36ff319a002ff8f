// A patcher view's geometry without a window: the values it refuses (the
// view unchanged after each), the visible canvas set by fitting a rectangle
// (with and without scroll bars), the zoom in single precision through the
// plug-in accessors, the toolbar's share of the window, the titles of
// subpatchers, the selection attributes with nothing selected, the
// conversion and visible-rectangle methods, and the initial position.
#include <cmath>
#include <limits>

#include "files/paths/path_internal.h"
#include "patcher/editing/controller_internal.h"
#include "shell/menus/command_internal.h"
#include "tyx/patcherview.h"
#include "view/frame/patcherframe.h"
#include "view/patcherview/patcherview_geometry.h"
#include "view_fixture.h"

using namespace viewtest;

namespace {

// "canvastoscreen" takes its canvas point by value, so it is called through
// its own type (a raw call carries no doubles).
void to_screen(object *v, double cx, double cy, t_atom_long *sx, t_atom_long *sy)
{
    using fn = void (*)(object *, double, double, t_atom_long *, t_atom_long *);
    reinterpret_cast<fn>(object_getmethod(v, S("canvastoscreen")))(v, cx, cy, sx, sy);
}

// A view of 400 by 300 pixels held by the test's window class.
class Geometry : public Views {
protected:
    void SetUp() override
    {
        Views::SetUp();
        p = patcher();
        v = view(p, "viewtest_holder");
        pc = component(v);
        pc->setSize(400, 300);
        holder()->rect = {10, 20, 400, 300};
    }
    struct holder *holder()
    {
        object *h = nullptr;
        object_method(v, S("getholder"), &h);
        return reinterpret_cast<struct holder *>(h);
    }
    std::vector<double> get(const char *name, int n = 4)
    {
        std::vector<double> d(static_cast<size_t>(n), -1);
        object_attr_getdouble_array(v, S(name), n, d.data());
        return d;
    }
    t_jpatcher *p = nullptr;
    object *v = nullptr;
    tyx::view::PatcherComponent *pc = nullptr;
};

atom num(double d)
{
    atom a;
    atom_setfloat(&a, d);
    return a;
}
atom whole(t_atom_long n)
{
    atom a;
    atom_setlong(&a, n);
    return a;
}
atom word(const char *s)
{
    atom a;
    atom_setsym(&a, gensym(s));
    return a;
}

TEST_F(Geometry, BadValuesAreRefusedAndChangeNothing)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct row {
        const char *attr;
        std::vector<atom> value;
    } const rows[] = {
        {"rect", {num(1), num(2), num(3)}},
        {"rect", {num(1), num(2), word("wide"), num(4)}},
        {"windowrect", {num(1), num(2), num(3)}},
        {"visiblecanvasrect", {num(0), num(0), num(100)}},
        {"visiblecanvasrect", {num(0), num(0), num(0), num(100)}},
        {"visiblecanvasrect", {num(0), num(0), num(100), num(-5)}},
        {"visiblecanvasrect", {num(0), num(0), num(nan), num(100)}},
        {"visiblecanvasrect", {num(0), word("top"), num(100), num(100)}},
        {"zoomfactor", {num(0)}},
        {"zoomfactor", {num(-2)}},
        {"zoomfactor", {num(inf)}},
        {"zoomfactor", {num(nan)}},
        {"zoomfactor", {num(1e300)}}, // infinite in single precision
        {"zoomfactor", {word("big")}},
        {"enablehscroll", {num(1)}},
        {"enablehscroll", {word("on")}},
        {"enablevscroll", {num(0)}},
    };
    object_attr_setchar(v, S("enablehscroll"), 1);
    object_attr_setfloat(v, S("zoomfactor"), 1.5);
    // Away from the canvas's origin, where a refused rectangle would go.
    double span[4] = {0, 0, 1000, 800};
    object_attr_setdouble_array(v, S("minimumviewspan"), 4, span);
    pc->doUpdateBounds();
    t_pt at = {30, 20};
    object_method(v, S("scrollto"), &at, static_cast<t_atom_long>(0));
    std::vector<double> visible = get("visiblecanvasrect");
    ASSERT_EQ(visible[0], 30);
    for (const row &r : rows) {
        std::vector<atom> value = r.value;
        EXPECT_EQ(object_attr_setvalueof(v, S(r.attr), static_cast<t_atom_long>(value.size()),
                                         value.data()),
                  -1)
            << r.attr << " " << value.size();
        EXPECT_EQ(holder()->rect.width, 400);
        EXPECT_EQ(holder()->rect.height, 300);
        EXPECT_DOUBLE_EQ(pc->getZoomFactor(), 1.5) << r.attr;
        EXPECT_EQ(get("visiblecanvasrect"), visible) << r.attr;
        EXPECT_EQ(object_attr_getchar(v, S("enablehscroll")), 1);
        EXPECT_EQ(object_attr_getchar(v, S("enablevscroll")), 1);
    }
    // Integers are numbers too.
    atom ints[4] = {whole(5), whole(6), whole(200), whole(100)};
    EXPECT_EQ(object_attr_setvalueof(v, S("rect"), 4, ints), 0);
    EXPECT_EQ(holder()->rect.width, 200);
}

TEST_F(Geometry, AVisibleCanvasRectangleIsFittedIntoTheViewport)
{
    // No bars: twice the viewport's size in both directions is half the
    // zoom, and that canvas is what shows.
    object_attr_setchar(v, S("enablehscroll"), 0);
    object_attr_setchar(v, S("enablevscroll"), 0);
    double twice[4] = {0, 0, 800, 600};
    object_attr_setdouble_array(v, S("visiblecanvasrect"), 4, twice);
    EXPECT_DOUBLE_EQ(object_attr_getfloat(v, S("zoomfactor")), 0.5);
    EXPECT_EQ(get("visiblecanvasrect"), (std::vector<double>{0, 0, 800, 600}));
    double part[4] = {100, 50, 200, 150};
    object_attr_setdouble_array(v, S("visiblecanvasrect"), 4, part);
    EXPECT_DOUBLE_EQ(object_attr_getfloat(v, S("zoomfactor")), 2.0);
    EXPECT_EQ(get("visiblecanvasrect"), (std::vector<double>{100, 50, 200, 150}));

    // Both bars and a rectangle that does not cover the span: the fit is on
    // the viewport less the bars; just too large beside them, it is 1.
    object_attr_setfloat(v, S("zoomfactor"), 1);
    object_attr_setchar(v, S("enablehscroll"), 1);
    object_attr_setchar(v, S("enablevscroll"), 1);
    double t = pc->getViewport()->getScrollBarThickness();
    ASSERT_GT(t, 0);
    double near[4] = {10, 10, 398, 298};
    object_attr_setdouble_array(v, S("visiblecanvasrect"), 4, near);
    EXPECT_EQ(object_attr_getfloat(v, S("zoomfactor")), 1.0);
    double far[4] = {100, 100, 764, 564};
    object_attr_setdouble_array(v, S("visiblecanvasrect"), 4, far);
    float fit = static_cast<float>(std::min((400 - t) / 764, (300 - t) / 564));
    EXPECT_DOUBLE_EQ(object_attr_getfloat(v, S("zoomfactor")), fit);
}

TEST_F(Geometry, AZoomSetThroughTheAccessorReadsBackInSinglePrecision)
{
    patcherview_set_zoomfactor(v, 1.1);
    EXPECT_EQ(patcherview_get_zoomfactor(v), static_cast<double>(1.1f));
    EXPECT_NE(patcherview_get_zoomfactor(v), 1.1);
    EXPECT_DOUBLE_EQ(pc->getZoomFactor(), static_cast<double>(1.1f));
    // The rectangle accessors reach the window's rectangle.
    t_rect r = {0, 0, 0, 0};
    EXPECT_EQ(patcherview_get_rect(v, &r), 0);
    EXPECT_EQ(r.width, 400);
    const t_rect to = {30, 40, 250.25, 150};
    EXPECT_EQ(patcherview_set_rect(v, &to), 0);
    EXPECT_EQ(holder()->rect.x, 30);
    EXPECT_EQ(holder()->rect.width, 250.25);
}

// With the window frame's toolbar shown the view's rectangle keeps its size
// and the window grows by the toolbar (26 pixels, whatever the patcher's
// "toolbarheight").
TEST_F(Geometry, ShowingTheToolbarKeepsTheViewsRectangleAndGrowsTheWindow)
{
    int16_t path = tyx::files::path_registerposix(TYX_TEST_INTERFACES);
    ASSERT_EQ(jmenu_interface_fromfile("tyxinterface.json", path), 0);
    object_attr_setlong(v, S("toolbarheight"), 30);
    object_attr_setsym(v, S("toolbarid"), S("tyxwindow"));
    EXPECT_EQ(tyx::view::patcherview_frametoolbarheight(record(v)), 0) << "no frame";
    object_attr_setchar(v, S("toolbarvisible"), 0);
    EXPECT_EQ(holder()->rect.height, 300);
    ASSERT_NE(tyx::view::patcherframe_new(record(v)), nullptr);
    object_attr_setchar(v, S("toolbarvisible"), 1);
    EXPECT_EQ(get("rect"), (std::vector<double>{10, 20, 400, 300}));
    EXPECT_EQ(get("windowrect"), (std::vector<double>{10, 20, 400, 326}));
    EXPECT_EQ(holder()->rect.height, 326);
    object_attr_setchar(v, S("toolbarvisible"), 0);
    EXPECT_EQ(holder()->rect.height, 300);
    EXPECT_EQ(get("rect"), get("windowrect"));
}

TEST_F(Geometry, ASubpatchersTitleIsBracketedUnlessItMayBeModified)
{
    struct row {
        bool inbox;
        char allowmod, presentation;
        const char *title, *shown;
    } const rows[] = {
        {true, 0, 0, nullptr, "[sub patch]"}, {true, 1, 0, "synth", "synth"},
        {true, 0, 0, "synth", "[synth]"},     {true, 1, 1, nullptr, "sub patch"},
        {false, 0, 0, "synth", "synth"},      {false, 0, 1, nullptr, "sub patch"},
    };
    t_jpatcher *outer = patcher();
    object *b = box(outer, "@tyxclass newobj @text \"print holder\" @patching_rect 10 10 60 20");
    for (const row &r : rows) {
        t_jpatcher *sub = patcher();
        sub->box = r.inbox ? b : nullptr;
        sub->allowmod = r.allowmod;
        if (r.title)
            object_attr_setsym(sub, S("title"), S(r.title));
        object *sv = view(sub, "viewtest_holder");
        object_attr_setchar(sv, S("presentation"), r.presentation);
        EXPECT_EQ(object_attr_getsym(sv, S("title")), S(r.shown)) << r.shown;
        sub->box = nullptr;
        object_free(sub);
    }
}

TEST_F(Geometry, WithNothingSelectedTheFontTargetIsThePatcher)
{
    t_atom_long argc = 0;
    atom *argv = nullptr;
    EXPECT_EQ(object_attr_getvalueof(v, S("selectedboxes"), &argc, &argv), 0);
    EXPECT_EQ(argc, 0);
    EXPECT_EQ(object_attr_getobj(v, S("fonttarget")), &p->ob);
    EXPECT_EQ(object_attr_getobj(v, S("nextview")), nullptr);
}

// Canvas to screen and back, at zoom 1 and 2; either output may be null,
// and a missing input leaves the outputs as they were.
TEST_F(Geometry, ACanvasPointGoesToTheScreenAndBack)
{
    double span[4] = {0, 0, 1000, 800};
    object_attr_setdouble_array(v, S("minimumviewspan"), 4, span);
    pc->doUpdateBounds();
    for (double zoom : {1.0, 2.0}) {
        object_attr_setfloat(v, S("zoomfactor"), zoom);
        t_pt at = {50, 30};
        object_method(v, S("scrollto"), &at, static_cast<t_atom_long>(0));
        double cx = 120, cy = 45;
        t_atom_long sx = -1, sy = -1;
        to_screen(v, cx, cy, &sx, &sy);
        juce::Point<int> local = pc->getLocalPoint(nullptr, juce::Point<int>(int(sx), int(sy)));
        EXPECT_EQ(local, juce::Point<int>(int(70 * zoom), int(15 * zoom))) << zoom;
        double bx = 0, by = 0;
        object_method(v, S("screentocanvas"), sx, sy, &bx, &by);
        EXPECT_DOUBLE_EQ(bx, 120);
        EXPECT_DOUBLE_EQ(by, 45);
        object_method(v, S("screentocanvas"), sx, sy, nullptr, &by);
        object_method(v, S("screentocanvas"), sx, sy, &bx, nullptr);
        to_screen(v, cx, cy, nullptr, nullptr);
        t_atom_long untouched = 7;
        to_screen(v, cx, cy, nullptr, &untouched);
        EXPECT_EQ(untouched, sy);
    }
    // The visible canvas by method: zeroed first, as the attribute reads.
    t_rect r = {-1, -1, -1, -1};
    object_method(v, S("getvisiblecanvasrect"), &r);
    std::vector<double> attr = get("visiblecanvasrect");
    EXPECT_EQ((std::vector<double>{r.x, r.y, r.width, r.height}), attr);
    EXPECT_EQ(r.x, 50);
    object_method(v, S("getvisiblecanvasrect"), nullptr);
    // The drop frame's state.
    object_method(v, S("dragactive"), static_cast<t_atom_long>(1));
    EXPECT_TRUE(pc->getDragAndDropActive());
    object_method(v, S("dragactive"), static_cast<t_atom_long>(0));
    EXPECT_FALSE(pc->getDragAndDropActive());
}

// The initial position goes back and forth between the patcher's
// "openrect" and where the view was; defining it is one undoable step.
TEST_F(Geometry, TheInitialPositionSwapsBetweenTheOpenRectangleAndTheLastPlace)
{
    using tyx::view::patcherview_initialposition_info;
    t_patcherview *x = record(v);
    t_atom_long enabled = -1, marked = -1;
    patcherview_initialposition_info(x, &enabled, &marked);
    EXPECT_EQ(enabled, 0) << "no openrect";
    EXPECT_EQ(marked, 0);
    double open[4] = {50, 60, 300, 200};
    object_attr_setdouble_array(p, S("openrect"), 4, open);
    patcherview_initialposition_info(x, &enabled, &marked);
    EXPECT_EQ(enabled, 1);
    EXPECT_EQ(marked, 0);
    tyx::view::patcherview_initialposition(x);
    EXPECT_EQ(get("rect"), (std::vector<double>{50, 60, 300, 200}));
    patcherview_initialposition_info(x, &enabled, &marked);
    EXPECT_EQ(enabled, 1);
    EXPECT_EQ(marked, 1);
    tyx::view::patcherview_initialposition(x);
    EXPECT_EQ(get("rect"), (std::vector<double>{10, 20, 400, 300}));

    holder()->rect = {5, 6, 250, 150};
    tyx::view::patcherview_defineinitialposition(x);
    double now[4] = {0, 0, 0, 0};
    object_attr_getdouble_array(p, S("openrect"), 4, now);
    EXPECT_EQ((std::vector<double>(now, now + 4)), (std::vector<double>{5, 6, 250, 150}));
    patcherview_initialposition_info(x, &enabled, &marked);
    EXPECT_EQ(marked, 1);
    auto *c = reinterpret_cast<t_jpatchercontroller *>(jpatcher_get_controller(&p->ob));
    ASSERT_NE(c, nullptr);
    jpatchercontroller_undo(c);
    object_attr_getdouble_array(p, S("openrect"), 4, now);
    EXPECT_EQ((std::vector<double>(now, now + 4)), (std::vector<double>{50, 60, 300, 200}));
}

} // namespace
