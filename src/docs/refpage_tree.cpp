// The generator's tree operations: each works on the direct children of a
// parent element and reuses what is there, so that running it again on a
// page that already holds the element changes nothing. Texts are kept plain
// in the tree; the tree's writer turns "&", "<", ">" and '"' into entities.
#include <strings.h>

#include <cstdlib>
#include <cstring>

#include "docs/refpage_internal.h"
#include "docs/refpage_xml.h"
#include "kernel/objects/categories_internal.h"
#include "tyx/atoms.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

using namespace tyx::docs;

namespace {

// Adds, finds and removes the elements, comments and texts of a page under construction. The
// adding functions first search the parent's children, by tag alone or through find_with by tag
// and one attribute, and create something only on a miss. New elements go through append_element,
// which hands back null unless the element is in the tree, so attributes and texts are set only
// afterwards. object_refpage_insert_finderdata builds on these to write an object's categories
// into the metadata list, which has to exist beforehand.
symbol *sym(const char *s) { return gensym(s); }

// Written where no text is given, and looked for again by object_refpage_addtext_nameattr, which
// swaps it for real text.
const char *const k_placeholder = "TEXT_HERE";

// Whether an attribute's value stands for the symbol: its first atom is the
// symbol, or a long equal to the number the symbol's text reads as.
bool matches(t_xmltree_node *element, symbol *attr, symbol *value)
{
    // An attribute may be held as a number while the caller asks with a symbol. The symbol "3"
    // therefore matches the long 3; a float does not match any symbol.
    std::vector<atom> a = xml::attr_atoms(element, attr);
    if (a.empty() || !value)
        return false;
    if (atom_gettype(&a[0]) == A_SYM)
        return atom_getsym(&a[0]) == value;
    if (atom_gettype(&a[0]) == A_LONG) {
        char *end = nullptr;
        long long n = std::strtoll(value->s_name, &end, 10);
        // The whole text must be a number: "3a" stops before its end and fails, and a text without
        // digits leaves end at the start and fails too.
        return end != value->s_name && *end == 0 && atom_getlong(&a[0]) == n;
    }
    return false;
}

t_xmltree_node *find_with(t_xmltree_node *parent, symbol *tag, symbol *attr, symbol *value)
{
    // With several matches the first in document order is returned.
    for (t_xmltree_node *c : xml::children(parent, tag))
        if (matches(c, attr, value))
            return c;
    return nullptr;
}

t_xmltree_element *append_element(t_xmltree_document *doc, t_xmltree_node *parent, symbol *tag)
{
    t_xmltree_element *e = xmltree_document_createelement(doc, tag);
    // Until the append succeeds the element belongs to no parent, so it has to be freed here on
    // failure.
    if (e && xmltree_node_appendchild(parent, &e->e_node) != 0) {
        object_free(e);
        return nullptr;
    }
    return e;
}

void append_textnode(t_xmltree_document *doc, t_xmltree_node *parent, const char *text)
{
    t_xmltree_charnode *t = xmltree_document_createtextnode(doc, text ? text : k_placeholder);
    // A failure is not reported; the element then simply stays without this text.
    if (t && xmltree_node_appendchild(parent, &t->c_node) != 0)
        object_free(t);
}

} // namespace

extern "C" {

t_xmltree_charnode *object_refpage_addcomment(t_xmltree_document *doc, t_xmltree_node *parent,
                                              const char *text)
{
    if (!doc || !parent || !text)
        return nullptr;
    static symbol *const s_comment = sym("comment");
    // The whole text must agree, case included, for an existing comment to be reused.
    for (t_xmltree_node *c = parent->n_firstchild; c; c = c->n_nextsibling)
        if (c->n_type == s_comment && std::strcmp(xml::char_text(c), text) == 0)
            return reinterpret_cast<t_xmltree_charnode *>(c);
    t_xmltree_charnode *made = xmltree_document_createcomment(doc, text);
    if (made && xmltree_node_appendchild(parent, &made->c_node) != 0) {
        object_free(made);
        return nullptr;
    }
    return made;
}

t_xmltree_element *object_refpage_addelement(t_xmltree_document *doc, t_xmltree_node *parent,
                                             symbol *tag)
{
    if (!doc || !parent || !tag)
        return nullptr;
    // The tag alone decides, whatever attributes or content the element found has.
    if (t_xmltree_node *c = xml::first_child(parent, tag))
        return reinterpret_cast<t_xmltree_element *>(c);
    return append_element(doc, parent, tag);
}

t_xmltree_element *object_refpage_addtext(t_xmltree_document *doc, t_xmltree_node *parent,
                                          symbol *tag, const char *text)
{
    t_xmltree_element *e = object_refpage_addelement(doc, parent, tag);
    // Text that is already there is kept even when it differs from the new one, and even when it
    // is the placeholder. Null arguments are caught by object_refpage_addelement, which then
    // returns null.
    if (e && !xml::first_text(&e->e_node))
        append_textnode(doc, &e->e_node, text);
    return e;
}

t_xmltree_element *object_refpage_addelement_idattr(t_xmltree_document *doc, t_xmltree_node *parent,
                                                    symbol *tag, symbol *id)
{
    if (!doc || !parent || !tag || !id)
        return nullptr;
    static symbol *const s_id = sym("id");
    if (t_xmltree_node *c = find_with(parent, tag, s_id, id))
        return reinterpret_cast<t_xmltree_element *>(c);
    // The id is written only once the element is in the tree; it is what find_with recognises on
    // the next call.
    t_xmltree_element *e = append_element(doc, parent, tag);
    if (e)
        xmltree_element_setattribute_sym(e, s_id, id);
    return e;
}

t_xmltree_element *object_refpage_addelement_nameattr(t_xmltree_document *doc,
                                                      t_xmltree_node *parent, symbol *tag,
                                                      symbol *name)
{
    if (!doc || !parent || !tag || !name)
        return nullptr;
    static symbol *const s_name = sym("name");
    if (t_xmltree_node *c = find_with(parent, tag, s_name, name))
        return reinterpret_cast<t_xmltree_element *>(c);
    t_xmltree_element *e = append_element(doc, parent, tag);
    if (e)
        xmltree_element_setattribute_sym(e, s_name, name);
    return e;
}

t_xmltree_element *object_refpage_addtext_nameattr(t_xmltree_document *doc, t_xmltree_node *parent,
                                                   symbol *tag, symbol *name, const char *text)
{
    if (!doc || !parent || !tag || !name)
        return nullptr;
    static symbol *const s_name = sym("name");
    const char *want = text ? text : k_placeholder;
    // Several elements may share tag and name and differ in their text. If one holds "Audio",
    // asking for "audio" returns it, while asking for "Video" goes on and finally appends a second
    // element.
    for (t_xmltree_node *c : xml::children(parent, tag)) {
        if (!matches(c, s_name, name))
            continue;
        t_xmltree_charnode *t = xml::first_text(c);
        const char *have = t ? xml::char_text(&t->c_node) : nullptr;
        // Tested before the placeholder, so a call without text finds an existing placeholder
        // equal and leaves it alone.
        if (have && strcasecmp(have, want) == 0)
            return reinterpret_cast<t_xmltree_element *>(c);
        if (have && std::strcmp(have, k_placeholder) == 0) {
            // The placeholder goes with the replacement.
            t_xmltree_charnode *fresh = xmltree_document_createtextnode(doc, want);
            // The new node is passed before the old one. If the swap fails the new node is freed,
            // and the element is returned all the same.
            if (fresh && xmltree_node_replacechild(c, &fresh->c_node, &t->c_node) != 0)
                object_free(fresh);
            return reinterpret_cast<t_xmltree_element *>(c);
        }
    }
    t_xmltree_element *e = append_element(doc, parent, tag);
    if (!e)
        return nullptr;
    xmltree_element_setattribute_sym(e, s_name, name);
    append_textnode(doc, &e->e_node, want);
    return e;
}

t_max_err object_refpage_removeelement(t_xmltree_document *doc, t_xmltree_node *parent, symbol *tag)
{
    // Only the first child with the tag is removed; the result is -1 when there is none or an
    // argument needed for the search is null.
    t_xmltree_node *c = doc && parent ? xml::first_child(parent, tag) : nullptr;
    // Taken out of the page, the element goes.
    return c ? xmltree_node_removechild(parent, c) : -1;
}

t_atom_long object_refpage_insert_finderdata(t_xmltree_document *doc, symbol *name)
{
    t_xmltree_node *root = doc ? xml::first_below(&doc->d_node, sym("q81object")) : nullptr;
    t_xmltree_node *list = root ? xml::first_below(root, sym("metadatalist")) : nullptr;
    // The list is not created here: without it nothing is written and the result is 0.
    if (!list || !name)
        return 0;
    t_atom_long n = 0;
    symbol **categories = nullptr;
    if (finder_getcategories_forclassname(name, &n, &categories) != 0)
        return 0;
    // All categories go in under the name "tag" and are told apart by their text, so two
    // categories give two elements and a second run adds none.
    for (t_atom_long i = 0; i < n; ++i)
        object_refpage_addtext_nameattr(doc, list, sym("metadata"), sym("tag"),
                                        categories[i]->s_name);
    // The array handed out by the lookup is released here. The count returned is that of the
    // categories found, not of the elements newly added.
    sysmem_freeptr(categories);
    return n;
}

} // extern "C"
