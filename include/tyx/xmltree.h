/* XML trees: document, element, attribute, text, comment and CDATA nodes, each
 * an object of its class in "nobox" ("xmltree_document", "xmltree_element",
 * "xmltree_attribute", "xmltree_text", "xmltree_comment", "xmltree_cdata").
 * Every node object begins with the node part; a node owns its children and
 * its attributes, and freeing a node frees them (it does not unlink the node
 * from its parent).
 *
 * Child lists change inside the timer critical region. Values follow the
 * caller's-array convention: with a nonzero count and an array the caller's
 * array is filled, otherwise a new block is made that the caller frees with
 * sysmem_freeptr. Text inside a tree is UTF-8; a document converts to its
 * declared encoding only when it writes a file.
 */
#ifndef TYX_XMLTREE_H
#define TYX_XMLTREE_H

#include "tyx/linklist.h"
#include "tyx/sysfile.h"
#include "tyx/types.h"

TYX_BEGIN_DECLS

/* The kind of a node's value. */
enum { XMLTREE_VALUE_NONE = 0, XMLTREE_VALUE_ATOMS = 1, XMLTREE_VALUE_TEXT = 2 };

/* The node part, right after the object header of every node. */
typedef struct _xmltree_node {
    object n_ob;
    symbol *n_name; /* tag, attribute name, "text"/"comment"/"cdata", or empty */
    t_atom_long n_valuecount;
    atom *n_value; /* owned; object atoms in it are owned too */
    char *n_valuetext;
    symbol *n_type; /* "document", "element", "attribute", "text", "comment", "cdata" */
    struct _xmltree_node *n_parent;
    linklist *n_childnodes; /* owns the children; made on the first insertion */
    struct _xmltree_node *n_firstchild;
    struct _xmltree_node *n_lastchild;
    struct _xmltree_node *n_previoussibling;
    struct _xmltree_node *n_nextsibling;
    linklist *n_attributes; /* owns the attribute nodes (elements) */
    struct _xmltree_node *n_ownerdocument;
    char n_valuekind; /* XMLTREE_VALUE_... */
} t_xmltree_node;

/* Text, comment and CDATA nodes. */
typedef struct _xmltree_charnode {
    t_xmltree_node c_node;
    t_atom_long c_length; /* bytes of the text */
    char *c_text;         /* NUL-terminated, owned */
} t_xmltree_charnode;

typedef struct _xmltree_attribute {
    t_xmltree_node a_node;
    t_atom_long a_specified; /* 1 when read from a file */
} t_xmltree_attribute;

typedef struct _xmltree_element {
    t_xmltree_node e_node;
} t_xmltree_element;

typedef struct _xmltree_document {
    t_xmltree_node d_node;
    symbol *d_filename;
    int16_t d_path;
    t_xmltree_node *d_current; /* while parsing: the node receiving children */
    t_atom_long d_depth;       /* while parsing: open elements and CDATA sections */
    char d_header;             /* write the XML declaration */
    symbol *d_encoding;
    char d_pi;
    symbol *d_pitarget;
    symbol *d_pidata;
    void *d_converter; /* only during a parse or a write */
} t_xmltree_document;

/* ---- every node */
void xmltree_node_addinterface(mclass *c);
t_max_err xmltree_node_insertbefore(t_xmltree_node *x, t_xmltree_node *child, t_xmltree_node *ref);
t_max_err xmltree_node_replacechild(t_xmltree_node *x, t_xmltree_node *newchild,
                                    t_xmltree_node *oldchild);
t_max_err xmltree_node_removechild(t_xmltree_node *x, t_xmltree_node *child);
t_max_err xmltree_node_appendchild(t_xmltree_node *x, t_xmltree_node *child);
t_atom_long xmltree_node_haschildnodes(t_xmltree_node *x);
t_xmltree_node *xmltree_node_clonenode(t_xmltree_node *x, t_atom_long deep);
t_max_err xmltree_node_removeallchildren(t_xmltree_node *x);
t_max_err xmltree_node_nodevalue(t_xmltree_node *x, void *attr, t_atom_long count, atom *atoms);
t_max_err xmltree_node_getnodevalue(t_xmltree_node *x, void *attr, t_atom_long *count,
                                    atom **atoms);
t_max_err xmltree_node_setnodevalasstring(t_xmltree_node *x, const char *text);
t_max_err xmltree_node_getnodevalasstring(t_xmltree_node *x, t_atom_long *size, char **text);
void xmltree_node_new(t_xmltree_node *x, symbol *type);
void xmltree_node_free(t_xmltree_node *x);

symbol *xmltree_node_getnodevalue_sym(t_xmltree_node *x);
t_max_err xmltree_node_nodevalue_sym(t_xmltree_node *x, symbol *value);
t_atom_long xmltree_node_getnodevalue_long(t_xmltree_node *x);
t_max_err xmltree_node_nodevalue_long(t_xmltree_node *x, t_atom_long value);
t_atom_float xmltree_node_getnodevalue_float(t_xmltree_node *x);
t_max_err xmltree_node_nodevalue_float(t_xmltree_node *x, t_atom_float value);
t_atom_long xmltree_node_getnodevalue_sym_array(t_xmltree_node *x, t_atom_long room,
                                                symbol **values);
t_max_err xmltree_node_nodevalue_sym_array(t_xmltree_node *x, t_atom_long count, symbol **values);
t_atom_long xmltree_node_getnodevalue_long_array(t_xmltree_node *x, t_atom_long room,
                                                 t_atom_long *values);
t_max_err xmltree_node_nodevalue_long_array(t_xmltree_node *x, t_atom_long count,
                                            t_atom_long *values);
t_atom_long xmltree_node_getnodevalue_float_array(t_xmltree_node *x, t_atom_long room,
                                                  t_atom_float *values);
t_max_err xmltree_node_nodevalue_float_array(t_xmltree_node *x, t_atom_long count,
                                             t_atom_float *values);

/* ---- character data */
void xmltree_charnode_addinterface(mclass *c);
char *xmltree_charnode_substringdata(t_xmltree_charnode *x, t_atom_long offset, t_atom_long count);
t_max_err xmltree_charnode_appenddata(t_xmltree_charnode *x, const char *text);
t_max_err xmltree_charnode_insertdata(t_xmltree_charnode *x, t_atom_long offset, const char *text);
t_max_err xmltree_charnode_deletedata(t_xmltree_charnode *x, t_atom_long offset, t_atom_long count);
t_max_err xmltree_charnode_replacedata(t_xmltree_charnode *x, t_atom_long offset, t_atom_long count,
                                       const char *text);
void xmltree_charnode_new(t_xmltree_charnode *x, symbol *type);
void xmltree_charnode_free(t_xmltree_charnode *x);

/* ---- the classes, made once at start-up */
void xmltree_init(void);

/* ---- documents */
t_max_err xmltree_document_filename(t_xmltree_document *x, void *attr, t_atom_long count,
                                    atom *atoms);
t_max_err xmltree_document_read(t_xmltree_document *x, symbol *s, t_atom_long count, atom *atoms);
t_max_err xmltree_document_write(t_xmltree_document *x, symbol *s, t_atom_long count, atom *atoms);
void xmltree_node_write(t_xmltree_node *x, t_filehandle f, t_atom_long depth);
void xmltree_document_print(t_xmltree_document *x);
t_xmltree_element *xmltree_document_createelement(t_xmltree_document *x, symbol *tag);
t_xmltree_charnode *xmltree_document_createtextnode(t_xmltree_document *x, const char *text);
t_xmltree_charnode *xmltree_document_createcomment(t_xmltree_document *x, const char *text);
t_xmltree_charnode *xmltree_document_createcdatasection(t_xmltree_document *x, const char *text);
t_xmltree_attribute *xmltree_document_createattribute(t_xmltree_document *x, symbol *name);
linklist *xmltree_document_getelementsbytagname(t_xmltree_document *x, symbol *tag);
/* Parser callbacks; the user data is the document. */
void xmltree_document_xmlparse_element_start(void *doc, const char *name, const char **attrs);
void xmltree_document_xmlparse_element_end(void *doc, const char *name);
void xmltree_document_xmlparse_default(void *doc, const char *text, int len);
void xmltree_document_xmlparse_characterdata(void *doc, const char *text, int len);
void xmltree_document_xmlparse_cdata_start(void *doc);
void xmltree_document_xmlparse_cdata_end(void *doc);
void xmltree_document_xmlparse_comment(void *doc, const char *text);
void xmltree_document_xmlparse_doctype_start(void *doc, const char *name, const char *sysid,
                                             const char *pubid, int hasinternal);
void xmltree_document_xmlparse_doctype_end(void *doc);
void xmltree_document_createheader(t_xmltree_document *x, symbol *encoding);
void xmltree_document_createprocessinginstruction(t_xmltree_document *x, symbol *target,
                                                  symbol *data);
t_xmltree_document *xmltree_document_new(void);
void xmltree_document_free(t_xmltree_document *x);

/* ---- elements and attributes */
t_max_err xmltree_element_getattribute(t_xmltree_element *x, symbol *name, t_atom_long *count,
                                       atom **atoms);
t_max_err xmltree_element_setattribute(t_xmltree_element *x, symbol *name, t_atom_long count,
                                       atom *atoms);
t_max_err xmltree_element_removeattribute(t_xmltree_element *x, symbol *name);
t_xmltree_attribute *xmltree_element_getattributenode(t_xmltree_element *x, symbol *name);
t_max_err xmltree_element_setattributenode(t_xmltree_element *x, t_xmltree_attribute *attr);
t_max_err xmltree_element_removeattributenode(t_xmltree_element *x, t_xmltree_attribute *attr);
linklist *xmltree_element_getelementsbytagname(t_xmltree_node *x, symbol *tag);
t_atom_long xmltree_element_symcompare(t_xmltree_element *x, symbol *name);
t_xmltree_element *xmltree_element_new(void);
void xmltree_element_free(t_xmltree_element *x);

symbol *xmltree_element_getattribute_sym(t_xmltree_element *x, symbol *name);
t_max_err xmltree_element_setattribute_sym(t_xmltree_element *x, symbol *name, symbol *value);
t_atom_long xmltree_element_getattribute_long(t_xmltree_element *x, symbol *name);
t_max_err xmltree_element_setattribute_long(t_xmltree_element *x, symbol *name, t_atom_long value);
t_atom_float xmltree_element_getattribute_float(t_xmltree_element *x, symbol *name);
t_max_err xmltree_element_setattribute_float(t_xmltree_element *x, symbol *name,
                                             t_atom_float value);
t_atom_long xmltree_element_getattribute_sym_array(t_xmltree_element *x, symbol *name,
                                                   t_atom_long room, symbol **values);
t_max_err xmltree_element_setattribute_sym_array(t_xmltree_element *x, symbol *name,
                                                 t_atom_long count, symbol **values);
t_atom_long xmltree_element_getattribute_long_array(t_xmltree_element *x, symbol *name,
                                                    t_atom_long room, t_atom_long *values);
t_max_err xmltree_element_setattribute_long_array(t_xmltree_element *x, symbol *name,
                                                  t_atom_long count, t_atom_long *values);
t_atom_long xmltree_element_getattribute_float_array(t_xmltree_element *x, symbol *name,
                                                     t_atom_long room, t_atom_float *values);
t_max_err xmltree_element_setattribute_float_array(t_xmltree_element *x, symbol *name,
                                                   t_atom_long count, t_atom_float *values);

t_atom_long xmltree_attr_symcompare(t_xmltree_attribute *x, symbol *name);
t_xmltree_attribute *xmltree_attribute_new(void);
void xmltree_attribute_free(t_xmltree_attribute *x);

t_xmltree_charnode *xmltree_text_new(void);
t_max_err xmltree_text_splittext(t_xmltree_charnode *x);
void xmltree_text_free(t_xmltree_charnode *x);
t_xmltree_charnode *xmltree_comment_new(void);
void xmltree_comment_free(t_xmltree_charnode *x);
t_xmltree_charnode *xmltree_cdata_new(void);
t_max_err xmltree_cdata_splittext(t_xmltree_charnode *x);
void xmltree_cdata_free(t_xmltree_charnode *x);

TYX_END_DECLS

#endif
