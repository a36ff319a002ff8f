// The six XML node classes: their attributes and methods, constructors and
// free routines, made once at start-up.
#include <cstddef>
#include <mutex>

#include "files/putback.h"
#include "files/xml/xmltree_internal.h"
#include "platform/putback.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/memory.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

namespace {

// The six classes, made once at start-up; the file layer's shut-down puts
// them back.
struct xmltree_classes {
    // Guards make_classes through xmltree_init. It sits beside the pointers so that
    // xmltree_putback handles both as one.
    std::once_flag once;
    mclass *document = nullptr, *element = nullptr, *attribute = nullptr, *text = nullptr,
           *comment = nullptr, *cdata = nullptr;
};
xmltree_classes s_xmlclasses;

t_atom_long off(size_t o) { return static_cast<t_atom_long>(o); }

// Adds an attribute with no getter or setter of its own, so it works directly on the field at that
// offset. Offsets taken from t_xmltree_node also serve elements, attributes and the other types,
// because each of those structs begins with its node.
void add_offset(mclass *c, const char *name, const char *type, size_t offset)
{
    class_addattr(c, attr_offset_new(name, gensym(type), 0, nullptr, nullptr, off(offset)));
}

// These match the A_GIMME constructor signature and ignore the arguments, so an object made by
// class name is set up by the same code as one made through the C functions.
void *document_ctor(symbol *, t_atom_long, atom *) { return xmltree_document_new(); }
void *element_ctor(symbol *, t_atom_long, atom *) { return xmltree_element_new(); }
void *attribute_ctor(symbol *, t_atom_long, atom *) { return xmltree_attribute_new(); }
void *text_ctor(symbol *, t_atom_long, atom *) { return xmltree_text_new(); }
void *comment_ctor(symbol *, t_atom_long, atom *) { return xmltree_comment_new(); }
void *cdata_ctor(symbol *, t_atom_long, atom *) { return xmltree_cdata_new(); }

mclass *make(const char *name, method ctor, method dtor, size_t size)
{
    return class_new(name, ctor, dtor, (t_atom_long)size, nullptr, A_GIMME, 0);
}

// Allocates an object and prepares its node part. Here c is a reference to the field in
// s_xmlclasses, not a copy, which is why the second test sees the pointer that xmltree_init has
// just stored. It is still null if the class could not be made, and then null is returned. Fields
// beyond the node are left for the caller to set.
template <typename T> T *alloc(mclass *&c, symbol *type)
{
    if (!c)
        xmltree_init();
    if (!c)
        return nullptr;
    auto *x = static_cast<T *>(object_alloc(c));
    if (x)
        xmltree_node_new(reinterpret_cast<t_xmltree_node *>(x), type);
    return x;
}

// The same steps for text, comment and CDATA, but through xmltree_charnode_new, which also clears
// the text and length and uses the type as the node's name.
template <typename T> T *alloc_char(mclass *&c, const char *type)
{
    if (!c)
        xmltree_init();
    if (!c)
        return nullptr;
    auto *x = static_cast<T *>(object_alloc(c));
    if (x)
        xmltree_charnode_new(x, gensym(type));
    return x;
}

t_max_err document_getfilename(t_xmltree_document *, void *, t_atom_long *, atom **);

// Runs once, under the flag in xmltree_init. All six classes are made first, then given their
// methods and attributes, and registered last, so that no class can be looked up while it is only
// partly filled in.
void make_classes()
{
    s_xmlclasses.document = make("xmltree_document", TYX_METHOD(document_ctor),
                                 TYX_METHOD(xmltree_document_free), sizeof(t_xmltree_document));
    s_xmlclasses.element = make("xmltree_element", TYX_METHOD(element_ctor),
                                TYX_METHOD(xmltree_element_free), sizeof(t_xmltree_element));
    s_xmlclasses.attribute = make("xmltree_attribute", TYX_METHOD(attribute_ctor),
                                  TYX_METHOD(xmltree_attribute_free), sizeof(t_xmltree_attribute));
    s_xmlclasses.text = make("xmltree_text", TYX_METHOD(text_ctor), TYX_METHOD(xmltree_text_free),
                             sizeof(t_xmltree_charnode));
    s_xmlclasses.comment = make("xmltree_comment", TYX_METHOD(comment_ctor),
                                TYX_METHOD(xmltree_comment_free), sizeof(t_xmltree_charnode));
    s_xmlclasses.cdata = make("xmltree_cdata", TYX_METHOD(cdata_ctor),
                              TYX_METHOD(xmltree_cdata_free), sizeof(t_xmltree_charnode));
    // One missing class stops the whole set-up: none gets methods or is registered. It counts as a
    // normal return for call_once, so later calls to xmltree_init do not try again.
    if (!s_xmlclasses.document || !s_xmlclasses.element || !s_xmlclasses.attribute ||
        !s_xmlclasses.text || !s_xmlclasses.comment || !s_xmlclasses.cdata)
        return;

    // The document gets the common node interface plus reading, writing and the create functions.
    // Methods marked A_CANT take C arguments such as pointers and lengths, so they are called from
    // code and cannot be sent as typed messages.
    mclass *d = s_xmlclasses.document;
    xmltree_node_addinterface(d);
    class_addmethod(d, TYX_METHOD(xmltree_document_read), "read", A_GIMME, 0);
    class_addmethod(d, TYX_METHOD(xmltree_document_write), "write", A_GIMME, 0);
    class_addmethod(d, TYX_METHOD(xmltree_document_read_frombuffer), "readbuffer", A_CANT, 0);
    class_addmethod(d, TYX_METHOD(xmltree_document_createelement), "createelement", A_CANT, 0);
    class_addmethod(d, TYX_METHOD(xmltree_document_createtextnode), "createtextnode", A_CANT, 0);
    class_addmethod(d, TYX_METHOD(xmltree_document_createcomment), "createcomment", A_CANT, 0);
    class_addmethod(d, TYX_METHOD(xmltree_document_createcdatasection), "createcdatasection",
                    A_CANT, 0);
    class_addmethod(d, TYX_METHOD(xmltree_document_createattribute), "createattribute", A_CANT, 0);
    class_addmethod(d, TYX_METHOD(xmltree_document_createheader), "createheader", A_CANT, 0);
    class_addmethod(d, TYX_METHOD(xmltree_document_createprocessinginstruction),
                    "createprocessinginstruction", A_CANT, 0);
    class_addmethod(d, TYX_METHOD(xmltree_document_getelementsbytagname), "getelementsbytagname",
                    A_CANT, 0);
    class_addmethod(d, TYX_METHOD(xmltree_document_print), "print", 0);
    // Unlike the plain offset attributes, this one has its own getter and setter. The getter gives
    // a symbol even if the field is null, and the setter accepts an empty list.
    class_addattr(d,
                  attr_offset_new("filename", gensym("symbol"), 0, TYX_METHOD(document_getfilename),
                                  TYX_METHOD(xmltree_document_filename),
                                  off(offsetof(t_xmltree_document, d_filename))));

    mclass *e = s_xmlclasses.element;
    xmltree_node_addinterface(e);
    // The same field that the node interface exposes as nodename, so a change through either name
    // shows in both.
    add_offset(e, "tagname", "symbol", offsetof(t_xmltree_node, n_name));
    class_addmethod(e, TYX_METHOD(xmltree_element_getattribute), "getattribute", A_CANT, 0);
    class_addmethod(e, TYX_METHOD(xmltree_element_setattribute), "setattribute", A_CANT, 0);
    class_addmethod(e, TYX_METHOD(xmltree_element_removeattribute), "removeattribute", A_CANT, 0);
    class_addmethod(e, TYX_METHOD(xmltree_element_getattributenode), "getattributenode", A_CANT, 0);
    class_addmethod(e, TYX_METHOD(xmltree_element_setattributenode), "setattributenode", A_CANT, 0);
    class_addmethod(e, TYX_METHOD(xmltree_element_removeattributenode), "removeattributenode",
                    A_CANT, 0);
    class_addmethod(e, TYX_METHOD(xmltree_element_getelementsbytagname), "getelementsbytagname",
                    A_CANT, 0);

    mclass *a = s_xmlclasses.attribute;
    xmltree_node_addinterface(a);
    // Another name for n_name, which is also the key that the element's attribute look-ups
    // compare.
    add_offset(a, "name", "symbol", offsetof(t_xmltree_node, n_name));
    // 0 for an attribute made by code and 1 for one that the parser read from a document.
    add_offset(a, "specified", "long", offsetof(t_xmltree_attribute, a_specified));

    // The character interface brings the node interface with it, so xmltree_node_addinterface must
    // not be called separately for these three.
    for (mclass *c : {s_xmlclasses.text, s_xmlclasses.comment, s_xmlclasses.cdata})
        xmltree_charnode_addinterface(c);
    // Text and CDATA answer to splittext; comments do not.
    class_addmethod(s_xmlclasses.text, TYX_METHOD(xmltree_text_splittext), "splittext", A_CANT, 0);
    class_addmethod(s_xmlclasses.cdata, TYX_METHOD(xmltree_cdata_splittext), "splittext", A_CANT,
                    0);

    symbol *nobox = gensym("nobox");
    // Registration comes after every class_addmethod and class_addattr above.
    for (mclass *c : {s_xmlclasses.document, s_xmlclasses.element, s_xmlclasses.attribute,
                      s_xmlclasses.text, s_xmlclasses.comment, s_xmlclasses.cdata})
        class_register(nobox, c);
}

// Follows the attribute getter convention. If the caller passes a positive count and a non-null
// array, the first atom of that array is filled. Otherwise one atom is allocated here, and the
// caller must free it with sysmem_freeptr. In both cases count becomes 1; if the allocation fails
// it becomes 0.
t_max_err document_getfilename(t_xmltree_document *x, void *, t_atom_long *count, atom **atoms)
{
    if (!count || !atoms)
        return -1;
    if (*count <= 0 || !*atoms) {
        *atoms = static_cast<atom *>(sysmem_newptr(sizeof(atom)));
        if (!*atoms) {
            *count = 0;
            return TYX_ERR_OUT_OF_MEMORY;
        }
    }
    atom_setsym(*atoms, x->d_filename ? x->d_filename : gensym(""));
    *count = 1;
    return 0;
}

} // namespace

extern "C" {

// May be called any number of times and from several threads: the first call builds the classes,
// and others arriving meanwhile wait until it has finished.
void xmltree_init(void) { std::call_once(s_xmlclasses.once, make_classes); }

// Looks up a class by node type, using the same names that nodes carry in n_type. It starts the
// classes itself, so it works before any node has been made. An unknown type gives null, as does a
// known one whose class could not be made.
mclass *xmltree_class(symbol *type)
{
    xmltree_init();
    if (type == gensym("document"))
        return s_xmlclasses.document;
    if (type == gensym("element"))
        return s_xmlclasses.element;
    if (type == gensym("attribute"))
        return s_xmlclasses.attribute;
    if (type == gensym("text"))
        return s_xmlclasses.text;
    if (type == gensym("comment"))
        return s_xmlclasses.comment;
    if (type == gensym("cdata"))
        return s_xmlclasses.cdata;
    return nullptr;
}

// The part common to all six node classes. It must run before the class is registered, as
// make_classes does.
void xmltree_node_addinterface(mclass *c)
{
    if (!c)
        return;
    // The node value goes through functions, while the attributes below it read their fields
    // directly.
    class_addattr(c, attr_offset_new("nodevalue", gensym("atom"), 0,
                                     TYX_METHOD(xmltree_node_getnodevalue),
                                     TYX_METHOD(xmltree_node_nodevalue),
                                     off(offsetof(t_xmltree_node, n_value))));
    add_offset(c, "nodename", "symbol", offsetof(t_xmltree_node, n_name));
    add_offset(c, "nodetype", "symbol", offsetof(t_xmltree_node, n_type));
    // These links are the tree's own pointers. An object obtained through them still belongs to
    // the tree, so the caller must not free it as if it were a copy.
    add_offset(c, "parentnode", "object", offsetof(t_xmltree_node, n_parent));
    add_offset(c, "childnodes", "object", offsetof(t_xmltree_node, n_childnodes));
    add_offset(c, "firstchild", "object", offsetof(t_xmltree_node, n_firstchild));
    add_offset(c, "lastchild", "object", offsetof(t_xmltree_node, n_lastchild));
    add_offset(c, "previoussibling", "object", offsetof(t_xmltree_node, n_previoussibling));
    add_offset(c, "nextsibling", "object", offsetof(t_xmltree_node, n_nextsibling));
    add_offset(c, "attributes", "object", offsetof(t_xmltree_node, n_attributes));
    add_offset(c, "ownerdocument", "object", offsetof(t_xmltree_node, n_ownerdocument));

    // Changes to the tree belong in these methods, since a single change can touch the parent, the
    // siblings and the first and last child together.
    class_addmethod(c, TYX_METHOD(xmltree_node_insertbefore), "insertbefore", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(xmltree_node_replacechild), "replacechild", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(xmltree_node_removechild), "removechild", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(xmltree_node_appendchild), "appendchild", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(xmltree_node_haschildnodes), "haschildnodes", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(xmltree_node_clonenode), "clonenode", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(xmltree_node_removeallchildren), "removeallchildren", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(xmltree_node_setnodevalasstring), "setnodevalueasstring", A_CANT,
                    0);
    class_addmethod(c, TYX_METHOD(xmltree_node_getnodevalasstring), "getnodevalueasstring", A_CANT,
                    0);
    // This and the next method are the same two functions that serve the nodevalue attribute,
    // offered under message names for callers that hold atoms directly.
    class_addmethod(c, TYX_METHOD(xmltree_node_nodevalue), "setnodevalueasatoms", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(xmltree_node_getnodevalue), "getnodevalueasatoms", A_CANT, 0);
}

// Adds the node interface first, then the text editing methods. The length attribute reads
// c_length, which is a count of bytes without the closing zero.
void xmltree_charnode_addinterface(mclass *c)
{
    if (!c)
        return;
    xmltree_node_addinterface(c);
    add_offset(c, "length", "long", offsetof(t_xmltree_charnode, c_length));
    class_addmethod(c, TYX_METHOD(xmltree_charnode_substringdata), "substringdata", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(xmltree_charnode_appenddata), "appenddata", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(xmltree_charnode_insertdata), "insertdata", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(xmltree_charnode_deletedata), "deletedata", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(xmltree_charnode_replacedata), "replacedata", A_CANT, 0);
}

// The caller still has to give the element its tag name, as xmltree_document_createelement does,
// and an owner if it is to belong to a document.
t_xmltree_element *xmltree_element_new(void)
{
    return alloc<t_xmltree_element>(s_xmlclasses.element, gensym("element"));
}

// Starts as not specified; the parser's start callback sets the flag to 1 for attributes it reads.
t_xmltree_attribute *xmltree_attribute_new(void)
{
    auto *x = alloc<t_xmltree_attribute>(s_xmlclasses.attribute, gensym("attribute"));
    if (x)
        x->a_specified = 0;
    return x;
}

t_xmltree_charnode *xmltree_text_new(void)
{
    return alloc_char<t_xmltree_charnode>(s_xmlclasses.text, "text");
}

t_xmltree_charnode *xmltree_comment_new(void)
{
    return alloc_char<t_xmltree_charnode>(s_xmlclasses.comment, "comment");
}

t_xmltree_charnode *xmltree_cdata_new(void)
{
    return alloc_char<t_xmltree_charnode>(s_xmlclasses.cdata, "cdata");
}

// Starts with no header and utf-8, the same state createheader falls back to. The symbol fields
// are filled at once, so code that reads them before any file has been loaded does not meet null.
t_xmltree_document *xmltree_document_new(void)
{
    auto *x = alloc<t_xmltree_document>(s_xmlclasses.document, gensym("document"));
    if (!x)
        return nullptr;
    x->d_filename = gensym("");
    x->d_path = 0;
    // Null outside a parse; xmltree_document_parse points it at the document node and clears it
    // again when done.
    x->d_current = nullptr;
    x->d_depth = 0;
    x->d_header = 0;
    x->d_encoding = gensym("utf-8");
    x->d_pi = 0;
    x->d_pitarget = gensym("");
    x->d_pidata = gensym("");
    // Null until something sets it. Whatever is stored here is owned by the document and released
    // in xmltree_document_free.
    x->d_converter = nullptr;
    return x;
}

// The free routines below are what the classes were given as destructors, so object_free reaches
// them; they release what the node holds and not the object's own memory.
void xmltree_element_free(t_xmltree_element *x) { xmltree_node_free(&x->e_node); }
void xmltree_attribute_free(t_xmltree_attribute *x) { xmltree_node_free(&x->a_node); }
// Text, comment and CDATA share one struct, so all three end in the same routine, which frees the
// text block as well.
void xmltree_text_free(t_xmltree_charnode *x) { xmltree_charnode_free(x); }
void xmltree_comment_free(t_xmltree_charnode *x) { xmltree_charnode_free(x); }
void xmltree_cdata_free(t_xmltree_charnode *x) { xmltree_charnode_free(x); }

// The converter is released first and its field cleared, so nothing reached while the node part is
// taken down finds a freed object there.
void xmltree_document_free(t_xmltree_document *x)
{
    if (!x)
        return;
    if (x->d_converter)
        object_free(x->d_converter);
    x->d_converter = nullptr;
    xmltree_node_free(&x->d_node);
}

// Setter for the filename attribute. It stores the name and does no reading; d_path and the tree
// stay as they are. An empty list or null atoms reset the name.
t_max_err xmltree_document_filename(t_xmltree_document *x, void *, t_atom_long count, atom *atoms)
{
    if (!x)
        return -1;
    x->d_filename = count > 0 && atoms ? atom_getsym(atoms) : gensym("");
    return 0;
}

} // extern "C"

// Hands over the once flag together with the class pointers. Clearing the pointers alone would
// leave call_once satisfied, and no node could be made again.
void xmltree_putback() { tyx::putback(s_xmlclasses); }
