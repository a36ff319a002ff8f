// Console posting and the console sink: kinds and objects of rows, the
// 2047-character cut, texts never reused as formats, rows from other threads,
// the 10000-row limit, standard-output mirroring and the error subscribers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "classes_fixture.h"
#include "kernel/atoms/atoms_internal.h"
#include "kernel/console/console_internal.h"
#include "kernel/console/consolecapture.h"
#include "kernel/console/post_internal.h"
#include "kernel/messages/lockout_internal.h"
#include "kernel/objects/hooks.h"
#include "support/perstart.h"
#include "tyx/atoms.h"
#include "tyx/console.h"
#include "tyx/lockout.h"
#include "tyx/post.h"

using namespace classes_test;

namespace {

// Each test posts through the public functions, then takes the rows from the console queue with
// console_takerows and compares kind, text, object and name. Taking empties the queue, so a second
// take in one test sees just what was posted after the first. The mirror setting lives outside the
// fixture, which is why it is switched off both before and after a test. Mirrored text is read
// back by capture_stdout, and error subscribers are played by Listener objects that write into
// vectors owned by the test.
class PostTest : public tyxtest::KernelTest {
protected:
    void SetUp() override
    {
        KernelTest::SetUp();
        console_setmirror(0);
    }
    void TearDown() override { console_setmirror(0); }
};

// Everything written to standard output while fn runs.
template <typename Fn> std::string capture_stdout(Fn fn)
{
    // Text buffered before the call must leave through the real descriptor, or it would end up in
    // the captured string.
    std::fflush(stdout);
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    int saved = dup(1);
    dup2(fds[1], 1);
    // Descriptor 1 is now the sole write end here. Restoring it below therefore closes the pipe
    // for writing, and the read loop meets end of file instead of waiting for ever.
    close(fds[1]);
    // Nothing reads the pipe until fn has returned, so what fn writes has to fit in the pipe's
    // buffer.
    fn();
    // This flush must come before descriptor 1 is restored, while buffered text still goes to the
    // pipe.
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
    std::string out;
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0)
        out.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    return out;
}

// A class whose instances answer "postname" with a name set per instance.
struct Named {
    // The object header stands first, so one pointer serves both as the instance and as an object.
    object ob;
    symbol *name;
};

// The answer travels through out; the return value carries nothing.
void *named_postname(Named *x, symbol **out)
{
    *out = x->name;
    return nullptr;
}

mclass *named_class()
{
    static tyxtest::PerStart<mclass *> made;
    mclass *c = made.get([] {
        mclass *k = class_new("postnamed", nullptr, nullptr, sizeof(Named), nullptr, 0);
        class_addmethod(k, reinterpret_cast<method>(named_postname), "postname", A_CANT, 0);
        return k;
    });
    return c;
}

mclass *plain_class()
{
    static tyxtest::PerStart<mclass *> made;
    mclass *c = made.get(
        [&] { return class_new("postplain", nullptr, nullptr, sizeof(object), nullptr, 0); });
    return c;
}

// Error subscribers record what they receive; one of them posts an error
// while it handles one.
struct Listener {
    object ob;
    // Owned by the test, which must set it before subscribing, since listener_error follows it
    // unchecked, and must keep it alive until the listener is unsubscribed.
    std::vector<std::string> *got;
    // Holds the value from the latest error, as each call overwrites it.
    int16_t lockout_seen;
    bool repost;
};

// Shared by the listeners and not emptied by them, so a test that compares it clears it first.
std::vector<const void *> g_heard; // the listeners in the order they were told

void *listener_error(Listener *x, symbol *s, int16_t argc, atom *argv)
{
    g_heard.push_back(x);
    char text[2048];
    atoms_totext_bounded(text, sizeof text, argc, argv);
    x->got->push_back(std::string(s->s_name) + " " + text);
    x->lockout_seen = lockout_get();
    // The received error is recorded before the new one is posted, so the length of got shows
    // whether the repost came back to this listener.
    if (x->repost)
        error("while handling: %s", text);
    return nullptr;
}

mclass *listener_class()
{
    static tyxtest::PerStart<mclass *> made;
    mclass *c = made.get([] {
        mclass *k = class_new("errlistener", nullptr, nullptr, sizeof(Listener), nullptr, 0);
        class_addmethod(k, reinterpret_cast<method>(listener_error), "error", A_GIMME, 0);
        return k;
    });
    return c;
}

} // namespace

TEST_F(PostTest, EachFunctionPostsItsKindOnce)
{
    object *x = make_instance(plain_class());
    post("p %d", 1);
    error("e %d", 2);
    warn("w %d", 3);
    bug("b %d", 4);
    object_post(x, "op");
    object_error(x, "oe");
    object_warn(x, "ow");
    object_bug(x, "ob");
    auto r = console_takerows();
    ASSERT_EQ(r.size(), 8u);
    // Kinds run post 0, error 1, warn 2, bug 3, and the object variants repeat them. Row 5, for
    // instance, is object_error with kind 1.
    const int kinds[] = {0, 1, 2, 3, 0, 1, 2, 3};
    const char *texts[] = {"p 1", "e 2", "w 3", "b 4", "op", "oe", "ow", "ob"};
    for (size_t i = 0; i < r.size(); ++i) {
        EXPECT_EQ(r[i].kind, kinds[i]) << i;
        EXPECT_EQ(r[i].text, texts[i]) << i;
        EXPECT_EQ(r[i].flags, 7) << i;
        EXPECT_EQ(r[i].object, i < 4 ? nullptr : static_cast<void *>(x)) << i;
        EXPECT_EQ(r[i].name, i < 4 ? "" : "postplain") << i;
    }
    sysmem_freeptr(x);
}

TEST_F(PostTest, RowNameIsThePostnameAnswerElseTheClassName)
{
    auto *x = static_cast<Named *>(static_cast<void *>(make_instance(named_class())));
    x->name = gensym("mybox");
    object_post(x, "a");
    // An empty answer counts as no name, so the row falls back to the class name.
    x->name = gensym("");
    object_post(x, "b");
    auto r = console_takerows();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].name, "mybox");
    EXPECT_EQ(r[1].name, "postnamed");
    EXPECT_EQ(console_objectname(x), gensym("postnamed"));
    EXPECT_EQ(console_objectname(nullptr), gensym(""));
    sysmem_freeptr(x);
}

TEST_F(PostTest, LongTextIsCutAt2047Characters)
{
    std::string big(3000, 'a');
    // Index 2046 is the 2047th character. A cut one character earlier would end in 'a', and a
    // later one would fail the size check.
    big[2046] = 'z';
    post("%s", big.c_str());
    cpost_init();
    std::string out = capture_stdout([&] { cpost("%s", big.c_str()); });
    auto r = console_takerows();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].text.size(), 2047u);
    EXPECT_EQ(r[0].text.back(), 'z');
    // The same limit holds for cpost, which adds no line break to the count.
    EXPECT_EQ(out.size(), 2047u);
}

TEST_F(PostTest, FormattedTextIsNeverAFormatAgain)
{
    object *x = make_instance(plain_class());
    // With the mirror on, both the stored row and the standard-output path are checked for a
    // second round of formatting.
    console_setmirror(1);
    std::string out = capture_stdout([&] {
        post("%s", "100%");
        // If this text were parsed again, %s and %n would take arguments that do not exist, and %n
        // would even write through one.
        object_error(x, "%s", "file%s%n%d.txt");
        poststring("50% %s");
    });
    auto r = console_takerows();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].text, "100%");
    EXPECT_EQ(r[1].text, "file%s%n%d.txt");
    EXPECT_EQ(r[2].text, "50% %s");
    EXPECT_EQ(out, "100%\nfile%s%n%d.txt\n50% %s\n");
    sysmem_freeptr(x);
}

TEST_F(PostTest, MirroringWritesEachLineOnceWithOneLineBreak)
{
    std::string off = capture_stdout([] { post("quiet"); });
    EXPECT_EQ(off, "");
    console_setmirror(1);
    EXPECT_EQ(console_getmirror(), 1);
    std::string on = capture_stdout([] {
        post("x");
        warn("y");
        cpost("c%d", 5); // standard output only, no line break
    });
    EXPECT_EQ(on, "x\ny\nc5");
    auto r = console_takerows();
    ASSERT_EQ(r.size(), 3u); // quiet, x, y: cpost makes no row
    EXPECT_EQ(r[2].text, "y");
}

TEST_F(PostTest, RowsFromAnotherThreadArriveWholeAndInOrder)
{
    // Two threads make 4000 rows together, well under the 10000 limit, so none may be dropped.
    const int n = 2000;
    std::thread t([] {
        for (int i = 0; i < n; ++i)
            post("other %d %s", i, std::string(100, 'o').c_str());
    });
    for (int i = 0; i < n; ++i)
        post("main %d", i);
    t.join();
    auto r = console_takerows();
    ASSERT_EQ(r.size(), static_cast<size_t>(2 * n));
    int next_main = 0, next_other = 0;
    // The two threads may interleave freely. Each has its own counter, so a lost, doubled or
    // swapped row breaks the expected number of its own sequence.
    for (const auto &row : r) {
        if (row.text.rfind("main ", 0) == 0) {
            EXPECT_EQ(row.text, "main " + std::to_string(next_main++));
        } else {
            EXPECT_EQ(row.text,
                      "other " + std::to_string(next_other++) + " " + std::string(100, 'o'));
        }
    }
    EXPECT_EQ(next_main, n);
    EXPECT_EQ(next_other, n);
}

TEST_F(PostTest, MoreThan10000PendingRowsAreDroppedAndReportedOnce)
{
    // Posts r0 to r10004: the first 10000 stay, and the last five are dropped.
    for (int i = 0; i < CONSOLE_MAXROWS + 5; ++i)
        post("r%d", i);
    EXPECT_EQ(console_pending(), CONSOLE_MAXROWS);
    auto r = console_takerows();
    // The extra row is the notice, which the pending count above did not include.
    ASSERT_EQ(r.size(), static_cast<size_t>(CONSOLE_MAXROWS) + 1);
    EXPECT_EQ(r[CONSOLE_MAXROWS - 1].text, "r9999");
    EXPECT_EQ(r.back().kind, 1);
    EXPECT_EQ(r.back().object, nullptr);
    EXPECT_EQ(r.back().text,
              "Too many lines (> 10000) were posted to the Tyx Window at once; output truncated.");
    // Taking the rows ends the overflow: new rows are accepted again, and the notice does not come
    // a second time.
    post("after");
    r = console_takerows();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].text, "after");
}

TEST_F(PostTest, DrainRequestIsMadeWhenTheQueueStopsBeingEmpty)
{
    // Static, so that the lambda can reach it without a capture; it is reset below because it
    // would survive a repeated run.
    static int requests;
    requests = 0;
    console_setdrainrequest([] { ++requests; });
    post("a");
    // The queue already holds "a", so this makes no request. The take empties it and "c" makes the
    // second one, giving 2.
    post("b");
    console_takerows();
    post("c");
    console_setdrainrequest(nullptr);
    console_takerows();
    EXPECT_EQ(requests, 2);
}

TEST_F(PostTest, ErrorCountCountsErrorsOnly)
{
    errorcount_set(5);
    object_error(nullptr, "e");
    error("e");
    object_error_obtrusive(nullptr, "e");
    object_warn(nullptr, "w");
    object_bug(nullptr, "b");
    post("p");
    // Starting at 5, the three error calls add one each, a null object included, while warn, bug
    // and post add nothing: 5 + 3 = 8.
    EXPECT_EQ(errorcount_get(), 8);
    console_takerows();
}

TEST_F(PostTest, SmallPostingFunctions)
{
    atom none{};
    atom f{};
    atom_setfloat(&f, 0.5);
    postatom(&none); // nothing
    postatom(&f);
    postlong(-42);
    xsetpost();
    post_displayrecent(nullptr);
    // The float atom is written with six decimals and a trailing space, whereas postlong adds no
    // space.
    EXPECT_EQ(rows(), (std::vector<Row>{{POST, "0.500000 "},
                                        {POST, "-42"},
                                        {POST, "\n"},
                                        {BUG, "post_displayrecent: needs to be updated"}}));
}

TEST_F(PostTest, ObtrusiveErrorWithoutPatcherIsAnOrdinaryError)
{
    object *x = make_instance(plain_class());
    object_error_obtrusive(x, "bad %s", "thing");
    auto r = console_takerows();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].kind, 1);
    EXPECT_EQ(r[0].text, "bad thing");
    EXPECT_EQ(r[0].object, x);
    sysmem_freeptr(x);
}

namespace {

// A stand-in patcher model: the patcher of one box, and what it was shown.
object *g_box_in_patcher = nullptr;
// Just its address matters, as a recognisable patcher pointer.
int g_patcher = 0;
struct Shown {
    void *patcher;
    void *x;
    std::string text;
};
std::vector<Shown> g_shown;

// The null test comes first because g_box_in_patcher is null outside the test; without it a null
// box would match and appear to have a patcher.
void *patcher_of(void *box) { return box && box == g_box_in_patcher ? &g_patcher : nullptr; }

// The text is copied into a string, so the record does not depend on how long the caller's buffer
// lives.
void show_at_box(void *patcher, void *x, const char *text)
{
    g_shown.push_back({patcher, x, text});
}

} // namespace

// With the patcher model registered an obtrusive error is shown at the
// object's box, as text, and does not reach the console; an object in no
// patcher still gets an ordinary error.
TEST_F(PostTest, ObtrusiveErrorGoesToTheRegisteredPatcherModel)
{
    post_setobtrusive(patcher_of, show_at_box);
    object *box = make_instance(plain_class());
    g_box_in_patcher = box;
    g_shown.clear();
    // The doubled percent sign shows that the callback receives finished text, with "100%%"
    // already turned into "100%".
    object_error_obtrusive(box, "bad %s 100%%", "thing");
    ASSERT_EQ(g_shown.size(), 1u);
    EXPECT_EQ(g_shown[0].patcher, &g_patcher);
    EXPECT_EQ(g_shown[0].x, box);
    EXPECT_EQ(g_shown[0].text, "bad thing 100%");
    EXPECT_TRUE(console_takerows().empty());

    object *outside = make_instance(plain_class());
    object_error_obtrusive(outside, "plain");
    EXPECT_EQ(g_shown.size(), 1u);
    EXPECT_EQ(rows(), (std::vector<Row>{{ERROR, "plain"}}));

    post_setobtrusive(nullptr, show_at_box); // half a model is none
    object_error_obtrusive(box, "ordinary");
    EXPECT_EQ(g_shown.size(), 1u);
    EXPECT_EQ(rows(), (std::vector<Row>{{ERROR, "ordinary"}}));
    // The registration is not tied to the fixture, so it is withdrawn here; otherwise other tests
    // would find a model still in place.
    post_setobtrusive(nullptr, nullptr);
    g_box_in_patcher = nullptr;
    sysmem_freeptr(box);
    sysmem_freeptr(outside);
}

TEST_F(PostTest, ErrorSubscribersReceiveTheErrorAsAtoms)
{
    std::vector<std::string> got1, got2;
    auto *a = static_cast<Listener *>(static_cast<void *>(make_instance(listener_class())));
    auto *b = static_cast<Listener *>(static_cast<void *>(make_instance(listener_class())));
    a->got = &got1;
    b->got = &got2;
    object *src = make_instance(plain_class());

    // Starting from 0 gives the value 1 seen by the listener, and the return to 0, a clear
    // meaning.
    lockout_set(0);
    g_heard.clear();
    error_subscribe(a);
    error_subscribe(b);
    object_error(src, "count %d of %.1f", 3, 2.5);
    error("plain");
    object_warn(src, "warnings are not dispatched");

    // The leading "error" is the selector added by listener_error. An object's error also carries
    // its class name and a colon. The number was formatted as "2.5" and comes back as 2.500000,
    // which shows that it was turned into a float atom.
    std::vector<std::string> want = {"error postplain: count 3 of 2.500000", "error plain"};
    EXPECT_EQ(got1, want);
    EXPECT_EQ(got2, want);
    EXPECT_EQ(g_heard, (std::vector<const void *>{b, a, b, a})); // newest subscriber first
    EXPECT_EQ(a->lockout_seen, 1);                               // raised while subscribers run
    EXPECT_EQ(lockout_get(), 0);                                 // and restored

    error_unsubscribe(a);
    error_unsubscribe(a); // not subscribed any more: nothing
    error("only b");
    EXPECT_EQ(got1.size(), 2u);
    ASSERT_EQ(got2.size(), 3u);
    EXPECT_EQ(got2[2], "error only b");
    error_unsubscribe(b);
    error("nobody");
    EXPECT_EQ(got2.size(), 3u);
    console_takerows();
    sysmem_freeptr(a);
    sysmem_freeptr(b);
    sysmem_freeptr(src);
}

TEST_F(PostTest, ErrorDispatchIsBoundedAndNeverRecurses)
{
    std::vector<std::string> got;
    auto *a = static_cast<Listener *>(static_cast<void *>(make_instance(listener_class())));
    a->got = &got;
    a->repost = true;
    error_subscribe(a);
    std::string many;
    // The numbers 0 to 399 with their spaces take 20 + 270 + 1200 = 1490 characters. That is below
    // the 2047-character cut, so the atom limit alone can shorten the list.
    for (int i = 0; i < 400; ++i)
        many += std::to_string(i) + " ";
    error("%s", many.c_str());
    error_unsubscribe(a);
    ASSERT_EQ(got.size(), 1u); // the error posted by the handler is not sent back
    // 256 atoms at most: "0" .. "255"
    EXPECT_NE(got[0].find(" 255"), std::string::npos);
    EXPECT_EQ(got[0].find(" 256"), std::string::npos);
    auto r = console_takerows();
    // Both errors reach the console, the original first and then the handler's own; only the
    // dispatch to subscribers is held back for the second.
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[1].text.rfind("while handling: 0 1 2", 0), 0u);
    sysmem_freeptr(a);
}
