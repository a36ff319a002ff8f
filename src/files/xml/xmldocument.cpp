// XML documents: making nodes owned by a document, and reading a file or a
// buffer into the tree with expat. Expat hands over every name and text in
// UTF-8, which is what the tree keeps: nothing it gives is decoded again, so
// the encoding a document declared only matters when it is written out.
#include <expat.h>

#include <cstring>
#include <string>

#include "files/xml/xmltree_internal.h"
#include "tyx/atoms.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/path.h"
#include "tyx/post.h"
#include "tyx/symbols.h"
#include "tyx/sysfile.h"

namespace {

t_xmltree_document *doc_of(void *d) { return static_cast<t_xmltree_document *>(d); }

// Points the new node back at its document and passes it through, so a create function can end
// with one call. The cast holds only while T starts with its t_xmltree_node member. A null node
// comes back as null.
template <typename T> T *owned(t_xmltree_document *x, T *n)
{
    if (n)
        reinterpret_cast<t_xmltree_node *>(n)->n_ownerdocument = &x->d_node;
    return n;
}

// Takes a freshly made text, comment or CDATA node, which may be null, and fills it. The result of
// the append is not passed on: when it fails, the node comes back with c_length still 0, and the
// parser callbacks that need to know compare c_length with the length they asked for. Null text is
// stored as an empty string.
t_xmltree_charnode *charnode(t_xmltree_document *x, t_xmltree_charnode *n, const char *text)
{
    if (!n)
        return nullptr;
    xmltree_charnode_appenddata(n, text ? text : "");
    return owned(x, n);
}

// Accepts null, so a caller can pass n_lastchild of a childless node directly. Types are interned
// symbols, which makes a pointer comparison enough.
bool is_charnode(t_xmltree_node *n, const char *type) { return n && n->n_type == gensym(type); }

// The parse running on this thread, stopped when a node cannot be made: a
// tree with a node missing would be read as whole.
thread_local XML_Parser s_parser = nullptr;
// Set by out_of_memory() and read once the parse loop ends, where it tells a stop caused by memory
// from a fault in the XML. Both leave XML_Parse with an error status.
thread_local bool s_nomem = false;

// A callback returns nothing to expat, so this is how it reports failure. XML_FALSE makes the stop
// final rather than a pause that can be resumed. Expat may still deliver a callback or two after
// the stop, so callbacks must leave the document in a state the next one can work on.
void out_of_memory()
{
    s_nomem = true;
    if (s_parser)
        XML_StopParser(s_parser, XML_FALSE);
}

} // namespace

extern "C" {

// The element belongs to the document through n_ownerdocument but has no parent yet: it is in the
// tree only once it is appended. A null tag still gets a symbol, because printing reads
// n_name->s_name without a check.
t_xmltree_element *xmltree_document_createelement(t_xmltree_document *x, symbol *tag)
{
    if (!x)
        return nullptr;
    t_xmltree_element *e = xmltree_element_new();
    if (e)
        e->e_node.n_name = tag ? tag : gensym("");
    return owned(x, e);
}

t_xmltree_attribute *xmltree_document_createattribute(t_xmltree_document *x, symbol *name)
{
    if (!x)
        return nullptr;
    t_xmltree_attribute *a = xmltree_attribute_new();
    if (a)
        a->a_node.n_name = name ? name : gensym("");
    return owned(x, a);
}

t_xmltree_charnode *xmltree_document_createtextnode(t_xmltree_document *x, const char *text)
{
    return x ? charnode(x, xmltree_text_new(), text) : nullptr;
}

t_xmltree_charnode *xmltree_document_createcomment(t_xmltree_document *x, const char *text)
{
    return x ? charnode(x, xmltree_comment_new(), text) : nullptr;
}

t_xmltree_charnode *xmltree_document_createcdatasection(t_xmltree_document *x, const char *text)
{
    return x ? charnode(x, xmltree_cdata_new(), text) : nullptr;
}

// Only these four encodings turn the header on, and the match is on the symbol, so the spelling
// must be the same. Any other value, null included, clears d_header and falls back to utf-8, which
// leaves d_encoding with a usable symbol in either case.
void xmltree_document_createheader(t_xmltree_document *x, symbol *encoding)
{
    if (!x)
        return;
    for (const char *e : {"utf-8", "utf-16", "iso-8859-1", "us-ascii"}) {
        if (encoding == gensym(e)) {
            x->d_header = 1;
            x->d_encoding = encoding;
            return;
        }
    }
    x->d_header = 0;
    x->d_encoding = gensym("utf-8");
}

// The document holds one instruction in its own fields, not as a node in the tree. A second call
// replaces the first, so after a parse the last one met is kept and its place among the other
// nodes is not.
void xmltree_document_createprocessinginstruction(t_xmltree_document *x, symbol *target,
                                                  symbol *data)
{
    if (!x)
        return;
    x->d_pi = 1;
    x->d_pitarget = target ? target : gensym("");
    x->d_pidata = data ? data : gensym("");
}

linklist *xmltree_document_getelementsbytagname(t_xmltree_document *x, symbol *tag)
{
    return x ? xmltree_element_getelementsbytagname(&x->d_node, tag) : nullptr;
}

// Starts with the children at depth 0, since the document node has no tag of its own to print.
void xmltree_document_print(t_xmltree_document *x)
{
    if (!x)
        return;
    for (t_xmltree_node *c = x->d_node.n_firstchild; c; c = c->n_nextsibling)
        xmltree_node_print(c, 0);
}

// ---- parser callbacks

void xmltree_document_xmlparse_xmldecl(void *doc, const char *, const char *encoding, int)
{
    xmltree_document_createheader(doc_of(doc), encoding ? gensym(encoding) : nullptr);
}

// Builds the element with all its attributes before it is linked into the tree, so a failure part
// way can free it without leaving a half-made node behind. On success the new element becomes
// d_current, and what follows is appended under it until the matching end callback.
void xmltree_document_xmlparse_element_start(void *doc, const char *name, const char **attrs)
{
    t_xmltree_document *x = doc_of(doc);
    if (!x->d_current)
        return;
    t_xmltree_element *e = xmltree_document_createelement(x, gensym(name));
    if (!e)
        return out_of_memory();
    // Expat gives names and values in turn, closed by a null. For id="7" the array is id, 7, null:
    // i = 0 takes the pair and i = 2 stops.
    for (int i = 0; attrs && attrs[i] && attrs[i + 1]; i += 2) {
        t_xmltree_attribute *a = xmltree_document_createattribute(x, gensym(attrs[i]));
        if (!a || xmltree_node_setnodevalasstring(&a->a_node, attrs[i + 1])) {
            if (a)
                object_free(a);
            object_free(e);
            return out_of_memory();
        }
        a->a_specified = 1;
        // The element takes the attribute only when this returns 0. On failure it is still held
        // here, so both are freed.
        if (xmltree_element_setattributenode(e, a)) {
            object_free(a);
            object_free(e);
            return out_of_memory();
        }
    }
    if (xmltree_node_appendchild(x->d_current, &e->e_node)) {
        object_free(e);
        return out_of_memory();
    }
    x->d_current = &e->e_node;
    x->d_depth++;
}

// Undoes one start callback by stepping back to the parent. The end of a CDATA section comes
// through here too, since its start steps down in the same way. A current node without a parent
// stays current, so an unmatched call cannot turn d_current into null.
void xmltree_document_xmlparse_element_end(void *doc, const char *)
{
    t_xmltree_document *x = doc_of(doc);
    if (x->d_depth > 0)
        x->d_depth--;
    if (x->d_current && x->d_current->n_parent)
        x->d_current = x->d_current->n_parent;
}

// Expat may deliver one run of text in several calls: a&amp;b can arrive as a, & and b. The pieces
// are joined so the tree holds a single text node a&b. A comment, element or CDATA section in
// between ends the run, because only the last child is looked at.
void xmltree_document_xmlparse_characterdata(void *doc, const char *text, int len)
{
    t_xmltree_document *x = doc_of(doc);
    t_xmltree_node *cur = x->d_current;
    if (!cur || !text || len <= 0)
        return;
    // Each piece is taken whole: expat cuts text only where it likes.
    std::string piece(text, (size_t)len);
    // Inside a CDATA section d_current is the section's own node, so the text goes straight into
    // it and no child is made.
    if (is_charnode(cur, "cdata")) {
        if (xmltree_charnode_appenddata(reinterpret_cast<t_xmltree_charnode *>(cur), piece.c_str()))
            out_of_memory();
        return;
    }
    if (is_charnode(cur->n_lastchild, "text")) {
        if (xmltree_charnode_appenddata(reinterpret_cast<t_xmltree_charnode *>(cur->n_lastchild),
                                        piece.c_str()))
            out_of_memory();
        return;
    }
    t_xmltree_charnode *t = xmltree_document_createtextnode(x, piece.c_str());
    // The length test catches a node that was made but could not store its text, which
    // createtextnode does not report.
    if (!t || (size_t)t->c_length != piece.size() || xmltree_node_appendchild(cur, &t->c_node)) {
        if (t)
            object_free(t);
        out_of_memory();
    }
}

// Adds an empty node and makes it current, so the character data that follows lands in it. The
// depth goes up as for an element, because the end callback takes one off again.
void xmltree_document_xmlparse_cdata_start(void *doc)
{
    t_xmltree_document *x = doc_of(doc);
    if (!x->d_current)
        return;
    t_xmltree_charnode *c = xmltree_document_createcdatasection(x, nullptr);
    if (!c || xmltree_node_appendchild(x->d_current, &c->c_node)) {
        if (c)
            object_free(c);
        return out_of_memory();
    }
    x->d_current = &c->c_node;
    x->d_depth++;
}

void xmltree_document_xmlparse_cdata_end(void *doc)
{
    xmltree_document_xmlparse_element_end(doc, nullptr);
}

// A comment arrives whole in one call, so it never becomes the current node. As with text, the
// length is compared to notice a failed append.
void xmltree_document_xmlparse_comment(void *doc, const char *text)
{
    t_xmltree_document *x = doc_of(doc);
    if (!x->d_current)
        return;
    t_xmltree_charnode *c = xmltree_document_createcomment(x, text);
    if (!c || (size_t)c->c_length != strlen(text ? text : "") ||
        xmltree_node_appendchild(x->d_current, &c->c_node)) {
        if (c)
            object_free(c);
        out_of_memory();
    }
}

// Adapts expat's C strings to the symbols that createprocessinginstruction takes.
static void processinginstruction(void *doc, const char *target, const char *data)
{
    xmltree_document_createprocessinginstruction(doc_of(doc), gensym(target ? target : ""),
                                                 gensym(data ? data : ""));
}

void xmltree_document_xmlparse_doctype_start(void *, const char *, const char *, const char *, int)
{}

void xmltree_document_xmlparse_doctype_end(void *) {}

// The doctype and default callbacks are installed but keep nothing, so a doctype does not reach
// the tree.
void xmltree_document_xmlparse_default(void *, const char *, int) {}

// ---- parsing

t_max_err xmltree_document_parse(t_xmltree_document *x, const char *text, t_ptr_size length,
                                 const char *filename)
{
    if (!x || (!text && length > 0))
        return -1;
    x->d_current = &x->d_node;
    x->d_depth = 0;
    // With no encoding passed, expat goes by the document's own declaration or byte order mark.
    XML_Parser p = XML_ParserCreate(nullptr);
    if (!p) {
        error("xmltree_document: could not allocate memory for parser");
        return TYX_ERR_OUT_OF_MEMORY;
    }
    XML_SetUserData(p, x);
    XML_SetXmlDeclHandler(p, xmltree_document_xmlparse_xmldecl);
    XML_SetElementHandler(p, xmltree_document_xmlparse_element_start,
                          xmltree_document_xmlparse_element_end);
    XML_SetCharacterDataHandler(p, xmltree_document_xmlparse_characterdata);
    XML_SetCdataSectionHandler(p, xmltree_document_xmlparse_cdata_start,
                               xmltree_document_xmlparse_cdata_end);
    XML_SetCommentHandler(p, xmltree_document_xmlparse_comment);
    XML_SetProcessingInstructionHandler(p, processinginstruction);
    XML_SetDoctypeDeclHandler(p, xmltree_document_xmlparse_doctype_start,
                              xmltree_document_xmlparse_doctype_end);
    // The expanding form, so entity references still reach the text.
    XML_SetDefaultHandlerExpand(p, xmltree_document_xmlparse_default);

    // The previous values are kept and put back at the end, so a parse started on this thread
    // while another is running does not redirect the outer one's out_of_memory().
    XML_Parser outer = s_parser;
    bool outernomem = s_nomem;
    s_parser = p;
    s_nomem = false;
    t_max_err result = 0;
    // A buffer past what one call takes goes in pieces; the last is final.
    const t_ptr_size kMax = 1 << 30;
    t_ptr_size done = 0;
    XML_Status st = XML_STATUS_OK;
    // The body runs once even for length 0. That single final call makes expat report a document
    // without a root element, so empty input ends as an error and not as an empty tree.
    do {
        t_ptr_size n = length - done > kMax ? kMax : length - done;
        bool last = done + n >= length;
        st = XML_Parse(p, text ? text + done : "", (int)n, last ? 1 : 0);
        done += n;
    } while (st == XML_STATUS_OK && done < length);
    // Tested before the status, because the stop also makes XML_Parse fail and would otherwise be
    // reported as an error in the XML.
    if (s_nomem) {
        if (filename)
            error("xmltree_document: out of memory reading file %s", filename);
        else
            error("xmltree_document: out of memory reading buffer");
        result = TYX_ERR_OUT_OF_MEMORY;
    } else if (st != XML_STATUS_OK) {
        // Expat returns a negative index when it has no position. Clamping to 0..length keeps both
        // scans below inside the buffer, and for null text, where length is 0, neither loop runs.
        XML_Index off = XML_GetCurrentByteIndex(p);
        if (off < 0)
            off = 0;
        if (off > (XML_Index)length)
            off = (XML_Index)length;
        const char *why = XML_ErrorString(XML_GetErrorCode(p));
        if (filename)
            error("xmltree_document: error reading file %s at byte offset %ld / %s", filename,
                  (long)off, why ? why : "");
        else
            error("xmltree_document: error reading buffer at byte offset %ld / %s", (long)off,
                  why ? why : "");
        long line = 1;
        for (XML_Index i = 0; i < off; i++)
            if (text[i] == '\n')
                line++;
        std::string rest;
        for (XML_Index i = off; i < (XML_Index)length && rest.size() < 255; i++) {
            char c = text[i];
            if (!c || c == '\n' || c == '\r')
                break;
            rest += c;
        }
        error("line (%ld): %s", line, rest.c_str());
        result = -1;
    }
    // The shared pointer is restored before the parser is freed, so it never names a freed parser.
    // The error code and position above had to be read before this point too.
    s_parser = outer;
    s_nomem = outernomem;
    XML_ParserFree(p);
    // With d_current null the callbacks that add nodes return at once, so one called outside a
    // parse adds nothing.
    x->d_current = nullptr;
    x->d_depth = 0;
    return result;
}

t_max_err xmltree_document_read_frombuffer(t_xmltree_document *x, const char *text,
                                           t_ptr_size length)
{
    return xmltree_document_parse(x, text, length, nullptr);
}

// Reads the file named by the first atom, which must be a symbol. Until the file is open, a
// failure leaves the document as it was. After that the old children are gone and the new name and
// path are stored, even if reading or parsing then fails.
t_max_err xmltree_document_read(t_xmltree_document *x, symbol *, t_atom_long count, atom *atoms)
{
    if (!x)
        return -1;
    char name[TYX_PATH_CHARS];
    int16_t path = 0;
    t_fourcc type = 0;
    if (count > 0 && atoms && atoms[0].a_type == A_SYM) {
        snprintf(name, sizeof name, "%s", atoms[0].a_w.w_sym->s_name);
        if (locatefile_extended(name, &path, &type, nullptr, 0))
            return -1;
    } else {
        // The open dialog is not built yet: a read without a name is cancelled.
        return -1;
    }
    t_filehandle f = nullptr;
    if (path_opensysfile(name, path, &f, PATH_PERM_READ) || !f)
        return -1;
    x->d_filename = gensym(name);
    x->d_path = path;
    xmltree_node_removeallchildren(&x->d_node);
    t_handle h = sysmem_newhandle(0);
    if (!h) {
        sysfile_close(f);
        error("xmltree_document: could not allocate buffer for reading file");
        return -1;
    }
    t_max_err e = sysfile_readtextfile(f, h, 0, TEXT_LB_LF | TEXT_RAW);
    sysfile_close(f);
    if (e) {
        sysmem_freehandle(h);
        error("xmltree_document: could not allocate buffer for reading file");
        return -1;
    }
    t_atom_long n = sysmem_handlesize(h);
    // The full path serves the error messages only; if it cannot be built, the plain name stands
    // in.
    char full[TYX_PATH_CHARS];
    if (path_topathname(path, name, full))
        snprintf(full, sizeof full, "%s", name);
    t_max_err r = xmltree_document_parse(x, n > 0 ? *h : "", n, full);
    sysmem_freehandle(h);
    return r;
}

} // extern "C"
