// Text preference files: the lines the writer makes, a path with spaces
// written quoted and read back as one symbol, a whole file replaced on
// writing, and a file read as settings only: lines that are not declared
// `tyx` settings are refused with a warning and never reach anything.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "files/paths/path_internal.h"
#include "files/text/textprefs_internal.h"
#include "files_fixture.h"
#include "support/console.h"
#include "support/recorder.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/path.h"
#include "tyx/symbols.h"
#include "tyx/textprefs.h"

namespace {

using tyxtest::Recorder;

// The preferences folder inside a scratch folder for the test's length.
class TextPrefs : public ::testing::Test {
protected:
    void SetUp() override
    {
        tyx_test_start();
        const char *old = getenv("XDG_CONFIG_HOME");
        had_ = old != nullptr;
        if (old)
            saved_ = old;
        setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
        console_takerows();
    }
    void TearDown() override
    {
        if (had_)
            setenv("XDG_CONFIG_HOME", saved_.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }

    static std::string text_of(t_binbuf *b)
    {
        t_handle h = nullptr;
        t_atom_long size = 0;
        EXPECT_EQ(textpreferences_closetohandle(b, &h, &size), 0);
        std::string s = h ? std::string(*h, static_cast<size_t>(size)) : std::string();
        if (h)
            sysmem_freehandle(h);
        return s;
    }

    int16_t prefs_folder()
    {
        int16_t id = 0;
        EXPECT_EQ(preferences_path(nullptr, 1, &id), 0);
        return id;
    }

    std::string prefs_file(const std::string &name) { return config / ("Tyx Folder/" + name); }

    ScratchDir config;

private:
    bool had_ = false;
    std::string saved_;
};

TEST_F(TextPrefs, TheWriterBeginsEachLineAsItsCallSays)
{
    t_binbuf *b = textpreferences_open();
    textpreferences_add(b, "sss", gensym("setdialogpath"), gensym("ab"), gensym("System:/a b/c"));
    textpreferences_addraw(b, "sl", gensym("raw"), static_cast<t_atom_long>(3));
    textpreferences_addoption(b, "sl", gensym("usesearchpath"), static_cast<t_atom_long>(1));
    textpreferences_addrect(b, "windowrect", 10, 20, 70000, -1);
    // The binbuf's own text form ends lines with a carriage return; files
    // get the platform's line feed.
    EXPECT_EQ(text_of(b), "tyx setdialogpath ab \"System:/a b/c\";\r"
                          "raw 3;\r"
                          "tyx setoption usesearchpath 1;\r"
                          "tyx windowrect 10 20 4464 -1;\r");
}

TEST_F(TextPrefs, APathWithSpacesComesBackAsOneSymbol)
{
    const char *const allowed[] = {"setdialogpath"};
    t_binbuf *b = textpreferences_open();
    textpreferences_add(b, "sss", gensym("setdialogpath"), gensym("ab"),
                        gensym("System:/my folder/with \"quotes\";"));
    ASSERT_EQ(textpreferences_close(b, "paths.txt", prefs_folder()), 0);

    Recorder tyx({"tyx"});
    EXPECT_EQ(tyx::files::textpreferences_readallowed("paths.txt", 0, 0, allowed, 1), 0);
    ASSERT_EQ(tyx.log.size(), 1u);
    EXPECT_EQ(tyx.log[0], "setdialogpath ab System:/my folder/with \"quotes\";");
    EXPECT_TRUE(tyxtest::row_texts().empty());
}

TEST_F(TextPrefs, ClosingOverALongerFileLeavesOnlyTheNewText)
{
    int16_t folder = prefs_folder();
    config.write("Tyx Folder/long.txt", std::string(5000, 'x'));
    t_binbuf *b = textpreferences_open();
    textpreferences_add(b, "s", gensym("short"));
    ASSERT_EQ(textpreferences_close(b, "long.txt", folder), 0);
    EXPECT_EQ(read_file(prefs_file("long.txt")), "tyx short;\n");
}

// A file that already holds exactly what would be written is left as it is,
// date and all (the shut-down writes every preference file, mostly unchanged);
// any other file is written whole, as before.
TEST_F(TextPrefs, AFileHoldingTheTextAlreadyIsNotWrittenAgain)
{
    int16_t folder = prefs_folder();
    struct Case {
        const char *name;
        std::string before; // the file's bytes before the write
        const char *word;   // the one setting written, or null for none
        std::string after;  // the file's bytes after it
        bool kept;          // its date unchanged
    } cases[] = {
        {"same", "tyx short;\n", "short", "tyx short;\n", true},
        {"longer", "tyx short;\nmore\n", "short", "tyx short;\n", false},
        {"shorter", "tyx shor", "short", "tyx short;\n", false},
        {"one byte", "tyx shorT;\n", "short", "tyx short;\n", false},
        {"cr breaks", "tyx short;\r", "short", "tyx short;\n", false},
        {"empty kept", "", nullptr, "", true},
        {"emptied", "x", nullptr, "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string file = std::string("kept-") + c.name + ".txt";
        config.write("Tyx Folder/" + file, c.before);
        // A date well in the past, which any write moves on.
        const timespec old[2] = {{946684800, 0}, {946684800, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, prefs_file(file).c_str(), old, 0), 0);
        t_binbuf *b = textpreferences_open();
        if (c.word)
            textpreferences_add(b, "s", gensym(c.word));
        ASSERT_EQ(textpreferences_close(b, file.c_str(), folder), 0);
        EXPECT_EQ(read_file(prefs_file(file)), c.after);
        struct stat st = {};
        ASSERT_EQ(stat(prefs_file(file).c_str(), &st), 0);
        EXPECT_EQ(st.st_mtim.tv_sec == old[1].tv_sec, c.kept);
    }
}

TEST_F(TextPrefs, AFileThatCannotBeMadeIsReportedAndNothingIsWritten)
{
    t_binbuf *b = textpreferences_open();
    textpreferences_add(b, "s", gensym("x"));
    EXPECT_NE(textpreferences_close(b, "no/such/place.txt", prefs_folder()), 0);
}

// Only declared `tyx` settings are applied; everything else is a warning
// naming the file and the line, and nothing of a refused line is sent.
TEST_F(TextPrefs, OnlyDeclaredTyxSettingsAreApplied)
{
    const std::string text = "tyx setsearchpath /evil;\n"                  // 1 undeclared
                             "#N newex 10 10 20 bang;\n"                   // 2 object creation
                             "other setdialogpath ab /x;\n"                // 3 another receiver
                             "tyx setdialogpath ab /x, setsearchpath y;\n" // 4 a part undeclared
                             "tyx $1 ab;\n"                                // 5 an argument
                             "tyx;\n"                                      // 6 no setting
                             "tyx setdialogpath cd /y, setdialogpath ef /z;\n" // 7 applied
                             "tyx setdialogpath gh \"/with space\"";           // 8 no semicolon
    const char *const allowed[] = {"setdialogpath"};
    Recorder tyx({"tyx"});
    Recorder other({"other"});
    Recorder creator({"#N"});
    EXPECT_EQ(tyx::files::textpreferences_apply("t.txt", text.c_str(),
                                                static_cast<t_atom_long>(text.size()), allowed, 1),
              2);
    EXPECT_EQ(tyx.log, (std::vector<std::string>{"setdialogpath cd /y", "setdialogpath ef /z",
                                                 "setdialogpath gh /with space"}));
    EXPECT_TRUE(other.log.empty());
    EXPECT_TRUE(creator.log.empty());
    auto warnings = tyxtest::row_texts(tyxtest::WARNING);
    ASSERT_EQ(warnings.size(), 6u);
    const char *lines[] = {"t.txt: line 1:", "t.txt: line 2:", "t.txt: line 3:",
                           "t.txt: line 4:", "t.txt: line 5:", "t.txt: line 6:"};
    for (size_t i = 0; i < 6; i++)
        EXPECT_EQ(warnings[i].rfind(lines[i], 0), 0u) << warnings[i];
    EXPECT_NE(warnings[0].find("setsearchpath /evil"), std::string::npos) << warnings[0];
}

TEST_F(TextPrefs, ReadingUsesTheSelectorsTheOwnerDeclared)
{
    int16_t folder = prefs_folder();
    config.write("Tyx Folder/owned.txt", "tyx mysetting 1;\ntyx othersetting 2;\n");
    config.write("Tyx Folder/nobody.txt", "tyx mysetting 1;\n");
    tyx::files::textpreferences_allow("owned.txt", "mysetting");
    (void)folder;
    Recorder tyx({"tyx"});
    EXPECT_EQ(textpreferences_read("owned.txt", 0, 0), 0);
    EXPECT_EQ(tyx.log, (std::vector<std::string>{"mysetting 1"}));
    EXPECT_EQ(tyxtest::row_texts(tyxtest::WARNING).size(), 1u);
    tyx.log.clear();
    EXPECT_EQ(textpreferences_read("nobody.txt", 0, 0), 0);
    EXPECT_TRUE(tyx.log.empty());
    EXPECT_EQ(tyxtest::row_texts(tyxtest::WARNING).size(), 1u);
}

TEST_F(TextPrefs, ReadingElsewhereOrAMissingFile)
{
    Recorder tyx({"tyx"});
    prefs_folder();
    config.write("Tyx Folder/x.txt", "tyx a;\n");
    EXPECT_EQ(textpreferences_read("x.txt", -3, 0), 0); // another folder: nothing read
    EXPECT_EQ(textpreferences_read("missing.txt", 0, 0), -1);
    EXPECT_TRUE(tyxtest::row_texts().empty());
    EXPECT_EQ(textpreferences_read("missing.txt", 0, 1), -1);
    EXPECT_TRUE(tyxtest::posted(tyxtest::BUG, "textprefernces_default: not longer supported"));
    EXPECT_TRUE(tyx.log.empty());
}

TEST_F(TextPrefs, ThePreferencesFolderAndItsSubfolders)
{
    int16_t id = 0;
    EXPECT_EQ(preferences_path(nullptr, 0, &id), -1); // missing, not made
    EXPECT_EQ(preferences_path(nullptr, 1, &id), 0);
    EXPECT_TRUE(tyx::files::posix_isdir(config / "Tyx Folder"));
    int16_t named = 0;
    EXPECT_EQ(preferences_path("Other", 1, &named), 0);
    EXPECT_TRUE(tyx::files::posix_isdir(config / "Other Folder"));
    EXPECT_EQ(preferences_path("../escape", 1, &named), -1);

    int16_t sub = 0;
    EXPECT_EQ(preferences_subpath("sub", id, 0, &sub), -1);
    EXPECT_EQ(preferences_subpath("sub", id, 1, &sub), 0);
    int16_t again = 0;
    EXPECT_EQ(preferences_subpath("sub", id, 0, &again), 0);
    EXPECT_EQ(again, sub);
}

TEST_F(TextPrefs, RecentFilesGainNothing)
{
    prefs_folder();
    config.write("Tyx Folder/recentitems.txt", "tyx recentfile TEXT \"System:/a b\" 10;\n");
    Recorder tyx({"tyx"});
    recent_add("a.txt", 0, 0);
    recent_enumerate(nullptr, nullptr);
    EXPECT_EQ(recent_count(), 0);
    EXPECT_EQ(tyx.log, (std::vector<std::string>{"recentfile TEXT System:/a b 10"}));
    recent_fromcmd(reinterpret_cast<void *>(1));
    recent_save();
}

} // namespace
