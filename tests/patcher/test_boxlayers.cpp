// Box layers: a layer is drawn when it is invalid, resized or the view's
// zoom changed, and otherwise painted from its cached image; the image is
// made at the view's zoom up to 4 and scaled beyond; invalidating and
// removing reach every view, or every layer of a box.
#include <juce_graphics/juce_graphics.h>

#include "graphics/context/context_internal.h"
#include "graphics/objects/surface_internal.h"
#include "patcher/box/boxlayer_internal.h"
#include "patcher/patcher_hooks.h"
#include "queries_fixture.h"
#include "tyx/jpath.h"

using namespace patchertest;

namespace {

class BoxLayers : public CordTest {
protected:
    void SetUp() override
    {
        CordTest::SetUp();
        tyx::patcher::set_view_jgraphics(view_graphics);
        b = pc_box(p, 10, 20, 1, 1, "b");
        v = add_view(p);
        v->zoomfactor = 1;
    }
    t_boxlayer *layer(fakeview *view, const char *name)
    {
        return jbox_get_layer(b, &view->ob, S(name));
    }
    // Starts the layer and, when it must be drawn, fills it red and ends it;
    // true when it was drawn.
    bool draw(fakeview *view, const char *name, double w = 30, double h = 10)
    {
        t_jgraphics *g = jbox_start_layer(b, &view->ob, S(name), w, h);
        if (!g)
            return false;
        jgraphics_set_source_rgba(g, 1, 0, 0, 1);
        jgraphics_rectangle(g, 0, 0, w, h);
        jgraphics_fill(g);
        EXPECT_EQ(jbox_end_layer(b, &view->ob, S(name)), 0);
        return true;
    }
    std::pair<int, int> image_size(fakeview *view, const char *name)
    {
        t_boxlayer *l = layer(view, name);
        return l && l->surface
                   ? std::pair{l->surface->image.getWidth(), l->surface->image.getHeight()}
                   : std::pair{0, 0};
    }
    t_jbox *b = nullptr;
    fakeview *v = nullptr;
};

} // namespace

// A valid layer at the same size and zoom is not drawn again; a new size or
// zoom draws it afresh at the new pixel size; a size of 0 takes the box's.
TEST_F(BoxLayers, ReusedWhileValid)
{
    struct Step {
        const char *what;
        double zoom, w, h;
        bool drawn;
        std::pair<int, int> pixels;
    } steps[] = {
        {"made invalid", 1, 30, 10, true, {30, 10}},
        {"valid, same size and zoom", 1, 30, 10, false, {30, 10}},
        {"taller", 1, 30, 12, true, {30, 12}},
        {"zoom 2: twice the pixels", 2, 30, 12, true, {60, 24}},
        {"zoom 2 again", 2, 30, 12, false, {60, 24}},
        {"zoom 8: the image stays at 4 times", 8, 30, 12, true, {120, 48}},
        {"no size: the box's own", 1, 0, 0, true, {40, 20}},
    };
    for (const Step &s : steps) {
        v->zoomfactor = s.zoom;
        EXPECT_EQ(draw(v, "frame", s.w, s.h), s.drawn) << s.what;
        EXPECT_EQ(image_size(v, "frame"), s.pixels) << s.what;
    }
    EXPECT_EQ(jbox_end_layer(b, &v->ob, S("frame")), -1) << "no drawing open";
    EXPECT_FALSE(draw(v, "frame", 1e9, 10)) << "an image too large to make";
    EXPECT_EQ(image_size(v, "frame"), (std::pair{0, 0}));
    v->zoomfactor = 0;
    EXPECT_TRUE(draw(v, "frame", 30, 10)) << "a view without a zoom shows at 1";
    EXPECT_EQ(image_size(v, "frame"), (std::pair{30, 10}));
}

// Invalidating by name, for the whole box, or in every view; removing frees
// the layer, so the next start draws a new one.
TEST_F(BoxLayers, InvalidateAndRemove)
{
    fakeview *w = add_view(p);
    w->zoomfactor = 1;
    for (fakeview *view : {v, w})
        for (const char *name : {"one", "two"})
            ASSERT_TRUE(draw(view, name));
    jbox_invalidate_layer(b, nullptr, S("one"));
    EXPECT_TRUE(draw(v, "one")) << "every view";
    EXPECT_TRUE(draw(w, "one"));
    EXPECT_FALSE(draw(v, "two")) << "only that name";
    jbox_invalidate_layer(b, &w->ob, nullptr);
    EXPECT_TRUE(draw(w, "two")) << "every layer of the box in that view";
    EXPECT_FALSE(draw(v, "two")) << "not in the other view";
    jbox_remove_layer(b, nullptr, S("two"));
    EXPECT_EQ(image_size(v, "two"), (std::pair{0, 0})) << "a new, empty layer";
    EXPECT_TRUE(draw(v, "two"));

    EXPECT_EQ(jbox_start_layer(nullptr, &v->ob, S("one"), 1, 1), nullptr);
    EXPECT_EQ(jbox_start_layer(b, nullptr, S("one"), 1, 1), nullptr);
    EXPECT_EQ(jbox_start_layer(b, &v->ob, nullptr, 1, 1), nullptr);
    EXPECT_EQ(jbox_paint_layer(b, &v->ob, S("never drawn"), 0, 0), -1);
}

// Painting puts the cached image at the place given: at zoom 2 one image
// pixel a device pixel, at zoom 8 the image (made at 4) scaled by 2.
TEST_F(BoxLayers, PaintedAtTheViewsZoom)
{
    for (double zoom : {2.0, 8.0}) {
        v->zoomfactor = zoom;
        ASSERT_TRUE(draw(v, "face", 30, 10)) << zoom << ": a new zoom draws it";
        int size = static_cast<int>(100 * zoom);
        t_jsurface *target = jgraphics_image_surface_create(JGRAPHICS_FORMAT_ARGB32, size, size);
        v->graphics = jgraphics_create_zoomed(target, zoom);
        EXPECT_EQ(jbox_paint_layer(b, &v->ob, S("face"), 10, 20), 0);
        const juce::Image &img = target->image;
        auto at = [&](double x, double y) {
            return img.getPixelAt(static_cast<int>(x * zoom), static_cast<int>(y * zoom));
        };
        // The toolkit may blend the image's outer pixels by a step or two.
        auto red = [](juce::Colour c) { return c.getRed() >= 250 && c.getAlpha() >= 250; };
        EXPECT_TRUE(red(at(10.5, 20.5))) << zoom << ": the top left";
        EXPECT_TRUE(red(at(39.5, 29.5))) << zoom << ": the bottom right";
        EXPECT_EQ(at(40.5, 25).getAlpha(), 0) << zoom << ": right of it";
        EXPECT_EQ(at(25, 30.5).getAlpha(), 0) << zoom << ": below it";
        EXPECT_EQ(at(9.5, 25).getAlpha(), 0) << zoom << ": left of it";
        jgraphics_destroy(v->graphics);
        v->graphics = nullptr;
        jgraphics_surface_destroy(target);
        EXPECT_EQ(jbox_paint_layer(b, &v->ob, S("face"), 10, 20), -1) << "no context";
    }
}
