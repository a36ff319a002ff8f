// The jargon dictionary, the keyboard-shortcut registry and the interface
// strings: what each keeps and what a lookup answers.
#include "shell_fixture.h"

#include "shell/clue/clue_internal.h"

#include <cstring>

#include "shell/services/jargon_internal.h"
#include "shell/services/localize_internal.h"
#include "shell/services/shortcut_internal.h"
#include "support/scratchdir.h"
#include "tyx/path.h"

using namespace shelltest;

namespace {

// The strings are copies, so a record stays valid after the pointers given to the writer are gone.
struct clue {
    std::string headline, text;
    t_atom_long state;
};
// The writer is a plain function with no context argument, so what it records has to be kept in a
// global.
std::vector<clue> g_clues;

void clue_write(const char *headline, const char *text, t_atom_long state)
{
    g_clues.push_back({headline, text, state});
}

class Jargon : public Options {
protected:
    // Each test starts with no records and with the recording writer in place, so "jargon"
    // messages end up in g_clues.
    void SetUp() override
    {
        Options::SetUp();
        g_clues.clear();
        tyx::shell::jargon_setcluewriter(clue_write);
    }
};

} // namespace

TEST_F(Jargon, DefinitionsAreShownReplacedClearedAndKilled)
{
    send("definejargon", {S("cord"), S("a"), S("line"), L(2)});
    send("definejargon", {S("cord")});             // no definition
    send("definejargon", {S("clear"), S("text")}); // never a term
    send("definejargon", {L(4), S("text")});
    send("jargon", {S("cord")});
    send("jargon", {S("clear")});
    send("jargon", {S("never_defined")});
    send("jargon");
    send("definejargon", {S("cord"), S("second")});
    send("jargon", {S("cord")});
    send("jargon", {L(7)});
    // Six requests give four clues. The first "cord" gives one, and the three requests after it
    // give a single empty one between them. The redefined "cord" gives "second", and the number 7
    // gives another empty one.
    ASSERT_EQ(g_clues.size(), 4u);
    EXPECT_EQ(g_clues[0].headline, "cord");
    EXPECT_EQ(g_clues[0].text, "a line 2");
    EXPECT_EQ(g_clues[0].state, -1);
    EXPECT_EQ(g_clues[1].headline + g_clues[1].text, "");
    EXPECT_EQ(g_clues[2].text, "second");
    EXPECT_EQ(g_clues[3].headline + g_clues[3].text, "");

    g_clues.clear();
    // After this the term is unknown and shows nothing, not even an empty clue, yet the dictionary
    // can be filled again.
    send("killjargon");
    send("jargon", {S("cord")});
    EXPECT_TRUE(g_clues.empty());
    send("definejargon", {S("cord"), S("again")});
    send("jargon", {S("cord")});
    ASSERT_EQ(g_clues.size(), 1u);
    EXPECT_EQ(g_clues[0].text, "again");
    EXPECT_TRUE(tyxtest::row_texts(tyxtest::ERROR).empty());
}

// A definition shown reaches the hint store, which keeps it as the last
// hint for a clue window made later.
TEST_F(Options, JargonShowsItsDefinitionAsTheLastHint)
{
    send("definejargon", {S("box"), S("a thing")});
    send("jargon", {S("box")});
    EXPECT_EQ(tyx::shell::clue_last().text, "a thing");
    EXPECT_TRUE(tyxtest::row_texts().empty()) << "and says nothing";
}

TEST_F(Options, ShortcutsAnswerTheFirstEntryOfAKey)
{
    // Both messages use key 5, and lookups keep answering the first. This is the opposite of the
    // jargon dictionary, where a later definition replaces the earlier one.
    send("shortcut", {L(5), S("open"), S("file")});
    send("shortcut", {L(5), S("second")});
    send("shortcut", {S("k"), S("keys"), L(1)});
    send("shortcut", {F(2.5), S("half")});
    send("shortcut", {S("alone")}); // fewer than two arguments: nothing
    // Only the first item of the text counts as the key, so "5 and more" finds the entry of 5.
    // "5." finds it too, quotes around k are dropped, and upper and lower case differ.
    struct {
        const char *text;
        const char *message; // null: no entry
    } cases[] = {
        {"5", "open file"},  {"5 and more", "open file"},
        {"5.", "open file"}, {"k", "keys 1"},
        {"K", nullptr},      {"\"k\"", "keys 1"},
        {"2.5", "half"},     {"alone", nullptr},
        {"", nullptr},       {"   ", nullptr},
        {"6", nullptr},
    };
    for (auto &k : cases) {
        symbol *message = nullptr;
        t_atom_long found = shortcut_interrogate(k.text, &message);
        EXPECT_EQ(found, k.message ? 1 : 0) << k.text;
        // A lookup that finds nothing may leave message null. The check above has already reported
        // a wrong result, so this one only guards the read of s_name.
        if (k.message && message) {
            EXPECT_STREQ(message->s_name, k.message) << k.text;
        }
    }
}

TEST_F(Options, ALongShortcutMessageIsCutToItsBuffer)
{
    // 400 words of four letters with 399 blanks between them make 1999 characters, well over the
    // 1023 that fit. The lower bound of 1000 shows that the text is cut near the end of the
    // buffer, not dropped.
    std::vector<atom> args = {L(9)};
    for (int i = 0; i < 400; i++)
        args.push_back(S("word"));
    send("shortcut", args);
    symbol *message = nullptr;
    ASSERT_EQ(shortcut_interrogate("9", &message), 1);
    EXPECT_LE(std::strlen(message->s_name), 1023u);
    EXPECT_GT(std::strlen(message->s_name), 1000u);
}

// The shipped strings are read at the first lookup; a table added before
// that still replaces the shipped one of its class.
namespace {
void add_shipped_interfaces()
{
    int16_t folder = 0;
    char leaf[TYX_FILENAME_CHARS];
    std::string interfaces = std::string(TYX_TEST_EXAMPLES) + "/../resources/interfaces";
    // A failed ASSERT leaves only this helper; the test that called it goes on.
    ASSERT_EQ(path_frompathname(interfaces.c_str(), &folder, leaf), 0);
    path_addsearchpath(folder, 0);
}
} // namespace

TEST_F(Options, TheShippedStringsAnswerTheFirstLookup)
{
    // The folder must be on the search path before the first lookup, because that is when the
    // strings are read.
    add_shipped_interfaces();
    const char *text = nullptr;
    EXPECT_EQ(localize_lookupstring(gensym("find"), gensym("selectall"), &text), 0);
    EXPECT_STREQ(text, "Select All");
}

TEST_F(Options, AStringsTableAddedBeforeTheFirstLookupReplacesTheShippedOne)
{
    add_shipped_interfaces();
    ScratchDir dir;
    dir.write(
        "strings.json",
        R"({"tyxelements": [{"class": "find", "elements": [{"id": "next", "label": "On"}]}]})");
    int16_t folder = 0;
    char name[TYX_FILENAME_CHARS] = {};
    ASSERT_EQ(path_frompathname(dir.path().c_str(), &folder, name), 0);
    ASSERT_EQ(localize_interface_fromfile("strings.json", folder), 0);
    const char *text = nullptr;
    EXPECT_EQ(localize_lookupstring(gensym("find"), gensym("next"), &text), 0);
    EXPECT_STREQ(text, "On");
    // The shipped table has this key, but the added one replaced the class "find" as a whole, so
    // it is gone and not merged.
    EXPECT_EQ(localize_lookupstring(gensym("find"), gensym("selectall"), &text), -1);
}

TEST_F(Options, InterfaceStringsComeFromTheirFileOrAreTheKey)
{
    const char *text = nullptr;
    // A failed lookup returns -1 but still sets text to the key, so the caller has something to
    // show.
    EXPECT_EQ(localize_lookupstring(gensym("transactions"), gensym("Paste"), &text), -1);
    EXPECT_STREQ(text, "Paste") << "no strings file: the key itself";

    ScratchDir dir;
    dir.write("strings.json", R"({"tyxelements": [
        {"class": "transactions", "elements": [
            {"id": "Paste", "label": "Paste Objects"},
            {"id": "Cut"},
            {"label": "no id"},
            7,
            {"id": "Paste", "label": "Paste Boxes"}]},
        {"class": "dialogs", "elements": [{"id": "Save", "label": "Keep"}]},
        "not a class",
        {"class": "dialogs", "elements": [{"id": "Open", "label": "Choose"}]}]})");
    int16_t folder = 0;
    char name[TYX_FILENAME_CHARS] = {};
    ASSERT_EQ(path_frompathname(dir.path().c_str(), &folder, name), 0);
    // Loading succeeds although some entries are unusable: one has no label, one has no id, one is
    // a number, and a string stands among the classes. Such entries are skipped and the rest still
    // count.
    EXPECT_EQ(localize_interface_fromfile("strings.json", folder), 0);
    EXPECT_EQ(localize_interface_fromfile("shelltest_missing.json", folder), -1);
    // "Paste" is given twice within one class and the later label wins. "dialogs" is given twice
    // as a class, so "Open" is found and "Save" falls back to its key.
    struct {
        const char *cls, *key, *text;
        t_atom_long result;
    } cases[] = {
        {"transactions", "Paste", "Paste Boxes", 0},
        {"transactions", "Cut", "Cut", -1},
        {"transactions", "Save", "Save", -1},
        {"dialogs", "Open", "Choose", 0},
        {"dialogs", "Save", "Save", -1}, // the class given again keeps only its last elements
        {"nowhere", "Open", "Open", -1},
    };
    for (auto &k : cases) {
        // Without this reset, a lookup that wrote nothing would be compared against the text of
        // the previous pass.
        text = nullptr;
        EXPECT_EQ(localize_lookupstring(gensym(k.cls), gensym(k.key), &text), k.result)
            << k.cls << " " << k.key;
        EXPECT_STREQ(text, k.text) << k.cls << " " << k.key;
    }
}
