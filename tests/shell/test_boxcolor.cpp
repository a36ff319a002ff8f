// The box colour table: messages, the preference file written and read
// again, the lookups, entry 0 fixed, and black for indexes outside a table.
#include "shell_fixture.h"

#include <fstream>
#include <iterator>
#include <sstream>

#include "patcher/patcher_hooks.h"
#include "shell/services/boxcolor_internal.h"
#include "support/prefsfolder.h"

using namespace shelltest;

namespace {

// Binary mode keeps the bytes as they were written. A file that cannot be opened gives an empty
// string, which the caller then sees as no lines at all.
std::string slurp(const std::filesystem::path &p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool same(const t_rgbcolor &a, const t_rgbcolor &b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

} // namespace

TEST_F(Options, BoxcolorSetsEntriesOneToFifteenAndGetboxcolorRepliesTheHighBytes)
{
    // Components are sent as bytes and stored as 16-bit values with the byte on top: 128 becomes
    // 0x8000, and the getter replies 0x8000 >> 8 = 128.
    send("boxcolor", {L(3), L(255), L(0), L(128), L(0)});
    send("getboxcolor", {L(3), S(kReply)});
    EXPECT_EQ(got, (std::vector<Reply>{{"list", {"255", "0", "128"}}}));
    got.clear();
    send("getboxcolor", {L(0), S(kReply)});
    EXPECT_EQ(got, (std::vector<Reply>{{"list", {"170", "170", "170"}}}));
    got.clear();
    // The replies are not cleared inside the loop, so the single list expected below covers all
    // three indexes: one reply from entry 0 and none from the others.
    for (t_atom_long index : {0, 16, -1}) {
        send("boxcolor", {L(index), L(1), L(2), L(3), L(0)});
        send("getboxcolor", {L(index), S(kReply)});
    }
    EXPECT_EQ(got, (std::vector<Reply>{{"list", {"170", "170", "170"}}}))
        << "entry 0 stays, 16 and -1 send nothing";
    got.clear();
    // Values are clamped, not cut to their low byte: 999 must give 255, where 999 & 255 would give
    // 231, and -5 must give 0, not 251.
    send("boxcolor", {L(4), L(999), L(-5), L(12), L(0)});
    send("getboxcolor", {L(4), S(kReply)});
    EXPECT_EQ(got, (std::vector<Reply>{{"list", {"255", "0", "12"}}})) << "components bounded";
}

TEST(BoxColours, TheTableSurvivesItsFileAndTheFileCannotChangeEntryZero)
{
    tyxtest::PrefsFolder prefs;
    tyx_test_start();
    atom args[5] = {L(3), L(255), L(0), L(128), L(1)};
    typedmess(gensym("tyx")->s_thing, gensym("boxcolor"), 5, args);
    // Read straight after the message and before any shutdown, so the table has to be on disk by
    // the time the message returns.
    std::string text = slurp(prefs.folder() / tyx::shell::BOXCOLOR_FILE);
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(line);
    // One line for each of the entries 0 to 15, so a line's position is its entry. The assertion
    // also guards the indexing of lines below.
    ASSERT_EQ(lines.size(), 16u) << text;
    EXPECT_EQ(lines[3], "tyx boxcolor 3 255 0 128 0;");
    EXPECT_EQ(lines[0], "tyx boxcolor 0 170 170 170 0;");

    // A line for entry 0 with other components, as a hand edit would make.
    std::ofstream(prefs.folder() / tyx::shell::BOXCOLOR_FILE, std::ios::app)
        << "tyx boxcolor 0 1 2 3 0;\n";
    // The temporary stream above closes at the end of its statement, so the added line is in the
    // file before the restart reads it.
    tyx_test_shutdown();
    tyx_test_startup();
    t_rgbcolor c = {};
    box_getcolor(nullptr, 3, &c);
    EXPECT_TRUE(same(c, {0xFF00, 0x0000, 0x8000}));
    box_getcolor(nullptr, 0, &c);
    EXPECT_TRUE(same(c, {0xAAAA, 0xAAAA, 0xAAAA}));

    // A damaged line that lacks the colour is refused and leaves entry 6 as
    // it was, rather than black.
    t_rgbcolor six = {};
    // Taken before the damaged lines are added, as the value that entry 6 must still have after
    // the next restart.
    box_getcolor(nullptr, 6, &six);
    std::ofstream(prefs.folder() / tyx::shell::BOXCOLOR_FILE, std::ios::app)
        << "tyx boxcolor 6;\ntyx boxcolor 6 12;\n";
    tyx_test_shutdown();
    tyx_test_startup();
    box_getcolor(nullptr, 6, &c);
    EXPECT_TRUE(same(c, six));
    // Had entry 6 been black from the beginning, the comparison with six would prove nothing.
    EXPECT_FALSE(same(c, {0, 0, 0}));
}

TEST_F(Options, TheLookupsFindExactEntriesAndGiveBlackOutsideTheTables)
{
    t_rgbcolor five = {0xFFFF, 0xE3D6, 0x170A};
    EXPECT_EQ(boxcolor_rgb2index(&five), 5);
    // Lowers one component at a time by 1, such as 0x170A to 0x1709. A near colour must give -1,
    // so the lookup compares all 16 bits and does not look for the closest entry.
    for (int k = 0; k < 3; k++) {
        t_rgbcolor off = five;
        (&off.red)[k] = static_cast<uint16_t>((&off.red)[k] - 1);
        EXPECT_EQ(boxcolor_rgb2index(&off), -1) << k;
    }

    t_rgbcolor c = {1, 2, 3};
    palette_getcolor(nullptr, 44, &c);
    EXPECT_TRUE(same(c, {0xD000, 0x8F22, 0x26B0}));
    palette_getcolor(nullptr, 1, &c);
    EXPECT_TRUE(same(c, {0, 0, 0}));
    for (int16_t index : {-1, 45, 255, 32767}) {
        // Reset to a colour that is not black, so that black afterwards shows the call wrote it.
        // Index 44 above still has a colour; 45 is the first one past the end.
        c = {1, 2, 3};
        palette_getcolor(nullptr, index, &c);
        EXPECT_TRUE(same(c, {0, 0, 0})) << index;
        EXPECT_FALSE(tyx::patcher::palette_color(index, &c)) << index;
    }
    EXPECT_TRUE(tyx::patcher::palette_color(2, &c));
    EXPECT_TRUE(same(c, {0xCE00, 0x9C00, 0x6300}));

    // Drops the rows gathered so far, so that the two expected below belong to the two
    // box_getcolor calls that follow.
    tyxtest::rows();
    box_getcolor(nullptr, 15, &c);
    EXPECT_TRUE(same(c, {0xFFFF, 0x8A3C, 0xD709}));
    box_getcolor(nullptr, 16, &c);
    EXPECT_TRUE(same(c, {0, 0, 0}));
    EXPECT_EQ(tyxtest::row_texts(tyxtest::BUG),
              (std::vector<std::string>(2, "box_getcolor: we need a simple way to do this.")));
}

TEST_F(Options, TheObsoleteColourCallsSayTheyAreNotSupported)
{
    box_color(nullptr);
    forecolor(1, 0);
    backcolor(1, 0);
    colorinfo(nullptr);
    EXPECT_EQ(patchline_color(), 0);
    // Answers 1 without a row: the list below is exact and in call order, and has no entry for
    // usecolor.
    EXPECT_EQ(usecolor(nullptr), 1);
    EXPECT_EQ(tyxtest::row_texts(tyxtest::BUG),
              (std::vector<std::string>{"box_color: not supported", "forecolor: not supported",
                                        "backcolor: not supported", "colorinfo: not supported",
                                        "patchline_color: not supported"}));
    // These start at 9 so that zeros can only come from the call. The local r hides the fixture's
    // receiver of that name.
    t_atom_long r = 9, g = 9, b = 9;
    color_getscreen(10, 10, &r, &g, &b);
    EXPECT_EQ(r + g + b, 0);
}
