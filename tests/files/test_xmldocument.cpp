// XML documents: reading buffers and files through expat into the tree, the
// written layout byte for byte, encodings on both sides, and parse errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files_fixture.h"
#include "support/console.h"
#include "support/failpoints.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/memory.h"
#include "tyx/path.h"
#include "xml_fixture.h"

using tyxtest::ERROR;
using tyxtest::row_texts;

namespace {

// Turns XML text from buffers and files into a document tree, writes trees back out, and compares
// nodes, bytes and console rows. The helpers work on documents by file name or buffer, and write()
// returns the bytes that landed on disk. SetUp points the default folder, which is shared state,
// at a scratch folder so that a bare name is written there, and TearDown puts the old one back.
// Console rows are handed out once, so each check sees just what was posted since the one before.
class XmlDocument : public XmlTest {
protected:
    void SetUp() override
    {
        XmlTest::SetUp();
        ASSERT_FALSE(dir.path().empty());
        old_default = path_getdefault();
        char name[TYX_FILENAME_CHARS];
        // The path lookup is given a file that exists; what matters is the folder id it yields,
        // and the name part is dropped.
        dir.write(".anchor", "");
        ASSERT_EQ(path_frompathname((dir / ".anchor").c_str(), &folder, name), 0);
        path_setdefault(folder, 0);
    }
    void TearDown() override
    {
        path_setdefault(old_default, 0);
        XmlTest::TearDown();
    }
    t_max_err parse(const std::string &text)
    {
        return xmltree_document_read_frombuffer(doc, text.data(), (t_ptr_size)text.size());
    }
    t_max_err read(t_xmltree_document *d, const std::string &name)
    {
        // Reading and writing take their arguments as a message does, a selector and a list of
        // atoms, so the name travels as one symbol.
        atom a;
        atom_setsym(&a, gensym(name.c_str()));
        return xmltree_document_read(d, gensym("read"), 1, &a);
    }
    // Writes the document under the name into the default folder; its bytes.
    std::string write(t_xmltree_document *d, const std::string &name = "out.xml")
    {
        atom a;
        atom_setsym(&a, gensym(name.c_str()));
        // A result of 0 doesn't prove that a file was written: a name that is too long gives 0 as
        // well. The bytes read back are the real check.
        EXPECT_EQ(xmltree_document_write(d, gensym("write"), 1, &a), 0);
        return read_file(dir / name);
    }
    // This is the document's first child of whatever kind, so a comment or processing instruction
    // ahead of the root element would be returned instead.
    t_xmltree_node *root() { return node()->n_firstchild; }
    ScratchDir dir;
    int16_t folder = 0, old_default = 0;
};

TEST_F(XmlDocument, ReadsTheTreeOfABuffer)
{
    ASSERT_EQ(parse("<a x=\"1\" y='two'><!--note--><b>text</b><![CDATA[<raw>]]><c/></a>"), 0);
    t_xmltree_node *a = root();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->n_name, gensym("a"));
    auto *ae = reinterpret_cast<t_xmltree_element *>(a);
    EXPECT_EQ(xmltree_element_getattribute_long(ae, gensym("x")), 1);
    EXPECT_EQ(xmltree_element_getattribute_sym(ae, gensym("y")), gensym("two"));
    EXPECT_EQ(
        object_attr_getlong(xmltree_element_getattributenode(ae, gensym("x")), gensym("specified")),
        1);
    EXPECT_EQ(names(a), (std::vector<std::string>{"comment", "b", "cdata", "c"}));
    EXPECT_EQ(text_of(a->n_firstchild), "note");
    // An element's text sits in a child node of its own, one level further down, while comments
    // and CDATA sections hold theirs directly.
    EXPECT_EQ(text_of(a->n_firstchild->n_nextsibling->n_firstchild), "text");
    EXPECT_EQ(text_of(a->n_lastchild->n_previoussibling), "<raw>");
    EXPECT_EQ(a->n_lastchild->n_ownerdocument, node());
}

TEST_F(XmlDocument, TextPiecesAroundAnEntityJoinInOneNode)
{
    // Expat may deliver this text in pieces, such as "fish ", "&", " chips ", "<" and "3". Each
    // has to be added to the text node already open, or the element would end up with several
    // children.
    ASSERT_EQ(parse("<a>fish &amp; chips &lt;3</a>"), 0);
    t_xmltree_node *a = root();
    ASSERT_EQ(names(a), (std::vector<std::string>{"text"}));
    EXPECT_EQ(text_of(a->n_firstchild), "fish & chips <3");
}

TEST_F(XmlDocument, TheDeclarationsCaseDecidesTheHeader)
{
    struct {
        const char *decl;
        bool header;
    } cases[] = {
        {"<?xml version=\"1.0\" encoding=\"utf-8\"?>", true},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", false},
        {"<?xml version=\"1.0\"?>", false},
        {"<?xml version=\"1.0\" encoding=\"us-ascii\"?>", true},
    };
    for (const auto &c : cases) {
        // A new document for each case keeps the header flag of one declaration from carrying over
        // into the next.
        t_xmltree_document *d = xmltree_document_new();
        std::string text = std::string(c.decl) + "<r/>";
        ASSERT_EQ(xmltree_document_read_frombuffer(d, text.data(), (t_ptr_size)text.size()), 0);
        EXPECT_EQ(d->d_header != 0, c.header) << c.decl;
        std::string out = write(d);
        EXPECT_EQ(out.rfind("<?xml", 0) == 0, c.header) << c.decl;
        object_free(d);
    }
}

TEST_F(XmlDocument, WritesTheFixedLayoutByteForByte)
{
    xmltree_document_createheader(doc, gensym("utf-8"));
    xmltree_document_createprocessinginstruction(doc, gensym("app"), gensym("v=2"));
    xmltree_node_appendchild(node(), &xmltree_document_createcomment(doc, " first ")->c_node);
    t_xmltree_element *r = xmltree_document_createelement(doc, gensym("root"));
    xmltree_node_appendchild(node(), &r->e_node);
    xmltree_element_setattribute_sym(r, gensym("title"), gensym("say \"hi\" & <go>"));
    t_xmltree_element *e = xmltree_document_createelement(doc, gensym("empty"));
    xmltree_node_appendchild(&r->e_node, &e->e_node);
    t_xmltree_element *t = xmltree_document_createelement(doc, gensym("t"));
    xmltree_node_appendchild(&r->e_node, &t->e_node);
    xmltree_node_appendchild(
        &t->e_node, &xmltree_document_createtextnode(doc, "\n  one < two\n\n   three  \n")->c_node);
    // In the text node before this, each line loses its leading blanks and gets the indent of its
    // depth, and the empty line goes. Trailing blanks stay, so "three  " keeps its two spaces.
    // CDATA is written unescaped.
    xmltree_node_appendchild(&r->e_node, &xmltree_document_createcdatasection(doc, "a<b")->c_node);
    std::string want = "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n\n"
                       "<?app v=2?>\n\n"
                       "<!-- first -->\n"
                       "<root title=\"say &quot;hi&quot; &amp; &lt;go&gt;\">\n"
                       "\t<empty />\n"
                       "\t<t>\n"
                       "\t\tone &lt; two\n"
                       "\t\tthree  \n"
                       "\t</t>\n"
                       "\t<![CDATA[a<b]]>\n"
                       "</root>\n";
    EXPECT_EQ(write(doc), want);
    EXPECT_EQ(doc->d_filename, gensym("out.xml"));

    // Read back and written again: the same bytes.
    t_xmltree_document *again = xmltree_document_new();
    // The file now holds line breaks and tabs that the first tree never had. Equal bytes on the
    // second write show that this added space doesn't pile up with each round.
    ASSERT_EQ(read(again, dir / "out.xml"), 0);
    EXPECT_EQ(write(again, "again.xml"), want);
    object_free(again);
}

TEST_F(XmlDocument, AWrittenFileIsCutToItsNewLength)
{
    dir.write("out.xml", std::string(500, 'x'));
    xmltree_node_appendchild(node(), element("r"));
    // The new text is 6 bytes long; without the cut, 494 old bytes would follow it.
    EXPECT_EQ(write(doc), "<r />\n");
}

TEST_F(XmlDocument, ANonUtf8FileReadsTheSameTextEveryTime)
{
    // "café" in Latin-1; the tree holds UTF-8.
    dir.write("latin.xml",
              "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><r a=\"\xE9\">caf\xE9</r>");
    // The same document is read twice on purpose. The second read has to replace the first tree,
    // or the document would have two children, and must not be misled by the encoding the first
    // one left behind.
    for (int i = 0; i < 2; i++) {
        ASSERT_EQ(read(doc, dir / "latin.xml"), 0) << i;
        EXPECT_EQ(doc->d_encoding, gensym("iso-8859-1"));
        EXPECT_EQ(text_of(root()->n_firstchild), "caf\xC3\xA9") << "read " << i + 1;
        auto *r = reinterpret_cast<t_xmltree_element *>(root());
        EXPECT_EQ(xmltree_element_getattribute_sym(r, gensym("a")), gensym("\xC3\xA9"));
        EXPECT_EQ(names(node()).size(), 1u);
    }
    // Written in the declared encoding again.
    EXPECT_EQ(write(doc), "<?xml version=\"1.0\" encoding=\"iso-8859-1\" standalone=\"yes\"?>\n\n"
                          "<r a=\"\xE9\">\n\tcaf\xE9\n</r>\n");
}

TEST_F(XmlDocument, LongTextIsKeptWhole)
{
    std::string text(20000, 'q');
    ASSERT_EQ(parse("<r>" + text + "</r>"), 0);
    EXPECT_EQ(text_of(root()->n_firstchild), text);
    std::string value(9000, 'v');
    ASSERT_EQ(parse("<s v=\"" + value + "\"/>"), 0);
    // The attribute is checked in the written text, so reading and writing must both keep all 9000
    // characters.
    std::string out = write(doc);
    EXPECT_NE(out.find("<s v=\"" + value + "\" />\n"), std::string::npos);
}

TEST_F(XmlDocument, AParseErrorNamesItsLineAndKeepsWhatWasBuilt)
{
    ASSERT_EQ(parse("<a>\n<b/>\n<c>bad & worse</c>\n</a>"), -1);
    auto rows = row_texts(ERROR);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].rfind("xmltree_document: error reading buffer at byte offset ", 0), 0u)
        << rows[0];
    EXPECT_EQ(rows[1], "line (3):  worse</c>"); // from where expat stopped
    // A failed read still leaves a partial tree in the document, so callers have to go by the
    // result and not by whether a root exists.
    ASSERT_NE(root(), nullptr);
    EXPECT_EQ(root()->n_name, gensym("a"));

    dir.write("broken.xml", "<a></b>");
    EXPECT_EQ(read(doc, dir / "broken.xml"), -1);
    rows = row_texts(ERROR);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_NE(rows[0].find("error reading file"), std::string::npos) << rows[0];
    EXPECT_NE(rows[0].find("broken.xml"), std::string::npos) << rows[0];

    // Empty input is an error too, as XML needs a root element. The rows it posts are taken away
    // unchecked.
    EXPECT_EQ(parse(""), -1);
    console_takerows();
}

TEST_F(XmlDocument, MissingFilesAndNoNameGiveMinusOneQuietly)
{
    EXPECT_EQ(read(doc, "no-such-file-anywhere.xml"), -1);
    EXPECT_EQ(xmltree_document_read(doc, gensym("read"), 0, nullptr), -1);
    EXPECT_EQ(xmltree_document_write(doc, gensym("write"), 0, nullptr), 0);
    EXPECT_TRUE(row_texts().empty());
}

TEST_F(XmlDocument, ANameTooLongToKeepWritesNothing)
{
    // Cut at the buffer's end, the name would name another file: the one
    // whose name is the first 511 characters must not appear.
    std::string folder = dir / (std::string(200, 'd') + "/" + std::string(200, 'e'));
    // The folders have to exist, or the shortened name could not be created in any case and the
    // check would prove nothing.
    std::filesystem::create_directories(folder);
    // Below 500, the cut at 511 falls inside the run of f's, and the subtraction on the next line
    // can't wrap. The full name is always 600 characters long.
    ASSERT_LT(folder.size(), 500u);
    std::string name = folder + "/" + std::string(599 - folder.size(), 'f');
    atom a;
    atom_setsym(&a, gensym(name.c_str()));
    // The result is 0 even though nothing is written; the console row is the only sign of the
    // failure.
    EXPECT_EQ(xmltree_document_write(doc, gensym("write"), 1, &a), 0);
    EXPECT_FALSE(std::filesystem::exists(name.substr(0, 511)));
    auto rows = row_texts(ERROR);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_NE(rows[0].find("file name too long"), std::string::npos) << rows[0];
}

TEST_F(XmlDocument, EntitiesBothWays)
{
    // The count goes in as the input's length and comes back as the result's: 1 + 6 + 5 + 4 + 4 +
    // 1 = 21.
    t_ptr_size n = 6;
    char *e = xmltree_convert_entities("a\"&<>b", &n);
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e, "a&quot;&amp;&lt;&gt;b");
    EXPECT_EQ(n, 21);
    char *back = xmltree_unconvert_entities(e, &n);
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ(back, "a\"&<>b");
    EXPECT_EQ(n, 6);
    // Both results are new memory that the caller has to free.
    sysmem_freeptr(e);
    sysmem_freeptr(back);
    n = 5;
    // Null here means there was nothing to convert: the caller goes on using its own string, and
    // the count is left alone.
    EXPECT_EQ(xmltree_convert_entities("plain", &n), nullptr);
    EXPECT_EQ(n, 5);
    EXPECT_EQ(xmltree_unconvert_entities("&apos;", &n), nullptr);
}

TEST_F(XmlDocument, HeaderEncodingsAreCheckedAsSymbols)
{
    for (const char *e : {"utf-8", "utf-16", "iso-8859-1", "us-ascii"}) {
        xmltree_document_createheader(doc, gensym(e));
        EXPECT_EQ(doc->d_header, 1) << e;
        EXPECT_EQ(doc->d_encoding, gensym(e));
    }
    // Symbols match by exact spelling, so the capitals make this an unknown encoding: it falls
    // back to utf-8 with the header flag off.
    xmltree_document_createheader(doc, gensym("ISO-8859-1"));
    EXPECT_EQ(doc->d_header, 0);
    EXPECT_EQ(doc->d_encoding, gensym("utf-8"));
    char *h = nullptr;
    // The header text is made even while the flag is 0, so leaving it out is decided elsewhere,
    // when the document is written. The caller frees the text.
    xmltree_document_gen_header(doc, &h);
    ASSERT_NE(h, nullptr);
    EXPECT_STREQ(h, "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n\n");
    sysmem_freeptr(h);
}

TEST_F(XmlDocument, EveryAllocationFailingEndsTheReadCleanly)
{
    TYX_NEEDS_FAILPOINTS();
    const std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?><a x=\"1\" y=\"2\">"
                             "<!--c--><b>t &amp; u</b><![CDATA[d]]><e/></a>";
    ASSERT_EQ(parse(text), 0);
    // Output from a read with no failures is the standard that later passes are held to.
    const std::string whole = write(doc);
    long n = tyxtest::each_allocation_failing([&](long nth) {
        t_xmltree_document *d = xmltree_document_new();
        t_max_err r;
        bool failed;
        {
            // The failure is armed only around the read. The document is made before it, and the
            // write and console checks run after it ends, so none of them can be hit. The failed
            // count has to be taken while the object still exists.
            tyxtest::Failing f(tyxtest::site::alloc, nth);
            r = xmltree_document_read_frombuffer(d, text.data(), (t_ptr_size)text.size());
            failed = f.failed() > 0;
        }
        // Either the whole tree, or an error said so.
        if (r == 0) {
            // A read that claims success must match the full output, so a tree that lost a node or
            // attribute can't pass.
            EXPECT_EQ(write(d, "each.xml"), whole) << nth;
        } else {
            EXPECT_EQ(row_texts(ERROR),
                      (std::vector<std::string>{"xmltree_document: out of memory reading buffer"}))
                << nth;
        }
        // Freeing also has to cope with a tree that was only partly built. Clearing the console
        // then keeps one pass's rows out of the next.
        object_free(d);
        console_takerows();
        return failed;
    });
    // Guards against the test passing without having failed more than a handful of allocations.
    EXPECT_GT(n, 5);
}

} // namespace
