// "@name" arguments, attributes from dictionaries, typed access to one value
// or an array, and the filter shortcuts.
#include "kernel/attr_fixture.h"

#include "kernel/dictionaries/dictionary_internal.h"
#include "tyx/atomarray.h"
#include "tyx/dictionary.h"
#include "tyx/stringobject.h"

using namespace attrtest;

TEST_F(AttrTest, OrdinaryArgumentsComeBeforeTheFirstAtName)
{
    // The result is the index of the first symbol that starts with '@', or the count if there is
    // none. A bare "@" counts as such a name, so the fourth row gives 1, while "size" is an
    // ordinary argument.
    struct Case {
        std::vector<atom> args;
        t_atom_long want;
    } cases[] = {
        {{L(1), L(2), S("@size"), L(3)}, 2},
        {{L(1), L(2), L(3)}, 3},
        {{S("@size")}, 0},
        {{S("size"), S("@")}, 1},
        {{}, 0},
    };
    for (Case &c : cases)
        EXPECT_EQ(attr_args_offset(static_cast<int16_t>(c.args.size()), c.args.data()), c.want);
    // Without an array there is nothing to search, so the whole count comes back.
    EXPECT_EQ(attr_args_offset(3, nullptr), 3);
}

TEST_F(AttrTest, AtArgumentsAreAppliedInOrder)
{
    // "arr" starts as 9 9 9 9 so that a set with no values shows.
    struct Case {
        const char *what;
        std::vector<atom> args;
        // The three attributes are compared as text after the call, those that the arguments do
        // not name included, so that a stray write shows.
        const char *arr, *lng, *sym;
        std::vector<Row> posted;
    } cases[] = {
        {"two names with values",
         {S("@arr"), L(1), L(0), L(0), S("@long"), L(4)},
         "1 0 0 0",
         "4",
         "",
         {}},
        {"a missing name is reported, the rest applied",
         {S("@color"), L(5), S("@long"), L(4)},
         "9 9 9 9",
         "4",
         "",
         {{ERROR, "at_thing: \"color\" is not a valid attribute argument"}}},
        {"a trailing name changes nothing and posts nothing",
         {S("@long"), L(4), S("@nosuch")},
         "9 9 9 9",
         "4",
         "",
         {}},
        {"a name right before another has no values",
         {S("@arr"), S("@long"), L(1)},
         "0 0 0 0",
         "1",
         "",
         {}},
        {"values may be symbols, and ordinary arguments come first",
         {L(7), S("@sym"), S("word"), L(2)},
         "9 9 9 9",
         "0",
         "word",
         {}},
    };
    // Values run from a name to the next name. A name directly before another is set with no
    // values, which clears "arr" to 0 0 0 0, whereas a name at the very end is passed over, even
    // one that does not exist.
    for (Case &c : cases) {
        SCOPED_TRACE(c.what);
        thing *x = make_thing();
        for (t_atom_long &v : x->arr)
            v = 9;
        attr_args_process(x, static_cast<int16_t>(c.args.size()), c.args.data());
        // Three values for four places leave the last at 0, not 9, so the first case reads 1 0 0
        // 0.
        EXPECT_EQ(value_of(x, "arr"), c.arr);
        EXPECT_EQ(value_of(x, "long"), c.lng);
        EXPECT_EQ(value_of(x, "sym"), c.sym);
        // The rows are compared as a whole, so an extra message fails the test as surely as one
        // that is not posted.
        EXPECT_EQ(rows(), c.posted);
        object_free(x);
    }
}

TEST_F(AttrTest, AtArgumentsPassTheAttributesFilters)
{
    // The attribute holds 0 to 10: 50 is stored as 10, -5 as 0, and 7 as it is.
    struct Case {
        t_atom_long value, held;
    } cases[] = {{50, 10}, {-5, 0}, {7, 7}};
    for (const Case &c : cases) {
        thing *x = make_thing({S("@clipped"), L(c.value)});
        EXPECT_EQ(x->clipped, c.held) << c.value;
        object_free(x);
    }
    thing *x = make_thing();
    // A float of 99.5 takes the message route, and the same filter must bring it to 10.
    atom big = F(99.5f);
    typedmess(x, k("clipped"), 1, &big);
    EXPECT_EQ(x->clipped, 10) << "by message too";
    EXPECT_EQ(rows(), std::vector<Row>{});
    object_free(x);
}

TEST_F(AttrTest, AtArgumentsIntoADictionary)
{
    dictionary *d = dictionary_new();
    // The leading 1 comes before any name and is dropped. "one" has a single value, "two" has two,
    // "empty" stands right before another name and "last" ends the list, so just the first two
    // make entries.
    std::vector<atom> args = {L(1), S("@one"), L(5),        S("@two"),
                              L(1), S("x"),    S("@empty"), S("@last")};
    attr_args_dictionary(d, static_cast<int16_t>(args.size()), args.data());
    EXPECT_EQ(dictionary_getentrycount(d), 2);
    t_atom_long v = 0;
    EXPECT_EQ(dictionary_getlong(d, k("one"), &v), 0);
    EXPECT_EQ(v, 5);
    // A single value is stored by itself; an atom array is made when there are two or more.
    EXPECT_EQ(dictionary_entryisatomarray(d, k("one")), 0);
    EXPECT_EQ(dictionary_entryisatomarray(d, k("two")), 1);
    EXPECT_EQ(dictionary_hasentry(d, k("empty")), 0);
    EXPECT_EQ(dictionary_hasentry(d, k("last")), 0);
    object_free(d);
}

TEST_F(AttrTest, DictionaryEntriesSetTheirAttributes)
{
    thing *x = make_thing();
    // The attribute starts out as "zz" so that the null symbol below is seen to change it to the
    // empty symbol.
    atom zz = S("zz");
    object_addattr(x, attribute_new_atoms("word", gensym("symbol"), 0, 1, &zz));
    dictionary *d = dictionary_new();
    dictionary_appendlong(d, k("long"), 8);
    dictionary_appendlong(d, k("nosuch"), 1); // skipped without a word
    atom arr[] = {L(4), L(5)};
    dictionary_appendatoms(d, k("arr"), 2, arr);
    dictionary_appendstring(d, k("atom"), "a text");
    atom nullsym;
    nullsym.a_type = A_SYM;
    nullsym.a_w.w_sym = nullptr;
    dictionary_appendatom(d, k("word"), &nullsym);
    // Strings inside an array become symbols, in the dictionary too.
    atomarray *words = atomarray_new(0, nullptr);
    atom str;
    // A string object inside an array is the case to be turned into a symbol. The single string
    // under "atom" keeps its form in the dictionary.
    atom_setobj(&str, string_new("first"));
    atomarray_appendatom(words, &str);
    dictionary_appendatomarray(d, k("sym"), reinterpret_cast<object *>(words));

    listener *client = new_listener();
    // The listener has to be attached before the dictionary is applied, or it would miss the
    // notices counted below.
    object_attach_byptr_register(client, x, gensym("nobox"));
    EXPECT_EQ(attr_dictionary_process(x, d), 0);
    EXPECT_EQ(x->l, 8);
    EXPECT_EQ(value_of(x, "arr"), "4 5 0 0");
    EXPECT_EQ(x->a.a_type, A_SYM);
    EXPECT_EQ(x->a.a_w.w_sym, gensym("a text"));
    EXPECT_EQ(dictionary_entryisstring(d, k("atom")), 1) << "a single string stays in place";
    EXPECT_EQ(object_attr_getsym(x, k("word")), gensym(""));
    EXPECT_EQ(x->sym, gensym("first"));
    t_atom_long n = 0;
    atom *av = nullptr;
    // Reads the entry again after processing, because the conversion inside the array must have
    // changed the dictionary itself.
    dictionary_getatoms_ext(d, k("sym"), 0, &n, &av);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(av[0].a_type, A_SYM);
    EXPECT_EQ(rows(), std::vector<Row>{});
    // The five are "long", "arr", "atom", "word" and "sym". The unknown "nosuch" sets nothing and
    // so sends no notice.
    EXPECT_EQ(notices().size(), 5u) << "every attribute set is noticed";

    // An attribute that asks for it takes the atom array whole.
    atom on = L(1);
    // Gives the attribute "obj" an attribute of its own, "atomarray", set to 1. With it x->obj
    // receives the very pointer in the dictionary and not the atoms inside.
    object_attr_addattr_atoms(x, "obj", "atomarray", gensym("long"), 0, 1, &on);
    dictionary *d2 = dictionary_new();
    atomarray *whole = atomarray_new(2, arr);
    dictionary_appendatomarray(d2, k("obj"), reinterpret_cast<object *>(whole));
    // A box's own attributes are left to the box.
    ASSERT_EQ(object_attr_enforcelocal(x, k("long")), 0);
    // The attribute is looked up after object_attr_enforcelocal has given x its own copy, so the
    // flag does not reach other objects of the class.
    auto *lng = static_cast<t_attr *>(object_attr_get(x, k("long")));
    // The new flag is added to those already set, since attr_setflags is given the whole set.
    attr_setflags(lng, attr_getflags(lng) | ATTR_FLAG_BOXAPPLIED);
    dictionary_appendlong(d2, k("long"), 99);
    attr_dictionary_process(x, d2);
    EXPECT_EQ(x->obj, whole);
    // Still the 8 from the first dictionary: the 99 was skipped because of the flag.
    EXPECT_EQ(x->l, 8);
    object_free(d2);
    object_free(d);
    // The listener lets go of x while both still exist.
    object_detach_byptr(client, x);
    object_free(client);
    object_free(x);
}

TEST_F(AttrTest, TypedSingleValues)
{
    thing *x = make_thing();
    EXPECT_EQ(object_attr_setlong(x, k("long"), -4), 0);
    EXPECT_EQ(object_attr_getlong(x, k("long")), -4);
    EXPECT_EQ(object_attr_setfloat(x, k("float32"), 2.5f), 0);
    EXPECT_EQ(object_attr_getfloat(x, k("float32")), 2.5f);
    EXPECT_EQ(object_attr_setsym(x, k("sym"), k("s")), 0);
    EXPECT_EQ(object_attr_getsym(x, k("sym")), k("s"));
    EXPECT_EQ(object_attr_getsym(x, k("long")), gensym("")) << "not a symbol";
    // The attribute keeps a bare pointer, so the object can be given itself as the value.
    EXPECT_EQ(object_attr_setobj(x, k("obj"), x), 0);
    EXPECT_EQ(object_attr_getobj(x, k("obj")), x);
    EXPECT_EQ(object_attr_setchar(x, k("char"), static_cast<char>(-56)), 0);
    // -56 and 200 are the same byte, since 256 - 56 = 200. The field and the long getter show it
    // unsigned, the char getter signed.
    EXPECT_EQ(static_cast<unsigned char>(x->c), 200);
    EXPECT_EQ(object_attr_getlong(x, k("char")), 200);
    EXPECT_EQ(object_attr_getchar(x, k("char")), static_cast<char>(-56));

    // Failures.
    EXPECT_EQ(object_attr_getlong(x, k("nosuch")), 0);
    // A name that does not exist gives a null symbol, while an existing attribute of another type
    // gives the empty one.
    EXPECT_EQ(object_attr_getsym(x, k("nosuch")), nullptr);
    EXPECT_EQ(object_attr_getobj(nullptr, k("obj")), nullptr);
    EXPECT_EQ(object_attr_setlong(nullptr, k("long"), 1), -1);
    EXPECT_EQ(object_attr_setlong(x, nullptr, 1), -1);
    EXPECT_EQ(object_attr_setlong(x, k("nosuch"), 1), -1);
    // With the count field at 0 the attribute exists but has no first atom to read, and the getter
    // falls back to 0.
    x->heldcount = 0;
    EXPECT_EQ(object_attr_getlong(x, k("held")), 0) << "an empty value";
    object_free(x);
}

TEST_F(AttrTest, TypedArrays)
{
    thing *x = make_thing();
    t_atom_long five[] = {1, 2, 3, 4, 5};
    // An attribute that holds its own value can take any number of longs up to the limit tested
    // below, unlike the fixed fields of the object.
    void *attr = attribute_new("many", gensym("long"), 0, nullptr, nullptr);
    object_addattr(x, attr);
    EXPECT_EQ(object_attr_setlong_array(x, k("many"), 5, five), 0);
    t_atom_long two[2] = {};
    // The result is the number of values held, not the number copied: two of the five are written.
    EXPECT_EQ(object_attr_getlong_array(x, k("many"), 2, two), 5);
    EXPECT_EQ(two[0], 1);
    EXPECT_EQ(two[1], 2);

    unsigned char byte = 200;
    // A new set replaces the whole value, so a single 200 remains of the five longs.
    EXPECT_EQ(object_attr_setchar_array(x, k("many"), 1, &byte), 0);
    EXPECT_EQ(value_of(x, "many"), "200");
    EXPECT_EQ(object_attr_getchar(x, k("many")), static_cast<char>(-56));
    unsigned char bytes[3] = {};
    EXPECT_EQ(object_attr_getchar_array(x, k("many"), 3, bytes), 1);
    EXPECT_EQ(bytes[0], 200);

    double d[] = {0.1, 2.0};
    EXPECT_EQ(object_attr_setdouble_array(x, k("float64"), 1, d), 0);
    double back = 0;
    EXPECT_EQ(object_attr_getdouble_array(x, k("float64"), 1, &back), 1);
    // On its way through an atom the double 0.1 is narrowed to 32 bits, so what comes back is 0.1f
    // widened.
    EXPECT_EQ(back, static_cast<double>(0.1f));
    float f[] = {1.5f, 2.5f};
    object_attr_setfloat_array(x, k("many"), 2, f);
    EXPECT_EQ(value_of(x, "many"), "1 2") << "a long attribute keeps whole numbers";
    symbol *syms[] = {k("a"), k("b")};
    object_attr_setsym_array(x, k("many"), 2, syms);
    symbol *sback[2] = {};
    // Two entries are still reported and filled although neither is a symbol.
    EXPECT_EQ(object_attr_getsym_array(x, k("many"), 2, sback), 2);
    EXPECT_EQ(sback[0], gensym("")) << "a long attribute holds no symbols";

    // At most 256 elements are taken.
    std::vector<t_atom_long> many(300, 7);
    EXPECT_EQ(object_attr_setlong_array(x, k("many"), 300, many.data()), 0);
    // With room for 0 nothing is copied, yet the number held is returned, which is a way to ask
    // for the size.
    EXPECT_EQ(object_attr_getlong_array(x, k("many"), 0, many.data()), 256);

    EXPECT_EQ(object_attr_getlong_array(x, k("nosuch"), 2, two), 0);
    EXPECT_EQ(object_attr_getlong_array(x, k("many"), 2, nullptr), 0);
    // Getters report failure as 0 values, setters as -1.
    EXPECT_EQ(object_attr_setlong_array(x, k("many"), 2, nullptr), -1);
    object_free(x);
}

TEST_F(AttrTest, ScaleFilterStoresScaledAndReadsUnscaled)
{
    thing *x = make_thing();
    // Gives x its own copy of the attribute, so the filter does not apply to other objects of the
    // class. The lookup has to come after it.
    ASSERT_EQ(object_attr_enforcelocal(x, k("long")), 0);
    void *attr = object_attr_get(x, k("long"));
    ASSERT_EQ(attr_addfilter_clip_scale(attr, 2, 0, 100, 1, 1), 0);
    // Values are scaled by 2 and then clipped to 0..100 on the way in, and divided by 2 on the way
    // out. So 70 becomes 140, is stored as 100 and reads as 50; clipping before scaling would have
    // stored 140.
    struct Case {
        t_atom_long set, stored, read;
    } cases[] = {{5, 10, 5}, {70, 100, 50}, {-3, 0, 0}};
    for (const Case &c : cases) {
        object_attr_setlong(x, k("long"), c.set);
        EXPECT_EQ(x->l, c.stored) << c.set;
        EXPECT_EQ(object_attr_getlong(x, k("long")), c.read) << c.set;
    }
    // Clip only, on the way in; the bounds are held as 32-bit floats.
    ASSERT_EQ(object_attr_enforcelocal(x, k("float64")), 0);
    void *f = object_attr_get(x, k("float64"));
    ASSERT_EQ(attr_addfilter_clip(f, 0.1, 0.7, 1, 1), 0);
    object_attr_setfloat(x, k("float64"), 0.05f);
    // The lower bound replaces 0.05, and it is 0.1f widened, which is not the double 0.1.
    EXPECT_EQ(x->f64, static_cast<double>(0.1f));
    object_attr_setfloat(x, k("float64"), 0.9f);
    EXPECT_EQ(x->f64, static_cast<double>(0.7f));
    EXPECT_EQ(attr_addfilterset_clip(nullptr, 0, 1, 1, 1), -1);
    object_free(x);
}
