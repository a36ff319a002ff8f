// String objects, symbol objects and quick maps; and the argument
// replacement of atoms that hold strings.
#include "kernel/dictionary_fixture.h"

#include <cstring>

#include "kernel/objects/smallobjects_internal.h"
#include "tyx/dispatch.h"
#include "tyx/linklist.h"
#include "tyx/memory.h"
#include "tyx/quickmap.h"
#include "tyx/attr.h"
#include "tyx/symobject.h"
#include "kernel/atoms/atoms_internal.h"

using namespace dicttest;
using tyxtest::L;
using tyxtest::O;
using tyxtest::S;

namespace {

class SmallObjectTest : public DictTest {};

} // namespace

TEST_F(SmallObjectTest, StringsKeepTheirOwnText)
{
    t_string *none = string_new(nullptr);
    EXPECT_EQ(string_getptr(none), nullptr);
    t_string *clone = string_clone(none);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(string_getptr(clone), nullptr);
    object_free(clone);
    object_free(none);

    char source[] = "hello";
    t_string *s = string_new(source);
    source[0] = 'j';
    EXPECT_STREQ(string_getptr(s), "hello");

    struct Case {
        t_atom_long size;
        const char *want;
    } cases[] = {{4, "hel"}, {1, ""}, {6, "hello"}, {100, "hello"}};
    for (const Case &c : cases) {
        char buf[100];
        char *p = buf;
        t_atom_long size = c.size;
        EXPECT_EQ(string_getvaluetext(s, &size, &p), 0);
        EXPECT_EQ(p, buf);
        EXPECT_STREQ(buf, c.want) << c.size;
    }
    char *p = nullptr;
    t_atom_long size = 0;
    EXPECT_EQ(string_getvaluetext(s, &size, &p), 0);
    EXPECT_EQ(size, 6);
    EXPECT_STREQ(p, "hello");
    sysmem_freeptr(p);

    t_string *copy = static_cast<t_string *>(object_clone(s));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(string_getptr(copy), string_getptr(s));
    EXPECT_EQ(string_setvaluetext(s, string_getptr(s)), 0); // its own text
    EXPECT_STREQ(string_getptr(s), "hello");
    auto *block = static_cast<char *>(sysmem_newptr(4));
    std::strcpy(block, "new");
    EXPECT_EQ(string_setptr(s, block), block);
    EXPECT_EQ(string_getptr(s), block);
    EXPECT_STREQ(string_getptr(copy), "hello");
    // A string's value is its text as atoms: 1 foo, and back.
    EXPECT_STREQ(string_getptr(copy), "hello");
    atom two[] = {L(1), S("foo")};
    EXPECT_EQ(string_setvalueof(s, 2, two), 0);
    EXPECT_STREQ(string_getptr(s), "1 foo");
    t_atom_long n = 0;
    atom *av = nullptr;
    EXPECT_EQ(string_getvalueof(s, &n, &av), 0);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(atom_getlong(av), 1);
    EXPECT_EQ(atom_getsym(av + 1), gensym("foo"));
    sysmem_freeptr(av);
    // The same through the object's own messages, as object_getvalueof sends them.
    EXPECT_EQ(object_setvalueof(s, 1, two + 1), 0);
    EXPECT_STREQ(string_getptr(s), "foo");
    n = 0;
    av = nullptr;
    EXPECT_EQ(object_getvalueof(s, &n, &av), 0);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(atom_getsym(av), gensym("foo"));
    sysmem_freeptr(av);
    object_free(copy);
    object_free(s);

    auto *byname =
        static_cast<t_string *>(object_new(gensym("nobox"), gensym("string"), "by name"));
    ASSERT_NE(byname, nullptr);
    EXPECT_STREQ(static_cast<const char *>(object_method(byname, gensym("getptr"))), "by name");
    object_free(byname);
}

TEST_F(SmallObjectTest, ArgumentReplacementKeepsAStringAString)
{
    atom args[] = {L(5), L(7)};
    struct Case {
        const char *text;
        t_atom_long keepold;
        bool string_after;
        const char *want; // the text after, or the long for a whole argument
    } cases[] = {{"#1-abc", 0, true, "7-abc"},
                 {"#1-abc", 1, true, "7-abc"},
                 {"#0", 0, false, "5"},
                 {"#1", 1, false, "7"},
                 {"nothing", 0, true, "nothing"}};
    for (const Case &c : cases) {
        t_string *s = string_new(c.text);
        atom a = O(s);
        t_atom_long replaced = atom_replacearg(&a, 2, args, '#', 0, c.keepold);
        EXPECT_EQ(replaced, std::strcmp(c.text, c.want) != 0) << c.text;
        if (c.string_after) {
            ASSERT_TRUE(atomisstring(&a)) << c.text;
            EXPECT_STREQ(string_getptr(reinterpret_cast<t_string *>(a.a_w.w_obj)), c.want);
        } else {
            ASSERT_EQ(a.a_type, A_LONG) << c.text;
            EXPECT_EQ(std::to_string(a.a_w.w_long), c.want);
        }
        // The old string is gone unless it was to be kept (the leak check
        // sees the difference); a replacement string is the caller's.
        if (c.keepold || !replaced)
            object_free(s);
        if (replaced && c.string_after)
            object_free(a.a_w.w_obj);
    }
}

TEST_F(SmallObjectTest, SymbolObjects)
{
    symobject *x = symobject_new(k("name"));
    symobject *empty = symobject_new(nullptr);
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(empty->sym, k(""));
    EXPECT_EQ(x->flags, 0);
    EXPECT_EQ(x->thing, nullptr);
    linklist *l = linklist_new();
    linklist_append(l, empty);
    linklist_append(l, x);
    void *found = nullptr;
    EXPECT_EQ(linklist_findfirst(l, &found, symobject_linklist_match, k("name")), 1);
    EXPECT_EQ(found, x);
    EXPECT_EQ(symobject_linklist_match(x, k("other")), 0);
    object_free(l);
    auto *byname = static_cast<symobject *>(
        object_new_typed(gensym("nobox"), gensym("symobject"), 0, nullptr));
    ASSERT_NE(byname, nullptr);
    EXPECT_EQ(byname->sym, k(""));
    object_free(byname);
}

TEST_F(SmallObjectTest, QuickMapsLookBothWays)
{
    quickmap *m = quickmap_new();
    ASSERT_NE(m, nullptr);
    void *v = &m;
    EXPECT_EQ(quickmap_lookup_key1(m, k("p"), &v), -1);
    EXPECT_EQ(v, nullptr);
    EXPECT_EQ(quickmap_add(m, k("p"), k("q")), 0);
    EXPECT_EQ(quickmap_lookup_key1(m, k("p"), &v), 0);
    EXPECT_EQ(v, k("q"));
    EXPECT_EQ(quickmap_lookup_key2(m, k("q"), &v), 0);
    EXPECT_EQ(v, k("p"));
    quickmap_add(m, k("p"), k("r"));
    quickmap_lookup_key1(m, k("p"), &v);
    EXPECT_EQ(v, k("r"));
    quickmap_lookup_key2(m, k("q"), &v);
    EXPECT_EQ(v, k("p"));
    quickmap_readonly(m, 1);
    EXPECT_EQ(quickmap_drop(m, k("p"), k("r")), 0);
    EXPECT_EQ(quickmap_lookup_key1(m, k("p"), &v), -1);
    EXPECT_EQ(quickmap_lookup_key2(m, k("q"), &v), 0); // dropped on their own
    EXPECT_EQ(quickmap_drop(m, k("p"), k("r")), -1);
    // Values are data: an object stored as a key's partner is never freed.
    dictionary *d = dictionary_new();
    quickmap_add(m, d, k("d"));
    object_free(m);
    EXPECT_EQ(dictionary_getentrycount(d), 0);
    object_free(d);
    auto *byname = static_cast<quickmap *>(object_new(gensym("nobox"), gensym("quickmap")));
    ASSERT_NE(byname, nullptr);
    EXPECT_EQ((t_max_err)(intptr_t)object_method(byname, gensym("add"), k("a"), k("b")), 0);
    object_free(byname);
}
