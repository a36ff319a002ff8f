// The palettes without a display: the navigator's sizes, its zoom box's
// arithmetic and what it does with a target that gives no picture; the
// zoom box and the picture box; the holder refusing what it cannot hold
// and answering its window messages; the handler protocol's answers.
#include <cstdlib>
#include <string>
#include <vector>

#include "patcher/accessors_internal.h"
#include "shell/palettes/holder.h"
#include "shell/palettes/paletteboxes_internal.h"
#include "tyx/jbox.h"
#include "tyx/jsurface.h"
#include "tyx/patcherview.h"
#include "tyx/registry.h"
#include "view/palettes/holder_internal.h"
#include "view/palettes/navigator_internal.h"
#include "view_fixture.h"

using namespace viewtest;
namespace palettes = tyx::shell::palettes;
using tyx::view::t_navigatepalette;

namespace {

// A stand-in for the target view: the picture it gives (none while its
// width is 0), its zoom, view span and visible canvas rectangle.
struct target {
    object ob;
    void *obex;
    double zoomfactor;
    double viewspan[4];
    double visiblecanvasrect[4];
    int imagewidth, imageheight;
    double askedzoom;
};

mclass *target_class()
{
    static tyxtest::PerStart<mclass *> once;
    return once.get([] {
        mclass *c = class_new("palettetest_target",
                              TYX_METHOD(+[](symbol *, t_atom_long, atom *) -> void * {
                                  auto *t = static_cast<target *>(object_alloc(
                                      class_getifloaded(S("nobox"), S("palettetest_target"))));
                                  t->zoomfactor = 1;
                                  for (int i = 0; i < 4; ++i)
                                      t->viewspan[i] = t->visiblecanvasrect[i] = 0;
                                  t->imagewidth = t->imageheight = 0;
                                  t->askedzoom = 0;
                                  return object_register(S("nobox"), symbol_unique(), t);
                              }),
                              nullptr, sizeof(target), nullptr, A_GIMME, 0);
        class_obexoffset_set(c, offsetof(target, obex));
        class_addmethod(c, TYX_METHOD(+[](target *t, t_rect *, double *z) -> void * {
                            t->askedzoom = z ? *z : -1;
                            if (t->imagewidth <= 0)
                                return nullptr;
                            return jgraphics_image_surface_create(JGRAPHICS_FORMAT_ARGB32,
                                                                  t->imagewidth, t->imageheight);
                        }),
                        "getzoomedimage", A_CANT, 0);
        class_addmethod(c, TYX_METHOD(+[](target *, juce::Component **out) -> void * {
                            if (out)
                                *out = nullptr;
                            return nullptr;
                        }),
                        "patchercomponent", A_CANT, 0);
        class_addattr(c, attr_offset_new("zoomfactor", S("float64"), 0, nullptr, nullptr,
                                         offsetof(target, zoomfactor)));
        class_addattr(c, attr_offset_array_new("viewspan", S("float64"), 4, 0, nullptr, nullptr, 0,
                                               offsetof(target, viewspan)));
        class_addattr(c, attr_offset_array_new("visiblecanvasrect", S("float64"), 4, 0, nullptr,
                                               nullptr, 0, offsetof(target, visiblecanvasrect)));
        class_register(S("nobox"), c);
        return c;
    });
}

t_rect box_rect(object *b)
{
    t_rect r = {0, 0, 0, 0};
    jbox_get_patching_rect(reinterpret_cast<t_jbox *>(b), &r);
    return r;
}

void expect_rect(const t_rect &r, double x, double y, double w, double h, const std::string &what)
{
    EXPECT_NEAR(r.x, x, 1e-6) << what;
    EXPECT_NEAR(r.y, y, 1e-6) << what;
    EXPECT_NEAR(r.width, w, 1e-6) << what;
    EXPECT_NEAR(r.height, h, 1e-6) << what;
}

class Palettes : public Views {
protected:
    void SetUp() override
    {
        // Without a display whatever the machine has: the holder makes no
        // window here.
        unsetenv("DISPLAY");
        Views::SetUp();
        target_class();
        tyx::shell::fpic_initclass();
        tyx::shell::zoomer_initclass();
        jpatcherholder_initclass();
        t = static_cast<target *>(
            object_new_typed(S("nobox"), S("palettetest_target"), 0, nullptr));
    }
    void TearDown() override
    {
        if (navview)
            object_free(navview);
        navview = nullptr;
        Views::TearDown();
        object_free(t);
    }
    // The navigator made for the target, and a view of its patcher.
    t_navigatepalette *navigator()
    {
        object *nav = nullptr, *patcher = nullptr;
        EXPECT_TRUE(tyx::view::navigatepalette_startup(&t->ob, &nav, &patcher));
        navview = view(reinterpret_cast<t_jpatcher *>(patcher), "viewtest_holder");
        return reinterpret_cast<t_navigatepalette *>(nav);
    }
    void update(t_navigatepalette *n)
    {
        tyx::view::navigatepalette_update(&n->ob, navview, &t->ob);
    }
    t_rect navview_rect()
    {
        t_rect r = {0, 0, 0, 0};
        patcherview_get_rect(navview, &r);
        return r;
    }
    void resize(t_navigatepalette *n, double w, double h)
    {
        atom a[2];
        atom_setfloat(a, w);
        atom_setfloat(a + 1, h);
        object_method_typed(n, S("resizeaction"), 2, a, nullptr);
    }
    target *t = nullptr;
    object *navview = nullptr;
};

// 600 x 300 is shown 240 x 120 in a 270 x 150 navigator; once the user
// made the navigator 330 x 180, pictures are fitted to 300 x 150: a
// landscape one 300 wide, a portrait one 150 high.
TEST_F(Palettes, TheNavigatorShowsThePictureAtItsPreferredSize)
{
    t->imagewidth = 600;
    t->imageheight = 300;
    t->zoomfactor = 2;
    t_navigatepalette *n = navigator();
    ASSERT_NE(n, nullptr);
    EXPECT_DOUBLE_EQ(t->askedzoom, 1) << "the picture is taken at a zoom of at most 1";
    t_rect def = {0, 0, 0, 0};
    jpatcher_get_defrect(n->patcher, &def);
    expect_rect(def, 0, 0, 270, 150, "the navigator patcher");
    update(n);
    expect_rect(box_rect(n->picture), 15, 15, 240, 120, "first picture");
    expect_rect(box_rect(n->zoombox), 15, 15, 240, 120, "first zoom box");
    EXPECT_DOUBLE_EQ(navview_rect().width, 270);
    EXPECT_DOUBLE_EQ(navview_rect().height, 150);

    resize(n, 330, 180);
    double pw = 0, ph = 0;
    tyx::view::navigatepalette_getpreferred(&pw, &ph);
    EXPECT_DOUBLE_EQ(pw, 300);
    EXPECT_DOUBLE_EQ(ph, 150);
    expect_rect(box_rect(n->picture), 15, 15, 300, 150, "after the resize");

    const struct {
        int w, h;
        double shownw, shownh;
    } cases[] = {{600, 300, 300, 150}, {300, 600, 75, 150}, {1000, 100, 300, 30}};
    for (const auto &c : cases) {
        t->imagewidth = c.w;
        t->imageheight = c.h;
        update(n);
        std::string what = std::to_string(c.w) + " x " + std::to_string(c.h);
        expect_rect(box_rect(n->picture), 15, 15, c.shownw, c.shownh, what);
        EXPECT_DOUBLE_EQ(navview_rect().width, c.shownw + 30) << what;
        EXPECT_DOUBLE_EQ(navview_rect().height, c.shownh + 30) << what;
    }
}

// A target without a picture: the size shown before stays, and so do the
// image size and view span; the picture box shows nothing. The picture box
// holds its own reference on each picture (the run ends with none left).
TEST_F(Palettes, ATargetWithoutAPictureKeepsTheSizeShownBefore)
{
    t_navigatepalette *n = navigator();
    ASSERT_NE(n, nullptr);
    t_rect first = box_rect(n->picture);
    EXPECT_GT(first.width, 0) << "a size to begin with, whatever the target";
    EXPECT_GT(first.height, 0);

    t->imagewidth = 600;
    t->imageheight = 300;
    t->viewspan[2] = 800;
    t->viewspan[3] = 400;
    update(n);
    tyx::shell::t_fpic *pic = tyx::shell::fpic_record(n->picture);
    ASSERT_NE(pic, nullptr);
    EXPECT_NE(pic->surface, nullptr);

    t->imagewidth = t->imageheight = 0;
    t->viewspan[2] = 5;
    update(n);
    expect_rect(box_rect(n->picture), 15, 15, 240, 120, "no picture");
    EXPECT_DOUBLE_EQ(navview_rect().width, 270);
    EXPECT_DOUBLE_EQ(n->imagewidth, 600);
    EXPECT_DOUBLE_EQ(n->imageheight, 300);
    EXPECT_DOUBLE_EQ(n->viewspan.width, 800) << "the span of the last picture";
    EXPECT_EQ(pic->surface, nullptr) << "the picture box shows nothing";
    resize(n, 200, 200);
    expect_rect(box_rect(n->picture), 15, 15, 170, 85, "resized after the picture went");
}

// The zoom box's fractions become the visible canvas within the view span,
// the height following the width fraction; the navigator's own moves of
// the zoom box (during an update) scroll nothing.
TEST_F(Palettes, TheZoomBoxSetsTheVisibleCanvasOnlyWhenTheUserMovesIt)
{
    const struct {
        double f[4];
        t_rect want;
    } cases[] = {
        {{0, 0, 0.5, 0.5}, {100, 50, 400, 200}},
        {{0.25, 0, 0.5, 0.5}, {300, 50, 400, 200}}, // a quarter of the span's width
        {{0, 0, 0.5, 0.9}, {100, 50, 400, 200}},    // the height fraction is not used
        {{0.5, 0.5, 0.25, 0.25}, {500, 250, 200, 100}},
    };
    t_rect span = {100, 50, 800, 400};
    for (const auto &c : cases) {
        t_rect r = tyx::view::navigatepalette_zoomrect(c.f, span);
        expect_rect(r, c.want.x, c.want.y, c.want.width, c.want.height,
                    "fractions " + std::to_string(c.f[0]) + " " + std::to_string(c.f[3]));
    }

    t->imagewidth = 400;
    t->imageheight = 200;
    t->viewspan[0] = 100;
    t->viewspan[1] = 50;
    t->viewspan[2] = 800;
    t->viewspan[3] = 400;
    t_navigatepalette *n = navigator();
    ASSERT_NE(n->zoombox, nullptr);
    auto set_zoombox = [&](double x, double y, double w, double h) {
        atom a[4];
        atom_setfloat(a, x);
        atom_setfloat(a + 1, y);
        atom_setfloat(a + 2, w);
        atom_setfloat(a + 3, h);
        object_method_typed(n->zoombox, S("list"), 4, a, nullptr);
    };
    set_zoombox(0.25, 0, 0.5, 0.5);
    EXPECT_DOUBLE_EQ(t->visiblecanvasrect[0], 300);
    EXPECT_DOUBLE_EQ(t->visiblecanvasrect[2], 400);
    EXPECT_DOUBLE_EQ(t->visiblecanvasrect[3], 200);

    n->updating = 1;
    set_zoombox(0, 0, 1, 1);
    n->updating = 0;
    EXPECT_DOUBLE_EQ(t->visiblecanvasrect[0], 300) << "moved by the navigator itself";
    // Another attribute of the zoom box scrolls nothing either.
    object_attr_setfloat(n->zoombox, S("normalwidth"), 0.3);
    EXPECT_DOUBLE_EQ(t->visiblecanvasrect[0], 300);
}

// The zoom box under the pointer: a press inside moves the marked
// rectangle, one at its lower right corner resizes it with the visible
// area's proportions, one elsewhere centres it there; it stays inside.
TEST_F(Palettes, TheZoomBoxMovesAndResizesUnderThePointer)
{
    t_jpatcher *p = patcher("@rect 0 0 300 300");
    const struct {
        const char *what;
        double press[2], drag[2];
        double want[4];
    } cases[] = {
        {"moved", {10, 10}, {30, 20}, {0.2, 0.1, 0.5, 0.5}},
        {"moved against the edge", {10, 10}, {90, 95}, {0.5, 0.5, 0.5, 0.5}},
        {"resized", {48, 48}, {80, 60}, {0, 0, 0.8, 0.4}},
        {"resized past the edge", {48, 48}, {150, 60}, {0, 0, 1, 0.5}},
        {"centred on a press outside", {70, 40}, {70, 40}, {0.45, 0.15, 0.5, 0.5}},
    };
    for (const auto &c : cases) {
        object *b = box(p, "@tyxclass zoomer @patching_rect 0 0 100 100");
        tyx::shell::t_zoomer *z = tyx::shell::zoomer_record(b);
        ASSERT_NE(z, nullptr);
        atom a[4];
        for (int i = 0; i < 4; ++i)
            atom_setfloat(a + i, i < 2 ? 0 : 0.5);
        object_method_typed(b, S("list"), 4, a, nullptr);
        atom_setfloat(a, 200);
        atom_setfloat(a + 1, 100);
        object_method_typed(b, S("aspect"), 2, a, nullptr);
        tyx::shell::zoomer_press(z, c.press[0], c.press[1], 100, 100);
        tyx::shell::zoomer_drag(z, c.drag[0], c.drag[1], 100, 100);
        double got[4] = {0, 0, 0, 0};
        object_attr_getdouble_array(b, S("zoombox"), 4, got);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(got[i], c.want[i], 1e-6) << c.what << " [" << i << "]";
        object_free(b);
    }
}

// Where a picture lands in its box.
TEST_F(Palettes, ThePictureBoxFitsItsImage)
{
    const struct {
        double iw, ih, bw, bh;
        bool autofit;
        t_rect want;
    } cases[] = {
        {600, 300, 240, 120, true, {0, 0, 240, 120}}, {100, 100, 200, 100, true, {50, 0, 100, 100}},
        {100, 50, 100, 100, true, {0, 25, 100, 50}},  {100, 100, 200, 100, false, {0, 0, 100, 100}},
        {0, 0, 100, 100, true, {0, 0, 0, 0}},
    };
    for (const auto &c : cases) {
        t_rect r = tyx::shell::fpic_destination(c.iw, c.ih, c.bw, c.bh, c.autofit);
        expect_rect(r, c.want.x, c.want.y, c.want.width, c.want.height,
                    std::to_string(c.iw) + " in " + std::to_string(c.bw));
    }
}

// Bad picture data is refused with a console error and shows nothing; a
// missing file likewise.
TEST_F(Palettes, ThePictureBoxRefusesWhatIsNoImage)
{
    t_jpatcher *p = patcher("@rect 0 0 300 300");
    object *b = box(p, "@tyxclass fpic @patching_rect 0 0 40 40 @autofit 1");
    ASSERT_NE(b, nullptr);
    tyxtest::rows();
    atom a[3];
    atom_setlong(a, 137);
    atom_setsym(a + 1, S("PNG"));
    atom_setlong(a + 2, 300);
    object_attr_setvalueof(b, S("data"), 3, a);
    EXPECT_EQ(tyx::shell::fpic_record(b)->surface, nullptr);
    std::vector<std::string> errors = tyxtest::row_texts(tyxtest::ERROR);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "data: expected the bytes of an image");
    object_attr_setsym(b, S("pic"), S("palettetest-no-such-picture.png"));
    EXPECT_EQ(tyx::shell::fpic_record(b)->surface, nullptr);
    errors = tyxtest::row_texts(tyxtest::ERROR);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "palettetest-no-such-picture.png: can't find file");
}

// The holder is made only with three objects, the first an object atom;
// without a display it keeps the rectangle its view gives it.
TEST_F(Palettes, TheHolderNeedsThreeObjectsAndAnswersItsWindowMessages)
{
    object *a = &t->ob;
    t_jpatcher *p = patcher("@rect 0 0 100 100");
    object *pv = view(p, "viewtest_holder");
    auto make = [](std::vector<atom> args) {
        return static_cast<object *>(object_new_typed(S("nobox"), S("jpatcherholder"),
                                                      static_cast<t_atom_long>(args.size()),
                                                      args.empty() ? nullptr : args.data()));
    };
    atom o, nul, s;
    atom_setobj(&o, a);
    atom_setobj(&nul, nullptr);
    atom_setsym(&s, S("view"));
    const struct {
        const char *what;
        std::vector<atom> args;
    } refused[] = {
        {"none", {}},
        {"two", {o, o}},
        {"a symbol first", {s, o, o}},
        {"a null object", {o, nul, o}},
        {"a null palette", {o, o, nul}},
    };
    for (const auto &c : refused)
        EXPECT_EQ(make(c.args), nullptr) << c.what;

    atom ok[3];
    atom_setobj(ok, pv);
    atom_setobj(ok + 1, a);
    atom_setobj(ok + 2, a);
    object *h = make({ok[0], ok[1], ok[2]});
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(reinterpret_cast<t_jpatcherholder *>(h)->window, nullptr);
    t_rect r = {10, 20, 300, 200}, back = {0, 0, 0, 0};
    EXPECT_NE(object_method(h, S("setrect"), &r), nullptr);
    EXPECT_NE(object_method(h, S("getrect"), &back), nullptr);
    expect_rect(back, 10, 20, 300, 200, "the rectangle kept");
    EXPECT_EQ(object_method(h, S("paintsbackground")), reinterpret_cast<void *>(1));
    object_method(h, S("vis"));
    object_method(h, S("invis"));
    object_method(h, S("settitle"), "ignored");
    object_free(h);
    object_free(pv);
}

// What a palette answers through the protocol: the navigator forwards
// presses and moves to its boxes, uses no keys, is resizable with a fixed
// aspect within 50 .. 5000; a palette without a handler answers nothing,
// which counts as 0.
TEST_F(Palettes, TheNavigatorAnswersTheHoldersHandlers)
{
    t_navigatepalette *n = navigator();
    object *nav = &n->ob;
    atom code;
    atom_setlong(&code, 'a');
    const struct {
        const char *selector;
        const atom *extra;
        int type;
        t_atom_long along;
        const char *asym;
    } cases[] = {
        {"clickaction", nullptr, A_LONG, palettes::answer_forward, nullptr},
        {"doubleclickaction", nullptr, A_LONG, palettes::answer_forward, nullptr},
        {"trackaction", nullptr, A_SYM, 0, palettes::track_forward},
        {"keyaction", &code, A_NOTHING, 0, nullptr},
        {"caption", nullptr, A_NOTHING, 0, nullptr},
        {"specialcount", nullptr, A_NOTHING, 0, nullptr},
    };
    for (const auto &c : cases) {
        atom got = palettes::holder_ask(nav, c.selector, &t->ob, navview, n->zoombox, c.extra);
        EXPECT_EQ(got.a_type, c.type) << c.selector;
        EXPECT_EQ(palettes::answer_long(got), c.along) << c.selector;
        if (c.asym) {
            EXPECT_EQ(palettes::answer_sym(got), S(c.asym)) << c.selector;
        }
    }
    t_atom_long options = 0;
    object_method(nav, S("holderoptions"), &options);
    EXPECT_EQ(options, palettes::holder_resizable | palettes::holder_keepaspect);
    t_rect limits = {-1, 0, 0, 0};
    object_method(nav, S("resizelimits"), &limits);
    expect_rect(limits, 50, 50, 5000, 5000, "limits");

    atom none = palettes::holder_ask(&t->ob, "clickaction", &t->ob, navview, nullptr, nullptr);
    EXPECT_EQ(none.a_type, A_NOTHING);
    EXPECT_EQ(palettes::answer_long(none), 0);
    EXPECT_EQ(palettes::answer_obj(none), nullptr);
    atom args[4];
    atom_setobj(args, &t->ob);
    atom_setobj(args + 1, navview);
    atom_setobj(args + 2, nullptr);
    atom_setlong(args + 3, -4);
    EXPECT_EQ(palettes::handler_targetview(4, args), &t->ob);
    EXPECT_EQ(palettes::handler_paletteview(4, args), navview);
    EXPECT_EQ(palettes::handler_box(4, args), nullptr);
    EXPECT_EQ(palettes::handler_keycode(4, args), -4);
    EXPECT_EQ(palettes::handler_keycode(3, args), 0) << "no key code atom";
}

} // namespace
