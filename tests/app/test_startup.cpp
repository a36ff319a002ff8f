// The start-up and shut-down chains: the orderings the subsystems depend on,
// running a table by place, the part of the chain a test process runs, that
// each step runs once in a process whichever entry comes first, and that the
// system starts again after a shut-down.
#include "app/startup_internal.h"
#include "boxes/midi/sysmidi_internal.h"
#include "graphics/text/switches_internal.h"
#include "handover/handover_internal.h"
#include "kernel/console/consolecapture.h"
#include "kernel/objects/classes_internal.h"
#include "platform/report.h"
#include "sched/recovery_internal.h"
#include "sched/systimer_internal.h"
#include "support/headless.h"
#include "support/start.h"
#include "patcher/patcher_hooks.h"
#include "tyx/classes.h"
#include "tyx/fontinfo.h"
#include "tyx/preferences.h"
#include "tyx/recovery.h"
#include "tyx/symbols.h"

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <array>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

// The steps that must run before others, and why.
struct ordering {
    const char *earlier;
    std::vector<const char *> later;
    const char *why;
};

const ordering k_startup_order[] = {
    {"systhread_init", {"mess_init"}, "the main thread is recorded before any subsystem comes up"},
    {"critical_new",
     {"mess_init"},
     "the critical regions exist before any subsystem may take them"},
    {"mess_init",
     {"utils_init", "obex_init", "fileformat_init", "path_init", "proxy_init", "sched_init",
      "charset_init", "defer_init", "post_init"},
     "the symbol table comes before everything that names things"},
    {"utils_init", {"obex_init"}, "classes and objects come from the small-block heaps"},
    {"obex_init",
     {"sched_init", "charset_init", "post_init"},
     "classes are made and registered in namespaces, and the console sink asks objects their names"},
    {"path_getappfileref",
     {"path_init"},
     "the folders are set up around the application's location"},
    {"sched_init",
     {"sched_start", "defer_init"},
     "the timer thread and deferral run on the scheduler's hooks and queues"},
    {"sched_midiinit", {"sched_start"}, "the timer's polls read the MIDI manager's input"},
    {"machoglue_init",
     {"startup_load extensions"},
     "plug-ins loaded at start-up reach the application through the framework"},
    {"fileformat_init", {"startup_load extensions"}, "start-up files are told apart by their type"},
    {"path_init",
     {"startup_load extensions", "path_setdefault", "xpcoll_init"},
     "start-up folders, the default path and the collectives' temporary folder are folders of "
     "the folder table"},
    {"xpcoll_init",
     {"startup_load extensions"},
     "start-up plug-ins and patchers load through the loader's hooks into the kernel"},
    {"jpatcher_api_init",
     {"startup_load extensions"},
     "start-up patchers need the patcher classes"},
    {"startup_load extensions",
     {"startup_load init"},
     "\"extensions\" loads whole before \"init\""},
    {"single_open", {"kernel_init"}, "kernel_init loads the collective single_open opened"},
    {"sysinfo_acquire",
     {"sysinfo_getappname", "get_tyxversion"},
     "the names and the version text are read once, first"},
    {"path_init",
     {"get_tyxversion", "single_open"},
     "path set-up reads single-application mode, which the version word and the collective need"},
    {"obex_init", {"msg_stack_init"}, "the debugger's stacks are objects in a namespace"},
};

const ordering k_shutdown_order[] = {
    {"obex_shutdown", {"machoglue_close"}, "objects of plug-ins go before the interface does"},
    {"sched_close",
     {"machoglue_close", "quittask_exec"},
     "the timer thread and MIDI stop before plug-ins lose the interface or quit tasks run"},
    {"quittask_exec",
     {"xpcoll_close", "machoglue_close"},
     "quit tasks of plug-ins (the file I/O thread's end among them) run while what they use is "
     "there"},
    {"quittask_exec",
     {"options_shutdown"},
     "what quit tasks free (the application's objects among them) goes while every subsystem is "
     "whole"},
    {"options_shutdown", {"jpatcher_freeall"}, "the shell frees the patchers it opened itself"},
    {"jpatcher_freeall",
     {"boxes_shutdown", "jpatcher_api_shutdown"},
     "boxes go with their patchers while the built-in classes and the patcher model are whole"},
    {"jpatcher_freeall",
     {"parameter_shutdown"},
     "the parameter records go with their owners first; the placeholders left go after"},
    {"parameter_shutdown", {"boxes_shutdown"}, "a layer goes before the layers it stands on"},
    {"boxes_shutdown", {"jpatcher_api_shutdown"}, "a layer goes before the layers it stands on"},
    {"jpatcher_api_shutdown", {"graphics_shutdown"}, "a layer goes before the layers it stands on"},
    {"graphics_shutdown", {"dialogs_shutdown"}, "a layer goes before the layers it stands on"},
    {"dialogs_shutdown", {"loader_shutdown"}, "a layer goes before the layers it stands on"},
    {"loader_shutdown", {"files_shutdown"}, "a layer goes before the layers it stands on"},
    {"files_shutdown", {"sched_shutdown"}, "a layer goes before the layers it stands on"},
    {"sched_shutdown",
     {"kernel_shutdown"},
     "the kernel, whose classes every other layer's objects are of, goes last"},
};

std::vector<std::string> names_of(startup_table t)
{
    std::vector<std::string> names;
    for (size_t i = 0; i < t.count; i++)
        names.push_back(t.steps[i].name);
    return names;
}

// The position of the one step of that name; fails when there is none or more.
size_t position(const std::vector<std::string> &names, const std::string &name)
{
    size_t at = names.size(), found = 0;
    for (size_t i = 0; i < names.size(); i++)
        if (names[i] == name) {
            at = i;
            ++found;
        }
    EXPECT_EQ(found, 1u) << "the chain should hold exactly one step " << name;
    return at;
}

void expect_order(startup_table t, const ordering *first, const ordering *last)
{
    const std::vector<std::string> names = names_of(t);
    for (const ordering *o = first; o != last; ++o)
        for (const char *later : o->later)
            EXPECT_LT(position(names, o->earlier), position(names, later))
                << o->earlier << " must come before " << later << ": " << o->why;
}

std::vector<size_t> g_ran;

template <size_t I> void record() { g_ran.push_back(I); }

template <size_t... I>
constexpr std::array<void (*)(), sizeof...(I)> recorders(std::index_sequence<I...>)
{
    return {record<I>...};
}

constexpr auto k_recorders = recorders(std::make_index_sequence<80>());

// The table's steps with a distinct recording step in place of each function;
// none when the table has more steps than there are recorders.
std::vector<startup_step> recording(startup_table t)
{
    if (t.count > k_recorders.size())
        return {};
    std::vector<startup_step> steps(t.steps, t.steps + t.count);
    for (size_t i = 0; i < steps.size(); i++)
        steps[i].run = k_recorders[i];
    return steps;
}

} // namespace

TEST(StartupChain, StepsComeAfterWhatTheyNeed)
{
    expect_order(startup_chain(), std::begin(k_startup_order), std::end(k_startup_order));
}

TEST(StartupChain, ShutdownReleasesThePluginFrameworkLast)
{
    expect_order(shutdown_chain(), std::begin(k_shutdown_order), std::end(k_shutdown_order));
    const std::vector<std::string> names = names_of(shutdown_chain());
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.back(), "machoglue_close");
    EXPECT_EQ(position(names, "machoglue_close"), names.size() - 1);
}

TEST(StartupChain, RunningATableCallsTheStepsOfTheGivenPlacesOnceInOrder)
{
    std::vector<startup_step> steps = recording(startup_chain());
    ASSERT_FALSE(steps.empty());
    const unsigned places[] = {STARTUP_EVERYWHERE, STARTUP_ANY_PROCESS, STARTUP_APPLICATION};
    for (unsigned where : places) {
        std::vector<size_t> expected;
        for (size_t i = 0; i < steps.size(); i++)
            if (steps[i].where & where)
                expected.push_back(i);
        g_ran.clear();
        startup_run({steps.data(), steps.size()}, where);
        EXPECT_EQ(g_ran, expected) << "places " << where;
    }
}

// When the process ends after the shut-down, the chain runs the shut-down's
// own steps in their order (what is saved, closed and freed, the patchers
// among them) and passes over the put-backs kept for a start again in the
// same process; a shut-down without the end runs every step.
TEST(StartupChain, AtTheProcessEndOnlyThePutBacksArePassedOver)
{
    startup_table real = shutdown_chain();
    std::vector<startup_step> steps = recording(real);
    ASSERT_FALSE(steps.empty());
    const std::vector<std::string> names = names_of(real);
    for (bool ending : {false, true}) {
        g_ran.clear();
        startup_run({steps.data(), steps.size()}, STARTUP_EVERYWHERE, ending);
        std::vector<std::string> ran;
        for (size_t i : g_ran)
            ran.push_back(names[i]);
        if (!ending) {
            EXPECT_EQ(ran, names);
            continue;
        }
        const std::vector<std::string> kept = {"obex_shutdown",        "preferences_shutdown",
                                               "defaults_shutdown",    "swatches_shutdown",
                                               "fontpanel_shutdown",   "fileutils_saveprefs",
                                               "path_saveprefpaths",   "recent_save",
                                               "sched_close",          "jwind_close_temporaries",
                                               "path_deletetempfiles", "quittask_exec",
                                               "sysinfo_shutdown",     "xpcoll_close",
                                               "bitwrap_quit",         "UnloadScrap",
                                               "jtyxwindow_shutdown",  "jpatcher_freeall",
                                               "dsp_shutdown",         "machoglue_close"};
        EXPECT_EQ(ran, kept);
    }
}

// The steps that reach outside a test process are the application's: the
// interface hand-over, the MIDI manager and the timer thread among them.
TEST(StartupChain, TheHandoverMidiAndTimerThreadAreTheApplicationsSteps)
{
    startup_table t = startup_chain();
    for (const char *name : {"machoglue_init", "sched_midiinit", "sched_start"}) {
        const std::vector<std::string> names = names_of(t);
        size_t at = position(names, name);
        ASSERT_LT(at, t.count);
        EXPECT_EQ(t.steps[at].where, STARTUP_APPLICATION) << name;
    }
}

// A test process runs the real chain up to what needs the application: the
// subsystems are up, with the console as the report sink and the main thread
// registered for recovery, and no timer thread or framework. 0 when so.
static int start_as_a_test_process()
{
    tyx_test_start();
    console_takerows();
    platform_report(PLATFORM_REPORT_POST, "reported below the console");
    std::vector<ConsoleRow> rows = console_takerows();
    sysexception *main = sysexception_currentthreadbuf();
    bool ok = class_findbyname(gensym("nobox"), gensym("charset_converter")) && rows.size() == 1 &&
              rows[0].text == "reported below the console" && main && main->se_main == 1 &&
              !systimer_started() && !handover_framework();
    return ok ? 0 : 1;
}

// After a test process's start, tyx_startup runs only the application's own
// steps: the timer thread starts, and the plug-in options the chain set are
// not set again. 0 when so.
static int start_as_a_test_process_then_as_the_application()
{
    tyx_test_start();
    plug_setoptions(0, 0, 5);
    tyx_startup();
    t_atom_long audio = -1, midi = -1, extra = -1;
    plug_getoptions(&audio, &midi, &extra);
    bool ok = systimer_started() && audio == 0 && midi == 0 && extra == 5;
    tyx_startup_subsystems(); // nothing left to do
    plug_getoptions(&audio, &midi, &extra);
    ok = ok && extra == 5;
    tyx_shutdown();
    return ok && !systimer_started() ? 0 : 1;
}

TEST(StartupChain, ATestProcessRunsTheChainWithoutTheApplicationsSteps)
{
    // In a fresh process, so that nothing has started yet.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(start_as_a_test_process()), testing::ExitedWithCode(0), "");
}

TEST(StartupChain, EachStepRunsOnceInAProcessWhicheverEntryComesFirst)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(start_as_a_test_process_then_as_the_application()),
                testing::ExitedWithCode(0), "");
}

TEST(StartupChain, RunsOnceAndRecordsThePluginOptions)
{
    tyx_startup();
    tyx_startup(); // a second call does nothing
    t_atom_long audio = -1, midi = -1, extra = -1;
    plug_getoptions(&audio, &midi, &extra);
    EXPECT_EQ(audio, 1);
    EXPECT_EQ(midi, 1);
    EXPECT_EQ(extra, 0);
    plug_setoptions(0, 1, 7);
    plug_getoptions(&audio, nullptr, &extra);
    EXPECT_EQ(audio, 0);
    EXPECT_EQ(extra, 7);
    tyx_shutdown();
    tyx_shutdown();
}

// What one run of the system leaves to see: the rows of a small patcher that
// passes a message along its cords, the MIDI patchers that print what comes
// through the loopback driver, and whether the classes and the bound names
// they used are there.
struct run_result {
    std::vector<std::string> rows;
    bool up_has_classes = false;          // while up: the patcher's classes exist
    bool down_has_nothing = false;        // after the shut-down: none of it is left
    std::vector<std::string> midi_failed; // the MIDI cases that printed other rows
};

static run_result one_run()
{
    run_result r;
    tyx_startup_subsystems();
    r.up_has_classes = class_getifloaded(gensym("box"), gensym("+")) &&
                       class_getifloaded(gensym("nobox"), gensym("jpatcher")) &&
                       gensym("#N")->s_thing && gensym("tyx")->s_thing;
    r.rows = tyxtest::run_headless(TYX_TEST_BLACKBOX "/operators.tyxpat", 0);
    // MIDI through the loopback driver: notes queued on its input port reach
    // notein, and what noteout sends comes back in.
    for (const char *name : {"midi_notein", "midi_loopback"}) {
        const std::string base = std::string(TYX_TEST_BLACKBOX "/") + name;
        tyxtest::BlackBoxCase c = tyxtest::read_rows(base + ".rows");
        if (tyxtest::run_headless(base + ".tyxpat", c.ms, c.together, c.midi, c.inputs) != c.rows)
            r.midi_failed.push_back(name);
    }
    r.up_has_classes = r.up_has_classes && class_getifloaded(gensym("nobox"), gensym("loopback")) &&
                       class_getifloaded(gensym("box"), gensym("notein"));
    tyx_shutdown();
    r.down_has_nothing = !startup_up() && !class_getifloaded(gensym("box"), gensym("+")) &&
                         !class_getifloaded(gensym("nobox"), gensym("hashtab")) &&
                         !class_getifloaded(gensym("nobox"), gensym("loopback")) &&
                         !class_getifloaded(gensym("box"), gensym("notein")) &&
                         !sysmidi_getinstance() && !gensym("#SM")->s_thing &&
                         !gensym("#N")->s_thing && !gensym("tyx")->s_thing;
    return r;
}

// Two runs in one fresh process: both print what the patchers print, each
// shut-down leaves nothing behind, and under the leak checker no block of
// either run is left that nothing refers to. 0 when so.
static int start_run_shut_down_twice()
{
    const std::vector<std::string> expected = {"post\tsum\t7"};
    int failed = 0;
    for (int run = 1; run <= 2; run++) {
        run_result r = one_run();
        if (r.rows != expected) {
            std::fprintf(stderr, "run %d printed %zu rows:\n", run, r.rows.size());
            for (const std::string &row : r.rows)
                std::fprintf(stderr, "  %s\n", row.c_str());
            failed = 1;
        }
        for (const std::string &name : r.midi_failed) {
            std::fprintf(stderr, "run %d: %s printed other rows\n", run, name.c_str());
            failed = 1;
        }
        if (!r.up_has_classes || !r.down_has_nothing) {
            std::fprintf(stderr, "run %d: classes while up %d, nothing left after %d\n", run,
                         r.up_has_classes, r.down_has_nothing);
            failed = 1;
        }
    }
#if defined(__SANITIZE_ADDRESS__)
    if (__lsan_do_recoverable_leak_check() != 0)
        failed = 1;
#endif
    return failed;
}

TEST(StartupChain, TheSystemStartsShutsDownAndStartsAgainInOneProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(start_run_shut_down_twice()), testing::ExitedWithCode(0), "");
}

// The legacy font tables come up in their step: the patcher model's old
// font messages read them, and their encoding preference and the native
// text switches follow the application's preferences.
TEST(StartupChain, TheLegacyFontTablesAndTextPreferencesAreBound)
{
    tyx_test_start();
    EXPECT_STREQ(tyx::patcher::legacy_fontname(3)->s_name, "Geneva");
    EXPECT_STREQ(tyx::patcher::legacy_fontname(2)->s_name, "Times New Roman");
    EXPECT_EQ(tyx::patcher::legacy_fontsize(12), 12.0);
    EXPECT_EQ(fontinfo_prefcheckencoding(), 1);
    preferences_setchar("checkencoding", 0);
    EXPECT_EQ(fontinfo_prefcheckencoding(), 0);
    preferences_setchar("checkencoding", 1);
    EXPECT_EQ(jgraphics_getnativetextrendering(), 0);
    preferences_setchar("nativetextrendering", 1);
    EXPECT_EQ(jgraphics_getnativetextrendering(), 1);
    preferences_setchar("nativetextrendering", 0);
    EXPECT_EQ(jgraphics_getnativetextrendering(), 0);
}
