// The documentation search: excerpts (the sentence's capital, the cut after
// 150 characters, every match in <strong> once, escaping, Mac Roman text,
// characters of UTF-8), the page's lines, and searches typed into a
// documentation window against the fixture's database: plain-text
// matching, an empty result, numbered pages and the style files, links that
// stay one message, and a page that parses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "docfolders.h"
#include "docs/jweb_internal.h"
#include "docs/searchentry_internal.h"
#include "docs/searchpage_internal.h"
#include "docs/webtext.h"
#include "files/paths/path_internal.h"
#include "files/text/charset_internal.h"
#include "files/xml/xmltree_internal.h"
#include "tyx/obex.h"

namespace {

using docstest::S;
using tyx::docs::searchpage_excerpt;

size_t count(const std::string &text, const std::string &what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

bool utf8(const std::string &s)
{
    return charset_isvalidutf8(s.data(), static_cast<t_ptr_size>(s.size()), nullptr) != 0;
}

TEST(SearchExcerpt, StartsAtTheSentenceAndEndsAfterItsLength)
{
    // The capital that starts the sentence, when it lies within 50
    // characters before the match.
    EXPECT_EQ(searchpage_excerpt("end of one. The metro object ticks", "metro"),
              "The <strong>metro</strong> object ticks");
    std::string far = "x. T" + std::string(60, 'a') + " metro";
    EXPECT_EQ(searchpage_excerpt(far, "metro"), "<strong>metro</strong>");
    // No match: from the start.
    EXPECT_EQ(searchpage_excerpt("Nothing here", "zz"), "Nothing here");

    // More than 150 characters after the match: cut at the first space 150
    // characters on, and marked.
    std::string words;
    for (int i = 0; i < 40; ++i)
        words += "abcdefg ";
    std::string ex = searchpage_excerpt("Metro " + words, "Metro");
    // Spaces lie at 5, 13, 21 ...: the first one 150 on is at 157.
    EXPECT_EQ(ex, "<strong>Metro</strong>" + ("Metro " + words).substr(5, 152) + " ...");
    // Cut right at 150 characters, an excerpt is not longer than 150.
    std::string fives = "x";
    for (int i = 0; i < 40; ++i)
        fives += "abcd ";
    EXPECT_EQ(searchpage_excerpt(fives, "zz"), fives.substr(0, 150));
    EXPECT_EQ(searchpage_excerpt("Short text", "text"), "Short <strong>text</strong>");
}

TEST(SearchExcerpt, EachMatchIsEnclosedOnceAndTheTextEscaped)
{
    std::string ex = searchpage_excerpt("Metro turns on and off, on and on.", "on");
    EXPECT_EQ(ex, "Metro turns <strong>on</strong> and off, <strong>on</strong> and "
                  "<strong>on</strong>.");
    EXPECT_EQ(count(ex, "<strong>"), 3u);
    // Markup in the text is text.
    EXPECT_EQ(searchpage_excerpt("A <b> & \"q\" 'x'", "&"),
              "A &lt;b&gt; <strong>&amp;</strong> &quot;q&quot; &#39;x&#39;");
    EXPECT_EQ(searchpage_excerpt("Tabs\tand\nlines", "and"), "Tabs <strong>and</strong> lines");
}

TEST(SearchExcerpt, CountsCharactersOfUtf8AndReadsOtherTextAsMacRoman)
{
    // Cyrillic letters start with the bytes 208 and 209, which are Mac
    // Roman's dash and quotes: they stay as they are.
    std::string ru;
    for (int i = 0; i < 40; ++i)
        ru += "Слова, ";
    std::string ex = searchpage_excerpt("Начало " + ru, "Начало");
    EXPECT_TRUE(utf8(ex)) << ex;
    EXPECT_EQ(ex.substr(0, 8), "<strong>");
    EXPECT_EQ(ex.substr(ex.size() - 4), " ...");
    t_ptr_size bytes = 0;
    std::string inner = ex.substr(8);
    EXPECT_GE(charset_utf8_count(inner.c_str(), &bytes), 150);
    // Text that is not UTF-8 is Mac Roman: its typographic space, dash and
    // quotes become plain ones, the rest converted.
    ex = searchpage_excerpt("He said \xD2hi\xD3\xCAnow\xD1"
                            "done \x8A",
                            "hi");
    EXPECT_EQ(ex, "He said &quot;<strong>hi</strong>&quot; now-done \xC3\xA4");
}

TEST(SearchPage, TheLinesOfAPage)
{
    tyx::docs::search_results none;
    std::vector<std::string> lines = tyx::docs::searchpage_lines(none, "x");
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[4], "\t\t 0 total search results");
    EXPECT_EQ(lines.back(), "</div></div></body></html>");
    EXPECT_EQ(count(lines[0], "\t"), 7u + 7 + 8 + 8 + 8 + 8 + 7);
    EXPECT_NE(lines[0].find("<link rel='stylesheet' href='../../../_q81_common.css'"),
              std::string::npos);

    tyx::docs::search_results r;
    r.lists[tyx::docs::SEARCH_REFPAGES] = {
        {"<i>x</i>", "x.tyxref.xml", "About x.", "file:///d/x.tyxref.xml"},
        {"gone", "gone.tyxref.xml", "Not there.", ""},
    };
    r.lists[tyx::docs::SEARCH_HELP] = {{"h\"elp", "a/b c.tyxhelp", "", ""}};
    lines = tyx::docs::searchpage_lines(r, "x");
    std::vector<std::string> want = {
        "\t\t 3 total search results",
        "\t</div>",
        "\t<div class='header2'>Reference Pages (2 results)</div>",
        "\t<ul>",
        "\t\t<li><a href=\"file:///d/x.tyxref.xml\">&lt;i&gt;x&lt;/i&gt;</a>",
        "\t\t<p>About <strong>x</strong>.</p></li>",
        "\t</ul>",
        "\t<div class='header2'>Help Patchers (1 results)</div>",
        "\t<ul>",
        "\t\t<li><a href=\"tyx:openfilefront/a%2Fb%20c.tyxhelp/a%2Fb%20c.tyxhelp\">h&quot;elp</a>"
        "</li>",
        "\t</ul>",
        "</div></div></body></html>",
    };
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 4, lines.end()), want);
}

TEST(SearchPage, ALineStaysWithinItsLengthWithoutCuttingMarkup)
{
    tyx::docs::search_results r;
    std::string name(5000, '&');
    r.lists[tyx::docs::SEARCH_VIGNETTES] = {{name, "v", std::string(3000, '<'), "file:///v"}};
    for (const std::string &line : tyx::docs::searchpage_lines(r, "<")) {
        EXPECT_LE(line.size(), tyx::docs::k_searchline_max);
        EXPECT_EQ(count(line, "<strong>"), count(line, "</strong>"));
        EXPECT_EQ(line.find("&am<"), std::string::npos);
    }
}

// ---- searches in a documentation window

class Search : public docstest::DocFolders {
protected:
    void SetUp() override
    {
        DocFolders::SetUp();
        window =
            static_cast<t_docwindow *>(object_new(S("nobox"), S("docwindow"), S("metro.tyxref.xml"),
                                                  nullptr, static_cast<t_atom_long>(1)));
        ASSERT_NE(window, nullptr);
        ASSERT_NE(window->searchentry, nullptr);
    }
    void TearDown() override
    {
        if (window)
            object_free(window);
        DocFolders::TearDown();
    }
    // Types a search and answers the page it wrote ("" for none).
    std::string search(const char *text)
    {
        std::string before = tyx::docs::searchpage_lastpath();
        searchentry_entered(reinterpret_cast<t_searchentry *>(window->searchentry), text);
        std::string now = tyx::docs::searchpage_lastpath();
        if (now == before)
            return "";
        std::ifstream in(now);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string results() const { return tyx::files::tempfolder_posix() + "/tyx"; }

    t_docwindow *window = nullptr;
};

TEST_F(Search, QuotesAndWildcardsAreMatchedAsPlainText)
{
    std::string page = search("100%_'x");
    ASSERT_FALSE(page.empty());
    EXPECT_NE(page.find("\t\t 1 total search results"), std::string::npos) << page;
    EXPECT_NE(page.find("Vignettes (1 results)"), std::string::npos);
    EXPECT_NE(page.find("<strong>100%_&#39;x</strong>"), std::string::npos);
    EXPECT_EQ(page.find("Tutorials"), std::string::npos);
    EXPECT_TRUE(console_takerows().empty());
}

TEST_F(Search, NoMatchWritesATotalOfNothing)
{
    std::string page = search("no such text anywhere");
    EXPECT_NE(page.find("\t\t 0 total search results"), std::string::npos);
    EXPECT_EQ(page.find("header2"), std::string::npos);
    EXPECT_EQ(page.find("<ul>"), std::string::npos);
    // The window shows the page, from the private folder.
    std::string path = tyx::docs::searchpage_lastpath();
    EXPECT_EQ(path, results() + "/docwindow/search/results/searchresults1.html");
    EXPECT_EQ(window->url, S(tyx::docs::file_url(path).c_str()));
    EXPECT_EQ(object_attr_getsym(window->webbox, S("url")), window->url);
    EXPECT_EQ(std::filesystem::status(results()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
}

TEST_F(Search, TheSecondSearchWritesPageTwoAndCopiesNoStyleFiles)
{
    search("metro");
    for (const char *f :
         {"_q81_common.css", "docwindow/_q81_common.xml", "docwindow/_q81_common.xsl",
          "docwindow/_q81_platform.xsl", "docwindow/search/_q81_vig_common.xsl",
          "docwindow/search/results/_q81_vig.xsl"})
        EXPECT_TRUE(std::filesystem::exists(results() + "/" + f)) << f;
    std::filesystem::remove(results() + "/_q81_common.css");
    search("metro");
    EXPECT_EQ(tyx::docs::searchpage_lastpath(),
              results() + "/docwindow/search/results/searchresults2.html");
    EXPECT_TRUE(
        std::filesystem::exists(results() + "/docwindow/search/results/searchresults1.html"));
    EXPECT_FALSE(std::filesystem::exists(results() + "/_q81_common.css"));
    // An empty text searches nothing.
    EXPECT_EQ(search(""), "");
}

TEST_F(Search, ThePageListsTheMatchesByKindAndParses)
{
    std::string page = search("metro");
    // Valid documents only; a reference page whose file is gone counts but
    // is not listed.
    EXPECT_NE(page.find("Tutorials (1 results)"), std::string::npos) << page;
    EXPECT_NE(page.find("Reference Pages (3 results)"), std::string::npos);
    EXPECT_NE(page.find("Help Patchers (2 results)"), std::string::npos);
    EXPECT_NE(page.find("\t\t 6 total search results"), std::string::npos);
    EXPECT_EQ(count(page, "<li><a href=\"file://"), 3u);
    EXPECT_EQ(page.find("missing"), std::string::npos);
    EXPECT_NE(page.find("<a href=\"" + url("docs/refpages/tyx-ref/metro.tyxref.xml") + "\">metro"),
              std::string::npos);
    // A name with markup stays text.
    EXPECT_EQ(page.find("<script>"), std::string::npos);
    EXPECT_NE(page.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
    t_xmltree_document *doc = xmltree_document_new();
    EXPECT_EQ(
        xmltree_document_parse(doc, page.c_str(), static_cast<t_ptr_size>(page.size()), nullptr),
        0);
    object_free(doc);
    EXPECT_TRUE(console_takerows().empty());
}

TEST_F(Search, AHelpLinkStaysOneMessage)
{
    std::string page = search("odd name");
    const std::string want = "tyx:openfilefront/a%2Fb%22.tyxhelp/a%2Fb%22.tyxhelp";
    ASSERT_NE(page.find("href=\"" + want + "\""), std::string::npos) << page;
    // The web view hands the link over with its escapes replaced but those
    // of "/"; the page is trusted, so the message reaches the options object
    // with the file name whole.
    char *text = webtext_unescape_but_slash(want.c_str() + 4);
    ASSERT_NE(text, nullptr);
    docstest::TyxStandIn tyx;
    jweb_tyxmessage(reinterpret_cast<t_jweb *>(window->webbox), 0, text, window->url->s_name);
    free(text);
    EXPECT_EQ(tyx.heard(), (std::vector<std::string>{"openfilefront a/b\".tyxhelp a/b\".tyxhelp"}));
}

TEST_F(Search, CyrillicTextStaysUtf8)
{
    std::string page = search("метроном");
    EXPECT_NE(page.find("Tutorials (1 results)"), std::string::npos) << page;
    EXPECT_NE(page.find("<strong>метроном</strong>"), std::string::npos);
    EXPECT_NE(page.find(" ..."), std::string::npos);
    EXPECT_TRUE(utf8(page));
    t_xmltree_document *doc = xmltree_document_new();
    EXPECT_EQ(
        xmltree_document_parse(doc, page.c_str(), static_cast<t_ptr_size>(page.size()), nullptr),
        0);
    object_free(doc);
}

TEST_F(Search, WithoutTheDatabaseNoPageIsMade)
{
    std::filesystem::remove(scratch / "docs/_q81_search.db");
    EXPECT_EQ(search("metro"), "");
    EXPECT_TRUE(console_takerows().empty());
    EXPECT_FALSE(
        std::filesystem::exists(results() + "/docwindow/search/results/searchresults1.html"));
}

TEST_F(Search, APageInTheWayIsNeverWrittenThrough)
{
    // A file where the first page would go: it is not written over, the
    // error said, and no page shown.
    std::filesystem::create_directories(results() + "/docwindow/search/results");
    std::filesystem::create_symlink(scratch / "docs/_q81_common.css",
                                    results() + "/docwindow/search/results/searchresults1.html");
    EXPECT_EQ(search("metro"), "");
    EXPECT_TRUE(tyxtest::has_row(console_takerows(), tyxtest::ERROR,
                                 "docwindow: searchresults1.html - error 17 creating temp file"));
    std::ifstream css(scratch / "docs/_q81_common.css");
    std::string first;
    std::getline(css, first);
    EXPECT_EQ(first, "/* _q81_common.css */");
    EXPECT_EQ(window->url, S(url("docs/refpages/tyx-ref/metro.tyxref.xml").c_str()));
}

} // namespace
