// The merge of a class's hand edits into its generated reference page: the
// elements of both pages matched by their paths (made of their ids, names or
// tags), the edited names, digests and descriptions taken over, and whole
// sections of the edits put in place of the generated ones.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "docs/refpage_internal.h"
#include "docs/refpage_xml.h"
#include "files/xml/xmltree_internal.h"
#include "tyx/atoms.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

using namespace tyx::docs;

namespace {

// Copies hand edits into a generated page. Both documents are flattened in document order into
// lists of path and element, and equal paths pair an edited element with a generated one. Names,
// digests and descriptions are taken over first, then whole sections are swapped. Edited nodes are
// cloned into the generated document, so the edits stay unchanged. Replacing an element frees the
// old one, so pointers gathered earlier must be skipped or collected again.
symbol *sym(const char *s) { return gensym(s); }

struct entry {
    std::string path;
    t_xmltree_node *element;
    size_t below; // how many entries after this one lie inside it
};

// Gives one step of a path: the id if there is one, else the name, else the tag. The root's name
// is mapped to its documentation name, so that pages calling the same class by either name still
// pair up.
std::string key_of(t_xmltree_node *e)
{
    static symbol *const s_id = sym("id");
    static symbol *const s_name = sym("name");
    if (xml::has_attr(e, s_id))
        return xml::attr_text(e, s_id);
    if (xml::has_attr(e, s_name)) {
        std::string name = xml::attr_text(e, s_name);
        if (e->n_name == sym("q81object"))
            if (symbol *doc = object_refpage_objname2objname(sym(name.c_str())))
                return doc->s_name;
        return name;
    }
    return e->n_name->s_name;
}

void list_below(t_xmltree_node *e, const std::string &parent, std::vector<entry> &out)
{
    // The position is kept as an index because the recursion grows the vector, which can move its
    // entries and would break a reference.
    size_t at = out.size();
    std::string path = parent + "/" + key_of(e);
    out.push_back({path, e, 0});
    for (t_xmltree_node *c : xml::children(e))
        list_below(c, path, out);
    // Everything added since this entry lies inside it. For an element at index 0 with two
    // children, one of which has a child, the size is 4 and the count is 3.
    out[at].below = out.size() - at - 1;
}

std::vector<entry> node_list(t_xmltree_document *doc)
{
    std::vector<entry> out;
    for (t_xmltree_node *c : xml::children(&doc->d_node))
        list_below(c, "", out);
    return out;
}

// When several elements share a path, the first in document order is used.
const entry *find(const std::vector<entry> &list, const std::string &path)
{
    for (const entry &e : list)
        if (e.path == path)
            return &e;
    return nullptr;
}

// Puts the copy where the element was (before its next sibling, else at the
// end of its parent); the element goes.
bool replace(t_xmltree_document *doc, t_xmltree_node *old, t_xmltree_node *with)
{
    t_xmltree_node *parent = old->n_parent;
    // The copy is made before the old element is removed, so a failed copy leaves the page as it
    // was.
    t_xmltree_node *copy = object_refpage_xmltree_clone(doc, with);
    if (!parent || !copy) {
        if (copy)
            object_free(copy);
        return false;
    }
    // Read before the removal, since the old element cannot be asked for its sibling once it is
    // freed.
    t_xmltree_node *next = old->n_nextsibling;
    xmltree_node_removechild(parent, old); // which frees it
    t_max_err e = next ? xmltree_node_insertbefore(parent, copy, next)
                       : xmltree_node_appendchild(parent, copy);
    if (e != 0)
        object_free(copy);
    // True means that the old element is gone, even if the copy could not be inserted. The merge
    // relies on this to pass over the entries of freed nodes.
    return true;
}

void append_copy(t_xmltree_document *doc, t_xmltree_node *parent, t_xmltree_node *from)
{
    t_xmltree_node *copy = object_refpage_xmltree_clone(doc, from);
    if (copy && xmltree_node_appendchild(parent, copy) != 0)
        object_free(copy);
}

// There is no insert-after call in use here, so the copy goes before the next sibling, or at the
// end when there is none.
void insert_after(t_xmltree_document *doc, t_xmltree_node *after, t_xmltree_node *from)
{
    t_xmltree_node *copy = object_refpage_xmltree_clone(doc, from);
    if (!copy)
        return;
    t_max_err e = after->n_nextsibling
                      ? xmltree_node_insertbefore(after->n_parent, copy, after->n_nextsibling)
                      : xmltree_node_appendchild(after->n_parent, copy);
    if (e != 0)
        object_free(copy);
}

std::vector<t_xmltree_node *> all_below(t_xmltree_document *doc, symbol *tag)
{
    std::vector<t_xmltree_node *> all, out;
    xml::elements_below(&doc->d_node, all);
    for (t_xmltree_node *e : all)
        if (e->n_name == tag)
            out.push_back(e);
    return out;
}

std::string parent_name(t_xmltree_node *e)
{
    return e && e->n_parent ? xml::attr_text(e->n_parent, sym("name")) : "";
}

t_xmltree_node *root_of(t_xmltree_document *doc)
{
    return xml::first_below(&doc->d_node, sym("q81object"));
}

} // namespace

extern "C" {

// Numbers the sections from 1 in the order of the table, and the merge tests for 6, the
// attributelist, so the order must stay. Other tags return the previous value: a digest met after
// 6 still gives 6, which carries the section down to the elements inside it.
t_atom_long object_refpage_whatcontext(symbol *tag, t_atom_long previous)
{
    static const char *const tags[] = {"metadatalist", "inletlist",  "outletlist",
                                       "objarglist",   "methodlist", "attributelist",
                                       "examplelist",  "seealsolist"};
    for (int i = 0; tag && i < 8; ++i)
        if (tag == sym(tags[i]))
            return i + 1;
    return previous;
}

// Makes a deep copy that is created by the target document and attached to nothing, so the caller
// must insert or free it. Attributes or children that cannot be copied are left out, and the rest
// is kept.
t_xmltree_node *object_refpage_xmltree_clone(t_xmltree_document *doc, t_xmltree_node *node)
{
    if (!doc || !node)
        return nullptr;
    symbol *type = node->n_type;
    t_xmltree_charnode *c = nullptr;
    if (type == sym("text"))
        c = xmltree_document_createtextnode(doc, xml::char_text(node));
    else if (type == sym("comment"))
        c = xmltree_document_createcomment(doc, xml::char_text(node));
    else if (type == sym("cdata"))
        c = xmltree_document_createcdatasection(doc, xml::char_text(node));
    // Character nodes end here even when creating them failed, so they do not go on to the element
    // code.
    if (c || type == sym("text") || type == sym("comment") || type == sym("cdata"))
        return c ? &c->c_node : nullptr;
    if (!xml::is_element(node))
        return nullptr;
    t_xmltree_element *e = xmltree_document_createelement(doc, node->n_name);
    if (!e)
        return nullptr;
    for (t_atom_long i = 0, n = node->n_attributes ? linklist_getsize(node->n_attributes) : 0;
         i < n; ++i) {
        auto *a = static_cast<t_xmltree_node *>(linklist_getindex(node->n_attributes, i));
        t_xmltree_attribute *copy = a ? xmltree_document_createattribute(doc, a->n_name) : nullptr;
        if (!copy)
            continue;
        char *text = nullptr;
        t_atom_long size = 0;
        // Values are copied as text, and the string obtained for each one is freed here after use.
        xmltree_node_getnodevalasstring(a, &size, &text);
        xmltree_node_setnodevalasstring(&copy->a_node, text ? text : "");
        sysmem_freeptr(text);
        if (xmltree_element_setattributenode(e, copy) != 0)
            object_free(copy);
    }
    for (t_xmltree_node *c = node->n_firstchild; c; c = c->n_nextsibling)
        if (t_xmltree_node *cc = object_refpage_xmltree_clone(doc, c))
            if (xmltree_node_appendchild(&e->e_node, cc) != 0)
                object_free(cc);
    return &e->e_node;
}

// Works on the first element with the tag in each document. If the edits have none, the generated
// section stays.
void object_refpage_replace_node(t_xmltree_document *edits, t_xmltree_document *generated,
                                 symbol *tag, char insert)
{
    if (!edits || !generated)
        return;
    t_xmltree_node *edited = xml::first_below(&edits->d_node, tag);
    if (!edited)
        return;
    if (t_xmltree_node *old = xml::first_below(&generated->d_node, tag)) {
        replace(generated, old, edited);
        return;
    }
    // Arguments missing from the page go right after its outlets.
    if (insert)
        if (t_xmltree_node *outlets = xml::first_below(&generated->d_node, sym("outletlist")))
            insert_after(generated, outlets, edited);
}

// Pairs elements by the name of their parent, as the tag occurs many times on a page. An edited
// misc without a match is appended to the root, while other tags without a match are dropped.
void object_refpage_replace_node_multiple(t_xmltree_document *edits, t_xmltree_document *generated,
                                          symbol *tag)
{
    if (!edits || !generated)
        return;
    bool misc = tag == sym("misc");
    for (t_xmltree_node *edited : all_below(edits, tag)) {
        std::string owner = parent_name(edited);
        if (misc && owner.empty())
            continue;
        t_xmltree_node *match = nullptr;
        // The generated elements are collected again for each edit, because the replacement before
        // it may have freed some of them.
        for (t_xmltree_node *g : all_below(generated, tag))
            if (parent_name(g) == owner) {
                match = g;
                break;
            }
        if (match)
            replace(generated, match, edited);
        else if (misc)
            if (t_xmltree_node *root = root_of(generated))
                append_copy(generated, root, edited);
    }
}

t_max_err object_refpage_merge(t_xmltree_document *generated, t_xmltree_document *edits)
{
    if (!generated || !edits)
        return -1;
    std::vector<entry> gen = node_list(generated);
    std::vector<entry> ed = node_list(edits);
    t_xmltree_node *groot = root_of(generated), *eroot = root_of(edits);
    if (gen.empty() || ed.empty() || !groot || !eroot)
        return 0;

    size_t start = 0;
    static symbol *const s_name = sym("name");
    std::string gname = xml::attr_text(groot, s_name), ename = xml::attr_text(eroot, s_name);
    // The roots may name the class differently, such as jpatcher in the edits and patcher on the
    // page. If the edited name maps to the generated one, the page takes the edited name and the
    // loop starts after the first entry.
    if (ename != gname) {
        symbol *doc = object_refpage_objname2objname(sym(ename.c_str()));
        if (doc && gname == doc->s_name) {
            xmltree_element_setattribute_sym(reinterpret_cast<t_xmltree_element *>(groot), s_name,
                                             sym(ename.c_str()));
            start = 1;
        }
    }
    std::string title = xml::attr_text(eroot, sym("title"));
    if (!title.empty())
        xmltree_element_setattribute_sym(reinterpret_cast<t_xmltree_element *>(groot), sym("title"),
                                         sym(title.c_str()));
    // The mark is only ever added: edits without it do not clear one already on the page.
    if (xml::attr_long(eroot, sym("private")))
        xmltree_element_setattribute_long(reinterpret_cast<t_xmltree_element *>(groot),
                                          sym("private"), 1);

    t_atom_long context = 0;
    bool listseen = false;
    for (size_t i = start; i < gen.size(); ++i) {
        const entry *match = find(ed, gen[i].path);
        if (!match)
            continue;
        t_xmltree_node *g = gen[i].element, *e = match->element;
        context = object_refpage_whatcontext(g->n_name, context);
        std::string edname = xml::attr_text(e, s_name);
        if (!edname.empty()) {
            // Notes that the page already has a list method with a counterpart in the edits, so
            // that none is appended later. For other elements, the edited name is taken over only
            // if the edited element has an id.
            if (g->n_name == sym("method") && xml::attr_text(g, s_name) == "list")
                listseen = true;
            else if (xml::has_attr(e, sym("id")))
                xmltree_element_setattribute_sym(reinterpret_cast<t_xmltree_element *>(g), s_name,
                                                 sym(edname.c_str()));
        }
        bool digest = g->n_name == sym("digest");
        bool description = g->n_name == sym("description");
        if (!digest && !description)
            continue;
        // A digest generated from an attribute's label is kept.
        if (digest && context == 6 && refpage_flatten(g) != "TEXT_HERE")
            continue;
        // The list is in document order, so the inner entries follow directly. With i at 10 and 2
        // entries below, i becomes 12 and the loop goes on at 13.
        if (replace(generated, g, e))
            i += gen[i].below; // what lay inside the replaced element is gone
    }

    // Read again because the root may have been renamed above. Paths start with the documentation
    // name, so the name is mapped once more before it is used in one.
    symbol *docname = object_refpage_objname2objname(sym(xml::attr_text(groot, s_name).c_str()));
    std::string base = std::string("/") + (docname ? docname->s_name : "") + "/methodlist";
    if (!listseen) {
        // The first list may hold pointers to freed elements by now, so a new one is made. The
        // list of the edits is still good, as that document has not changed.
        std::vector<entry> now = node_list(generated);
        const entry *list = find(ed, base + "/list");
        const entry *methods = find(now, base);
        if (list && methods)
            append_copy(generated, methods->element, list->element);
    }

    object_refpage_replace_node_multiple(edits, generated, sym("arglist"));
    object_refpage_replace_node_multiple(edits, generated, sym("misc"));
    object_refpage_replace_node(edits, generated, sym("metadatalist"), 0);
    // Runs after the metadata section has been replaced, so that it works on the section that
    // stays; the other way round, the replacement could discard what it added.
    object_refpage_insert_finderdata(generated, sym(xml::attr_text(groot, s_name).c_str()));
    // The only section that is inserted when the page lacks it; for the others here, edits without
    // a generated counterpart are ignored.
    object_refpage_replace_node(edits, generated, sym("objarglist"), 1);
    object_refpage_replace_node(edits, generated, sym("examplelist"), 0);
    object_refpage_replace_node(edits, generated, sym("seealsolist"), 0);
    return 0;
}

} // extern "C"
