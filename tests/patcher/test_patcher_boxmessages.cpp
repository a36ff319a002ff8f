// The patcher's small operations on boxes: grid snapping, moving and sizing,
// messages formed from atoms, text matching, argument checks, scripting
// names taken and given, and bend points that move with their boxes.
#include "cords_fixture.h"
#include "patcher/contents/patcher_boxmessages.h"
#include "tyx/binbuf.h"

using namespace patchertest;

TEST_F(CordTest, PointsSnapToTheNearestGridLineHalvesAwayFromZero)
{
    struct {
        double grid, in, out;
    } cases[] = {{15, 7, 0},     {15, 7.5, 15},  {15, 22.4, 15}, {15, -7.5, -15},
                 {15, -7.4, -0}, {10, 104, 100}, {0, 7.3, 7.3},  {-5, 7.3, 7.3}};
    for (auto &c : cases) {
        p->gridsize[0] = p->gridsize[1] = c.grid;
        double x = c.in, y = c.in;
        jpatcher_snappointtogrid(p, &x, nullptr);
        jpatcher_snappointtogrid(p, nullptr, &y);
        EXPECT_EQ(x, c.out) << c.grid << " " << c.in;
        EXPECT_EQ(y, c.out) << c.grid << " " << c.in;
    }
}

TEST_F(CordTest, BoxesMoveAndSizeByTheNameOfARectangle)
{
    t_jbox *b = pc_box(p, 10, 20, 1, 1);
    jpatcher_movebox(p, b, S("patching_rect"), 5, -5);
    EXPECT_EQ(rect_of(b, "patching_rect"), (std::vector<double>{15, 15, 40, 20}));
    jpatcher_sizebox(p, b, S("patching_rect"), 10, 4);
    EXPECT_EQ(rect_of(b, "patching_rect"), (std::vector<double>{15, 15, 50, 24}));
}

// A cord's bend points move with its source box when its destination moves
// too; a cord to a box that stays keeps them.
TEST_F(CordTest, BendPointsMoveWithBothEnds)
{
    t_jbox *a = pc_box(p, 0, 0, 1, 1), *b = pc_box(p, 0, 50, 1, 1), *c = pc_box(p, 90, 50, 1, 0);
    t_jpatchline *ab = cord(p, a, 0, b, 0), *ac = cord(p, a, 0, c, 0);
    double xy[2] = {5, 25};
    jpatchline_setmidpoints(ab, 2, xy);
    jpatchline_setmidpoints(ac, 2, xy);
    atom moving[2];
    atom_setobj(moving, a);
    atom_setobj(moving + 1, b);
    t_jpatcher_offsetdata data = {a, 2, moving, 3, 4};
    jpatcher_offsetlines(ab, &data);
    jpatcher_offsetlines(ac, &data);
    EXPECT_EQ(doubles(ab, "midpoints", 2), (std::vector<double>{8, 29}));
    EXPECT_EQ(doubles(ac, "midpoints", 2), (std::vector<double>{5, 25}));
}

// A number alone is "int" or "float", with more atoms a "list"; a symbol is
// the selector; the box's object receives what sendobj sends.
TEST_F(CordTest, MessagesAreFormedFromTheirAtoms)
{
    t_jbox *b = pc_box(p, 0, 0, 1, 1, "obj-1");
    atom a[2];
    atom_setlong(a, 7);
    jpatcher_sendobj(p, b, 1, a);
    atom_setsym(a, S("bang"));
    jpatcher_sendobj(p, b, 1, a);
    atom_setobj(a, p);
    jpatcher_sendobj(p, b, 1, a); // sends nothing
    EXPECT_EQ(arrivals(), (std::vector<std::string>{"obj-1 7", "obj-1"}));
}

TEST_F(CordTest, TextMatchesAtomByAtom)
{
    atom want[2];
    atom_setsym(want, S("metro"));
    atom_setlong(want + 1, 100);
    t_atombuf *text = atombuf_new(2, want);
    EXPECT_EQ(jpatcher_atombuf_match(text, 2, want), 1);
    EXPECT_EQ(jpatcher_atombuf_match(text, 1, want), 0);
    atom other[2] = {want[0], want[1]};
    atom_setfloat(other + 1, 100);
    EXPECT_EQ(jpatcher_atombuf_match(text, 2, other), 0) << "a float is not a long";
    atombuf_free(text);

    EXPECT_EQ(jpatcher_script_validate_args(2, want, 2, A_SYM, A_LONG), 1);
    EXPECT_EQ(jpatcher_script_validate_args(2, want, 1, A_SYM), 1);
    EXPECT_EQ(jpatcher_script_validate_args(2, want, 2, A_SYM, A_FLOAT), 0);
    EXPECT_EQ(jpatcher_script_validate_args(1, want, 2, A_SYM, A_LONG), 0);
}

TEST_F(CordTest, AForcedNameIsTakenFromTheBoxThatHadIt)
{
    t_jbox *a = pc_box(p, 0, 0, 1, 1), *b = pc_box(p, 0, 50, 1, 1);
    object_attr_setsym(a, S("varname"), S("gain"));
    jpatcher_forceboxname(p, b, S("gain"));
    EXPECT_EQ(jpatcher_getnamedbox(p, S("gain")), b);
    EXPECT_EQ(a->b_varname, S(""));
    jpatcher_deleteboxname(p, b);
    EXPECT_EQ(jpatcher_getnamedbox(p, S("gain")), nullptr);
}
