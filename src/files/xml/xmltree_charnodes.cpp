// Character data of text, comment and CDATA nodes. Every change makes a new
// block of the new length and frees the old one.
#include <cstring>

#include "files/xml/xmltree_internal.h"
#include "tyx/memory.h"
#include "tyx/symbols.h"

namespace {

// The lower bound is applied last, so it wins if hi is ever below lo.
t_atom_long clamp(t_atom_long v, t_atom_long lo, t_atom_long hi)
{
    if (v > hi)
        v = hi;
    if (v < lo)
        v = lo;
    return v;
}

// The node's text becomes head bytes of the old text, the insert, then the old
// text from tail on.
t_max_err splice(t_xmltree_charnode *x, t_atom_long head, const char *insert, t_atom_long tail)
{
    const char *old = x->c_text ? x->c_text : "";
    t_atom_long len = x->c_text ? x->c_length : 0;
    t_atom_long ins = insert ? (t_atom_long)strlen(insert) : 0;
    t_atom_long rest = len - tail;
    t_atom_long n = head + ins + rest;
    // One byte more than the text, for the closing zero. If this fails the node still has its old
    // text and length.
    char *t = static_cast<char *>(sysmem_newptr(n + 1));
    if (!t)
        return TYX_ERR_OUT_OF_MEMORY;
    memcpy(t, old, (size_t)head);
    if (ins)
        memcpy(t + head, insert, (size_t)ins);
    if (rest > 0)
        memcpy(t + head + ins, old + tail, (size_t)rest);
    t[n] = 0;
    // Freed only after all copying is done, so insert may point into this node's own text.
    if (x->c_text)
        sysmem_freeptr(x->c_text);
    x->c_text = t;
    x->c_length = n;
    return 0;
}

} // namespace

extern "C" {

// Sets up a fresh node. The old c_text is overwritten and not freed, so this must not be run on a
// node that already holds text.
void xmltree_charnode_new(t_xmltree_charnode *x, symbol *type)
{
    if (!x)
        return;
    xmltree_node_new(&x->c_node, type);
    x->c_node.n_name = type ? type : gensym("");
    x->c_length = 0;
    x->c_text = nullptr;
}

void xmltree_charnode_free(t_xmltree_charnode *x)
{
    if (!x)
        return;
    xmltree_node_free(&x->c_node);
    if (x->c_text)
        sysmem_freeptr(x->c_text);
    x->c_text = nullptr;
    x->c_length = 0;
}

// Head and tail both equal the length, so all old bytes are kept and the new ones follow. Null
// text adds nothing and still returns 0.
t_max_err xmltree_charnode_appenddata(t_xmltree_charnode *x, const char *text)
{
    if (!x)
        return -1;
    t_atom_long len = x->c_text ? x->c_length : 0;
    return splice(x, len, text, len);
}

// Offsets count bytes, not characters, so one inside a UTF-8 sequence would split it. In a
// five-byte text, 99 is taken as 5 and appends, and -3 is taken as 0.
t_max_err xmltree_charnode_insertdata(t_xmltree_charnode *x, t_atom_long offset, const char *text)
{
    if (!x)
        return -1;
    t_atom_long len = x->c_text ? x->c_length : 0;
    offset = clamp(offset, 0, len);
    return splice(x, offset, text, offset);
}

t_max_err xmltree_charnode_deletedata(t_xmltree_charnode *x, t_atom_long offset, t_atom_long count)
{
    if (!x)
        return -1;
    t_atom_long len = x->c_text ? x->c_length : 0;
    offset = clamp(offset, 0, len);
    // Limited by what remains after the offset. For hello with offset 3 and count 10, count
    // becomes 2, so tail is 5 and hel is left.
    count = clamp(count, 0, len - offset);
    return splice(x, offset, nullptr, offset + count);
}

// Deletes first, so the offset still marks the right place for the insert. For abcdef with offset
// 2, count 3 and text XY, the steps give abf and then abXYf.
t_max_err xmltree_charnode_replacedata(t_xmltree_charnode *x, t_atom_long offset, t_atom_long count,
                                       const char *text)
{
    t_max_err e = xmltree_charnode_deletedata(x, offset, count);
    if (e)
        return e;
    return xmltree_charnode_insertdata(x, offset, text);
}

// Returns a new zero-terminated block that the caller must free with sysmem_freeptr. Null means
// the node is null, has no text, or memory ran out.
char *xmltree_charnode_substringdata(t_xmltree_charnode *x, t_atom_long offset, t_atom_long count)
{
    if (!x || !x->c_text)
        return nullptr;
    t_atom_long len = x->c_length;
    offset = clamp(offset, 0, len - 1 < 0 ? 0 : len - 1);
    count = clamp(count, 0, len - offset - 1 < 0 ? 0 : len - offset - 1);
    char *s = static_cast<char *>(sysmem_newptr(count + 1));
    if (!s)
        return nullptr;
    memcpy(s, x->c_text + offset, (size_t)count);
    s[count] = 0;
    return s;
}

// Splitting text is not offered.
t_max_err xmltree_text_splittext(t_xmltree_charnode *) { return 0; }
t_max_err xmltree_cdata_splittext(t_xmltree_charnode *) { return 0; }

} // extern "C"
