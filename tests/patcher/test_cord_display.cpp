// Cord display: the paint method a cord's type chooses, its colour and the
// patcher's default, pulsing widths and colours, watchpoints through the
// data views' hook; and a loaded patcher's cords painted headless into an
// image, checked at a few pixels.
#include <juce_graphics/juce_graphics.h>

#include "cordshape_fixture.h"
#include "graphics/objects/surface_internal.h"
#include "patcher/cords/display_internal.h"
#include "patcher/patcher_hooks.h"
#include "queries_fixture.h"
#include "tyx/jgraphics.h"
#include "tyx/jsurface.h"

using namespace patchertest;

namespace {

class CordDisplay : public CordTest {
protected:
    void SetUp() override
    {
        CordTest::SetUp();
        view = add_view(p);
    }
    fakeview *view = nullptr;
};

// ---- a watchpoint of the data views, as their hook makes it

struct fakewiretap {
    object ob;
    void *obex;
    t_atom_long id;
    t_atom_long flags;
};

std::vector<std::string> &wiretap_calls()
{
    static std::vector<std::string> c;
    return c;
}

mclass *wiretap_class()
{
    static tyxtest::PerStart<mclass *> made;
    return made.get([] {
        mclass *k = class_new("wiretap", nullptr, nullptr, sizeof(fakewiretap), nullptr, 0);
        class_obexoffset_set(k, offsetof(fakewiretap, obex));
        class_addattr(
            k, attr_offset_new("id", S("long"), 0, nullptr, nullptr, offsetof(fakewiretap, id)));
        class_addattr(k, attr_offset_new("flags", S("long"), 0, nullptr, nullptr,
                                         offsetof(fakewiretap, flags)));
        class_register(S("nobox"), k);
        return k;
    });
}

object *make_wiretap(void *, object *, object *, void *, object *, object *, t_atom_long id,
                     t_atom_long flags)
{
    auto *w = static_cast<fakewiretap *>(object_alloc(wiretap_class()));
    w->id = id;
    w->flags = flags;
    wiretap_calls().push_back("make " + std::to_string(id));
    return &w->ob;
}

void stop_wiretap(object *w)
{
    wiretap_calls().push_back("stop " + std::to_string(reinterpret_cast<fakewiretap *>(w)->id));
}

} // namespace

// Phases 0 to 5 pulse 1, 2, 3, 4, 2, 1 wide; beyond width 1 the colour is a
// red that darkens by 0.05 a step, with the stored alpha.
TEST_F(CordDisplay, PulseWidthsAndColours)
{
    const double widths[6] = {1, 2, 3, 4, 2, 1};
    for (int phase = 0; phase < 6; ++phase)
        EXPECT_EQ(jpatchline_pulsewidth(phase), widths[phase]) << "phase " << phase;
    const t_jrgba stored = {0.2, 0.3, 0.4, 0.5};
    struct Case {
        double width;
        t_jrgba want;
    } cases[] = {
        {1, stored},
        {2, {0.816, 0.224, 0.271, 0.5}},
        {4, {0.716, 0.124, 0.171, 0.5}},
        {30, {0, 0, 0, 0.5}},
    };
    for (const Case &c : cases) {
        t_jrgba got;
        jpatchline_pulsecolor(&stored, c.width, &got);
        EXPECT_NEAR(got.red, c.want.red, 1e-9) << c.width;
        EXPECT_NEAR(got.green, c.want.green, 1e-9) << c.width;
        EXPECT_NEAR(got.blue, c.want.blue, 1e-9) << c.width;
        EXPECT_EQ(got.alpha, c.want.alpha) << c.width;
    }
    t_jbox *a = pc_box(p, 0, 0, 1, 1, "a");
    t_jpatchline *l = cord(p, a, 0, pc_box(p, 0, 100, 1, 1), 0);
    heard().clear();
    object_method_typed(l, S("pulsate"), 1, std::vector<atom>{L(5)}.data(), nullptr);
    EXPECT_EQ(l->pulsate, 1);
    EXPECT_EQ(heard_about(l, "linenotify"), (std::vector<std::string>{"pulsate"}));
}

// A cord without a colour of its own shows the patcher's default and
// follows it; one set to the default has none of its own. The attribute
// needs three values, alpha 1 unless given.
TEST_F(CordDisplay, ColourFollowsThePatchersDefault)
{
    t_jpatchline *l = cord(p, pc_box(p, 0, 0, 1, 1), 0, pc_box(p, 0, 100, 1, 1), 0);
    atom c[4] = {F(0.25f), F(0.5f), F(0.75f), F(1)};
    object_attr_setvalueof(p, S("default_plcolor"), 4, c);
    EXPECT_EQ(doubles(l, "color", 4), (std::vector<double>{0.25, 0.5, 0.75, 1}));
    atom two[2] = {F(1), F(0)};
    object_attr_setvalueof(l, S("color"), 2, two);
    EXPECT_EQ(l->customcolor, 0) << "two values are ignored";
    atom three[3] = {F(1), F(0), F(0)};
    object_attr_setvalueof(l, S("color"), 3, three);
    EXPECT_EQ(l->customcolor, 1);
    EXPECT_EQ(doubles(l, "color", 4), (std::vector<double>{1, 0, 0, 1}));
    object_attr_setvalueof(l, S("color"), 4, c);
    EXPECT_EQ(l->customcolor, 0) << "equal to the default in single precision";
}

// A cord keeps a record of its own only for what it sets: none for a plain
// cord, one for a colour of its own; the default colour in every bit keeps
// none. Saved, and in "imprint", it writes the colour it was given, else the
// cords' default.
TEST_F(CordDisplay, OnlyACordThatSetsSomethingKeepsARecordOfIt)
{
    t_jpatchline *l = cord(p, pc_box(p, 0, 0, 1, 1), 0, pc_box(p, 0, 100, 1, 1), 0);
    EXPECT_EQ(l->extra, nullptr);
    EXPECT_EQ(object_attr_getobj(l, S("wiretap")), nullptr);
    t_jrgba d = {0, 0, 0, 0};
    jpatcher_getdefaultcolor(p, S("default_plcolor"), &d);
    auto saved_colour = [&] {
        dictionary *out = dictionary_new();
        jpatchline_appendtodictionary(l, out);
        t_atom_long n = 0;
        atom *av = nullptr;
        std::vector<double> v;
        if (dictionary_getatoms(out, S("color"), &n, &av) == 0)
            for (t_atom_long i = 0; i < n; ++i)
                v.push_back(atom_getfloat(av + i));
        object_free(out);
        return v;
    };
    EXPECT_TRUE(saved_colour().empty()) << "no colour of its own";
    p->imprint = 1;
    EXPECT_EQ(saved_colour(), (std::vector<double>{d.red, d.green, d.blue, d.alpha}));
    jpatchline_setcolor(l, &d);
    EXPECT_EQ(l->extra, nullptr) << "the default in every bit";
    const t_jrgba red = {1, 0, 0, 1};
    jpatchline_setcolor(l, &red);
    ASSERT_NE(l->extra, nullptr);
    EXPECT_EQ(l->customcolor, 1);
    EXPECT_EQ(saved_colour(), (std::vector<double>{1, 0, 0, 1}));
    p->imprint = 0;
    EXPECT_EQ(saved_colour(), (std::vector<double>{1, 0, 0, 1}));
    jpatchline_setcolor(l, &d);
    EXPECT_EQ(l->customcolor, 0);
    EXPECT_TRUE(saved_colour().empty());
}

// The outlet's type chooses the paint method, else "defpaintmethod"; its
// margin widens the bounds (3 for a signal cord, 2 for a plain one).
TEST_F(CordDisplay, PaintMethodByType)
{
    t_jbox *sig = pc_box(p, 0, 0, 1, 1, "sig", "signal");
    t_jbox *plain = pc_box(p, 100, 0, 1, 1, "plain");
    t_jbox *dst = pc_box(p, 0, 100, 1, 1, "dst");
    t_jpatchline *s = cord(p, sig, 0, dst, 0);
    t_jpatchline *l = cord(p, plain, 0, dst, 0);
    EXPECT_EQ(jpatchline_gettype(s), S("signal"));
    EXPECT_EQ(jpatchline_boundsmargin(s), 3);
    EXPECT_EQ(jpatchline_gettype(l), nullptr);
    EXPECT_EQ(jpatchline_boundsmargin(l), 2);
    t_rect r;
    object_method(s, S("getbounds"), &r);
    EXPECT_EQ(r.width, 6);
    atom m = tyxtest::S("kro_matrix");
    object_attr_setvalueof(l, S("defpaintmethod"), 1, &m);
    EXPECT_EQ(jpatchline_boundsmargin(l), 3) << "an untyped cord takes its default method";
    object_attr_setvalueof(l, S("defpaintmethod"), 0, nullptr);
    EXPECT_EQ(l->paintmethod, nullptr);
}

// A watchpoint comes from the data views' hook; a second "addwiretap" only
// changes its flags; "disablewiretap" sets them to 0; "removewiretap"
// reports, stops and frees it; a cord's dictionary may ask for one, and it
// is saved when the preference says so.
TEST_F(CordDisplay, Watchpoints)
{
    t_jbox *a = pc_box(p, 0, 0, 1, 1, "a");
    t_jbox *b = pc_box(p, 0, 100, 1, 1, "b");
    t_jpatchline *l = cord(p, a, 0, b, 0);
    jpatchline_addwiretap(l, 7, 1);
    EXPECT_EQ(jpatchline_wiretap(l), nullptr) << "no data views, no watchpoint";
    tyx::patcher::set_wiretap({make_wiretap, stop_wiretap});
    wiretap_calls().clear();
    heard().clear();
    jpatchline_addwiretap(l, 7, 1);
    ASSERT_NE(jpatchline_wiretap(l), nullptr);
    jpatchline_addwiretap(l, 8, 3);
    auto *w = reinterpret_cast<fakewiretap *>(jpatchline_wiretap(l));
    EXPECT_EQ(w->id, 7);
    EXPECT_EQ(w->flags, 3);
    jpatchline_disablewiretap(l);
    EXPECT_EQ(w->flags, 0);
    EXPECT_EQ(heard_about(l, "linenotify"),
              (std::vector<std::string>{"addwiretap", "linechanged", "linechanged"}));
    jpatchline_removewiretap(l);
    EXPECT_EQ(jpatchline_wiretap(l), nullptr);
    EXPECT_EQ(wiretap_calls(), (std::vector<std::string>{"make 7", "stop 7"}));

    t_jpatchline *d = cord_from(p, "@source b 0 @destination a 0 @watchpoint_id 4 "
                                   "@watchpoint_flags 2");
    ASSERT_NE(d, nullptr);
    ASSERT_NE(jpatchline_wiretap(d), nullptr);
    dictionary *out = dictionary_new();
    jpatchline_appendtodictionary(d, out);
    EXPECT_FALSE(dictionary_hasentry(out, S("watchpoint_id"))) << "not saved by default";
    object_free(out);
    tyx::patcher::set_preference_flag(
        [](symbol *s) -> t_atom_long { return s == gensym("savewatchpoints"); });
    out = dictionary_new();
    jpatchline_appendtodictionary(d, out);
    t_atom_long id = 0, flags = 0;
    dictionary_getlong(out, S("watchpoint_id"), &id);
    dictionary_getlong(out, S("watchpoint_flags"), &flags);
    EXPECT_EQ(id, 4);
    EXPECT_EQ(flags, 2);
    object_free(out);
    object_free(d);
    EXPECT_EQ(wiretap_calls().back(), "stop 4") << "freed with its cord";
}

// A probe asks the source object through the methods named after the
// cord's type; a cord of no type, or whose object lacks them, gives no
// value.
TEST_F(CordDisplay, Probes)
{
    t_jbox *sig = pc_box(p, 0, 0, 1, 2, "sig", "signal");
    t_jbox *dst = pc_box(p, 0, 100, 1, 1, "dst");
    t_jbox *plain = pc_box(p, 100, 0, 1, 1, "plain");
    t_jpatchline *s = cord(p, sig, 1, dst, 0);
    t_jpatchline *l = cord(p, plain, 0, dst, 0);
    ASSERT_TRUE(s && l);
    ASSERT_EQ(jpatchline_gettype(s), S("signal"));
    ASSERT_NE(zgetfn(sig->b_object, S("signal_startprobe")), nullptr);
    t_atom_long result = 9;
    jpatchline_startprobe(s, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(s->probing, 1);
    atom value;
    atom *values = &value;
    t_atom_long count = 1;
    jpatchline_getprobevalue(s, nullptr, &count, &values);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(atom_getfloat(&value), 1.5) << "the value at outlet 1";
    jpatchline_endprobe(s);
    jpatchline_endprobe(s);
    EXPECT_EQ(s->probing, 0);
    EXPECT_EQ(arrivals(), (std::vector<std::string>{"startprobe", "endprobe"})) << "ended once";

    count = 1;
    jpatchline_startprobe(l, &result);
    jpatchline_getprobevalue(l, nullptr, &count, &values);
    EXPECT_EQ(count, 0) << "no type, no value";
    jpatchline_startprobe(s, &result);
    object_free(s);
    ASSERT_FALSE(arrivals().empty());
    EXPECT_EQ(arrivals().back(), "endprobe") << "a cord freed while probing ends the probe";
}

// ---- painting a loaded patcher's cords into an image

namespace {

class CordImage : public CordTest {
protected:
    void SetUp() override
    {
        CordTest::SetUp();
        tyx::patcher::set_view_jgraphics(view_graphics);
        cords = load_data("cords.tyxpat");
        ASSERT_NE(cords, nullptr);
        view = add_view(cords);
        surface = jgraphics_image_surface_create(JGRAPHICS_FORMAT_ARGB32, 300, 260);
        view->graphics = jgraphics_create(surface);
    }
    void TearDown() override
    {
        jgraphics_destroy(view->graphics);
        view->graphics = nullptr;
        jgraphics_surface_destroy(surface);
        object_free(cords);
        CordTest::TearDown();
    }
    t_jbox *in(const char *id) { return jpatcher_getboxfromid(cords, S(id)); }
    t_jpatchline *between(const char *a, t_atom_long outlet, const char *b)
    {
        return jpatcher_getpatchline(cords, in(a), outlet, in(b), 0);
    }
    void paint(t_jpatchline *l, t_atom_long selected)
    {
        object_method(l, S("paint"), view, reinterpret_cast<void *>(selected));
    }
    juce::Colour pixel(double x, double y)
    {
        return surface->image.getPixelAt(static_cast<int>(x), static_cast<int>(y));
    }
    static juce::Colour colour(const t_jrgba &c)
    {
        return juce::Colour::fromFloatRGBA(static_cast<float>(c.red), static_cast<float>(c.green),
                                           static_cast<float>(c.blue), static_cast<float>(c.alpha));
    }
    // Within 2 of 255 in every channel.
    static testing::AssertionResult near(juce::Colour got, juce::Colour want)
    {
        auto d = [](int a, int b) { return std::abs(a - b); };
        if (d(got.getRed(), want.getRed()) <= 2 && d(got.getGreen(), want.getGreen()) <= 2 &&
            d(got.getBlue(), want.getBlue()) <= 2 && d(got.getAlpha(), want.getAlpha()) <= 2)
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << got.toString() << " is not " << want.toString();
    }
    t_jpatcher *cords = nullptr;
    fakeview *view = nullptr;
    t_jsurface *surface = nullptr;
};

} // namespace

// A plain cord is a line 1 pixel wide in the patcher's cord colour down its
// pixel column, 2 wide when selected; nothing beside it.
TEST_F(CordImage, APlainCordInTheDefaultColour)
{
    t_jpatchline *l = between("obj-1", 0, "obj-2");
    ASSERT_NE(l, nullptr);
    t_pt s = start_of(l), e = end_of(l);
    ASSERT_EQ(s.x, e.x);
    paint(l, 0);
    double x = std::trunc(s.x), y = (s.y + e.y) / 2;
    EXPECT_TRUE(near(pixel(x, y), colour(cords->default_plcolor)));
    EXPECT_EQ(pixel(x + 1, y).getAlpha(), 0);
    EXPECT_EQ(pixel(x - 1, y).getAlpha(), 0);
    EXPECT_EQ(pixel(x, e.y + 3).getAlpha(), 0) << "it ends at the inlet";
    paint(l, 1);
    EXPECT_GT(pixel(x + 1, y).getAlpha(), 100) << "selected: 2 wide";
}

// A bent cord in a colour of its own: down from its outlet, across at the
// height of its bend points, down into its inlet; the corners are rounded.
TEST_F(CordImage, ABentCordInItsOwnColour)
{
    t_jpatchline *l = between("obj-1", 1, "obj-3");
    ASSERT_NE(l, nullptr);
    t_pt s = start_of(l), e = end_of(l);
    std::vector<double> m = midpoints_of(l);
    ASSERT_EQ(m, (std::vector<double>{sp(s.x), 100, sp(e.x), 100})) << "straightened ends";
    paint(l, 0);
    const juce::Colour red = juce::Colours::red;
    EXPECT_TRUE(near(pixel(s.x, 60), red)) << "the first segment";
    EXPECT_TRUE(near(pixel((s.x + e.x) / 2, 100), red)) << "across";
    EXPECT_TRUE(near(pixel(e.x, 150), red)) << "the last segment";
    EXPECT_EQ(pixel(s.x + 2, 98).getAlpha(), 0) << "above the crossing";
    EXPECT_LT(pixel(s.x, 100).getAlpha(), 200) << "the corner is cut round";
}

// A signal cord: 3 wide in the patcher's signal colour with its own colour
// dashed 3 on, 3 off over it at three quarters of its alpha.
TEST_F(CordImage, ASignalCordIsDashed)
{
    t_jpatchline *l = between("obj-4", 0, "obj-5");
    ASSERT_NE(l, nullptr);
    t_pt s = start_of(l);
    paint(l, 0);
    double x = std::trunc(s.x), y0 = std::trunc(s.y);
    juce::Colour under = colour(cords->default_sigplcolor);
    juce::Colour over = under.overlaidWith(juce::Colours::blue.withAlpha(0.75f));
    EXPECT_TRUE(near(pixel(x, y0 + 1), over)) << "a dash";
    EXPECT_TRUE(near(pixel(x + 1, y0 + 7), over)) << "the next dash, a pixel aside";
    EXPECT_TRUE(near(pixel(x, y0 + 4), under)) << "between dashes";
    EXPECT_EQ(pixel(x + 2, y0 + 4).getAlpha(), 0) << "3 wide";
    paint(l, 1);
    juce::Colour selected = juce::Colour(230, 191, 14).overlaidWith(juce::Colours::blue);
    EXPECT_TRUE(near(pixel(x, y0 + 1), selected)) << "selected: its colour whole";
}

// A pulsing cord at phase 3 is 4 wide in the darkened red.
TEST_F(CordImage, APulsingCord)
{
    t_jpatchline *l = between("obj-1", 0, "obj-2");
    ASSERT_NE(l, nullptr);
    jpatchline_pulsate(l, 1);
    l->pulsephase = 3;
    paint(l, 0);
    t_pt s = start_of(l), e = end_of(l);
    double x = std::trunc(s.x), y = (s.y + e.y) / 2;
    juce::Colour pulse = colour({0.716, 0.124, 0.171, cords->default_plcolor.alpha});
    EXPECT_TRUE(near(pixel(x, y), pulse));
    EXPECT_TRUE(near(pixel(x - 1, y), pulse));
    EXPECT_TRUE(near(pixel(x + 1, y), pulse));
    EXPECT_EQ(pixel(x + 3, y).getAlpha(), 0);
}

// Without a view's drawing context nothing is painted and nothing fails.
TEST_F(CordImage, NoContextPaintsNothing)
{
    t_jpatchline *l = between("obj-1", 0, "obj-2");
    tyx::patcher::set_view_jgraphics(nullptr);
    paint(l, 0);
    t_pt s = start_of(l), e = end_of(l);
    EXPECT_EQ(pixel(std::trunc(s.x), (s.y + e.y) / 2).getAlpha(), 0);
}
