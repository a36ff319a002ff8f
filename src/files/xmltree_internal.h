// The XML tree's calls that plug-ins do not reach: parsing a buffer, the
// declaration text, entity conversion, printing and the node classes.
#pragma once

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
