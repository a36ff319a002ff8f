// Patcher kinds, subpatchers, the old patcher constructor and the walk over
// every patcher of every window, with small window, view and patcher
// classes standing in for the shell's and the patcher model's.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "classes_fixture.h"
#include "kernel/objects/classes_hooks.h"
#include "kernel/objects/classes_internal.h"
#include "kernel/objects/traversal_internal.h"
#include "support/perstart.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/hashtab.h"

using namespace classes_test;

namespace {

class Traversal : public tyxtest::KernelTest {};

// ---- a patcher: its boxes' subpatchers, the box holding it, its parent

struct fake_patcher {
    object ob;
    std::vector<fake_patcher *> *children;
    void *box;            // the box that holds it, or null
    fake_patcher *parent; // or null
    const char *name;
};

void fp_free(fake_patcher *x) { delete x->children; }

// A top-level patcher answers itself as its subpatcher 0.
void *fp_subpatcher(fake_patcher *x, t_atom_long index, void *) { return index == 0 ? x : nullptr; }

void fp_getparent(fake_patcher *x, void **out) { *out = x->parent; }
void fp_getvnewobj(fake_patcher *x, void **out) { *out = x->box; }

// What the patcher model's walk does: enter, call, and while the call answers
// 0 go on through the subpatchers.
void walk_unique(fake_patcher *x, t_atom_long (*fn)(void *, void *), void *arg, hashtab *visited,
                 void **result)
{
    void *seen = nullptr;
    if (hashtab_lookup(visited, reinterpret_cast<symbol *>(x), &seen) == 0)
        return;
    hashtab_store(visited, reinterpret_cast<symbol *>(x), x);
    if (t_atom_long r = fn(x, arg)) {
        if (!*result)
            *result = reinterpret_cast<void *>(intptr_t(r));
        return;
    }
    for (fake_patcher *c : *x->children)
        walk_unique(c, fn, arg, visited, result);
}

mclass *patcher_class(bool with_traverse)
{
    auto make = [](const char *name, bool traverse) {
        mclass *c = class_new(name, nullptr, reinterpret_cast<method>(fp_free),
                              sizeof(fake_patcher), nullptr, 0);
        class_addmethod(c, reinterpret_cast<method>(fp_subpatcher), "subpatcher", A_CANT, 0);
        class_addmethod(c, reinterpret_cast<method>(fp_getparent), "getparent", A_CANT, 0);
        class_addmethod(c, reinterpret_cast<method>(fp_getvnewobj), "getvnewobj", A_CANT, 0);
        if (traverse)
            class_addmethod(c, reinterpret_cast<method>(walk_unique), "traverseunique", A_CANT, 0);
        class_register(gensym("nobox"), c);
        return c;
    };
    static tyxtest::PerStart<mclass *> a_made;
    mclass *a = a_made.get([&] { return make("tv_patcher", true); });
    static tyxtest::PerStart<mclass *> b_made;
    mclass *b = b_made.get([&] { return make("tv_patcher_nowalk", false); });
    return with_traverse ? a : b;
}

fake_patcher *new_patcher(const char *name, fake_patcher *parent = nullptr, bool walk = true)
{
    auto *x = static_cast<fake_patcher *>(object_alloc(patcher_class(walk)));
    x->children = new std::vector<fake_patcher *>;
    x->name = name;
    x->parent = parent;
    if (parent)
        parent->children->push_back(x);
    return x;
}

// ---- a view: its subpatcher 0 is the patcher it shows, also its "patcher"

struct fake_view {
    object ob;
    object *patcher;
};

void *fv_subpatcher(fake_view *x, t_atom_long index, void *)
{
    return index == 0 ? x->patcher : nullptr;
}

mclass *view_class()
{
    static tyxtest::PerStart<mclass *> made;
    mclass *c = made.get([] {
        mclass *k = class_new("tv_view", nullptr, nullptr, sizeof(fake_view), nullptr, 0);
        class_addmethod(k, reinterpret_cast<method>(fv_subpatcher), "subpatcher", A_CANT, 0);
        class_addattr(k, attr_offset_new("patcher", gensym("object"), 0, nullptr, nullptr,
                                         offsetof(fake_view, patcher)));
        class_register(gensym("nobox"), k);
        return k;
    });
    return c;
}

// ---- the window class: "iterate" over the shown objects, last to first

std::vector<void *> g_windows; // the associated object of each window, first to last

using step_fn = t_atom_long (*)(void *assoc, void *arg, void *window);

void *windows_iterate(void *, step_fn fn, void *arg)
{
    for (size_t i = g_windows.size(); i-- > 0;)
        if (fn(g_windows[i], arg, nullptr))
            break;
    return nullptr;
}

void ensure_window_class()
{
    // The window class of the shell, when the system has it, lends its
    // place: its "iterate" gives way to the test's.
    static tyxtest::PerStart<mclass *> made;
    mclass *c = made.get([] {
        mclass *k = class_getifloaded(gensym("nobox"), gensym("jwind"));
        if (!k) {
            k = class_new("jwind", nullptr, nullptr, sizeof(object), nullptr, 0);
            class_register(gensym("nobox"), k);
        }
        class_addmethod(k, reinterpret_cast<method>(windows_iterate), "iterate", A_CANT, 0);
        return k;
    });
    (void)c;
}

struct visits {
    std::vector<std::string> names;
    std::string stop_at;
};

t_atom_long note(void *p, void *arg)
{
    auto *v = static_cast<visits *>(arg);
    const char *name = static_cast<fake_patcher *>(p)->name;
    v->names.push_back(name);
    return v->stop_at == name ? 1 : 0;
}

std::vector<std::string> each(const std::string &stop_at = "")
{
    visits v;
    v.stop_at = stop_at;
    patcher_eachdo(note, &v);
    return v.names;
}

} // namespace

TEST_F(Traversal, KindsOfObjectGoByClassName)
{
    struct {
        const char *cls;
        t_atom_long patcher, bpatcher, newex;
    } cases[] = {
        {"jpatcher", 1, 0, 0}, {"bpatcher", 0, 1, 0}, {"newobj", 0, 0, 1}, {"tv_other", 0, 0, 0}};
    for (const auto &k : cases) {
        mclass *c = class_new(k.cls, nullptr, nullptr, sizeof(object), nullptr, 0);
        object *x = make_instance(c);
        EXPECT_EQ(ispatcher(x), k.patcher) << k.cls;
        EXPECT_EQ(isbpatcher(x), k.bpatcher) << k.cls;
        EXPECT_EQ(isnewex(x), k.newex) << k.cls;
        object_free(x);
        class_free(c);
    }
    EXPECT_EQ(ispatcher(nullptr), 0);
    EXPECT_EQ(isbpatcher(nullptr), 0);
    EXPECT_EQ(isnewex(nullptr), 0);
    helpstring(nullptr, "nothing happens");
}

namespace {

void *gimmeback_subpatcher(object *x, symbol *, t_atom_long argc, atom *argv, atom *rv)
{
    if (argc == 1 && atom_getlong(argv) == 2)
        atom_setobj(rv, x);
    return nullptr;
}

} // namespace

TEST_F(Traversal, SubpatchersByEitherKindOfMethod)
{
    mclass *plain = class_new("tv_plain", nullptr, nullptr, sizeof(object), nullptr, 0);
    object *x = make_instance(plain);
    t_atom_long index = 4;
    EXPECT_EQ(object_subpatcher(x, &index, nullptr), nullptr);
    EXPECT_EQ(index, 4); // no "subpatcher" method: the index stays

    mclass *typed = class_new("tv_typed", nullptr, nullptr, sizeof(object), nullptr, 0);
    class_addmethod(typed, reinterpret_cast<method>(gimmeback_subpatcher), "subpatcher",
                    A_GIMMEBACK, 0);
    object *y = make_instance(typed);
    index = 0;
    std::vector<void *> got;
    for (int i = 0; i < 4; i++)
        got.push_back(object_subpatcher(y, &index, nullptr));
    EXPECT_EQ(got, (std::vector<void *>{nullptr, nullptr, y, nullptr}));
    EXPECT_EQ(index, 4);

    fake_patcher *p = new_patcher("p");
    index = 0;
    EXPECT_EQ(object_subpatcher(p, &index, nullptr), p);
    EXPECT_EQ(object_subpatcher(p, &index, nullptr), nullptr);
    EXPECT_EQ(index, 2);

    object_free(p);
    object_free(x);
    object_free(y);
    class_free(plain);
    class_free(typed);
}

TEST_F(Traversal, APatcherInTwoWindowsIsVisitedOnce)
{
    ensure_window_class();
    fake_patcher *top = new_patcher("top");
    fake_patcher *sub = new_patcher("sub", top);
    fake_patcher *other = new_patcher("other");
    fake_patcher *deep = new_patcher("deep", other);
    auto *view = static_cast<fake_view *>(object_alloc(view_class()));
    view->patcher = &top->ob;

    // top shown twice (once through a view), its subpatcher in a window of
    // its own, and another patcher: each patcher once, windows last to first
    g_windows = {top, sub, other, view};
    EXPECT_EQ(each(), (std::vector<std::string>{"top", "sub", "other", "deep"}));

    // a nonzero result stops below that patcher, and the next window goes on
    EXPECT_EQ(each("top"), (std::vector<std::string>{"top", "other", "deep"}));
    EXPECT_EQ(each("other"), (std::vector<std::string>{"top", "sub", "other"}));

    // a patcher held by a box is reached only through the patcher holding it
    int box = 0;
    deep->box = &box;
    deep->parent = nullptr;
    g_windows = {deep};
    EXPECT_TRUE(each().empty());

    g_windows.clear();
    EXPECT_TRUE(each().empty());
    for (void *o : {(void *)view, (void *)top, (void *)sub, (void *)other, (void *)deep})
        object_free(o);
}

namespace {

std::vector<void *> g_hooked;

void hook_walk(object *patcher, t_atom_long (*fn)(void *, void *), void *arg, hashtab *visited,
               void **result)
{
    g_hooked.push_back(patcher);
    walk_unique(reinterpret_cast<fake_patcher *>(patcher), fn, arg, visited, result);
}

} // namespace

TEST_F(Traversal, PatchersWithoutTheMethodAreWalkedByThePatcherModel)
{
    ensure_window_class();
    fake_patcher *p = new_patcher("plain", nullptr, false);
    fake_patcher *q = new_patcher("inner", p, false);
    g_windows = {p};
    EXPECT_TRUE(each().empty()); // nothing registered: nothing walked

    auto before = tyx::hooks::set_traverse_unique(hook_walk);
    EXPECT_EQ(each(), (std::vector<std::string>{"plain", "inner"}));
    EXPECT_EQ(g_hooked, (std::vector<void *>{p}));
    tyx::hooks::set_traverse_unique(before);
    g_hooked.clear();
    g_windows.clear();
    object_free(q);
    object_free(p);
}

TEST_F(Traversal, OldPatcherLinesTakeTheWaitingPatcher)
{
    symbol *po = gensym("#PO");
    object waiting{};
    po->s_thing = &waiting;
    EXPECT_EQ(vpatcher_new(10, 20, 110, 220, 0), &waiting);
    EXPECT_EQ(po->s_thing, nullptr);
}
