// The XML tree's calls that plug-ins do not reach: parsing a buffer, the
// declaration text, entity conversion, printing and the node classes.
#pragma once

#include "tyx/memory.h"
#include "tyx/xmltree.h"

TYX_BEGIN_DECLS

// The size of the text buffer of a kind-1 value read as text.
#define XMLTREE_TEXT_CHARS 8192
// At most this many atoms in a value read from text or set from an array.
#define XMLTREE_MAX_ATOMS 2048

mclass *xmltree_class(symbol *type);

t_max_err xmltree_document_parse(t_xmltree_document *x, const char *text, t_ptr_size length,
                                 const char *filename);
t_max_err xmltree_document_read_frombuffer(t_xmltree_document *x, const char *text,
                                           t_ptr_size length);
// A new block holding the XML declaration for the document's encoding.
void xmltree_document_gen_header(t_xmltree_document *x, char **text);
void xmltree_document_xmlparse_xmldecl(void *doc, const char *version, const char *encoding,
                                       int standalone);
void xmltree_node_print(t_xmltree_node *x, t_atom_long depth);
// Writes a piece of output through the owner document's converter; a piece
// that does not convert is dropped.
void xmltree_node_encode_and_write(t_xmltree_node *x, t_filehandle f, t_ptr_size *count,
                                   const char *text);

// New blocks with the four entities replaced (or restored); null, and the
// length unchanged, when the text holds none.
char *xmltree_convert_entities(const char *text, t_ptr_size *length);
char *xmltree_unconvert_entities(const char *text, t_ptr_size *length);

// The value's atoms as text, by the rules of a kind-1 value.
void xmltree_atoms_totext(t_atom_long count, const atom *atoms, char *buf, size_t size);

TYX_END_DECLS

namespace tyx::files {

// The typed setters of elements and nodes: count (held to 0 to
// XMLTREE_MAX_ATOMS) values turned into atoms by set and handed to store as
// (count, atoms); out of memory when the atoms cannot be had.
template <typename T, typename Set, typename Store>
t_max_err xmltree_store_values(t_atom_long count, const T *values, Set set, Store store)
{
    if (count > XMLTREE_MAX_ATOMS)
        count = XMLTREE_MAX_ATOMS;
    if (count < 0)
        count = 0;
    atom *a = static_cast<atom *>(sysmem_newptr((t_atom_long)sizeof(atom) * (count ? count : 1)));
    if (!a)
        return TYX_ERR_OUT_OF_MEMORY;
    for (t_atom_long i = 0; i < count; i++)
        set(&a[i], values[i]);
    t_max_err e = store(count, a);
    sysmem_freeptr(a);
    return e;
}

} // namespace tyx::files
