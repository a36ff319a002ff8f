// Black-box: every patcher file of tests/blackbox that has the console rows
// it must print beside it (NAME.rows) run headless, but those that need the
// plug-in bundles (run by the audio tests); the patcher is NAME.tyxpat, or
// NAME.txt for one in the old text form. The other patcher files there
// are what the cases use: abstractions, and patchers loaded together with
// one.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "support/headless.h"

namespace {

std::vector<std::string> case_names()
{
    std::vector<std::string> names;
    for (const auto &e : std::filesystem::directory_iterator(TYX_TEST_BLACKBOX))
        if (e.path().extension() == ".rows" && !tyxtest::read_rows(e.path().string()).plugins)
            names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The case's patcher: NAME.tyxpat, or a patcher in the old text form,
// NAME.txt.
std::string main_file(const std::string &base)
{
    return std::filesystem::exists(base + ".tyxpat") ? base + ".tyxpat" : base + ".txt";
}

class BlackBox : public ::testing::TestWithParam<std::string> {};

TEST_P(BlackBox, PrintsItsRows)
{
    std::string base = std::string(TYX_TEST_BLACKBOX) + "/" + GetParam();
    tyxtest::BlackBoxCase c = tyxtest::read_rows(base + ".rows");
    if (c.then.empty())
        EXPECT_EQ(tyxtest::run_headless(main_file(base), c.ms, c.together, c.midi, c.inputs,
                                        c.times, c.edits),
                  c.rows);
    else
        EXPECT_EQ(tyxtest::run_headless_twice(main_file(base), c.ms, c.together, c.then), c.rows);
}

INSTANTIATE_TEST_SUITE_P(Files, BlackBox, ::testing::ValuesIn(case_names()),
                         [](const auto &info) { return info.param; });

} // namespace
