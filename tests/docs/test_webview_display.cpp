// The web-page box with the real engine, under a private X server: its
// component in a plain toolkit window (standing for the patcher view) starts
// the web-view program, which shows local and http pages in the box's
// rectangle, and the page's title, links, script object and find come back
// through the bridge.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "docs_fixture.h"
#include "sched/clocks_internal.h"
#include "sched/systimer_internal.h"
#include "support/scratchdir.h"
#include "support/displaywait.h"
#include "support/xserver.h"
#include "tyx/schedule.h"
#include "xscreen.h"

using tyxtest::wait_until;

using namespace docstest;
using tyx::docs::MyWebComponent;

namespace {

// One page served over http on a port of the loopback interface, to every
// request, while it lives.
class PageServer {
public:
    explicit PageServer(std::string page) : page_(std::move(page))
    {
        // Close-on-exec keeps the listening socket out of the programs this process starts, the
        // web view's among them.
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The port is left at zero, so bind takes a free one and getsockname below writes the
        // chosen number back into this struct.
        sockaddr_in a = {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof a;
        // The calls stop at the first failure. Then port_ stays 0 and no thread starts, which is
        // why the destructor tests fd_ and thread_ separately.
        if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 ||
            listen(fd_, 8) != 0 || getsockname(fd_, reinterpret_cast<sockaddr *>(&a), &n) != 0)
            return;
        port_ = ntohs(a.sin_port);
        // Started last, because serve() reads page_ and fd_ without a lock; neither changes until
        // the destructor has joined the thread.
        thread_ = std::thread([this] { serve(); });
    }
    ~PageServer()
    {
        stop_ = true;
        // The shutdown wakes a thread blocked in accept4, whose failure ends serve(). The
        // descriptor is closed after the join, or its number could be reused while the thread
        // still works with it.
        if (fd_ >= 0)
            shutdown(fd_, SHUT_RDWR);
        if (thread_.joinable())
            thread_.join();
        if (fd_ >= 0)
            close(fd_);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/page.html"; }

private:
    void serve()
    {
        while (!stop_) {
            // Connections are answered one after another on this single thread; a failed accept
            // ends the loop, as happens when the destructor shuts the socket down.
            int c = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0)
                return;
            char buf[4096];
            (void)!read(c, buf, sizeof buf);
            std::string r = "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                            std::to_string(page_.size()) + "\r\nConnection: close\r\n\r\n" + page_;
            (void)!write(c, r.data(), r.size());
            close(c);
        }
    }
    std::string page_;
    int fd_ = -1;
    int port_ = 0;
    // Atomic because the destructor sets it on the test's thread while serve() reads it on its
    // own.
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// The box's outlet with each atom's type: "s:word", "i:5", "f:2.5".
struct typedrec {
    // The object header comes first, so that the pointer from object_alloc can be used as a
    // typedrec.
    object ob;
    // Borrowed: it points at the fixture's heard, which outlives the record.
    std::vector<std::string> *log;
};

// Bound to "anything", so one method takes the box's various messages and logs each as a line: the
// message name, then its atoms. The message tyxmessage with play, 1, 2.5 and "foo bar" becomes
// "tyxmessage s:play i:1 f:2.5 s:foo bar", so a number that arrives as a symbol makes the
// comparison fail.
void *typed_any(typedrec *x, symbol *s, int16_t argc, atom *argv)
{
    std::string line = s->s_name;
    for (int i = 0; i < argc; i++) {
        char buf[64];
        if (argv[i].a_type == A_LONG)
            std::snprintf(buf, sizeof buf, " i:%d", argv[i].a_w.w_long);
        else if (argv[i].a_type == A_FLOAT)
            std::snprintf(buf, sizeof buf, " f:%g", static_cast<double>(argv[i].a_w.w_float));
        else
            std::snprintf(buf, sizeof buf, " s:%s", atom_getsym(argv + i)->s_name);
        line += buf;
    }
    x->log->push_back(line);
    return nullptr;
}

class OnDisplay : public DocsTest {
protected:
    void SetUp() override
    {
        // The skip returns from SetUp before anything is made. TearDown still runs afterwards, so
        // it repeats this test.
        if (x11.display.empty())
            GTEST_SKIP() << "no X server to run against";
        atoms = std::make_unique<tyxtest::wmatoms>(x11.display);
        ASSERT_TRUE(atoms->ok());
        // Set before the toolkit starts, because it connects to the display named here; the
        // web-view program inherits the same variable.
        setenv("DISPLAY", x11.display.c_str(), 1);
        juce::DeletedAtShutdown::deleteAll();
        toolkit = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        x_pass_errors();
        DocsTest::SetUp();
        // The scheduler's time is the test's: clocks run when it says.
        systimer_stop();
        // Starting from zero lets a test give clock times as plain milliseconds, such as 499 and
        // 501.
        systimer_settime(0);
        scheduler_settime(nullptr, 0);
        window = std::make_unique<ViewWindow>();
        // The native window must exist before a page can be embedded in it or pixel() can ask for
        // its handle.
        ASSERT_TRUE(wait_until([&] { return window->getPeer() != nullptr; }));
        static tyxtest::PerStart<mclass *> cls;
        mclass *c = cls.get([] {
            mclass *k = class_new("docs_typedrec", nullptr, nullptr, sizeof(typedrec), nullptr, 0);
            class_addmethod(k, TYX_METHOD(typed_any), "anything", A_GIMME, 0);
            return k;
        });
        rec = static_cast<typedrec *>(object_alloc(c));
        rec->log = &heard;
    }
    void TearDown() override
    {
        if (x11.display.empty())
            return;
        // The view goes first, with the component and its program, then the
        // window, before what the toolkit made for them.
        for (testview *v : views)
            free_view(patcher, v);
        // Emptied, the list holds no freed views when the base TearDown runs.
        views.clear();
        window.reset();
        DocsTest::TearDown();
        // Still null when SetUp stopped at an assertion before making the record.
        if (rec)
            object_free(rec);
        toolkit.reset();
        unsetenv("DISPLAY");
    }

    // The window standing for the patcher view: its content is the view's
    // component, painted green.
    struct Content : juce::Component {
        // The pixel tests compare with this green, read back as 0x00c000, to tell the view from
        // the page.
        void paint(juce::Graphics &g) override { g.fillAll(juce::Colour(0xff00c000)); }
    };
    struct ViewWindow : juce::DocumentWindow {
        ViewWindow() : juce::DocumentWindow("jweb", juce::Colours::black, 0, true)
        {
            setUsingNativeTitleBar(true);
            content.setSize(640, 480);
            // The content is a member of the window, so the window must not delete it. The true
            // makes the window fit itself to the 640 by 480 content.
            setContentNonOwned(&content, true);
            setTopLeftPosition(0, 0);
            setVisible(true);
        }
        Content content;
    };

    // A box at (20, 30), 300 by 200, shown in the window's view.
    t_jweb *show(const std::string &attributes = "")
    {
        t_jweb *x = new_web(patcher, "@patching_rect 20 30 300 200 " + attributes);
        EXPECT_NE(x, nullptr);
        if (!x)
            return nullptr;
        // Connected before the box hears of its view, so that nothing the page causes is missed in
        // heard.
        outlet_add(x->out, rec);
        view = add_view(&window->content);
        object_method(x, S("newpatcherview"), view);
        return x;
    }
    MyWebComponent *component() { return MyWebComponent::fromPointer(view->contained); }

    bool heard_line(const std::string &line) const
    {
        return std::find(heard.begin(), heard.end(), line) != heard.end();
    }
    bool heard_prefix(const std::string &prefix) const
    {
        // An entry shorter than the prefix compares unequal, so it needs no length check. "title"
        // matches "title s:later" and would match any other title too.
        for (const std::string &h : heard)
            if (h.compare(0, prefix.size(), prefix) == 0)
                return true;
        return false;
    }
    void read(t_jweb *x, const std::string &url)
    {
        atom a;
        atom_setsym(&a, gensym(url.c_str()));
        object_method_typed(x, S("read"), 1, &a, nullptr);
    }

    // The colour of the window's pixel at a point of its content.
    unsigned long pixel(int px, int py)
    {
        // The handle is asked for anew at each call, so the reading follows the window when its
        // native window is replaced. The point goes through screen coordinates to become relative
        // to the window: were the content to start at (0, 24), its point (170, 130) would be read
        // at (170, 154).
        auto w = reinterpret_cast<uintptr_t>(window->content.getPeer()->getNativeHandle());
        juce::Point<int> at = window->content.localPointToGlobal(juce::Point<int>(px, py)) -
                              window->getScreenPosition();
        return x_pixel(x11.display, w, at.x, at.y);
    }

    // Declared before the other members here, so it is destroyed after them and the server
    // outlasts what still uses its display.
    tyxtest::xserver x11;
    std::unique_ptr<tyxtest::wmatoms> atoms;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> toolkit;
    std::unique_ptr<ViewWindow> window;
    testview *view = nullptr;
    typedrec *rec = nullptr;
    std::vector<std::string> heard;
    ScratchDir scratch;
};

TEST_F(OnDisplay, ALocalPageGivesItsTitleToTheBoxAndTheWindow)
{
    std::string page = scratch.write("metro.html", "<html><head><title>metro</title></head>"
                                                   "<body>metro</body></html>");
    t_jweb *x = show("@patcher_title 1 @patcher_title_prefix Documentation");
    ASSERT_NE(x, nullptr);
    ASSERT_NE(component(), nullptr);
    ASSERT_NE(component()->bridge(), nullptr) << "the web-view program did not start";
    read(x, "file://" + page);
    // The wait is for the url message; the title is checked without a further wait, so it has to
    // have arrived by then.
    ASSERT_TRUE(wait_until([&] { return heard_line("url s:file://" + page); }));
    EXPECT_TRUE(heard_line("title s:metro"));
    // The prefix and ": " go into the view's title alone; the box keeps the page's bare title.
    EXPECT_STREQ(view->title->s_name, "Documentation: metro");
    EXPECT_STREQ(x->title->s_name, "metro");
}

TEST_F(OnDisplay, ALinkSendsItsAtomsOutOfTheBox)
{
    std::string page = scratch.write(
        "link.html", "<html><head><title>links</title></head><body>"
                     "<a id='l' href='tyxmessage:play/1/2.5/foo%20bar'>play</a>"
                     "<script>setTimeout(function () { document.getElementById('l').click(); },"
                     " 100);</script></body></html>");
    t_jweb *x = show();
    ASSERT_NE(x, nullptr);
    read(x, "file://" + page);
    ASSERT_TRUE(wait_until([&] { return heard_prefix("tyxmessage"); }));
    // The link's path is split at its slashes and each piece typed by its form: play a symbol, 1
    // an integer, 2.5 a float, and foo%20bar the single symbol "foo bar".
    EXPECT_TRUE(heard_line("tyxmessage s:play i:1 f:2.5 s:foo bar"));
    // The page stays.
    EXPECT_STREQ(x->url->s_name, ("file://" + page).c_str());
}

TEST_F(OnDisplay, ATyxLinkFromAnHttpPageIsRefused)
{
    PageServer server("<html><head><title>remote</title></head><body>"
                      "<a id='q' href='tyx:quitnow'>quit</a>"
                      "<script>setTimeout(function () { document.getElementById('q').click(); },"
                      " 100);</script></body></html>");
    TyxStandIn tyx;
    t_jweb *x = show();
    ASSERT_NE(x, nullptr);
    read(x, server.url());
    std::string refusal = "refused \"tyx:quitnow\" from " + server.url() +
                          ": only documentation pages may send messages to tyx";
    std::vector<std::string> errors;
    // Rows from earlier polls stay in errors, so a failure can show the last one collected even
    // when the final poll brought none.
    ASSERT_TRUE(wait_until([&] {
        for (const std::string &e : tyxtest::row_texts(tyxtest::ERROR))
            errors.push_back(e);
        return std::find(errors.begin(), errors.end(), refusal) != errors.end();
    })) << (errors.empty() ? "" : errors.back());
    EXPECT_TRUE(heard_line("title s:remote"));
    // The refusal must also have had its effect: the message did not reach tyx.
    EXPECT_TRUE(tyx.heard().empty());
}

TEST_F(OnDisplay, AnAddressGivenBeforeAnyViewLoadsHalfASecondAfterTheFirst)
{
    std::string page = scratch.write("later.html", "<html><head><title>later</title></head>"
                                                   "<body></body></html>");
    t_jweb *x = new_web(patcher, "@patching_rect 20 30 300 200 @url file://" + page);
    ASSERT_NE(x, nullptr);
    outlet_add(x->out, rec);
    view = add_view(&window->content);
    object_method(x, S("newpatcherview"), view);
    ASSERT_NE(component()->bridge(), nullptr);
    // The address has already left pendingurl once the view is there, although its loading still
    // waits for the clock.
    EXPECT_EQ(x->pendingurl, nullptr);
    systimer_settime(499);
    sched_poll();
    // This waits 1.5 seconds of real time, long enough for a page loaded too early to show itself,
    // while the scheduler's time stays at 499, just short of the 500 it needs.
    EXPECT_FALSE(wait_until([&] { return heard_prefix("title"); }, 1500));
    systimer_settime(501);
    sched_poll();
    EXPECT_TRUE(wait_until([&] { return heard_line("title s:later"); }));
}

TEST_F(OnDisplay, FindingTheSameTextAgainGoesOn)
{
    std::string page = scratch.write("words.html", "<html><head><title>words</title></head>"
                                                   "<body><p>metro one</p><p>metro two</p>"
                                                   "<p>METRO three</p></body></html>");
    t_jweb *x = show("@enablefind 1");
    ASSERT_NE(x, nullptr);
    read(x, "file://" + page);
    ASSERT_TRUE(wait_until([&] { return heard_line("title s:words"); }));
    MyWebComponent *c = component();
    auto find = [&](const char *message) {
        // The count is taken before the message goes out. Waiting for it to rise recognises a new
        // answer even when the match number is the same as before.
        long before = c->foundCount();
        object_method(x, S(message));
        return wait_until([&] { return c->foundCount() > before; });
    };
    *view->findtext = "metro";
    // The text was changed through a pointer, so the box has to be told before the next find.
    object_method(x, S("findtextchanged"));
    ASSERT_TRUE(find("findnextclicked"));
    EXPECT_EQ(c->foundMatch(), 1);
    EXPECT_EQ(c->foundMatches(), 3); // without regard to case
    ASSERT_TRUE(find("findnextclicked"));
    EXPECT_EQ(c->foundMatch(), 2);
    ASSERT_TRUE(find("findreturnkeypressed"));
    // The return key goes forward like the next button, from match 2 to 3; the previous button
    // then goes back to 2.
    EXPECT_EQ(c->foundMatch(), 3);
    ASSERT_TRUE(find("findprevclicked"));
    EXPECT_EQ(c->foundMatch(), 2);
    // Another text starts again from the top.
    *view->findtext = "metro t";
    object_method(x, S("findtextchanged"));
    ASSERT_TRUE(find("findnextclicked"));
    EXPECT_EQ(c->foundMatch(), 1);
    // "metro two" and "METRO three" contain "metro t"; "metro one" does not.
    EXPECT_EQ(c->foundMatches(), 2);
    *view->findtext = "nowhere";
    object_method(x, S("findtextchanged"));
    ASSERT_TRUE(find("findnextclicked"));
    // Zero means no match. The search still raises foundCount, or find() would have timed out.
    EXPECT_EQ(c->foundMatch(), 0);
}

TEST_F(OnDisplay, ThePageShowsInsideTheBoxAndTheViewAroundIt)
{
    std::string page = scratch.write("red.html", "<html><head><title>red</title></head>"
                                                 "<body style='background: #ff0000'></body>"
                                                 "</html>");
    t_jweb *x = show();
    ASSERT_NE(x, nullptr);
    read(x, "file://" + page);
    ASSERT_TRUE(wait_until([&] { return heard_line("title s:red"); }));
    // The box spans 20 to 320 across and 30 to 230 down, so (170, 130) is its centre.
    EXPECT_TRUE(wait_until([&] { return pixel(170, 130) == 0xff0000; }))
        << std::hex << pixel(170, 130);
    // The web view may paint the page in pieces on a busy machine.
    EXPECT_TRUE(wait_until([&] { return pixel(25, 35) == 0xff0000; })) // just inside the box
        << std::hex << pixel(25, 35);
    EXPECT_TRUE(wait_until([&] { return pixel(315, 225) == 0xff0000; })) // its other corner
        << std::hex << pixel(315, 225);
    EXPECT_EQ(pixel(10, 10), 0x00c000u); // the view around it
    EXPECT_EQ(pixel(400, 300), 0x00c000u);
    // Five pixels left of the box's edge at 20, so a page drawn too wide on that side would show.
    EXPECT_EQ(pixel(15, 130), 0x00c000u);
    // Moved in its view, the page goes with the component.
    component()->setTopLeftPosition(300, 250);
    // The box now covers 300 to 600 by 250 to 450: its old corner must turn green again, and (310,
    // 260) lies ten pixels inside the new one.
    EXPECT_TRUE(wait_until([&] { return pixel(25, 35) == 0x00c000; })) << std::hex << pixel(25, 35);
    EXPECT_TRUE(wait_until([&] { return pixel(310, 260) == 0xff0000; }))
        << std::hex << pixel(310, 260);
    // Hidden, the box's page leaves the screen.
    object_attr_setlong(x, S("hidden"), 1);
    // The component's own flag changes at once; the screen is polled because the server catches up
    // later.
    EXPECT_FALSE(component()->isLatentlyVisible());
    EXPECT_TRUE(wait_until([&] { return pixel(310, 260) == 0x00c000; }))
        << std::hex << pixel(310, 260);
}

TEST_F(OnDisplay, ThePageFollowsItsWindowWhenTheWindowIsMadeAgain)
{
    std::string page = scratch.write("red.html", "<html><head><title>red</title></head>"
                                                 "<body style='background: #ff0000'></body>"
                                                 "</html>");
    t_jweb *x = show();
    ASSERT_NE(x, nullptr);
    read(x, "file://" + page);
    ASSERT_TRUE(wait_until([&] { return pixel(170, 130) == 0xff0000; }));
    // A change of window style makes the native window again.
    void *before = window->getPeer()->getNativeHandle();
    window->setUsingNativeTitleBar(false);
    ASSERT_TRUE(wait_until([&] { return window->getPeer() != nullptr; }));
    // A different handle proves that the native window was replaced; otherwise the checks below
    // would pass without testing anything.
    EXPECT_NE(window->getPeer()->getNativeHandle(), before);
    EXPECT_TRUE(wait_until([&] { return pixel(170, 130) == 0xff0000; }))
        << std::hex << pixel(170, 130);
    EXPECT_TRUE(wait_until([&] { return pixel(10, 10) == 0x00c000; })) << std::hex << pixel(10, 10);
}

TEST_F(OnDisplay, PageScriptsGetTheFixedAnswerOfTheScriptObject)
{
    std::string page =
        scratch.write("script.html", "<html><head><title>start</title></head><body><script>"
                                     "setTimeout(function () { document.title = "
                                     "JSON.stringify(window.TyxScript.exec('tyx:quitnow')); }, 50);"
                                     "</script></body></html>");
    TyxStandIn tyx;
    t_jweb *x = show();
    ASSERT_NE(x, nullptr);
    read(x, "file://" + page);
    // The script passes its result out through the title. JSON.stringify adds the quotes and
    // writes the newline as a backslash and an n, so the title shows exactly what exec returned.
    EXPECT_TRUE(wait_until([&] { return heard_line("title s:\"A String\\n\""); }));
    EXPECT_TRUE(tyx.heard().empty());
}

TEST_F(OnDisplay, ABlankReadShowsTheBlankPage)
{
    t_jweb *x = show();
    ASSERT_NE(x, nullptr);
    object_method(x, S("read"));
    // Read without an address goes to the blank page, whose address serves as its title.
    EXPECT_TRUE(wait_until([&] { return heard_line("title s:about:blank"); }));
}

TEST_F(OnDisplay, TheProgramEndsWithItsComponent)
{
    t_jweb *x = show();
    ASSERT_NE(x, nullptr);
    ASSERT_NE(component()->bridge(), nullptr);
    pid_t pid = component()->bridge()->pid();
    // Zero or a negative number would make kill address a whole group of processes.
    ASSERT_GT(pid, 0);
    // Signal 0 delivers nothing and just tells whether the process exists.
    EXPECT_EQ(kill(pid, 0), 0);
    view_dropcontained(view);
    // Checked without waiting, as is the process below: both must be finished when
    // view_dropcontained returns.
    EXPECT_EQ(linklist_getsize(x->components), 0);
    // Gone and reaped: no such process is left.
    EXPECT_NE(kill(pid, 0), 0);
}

} // namespace
