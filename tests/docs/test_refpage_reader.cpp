// The reference-page reader: mixed content flattened to plain text, and a
// page read into its dictionary (arguments, messages, attributes without the
// invisible and box-only ones, related pages).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "docfolders.h"
#include "docs/refpage_internal.h"
#include "files/xml/xmltree_internal.h"
#include "tyx/atoms.h"
#include "tyx/dictionary.h"
#include "tyx/memory.h"
#include "tyx/obex.h"

namespace {

using docstest::S;

// The text is printed when parsing fails, since callers build it from table rows. The document is
// returned in either case and the caller frees it.
t_xmltree_document *parse(const std::string &text)
{
    t_xmltree_document *doc = xmltree_document_new();
    EXPECT_EQ(
        xmltree_document_parse(doc, text.c_str(), static_cast<t_ptr_size>(text.size()), nullptr), 0)
        << text;
    return doc;
}

// The content is wrapped in an element "e" so that bare text has a root to stand in. A null result
// becomes "(null)", which lets the table of cases expect it like any other text.
std::string flattened(const std::string &content)
{
    t_xmltree_document *doc = parse("<e>" + content + "</e>");
    t_xmltree_node *e = doc->d_node.n_firstchild;
    t_atom_long length = -1;
    char *text = object_refpage_xmltree_text_fromelement(e, &length);
    std::string out = text ? text : "(null)";
    if (text) {
        // The reported length counts the closing zero: "one\ntwo" has 7 characters and must report
        // 8. The separate length function need only be an upper bound, as markup and dropped
        // spaces may make its estimate larger.
        EXPECT_EQ(length, static_cast<t_atom_long>(out.size() + 1));
        EXPECT_LE(static_cast<t_atom_long>(out.size()), object_refpage_xmltree_text_length(e));
    }
    // The flattened text belongs to the caller, apart from the document, so each is released on
    // its own.
    sysmem_freeptr(text);
    object_free(doc);
    return out;
}

TEST(RefpageFlattening, MixedContentBecomesPlainText)
{
    // The rows fix the spacing rules. Runs of blanks become one space, and a space before a comma
    // goes, even across the end of an element. Each paragraph ends with two newlines, the last one
    // too. CDATA keeps its angle brackets, and content of blanks alone gives null, not an empty
    // string.
    struct {
        const char *content, *want;
    } cases[] = {
        {"a word , then  two\n\t\t\tindented", "a word, then two indented"},
        {"<p>First.</p><p>Second.</p>", "First.\n\nSecond.\n\n"},
        {"one<br/>two", "one\ntwo"},
        {"The <o>metro</o> object", "The metro object"},
        {"<m>size</m> is", "size is"},
        {"  lead", "lead"},
        {"end\n   ", "end"},
        {", first", ", first"},
        {"x <b>bold</b>, after", "x bold, after"},
        {"<![CDATA[kept <as> text]]>", "kept <as> text"},
        {"", "(null)"},
        {"   \n  ", "(null)"},
    };
    for (const auto &k : cases)
        EXPECT_EQ(flattened(k.content), k.want) << k.content;
    // An element with nothing in it, or none, gives nothing.
    EXPECT_EQ(object_refpage_xmltree_text_fromelement(nullptr, nullptr), nullptr);
}

// It adds nothing to its base and only gives these tests a suite name of their own.
class RefpageReader : public docstest::DocFolders {};

// Every way of not finding a string, a null dictionary included, gives "(none)", so a missing
// entry shows as a failed comparison and not as a crash.
std::string text_of(dictionary *d, const char *key)
{
    const char *s = nullptr;
    return d && dictionary_getstring(d, S(key), &s) == 0 && s ? s : "(none)";
}

// A null dictionary passes straight through, so calls can be nested without a check at each level.
// The result still belongs to its parent and must not be freed by the caller.
dictionary *sub(dictionary *d, const char *key)
{
    object *o = nullptr;
    return d && dictionary_getdictionary(d, S(key), &o) == 0 ? reinterpret_cast<dictionary *>(o)
                                                             : nullptr;
}

// The keys are sorted, so the tests check which keys exist and not the order they are stored in.
// The names are copied into strings before the key array is given back.
std::vector<std::string> keys(dictionary *d)
{
    std::vector<std::string> out;
    t_atom_long n = 0;
    symbol **k = nullptr;
    if (d && dictionary_getkeys(d, &n, &k) == 0)
        for (t_atom_long i = 0; i < n; ++i)
            out.push_back(k[i]->s_name);
    if (k)
        dictionary_freekeys(d, n, k);
    std::sort(out.begin(), out.end());
    return out;
}

TEST_F(RefpageReader, APageBecomesItsDictionary)
{
    dictionary *d = object_refpage_getdictionary(S("metro"));
    ASSERT_NE(d, nullptr);
    symbol *name = nullptr;
    dictionary_getsym(d, S("q81object"), &name);
    // Symbols are unique for their text, so comparing pointers compares names.
    EXPECT_EQ(name, S("metro"));
    EXPECT_EQ(text_of(d, "digest"), "Output a bang at regular intervals");
    EXPECT_EQ(text_of(d, "description"),
              "The metro object sends bang, once per interval\nwhile it is on.");
    EXPECT_EQ(keys(d), (std::vector<std::string>{"attributes", "description", "digest", "methods",
                                                 "objargs", "q81object", "seealsos"}));

    // Arguments by their first word, the unnamed one left out.
    dictionary *args = sub(d, "objargs");
    // The key is the first word alone, while the whole name is kept under "fullname": "interval
    // time" is found as "interval".
    EXPECT_EQ(keys(args), (std::vector<std::string>{"interval"}));
    dictionary *interval = sub(args, "interval");
    EXPECT_EQ(text_of(interval, "fullname"), "interval time");
    symbol *type = nullptr;
    dictionary_getsym(interval, S("type"), &type);
    EXPECT_EQ(type, S("float"));
    // It starts at -1, a value the page does not hold, so a lookup that wrote nothing could not
    // pass for 1. The inlet below is checked the same way against 0.
    t_atom_long optional = -1;
    dictionary_getlong(interval, S("optional"), &optional);
    EXPECT_EQ(optional, 1);
    EXPECT_EQ(text_of(interval, "description"), "In milliseconds");

    // A method without an inlet attribute has inlet 0; one with two
    // numbers has them.
    dictionary *methods = sub(d, "methods");
    t_atom_long n = 0, inlet = -1;
    atom *av = nullptr;
    dictionary_getlong(sub(methods, "bang"), S("inlet"), &inlet);
    EXPECT_EQ(inlet, 0);
    EXPECT_EQ(text_of(sub(methods, "bang"), "digest"), "Start.\n\nAgain.\n\n");
    // A method without arguments has no "args" entry at all, not an empty one.
    EXPECT_EQ(sub(sub(methods, "bang"), "args"), nullptr);
    ASSERT_EQ(dictionary_getatoms(sub(methods, "int"), S("inlet"), &n, &av), 0);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(atom_getlong(av), 0);
    EXPECT_EQ(atom_getlong(av + 1), 1);
    // A method's arguments are keyed by their number as text, unlike the page's own arguments,
    // which are keyed by name. "1" is therefore the one called "rate".
    dictionary *rate = sub(sub(sub(methods, "int"), "args"), "1");
    ASSERT_NE(rate, nullptr);
    symbol *argname = nullptr;
    dictionary_getsym(rate, S("name"), &argname);
    EXPECT_EQ(argname, S("rate"));

    // The invisible attribute is left out, the box-only one too on a class's
    // page; the default comes from its meta-attribute.
    dictionary *attrs = sub(d, "attributes");
    EXPECT_EQ(keys(attrs), (std::vector<std::string>{"interval"}));
    ASSERT_EQ(dictionary_getatoms(sub(attrs, "interval"), S("default"), &n, &av), 0);
    EXPECT_EQ(atom_getfloat(av), 500.0);

    // A related page named by two words keeps both.
    EXPECT_EQ(keys(sub(d, "seealsos")), (std::vector<std::string>{"counter", "tempo box"}));
    object_free(d);
}

TEST_F(RefpageReader, TheBoxPageKeepsItsBoxAttributes)
{
    t_xmltree_document *doc = xmltree_document_new();
    atom a;
    // The document is read directly here because the lookup by class name offers no way to ask for
    // the box's page.
    atom_setsym(&a, S("metro.tyxref.xml"));
    ASSERT_EQ(xmltree_document_read(doc, nullptr, 1, &a), 0);
    // The second argument 1 marks the page as the box's. The same page read as a class's page
    // above gave only "interval"; here "boxonly" stays in too.
    dictionary *d = object_refpage_dictionary_fromdocument(doc, 1);
    EXPECT_EQ(keys(sub(d, "attributes")), (std::vector<std::string>{"boxonly", "interval"}));
    object_free(d);
    object_free(doc);
}

TEST_F(RefpageReader, NoPageNoDictionary)
{
    EXPECT_EQ(object_refpage_getdictionary(nullptr), nullptr);
    EXPECT_EQ(object_refpage_getdictionary(S("nosuchclass")), nullptr);
    // A file that is not a reference page, and a broken one: its parse error
    // is the XML tree's to report.
    EXPECT_EQ(object_refpage_getdictionary(S("other")), nullptr);
    EXPECT_EQ(object_refpage_getdictionary(S("broken")), nullptr);
    // This both checks that the broken page was reported and empties the console rows.
    EXPECT_FALSE(console_takerows().empty());
    // "jpatcher" is documented as "patcher".
    dictionary *d = object_refpage_getdictionary(S("jpatcher"));
    ASSERT_NE(d, nullptr);
    // The page found for "jpatcher" has only a digest, and the dictionary then holds no empty
    // entries for methods, attributes or the rest.
    EXPECT_EQ(keys(d), (std::vector<std::string>{"digest", "q81object"}));
    object_free(d);
}

} // namespace
