// The mgraphics object: drawing messages passed to the context it holds,
// in absolute or relative coordinates; the checks a message passes before
// it draws; the queries that answer values; a context that has gone is
// never drawn with.
#include <cmath>
#include <string>
#include <vector>

#include "graphics/frontends/mgraphics_internal.h"
#include "graphics_fixture.h"
#include "support/console.h"
#include "support/start.h"
#include "tyx/atomarray.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/dispatch.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

using namespace gfxtest;

namespace {

std::vector<atom> nums(std::initializer_list<double> v)
{
    std::vector<atom> out;
    for (double d : v) {
        atom a;
        atom_setfloat(&a, static_cast<float>(d));
        out.push_back(a);
    }
    return out;
}

class Mgraphics : public ::testing::Test {
protected:
    void SetUp() override
    {
        tyx_test_start();
        x = static_cast<t_mgraphics *>(
            object_new_typed(gensym("nobox"), gensym("mgraphics"), 0, nullptr));
        ASSERT_NE(x, nullptr);
        tyxtest::rows();
    }
    void TearDown() override { object_free(x); }

    void set(const char *attr, std::vector<atom> v)
    {
        object_attr_setvalueof(x, gensym(attr), static_cast<t_atom_long>(v.size()), v.data());
    }
    void use(t_jgraphics *g)
    {
        atom a;
        atom_setobj(&a, g);
        set("jgraphics", {a});
    }
    void relative(double w, double h)
    {
        std::vector<atom> size(2);
        atom_setlong(&size[0], static_cast<t_atom_long>(w));
        atom_setlong(&size[1], static_cast<t_atom_long>(h));
        set("size", size);
        set("relative_coords", nums({1}));
    }
    t_max_err send(const char *sel, std::vector<atom> args = {}, atom *rv = nullptr)
    {
        return object_method_typed(x, gensym(sel), static_cast<t_atom_long>(args.size()),
                                   args.empty() ? nullptr : args.data(), rv);
    }
    // The floats a query answers, its atom array freed.
    std::vector<double> ask(const char *sel, std::vector<atom> args = {})
    {
        atom rv;
        atom_setlong(&rv, 0);
        EXPECT_EQ(send(sel, args, &rv), 0) << sel;
        std::vector<double> out;
        auto *arr = static_cast<atomarray *>(atom_getobj(&rv));
        if (!arr)
            return out;
        t_atom_long n = 0;
        atom *av = nullptr;
        atomarray_getatoms(arr, &n, &av);
        for (t_atom_long i = 0; i < n; i++)
            out.push_back(atom_getfloat(av + i));
        object_free(arr);
        return out;
    }
    static std::vector<double> point(t_jgraphics *g)
    {
        double px = 0, py = 0;
        jgraphics_get_current_point(g, &px, &py);
        return {px, py};
    }
    t_mgraphics *x = nullptr;
};

} // namespace

TEST_F(Mgraphics, StartsWithItsFlagsAndNoContext)
{
    EXPECT_EQ(x->autosketch, 1);
    EXPECT_EQ(x->autopaint, 0);
    EXPECT_EQ(x->autofill, 0);
    EXPECT_EQ(x->relative_coords, 0);
    EXPECT_EQ(x->jgraphics, nullptr);
    EXPECT_EQ(x->owner, nullptr);
    send("init");
    EXPECT_EQ(x->autosketch, 0);
    EXPECT_EQ(x->autopaint, 1);
    send("redraw"); // no owner: nothing
    EXPECT_TRUE(tyxtest::rows().empty());
}

// With the size 200 by 100, the relative origin is the centre, y points up
// and a unit is 50 pixels.
TEST_F(Mgraphics, RelativeCoordinatesCentreTheOriginWithYUp)
{
    canvas c(200, 100);
    use(c.g);
    relative(200, 100);
    send("move_to", nums({0, 0}));
    EXPECT_EQ(point(c.g), (std::vector<double>{100, 50}));
    EXPECT_EQ(ask("get_current_point"), (std::vector<double>{0, 0}));
    // Offsets are lengths: a positive y moves down.
    send("rel_line_to", nums({0, 0.5}));
    EXPECT_EQ(point(c.g), (std::vector<double>{100, 75}));
    EXPECT_EQ(ask("get_current_point"), (std::vector<double>{0, -0.5}));
    send("new_path");
    // A rectangle from its relative top-left corner extends down and right.
    send("rectangle", nums({-1, 1, 2, 2}));
    EXPECT_EQ(ask("fill_extents"), (std::vector<double>{-1, 1, 1, -1}));
    set("relative_coords", nums({0}));
    EXPECT_EQ(ask("fill_extents"), (std::vector<double>{50, 0, 150, 100}));
    set("relative_coords", nums({1}));
    atom rv;
    EXPECT_EQ(send("in_fill", nums({0, 0}), &rv), 0);
    EXPECT_EQ(atom_getlong(&rv), 1);
    EXPECT_EQ(send("in_fill", nums({1.5, 0}), &rv), 0);
    EXPECT_EQ(atom_getlong(&rv), 0);
    EXPECT_TRUE(c.blank()) << "nothing filled without autofill";
    EXPECT_TRUE(tyxtest::rows().empty());
}

// The three shape messages fill at once under autofill, and only they.
TEST_F(Mgraphics, AutofillFillsTheShapesAtOnce)
{
    struct Case {
        const char *sel;
        std::vector<atom> args;
        bool fills;
    } cases[] = {
        {"rectangle", nums({50, 0, 100, 100}), true},
        {"rectangle_rounded", nums({50, 0, 100, 100, 10, 10}), true},
        {"ellipse", nums({50, 0, 100, 100}), true},
        {"arc", nums({100, 50, 40, 0, 6.3}), false},
        {"ovalarc", nums({100, 50, 40, 30, 0, 6.3}), false},
        {"curve_to", nums({0, 0, 200, 0, 200, 100}), false},
    };
    for (Case &k : cases) {
        canvas c(200, 100);
        use(c.g);
        set("autofill", nums({1}));
        send(k.sel, k.args);
        EXPECT_EQ(c.alpha(100, 50) == 255, k.fills) << k.sel;
        EXPECT_EQ(c.g->path.isEmpty(), k.fills) << k.sel << ": the fill empties the path";
    }
}

// Each number passes through the atom's 32-bit float; numbers beyond the
// operation's are ignored.
TEST_F(Mgraphics, NumbersAreTheAtomsFloats)
{
    canvas c;
    use(c.g);
    send("move_to", nums({0.1, 0.2, 30}));
    std::vector<double> p = point(c.g);
    EXPECT_EQ(p[0], double(0.1f));
    EXPECT_EQ(p[1], double(0.2f));
    std::vector<atom> mixed(2);
    atom_setlong(&mixed[0], 10);
    atom_setsym(&mixed[1], gensym("20"));
    send("line_to", mixed);
    EXPECT_EQ(point(c.g), (std::vector<double>{10, 20}));
}

// The checks before drawing, in their order: the count of numbers, then the
// context, then a height for relative coordinates. A failed message leaves
// the path as it was.
TEST_F(Mgraphics, RefusedMessagesSayWhyAndDrawNothing)
{
    struct Case {
        const char *what;
        bool context;
        bool relative_without_height;
        const char *sel;
        std::vector<atom> args;
        std::string error;
    } cases[] = {
        {"one number for two", true, false, "line_to", nums({10}),
         "mgraphics: not enough arguments for line_to"},
        {"the count is checked first", false, false, "move_to", nums({1}),
         "mgraphics: not enough arguments for move_to"},
        {"no context", false, false, "move_to", nums({1, 2}), "mgraphics: no jgraphics context"},
        {"no context, no numbers needed",
         false,
         false,
         "stroke",
         {},
         "mgraphics: no jgraphics context"},
        {"relative without a height", true, true, "move_to", nums({1, 2}),
         "mgraphics: relative coordinates need a size with a height"},
    };
    for (Case &k : cases) {
        canvas c;
        set("relative_coords", nums({0}));
        if (k.context) {
            use(c.g);
            jgraphics_move_to(c.g, 5, 5);
        } else {
            use(nullptr);
        }
        if (k.relative_without_height)
            relative(100, 0);
        send(k.sel, k.args);
        EXPECT_EQ(tyxtest::row_texts(tyxtest::ERROR), (std::vector<std::string>{k.error}))
            << k.what;
        if (k.context) {
            EXPECT_EQ(point(c.g), (std::vector<double>{5, 5})) << k.what;
        }
    }
    // A size without a height still draws in absolute coordinates, and a row
    // without conversions draws in relative ones.
    canvas c;
    use(c.g);
    relative(100, 0);
    send("set_source_rgb", nums({1, 0, 0}));
    send("paint");
    EXPECT_EQ(c.at(3, 3), juce::Colour(255, 0, 0));
    set("relative_coords", nums({0}));
    send("move_to", nums({7, 8}));
    EXPECT_EQ(point(c.g), (std::vector<double>{7, 8}));
    EXPECT_TRUE(tyxtest::rows().empty());

    atom rv;
    atom_setlong(&rv, 99);
    EXPECT_EQ(send("in_fill", nums({1}), &rv), -1);
    EXPECT_EQ(tyxtest::row_texts(tyxtest::ERROR),
              (std::vector<std::string>{"mgraphics: in_fill needs x and y args"}));
    use(nullptr);
    EXPECT_EQ(send("in_fill", nums({1, 2}), &rv), -1);
    EXPECT_TRUE(tyxtest::rows().empty()) << "no context: -1 without a word";
    EXPECT_EQ(ask("get_current_point"), (std::vector<double>{0, 0}));
}

// The context belongs to whoever paints and goes when the paint call ends:
// once it has gone the object holds none, even when a new context takes
// the same address.
TEST_F(Mgraphics, AContextThatHasGoneIsNeverDrawnWith)
{
    t_jsurface *s = jgraphics_image_surface_create(JGRAPHICS_FORMAT_ARGB32, 8, 8);
    t_jgraphics *g = jgraphics_create(s);
    use(g);
    EXPECT_EQ(mgraphics_context(x), g);
    jgraphics_destroy(g);
    t_jgraphics *again = jgraphics_create(s);
    send("move_to", nums({1, 2}));
    EXPECT_EQ(tyxtest::row_texts(tyxtest::ERROR),
              (std::vector<std::string>{"mgraphics: no jgraphics context"}));
    EXPECT_EQ(x->jgraphics, nullptr);
    EXPECT_TRUE(again->path.isEmpty());
    // An object that is not a context is not taken either.
    atom a;
    atom_setobj(&a, x);
    object_attr_setvalueof(x, gensym("jgraphics"), 1, &a);
    EXPECT_EQ(x->jgraphics, nullptr);
    jgraphics_destroy(again);
    jgraphics_surface_destroy(s);
}

// The transform queries carry a point through the user matrix and back, in
// relative coordinates when the object uses them.
TEST_F(Mgraphics, TransformQueries)
{
    canvas c(200, 100);
    use(c.g);
    send("translate", nums({10, 20}));
    send("scale", nums({2, 2}));
    EXPECT_EQ(ask("user_to_device", nums({1, 1})), (std::vector<double>{12, 22}));
    EXPECT_EQ(ask("device_to_user", nums({12, 22})), (std::vector<double>{1, 1}));
    send("rotate", nums({0}));
    send("save");
    send("restore");
    relative(200, 100);
    send("set_line_width", nums({0.1}));
    EXPECT_FLOAT_EQ(static_cast<float>(jgraphics_get_line_width(c.g)), 5);
}
