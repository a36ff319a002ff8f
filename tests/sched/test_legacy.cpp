// Tables by name, the old box constructor call, and the stubs of older
// interfaces.
#include "sched_support.h"
#include "sched/legacy_internal.h"
#include "support/perstart.h"
#include "tyx/dispatch.h"
#include "tyx/legacy.h"
#include "tyx/registry.h"
#include "tyx/symbols.h"
#include "tyx/tables.h"

#include <vector>

namespace {

struct table {
    // First, so that a table's address is also its object's address, as the s_thing bindings below
    // need.
    object ob;
    t_atom_long *data;
    t_atom_long size;
};

t_atom_long g_data[3] = {4, 5, 6};
// A table handle is the address of a data pointer, so the array needs this variable to point at
// it.
t_atom_long *g_dataptr = g_data;

// Hands out the same handle for every object; only the size differs from table to table.
void *table_gettabhandle(table *, t_atom_long ***h)
{
    *h = &g_dataptr;
    return nullptr;
}
void *table_getsize(table *x, t_atom_long *size)
{
    *size = x->size;
    return nullptr;
}

// Both test classes get the same layout and methods and differ only in name, so a refusal by
// table_get must come from the class name and not from a missing method.
mclass *class_named(const char *name)
{
    mclass *c = class_new(name, nullptr, nullptr, sizeof(table), nullptr, 0);
    class_addmethod(c, TYX_METHOD(table_gettabhandle), "gettabhandle", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(table_getsize), "getsize", A_CANT, 0);
    return c;
}

// object_alloc runs no C++ constructor, so the vector lives in the test and is held by pointer. It
// has to outlive the client.
struct client {
    object ob;
    std::vector<symbol *> *heard;
};

void *client_notify(client *x, symbol *, symbol *msg, void *, void *)
{
    x->heard->push_back(msg);
    return nullptr;
}

class Legacy : public schedtest::Sched {};

} // namespace

TEST_F(Legacy, TableGetAndDirtyFindOnlyATableByName)
{
    static tyxtest::PerStart<mclass *> tables_made;
    mclass *tables = tables_made.get([&] { return class_named("tabledata"); });
    static tyxtest::PerStart<mclass *> other_made;
    mclass *other = other_made.get([&] { return class_named("legacy_nottable"); });
    auto *t = static_cast<table *>(object_alloc(tables));
    t->size = 3;
    auto *o = static_cast<table *>(object_alloc(other));
    symbol *tn = gensym("legacy_table"), *on = gensym("legacy_other"),
           *hook = gensym("legacy_hook");
    // Binds the names by hand: table_get and table_dirty find a table through its symbol's
    // s_thing.
    tn->s_thing = &t->ob;
    on->s_thing = &o->ob;
    static char record[64] = {}; // a name's thing that is no object
    hook->s_thing = reinterpret_cast<object *>(record);

    t_atom_long **h = nullptr;
    t_atom_long size = -7;
    EXPECT_EQ(table_get(tn, &h, &size), 0);
    // ASSERT, because the next line reads through h.
    ASSERT_EQ(h, &g_dataptr);
    EXPECT_EQ((*h)[2], 6);
    EXPECT_EQ(size, 3);
    // Three ways to fail: an object of another class, a thing that is no object, and a name with
    // nothing bound.
    for (symbol *s : {on, hook, gensym("legacy_unbound")}) {
        // The pointer value 1 is only a marker and is never followed; with the -7 it shows that a
        // failed call writes nothing.
        t_atom_long **h2 = reinterpret_cast<t_atom_long **>(1);
        t_atom_long size2 = -7;
        EXPECT_EQ(table_get(s, &h2, &size2), -1) << s->s_name;
        EXPECT_EQ(h2, reinterpret_cast<t_atom_long **>(1)) << "out-arguments untouched";
        EXPECT_EQ(size2, -7);
        EXPECT_EQ(table_dirty(s), -1);
    }

    static tyxtest::PerStart<mclass *> clients_made;
    mclass *clients = clients_made.get([] {
        mclass *c = class_new("legacy_client", nullptr, nullptr, sizeof(client), nullptr, 0);
        class_addmethod(c, TYX_METHOD(client_notify), "notify", A_CANT, 0);
        return c;
    });
    std::vector<symbol *> heard;
    auto *c = static_cast<client *>(object_alloc(clients));
    c->heard = &heard;
    // Registered so that a client can attach and hear its notices. The registered name differs
    // from the bound one: table_dirty is given tn and still reaches the client through t.
    void *reg = object_register(gensym("legacy_ns"), gensym("legacy_tab"), t);
    ASSERT_NE(object_attach_byptr(c, reg), -1);
    EXPECT_EQ(table_dirty(tn), 0);
    EXPECT_EQ(heard, std::vector<symbol *>{gensym("modified")});

    // Symbols outlive the test, so the names are unbound before the objects go.
    tn->s_thing = on->s_thing = hook->s_thing = nullptr;
    object_detach_byptr(c, reg);
    freeobject(c);
    freeobject(reg);
    freeobject(o);
    // Null even for the handle that table_get just gave out.
    EXPECT_EQ(tabfromhandle(&g_dataptr, 3), nullptr);
}

namespace {

std::vector<int> g_made;
void *g_patcher;

// Takes the patcher and eight 16-bit words, the signature patchbox calls. It returns the address
// of g_made so the test can tell that patchbox passes the result on.
void *box_constructor(void *patcher, int16_t a, int16_t b, int16_t c, int16_t d, int16_t e,
                      int16_t f, int16_t g, int16_t h)
{
    g_patcher = patcher;
    g_made = {a, b, c, d, e, f, g, h};
    return &g_made;
}

atom along(t_atom_long v)
{
    atom a{};
    a.a_type = A_LONG;
    a.a_w.w_long = v;
    return a;
}

atom asym(const char *s)
{
    atom a{};
    a.a_type = A_SYM;
    a.a_w.w_sym = gensym(s);
    return a;
}

} // namespace

TEST_F(Legacy, PatchboxReadsEightWordsWithTheirDefaults)
{
    // The first two words count only as a pair: a lone 10 gives 50 50. The third falls back to the
    // 9 passed as patchbox's last argument, later ones to 0. A symbol in fourth place yields 0
    // without shifting the 5 after it, a ninth argument is dropped, and 70000 - 65536 leaves 4464.
    struct {
        std::vector<atom> args;
        std::vector<int> made;
    } cases[] = {
        {{}, {50, 50, 9, 0, 0, 0, 0, 0}},
        {{along(10), asym("x")}, {50, 50, 9, 0, 0, 0, 0, 0}},
        {{along(10)}, {50, 50, 9, 0, 0, 0, 0, 0}},
        {{along(10), along(20), along(30), asym("y"), along(5)}, {10, 20, 30, 0, 5, 0, 0, 0}},
        {{along(1), along(2), asym("z")}, {1, 2, 9, 0, 0, 0, 0, 0}},
        {{along(1), along(2), along(3), along(4), along(5), along(6), along(7), along(8), along(9)},
         {1, 2, 3, 4, 5, 6, 7, 8}},
        {{along(70000), along(-1)}, {4464, -1, 9, 0, 0, 0, 0, 0}}, // kept to 16 bits
    };
    int patcher = 0;
    for (auto &c : cases) {
        // Cleared so that a constructor that was not called cannot pass with the last row's words.
        g_made.clear();
        void *r = patchbox(&patcher, reinterpret_cast<method>(box_constructor),
                           int16_t(c.args.size()), c.args.data(), 9);
        EXPECT_EQ(r, &g_made);
        EXPECT_EQ(g_patcher, &patcher);
        EXPECT_EQ(g_made, c.made);
    }
    // Without a constructor there is nothing to call, and the result is null.
    EXPECT_EQ(patchbox(&patcher, nullptr, 0, nullptr, 0), nullptr);
}

TEST_F(Legacy, StubsSayTheyAreGone)
{
    EXPECT_EQ(ed_new(nullptr), nullptr);
    ed_settext(nullptr, nullptr, 0);
    ed_vis(nullptr);
    off_tooff(nullptr);
    // This call and app_quit post nothing, and app_quit returns for both arguments, so the test
    // goes on. The list below must match exactly, so a row from either would fail it.
    collective_load("x", 0, 0);
    app_quit(1);
    app_quit(0);
    EXPECT_EQ(tyxtest::rows(), (std::vector<tyxtest::Row>{
                                   {tyxtest::ERROR, "ed_new: no longer supported"},
                                   {tyxtest::ERROR, "ed_settext: no longer supported"},
                                   {tyxtest::ERROR, "ed_vis: no longer supported"},
                                   {tyxtest::BUG, "off_tooff: not supported"},
                               }));
}
