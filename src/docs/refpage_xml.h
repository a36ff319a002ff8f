// Small walks over the XML tree that the reference pages' reader, generator
// and merge share.
#pragma once

#include <string>
#include <vector>

#include "tyx/atoms.h"
#include "tyx/symbols.h"
#include "tyx/types.h"
#include "tyx/xmltree.h"

namespace tyx::docs::xml {

inline bool is_element(const t_xmltree_node *n)
{
    static symbol *const s_element = gensym("element");
    return n && n->n_type == s_element;
}

inline bool is_tag(const t_xmltree_node *n, symbol *tag)
{
    return is_element(n) && n->n_name == tag;
}

// The element children of a node, in order; with a tag only those.
std::vector<t_xmltree_node *> children(const t_xmltree_node *parent, symbol *tag = nullptr);
// The first element child with the tag, or null.
t_xmltree_node *first_child(const t_xmltree_node *parent, symbol *tag);
// The first element with the tag anywhere below the node (itself included),
// in document order, or null.
t_xmltree_node *first_below(t_xmltree_node *node, symbol *tag);
// Every element of the subtree in document order, the node itself first when
// it is one.
void elements_below(t_xmltree_node *node, std::vector<t_xmltree_node *> &out);

// The attribute's atoms (empty when absent) and their text, the words
// joined by single spaces ("" when absent).
std::vector<atom> attr_atoms(t_xmltree_node *element, symbol *name);
std::string attr_text(t_xmltree_node *element, symbol *name);
bool has_attr(t_xmltree_node *element, symbol *name);
// The first atom as a long (a number read from a symbol's text too); 0.
t_atom_long attr_long(t_xmltree_node *element, symbol *name);

// The text of a node's first text child, or null when it has none.
t_xmltree_charnode *first_text(const t_xmltree_node *element);
// The text of a character node ("" for none).
const char *char_text(const t_xmltree_node *node);

} // namespace tyx::docs::xml
