// Plug-ins inside collectives: a collective is a document, so a plug-in in one
// outside the application's folder loads only when the user agrees; then it
// is written out as a bundle into a fresh folder of the process's private
// temporary folder and loaded from there. Entry names that would lead out of
// that folder are refused before anything is written.
#include "files/collective_fixture.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "files/loading/loader_hooks.h"
#include "files/paths/path_internal.h"
#include "handover/handover_internal.h"
#include "kernel/objects/classes_internal.h"
#include "support/alerts.h"
#include "tyx/atoms.h"
#include "tyx/dispatch.h"

using namespace collective_test;
using namespace loader_test;
using tyxtest::ERROR;
using tyxtest::POST;
using tyxtest::Row;
namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string and raises no error, so SetUp asserts that
// the executable is not empty before a test relies on it.
std::string file_bytes(const std::string &p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The consent hook and the consent mode belong to the process, not to the fixture. Each test
// therefore sets what it needs after SetUp, and TearDown puts both back for the next one.
class PluginCollective : public LoaderTest {
protected:
    void SetUp() override
    {
        LoaderTest::SetUp();
        ASSERT_TRUE(handover_load(TYX_TEST_FRAMEWORK));
        std::string built = std::string(TYX_TEST_BUNDLES) + "/tyxold.tyo/Contents/";
        plist = file_bytes(built + "Info.plist");
        executable = file_bytes(built + "Linux/tyxold.so");
        ASSERT_FALSE(executable.empty());
        // Folders left by earlier tests may still be there, so the tests compare against this list
        // and do not expect an empty one. The console is emptied last, so that lines from setting
        // up do not count as a test's own.
        written = folders_written();
        console_takerows();
    }
    void TearDown() override
    {
        tyx::loader::set_consent(nullptr);
        tyx::files::xpcoll_pluginconsent(tyx::files::CONSENT_ASK);
        // The pointer is null when a test has closed the collective itself or make() never got as
        // far as opening one.
        if (coll)
            xpcoll_dereference(coll);
        LoaderTest::TearDown();
    }
    // The collective of the tyxold plug-in, with one more entry.
    void make(const std::vector<entry> &more = {})
    {
        // The bundle is stored flat, its parts named after the plug-in without its suffix. Written
        // out, "tyxold/plist" becomes Contents/Info.plist, "tyxold/executable" becomes
        // Contents/Linux/tyxold.so and "tyxold/resfile/notes.txt" becomes
        // Contents/Resources/notes.txt.
        std::vector<entry> entries = {{"tyxold.tyo", TYX_TYPE_PLUGIN, "bundle"},
                                      {"tyxold/plist", TYX_TYPE_TEXT, plist},
                                      {"tyxold/executable", TYX_TYPE_NONE, executable},
                                      {"tyxold/resfile/notes.txt", TYX_TYPE_TEXT, "notes"}};
        entries.insert(entries.end(), more.begin(), more.end());
        ASSERT_EQ(write_collective("plugins.tyf", lib, entries), 0);
        coll = xpcoll_open("plugins.tyf", lib, TYX_TYPE_COLLECTIVE, 0, 0, nullptr);
        ASSERT_NE(coll, nullptr);
    }
    // The folders the collectives' plug-ins were written into.
    static std::vector<std::string> folders_written()
    {
        std::vector<std::string> out;
        // With an error code, a folder that does not exist yet gives an empty list instead of an
        // exception.
        std::error_code ec;
        for (const auto &e :
             fs::directory_iterator(tyx::files::tempfolder_posix() + "/TyxRuntime-tyt", ec))
            out.push_back(e.path().string());
        // Directory order is unspecified; sorting lets two lists be compared with ==.
        std::sort(out.begin(), out.end());
        return out;
    }
    std::string plist, executable;
    // The folders present before the test, as folders_written() gave them in SetUp.
    std::vector<std::string> written;
    // Held by the fixture. A test that dereferences it must set it to null, or TearDown would
    // release it a second time.
    t_xpcoll *coll = nullptr;
};

// The headless test parses this text: its first pair of double quotes must hold a message name,
// one space and one argument, and " to tyx allows them" must follow the closing quote directly.
const char *const k_nobody =
    "tyxold.tyo: plug-in in collective plugins.tyf not loaded: plug-ins in "
    "documents load only with the user's consent, and without a display "
    "no one can be asked; the message \"collectiveplugins always\" to "
    "tyx allows them";
const char *const k_refused =
    "tyxold.tyo: plug-in in collective plugins.tyf not loaded: the user did not agree";
const char *const k_never = "tyxold.tyo: plug-in in collective plugins.tyf not loaded: plug-ins in "
                            "documents are refused (\"collectiveplugins never\")";

// Asking for an instance is what sets the loader looking for the plug-in. A refusal gives null;
// otherwise the caller frees the object.
void *new_tyxold() { return object_new_typed(gensym("box"), gensym("tyxold"), 0, nullptr); }

} // namespace

// Each refusal is one console line that says why.
TEST_F(PluginCollective, WithoutTheUsersConsentThePluginIsRefused)
{
    make();
    EXPECT_EQ(new_tyxold(), nullptr);
    // The comparison is with the whole list, so a second line about the same refusal would fail as
    // well.
    EXPECT_EQ(tyxtest::rows(), (std::vector<Row>{{ERROR, k_nobody}}));
    tyx::loader::set_consent([](const char *, const char *) { return false; });
    EXPECT_EQ(new_tyxold(), nullptr);
    EXPECT_EQ(tyxtest::rows(), (std::vector<Row>{{ERROR, k_refused}}));
    // The hook set next would agree, so a refusal here shows that the mode is decisive.
    tyx::files::xpcoll_pluginconsent(tyx::files::CONSENT_NEVER);
    tyx::loader::set_consent([](const char *, const char *) { return true; });
    EXPECT_EQ(new_tyxold(), nullptr);
    EXPECT_EQ(tyxtest::rows(), (std::vector<Row>{{ERROR, k_never}}));
    EXPECT_EQ(folders_written(), written) << "nothing was written";
}

// Without a display the line says how to allow such plug-ins; doing what it
// says allows them.
TEST_F(PluginCollective, TheHeadlessRefusalSaysHowToAllowThePlugin)
{
    make();
    EXPECT_EQ(new_tyxold(), nullptr);
    std::vector<Row> rows = tyxtest::rows();
    ASSERT_EQ(rows.size(), 1u);
    const std::string &line = rows[0].text;
    // For the quoted text "collectiveplugins always", open and close are its two quotes and space
    // is the blank between the words. The message name is then cut from open + 1 to space, the
    // argument from space + 1 to close.
    size_t open = line.find('"'), close = line.find('"', open + 1), space = line.find(' ', open);
    ASSERT_NE(close, std::string::npos) << line;
    ASSERT_EQ(line.substr(close + 1), " to tyx allows them");
    atom mode;
    atom_setsym(&mode, gensym(line.substr(space + 1, close - space - 1).c_str()));
    object_method_typed(gensym("tyx")->s_thing,
                        gensym(line.substr(open + 1, space - open - 1).c_str()), 1, &mode, nullptr);
    EXPECT_EQ(tyx::files::xpcoll_getpluginconsent(), tyx::files::CONSENT_ALWAYS);
    // No hook has been set in this test, so the mode alone lets the plug-in through.
    void *x = new_tyxold();
    EXPECT_NE(x, nullptr);
    if (x)
        object_free(x);
}

// With a display the application registers the alert: it names the plug-in
// and its collective, Return and Escape refuse, and "Load" loads it.
TEST_F(PluginCollective, TheAlertAsksAndOnlyLoadLoads)
{
    make();
    tyx::loader::set_consent(tyx::loader::consent_alert);
    tyxtest::AlertRecorder alerts;
    EXPECT_EQ(new_tyxold(), nullptr);
    ASSERT_EQ(alerts.shown.size(), 1u);
    const tyxtest::ShownAlert &a = alerts.shown[0];
    EXPECT_EQ(a.kind, ALERT_CAUTION);
    EXPECT_EQ(a.message, "Load the plug-in \"tyxold.tyo\" from the collective \"plugins.tyf\"?");
    EXPECT_NE(a.explanation, "");
    ASSERT_EQ(a.buttons.size(), 2u);
    EXPECT_EQ(a.buttons[0].text, "Load");
    EXPECT_EQ(a.buttons[1].text, "Don't Load");
    EXPECT_EQ(a.defaultresult, a.buttons[1].result);
    EXPECT_EQ(a.cancelresult, a.buttons[1].result);
    EXPECT_EQ(tyxtest::rows(), (std::vector<Row>{{ERROR, k_refused}}));
    EXPECT_EQ(folders_written(), written) << "nothing was written";

    // The answer is a button's result code, not its position. It is read through a before the next
    // alert adds an entry to alerts.shown.
    alerts.answer = a.buttons[0].result;
    void *x = new_tyxold();
    ASSERT_NE(x, nullptr);
    // A second alert shows that the earlier refusal was not remembered.
    EXPECT_EQ(alerts.shown.size(), 2u);
    object_free(x);
}

TEST_F(PluginCollective, WithConsentThePluginLoadsFromAFreshPrivateFolder)
{
    make();
    std::vector<std::string> asked;
    // The hook is a lambda without captures, so it reaches the local vector through a static
    // pointer. TearDown removes the hook after the vector is gone, and nothing may load a plug-in
    // in between.
    static std::vector<std::string> *s_asked;
    s_asked = &asked;
    tyx::loader::set_consent([](const char *c, const char *p) {
        s_asked->push_back(std::string(c) + " " + p);
        return true;
    });
    void *x = object_new_typed(gensym("box"), gensym("tyxold"), 0, nullptr);
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(asked, std::vector<std::string>{"plugins.tyf tyxold.tyo"});
    std::vector<std::string> said = tyxtest::row_texts(POST);
    ASSERT_EQ(said.size(), 3u);
    // The line that names the code loaded, from the fresh folder.
    const std::string exe = "/tyxold.tyo/Contents/Linux/tyxold.so";
    EXPECT_EQ(said[0].rfind("plug-in /", 0), 0u) << said[0];
    // The fresh folder's name is not known beforehand, so only the start and the end of the path
    // are checked.
    EXPECT_EQ(said[0].substr(said[0].size() - exe.size()), exe) << said[0];
    EXPECT_EQ(std::vector<std::string>(said.begin() + 1, said.end()),
              (std::vector<std::string>{"tyxold: loading tyxold", "tyxold: new 0"}));
    object_free(x);
    std::vector<std::string> now = folders_written();
    // The folder outlives the object freed above, and loading made exactly one.
    ASSERT_EQ(now.size(), written.size() + 1);
    std::string fresh;
    for (const std::string &f : now)
        if (std::find(written.begin(), written.end(), f) == written.end())
            fresh = f;
    std::string bundle = fresh + "/tyxold.tyo/Contents/";
    EXPECT_EQ(file_bytes(bundle + "Linux/tyxold.so"), executable);
    EXPECT_EQ(file_bytes(bundle + "Info.plist"), plist);
    EXPECT_EQ(file_bytes(bundle + "Resources/notes.txt"), "notes");
    struct stat st;
    ASSERT_EQ(stat((bundle + "Linux/tyxold.so").c_str(), &st), 0);
    // The owner may read and write, and nobody else has access. The execute bit is not needed,
    // since the code has already loaded from this file.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    mclass *c = class_getifloaded(gensym("box"), gensym("tyxold"));
    ASSERT_NE(c, nullptr);
    char where[TYX_PATH_CHARS];
    // An empty file name gives the path of the folder itself. The class must remember the fresh
    // folder, so the expected path is converted to the same form before comparing.
    ASSERT_EQ(path_topathname(class_getpath(c), "", where), 0);
    EXPECT_EQ(std::string(where), tyx::files::posix_toabsname(fresh));
}

TEST_F(PluginCollective, EntryNamesThatLeadOutOfThePrivateFolderAreRefused)
{
    // Consent is given beforehand, so a refusal below can come from the names alone.
    tyx::files::xpcoll_pluginconsent(tyx::files::CONSENT_ALWAYS);
    make({{"../escaped.tyo", TYX_TYPE_PLUGIN, "bundle"},
          {"../escaped/executable", TYX_TYPE_NONE, "x"},
          {"../escaped/plist", TYX_TYPE_TEXT, "x"}});
    EXPECT_NE(external_load("../escaped.tyo", coll->volume, gensym("escaped")), 0);
    EXPECT_EQ(tyxtest::rows(),
              (std::vector<Row>{{ERROR, "../escaped.tyo: bad file name in collective"}}));
    xpcoll_dereference(coll);
    coll = nullptr;

    // The first name climbs out, the second asks for a subfolder and is refused although it would
    // stay inside, and the third is the parent folder itself.
    for (const char *resfile :
         {"tyxold/resfile/../../escaped", "tyxold/resfile/a/b", "tyxold/resfile/.."}) {
        SCOPED_TRACE(resfile);
        // Each round writes a collective of the same name, so the previous one is removed first.
        fs::remove(dir / "lib/plugins.tyf");
        make({{resfile, TYX_TYPE_TEXT, "x"}});
        EXPECT_NE(external_load("tyxold.tyo", coll->volume, gensym("tyxold")), 0);
        EXPECT_EQ(tyxtest::rows(),
                  (std::vector<Row>{{ERROR, std::string("tyxold.tyo: bad file name ") + resfile +
                                                " in collective"}}));
        xpcoll_dereference(coll);
        coll = nullptr;
    }
    EXPECT_EQ(folders_written(), written) << "nothing was written";
    std::string temp = tyx::files::tempfolder_posix();
    // One level up from a fresh folder is the folder that folders_written() lists, so the check
    // above covers it. These paths cover two and three levels up.
    for (const std::string &outside : {temp + "/escaped", temp + "/escaped.tyo",
                                       fs::path(temp).parent_path().string() + "/escaped"})
        EXPECT_FALSE(fs::exists(outside)) << outside;
    EXPECT_EQ(class_getifloaded(gensym("box"), gensym("tyxold")), nullptr);
}
