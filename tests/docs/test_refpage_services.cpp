// The reference pages' services: which messages of a class are documented
// (the strict flag, "signal" by the signal inlets, raw-called methods, the
// marks of method objects), the documentation name of a class, and the
// class-information lookups; and that the kernel's quick reference lists
// the documented messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "docs/refpage_internal.h"
#include "kernel/attributes/attr_internal.h"
#include "kernel/objects/nametab_internal.h"
#include "support/console.h"
#include "support/start.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

namespace {

// The same text gives the same symbol, so tests may compare symbols as pointers.
symbol *S(const char *s) { return gensym(s); }

// The tests set siginlets directly to choose how many signal inlets the object reports through its
// "nsiginlets" method. The header must stay first, as object_alloc returns the whole struct.
struct thing {
    object ob;
    t_atom_long siginlets;
};

void *nothing(void *, ...) { return nullptr; }
// The count travels in the pointer-sized return value of a raw-called method, so it is cast and
// not pointed to.
void *siginlets(thing *x) { return reinterpret_cast<void *>(x->siginlets); }
void helpname(thing *, char *out) { std::snprintf(out, 64, "thinghelp"); }

// A class with a method of every kind the list tells apart.
mclass *thing_class(const char *name, bool with_helpname)
{
    mclass *c = class_new(name, nullptr, nullptr, sizeof(thing), nullptr, 0);
    // A negative type stands for a method without arguments. It cannot be passed on as a type, so
    // that case gets its own call with only the closing 0.
    auto add = [c](const char *sel, int type) {
        if (type < 0)
            class_addmethod(c, reinterpret_cast<method>(nothing), sel, 0);
        else
            class_addmethod(c, reinterpret_cast<method>(nothing), sel, type, 0);
    };
    add("bang", -1);
    add("int", A_LONG);
    add("set", A_GIMME);
    add("help", -1);
    add("assist", A_CANT);
    add("mousedown", A_CANT);
    add("dblclick", A_CANT);
    // "rawonly" and "rawdoc" start out the same; a test marks only the second as documentable, so
    // the first shows that an unmarked raw-called method stays out.
    add("rawonly", A_CANT);
    add("rawdoc", A_CANT);
    // It is listed only while the object reports signal inlets.
    add("signal", -1);
    add("importattrs", A_GIMME);
    class_addmethod(c, reinterpret_cast<method>(siginlets), "nsiginlets", A_CANT, 0);
    // Only this method separates the two kinds of class, so a difference between their lists must
    // come from the help name.
    if (with_helpname)
        class_addmethod(c, reinterpret_cast<method>(helpname), "helpname", A_CANT, 0);
    class_register(S("nobox"), c);
    return c;
}

// The list starts as null and is made by the call; a list still null counts as empty. The suffix
// on "int" tells which entry was taken when a selector occurs with both number types. Chucking
// frees the list but not its entries, which belong to the message table.
std::vector<std::string> listed(mclass *c, object *x, t_atom_long flags)
{
    linklist *list = nullptr;
    EXPECT_EQ(object_refpage_messlist(c, x, c->c_messlist, c->c_messcount, &list, flags), 0);
    std::vector<std::string> out;
    for (t_atom_long i = 0, n = list ? linklist_getsize(list) : 0; i < n; ++i) {
        auto *m = static_cast<messlist *>(linklist_getindex(list, i));
        std::string s = m->m_sym->s_name;
        if (s == "int")
            s += m->m_type[0] == A_LONG ? "(long)" : "(float)";
        out.push_back(s);
    }
    if (list)
        linklist_chuck(list);
    return out;
}

class RefpageServices : public ::testing::Test {
protected:
    void SetUp() override
    {
        tyx_test_start();
        console_takerows();
    }
};

TEST_F(RefpageServices, TheListTellsTypedRawAndMarkedMethodsApart)
{
    mclass *c = thing_class("rp_thing", false);
    auto *x = static_cast<thing *>(object_alloc(c));
    // The mark is set on the method object of the class, so it holds for each later listing of
    // that class.
    object_addattr_parse(class_getmethod_object(c, S("rawdoc")), "documentable", S("long"), 0, "1");
    using V = std::vector<std::string>;
    struct Case {
        const char *what;
        // The flags combine by bits: 1 is the strict filter and 4 adds the raw-called methods, so
        // 5 asks for both.
        t_atom_long flags, siginlets;
        V want;
    } cases[] = {
        {"typed, strict", 1, 0, V{"bang", "int(long)", "set"}},
        {"typed, help listed when not strict", 0, 0, V{"bang", "int(long)", "set", "help"}},
        {"signal with signal inlets", 1, 2, V{"bang", "int(long)", "set", "signal"}},
        {"raw-called too: events and the documentable one", 5, 0,
         V{"bang", "int(long)", "set", "mousedown", "dblclick", "rawdoc"}},
    };
    for (const Case &k : cases) {
        // One object serves all the cases, so the count is set anew each time; otherwise the 2 of
        // the signal case would carry over into the next.
        x->siginlets = k.siginlets;
        EXPECT_EQ(listed(c, &x->ob, k.flags), k.want) << k.what;
    }
    // Without an object no typed method is listed; raw-called ones still are.
    EXPECT_EQ(listed(c, nullptr, 5), (V{"mousedown", "dblclick", "rawdoc"}));
    // An event marked undocumented is left out.
    object_addattr_parse(class_getmethod_object(c, S("dblclick")), "undocumented", S("long"), 0,
                         "1");
    EXPECT_EQ(listed(c, &x->ob, 5), (V{"bang", "int(long)", "set", "mousedown", "rawdoc"}));
    object_free(x);
}

TEST_F(RefpageServices, AMethodHiddenForAHelpNameIsHiddenOnlyForObjectsOfThatName)
{
    mclass *named = thing_class("rp_named", true);
    mclass *plain = thing_class("rp_plain", false);
    atom names[2];
    // The matching name stands second, so a check that looked only at the first name would leave
    // "set" visible.
    atom_setsym(names, S("other"));
    atom_setsym(names + 1, S("thinghelp"));
    // Both classes get the same mark; only objects that answer "thinghelp" may lose the method.
    for (mclass *c : {named, plain})
        object_addattr_atoms(class_getmethod_object(c, S("set")), "undocumentedfor", S("atom"), 0,
                             2, names);
    auto *a = static_cast<thing *>(object_alloc(named));
    auto *b = static_cast<thing *>(object_alloc(plain));
    EXPECT_EQ(listed(named, &a->ob, 1), (std::vector<std::string>{"bang", "int(long)"}));
    EXPECT_EQ(listed(plain, &b->ob, 1), (std::vector<std::string>{"bang", "int(long)", "set"}));
    // Obsolete hides it as well.
    object_addattr_parse(class_getmethod_object(plain, S("bang")), "obsolete", S("long"), 0, "1");
    EXPECT_EQ(listed(plain, &b->ob, 1), (std::vector<std::string>{"int(long)", "set"}));
    object_free(a);
    object_free(b);
}

TEST_F(RefpageServices, ASelectorTwiceInTheTableIsListedOnceAsItsFirstEntry)
{
    mclass *c = thing_class("rp_twice", false);
    auto *x = static_cast<thing *>(object_alloc(c));
    // Zeroed entries make the first one a blank header, which is skipped, and the last one an end
    // without a selector. The two real entries are 1 and 2.
    messlist table[4] = {};
    table[1] = {S("int"), reinterpret_cast<method>(nothing), {A_LONG}};
    table[2] = {S("int"), reinterpret_cast<method>(nothing), {A_FLOAT}};
    linklist *list = nullptr;
    ASSERT_EQ(object_refpage_messlist(c, &x->ob, table, 4, &list, 1), 0);
    ASSERT_EQ(linklist_getsize(list), 1);
    // The list holds pointers into the table, not copies, so the table must outlive it.
    EXPECT_EQ(linklist_getindex(list, 0), &table[1]);
    // A list given is appended to, never twice for a selector.
    table[2].m_sym = S("bang");
    // The list already holds "int" from the first call, so only "bang" is new and the size goes
    // from 1 to 2.
    ASSERT_EQ(object_refpage_messlist(c, &x->ob, table, 4, &list, 1), 0);
    EXPECT_EQ(linklist_getsize(list), 2);
    linklist_chuck(list);
    object_free(x);
}

TEST_F(RefpageServices, MissingArgumentsAreRefused)
{
    mclass *c = thing_class("rp_args", false);
    linklist *list = nullptr;
    // Each call lacks one thing: the table, the count, then the place for the list. The object is
    // null as well, but that alone is allowed.
    EXPECT_EQ(object_refpage_messlist(c, nullptr, nullptr, 3, &list, 0), -1);
    EXPECT_EQ(object_refpage_messlist(c, nullptr, c->c_messlist, 0, &list, 0), -1);
    EXPECT_EQ(object_refpage_messlist(c, nullptr, c->c_messlist, c->c_messcount, nullptr, 0), -1);
    EXPECT_EQ(list, nullptr);
    // The count bounds the walk: the header and two entries.
    auto *x = static_cast<thing *>(object_alloc(c));
    // A count of 3 covers the header and two entries, so at most two messages can come out, while
    // the full table gives three: bang, int and set.
    EXPECT_EQ(object_refpage_messlist(c, &x->ob, c->c_messlist, 3, &list, 1), 0);
    EXPECT_LE(linklist_getsize(list), 2);
    EXPECT_LT(linklist_getsize(list), static_cast<t_atom_long>(listed(c, &x->ob, 1).size()));
    linklist_chuck(list);
    object_free(x);
}

TEST_F(RefpageServices, TheDocumentationNameOfAClass)
{
    // This must run before the table of names gets an entry for "jpatcher", since such an entry
    // takes precedence over the built-in "patcher".
    EXPECT_EQ(object_refpage_objname2objname(S("jpatcher")), S("patcher"));
    EXPECT_EQ(object_refpage_objname2objname(S("metro")), S("metro"));
    EXPECT_EQ(object_refpage_objname2objname(nullptr), nullptr);
    // The answer is the third name of the entry, "patching", and not the second.
    nametab_add(S("jpatcher"), S("patcherfile"), S("patching"));
    nametab_add(S("metro~"), S("metrofile"), S("metro"));
    EXPECT_EQ(object_refpage_objname2objname(S("jpatcher")), S("patching"));
    EXPECT_EQ(object_refpage_objname2objname(S("metro~")), S("metro"));
}

TEST_F(RefpageServices, NoClassHasDocumentationInThisEdition)
{
    mclass *c = class_findbyname(S("nobox"), S("jpatcher"));
    // The class is known to exist, so the null results below mean that it has no documentation,
    // not that the lookup of the class failed.
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(object_refpage_get_class_info(c), nullptr);
    EXPECT_EQ(object_refpage_get_class_info_fromclassname(S("jpatcher")), nullptr);
    EXPECT_EQ(object_refpage_get_class_info(nullptr), nullptr);
    auto *p = static_cast<object *>(object_new_typed(S("nobox"), S("jpatcher"), 0, nullptr));
    EXPECT_EQ(object_refpage_get_fallback_dictionary_item(p, S("methods"), S("bang")), nullptr);
    object_free(p);
}

TEST_F(RefpageServices, TheQuickReferenceListsTheDocumentedMessages)
{
    mclass *c = thing_class("rp_quick", false);
    auto *x = static_cast<thing *>(object_alloc(c));
    // The caller provides the room for the lines, and n comes back as the number filled in.
    symbol *lines[256];
    t_atom_long n = 0;
    object_obex_quickref_extended(x, 1, &n, lines);
    std::vector<std::string> got;
    for (t_atom_long i = 0; i < n; ++i)
        got.push_back(lines[i]->s_name);
    // The strict filter hides "help" and the raw-called and editing ones;
    // the second "int" is one line.
    EXPECT_EQ(got, (std::vector<std::string>{"Messages:", "    bang ", "    int [int]",
                                             "    set [variable]"}));
    object_free(x);
}

} // namespace
