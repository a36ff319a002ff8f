// Reference pages: the XML page that documents one object class. The
// services the running system uses (the documentation name of a class, its
// documentable messages, the class-information lookups), the reader that
// turns a page into a dictionary, the generator that writes a page from a
// loaded class, and the merge of hand edits with batch generation. No command
// reaches the reader, the generator or the batches in this edition.
#pragma once

#include <string>

#include "tyx/dictionary.h"
#include "tyx/linklist.h"
#include "tyx/refpage.h"
#include "tyx/types.h"
#include "tyx/xmltree.h"

// Flags of object_refpage_messlist.
enum {
    REFPAGE_STRICT = 1,      // also hide the help and editing selectors
    REFPAGE_VIDEO = 2,       // x wraps a video object
    REFPAGE_CANT = 4,        // also list raw-called methods
    REFPAGE_KEEPDRAW = 8,    // with REFPAGE_VIDEO: keep "clear", "bang" and drawing
    REFPAGE_HIDEDRAW = 0x10, // with REFPAGE_VIDEO and not 8: hide drawing and "bang"
    REFPAGE_HIDECLEAR = 0x20 // with REFPAGE_VIDEO and not 8: hide "clear" and "bang"
};

TYX_BEGIN_DECLS

// ---- services (refpage.cpp)

// The name under which a class is documented: its registered help name,
// else "patcher" for "jpatcher", else the name itself.
symbol *object_refpage_objname2objname(symbol *name);
// Appends to *list (made when null; it never owns its items) the documentable
// entries of the method table that begins at first, the entry holding the
// class, looking at no more than count - 1 entries after it; in table order,
// one per selector. 0, or -1 without first, count or list.
t_max_err object_refpage_messlist(mclass *cls, object *x, messlist *first, t_atom_long count,
                                  linklist **list, t_atom_long flags);
// Nonzero when the typed filter hides the entry.
t_atom_long object_refpage_filter_message(object *x, messlist *entry, t_atom_long strict);
// Nonzero when the method object marks its method hidden (for x).
t_atom_long object_refpage_method_is_undocumented(object *x, object *method);
// A documentation item of a video group for a box: null in this edition.
dictionary *object_refpage_get_fallback_dictionary_item(object *box, symbol *section, symbol *item);

// ---- reader (refpage_reader.cpp)

// A new dictionary (the caller's) from the page "<documentation name>.tyxref.xml"
// found along the search path; null without name, page or "q81object".
dictionary *object_refpage_getdictionary(symbol *name);
// A new plain-text copy of an element's content (freed with sysmem_freeptr)
// and its length with the terminating zero; null when it flattens to nothing.
char *object_refpage_xmltree_text_fromelement(t_xmltree_node *element, t_atom_long *length);
// An upper bound of the flattened length of the node's content.
t_atom_long object_refpage_xmltree_text_length(t_xmltree_node *node);
// The dictionary of a page already read (for the tests and the fuzzer);
// jboxpage selects the page of the common box attributes.
dictionary *object_refpage_dictionary_fromdocument(t_xmltree_document *doc, t_atom_long jboxpage);

// ---- generator (refpage_tree.cpp, refpage_generate.cpp, refpage_attributes.cpp)

t_xmltree_charnode *object_refpage_addcomment(t_xmltree_document *doc, t_xmltree_node *parent,
                                              const char *text);
t_xmltree_element *object_refpage_addelement(t_xmltree_document *doc, t_xmltree_node *parent,
                                             symbol *tag);
t_xmltree_element *object_refpage_addtext(t_xmltree_document *doc, t_xmltree_node *parent,
                                          symbol *tag, const char *text);
t_xmltree_element *object_refpage_addelement_idattr(t_xmltree_document *doc, t_xmltree_node *parent,
                                                    symbol *tag, symbol *id);
t_xmltree_element *object_refpage_addelement_nameattr(t_xmltree_document *doc,
                                                      t_xmltree_node *parent, symbol *tag,
                                                      symbol *name);
t_xmltree_element *object_refpage_addtext_nameattr(t_xmltree_document *doc, t_xmltree_node *parent,
                                                   symbol *tag, symbol *name, const char *text);
t_max_err object_refpage_removeelement(t_xmltree_document *doc, t_xmltree_node *parent,
                                       symbol *tag);
void object_refpage_attributelist(mclass *cls, object *x, t_xmltree_document *doc,
                                  t_xmltree_node *parent, char jboxpage);
t_atom_long object_refpage_insert_finderdata(t_xmltree_document *doc, symbol *name);
t_max_err object_refpage_generate(mclass *cls, object *x, object *box, symbol *name,
                                  t_xmltree_document *doc, t_atom_long final);

// The order of messages for linklist_sort (nonzero: a may stay before b).
t_atom_long object_refpage_messlist_sort(void *a, void *b);
symbol *object_refpage_mess2sym(symbol *selector);
t_atom_long object_refpage_mess_can_have_args(symbol *shown);
symbol *object_refpage_argtype2sym(char type);
symbol *object_refpage_attr2tyxtype(symbol *type);
// The names of the class's attributes in a new array (none without a table
// or with the no-attributes flag); always 0.
t_max_err class_attr_getnames(mclass *cls, t_atom_long *count, symbol ***names);

// ---- merge and batches (refpage_merge.cpp, refpage_batch.cpp)

t_max_err object_refpage_merge(t_xmltree_document *generated, t_xmltree_document *edits);
t_xmltree_node *object_refpage_xmltree_clone(t_xmltree_document *doc, t_xmltree_node *node);
void object_refpage_replace_node(t_xmltree_document *edits, t_xmltree_document *generated,
                                 symbol *tag, char insert);
void object_refpage_replace_node_multiple(t_xmltree_document *edits, t_xmltree_document *generated,
                                          symbol *tag);
t_atom_long object_refpage_whatcontext(symbol *tag, t_atom_long previous);
t_max_err object_refpage_genprep(object *patcher, mclass *cls, object *x, object *box, symbol *name,
                                 int16_t editfolder, int16_t outfolder, t_atom_long final);
t_max_err object_refpage_fromname(object *patcher, const char *name, int16_t editfolder,
                                  int16_t outfolder, t_atom_long final);
// Source 0 a folder dialog, 1 the built-in class list, 2 to 4 the plug-in
// folders; the edits and output folders are full path names, a dialog each
// when null.
void object_refpage_fromfolder(object *x, t_atom_long source, t_atom_long final,
                               const char *editfolder, const char *outfolder);
void object_refpage_fromlist(object *x, t_atom_long argc, atom *argv);
mclass *object_refpage_resolve_class(object *patcher, const char *format, const char *text);
void object_refpage_kill_jpatcher(object *x, symbol *s, t_atom_long argc, atom *argv);

TYX_END_DECLS

namespace tyx::docs {

// The start-up step of the reference pages: the quick reference's list of
// documentable messages registered into the kernel.
void refpage_init();
void refpage_putback();

// The documentable messages of x's class as the quick reference lists them:
// a new array (sysmem_freeptr) and its count.
t_atom_long refpage_documented_messages(mclass *c, void *x, messlist ***entries);

// The flattened text of an element's content, as the reader keeps it.
std::string refpage_flatten(t_xmltree_node *element);

// The built-in class list the folder batch documents without a folder.
extern const char *const k_builtin_classes[];
extern const size_t k_builtin_class_count;

} // namespace tyx::docs
