// Elements and their attribute nodes, searching a subtree by tag, and
// printing a subtree to the console.
#include <cstring>
#include <string>

#include "files/xml/xmltree_internal.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/linklist.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

namespace {

symbol *nodevalue_sym() { return gensym("nodevalue"); }

t_xmltree_node *node_of(void *x) { return static_cast<t_xmltree_node *>(x); }

// False when the list could not take a node.
bool gather(t_xmltree_node *x, symbol *tag, linklist *out)
{
    if (x->n_name == tag && linklist_append(out, x) < 0)
        return false;
    for (t_xmltree_node *c = x->n_firstchild; c; c = c->n_nextsibling)
        if (!gather(c, tag, out))
            return false;
    return true;
}

// Copies at most room values but returns how many the attribute holds. With five values and room
// for three, three are copied and 5 is returned, so a caller can tell that its array was too
// small. Null values asks for the count alone. If the attribute is missing the result is 0 and the
// array is untouched.
template <typename T, typename Get>
t_atom_long get_array(t_xmltree_element *x, symbol *name, t_atom_long room, T *values, Get get)
{
    t_atom_long n = 0;
    atom *a = nullptr;
    if (xmltree_element_getattribute(x, name, &n, &a) != 0)
        return 0;
    if (values)
        for (t_atom_long i = 0; i < n && i < room; i++)
            values[i] = get(&a[i]);
    // With a null at the start, getattribute supplies the atom array itself, and it has to be
    // freed here even when no values were copied.
    if (a)
        sysmem_freeptr(a);
    return n;
}

// Each value goes through set, which writes it into an atom. The callback then stores the atoms
// under name, so all the typed setters end in xmltree_element_setattribute.
template <typename T, typename Set>
t_max_err set_array(t_xmltree_element *x, symbol *name, t_atom_long count, const T *values, Set set)
{
    if (!x || !name || !values)
        return -1;
    return tyx::files::xmltree_store_values(count, values, set, [&](t_atom_long n, atom *a) {
        return xmltree_element_setattribute(x, name, n, a);
    });
}

} // namespace

extern "C" {

t_atom_long xmltree_element_symcompare(t_xmltree_element *x, symbol *name)
{
    return x && name && x->e_node.n_name == name ? 1 : 0;
}

// Match function for linklist_findfirst: 1 for the attribute with this name, otherwise 0. Names
// are interned, so equal names are the same pointer.
t_atom_long xmltree_attr_symcompare(t_xmltree_attribute *x, symbol *name)
{
    return x && name && x->a_node.n_name == name ? 1 : 0;
}

t_xmltree_attribute *xmltree_element_getattributenode(t_xmltree_element *x, symbol *name)
{
    if (!x || !name || !x->e_node.n_attributes)
        return nullptr;
    void *found = nullptr;
    // When nothing matches, found keeps its null and that is what is returned.
    linklist_findfirst(x->e_node.n_attributes, &found, (linklist_test)xmltree_attr_symcompare,
                       name);
    return static_cast<t_xmltree_attribute *>(found);
}

// A missing attribute gives -1 and leaves count and atoms as the caller set them. Otherwise the
// value is read through the node's nodevalue attribute.
t_max_err xmltree_element_getattribute(t_xmltree_element *x, symbol *name, t_atom_long *count,
                                       atom **atoms)
{
    t_xmltree_attribute *a = xmltree_element_getattributenode(x, name);
    if (!a)
        return -1;
    return object_attr_getvalueof(a, nodevalue_sym(), count, atoms);
}

// Adds an attribute node, replacing one of the same name, so the names within one element stay
// unique. On success the element holds the node; on failure it still belongs to the caller, who
// must free it.
t_max_err xmltree_element_setattributenode(t_xmltree_element *x, t_xmltree_attribute *attr)
{
    if (!x || !attr)
        return -1;
    t_xmltree_node *n = &x->e_node;
    // The list is made with the first attribute, so n_attributes stays null on an element that has
    // had none.
    if (!n->n_attributes) {
        n->n_attributes = linklist_new();
        if (!n->n_attributes)
            return TYX_ERR_OUT_OF_MEMORY;
    }
    // Looked up before the append; afterwards the search could find attr itself. If attr is
    // already the node under this name, the list is left alone and only its links are refreshed.
    t_xmltree_attribute *old = xmltree_element_getattributenode(x, attr->a_node.n_name);
    if (old != attr && linklist_append(n->n_attributes, attr) < 0)
        return TYX_ERR_OUT_OF_MEMORY;
    // The old node goes only after the new one is in, so a failed append leaves the element with
    // its former attribute. Taking it off the list does not free it, hence the second call.
    if (old && old != attr) {
        linklist_chuckobject(n->n_attributes, old);
        object_free(old);
    }
    attr->a_node.n_parent = n;
    if (!attr->a_node.n_ownerdocument)
        attr->a_node.n_ownerdocument = n->n_ownerdocument;
    return 0;
}

// An attribute that exists keeps its node and its place and only gets a new value, so pointers to
// it stay good. Otherwise a node is made, given its value and then added.
t_max_err xmltree_element_setattribute(t_xmltree_element *x, symbol *name, t_atom_long count,
                                       atom *atoms)
{
    if (!x || !name)
        return -1;
    t_xmltree_attribute *a = xmltree_element_getattributenode(x, name);
    if (a)
        return object_attr_setvalueof(a, nodevalue_sym(), count, atoms);
    // The owner pointer is the address of the document's own node, its first member, so it
    // converts back to the document. An element without a document gets a plain node, named by
    // hand.
    auto *doc = reinterpret_cast<t_xmltree_document *>(x->e_node.n_ownerdocument);
    if (doc) {
        a = xmltree_document_createattribute(doc, name);
    } else {
        a = xmltree_attribute_new();
        if (a)
            a->a_node.n_name = name;
    }
    if (!a)
        return TYX_ERR_OUT_OF_MEMORY;
    object_attr_setvalueof(a, nodevalue_sym(), count, atoms);
    t_max_err e = xmltree_element_setattributenode(x, a);
    if (e)
        object_free(a);
    return e;
}

t_max_err xmltree_element_removeattribute(t_xmltree_element *x, symbol *name)
{
    t_xmltree_attribute *a = xmltree_element_getattributenode(x, name);
    if (!a)
        return -1;
    // The node is taken off the list before it is freed, so the list never holds a freed pointer.
    linklist_chuckobject(x->e_node.n_attributes, a);
    object_free(a);
    return 0;
}

t_max_err xmltree_element_removeattributenode(t_xmltree_element *x, t_xmltree_attribute *attr)
{
    if (!x || !attr)
        return -1;
    xmltree_element_removeattribute(x, attr->a_node.n_name);
    return 0;
}

// Returns a list the caller must free with object_free; freeing it does not free the nodes. The
// list becomes stale if its nodes are later removed from the tree and freed.
linklist *xmltree_element_getelementsbytagname(t_xmltree_node *x, symbol *tag)
{
    if (!x || !tag)
        return nullptr;
    linklist *l = linklist_new();
    if (!l)
        return nullptr;
    linklist_flags(l, 1); // references: the nodes stay in the tree
    // No match gives null rather than an empty list, so a list that is returned has at least one
    // node. Null also stands for running out of memory, and the two cannot be told apart.
    if (!gather(x, tag, l) || linklist_getsize(l) == 0) {
        object_free(l);
        return nullptr;
    }
    return l;
}

// ---- typed forms

symbol *xmltree_element_getattribute_sym(t_xmltree_element *x, symbol *name)
{
    symbol *s = gensym("");
    get_array<symbol *>(x, name, 1, &s, [](const atom *a) { return atom_getsym(a); });
    return s;
}

// A missing attribute and a stored 0 look the same here; getattributenode tells them apart. The
// float form behaves alike.
t_atom_long xmltree_element_getattribute_long(t_xmltree_element *x, symbol *name)
{
    t_atom_long v = 0;
    get_array<t_atom_long>(x, name, 1, &v, [](const atom *a) { return atom_getlong(a); });
    return v;
}

t_atom_float xmltree_element_getattribute_float(t_xmltree_element *x, symbol *name)
{
    t_atom_float v = 0;
    get_array<t_atom_float>(x, name, 1, &v, [](const atom *a) { return atom_getfloat(a); });
    return v;
}

// The array forms return the full number of values, which may be larger than room. Only the first
// room entries of the caller's array are then filled.
t_atom_long xmltree_element_getattribute_sym_array(t_xmltree_element *x, symbol *name,
                                                   t_atom_long room, symbol **values)
{
    return get_array<symbol *>(x, name, room, values, [](const atom *a) { return atom_getsym(a); });
}

t_atom_long xmltree_element_getattribute_long_array(t_xmltree_element *x, symbol *name,
                                                    t_atom_long room, t_atom_long *values)
{
    return get_array<t_atom_long>(x, name, room, values,
                                  [](const atom *a) { return atom_getlong(a); });
}

t_atom_long xmltree_element_getattribute_float_array(t_xmltree_element *x, symbol *name,
                                                     t_atom_long room, t_atom_float *values)
{
    return get_array<t_atom_float>(x, name, room, values,
                                   [](const atom *a) { return atom_getfloat(a); });
}

// The single forms pass the address of their own parameter as an array of one, so one value and
// many take the same path.
t_max_err xmltree_element_setattribute_sym(t_xmltree_element *x, symbol *name, symbol *value)
{
    return xmltree_element_setattribute_sym_array(x, name, 1, &value);
}

t_max_err xmltree_element_setattribute_long(t_xmltree_element *x, symbol *name, t_atom_long value)
{
    return xmltree_element_setattribute_long_array(x, name, 1, &value);
}

t_max_err xmltree_element_setattribute_float(t_xmltree_element *x, symbol *name, t_atom_float value)
{
    return xmltree_element_setattribute_float_array(x, name, 1, &value);
}

t_max_err xmltree_element_setattribute_sym_array(t_xmltree_element *x, symbol *name,
                                                 t_atom_long count, symbol **values)
{
    // A null entry is stored as the empty symbol, so no atom carries a null symbol pointer.
    return set_array<symbol *>(x, name, count, values,
                               [](atom *a, symbol *v) { atom_setsym(a, v ? v : gensym("")); });
}

t_max_err xmltree_element_setattribute_long_array(t_xmltree_element *x, symbol *name,
                                                  t_atom_long count, t_atom_long *values)
{
    return set_array<t_atom_long>(x, name, count, values,
                                  [](atom *a, t_atom_long v) { atom_setlong(a, v); });
}

t_max_err xmltree_element_setattribute_float_array(t_xmltree_element *x, symbol *name,
                                                   t_atom_long count, t_atom_float *values)
{
    return set_array<t_atom_float>(x, name, count, values,
                                   [](atom *a, t_atom_float v) { atom_setfloat(a, v); });
}

// ---- printing

void xmltree_node_print(t_xmltree_node *x, t_atom_long depth)
{
    if (!x || x->n_type == gensym("text") || x->n_type == gensym("comment") ||
        x->n_type == gensym("cdata"))
        return;
    // Four spaces a level, so depth 2 gives eight. A negative depth counts as 0, because cast to
    // size_t it would ask for an enormous string.
    std::string indent((size_t)(depth > 0 ? depth : 0) * 4, ' ');
    std::string line = indent + "<" + x->n_name->s_name;
    if (x->n_attributes) {
        t_atom_long n = linklist_getsize(x->n_attributes);
        for (t_atom_long i = 0; i < n; i++) {
            t_xmltree_node *a = node_of(linklist_getindex(x->n_attributes, i));
            if (!a)
                continue;
            // Attribute values are fetched into a fixed buffer, with its size passed along, so no
            // allocation has to be freed for each attribute.
            char buf[1024];
            char *p = buf;
            t_atom_long size = sizeof buf;
            xmltree_node_getnodevalasstring(a, &size, &p);
            line += std::string(" ") + a->n_name->s_name + "=\"" + buf + "\"";
        }
    }
    // A node with children gets an opening line, the children one level deeper, and a closing line
    // at its own indent. One without is closed on the same line.
    if (xmltree_node_haschildnodes(x)) {
        post("%s>", line.c_str());
        for (t_xmltree_node *c = x->n_firstchild; c; c = c->n_nextsibling)
            xmltree_node_print(c, depth + 1);
        post("%s</%s>", indent.c_str(), x->n_name->s_name);
    } else {
        post("%s />", line.c_str());
    }
}

} // extern "C"
