// The box colours and their indexes (the interface counts them from 1, the
// "color" attribute from 0), the old palette, and colours, rectangles and
// points in dictionaries and atoms.
#include "queries_fixture.h"
#include "graphics/frontends/frontend_hooks.h"
#include "tyx/jvalues.h"

using namespace patchertest;

namespace {

class Colours : public CordTest {};

std::string rgb255(const t_jrgba &c)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.0f %.0f %.0f %g", c.red * 255, c.green * 255, c.blue * 255,
                  c.alpha);
    return buf;
}

std::string rgb16(const t_rgbcolor &c)
{
    return std::to_string(c.red) + " " + std::to_string(c.green) + " " + std::to_string(c.blue);
}

bool fake_palette(t_atom_long index, t_rgbcolor *c)
{
    if (index != 35)
        return false;
    *c = {65535, 0, 32768};
    return true;
}

} // namespace

TEST_F(Colours, BoxColourIndexesCountFromOne)
{
    struct Case {
        t_atom_long index;
        const char *rgb;
    } cases[] = {
        {1, "255 255 255 1"},  {2, "204 156 97 1"},  {3, "255 189 156 1"},  {7, "40 204 140 1"},
        {16, "255 138 215 1"}, {0, "255 255 255 1"}, {17, "255 255 255 1"}, {-3, "255 255 255 1"},
    };
    for (const Case &c : cases) {
        t_jrgba got = {0, 0, 0, 0};
        set_jrgba_from_boxcolor_index(c.index, &got);
        EXPECT_EQ(rgb255(got), c.rgb) << c.index;
    }
    // Each colour finds its own index again; a colour between two finds the
    // nearer.
    for (t_atom_long i = 1; i <= 16; ++i) {
        t_jrgba c;
        set_jrgba_from_boxcolor_index(i, &c);
        EXPECT_EQ(get_boxcolor_index_from_jrgba(&c), i);
    }
    const t_jrgba almost_red = {1, 0.35, 0.7, 1};
    EXPECT_EQ(get_boxcolor_index_from_jrgba(&almost_red), 15);
    // The application's table answers when it is registered.
    auto old = tyx::patcher::set_boxcolor_index(
        [](const t_rgbcolor *c) -> t_atom_long { return c->red == 65535 ? 99 : 98; });
    const t_jrgba white = {1, 1, 1, 1};
    EXPECT_EQ(get_boxcolor_index_from_jrgba(&white), 99);
    tyx::patcher::set_boxcolor_index(old);
}

// The old palette is the application's: without it a colour stays as it is.
TEST_F(Colours, ThePaletteColourComesFromTheApplication)
{
    // The shell registers the application's palette; this program has none.
    t_jrgba c = {0.5, 0.5, 0.5, 0.5};
    set_jrgba_from_palette_index(35, &c);
    EXPECT_EQ(rgb255(c), "128 128 128 0.5") << "no palette registered";
    auto application = tyx::patcher::set_palette_color(fake_palette);
    set_jrgba_from_palette_index(35, &c);
    EXPECT_EQ(c.red, 1);
    EXPECT_EQ(c.green, 0);
    EXPECT_EQ(c.blue, 32768 / 65535.0);
    EXPECT_EQ(c.alpha, 1);
    t_jrgba kept = c;
    set_jrgba_from_palette_index(36, &c);
    EXPECT_EQ(rgb255(c), rgb255(kept)) << "an index the palette does not hold";
    tyx::patcher::set_palette_color(application);
}

// The "color" attribute: an index picks an entry counted from 0, three or four
// numbers a colour; two numbers or none change nothing. The object box's
// "color" message counts from the interface's index.
TEST_F(Colours, TheColorAttributeTakesAnIndexOrNumbers)
{
    box_class("co_box", boxflag_color);
    t_jbox *b = box_from(p, "@tyxclass co_box");
    ASSERT_NE(b, nullptr);
    struct Case {
        const char *value;
        const char *rgb;
    } cases[] = {
        {"3", "204 140 140 1"},           {"16", "255 255 255 1"},      {"-1", "255 255 255 1"},
        {"0.5 0.5 0.5", "128 128 128 1"}, {"0 1 0 0.5", "0 255 0 0.5"}, {"1 0", "0 255 0 0.5"},
        {"15", "255 138 215 1"},
    };
    for (const Case &c : cases) {
        object_attr_setparse(b, S("color"), c.value);
        t_jrgba got;
        ASSERT_EQ(jbox_get_color(b, &got), 0);
        EXPECT_EQ(rgb255(got), c.rgb) << c.value;
    }
}

TEST_F(Colours, DictionaryColoursTakeWhatIsThere)
{
    dictionary *d = dictionary_sprintf("@three 0.5 0.25 1 @two 1 0.5 @bytes 255 128 0 "
                                       "@units 1. 0.5 0. 1. @high 300 -4 20");
    const t_jrgba def = {0.1, 0.2, 0.3, 0.4};
    struct Case {
        const char *key;
        const char *want;
    } colours[] = {
        {"three", "0.5 0.25 1 1"},
        {"two", "1 0.5 0 1"},
        {"missing", "0.1 0.2 0.3 0.4"},
    };
    for (const Case &c : colours) {
        t_jrgba got = {9, 9, 9, 9};
        EXPECT_EQ(dictionary_getdefjrgba(d, S(c.key), &got, &def), 0);
        char buf[64];
        std::snprintf(buf, sizeof buf, "%g %g %g %g", got.red, got.green, got.blue, got.alpha);
        EXPECT_EQ(std::string(buf), c.want) << c.key;
    }
    struct RgbCase {
        const char *key;
        t_atom_long flags;
        const char *want;
    } rgbs[] = {
        {"bytes", 0, "65535 32896 0"},
        {"high", 0, "65535 0 5140"},
        {"units", 1, "65535 32767 0"},
        {"missing", 0, "1 2 3"},
    };
    const t_rgbcolor rgbdef = {1, 2, 3};
    for (const RgbCase &c : rgbs) {
        t_rgbcolor got = {7, 7, 7};
        EXPECT_EQ(dictionary_getdefrgbcolor(d, S(c.key), &got, &rgbdef, c.flags), 0);
        EXPECT_EQ(rgb16(got), c.want) << c.key;
    }
    object_free(d);
}

// Written and read back: colours, 16-bit colours in both forms, rectangles,
// points and old rectangles; an entry too short for its form is refused and
// the output kept.
TEST_F(Colours, DictionaryFormsGoAndComeBack)
{
    dictionary *d = dictionary_new();
    const t_jrgba c = {0.25, 0.5, 0.75, 1};
    const t_rgbcolor rgb = {0xff00, 0x8000, 0x0100};
    const t_rect r = {1.5, 2, 300, 400};
    const t_pt pt = {-3, 4.25};
    const t_qdrect qd = {10, 20, 30, 40};
    ASSERT_EQ(dictionary_appendjrgba(d, S("c"), &c), 0);
    ASSERT_EQ(dictionary_appendrgbcolor(d, S("rgb"), &rgb, 0), 0);
    ASSERT_EQ(dictionary_appendrgbcolor(d, S("rgbf"), &rgb, 1), 0);
    ASSERT_EQ(dictionary_appendtrect(d, S("r"), &r), 0);
    ASSERT_EQ(dictionary_appendtpt(d, S("pt"), &pt), 0);
    ASSERT_EQ(dictionary_appendqdrect(d, S("qd"), &qd), 0);

    t_jrgba c2;
    EXPECT_EQ(dictionary_getdefjrgba(d, S("c"), &c2, nullptr), 0);
    EXPECT_EQ(rgb255(c2), rgb255(c));
    t_rgbcolor rgb2;
    EXPECT_EQ(dictionary_getdefrgbcolor(d, S("rgb"), &rgb2, nullptr, 0), 0);
    EXPECT_EQ(rgb16(rgb2), "65535 32896 257") << "the high bytes, times 257";
    t_atom_long n = 0;
    atom *av = nullptr;
    dictionary_getatoms(d, S("rgbf"), &n, &av);
    EXPECT_EQ(n, 4) << "with alpha";
    // Each component went out as a float fraction; truncated on the way back
    // it comes short of what it was.
    EXPECT_EQ(dictionary_getdefrgbcolor(d, S("rgbf"), &rgb2, nullptr, 1), 0);
    EXPECT_EQ(rgb16(rgb2), "65279 32767 255");
    t_rect r2;
    EXPECT_EQ(dictionary_gettrect(d, S("r"), &r2), 0);
    EXPECT_EQ(text_of(r2), "1.5 2 300 400");
    t_pt pt2;
    EXPECT_EQ(dictionary_gettpt(d, S("pt"), &pt2), 0);
    EXPECT_EQ(pt2.x, -3);
    EXPECT_EQ(pt2.y, 4.25);
    dictionary_getatoms(d, S("qd"), &n, &av);
    ASSERT_EQ(n, 4);
    EXPECT_EQ(atom_getlong(av), 20) << "left first";
    EXPECT_EQ(atom_getlong(av + 2), 40) << "then right";
    t_qdrect qd2;
    EXPECT_EQ(dictionary_getqdrect(d, S("qd"), &qd2), 0);
    EXPECT_EQ(qd2.top, 10);
    EXPECT_EQ(qd2.left, 20);
    EXPECT_EQ(qd2.bottom, 30);
    EXPECT_EQ(qd2.right, 40);

    dictionary *short_ = dictionary_sprintf("@r 1 2 3 @pt 5 @qd 1 2 3 @name word");
    t_rect keep = {9, 9, 9, 9};
    EXPECT_EQ(dictionary_gettrect(short_, S("r"), &keep), -1);
    EXPECT_EQ(text_of(keep), "9 9 9 9");
    t_pt keeppt = {8, 8};
    EXPECT_EQ(dictionary_gettpt(short_, S("pt"), &keeppt), -1);
    EXPECT_EQ(dictionary_gettpt(short_, S("name"), &keeppt), -1) << "not numbers";
    EXPECT_EQ(keeppt.x, 8);
    t_qdrect keepqd = {7, 7, 7, 7};
    EXPECT_EQ(dictionary_getqdrect(short_, S("qd"), &keepqd), -1);
    EXPECT_EQ(keepqd.top, 7);
    EXPECT_NE(dictionary_gettrect(short_, S("missing"), &keep), 0);
    EXPECT_EQ(dictionary_appendjrgba(nullptr, S("c"), &c), -1);
    EXPECT_EQ(dictionary_getdefjrgba(d, S("c"), nullptr, nullptr), -1);
    object_free(short_);
    object_free(d);
}

TEST_F(Colours, AtomForms)
{
    atom a[4];
    const t_rgbcolor rgb = {65535, 0, 32768};
    ASSERT_EQ(rgbtoatoms(&rgb, a, 0), 0);
    EXPECT_EQ(a[0].a_type, A_LONG);
    EXPECT_EQ(atom_getlong(a), 255);
    EXPECT_EQ(atom_getlong(a + 2), 128);
    ASSERT_EQ(rgbtoatoms(&rgb, a, 1), 0);
    EXPECT_EQ(a[0].a_type, A_FLOAT);
    EXPECT_EQ(atom_getfloat(a + 3), 1);
    t_rgbcolor back;
    ASSERT_EQ(atomstorgb(4, a, &back, 1), 0);
    EXPECT_EQ(rgb16(back), "65535 0 32767") << "a float fraction, truncated";
    t_jrgba c;
    ASSERT_EQ(atomstojrgba(2, a, &c), 0);
    EXPECT_EQ(c.red, 1);
    EXPECT_EQ(c.blue, 0) << "missing blue";
    EXPECT_EQ(c.alpha, 1) << "missing alpha";
    const t_jrgba half = {0.5, 0.5, 0.5, 0.5};
    ASSERT_EQ(jrgbatoatoms(&half, a), 0);
    EXPECT_EQ(atom_getfloat(a + 3), 0.5);
    EXPECT_EQ(jrgbatoatoms(nullptr, a), -1);
    EXPECT_EQ(atomstorgb(1, nullptr, &back, 0), -1);
}

// The drawing front ends ask the model for the palette and box colours (qd's
// "BoxcolorIndexForeColor" among them), and for a box's redraw.
TEST_F(Colours, TheDrawingFrontEndsTakeTheModelsColours)
{
    t_jrgba want = {0, 0, 0, 0}, got = {0, 0, 0, 0};
    set_jrgba_from_boxcolor_index(3, &want);
    tyx::graphics::frontend_boxcolor(3, &got);
    EXPECT_EQ(want.red, got.red);
    EXPECT_EQ(want.green, got.green);
    EXPECT_EQ(want.blue, got.blue);
    EXPECT_EQ(want.alpha, got.alpha);
}
