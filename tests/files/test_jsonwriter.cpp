// The JSON writer: the tab layout of dictionaries and arrays byte for byte,
// float forms, string escapes, symbols and special atoms, growth, and the
// output handle.
#include "files/json_support.h"

#include <cmath>

#include "support/atoms.h"
#include "support/console.h"
#include "kernel/containers_fixture.h"
#include "tyx/dispatch.h"
#include "tyx/symbols.h"

using jsontest::write;
using jsontest::write_dictionary;
using tyxtest::F;
using tyxtest::L;
using tyxtest::O;
using tyxtest::S;

namespace {

class JsonWriter : public tyxtest::KernelTest {};

symbol *k(const char *s) { return gensym(s); }

struct Dict {
    dictionary *d = dictionary_new();
    ~Dict() { object_free(d); }
    operator dictionary *() const { return d; }
};

atom T(int16_t type, t_atom_long v)
{
    atom a{};
    a.a_type = type;
    a.a_w.w_long = v;
    return a;
}

} // namespace

TEST_F(JsonWriter, DictionariesOneEntryPerLine)
{
    Dict one;
    dictionary_appendlong(one, k("x"), 5);
    EXPECT_EQ(write_dictionary(one), "{\n\t\"x\" : 5\n}\n");

    Dict outer;
    dictionary *inner = dictionary_new();
    dictionary_appendlong(inner, k("y"), 1);
    dictionary_appenddictionary(outer, k("x"), reinterpret_cast<object *>(inner));
    dictionary_appendlong(outer, k("z"), 2);
    EXPECT_EQ(write_dictionary(outer), "{\n"
                                       "\t\"x\" : \t{\n"
                                       "\t\t\"y\" : 1\n"
                                       "\t}\n"
                                       ",\n"
                                       "\t\"z\" : 2\n"
                                       "}\n");
    // With z first the text ends with the nested closing line, an empty line
    // and the outer brace.
    Dict zfirst;
    dictionary_appendlong(zfirst, k("z"), 2);
    dictionary *again = dictionary_new();
    dictionary_appendlong(again, k("y"), 1);
    dictionary_appenddictionary(zfirst, k("x"), reinterpret_cast<object *>(again));
    EXPECT_EQ(write_dictionary(zfirst), "{\n"
                                        "\t\"z\" : 2,\n"
                                        "\t\"x\" : \t{\n"
                                        "\t\t\"y\" : 1\n"
                                        "\t}\n"
                                        "\n"
                                        "}\n");
    Dict empty;
    EXPECT_EQ(write_dictionary(empty), "{\n\n}\n");
}

TEST_F(JsonWriter, ArraysStayOnOneLineUnlessTheyHoldDictionaries)
{
    atomarray *nums = jsontest::array({L(1), L(2), L(3)});
    EXPECT_EQ(write(O(nums)), "[ 1, 2, 3 ]");
    atomarray *none = atomarray_new(0, nullptr);
    EXPECT_EQ(write(O(none)), "[  ]");
    dictionary *a = dictionary_new(), *b = dictionary_new();
    dictionary_appendlong(a, k("n"), 1);
    atomarray *dicts = jsontest::array({O(a), O(b)});
    Dict holder;
    dictionary_appendatomarray(holder, k("list"), reinterpret_cast<object *>(dicts));
    EXPECT_EQ(write_dictionary(holder), "{\n"
                                        "\t\"list\" : [ \t\t{\n"
                                        "\t\t\t\"n\" : 1\n"
                                        "\t\t}\n"
                                        ", \t\t{\n"
                                        "\n"
                                        "\t\t}\n"
                                        " ]\n"
                                        "}\n");
    object_free(nums);
    object_free(none);
}

TEST_F(JsonWriter, FloatForms)
{
    struct Case {
        float value;
        const char *text;
    } cases[] = {{3.0f, "3.0"},           {100.0f, "100.0"},
                 {-0.0f, "-0.0"},         {1.5f, "1.5"},
                 {0.25f, "0.25"},         {1e-9f, "0.0"},
                 {2.5e-7f, "0.0"},        {0.1f, "0.1"},
                 {-12.75f, "-12.75"},     {1e10f, "10000000000.0"},
                 {0.333333f, "0.333333"}, {3.4e38f, "339999995214436424907732413799364296704.0"}};
    for (const Case &c : cases)
        EXPECT_EQ(write(F(c.value)), c.text) << c.value;

    tyxtest::row_texts();
    for (float bad : {INFINITY, -INFINITY, NAN}) {
        t_max_err err = -5;
        EXPECT_EQ(write(F(bad), &err), "0.");
        EXPECT_EQ(err, 0);
        EXPECT_EQ(tyxtest::row_texts(tyxtest::WARNING),
                  (std::vector<std::string>{"detected out-of-range float value (inf or nan) when "
                                            "writing JSON file, replacing with 0"}));
    }
}

TEST_F(JsonWriter, AtomsAndTheirResults)
{
    t_string *str = string_new("text \"quoted\"");
    t_string *nostr = string_new(nullptr);
    containers_test::counted *other = containers_test::new_counted(1);
    atom nullsym{};
    nullsym.a_type = A_SYM;
    atom dollsym{};
    dollsym.a_type = A_DOLLSYM;
    dollsym.a_w.w_sym = k("2x");
    struct Case {
        atom a;
        const char *text;
        t_max_err result;
    } cases[] = {
        {T(A_NOTHING, 0), "null", 0},
        {L(-42), "-42", 0},
        {S("plain"), "\"plain\"", 0},
        {nullsym, "\"\"", 0},
        {S(";"), "\"\\u003b\"", 0},
        {S(","), "\"\\u002c\"", 0},
        {S("$"), "\"\\u0024\"", 0},
        {S(";;"),
         "\""
         ";;"
         "\"",
         0},
        {S("$1"), "\"$1\"", 0},
        {O(str), "\"text \\\"quoted\\\"\"", 0},
        {O(nostr), "\"\"", 0},
        {T(A_SEMI, 0), "\";\"", -1},
        {T(A_COMMA, 0), "\",\"", -1},
        {T(A_DOLLAR, 3), "\"$3\"", -1},
        {dollsym, "\"$2x\"", -1},
        // no JSON form: null, so that the text stays readable
        {O(&other->ob), "null", -1},
        {O(nullptr), "null", -1},
    };
    for (const Case &c : cases) {
        t_max_err err = 5;
        EXPECT_EQ(write(c.a, &err), c.text) << c.text;
        EXPECT_EQ(err, c.result) << c.text;
    }
    tyxtest::row_texts();
    t_max_err err = 0;
    EXPECT_EQ(write(T(A_GIMME, 0), &err), "null");
    EXPECT_EQ(err, -1);
    EXPECT_EQ(tyxtest::row_texts(tyxtest::POST),
              (std::vector<std::string>{"jsonwriter_writeatom: unsupported atom type: 8"}));
    object_free(str);
    object_free(nostr);
    object_free(&other->ob);
}

TEST_F(JsonWriter, StringsEscapeOnlyWhatTheyMust)
{
    struct Case {
        std::string text, json;
    } cases[] = {
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"\b\t\n\r", "\"\\b\\t\\n\\r\""},
        {"form\ffeed\x01/slash", "\"form\ffeed\x01/slash\""},
        {"caf\xc3\xa9 \xa0", "\"caf\xc3\xa9 \xa0\""},
    };
    for (const Case &c : cases) {
        t_string *s = string_new(c.text.c_str());
        EXPECT_EQ(write(O(s)), c.json);
        object_free(s);
    }
    // A long text with escapes all through it.
    std::string big, want = "\"";
    for (int i = 0; i < 3000; ++i) {
        big += "ab\"";
        want += "ab\\\"";
    }
    want += "\"";
    t_string *s = string_new(big.c_str());
    EXPECT_EQ(write(O(s)), want);
    object_free(s);
    // Keys are plain strings.
    Dict d;
    dictionary_appendlong(d, k(";"), 1);
    dictionary_appendlong(d, k("a\"b"), 2);
    EXPECT_EQ(write_dictionary(d), "{\n\t\";\" : 1,\n\t\"a\\\"b\" : 2\n}\n");
}

TEST_F(JsonWriter, IndentationStopsAt512Tabs)
{
    dictionary *top = dictionary_new();
    dictionary *d = top;
    for (int i = 0; i < 520; ++i) {
        dictionary *next = dictionary_new();
        dictionary_appenddictionary(d, k("d"), reinterpret_cast<object *>(next));
        d = next;
    }
    dictionary_appendlong(d, k("leaf"), 1);
    std::string text = write_dictionary(top);
    size_t at = text.find("\"leaf\"");
    ASSERT_NE(at, std::string::npos);
    size_t line = text.rfind('\n', at) + 1;
    EXPECT_EQ(at - line, 512u);
    EXPECT_EQ(text.find_first_not_of('\t', line), at);
    object_free(top);
}

TEST_F(JsonWriter, ValuesAreConcatenatedAndTheOutputCanBeKept)
{
    jsonwriter *w = jsonwriter_new();
    atom a = L(1), b = S("x");
    jsonwriter_writeatom(w, &a);
    jsonwriter_writeatom(w, &b);
    t_handle h = nullptr;
    EXPECT_EQ(jsonwriter_getoutput(w, &h), 0);
    ASSERT_NE(h, nullptr);
    EXPECT_STREQ(*h, "1\"x\"");
    EXPECT_EQ(sysmem_handlesize(h), 5);
    jsonwriter_detachoutput(w, 1);
    object_free(w);
    EXPECT_STREQ(*h, "1\"x\""); // still the caller's
    sysmem_freehandle(h);

    // By name, through its methods.
    void *byname = object_new(gensym("nobox"), gensym("jsonwriter"));
    ASSERT_NE(byname, nullptr);
    Dict d;
    dictionary_appendsym(d, k("k"), k("v"));
    EXPECT_EQ((t_max_err)(intptr_t)object_method(byname, gensym("writedictionary"), d.d), 0);
    object_method(byname, gensym("getoutput"), &h);
    EXPECT_STREQ(*h, "{\n\t\"k\" : \"v\"\n}\n");
    object_free(byname);
}
