// The graphics demonstration box painting through a view headless: the
// view's context is an image surface, so what each sample, background and
// transform draws is read back as pixels.
#include <juce_events/juce_events.h>
#include <cmath>
#include <fstream>

#include "boxes/tester/tester_internal.h"
#include "graphics/context/context_internal.h"
#include "graphics/objects/live_internal.h"
#include "patcher/patcher_fixture.h"
#include "graphics/graphics_fixture.h"
#include "patcher/views_fixture.h"
#include "sched/qelem_internal.h"
#include "support/scratchdir.h"
#include "tyx/jpath.h"

using namespace patchertest;

namespace {

class Tester : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        tyx::patcher::set_view_jgraphics(view_graphics);
        p = empty_patcher();
        v = add_view(p);
        b = box_from(p, "@tyxclass jgraphics_tester @patching_rect 10 10 64 64");
        ASSERT_NE(b, nullptr);
        x = reinterpret_cast<t_jgraphics_tester *>(b);
    }
    void TearDown() override
    {
        if (p)
            object_free(p);
        tyx::patcher::set_view_jgraphics(nullptr);
        PatcherTest::TearDown();
    }
    // Paints the box into a new image of its size (the view's context) and
    // keeps the image.
    void paint(int w = 64, int h = 64)
    {
        surface = std::make_unique<juce::Image>(juce::Image::ARGB, w, h, true);
        t_jsurface *s = jgraphics_image_surface_create(JGRAPHICS_FORMAT_ARGB32, w, h);
        v->graphics = jgraphics_create(s);
        object_method(b, S("paint"), v);
        *surface = s->image.createCopy();
        jgraphics_destroy(v->graphics);
        v->graphics = nullptr;
        jgraphics_surface_destroy(s);
    }
    juce::Colour at(int px, int py) const { return surface->getPixelAt(px, py); }
    bool blank() const
    {
        for (int py = 0; py < surface->getHeight(); py++)
            for (int px = 0; px < surface->getWidth(); px++)
                if (at(px, py).getAlpha())
                    return false;
        return true;
    }
    void send(const char *sel, std::vector<atom> args)
    {
        object_method_typed(b, S(sel), static_cast<t_atom_long>(args.size()), args.data(), nullptr);
    }
    void send_int(t_atom_long n)
    {
        atom a;
        atom_setlong(&a, n);
        send("int", {a});
    }
    t_jpatcher *p = nullptr;
    fakeview *v = nullptr;
    t_jbox *b = nullptr;
    t_jgraphics_tester *x = nullptr;
    std::unique_ptr<juce::Image> surface;
};

std::vector<atom> floats(std::initializer_list<double> v)
{
    std::vector<atom> out;
    for (double d : v) {
        atom a;
        atom_setfloat(&a, static_cast<float>(d));
        out.push_back(a);
    }
    return out;
}

std::vector<atom> longs(std::initializer_list<t_atom_long> v)
{
    std::vector<atom> out;
    for (t_atom_long n : v) {
        atom a;
        atom_setlong(&a, n);
        out.push_back(a);
    }
    return out;
}

std::vector<atom> with(const char *first, std::vector<atom> rest)
{
    atom a;
    atom_setsym(&a, gensym(first));
    rest.insert(rest.begin(), a);
    return rest;
}

} // namespace

TEST_F(Tester, ANewBoxPaintsNothing)
{
    EXPECT_EQ(x->sample, nullptr);
    EXPECT_EQ(x->pattern, nullptr);
    EXPECT_EQ(x->cursor, -1);
    paint();
    EXPECT_TRUE(blank());
    t_jbox *plain = box_from(p, "@tyxclass jgraphics_tester");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(rect_of(plain, "patching_rect")[2], 128);
    EXPECT_EQ(rect_of(plain, "patching_rect")[3], 128);
}

// Only a float starts a solid background: the same numbers as longs leave
// none.
TEST_F(Tester, SetpatternTakesAFloatForASolidColour)
{
    send("setpattern", floats({1, 0, 0}));
    paint();
    EXPECT_EQ(at(5, 5), juce::Colour(255, 0, 0));
    EXPECT_EQ(at(60, 60), juce::Colour(255, 0, 0));
    send("setpattern", longs({1, 0, 0}));
    EXPECT_EQ(x->pattern, nullptr);
    paint();
    EXPECT_TRUE(blank());
    send("setpattern", floats({0, 0, 1, 0.5}));
    paint();
    EXPECT_EQ(at(5, 5).getAlpha(), 128);
    send("setpattern", {}); // nothing happens
    ASSERT_NE(x->pattern, nullptr);
}

// A gradient appears with its second colour stop, and goes with the stops.
TEST_F(Tester, AGradientNeedsTwoStops)
{
    send("setpattern", with("linear", floats({0, 0, 64, 0})));
    EXPECT_EQ(x->pattern, nullptr);
    send("addcolorstop", floats({0, 1, 0, 0, 1}));
    paint();
    EXPECT_TRUE(blank()) << "one stop: no background";
    send("addcolorstop", floats({1, 0, 0, 1, 1}));
    ASSERT_NE(x->pattern, nullptr);
    EXPECT_EQ(jgraphics_pattern_get_type(x->pattern), JGRAPHICS_PATTERN_TYPE_LINEAR);
    paint();
    EXPECT_GT(at(2, 30).getRed(), 240);
    EXPECT_GT(at(61, 30).getBlue(), 240);
    // The pattern transform takes user space to the pattern's: scaled by
    // half, the gradient is stretched to twice the box.
    send("patternscale", floats({0.5, 1}));
    paint();
    EXPECT_LT(at(61, 30).getBlue(), 200);
    EXPECT_GT(at(61, 30).getRed(), 60);
    send("clearcolorstops", {});
    EXPECT_EQ(x->pattern, nullptr);
    send("setpattern", with("radial", floats({32, 32, 1, 32, 32, 32})));
    EXPECT_EQ(x->pattern, nullptr);
    send("addcolorstop", floats({0, 1, 1, 1, 1}));
    send("addcolorstop", floats({1, 0, 0, 0, 1}));
    ASSERT_NE(x->pattern, nullptr);
    EXPECT_EQ(jgraphics_pattern_get_type(x->pattern), JGRAPHICS_PATTERN_TYPE_RADIAL);
    send("setpattern", with("image", longs({1})));
    EXPECT_EQ(x->pattern, nullptr);
}

// "int" selects samples 0 to 29 and redraws; other numbers keep the sample
// and still redraw.
TEST_F(Tester, IntSelectsASample)
{
    send_int(20);
    tester_sample twenty = x->sample;
    ASSERT_NE(twenty, nullptr);
    for (t_atom_long n : {30, -1}) {
        b->b_redrawstate = 0;
        send_int(n);
        EXPECT_EQ(x->sample, twenty) << n;
        EXPECT_EQ(b->b_redrawstate, 2) << n;
    }
    send("paintmeth", with("rectangle", {}));
    EXPECT_EQ(x->sample, tester_sample_at(0));
    send("paintmeth", with("circle", {}));
    EXPECT_EQ(x->sample, nullptr);
}

// The rectangle sample draws the unit square moved half out of the box:
// only its right and bottom edges show, from the middles of the top and
// left edges to the centre. "autoscale" hands the samples the size 1 by 1
// and scales the unit square onto the box: the same picture.
TEST_F(Tester, TheRectangleSampleAndAutoscale)
{
    send_int(0);
    for (t_atom_long autoscale : {0, 1}) {
        send("autoscale", longs({autoscale}));
        paint();
        EXPECT_GT(at(32, 10).getAlpha(), 200) << autoscale;
        EXPECT_GT(at(10, 32).getAlpha(), 200) << autoscale;
        EXPECT_EQ(at(50, 50).getAlpha(), 0) << autoscale;
        EXPECT_EQ(at(40, 10).getAlpha(), 0) << autoscale;
    }
}

// Rotating by 90 degrees about 64, 64 turns the drawing a quarter turn
// about that point; "identity" puts it back.
TEST_F(Tester, RotateTurnsAboutAPoint)
{
    send("rotate", floats({90, 64, 64}));
    double px = 74, py = 64;
    jgraphics_matrix_transform_point(&x->transform, &px, &py);
    EXPECT_NEAR(px, 64, 1e-4);
    EXPECT_NEAR(py, 74, 1e-4);
    send("identity", {});
    px = 74, py = 64;
    jgraphics_matrix_transform_point(&x->transform, &px, &py);
    EXPECT_EQ(px, 74);
    // The doughnut: two squares filled even-odd, their overlap left out;
    // translated by the transform.
    send("size", longs({128, 128}));
    send_int(20);
    paint(128, 128);
    EXPECT_EQ(at(10, 10), juce::Colour(51, 204, 0));
    EXPECT_EQ(at(64, 64).getAlpha(), 0);
    EXPECT_EQ(at(120, 120), juce::Colour(51, 204, 0));
    send("translate", floats({4, 0}));
    paint(128, 128);
    EXPECT_EQ(at(2, 10).getAlpha(), 0);
    EXPECT_EQ(at(6, 10), juce::Colour(51, 204, 0));
}

// Every sample paints and frees what it made for itself (the scroll
// sample keeps its picture until the system shuts down).
TEST_F(Tester, EverySamplePaintsAndFreesWhatItMade)
{
    using tyx::graphics::kind;
    send("size", longs({128, 128}));
    for (int n = 0; n < k_tester_samples; n++) {
        send_int(n);
        const int surfaces = tyx::graphics::live(kind::surface);
        const int patterns = tyx::graphics::live(kind::pattern);
        const int fonts = tyx::graphics::live(kind::font);
        paint(128, 128);
        const bool draws = n != 8 && n != 9;
        EXPECT_EQ(!blank(), draws) << "sample " << n;
        EXPECT_EQ(tyx::graphics::live(kind::surface), surfaces + (n == 25 ? 1 : 0)) << n;
        EXPECT_EQ(tyx::graphics::live(kind::pattern), patterns) << n;
        EXPECT_EQ(tyx::graphics::live(kind::font), fonts) << n;
        EXPECT_EQ(tyx::graphics::live(kind::context), 0) << n;
    }
}

// The scroll sample moves its picture a pixel right each paint and puts
// each new dot a pixel below the last: a diagonal.
TEST_F(Tester, TheScrollSampleDrawsADiagonal)
{
    send_int(25);
    for (int i = 0; i < 3; i++)
        paint();
    const juce::Colour dot(77, 77, 77), column(230, 230, 230), grey(179, 179, 179);
    EXPECT_EQ(at(2, 0), dot);
    EXPECT_EQ(at(1, 1), dot);
    EXPECT_EQ(at(0, 2), dot);
    EXPECT_EQ(at(0, 0), column);
    EXPECT_EQ(at(1, 0), column);
    EXPECT_EQ(at(3, 3), grey);
}

// "read" runs from the low-priority queue: an image fills the box, a name
// ending in ".SVG" in capitals is read as SVG, and a file that is not there
// leaves the box as it was.
TEST_F(Tester, ReadTakesAnImageOrAnSvgDocument)
{
    // SVG documents are drawables, components of the toolkit's message
    // thread.
    juce::MessageManager::getInstance();
    ScratchDir dir;
    juce::Image red(juce::Image::ARGB, 4, 4, true);
    red.clear(red.getBounds(), juce::Colours::red);
    juce::MemoryOutputStream png;
    juce::PNGImageFormat().writeImageToStream(red, png);
    const std::string image = dir.path() + "/red.png", svg = dir.path() + "/blue.SVG";
    std::ofstream(image, std::ios::binary)
        .write(static_cast<const char *>(png.getData()), std::streamsize(png.getDataSize()));
    std::ofstream(svg) << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">"
                          "<rect width=\"10\" height=\"10\" fill=\"#0000ff\"/></svg>";
    send("read", with(image.c_str(), {}));
    EXPECT_EQ(x->image, nullptr) << "deferred";
    sched_dequeue();
    ASSERT_NE(x->image, nullptr);
    EXPECT_EQ(x->sample, jgraphics_tester_image);
    paint();
    EXPECT_EQ(at(2, 2), juce::Colour(255, 0, 0));
    EXPECT_EQ(at(61, 61), juce::Colour(255, 0, 0));
    send("read", with(svg.c_str(), {}));
    sched_dequeue();
    ASSERT_NE(x->svg, nullptr);
    EXPECT_EQ(x->sample, jgraphics_tester_svg);
    paint();
    EXPECT_GT(at(5, 30).getBlue(), 200);
    send("read", with((dir.path() + "/none.png").c_str(), {}));
    send("read", longs({3}));
    sched_dequeue();
    EXPECT_EQ(x->sample, jgraphics_tester_svg);
    EXPECT_NE(x->image, nullptr);
    object_free(p);
    p = nullptr;
    juce::MessageManager::deleteInstance();
}

// An mgraphics object made with a box asks that box to redraw; with any
// other first argument it has no owner.
TEST_F(Tester, MgraphicsRedrawsItsOwnerBox)
{
    atom a;
    atom_setobj(&a, b);
    void *mg = object_new_typed(S("nobox"), S("mgraphics"), 1, &a);
    ASSERT_NE(mg, nullptr);
    b->b_redrawstate = 0;
    object_method(mg, S("redraw"));
    EXPECT_EQ(b->b_redrawstate, 2);
    object_free(mg);
    atom_setobj(&a, p); // a patcher is not a box: nothing to redraw
    mg = object_new_typed(S("nobox"), S("mgraphics"), 1, &a);
    object_method(mg, S("redraw"));
    object_free(mg);
}

namespace {

// The cursor the box sets in the view the mouse entered: the standard one
// "setmouse" chose; -1 (a new box's) leaves the view's cursor alone.
class TesterCursor : public viewtest::ViewTest {};

TEST_F(TesterCursor, MouseenterSetsTheChosenCursorInThatView)
{
    object *t = reinterpret_cast<object *>(
        box_from(p, "@tyxclass jgraphics_tester @patching_rect 10 10 64 64"));
    ASSERT_NE(t, nullptr);
    box = t; // the views below show the tester
    viewtest::testview *a = add_view(0, 0), *other = add_view(500, 0);
    t_pt at = {5, 5};
    object_method(t, gensym("mouseenter"), &a->ob, at, t_atom_long(0));
    EXPECT_EQ(component_in(a)->getMouseCursor(), juce::MouseCursor()) << "no cursor chosen";
    object_method_long(t, gensym("setmouse"), JMOUSE_CURSOR_IBEAM, nullptr);
    object_method(t, gensym("mouseenter"), &a->ob, at, t_atom_long(0));
    EXPECT_EQ(component_in(a)->getMouseCursor(), juce::MouseCursor(juce::MouseCursor::IBeamCursor));
    EXPECT_EQ(component_in(other)->getMouseCursor(), juce::MouseCursor()) << "only that view";
}

} // namespace
