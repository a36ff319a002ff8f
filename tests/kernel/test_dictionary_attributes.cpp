// Dictionaries and attributes: attribute values into entries and back, the
// class prototype as the fallback, the entry that fits an attribute, and
// dictionaries and boxes made from text.
#include "kernel/attr_fixture.h"

#include "kernel/dictionaries/dictionary_internal.h"
#include "tyx/dictionary.h"

using namespace attrtest;

// The second argument names the dictionary entry and the third the attribute, so every pair here
// uses different names: entry "l" is filled from attribute "long". With equal names, a mix-up of
// the two would go unnoticed.
TEST_F(AttrTest, AttributeValuesIntoEntries)
{
    thing *x = make_thing({S("@long"), L(3), S("@arr"), L(1), S("@held"), L(6)});
    dictionary *d = dictionary_new();
    EXPECT_EQ(dictionary_appendattribute(d, k("l"), k("long"), x), 0);
    EXPECT_EQ(dictionary_appendattribute(d, k("a"), k("arr"), x), 0);
    EXPECT_EQ(dictionary_appendattribute(d, k("h"), k("held"), x), 0);
    // An attribute that x does not have gives -1 and must not leave a half-made entry behind,
    // which the dictionary_hasentry check on "n" confirms.
    EXPECT_EQ(dictionary_appendattribute(d, k("n"), k("nosuch"), x), -1);
    EXPECT_EQ(dictionary_entryisatomarray(d, k("l")), 0);
    EXPECT_EQ(dictionary_entryisatomarray(d, k("a")), 1);
    // An array attribute stays an array even with one value.
    EXPECT_EQ(dictionary_entryisatomarray(d, k("h")), 1);
    EXPECT_EQ(dictionary_hasentry(d, k("n")), 0);
    object_free(d);
    object_free(x);
}

TEST_F(AttrTest, EntriesIntoAttributesWithThePrototypeBehind)
{
    // The object header has to stay first, because the pointer from object_alloc is used as an
    // owned pointer directly. The other two fields are reached by the class through the offsets
    // given below.
    struct owned {
        object ob;
        void *obex;
        t_atom_long level;
    };
    mclass *c = class_new("at_withdefault", nullptr, nullptr, sizeof(owned), nullptr, 0);
    class_obexoffset_set(c, offsetof(owned, obex));
    class_addattr(
        c, attr_offset_new("level", gensym("long"), 0, nullptr, nullptr, offsetof(owned, level)));
    // The default is itself an attribute, attached to "level" on the class. It is the source of
    // each 50 expected below, since no dictionary entry holds that number.
    atom def = L(50);
    class_attr_addattr_atoms(c, "level", "default", gensym("long"), 0, 1, &def);
    class_register(gensym("nobox"), c);
    auto *x = static_cast<owned *>(object_alloc(c));

    dictionary *d = dictionary_new();
    // The entry is called "vol" on purpose. Asking for key "vol" finds 9 in the dictionary, while
    // asking for key "level" finds no entry and has to fall back.
    dictionary_appendlong(d, k("vol"), 9);
    EXPECT_EQ(dictionary_getattribute(d, k("vol"), k("level"), x), 0);
    EXPECT_EQ(x->level, 9);
    EXPECT_EQ(dictionary_getattribute(d, k("level"), k("level"), x), 0) << "from the prototype";
    EXPECT_EQ(x->level, 50);
    // Level is already 50 from the call before, so it is moved to 1 first. Only a call that really
    // writes the default, here without a dictionary at all, can bring it back to 50.
    x->level = 1;
    EXPECT_EQ(dictionary_getattribute(nullptr, k("level"), k("level"), x), 0);
    EXPECT_EQ(x->level, 50);
    // The fallback goes by the entry key and not by the attribute name: "level" has a default, yet
    // asking under the key "none" still fails with -1.
    EXPECT_EQ(dictionary_getattribute(d, k("none"), k("level"), x), -1);
    EXPECT_EQ(dictionary_getattribute(d, k("vol"), k("level"), nullptr), -1);
    thing *plain = make_thing();
    EXPECT_EQ(dictionary_getattribute(nullptr, k("long"), k("long"), plain), -1)
        << "a class without prototype";
    object_free(plain);
    object_free(d);
    object_free(x);
}

TEST_F(AttrTest, TheEntryThatFitsAnAttribute)
{
    thing *x = make_thing();
    // The four values come from a temporary vector that lives until the end of this statement, so
    // its data pointer is valid for the call and no longer.
    void *colour = attribute_new_atoms("colour", gensym("float32"), 0, 4,
                                       std::vector<atom>{F(0), F(0), F(0), F(1)}.data());
    object_addattr(x, colour);
    atom rgba = S("rgba");
    // The style is added to the attribute object, not to x. It narrows which entries count as a
    // fit for "colour" further down.
    object_addattr(colour, attribute_new_atoms("style", gensym("symbol"), 0, 1, &rgba));
    void *toggle =
        attribute_new_atoms("toggle", gensym("long"), 0, 1, std::vector<atom>{L(0)}.data());
    object_addattr(x, toggle);
    atom onoff = S("onoff");
    object_addattr(toggle, attribute_new_atoms("style", gensym("symbol"), 0, 1, &onoff));

    // The entry named like the attribute wins.
    dictionary *d = dictionary_new();
    dictionary_appendlong(d, k("long"), 4);
    EXPECT_EQ(dictionary_applyattributes(d, x, k("long")), 0);
    EXPECT_EQ(x->l, 4);
    object_free(d);

    // Otherwise the first that fits: four floats none above 1.
    d = dictionary_new();
    // Only "b" passes. "a" has four floats but 1.5 is above 1, and "c" has three values instead of
    // four, so "colour" ends up as 0.1 0.2 0.3 1.
    dictionary_appendatoms(d, k("a"), 4, std::vector<atom>{F(0.1f), F(0.2f), F(1.5f), F(1)}.data());
    dictionary_appendatoms(d, k("b"), 4, std::vector<atom>{F(0.1f), F(0.2f), F(0.3f), F(1)}.data());
    dictionary_appendatoms(d, k("c"), 3, std::vector<atom>{F(0.4f), F(0.4f), F(0.4f)}.data());
    EXPECT_EQ(dictionary_applyattributes(d, x, k("colour")), 0);
    EXPECT_EQ(value_of(x, "colour"), "0.1 0.2 0.3 1.");
    // An on-off value takes a long up to 1.
    EXPECT_EQ(dictionary_applyattributes(d, x, k("toggle")), -1);
    // Until now the dictionary held nothing but float lists, hence the -1 above. The limit works
    // upwards only: -2 is not above 1, so it is accepted and stored unchanged.
    dictionary_appendlong(d, k("t"), -2);
    EXPECT_EQ(dictionary_applyattributes(d, x, k("toggle")), 0);
    EXPECT_EQ(value_of(x, "toggle"), "-2");
    // A plain attribute takes the same types, long and float mixing.
    dictionary_appendatoms(d, k("pair"), 2, std::vector<atom>{F(1.5f), S("x")}.data());
    // "pair" has the right length, but its symbol does not match a long. "nums" fits, and its
    // second value stays a float although the attribute held two longs, which is why the text
    // reads "1 2." with a point.
    dictionary_appendatoms(d, k("nums"), 2, std::vector<atom>{L(1), F(2)}.data());
    void *two =
        attribute_new_atoms("two", gensym("atom"), 0, 2, std::vector<atom>{L(7), L(8)}.data());
    object_addattr(x, two);
    EXPECT_EQ(dictionary_applyattributes(d, x, k("two")), 0);
    EXPECT_EQ(value_of(x, "two"), "1 2.");
    object_free(d);
    object_free(x);
}

TEST_F(AttrTest, DictionariesAndBoxesFromText)
{
    // A key with no values after it makes no entry, so "@c" and "@d" vanish and the count is 2.
    // Two values, as after "@b", become an atom array.
    dictionary *d = dictionary_fromtext("@a 1 @b x 2.5 @c @d");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(dictionary_getentrycount(d), 2);
    t_atom_long v = 0;
    dictionary_getlong(d, k("a"), &v);
    EXPECT_EQ(v, 1);
    EXPECT_EQ(dictionary_entryisatomarray(d, k("b")), 1);
    object_free(d);
    d = dictionary_fromtext("");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(dictionary_getentrycount(d), 0);
    object_free(d);
    // The format is expanded first and the result "@n 12" is then parsed as above. v still holds 1
    // from the earlier lookup, so 12 can only come from this dictionary.
    d = dictionary_sprintf("@%s %d", "n", 12);
    dictionary_getlong(d, k("n"), &v);
    EXPECT_EQ(v, 12);
    object_free(d);

    struct Case {
        const char *text, *text_entry;
    } cases[] = {
        {"metro 100", "metro 100"},
        {"newobj @text foo", "foo"},
        {"say \"hi\"", "say \"hi\""},
    };
    // Plain text becomes the "text" entry whole, quotes included. When the text starts with
    // "newobj" and goes on with "@" keys, those keys become the entries, so the second case yields
    // "foo" alone.
    for (const Case &c : cases) {
        d = dictionary_fromboxtext(c.text);
        ASSERT_NE(d, nullptr);
        symbol *cls = nullptr, *text = nullptr;
        EXPECT_EQ(dictionary_getsym(d, k("tyxclass"), &cls), 0);
        EXPECT_EQ(cls, k("newobj"));
        EXPECT_EQ(dictionary_getsym(d, k("text"), &text), 0) << c.text;
        EXPECT_EQ(text, k(c.text_entry)) << c.text;
        object_free(d);
    }
}

namespace {

// A patcher that answers "newobject" with the box dictionary's class name.
std::vector<std::string> g_made;

// Expects the box dictionary nested under "box" in the dictionary passed as argument, and fails
// with -1 if either is absent. A box without a class is recorded as "?" and one without text keeps
// the empty start value.
t_max_err patcher_newobject(void *x, symbol *, t_atom_long argc, atom *argv, atom *rv)
{
    auto *outer = static_cast<dictionary *>(object_dictionaryarg(argc, argv));
    object *box = nullptr;
    if (!outer || dictionary_getdictionary(outer, gensym("box"), &box) != 0)
        return -1;
    symbol *cls = nullptr;
    dictionary_getsym(reinterpret_cast<dictionary *>(box), gensym("tyxclass"), &cls);
    const char *text = "";
    dictionary_getstring(reinterpret_cast<dictionary *>(box), gensym("text"), &text);
    g_made.push_back(std::string(cls ? cls->s_name : "?") + ": " + text);
    // The answer is the receiver itself, so the test can tell that the result atom travelled back
    // by comparing the returned pointer with p.
    atom_setobj(rv, x);
    return 0;
}

} // namespace

TEST_F(AttrTest, NewBoxesFromText)
{
    mclass *c = class_new("at_patcherlike", nullptr, nullptr, sizeof(object), nullptr, 0);
    // A_GIMMEBACK matches the signature of patcher_newobject, which takes a result atom after the
    // argument list.
    class_addmethod(c, (method)patcher_newobject, "newobject", A_GIMMEBACK, 0);
    class_register(gensym("nobox"), c);
    void *p = object_alloc(c);
    g_made.clear();
    EXPECT_EQ(newobject_fromboxtext(p, "metro 100"), p);
    // The class given in the text replaces the "newobj" used for plain text, and the quotes around
    // About only delimit the value, so "comment: About" is recorded without them.
    EXPECT_EQ(newobject_sprintf(p, "@tyxclass comment @text \"%s\"", "About"), p);
    EXPECT_EQ(g_made, (std::vector<std::string>{"newobj: metro 100", "comment: About"}));
    object_free(p);
}
