// Connection nodes: linking and unlinking, the monitor bits, and the monitors
// kept by name as references that the node never frees.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classes_fixture.h"
#include "kernel/messages/inout_internal.h"
#include "kernel/symbols/symbols_internal.h"
#include "support/perstart.h"
#include "tyx/inout.h"

using namespace classes_test;

namespace {

class Dll : public tyxtest::KernelTest {};

// A monitor that records every call of its "peek" method and its own freeing.
struct Watcher {
    object ob;
    std::vector<std::string> *log;
    int tag;
};

int g_watchers_freed = 0;

void *watcher_peek(Watcher *x, symbol *s, void *count, atom *argv)
{
    x->log->push_back(std::to_string(x->tag) + " " + (s ? s->s_name : "?") + " " +
                      std::to_string(reinterpret_cast<intptr_t>(count)) + (argv ? " atoms" : ""));
    return nullptr;
}

void watcher_free(Watcher *) { ++g_watchers_freed; }

mclass *watcher_class()
{
    static tyxtest::PerStart<mclass *> made;
    mclass *c = made.get([] {
        mclass *k = class_new("dll_watcher", nullptr, reinterpret_cast<method>(watcher_free),
                              sizeof(Watcher), nullptr, 0);
        class_addmethod(k, reinterpret_cast<method>(watcher_peek), "peek", A_CANT, 0);
        return k;
    });
    return c;
}

Watcher *watcher(std::vector<std::string> *log, int tag)
{
    auto *w = static_cast<Watcher *>(object_alloc(watcher_class()));
    w->log = log;
    w->tag = tag;
    return w;
}

TEST_F(Dll, NewLinksBeforeItsNextAndFreeingUnlinks)
{
    dll *c = dll_new(nullptr);
    dll *b = dll_new(c);
    dll *a = dll_new(b);
    ASSERT_TRUE(a && b && c);
    EXPECT_STREQ(object_classname(a)->s_name, "dll");
    EXPECT_EQ(a->d_prev, nullptr);
    EXPECT_EQ(a->d_next, b);
    EXPECT_EQ(b->d_prev, a);
    EXPECT_EQ(b->d_next, c);
    EXPECT_EQ(c->d_prev, b);
    EXPECT_EQ(c->d_next, nullptr);
    EXPECT_EQ(b->d_flags, 0);
    EXPECT_EQ(b->d_receiver, nullptr);
    EXPECT_EQ(b->d_method, nullptr);

    freeobject(b); // the middle one: its neighbours now point at each other
    EXPECT_EQ(a->d_next, c);
    EXPECT_EQ(c->d_prev, a);
    freeobject(a); // the first one: the next has no previous any more
    EXPECT_EQ(c->d_prev, nullptr);
    freeobject(c);
    EXPECT_TRUE(rows().empty());
}

TEST_F(Dll, AddingSetsTheBitsRemovingClearsOnlyTheGivenOnes)
{
    enum Op { add, remove };
    struct Case {
        int32_t before;
        Op op;
        t_atom_long bits;
        int32_t after;
    } cases[] = {
        {2, add, 1, 1}, // replaced, not combined
        {0, add, 3, 3},    {5, add, 0, 0},
        {3, remove, 1, 2}, {1, remove, 2, 1}, // bits not set stay clear
        {7, remove, 7, 0},
    };
    g_watchers_freed = 0;
    std::vector<std::string> log;
    Watcher *w = watcher(&log, 1);
    symbol *name = gensym("peek");
    for (const Case &k : cases) {
        dll *n = dll_new(nullptr);
        n->d_flags = k.before;
        if (k.op == add)
            dll_addentry(n, k.bits, name, w);
        else
            dll_removeentry(n, k.bits, name);
        EXPECT_EQ(n->d_flags, k.after)
            << k.before << (k.op == add ? " add " : " remove ") << k.bits;
        freeobject(n);
    }
    EXPECT_EQ(g_watchers_freed, 0);
    freeobject(w);
}

TEST_F(Dll, MonitorsAreToldByNameAndNeverFreedWithTheNode)
{
    g_watchers_freed = 0;
    std::vector<std::string> log;
    Watcher *first = watcher(&log, 1);
    Watcher *second = watcher(&log, 2);
    symbol *peek = gensym("peek");
    atom a[1] = {};
    dll *n = dll_new(nullptr);

    dll_notify(n, peek, ps_int, reinterpret_cast<void *>(1), a); // nothing attached yet
    EXPECT_TRUE(log.empty());

    dll_addentry(n, 1, peek, first);
    dll_notify(n, peek, ps_int, reinterpret_cast<void *>(3), a);
    dll_notify(n, gensym("other"), ps_int, reinterpret_cast<void *>(3), a); // no such entry
    EXPECT_EQ(log, (std::vector<std::string>{"1 int 3 atoms"}));

    dll_addentry(n, 1, peek, second); // replaces the first, which stays alive
    EXPECT_EQ(g_watchers_freed, 0);
    dll_notify(n, peek, ps_list, nullptr, nullptr);
    EXPECT_EQ(log.back(), "2 list 0");

    dll_removeentry(n, 1, peek);
    EXPECT_EQ(g_watchers_freed, 0);
    log.clear();
    dll_notify(n, peek, ps_int, reinterpret_cast<void *>(1), a);
    EXPECT_TRUE(log.empty());

    dll_addentry(n, 1, peek, first);
    freeobject(n); // the node goes, its monitor does not
    EXPECT_EQ(g_watchers_freed, 0);
    freeobject(first);
    freeobject(second);
    EXPECT_EQ(g_watchers_freed, 2);
    EXPECT_TRUE(rows().empty());
}

} // namespace
