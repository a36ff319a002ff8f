// XML tree nodes: children and their sibling links, attributes, character
// data, values as atoms and as text, searching and printing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/console.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/memory.h"
#include "xml_fixture.h"

using tyxtest::POST;
using tyxtest::row_texts;

namespace {

using XmlTree = XmlTest;

// The links are read three ways: as struct fields, as object attributes, and at the ends of the
// list, where the outer siblings must be null. A null child is refused with -1.
TEST_F(XmlTree, AppendedChildrenAreLinkedBothWays)
{
    t_xmltree_node *root = element("root");
    t_xmltree_node *c1 = element("a"), *c2 = element("b"), *c3 = element("c");
    for (t_xmltree_node *c : {c1, c2, c3})
        ASSERT_EQ(xmltree_node_appendchild(root, c), 0);
    EXPECT_EQ(root->n_firstchild, c1);
    EXPECT_EQ(root->n_lastchild, c3);
    EXPECT_EQ(c2->n_previoussibling, c1);
    EXPECT_EQ(c2->n_nextsibling, c3);
    EXPECT_EQ(object_attr_getobj(c2, gensym("nextsibling")), c3);
    EXPECT_EQ(object_attr_getobj(c2, gensym("parentnode")), root);
    EXPECT_EQ(c1->n_previoussibling, nullptr);
    EXPECT_EQ(c3->n_nextsibling, nullptr);
    EXPECT_EQ(xmltree_node_haschildnodes(root), 1);
    EXPECT_EQ(xmltree_node_haschildnodes(c1), 0);
    EXPECT_EQ(xmltree_node_appendchild(root, nullptr), -1);
    // Attached last, after the children were appended, so the owner checks below cover a node one
    // level down as well as the root itself. From here the root hangs under the document and the
    // test does not free it.
    ASSERT_EQ(xmltree_node_appendchild(node(), root), 0);
    EXPECT_EQ(root->n_ownerdocument, node());
    EXPECT_EQ(c2->n_ownerdocument, node());
}

// Each edit is followed by names and names_back, which walk the next links and the previous links
// separately. A link mended on one side alone makes the two lists differ.
TEST_F(XmlTree, InsertReplaceAndRemoveKeepTheLinks)
{
    t_xmltree_node *root = element("root");
    xmltree_node_appendchild(node(), root);
    xmltree_node_appendchild(root, element("b"));
    xmltree_node_appendchild(root, element("d"));

    // A null reference, or one that is not a child, puts the child in front.
    ASSERT_EQ(xmltree_node_insertbefore(root, element("a"), nullptr), 0);
    // Made by the same document but never appended, so it has no place among root's children.
    // Nothing holds it, so the test frees it by hand.
    t_xmltree_node *stranger = element("x");
    ASSERT_EQ(xmltree_node_insertbefore(root, element("front"), stranger), 0);
    object_free(stranger);
    // The element was created inside the append call, so the tail link is the way to get its
    // pointer back. It then serves as a reference that really is a child: c lands between b and d.
    t_xmltree_node *d = root->n_lastchild;
    ASSERT_EQ(xmltree_node_insertbefore(root, element("c"), d), 0);
    EXPECT_EQ(names(root), (std::vector<std::string>{"front", "a", "b", "c", "d"}));
    EXPECT_EQ(names_back(root), names(root));

    // Removing a middle child links its neighbours to each other.
    t_xmltree_node *b = root->n_firstchild->n_nextsibling->n_nextsibling;
    // Two steps on from front pass a and reach b. The test neither reads nor frees b after this
    // call.
    ASSERT_EQ(xmltree_node_removechild(root, b), 0);
    EXPECT_EQ(names(root), (std::vector<std::string>{"front", "a", "c", "d"}));
    EXPECT_EQ(names_back(root), names(root));

    // The first and the last follow their removal.
    ASSERT_EQ(xmltree_node_removechild(root, root->n_firstchild), 0);
    ASSERT_EQ(xmltree_node_removechild(root, root->n_lastchild), 0);
    EXPECT_EQ(names(root), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(names_back(root), names(root));

    // Replacing takes the old child's place and frees it.
    t_xmltree_node *c = root->n_lastchild;
    ASSERT_EQ(xmltree_node_replacechild(root, element("z"), root->n_firstchild), 0);
    EXPECT_EQ(names(root), (std::vector<std::string>{"z", "c"}));
    EXPECT_EQ(names_back(root), names(root));
    // names_back already covers the order; this checks by pointer that the neighbour's back link
    // leads to the new node and not to the replaced one.
    EXPECT_EQ(c->n_previoussibling, root->n_firstchild);

    // A node that is not a child changes nothing.
    t_xmltree_node *other = element("o"), *y = element("y"), *empty = element("empty");
    // Returns 0 although nothing was replaced, so the result does not tell whether the old child
    // was found. The removals below answer -1 in the like case.
    EXPECT_EQ(xmltree_node_replacechild(root, y, other), 0);
    EXPECT_EQ(names(root), (std::vector<std::string>{"z", "c"}));
    EXPECT_EQ(xmltree_node_removechild(root, nullptr), -1);
    // c is a child, but of root and not of this parent, so the call is refused.
    EXPECT_EQ(xmltree_node_removechild(empty, c), -1);
    // y was not taken in by the replacement that did nothing, so it is still the test's to free. c
    // is left out because it remains under root.
    for (t_xmltree_node *n : {other, y, empty})
        object_free(n);

    ASSERT_EQ(xmltree_node_removeallchildren(root), 0);
    EXPECT_EQ(root->n_firstchild, nullptr);
    EXPECT_EQ(root->n_lastchild, nullptr);
    EXPECT_EQ(xmltree_node_haschildnodes(root), 0);
    EXPECT_EQ(xmltree_node_clonenode(root, 1), nullptr);
}

// Attribute calls take the element itself while tree calls take its embedded e_node, so this test
// creates its element directly instead of using the fixture's helper, which returns the node.
TEST_F(XmlTree, AttributesByNameAndByNode)
{
    t_xmltree_element *e = xmltree_document_createelement(doc, gensym("e"));
    xmltree_node_appendchild(node(), &e->e_node);

    t_xmltree_attribute *first = xmltree_document_createattribute(doc, gensym("id"));
    t_xmltree_attribute *second = xmltree_document_createattribute(doc, gensym("id"));
    xmltree_node_nodevalue_long(&first->a_node, 1);
    xmltree_node_nodevalue_long(&second->a_node, 2);
    ASSERT_EQ(xmltree_element_setattributenode(e, first), 0);
    // A second attribute of the same name takes the first one's place: the count stays 1 and the
    // value read by name is 2. The test does not use the first pointer again.
    ASSERT_EQ(xmltree_element_setattributenode(e, second), 0);
    EXPECT_EQ(linklist_getsize(e->e_node.n_attributes), 1);
    EXPECT_EQ(xmltree_element_getattributenode(e, gensym("id")), second);
    EXPECT_EQ(xmltree_element_getattribute_long(e, gensym("id")), 2);

    // By name: a new attribute, then the same one set again.
    ASSERT_EQ(xmltree_element_setattribute_sym(e, gensym("kind"), gensym("box")), 0);
    // Setting an existing name may also change the type of its value, here from symbol to float,
    // without adding an entry: id and kind make 2.
    ASSERT_EQ(xmltree_element_setattribute_float(e, gensym("kind"), 2.5f), 0);
    EXPECT_FLOAT_EQ(xmltree_element_getattribute_float(e, gensym("kind")), 2.5f);
    EXPECT_EQ(linklist_getsize(e->e_node.n_attributes), 2);
    t_atom_long v[3] = {7, 8, 9}, back[2] = {};
    ASSERT_EQ(xmltree_element_setattribute_long_array(e, gensym("list"), 3, v), 0);
    // The result is the number of values held, 3, while the writing stops at the room given, 2. A
    // caller must compare the two before reading its array.
    EXPECT_EQ(xmltree_element_getattribute_long_array(e, gensym("list"), 2, back), 3);
    EXPECT_EQ(back[0], 7);
    EXPECT_EQ(back[1], 8);

    t_atom_long n = 0;
    atom *a = nullptr;
    // With a zero count and a null pointer coming in, the call supplies the array and the caller
    // frees it with sysmem_freeptr.
    ASSERT_EQ(xmltree_element_getattribute(e, gensym("list"), &n, &a), 0);
    EXPECT_EQ(n, 3);
    sysmem_freeptr(a);

    // Absent names.
    EXPECT_EQ(xmltree_element_getattribute(e, gensym("none"), &n, &a), -1);
    EXPECT_EQ(xmltree_element_getattribute_sym(e, gensym("none")), gensym(""));
    // The typed getters give a default for an absent name, so a stored 0 looks the same as no
    // attribute. The -1 from getattribute tells them apart.
    EXPECT_EQ(xmltree_element_getattribute_long(e, gensym("none")), 0);
    EXPECT_EQ(xmltree_element_removeattribute(e, gensym("none")), -1);
    EXPECT_EQ(xmltree_element_setattribute_long(nullptr, gensym("x"), 1), -1);

    ASSERT_EQ(xmltree_element_removeattribute(e, gensym("kind")), 0);
    EXPECT_EQ(xmltree_element_getattributenode(e, gensym("kind")), nullptr);
    EXPECT_EQ(xmltree_element_removeattributenode(e, second), 0);
    // Three were set: id, kind and list. Removing kind by name and id by its node leaves list.
    EXPECT_EQ(linklist_getsize(e->e_node.n_attributes), 1);
    EXPECT_EQ(xmltree_element_symcompare(e, gensym("e")), 1);
    EXPECT_EQ(xmltree_element_symcompare(e, nullptr), 0);
}

// The edits run on one node in sequence, each expecting the text the previous one left, so
// changing or reordering a step alters the expectations after it.
TEST_F(XmlTree, CharacterDataEdits)
{
    t_xmltree_charnode *t = xmltree_document_createtextnode(doc, "0123456789");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->c_length, 10);
    struct {
        t_atom_long offset, count;
        const char *want;
    } subs[] = {{2, 3, "234"}, {2, 20, "2345678"}, {-5, 2, "01"}, {50, 5, ""}, {0, -1, ""}};
    // A negative offset is read as 0 and the count is kept: -5 with 2 gives "01". An offset past
    // the end or a negative count gives an empty string, which still has to be freed, not a null.
    for (const auto &s : subs) {
        char *got = xmltree_charnode_substringdata(t, s.offset, s.count);
        ASSERT_NE(got, nullptr);
        EXPECT_STREQ(got, s.want) << s.offset << " " << s.count;
        sysmem_freeptr(got);
    }

    ASSERT_EQ(xmltree_charnode_deletedata(t, 0, 3), 0);
    EXPECT_STREQ(t->c_text, "3456789");
    // Seven characters are left and the offset is 5, so the count of 100 is cut to the two that
    // remain.
    ASSERT_EQ(xmltree_charnode_deletedata(t, 5, 100), 0);
    EXPECT_STREQ(t->c_text, "34567");
    ASSERT_EQ(xmltree_charnode_insertdata(t, 1, "ab"), 0);
    EXPECT_STREQ(t->c_text, "3ab4567");
    // An offset beyond the end is taken as the end, so the text is appended.
    ASSERT_EQ(xmltree_charnode_insertdata(t, 99, "!"), 0);
    EXPECT_STREQ(t->c_text, "3ab4567!");
    // Takes out "ab" and puts in three characters at the same place, so the text grows from 8 to
    // 9. The append below adds 3, which makes the 12 checked as field and as attribute.
    ASSERT_EQ(xmltree_charnode_replacedata(t, 1, 2, "XYZ"), 0);
    EXPECT_STREQ(t->c_text, "3XYZ4567!");
    ASSERT_EQ(xmltree_charnode_appenddata(t, "end"), 0);
    EXPECT_STREQ(t->c_text, "3XYZ4567!end");
    EXPECT_EQ(t->c_length, 12);
    EXPECT_EQ(object_attr_getlong(t, gensym("length")), 12);
    EXPECT_EQ(xmltree_text_splittext(t), 0);
    object_free(t);

    t_xmltree_charnode *empty = xmltree_text_new();
    // A node that was never given text answers null, unlike the empty string for an empty range of
    // existing text.
    EXPECT_EQ(xmltree_charnode_substringdata(empty, 0, 1), nullptr);
    EXPECT_EQ(empty->c_node.n_name, gensym("text"));
    object_free(empty);
}

TEST_F(XmlTree, ValuesReadAsAtomsAndAsText)
{
    t_xmltree_node *n = element("v");

    // Text read as atoms.
    ASSERT_EQ(xmltree_node_setnodevalasstring(n, "1 2.5 foo"), 0);
    // The zero count and null pointer ask the call for an array of its own, freed below.
    t_atom_long count = 0;
    atom *atoms = nullptr;
    ASSERT_EQ(xmltree_node_getnodevalue(n, nullptr, &count, &atoms), 0);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(atoms[0].a_type, A_LONG);
    EXPECT_EQ(atom_getlong(&atoms[0]), 1);
    EXPECT_EQ(atoms[1].a_type, A_FLOAT);
    EXPECT_FLOAT_EQ(atom_getfloat(&atoms[1]), 2.5f);
    EXPECT_EQ(atom_getsym(&atoms[2]), gensym("foo"));
    sysmem_freeptr(atoms);

    // Into the caller's array: at most its room.
    atom two[2];
    atom *mine = two;
    // The count is the array's room on entry and the number written on return. The third atom,
    // foo, is dropped, and the unchanged pointer shows that the caller's array was filled.
    count = 2;
    ASSERT_EQ(xmltree_node_getnodevalue(n, nullptr, &count, &mine), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(mine, two);
    EXPECT_EQ(xmltree_node_getnodevalue_long(n), 1);

    // Atoms read as text.
    atom v[2];
    atom_setfloat(&v[0], 2);
    atom_setsym(&v[1], gensym("foo"));
    ASSERT_EQ(xmltree_node_nodevalue(n, nullptr, 2, v), 0);
    t_atom_long size = 0;
    char *text = nullptr;
    ASSERT_EQ(xmltree_node_getnodevalasstring(n, &size, &text), 0);
    EXPECT_STREQ(text, "2. foo");
    // The size includes the terminator: six characters of "2. foo" and one more. The float 2 keeps
    // its point, which sets it apart from the long 2.
    EXPECT_EQ(size, 7);
    sysmem_freeptr(text);

    // A buffer of the caller's: cut and terminated.
    char small[4];
    char *p = small;
    // Here the size is the buffer's room on entry. Of its 4 bytes three hold "2. " and the last
    // the terminator.
    size = sizeof small;
    ASSERT_EQ(xmltree_node_getnodevalasstring(n, &size, &p), 0);
    EXPECT_STREQ(small, "2. ");
    EXPECT_EQ(size, 4);

    // The value through its attribute.
    t_atom_long ac = 0;
    atom *av = nullptr;
    ASSERT_EQ(object_attr_getvalueof(n, gensym("nodevalue"), &ac, &av), 0);
    EXPECT_EQ(ac, 2);
    sysmem_freeptr(av);
    EXPECT_EQ(object_attr_getsym(n, gensym("nodetype")), gensym("element"));
    object_free(n);
}

TEST_F(XmlTree, AtomsAsTextByKind)
{
    // Each initialiser sets the union member that fits its type tag. Semicolon and comma atoms are
    // expected to add no text.
    struct {
        atom a;
        const char *text;
    } cases[] = {
        {{A_LONG, 0, {.w_long = -12}}, "-12"},
        {{A_FLOAT, 0, {.w_float = 1.5f}}, "1.5"},
        {{A_FLOAT, 0, {.w_float = 100.0f}}, "100."},
        {{A_SYM, 0, {.w_sym = gensym("sym")}}, "sym"},
        {{A_DOLLAR, 0, {.w_long = 2}}, "$2"},
        {{A_DOLLSYM, 0, {.w_sym = gensym("x")}}, "$x"},
        {{A_SEMI, 0, {.w_long = 0}}, ""},
        {{A_COMMA, 0, {.w_long = 0}}, ""},
    };
    for (const auto &c : cases) {
        char buf[64];
        xmltree_atoms_totext(1, &c.a, buf, sizeof buf);
        EXPECT_STREQ(buf, c.text) << c.a.a_type;
    }
    atom obj[2];
    atom_setobj(&obj[0], doc);
    object plain{}; // a header without the magic
    atom_setobj(&obj[1], &plain);
    char buf[64];
    // An object atom prints as its class name and the word pointer. The plain header contributes
    // nothing, not even a separating space.
    xmltree_atoms_totext(2, obj, buf, sizeof buf);
    EXPECT_STREQ(buf, "xmltree_document pointer");
}

TEST_F(XmlTree, TypedValuesStopAtTheirRoom)
{
    t_xmltree_node *n = element("v");
    EXPECT_EQ(xmltree_node_getnodevalue_sym(n), gensym(""));
    EXPECT_EQ(xmltree_node_getnodevalue_long(n), 0);
    symbol *s[2] = {gensym("a"), gensym("b")};
    ASSERT_EQ(xmltree_node_nodevalue_sym_array(n, 2, s), 0);
    symbol *back[1] = {};
    // As with attributes, the result is the stored count, 2, though there was room for one symbol.
    EXPECT_EQ(xmltree_node_getnodevalue_sym_array(n, 1, back), 2);
    EXPECT_EQ(back[0], gensym("a"));
    t_atom_float f[3] = {1, 2, 3}, fb[3] = {};
    ASSERT_EQ(xmltree_node_nodevalue_float_array(n, 3, f), 0);
    EXPECT_EQ(xmltree_node_getnodevalue_float_array(n, 3, fb), 3);
    EXPECT_FLOAT_EQ(fb[2], 3);
    // A null array with a count above zero is refused, as is a null node below.
    EXPECT_EQ(xmltree_node_nodevalue_long_array(n, 1, nullptr), -1);
    EXPECT_EQ(xmltree_node_nodevalue_long(nullptr, 1), -1);
    object_free(n);
}

TEST_F(XmlTree, SearchByTagIsDepthFirstFromTheNodeItself)
{
    t_xmltree_node *root = element("item");
    xmltree_node_appendchild(node(), root);
    t_xmltree_node *a = element("item"), *b = element("other"), *c = element("item");
    xmltree_node_appendchild(root, a);
    xmltree_node_appendchild(root, b);
    xmltree_node_appendchild(b, c);
    // Appended last but expected third: the order follows the tree, so a's child comes before
    // anything under b. b itself does not match, yet the search goes on into it and finds c.
    xmltree_node_appendchild(a, element("item"));
    t_xmltree_node *grandchild = a->n_firstchild;

    linklist *l = xmltree_document_getelementsbytagname(doc, gensym("item"));
    ASSERT_NE(l, nullptr);
    ASSERT_EQ(linklist_getsize(l), 4);
    EXPECT_EQ(linklist_getindex(l, 0), root);
    EXPECT_EQ(linklist_getindex(l, 1), a);
    EXPECT_EQ(linklist_getindex(l, 2), grandchild);
    EXPECT_EQ(linklist_getindex(l, 3), c);
    object_free(l); // references: the nodes stay
    EXPECT_EQ(root->n_firstchild, a);

    // No match gives null rather than an empty list, so callers must test the result before asking
    // its size.
    EXPECT_EQ(xmltree_document_getelementsbytagname(doc, gensym("absent")), nullptr);
}

TEST_F(XmlTree, PrintPostsTagLines)
{
    t_xmltree_element *root = xmltree_document_createelement(doc, gensym("root"));
    xmltree_node_appendchild(node(), &root->e_node);
    xmltree_element_setattribute_sym(root, gensym("name"), gensym("x"));
    t_xmltree_element *leaf = xmltree_document_createelement(doc, gensym("leaf"));
    xmltree_node_appendchild(&root->e_node, &leaf->e_node);
    xmltree_element_setattribute_long(leaf, gensym("n"), 3);
    // The text node is there to show that print leaves character data out of its rows.
    xmltree_node_appendchild(&root->e_node,
                             &xmltree_document_createtextnode(doc, "hidden")->c_node);
    // Drops rows posted earlier, so the comparison below sees what print posts and nothing else.
    console_takerows();
    object_method(doc, gensym("print"));
    // An element with a child element gets an opening and a closing line, with the child indented
    // by four spaces. The leaf closes on its own line.
    EXPECT_EQ(row_texts(POST),
              (std::vector<std::string>{"<root name=\"x\">", "    <leaf n=\"3\" />", "</root>"}));
}

TEST_F(XmlTree, ClassesAnswerTheirMethodsByName)
{
    for (const char *name : {"xmltree_document", "xmltree_element", "xmltree_attribute",
                             "xmltree_text", "xmltree_comment", "xmltree_cdata"})
        EXPECT_NE(class_findbyname(gensym("nobox"), gensym(name)), nullptr) << name;
    t_xmltree_node *e = element("e");
    t_xmltree_node *child = element("c");
    object_method(e, gensym("appendchild"), child);
    EXPECT_EQ(e->n_firstchild, child);
    // object_method returns a pointer-sized value, so an integer answer is cast through intptr_t
    // before it is compared.
    EXPECT_EQ((t_atom_long)(intptr_t)object_method(e, gensym("haschildnodes")), 1);
    // The child hangs under e and is not freed separately.
    object_free(e);
}

} // namespace
