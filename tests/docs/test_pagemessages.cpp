// Page messages: the text of a "tyx:" or "tyxmessage:" link split into
// atoms, sent out of the box or to the options object, and which pages may
// reach the options object at all.
#include <sys/stat.h>

#include <filesystem>

#include "docs/webbridge_internal.h"
#include "docs/webpolicy_internal.h"
#include "docs/webtext.h"
#include "docs_fixture.h"
#include "files/paths/path_internal.h"
#include "support/scratchdir.h"
#include "tyx/path.h"

using namespace docstest;
using tyx::docs::make_atom;
using tyx::docs::page_segments;
using tyx::docs::page_unescape;

namespace {

std::string atom_word(const atom &a)
{
    switch (atom_gettype(&a)) {
    case A_LONG:
        return "i:" + std::to_string(atom_getlong(&a));
    case A_FLOAT: {
        char buf[64];
        std::snprintf(buf, sizeof buf, "f:%g", static_cast<double>(atom_getfloat(&a)));
        return buf;
    }
    default:
        return "s:" + std::string(atom_getsym(&a)->s_name);
    }
}

TEST(PageSegments, SplitAtEachSlashThatIsNeitherFirstNorEscaped)
{
    const std::pair<const char *, std::vector<std::string>> cases[] = {
        {"play/1/2.5/foo%20bar", {"play", "1", "2.5", "foo%20bar"}},
        {"a/b/", {"a", "b"}},        // the closing "/" adds no empty argument
        {"a\\/b", {"a\\/b"}},        // one segment, the backslash kept
        {"a\\/", {"a\\/"}},          // an escaped closing "/" stays
        {"/", {}},                   // "/" alone gives nothing
        {"", {}},                    // nor does the scheme alone
        {"/a/b", {"/a", "b"}},       // the first character never splits
        {"a//b", {"a", "", "b"}},    // an empty argument between two
        {"a%2Fb/x", {"a%2Fb", "x"}}, // an escaped "/" is no split
        {"docintro", {"docintro"}},
    };
    for (const auto &[text, want] : cases)
        EXPECT_EQ(page_segments(text), want) << text;
}

TEST(PageSegments, AtomsAreNumbersOnlyWhenTheyLookLikeNumbers)
{
    const std::pair<const char *, const char *> cases[] = {
        {"5", "i:5"},
        {"-5", "i:-5"},
        {"007", "i:7"},
        {"-.5", "f:-0.5"},
        {"5.", "f:5"},
        {"2.5", "f:2.5"},
        {"-", "s:-"},
        {"1e5", "s:1e5"},
        {"1.2.3", "s:1.2.3"},
        {"--", "s:--"},
        {"/", "s:/"},
        {"", "s:"},
        {"a", "s:a"},
        {".", "s:."},
        {"-.", "s:-."},
        {"5-", "s:5-"},
        {"99999999999", "i:2147483647"},
        {"-99999999999", "i:-2147483648"},
        {"1e400", "s:1e400"},
    };
    for (const auto &[text, want] : cases) {
        atom a;
        make_atom(&a, text);
        EXPECT_EQ(atom_word(a), want) << text;
    }
    // A number too large for the atom's float is its infinity, not a fault.
    atom big;
    make_atom(&big, std::string(400, '9') + ".");
    EXPECT_TRUE(std::isinf(atom_getfloat(&big)));
}

TEST(PageSegments, EscapesAreReplacedUnlessTheBytesWouldNotBeText)
{
    EXPECT_EQ(page_unescape("foo%20bar"), "foo bar");
    EXPECT_EQ(page_unescape("a%2Fb"), "a/b");
    EXPECT_EQ(page_unescape("%C3%A9t%C3%A9"), "\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(page_unescape("%FF%FE"), "%FF%FE"); // not UTF-8: kept as it was
    EXPECT_EQ(page_unescape("%00x"), "%00x");     // a zero byte would end the name
    EXPECT_EQ(page_unescape("50%"), "50%");
    EXPECT_EQ(page_unescape("%4"), "%4");
    EXPECT_EQ(page_unescape("%zz"), "%zz");
}

TEST(PageSegments, TextsAreCutAtACharacterBoundary)
{
    using tyx::docs::utf8_cut;
    EXPECT_EQ(utf8_cut("abc", 5), "abc");
    EXPECT_EQ(utf8_cut("abc\xC3\xA9", 4), "abc"); // no half of the é
    EXPECT_EQ(utf8_cut("abc\xC3\xA9", 5), "abc\xC3\xA9");
    EXPECT_EQ(utf8_cut("\xE2\x82\xAC\xE2\x82\xAC", 5), "\xE2\x82\xAC");
    EXPECT_EQ(utf8_cut(std::string(2000, 'x'), 1023).size(), 1023u);
}

// What the program does to a link before the box sees it: every escape
// replaced but those of "/".
TEST(PageSchemes, LinksKeepTheirEscapedSlashes)
{
    const std::pair<const char *, const char *> cases[] = {
        {"play/1/2.5/foo%20bar", "play/1/2.5/foo bar"},
        {"a%2Fb/x", "a%2Fb/x"},
        {"a%2fb", "a%2fb"},
        {"%E2%82%AC", "\xE2\x82\xAC"},
        {"%FF", "%FF"},
        {"100%", "100%"},
        // The zero byte would end the text short.
        {"a%00b", "a%00b"},
    };
    for (const auto &[text, want] : cases) {
        char *got = webtext_unescape_but_slash(text);
        ASSERT_NE(got, nullptr);
        EXPECT_STREQ(got, want) << text;
        free(got);
    }
    int flag = -1;
    EXPECT_STREQ(webtext_page_scheme("tyx:docintro", &flag), "docintro");
    EXPECT_EQ(flag, 0);
    EXPECT_STREQ(webtext_page_scheme("tyxmessage:a/b", &flag), "a/b");
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(webtext_page_scheme("TYX:docintro", &flag), nullptr);
    EXPECT_EQ(webtext_page_scheme("http://tyx:1/", &flag), nullptr);
}

TEST(PageSchemes, UnescapingTellsOfAZeroByteAndKeepsIt)
{
    int zero = -1;
    EXPECT_EQ(webtext_unescaped("a%20b%2F", nullptr, &zero), "a b/");
    EXPECT_EQ(zero, 0);
    EXPECT_EQ(webtext_unescaped("a%00b%41", nullptr, &zero), "a%00bA");
    EXPECT_EQ(zero, 1);
    EXPECT_EQ(webtext_unescaped("x%2fy%2Fz%20", "/"), "x%2fy%2Fz ");
    EXPECT_EQ(webtext_unescaped("%4"), "%4");
}

TEST(AddressCompletion, WordsBecomeSecureSites)
{
    using tyx::docs::web_complete_address;
    const std::pair<const char *, const char *> cases[] = {
        {"", "about:blank"},
        {"orvanta", "https://orvanta.com"},
        {"www.orvanta.org", "https://www.orvanta.org"},
        {"orvanta.org/docs/index.html", "https://orvanta.org/docs/index.html"},
        {"http://orvanta.org", "http://orvanta.org"},
        {"file:///tmp/a.html", "file:///tmp/a.html"},
        {"about:blank", "about:blank"},
        {"localhost:8080", "localhost:8080"},
    };
    for (const auto &[text, want] : cases)
        EXPECT_EQ(web_complete_address(text), want) << text;
}

// ---- the box

class PageMessages : public DocsTest {
protected:
    void SetUp() override
    {
        DocsTest::SetUp();
        x = new_web(patcher);
        ASSERT_NE(x, nullptr);
        out = std::make_unique<Outlet>(x);
    }
    void TearDown() override
    {
        out.reset();
        DocsTest::TearDown();
    }
    t_jweb *x = nullptr;
    std::unique_ptr<Outlet> out;
};

TEST_F(PageMessages, TyxmessageLinksLeaveTheOutletAsAtoms)
{
    jweb_tyxmessage(x, 1, "play/1/2.5/foo%20bar", "http://example.com/");
    jweb_tyxmessage(x, 1, "", "http://example.com/");
    jweb_tyxmessage(x, 1, "/", nullptr);
    jweb_tyxmessage(x, 1, "a\\/b/-.5/1e5", nullptr);
    EXPECT_EQ(out->take(), (std::vector<std::string>{"tyxmessage play 1 2.5 foo bar", "tyxmessage",
                                                     "tyxmessage", "tyxmessage a\\/b -0.5 1e5"}));
}

TEST_F(PageMessages, TheTextIsCutToTheBoxsLengthFirst)
{
    std::string text = "a/" + std::string(1100, 'b');
    jweb_tyxmessage(x, 1, text.c_str(), nullptr);
    std::vector<std::string> got = out->take();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], "tyxmessage a " + std::string(1021, 'b'));
}

TEST_F(PageMessages, AnAddressTheBoxWasGivenReachesTheOptionsObject)
{
    TyxStandIn tyx;
    // A "tyx:" address the patch gave the box comes from the patch itself.
    jweb_tyxmessage(x, 0, "a/b/", nullptr);
    jweb_tyxmessage(x, 0, "openfilefront/metro.tyxhelp/metro", nullptr);
    jweb_tyxmessage(x, 0, "", nullptr);    // nothing to send
    jweb_tyxmessage(x, 0, "5/x", nullptr); // a number is no selector
    EXPECT_EQ(tyx.heard(),
              (std::vector<std::string>{"a b", "openfilefront metro.tyxhelp metro", " x"}));
    EXPECT_TRUE(out->take().empty());
}

// The documentation folders of a test: a "docs" folder on the search path
// and the documentation search's own folder, each with a page; and pages
// elsewhere.
class PagePolicy : public PageMessages {
protected:
    void SetUp() override
    {
        PageMessages::SetUp();
        docs = scratch.mkdir("docs");
        scratch.write("docs/page.html", "<html></html>");
        scratch.write("docs/with space.html", "<html></html>");
        scratch.mkdir("elsewhere");
        scratch.write("elsewhere/page.html", "<html></html>");
        std::filesystem::create_symlink(scratch / "elsewhere/page.html",
                                        scratch / "docs/link.html");
        docsid = tyx::files::path_registerposix(docs);
        path_addpath(docsid, 0, 0);
        results = tyx::files::tempfolder_posix() + "/tyx/docwindow/search/results";
        std::filesystem::create_directories(results);
        std::ofstream(results + "/searchresults1.html") << "<html></html>";
    }
    void TearDown() override
    {
        path_removepath(docsid);
        // The search's folder is the documentation's; what was made in it
        // for the test goes.
        std::error_code ignored;
        std::filesystem::remove_all(tyx::files::tempfolder_posix() + "/tyx", ignored);
        PageMessages::TearDown();
    }
    std::string url(const std::string &posix) { return "file://" + posix; }

    ScratchDir scratch;
    std::string docs, results;
    int16_t docsid = 0;
};

TEST_F(PagePolicy, OnlyDocumentationPagesSendTheDocumentationsCommands)
{
    const std::string page = url(docs + "/page.html");
    const std::string elsewhere = url(scratch / "elsewhere/page.html");
    struct Case {
        std::string origin;
        const char *text;
        bool sent;
    };
    const Case cases[] = {
        {page, "docintro", true},
        {page, "openfilefront/metro.tyxhelp/metro", true},
        {url(results + "/searchresults1.html"), "opendoc/metro", true},
        {"file://localhost" + docs + "/page.html", "shortcuts", true},
        {url(docs + "/with%20space.html"), "tyxindex", true},
        {page + "?q=1#top", "keycommands", true},
        {page, "launchbrowser/https:%2F%2Forvanta.com", true},
        {page, "launchbrowser/HTTP:%2F%2Forvanta.com", true},
        // Not a documentation command, from any page.
        {page, "quitnow", false},
        {page, "setsearchpath/%2Ftmp", false},
        {page, "openfile/n/%2Ftmp%2Fx.tyxpat", false},
        {page, "launchbrowser/file:%2F%2F%2Fetc%2Fpasswd", false},
        {page, "launchbrowser", false},
        // Not a documentation page.
        {"http://orvanta.com/docs/page.html", "docintro", false},
        {"https://orvanta.com/docs/page.html", "docintro", false},
        {elsewhere, "docintro", false},
        {url(docs + "/../elsewhere/page.html"), "docintro", false},
        {url(docs + "/link.html"), "docintro", false}, // a link out of the folder
        {url(docs), "docintro", false},                // the folder is no page
        {url(docs + "/missing.html"), "docintro", false},
        {"file://otherhost" + docs + "/page.html", "docintro", false},
        {"file:" + docs + "/page.html", "docintro", false},
        {"", "docintro", false},
    };
    for (const Case &c : cases) {
        TyxStandIn tyx;
        console_takerows();
        jweb_tyxmessage(x, 0, c.text, c.origin.c_str());
        std::vector<ConsoleRow> errors = tyxtest::rows_of_kind(tyxtest::ERROR);
        EXPECT_EQ(tyx.heard().size(), c.sent ? 1u : 0u) << c.origin << " " << c.text;
        // Every refusal is said.
        EXPECT_EQ(errors.size(), c.sent ? 0u : 1u) << c.origin << " " << c.text;
    }
}

TEST_F(PagePolicy, ARefusalSaysWhatAndWhy)
{
    TyxStandIn tyx;
    jweb_tyxmessage(x, 0, "quitnow", "http://example.com/page.html");
    jweb_tyxmessage(x, 0, "quitnow", url(docs + "/page.html").c_str());
    std::vector<std::string> errors = tyxtest::row_texts(tyxtest::ERROR);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "refused \"tyx:quitnow\" from http://example.com/page.html: only "
                         "documentation pages may send messages to tyx");
    EXPECT_EQ(errors[1], "refused \"tyx:quitnow\" from " + url(docs + "/page.html") +
                             ": \"quitnow\" is not a documentation command");
    EXPECT_TRUE(tyx.heard().empty());
}

TEST_F(PagePolicy, TyxmessageLinksGoToThePatchFromAnyPage)
{
    TyxStandIn tyx;
    jweb_tyxmessage(x, 1, "quitnow", "http://example.com/");
    EXPECT_EQ(out->take(), (std::vector<std::string>{"tyxmessage quitnow"}));
    EXPECT_TRUE(tyx.heard().empty());
    EXPECT_TRUE(tyxtest::row_texts(tyxtest::ERROR).empty());
}

} // namespace
