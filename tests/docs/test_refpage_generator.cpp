// The reference-page generator, the merge of hand edits and batch
// generation: the page of a class (inlets from its assistance, messages in
// their order with their argument types, attributes with their types and
// labels), the edits that survive a merge, and the pages a batch writes.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "docfolders.h"
#include "docs/refpage_internal.h"
#include "docs/refpage_xml.h"
#include "files/xml/xmltree_internal.h"
#include "sched/qelem_internal.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/inout.h"
#include "tyx/memory.h"
#include "tyx/obex.h"

namespace {

using docstest::S;
namespace xml = tyx::docs::xml;

// The header has to stay first: object_alloc hands back a pointer to the whole struct, and the
// tests pass &x->ob as the object. The other members are reached only through the offsets given to
// the class, so they may move but not go ahead of ob.
struct gadget {
    object ob;
    void *obex;
    double rate;
    t_atom_long count;
};

// It is variadic so that one function can be registered for methods of every argument list. The
// tests look at the types a method was registered with, not at what it does.
void *nothing(void *, ...) { return nullptr; }

// An io of 1 asks about an inlet, any other value about an outlet. Inlet 0 gives "Bang to start"
// and every later inlet "Set the rate"; for an outlet past the first the buffer is left as it was.
// These strings come back below as the digests of the inlets, so changing one means changing the
// expected page.
void gadget_assist(gadget *, void *, t_atom_long io, t_atom_long index, char *text)
{
    if (io == 1)
        std::snprintf(text, 512, index == 0 ? "Bang to start" : "Set the rate");
    else if (index == 0)
        std::snprintf(text, 512, "Bangs out");
}

// Tests that need rp_gadget get it here instead of registering the name themselves, so the class
// given to the generator and the class of the instance are the same one. The holder runs the
// builder, which must return the class already registered.
mclass *gadget_class()
{
    static tyxtest::PerStart<mclass *> made;
    return made.get([] {
        mclass *c = class_new("rp_gadget", nullptr, nullptr, sizeof(gadget), nullptr, 0);
        class_obexoffset_set(c, offsetof(gadget, obex));
        // Out of order, as a class may add them.
        class_addmethod(c, reinterpret_cast<method>(nothing), "anything", A_GIMME, 0);
        // The page does not follow the order of these calls: "anything" is added first here but
        // expected third, and "set" is added second but expected after "clear".
        class_addmethod(c, reinterpret_cast<method>(nothing), "set", A_GIMME, 0);
        class_addmethod(c, reinterpret_cast<method>(nothing), "bang", 0);
        class_addmethod(c, reinterpret_cast<method>(nothing), "int", A_LONG, 0);
        class_addmethod(c, reinterpret_cast<method>(nothing), "clear", 0);
        // Three different type codes in one method show the mapping to names in a single argument
        // list: A_LONG becomes int, A_FLOAT float and A_SYM symbol. The closing 0 ends the list.
        class_addmethod(c, reinterpret_cast<method>(nothing), "triple", A_LONG, A_FLOAT, A_SYM, 0);
        // Two mouse methods are needed to show that they are folded into one "(mouse)" entry; with
        // just one, a plain renaming would pass as well.
        class_addmethod(c, reinterpret_cast<method>(nothing), "mousedown", A_CANT, 0);
        class_addmethod(c, reinterpret_cast<method>(nothing), "mouseup", A_CANT, 0);
        // It is raw-called like the mouse methods, yet the page must not list it: its texts feed
        // the inlets and outlets instead.
        class_addmethod(c, reinterpret_cast<method>(gadget_assist), "assist", A_CANT, 0);
        // The attribute "rate" is added before "count", so the sorted order expected on the page
        // cannot come from the order of adding.
        class_addattr(
            c, attr_offset_new("rate", S("float64"), 0, nullptr, nullptr, offsetof(gadget, rate)));
        class_addattr(
            c, attr_offset_new("count", S("long"), 0, nullptr, nullptr, offsetof(gadget, count)));
        // The inner quotes keep the label together as one symbol; without them the parsed text
        // would be three words.
        class_attr_addattr_parse(c, "rate", "label", S("symbol"), 0, "\"Rate Of Bangs\"");
        class_register(S("nobox"), c);
        return c;
    });
}

// Only the second inlet is made here, yet the page is expected to show two, because the object
// already has one. The caller frees the gadget with object_free.
gadget *new_gadget()
{
    auto *x = static_cast<gadget *>(object_alloc(gadget_class()));
    inlet_new(x, nullptr); // a second inlet
    outlet_new(x, nullptr);
    return x;
}

// The root is looked up by its element name, so whatever else stands at the top of the document
// does not matter.
t_xmltree_node *root_of(t_xmltree_document *doc)
{
    return xml::first_below(&doc->d_node, S("q81object"));
}

// Comparing flattened text keeps the checks free of indentation and inner markup, and uses the
// same flattening as the reader of the pages.
std::string text_of(t_xmltree_node *e, const char *tag)
{
    return tyx::docs::refpage_flatten(xml::first_child(e, S(tag)));
}

// Names come back in document order, so comparing with a vector checks order and count together.
// Only direct children are taken: the "label" nested inside the attribute "rate" does not turn up
// among the attributes of the class.
std::vector<std::string> names(t_xmltree_node *list, const char *tag)
{
    std::vector<std::string> out;
    for (t_xmltree_node *e : xml::children(list, S(tag)))
        out.push_back(xml::attr_text(e, S("name")));
    return out;
}

class RefpageGenerator : public docstest::DocFolders {
protected:
    // The class is gadget_class() whatever name is passed, so a page for "jpatcher" or "jbox"
    // differs by its name alone. The caller owns the document and frees it. A failure is recorded
    // with EXPECT, since gtest's ASSERT macros cannot be used in a function that returns a value.
    t_xmltree_document *generate(object *x, object *box, const char *name, t_atom_long final = 1)
    {
        t_xmltree_document *doc = xmltree_document_new();
        EXPECT_EQ(object_refpage_generate(gadget_class(), x, box, S(name), doc, final), 0);
        return doc;
    }
};

TEST_F(RefpageGenerator, APageOfTheClassAndItsInstance)
{
    gadget *x = new_gadget();
    t_xmltree_document *doc = generate(&x->ob, patcher, "rp_gadget");
    t_xmltree_node *root = root_of(doc);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(xml::attr_text(root, S("name")), "rp_gadget");
    // Nothing in the class supplies a digest for the page itself, so the placeholder stands there.
    EXPECT_EQ(text_of(root, "digest"), "TEXT_HERE");

    // Inlets by their assistance, named by placeholders.
    t_xmltree_node *inlets = xml::first_child(root, S("inletlist"));
    std::vector<t_xmltree_node *> in = xml::children(inlets, S("inlet"));
    // The size is asserted before indexing, because in[1] on a shorter vector would be undefined
    // behaviour instead of a failed test.
    ASSERT_EQ(in.size(), 2u);
    EXPECT_EQ(xml::attr_text(in[0], S("id")), "0");
    EXPECT_EQ(xml::attr_text(in[1], S("id")), "1");
    EXPECT_EQ(xml::attr_text(in[0], S("name")), "INLET_NAME");
    EXPECT_EQ(text_of(in[0], "digest"), "Bang to start");
    EXPECT_EQ(text_of(in[1], "digest"), "Set the rate");
    std::vector<t_xmltree_node *> out =
        xml::children(xml::first_child(root, S("outletlist")), S("outlet"));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(xml::attr_text(out[0], S("name")), "OUTLET_NAME");

    // The messages in their order; the mouse methods one group without
    // arguments; argument types by their codes.
    t_xmltree_node *methods = xml::first_child(root, S("methodlist"));
    // The expected order has bang, int and anything in front and the rest by the alphabet, where
    // "(mouse)" sorts as if it had no bracket, between clear and set. "assist" is missing on
    // purpose.
    EXPECT_EQ(
        names(methods, "method"),
        (std::vector<std::string>{"bang", "int", "anything", "clear", "(mouse)", "set", "triple"}));
    for (t_xmltree_node *m : xml::children(methods, S("method"))) {
        if (xml::attr_text(m, S("name")) == "(mouse)") {
            EXPECT_EQ(xml::first_child(m, S("arglist")), nullptr);
        }
        if (xml::attr_text(m, S("name")) != "triple")
            continue;
        // Each argument is joined into one string of id, type and name, so a single comparison
        // covers all three; the first argument of "triple" reads "0:int:ARG_NAME". Names are
        // placeholders because a class registers only types.
        std::vector<std::string> types;
        for (t_xmltree_node *a : xml::children(xml::first_child(m, S("arglist")), S("arg")))
            types.push_back(xml::attr_text(a, S("id")) + ":" + xml::attr_text(a, S("type")) + ":" +
                            xml::attr_text(a, S("name")));
        EXPECT_EQ(types, (std::vector<std::string>{"0:int:ARG_NAME", "1:float:ARG_NAME",
                                                   "2:symbol:ARG_NAME"}));
    }

    // Attributes by name, with their documented types; a label is the
    // digest.
    t_xmltree_node *attrs = xml::first_child(root, S("attributelist"));
    std::vector<t_xmltree_node *> a = xml::children(attrs, S("attribute"));
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(xml::attr_text(a[0], S("name")), "count");
    // The page shows documented type names, not stored ones: "long" appears as int and "float64"
    // as float.
    EXPECT_EQ(xml::attr_text(a[0], S("type")), "int");
    // "count" was given no label, so its digest stays a placeholder, while "rate" below shows its
    // label.
    EXPECT_EQ(text_of(a[0], "digest"), "TEXT_HERE");
    EXPECT_EQ(xml::attr_text(a[1], S("type")), "float");
    EXPECT_EQ(text_of(a[1], "digest"), "Rate Of Bangs");
    // The label is a meta-attribute the page lists with its value.
    EXPECT_EQ(names(xml::first_child(a[1], S("attributelist")), "attribute"),
              (std::vector<std::string>{"label"}));

    // Generating again into the same page changes nothing.
    std::vector<t_xmltree_node *> before, after;
    // The elements are counted before and after a second run into the same document. A generator
    // that appended instead of finding what is already there would leave more of them. Only the
    // number is compared, not the nodes.
    xml::elements_below(&doc->d_node, before);
    EXPECT_EQ(object_refpage_generate(gadget_class(), &x->ob, patcher, S("rp_gadget"), doc, 1), 0);
    xml::elements_below(&doc->d_node, after);
    EXPECT_EQ(before.size(), after.size());
    object_free(doc);
    object_free(x);
}

TEST_F(RefpageGenerator, TextsAreWrittenOnceEscapedAndReadBackAsTheyWere)
{
    // A class of its own is needed because the label must hold characters that XML escapes. It has
    // no messages, and no box is passed either, as only the attribute matters.
    mclass *c = class_new("rp_amp", nullptr, nullptr, sizeof(gadget), nullptr, 0);
    class_obexoffset_set(c, offsetof(gadget, obex));
    class_addattr(
        c, attr_offset_new("rate", S("float64"), 0, nullptr, nullptr, offsetof(gadget, rate)));
    class_attr_addattr_parse(c, "rate", "label", S("symbol"), 0, "\"Rate & <Speed>\"");
    class_register(S("nobox"), c);
    auto *x = static_cast<gadget *>(object_alloc(c));
    t_xmltree_document *doc = xmltree_document_new();
    ASSERT_EQ(object_refpage_generate(c, &x->ob, nullptr, S("rp_amp"), doc, 1), 0);
    std::string file = scratch / "written.tyxref.xml";
    atom a;
    // The same atom names the file for the writing and for the reading, so both go to one path in
    // the scratch folder.
    atom_setsym(&a, S(file.c_str()));
    xmltree_document_write(doc, nullptr, 1, &a);
    object_free(doc);
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    EXPECT_NE(s.str().find("Rate &amp; &lt;Speed&gt;"), std::string::npos) << s.str();
    // Text escaped once in the generator and again by the writer would show as "&amp;amp;", which
    // the search above would not notice.
    EXPECT_EQ(s.str().find("&amp;amp;"), std::string::npos);
    // A fresh document is read from disk, so the comparison at the end sees what the file holds
    // and not the text still in memory.
    doc = xmltree_document_new();
    ASSERT_EQ(xmltree_document_read(doc, nullptr, 1, &a), 0);
    t_xmltree_node *rate = nullptr;
    for (t_xmltree_node *e :
         xml::children(xml::first_child(root_of(doc), S("attributelist")), S("attribute")))
        if (xml::attr_text(e, S("name")) == "rate")
            rate = e;
    EXPECT_EQ(text_of(rate, "digest"), "Rate & <Speed>");
    object_free(doc);
    object_free(x);
}

TEST_F(RefpageGenerator, WithoutAnInstanceOnlyTheRawCalledMethodsAreListed)
{
    t_xmltree_document *doc = generate(nullptr, nullptr, "rp_gadget");
    t_xmltree_node *root = root_of(doc);
    // Inlets are counted on an instance, so without one the whole list is left out instead of
    // being written empty.
    EXPECT_EQ(xml::first_child(root, S("inletlist")), nullptr);
    EXPECT_EQ(names(xml::first_child(root, S("methodlist")), "method"),
              (std::vector<std::string>{"(mouse)"}));
    // A missing class and a missing document each give -1. The document in the first call is the
    // page generated above, so the null class is the only thing wrong there.
    EXPECT_EQ(object_refpage_generate(nullptr, nullptr, nullptr, S("x"), doc, 1), -1);
    EXPECT_EQ(object_refpage_generate(gadget_class(), nullptr, nullptr, S("x"), nullptr, 1), -1);
    object_free(doc);
}

TEST_F(RefpageGenerator, ThePageOfPatchersAndOfTheBox)
{
    // The name alone picks the special page, as the class passed is still the gadget. "jpatcher"
    // is also renamed to "patcher" in the root, while "jbox" keeps its name.
    t_xmltree_document *doc = generate(nullptr, nullptr, "jpatcher");
    EXPECT_EQ(xml::attr_text(root_of(doc), S("name")), "patcher");
    object_free(doc);
    doc = generate(nullptr, nullptr, "jbox");
    t_xmltree_node *root = root_of(doc);
    EXPECT_EQ(xml::attr_text(root, S("name")), "jbox");
    // The box's page has its metadata and attributes only.
    EXPECT_EQ(xml::first_child(root, S("objarglist")), nullptr);
    EXPECT_EQ(xml::first_child(root, S("seealsolist")), nullptr);
    EXPECT_NE(xml::first_child(root, S("metadatalist")), nullptr);
    object_free(doc);
}

// ---- the merge

t_xmltree_document *page(const std::string &text)
{
    // The text is parsed from memory with its length, so the merge tests need no file. The caller
    // frees the document, which is returned even when parsing has failed and been recorded.
    t_xmltree_document *doc = xmltree_document_new();
    EXPECT_EQ(
        xmltree_document_parse(doc, text.c_str(), static_cast<t_ptr_size>(text.size()), nullptr),
        0);
    return doc;
}

TEST_F(RefpageGenerator, TheEditsThatSurviveAMerge)
{
    gadget *x = new_gadget();
    t_xmltree_document *doc = generate(&x->ob, patcher, "rp_gadget");
    // Each part of the edits covers one rule: inlet 0 has no digest but inlet 1 has, "rate"
    // already has a label but "count" does not, "bang" is a method the class reports but "list" is
    // not. Removing one of them drops that rule from the test.
    t_xmltree_document *edits = page(R"(<q81object name="rp_gadget" title="Gadget">
  <digest>Makes gadgets</digest>
  <inletlist>
    <inlet id="0" name="Go"><description>Starts it</description></inlet>
    <inlet id="1" name="Rate"><digest>The rate, written</digest></inlet>
  </inletlist>
  <methodlist>
    <method name="bang"><arglist/><digest>Go</digest></method>
    <method name="list"><arglist><arg id="0" name="values" type="list" optional="0"/></arglist>
      <digest>A list</digest></method>
  </methodlist>
  <attributelist>
    <attribute name="rate"><digest>Edited rate</digest><description>How fast</description></attribute>
    <attribute name="count"><digest>Edited count</digest></attribute>
  </attributelist>
  <seealsolist><seealso name="metro">Timing</seealso></seealsolist>
  <misc name="Output"><entry name="x">Kept</entry></misc>
</q81object>)");
    // The merge changes the first document and reads the edits from the second; the checks that
    // follow look only at the first.
    ASSERT_EQ(object_refpage_merge(doc, edits), 0);
    t_xmltree_node *root = root_of(doc);
    EXPECT_EQ(xml::attr_text(root, S("title")), "Gadget");
    EXPECT_EQ(text_of(root, "digest"), "Makes gadgets");

    // Written names replace the placeholders; an edited digest replaces the
    // assistance, and where the edit has none the assistance stays.
    std::vector<t_xmltree_node *> in =
        xml::children(xml::first_child(root, S("inletlist")), S("inlet"));
    ASSERT_EQ(in.size(), 2u);
    EXPECT_EQ(xml::attr_text(in[0], S("name")), "Go");
    EXPECT_EQ(text_of(in[0], "digest"), "Bang to start");
    EXPECT_EQ(text_of(in[0], "description"), "Starts it");
    EXPECT_EQ(xml::attr_text(in[1], S("name")), "Rate");
    EXPECT_EQ(text_of(in[1], "digest"), "The rate, written");

    // A digest from a label survives; a placeholder is replaced.
    for (t_xmltree_node *a :
         xml::children(xml::first_child(root, S("attributelist")), S("attribute"))) {
        std::string n = xml::attr_text(a, S("name"));
        // For "rate" the edited digest "Edited rate" loses to the label, while for "count" the
        // edit replaces TEXT_HERE.
        EXPECT_EQ(text_of(a, "digest"), n == "rate" ? "Rate Of Bangs" : "Edited count") << n;
        // Losing the digest does not lose the rest of the edit: the description of "rate" is still
        // taken over.
        if (n == "rate") {
            EXPECT_EQ(text_of(a, "description"), "How fast");
        }
    }

    // The list method the class does not report is added, with its
    // arguments; the edited related pages and the "misc" element are taken.
    t_xmltree_node *methods = xml::first_child(root, S("methodlist"));
    std::vector<std::string> m = names(methods, "method");
    // An added method goes to the end, after "triple", and is not sorted in among the generated
    // ones.
    EXPECT_EQ(m.back(), "list");
    EXPECT_EQ(names(xml::first_child(root, S("seealsolist")), "seealso"),
              (std::vector<std::string>{"metro"}));
    EXPECT_EQ(names(root, "misc"), (std::vector<std::string>{"Output"}));
    object_free(edits);
    object_free(doc);
    object_free(x);
}

TEST_F(RefpageGenerator, AnEmptyPageMergesNothing)
{
    t_xmltree_document *doc = generate(nullptr, nullptr, "rp_gadget");
    t_xmltree_document *empty = xmltree_document_new();
    std::vector<t_xmltree_node *> before, after;
    xml::elements_below(&doc->d_node, before);
    // Both directions are tried: a document without a root as the edits, then as the target. Each
    // returns 0, so having nothing to merge is not an error.
    EXPECT_EQ(object_refpage_merge(doc, empty), 0);
    EXPECT_EQ(object_refpage_merge(empty, doc), 0);
    xml::elements_below(&doc->d_node, after);
    // Here the node pointers themselves are compared, which is stricter than a count: the same
    // elements must stand in the same order.
    EXPECT_EQ(before, after);
    EXPECT_EQ(empty->d_node.n_firstchild, nullptr);
    object_free(empty);
    object_free(doc);
}

// ---- batches

// A box class that needs a number to be made.
void *needsnum_new(symbol *, t_atom_long argc, atom *argv)
{
    // Without a number as first argument the class refuses to make an object, so a generator that
    // tried only an empty argument list would get no instance.
    if (argc < 1 || atom_gettype(argv) != A_LONG)
        return nullptr;
    mclass *c = class_findbyname(S("box"), S("rp_needsnum"));
    return c ? object_alloc(c) : nullptr;
}

void make_needsnum()
{
    mclass *c = class_new("rp_needsnum", reinterpret_cast<method>(needsnum_new), nullptr,
                          sizeof(object), nullptr, A_GIMME, 0);
    // Typed methods are listed only when there is an instance. Finding "bang" in the written page
    // therefore shows that the generator did get an object made.
    class_addmethod(c, reinterpret_cast<method>(nothing), "bang", 0);
    class_register(S("box"), c);
}

// A file that cannot be opened gives an empty string, so a page that was not written fails at the
// search for its text.
std::string read_file(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(RefpageGenerator, ABatchWritesSkeletonsOrMergedPages)
{
    // The class must be registered before the batch looks it up by name.
    make_needsnum();
    scratch.mkdir("out");
    scratch.mkdir("edits");
    scratch.write("edits/rp_needsnum_ref.xml",
                  "<q81object name=\"rp_needsnum\"><digest>Needs a number</digest></q81object>");
    int16_t out = tyx::files::path_registerposix(scratch / "out");
    int16_t edits = tyx::files::path_registerposix(scratch / "edits");
    auto *p = static_cast<object *>(object_new_typed(S("nobox"), S("jpatcher"), 0, nullptr));

    // A class made only with a number still gets its page: a skeleton, whose
    // comment asks for the placeholders.
    EXPECT_EQ(object_refpage_fromname(p, "rp_needsnum", 0, out, 0), 0);
    std::string skeleton = read_file(scratch / "out/rp_needsnum_ref.xml");
    EXPECT_NE(skeleton.find("Data marked TEXT_HERE, INLET_NAME, OUTLET_NAME, ARG_NAME and "
                            "ARG_TYPE need to be filled in"),
              std::string::npos)
        << skeleton;
    EXPECT_NE(skeleton.find("<?xml-stylesheet href=\"./_q81_ref.xsl\" type=\"text/xsl\"?>"),
              std::string::npos);
    EXPECT_NE(skeleton.find("<method name=\"bang\">"), std::string::npos);

    // With merging: the edits of the class, into its generated page.
    EXPECT_EQ(object_refpage_fromname(p, "rp_needsnum", edits, out, 1), 0);
    t_xmltree_document *doc = xmltree_document_new();
    atom a;
    atom_setsym(&a, S((scratch / "out/rp_needsnum.tyxref.xml").c_str()));
    ASSERT_EQ(xmltree_document_read(doc, nullptr, 1, &a), 0);
    EXPECT_EQ(text_of(root_of(doc), "digest"), "Needs a number");
    object_free(doc);

    // A name no class answers.
    console_takerows();
    // The rows were emptied just before, so the message found afterwards comes from this call.
    EXPECT_EQ(object_refpage_fromname(p, "rp_nosuchclass", 0, out, 0), -1);
    EXPECT_TRUE(tyxtest::has_row(console_takerows(), tyxtest::ERROR,
                                 "no object rp_nosuchclass, returning"));
    object_free(p);
}

TEST_F(RefpageGenerator, TheBuiltInClassesInOneBatch)
{
    scratch.mkdir("all");
    std::string all = tyx::files::posix_toabsname(scratch / "all");
    // No patcher is passed, so the batch works in one of its own.
    object_refpage_fromfolder(nullptr, 1, 0, nullptr, all.c_str());
    // The scratch patcher goes once the queue runs.
    sched_dequeue();
    console_takerows();
    size_t pages = 0;
    for (const auto &e : std::filesystem::directory_iterator(scratch / "all"))
        pages += e.path().string().find("_ref.xml") != std::string::npos;
    // A lower bound is used so that adding a class does not break the test.
    EXPECT_GT(pages, 60u);
    // The two sides must agree: for "metro" the page must be absent, for each other name it must
    // exist. "jbox" and "patcher" are the documented names, not class names from the batch.
    for (const char *name : {"metro", "print", "pack", "jbox", "patcher", "tyx"})
        EXPECT_EQ(std::string(name) == "metro",
                  !std::filesystem::exists(scratch / ("all/" + std::string(name) + "_ref.xml")))
            << name;
}

} // namespace
