// The browsing history of a web-page box: the list of pages, the stack that
// back and forward move through, and the history file written and read.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "docs/jweb_history_internal.h"
#include "docs_fixture.h"
#include "sched/qelem_internal.h"
#include "support/scratchdir.h"
#include "tyx/defer.h"
#include "tyx/systimer.h"

using namespace docstest;

namespace {

// The user's data folder of a test, in place of the real one while it lives.
class DataHome {
public:
    // Whether the variable was set is kept apart from its value, so that one set to an empty text
    // is not confused with one that was absent.
    DataHome()
    {
        // The value is copied into saved_ before setenv runs, because the pointer from getenv may
        // no longer be valid once the environment changes.
        const char *old = getenv("XDG_DATA_HOME");
        had_ = old != nullptr;
        if (old)
            saved_ = old;
        setenv("XDG_DATA_HOME", (scratch_ / "data").c_str(), 1);
    }
    // Runs before the members are destroyed, so the variable stops naming the scratch folder while
    // scratch_ still exists. A variable that was absent is removed again, not left empty.
    ~DataHome()
    {
        if (had_)
            setenv("XDG_DATA_HOME", saved_.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
    }
    // Without a name this is the folder itself. With "h.xml" it is data/Orvanta/h.xml below the
    // scratch folder. Nothing is created here: a test that writes its own file makes the folder
    // first.
    std::string orvanta(const std::string &name = "") const
    {
        return scratch_ / "data/Orvanta" + (name.empty() ? "" : "/" + name);
    }
    const ScratchDir &scratch() const { return scratch_; }

private:
    ScratchDir scratch_;
    std::string saved_;
    bool had_ = false;
};

// A file that cannot be opened gives an empty string, so a missing file shows up as a failed
// search in the caller's checks. Binary mode keeps the bytes as they were written.
std::string read_file(const std::string &path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// A test drives the box from both sides: messages go in as a patch would send them, and reports()
// plays the page's part. What the box sends out is gathered by the Outlet until take() is called.
class History : public DocsTest {
protected:
    void SetUp() override
    {
        DocsTest::SetUp();
        x = new_web(patcher);
        // A failure here ends SetUp before an Outlet is made on a null box. TearDown still runs
        // then, and resetting the empty pointer does nothing.
        ASSERT_NE(x, nullptr);
        out = std::make_unique<Outlet>(x);
    }
    void TearDown() override
    {
        // The Outlet was made on the box, so it goes before the base class takes down what it set
        // up.
        out.reset();
        DocsTest::TearDown();
    }
    // A page shown: the load the box asked for ends with the page's title
    // and address, as the bridge reports them.
    void visit(const char *url, const char *title = "")
    {
        // The title comes first, so the box already has it when the address arrives. The outlet
        // hears them in that order too: "title ..." and then "url ...".
        reports().title(x, title);
        reports().history(x, url);
    }
    void send(const char *selector, std::vector<atom> args = {})
    {
        object_method_typed(x, S(selector), static_cast<t_atom_long>(args.size()), args.data(),
                            nullptr);
    }
    void go(const char *selector)
    {
        // Cleared first, so that an address found afterwards was asked for by this very message.
        // One left from an earlier load would otherwise be reported as a page shown. At either end
        // of the stack it stays null and nothing is reported.
        x->pendingurl = nullptr;
        send(selector);
        // The page the box asked for, if any, then shows.
        if (x->pendingurl)
            reports().history(x, x->pendingurl->s_name);
    }
    t_atom_long can(const char *which)
    {
        // Starts at -1, which is neither answer, so a method that never fills the flag fails a
        // check for 0 as well as for 1.
        t_atom_long flag = -1;
        object_method(x, S(which), &flag);
        return flag;
    }
    static atom A(const char *s)
    {
        atom a;
        atom_setsym(&a, S(s));
        return a;
    }
    t_jweb *x = nullptr;
    std::unique_ptr<Outlet> out;
};

TEST_F(History, BackAndForwardFollowTheBoxsOwnStack)
{
    visit("http://a.org/1");
    visit("http://a.org/2");
    visit("http://a.org/3");
    EXPECT_EQ(can("canback"), 1);
    EXPECT_EQ(can("canforward"), 0);
    go("back");
    go("back");
    EXPECT_STREQ(x->url->s_name, "http://a.org/1");
    EXPECT_EQ(can("canback"), 0);
    EXPECT_EQ(can("canforward"), 1);
    go("back"); // nothing further back: the box stays
    EXPECT_STREQ(x->url->s_name, "http://a.org/1");
    go("forward");
    EXPECT_STREQ(x->url->s_name, "http://a.org/2");
    go("back");
    // A new page drops the pages ahead of the box.
    send("read", {A("http://a.org/4")});
    // Completes the load that "read" asked for. The stack was 1, 2, 3 with the box at 1, and is
    // now 1, 4.
    reports().history(x, "http://a.org/4");
    EXPECT_EQ(can("canforward"), 0);
    go("forward");
    EXPECT_STREQ(x->url->s_name, "http://a.org/4");
    // Back from 4 lands on 1, which shows that both 2 and 3 were dropped.
    go("back");
    EXPECT_STREQ(x->url->s_name, "http://a.org/1");
    EXPECT_EQ(can("canback"), 0);
}

TEST_F(History, AFreshBoxCanGoNowhere)
{
    EXPECT_EQ(can("canback"), 0);
    EXPECT_EQ(can("canforward"), 0);
    go("back");
    go("forward");
    EXPECT_STREQ(x->url->s_name, "");
    send("gethistory"); // never showed a page: not even the closing "done"
    EXPECT_TRUE(out->take().empty());
}

TEST_F(History, APageVisitedTwiceIsOneEntryMovedToTheFront)
{
    visit("http://a.org/1", "one");
    visit("http://a.org/2", "two");
    visit("http://a.org/1", "one again");
    // Throws away the title and url messages of the visits, leaving only the answer to
    // "gethistory" to be counted.
    out->take();
    send("gethistory");
    std::vector<std::string> got = out->take();
    ASSERT_EQ(got.size(), 3u);
    // The visit times are the platform clock's, sent as signed numbers.
    std::string when = std::to_string(static_cast<int32_t>(systime_seconds()));
    // The time is the last word of a line. The search runs from the right because a title such as
    // "one again" has spaces of its own.
    auto without_time = [](const std::string &s) { return s.substr(0, s.rfind(' ')); };
    EXPECT_EQ(without_time(got[0]), "history http://a.org/1 one again 2");
    EXPECT_EQ(without_time(got[1]), "history http://a.org/2 two 1");
    EXPECT_EQ(got[2], "history done");
    // The clock may move on between the visit and the reading of it, so a difference of up to two
    // seconds passes.
    EXPECT_LE(std::abs(std::stoll(got[0].substr(got[0].rfind(' ') + 1)) - std::stoll(when)), 2);
}

TEST_F(History, ASiteRootIsRecordedWithItsSlash)
{
    visit("http://orvanta.com");
    visit("file:///tmp/a.html");
    visit("https://orvanta.com/docs");
    EXPECT_EQ(out->take(), (std::vector<std::string>{"title ", "url http://orvanta.com/", "title ",
                                                     "url file:///tmp/a.html", "title ",
                                                     "url https://orvanta.com/docs"}));
    // An empty address is no page.
    reports().history(x, "");
    EXPECT_TRUE(out->take().empty());
}

TEST_F(History, AnAddressFillingTheBoxIsCutToLeaveRoomForTheSlash)
{
    std::string url = "http:" + std::string(2000, 'x');
    reports().history(x, url.c_str());
    // The address has 2005 characters. The first 1022 are kept, 5 of "http:" and 1017 of the rest,
    // and the slash makes 1023.
    EXPECT_EQ(std::string(x->url->s_name), "http:" + std::string(1017, 'x') + "/");
    EXPECT_EQ(std::strlen(x->url->s_name), 1023u);
}

TEST_F(History, AFailedLoadGoesBackToThePageBefore)
{
    visit("http://a.org/1", "one");
    send("read", {A("http://a.org/missing")});
    // "read" changes the address and empties the title at once, before any page has shown. That is
    // what the error has to undo.
    EXPECT_STREQ(x->url->s_name, "http://a.org/missing");
    EXPECT_STREQ(x->title->s_name, "");
    out->take();
    reports().error(x, "Could not connect");
    EXPECT_STREQ(x->url->s_name, "http://a.org/1");
    EXPECT_STREQ(x->title->s_name, "one");
    // Only the error leaves the outlet: the return to the old address and title is not announced.
    EXPECT_EQ(out->take(), std::vector<std::string>{"error Could not connect"});
}

class HistoryFile : public History {
protected:
    // Built before SetUp and destroyed after TearDown, so the box is created, used and taken down
    // with the variable pointing at the scratch folder.
    DataHome home;
};

TEST_F(HistoryFile, WritehistoryNamesItsFileInTheOrvantaFolder)
{
    visit("http://a.org/1", "one");
    // The two words with an underscore stand for fixed file names; another plain name is used as
    // it is.
    const std::pair<const char *, const char *> cases[] = {
        {"_documentation", "jweb_documentation_history.xml"},
        {"_default", "jweb_history.xml"},
        {"mine.xml", "mine.xml"},
    };
    for (const auto &[arg, file] : cases) {
        send("writehistory", {A(arg)});
        EXPECT_TRUE(std::filesystem::exists(home.orvanta(file))) << arg;
    }
    EXPECT_TRUE(tyxtest::row_texts(tyxtest::ERROR).empty());
}

TEST_F(HistoryFile, WritehistoryRefusesNamesThatLeaveTheFolder)
{
    visit("http://a.org/1", "one");
    // The folder that "../escaped.xml" leads to has to exist, or the check at the end could pass
    // merely because no file can be made in a missing folder.
    home.scratch().mkdir("data");
    for (const char *name : {"../escaped.xml", "sub/file.xml", "..", ".", "/tmp/abs.xml", ""}) {
        send("writehistory", {A(name)});
        std::vector<std::string> errors = tyxtest::row_texts(tyxtest::ERROR);
        // Stays at one in each round only if the rows read in the round before are not returned
        // again.
        ASSERT_EQ(errors.size(), 1u) << name;
        EXPECT_EQ(errors[0], std::string("history file name \"") + name +
                                 "\" must be a name without a folder");
    }
    EXPECT_FALSE(std::filesystem::exists(home.scratch() / "data/escaped.xml"));
    EXPECT_FALSE(std::filesystem::exists("/tmp/abs.xml"));
}

TEST_F(HistoryFile, WithoutAHistoryNothingIsWritten)
{
    // The name is a valid one, so the missing file is due to the empty history alone.
    send("writehistory", {A("_documentation")});
    EXPECT_FALSE(std::filesystem::exists(home.orvanta("jweb_documentation_history.xml")));
}

TEST_F(HistoryFile, WithoutANameTheSaveDialogIsAskedAndCancelWritesNothing)
{
    visit("http://a.org/1", "one");
    send("writehistory");
    // The dialog waits on the main thread's queue; headless it is cancelled.
    sched_dequeue();
    // This is the name "_default" stands for: a cancelled dialog must not fall back to it.
    EXPECT_FALSE(std::filesystem::exists(home.orvanta("jweb_history.xml")));
}

TEST_F(HistoryFile, TheWrittenFileReadsBackAsItWas)
{
    // Holds the characters XML reserves, both kinds of quote among them, and UTF-8 characters of
    // two and three bytes.
    const char *awkward = "Quotes \" ' & <tags> \xC3\xA9t\xC3\xA9 \xE2\x82\xAC";
    visit("http://a.org/1", "one");
    visit("http://a.org/2?x=1&y=2", awkward);
    visit("http://a.org/1", "one");
    send("writehistory", {A("_documentation")});
    std::string text = read_file(home.orvanta("jweb_documentation_history.xml"));
    EXPECT_NE(text.find("encoding=\"utf-8\""), std::string::npos) << text;
    EXPECT_NE(text.find("<jweb_history"), std::string::npos) << text;
    // Each search finds the first match in the file, so it is the first entry's attributes whose
    // order is compared.
    size_t url = text.find("url="), title = text.find("title="), views = text.find("views="),
           last = text.find("last_access=");
    EXPECT_TRUE(url < title && title < views && views < last) << text;

    // Read into another box that has a history already.
    t_jweb *y = new_web(patcher);
    ASSERT_NE(y, nullptr);
    // A local of the test body, so it is gone before TearDown, as the fixture's own Outlet is.
    Outlet yout(y);
    reports().history(y, "http://b.org/");
    atom a = A("jweb_documentation_history.xml");
    jweb_history_read(y, nullptr, 1, &a);
    EXPECT_TRUE(tyxtest::row_texts(tyxtest::ERROR).empty());
    yout.take();
    object_method(y, S("gethistory"));
    std::vector<std::string> got = yout.take();
    ASSERT_EQ(got.size(), 4u);
    auto without_time = [](const std::string &s) { return s.substr(0, s.rfind(' ')); };
    // Earliest visit first: the new box's own page was seen last.
    EXPECT_EQ(without_time(got[0]),
              std::string("history http://a.org/2?x=1&y=2 ") + awkward + " 1");
    // The count of 2 came through the file, since this box never showed the page.
    EXPECT_EQ(without_time(got[1]), "history http://a.org/1 one 2");
    // Two spaces, because the empty title stands between the address and the count.
    EXPECT_EQ(without_time(got[2]), "history http://b.org/  1");
    EXPECT_EQ(got[3], "history done");
}

// The literal is split after \x01 because the "b" and "e" of "bell" are hexadecimal digits and
// would be read as part of the escape.
TEST_F(HistoryFile, ControlCharactersOfATitleAreWrittenAsSpaces)
{
    // They cannot stand in XML: written as they are, the file would not read.
    visit("http://a.org/1", "tab\there\x01"
                            "bell\x1f");
    send("writehistory", {A("_default")});
    t_jweb *y = new_web(patcher);
    ASSERT_NE(y, nullptr);
    Outlet yout(y);
    reports().history(y, "http://b.org/");
    atom a = A("jweb_history.xml");
    jweb_history_read(y, nullptr, 1, &a);
    EXPECT_EQ(tyxtest::row_texts(tyxtest::ERROR), std::vector<std::string>{});
    yout.take();
    object_method(y, S("gethistory"));
    std::vector<std::string> got = yout.take();
    ASSERT_EQ(got.size(), 3u);
    // Tab, \x01 and \x1f each became one space. The last one ends the title, and with the
    // separator it makes two spaces before the count.
    EXPECT_EQ(got[0].substr(0, got[0].rfind(' ')), "history http://a.org/1 tab here bell  1");
}

TEST_F(HistoryFile, ReadingSortsByTheVisitTimeAsUnsignedCounts)
{
    // An ofstream does not create folders, so the folder comes first. The stream below is a
    // temporary, closed at the end of its statement, so the whole file is on disk before it is
    // read.
    std::filesystem::create_directories(home.orvanta());
    // -1 is the latest time there is (4294967295 seconds after 1904).
    std::ofstream(home.orvanta("h.xml"))
        << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<jweb_history>\n"
           "<history_entry url=\"http://c.org/\" title=\"c\" views=\"3\" last_access=\"-1\"/>\n"
           "<history_entry url=\"http://a.org/\" title=\"a\" views=\"1\" last_access=\"100\"/>\n"
           "<history_entry url=\"http://b.org/\" title=\"b\" views=\"2\" "
           "last_access=\"-2000000000\"/>\n"
           "<history_entry url=\"http://d.org/\" title=\"d\" views=\"x\" last_access=\"100\"/>\n"
           "<other url=\"http://e.org/\"/>\n</jweb_history>\n";
    visit("http://first.org/");
    ASSERT_NE(x->history, nullptr);
    atom a = A("h.xml");
    jweb_history_read(x, nullptr, 1, &a);
    out->take();
    send("gethistory");
    std::vector<std::string> got = out->take();
    // Four entries from the file, the box's own page and the closing "done"; the element "other"
    // adds none.
    ASSERT_EQ(got.size(), 6u);
    // Equal times keep the list's order, the later read first; a count that
    // is no number reads as 0.
    EXPECT_EQ(got[0], "history http://d.org/ d 0 100");
    EXPECT_EQ(got[1], "history http://a.org/ a 1 100");
    // As an unsigned count -2000000000 is 2294967296, which comes after 100 and before the present
    // time of first.org. Compared as signed numbers it would come first of all.
    EXPECT_EQ(got[2], "history http://b.org/ b 2 -2000000000");
    // The first 27 characters end with the two spaces around the empty title, leaving out the
    // count and the time, which depends on the clock.
    EXPECT_EQ(got[3].substr(0, 27), "history http://first.org/  ");
    EXPECT_EQ(got[4], "history http://c.org/ c 3 -1");
}

TEST_F(HistoryFile, AHistoryFileThatIsNoneIsSaidSo)
{
    std::filesystem::create_directories(home.orvanta());
    std::ofstream(home.orvanta("other.xml")) << "<?xml version=\"1.0\"?><something/>";
    std::ofstream(home.orvanta("broken.xml")) << "<jweb_history><history_entry url=";
    visit("http://a.org/");
    // In turn: well-formed XML with another root element, a file that breaks off inside an
    // attribute, no file at all, and a name refused for its folder.
    const std::pair<const char *, std::string> cases[] = {
        {"other.xml", "not a jweb_history file"},
        {"broken.xml", "error reading document 'System:" + home.orvanta("broken.xml") + "'"},
        {"missing.xml", "error reading document 'System:" + home.orvanta("missing.xml") + "'"},
        {"sub/x.xml", "history file name \"sub/x.xml\" must be a name without a folder"},
    };
    for (const auto &[name, why] : cases) {
        atom a = A(name);
        jweb_history_read(x, nullptr, 1, &a);
        std::vector<std::string> errors = tyxtest::row_texts(tyxtest::ERROR);
        ASSERT_FALSE(errors.empty()) << name;
        // Only the last row is compared, so a reading that logs more than one error still passes
        // if it ends with the reason.
        EXPECT_EQ(errors.back(), why) << name;
    }
}

} // namespace
