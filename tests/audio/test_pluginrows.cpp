// Black-box: the patcher files of tests/blackbox marked "#plugins" run
// headless with both frameworks handed over and the folder of the built
// plug-in bundles on the search path, so their boxes find the shipped
// classes by name through the real loader.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "files/paths/path_internal.h"
#include "handover/handover_internal.h"
#include "support/headless.h"

namespace {

std::vector<std::string> case_names()
{
    std::vector<std::string> names;
    for (const auto &e : std::filesystem::directory_iterator(TYX_TEST_BLACKBOX))
        if (e.path().extension() == ".rows" && tyxtest::read_rows(e.path().string()).plugins)
            names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

class PluginBlackBox : public ::testing::TestWithParam<std::string> {};

TEST_P(PluginBlackBox, PrintsItsRows)
{
    std::string base = std::string(TYX_TEST_BLACKBOX) + "/" + GetParam();
    tyxtest::BlackBoxCase c = tyxtest::read_rows(base + ".rows");
    tyx_test_start();
    ASSERT_TRUE(handover_load(TYX_TEST_FRAMEWORK));
    ASSERT_TRUE(handover_loadaudio(TYX_TEST_AUDIO_FRAMEWORK));
    int16_t bundles = tyx::files::path_registerposix(TYX_TEST_SIGNAL_BUNDLES);
    path_addpath(bundles, 0, 0);
    std::vector<std::string> rows =
        tyxtest::run_headless(base + ".tyxpat", c.ms, c.together, c.midi, c.inputs, c.times);
    path_removepath(bundles);
    // Each bundle's load is said with its path, which differs from build to
    // build: those rows are left out.
    std::erase_if(rows,
                  [](const std::string &r) { return r.find("\tplug-in /") != std::string::npos; });
    EXPECT_EQ(rows, c.rows);
}

INSTANTIATE_TEST_SUITE_P(Files, PluginBlackBox, ::testing::ValuesIn(case_names()),
                         [](const auto &info) { return info.param; });

} // namespace
