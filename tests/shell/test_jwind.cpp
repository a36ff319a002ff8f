// The window object without a display: made for its owner, with no window;
// closing and saving through the owner's answers and the user's (a scripted
// alert presenter and save dialog); untitled names; the window class found
// by the loader and by the quit step.
#include "windows_fixture.h"

#include "files/dialogs/dialogs_internal.h"
#include "files/loading/loader_internal.h"
#include "patcher/jpatcher_internal.h"
#include "shell/windows/controls_internal.h"
#include "support/alerts.h"
#include "support/scratchdir.h"
#include "tyx/path.h"

using namespace wintest;

namespace {

// Each test gets a fresh log, and the owners it makes write their calls into it in order. Tests
// compare either the whole log or the count of one entry.
class Headless : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The variable is removed before the start-up call, so that everything started afterwards
        // finds no display.
        unsetenv("DISPLAY");
        tyx_test_start();
        tyxtest::rows();
    }
    // Owners were given a pointer to log, so they are freed here, while that member still exists.
    void TearDown() override { free_owners(); }
    // An optional owner also takes part in the okclose question; the others go straight to the
    // save question when dirty.
    owner *make(bool optional = false) { return make_owner(&log, 0, 0, 400, 300, optional); }
    int count(const std::string &e) const
    {
        return static_cast<int>(std::count(log.begin(), log.end(), e));
    }
    std::vector<std::string> log;
};

// The pointer is only compared with the list and never followed, so this may be asked about an
// owner that has already been freed.
bool is_live(owner *o)
{
    auto &v = live_owners();
    return std::find(v.begin(), v.end(), o) != v.end();
}

} // namespace

TEST_F(Headless, AWindowObjectIsMadeForItsOwnerAndHasNoWindow)
{
    owner *o = make();
    ASSERT_NE(o->wind, nullptr);
    EXPECT_EQ(o->wind->window, nullptr);
    EXPECT_EQ(object_method(o->wind, S("getassoc")), o);
    EXPECT_EQ(object_method(o->wind, S("getwind")), o->wind);
    EXPECT_EQ(object_method(o->wind, S("getsyswind")), nullptr);
    t_rect r = {1, 2, 3, 4};
    EXPECT_EQ(object_method(o->wind, S("getrect"), &r), nullptr) << "not done without a window";
    // Asking to be shown must be harmless without a display: no window is counted and none becomes
    // active.
    object_method(o->wind, S("vis"));
    EXPECT_EQ(jwind_getcount(), 0);
    EXPECT_EQ(jwind_getactive(), nullptr);
    // The window's attributes fail, the owner's answer.
    t_atom_long ac = 0;
    atom *av = nullptr;
    // A nonzero result is the error. hasgrow belongs to the missing window, while title and dirty
    // below are passed on to the owner and therefore work.
    EXPECT_NE(object_attr_getvalueof(o->wind, S("hasgrow"), &ac, &av), 0);
    object_attr_setsym(o, S("title"), S("Mine"));
    EXPECT_EQ(object_attr_getsym(o->wind, S("title")), S("Mine"));
    object_attr_setchar(o->wind, S("dirty"), 1);
    EXPECT_EQ(o->dirty, 1) << "set on the owner";
    EXPECT_EQ(object_attr_getchar(o->wind, S("reallyhasmenu")), 1);
    EXPECT_EQ(object_method(o->wind, S("focusonvis")), reinterpret_cast<void *>(1));
    // The owner's patcher, as a window's cleaner reads it.
    o->patcher = &o->ob;
    // The owner was made its own patcher, which gives the attribute a known object to return.
    EXPECT_EQ(object_attr_getobj(o->wind, S("patcher")), o);
    EXPECT_EQ(object_attr_getobj(o->wind, S("next")), nullptr);
}

TEST_F(Headless, WithoutAnOwnerObjectNoWindowObjectIsMade)
{
    // Three ways of giving no owner are tried: no argument, a number in place of an object, and an
    // empty list. Each must yield null.
    EXPECT_EQ(object_new(S("nobox"), S("jwind")), nullptr);
    atom a;
    atom_setlong(&a, 3);
    EXPECT_EQ(object_new_typed(S("nobox"), S("jwind"), 1, &a), nullptr);
    EXPECT_EQ(object_new_typed(S("nobox"), S("jwind"), 0, nullptr), nullptr);
    owner *o = make();
    atom_setobj(&a, o);
    auto *w = static_cast<t_jwind *>(object_new_typed(S("nobox"), S("jwind"), 1, &a));
    ASSERT_NE(w, nullptr) << "the list form takes the owner as an object atom";
    EXPECT_EQ(w->assoc, &o->ob);
    // Only this second window object is freed. The owner and the window object it was made with
    // stay until TearDown.
    object_free(w);
    EXPECT_TRUE(tyxtest::rows().empty()) << "and posts nothing";
}

// The close sequence: what the owner answers, what the user answers to the
// save question, and what comes of it.
TEST_F(Headless, TheCloseTable)
{
    // Each row gives the owner's state, the two answers and the expected outcome; a null prompt
    // means no question may appear. The question names the first non-empty of filename, name and
    // title, so "", "n", "t" asks about "n". Of the okclose answers, 3 closes and leaves dirty at
    // 1, 2 closes and clears it, 4 refuses, and 0 leaves the decision to the user.
    struct row {
        const char *what;
        bool optional;
        char dirty;
        const char *filename, *name, *title;
        int16_t okanswer;
        int useranswer; // 0 no question expected
        t_atom_long result;
        bool closed;
        char dirtyafter;
        const char *prompt;
    } const rows[] = {
        {"clean", false, 0, "", "", "", 0, 0, 0, true, 0, nullptr},
        {"dirty, Cancel", false, 1, "foo.tyxpat", "n", "t", 0, ADVISE_CANCEL, -1, false, 1,
         "Save changes to \"foo.tyxpat\" before closing?"},
        {"dirty, Don't Save", false, 1, "", "n", "t", 0, ADVISE_SECOND, 0, true, 0,
         "Save changes to \"n\" before closing?"},
        {"dirty, no file or name", false, 1, "", "", "Title", 0, ADVISE_CANCEL, -1, false, 1,
         "Save changes to \"Title\" before closing?"},
        {"okclose 3", true, 1, "f", "", "", 3, 0, 0, true, 1, nullptr},
        {"okclose 2", true, 1, "f", "", "", 2, 0, 0, true, 0, nullptr},
        {"okclose 4", true, 1, "f", "", "", 4, 0, -1, false, 1, nullptr},
        {"okclose 0 asks", true, 1, "f", "", "", 0, ADVISE_CANCEL, -1, false, 1,
         "Save changes to \"f\" before closing?"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        // Made anew for each row, so the count of alerts shown starts at zero every time.
        tyxtest::AlertRecorder alerts;
        alerts.answer = r.useranswer;
        owner *o = make(r.optional);
        o->dirty = r.dirty;
        o->filename = S(r.filename);
        o->name = S(r.name);
        o->title = S(r.title);
        o->okanswer = r.okanswer;
        log.clear();
        // Reset to a value no row expects, so a result left from the previous row cannot satisfy
        // this one.
        closed_dirty() = -1;
        EXPECT_EQ(tyx::shell::jwind_close(o->wind), r.result);
        EXPECT_EQ(!is_live(o), r.closed);
        // Once closed, the owner is gone and its field must not be read; closed_dirty keeps the
        // value it had at the end.
        EXPECT_EQ(is_live(o) ? o->dirty : closed_dirty(), r.dirtyafter);
        ASSERT_EQ(alerts.shown.size(), r.prompt ? 1u : 0u);
        if (r.prompt) {
            EXPECT_EQ(alerts.shown[0].message, r.prompt);
            EXPECT_EQ(alerts.shown[0].buttons.size(), 3u) << "Save, Cancel, Don't Save";
        }
        // The owner is handed the full question text even when its answer means the user never
        // sees it, and it is asked exactly once.
        if (r.optional && r.dirty) {
            EXPECT_EQ(count(std::string("okclose Save changes to \"") + r.filename +
                            "\" before closing?"),
                      1);
        }
        // A refused close leaves the owner alive, so the row frees it before the next one starts.
        if (is_live(o))
            object_free(o);
    }
}

TEST_F(Headless, ARetainedWindowOnlyHidesUntilReleasedOrOverridden)
{
    owner *o = make(true);
    object_method(o->wind, S("retain"));
    EXPECT_EQ(object_attr_getlong(o->wind, S("refcount")), 1);
    // The close reports success, 0, although the owner lives on. A close that is forbidden, as in
    // the last case below, reports -1 instead.
    EXPECT_EQ(tyx::shell::jwind_close(o->wind), 0);
    EXPECT_TRUE(is_live(o));
    EXPECT_EQ(count("hidewindow"), 1) << "the owner hides it in its own way";
    // The retain is still in place; the override alone makes the next close a real one.
    o->refcountoverride = 1;
    EXPECT_EQ(tyx::shell::jwind_close(o->wind), 0);
    EXPECT_FALSE(is_live(o)) << "closed for real while overridden";

    owner *p = make();
    object_method(p->wind, S("imbed"));
    EXPECT_EQ(tyx::shell::jwind_close(p->wind), 0);
    EXPECT_TRUE(is_live(p));
    object_method(p->wind, S("unimbed"));
    EXPECT_EQ(tyx::shell::jwind_close(p->wind), 0);
    EXPECT_FALSE(is_live(p));

    owner *q = make();
    q->forbidclose = 1;
    EXPECT_EQ(tyx::shell::jwind_close(q->wind), -1);
    EXPECT_TRUE(is_live(q));
}

// Save from the save question: to the owner's file, to its save path (flag
// 1), else through the save dialog; a failed save falls back to the dialog
// and a cancelled dialog refuses the close.
TEST_F(Headless, SavingGoesToTheFileTheSavePathOrTheDialog)
{
    ScratchDir dir;
    std::string file = dir.write("doc.tyxpat", "{}");
    int16_t folder = 0;
    char leaf[TYX_FILENAME_CHARS];
    // Splits the path into folder id and file name. The id is needed because the owner logs saves
    // by folder number.
    ASSERT_EQ(path_frompathname(file.c_str(), &folder, leaf), 0);
    // The presenter below captures nothing, so it shares these with the test as statics. Statics
    // outlive a run, which is why the folder and the counter are set again here.
    static std::string s_folder, s_asked;
    static int s_dialogs;
    s_folder = dir.path();
    s_dialogs = 0;
    using namespace tyx::files;
    // The presenter is global, so the previous one is kept and put back at the end of the test.
    dialog_presenter previous = dialog_setpresenter([](dialog_request &r, dialog_answer &a) {
        ++s_dialogs;
        s_asked = r.client ? r.client->defaultname : "";
        a.posix = s_folder;
        a.name = "chosen.tyxpat";
        return true;
    });
    tyxtest::AlertRecorder alerts;
    alerts.answer = ADVISE_FIRST;
    {
        owner *o = make();
        o->dirty = 1;
        o->filepath = S(file.c_str());
        log.clear();
        EXPECT_EQ(tyx::shell::jwind_close(o->wind), 0);
        // The whole log is compared, which fixes the order: the file is saved first, and only then
        // does the owner close. The trailing 0 is the save flag, which becomes 1 for a save path.
        EXPECT_EQ(log,
                  (std::vector<std::string>{"saveto doc.tyxpat " + std::to_string(folder) + " 0",
                                            "close", "closed "}));
    }
    {
        owner *o = make();
        o->dirty = 1;
        o->savefilepath = S(file.c_str());
        log.clear();
        EXPECT_EQ(tyx::shell::jwind_close(o->wind), 0);
        EXPECT_EQ(log.front(), "saveto doc.tyxpat " + std::to_string(folder) + " 1");
    }
    // Both saves so far had a place to go, so the dialog must not have been opened at all.
    EXPECT_EQ(s_dialogs, 0);
    {
        // Nowhere to save: the dialog, proposing the name with the default
        // extension.
        owner *o = make();
        o->dirty = 1;
        o->name = S("Untitled3");
        log.clear();
        EXPECT_EQ(tyx::shell::jwind_close(o->wind), 0);
        EXPECT_EQ(s_dialogs, 1);
        EXPECT_EQ(s_asked, "Untitled3.tyxpat");
        EXPECT_EQ(log.front(), "saveto chosen.tyxpat " + std::to_string(folder) + " 0");
    }
    {
        // The owner's save fails: the dialog, whose save fails too.
        owner *o = make();
        o->dirty = 1;
        o->filepath = S(file.c_str());
        // Every saveto now fails with 5. The first failure leads to the dialog, its save fails as
        // well, and so the close is refused with the owner still dirty.
        o->savetoresult = 5;
        log.clear();
        EXPECT_EQ(tyx::shell::jwind_close(o->wind), -1);
        EXPECT_EQ(s_dialogs, 2);
        EXPECT_EQ(count("close"), 0);
        EXPECT_EQ(o->dirty, 1);
        // Cancelled, the dialog answers -1.
        dialog_setpresenter([](dialog_request &, dialog_answer &) { return false; });
        // Saving would succeed again and no file is set, so the cancelled dialog is the only
        // possible cause of the -1 below.
        o->savetoresult = 0;
        o->filepath = S("");
        EXPECT_EQ(tyx::shell::jwind_saveas(o->wind), -1);
        // The log was not cleared in between: the one entry is the failed save from the first
        // dialog, and cancelling has added none.
        EXPECT_EQ(count("saveto chosen.tyxpat " + std::to_string(folder) + " 0"), 1);
        object_free(o);
    }
    dialog_setpresenter(previous);
}

// Untitled names count on for the whole process, across restarts.
TEST_F(Headless, UntitledNamesCountOnAcrossRestarts)
{
    std::string first = jwind_nextuntitled()->s_name;
    ASSERT_EQ(first.rfind("Untitled", 0), 0u);
    // "Untitled" is eight characters long, so the number starts at index 8. The test counts on
    // from whatever it finds, since other tests may already have used up names.
    int n = std::stoi(first.substr(8));
    EXPECT_EQ(std::string(jwind_nextuntitled()->s_name), "Untitled" + std::to_string(n + 1));
    tyx_test_shutdown();
    tyx_test_start();
    // The restart must neither reset the counter nor skip a number: after n and n + 1 comes n + 2,
    // and the new patcher below takes n + 3.
    EXPECT_EQ(std::string(jwind_nextuntitled()->s_name), "Untitled" + std::to_string(n + 2));
    // New empty patchers are named by it.
    auto *p = reinterpret_cast<object *>(jpatcher_newdefault());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::string(object_attr_getsym(p, S("name"))->s_name),
              "Untitled" + std::to_string(n + 3));
    object_free(p);
}

TEST_F(Headless, ThePlainWindowRoutinesAndTheUpdateAlert)
{
    tyxtest::AlertRecorder alerts;
    // Only the address is used, as a non-null plug-in; the value itself means nothing.
    int plugin = 0;
    EXPECT_EQ(tyx::shell::vstplug_load(nullptr, "reverb", 0, ""), 0);
    EXPECT_TRUE(alerts.shown.empty()) << "no plug-in, no alert";
    tyx::shell::vstplug_load(&plugin, "reverb", 0, "");
    // The last argument, when not empty, replaces the plug-in's name in the message: "" gives
    // "reverb", "Reverb.vst" gives itself.
    tyx::shell::vstplug_load(&plugin, "reverb", 0, "Reverb.vst");
    ASSERT_EQ(alerts.shown.size(), 2u);
    EXPECT_EQ(alerts.shown[0].message, "The plug-in reverb needs to be updated for Zembra 3.0");
    EXPECT_EQ(alerts.shown[1].message, "The plug-in Reverb.vst needs to be updated for Zembra 3.0");
    EXPECT_EQ(alerts.shown[1].buttons.size(), 1u);
}
