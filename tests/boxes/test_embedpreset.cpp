// The embedded patcher box and the preset box, made in a patcher from their
// box dictionaries: the old text's arguments, the attributes that stand for
// others, the background modes, the pending-embed stack; the preset box's
// slot ranges, layout, save and load by box ids, preset files (one slot, and
// names that would leave their folder), and the check of slot lines from
// outside.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "objectbox_fixture.h"
#include "patcher/modelboxes/bpatcher_internal.h"
#include "patcher/editing/controller_internal.h"
#include "patcher/cords/patcher_cords.h"
#include "patcher/record/patcher_dict.h"
#include "patcher/modelboxes/preset_files.h"
#include "patcher/modelboxes/preset_internal.h"
#include "support/console.h"
#include "support/scratchdir.h"
#include "tyx/atomarray.h"

using namespace patchertest;

namespace {

// Each test gets its own patcher in p. The fixture owns it, and a test that frees p must put its
// replacement, or null, back there, because TearDown frees whatever p then holds.
class EmbedPreset : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        p = empty_patcher();
        // Rows posted while the patcher is made are taken here, so a test that reads the console
        // sees only its own.
        console_takerows();
    }
    void TearDown() override
    {
        // p is null when a test has freed its patcher and reading the replacement failed.
        if (p)
            object_free(p);
        PatcherTest::TearDown();
    }
    t_jpatcher *p = nullptr;
};

// Calls the class's stdargs method directly, so no box is made and only the dictionary it fills is
// checked. -2 means the class or method was not found, which keeps that case apart from the
// method's own -1 for refused arguments.
t_max_err stdargs(const std::vector<atom> &args, dictionary *d)
{
    mclass *c = class_findbyname(S("box"), S("bpatcher"));
    messlist *m = c ? class_mess(c, S("stdargs")) : nullptr;
    if (!m)
        return -2;
    // m_fun carries no signature, so this cast has to match the method's real parameters; a
    // mismatch compiles but is undefined when called.
    return reinterpret_cast<t_max_err (*)(dictionary *, symbol *, t_atom_long, atom *)>(m->m_fun)(
        d, S("bpatcher"), static_cast<t_atom_long>(args.size()), const_cast<atom *>(args.data()));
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

TEST_F(EmbedPreset, OldTextArgumentsGiveRectangleOffsetNameFlagsAndArguments)
{
    // Six numbers only: the rectangle and the offset.
    dictionary *d = dictionary_new();
    // The first four numbers become patching_rect, so its third atom is the 100 checked below; 3
    // and 4 become the offset.
    ASSERT_EQ(stdargs(longs({1, 2, 100, 50, 3, 4}), d), 0);
    t_atom_long n = 0;
    atom *av = nullptr;
    ASSERT_EQ(dictionary_getatoms(d, S("patching_rect"), &n, &av), 0);
    EXPECT_EQ(n, 4);
    EXPECT_DOUBLE_EQ(atom_getfloat(av + 2), 100);
    EXPECT_TRUE(dictionary_hasentry(d, S("offset")));
    EXPECT_FALSE(dictionary_hasentry(d, S("name")));
    EXPECT_FALSE(dictionary_hasentry(d, S("embed")));
    object_free(d);
    // With a name, the flag word 3 (border, embed) and two arguments.
    d = dictionary_new();
    std::vector<atom> args = longs({0, 0, 100, 100, 0, 0});
    atom a;
    atom_setsym(&a, S("mypatch"));
    args.push_back(a);
    // push_back copies the atom, so the same a can be refilled for each argument.
    atom_setlong(&a, 3);
    args.push_back(a);
    atom_setsym(&a, S("a"));
    args.push_back(a);
    atom_setsym(&a, S("b"));
    args.push_back(a);
    ASSERT_EQ(stdargs(args, d), 0);
    symbol *name = nullptr;
    dictionary_getsym(d, S("name"), &name);
    EXPECT_EQ(name, S("mypatch"));
    t_atom_long v = -1;
    dictionary_getlong(d, S("border"), &v);
    EXPECT_EQ(v, 1);
    dictionary_getlong(d, S("embed"), &v);
    EXPECT_EQ(v, 1);
    // v still holds the 1 read for embed, so the 0 expected next has to come from this call.
    dictionary_getlong(d, S("noscroll"), &v);
    EXPECT_EQ(v, 0);
    ASSERT_EQ(dictionary_getatoms(d, S("args"), &n, &av), 0);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(atom_getsym(av + 1), S("b"));
    object_free(d);
    // Fewer than six: refused.
    d = dictionary_new();
    EXPECT_EQ(stdargs(longs({0, 0, 1}), d), -1);
    object_free(d);
}

TEST_F(EmbedPreset, NoscrollIsTheInverseOfLockedDragScroll)
{
    t_jbox *b = box_from(p, "@tyxclass bpatcher @noscroll 1");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(object_attr_getlong(b, S("lockeddragscroll")), 0);
    EXPECT_EQ(object_attr_getlong(b, S("noscroll")), 1);
    // The inverse is checked both ways: first as set from the box text, then as written to a box
    // that already exists.
    object_attr_setlong(b, S("noscroll"), 0);
    EXPECT_EQ(object_attr_getlong(b, S("lockeddragscroll")), 1);
    EXPECT_EQ(object_attr_getlong(b, S("noscroll")), 0);
}

TEST_F(EmbedPreset, BackgroundModesColourTheInnerPatcher)
{
    t_jbox *b = box_from(p, "@tyxclass bpatcher @embed 1 @bgcolor 0.2 0.4 0.6 1.");
    ASSERT_NE(b, nullptr);
    auto *x = reinterpret_cast<t_jbpatcher *>(b);
    t_jpatcher *in = jbpatcher_getpatcher(x);
    ASSERT_NE(in, nullptr);
    // Copied before any mode is set, since mode 1 is expected to bring this colour back. The table
    // runs mode 1 last, after modes 2 and 0 have given the inner patcher the box's bgcolor; mode 0
    // keeps its red, green and blue but takes alpha to 0.
    t_jrgba own = x->patchercolor;
    struct {
        int mode;
        double r, g, b, a;
    } cases[] = {{2, 0.2, 0.4, 0.6, 1.0},
                 {0, 0.2, 0.4, 0.6, 0.0},
                 {1, own.red, own.green, own.blue, own.alpha}};
    for (const auto &c : cases) {
        object_attr_setlong(b, S("bgmode"), c.mode);
        SCOPED_TRACE(c.mode);
        EXPECT_NEAR(in->bgcolor.red, c.r, 1e-6);
        EXPECT_NEAR(in->bgcolor.green, c.g, 1e-6);
        EXPECT_NEAR(in->bgcolor.blue, c.b, 1e-6);
        EXPECT_NEAR(in->bgcolor.alpha, c.a, 1e-6);
    }
}

TEST_F(EmbedPreset, OnlyTheOldTextPutsABoxOnThePendingStackAndFreeingTakesItOff)
{
    symbol *bp = S("#BP");
    // Symbols outlive a single test, so a pointer left here earlier would spoil the null checks
    // below.
    bp->s_thing = nullptr;
    t_jbox *made = box_from(p, "@tyxclass bpatcher @embed 1");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(bp->s_thing, nullptr);
    // The old text's line: the box waits for its "pop".
    atom av[8];
    t_atom_long v[] = {0, 0, 100, 100, 0, 0};
    for (int i = 0; i < 6; ++i)
        atom_setlong(av + i, v[i]);
    atom_setsym(av + 6, S("bp_none"));
    atom_setlong(av + 7, 2);
    // Sent to the patcher as a message with the old text's layout: six numbers, a name, then the
    // flag word.
    object_method_typed(p, S("bpatcher"), 8, av, nullptr);
    object *pending = bp->s_thing;
    ASSERT_NE(pending, nullptr);
    EXPECT_EQ(object_classname(pending), S("bpatcher"));
    // Deleting the box has to clear s_thing as well, or the symbol would keep pointing at freed
    // memory.
    jpatcher_deleteobj(p, reinterpret_cast<t_jbox *>(pending));
    EXPECT_EQ(bp->s_thing, nullptr);
}

TEST_F(EmbedPreset, AnEmbeddedPatcherIsSavedInTheBoxAndMadeAgainWithItsArguments)
{
    t_jbox *b = box_from(p, "@tyxclass bpatcher @embed 1 @args 7 8");
    ASSERT_NE(b, nullptr);
    t_jpatcher *in = jbpatcher_getpatcher(reinterpret_cast<t_jbpatcher *>(b));
    ASSERT_NE(in, nullptr);
    // This one box is what the count of 1 in the copy's inner patcher stands for.
    ASSERT_NE(object_box(in, "print inside"), nullptr);
    dictionary *d = dictionary_new();
    ASSERT_EQ(jpatcher_appendtodictionary(p, d), 0);
    t_jpatcher *again = patcher_from(d);
    object_free(d);
    ASSERT_NE(again, nullptr);
    // Index 0 is enough because p holds only the embedded patcher box.
    t_jbox *copy = jpatcher_getnthobject(again, 0);
    ASSERT_NE(copy, nullptr);
    t_jpatcher *in2 = jbpatcher_getpatcher(reinterpret_cast<t_jbpatcher *>(copy));
    ASSERT_NE(in2, nullptr);
    EXPECT_EQ(jpatcher_getcount(in2), 1);
    t_atom_long n = 0;
    atom *args = nullptr;
    ASSERT_EQ(object_attr_getvalueof(in2, S("arguments"), &n, &args), 0);
    // The box's own arguments start at index 1, so 7 and 8 need at least three atoms.
    ASSERT_GE(n, 3);
    EXPECT_EQ(atom_getlong(args + 1), 7);
    EXPECT_EQ(atom_getlong(args + 2), 8);
    // The attribute getter allocated this array because args was null, so the caller frees it.
    sysmem_freeptr(args);
    object_free(again);
}

// ---- the preset box

t_jpreset *preset_in(t_jpatcher *p, const char *more = "")
{
    // The layout test's numbers depend on this 100 by 40 rectangle.
    std::string text = std::string("@tyxclass preset @patching_rect 0 0 100 40 ") + more;
    return reinterpret_cast<t_jpreset *>(box_from(p, text.c_str()));
}

TEST_F(EmbedPreset, StoreMakesSlotsUpToItAndMarksOnlyIt)
{
    t_jpreset *x = preset_in(p);
    ASSERT_NE(x, nullptr);
    object_method(x, S("store"), reinterpret_cast<void *>(3));
    // Storing slot 3 in an empty box also makes slots 1 and 2 as empty ones. In the checks below,
    // state 3 is an empty slot, 2 a stored one that is not the last, and 1 the stored slot that is
    // also the last.
    EXPECT_EQ(linklist_getsize(x->slots), 3);
    EXPECT_EQ(jpreset_getstate(x, 3), 2);
    EXPECT_EQ(jpreset_getstate(x, 1), 3);
    EXPECT_EQ(jpreset_getstate(x, 2), 3);
    // Out of range or while recalling: nothing.
    for (t_atom_long n : {2049, -2}) {
        jpreset_store(x, n);
        jpreset_clear(x, n);
    }
    EXPECT_EQ(linklist_getsize(x->slots), 3);
    // 0 with no last slot stores slot 1, which becomes the last.
    jpreset_store(x, 0);
    EXPECT_EQ(x->last, 1);
    EXPECT_EQ(jpreset_getstate(x, 1), 1);
    jpreset_clear(x, -1);
    EXPECT_EQ(x->last, 0);
    EXPECT_EQ(jpreset_getstate(x, 3), 3);
}

TEST_F(EmbedPreset, RecallOfAMissingSlotDoesNothingAndOfAnEmptyOneBecomesTheLast)
{
    t_jpreset *x = preset_in(p);
    jpreset_execute(x, 5);
    EXPECT_EQ(x->last, 0);
    // Storing slot 6 makes slot 5 exist without contents, so the same recall that did nothing
    // above now sets last.
    jpreset_store(x, 6);
    jpreset_execute(x, 5);
    EXPECT_EQ(x->last, 5);
}

TEST_F(EmbedPreset, TheDefaultBoxHoldsEightColumnsOfThreeRows)
{
    t_jpreset *x = preset_in(p);
    t_atom_long rows = 0, cols = 0;
    // Bubbles repeat every 12 units: 100 / 12 leaves eight whole columns and 40 / 12 three whole
    // rows.
    jpreset_calcrowsandcolumns(x, &rows, &cols);
    EXPECT_EQ(cols, 8);
    EXPECT_EQ(rows, 3);
    t_rect r;
    // Slot 10 is the tenth bubble, index 9 from zero: 9 / 8 gives row 1 and 9 % 8 gives column 1,
    // so both coordinates are 12 + 3 = 15.
    jpreset_getbubblerect(x, 10, &r);
    EXPECT_DOUBLE_EQ(r.x, 1 * 12 + 3);
    EXPECT_DOUBLE_EQ(r.y, 1 * 12 + 3);
    struct {
        double x, y;
        t_atom_long index;
    } points[] = {{0, 0, 1}, {14, 2, 1}, {16, 2, 2}, {99, 39, 24}, {-5, 100, 17}};
    // Column 2 starts at x = 15, which is why 14 gives slot 1 and 16 gives slot 2. Points beyond
    // the grid go to the nearest bubble: (99, 39) to the last, 24, and (-5, 100) to the first of
    // the third row, 2 * 8 + 1 = 17.
    for (const auto &c : points)
        EXPECT_EQ(jpreset_pt2index(x, t_pt{c.x, c.y}), c.index) << c.x << "," << c.y;
}

TEST_F(EmbedPreset, SlotsSavedWithThePatcherPointAtTheNewBoxesAfterReading)
{
    t_jpreset *x = preset_in(p);
    t_jbox *ib = object_box(p, "i");
    t_jbox *pb = object_box(p, "print kept");
    ASSERT_NE(ib, nullptr);
    ASSERT_NE(pb, nullptr);
    // The cord lets a recall show itself as a printed row.
    jpatcher_connectobj(p, ib, 0, pb, 0, 0, 0, 0);
    object_method(ib->b_object, S("set"), reinterpret_cast<void *>(9));
    jpreset_store(x, 1);
    t_atom_long count = 0;
    atom *lines = nullptr;
    ASSERT_EQ(
        atomarray_getatoms(reinterpret_cast<atomarray *>(jpreset_slot(x, 1)->data), &count, &lines),
        0);
    // Five atoms are a single line, the number box's, with its value at index 4; the print box and
    // the preset box add none.
    ASSERT_EQ(count, 5);
    EXPECT_EQ(atom_getlong(lines + 4), 9);
    // The patcher is saved with 1 in the number box, so a 9 printed later can only come from the
    // slot.
    object_method(ib->b_object, S("set"), reinterpret_cast<void *>(1));
    dictionary *d = dictionary_new();
    ASSERT_EQ(jpatcher_appendtodictionary(p, d), 0);
    // The old boxes are gone before the recall, so the slot has to find the new ones. p then takes
    // the new patcher, which TearDown frees.
    object_free(p);
    p = patcher_from(d);
    object_free(d);
    ASSERT_NE(p, nullptr);
    t_jpreset *again = nullptr;
    for (t_jbox *b : boxes_of(p))
        if (object_classname(b) == S("preset"))
            again = reinterpret_cast<t_jpreset *>(b);
    ASSERT_NE(again, nullptr);
    // Drops rows posted while reading, so exactly one row is left to compare.
    console_takerows();
    jpreset_execute(again, 1);
    std::vector<std::string> texts = tyxtest::row_texts();
    EXPECT_EQ(texts, std::vector<std::string>{"9"});
}

TEST_F(EmbedPreset, WritingOneSlotWritesOnlyItAndNamesLeavingTheirFolderAreRefused)
{
    t_jpreset *x = preset_in(p);
    t_jbox *ib = object_box(p, "i");
    ASSERT_NE(ib, nullptr);
    jpreset_store(x, 1);
    // Slot 1 is stored too, otherwise its absence from the file would prove nothing.
    jpreset_store(x, 2);
    ScratchDir dir;
    const std::string path = dir / "slot2.tyxpresets";
    const char *file = path.c_str();
    atom av[2];
    // The message takes the slot number first, then the file name.
    atom_setlong(av, 2);
    atom_setsym(av + 1, S(file));
    object_method_typed(x, S("write"), 2, av, nullptr);
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("\"number\" : 2"), std::string::npos)
        << text.str() << ::testing::PrintToString(tyxtest::row_texts());
    EXPECT_EQ(text.str().find("\"number\" : 1"), std::string::npos);
    std::remove(file);
    for (const char *bad : {"../escape.tyxpresets", "sub/escape.tyxpresets"}) {
        // Emptied on each pass, so the one row of kind 1 expected below belongs to this name
        // alone.
        console_takerows();
        atom_setsym(av + 1, S(bad));
        object_method_typed(x, S("write"), 2, av, nullptr);
        EXPECT_EQ(tyxtest::rows_of_kind(1).size(), 1u) << bad;
    }
}

TEST_F(EmbedPreset, SlotLinesFromOutsideAreCheckedBeforeTheyAreWalked)
{
    // Builds lines whose first atom is their length, counting itself, with symbols as filler: {5,
    // 6} gives 11 atoms.
    auto line = [](std::initializer_list<t_atom_long> lens) {
        std::vector<atom> v;
        for (t_atom_long len : lens) {
            atom a;
            atom_setlong(&a, len);
            v.push_back(a);
            for (t_atom_long i = 1; i < len; ++i) {
                atom_setsym(&a, S("x"));
                v.push_back(a);
            }
        }
        return v;
    };
    struct {
        std::vector<atom> atoms;
        // whole counts the atoms in the good lines at the front. In {5, 3} the second line is too
        // short, so result and whole are both 5; when the very first line is bad they are -1 and
        // 0.
        t_atom_long result, whole;
    } cases[] = {
        {line({5, 6}), 0, 11},
        {line({5, 3}), 5, 5}, // a line shorter than its leading atoms
        {line({2}), -1, 0},
    };
    for (auto &c : cases) {
        t_atom_long whole = -1;
        EXPECT_EQ(
            jpreset_checklines(static_cast<t_atom_long>(c.atoms.size()), c.atoms.data(), &whole),
            c.result);
        EXPECT_EQ(whole, c.whole);
    }
    // A line that claims more atoms than the slot holds.
    std::vector<atom> over = line({5});
    // The slot has 5 atoms but its line now claims 40; trusting that length would read 35 atoms
    // past the end.
    atom_setlong(&over[0], 40);
    t_atom_long whole = -1;
    EXPECT_EQ(jpreset_checklines(5, over.data(), &whole), -1);
    EXPECT_EQ(whole, 0);
}

} // namespace

namespace {

TEST_F(EmbedPreset, TurningEmbedOffInATransactionIsUndoneWithTheEmbeddedContents)
{
    t_jbox *b = box_from(p, "@tyxclass bpatcher @embed 1");
    ASSERT_NE(b, nullptr);
    auto *x = reinterpret_cast<t_jbpatcher *>(b);
    ASSERT_NE(object_box(jbpatcher_getpatcher(x), "print inside"), nullptr);
    auto *ctrl = reinterpret_cast<t_jpatchercontroller *>(p->controller);
    ASSERT_EQ(jpatchercontroller_begintransaction(ctrl, "unembed"), 0);
    atom av[4];
    atom_setsym(av, S("embed"));
    atom_setlong(av + 1, 1);
    atom_setlong(av + 2, 0);
    atom_setobj(av + 3, b);
    // The change goes through the controller inside the transaction, so that the undo below has
    // something to take back.
    jpatchercontroller_dosetattr(ctrl, S("setattr"), 4, av, nullptr);
    jpatchercontroller_endtransaction(ctrl);
    // No file is named: nothing comes back in place of the contents.
    EXPECT_EQ(jbpatcher_getpatcher(x), nullptr);
    EXPECT_EQ(b->b_bogus, 1);
    ASSERT_EQ(jpatchercontroller_undo(ctrl), 0);
    EXPECT_EQ(object_attr_getlong(b, S("embed")), 1);
    // The inner patcher is fetched again because the earlier one went away with embed. Its count
    // of 1 shows that the print box came back too.
    t_jpatcher *back = jbpatcher_getpatcher(x);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(jpatcher_getcount(back), 1);
    EXPECT_EQ(x->fileref, 0);
}

} // namespace
