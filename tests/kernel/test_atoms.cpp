// Atoms: conversions of the getters, argument getters, result arrays, object
// kinds, texts, parsing, comparison and argument replacement.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>
#include <string>

#include "classes_fixture.h"
#include "kernel/atoms/atoms_internal.h"
#include "tyx/atoms.h"

using namespace classes_test;

namespace {

// Unregistered classes made by a test, freed when it ends.
std::vector<mclass *> s_classes;

// Makes a class of bare objects whose name is what matters. It is noted in s_classes so that
// TearDown frees it, and a test must release its instances before then.
mclass *kind_class(const char *name)
{
    mclass *c = class_new(name, nullptr, nullptr, sizeof(object), nullptr, 0);
    s_classes.push_back(c);
    return c;
}

class AtomTest : public tyxtest::KernelTest {
protected:
    void TearDown() override
    {
        for (mclass *c : s_classes)
            class_free(c);
        // The vector is static and outlives the test, so without this the next TearDown would free
        // the same classes again.
        s_classes.clear();
    }
};

// Builds an atom with any type code, even one that no setter is used for here. The value goes into
// w_long, where A_DOLLAR keeps its number: T(A_DOLLAR, 3) reads as "$3".
atom T(int16_t type, t_atom_long v = 0)
{
    atom a{};
    a.a_type = type;
    a.a_w.w_long = v;
    return a;
}

// Puts a symbol under a type other than A_SYM. An A_DOLLSYM keeps its name without the dollar
// sign, so "1-x" prints as "$1-x".
atom TS(int16_t type, const char *name)
{
    atom a{};
    a.a_type = type;
    a.a_w.w_sym = gensym(name);
    return a;
}

// The type code goes in front because the text alone would not tell long 7, "1:7", from a symbol
// spelled 7, "3:7".
std::string describe(const atom &a) { return std::to_string(a.a_type) + ":" + atom_string(&a); }


} // namespace

TEST_F(AtomTest, SettersSetTypeAndWordOnly)
{
    EXPECT_EQ(atom_setlong(nullptr, 1), TYX_ERR_INVALID_PTR);
    EXPECT_EQ(atom_setfloat(nullptr, 1), TYX_ERR_INVALID_PTR);
    EXPECT_EQ(atom_setsym(nullptr, nullptr), TYX_ERR_INVALID_PTR);
    EXPECT_EQ(atom_setobj(nullptr, nullptr), TYX_ERR_INVALID_PTR);
    atom a{};
    EXPECT_EQ(atom_setfloat(&a, 0.1), 0);
    EXPECT_EQ(a.a_type, A_FLOAT);
    // The argument 0.1 is a double, but the atom holds a 32-bit float, so the comparison needs
    // 0.1f.
    EXPECT_EQ(a.a_w.w_float, 0.1f);
    EXPECT_EQ(atom_setsym(&a, gensym("s")), 0);
    EXPECT_EQ(a.a_type, A_SYM);
    EXPECT_EQ(atom_gettype(&a), A_SYM);
    EXPECT_EQ(atom_gettype(nullptr), A_NOTHING);
}

TEST_F(AtomTest, GetlongAndGetfloatConvert)
{
    // Floats are cut toward zero, so -2.7 gives -2, and values beyond 32 bits stop at the limits.
    // Text is read as far as it is a number: " -7x" gives -7. Text with no number at all gives 0
    // and one warning, while separators and empty atoms give 0 in silence.
    struct Case {
        atom a;
        t_atom_long want;
        bool warned;
    } cases[] = {
        {L(5), 5, false},
        {F(-2.7f), -2, false},
        {F(2.7f), 2, false},
        {F(1e20f), INT32_MAX, false}, // saturates instead of overflowing
        {F(-1e20f), INT32_MIN, false},
        {F(NAN), 0, false},
        {S("42"), 42, false},
        {S(" -7x"), -7, false},
        {S("99999999999"), INT32_MAX, false},
        {S("-99999999999"), INT32_MIN, false},
        {S("abc"), 0, true},
        {S(""), 0, true},
        {T(A_SEMI), 0, false},
        {T(A_NOTHING), 0, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(atom_getlong(&c.a), c.want) << describe(c.a);
        // Called in every pass, because rows() hands over what was posted since the last call.
        // That is why "abc" and the empty symbol after it each find exactly one row.
        auto r = rows();
        if (c.warned) {
            ASSERT_EQ(r.size(), 1u) << describe(c.a);
            // The message starts with the symbol's own text, so the empty symbol is reported as ":
            // bad number".
            EXPECT_EQ(r[0], (Row{WARNING, std::string(c.a.a_w.w_sym->s_name) + ": bad number"}));
        } else {
            EXPECT_TRUE(r.empty()) << describe(c.a);
        }
    }

    atom l = L(3), fl = F(0.25f), s = S("1.5"), e = S("1e3"), bad = S("zz"), semi = T(A_SEMI);
    EXPECT_EQ(atom_getfloat(&l), 3.0f);
    EXPECT_EQ(atom_getfloat(&fl), 0.25f);
    EXPECT_EQ(atom_getfloat(&s), 1.5f);
    EXPECT_EQ(atom_getfloat(&e), 1000.0f);
    EXPECT_EQ(atom_getfloat(&semi), 0.0f);
    // This check has to come before the bad symbol is read, to show that the five conversions
    // above posted nothing.
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(atom_getfloat(&bad), 0.0f);
    EXPECT_EQ(rows(), (std::vector<Row>{{WARNING, "zz: bad number"}}));
}

TEST_F(AtomTest, OtherGetters)
{
    // The object atom holds the address of an ordinary atom. That will do here because the pointer
    // is compared and not used as an object.
    atom l = L(300), neg = L(-4), half = F(0.5f), one = F(1.0f), big = F(7.0f), s = S("x"),
         o = O(&l);
    // Floats are taken as 0 to 1 and scaled to 255, so 0.5 gives 127.5, cut to 127, and 7.0 stops
    // at 255. Longs are taken as they are and clipped: 300 gives 255 and -4 gives 0.
    struct Case {
        atom *a;
        t_atom_long want;
    } charfix[] = {{&half, 127}, {&l, 255}, {&neg, 0},   {&one, 255},
                   {&big, 255},  {&s, 0},   {nullptr, 0}};
    for (const Case &c : charfix)
        EXPECT_EQ(atom_getcharfix(c.a), c.want) << (c.a ? describe(*c.a) : "null");

    EXPECT_EQ(atom_getsym(&l), gensym(""));
    EXPECT_EQ(atom_getsym(nullptr), gensym(""));
    EXPECT_EQ(atom_getsym(&s), gensym("x"));
    EXPECT_EQ(atom_getobj(&o), static_cast<void *>(&l));
    EXPECT_EQ(atom_getobj(&s), nullptr);
    EXPECT_EQ(atom_getobj(nullptr), nullptr);
    atom m = F(-3.9f);
    // The cut is toward zero; rounding down would give -4.
    EXPECT_EQ(atom_toint(&m), -3);
    EXPECT_EQ(atom_toint(&s), 0);
    EXPECT_DOUBLE_EQ(atom_tofloat(&l), 300.0);
    EXPECT_DOUBLE_EQ(atom_tofloat(&half), 0.5);
    EXPECT_DOUBLE_EQ(atom_tofloat(&s), 0.0);
}

TEST_F(AtomTest, ArgGettersRefuseOutOfRangeAndLeaveTheOutputAlone)
{
    atom av[2] = {F(2.5f), L(9)};
    // 77 shows whether a refused call writes its output. Index 2 with a count of 2 is the first
    // one out of range.
    t_atom_long l = 77;
    EXPECT_EQ(atom_arg_getlong(&l, 2, 2, av), -1);
    EXPECT_EQ(atom_arg_getlong(&l, -1, 2, av), -1);
    EXPECT_EQ(atom_arg_getlong(&l, 0, 0, av), -1);
    EXPECT_EQ(atom_arg_getlong(&l, 0, 2, nullptr), -1);
    EXPECT_EQ(atom_arg_getlong(nullptr, 0, 2, av), -1);
    EXPECT_EQ(l, 77);
    // Index 0 holds the float 2.5, so the getter converts as atom_getlong does and gives 2.
    EXPECT_EQ(atom_arg_getlong(&l, 0, 2, av), 0);
    EXPECT_EQ(l, 2);
    float f = 0;
    double d = 0;
    symbol *s = nullptr;
    EXPECT_EQ(atom_arg_getfloat(&f, 1, 2, av), 0);
    EXPECT_EQ(f, 9.0f);
    atom tenth = F(0.1f);
    EXPECT_EQ(atom_arg_getdouble(&d, 0, 1, &tenth), 0);
    EXPECT_EQ(d, static_cast<double>(0.1f)); // the 32-bit value widened
    // An atom of the wrong type is not a failure: the long 9 yields the empty symbol and the call
    // still returns 0.
    EXPECT_EQ(atom_arg_getsym(&s, 1, 2, av), 0);
    EXPECT_EQ(s, gensym(""));
}

TEST_F(AtomTest, ResultArrays)
{
    atom mine[5];
    atom *av = mine;
    t_atom_long count = 3;
    // Starts at a value that is neither 0 nor 1, so the refused call below is seen to reset it.
    char alloc = 9;
    // The count is the caller's room on entry. Three places cannot take four atoms, so the call
    // fails and does not allocate in their stead.
    EXPECT_EQ(atom_alloc_array(4, &count, &av, &alloc), -1);
    EXPECT_EQ(alloc, 0);
    count = 5;
    // With room for five the caller's array is used, and the count drops to the four that were
    // asked for.
    EXPECT_EQ(atom_alloc_array(4, &count, &av, &alloc), 0);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(av, mine);

    av = nullptr;
    count = 0;
    // A null array with count 0 asks for a new block. The alloc flag then tells the caller to free
    // it.
    EXPECT_EQ(atom_alloc_array(4, &count, &av, &alloc), 0);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(alloc, 1);
    ASSERT_NE(av, nullptr);
    EXPECT_GE(sysmem_ptrsize(av), static_cast<t_atom_long>(4 * sizeof(atom)));
    sysmem_freeptr(av);

    av = nullptr;
    count = 0;
    EXPECT_EQ(atom_alloc(&count, &av, &alloc), 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(alloc, 1);
    sysmem_freeptr(av);
    av = mine;
    count = 2;
    // For a single atom the caller's count stays as it came in, 2, whereas atom_alloc_array
    // lowered 5 to 4 above.
    EXPECT_EQ(atom_alloc(&count, &av, &alloc), 0);
    EXPECT_EQ(alloc, 0);
    EXPECT_EQ(count, 2);

    atom src[3] = {L(1), L(2), L(3)};
    count = 2;
    av = mine;
    // Three atoms into room for two: the copy stops at two, says so in the count and still returns
    // 0.
    EXPECT_EQ(copyatoms(3, src, &count, &av), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(mine[1].a_w.w_long, 2);
    count = 0;
    av = nullptr;
    // Without an array the call makes one for all three atoms, and the caller frees it.
    EXPECT_EQ(copyatoms(3, src, &count, &av), 0);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(av[2].a_w.w_long, 3);
    sysmem_freeptr(av);
    EXPECT_EQ(copyatoms(3, src, nullptr, &av), -1);

    // Five atoms fit into the five places given, so the local array itself comes back and
    // atom_dynamic_end has nothing to free.
    atom *d = atom_dynamic_start(mine, 5, 5);
    EXPECT_EQ(d, mine);
    atom_dynamic_end(mine, d);
    d = atom_dynamic_start(mine, 5, 6);
    ASSERT_NE(d, mine);
    // Writing the sixth atom uses the place that the local array does not have.
    d[5] = L(6);
    atom_dynamic_end(mine, d); // freed: the leak checker would see it otherwise
}

TEST_F(AtomTest, ObjectKindsByClassName)
{
    // These classes share nothing but the name with the real ones, so the name alone must decide
    // the answer.
    object *str = make_instance(kind_class("string"));
    object *arr = make_instance(kind_class("atomarray"));
    object *dict = make_instance(kind_class("dictionary"));
    atom a_str = O(str), a_arr = O(arr), a_dict = O(dict), a_null = O(nullptr), a_sym = S("string");
    EXPECT_TRUE(atomisstring(&a_str));
    EXPECT_FALSE(atomisstring(&a_arr));
    EXPECT_TRUE(atomisatomarray(&a_arr));
    EXPECT_TRUE(atomisdictionary(&a_dict));
    EXPECT_FALSE(atomisdictionary(&a_str));
    for (const atom *a : {&a_null, &a_sym}) {
        EXPECT_FALSE(atomisstring(a));
        EXPECT_FALSE(atomisatomarray(a));
        EXPECT_FALSE(atomisdictionary(a));
    }
    EXPECT_FALSE(atomisstring(nullptr));
    // The checks must look at the magic number before they trust the class: the name is still
    // "string", yet the answer changes to false.
    str->o_magic = 0; // no longer a valid object
    EXPECT_FALSE(atomisstring(&a_str));
    sysmem_freeptr(str);
    sysmem_freeptr(arr);
    sysmem_freeptr(dict);
}

TEST_F(AtomTest, Equality)
{
    object *x = make_instance(kind_class("eqobj"));
    // A long and a float compare as 32-bit floats. 16777217 is 2^24 + 1, which such a float cannot
    // hold, so it rounds to 16777216 and counts as equal. Symbols are not read as numbers, and an
    // object or a semicolon is not equal even to itself.
    struct Case {
        atom a, b;
        t_atom_long want;
    } cases[] = {
        {L(3), F(3.0f), 1},
        {F(3.0f), L(3), 1},
        {L(3), L(3), 1},
        {L(3), L(4), 0},
        {F(0.5f), F(0.5f), 1},
        {F(NAN), F(NAN), 0},
        {L(16777217), F(16777216.0f), 1}, // the long as a 32-bit float
        {S("a"), S("a"), 1},
        {S("a"), S("b"), 0},
        {S("3"), L(3), 0},
        {O(x), O(x), 0},
        {T(A_SEMI), T(A_SEMI), 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(atom_equal(&c.a, &c.b), c.want) << describe(c.a) << " vs " << describe(c.b);
    sysmem_freeptr(x);
}

TEST_F(AtomTest, AtomStringAndAttostr)
{
    object *x = make_instance(kind_class("strobj"));
    // The two functions agree except on floats, which atom_string writes with two decimals and
    // attostr gives as "?". An object appears as its class name, and an unknown type code such as
    // 99 as "?".
    struct Case {
        atom a;
        const char *want;
        const char *attostr;
    } cases[] = {
        {F(1.25f), "1.25", "?"},
        {F(2.0f), "2.00", "?"},
        {L(-3), "-3", "-3"},
        {S("sym"), "sym", "sym"},
        {O(x), "strobj", "strobj"},
        {O(nullptr), "NULL", "NULL"},
        {T(A_SEMI), ";", ";"},
        {T(A_COMMA), ",", ","},
        {T(A_DOLLAR, 3), "$3", "$3"},
        {TS(A_DOLLSYM, "1-x"), "$1-x", "$1-x"},
        {T(A_NOTHING), "(end)", "(end)"},
        {T(99), "?", "?"},
    };
    for (const Case &c : cases) {
        EXPECT_STREQ(atom_string(&c.a), c.want);
        // attostr takes the type and the word separately, not a pointer to the atom.
        EXPECT_STREQ(attostr(c.a.a_type, c.a.a_w), c.attostr) << c.want;
    }
    sysmem_freeptr(x);
}

TEST_F(AtomTest, AtomsToText)
{
    object *x = make_instance(kind_class("textobj"));
    atom av[] = {L(1), F(0.5f), S("x")};
    char text[64];
    atoms_totext(text, 3, av);
    // Floats get six decimals here, against the two that atom_string writes.
    EXPECT_STREQ(text, "1 0.500000 x");

    atom all[] = {T(A_DOLLAR, 2), TS(A_DOLLSYM, "1-x"), O(x), T(A_SEMI), S("end")};
    atoms_totext(text, 5, all);
    EXPECT_STREQ(text, "$2 $1-x textobj end"); // separators append nothing

    char small[6];
    // The bound passed below is 5 although the buffer has 6 bytes. Four characters and the closing
    // NUL fill the bound, and the last '#' proves that the byte after it was not written.
    std::memset(small, '#', sizeof small);
    atoms_totext_bounded(small, 5, 3, av);
    EXPECT_STREQ(small, "1 0.");
    EXPECT_EQ(small[5], '#');

    std::strcpy(text, "untouched");
    atom none = T(A_NOTHING), semi = T(A_SEMI), f = F(0.5f);
    // A semicolon writes nothing, not even a NUL, so the old text stays whole. An atom of type
    // A_NOTHING does write, as "None".
    atomprint(&semi, text);
    EXPECT_STREQ(text, "untouched");
    atomprint(&none, text);
    EXPECT_STREQ(text, "None");
    atomprint(&f, text);
    EXPECT_STREQ(text, "0.500000");
    sysmem_freeptr(x);
}

TEST_F(AtomTest, TextToAtoms)
{
    atom av[8];
    // Starts at -1 so that a count left unwritten would show.
    t_atom_long n = -1;
    // The semicolon ends "foo" without a space before it and becomes an atom of its own, which
    // makes five.
    EXPECT_EQ(text_toatoms("1 2.5 foo; $1", &n, av), 0);
    ASSERT_EQ(n, 5);
    EXPECT_EQ(av[0].a_type, A_LONG);
    EXPECT_EQ(av[1].a_type, A_FLOAT);
    EXPECT_EQ(av[2].a_w.w_sym, gensym("foo"));
    EXPECT_EQ(av[3].a_type, A_SEMI);
    EXPECT_EQ(av[4].a_type, A_DOLLAR);
    atom guard[3];
    // Stands just past the bound of two, to show that the third word is not stored.
    guard[2] = L(42);
    // Five words with room for two are not an error: the first two are kept, the rest dropped, and
    // the result is 0.
    EXPECT_EQ(text_toatoms_bounded("a b c d e", 2, &n, guard), 0);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(guard[2].a_w.w_long, 42);
    EXPECT_EQ(textToAtoms("", &n, av), 0);
    EXPECT_EQ(n, 0);
}

TEST_F(AtomTest, ReplaceArg)
{
    // Numbers after the marker count from zero, so "#0" stands for 5 and "#1" for 7, and "#2" is
    // the first with no argument.
    atom args[] = {L(5), L(7)};
    atom fargs[] = {F(2.5f), S("name")};
    struct Case {
        atom a;
        char marker;
        const atom *args;
        // Decides what becomes of a number with no argument. With 0 the number is replaced by 0,
        // so "#2-abc" turns into "0-abc"; with 1 the marker and number stay in the text.
        t_atom_long keep;
        // The expected return value, which is 1 when a marker was found, even if its text was
        // kept. A dollar atom kept this way becomes a symbol spelled with '#', so $5 reads "#5".
        t_atom_long replaced;
        std::string want; // describe() of the result
    } cases[] = {
        {S("#1"), '#', args, 0, 1, "1:7"},
        {S("#0"), '#', args, 0, 1, "1:5"},
        {S("#1-abc"), '#', args, 0, 1, "3:7-abc"},
        {S("#2"), '#', args, 0, 1, "1:0"},
        {S("#2"), '#', args, 1, 1, "3:#2"},
        {S("#2-abc"), '#', args, 0, 1, "3:0-abc"},
        {S("#2-abc"), '#', args, 1, 1, "3:#2-abc"},
        {S("#0/x"), '#', fargs, 0, 1, "3:2.50/x"},
        {S("#1"), '#', fargs, 0, 1, "3:name"},
        {S("x#1"), '#', args, 0, 0, "3:x#1"},
        {S("#a"), '#', args, 0, 0, "3:#a"},
        {S("#"), '#', args, 0, 0, "3:#"},
        {L(3), '#', args, 0, 0, "1:3"},
        {T(A_DOLLAR, 1), '#', args, 0, 0, "12:$1"},
        {T(A_DOLLAR, 1), '$', args, 0, 1, "1:7"},
        {T(A_DOLLAR, 5), '$', args, 1, 1, "3:#5"},
        {T(A_DOLLAR, 5), '$', args, 0, 1, "1:0"},
        {TS(A_DOLLSYM, "1-gain"), '$', args, 0, 1, "3:7-gain"},
        {TS(A_DOLLSYM, "0-gain"), '$', fargs, 0, 1, "3:2.50-gain"},
        {TS(A_DOLLSYM, "9-gain"), '$', args, 1, 1, "3:#9-gain"},
        {S("$1"), '$', args, 0, 1, "1:7"},
        // a NUL marker matches nothing, not even the end of the empty name
        {S(""), '\0', args, 0, 0, "3:"},
        {S("a1"), '\0', args, 1, 0, "3:a1"},
    };
    for (Case &c : cases) {
        // Works on a copy because the atom is rewritten in place, while the text from before is
        // wanted in the failure messages.
        atom a = c.a;
        std::string before = describe(a);
        // The 2 is the number of arguments. A marker counts only at the start of a symbol and with
        // a digit after it, which is why "x#1" and "#a" stay as they are. A float put into longer
        // text has two decimals, as in "2.50/x".
        EXPECT_EQ(atom_replacearg(&a, 2, c.args, c.marker, c.keep, 0), c.replaced) << before;
        EXPECT_EQ(describe(a), c.want) << before;
    }
    // An object of another class that is merely named "string" has no text:
    // it is left alone.
    object *str = make_instance(kind_class("string"));
    atom s = O(str);
    EXPECT_EQ(atom_replacearg(&s, 2, args, '#', 0, 0), 0);
    EXPECT_EQ(s.a_w.w_obj, str);
    sysmem_freeptr(str);
}
