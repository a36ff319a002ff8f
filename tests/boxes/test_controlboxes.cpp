// The control boxes made through the new-object receiver: print's lines and
// console names, error boxes newest first and their 256 atoms, the load boxes'
// bangs; and the load-time queue: order, "clean", clearing, freeing while it
// runs, and a load inside a run.
#include "boxes/boxes_fixture.h"
#include "boxes/loadqueue_internal.h"
#include "kernel/console/post_internal.h"
#include "support/perstart.h"

#include <iterator>

using namespace boxtest;

namespace {

// A box made as an object box's text makes it: a typed message to "#N".
void *made(const char *text)
{
    std::vector<atom> av = parse(text);
    if (av.empty() || av[0].a_type != A_SYM)
        return nullptr;
    return typedmess(gensym("#N")->s_thing, av[0].a_w.w_sym, int16_t(av.size() - 1), av.data() + 1);
}

class ControlBoxes : public BoxesTest {};

std::vector<std::string> named_rows()
{
    std::vector<std::string> out;
    for (const ConsoleRow &r : console_takerows()) {
        std::string row = r.name;
        row += ": ";
        row += r.text;
        out.push_back(row);
    }
    return out;
}

TEST_F(ControlBoxes, PrintPostsEachMessageAsTextUnderItsName)
{
    Box p(made("print")), five(made("print 5")), fmt(made("print %s"));
    ASSERT_TRUE(p && five && fmt);
    p.send("bang").send("7").send_float(0.5).send("foo 1 2.5").send("foo").send("list 1 two 3");
    five.send("1 2");
    fmt.send("%d%n");
    EXPECT_EQ(named_rows(), (std::vector<std::string>{"print: bang", "print: 7", "print: 0.500000",
                                                      "print: foo 1 2.5", "print: foo ",
                                                      "print: 1 two 3", "5: 1 2", "%s: %d%n "}));
    EXPECT_EQ(p.assist(1, 0), " Anything to be Printed in Tyx Window");
}

TEST_F(ControlBoxes, ErrorBoxesGetEveryErrorNewestFirst)
{
    Box early(made("error 1")), late(made("error")), off(made("error 1"));
    ASSERT_TRUE(early && late && off);
    late.send("1");
    off.send("0");
    Box p(made("print"));
    console_takerows();
    object_error(p.get(), "%s", "it broke 7 times");
    EXPECT_EQ(late.take(), Log{"0: error print: it broke 7 times"});
    EXPECT_EQ(early.take(), Log{"0: error print: it broke 7 times"});
    EXPECT_TRUE(off.take().empty()) << "unsubscribed";
    console_takerows();
}

TEST_F(ControlBoxes, ALaterErrorBoxHearsBeforeAnEarlierOne)
{
    // Each error box prints what it hears, so the console shows the order.
    void *a = made("error 1"), *b = made("error 1");
    void *pa = made("print a"), *pb = made("print b");
    ASSERT_TRUE(a && b && pa && pb);
    outlet_add(outlet_nth(a, 0), pa);
    outlet_add(outlet_nth(b, 0), pb);
    error("%s", "ordered");
    EXPECT_EQ(named_rows(),
              (std::vector<std::string>{": ordered", "b: error ordered", "a: error ordered"}));
    for (void *x : {a, b, pa, pb})
        freeobject(x);
}

// At most 256 atoms reach the error boxes: the poster's name and the first
// 255 words of a longer line.
TEST_F(ControlBoxes, ALongErrorLineReachesTheBoxesCutTo256Atoms)
{
    Box e(made("error 1"));
    Box p(made("print"));
    std::string text;
    for (int i = 0; i < 300; ++i) {
        text += 'w';
        text += std::to_string(i);
        text += ' ';
    }
    object_error(p.get(), "%s", text.c_str());
    Log got = e.take();
    ASSERT_EQ(got.size(), 1u);
    std::istringstream words(got[0]);
    std::vector<std::string> w{std::istream_iterator<std::string>(words), {}};
    ASSERT_EQ(w.size(), 2u + 256u); // "0:", "error", then the atoms
    EXPECT_EQ(w[2], "print:");
    EXPECT_EQ(w.back(), "w254");
}

TEST_F(ControlBoxes, LoadBoxesBangAtTheirMoments)
{
    Box l(made("loadbang")), c(made("closebang")), f(made("freebang"));
    ASSERT_TRUE(l && c && f);
    EXPECT_EQ(inlet_count(l.get()), 1);
    EXPECT_EQ(inlet_count(c.get()), 0) << "no leftmost inlet";
    EXPECT_EQ(inlet_count(f.get()), 0);
    object_method(l.get(), gensym("loadbang"), nullptr);
    l.send("bang");
    object_method(c.get(), gensym("bang"));
    object_method(f.get(), gensym("freebang"));
    EXPECT_EQ(l.take(), (Log{"0: bang", "0: bang"}));
    EXPECT_EQ(c.take(), Log{"0: bang"});
    EXPECT_EQ(f.take(), Log{"0: bang"});
    EXPECT_EQ(l.assist(1, 0), " Outputs bang When Patcher Window is Loaded");
    EXPECT_EQ(f.assist(2, 0), " Sends bang When Patcher Is Freed");
}

// ---- the load-time queue, with objects that answer its two messages

struct qobj {
    object ob;
    object *next;
    const char *name;
    std::vector<std::string> *log;
    void (*onload)(qobj *);
};

void q_set(qobj *x, object *n) { x->next = n; }
void q_get(qobj *x, object **n) { *n = x->next; }
void q_loadbang(qobj *x)
{
    x->log->push_back(std::string(x->name) + " loadbang");
    if (x->onload)
        x->onload(x);
}
void q_clean(qobj *x) { x->log->push_back(std::string(x->name) + " clean"); }
void q_free(qobj *x) { loadbang_deleteobject(x); }

mclass *q_class()
{
    static tyxtest::PerStart<mclass *> made;
    mclass *c = made.get([] {
        mclass *k = class_new("ctl_queued", nullptr, TYX_METHOD(q_free), sizeof(qobj), nullptr, 0);
        class_addmethod(k, TYX_METHOD(q_set), "setnextloadbang", A_CANT, 0);
        class_addmethod(k, TYX_METHOD(q_get), "getnextloadbang", A_CANT, 0);
        class_addmethod(k, TYX_METHOD(q_loadbang), "loadbang", 0);
        class_addmethod(k, TYX_METHOD(q_clean), "clean", 0);
        return k;
    });
    return c;
}

std::vector<std::string> g_qlog;
qobj *g_victim = nullptr;

qobj *qnew(const char *name, void (*onload)(qobj *) = nullptr)
{
    auto *x = static_cast<qobj *>(object_alloc(q_class()));
    x->next = nullptr;
    x->name = name;
    x->log = &g_qlog;
    x->onload = onload;
    return x;
}

class LoadQueue : public BoxesTest {
protected:
    void SetUp() override
    {
        BoxesTest::SetUp();
        loadbang_clearqueue();
        g_qlog.clear();
    }
};

TEST_F(LoadQueue, RunsOldestFirstEachLoadbangThenClean)
{
    qobj *a = qnew("a"), *b = qnew("b");
    loadbang_queueobject(a);
    loadbang_queueobject(b);
    loadbang_dequeue();
    EXPECT_EQ(g_qlog, (std::vector<std::string>{"a loadbang", "a clean", "b loadbang", "b clean"}));
    g_qlog.clear();
    loadbang_dequeue();
    EXPECT_TRUE(g_qlog.empty()) << "the run empties the queue";
    freeobject(a);
    freeobject(b);
}

TEST_F(LoadQueue, ClearingDuringARunIsIgnoredAndClearingDropsTheQueue)
{
    qobj *a = qnew("a", [](qobj *) { loadbang_clearqueue(); }), *b = qnew("b");
    loadbang_queueobject(a);
    loadbang_queueobject(b);
    loadbang_dequeue();
    EXPECT_EQ(g_qlog, (std::vector<std::string>{"a loadbang", "a clean", "b loadbang", "b clean"}));
    g_qlog.clear();
    loadbang_queueobject(a);
    loadbang_clearqueue();
    loadbang_dequeue();
    EXPECT_TRUE(g_qlog.empty());
    freeobject(a);
    freeobject(b);
}

// An object freed by what a loadbang does leaves the run: it is sent
// nothing, and the rest still runs; one freed in its own loadbang gets no
// "clean".
TEST_F(LoadQueue, AnObjectFreedWhileTheQueueRunsIsSentNothingMore)
{
    g_victim = qnew("b");
    qobj *a = qnew("a", [](qobj *) {
        freeobject(g_victim);
        g_victim = nullptr;
    });
    qobj *c = qnew("c", [](qobj *self) { freeobject(self); });
    qobj *d = qnew("d");
    for (qobj *x : {a, g_victim, c, d})
        loadbang_queueobject(x);
    loadbang_dequeue();
    EXPECT_EQ(g_qlog, (std::vector<std::string>{"a loadbang", "a clean", "c loadbang", "d loadbang",
                                                "d clean"}));
    freeobject(a);
    freeobject(d);
}

// A load inside a loadbang queues its own objects and runs them then and
// there; objects queued outside any load during a run are dropped.
TEST_F(LoadQueue, ALoadInsideARunRunsItsOwnObjects)
{
    static qobj *inner = nullptr;
    inner = qnew("inner");
    qobj *a = qnew("a", [](qobj *) {
        loadbang_clearqueue(); // the nested load's start
        loadbang_queueobject(inner);
        loadbang_dequeue(); // and its end
    });
    qobj *b = qnew("b");
    loadbang_queueobject(a);
    loadbang_queueobject(b);
    loadbang_dequeue();
    EXPECT_EQ(g_qlog, (std::vector<std::string>{"a loadbang", "inner loadbang", "inner clean",
                                                "a clean", "b loadbang", "b clean"}));
    freeobject(inner);
    freeobject(a);
    freeobject(b);
}

} // namespace

namespace {

// A subscriber that frees another when it hears an error, as an error box
// whose output deletes a box would.
struct freer {
    object ob;
    void *victim;
    int *heard;
};

void freer_error(freer *x, symbol *, t_atom_long, atom *)
{
    ++*x->heard;
    if (x->victim) {
        void *v = x->victim;
        x->victim = nullptr;
        freeobject(v);
    }
}

void freer_free(freer *x) { error_unsubscribe(x); }

freer *freer_new(void *victim, int *heard)
{
    static tyxtest::PerStart<mclass *> made;
    mclass *c = made.get([] {
        mclass *k =
            class_new("ctl_freer", nullptr, TYX_METHOD(freer_free), sizeof(freer), nullptr, 0);
        class_addmethod(k, TYX_METHOD(freer_error), "error", A_GIMME, 0);
        return k;
    });
    auto *x = static_cast<freer *>(object_alloc(c));
    x->victim = victim;
    x->heard = heard;
    error_subscribe(x);
    return x;
}

} // namespace

TEST_F(ControlBoxes, ASubscriberFreedByAnEarlierOnesHandlingHearsNothing)
{
    int heard_victim = 0, heard_killer = 0;
    freer *victim = freer_new(nullptr, &heard_victim);
    freer *killer = freer_new(victim, &heard_killer); // newer: hears first
    error("%s", "one");
    EXPECT_EQ(heard_killer, 1);
    EXPECT_EQ(heard_victim, 0);
    freeobject(killer);
    console_takerows();
}
