// Walks over the XML tree for the reference pages.
#include "docs/refpage_xml.h"

#include <cstdlib>

#include "files/xml/xmltree_internal.h"
#include "tyx/memory.h"
#include "tyx/symbols.h"

namespace tyx::docs::xml {

namespace {

// Searches a parsed tree for elements, attributes and character data. children and first_child
// look one level down, while first_below and elements_below recurse in document order. Attribute
// readers build on attr_atoms, which copies the atoms and frees the array they came in. Something
// missing gives null, an empty result or 0.
bool is_text(const t_xmltree_node *n)
{
    static symbol *const s_text = gensym("text");
    static symbol *const s_cdata = gensym("cdata");
    return n && (n->n_type == s_text || n->n_type == s_cdata);
}

} // namespace

std::vector<t_xmltree_node *> children(const t_xmltree_node *parent, symbol *tag)
{
    // The vector is a snapshot of pointers, so a caller may append to the parent while looping
    // over it. A null tag takes all elements.
    std::vector<t_xmltree_node *> out;
    for (t_xmltree_node *c = parent ? parent->n_firstchild : nullptr; c; c = c->n_nextsibling)
        if (is_element(c) && (!tag || c->n_name == tag))
            out.push_back(c);
    return out;
}

t_xmltree_node *first_child(const t_xmltree_node *parent, symbol *tag)
{
    for (t_xmltree_node *c = parent ? parent->n_firstchild : nullptr; c; c = c->n_nextsibling)
        if (is_tag(c, tag))
            return c;
    return nullptr;
}

t_xmltree_node *first_below(t_xmltree_node *node, symbol *tag)
{
    if (!node)
        return nullptr;
    // The start node itself is tested first, then each subtree in full before the next sibling.
    if (is_tag(node, tag))
        return node;
    for (t_xmltree_node *c = node->n_firstchild; c; c = c->n_nextsibling)
        if (t_xmltree_node *found = first_below(c, tag))
            return found;
    return nullptr;
}

void elements_below(t_xmltree_node *node, std::vector<t_xmltree_node *> &out)
{
    if (!node)
        return;
    // The start node is included, and parents come before their children; out is added to, not
    // cleared.
    if (is_element(node))
        out.push_back(node);
    for (t_xmltree_node *c = node->n_firstchild; c; c = c->n_nextsibling)
        elements_below(c, out);
}

std::vector<atom> attr_atoms(t_xmltree_node *element, symbol *name)
{
    std::vector<atom> out;
    if (!is_element(element))
        return out;
    t_atom_long n = 0;
    atom *av = nullptr;
    if (xmltree_element_getattribute(reinterpret_cast<t_xmltree_element *>(element), name, &n,
                                     &av) == 0 &&
        av) {
        out.assign(av, av + n);
    }
    // Reached on success and failure alike, hence av starts as null.
    sysmem_freeptr(av);
    return out;
}

std::string attr_text(t_xmltree_node *element, symbol *name)
{
    std::vector<atom> a = attr_atoms(element, name);
    if (a.empty())
        return "";
    std::string buf(XMLTREE_TEXT_CHARS, '\0');
    xmltree_atoms_totext(static_cast<t_atom_long>(a.size()), a.data(), buf.data(), buf.size());
    // Cuts the fixed buffer at the first zero; trailing blanks go next, so "int " becomes "int".
    buf.resize(std::char_traits<char>::length(buf.c_str()));
    while (!buf.empty() && buf.back() == ' ')
        buf.pop_back();
    return buf;
}

bool has_attr(t_xmltree_node *element, symbol *name)
{
    return is_element(element) &&
           xmltree_element_getattributenode(reinterpret_cast<t_xmltree_element *>(element), name);
}

t_atom_long attr_long(t_xmltree_node *element, symbol *name)
{
    std::vector<atom> a = attr_atoms(element, name);
    if (a.empty())
        return 0;
    // Text is read up to its first non-digit: "12px" gives 12 and "yes" gives 0, the same as a
    // missing attribute.
    if (atom_gettype(&a[0]) == A_SYM)
        return std::strtoll(atom_getsym(&a[0])->s_name, nullptr, 10);
    return atom_getlong(&a[0]);
}

t_xmltree_charnode *first_text(const t_xmltree_node *element)
{
    static symbol *const s_text = gensym("text");
    // Unlike is_text, this passes over cdata nodes.
    for (t_xmltree_node *c = element ? element->n_firstchild : nullptr; c; c = c->n_nextsibling)
        if (c->n_type == s_text)
            return reinterpret_cast<t_xmltree_charnode *>(c);
    return nullptr;
}

const char *char_text(const t_xmltree_node *node)
{
    // The type must be checked before the cast, as other nodes have no c_text. The result is never
    // null, so callers can compare it directly.
    if (!is_text(node) && !(node && node->n_type == gensym("comment")))
        return "";
    const char *t = reinterpret_cast<const t_xmltree_charnode *>(node)->c_text;
    return t ? t : "";
}

} // namespace tyx::docs::xml
