// Typed calls and atom conversions: sends and direct calls of plain values and
// arrays, arrays into atoms and back, atoms from text, formats and other
// objects, and the text of atoms under its flags.
#include "kernel/attr_fixture.h"

#include "support/recorder.h"
#include "tyx/stringobject.h"

using namespace attrtest;

namespace {

// Shared by the direct-call tests and kept from one test to the next, so a test clears it before
// its own calls.
std::vector<std::string> g_calls;

// A method function called directly: records the call, answers the count.
t_max_err direct(void *, symbol *s, t_atom_long argc, atom *argv, atom *rv)
{
    // The line starts with the selector, so the log shows which symbol the callee was given as
    // well as its arguments.
    std::string line = s->s_name;
    // With no arguments the line is the bare selector, without a trailing space.
    if (argc)
        line.append(" ").append(atoms_text(argc, argv));
    g_calls.push_back(line);
    if (rv)
        atom_setlong(rv, argc);
    // The count goes back both as the result and through rv, so a caller can check that each of
    // the two routes is passed on.
    return static_cast<t_max_err>(argc);
}

// Takes the atoms by value because atom_gettext is handed a pointer to them that is not const.
// Size 0 with a null text asks for a newly allocated block, which this helper frees once it has
// copied the text.
std::string text_of(std::vector<atom> atoms, t_atom_long flags)
{
    t_atom_long size = 0;
    char *text = nullptr;
    // A non-fatal check, because gtest's fatal assertions do not compile in a function that
    // returns a value. The code below therefore has to cope with a failed call.
    EXPECT_EQ(
        atom_gettext(static_cast<t_atom_long>(atoms.size()), atoms.data(), &size, &text, flags), 0);
    // Building a std::string from a null pointer is undefined, so a missing text becomes a visible
    // marker that fails the caller's comparison.
    std::string s = text ? text : "(null)";
    if (text)
        sysmem_freeptr(text);
    return s;
}

// Makes atoms of types such as A_COMMA, A_SEMI and A_DOLLAR, and of types that mean nothing, such
// as 99. The value matters for A_DOLLAR, where 2 gives "$2".
atom typed(int16_t type, t_atom_long v)
{
    atom a{};
    a.a_type = type;
    a.a_w.w_long = v;
    return a;
}

// Keeps the symbol and changes only the type, so the text gains a dollar sign in front: "x" reads
// "$x" and "a b" reads "\"$a b\"".
atom dollsym(const char *name)
{
    atom a = S(name);
    a.a_type = A_DOLLSYM;
    return a;
}

} // namespace

TEST_F(AttrTest, SendsOfOneValueAndOfArrays)
{
    Recorder r;
    void *x = r.object();
    // The conversion keeps the value modulo 256: 300 - 256 = 44, which is the "int 44" expected in
    // the log.
    unsigned char wide = static_cast<unsigned char>(300); // as a caller passing 300 would
    object_method_char(x, gensym("int"), wide, nullptr);
    object_method_long(x, gensym("int"), -7, nullptr);
    object_method_float(x, gensym("float"), 2.5f, nullptr);
    object_method_double(x, gensym("float"), 0.1, nullptr);
    object_method_sym(x, gensym("foo"), gensym("bar"), nullptr);
    object_method_obj(x, gensym("foo"), x, nullptr);
    // An array goes out as one message with its elements as arguments, so three values give the
    // single line "list 1 2 3" and not three lines.
    t_atom_long three[] = {1, 2, 3};
    object_method_long_array(x, gensym("list"), 3, three, nullptr);
    symbol *syms[] = {gensym("a"), gensym("b")};
    object_method_sym_array(x, gensym("foo"), 2, syms, nullptr);
    double ds[] = {0.5, 1.5};
    object_method_double_array(x, gensym("list"), 2, ds, nullptr);
    // The whole log is compared at once, which also checks the order of the sends and that none of
    // them arrived twice.
    EXPECT_EQ(r.log,
              (std::vector<std::string>{"int 44", "int -7", "float 2.5", "float 0.1", "foo bar",
                                        "foo (obj)", "list 1 2 3", "foo a b", "list 0.5 1.5"}));

    // Longer than the stack array: every value arrives.
    std::vector<t_atom_long> many(3000, 1);
    g_calls.clear();
    atom rv;
    // The result is the count that direct saw, so 3000 shows that the list was neither cut nor
    // split into several calls.
    EXPECT_EQ(call_method_long_array((method)direct, x, gensym("m"), 3000, many.data(), &rv), 3000);
    // rv was never initialised here; it has a value only because the pointer reached direct, which
    // wrote the count into it.
    EXPECT_EQ(rv.a_w.w_long, 3000);
}

TEST_F(AttrTest, DirectCalls)
{
    g_calls.clear();
    atom rv;
    // A null function is answered with -2 and nothing is called. The comparison at the end
    // confirms it, since the log begins with "c 200".
    EXPECT_EQ(call_method_typed(nullptr, nullptr, gensym("m"), 0, nullptr, &rv), -2);
    EXPECT_EQ(call_method_long(nullptr, nullptr, gensym("m"), 1, &rv), -2);
    // 200 does not fit a signed char, where it would read as -56, so the "c 200" in the log shows
    // the value is treated as unsigned.
    EXPECT_EQ(call_method_char((method)direct, nullptr, gensym("c"), 200, &rv), 1);
    EXPECT_EQ(call_method_double((method)direct, nullptr, gensym("d"), 0.25, &rv), 1);
    EXPECT_EQ(call_method_sym((method)direct, nullptr, gensym("s"), gensym("x"), &rv), 1);
    // The text is split into atoms before the call: a long, a symbol and a float, hence the count
    // 3.
    EXPECT_EQ(call_method_parse((method)direct, nullptr, gensym("p"), "1 two 3.5", &rv), 3);
    // Each letter takes the next argument: l takes 4, s takes the symbol y and d takes 0.5. The
    // result pointer stands before the format because the variable arguments must come last.
    EXPECT_EQ(
        call_method_format((method)direct, nullptr, gensym("f"), &rv, "lsd", 4, gensym("y"), 0.5),
        3);
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"c 200", "d 0.25", "s x", "p 1 two 3.5", "f 4 y 0.5"}));
}

TEST_F(AttrTest, ArraysIntoAtomsAndBack)
{
    atom three[3];
    t_atom_long five[] = {1, 2, 3, 4, 5};
    // Five values do not fit three atoms. The answer is -1, yet the three that fit are written.
    EXPECT_EQ(atom_setlong_array(3, three, 5, five), -1);
    EXPECT_EQ(atoms_text(3, three), "1 2 3");
    // The nines are markers: after three values are stored, the last three atoms must still read
    // 9.
    atom six[6] = {L(9), L(9), L(9), L(9), L(9), L(9)};
    EXPECT_EQ(atom_setlong_array(6, six, 3, five), 0);
    EXPECT_EQ(atoms_text(6, six), "1 2 3 9 9 9");
    EXPECT_EQ(atom_setlong_array(0, six, 3, five), -1);
    // A null source is accepted with 0, unlike a lack of room, which gives -1.
    EXPECT_EQ(atom_setlong_array(6, six, 3, nullptr), 0);

    unsigned char bytes[] = {200, 1};
    atom two[2];
    atom_setchar_array(2, two, 2, bytes);
    EXPECT_EQ(atoms_text(2, two), "200 1");

    atom mixed[] = {S("a"), L(300), F(1.5f)};
    symbol *syms[3];
    EXPECT_EQ(atom_getsym_array(3, mixed, 3, syms), 0);
    EXPECT_EQ(syms[1], gensym("")) << "a long gives the empty symbol";
    unsigned char c[3];
    atom_getchar_array(3, mixed + 1, 2, c);
    // 300 is reduced to its low byte, 44, and the float 1.5 below loses its fraction and gives 1.
    EXPECT_EQ(c[0], 44);
    EXPECT_EQ(c[1], 1);
    double d[2];
    EXPECT_EQ(atom_getdouble_array(3, mixed, 2, d), -1) << "shorter than the atoms";
    void *objs[1];
    atom_getobj_array(1, mixed, 1, objs);
    // An atom that holds no object gives a null pointer, so the slot is written even when there is
    // nothing to fetch.
    EXPECT_EQ(objs[0], nullptr);
    console_takerows(); // "a: bad number" for the symbol read as a char
}

TEST_F(AttrTest, AtomsFromText)
{
    // Starts at 5 so that the 0 expected below can only come from the call.
    t_atom_long n = 5;
    atom *av = nullptr;
    EXPECT_EQ(atom_setparse(&n, &av, ""), 0);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(av, nullptr) << "an empty text allocates nothing";
    EXPECT_EQ(atom_setparse(&n, &av, nullptr), 0);
    EXPECT_EQ(n, 0);

    // The null array asks for an allocation. The quoted part becomes one symbol with a space in it
    // and the semicolon an atom of its own, which makes five atoms.
    EXPECT_EQ(atom_setparse(&n, &av, "1 2.5 foo \"a b\" ;"), 0);
    EXPECT_EQ(n, 5);
    EXPECT_EQ(text_of(std::vector<atom>(av, av + n), 0), "1 2.5 foo \"a b\" ;");
    sysmem_freeptr(av);

    atom two[2];
    n = 2;
    // A non-null array with a non-zero count is the caller's own storage and its capacity. The
    // third word is dropped, the call still answers 0, and the pointer stays the same.
    av = two;
    EXPECT_EQ(atom_setparse(&n, &av, "7 8 9"), 0);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(av, two);
    EXPECT_EQ(atoms_text(2, two), "7 8");
    EXPECT_EQ(atom_setparse(nullptr, &av, "1"), -2);

    // Texts on both sides of the length read once, and one far past it:
    // every word comes back, in an array of exactly its count.
    for (int words : {1, 15, 16, 17, 40, 300}) {
        // Every third word gets a leading w, as in "w0 1 2 w3 4", so symbols and longs both occur
        // throughout the text.
        std::string text;
        for (int i = 0; i < words; ++i) {
            if (i)
                text += ' ';
            if (i % 3 == 0)
                text += 'w';
            text += std::to_string(i);
        }
        // Both must be reset on each round: the pointer left by the round before has been freed,
        // and with a count beside it, it would be taken for a caller's array.
        n = 0;
        av = nullptr;
        ASSERT_EQ(atom_setparse(&n, &av, text.c_str()), 0);
        EXPECT_EQ(n, words);
        EXPECT_EQ(sysmem_ptrsize(av), words * static_cast<t_atom_long>(sizeof(atom)));
        EXPECT_EQ(text_of(std::vector<atom>(av, av + n), 0), text);
        sysmem_freeptr(av);
    }
}

TEST_F(AttrTest, AtomsFromAFormat)
{
    thing *x = make_thing({S("@arr"), L(1), L(2)});
    t_atom_long n = 0;
    atom *av = nullptr;
    t_atom_long longs[] = {5, 6};
    const char *texts[] = {"p", nullptr};
    // The letter ? takes no argument and makes no atom. @ takes a name and an object, and L and Z
    // each take a count and then an array. A null text gives <NULL>, a null for a gives 0, and c
    // leaves 300 as it is.
    EXPECT_EQ(atom_setformat(&n, &av, "lfs?az@vpLZc", 1, 2.5, gensym("s"), nullptr, nullptr,
                             gensym("arr"), x, x, "7 8", 2, longs, 2, texts, 300),
              0);
    std::string got = atoms_text(n, av);
    sysmem_freeptr(av);
    EXPECT_EQ(got, "1 2.5 s 0 <NULL> 1 2 0 0 \"object (at_thing)\" 7 8 5 6 p <NULL> 300");

    // A caller's array: filled and no further.
    atom two[2];
    n = 2;
    av = two;
    // Running out of room is no error here: the symbol is dropped and the answer is 0, whereas
    // atom_setlong_array reports -1.
    EXPECT_EQ(atom_setformat(&n, &av, "lfs", 1, 2.5, gensym("s")), 0);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(atoms_text(2, two), "1 2.5");
    // A letter of many atoms is cut to the room left.
    atom three[3];
    n = 3;
    av = three;
    // l uses one of the three atoms, which leaves two for the values of arr.
    EXPECT_EQ(atom_setformat(&n, &av, "l@", 9, gensym("arr"), x), 0);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(atoms_text(3, three), "9 1 2");
    // Nothing made: no array.
    n = 0;
    av = nullptr;
    EXPECT_EQ(atom_setformat(&n, &av, "?"), 0);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(av, nullptr);
    object_free(x);
}

TEST_F(AttrTest, AtomsIntoPointersByAFormat)
{
    atom one[] = {L(3)};
    // b starts at -1 so that an untouched variable can be told from one set to 0.
    t_atom_long a = 0, b = -1;
    EXPECT_EQ(atom_getformat(1, one, "ll", &a, &b), 0);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, -1) << "no atom was left for it";

    atom list[] = {L(300), F(1.5f), S("w"), L(4), L(5), L(6), S("z")};
    char c = 0;
    double d = 0;
    const char *z = nullptr;
    t_atom_long arr[5] = {};
    const char *words[2] = {};
    // The atoms are used up in order: c gets 300 as 44, d gets 1.5, z gets "w", L takes 4 5 6, and
    // Z finds only "z" for its two places.
    EXPECT_EQ(atom_getformat(7, list, "cdzLZ", &c, &d, &z, 3, arr, 2, words), 0);
    EXPECT_EQ(static_cast<unsigned char>(c), 44);
    EXPECT_EQ(d, 1.5);
    EXPECT_STREQ(z, "w");
    EXPECT_EQ(arr[2], 6);
    EXPECT_STREQ(words[0], "z");
    EXPECT_EQ(words[1], nullptr) << "one atom was left for two";
    // An array letter takes the atoms there are.
    t_atom_long more[5] = {};
    // Three atoms are left from this offset, so L fills indexes 0 to 2 and leaves the rest at
    // zero.
    atom_getformat(3, list + 3, "L", 5, more);
    EXPECT_EQ(more[2], 6);
    EXPECT_EQ(more[3], 0);

    // A null pointer consumes its atom.
    symbol *s = nullptr;
    atom pair[] = {S("skip"), S("take")};
    atom_getformat(2, pair, "ss", nullptr, &s);
    EXPECT_EQ(s, gensym("take"));
}

TEST_F(AttrTest, TheTextOfAtoms)
{
    t_string *str = string_new("its own text");
    // Its address is passed as an object below, to check that a pointer to something else reads
    // <unknown>.
    int notanobject = 0;
    // The rows come in pairs that differ only in flags. A comma atom joins the value before it,
    // "1, 2", and when commas are also asked for as separators both appear, "1,, 2". Quoting wins
    // when plain and quoted symbols are both requested.
    struct Case {
        std::vector<atom> atoms;
        t_atom_long flags;
        const char *want;
    } cases[] = {
        {{L(1), F(0.5f), S("a b")}, 0, "1 0.5 \"a b\""},
        {{L(1), F(0.5f), S("a b")}, ATOM_TEXT_PLAIN_SYMBOLS, "1 0.5 a b"},
        {{S("a b")}, ATOM_TEXT_PLAIN_SYMBOLS | ATOM_TEXT_QUOTE_SYMBOLS, "\"a b\""},
        {{L(1), F(0.5f), S("a b")}, ATOM_TEXT_COMMAS, "1, 0.5, \"a b\""},
        {{L(1), typed(A_COMMA, 0), L(2)}, 0, "1, 2"},
        {{L(1), typed(A_COMMA, 0), L(2)}, ATOM_TEXT_COMMAS, "1,, 2"},
        {{F(3.0f)}, 0, "3."},
        {{F(3.0f)}, ATOM_TEXT_KEEP_ZEROS, "3.000000"},
        {{F(3.25f)}, ATOM_TEXT_TWO_DECIMALS, "3.25"},
        {{F(3.0f)}, ATOM_TEXT_TWO_DECIMALS | ATOM_TEXT_KEEP_ZEROS, "3.00"},
        {{F(0.1f)}, ATOM_TEXT_HIGH_RES, "0.1000000015"},
        {{S("a,b;c$d\\e\"f")}, 0, "a\\,b\\;c\\$d\\\\e\\\"f"},
        {{S("a \"q\" b")}, 0, "\"a \\\"q\\\" b\""},
        {{S("a,b")}, ATOM_TEXT_PLAIN_SYMBOLS, "a,b"},
        {{typed(A_DOLLAR, 2), dollsym("x"), dollsym("a b")}, 0, "$2 $x \"$a b\""},
        {{typed(A_SEMI, 0), typed(99, 0)}, 0, "; <unknown>"},
        {{O(str), O(nullptr), O(&notanobject)}, 0, "its own text <unknown> <unknown>"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(text_of(c.atoms, c.flags), c.want) << c.want;
    // Freed only after the loop, since one of the cases holds a pointer to it.
    object_free(str);

    // An object without a text of its own gives its class name.
    thing *x = make_thing();
    EXPECT_EQ(text_of({O(x)}, 0), "at_thing");
    object_free(x);

    // A caller's buffer of 4 bytes keeps 3 characters.
    char buf[4];
    char *p = buf;
    // The size passed in counts the terminating zero, and cutting the text to fit still answers 0.
    t_atom_long size = 4;
    atom word = S("hello");
    EXPECT_EQ(atom_gettext(1, &word, &size, &p, 0), 0);
    EXPECT_STREQ(buf, "hel");
    // No atoms: the empty text, in a one-byte block of size 0.
    p = nullptr;
    size = 0;
    EXPECT_EQ(atom_gettext(0, nullptr, &size, &p, 0), 0);
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p, "");
    EXPECT_EQ(size, 0);
    sysmem_freeptr(p);
    // A negative count is refused, and so is a null array when the count is above zero; with a
    // count of 0 the null array was accepted just above.
    EXPECT_EQ(atom_gettext(-1, &word, &size, &p, 0), -1);
    EXPECT_EQ(atom_gettext(1, nullptr, &size, &p, 0), -1);
}

TEST_F(AttrTest, ObjectsAndMessagesFromSources)
{
    // Atoms before the first @ word are ordinary arguments, here 4, and each @ word takes the
    // atoms up to the next one.
    thing *x = static_cast<thing *>(
        object_new_parse(gensym("nobox"), gensym("at_thing"), "4 @long 5 @arr 1 2"));
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->ordinary, 4);
    EXPECT_EQ(x->l, 5);
    thing *y = static_cast<thing *>(
        object_new_attrval(gensym("nobox"), gensym("at_thing"), gensym("arr"), x));
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(y->ordinary, 1) << "the value became the ordinary arguments";
    // @long is followed at once by @char and so has no value, which leaves l at 0; 300 is stored
    // in the char as 44.
    thing *z = static_cast<thing *>(object_new_format(gensym("nobox"), gensym("at_thing"), "ssl",
                                                      gensym("@long"), gensym("@char"), 300));
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->l, 0);
    EXPECT_EQ(z->c, 44);

    Recorder r;
    object_method_parse(r.object(), gensym("list"), "1 2", nullptr);
    object_method_attrval(r.object(), gensym("list"), gensym("long"), x, nullptr);
    object_method_objval(r.object(), gensym("foo"), x, nullptr);
    // The null before the format is the place for the result. L takes the count 2 and then the
    // array, so the list is 9 followed by the first two values of arr.
    object_method_format(r.object(), gensym("list"), nullptr, "lL", 9, 2, x->arr);
    EXPECT_EQ(r.log, (std::vector<std::string>{"list 1 2", "list 5", "foo object (at_thing)",
                                               "list 9 1 2"}));
    object_free(z);
    object_free(y);
    object_free(x);
}
