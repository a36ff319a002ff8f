// Colours: the toolkit colour of a t_jrgba, colours to and from atoms and
// object attributes, the colour attribute setters, and the colour a context
// draws with once its colour transform has applied.
#include "graphics_fixture.h"

#include <cmath>
#include <cstddef>

#include "graphics/sources/pattern_internal.h"
#include "graphics/values/colour_internal.h"
#include "support/start.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/obex.h"

using namespace gfxtest;

namespace {

// The casts also pick the constructor whose alpha is a byte. JUCE has another that takes alpha as
// a float from 0 to 1. Arguments outside 0 to 255 would wrap.
juce::Colour rgba8(int r, int g, int b, int a)
{
    return juce::Colour(juce::uint8(r), juce::uint8(g), juce::uint8(b), juce::uint8(a));
}

TEST(Colour, ComponentsAreClampedThenRoundedHalvesUpwards)
{
    // The scale is 255, so 0.25 gives 63.75 and then 64, and 0.5 gives 127.5 and then 128.
    // Clamping comes first, which brings the infinities to the ends, and NaN counts as 0.
    struct {
        double v;
        int byte;
    } const cases[] = {{0.5, 128},
                       {0.2, 51},
                       {-0.3, 0},
                       {1.7, 255},
                       {0, 0},
                       {1, 255},
                       {NAN, 0},
                       {INFINITY, 255},
                       {-INFINITY, 0},
                       // 127.5 / 255 lands exactly on a half.
                       {127.5 / 255, 128},
                       {0.25, 64}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.v);
        // One value goes into all four components, so each channel's conversion is tested with
        // every case.
        juce::Colour col = juce_color_from_doubles(c.v, c.v, c.v, c.v);
        EXPECT_EQ(col.getRed(), c.byte);
        EXPECT_EQ(col.getGreen(), c.byte);
        EXPECT_EQ(col.getBlue(), c.byte);
        EXPECT_EQ(col.getAlpha(), c.byte);
    }
    t_jrgba c = {1, 0.5, 0, 0.2};
    EXPECT_EQ(juce_color_from_jrgba(&c), rgba8(255, 128, 0, 51));
}

TEST(Colour, RoundingTakesHalvesUpwards)
{
    // A half goes towards plus infinity, so -2.5 gives -2, where std::round would give -3. NaN
    // gives 0 and huge values stop at the ends of int, since a plain cast of either is undefined.
    struct {
        double x;
        int r;
    } const cases[] = {{2.5, 3}, {-2.5, -2},       {-0.6, -1},       {0.5, 1},
                       {1.5, 2}, {-1.5, -1},       {0.4999999, 0},   {-3.2, -3},
                       {NAN, 0}, {1e300, INT_MAX}, {-1e300, INT_MIN}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(jgraphics_round(c.x), c.r);
    }
}

TEST(Colour, SetCopyAndCompare)
{
    t_jrgba a, b = {9, 9, 9, 9};
    jrgba_set(&a, 0.1, 0.2, 0.3, 0.4);
    jrgba_copy(&b, &a);
    // 1 means equal, the opposite of strcmp's habit.
    EXPECT_EQ(jrgba_compare(&a, &b), 1);
    // The comparison has no tolerance: a difference of 1e-12 is enough.
    b.alpha += 1e-12;
    EXPECT_EQ(jrgba_compare(&a, &b), 0);
    a.red = b.red = NAN;
    // The alphas are made equal again, so the NaN reds are the only reason left for a mismatch.
    b.alpha = a.alpha;
    EXPECT_EQ(jrgba_compare(&a, &b), 0) << "NaN equals nothing";
    EXPECT_EQ(jrgba_compare(&a, nullptr), 0);
    jrgba_copy(&b, nullptr); // nothing happens
    jrgba_copy(nullptr, &a);
    jrgba_set(nullptr, 1, 2, 3, 4);
    // Still the value copied from a, so the null source wrote nothing into b.
    EXPECT_EQ(b.green, 0.2);
}

atom longs(t_atom_long v)
{
    atom a;
    atom_setlong(&a, v);
    return a;
}

// Atoms hold their floats in single precision here, so 0.1 comes back as double(0.1f). Expected
// values below are written that way, except for those like 0.5 that a float holds exactly.
atom floats(double v)
{
    atom a;
    atom_setfloat(&a, v);
    return a;
}

TEST(Colour, FromAtomsTakesThreeOrFour)
{
    // Sevens are no colour a case produces, so a refused call that wrote something would be seen.
    const t_jrgba untouched = {7, 7, 7, 7};
    struct {
        const char *name;
        std::vector<atom> atoms;
        t_max_err err;
        t_jrgba result;
    } const cases[] = {
        {"two atoms", {floats(1), floats(1)}, -1, untouched},
        {"three integers", {longs(1), longs(0), longs(0)}, 0, {1, 0, 0, 1}},
        {"four floats",
         {floats(0.5), floats(0.25), floats(0.1), floats(0.3)},
         0,
         {0.5, 0.25, double(0.1f), double(0.3f)}},
        {"five: the fifth is passed over",
         {floats(0), floats(0), floats(1), floats(0.5), floats(9)},
         0,
         {0, 0, 1, 0.5}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        t_jrgba col = untouched;
        // Fewer than three atoms are an error and leave the colour alone. With three, alpha
        // becomes 1.
        EXPECT_EQ(atoms_to_jrgba(t_atom_long(c.atoms.size()), c.atoms.data(), &col), c.err);
        EXPECT_TRUE(jrgba_compare(&col, &c.result))
            << col.red << " " << col.green << " " << col.blue << " " << col.alpha;
    }
    t_jrgba col = {0.5, 0.1, 1, 0.25};
    atom av[4];
    // The caller supplies room for four atoms, and all of them are floats, alpha last.
    jrgba_to_atoms(&col, av);
    EXPECT_EQ(atom_gettype(av + 3), A_FLOAT);
    EXPECT_EQ(atom_getfloat(av), 0.5f);
    EXPECT_EQ(atom_getfloat(av + 1), 0.1f);
    EXPECT_EQ(atom_getfloat(av + 3), 0.25f);
}

// A class with colour attributes: "rgba" of up to four doubles with a count,
// "color" kept through the rgba setter, and "rgb", three integers standing
// for "color".
struct colourthing {
    // The header has to stand first, since the pointer from object_alloc is used both as an object
    // and as a colourthing.
    object ob;
    void *obex;
    double rgba[4];
    // How many of the four doubles are in use. The reading tests below depend on it to tell a
    // missing alpha from a stored one.
    int32_t rgbacount;
    t_jrgba color;
    t_atom_long rgb[3];
};

mclass *colourthing_class()
{
    tyx_test_start();
    // A class is registered once per process, so later tests are handed the one already there. The
    // name and namespace must match those used for registering below.
    if (mclass *c = class_findbyname(gensym("nobox"), gensym("gfx_colourthing")))
        return c;
    mclass *c = class_new("gfx_colourthing", (method)object_alloc, nullptr, sizeof(colourthing),
                          nullptr, 0);
    // Tells the class where the obex pointer lies inside the struct.
    class_obexoffset_set(c, offsetof(colourthing, obex));
    // This one has a count offset and no setter of its own, so the default setter stores both the
    // values and their number. The two attributes after it pass 0 for the count and bring a
    // setter.
    class_addattr(c, attr_offset_array_new("rgba", gensym("float64"), 4, 0, nullptr, nullptr,
                                           offsetof(colourthing, rgbacount),
                                           offsetof(colourthing, rgba)));
    class_addattr(c, attr_offset_array_new("color", gensym("float64"), 4, 0, nullptr,
                                           (method)jgraphics_attr_setrgba, 0,
                                           offsetof(colourthing, color)));
    class_addattr(c, attr_offset_array_new("rgb", gensym("long"), 3, 0, nullptr,
                                           (method)jgraphics_attr_setrgb_alias, 0,
                                           offsetof(colourthing, rgb)));
    // Gives the rgb attribute an attribute of its own, alias, whose value names the attribute to
    // be set in its place.
    class_attr_addattr_parse(c, "rgb", "alias", gensym("symbol"), 0, "color");
    class_register(gensym("nobox"), c);
    return c;
}

// Frees the object at the end of the test, also when an ASSERT leaves early. It must not be
// copied, or both copies would free x.
struct colour_object {
    colourthing *x = static_cast<colourthing *>(object_alloc(colourthing_class()));
    ~colour_object() { object_free(x); }
};

TEST(ColourAttr, ReadAndWrittenAsFourValuesOrThree)
{
    colour_object o;
    // Four values that a float holds exactly, so the exact comparison below holds even if they
    // pass through atoms.
    t_jrgba c = {0.5, 0.25, 0.75, 0.125};
    EXPECT_EQ(object_attr_setjrgba(o.x, gensym("rgba"), &c), 0);
    EXPECT_EQ(o.x->rgbacount, 4);
    t_jrgba back = {};
    EXPECT_EQ(object_attr_getjrgba(o.x, gensym("rgba"), &back), 0);
    EXPECT_TRUE(jrgba_compare(&back, &c));

    // Three values held: alpha is 1.
    atom three[3] = {floats(0.1), floats(0.2), floats(0.3)};
    // The count falls from 4 to 3. The 0.125 stored before must not come back as alpha.
    object_attr_setvalueof(o.x, gensym("rgba"), 3, three);
    // Alpha starts at 0.5, so the 1.0 expected below must have been written by the read.
    back = {9, 9, 9, 0.5};
    EXPECT_EQ(object_attr_getjrgba(o.x, gensym("rgba"), &back), 0);
    EXPECT_EQ(back.red, double(0.1f));
    EXPECT_EQ(back.blue, double(0.3f));
    EXPECT_EQ(back.alpha, 1.0);

    // One value held: the rest stay as they were.
    atom one[1] = {floats(0.75)};
    object_attr_setvalueof(o.x, gensym("rgba"), 1, one);
    // Four different marks show which components the read left alone.
    back = {9, 8, 7, 6};
    EXPECT_EQ(object_attr_getjrgba(o.x, gensym("rgba"), &back), 0);
    EXPECT_EQ(back.red, 0.75);
    EXPECT_EQ(back.green, 8);
    EXPECT_EQ(back.alpha, 6);

    back = {9, 8, 7, 6};
    // An unknown attribute is reported by 1, and the colour passed in is not touched.
    EXPECT_EQ(object_attr_getjrgba(o.x, gensym("nosuchattr"), &back), 1);
    EXPECT_EQ(back.red, 9);
    EXPECT_EQ(object_attr_setjrgba(o.x, gensym("rgba"), nullptr), TYX_ERR_INVALID_PTR);
}

TEST(ColourAttr, TheRgbaSetterStoresAtTheAttributesOffset)
{
    colour_object o;
    struct {
        const char *name;
        std::vector<atom> atoms;
        t_jrgba expect;
    } const cases[] = {
        {"four", {floats(0.5), floats(0.25), floats(1), floats(0.5)}, {0.5, 0.25, 1, 0.5}},
        {"two: blue 0, alpha 1", {floats(0.5), floats(0.1)}, {0.5, double(0.1f), 0, 1}},
        {"integers", {longs(1), longs(0), longs(1)}, {1, 0, 1, 1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The nines make sure that the defaults are really stored: with two atoms, blue must
        // become 0 and alpha 1.
        o.x->color = {9, 9, 9, 9};
        // The cases are const and the setter wants a pointer it may write through, so it gets a
        // copy.
        auto atoms = c.atoms;
        object_attr_setvalueof(o.x, gensym("color"), t_atom_long(atoms.size()), atoms.data());
        EXPECT_TRUE(jrgba_compare(&o.x->color, &c.expect))
            << o.x->color.red << " " << o.x->color.green << " " << o.x->color.blue << " "
            << o.x->color.alpha;
    }
    // Without an object or an attribute nothing is stored.
    atom av[1] = {floats(0)};
    // The setter is called directly, past object_attr_setvalueof, so that each of its two pointers
    // can be null in turn.
    EXPECT_EQ(jgraphics_attr_setrgba(nullptr, object_attr_get(o.x, gensym("color")), 1, av), 0);
    EXPECT_EQ(jgraphics_attr_setrgba(o.x, nullptr, 1, av), 0);
}

TEST(ColourAttr, TheRgbAliasSetsTheColourItStandsFor)
{
    colour_object o;
    atom av[3] = {longs(255), longs(128), longs(0)};
    EXPECT_EQ(object_attr_setvalueof(o.x, gensym("rgb"), 3, av), 0);
    // Each integer is divided by 255 and rounded to single precision on the way, and alpha, which
    // rgb does not have, becomes 1.
    t_jrgba expect = {1, double(float(128 / 255.0)), 0, 1};
    EXPECT_TRUE(jrgba_compare(&o.x->color, &expect)) << o.x->color.green;

    // Out of range integers are clamped.
    atom wide[3] = {longs(-20), longs(300), longs(51)};
    // -20 ends as 0 and 300 as 1, while 51 / 255 is 0.2.
    object_attr_setvalueof(o.x, gensym("rgb"), 3, wide);
    EXPECT_EQ(o.x->color.red, 0);
    EXPECT_EQ(o.x->color.green, 1);
    EXPECT_EQ(o.x->color.blue, double(0.2f));
}

TEST(SourceColour, ThePlainColourIsRoundedAndTheSourceKeepsTheValues)
{
    canvas c;
    jgraphics_set_source_rgb(c.g, 0.5, 0.2, -0.3);
    // The state's colour is in bytes: 0.5 gives 128, 0.2 gives 51 and -0.3 is clamped to 0. The
    // pattern checked below keeps -0.3 as it was given.
    EXPECT_EQ(c.g->state->colour, rgba8(128, 51, 0, 255));
    auto *solid = dynamic_cast<t_jpattern_solid *>(c.g->state->source);
    ASSERT_NE(solid, nullptr);
    EXPECT_EQ(solid->red, 0.5);
    EXPECT_EQ(solid->green, 0.2);
    EXPECT_EQ(solid->blue, -0.3);
    EXPECT_EQ(solid->alpha, 1);

    t_jrgba col = {0, 1, 0, 0.5};
    jgraphics_set_source_jrgba(c.g, &col);
    EXPECT_EQ(c.g->state->colour, rgba8(0, 255, 0, 128));
    jgraphics_set_source_jrgba(c.g, nullptr); // nothing happens
    EXPECT_EQ(c.g->state->colour, rgba8(0, 255, 0, 128));
}

TEST(SourceColour, ASourceASavedStateSharesKeepsItsColour)
{
    canvas c(4, 4);
    // Taken after the canvas was made, so its own context and source are already counted.
    counts before;
    jgraphics_set_source_rgb(c.g, 0, 1, 0);
    jgraphics_save(c.g);
    // The saved state shares the green source, so a new pattern is made for red. That one belongs
    // to the current state alone, so blue is put into it in place, which is why only one pattern
    // is added and not two.
    jgraphics_set_source_rgb(c.g, 1, 0, 0);
    jgraphics_set_source_rgb(c.g, 0, 0, 1);
    EXPECT_EQ(counts()[kind::pattern], before[kind::pattern] + 1);
    jgraphics_paint(c.g);
    EXPECT_EQ(c.at(1, 1), juce::Colours::blue);
    jgraphics_restore(c.g);
    // The restore let go of the blue pattern along with the state that held it.
    EXPECT_EQ(counts(), before);
    jgraphics_paint(c.g);
    // JUCE's lime is full green, 0 255 0. Its green is a darker shade.
    EXPECT_EQ(c.at(1, 1), juce::Colours::lime);
    EXPECT_EQ(c.g->state->colour, juce::Colours::lime);
    // A pattern set as the source and let go by its maker is the state's
    // alone: a colour set over it leaves no trace of its matrix or extend.
    t_jpattern *p = jgraphics_pattern_create_rgba(1, 1, 1, 1);
    t_jmatrix m;
    // A scale of zero flattens everything to a point, so a matrix left behind would be hard to
    // miss when painting.
    jgraphics_matrix_init_scale(&m, 0, 0);
    jgraphics_pattern_set_matrix(p, &m);
    jgraphics_pattern_set_extend(p, JGRAPHICS_EXTEND_REFLECT);
    jgraphics_set_source(c.g, p);
    jgraphics_pattern_destroy(p);
    jgraphics_set_source_rgb(c.g, 1, 0, 0);
    EXPECT_EQ(jgraphics_pattern_get_extend(c.g->state->source), JGRAPHICS_EXTEND_NONE);
    EXPECT_TRUE(c.g->state->source->matrix.isIdentity());
    jgraphics_paint(c.g);
    EXPECT_EQ(c.at(1, 1), juce::Colours::red);
}

TEST(SourceColour, TheColourTransformScalesThenOffsetsAndIsSaved)
{
    canvas c(4, 4);
    jgraphics_save(c.g);
    jgraphics_scale_source_rgba(c.g, 0.5, 1, 1, 1);
    jgraphics_scale_source_rgba(c.g, 0.5, 1, 1, 1);
    jgraphics_translate_source_rgba(c.g, 0.1, 0, 0, 0);
    jgraphics_set_source_rgb(c.g, 1, 0, 0);
    // The scales multiply to 0.25 and the offset follows: 1 * 0.25 + 0.1 = 0.35. With the offset
    // first it would be 0.275. The value is already there before painting, so the transform is
    // applied when the colour is set.
    EXPECT_DOUBLE_EQ(dynamic_cast<t_jpattern_solid *>(c.g->state->source)->red, 0.35);
    jgraphics_paint(c.g);
    EXPECT_EQ(c.at(1, 1).getRed(), 89); // 0.35 * 255 = 89.25

    // Directly made patterns are not transformed.
    t_jpattern *p = jgraphics_pattern_create_rgba(1, 0, 0, 1);
    // The transform is still in force here, yet the red paints at 255, since only colours set
    // through the context go through it.
    jgraphics_set_source(c.g, p);
    jgraphics_pattern_destroy(p);
    jgraphics_paint(c.g);
    EXPECT_EQ(c.at(1, 1).getRed(), 255);

    jgraphics_restore(c.g);
    jgraphics_set_source_rgb(c.g, 1, 0, 0);
    EXPECT_EQ(dynamic_cast<t_jpattern_solid *>(c.g->state->source)->red, 1);
    double r = 0.5, g = 0.5, b = 0.5, a = 0.5;
    // After the restore the transform is the identity again, so the components come back
    // unchanged.
    jgraphics_apply_color_transform(c.g, &r, &g, &b, &a);
    EXPECT_EQ(r, 0.5);
}

} // namespace
