// The parameter system across a restart in one process: a patcher of
// param_tester boxes still open at the shut-down goes with its records,
// tables and hub, nothing of the parameter system is left, and the next
// start lists the same boxes under the same names and orders.
#include <gtest/gtest.h>
#include <sanitizer/lsan_interface.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "kernel/objects/classes_internal.h"
#include "sched/qelem_internal.h"
#include "support/headless.h"
#include "tyx/classes.h"
#include "tyx/hashtab.h"
#include "tyx/registry.h"
#include "tyx/symbols.h"

namespace {

const char *const k_patcher = TYX_TEST_BLACKBOX "/parameter_list.tyxpat";

// The rows of one run of the patcher, then the same patcher loaded, its
// records registered and left open for the shut-down; false in left when
// something of the parameter system outlives the shut-down.
std::vector<std::string> one_run(bool &left)
{
    tyx_test_startup();
    std::vector<std::string> rows = tyxtest::run_headless(k_patcher, 1);
    std::vector<std::string> ignored;
    tyxtest::load_headless(k_patcher, ignored);
    sched_dequeue();
    hashtab *tables = reg_object_namespace_lookup(gensym("\"parameter\""));
    left = !tables || hashtab_getsize(tables) != 1; // the open patcher's table
    tyx_test_shutdown();
    tables = reg_object_namespace_lookup(gensym("\"parameter\""));
    left = left || (tables && hashtab_getsize(tables) != 0) ||
           class_getifloaded(gensym("nobox"), gensym("param_object")) ||
           class_getifloaded(gensym("nobox"), gensym("param_hub")) ||
           class_getifloaded(gensym("box"), gensym("param_tester"));
    return rows;
}

// 0 when both runs print the same list, each leaves nothing and no block of
// either is lost.
int run_twice()
{
    bool left1 = true, left2 = true;
    std::vector<std::string> first = one_run(left1);
    std::vector<std::string> second = one_run(left2);
    int failed = 0;
    if (first.size() != 12 || first != second) {
        std::fprintf(stderr, "the runs printed %zu and %zu rows:\n", first.size(), second.size());
        for (const std::string &row : second)
            std::fprintf(stderr, "  %s\n", row.c_str());
        failed = 1;
    }
    if (left1 || left2) {
        std::fprintf(stderr, "left after the shut-down: run 1 %d, run 2 %d\n", left1, left2);
        failed = 1;
    }
#if defined(__SANITIZE_ADDRESS__)
    if (__lsan_do_recoverable_leak_check() != 0)
        failed = 1;
#endif
    return failed;
}

TEST(ParameterRestart, APatcherOpenAtTheShutDownGoesAndTheNextStartListsItAlike)
{
    // In a fresh process, so that nothing has started yet.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(run_twice()), testing::ExitedWithCode(0), "");
}

} // namespace
