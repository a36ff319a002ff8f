// The start-up and shut-down chains: their order, and that running a chain
// calls each step once, in order.
#include "app/startup.h"
#include "tyx/startup.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace {

std::vector<std::string> names_of(startup_table t)
{
    std::vector<std::string> names;
    for (size_t i = 0; i < t.count; i++)
        names.push_back(t.steps[i].name);
    return names;
}

std::vector<size_t> g_ran;

template <size_t I>
void record()
{
    g_ran.push_back(I);
}

template <size_t... I>
constexpr std::array<void (*)(), sizeof...(I)> recorders(std::index_sequence<I...>)
{
    return {record<I>...};
}

constexpr auto k_recorders = recorders(std::make_index_sequence<80>());

} // namespace

TEST(StartupChain, StepsComeInStartupOrder)
{
    const std::vector<std::string> expected = {
        "path_getappfileref", "gestalt_register", "machoglue_init", "plug_setoptions",
        "sysinfo_acquire", "systhread_init", "critical_new", "mess_init", "utils_init",
        "obex_init", "m_obj_init", "msg_stack_init", "obj2_init", "sysinfo_getappname",
        "fileformat_init", "path_init", "get_tyxversion", "xpcoll_init", "fontinfo_init",
        "fontmap_init", "proxy_init", "sched_init", "fileutils_init", "boxcolor_init",
        "charset_init", "xmltree_init", "jpatcher_api_init", "preferences_startup",
        "onecopy_init", "key_initclass", "keyup_initclass", "itm_initclass",
        "startup_load extensions", "startup_load init", "path_buildcache", "defaults_startup",
        "sched_midiinit", "sched_start", "defer_init", "sysmenu_init", "interface_init",
        "prototype_init5", "post_init", "bitwrap_init", "internals_initclass",
        "globalsymbol_initclass", "sysexception_set", "single_open", "path_setdefault",
        "EventStartHack", "kernel_init", "sleep value", "showclue", "app_setup"};
    EXPECT_EQ(names_of(startup_chain()), expected);
}

TEST(StartupChain, ShutdownStepsComeInOrderAndReleaseTheFrameworkLast)
{
    const std::vector<std::string> expected = {
        "obex_shutdown", "preferences_shutdown", "defaults_shutdown", "swatches_shutdown",
        "fontpanel_shutdown", "fileutils_saveprefs", "path_saveprefpaths", "recent_save",
        "sched_close", "jwind_close_temporaries", "path_deletetempfiles", "quittask_exec",
        "sysinfo_shutdown", "xpcoll_close", "bitwrap_quit", "UnloadScrap", "machoglue_close"};
    EXPECT_EQ(names_of(shutdown_chain()), expected);
}

TEST(StartupChain, RunningATableCallsEveryStepOnceInOrder)
{
    // The real chain with a distinct recording step in place of each function.
    startup_table real = startup_chain();
    ASSERT_LE(real.count, k_recorders.size());
    std::vector<startup_step> steps(real.steps, real.steps + real.count);
    std::vector<size_t> expected;
    for (size_t i = 0; i < steps.size(); i++) {
        steps[i].run = k_recorders[i];
        expected.push_back(i);
    }
    g_ran.clear();
    startup_run({steps.data(), steps.size()});
    EXPECT_EQ(g_ran, expected);
}

TEST(StartupChain, RunsOnceAndRecordsThePluginOptions)
{
    tyx_startup();
    tyx_startup();  // a second call does nothing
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
