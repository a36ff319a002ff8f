// The pieces of boxes in a view without a window: the notifications
// decoded by kind, the pieces made, placed, restacked and freed with their
// boxes, the frame in its box layer under or over the box's painting and
// drawn again only after an invalidation, ports, the margin that clicks
// fall through, the point a box hears, and the box layers and images the
// view answers for.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/images/images_internal.h"
#include "patcher/box/boxlayer_internal.h"
#include "patcher/jbox_internal.h"
#include "patcher/cords/patcher_cords.h"
#include "patcher/modelboxes/placeholder_internal.h"
#include "patcher/modelboxes/preset_internal.h"
#include "tyx/jbox.h"
#include "tyx/jgraphics.h"
#include "tyx/jpath.h"
#include "tyx/jrgba.h"
#include "tyx/jsurface.h"
#include "tyx/patcherview.h"
#include "view/box/boxcomponent.h"
#include "view/box/textfieldcomponent.h"
#include "view/patcherview/patcherview_notices.h"
#include "view_fixture.h"

using namespace viewtest;
using tyx::view::box_notice;
using tyx::view::BoxComponent;
using tyx::view::CanvasRect;
using tyx::view::line_notice;
using tyx::view::PatcherComponent;

namespace {

// A box of the test's own: a border in the colour and thickness set here,
// its painting an inner green square, and the points its mouse methods get.
struct spot {
    t_jbox b;
};
struct spot_state {
    t_jrgba border = {1, 0, 0, 1};
    float thickness = 2;
    std::vector<std::string> heard;
    std::vector<t_pt> points;
};
spot_state &state()
{
    static spot_state s;
    return s;
}

void *spot_new(symbol *s, t_atom_long argc, atom *argv)
{
    auto *x = static_cast<spot *>(object_alloc(class_findbyname(S("box"), s)));
    if (!x || jbox_new(&x->b, 0, argc, argv) != 0) {
        object_free(x);
        return nullptr;
    }
    jbox_ready(&x->b);
    return x;
}
void spot_free(spot *x) { jbox_free(&x->b); }
void spot_getdrawparams(spot *, object *, t_jboxdrawparams *p)
{
    p->d_bordercolor = state().border;
    p->d_bordersize = state().thickness;
    p->d_cornersize = 0;
}
void spot_paint(spot *x, object *view)
{
    t_jgraphics *g = patcherview_get_jgraphics(view);
    t_rect r;
    jbox_get_patching_rect(&x->b, &r);
    const t_jrgba green = {0, 1, 0, 1};
    jgraphics_set_source_jrgba(g, &green);
    jgraphics_rectangle(g, 8, 8, r.width - 16, r.height - 16);
    jgraphics_fill(g);
}
void spot_mouse(const char *what, t_pt pt)
{
    state().heard.push_back(what);
    state().points.push_back(pt);
}
void spot_mousedown(spot *, object *, t_pt pt, t_atom_long) { spot_mouse("mousedown", pt); }
// A child of its own in each view, which it asks back when the view lets
// it go.
void spot_newpatcherview(spot *x, object *view)
{
    state().heard.push_back("newpatcherview");
    object_method(view, S("setcontainedcomponent"), x, new juce::Component());
}
void spot_freepatcherview(spot *x, object *view)
{
    void *c = object_method(view, S("getcontainedcomponent"), x);
    state().heard.push_back(c ? "freepatcherview with its child" : "freepatcherview alone");
}
void spot_mouseup(spot *, object *, t_pt pt, t_atom_long) { spot_mouse("mouseup", pt); }

void spot_class()
{
    static tyxtest::PerStart<bool> made;
    made.get([] {
        mclass *c = class_new("viewtest_spot", TYX_METHOD(spot_new), TYX_METHOD(spot_free),
                              sizeof(spot), nullptr, A_GIMME, 0);
        c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
        jbox_initclass(c, 0);
        class_addmethod(c, TYX_METHOD(spot_getdrawparams), "getdrawparams", A_CANT, 0);
        class_addmethod(c, TYX_METHOD(spot_paint), "paint", A_CANT, 0);
        class_addmethod(c, TYX_METHOD(spot_mousedown), "mousedown", A_CANT, 0);
        class_addmethod(c, TYX_METHOD(spot_mouseup), "mouseup", A_CANT, 0);
        class_addmethod(c, TYX_METHOD(spot_newpatcherview), "newpatcherview", A_CANT, 0);
        class_addmethod(c, TYX_METHOD(spot_freepatcherview), "freepatcherview", A_CANT, 0);
        class_register(S("box"), c);
        return true;
    });
}

atom sym_atom(const char *s)
{
    atom a;
    atom_setsym(&a, S(s));
    return a;
}
atom obj_atom(void *o)
{
    atom a;
    atom_setobj(&a, o);
    return a;
}

class Boxes : public Views {
protected:
    void SetUp() override
    {
        Views::SetUp();
        state() = spot_state();
        spot_class();
        p = patcher("@rect 0 0 400 300 @bgcolor 1. 1. 1. 1.");
    }
    // The view, once the boxes are there.
    PatcherComponent *show()
    {
        v = view(p, "viewtest_holder");
        pc = component(v);
        pc->setSize(400, 300);
        pc->updateBounds(false);
        return pc;
    }
    object *spotbox(double x, double y, double w = 40, double h = 30)
    {
        char words[128];
        std::snprintf(words, sizeof words, "@tyxclass viewtest_spot @patching_rect %g %g %g %g", x,
                      y, w, h);
        return box(p, words);
    }
    BoxComponent *piece(object *b) { return pc->boxComponentFromBox(b); }
    // The box's "redraw" as the model tells it.
    void redraw(object *b)
    {
        atom a[2] = {sym_atom("redraw"), obj_atom(b)};
        object_method_typed(v, S("boxnotify"), 2, a, nullptr);
    }
    juce::Image snap(double x, double y, double w, double h)
    {
        CanvasRect area{x, y, w, h};
        return pc->createPatcherSnapshot(&area);
    }
    static juce::Colour rgb(float r, float g, float b)
    {
        return juce::Colour::fromFloatRGBA(r, g, b, 1);
    }
    t_jpatcher *p = nullptr;
    object *v = nullptr;
    PatcherComponent *pc = nullptr;
};

TEST_F(Boxes, EachNoticeIsDecodedByItsNameAndAMalformedOneIsNone)
{
    object *b = spotbox(10, 10);
    for (int i = 1; i <= static_cast<int>(box_notice::hidecaption); ++i) {
        auto k = static_cast<box_notice>(i);
        atom a[2] = {sym_atom(tyx::view::box_notice_name(k)), obj_atom(b)};
        object *out = nullptr;
        EXPECT_EQ(tyx::view::box_notice_decode(2, a, &out), k) << tyx::view::box_notice_name(k);
        EXPECT_EQ(out, b);
    }
    for (int i = 1; i <= static_cast<int>(line_notice::pulsate); ++i) {
        auto k = static_cast<line_notice>(i);
        // A cord notice passes its cord on, also a null one.
        atom a[2] = {sym_atom(tyx::view::line_notice_name(k)), obj_atom(nullptr)};
        object *out = b;
        EXPECT_EQ(tyx::view::line_notice_decode(2, a, &out), k);
        EXPECT_EQ(out, nullptr);
    }
    atom good[2] = {sym_atom("hidden"), obj_atom(b)};
    atom number[2];
    atom_setlong(number, 3);
    number[1] = obj_atom(b);
    atom nobox[2] = {sym_atom("hidden"), obj_atom(nullptr)};
    atom unknown[2] = {sym_atom("sparkle"), obj_atom(b)};
    EXPECT_EQ(tyx::view::box_notice_decode(1, good, nullptr), box_notice::none);
    EXPECT_EQ(tyx::view::box_notice_decode(2, number, nullptr), box_notice::none);
    EXPECT_EQ(tyx::view::box_notice_decode(2, nobox, nullptr), box_notice::none);
    EXPECT_EQ(tyx::view::box_notice_decode(2, unknown, nullptr), box_notice::none);
    EXPECT_EQ(tyx::view::line_notice_decode(1, good, nullptr), line_notice::none);
    EXPECT_EQ(tyx::view::line_notice_decode(2, number, nullptr), line_notice::none);
    // Through the view: malformed notices are ignored, one for a box that
    // has no piece here changes nothing.
    show();
    t_jpatcher *other = patcher();
    object *stranger = box(other, "@tyxclass viewtest_spot @patching_rect 0 0 20 20");
    atom gone[2] = {sym_atom("free"), obj_atom(stranger)};
    object_method_typed(v, S("boxnotify"), 2, gone, nullptr);
    object_method_typed(v, S("boxnotify"), 1, good, nullptr);
    object_method_typed(v, S("boxnotify"), 2, number, nullptr);
    object_method_typed(v, S("linenotify"), 2, nobox, nullptr);
    EXPECT_NE(piece(b), nullptr);
    EXPECT_EQ(pc->getBoxComponents().size(), 1u);
}

TEST_F(Boxes, APieceLivesFromItsBoxsNewobjectToItsFree)
{
    object *a = spotbox(10, 10);
    show();
    ASSERT_NE(piece(a), nullptr);
    EXPECT_EQ(piece(a)->getParentComponent(), pc->getForegroundLayer());
    EXPECT_TRUE(piece(a)->isVisible());
    // Grown by the margin on every side.
    EXPECT_EQ(piece(a)->getWidth(), 46);
    EXPECT_EQ(piece(a)->getHeight(), 36);
    juce::Component *answered = nullptr;
    EXPECT_EQ(object_method(v, S("boxcomponent"), a, &answered), piece(a));
    EXPECT_EQ(answered, piece(a));
    object *b = spotbox(100, 10);
    ASSERT_NE(piece(b), nullptr);
    EXPECT_EQ(pc->getBoxComponents().size(), 2u);
    object_free(b);
    EXPECT_EQ(piece(b), nullptr);
    EXPECT_EQ(pc->getBoxComponents().size(), 1u);
    // A move reaches the piece.
    double r[4] = {50, 60, 40, 30};
    object_attr_setdouble_array(a, S("patching_rect"), 4, r);
    EXPECT_EQ(piece(a)->getX(), 32768 + 47);
    // Hidden in a locked view.
    object_attr_setlong(a, S("hidden"), 1);
    EXPECT_FALSE(piece(a)->isVisible());
    object_attr_setlong(a, S("hidden"), 0);
    EXPECT_TRUE(piece(a)->isVisible());
}

// The pieces stand in their layers in the patcher's order; a box turned
// into a background box moves to the background layer and back.
TEST_F(Boxes, TheLayersFollowTheBackgroundFlagAndThePatchersOrder)
{
    object *a = spotbox(10, 10), *b = spotbox(60, 10), *c = spotbox(110, 10);
    show();
    juce::Component *fg = pc->getForegroundLayer(), *bg = pc->getBackgroundLayer();
    auto index = [](juce::Component *layer, BoxComponent *x) {
        return layer->getIndexOfChildComponent(x);
    };
    // Each piece stands behind that of the box after it in the patcher's
    // list (which holds the newest box first).
    ASSERT_EQ(jbox_get_nextobject(reinterpret_cast<t_jbox *>(c)), b);
    ASSERT_EQ(jbox_get_nextobject(reinterpret_cast<t_jbox *>(b)), a);
    EXPECT_LT(index(fg, piece(c)), index(fg, piece(b)));
    EXPECT_LT(index(fg, piece(b)), index(fg, piece(a)));
    object_attr_setlong(c, S("background"), 1);
    EXPECT_EQ(piece(c)->getParentComponent(), bg);
    object_attr_setlong(b, S("background"), 1);
    EXPECT_EQ(piece(b)->getParentComponent(), bg);
    EXPECT_EQ(piece(a)->getParentComponent(), fg);
    EXPECT_TRUE(piece(b)->isVisible());
    object_attr_setlong(c, S("background"), 0);
    EXPECT_EQ(piece(c)->getParentComponent(), fg);
    EXPECT_LT(index(fg, piece(c)), index(fg, piece(a))) << "behind the next foreground box";
    object_attr_setlong(b, S("background"), 0);
    EXPECT_EQ(piece(b)->getParentComponent(), fg);
    EXPECT_LT(index(fg, piece(b)), index(fg, piece(a)));
}

// In a locked view the frame goes under the box's painting, in "#bglayer";
// a box drawn last has it over, in "#framelayer".
TEST_F(Boxes, TheFrameIsUnderThePaintingUnlessTheBoxIsDrawnLast)
{
    object *a = spotbox(10, 10);
    show();
    juce::Image im = snap(0, 0, 100, 100);
    EXPECT_EQ(im.getPixelAt(11, 25), rgb(1, 0, 0)) << "the border";
    EXPECT_EQ(im.getPixelAt(30, 25), rgb(0, 1, 0)) << "the painting";
    EXPECT_EQ(im.getPixelAt(8, 25), rgb(1, 1, 1)) << "the margin shows the background";
    EXPECT_NE(piece(a)->getLayer(S("#bglayer"), false), nullptr);
    EXPECT_EQ(piece(a)->getLayer(S("#framelayer"), false), nullptr);

    object *last = spotbox(110, 10);
    reinterpret_cast<t_jbox *>(last)->b_drawinlast = 1;
    im = snap(100, 0, 100, 100);
    EXPECT_EQ(im.getPixelAt(11, 25), rgb(1, 0, 0));
    EXPECT_EQ(piece(last)->getLayer(S("#bglayer"), false), nullptr);
    EXPECT_NE(piece(last)->getLayer(S("#framelayer"), false), nullptr);
}

TEST_F(Boxes, NoBorderWithoutThicknessOrColour)
{
    spotbox(10, 10);
    show();
    state().thickness = 0;
    EXPECT_EQ(snap(0, 0, 100, 100).getPixelAt(11, 25), rgb(1, 1, 1));
    state().thickness = 2;
    state().border = {1, 0, 0, 0};
    EXPECT_EQ(snap(0, 0, 100, 100).getPixelAt(11, 25), rgb(1, 1, 1));
}

// The frame's layer is drawn once and again only when something that shows
// in it changed or it was invalidated.
TEST_F(Boxes, TheFrameIsDrawnAgainOnlyAfterAnInvalidation)
{
    object *a = spotbox(10, 10);
    show();
    snap(0, 0, 100, 100);
    auto *layer = reinterpret_cast<t_boxlayer *>(piece(a)->getLayer(S("#bglayer"), false));
    ASSERT_NE(layer, nullptr);
    t_jsurface *drawn = layer->surface;
    ASSERT_NE(drawn, nullptr);
    snap(0, 0, 100, 100);
    EXPECT_EQ(layer->surface, drawn) << "kept";
    EXPECT_EQ(object_method(v, S("invalidateboxlayer"), a, S("#bglayer")), nullptr);
    EXPECT_EQ(layer->invalid, 1);
    snap(0, 0, 100, 100);
    EXPECT_EQ(layer->invalid, 0);
    // A new border colour shows at the box's next redraw.
    state().border = {0, 0, 1, 1};
    redraw(a);
    EXPECT_EQ(snap(0, 0, 100, 100).getPixelAt(11, 25), rgb(0, 0, 1));
}

// A locked view draws ports only for a box whose class asks for them, as
// the object box's does.
TEST_F(Boxes, ALockedViewShowsPortsOnlyWhenTheClassAsks)
{
    object *a = box(p, "@tyxclass newobj @text \"print a\" @patching_rect 10 10 80 22");
    ASSERT_NE(a, nullptr);
    t_jrgba io = {0, 0, 1, 1};
    object_attr_setjrgba(p, S("locked_iocolor"), &io);
    show();
    t_rect r;
    double corner;
    ASSERT_EQ(jbox_ioplacement(reinterpret_cast<t_jbox *>(a), v, 0, &r, &corner, 0), 0);
    int px = static_cast<int>(10 + r.x + r.width / 2),
        py = static_cast<int>(10 + r.y + r.height / 2);
    EXPECT_EQ(snap(0, 0, 120, 60).getPixelAt(px, py), rgb(0, 0, 1));
    reinterpret_cast<t_jbox *>(a)->b_lockedports = 0;
    piece(a)->invalidateFrame();
    redraw(a);
    EXPECT_NE(snap(0, 0, 120, 60).getPixelAt(px, py), rgb(0, 0, 1));
}

// Clicks in the margin fall through; the box's corner is its (0, 0) at any
// zoom; a release goes only after a press, and a press still held when its
// box goes ends before the piece does.
TEST_F(Boxes, TheMarginMissesAndTheBoxHearsPointsFromItsCorner)
{
    // At a place that is a whole pixel at each zoom below.
    object *a = spotbox(8, 8);
    show();
    state().heard.clear();
    BoxComponent *c = piece(a);
    EXPECT_FALSE(c->hitTest(1, 1));
    EXPECT_TRUE(c->hitTest(20, 18));
    auto press = [&](juce::Point<float> at, bool down) {
        juce::MouseInputSource src = juce::Desktop::getInstance().getMainMouseSource();
        juce::Time now = juce::Time::getCurrentTime();
        juce::MouseEvent e(src, at, {}, 0, 0, 0, 0, 0, c, c, now, at, now, 1, false);
        if (down)
            c->mouseDown(e);
        else
            c->mouseUp(e);
    };
    press({30, 30}, false);
    EXPECT_TRUE(state().heard.empty()) << "no release without a press";
    for (double zoom : {1.0, 2.0, 1.25}) {
        pc->ZoomTo(zoom);
        state().heard.clear();
        state().points.clear();
        int m = static_cast<int>(std::lround(3 * zoom));
        juce::Point<float> corner(static_cast<float>(m), static_cast<float>(m));
        press(corner, true);
        press(corner, false);
        ASSERT_EQ(state().points.size(), 2u);
        EXPECT_NEAR(state().points[0].x, 0, 1e-9) << zoom;
        EXPECT_NEAR(state().points[0].y, 0, 1e-9) << zoom;
    }
    state().heard.clear();
    press({20, 20}, true);
    object_free(a);
    EXPECT_EQ(state().heard,
              (std::vector<std::string>{"mousedown", "mouseup", "freepatcherview with its child"}));
    EXPECT_EQ(pc->getBoxComponents().size(), 0u);
}

TEST_F(Boxes, BoxLayersAndImagesAnswerForBoxesWithPiecesOnly)
{
    object *a = spotbox(10, 10);
    show();
    t_jpatcher *other = patcher();
    object *stranger = box(other, "@tyxclass viewtest_spot @patching_rect 0 0 20 20");
    EXPECT_EQ(object_method(v, S("getboxlayer"), stranger, S("#mine")), nullptr);
    EXPECT_EQ(object_method(v, S("invalidateboxlayer"), stranger, S("#mine")),
              reinterpret_cast<void *>(-1));
    EXPECT_EQ(object_method(v, S("removeboxlayer"), stranger, S("#mine")),
              reinterpret_cast<void *>(-1));
    void *layer = object_method(v, S("getboxlayer"), a, S("#mine"));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(object_method(v, S("getboxlayer"), a, S("#mine")), layer);
    EXPECT_EQ(object_method(v, S("removeboxlayer"), a, S("#mine")), nullptr);
    EXPECT_EQ(object_method(v, S("removeboxlayer"), a, S("#mine")), reinterpret_cast<void *>(-1));

    // The canvas image at zoom 1 and at a zoom given, the view's zoom kept.
    t_rect r = {0, 0, 100, 100};
    auto *one = static_cast<t_jsurface *>(object_method(v, S("getimage"), &r));
    double two = 2;
    auto *zoomed = static_cast<t_jsurface *>(object_method(v, S("getzoomedimage"), &r, &two));
    ASSERT_NE(one, nullptr);
    ASSERT_NE(zoomed, nullptr);
    EXPECT_EQ(jgraphics_image_surface_get_width(one), 100);
    EXPECT_EQ(jgraphics_image_surface_get_width(zoomed), 200);
    EXPECT_DOUBLE_EQ(object_attr_getfloat(v, S("zoomfactor")), 1.0);
    jgraphics_surface_destroy(one);
    jgraphics_surface_destroy(zoomed);
    // One box at zoom 4; none for a box without a piece.
    t_rect br = {0, 0, 40, 30};
    auto *boxim = static_cast<t_jsurface *>(object_method(v, S("getboximage"), a, &br));
    ASSERT_NE(boxim, nullptr);
    EXPECT_EQ(jgraphics_image_surface_get_width(boxim), 160);
    jgraphics_surface_destroy(boxim);
    EXPECT_EQ(object_method(v, S("getboximage"), stranger, &br), nullptr);
    EXPECT_DOUBLE_EQ(object_attr_getfloat(v, S("zoomfactor")), 1.0);
}

// An object box framed and its text drawn inside its text rectangle.
TEST_F(Boxes, AnObjectBoxShowsItsFrameAndItsText)
{
    box(p, "@tyxclass newobj @text loadbang @patching_rect 20 20 80 22 @color 0. 0. 1. 1.");
    show();
    juce::Image im = snap(0, 0, 120, 60);
    EXPECT_EQ(im.getPixelAt(21, 31), rgb(0, 0, 1)) << "the border";
    EXPECT_EQ(im.getPixelAt(10, 31), rgb(1, 1, 1)) << "beside the box";
    int dark = 0;
    for (int y = 24; y < 40; ++y)
        for (int x = 26; x < 80; ++x)
            if (im.getPixelAt(x, y).getBrightness() < 0.5f)
                ++dark;
    EXPECT_GT(dark, 20) << "the text";
}

// The boxes of the model that draw themselves: a port box's grey square
// with its coloured square and stem, a placeholder's outline and hatching,
// a preset's empty bubbles.
TEST_F(Boxes, PortBoxesPlaceholdersAndPresetsPaintThemselves)
{
    box(p, "@tyxclass inlet @patching_rect 10 10 30 30");
    box(p, "@tyxclass outlet @patching_rect 60 10 30 30");
    object *missing = box(p, "@tyxclass viewtest_nosuchclass @patching_rect 10 60 100 40");
    ASSERT_NE(missing, nullptr);
    object *preset = box(p, "@tyxclass preset @patching_rect 130 10 100 40");
    ASSERT_NE(preset, nullptr);
    show();
    juce::Image im = snap(0, 0, 240, 110);
    auto near = [](juce::Colour a, juce::Colour b) {
        return std::abs(a.getRed() - b.getRed()) < 8 && std::abs(a.getGreen() - b.getGreen()) < 8 &&
               std::abs(a.getBlue() - b.getBlue()) < 8;
    };
    juce::Colour grey(164, 164, 164), in(108, 95, 70), out(0, 116, 127);
    EXPECT_TRUE(near(im.getPixelAt(13, 25), grey));
    EXPECT_TRUE(near(im.getPixelAt(25, 12), in)) << "the inlet's stem from the top";
    EXPECT_TRUE(near(im.getPixelAt(75, 37), out)) << "the outlet's stem to the bottom";
    EXPECT_TRUE(near(im.getPixelAt(75, 12), grey)) << "no stem at the outlet's top";
    // The placeholder: its grey outline and its hatching across it.
    ASSERT_EQ(object_classname(missing), S("juibogus"));
    auto white = [](juce::Colour c) { return c.getBrightness() > 0.99f; };
    EXPECT_FALSE(white(im.getPixelAt(10, 80))) << "the outline";
    EXPECT_TRUE(white(im.getPixelAt(8, 80))) << "outside";
    int hatched = 0;
    for (int x = 12; x < 108; ++x)
        hatched += !white(im.getPixelAt(x, 95));
    EXPECT_GT(hatched, 20);
    // The preset's first bubble, empty.
    auto *pr = reinterpret_cast<t_jpreset *>(preset);
    t_rect b;
    jpreset_getbubblerect(pr, 1, &b);
    juce::Colour empty = juce::Colour::fromFloatRGBA(
        float(pr->emptycolor.red), float(pr->emptycolor.green), float(pr->emptycolor.blue), 1);
    EXPECT_TRUE(
        near(im.getPixelAt(int(130 + b.x + b.width / 2), int(10 + b.y + b.height / 2)), empty));
}

// What a component asks to repaint, heard through its cached image (the
// toolkit tells the cached image of every repaint, with or without a
// window).
struct RepaintSpy : juce::CachedComponentImage {
    explicit RepaintSpy(std::vector<juce::Rectangle<int>> *out) : areas(out) {}
    void paint(juce::Graphics &) override {}
    bool invalidateAll() override
    {
        areas->push_back({-1, -1, -1, -1});
        return true;
    }
    bool invalidate(const juce::Rectangle<int> &r) override
    {
        areas->push_back(r);
        return true;
    }
    void releaseResources() override {}
    std::vector<juce::Rectangle<int>> *areas;
};

// The first box and the last one repaint the whole view; "redrawcontents"
// repaints a box less its margin and border.
TEST_F(Boxes, RepaintsOfTheWholeViewAndOfABoxsContents)
{
    show();
    pc->setVisible(true); // the toolkit repaints shown components only
    std::vector<juce::Rectangle<int>> whole;
    const juce::Rectangle<int> everything(-1, -1, -1, -1); // invalidateAll
    pc->setCachedComponentImage(new RepaintSpy(&whole));
    object *a = spotbox(10, 10);
    EXPECT_NE(std::find(whole.begin(), whole.end(), everything), whole.end()) << "the first box";
    whole.clear();
    object *b = spotbox(100, 10);
    EXPECT_EQ(std::find(whole.begin(), whole.end(), everything), whole.end()) << "not a second one";
    object_free(b);
    EXPECT_EQ(std::find(whole.begin(), whole.end(), everything), whole.end());

    pc->ZoomTo(2.0);
    std::vector<juce::Rectangle<int>> parts;
    BoxComponent *c = piece(a);
    c->setCachedComponentImage(new RepaintSpy(&parts));
    atom notice[2] = {sym_atom("redrawcontents"), obj_atom(a)};
    object_method_typed(v, S("boxnotify"), 2, notice, nullptr);
    ASSERT_FALSE(parts.empty());
    // Border 2 at zoom 2: 6 pixels of margin and 4 of border on each side.
    EXPECT_EQ(parts.back(), c->getLocalBounds().reduced(10));
    c->setCachedComponentImage(nullptr);

    whole.clear();
    object_free(a);
    EXPECT_NE(std::find(whole.begin(), whole.end(), everything), whole.end()) << "the last box";
    pc->setCachedComponentImage(nullptr);
}

// A box's child lives in its piece: the box finds it there as long as the
// piece lives, also while the piece goes with its box or with the view.
TEST_F(Boxes, ABoxFindsItsChildWhileItsPieceGoes)
{
    object *a = spotbox(10, 10);
    show();
    EXPECT_EQ(state().heard, std::vector<std::string>{"newpatcherview"});
    ASSERT_NE(piece(a)->getContainedComponent(), nullptr);
    EXPECT_EQ(piece(a)->getContainedComponent()->getParentComponent(), piece(a));
    state().heard.clear();
    object_free(a);
    EXPECT_EQ(state().heard, std::vector<std::string>{"freepatcherview with its child"});
    spotbox(10, 10);
    state().heard.clear();
    object_free(v);
    EXPECT_EQ(state().heard, std::vector<std::string>{"freepatcherview with its child"});
}

} // namespace
