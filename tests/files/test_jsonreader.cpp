// The JSON reader: a table of texts and what they give (literals, numbers,
// escapes, special tokens, white space and ignored bytes), a table of
// failures with the reader's own texts, the document reading that refuses
// a text cut short, a patcher's elements left as text, and a plain text read
// as the byte by byte reading reads it.
#include "files/json_support.h"

#include "support/console.h"
#include "support/failpoints.h"
#include "tyx/dispatch.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

using jsontest::parse;

namespace {

class JsonReader : public tyxtest::KernelTest {};

} // namespace

TEST_F(JsonReader, TextsAndWhatTheyGive)
{
    struct Case {
        std::string text, want;
    } cases[] = {
        {"{}", "{}"},
        {"[]", "[]"},
        {" \t\r\n{ } \n", "{}"},
        {"[1, 2.5, \"x\", 1e3]", "[L1,F2.5,s'x',F1000]"},
        {"{\"a\":1,\"b\":[],\"c\":{}}", "{a:L1,b:[],c:{}}"},
        {"{\"a\":{\"b\":[1,{\"c\":[[2],[]]}]}}", "{a:{b:[L1,{c:[[L2],[]]}]}}"},
        // literals give no atom
        {"{\"a\":true,\"b\":false,\"c\":null}", "{a:_,b:_,c:_}"},
        {"[true, 1, false, null]", "[L1]"},
        // a later key replaces the earlier one and moves to the end
        {"{\"a\":1,\"b\":2,\"a\":3}", "{b:L2,a:L3}"},
        // numbers
        {"[0, -0, 7, -12, 0.5, -0.25, 1.5e2, 2E-1, 0.0e5, 1., 1.e2]",
         "[L0,L0,L7,L-12,F0.5,F-0.25,F150,F0.2,F0,F1,F100]"},
        {"[2147483647, 2147483648, -2147483648, -2147483649]",
         "[L2147483647,L2147483647,L-2147483648,L-2147483648]"},
        {"[1e39, -1e39, 1e-50]", "[Finf,F-inf,F0]"},
        {"[123456789012345678901234567890.0]", "[F1.23457e+29]"},
        // separators and dollar arguments, unless escaped
        {"[\";\", \"\\u003b\", \",\", \"\\u002c\"]", "[;,s';',,,s',']"},
        {"[\"$1\", \"$1x\", \"$12\", \"$10\", \"$0\", \"$\", \"\\u00241\"]",
         "[$1,D1x,s'$12',D10,s'$0',s'$',s'$1']"},
        // keys are the symbols of their texts
        {"{\"$1\":1, \";\":2, \"\":3}", "{$1:L1,;:L2,:L3}"},
        // escapes
        {"[\"a\\\"b\\\\c\\/d\"]", "[s'a\"b\\c/d']"},
        {"[\"\\b\\f\\n\\r\\t\"]", "[s'\b\f\n\r\t']"},
        {"[\"\\u00e9\\u20AC\\u0041\"]", "[s'\xc3\xa9\xe2\x82\xac"
                                        "A']"},
        {"[\"\\ud83d\\ude00\"]", "[s'\xed\xa0\xbd\xed\xb8\x80']"},
        {"[\"a\\u0000b\"]", "[s'a']"},
        // raw bytes
        {"[\"caf\xc3\xa9\"]", "[s'caf\xc3\xa9']"},
        {"[\"a\x01"
         "b\x1f"
         "c\"]",
         "[s'abc']"},
        {"[1,\x0c 2]", "[L1,L2]"},
        {"[1,\xa0"
         "2]",
         "[L1,L2]"},
        {"[\"\xc3\xa0\"]", "[s'\xc3\xa0']"},
        {"[\"\xe0\xa0\x80\"]", "[s'\xe0\xa0\x80']"},
        {"[\"\xf0\x90\xa0\x80\"]", "[s'\xf0\x90\xa0\x80']"},
        // a NUL ends the text
        {std::string("{}\0garbage", 10), "{}"},
    };
    for (const Case &c : cases) {
        auto p = parse(c.text);
        EXPECT_EQ(p.result, 0) << c.text << "\n" << p.errortext;
        EXPECT_EQ(p.value, c.want) << c.text;
        EXPECT_EQ(p.errortext, "error: none") << c.text;
    }
}

TEST_F(JsonReader, FailuresAndTheirTexts)
{
    struct Case {
        std::string text, error;
    } cases[] = {
        {"5",
         "parsing object, possible missing initial '{' character: line=1, char=2, text='...5'"},
        {"\"x\"",
         "parsing object, possible missing initial '{' character: line=1, char=2, text='...\"'"},
        {"true",
         "parsing object, possible missing initial '{' character: line=1, char=2, text='...t'"},
        {"{]", "parsing object: line=1, char=3, text='...{]'"},
        {"[}", "parsing array: line=1, char=3, text='...[}'"},
        {"[1,]",
         "value expected in array, possible extra comma or missing ']': line=1, char=5, text='...[1,]'"},
        {"{\"a\":1,}",
         "key expected, possible extra comma or missing '}': line=1, char=9, text='...{\"a\":1,}'"},
        {"{\"a\":}", "value expected for key 'a': line=1, char=7, text='...{\"a\":}'"},
        {"{\"a\" 1}", "':' character expected after key: line=1, char=7, text='...{\"a\" 1'"},
        {"{\"a\":1 \"b\":2}",
         "',' or '}' character expected after value for key 'a': line=1, char=9, text='...{\"a\":1 \"'"},
        {"[\"x\" 2]", "',' or ']' character expected in array: line=1, char=7, text='...[\"x\" 2'"},
        {"{}}", "',' or ']' or '}' character expected: line=1, char=4, text='...{}}'"},
        {"{\"a\":[1]]",
         "',' or '}' character expected after value for key 'a': line=1, char=10, text='...{\"a\":[1]]'"},
        {"[1x]", "syntax error in array: line=1, char=4, text='...[1x'"},
        {"{\"a\":1x}", "syntax error in value for key 'a': line=1, char=8, text='...{\"a\":1x'"},
        {"[0e5]", "syntax error in array: line=1, char=4, text='...[0e'"},
        {"[-]", "syntax error in array: line=1, char=4, text='...[-]'"},
        {"[1}", "'}' character unexpected: line=1, char=4, text='...[1}'"},
        {"{\"a\":1]", "']' character unexpected: line=1, char=8, text='...{\"a\":1]'"},
        {"[tru]", "parsing boolean: line=1, char=6, text='...[tru]'"},
        {"[nul]", "parsing null: line=1, char=6, text='...[nul]'"},
        // a number that ends badly is a syntax error where it ends
        {"[1.5e]", "syntax error in array: line=1, char=7, text='...[1.5e]'"},
        {"[\"\\u00zz\"]", "parsing unicode escape: line=1, char=8, text='...[\"\\u00z'"},
        {"[\"\\x\"]", "parsing string, possible missing quote: line=1, char=5, text='...[\"\\x'"},
        {"[\"a\tb\"]", "parsing string, possible missing quote: line=1, char=5, text='...[\"a '"},
        {"[\"a\xa0\"]",
         "parsing string, possible missing quote: line=1, char=5, text='...[\"a\xa0'"},
        {"{\"a\nb\":1}", "parsing key, possible missing quote: line=2, char=1, text='...{\"a '"},
        // line breaks: CR LF counts once, a lone CR or LF once each
        {"{\r\n\"a\":\r\n}", "value expected for key 'a': line=3, char=2, text='...{ \"a\": }'"},
        {"{\r\r\n\n]", "parsing object: line=4, char=2, text='...{ ]'"},
        // an open container after a complete value
        {"[1,\"x\" ",
         "',' or ']' character expected in array: line=1, char=8, text='...[1,\"x\" '"},
    };
    for (const Case &c : cases) {
        auto p = parse(c.text);
        EXPECT_EQ(p.result, -1) << c.text;
        EXPECT_EQ(p.value, "") << c.text;
        EXPECT_EQ(p.errortext, c.error) << c.text;
    }
}

TEST_F(JsonReader, ExcerptsAndLongKeysAreCut)
{
    std::string pad(100, 'x');
    auto p = parse("[\"" + pad + "\" 1]");
    EXPECT_EQ(p.errortext, "',' or ']' character expected in array: line=1, char=106, text='..." +
                               std::string(62, 'x') + "\" 1'");
    std::string key(300, 'k');
    p = parse("{\"" + key + "\":}");
    std::string what = ("value expected for key '" + key + "'").substr(0, 255);
    EXPECT_EQ(p.errortext.substr(0, 255), what);
    EXPECT_LE(p.errortext.size(), 255u);
}

TEST_F(JsonReader, ATextThatEndsEarlyLeavesTheOutputAlone)
{
    for (const char *text : {"", "   ", "{", "[1,2", "{\"a\":", "{\"a\":[1", "[\"unterminated"}) {
        auto p = parse(text);
        EXPECT_EQ(p.result, 0) << text;
        EXPECT_EQ(p.value, "") << text; // what was built is freed: the leak check sees it
    }
}

TEST_F(JsonReader, NestingIsLimited)
{
    std::string ok = std::string(kJsonMaxDepth, '[') + std::string(kJsonMaxDepth, ']');
    EXPECT_EQ(parse(ok).result, 0);
    std::string deep;
    for (int i = 0; i < kJsonMaxDepth; ++i)
        deep += i % 2 ? "[" : "{\"k\":";
    deep += "[";
    auto p = parse(deep);
    EXPECT_EQ(p.result, -1);
    EXPECT_EQ(p.errortext.rfind("nesting deeper than 512 levels: line=1, char=", 0), 0u)
        << p.errortext;
}

TEST_F(JsonReader, OneReaderParsesAgainFromTheStart)
{
    jsonreader *r = jsonreader_new();
    atom out{};
    EXPECT_EQ(jsonreader_parse(r, "{\"a\"", &out), 0);
    EXPECT_EQ(out.a_type, A_NOTHING);
    EXPECT_EQ(jsonreader_parse(r, "[7]", &out), 0);
    EXPECT_EQ(jsontest::describe(out), "[L7]");
    tyx::values::free_owned(&out);
    // The trailing NUL of a length is not counted.
    EXPECT_EQ(jsonreader_parse_len(r, "[8]", 4, &out), 0);
    EXPECT_EQ(jsontest::describe(out), "[L8]");
    tyx::values::free_owned(&out);
    EXPECT_EQ(jsonreader_parse(r, nullptr, &out), -1);
    EXPECT_EQ(jsonreader_parse(nullptr, "{}", &out), -1);
    object_free(r);

    // By name, through its methods.
    void *byname = object_new(gensym("nobox"), gensym("jsonreader"));
    ASSERT_NE(byname, nullptr);
    EXPECT_EQ((t_max_err)(intptr_t)object_method(byname, gensym("parse_len"), "{\"b\":[]}",
                                                 (intptr_t)8, &out),
              0);
    EXPECT_EQ(jsontest::describe(out), "{b:[]}");
    tyx::values::free_owned(&out);
    char buf[256];
    object_method(byname, gensym("errorstring"), "", buf);
    EXPECT_STREQ(buf, "error: none");
    object_free(byname);
}

// A reader kept for many documents (as a large patcher's boxes are read)
// keeps its buffers between them: each document still reads as it would
// with a reader of its own, after a failure, a deep or a long one too.
TEST_F(JsonReader, AReaderKeptForManyDocumentsReadsEachAsAFreshOneWould)
{
    std::string deep = std::string(100, '[') + "1" + std::string(100, ']');
    std::string wide = "[";
    for (int i = 0; i < 300; ++i) {
        if (i)
            wide += ",";
        wide += std::to_string(i);
    }
    wide += "]";
    const std::string texts[] = {
        "{\"box\" : {\"id\" : \"obj-1\", \"patching_rect\" : [1.0, 2.0, 40.0, 22.0]}}",
        "{\"a\" : [1, ", // cut short
        deep,
        "{\"long\" : \"" + std::string(20000, 'x') + "\"}",
        "{\"a\" : [1,2] x}", // fails inside
        wide,
        "{\"box\" : {\"id\" : \"obj-2\", \"text\" : \"+ 1\"}}",
    };
    jsonreader *kept = jsonreader_new();
    ASSERT_NE(kept, nullptr);
    for (const std::string &text : texts) {
        const auto n = static_cast<t_ptr_size>(text.size());
        tyxtest::row_texts();
        atom fresh{}, again{};
        t_max_err want = jsonreader_parsedocument("f.tyxpat", text.data(), n, &fresh);
        std::vector<std::string> want_rows = tyxtest::row_texts();
        EXPECT_EQ(jsonreader_parsedocument_with(kept, "f.tyxpat", text.data(), n, &again), want)
            << text.substr(0, 40);
        EXPECT_EQ(tyxtest::row_texts(), want_rows) << text.substr(0, 40);
        EXPECT_EQ(jsontest::describe(again), jsontest::describe(fresh)) << text.substr(0, 40);
        tyx::values::free_owned(&fresh);
        tyx::values::free_owned(&again);
    }
    atom out{};
    EXPECT_EQ(jsonreader_parsedocument_with(nullptr, "f", "{}", 2, &out), -1);
    EXPECT_EQ(jsonreader_parsedocument_with(kept, "f", "{}", 2, nullptr), -1);
    object_free(kept);
}

// A kept reader's keys are the symbols gensym gives for their text every
// time: also a key of three dashes after the context changed, and a key cut
// to the longest symbol.
TEST_F(JsonReader, AKeptReadersKeysAreTheSymbolsOfTheirTextEachTime)
{
    const std::string cut(TYX_SYMBOL_MAXLEN + 5, 'k');
    jsonreader *kept = jsonreader_new();
    ASSERT_NE(kept, nullptr);
    auto key_of = [&](const std::string &key) {
        std::string text = "{\"" + key + "\":1}";
        atom out{};
        EXPECT_EQ(jsonreader_parsedocument_with(kept, "k", text.data(),
                                                static_cast<t_ptr_size>(text.size()), &out),
                  0);
        symbol *got = nullptr;
        t_atom_long n = 0;
        symbol **keys = nullptr;
        if (atomisdictionary(&out) &&
            dictionary_getkeys(reinterpret_cast<dictionary *>(atom_getobj(&out)), &n, &keys) == 0 &&
            n == 1)
            got = keys[0];
        if (keys)
            dictionary_freekeys(reinterpret_cast<dictionary *>(atom_getobj(&out)), n, keys);
        tyx::values::free_owned(&out);
        return got;
    };
    utils_setcontext(12);
    t_atom_long was = utils_usecontext(0);
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(key_of("---k"), gensym("---k"));
        EXPECT_EQ(key_of("id"), gensym("id"));
        EXPECT_EQ(key_of(cut), gensym(cut.c_str()));
    }
    utils_usecontext(1);
    EXPECT_EQ(key_of("---k"), gensym("012k"));
    EXPECT_EQ(key_of("id"), gensym("id"));
    utils_usecontext(was);
    object_free(kept);
}

TEST_F(JsonReader, ADocumentCutShortIsAnErrorWithWhereItStopped)
{
    struct Case {
        std::string text, second;
    } cases[] = {
        {"", "parsing object, possible missing initial '{' character: line=1, char=1, text='...'"},
        {"{\"patcher\" : {\"fileversion\" : 1",
         "parsing number: line=1, char=32, text='...{\"patcher\" : {\"fileversion\" : 1'"},
        {"{\"patcher\" : {\n\t\"boxes\" : [ ",
         "parsing array: line=2, char=14, text='...{\"patcher\" : { \"boxes\" : [ '"},
        {"{\"patcher\" : [1, ",
         "value expected in array, possible extra comma or missing ']': line=1, char=18, text='...{\"patcher\" : [1, '"},
        {"[1,2] x", "',' or ']' or '}' character expected: line=1, char=8, text='...[1,2] x'"},
    };
    for (const Case &c : cases) {
        tyxtest::row_texts();
        atom out{};
        EXPECT_EQ(jsonreader_parsedocument("broken.tyxpat", c.text.data(),
                                           static_cast<t_ptr_size>(c.text.size()), &out),
                  -1)
            << c.text;
        EXPECT_EQ(out.a_type, A_NOTHING);
        EXPECT_EQ(tyxtest::row_texts(tyxtest::ERROR),
                  (std::vector<std::string>{"error parsing patcher file broken.tyxpat", c.second}))
            << c.text;
    }
    atom out{};
    std::string good = "{\"patcher\" : {}}";
    EXPECT_EQ(jsonreader_parsedocument("good.tyxpat", good.data(),
                                       static_cast<t_ptr_size>(good.size()), &out),
              0);
    EXPECT_EQ(jsontest::describe(out), "{patcher:{}}");
    tyx::values::free_owned(&out);
    EXPECT_TRUE(tyxtest::row_texts().empty());
}

TEST_F(JsonReader, SkippingSections)
{
    struct Case {
        const char *text;
        int end; // offset of the result, -1 for null
    } cases[] = {
        {"{}", 2},         {"{\"a\":{\"b\":[1]}} tail", 15},
        {"{\"}\":1}x", 7}, {"{\"a\\\"}\"}", 6}, // a backslash does not protect a quote
        {"{\"a\":{}", -1}, {"{\"open", -1},
        {"x{}", -1},
    };
    for (const Case &c : cases) {
        const char *r = json_skipobject(c.text);
        EXPECT_EQ(r ? static_cast<int>(r - c.text) : -1, c.end) << c.text;
    }
    const char *arr = "[[1],[2]],";
    EXPECT_EQ(json_skiparray(arr), arr + 9);
    EXPECT_EQ(json_skiparray(nullptr), nullptr);
    const char *parens = "(a(b))c";
    EXPECT_EQ(json_skipsection(parens, '(', ')'), parens + 6);
}

TEST_F(JsonReader, EveryAllocationFailingEndsTheParseCleanly)
{
    TYX_NEEDS_FAILPOINTS();
    const std::string text = "{\"a\" : [1, \"two\", {\"b\" : \"c\"}, [[]]], \"d\" : {\"e\" : []}, "
                             "\"f\" : \"g\", \"a\" : \"again\"}";
    const std::string want = "{d:{e:[]},f:s'g',a:s'again'}";
    long allocations = tyxtest::each_allocation_failing([&](long nth) {
        jsonreader *r = jsonreader_new();
        atom out{};
        t_max_err err;
        bool failed;
        {
            tyxtest::Failing f(tyxtest::site::alloc, nth);
            err = jsonreader_parse_len(r, text.data(), static_cast<t_ptr_size>(text.size()), &out);
            failed = f.failed() > 0;
        }
        if (failed) {
            EXPECT_EQ(err, -1) << nth;
            EXPECT_EQ(out.a_type, A_NOTHING) << nth;
        } else {
            EXPECT_EQ(err, 0);
            EXPECT_EQ(jsontest::describe(out), want);
        }
        tyx::values::free_owned(&out);
        object_free(r);
        return failed;
    });
    EXPECT_GT(allocations, 20);
}

// A patcher read with its boxes and cords left as text passes over a plain
// element whole and reads any other byte by byte: either way it succeeds or
// fails as the whole reading does, with the same error rows (the line and
// character after elements passed over, line breaks of every kind in them,
// included), and its spans are the elements' texts.
TEST_F(JsonReader, ElementsLeftAsTextReadAsTheWholeReadingDoes)
{
    auto doc = [](const std::string &boxes, const std::string &lines = "") {
        return "{\"patcher\":{\"fileversion\":1,\n\"boxes\":[" + boxes + "],\n\"lines\":[" + lines +
               "]}}";
    };
    const std::string plain =
        "{\"box\":{\"id\":\"obj-1\",\"n\":[0,-0,7,-1.5,2e3,1E-2,0.25e+1],"
        "\"t\":true,\"f\":false,\"z\":null,\"e\":{},\"a\":[],\"d\":{\"x\":[[1]]}}}";
    std::string deep = "{\"box\":", close = "}", deepobj = deep, closeobj = close;
    for (int i = 0; i < 507; ++i) {
        deep += "[";
        close = "]" + close;
        deepobj += "{\"k\":";
        closeobj = "}" + closeobj;
    }
    struct Case {
        std::string text;
        size_t spans; // box spans on success
    } cases[] = {
        {doc(plain + ",\n" + plain), 2},
        {doc(" \t{ } , {\"box\" : { \"id\" : \"obj-2\" } } "), 2},
        // read byte by byte: escapes, other bytes, numbers only the reader takes
        {doc("{\"box\":{\"text\":\"a\\\"b\\u00e9\"}},{\"box\":{\"text\":\"\xc3\xa9\"}}"), 2},
        {doc("{\"box\":{\"n\":[1.,1.e2]}},{\"box\":{\"x\":\"a\x01"
             "b\"}}"),
         2},
        {doc("{\"box\":{\"id\":\"x\"}}", "{\"patchline\":{\"source\":[\"a\",0]}}"), 1},
        // errors inside an element, and after elements with line breaks
        {doc("{\"box\":{\"n\":01}}"), 0},
        {doc("{\"box\":{\"n\":0e5}}"), 0},
        {doc("{\"box\":{\"n\":[-0E+1]}}"), 0},
        {doc("{\"box\":{\"n\":[0.0e5,-0.5E-1,10e2]}}"), 1},
        {doc("{\"box\":{\"n\":1,}}"), 0},
        {doc("{\"box\":\r\n{\"a\":\r1,\n\"b\":\n\r2}},\n{\"box\":{\"c\":tru}}"), 0},
        {doc(plain + ",\r\n" + plain + ",\r\r\n{\"box\":{\"id\":\"x\" \"y\"}}"), 0},
        {doc("{\"box\":{\"t\":\"a\tb\"}}"), 0},
        {doc(plain + "," + plain + ",{\"box\":{\"n\":01}}"), 0},
        {doc("{\"box\":\n{\"a\":1}},{\"box\":{\"c\":tru}}"), 0},
        {doc(plain + ",{\"box\":"), 0},
        // an error after the elements names the key read last in them
        {"{\"patcher\":{\"boxes\":[{\"box\":{\"t\":[1],\"u\":\"x\"}}]x}}", 0},
        {"{\"patcher\":{\"boxes\":[{\"box\":{\"a\":{}}}]x}}", 0},
        {"{\"patcher\":{\"boxes\":[{\"box\":{\"a\":{},\"b\":1}}],\"lines\":[{}]=}}", 0},
        // nesting at the reader's limit, and one past it
        {doc(deep + "[]" + close), 1},
        {doc(deep + "[[]]" + close), 0},
        {doc(deepobj + "{}" + closeobj), 1},
        {doc(deepobj + "{\"k\":{}}" + closeobj), 0},
    };
    for (const Case &c : cases) {
        console_takerows();
        atom whole{};
        t_max_err whole_err = jsonreader_parsedocument(
            "p", c.text.c_str(), static_cast<t_ptr_size>(c.text.size()), &whole);
        std::vector<tyxtest::Row> whole_rows = tyxtest::rows();
        jsonreader_deferral defer;
        atom left{};
        t_max_err left_err = jsonreader_parsedeferred(
            "p", c.text.c_str(), static_cast<t_ptr_size>(c.text.size()), &left, &defer);
        EXPECT_EQ(left_err, whole_err) << c.text;
        EXPECT_EQ(tyxtest::rows(), whole_rows) << c.text;
        EXPECT_EQ(whole_err == 0, c.spans > 0) << c.text;
        if (whole_err == 0) {
            EXPECT_EQ(defer.boxes.size(), c.spans) << c.text;
            for (const auto &s : defer.boxes) {
                std::string span = c.text.substr(s.begin, s.end - s.begin);
                auto length = static_cast<t_ptr_size>(span.size());
                atom e{}, built{};
                EXPECT_TRUE(span.front() == '{' && span.back() == '}') << span;
                EXPECT_EQ(jsonreader_parsedocument("p", span.c_str(), length, &e), 0) << span;
                // A span marked plain is one, and built without its scan it
                // gives what the reading gives.
                json_plainseen seen{};
                EXPECT_EQ(s.plain, json_plain_end(span.c_str(), 0, length, kJsonMaxDepth - 1,
                                                  &seen) == length - 1)
                    << span;
                if (s.plain) {
                    jsonreader *r = jsonreader_new();
                    EXPECT_EQ(jsonreader_parsedocument_plain(r, "p", span.c_str(), length, &built),
                              0)
                        << span;
                    EXPECT_EQ(jsontest::describe(built, true), jsontest::describe(e, true)) << span;
                    object_free(r);
                }
                tyx::values::free_owned(&e);
                tyx::values::free_owned(&built);
            }
        }
        tyx::values::free_owned(&whole);
        tyx::values::free_owned(&left);
    }
}

// Every short run of number characters, and the literals cut and spelt
// wrong, as a member value and as an element: the read that leaves the
// element as text fails exactly when the whole read does, with its rows.
TEST_F(JsonReader, EveryShortNumberIsLeftAsTextAsTheWholeReadingReadsIt)
{
    std::vector<std::string> tokens = {"true",  "false", "null",  "tru",  "nul",
                                       "falsy", "truex", "nullx", "True", "t"};
    const std::string alphabet = "-0123.eE+";
    std::vector<std::string> shorter = {""};
    for (int len = 1; len <= 4; ++len) {
        std::vector<std::string> longer;
        for (const std::string &s : shorter)
            for (char c : alphabet)
                longer.push_back(s + c);
        tokens.insert(tokens.end(), longer.begin(), longer.end());
        shorter = longer;
    }
    long differ = 0;
    for (const std::string &token : tokens) {
        for (const std::string &element :
             {"{\"box\":{\"n\":" + token + "}}", "{\"box\":{\"n\":[" + token + " ]}}"}) {
            std::string text = "{\"patcher\":{\"boxes\":[" + element + "]}}";
            console_takerows();
            atom whole{}, left{};
            t_max_err whole_err = jsonreader_parsedocument(
                "p", text.c_str(), static_cast<t_ptr_size>(text.size()), &whole);
            std::vector<tyxtest::Row> whole_rows = tyxtest::rows();
            jsonreader_deferral defer;
            t_max_err left_err = jsonreader_parsedeferred(
                "p", text.c_str(), static_cast<t_ptr_size>(text.size()), &left, &defer);
            if (left_err != whole_err || tyxtest::rows() != whole_rows)
                ADD_FAILURE() << text << (++differ > 20 ? "" : "");
            tyx::values::free_owned(&whole);
            tyx::values::free_owned(&left);
            if (differ > 20)
                return;
        }
    }
}

// A plain text is built straight into its values: what it gives, and the
// reader's counters and state after, are those of the byte by byte reading
// (held beside it here), for every form a plain text may take; a text that
// is not plain is read byte by byte.
TEST_F(JsonReader, APlainTextGivesWhatTheByteByByteReadingGives)
{
    std::string deep, close;
    for (int i = 0; i < 510; ++i) {
        deep += "[";
        close += "]";
    }
    std::vector<std::string> texts = {
        "{}",
        "[]",
        " \t\r\n{ } \n",
        "\r\r\n[1]\n\r",
        "[1]\0trailing",
        "\n[1]",
        "{\"a\":1,\"b\":[],\"c\":{}}",
        "{\"a\":{\"b\":[1,{\"c\":[[2],[]]}]}}",
        "[[1,2],[3,[4,[],5],6],7,[[8]],9]",
        "{\"a\":true,\"b\":false,\"c\":null}",
        "[true, 1, false, null]",
        "{\"a\":1,\"b\":2,\"a\":3}",
        "[0, -0, 7, -12, 0.5, -0.25, 1.5e2, 2E-1, 0.0e5, 10e2, -3E+2]",
        "[2147483647, 2147483648, -2147483648, -2147483649, 99999999999999999999]",
        "[1e39, -1e39, 1e-50, 3.4028235e38]",
        "[\";\", \",\", \"$1\", \"$9\", \"$1x\", \"$12\", \"$0\"]",
        "[\"\", \" \", \"a b\", \"~!@#%^&*()_+`-={}|[]:;'<>?,./\"]",
        "{\"\":1, \" \":2, \"---\":3, \"$1\":4}",
        deep + close,
        deep + "[]" + close,
        // not plain: read byte by byte, by both readers alike
        "[\"a\\nb\"]",
        "[\"\xc3\xa9\"]",
        "[1.]",
        "[0e5]",
        "{\"a\":1}x",
        "[1,]",
        "[\"a\x01"
        "b\"]",
        deep + "[[]]" + close,
        "{\"a\":tru}",
        "5",
        "",
    };
    // a text with a NUL inside holds it
    texts[4] = std::string("[1]\0trailing", 12);
    jsonreader *bytewise = jsonreader_new(), *plain = jsonreader_new();
    bytewise->noplain = 1;
    for (const std::string &text : texts) {
        atom a{}, b{};
        a.a_type = b.a_type = A_NOTHING;
        auto length = static_cast<t_ptr_size>(text.size());
        t_max_err ea = jsonreader_parse_len(bytewise, text.data(), length, &a);
        t_max_err eb = jsonreader_parse_len(plain, text.data(), length, &b);
        EXPECT_EQ(eb, ea) << text;
        EXPECT_EQ(jsontest::describe(b, true), jsontest::describe(a, true)) << text;
        EXPECT_EQ(jsontest::describe(b), jsontest::describe(a)) << text;
        EXPECT_EQ(plain->line, bytewise->line) << text;
        EXPECT_EQ(plain->column, bytewise->column) << text;
        EXPECT_EQ(plain->breakpos, bytewise->breakpos) << text;
        EXPECT_EQ(plain->position, bytewise->position) << text;
        EXPECT_EQ(plain->state, bytewise->state) << text;
        EXPECT_EQ(plain->endmode, bytewise->endmode) << text;
        char wa[256], wb[256];
        jsonreader_errorstring(bytewise, text.c_str(), wa);
        jsonreader_errorstring(plain, text.c_str(), wb);
        EXPECT_STREQ(wb, wa) << text;
        tyx::values::free_owned(&a);
        tyx::values::free_owned(&b);
    }
    object_free(bytewise);
    object_free(plain);
}
