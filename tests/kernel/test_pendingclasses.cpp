// Classes made the first time something asks for them: a pending name is
// listed in its place, made once by the first lookup, find or registration of
// any name of its set-up, refuses a second registration as the class would,
// and is gone when its set-up did not make it.
#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "classes_fixture.h"
#include "kernel/objects/classes_internal.h"

using namespace classes_test;

namespace {

struct thing {
    object ob;
};

// One set-up's state: its names, how often it ran, and what it saw of its own
// names while running.
struct setup_state {
    std::string ns, name, alias, unmade;
    int runs = 0;
    mclass *made = nullptr;
    mclass *seen_while_running = reinterpret_cast<mclass *>(1);
};
setup_state s_a, s_b;

mclass *make(setup_state &s)
{
    ++s.runs;
    s.seen_while_running = class_findbyname(gensym(s.ns.c_str()), gensym(s.name.c_str()));
    mclass *c = class_new(s.name.c_str(), nullptr, nullptr, sizeof(thing), nullptr, 0);
    if (class_register(gensym(s.ns.c_str()), c) != 0) {
        class_free(c);
        return nullptr;
    }
    class_alias(c, gensym(s.alias.c_str()));
    s.made = c;
    return c;
}

void setup_a() { make(s_a); }
// B's set-up asks for A's class, which is made first.
void setup_b()
{
    class_findbyname(gensym(s_a.ns.c_str()), gensym(s_a.name.c_str()));
    make(s_b);
}

void prepare(setup_state &s, const char *ns, tyx::classes::pending_setup fn)
{
    s = setup_state{};
    s.ns = ns;
    s.name = unique_name("pending");
    s.alias = unique_name("pending_alias");
    s.unmade = unique_name("pending_unmade");
    for (const std::string *n : {&s.name, &s.alias, &s.unmade})
        ASSERT_EQ(tyx::classes::class_register_pending(gensym(ns), gensym(n->c_str()), fn), 0);
}

std::vector<std::string> names_of(const char *ns)
{
    t_atom_long n = 0;
    symbol **names = nullptr;
    class_namespace_getclassnames(gensym(ns), &n, &names);
    std::vector<std::string> v;
    for (t_atom_long i = 0; i < n; ++i)
        v.emplace_back(names[i]->s_name);
    if (names)
        sysmem_freeptr(names);
    return v;
}

bool listed(const char *ns, const std::string &name)
{
    std::vector<std::string> v = names_of(ns);
    return std::find(v.begin(), v.end(), name) != v.end();
}

using PendingClassesTest = tyxtest::KernelTest;

} // namespace

// Each way of asking makes the class once; listing names alone does not.
TEST_F(PendingClassesTest, TheFirstQueryMakesTheClassOnceAndListsStayAsTheyWere)
{
    using ask_fn = mclass *(*)(symbol * ns, symbol * name);
    const struct {
        const char *what;
        const char *ns;
        ask_fn ask;
        bool by_alias;
    } cases[] = {
        {"getifloaded", "nobox", class_getifloaded, false},
        {"findbyname by alias", "nobox", class_findbyname, true},
        {"findbyname in box", "box", class_findbyname, false},
        {"casefree", "box", class_findbyname_casefree, false},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        prepare(s_a, k.ns, setup_a);
        int waiting = tyx::classes::pending_count();
        std::vector<std::string> before = names_of(k.ns);
        EXPECT_TRUE(listed(k.ns, s_a.unmade));
        EXPECT_EQ(s_a.runs, 0);

        std::string asked = k.by_alias ? s_a.alias : s_a.name;
        if (k.ask == class_findbyname_casefree)
            std::transform(asked.begin(), asked.end(), asked.begin(), ::toupper);
        mclass *c = k.ask(gensym(k.ns), gensym(asked.c_str()));
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(s_a.runs, 1);
        EXPECT_EQ(s_a.seen_while_running, nullptr) << "its own names are not found while made";
        if (!k.by_alias) {
            EXPECT_EQ(c, s_a.made);
        }
        EXPECT_EQ(class_getifloaded(gensym(k.ns), gensym(s_a.name.c_str())), s_a.made);
        mclass *alias = class_getifloaded(gensym(k.ns), gensym(s_a.alias.c_str()));
        ASSERT_NE(alias, nullptr);
        EXPECT_TRUE(alias->c_flags & CLASS_FLAG_ALIAS);
        EXPECT_EQ(class_namespace(s_a.made), gensym(k.ns));
        EXPECT_EQ(s_a.runs, 1);
        // The name its set-up never made is gone, as if never entered.
        EXPECT_EQ(class_getifloaded(gensym(k.ns), gensym(s_a.unmade.c_str())), nullptr);
        EXPECT_FALSE(listed(k.ns, s_a.unmade));
        before.erase(std::find(before.begin(), before.end(), s_a.unmade));
        EXPECT_EQ(names_of(k.ns), before) << "the other names keep their order";
        EXPECT_EQ(tyx::classes::pending_count(), waiting - 3);
    }
    EXPECT_EQ(rows(), std::vector<Row>{});
}

// A registration of a pending name, by a plug-in or by a second pending
// entry, meets the refusal the made class gives.
TEST_F(PendingClassesTest, RegisteringAPendingNameMeetsTheSameRefusal)
{
    prepare(s_a, "box", setup_a);
    mclass *intruder = class_new(s_a.name.c_str(), nullptr, nullptr, sizeof(thing), nullptr, 0);
    EXPECT_EQ(class_register(gensym("box"), intruder), TYX_ERR_DUPLICATE);
    class_free(intruder);
    EXPECT_EQ(s_a.runs, 1);
    EXPECT_EQ(class_findbyname(gensym("box"), gensym(s_a.name.c_str())), s_a.made);

    prepare(s_b, "nobox", setup_b);
    EXPECT_EQ(
        tyx::classes::class_register_pending(gensym("nobox"), gensym(s_b.name.c_str()), setup_a),
        TYX_ERR_DUPLICATE);
    EXPECT_EQ(s_b.runs, 1) << "the second entry asked for the first's class";
    EXPECT_NE(s_b.made, nullptr);
    EXPECT_EQ(tyx::classes::class_register_pending(gensym("nobox"), nullptr, setup_a),
              TYX_ERR_INVALID_PTR);
    EXPECT_EQ(rows(), std::vector<Row>{});
}

// A set-up that asks for another pending class makes that one first; a set-up
// run directly (as its layer's own tests do) fills its pending names.
TEST_F(PendingClassesTest, SetUpsNestAndRunDirectlyFillTheirNames)
{
    prepare(s_a, "nobox", setup_a);
    prepare(s_b, "nobox", setup_b);
    EXPECT_NE(class_findbyname(nullptr, gensym(s_b.name.c_str())), nullptr);
    EXPECT_EQ(s_a.runs, 1);
    EXPECT_EQ(s_b.runs, 1);
    EXPECT_NE(class_getifloaded(nullptr, gensym(s_a.alias.c_str())), nullptr);

    prepare(s_a, "nobox", setup_a);
    tyx::classes::class_setup_now(setup_a);
    EXPECT_EQ(s_a.runs, 1);
    EXPECT_EQ(class_getifloaded(nullptr, gensym(s_a.name.c_str())), s_a.made);
    EXPECT_FALSE(listed("nobox", s_a.unmade));
}

// Lookups on other threads while a set-up is pending all get the one class.
TEST_F(PendingClassesTest, LookupsOnManyThreadsMakeTheClassOnce)
{
    prepare(s_a, "nobox", setup_a);
    std::vector<mclass *> found(4, nullptr);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < found.size(); ++i)
        threads.emplace_back(
            [&found, i] { found[i] = class_getifloaded(nullptr, gensym(s_a.name.c_str())); });
    for (std::thread &t : threads)
        t.join();
    EXPECT_EQ(s_a.runs, 1);
    for (mclass *c : found)
        EXPECT_EQ(c, s_a.made);
}
