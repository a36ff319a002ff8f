// URL encoding, the scheme allow-list, and the launcher: what reaches the
// opener is one argument vector, never a shell's command line.
#include "shell_fixture.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "sched/defer_internal.h"
#include "shell/services/launcher_internal.h"
#include "shell/services/urlencode_internal.h"
#include "support/scratchdir.h"
#include "tyx/path.h"

using namespace shelltest;

namespace {

std::vector<std::vector<std::string>> g_launched;

int record(const std::vector<std::string> &argv)
{
    g_launched.push_back(argv);
    return 0;
}

int fail_enoent(const std::vector<std::string> &) { return 2; }

class Launching : public Options {
protected:
    void SetUp() override
    {
        Options::SetUp();
        g_launched.clear();
        tyx::shell::launcher_set(record);
    }
    void TearDown() override
    {
        tyx::shell::launcher_set(nullptr);
        Options::TearDown();
    }
};

std::string slurp(const std::string &p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

TEST(UrlEncoding, EncodableBytesBecomePercentAndTwoUpperCaseDigits)
{
    struct {
        const char *in, *out;
    } cases[] = {
        {"a b", "a%20b"},
        {"\xE9", "%E9"},
        {"plain-text_1.2", "plain-text_1.2"},
        {"<a>#b", "%3Ca%3E%23b"},
        {"{}|\\^~[]%()", "%7B%7D%7C%5C%5E%7E%5B%5D%25%28%29"},
        {"\t\x7F", "%09%7F"},
        {"", ""},
    };
    for (auto &k : cases) {
        char out[64];
        ASSERT_EQ(tyx_urlencode(k.in, out), 0);
        EXPECT_STREQ(out, k.out) << k.in;
    }
    char out[8];
    EXPECT_EQ(tyx_urlencode(nullptr, out), -1);
    EXPECT_EQ(tyx_urlencode("a", nullptr), -1);
}

TEST(UrlEncoding, LocalPathsBecomeFileUrls)
{
    struct {
        const char *in, *out;
    } cases[] = {
        {"Disk:folder:file", "file:///Disk/folder/file"},
        {"Disk:my folder:a/b", "file:///Disk/my%20folder/a%2Fb"},
        {"", "file:///"},
    };
    for (auto &k : cases) {
        char out[128];
        ASSERT_EQ(tyx_localpath2url(k.in, out), 0);
        EXPECT_STREQ(out, k.out) << k.in;
    }
    EXPECT_EQ(tyx_localpath2url(nullptr, nullptr), -1);
}

TEST(UrlEncoding, TheCharacterClasses)
{
    for (char c : std::string("<>#"))
        EXPECT_TRUE(URLUtils_IsDelimiterChar(c)) << c;
    for (char c : std::string("{}|\\^~[]%()"))
        EXPECT_TRUE(URLUtils_IsUnsafeChar(c)) << c;
    EXPECT_FALSE(URLUtils_IsUnsafeChar('\0'));
    EXPECT_FALSE(URLUtils_IsEncodableChar('a'));
    EXPECT_TRUE(URLUtils_IsEncodableChar(' '));
    EXPECT_TRUE(URLUtils_IsEncodableChar('\x80'));
}

TEST(UrlCheck, OnlyWebAndMailAddressesGoAndWhatAUrlCannotHoldIsEncoded)
{
    struct {
        const char *in, *out; // empty out: refused
    } cases[] = {
        {"http://example.org/a?b=1#c", "http://example.org/a?b=1#c"},
        {"HTTPS://example.org/", "https://example.org/"},
        {"mailto:someone@example.org", "mailto:someone@example.org"},
        {"https://x.org/$(touch pwned)", "https://x.org/$(touch%20pwned)"},
        {"https://x.org/`id`\"'", "https://x.org/%60id%60%22%27"},
        {"https://x.org/a b<c>", "https://x.org/a%20b%3Cc%3E"},
        {"file:///etc/passwd", ""},
        {"javascript:alert(1)", ""},
        {"/usr/bin/xterm", ""},
        {"-e", ""},
        {"ftp://x.org/", ""},
        {"https://x.org/\nline", ""},
        {":nothing", ""},
        {"", ""},
    };
    for (auto &k : cases)
        EXPECT_EQ(tyx::shell::launcher_checkurl(k.in), k.out) << k.in;
}

TEST_F(Launching, LaunchbrowserHandsTheOpenerOneArgument)
{
    const char *url = "https://x.org/$(touch pwned)`id`\"q\"";
    send("launchbrowser", {S(url)});
    send("launch_browser", {S("http://example.org/")});
    ASSERT_EQ(g_launched.size(), 2u);
    EXPECT_EQ(g_launched[0], (std::vector<std::string>{
                                 "xdg-open", "https://x.org/$(touch%20pwned)%60id%60%22q%22"}));
    EXPECT_EQ(g_launched[1], (std::vector<std::string>{"xdg-open", "http://example.org/"}));
}

TEST_F(Launching, WhatIsNotAUrlOfAnAllowedSchemeIsRefused)
{
    send("launchbrowser");
    send("launchbrowser", {L(3)});
    EXPECT_TRUE(tyxtest::rows().empty());
    send("launchbrowser", {S("/usr/bin/xterm")});
    EXPECT_TRUE(g_launched.empty());
    EXPECT_TRUE(tyxtest::posted(
        tyxtest::POST,
        "Tyx does not open /usr/bin/xterm: only http, https and mailto addresses are opened"));
}

TEST_F(Launching, ALauncherFailureIsPosted)
{
    tyx::shell::launcher_set(fail_enoent);
    send("launchbrowser", {S("https://example.org/")});
    EXPECT_TRUE(tyxtest::posted(tyxtest::POST, "Tyx could not launch URL. err = 2"));
}

TEST_F(Launching, HtmlrefOpensThePageFoundAlongTheSearchPath)
{
    ScratchDir dir;
    dir.write("shelltest page#1.html", "<html></html>");
    int16_t folder = 0;
    char name[TYX_FILENAME_CHARS] = {};
    ASSERT_EQ(path_frompathname(dir.path().c_str(), &folder, name), 0);
    int16_t before = path_getdefault();
    path_setdefault(folder, 0);
    send("htmlref", {S("shelltest page#1")});
    path_setdefault(before, 0);
    ASSERT_EQ(g_launched.size(), 1u);
    EXPECT_EQ(g_launched[0][1],
              tyx::shell::url_fromposixpath(dir.path()) + "/shelltest%20page%231.html");

    send("html_ref", {S("shelltest_no_such_page")});
    EXPECT_EQ(tyxtest::row_texts(tyxtest::POST),
              (std::vector<std::string>{"Tyx could not locate shelltest_no_such_page.html",
                                        "Please make sure that the html object ",
                                        "reference is in the Tyx search path."}));
}

// The real launcher, with a stand-in "xdg-open" first on PATH that writes its
// arguments one a line: the URL arrives as it was handed over, and nothing in
// it ran.
TEST(Launcher, TheOpenerGetsTheUrlAsOneArgumentAndNoShellRunsIt)
{
    ScratchDir dir;
    std::string out = dir / "args";
    std::string pwned = dir / "pwned";
    std::string script =
        "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + out + "'\n";
    dir.write("xdg-open", script);
    std::filesystem::permissions(dir / "xdg-open", std::filesystem::perms::owner_all);
    const char *old = getenv("PATH");
    std::string saved = old ? old : "";
    setenv("PATH", (dir.path() + ":" + saved).c_str(), 1);
    std::string url = "https://x.org/$(touch " + pwned + ")`touch " + pwned + "`'\"";
    int status = -1;
    int err = tyx::shell::launcher_spawn({"xdg-open", url}, true, &status);
    setenv("PATH", saved.c_str(), 1);
    ASSERT_EQ(err, 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(slurp(out), url + "\n");
    EXPECT_FALSE(std::filesystem::exists(pwned));
}

TEST(Launcher, AMissingProgramIsAnError)
{
    EXPECT_NE(tyx::shell::launcher_spawn({"shelltest-no-such-program"}, true), 0);
    EXPECT_NE(tyx::shell::launcher_spawn({}, true), 0);
}
