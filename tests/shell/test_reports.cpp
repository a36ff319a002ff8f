// The debugging and information messages: what each posts, and the
// switches they set.
#include "shell_fixture.h"

#include <algorithm>

#include "kernel/messages/lockout_internal.h"
#include "tyx/qelem.h"

using namespace shelltest;

// Each test sends one message by its selector to the fixture's object, then reads the rows that
// message posted or the global switch it set. Rows are compared in full where the output is fixed,
// and by prefix or substring where it depends on the running program. The tests rely on a read of
// the rows leaving none behind, so that the next read shows just what came after it.
TEST_F(Options, DebugSetsTheFlagAndSaysSo)
{
    send("debug", {L(1)});
    EXPECT_EQ(g_tyx_kerneldebug, 1);
    EXPECT_TRUE(tyxtest::posted(tyxtest::POST, "turning on debugging"));
    send("debug");
    EXPECT_EQ(g_tyx_kerneldebug, 0) << "no argument is 0";
    EXPECT_TRUE(tyxtest::posted(tyxtest::POST, "turning off debugging"));
}

TEST_F(Options, ReportsPostTheirLines)
{
    // In goto the month comes first, then the day and the year. 1, 2, 1904 is one day past the
    // epoch, 86400 seconds, and 86400 in hexadecimal is the 15180 expected.
    struct {
        const char *sel;
        std::vector<atom> args;
        // An empty list is a check as well: the message must be accepted and post nothing.
        std::vector<std::string> lines;
    } cases[] = {
        {"test2floats", {F(1), F(2.5)}, {"f1=1.000000, f2=2.500000"}},
        {"test3floats", {F(1), F(2), F(3)}, {"f1=1.000000, f2=2.000000, f3=3.000000"}},
        {"test5floats",
         {F(1), F(2), F(3), F(4), F(5)},
         {"f1=1.000000, f2=2.000000, f3=3.000000, f4=4.000000, f5=5.000000"}},
        // Midnight of 1 January 1904 is the platform's epoch.
        {"goto", {L(1), L(1), L(1904)}, {"0"}},
        {"goto", {L(1), L(2), L(1904)}, {"15180"}},
        {"printsymvalue", {S("shelltest_unbound")}, {"shelltest_unbound value 0 (0)"}},
        {"printthreads", {}, {}},
        {"debugbreak", {}, {}},
        {"setencrypt", {S("a")}, {}},
    };
    for (auto &k : cases) {
        send(k.sel, k.args);
        EXPECT_EQ(tyxtest::row_texts(tyxtest::POST), k.lines) << k.sel;
    }
}

TEST_F(Options, SizePostsTheStaticSymbolsThenTheTotal)
{
    send("size");
    auto texts = tyxtest::row_texts(tyxtest::POST);
    ASSERT_EQ(texts.size(), 2u);
    // The counts in front of these words vary with the symbols made so far, so just the fixed part
    // is matched.
    EXPECT_NE(texts[0].find(" static symbols"), std::string::npos) << texts[0];
    EXPECT_NE(texts[1].find(" symbols in memory"), std::string::npos) << texts[1];
}

TEST_F(Options, PathsPostsEachListAfterItsHeading)
{
    send("paths");
    std::vector<std::string> headings;
    // The paths under each heading depend on the machine and are passed over; what is compared is
    // the headings and their order.
    for (const std::string &t : tyxtest::row_texts(tyxtest::POST))
        if (t.rfind("-- ", 0) == 0)
            headings.push_back(t);
    EXPECT_EQ(headings,
              (std::vector<std::string>{"-- startup paths:", "-- search paths:", "-- help paths:",
                                        "-- action paths:", "-- current default paths:"}));
}

TEST_F(Options, PrintqueueListsEachWaitingElement)
{
    qelem *q = qelem_new(nullptr, TYX_METHOD(+[](void *) {}));
    // The element has to be waiting when printqueue runs, so it is set just before and nothing in
    // between gives the queue a chance to run it.
    qelem_set(q);
    send("printqueue");
    auto texts = tyxtest::row_texts(tyxtest::POST);
    char mine[64];
    // A row is recognised by the element's address in hexadecimal after a colon and a space.
    std::snprintf(mine, sizeof mine, ": %lx", reinterpret_cast<unsigned long>(q));
    bool listed = false;
    for (const std::string &t : texts)
        listed |= t.find(mine) != std::string::npos;
    EXPECT_TRUE(listed);
    qelem_free(q);
}

TEST_F(Options, ExternsListsOnlyClassesLoadedFromFiles)
{
    send("externs");
    auto texts = tyxtest::row_texts(tyxtest::POST);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0], "Installed external objects:");
    // Nothing is loaded from a file in this program: built-ins are skipped.
    EXPECT_EQ(texts.size(), 1u);
}

TEST_F(Options, OblistFillsTheCategoriesThatFindertestLists)
{
    // op_zeta goes in before op_Alpha but is expected after it, so the list does not follow the
    // order of insertion.
    send("oblist", {S("op_Lists"), S("op_zeta")});
    send("oblist", {S("op_Lists"), S("op_Alpha"), S("ignored")});
    send("findertest");
    auto texts = tyxtest::row_texts(tyxtest::POST);
    auto at = std::find(texts.begin(), texts.end(), "cat: op_Lists");
    ASSERT_NE(at, texts.end());
    // Three rows must remain from the heading on, or at + 3 below would run past the end.
    ASSERT_GE(texts.end() - at, 3);
    EXPECT_EQ(std::vector<std::string>(at, at + 3),
              (std::vector<std::string>{"cat: op_Lists", " op_Alpha", " op_zeta"}));
}

// Without a display nobody can answer the text dialog: it is cancelled.
TEST_F(Options, TheTestDialogIsCancelledWithoutADisplayAndNoMidiIsListed)
{
    send("testdialog", {S("hello"), S("text")});
    EXPECT_EQ(tyxtest::row_texts(), std::vector<std::string>{"result is 0"});
    send("midilist");
    EXPECT_TRUE(tyxtest::rows().empty()) << "without a MIDI manager there is nothing to list";
}
