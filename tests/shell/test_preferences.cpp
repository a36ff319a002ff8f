// The preferences store: defaults without a file, the file's round trip, the
// messages and preferences of the same name sharing one variable, keys no
// definition made, a definition after start-up, and damaged files.
#include "shell_fixture.h"

#include "kernel/console/console_internal.h"
#include "patcher/patcher_hooks.h"
#include "sched/clocks_internal.h"
#include "sched/qelem_internal.h"
#include "shell/prefs/prefs_internal.h"
#include "support/prefsfolder.h"
#include "tyx/attr.h"
#include "tyx/memory.h"
#include "tyx/preferences.h"

using namespace shelltest;

namespace {

class Preferences : public Options {
protected:
    tyxtest::PrefsFolder prefs;

    void SetUp() override
    {
        Options::SetUp();
        console_takerows();
    }
    // The file is written by the shut-down, while this test's folder is there.
    void TearDown() override
    {
        Options::TearDown();
        tyx_test_shutdown();
    }

    static void *tyx() { return options_object(); }

    // The end of a run: the file is written.
    void stop()
    {
        Options::TearDown();
        tyx_test_shutdown();
    }
    // The start of a run, reading the file.
    void start()
    {
        Options::SetUp();
        console_takerows();
        preferences_startup();
    }
    void restart()
    {
        stop();
        start();
    }

    static std::string value(const char *name)
    {
        t_atom_long count = 0;
        atom *atoms = nullptr;
        preferences_getatoms(name, &count, &atoms);
        std::string out;
        for (t_atom_long i = 0; i < count; i++) {
            if (i)
                out += ' ';
            out += atom_text(atoms[i]);
        }
        if (atoms)
            sysmem_freeptr(atoms);
        return out;
    }
};

TEST_F(Preferences, WithoutAFileTheDefaultsHold)
{
    preferences_startup();
    EXPECT_FALSE(prefs.exists(PREFERENCES_FILENAME));
    const struct {
        const char *name, *value;
    } cases[] = {
        {"default_fontname", "Arial"}, {"default_fontsize", "12"},   {"export_dpi", "72"},
        {"fallback_fontname", ""},     {"refreshrate", "30"},        {"setslop", "25"},
        {"setpollthrottle", "20"},     {"setqueuethrottle", "10"},   {"autocompletion", "1"},
        {"segpatchcords", "0"},        {"gridsizedefault", "15 15"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(value(c.name), c.value) << c.name;
    EXPECT_TRUE(tyxtest::rows().empty());
}

// The patcher model's flags are the preferences of the same names: on by
// default, and off once the preference is set off.
TEST_F(Preferences, ThePatcherModelsFlagsAreThePreferences)
{
    for (const char *name : {"fixwidthonfontchange", "autocompletion"}) {
        EXPECT_EQ(tyx::patcher::preference_flag(gensym(name)), 1) << name;
        preferences_setlong(name, 0);
        EXPECT_EQ(tyx::patcher::preference_flag(gensym(name)), 0) << name;
    }
}

TEST_F(Preferences, SavedValuesSurviveARestart)
{
    preferences_startup();
    preferences_setsym("default_fontname", gensym("Courier New"));
    preferences_setlong("segpatchcords", 1);
    preferences_setfloat("setslop", 10);
    atom grid[2];
    atom_setfloat(grid, 20);
    atom_setfloat(grid + 1, 25);
    preferences_setatoms("gridsizedefault", 2, grid);
    send("refreshrate", {F(60)}); // the message and the preference share it
    send("setsleep", {L(7)});     // not saved
    restart();
    std::string file = prefs.read(PREFERENCES_FILENAME);
    EXPECT_NE(file.find("\"setslop\""), std::string::npos) << file;
    EXPECT_EQ(file.find("\"setsleep\""), std::string::npos) << file;
    EXPECT_EQ(value("default_fontname"), "Courier New");
    EXPECT_EQ(value("segpatchcords"), "1");
    EXPECT_EQ(value("setslop"), "10");
    EXPECT_EQ(value("gridsizedefault"), "20 25");
    EXPECT_EQ(value("refreshrate"), "60");
    EXPECT_EQ(ask("getrefreshrate"), (std::vector<Reply>{{"float", {"60"}}}));
    EXPECT_EQ(ask("getslop"), (std::vector<Reply>{{"float", {"10"}}}));
    EXPECT_TRUE(tyxtest::rows().empty());
}

// A message, an attribute set and a file restore write the same variable,
// and a preference set keeps the range the message keeps.
TEST_F(Preferences, MessagesAndPreferencesOfOneNameAgree)
{
    send("setslop", {F(12)});
    EXPECT_EQ(value("setslop"), "12");
    preferences_setfloat("setslop", 0.5); // the message refuses less than 1
    EXPECT_EQ(ask("getslop"), (std::vector<Reply>{{"float", {"12"}}}));

    send("autoboxedit_patching", {L(1)});
    EXPECT_EQ(preferences_getchar("autoboxedit_patching"), 1);
    preferences_setchar("autoboxedit_patching", 0);
    EXPECT_EQ(ask("getautoboxedit_patching"), (std::vector<Reply>{{"int", {"0"}}}));

    preferences_setfloat("refreshrate", 20);
    EXPECT_EQ(ask("getrefreshrate"), (std::vector<Reply>{{"float", {"20"}}}));
    EXPECT_DOUBLE_EQ(sysqelem_getflushinterval(), 50);

    send("seteventinterval", {L(5)});
    EXPECT_EQ(value("seteventinterval"), "5");
    preferences_setlong("seteventinterval", 0); // refused, as by the message
    EXPECT_EQ(ask("geteventinterval"), (std::vector<Reply>{{"int", {"5"}}}));

    // "preempt" reaches overdrive through its preference, and back.
    send("preempt", {L(1)});
    EXPECT_EQ(preferences_getchar("overdrive"), 1);
    EXPECT_EQ(sched_getoverdrive(), 1);
    preferences_setchar("overdrive", 0);
    EXPECT_EQ(sched_getoverdrive(), 0);
    EXPECT_EQ(ask("checkpreempt"), (std::vector<Reply>{{"int", {"0"}}}));

    // The console window's start-up flag and the active lock, through
    // "setoption" and through their preferences.
    send("setoption", {S("tyxwindowvisible"), L(1)});
    EXPECT_EQ(preferences_getchar("tyxatstartup"), 1);
    EXPECT_EQ(g_tyx_startupwind, 1);
    preferences_setchar("tyxatstartup", 0);
    EXPECT_EQ(g_tyx_startupwind, 0);
    send("setoption", {S("allwindowsactive"), L(1)});
    EXPECT_EQ(preferences_getchar("allwindowsactive"), 1);

    // One value where two are needed changes nothing.
    atom one;
    atom_setfloat(&one, 40);
    preferences_setatoms("gridsizedefault", 1, &one);
    EXPECT_EQ(value("gridsizedefault"), "15 15");
}

t_atom_long s_late_value = 0;
t_max_err late_set(void *, void *, t_atom_long count, atom *atoms)
{
    if (count > 0)
        s_late_value = atom_getlong(atoms);
    return TYX_ERR_NONE;
}
t_max_err late_get(void *, void *, t_atom_long *count, atom **atoms)
{
    char alloc = 0;
    atom_alloc(count, atoms, &alloc);
    atom_setlong(*atoms, s_late_value);
    return TYX_ERR_NONE;
}

TEST_F(Preferences, UnknownKeysAreKeptButNotWrittenAndALateDefinitionGetsItsValue)
{
    prefs.write(
        PREFERENCES_FILENAME,
        "{ \"preferences\": { \"setslop\": 10, \"\": [10, 25], \"mystery\": [1, 2], \"nested\": {"
        "\"a\": 1 }, \"plugin_level\": 7 } }");
    preferences_startup();
    EXPECT_EQ(value("setslop"), "10");
    EXPECT_EQ(value("mystery"), "1 2");
    t_atom_long count = 0;
    atom *atoms = nullptr;
    ASSERT_EQ(object_attr_attr_getvalueof(tyx(), gensym("mystery"), gensym("instanceattr"), &count,
                                          &atoms),
              0);
    EXPECT_EQ(atom_getlong(atoms), 1);
    sysmem_freeptr(atoms);
    EXPECT_EQ(object_attr_get(tyx(), gensym("nested")), nullptr); // no plain value
    EXPECT_EQ(object_attr_get(tyx(), gensym("")), nullptr);       // no name: nothing, no leak

    atom a;
    ASSERT_EQ(preferences_getatomforkey(gensym("plugin_level"), &a), 0);
    EXPECT_EQ(atom_getlong(&a), 7);
    EXPECT_EQ(preferences_getatomforkey(gensym("absent"), &a), -1);

    s_late_value = 0;
    void *attr = preferences_define("plugin_level", "long", "Plug-in Level", nullptr, "Plug-ins", 0,
                                    TYX_METHOD(late_get), TYX_METHOD(late_set), 0);
    ASSERT_NE(attr, nullptr);
    EXPECT_EQ(s_late_value, 7);
    preferences_setlong("plugin_level", 9);
    EXPECT_EQ(s_late_value, 9);

    restart();
    std::string file = prefs.read(PREFERENCES_FILENAME);
    EXPECT_EQ(file.find("mystery"), std::string::npos) << file;
    EXPECT_NE(file.find("\"plugin_level\""), std::string::npos) << file;
    EXPECT_EQ(value("setslop"), "10");
}

TEST_F(Preferences, ALabelWithBlanksStaysOneSymbol)
{
    preferences_define("sleepy", "long", "Sleep Interval (ms)", nullptr, "Scheduler", 0, nullptr,
                       nullptr, PREFERENCES_FLAG_NOSAVE);
    t_atom_long count = 0;
    atom *atoms = nullptr;
    ASSERT_EQ(object_attr_attr_getvalueof(tyx(), gensym("sleepy"), gensym("label"), &count, &atoms),
              0);
    ASSERT_EQ(count, 1);
    EXPECT_STREQ(atom_getsym(atoms)->s_name, "Sleep Interval (ms)");
    sysmem_freeptr(atoms);
}

// A file that cannot be used: one warning, the defaults, and the file kept
// aside before a new one is written, so that nothing of it is lost.
TEST_F(Preferences, ADamagedFileIsOneWarningAndIsKeptAside)
{
    const struct {
        const char *what;
        std::string text;
    } cases[] = {
        {"cut off", "{ \"preferences\": { \"setslop\": 10, "},
        {"not JSON", "setslop 10"},
        {"an array", "[1, 2, 3]"},
        {"no section", "{ \"other\": { \"setslop\": 10 } }"},
        {"empty", ""},
        {"bytes", std::string("\x7f\x00\xff{\"", 5)},
    };
    for (const auto &c : cases) {
        stop();
        std::filesystem::remove(prefs.file(PREFERENCES_FILENAME));
        std::filesystem::remove(prefs.file(PREFERENCES_FILENAME ".damaged"));
        prefs.write(PREFERENCES_FILENAME, c.text);
        start();
        std::vector<ConsoleRow> warnings = tyxtest::rows_of_kind(tyxtest::WARNING);
        EXPECT_EQ(warnings.size(), 1u) << c.what;
        EXPECT_EQ(value("setslop"), "25") << c.what;
        EXPECT_EQ(value("default_fontname"), "Arial") << c.what;
        stop();
        EXPECT_EQ(prefs.read(PREFERENCES_FILENAME ".damaged"), c.text) << c.what;
        EXPECT_NE(prefs.read(PREFERENCES_FILENAME).find("\"preferences\""), std::string::npos)
            << c.what;
        Options::SetUp();
    }
}

} // namespace
