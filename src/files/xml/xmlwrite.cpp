// Writing an XML tree to a file in its fixed layout: the declaration, a TAB
// per level, entities in text and attribute values, " />" for an element
// without children. Text is converted from UTF-8 to the document's encoding
// only here, piece by piece.
#include <cstdio>
#include <cstring>
#include <string>

#include "files/text/charset_internal.h"
#include "files/xml/xmltree_internal.h"
#include "tyx/atoms.h"
#include "tyx/linklist.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/path.h"
#include "tyx/post.h"
#include "tyx/symbols.h"
#include "tyx/sysfile.h"

namespace {

// Null means the character is written as it is. The apostrophe needs no entity because attribute
// values are put in double quotes.
const char *entity_of(char c)
{
    switch (c) {
    case '"':
        return "&quot;";
    case '&':
        return "&amp;";
    case '<':
        return "&lt;";
    case '>':
        return "&gt;";
    default:
        return nullptr;
    }
}

// Each source character is looked at once, so the ampersand of a new entity is not replaced again.
// Text that already holds "&lt;" becomes "&amp;lt;". Going byte by byte suits UTF-8, whose
// multi-byte characters contain no ASCII bytes.
std::string entities(const std::string &s)
{
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        const char *e = entity_of(c);
        if (e)
            out += e;
        else
            out += c;
    }
    return out;
}

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

void put(t_xmltree_node *x, t_filehandle f, const std::string &s)
{
    t_ptr_size n = (t_ptr_size)s.size();
    xmltree_node_encode_and_write(x, f, &n, s.c_str());
}

// The zero size and null pointer ask for a new block, which is freed here after the copy. A failed
// read counts as empty text, so the attribute is still written, with "" as its value.
std::string value_text(t_xmltree_node *a)
{
    char *t = nullptr;
    t_atom_long size = 0;
    if (xmltree_node_getnodevalasstring(a, &size, &t) || !t)
        return "";
    std::string s(t);
    sysmem_freeptr(t);
    return s;
}

// The converted text in a new block, its length given back; null, length
// unchanged, when no block can be had.
char *new_text(const std::string &out, t_ptr_size *length)
{
    char *r = static_cast<char *>(sysmem_newptr((t_atom_long)out.size() + 1));
    if (!r)
        return nullptr;
    memcpy(r, out.c_str(), out.size() + 1);
    *length = (t_ptr_size)out.size();
    return r;
}

} // namespace

extern "C" {

// Null can mean that there was nothing to replace, so the caller then goes on with its own text. A
// returned block is the caller's to free.
char *xmltree_convert_entities(const char *text, t_ptr_size *length)
{
    if (!text || !length)
        return nullptr;
    std::string in(text, (size_t)*length), out;
    bool any = false;
    for (char c : in) {
        const char *e = entity_of(c);
        any = any || e;
        if (e)
            out += e;
        else
            out += c;
    }
    return any ? new_text(out, length) : nullptr;
}

char *xmltree_unconvert_entities(const char *text, t_ptr_size *length)
{
    if (!text || !length)
        return nullptr;
    static const struct {
        const char *entity;
        char c;
    } k[] = {{"&quot;", '"'}, {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}};
    std::string in(text, (size_t)*length), out;
    bool any = false;
    // Output is not scanned again, so "&amp;lt;" gives "&lt;" and not "<". Near the end compare
    // uses only the characters left, so a cut-off "&am" does not match and is copied as it stands.
    for (size_t i = 0; i < in.size();) {
        bool hit = false;
        for (const auto &e : k) {
            size_t n = strlen(e.entity);
            if (in.compare(i, n, e.entity) == 0) {
                out += e.c;
                i += n;
                hit = any = true;
                break;
            }
        }
        if (!hit)
            out += in[i++];
    }
    return any ? new_text(out, length) : nullptr;
}

void xmltree_document_gen_header(t_xmltree_document *x, char **text)
{
    if (!text)
        return;
    *text = nullptr;
    if (!x)
        return;
    char buf[512];
    // A document without an encoding is declared as utf-8, in line with xmltree_document_write,
    // which makes no converter in that case.
    snprintf(buf, sizeof buf, "<?xml version=\"1.0\" encoding=\"%s\" standalone=\"yes\"?>\n\n",
             x->d_encoding ? x->d_encoding->s_name : "utf-8");
    size_t n = strlen(buf);
    *text = static_cast<char *>(sysmem_newptr((t_atom_long)n + 1));
    if (*text)
        memcpy(*text, buf, n + 1);
}

void xmltree_node_encode_and_write(t_xmltree_node *x, t_filehandle f, t_ptr_size *count,
                                   const char *text)
{
    if (!f || !count || !text || *count <= 0)
        return;
    t_xmltree_node *owner = x ? (x->n_ownerdocument ? x->n_ownerdocument : x) : nullptr;
    void *cv = nullptr;
    // A node without an owner is its own owner and may be no document, so the type is checked
    // before the cast.
    if (owner && owner->n_type == gensym("document"))
        cv = reinterpret_cast<t_xmltree_document *>(owner)->d_converter;
    // Without a converter the bytes go out unchanged.
    if (!cv) {
        sysfile_write(f, count, text);
        return;
    }
    char *out = nullptr;
    t_ptr_size outn = 0;
    if (charset_converter_convert(static_cast<t_charset_converter *>(cv), text, *count, &out,
                                  &outn) == 0 &&
        out) {
        // The converted length can differ from the one passed in, so count is set to it
        // afterwards.
        sysfile_write(f, &outn, out);
        *count = outn;
    } else {
        *count = 0; // the piece is dropped; the converter said why
    }
    if (out)
        sysmem_freeptr(out);
}

void xmltree_node_write(t_xmltree_node *x, t_filehandle f, t_atom_long depth)
{
    if (!x || !f)
        return;
    std::string indent((size_t)(depth > 0 ? depth : 0), '\t');
    symbol *type = x->n_type;
    if (type == gensym("text")) {
        auto *c = reinterpret_cast<t_xmltree_charnode *>(x);
        const char *p = c->c_text ? c->c_text : "";
        for (;;) {
            // Blanks at the start of a line and blank lines are dropped, while blanks at a line's
            // end stay. The text "  a\n\n b " comes out as "a" and "b ", each on its own indented
            // line.
            while (*p && blank(*p))
                p++;
            if (!*p)
                break;
            const char *end = p;
            while (*end && *end != '\r' && *end != '\n')
                end++;
            put(x, f, indent + entities(std::string(p, (size_t)(end - p))) + "\n");
            p = end;
        }
        return;
    }
    if (type == gensym("cdata") || type == gensym("comment")) {
        auto *c = reinterpret_cast<t_xmltree_charnode *>(x);
        bool cdata = type == gensym("cdata");
        // No entities here: inside CDATA sections and comments a parser takes "&lt;" as those four
        // characters.
        put(x, f,
            indent + (cdata ? "<![CDATA[" : "<!--") + (c->c_text ? c->c_text : "") +
                (cdata ? "]]>" : "-->") + "\n");
        return;
    }
    // The start tag is built whole: a long attribute value is never cut.
    std::string tag = indent + "<" + x->n_name->s_name;
    if (x->n_attributes) {
        t_atom_long n = linklist_getsize(x->n_attributes);
        for (t_atom_long i = 0; i < n; i++) {
            auto *a = static_cast<t_xmltree_node *>(linklist_getindex(x->n_attributes, i));
            if (a)
                tag +=
                    std::string(" ") + a->n_name->s_name + "=\"" + entities(value_text(a)) + "\"";
        }
    }
    if (xmltree_node_haschildnodes(x)) {
        put(x, f, tag + ">\n");
        // This follows the sibling links and not the list, so the two must agree; appending,
        // inserting and removing children keep them in step.
        for (t_xmltree_node *c = x->n_firstchild; c; c = c->n_nextsibling)
            xmltree_node_write(c, f, depth + 1);
        put(x, f, indent + "</" + x->n_name->s_name + ">\n");
    } else {
        put(x, f, tag + " />\n");
    }
}

t_max_err xmltree_document_write(t_xmltree_document *x, symbol *, t_atom_long count, atom *atoms)
{
    if (!x)
        return 0;
    char name[TYX_FILENAME_CHARS];
    int16_t path = 0;
    if (count > 0 && atoms && atoms[0].a_type == A_SYM) {
        // A name cut short would write some other file.
        if (snprintf(name, sizeof name, "%s", atoms[0].a_w.w_sym->s_name) >= (int)sizeof name) {
            error("xmltree_document_write: file name too long");
            return 0;
        }
    } else {
        // The save dialog is not built yet: a write without a name is cancelled.
        return 0;
    }
    t_filehandle f = nullptr;
    if (path_createsysfile(name, path, 0x54455854 /* TEXT */, &f) || !f) {
        error("xmltree_document_write: could not open file %s", name);
        return 0;
    }
    x->d_filename = gensym(name);
    x->d_path = path;
    // A converter still there may be for another encoding, so it is dropped before the choice is
    // made afresh.
    if (x->d_converter) {
        object_free(x->d_converter);
        x->d_converter = nullptr;
    }
    // Symbols are compared by pointer, as gensym gives the same symbol for the same name. For
    // utf-8 or no encoding the converter stays null and text is written unconverted.
    if (x->d_encoding && x->d_encoding != gensym("utf-8"))
        x->d_converter = charset_converter_new(gensym("utf-8"), x->d_encoding);
    t_xmltree_node *d = &x->d_node;
    if (x->d_header) {
        char *h = nullptr;
        xmltree_document_gen_header(x, &h);
        if (h) {
            // The declaration passes through the converter too, so it is in the encoding it names.
            put(d, f, h);
            sysmem_freeptr(h);
        }
    }
    if (x->d_pi)
        put(d, f, std::string("<?") + x->d_pitarget->s_name + " " + x->d_pidata->s_name + "?>\n\n");
    // The document has no tag of its own, so its children start at depth 0.
    for (t_xmltree_node *c = d->n_firstchild; c; c = c->n_nextsibling)
        xmltree_node_write(c, f, 0);
    // The converter serves this one write and is freed once the last piece is out.
    if (x->d_converter) {
        object_free(x->d_converter);
        x->d_converter = nullptr;
    }
    // An existing file may have been longer than the new text; ending it at the current position
    // removes the old tail, and this has to happen before the close.
    t_ptr_size pos = 0;
    sysfile_getpos(f, &pos);
    sysfile_seteof(f, pos);
    sysfile_close(f);
    return 0;
}

} // extern "C"
