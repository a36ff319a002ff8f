// Dialogs: the one-shot settings of the next dialog, the kinds a dialog
// offers and how the save dialog's format menu treats the typed suffix, the
// answers as folder ids, names and types, and the dialog folders kept per key
// in "tyxdialogpaths.txt" across runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "files/dialogs/dialogs_internal.h"
#include "files/fileops/fileformat_internal.h"
#include "files/paths/path_internal.h"
#include "files/text/textprefs_internal.h"
#include "files_fixture.h"
#include "sched/clocks_internal.h"
#include "support/console.h"
#include "tyx/classes.h"
#include "tyx/fileformat.h"
#include "tyx/loader.h"
#include "tyx/obex.h"
#include "tyx/path.h"
#include "tyx/symbols.h"

namespace {

using namespace tyx::files;

// What the presenter saw, and what it answers.
struct fake_dialogs {
    // One entry for each dialog shown, cancelled ones included. The copied request still refers to
    // the same client.
    std::vector<dialog_request> seen;
    // Kept apart from the request because picking a menu entry changes the client's own value
    // afterwards.
    std::vector<int> chosen; // the kind chosen on the client when shown
    // False stands for the user cancelling, which is what a test gets unless it says otherwise.
    bool answer = false;
    // Open dialogs are answered with the full path of a file in posix; save dialogs with the
    // folder in posix and the file name in name.
    std::string posix, name;
    int choosekind = -1; // the format menu entry the user picks, -1 none
    int ignoring = -1;   // the stop-key switch while the dialog was up
};

// The presenter is a plain function without a context argument, so it finds the running test's
// answers through this pointer. It has to be set whenever fake_present is installed.
fake_dialogs *g_fake = nullptr;
int g_ignore = 0;

// Returns the previous setting, as the dialog code needs it to put the switch back when the dialog
// closes.
int fake_ignore(int flag)
{
    int prev = g_ignore;
    g_ignore = flag;
    return prev;
}

bool fake_present(dialog_request &r, dialog_answer &a)
{
    // Everything is recorded before the answer is decided, so a cancelled dialog can be examined
    // too.
    g_fake->seen.push_back(r);
    g_fake->chosen.push_back(r.client ? r.client->chosen : -1);
    g_fake->ignoring = g_ignore;
    if (!g_fake->answer)
        return false;
    a.posix = g_fake->posix;
    a.name = g_fake->name;
    // Has to follow the assignment of a.name, since choosing a kind may rewrite the suffix of that
    // name in place.
    if (g_fake->choosekind >= 0 && r.client)
        pathdialog_choosekind(*r.client, g_fake->choosekind, a.name);
    return true;
}

std::string fourcc(t_fourcc t)
{
    // Four characters and the closing NUL.
    char s[5];
    fileformat_typetostring(t, s);
    return s;
}

// Puts the fake presenter and stop-key switch in place of the real ones for the length of a test,
// and gives it a scratch folder with its path id. The settings that outlive a dialog are put back
// afterwards, except the prompts and messages, which a test that sets them clears itself.
class Dialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        tyx_test_start();
        g_fake = &fake;
        previous_ = dialog_setpresenter(fake_present);
        dialog_setignorecancel(fake_ignore);
        // Folders are remembered per key for the whole process, so one test's folder would
        // otherwise be the starting folder of another.
        pathdialog_forgetfolders();
        folder = path_registerposix(dir.path());
        console_takerows();
    }
    void TearDown() override
    {
        // The real presenter returns before g_fake is cleared, so fake_present is never installed
        // with a null pointer behind it.
        dialog_setpresenter(previous_);
        dialog_setignorecancel(sched_ignorecancel);
        g_tyx_setdlgtofilepath = 0;
        saveas_autoextension(0);
        dialog_setkey(0);
        g_fake = nullptr;
    }

    ScratchDir dir;
    int16_t folder = 0;
    fake_dialogs fake;

private:
    dialog_presenter previous_ = nullptr;
};

TEST(TypeLists, FlagsGiveTheirCodesInOrder)
{
    // Flag 1 gives the three patcher codes, flag 2 adds two codes in front of them and flag 4 adds
    // one at the end. All three together give 2 + 3 + 1 = 6 codes, which is the size of the list
    // below.
    struct row {
        t_atom_long flags;
        std::vector<std::string> codes;
    } rows[] = {
        {0, {}},
        {1, {"JSON", "tyxb", "TEXT"}},
        {3, {"iLaX", "iLaF", "JSON", "tyxb", "TEXT"}},
        {4, {"ty@c"}},
        {7, {"iLaX", "iLaF", "JSON", "tyxb", "TEXT", "ty@c"}},
    };
    for (const row &r : rows) {
        t_fourcc list[6] = {};
        // Starts at -1 so that flags 0 must really write a count of 0.
        int16_t n = -1;
        typelist_make(list, r.flags, &n);
        std::vector<std::string> got;
        for (int16_t i = 0; i < n; i++)
            got.push_back(fourcc(list[i]));
        EXPECT_EQ(got, r.codes) << "flags " << r.flags;
    }
}

TEST_F(Dialogs, TheOpenFolderIsUsedByTheNextOpenDialogOnly)
{
    char name[TYX_FILENAME_CHARS] = {};
    int16_t path = 0;
    t_fourcc type = 0;
    opendialog_pathset(folder);
    // Cancelling uses the folder up as well: the second dialog starts without one.
    EXPECT_NE(open_dialog(name, &path, &type, nullptr, 0), 0); // cancelled
    EXPECT_NE(open_dialog(name, &path, &type, nullptr, 0), 0);
    ASSERT_EQ(fake.seen.size(), 2u);
    EXPECT_EQ(fake.seen[0].startfolder, dir.path());
    EXPECT_EQ(fake.seen[1].startfolder, "");
    EXPECT_EQ(fake.ignoring, 1); // the stop key was ignored while it was up
    EXPECT_EQ(g_ignore, 0);      // and the previous setting is back
}

TEST_F(Dialogs, AChosenFileComesBackWithItsFolderAndTypeAndItsFolderIsRemembered)
{
    dir.write("p.tyxpat", "{}");
    fake.answer = true;
    fake.posix = dir / "p.tyxpat";
    // The chosen file's folder is remembered under this key, which stays in force for the second
    // dialog of the test.
    dialog_setkey(TYX_FOURCC('p', 'a', 't', 'c'));
    open_promptset("Choose a patcher");
    char name[TYX_FILENAME_CHARS] = {};
    int16_t path = 0;
    t_fourcc type = 0;
    t_fourcc list[6];
    int16_t n = 0;
    typelist_make(list, 1, &n);
    ASSERT_EQ(open_dialog(name, &path, &type, list, n), 0);
    EXPECT_STREQ(name, "p.tyxpat");
    // The single path of the answer is split into the id of its folder and the bare file name.
    EXPECT_EQ(path, folder);
    EXPECT_EQ(fourcc(type), "JSON");
    EXPECT_EQ(fake.seen[0].title, "Choose a patcher");
    ASSERT_NE(fake.seen[0].client, nullptr);

    // The next dialog of the key starts in that folder.
    fake.answer = false;
    // Cancelled this time; what matters is only the starting folder it was shown with.
    open_dialog(name, &path, &type, list, n);
    EXPECT_EQ(fake.seen[1].startfolder, dir.path());
    // The prompt stays set until it is cleared, and TearDown does not do that.
    open_promptset(nullptr);
}

TEST_F(Dialogs, TheSaveFolderIsTakenOnlyWhenForcedOrAskedFor)
{
    char name[TYX_FILENAME_CHARS] = "untitled.txt";
    int16_t path = 0;
    // Neither forced nor asked for through g_tyx_setdlgtofilepath, so this folder is dropped.
    saveasdialog_pathset(folder, 0);
    saveas_dialog(name, &path, nullptr);
    EXPECT_EQ(fake.seen.back().startfolder, "");
    saveasdialog_pathset(folder, 1);
    saveas_dialog(name, &path, nullptr);
    EXPECT_EQ(fake.seen.back().startfolder, dir.path());
    // A forced folder serves one dialog, like the one for opening.
    saveas_dialog(name, &path, nullptr);
    EXPECT_EQ(fake.seen.back().startfolder, "");
    // With this switch on, an unforced folder is taken as well. TearDown turns it off again.
    g_tyx_setdlgtofilepath = 1;
    saveasdialog_pathset(folder, 0);
    saveas_dialog(name, &path, nullptr);
    EXPECT_EQ(fake.seen.back().startfolder, dir.path());
}

TEST_F(Dialogs, SavingTextAloneShowsNoFormatMenuAndGivesText)
{
    fake.answer = true;
    fake.posix = dir.path();
    fake.name = "notes.txt";
    // The name goes both ways: "old.txt" is offered as the default, and the buffer then receives
    // the name the user settled on.
    char name[TYX_FILENAME_CHARS] = "old.txt";
    int16_t path = 0;
    t_fourcc type = 0;
    const t_fourcc text[] = {TYX_TYPE_TEXT};
    ASSERT_EQ(saveasdialog_extended(name, &path, &type, text, 1), 0);
    // One type with nothing to choose between needs no menu, yet the type is still reported.
    EXPECT_FALSE(fake.seen[0].formatmenu);
    EXPECT_EQ(fake.seen[0].client->defaultname, "old.txt");
    EXPECT_STREQ(name, "notes.txt");
    EXPECT_EQ(path, folder);
    EXPECT_EQ(fourcc(type), "TEXT");
}

TEST_F(Dialogs, CancellingAnswersAsEachCallSays)
{
    char name[TYX_FILENAME_CHARS] = "x";
    int16_t path = 0;
    t_fourcc type = 0;
    const t_fourcc text[] = {TYX_TYPE_TEXT};
    // The fake cancels every dialog here. Callers cannot rely on one common value: the open and
    // folder calls give -1, the save calls 1, and getfolder is only required to be nonzero.
    EXPECT_EQ(pathdialog_getfile(name, &path, &type, text, 1, nullptr, "", ""), -1);
    EXPECT_EQ(pathdialog_savefile(name, &path, &type, text, 1, 0, "x", nullptr, nullptr, 0), 1);
    EXPECT_EQ(pathdialog_choosefolder(&path), -1);
    int16_t binary = 1;
    EXPECT_EQ(saveas_dialog(name, &path, &binary), 1);
    EXPECT_NE(getfolder(&path), 0);
}

TEST_F(Dialogs, ThePatcherSaveDialogOffersBinaryAndTextAndReportsTheChoice)
{
    fake.answer = true;
    fake.posix = dir.path();
    fake.name = "a.pat";
    char name[TYX_FILENAME_CHARS] = "a.pat";
    int16_t path = 0;
    // Starts at 1, which is neither of the answers checked here, 2 for binary and 0 for text, so
    // an untouched value would fail.
    int16_t binary = 1;
    ASSERT_EQ(saveas_dialog(name, &path, &binary), 0);
    EXPECT_EQ(binary, 2); // "tyxb" was first chosen and kept
    EXPECT_EQ(fake.chosen[0], 0);

    // A text choice in the menu.
    dialog_client probe;
    const t_fourcc both[] = {TYX_TYPE_BINPATCHER, TYX_TYPE_TEXT};
    // Builds the same kinds as the save dialog, to find the menu position of text without assuming
    // how many binary suffixes come before it.
    pathdialog_initclientdata(probe, both, 2);
    int text_kind = -1;
    for (int k = 0; k < probe.nkinds && text_kind < 0; k++)
        if (probe.kinds[k].type == TYX_TYPE_TEXT)
            text_kind = k;
    ASSERT_GE(text_kind, 0);
    fake.choosekind = text_kind;
    binary = 1;
    ASSERT_EQ(saveas_dialog(name, &path, &binary), 0);
    EXPECT_EQ(binary, 0);
}

TEST_F(Dialogs, KindsWithOneDescriptionAreToldApartBySuffix)
{
    const t_fourcc kind = TYX_FOURCC('d', 'u', 'p', 'e');
    // Two suffixes share one type and one description. The type code belongs to this test alone,
    // which keeps them out of the lists that other tests build.
    fileformat_add(gensym(".dupa"), gensym("dupe"), 0, gensym("Dupe File"), nullptr);
    fileformat_add(gensym(".dupb"), gensym("dupe"), 0, gensym("Dupe File"), nullptr);
    dialog_client c;
    const t_fourcc list[] = {kind};
    pathdialog_initclientdata(c, list, 1);
    // One type in the list gives one kind per suffix.
    ASSERT_EQ(c.nkinds, 2);
    EXPECT_STREQ(c.kinds[0].description->s_name, "Dupe File");
    // The first keeps the bare description; the later one gets its suffix added so that the menu
    // entries differ.
    EXPECT_STREQ(c.kinds[1].description->s_name, "Dupe File (.dupb)");
}

TEST_F(Dialogs, AListBeginningWithJsonOffersOnlyDeclaredDescribedSuffixes)
{
    dialog_client c;
    t_fourcc list[6];
    int16_t n = 0;
    // The list holds JSON, "tyxb" and TEXT, but because JSON comes first the binary and text
    // suffixes are not offered.
    typelist_make(list, 1, &n);
    pathdialog_initclientdata(c, list, n);
    std::vector<std::string> suffixes;
    for (int k = 0; k < c.nkinds; k++)
        suffixes.push_back(c.kinds[k].suffix->s_name);
    EXPECT_EQ(suffixes, (std::vector<std::string>{".tyxpat", ".tyxhelp"}));
    // Suffixes are compared without regard to case.
    EXPECT_EQ(pathdialog_hasextension(TYX_TYPE_JSON, ".TyxPat"), 1);
    EXPECT_EQ(pathdialog_hasextension(TYX_TYPE_TEXT, "tyxpat"), 0);
    char kindname[256];
    pathdialog_getkindstring(TYX_TYPE_JSON, kindname);
    EXPECT_STREQ(kindname, "Tyx Patcher");
    // A type that has no description is shown as its own four characters.
    pathdialog_getkindstring(TYX_FOURCC('z', 'z', 'z', 'z'), kindname);
    EXPECT_STREQ(kindname, "zzzz");
}

TEST_F(Dialogs, ChoosingAKindChangesAnOfferedSuffixOnlyWhenAskedTo)
{
    dialog_client c;
    const t_fourcc both[] = {TYX_TYPE_BINPATCHER, TYX_TYPE_TEXT};
    pathdialog_initclientdata(c, both, 2);
    // The positions are looked up by suffix, since they depend on the order in which the formats
    // were registered.
    int txt = -1, tyb = -1;
    for (int k = 0; k < c.nkinds; k++) {
        if (std::strcmp(c.kinds[k].suffix->s_name, ".txt") == 0)
            txt = k;
        if (std::strcmp(c.kinds[k].suffix->s_name, ".tyb") == 0)
            tyb = k;
    }
    ASSERT_GE(txt, 0);
    ASSERT_GE(tyb, 0);
    // In the first row ".tyb" is one of the offered suffixes, so it is replaced by that of the
    // chosen kind. An unknown suffix or none at all may be part of the name the user wants and
    // stays, and without adjust nothing is touched.
    struct row {
        char adjust;
        const char *typed;
        const char *after;
    } rows[] = {
        {1, "song.tyb", "song.txt"},
        {1, "song.doc", "song.doc"}, // not an offered suffix
        {1, "song", "song"},
        {0, "song.tyb", "song.tyb"},
    };
    for (const row &r : rows) {
        c.adjust = r.adjust;
        std::string name = r.typed;
        pathdialog_choosekind(c, txt, name);
        EXPECT_EQ(name, r.after) << r.typed << " adjust " << int(r.adjust);
        // The choice itself is recorded in every row, whether or not the name changed.
        EXPECT_EQ(c.chosen, txt);
    }
    EXPECT_EQ(pathdialog_kindforname(c, "x.TYB"), tyb);
    // No offered kind has this suffix, so the answer is -1 and not a default kind.
    EXPECT_EQ(pathdialog_kindforname(c, "x.none"), -1);
}

TEST_F(Dialogs, TheOpenFilterShowsFoldersAndOfferedKinds)
{
    dir.mkdir("inner");
    dir.write("a.txt", "x");
    dir.write("b.tyxpat", "{}");
    dir.write("c.unknown", "x");
    dialog_client c;
    const t_fourcc text[] = {TYX_TYPE_TEXT};
    pathdialog_initclientdata(c, text, 1);
    // Folders are shown whatever is offered, or the user could not move through them.
    EXPECT_TRUE(pathdialog_shows(c, dir / "inner"));
    EXPECT_TRUE(pathdialog_shows(c, dir / "a.txt"));
    // The suffix is a known one, but its type is not in the list given to this dialog.
    EXPECT_FALSE(pathdialog_shows(c, dir / "b.tyxpat"));
    EXPECT_FALSE(pathdialog_shows(c, dir / "c.unknown"));
}

TEST_F(Dialogs, TheTextSettingsStayAndTheSelectedTypeIsUsedOnce)
{
    EXPECT_STREQ(saveas_promptset("Save the patcher"), "Save the patcher");
    EXPECT_STREQ(saveas_messageset("Where?"), "Where?");
    EXPECT_EQ(saveas_autoextension(1), 1);
    // Preselects a menu entry for one dialog. It is used up by the first call below even though
    // that call is cancelled.
    EXPECT_EQ(saveas_setselectedtype(TYX_TYPE_TEXT), TYX_TYPE_TEXT);
    char name[TYX_FILENAME_CHARS] = "a";
    int16_t path = 0;
    t_fourcc type = 0;
    const t_fourcc both[] = {TYX_TYPE_BINPATCHER, TYX_TYPE_TEXT};
    saveasdialog_extended(name, &path, &type, both, 2);
    saveasdialog_extended(name, &path, &type, both, 2);
    ASSERT_EQ(fake.seen.size(), 2u);
    EXPECT_EQ(fake.seen[0].title, "Save the patcher");
    EXPECT_EQ(fake.seen[1].message, "Where?");
    EXPECT_TRUE(fake.seen[1].client->adjust);
    ASSERT_GT(fake.chosen[0], 0); // the text kind, after the binary ones
    // Without a selected type the menu is back at its first kind.
    EXPECT_EQ(fake.chosen[1], 0);
    // Prompt and message outlast the test unless cleared; the suffix setting is reset by TearDown.
    saveas_promptset(nullptr);
    saveas_messageset(nullptr);
}

TEST_F(Dialogs, PatcherFilesAreToldBinaryOrText)
{
    dir.write("t.txt", "max v2;\n");
    dir.write("n.tyxpat", "{}");
    // A value that is no valid answer, so the check for 0 proves that it was written.
    int16_t binary = 7;
    EXPECT_EQ(istyxfile("t.txt", folder, &binary), 0);
    EXPECT_EQ(binary, 0);
    // JSON patchers are not one of the two formats this call tells apart, so it reports failure.
    EXPECT_EQ(istyxfile("n.tyxpat", folder, &binary), -1);
    EXPECT_NE(istyxfile("missing.txt", folder, &binary), 0);
    EXPECT_EQ(file_errorstring(), gensym(""));
}

// Dialog folders, and their file across runs.
class DialogFolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        tyx_test_start();
        const char *old = getenv("XDG_CONFIG_HOME");
        // Tells an unset variable from an empty one, so that TearDown can restore either state
        // exactly.
        had_ = old != nullptr;
        if (old)
            saved_ = old;
        // Has to come before fileutils_init, which would otherwise read the folders of the user's
        // real preferences.
        setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
        fileutils_init(); // no folders yet
        console_takerows();
    }
    void TearDown() override
    {
        if (had_)
            setenv("XDG_CONFIG_HOME", saved_.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        // Only after the variable is restored, for the same reason the other way round.
        fileutils_init(); // the folders of the real preferences again
    }
    static std::string pathname(int16_t id)
    {
        char buf[TYX_PATH_CHARS] = {};
        path_topathname(id, "", buf);
        return buf;
    }
    ScratchDir config, dir;

private:
    bool had_ = false;
    std::string saved_;
};

// The options object of the application routes "setdialogpath" here.
void tyx_setdialogpath(object *, symbol *key, symbol *folder)
{
    // Passes the two symbols of a line in the preferences file on to the same call that the test
    // uses directly.
    fileutils_setdialogpath(key, folder);
}

TEST_F(DialogFolders, ATwoCharacterKeyIsPaddedWithSpacesAndKeptAcrossRuns)
{
    // The space in the folder's name makes the written path need its quotes.
    std::string spaced = dir.mkdir("with space");
    int16_t id = path_registerposix(spaced);
    fileutils_setdialogpath(gensym("ab"), gensym(pathname(id).c_str()));
    int16_t got = 0;
    // The key "ab" is stored as a four-character code filled up with spaces, so it has to be asked
    // for as 'ab' and two spaces; 'abcd' is another key.
    ASSERT_EQ(fileutils_getdialogpath(TYX_FOURCC('a', 'b', ' ', ' '), &got), 0);
    EXPECT_EQ(got, id);
    EXPECT_EQ(fileutils_getdialogpath(TYX_FOURCC('a', 'b', 'c', 'd'), &got), -1);
    // The other way to store a folder, by code and path id instead of by two symbols.
    fileutils_savedialogpath(TYX_FOURCC('w', 'x', 'y', 'z'), id);
    fileutils_saveprefs();
    // The padding is not written: the key appears as ab, and each folder is a complete message to
    // "tyx".
    EXPECT_EQ(read_file(config / "Tyx Folder/tyxdialogpaths.txt"),
              "tyx setdialogpath ab \"" + pathname(id) + "\";\n" + "tyx setdialogpath wxyz \"" +
                  pathname(id) + "\";\n");

    // The next run reads them back through the options object.
    mclass *c = class_new("dialogtest_tyx", nullptr, nullptr, sizeof(object), nullptr, 0);
    class_addmethod(c, reinterpret_cast<method>(tyx_setdialogpath), "setdialogpath", A_SYM, A_SYM,
                    0);
    auto *tyx = static_cast<object *>(object_alloc(c));
    // The lines of the file are messages to this symbol, so an object that understands
    // "setdialogpath" must be bound to it before fileutils_init reads them.
    gensym("tyx")->s_thing = tyx;
    fileutils_init();
    // Unbound before the object is freed, or the symbol would be left pointing at freed memory.
    gensym("tyx")->s_thing = nullptr;
    object_free(tyx);
    // Cleared so that the id found before the second reading cannot satisfy the check.
    got = 0;
    EXPECT_EQ(fileutils_getdialogpath(TYX_FOURCC('a', 'b', ' ', ' '), &got), 0);
    EXPECT_EQ(got, id);
    EXPECT_EQ(fileutils_getdialogpath(TYX_FOURCC('w', 'x', 'y', 'z'), &got), 0);
    EXPECT_EQ(reinterpret_cast<void *>(gensym("dialog_setkey")->s_thing),
              reinterpret_cast<void *>(&dialog_setkey));
}

TEST_F(DialogFolders, AFolderThatCannotBeFoundIsIgnored)
{
    fileutils_setdialogpath(gensym("zz"), gensym("System:/no/such/folder/here"));
    std::string f = dir.write("file.txt", "x");
    // This path exists but names a file, and only folders are accepted.
    fileutils_setdialogpath(gensym("zy"), gensym(tyx::files::posix_toabsname(f).c_str()));
    int16_t got = 0;
    EXPECT_EQ(fileutils_getdialogpath(TYX_FOURCC('z', 'z', ' ', ' '), &got), -1);
    EXPECT_EQ(fileutils_getdialogpath(TYX_FOURCC('z', 'y', ' ', ' '), &got), -1);
}

} // namespace
