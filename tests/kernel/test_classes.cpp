// Classes: the message list and its header, adding and replacing methods, the
// method table of large classes, registration in namespaces, lookup by name,
// aliases, per-class tables, and freeing objects.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "classes_fixture.h"
#include "kernel/messages/dispatch_internal.h"
#include "kernel/messages/lockout_internal.h"
#include "kernel/objects/classes_hooks.h"
#include "kernel/objects/classes_internal.h"
#include "kernel/objects/hooks.h"
#include "support/failpoints.h"
#include "tyx/lockout.h"
#include "tyx/post.h"

using namespace classes_test;

namespace {

// The object header must stay the first member: the tests cast between thing and object pointers,
// and the kernel reads the header at the start of the block.
struct thing {
    object ob;
    t_atom_long a;
    t_atom_long b;
};

// These stubs do nothing; the tests tell them apart by comparing the function pointers stored in
// message entries.
void *fn_a(thing *) { return nullptr; }
void *fn_b(thing *) { return nullptr; }
void *new_thing(symbol *, t_atom_long, atom *) { return nullptr; }

// Makes an unregistered class. The stem goes through unique_name so that tests which register
// their class do not meet a name already taken. Without a freefun the class has no free function
// of its own.
mclass *new_class(const std::string &stem, method freefun = nullptr)
{
    return class_new(unique_name(stem).c_str(), TYX_METHOD(new_thing), freefun, sizeof(thing),
                     nullptr, A_GIMME, 0);
}

using ClassesTest = tyxtest::KernelTest;

} // namespace

TEST_F(ClassesTest, NewClassHasHeaderClassnameAndTerminator)
{
    mclass *c = new_class("fresh");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->c_filename, c->c_sym);
    // The count covers the whole list, not just methods: a header entry at 0, "classname" at 1 and
    // the terminator at 2. Each method added to the list raises it by one.
    EXPECT_EQ(c->c_messcount, 3);
    EXPECT_EQ(c->c_size, static_cast<int32_t>(sizeof(thing)));
    ASSERT_NE(c->c_newmess, nullptr);
    EXPECT_EQ(c->c_newmess->m_sym, c->c_sym);
    EXPECT_EQ(c->c_newmess->m_fun, TYX_METHOD(new_thing));
    EXPECT_EQ(c->c_newmess->m_type[0], A_GIMME);
    // A zero byte ends the argument types, which is why other tests can read m_type as a C string.
    EXPECT_EQ(c->c_newmess->m_type[1], 0);

    object *x = make_instance(c);
    EXPECT_EQ(object_class(x), c);
    EXPECT_EQ(object_classname(x), c->c_sym);
    EXPECT_TRUE(object_classname_compare(x, c->c_sym));
    uint32_t mark;
    // An object's o_messlist points one entry past the class header, at "classname", so the header
    // is at index -1. The mark lies in its type bytes and is copied out with memcpy, as a char
    // array may not be read through a uint32_t pointer.
    std::memcpy(&mark, (x->o_messlist - 1)->m_type, sizeof mark);
    EXPECT_EQ(mark, TYX_CLASS_MARK_OBEX);
    EXPECT_EQ(x->o_messlist[0].m_sym, gensym("classname"));
    EXPECT_EQ(x->o_messlist[0].m_type[0], A_CANT);
    EXPECT_EQ(x->o_messlist[1].m_sym, nullptr);

    // Null objects are accepted here: the class is null, but the name is still a symbol that can
    // be used.
    EXPECT_EQ(object_class(nullptr), nullptr);
    EXPECT_EQ(object_classname(nullptr), gensym(""));
    // The object goes before its class because its o_messlist points into the class's message
    // list.
    freeobject(x);
    class_free(c);
}

TEST_F(ClassesTest, AddMethodAppendsAndReplacesInPlace)
{
    mclass *c = new_class("methods");
    EXPECT_EQ(class_addmethod(nullptr, TYX_METHOD(fn_a), "a", 0), TYX_ERR_INVALID_PTR);
    ASSERT_EQ(class_addmethod(c, TYX_METHOD(fn_a), "a", A_LONG, A_FLOAT, 0), 0);
    ASSERT_EQ(class_addmethod(c, TYX_METHOD(fn_b), "b", 0), 0);
    // 3 entries of a new class plus 2 methods. New methods go in before the terminator: "a" at 2,
    // "b" at 3, and the null symbol moves from 2 to 4.
    ASSERT_EQ(c->c_messcount, 5);
    EXPECT_EQ(c->c_messlist[2].m_sym, gensym("a"));
    EXPECT_EQ(std::string(c->c_messlist[2].m_type), std::string({A_LONG, A_FLOAT}));
    EXPECT_EQ(c->c_messlist[3].m_sym, gensym("b"));
    EXPECT_EQ(c->c_messlist[4].m_sym, nullptr);

    // Adding a selector that is already there overwrites its entry: the count stays 5, "a" keeps
    // index 2, and both its function and its types change, from long and float to a single symbol.
    ASSERT_EQ(class_addmethod(c, TYX_METHOD(fn_b), "a", A_SYM, 0), 0);
    EXPECT_EQ(c->c_messcount, 5);
    EXPECT_EQ(c->c_messlist[2].m_sym, gensym("a"));
    EXPECT_EQ(c->c_messlist[2].m_fun, TYX_METHOD(fn_b));
    EXPECT_EQ(std::string(c->c_messlist[2].m_type), std::string({A_SYM}));
    // The method object kept for the selector is the new one.
    void *mo = class_getmethod_object(c, gensym("a"));
    ASSERT_NE(mo, nullptr);
    EXPECT_EQ(method_object_getmethod(mo), TYX_METHOD(fn_b));
    class_free(c);
}

namespace {

// Takes a long after the object, matching the A_LONG it is registered with.
void *fn_n(thing *, t_atom_long) { return nullptr; }

// One function per index, so that every selector's entry can be told apart.
template <int I> void *fn_i(thing *) { return reinterpret_cast<void *>(I); }
// Expands the index pack into a vector in which element i is fn_i<i>, so a lookup that returns the
// wrong entry shows up as a wrong function.
template <int... I> std::vector<method> functions(std::integer_sequence<int, I...>)
{
    return {TYX_METHOD(fn_i<I>)...};
}

} // namespace

TEST_F(ClassesTest, LargeAndSmallClassesResolveEverySelectorAlike)
{
    std::vector<method> fns = functions(std::make_integer_sequence<int, 30>{});
    // The sizes sit on both sides of the limit of 20 list entries. 17 methods make 17 + 3 = 20,
    // still answered from the list; 18 make 21, answered from the method table.
    for (int n : {5, 17, 18, 30}) {
        SCOPED_TRACE(n);
        mclass *c = new_class("sized");
        for (int i = 0; i < n; ++i)
            class_addmethod(c, fns[static_cast<size_t>(i)], ("sel" + std::to_string(i)).c_str(),
                            A_LONG, 0);
        ASSERT_EQ(class_register(nullptr, c), 0);
        EXPECT_EQ(c->c_messcount, n + 3);
        for (int i = 0; i < n; ++i) {
            symbol *s = gensym(("sel" + std::to_string(i)).c_str());
            messlist *m = class_fastmess(c, s);
            ASSERT_NE(m, nullptr) << s->s_name;
            EXPECT_EQ(m->m_sym, s);
            EXPECT_EQ(m->m_fun, fns[static_cast<size_t>(i)]);
            EXPECT_EQ(m->m_type[0], A_LONG);
            // Large classes answer from the method table, small ones from the list.
            bool from_list = m == &c->c_messlist[i + 2];
            // Comparing addresses shows which store answered: method i sits at c_messlist[i + 2],
            // after the header and "classname", while a table entry lies at another address.
            EXPECT_EQ(from_list, n + 3 <= 20);
        }
        EXPECT_EQ(class_fastmess(c, gensym("classname"))->m_fun, TYX_METHOD(object_classname));
        EXPECT_EQ(class_fastmess(c, gensym("nosuch")), nullptr);
    }
}

// A registered large class answers a selector its table lacks without a scan
// of its list; whatever allocation fails while a method is added afterwards,
// a method reported as added is found, through the list when the table did
// not get it.
TEST_F(ClassesTest, ALargeClassFindsEveryMethodItWasGivenWhateverFails)
{
    TYX_NEEDS_FAILPOINTS();
    std::vector<method> fns = functions(std::make_integer_sequence<int, 30>{});
    // 25 methods make 28 list entries, above the limit of 20, so registration builds the method
    // table. The function makes a new class at each call.
    auto make = [&] {
        mclass *c = new_class("complete");
        for (int i = 0; i < 25; ++i)
            class_addmethod(c, fns[static_cast<size_t>(i)], ("m" + std::to_string(i)).c_str(),
                            A_LONG, 0);
        EXPECT_EQ(class_register(nullptr, c), 0);
        return c;
    };
    mclass *c = make();
    // While this flag is set the table holds every method, so a miss there is final and the list
    // need not be scanned.
    EXPECT_TRUE(c->c_flags & tyx::classes::kClassFlagTableComplete);
    EXPECT_EQ(class_fastmess(c, gensym("nosuch")), nullptr);
    EXPECT_EQ(class_fastmess(c, gensym("classname"))->m_fun, TYX_METHOD(object_classname));
    // A method added after registration must reach the table too, or the complete flag would make
    // lookups miss it.
    ASSERT_EQ(class_addmethod(c, fns[25], "late", A_LONG, 0), 0);
    ASSERT_NE(class_fastmess(c, gensym("late")), nullptr);
    EXPECT_EQ(class_fastmess(c, gensym("late"))->m_fun, fns[25]);

    int added = 0, listed_only = 0;
    // Each round fails a different allocation during one add, on a class of its own so that damage
    // from one round cannot affect the next. Once nth is beyond the number of allocations the add
    // makes, it simply succeeds.
    for (long nth = 1; nth <= 12; ++nth) {
        SCOPED_TRACE(nth);
        mclass *k = make();
        t_max_err r;
        {
            // The inner block ends the forced failure before the lookups, which must work under
            // normal conditions.
            Failing f(tyx::failpoints::site::alloc, nth);
            r = class_addmethod(k, fns[26], "after", A_LONG, 0);
        }
        // An add that reports an error promises nothing about the method, so such rounds are not
        // checked further.
        if (r != 0)
            continue;
        ++added;
        // The add succeeded but the table did not get the method. Clearing the flag is what sends
        // lookups that miss in the table on to the list.
        if (!(k->c_flags & tyx::classes::kClassFlagTableComplete))
            ++listed_only;
        messlist *m = class_fastmess(k, gensym("after"));
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->m_fun, fns[26]);
        // A failed table insert must not lose the older methods, nor make an unknown selector
        // resolve.
        EXPECT_EQ(class_fastmess(k, gensym("m3"))->m_fun, fns[3]);
        EXPECT_EQ(class_fastmess(k, gensym("nosuch")), nullptr);
    }
    // Guards against an empty proof: the loop must have met at least one successful add, and at
    // least one that fell back to the list.
    EXPECT_GT(added, 0);
    EXPECT_GT(listed_only, 0);
}

TEST_F(ClassesTest, MethodsKeptOnlyInTheTableAreStillDispatched)
{
    mclass *c = new_class("tableonly");
    // The flag has to be set before the method is added, since class_addmethod acts on it: the
    // count stays at 3, so the list never gets "n" and a lookup depends on the table alone.
    c->c_flags |= CLASS_FLAG_METHODS_ONLY_IN_TABLE;
    ASSERT_EQ(class_addmethod(c, TYX_METHOD(fn_n), "n", A_LONG, 0), 0);
    EXPECT_EQ(c->c_messcount, 3);
    ASSERT_EQ(class_register(nullptr, c), 0);
    messlist *m = class_fastmess(c, gensym("n"));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->m_fun, TYX_METHOD(fn_n));
}

TEST_F(ClassesTest, RegistrationResults)
{
    EXPECT_EQ(class_register(nullptr, nullptr), TYX_ERR_INVALID_PTR);
    // The duplicate rule is tried in both built-in namespaces and in one made up on the spot.
    for (const char *ns : {"nobox", "box", "someother"}) {
        SCOPED_TRACE(ns);
        std::string name = unique_name("dup");
        mclass *first = class_new(name.c_str(), nullptr, nullptr, sizeof(thing), nullptr, 0);
        mclass *second = class_new(name.c_str(), nullptr, nullptr, sizeof(thing), nullptr, 0);
        ASSERT_EQ(class_register(gensym(ns), first), 0);
        // The refused class does not displace the first one and belongs to no namespace, so the
        // test frees it itself. The first stays, as the namespace still refers to it.
        EXPECT_EQ(class_register(gensym(ns), second), TYX_ERR_DUPLICATE);
        EXPECT_EQ(class_getifloaded(gensym(ns), gensym(name.c_str())), first);
        EXPECT_EQ(class_namespace(first), gensym(ns));
        class_free(second);
    }
    // Null registers in "nobox".
    mclass *c = new_class("plain");
    ASSERT_EQ(class_register(nullptr, c), 0);
    EXPECT_EQ(class_namespace(c), gensym("nobox"));
    EXPECT_EQ(object_namespace(nullptr), gensym(""));
    // A null namespace finds the class in "nobox", while a lookup in "box" does not reach across.
    EXPECT_EQ(class_findbyname(nullptr, c->c_sym), c);
    EXPECT_EQ(class_findbyname(gensym("box"), c->c_sym), nullptr);
    // Nothing was posted, not even for the three refused duplicates: the error code is the whole
    // report.
    EXPECT_EQ(rows(), std::vector<Row>{});
}

TEST_F(ClassesTest, BoxClassesGetSendboxAndFlag)
{
    mclass *c = new_class("boxed");
    // Registering in "box" does more than file the class: it sets the box flag and adds a
    // "sendbox" method. Being a UI class is a separate property, false until class_set_ui.
    ASSERT_EQ(class_register(gensym("box"), c), 0);
    EXPECT_TRUE(class_is_box(c));
    EXPECT_FALSE(class_is_ui(c));
    EXPECT_EQ(class_set_ui(c), 0);
    EXPECT_TRUE(class_is_ui(c));
    messlist *m = class_fastmess(c, gensym("sendbox"));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->m_type[0], A_GIMME);
    // The class was made in code, so it has path 0 and does not count as external.
    EXPECT_EQ(class_getpath(c), 0);
    EXPECT_FALSE(class_isexternal(c));
    EXPECT_FALSE(classname_isexternal(c->c_sym));

    // A class flagged as a box goes to "box" whatever namespace is given.
    mclass *d = new_class("flaggedbox");
    // Set by hand before registration; it overrides the "nobox" passed on the next line.
    d->c_flags |= CLASS_FLAG_BOX;
    ASSERT_EQ(class_register(gensym("nobox"), d), 0);
    EXPECT_EQ(class_getifloaded(gensym("box"), d->c_sym), d);
    EXPECT_EQ(class_getifloaded(gensym("nobox"), d->c_sym), nullptr);
}

TEST_F(ClassesTest, SecondNamespaceWarnsOfDuplicateRegistration)
{
    mclass *c = new_class("twice");
    ASSERT_EQ(class_register(gensym("nobox"), c), 0);
    // Registering the same class again under another namespace succeeds, unlike a second class
    // with a taken name. The class then reports the newer namespace, and the one warning names
    // both.
    ASSERT_EQ(class_register(gensym("elsewhere"), c), 0);
    EXPECT_EQ(class_namespace(c), gensym("elsewhere"));
    std::string text = "warning duplicate class registration for " + std::string(c->c_sym->s_name) +
                       " (was nobox, registering elsewhere)";
    EXPECT_EQ(rows(), (std::vector<Row>{{POST, text}}));
}

TEST_F(ClassesTest, FindByNameLeavesBuiltinsAlone)
{
    // These names give null from each lookup, and the check at the end shows that nothing is
    // posted about them.
    for (const char *name : {"patcher", "p"}) {
        EXPECT_EQ(class_findbyname(gensym("box"), gensym(name)), nullptr);
        EXPECT_EQ(class_findbyname(nullptr, gensym(name)), nullptr);
        EXPECT_EQ(class_findbyname_casefree(gensym("box"), gensym(name)), nullptr);
    }
    EXPECT_EQ(class_findbyname(gensym("box"), gensym("no_such_class_anywhere")), nullptr);
    // With no such class to be found the load returns an error and stays silent; telling the user
    // is left to the caller.
    EXPECT_EQ(class_load(gensym("no_such_class_anywhere")), TYX_ERR_GENERIC);
    EXPECT_EQ(rows(), std::vector<Row>{});
}

TEST_F(ClassesTest, CaseFreeAndSuffixLookups)
{
    std::string name = unique_name("MixedCase");
    mclass *c = class_new(name.c_str(), nullptr, nullptr, sizeof(thing), nullptr, 0);
    ASSERT_EQ(class_register(gensym("box"), c), 0);
    std::string lower = name;
    for (char &ch : lower)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    symbol *box = gensym("box");
    // The plain lookup compares exact symbols, so the lowercase spelling misses; both case-free
    // lookups find the class.
    EXPECT_EQ(class_getifloaded(box, gensym(lower.c_str())), nullptr);
    EXPECT_EQ(class_getifloaded_casefree(box, gensym(lower.c_str())), c);
    EXPECT_EQ(class_findbyname_casefree(box, gensym(lower.c_str())), c);
    // The exact name wins over a name differing only in case.
    mclass *d = class_new(lower.c_str(), nullptr, nullptr, sizeof(thing), nullptr, 0);
    // Now two classes match either spelling when case is ignored. Each spelling must still give
    // its own class, so an exact match has to be preferred over whichever case-free match comes
    // first.
    ASSERT_EQ(class_register(box, d), 0);
    EXPECT_EQ(class_getifloaded_casefree(box, gensym(lower.c_str())), d);
    EXPECT_EQ(class_getifloaded_casefree(box, gensym(name.c_str())), c);
}

namespace {

// The names the loader was asked for, in order, and the one class it is able to supply.
std::vector<std::string> g_loads;
mclass *g_loadable = nullptr;
// Stands in for a file loader. It does not hand the class back: it registers it in "box", where
// the lookup that called it then finds it. Any other name gives an error.
t_max_err load_by_registering(symbol *name)
{
    g_loads.push_back(name->s_name);
    if (!g_loadable || std::strcmp(name->s_name, g_loadable->c_sym->s_name) != 0)
        return TYX_ERR_GENERIC;
    return class_register(gensym("box"), g_loadable);
}

} // namespace

// A class that is not loaded is asked of the registered loader; without one
// nothing loads.
TEST_F(ClassesTest, UnknownClassesAreAskedOfTheRegisteredLoader)
{
    std::string name = unique_name("loadable");
    g_loadable = class_new(name.c_str(), nullptr, nullptr, sizeof(thing), nullptr, 0);
    symbol *box = gensym("box");
    // The start-up loader is still in place here, and it finds nothing under this name.
    EXPECT_EQ(class_load(gensym(name.c_str())), TYX_ERR_GENERIC);
    // The start-up chain registered the file layer's loader; it comes back after.
    tyx::hooks::load_class_file_fn chain_loader =
        tyx::hooks::set_load_class_file(load_by_registering);
    g_loads.clear();
    // The lookup misses in "box", asks the loader, which registers the class, and then finds it.
    // The log shows that the loader was asked just once.
    EXPECT_EQ(class_findbyname(box, gensym(name.c_str())), g_loadable);
    EXPECT_EQ(g_loads, std::vector<std::string>{name});
    EXPECT_EQ(class_findbyname(box, gensym("not_loadable_either")), nullptr);
    // Setting a hook returns the one it replaces, so this call both removes the test's loader and
    // checks that it was still the current one.
    EXPECT_EQ(tyx::hooks::set_load_class_file(nullptr), load_by_registering);
    EXPECT_EQ(class_load(gensym("not_loadable_either")), TYX_ERR_GENERIC);
    // The hook and g_loadable outlive the test, so both are put back for whatever runs next.
    tyx::hooks::set_load_class_file(chain_loader);
    g_loadable = nullptr;
}

// Each unregistered class hook answers "none".
TEST_F(ClassesTest, UnregisteredClassHooksAnswerNone)
{
    symbol *file = gensym("untouched");
    int16_t path = 7;
    // file and path carry marker values: with no hook registered the call returns false and leaves
    // both as they were.
    EXPECT_FALSE(tyx::hooks::loading_file(&file, &path));
    EXPECT_EQ(file, gensym("untouched"));
    EXPECT_EQ(path, 7);
    mclass *c = new_class("hookless");
    object *x = make_instance(c);
    // Starts as a non-null dummy that is never followed. The accessors, unlike loading_file, do
    // reset their outputs: entry and attr become null and setter becomes false.
    messlist *entry = reinterpret_cast<messlist *>(&path);
    EXPECT_EQ(tyx::hooks::typed_accessor(x, gensym("size"), &entry), tyx::hooks::accessor::none);
    EXPECT_EQ(entry, nullptr);
    void *attr = &path;
    bool setter = true;
    EXPECT_EQ(tyx::hooks::raw_accessor(x, gensym("size"), &attr, &setter), nullptr);
    EXPECT_EQ(attr, nullptr);
    EXPECT_FALSE(setter);
    EXPECT_EQ(tyx::hooks::box_object(x), nullptr);
    // These two return nothing; what is checked is that they can be called with no hook
    // registered.
    tyx::hooks::build_prototype(c);
    tyx::hooks::apply_sticky(x, nullptr);
    freeobject(x);
    class_free(c);
}

// An alias is a second class structure with its own name, filed in the same namespace, but its
// message list is the very same array as the original's. Neither class is freed here, since both
// remain registered.
TEST_F(ClassesTest, AliasSharesTablesAndNamespace)
{
    mclass *c = new_class("original");
    ASSERT_EQ(class_addmethod(c, TYX_METHOD(fn_a), "a", 0), 0);
    ASSERT_EQ(class_register(gensym("box"), c), 0);
    symbol *alias = gensym(unique_name("alias").c_str());
    ASSERT_EQ(class_alias(c, alias), 0);
    mclass *copy = class_getifloaded(gensym("box"), alias);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, c);
    EXPECT_EQ(copy->c_sym, alias);
    EXPECT_TRUE(copy->c_flags & CLASS_FLAG_ALIAS);
    EXPECT_EQ(copy->c_messlist, c->c_messlist);
    EXPECT_EQ(class_namespace(copy), gensym("box"));
    EXPECT_EQ(class_fastmess(copy, gensym("a"))->m_fun, TYX_METHOD(fn_a));
    // The alias name is now taken in the namespace, so a second request fails as any duplicate
    // does.
    EXPECT_EQ(class_alias(c, alias), TYX_ERR_DUPLICATE);

    std::vector<std::string> names;
    t_atom_long count = 0;
    symbol **list = nullptr;
    ASSERT_EQ(class_namespace_getclassnames(gensym("box"), &count, &list), 0);
    for (t_atom_long i = 0; i < count; ++i)
        names.emplace_back(list[i]->s_name);
    // The lookup allocates the array and the caller frees it. The names were copied to strings
    // first.
    sysmem_freeptr(list);
    EXPECT_NE(std::find(names.begin(), names.end(), alias->s_name), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), c->c_sym->s_name), names.end());
}

TEST_F(ClassesTest, ExtraStickyAdornmentsAndTypedWrappers)
{
    mclass *c = new_class("extras");
    symbol *key = gensym("somekey");
    int value = 0;
    EXPECT_EQ(class_extra_store(nullptr, key, &value), TYX_ERR_INVALID_PTR);
    EXPECT_EQ(class_extra_store(c, key, nullptr), TYX_ERR_INVALID_PTR);
    EXPECT_EQ(class_extra_lookup(c, key), nullptr);
    // The value is the address of a local int, not an object, so it is stored flagged as data; it
    // is still in the table when class_free(c) runs below.
    ASSERT_EQ(class_extra_storeflags(c, key, &value, OBJ_FLAG_DATA), 0);
    EXPECT_EQ(class_extra_lookup(c, key), &value);

    mclass *oc = new_class("stickyitem");
    object *item = make_instance(oc);
    object *other = make_instance(oc);
    symbol *table = gensym("sticky_attr");
    // The first call creates a subtable, kept among the class's extras under the table's name; the
    // second adds to the same one, giving a size of 2.
    ASSERT_EQ(class_sticky(c, table, gensym("k1"), item), 0);
    ASSERT_EQ(class_sticky(c, table, gensym("k2"), other), 0);
    auto *sub = static_cast<hashtab *>(class_extra_lookup(c, table));
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(hashtab_getsize(sub), 2);
    // Clearing one key frees its object; "all" deletes the table with the rest.
    EXPECT_EQ(class_sticky_clear(c, table, gensym("k1")), 0);
    EXPECT_EQ(hashtab_getsize(sub), 1);
    EXPECT_EQ(class_sticky_clear(c, table, gensym("all")), 0);
    EXPECT_EQ(class_extra_lookup(c, table), nullptr);
    // With the subtable gone there is nothing to clear, and the call returns an error even though
    // "k2" was once a key.
    EXPECT_EQ(class_sticky_clear(c, table, gensym("k2")), TYX_ERR_GENERIC);

    object *adornment = make_instance(oc);
    ASSERT_EQ(class_addadornment(c, adornment), 0);
    // An adornment is filed under its own class's name; no key is passed when it is added.
    EXPECT_EQ(class_adornment_get(c, oc->c_sym), adornment);
    EXPECT_EQ(class_adornment_get(c, gensym("nosuch")), nullptr);

    ASSERT_EQ(class_addtypedwrapper(c, TYX_METHOD(fn_n), "wrapped", A_LONG, 0), 0);
    messlist *w = class_typedwrapper_get(c, gensym("wrapped"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->m_fun, TYX_METHOD(fn_n));
    EXPECT_EQ(w->m_type[0], A_LONG);
    EXPECT_EQ(class_typedwrapper_get(c, gensym("other")), nullptr);
    // c goes first, as it still holds the adornment, an instance of oc.
    class_free(c);
    class_free(oc);
}

TEST_F(ClassesTest, ClassMethodAndMess)
{
    mclass *c = new_class("messes");
    class_addmethod(c, TYX_METHOD(fn_a), "a", 0);
    EXPECT_EQ(class_method(c, gensym("a")), TYX_METHOD(fn_a));
    // "free" was never added to this class: the lookup falls back on object_free. For an unknown
    // selector class_method gives method_false, which can be called, whereas class_mess gives null
    // and its callers must check.
    EXPECT_EQ(class_method(c, gensym("free")), TYX_METHOD(object_free));
    EXPECT_EQ(class_method(c, gensym("nosuch")), TYX_METHOD(method_false));
    EXPECT_EQ(class_mess(c, gensym("a"))->m_fun, TYX_METHOD(fn_a));
    EXPECT_EQ(class_mess(c, gensym("free"))->m_fun, TYX_METHOD(object_free));
    EXPECT_EQ(class_mess(c, gensym("nosuch")), nullptr);
    // A zeroed class has no message list. Instead of null, class_mess returns a "nonmethod" entry
    // whose function can be called and returns null.
    mclass bare{};
    messlist *nm = class_mess(&bare, gensym("a"));
    ASSERT_NE(nm, nullptr);
    EXPECT_EQ(nm->m_sym, gensym("nonmethod"));
    EXPECT_EQ(nm->m_fun(nullptr), nullptr);
    class_free(c);
}

TEST_F(ClassesTest, ObjectZeroKeepsTheHeader)
{
    mclass *c = new_class("zeroed");
    auto *x = reinterpret_cast<thing *>(make_instance(c));
    x->a = 5;
    x->b = 6;
    messlist *ml = x->ob.o_messlist;
    // Clears what follows the object header. The message list and magic number must survive, or
    // the freeobject call below would reject the block as a bad object.
    object_zero(x);
    EXPECT_EQ(x->a, 0);
    EXPECT_EQ(x->b, 0);
    EXPECT_EQ(x->ob.o_messlist, ml);
    EXPECT_EQ(x->ob.o_magic, TYX_OBJECT_MAGIC);
    freeobject(x);
    class_free(c);
}

namespace {

int g_frees = 0;
// Both start at -1, a value the test does not expect, so a probe that never ran cannot pass for
// one that did.
t_atom_long g_level_inside = -1;
int16_t g_lockout_inside = -1;
// Samples the freeing level and the lockout from inside the free function, the one moment at which
// both should be raised.
void free_probe(thing *)
{
    ++g_frees;
    g_level_inside = within_freeobject();
    g_lockout_inside = lockout_get();
}

} // namespace

TEST_F(ClassesTest, FreeobjectRunsFreeFunctionWithLockoutRaised)
{
    mclass *c = new_class("freed", TYX_METHOD(free_probe));
    object *x = make_instance(c);
    g_frees = 0;
    int16_t before = lockout_get();
    freeobject(x);
    EXPECT_EQ(g_frees, 1);
    // Inside the free function the level and the lockout are both 1; afterwards the level is back
    // to 0 and the lockout to what it was before.
    EXPECT_EQ(g_level_inside, 1);
    EXPECT_EQ(g_lockout_inside, 1);
    EXPECT_EQ(within_freeobject(), 0);
    EXPECT_EQ(lockout_get(), before);
    EXPECT_EQ(rows(), std::vector<Row>{});
    class_free(c);
}

namespace {

// What the free hooks saw: only the test's own objects are recorded.
std::vector<std::string> g_freelog;
// Hooks run for other freed objects too, and the test does not take its hooks out at the end, so
// they compare against this pointer before logging.
object *g_hooked = nullptr;

void free_logger(thing *) { g_freelog.push_back("free"); }
void hook_a(object *x)
{
    if (x != g_hooked)
        return;
    char entry[32];
    // Packs the lockout and then the freeing level after the letter: with both at 1 the entry
    // reads "a11".
    std::snprintf(entry, sizeof entry, "a%d%d", lockout_get(),
                  static_cast<int>(within_freeobject()));
    g_freelog.push_back(entry);
}
void hook_b(object *x)
{
    if (x == g_hooked)
        g_freelog.push_back("b");
}

} // namespace

// The hooks of the layers above run after the free function, inside the
// freeing (lockout raised), in the order added, each once however often added.
TEST_F(ClassesTest, FreeHooksRunAfterTheFreeFunctionInOrderOnceEach)
{
    EXPECT_EQ(freeobject_addhook(hook_a), 0);
    EXPECT_EQ(freeobject_addhook(hook_b), 0);
    // Adding a hook again reports success but does not register it twice, as the single "a11" in
    // the log shows. Null is refused.
    EXPECT_EQ(freeobject_addhook(hook_a), 0);
    EXPECT_NE(freeobject_addhook(nullptr), 0);
    mclass *c = new_class("hooked", TYX_METHOD(free_logger));
    g_hooked = make_instance(c);
    g_freelog.clear();
    freeobject(g_hooked);
    EXPECT_EQ(g_freelog, (std::vector<std::string>{"free", "a11", "b"}));
    // Cleared so that a later object that happens to get the same address is not logged.
    g_hooked = nullptr;
    class_free(c);
}

TEST_F(ClassesTest, FreeHooksAreLimited)
{
    // Nine separate lambdas, because adding one function nine times would take up a single place.
    static void (*const extra[])(object *) = {
        [](object *) {}, [](object *) {}, [](object *) {}, [](object *) {}, [](object *) {},
        [](object *) {}, [](object *) {}, [](object *) {}, [](object *) {},
    };
    int added = 0;
    // With 8 places and one already taken, at most 7 of the 9 can get in. If hook_a and hook_b
    // were added earlier in the same process, at most 5 can.
    for (auto hook : extra)
        if (freeobject_addhook(hook) == 0)
            ++added;
    EXPECT_LT(added, 9); // the scheduler's hook is in already; no more than 8 in all
    EXPECT_GE(added, 1);
}

TEST_F(ClassesTest, FreeobjectOnBadBlockPostsAndChangesNothing)
{
    mclass *c = new_class("dead", TYX_METHOD(free_probe));
    auto *x = reinterpret_cast<thing *>(make_instance(c));
    // Without the magic number the block no longer passes for an object, so freeobject must
    // neither call the free function nor write to it. The copy taken below is compared with the
    // whole block afterwards.
    x->ob.o_magic = 0;
    x->a = 77;
    thing before = *x;
    g_frees = 0;
    freeobject(x);
    EXPECT_EQ(g_frees, 0);
    EXPECT_EQ(std::memcmp(&before, x, sizeof before), 0);
    char text[64];
    // The address is posted in hexadecimal without a prefix, so a null pointer reads as plain "0".
    std::snprintf(text, sizeof text, "freeobject: %lx: bad object",
                  static_cast<unsigned long>(reinterpret_cast<uintptr_t>(x)));
    EXPECT_EQ(rows(), (std::vector<Row>{{POST, text}}));
    freeobject(nullptr);
    // rows() hands over the rows posted since it was last called, so this holds the second message
    // alone.
    EXPECT_EQ(rows(), (std::vector<Row>{{POST, "freeobject: 0: bad object"}}));
    // freeobject refused the block, so the test returns its memory directly.
    sysmem_freeptr(x);
    class_free(c);
}

namespace {

std::string g_box_got;
// Records the selector, the argument count and the first argument, for example "front 1 3". With
// no arguments it writes -1 instead of reading argv.
void *box_front(thing *, symbol *s, t_atom_long argc, atom *argv)
{
    g_box_got = std::string(s->s_name) + " " + std::to_string(argc) + " " +
                std::to_string(argc ? argv[0].a_w.w_long : -1);
    return nullptr;
}

} // namespace

TEST_F(ClassesTest, SendboxSendsToTheHoldingBox)
{
    mclass *bc = new_class("holder");
    class_addmethod(bc, TYX_METHOD(box_front), "front", A_GIMME, 0);
    ASSERT_EQ(class_register(nullptr, bc), 0);
    mclass *c = new_class("held");
    ASSERT_EQ(class_register(gensym("box"), c), 0);
    object *box = make_instance(bc);
    object *x = make_instance(c);

    // The first atom is the selector to send on and the rest are its arguments, so the box
    // receives "front" with the single argument 3.
    atom msg[2] = {S("front"), L(3)};
    EXPECT_EQ(object_sendbox(x, gensym("sendbox"), 2, msg), -1); // no box yet
    // An object finds its box through the "#B" entry in its obex. Until that is stored
    // object_sendbox returns -1 and sends nothing.
    ASSERT_EQ(object_obex_store(x, gensym("#B"), box), 0);
    EXPECT_EQ(object_sendbox(x, gensym("sendbox"), 2, msg), 0);
    EXPECT_EQ(g_box_got, "front 1 3");
    // Emptied so that the typed message has to fill it again; otherwise the first result would
    // satisfy the second check.
    g_box_got.clear();
    // The class's "sendbox" method is the same, reached by a typed message.
    typedmess(x, gensym("sendbox"), 2, msg);
    EXPECT_EQ(g_box_got, "front 1 3");
    g_box_got.clear();
    atom number = L(1), empty = S("");
    // Refused with -1 before anything reaches the box, as there is no selector to send: first with
    // no atoms at all, then with a number in its place.
    EXPECT_EQ(object_sendbox(x, gensym("sendbox"), 0, nullptr), -1);
    EXPECT_EQ(object_sendbox(x, gensym("sendbox"), 1, &number), -1);
    EXPECT_EQ(object_sendbox(x, gensym("sendbox"), 1, &empty), -1);
    EXPECT_EQ(g_box_got, "");
    EXPECT_EQ(rows(), std::vector<Row>{});
    // The box is freed separately: storing it under "#B" did not make x responsible for it.
    freeobject(x);
    freeobject(box);
}

TEST_F(ClassesTest, KernelDebugFlagReportsRegistration)
{
    mclass *c = new_class("noted");
    int16_t saved = g_tyx_kerneldebug;
    // The flag is global, so it is raised just around the registration and then put back.
    g_tyx_kerneldebug = 1;
    ASSERT_EQ(class_register(gensym("nobox"), c), 0);
    g_tyx_kerneldebug = saved;
    // The flag also reports a heap that grows meanwhile, which depends on
    // what ran before: only the registration is this test's.
    std::vector<Row> got;
    for (const Row &r : rows())
        if (r.text.rfind("ate new alloc", 0) != 0)
            got.push_back(r);
    // With the flag raised, a registration that succeeds posts one row naming the class and its
    // namespace; without it, as in RegistrationResults, nothing is posted.
    EXPECT_EQ(got, (std::vector<Row>{{POST, "registering class " + std::string(c->c_sym->s_name) +
                                                " in nobox"}}));
}
