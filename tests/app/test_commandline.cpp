// The command line: one path, with one pair of surrounding quotes removed,
// reaches the file opener as a folder id and a file name.
#include "app/commandline.h"
#include "support/console.h"
#include "support/start.h"
#include "tyx/charset.h"
#include "tyx/memory.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct opened {
    int16_t path;
    std::string name;
};
std::vector<opened> g_opened;

void record_open(int16_t path, const char *name) { g_opened.push_back({path, name}); }

} // namespace

TEST(CommandLine, OnePairOfSurroundingQuotesIsRemoved)
{
    struct {
        const char *in, *out;
    } cases[] = {
        {"\"/a b/c.tyxpat\"", "/a b/c.tyxpat"},
        {"/a b/c.tyxpat", "/a b/c.tyxpat"},
        {"'/a/c'", "/a/c"},
        {"\"\"/a\"\"", "\"/a\""}, // only one pair
        {"\"/a", "\"/a"},         // no closing quote
        {"\"/a'", "\"/a'"},       // quotes that do not match
        {"\"", "\""},
        {"\"\"", ""},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(commandline_path(c.in), c.out) << c.in;
}

TEST(CommandLine, QuotedAndUnquotedPathsOpenTheSameFile)
{
    tyx_test_start();
    fs::path dir = fs::temp_directory_path() / ("tyx cmdline " + std::to_string(getpid()));
    fs::create_directories(dir);
    fs::path file = dir / "two words.tyxpat";
    FILE *f = std::fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("{}", f);
    std::fclose(f);

    g_opened.clear();
    commandline_setopener(record_open);
    // appended rather than joined with operator+, which draws a false
    // -Wrestrict report from the optimised build
    std::string quoted = "\"";
    quoted += file.string();
    quoted += '"';
    commandline_process(quoted);
    commandline_process(file.string());
    ASSERT_EQ(g_opened.size(), 2u);
    EXPECT_EQ(g_opened[0].name, "two words.tyxpat");
    EXPECT_EQ(g_opened[0].name, g_opened[1].name);
    EXPECT_EQ(g_opened[0].path, g_opened[1].path);

    // A relative path names a file from the working folder.
    fs::path was = fs::current_path();
    fs::current_path(dir);
    commandline_process("two words.tyxpat");
    fs::current_path(was);
    ASSERT_EQ(g_opened.size(), 3u);
    EXPECT_EQ(g_opened[2].path, g_opened[0].path);

    // Nothing that is not an existing file reaches the opener: an empty
    // command line says nothing, a missing file is named in the error.
    console_takerows();
    commandline_process("");
    commandline_process("\"\"");
    EXPECT_TRUE(tyxtest::rows().empty());
    commandline_process((dir / "missing.tyxpat").string());
    EXPECT_EQ(tyxtest::rows(),
              (std::vector<tyxtest::Row>{{tyxtest::ERROR, "can't load patcher: error 2 opening " +
                                                              (dir / "missing.tyxpat").string()}}));
    EXPECT_EQ(g_opened.size(), 3u);

    commandline_setopener(nullptr);
    fs::remove_all(dir);
}

// The command line reads a name by the charset layer's rules: a name that is
// not UTF-8 there (an overlong form such as C0 80, a surrogate, a cut
// sequence) is the charset layer's reading of it, never a name cut at a
// decoded zero.
TEST(CommandLine, NamesAreReadByTheCharsetLayersRules)
{
    tyx_test_start();
    fs::path dir = fs::temp_directory_path() / ("tyx cmdline utf8 " + std::to_string(getpid()));
    fs::create_directories(dir);
    struct {
        const char *name, *read;
    } cases[] = {
        {"caf\xC3\xA9.tyxpat", "caf\xC3\xA9.tyxpat"},
        {"a\xC0\x80"
         "b.tyxpat",
         "a**b.tyxpat"},
        {"e\xE0\x80\xAF.tyxpat", "e***.tyxpat"},
        {"s\xED\xA0\x80.tyxpat", "s***.tyxpat"},
        {"c\xC3.tyxpat", "c*.tyxpat"},
    };
    g_opened.clear();
    commandline_setopener(record_open);
    for (const auto &c : cases) {
        // What the charset layer makes of the name is the file on disk.
        uint16_t *u = charset_utf8tounicode(c.name, nullptr);
        char *back = charset_unicodetoutf8(u, 0, nullptr);
        EXPECT_STREQ(back, c.read);
        sysmem_freeptr(u);
        sysmem_freeptr(back);
        FILE *f = std::fopen((dir / c.read).c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs("{}", f);
        std::fclose(f);
        g_opened.clear();
        commandline_process((dir / c.name).string());
        ASSERT_EQ(g_opened.size(), 1u) << c.read;
        EXPECT_EQ(g_opened[0].name, c.read);
    }
    commandline_setopener(nullptr);
    fs::remove_all(dir);
}
