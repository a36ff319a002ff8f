// XML tree nodes: the node part every node shares, its children and its value.
#include <cstdio>
#include <cstring>

#include "files/xml/xmltree_internal.h"
#include "platform/scratch.h"
#include "tyx/atoms.h"
#include "tyx/classes.h"
#include "tyx/critical.h"
#include "tyx/lexer.h"
#include "tyx/linklist.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

namespace {

// Parent and owner of a child entering x.
void adopt(t_xmltree_node *x, t_xmltree_node *child)
{
    child->n_parent = x;
    // A node with no owner stands as the owner itself, so a child put straight under the document
    // gets the document. Only the child's own two fields change; its descendants are not visited.
    child->n_ownerdocument = x->n_ownerdocument ? x->n_ownerdocument : x;
}

// The list is made at the first child, so a node that never had one carries a null list, which
// readers have to allow for.
bool make_children(t_xmltree_node *x)
{
    if (!x->n_childnodes)
        x->n_childnodes = linklist_new();
    return x->n_childnodes != nullptr;
}

// First and last child, and every sibling link, from the list's order.
void relink(t_xmltree_node *x)
{
    linklist *l = x->n_childnodes;
    t_atom_long n = l ? linklist_getsize(l) : 0;
    t_xmltree_node *prev = nullptr;
    x->n_firstchild = x->n_lastchild = nullptr;
    // After each round prev is the last child linked so far. For the list A, B, C the first round
    // makes A the first child, and the next two tie B to A and C to B in both directions.
    for (t_atom_long i = 0; i < n; i++) {
        auto *c = static_cast<t_xmltree_node *>(linklist_getindex(l, i));
        if (!c)
            continue;
        c->n_previoussibling = prev;
        c->n_nextsibling = nullptr;
        if (prev)
            prev->n_nextsibling = c;
        else
            x->n_firstchild = c;
        prev = c;
    }
    x->n_lastchild = prev;
}

// Unlinks the child from its neighbours; first and last child follow.
void unlink_neighbours(t_xmltree_node *x, t_xmltree_node *child)
{
    // With children A, B, C, removing B gives p = A and n = C: these two are joined, and first and
    // last child stay. Removing A gives a null p, so B becomes the first child.
    t_xmltree_node *p = child->n_previoussibling, *n = child->n_nextsibling;
    if (p)
        p->n_nextsibling = n;
    if (n)
        n->n_previoussibling = p;
    if (x->n_firstchild == child)
        x->n_firstchild = n;
    if (x->n_lastchild == child)
        x->n_lastchild = p;
    child->n_previoussibling = child->n_nextsibling = nullptr;
}

// The node owns the objects in its value: every A_OBJ atom is freed here, before the array that
// holds it. The pointers are then nulled, so a second call finds nothing to free, and a setter
// that later runs out of memory leaves a node without a value.
void clear_value(t_xmltree_node *x)
{
    if (x->n_value) {
        for (t_atom_long i = 0; i < x->n_valuecount; i++)
            if (x->n_value[i].a_type == A_OBJ && x->n_value[i].a_w.w_obj)
                object_free(x->n_value[i].a_w.w_obj);
        sysmem_freeptr(x->n_value);
    }
    x->n_value = nullptr;
    x->n_valuecount = 0;
    if (x->n_valuetext)
        sysmem_freeptr(x->n_valuetext);
    x->n_valuetext = nullptr;
    x->n_valuekind = XMLTREE_VALUE_NONE;
}

// The caller's-array convention for a result of n atoms.
t_max_err give_atoms(const atom *src, t_atom_long n, t_atom_long *count, atom **atoms)
{
    // On entry a positive count with an array is the room in it; on return count is the number
    // copied. Five atoms with room for three give the first three and a count of 3.
    if (*count > 0 && *atoms) {
        t_atom_long k = n < *count ? n : *count;
        if (k > 0)
            memcpy(*atoms, src, sizeof(atom) * (size_t)k);
        *count = k;
        return 0;
    }
    *atoms = nullptr;
    *count = n;
    if (n <= 0) {
        *count = 0;
        return 0;
    }
    *atoms = static_cast<atom *>(sysmem_newptr((t_atom_long)sizeof(atom) * n));
    if (!*atoms) {
        *count = 0;
        return TYX_ERR_OUT_OF_MEMORY;
    }
    // The new block is the caller's to free, but A_OBJ atoms are copied as bare pointers. Their
    // objects still belong to the node and go with its next value.
    memcpy(*atoms, src, sizeof(atom) * (size_t)n);
    return 0;
}

// Text read as atoms with the lexer, at most XMLTREE_MAX_ATOMS.
t_atom_long lex_text(const char *text, atom *out)
{
    // Each thread has its own token buffer, so two threads reading values at once do not overwrite
    // each other's token.
    static thread_local tyx::thread_scratch<TYX_LEXER_BUFSIZE> t_buf;
    char *buf = t_buf.get();
    t_atom_long len = (t_atom_long)strlen(text), pos = 0, n = 0;
    // The count is tested before out[n] is touched, so out needs room for exactly
    // XMLTREE_MAX_ATOMS; further text is left unread.
    while (n < XMLTREE_MAX_ATOMS && readatom(buf, &text, &pos, len, &out[n]))
        n++;
    return n;
}

// Adds as much of piece as fits and keeps buf terminated; used excludes the terminator. With size
// 8 and used 5, "pointer " has room for 8 - 1 - 5 = 2 characters, so "po" is added and used ends
// at 7.
void append(char *buf, size_t size, size_t &used, const char *piece)
{
    size_t n = strlen(piece);
    // Tested as a sum, because the subtraction below would wrap around in size_t for a size of 0.
    if (used + 1 >= size)
        return;
    if (n > size - 1 - used)
        n = size - 1 - used;
    memcpy(buf + used, piece, n);
    used += n;
    buf[used] = 0;
}

} // namespace

extern "C" {

// Fills in a node whose memory the caller already has. It must run before any other call on the
// node, since clear_value and make_children act on whatever the pointers hold.
void xmltree_node_new(t_xmltree_node *x, symbol *type)
{
    if (!x)
        return;
    // The empty symbol stands in for null because the writer reads the name's s_name without a
    // test.
    x->n_name = gensym("");
    x->n_valuecount = 0;
    x->n_value = nullptr;
    x->n_valuetext = nullptr;
    x->n_type = type ? type : gensym("");
    x->n_parent = nullptr;
    x->n_childnodes = nullptr;
    x->n_firstchild = x->n_lastchild = nullptr;
    x->n_previoussibling = x->n_nextsibling = nullptr;
    x->n_attributes = nullptr;
    x->n_ownerdocument = nullptr;
    x->n_valuekind = XMLTREE_VALUE_NONE;
}

// Releases what the node holds, not the node's own memory. Each pointer is nulled after its
// release, so a repeated call does nothing more.
void xmltree_node_free(t_xmltree_node *x)
{
    if (!x)
        return;
    if (x->n_childnodes)
        object_free(x->n_childnodes);
    x->n_childnodes = nullptr;
    x->n_firstchild = x->n_lastchild = nullptr;
    if (x->n_attributes)
        object_free(x->n_attributes);
    x->n_attributes = nullptr;
    clear_value(x);
}

// The child must not still be under another parent, since nothing here takes it off an earlier
// list.
t_max_err xmltree_node_appendchild(t_xmltree_node *x, t_xmltree_node *child)
{
    if (!x || !child)
        return -1;
    critical_enter(nullptr);
    if (!make_children(x)) {
        critical_exit(nullptr);
        return TYX_ERR_OUT_OF_MEMORY;
    }
    if (linklist_append(x->n_childnodes, child) < 0) {
        critical_exit(nullptr);
        return TYX_ERR_OUT_OF_MEMORY;
    }
    // Only the old last child needs a new link, so no relink is done. The links change after the
    // list has taken the child, so a failed append leaves the sibling chain as it was.
    child->n_previoussibling = x->n_lastchild;
    child->n_nextsibling = nullptr;
    if (x->n_lastchild)
        x->n_lastchild->n_nextsibling = child;
    else
        x->n_firstchild = child;
    x->n_lastchild = child;
    adopt(x, child);
    critical_exit(nullptr);
    return 0;
}

t_max_err xmltree_node_insertbefore(t_xmltree_node *x, t_xmltree_node *child, t_xmltree_node *ref)
{
    if (!x || !child)
        return -1;
    critical_enter(nullptr);
    if (!make_children(x)) {
        critical_exit(nullptr);
        return TYX_ERR_OUT_OF_MEMORY;
    }
    // A null ref, or a zero result from the insertion before it, puts the child at index 0. With
    // children A and B, ref B gives A, child, B, while a null ref gives child, A, B.
    if ((!ref || !linklist_insertbeforeobjptr(x->n_childnodes, child, ref)) &&
        linklist_insertindex(x->n_childnodes, child, 0) < 0) {
        critical_exit(nullptr);
        return TYX_ERR_OUT_OF_MEMORY;
    }
    adopt(x, child);
    relink(x);
    critical_exit(nullptr);
    return 0;
}

// When oldchild is not in x's list the result is still 0, but nothing has changed and newchild
// remains the caller's.
t_max_err xmltree_node_replacechild(t_xmltree_node *x, t_xmltree_node *newchild,
                                    t_xmltree_node *oldchild)
{
    if (!x || !x->n_childnodes || !oldchild || !newchild)
        return -1;
    critical_enter(nullptr);
    if (linklist_objptr2index(x->n_childnodes, oldchild) >= 0) {
        // The new child goes in first because the old one marks the place; if that fails, the old
        // child is still where it was.
        if (!linklist_insertbeforeobjptr(x->n_childnodes, newchild, oldchild)) {
            critical_exit(nullptr);
            return TYX_ERR_OUT_OF_MEMORY;
        }
        // Chucking takes the old child off the list without freeing it; it is still needed below,
        // where its links are cleared before it is freed.
        linklist_chuckobject(x->n_childnodes, oldchild);
        adopt(x, newchild);
        relink(x);
        oldchild->n_parent = nullptr;
        oldchild->n_previoussibling = oldchild->n_nextsibling = nullptr;
        object_free(oldchild);
    }
    critical_exit(nullptr);
    return 0;
}

t_max_err xmltree_node_removechild(t_xmltree_node *x, t_xmltree_node *child)
{
    if (!x || !x->n_childnodes || !child)
        return -1;
    critical_enter(nullptr);
    if (linklist_objptr2index(x->n_childnodes, child) >= 0) {
        linklist_chuckobject(x->n_childnodes, child);
        // This reads the child's own sibling links, so it has to come before object_free. A child
        // not found in the list is neither unlinked nor freed, and the result is 0 all the same.
        unlink_neighbours(x, child);
        child->n_parent = nullptr;
        object_free(child);
    }
    critical_exit(nullptr);
    return 0;
}

t_max_err xmltree_node_removeallchildren(t_xmltree_node *x)
{
    if (!x)
        return 0;
    // The list is detached inside the critical region and freed outside it, so the lock is not
    // held while the children go.
    critical_enter(nullptr);
    linklist *l = x->n_childnodes;
    x->n_childnodes = nullptr;
    x->n_firstchild = x->n_lastchild = nullptr;
    critical_exit(nullptr);
    if (l)
        object_free(l);
    return 0;
}

// A list emptied by removals counts as no children, so such an element is written in the short "
// />" form.
t_atom_long xmltree_node_haschildnodes(t_xmltree_node *x)
{
    return x && x->n_childnodes && linklist_getsize(x->n_childnodes) > 0 ? 1 : 0;
}

// Copying nodes is not offered.
t_xmltree_node *xmltree_node_clonenode(t_xmltree_node *, t_atom_long) { return nullptr; }

// Copies the atoms and takes over any objects they point to. The old value is cleared first, so
// atoms must not point into this node's own value.
t_max_err xmltree_node_nodevalue(t_xmltree_node *x, void *, t_atom_long count, atom *atoms)
{
    if (!x)
        return -1;
    clear_value(x);
    if (count > 0 && atoms) {
        x->n_value = static_cast<atom *>(sysmem_newptr((t_atom_long)sizeof(atom) * count));
        if (!x->n_value)
            return TYX_ERR_OUT_OF_MEMORY;
        memcpy(x->n_value, atoms, sizeof(atom) * (size_t)count);
        x->n_valuecount = count;
    }
    // Also reached with no atoms: the value is then an empty list, which reads back as a count of
    // 0, unlike a node without a value.
    x->n_valuekind = XMLTREE_VALUE_ATOMS;
    return 0;
}

// The text is kept unsplit and is lexed anew at each read as atoms. Null is stored as the empty
// string. The old text is freed first, so text must not be this node's own.
t_max_err xmltree_node_setnodevalasstring(t_xmltree_node *x, const char *text)
{
    if (!x)
        return -1;
    clear_value(x);
    if (!text)
        text = "";
    size_t n = strlen(text);
    x->n_valuetext = static_cast<char *>(sysmem_newptr((t_atom_long)n + 1));
    if (!x->n_valuetext)
        return TYX_ERR_OUT_OF_MEMORY;
    memcpy(x->n_valuetext, text, n + 1);
    x->n_valuekind = XMLTREE_VALUE_TEXT;
    return 0;
}

t_max_err xmltree_node_getnodevalue(t_xmltree_node *x, void *, t_atom_long *count, atom **atoms)
{
    if (!x || !count || !atoms)
        return -1;
    if (x->n_valuekind == XMLTREE_VALUE_ATOMS)
        return give_atoms(x->n_value, x->n_valuecount, count, atoms);
    if (x->n_valuekind == XMLTREE_VALUE_TEXT) {
        // The number of atoms is known only after lexing, so the temporary array has the full
        // size; give_atoms then copies just what was found.
        atom *tmp =
            static_cast<atom *>(sysmem_newptr((t_atom_long)sizeof(atom) * XMLTREE_MAX_ATOMS));
        if (!tmp)
            return TYX_ERR_OUT_OF_MEMORY;
        t_atom_long n = lex_text(x->n_valuetext ? x->n_valuetext : "", tmp);
        t_max_err e = give_atoms(tmp, n, count, atoms);
        sysmem_freeptr(tmp);
        return e;
    }
    // A node without a value succeeds and leaves count and atoms as they were, so the caller must
    // set both beforehand.
    return 0;
}

// Writes each known atom with a space after it and drops the last space at the end. The size must
// be at least 1, since the terminator is written at once.
void xmltree_atoms_totext(t_atom_long count, const atom *atoms, char *buf, size_t size)
{
    size_t used = 0;
    buf[0] = 0;
    char piece[512];
    for (t_atom_long i = 0; i < count; i++) {
        const atom &a = atoms[i];
        piece[0] = 0;
        switch (a.a_type) {
        case A_LONG:
            snprintf(piece, sizeof piece, "%ld ", (long)a.a_w.w_long);
            break;
        case A_FLOAT: {
            // The largest double prints as 309 digits, a point and six decimals, 317 characters
            // with a sign, so it fits here and in piece.
            char f[400];
            snprintf(f, sizeof f, "%f", (double)a.a_w.w_float);
            size_t n = strlen(f);
            // Zeros go but the point stays, which keeps a float apart from an integer: 2.5 turns
            // from "2.500000" into "2.5", and 3 turns from "3.000000" into "3.".
            while (n > 0 && f[n - 1] == '0')
                f[--n] = 0;
            snprintf(piece, sizeof piece, "%s ", f);
            break;
        }
        case A_SYM:
            // Names go straight to the buffer rather than through piece, which would cut them at
            // 511 characters.
            append(buf, size, used, a.a_w.w_sym ? a.a_w.w_sym->s_name : "");
            append(buf, size, used, " ");
            continue;
        case A_OBJ: {
            auto *o = static_cast<object *>(static_cast<void *>(a.a_w.w_obj));
            if (o && o->o_magic == TYX_OBJECT_MAGIC) {
                append(buf, size, used, object_classname(o)->s_name);
                append(buf, size, used, " ");
            } else {
                append(buf, size, used, "pointer ");
            }
            continue;
        }
        case A_DOLLAR:
            snprintf(piece, sizeof piece, "$%ld ", (long)a.a_w.w_long);
            break;
        case A_DOLLSYM:
            append(buf, size, used, "$");
            append(buf, size, used, a.a_w.w_sym ? a.a_w.w_sym->s_name : "");
            append(buf, size, used, " ");
            continue;
        // An atom of another type leaves piece empty and adds nothing, not even a space.
        default:
            break;
        }
        append(buf, size, used, piece);
    }
    if (used > 0 && buf[used - 1] == ' ')
        buf[used - 1] = 0;
}

t_max_err xmltree_node_getnodevalasstring(t_xmltree_node *x, t_atom_long *size, char **text)
{
    if (!x || !size || !text)
        return -1;
    char *own = nullptr;
    // A node without a value gives the empty string and no error.
    const char *src = "";
    if (x->n_valuekind == XMLTREE_VALUE_TEXT) {
        src = x->n_valuetext ? x->n_valuetext : "";
    } else if (x->n_valuekind == XMLTREE_VALUE_ATOMS) {
        // Text made from atoms is held to this buffer, terminator included; a value stored as text
        // comes back at any length.
        own = static_cast<char *>(sysmem_newptr(XMLTREE_TEXT_CHARS));
        if (!own)
            return TYX_ERR_OUT_OF_MEMORY;
        xmltree_atoms_totext(x->n_valuecount, x->n_value, own, XMLTREE_TEXT_CHARS);
        src = own;
    }
    size_t n = strlen(src);
    t_max_err err = 0;
    // The size counts the terminator both ways. With "hello" and a size of 4, k is 3, so the
    // caller gets "hel" and a size of 4.
    if (*size > 0 && *text) {
        size_t k = n < (size_t)*size - 1 ? n : (size_t)*size - 1;
        memcpy(*text, src, k);
        (*text)[k] = 0;
        *size = (t_atom_long)k + 1;
    } else {
        *text = static_cast<char *>(sysmem_newptr((t_atom_long)n + 1));
        if (*text) {
            memcpy(*text, src, n + 1);
            *size = (t_atom_long)n + 1;
        } else {
            *size = 0;
            // The error is kept rather than returned here, so that own is still freed below.
            err = TYX_ERR_OUT_OF_MEMORY;
        }
    }
    if (own)
        sysmem_freeptr(own);
    return err;
}

} // extern "C"

// ---- typed values

namespace {
// The result is either the node's own array or scratch, so it must be used before the value
// changes or scratch is freed. The scratch array needs room for XMLTREE_MAX_ATOMS.
const atom *first_value(t_xmltree_node *x, atom *scratch, t_atom_long &n)
{
    n = 0;
    if (!x)
        return nullptr;
    if (x->n_valuekind == XMLTREE_VALUE_ATOMS) {
        n = x->n_valuecount;
        return x->n_value;
    }
    if (x->n_valuekind == XMLTREE_VALUE_TEXT) {
        n = lex_text(x->n_valuetext ? x->n_valuetext : "", scratch);
        return scratch;
    }
    return nullptr;
}

// Returns how many atoms the value has, not how many were stored: ten atoms with room for four
// fill four and return 10. Slots without an atom are left alone, which the single getters use for
// their defaults.
template <typename T, typename Get>
t_atom_long get_array(t_xmltree_node *x, t_atom_long room, T *values, Get get)
{
    atom *scratch =
        static_cast<atom *>(sysmem_newptr((t_atom_long)sizeof(atom) * XMLTREE_MAX_ATOMS));
    if (!scratch)
        return 0;
    t_atom_long n = 0;
    const atom *v = first_value(x, scratch, n);
    if (v && values)
        for (t_atom_long i = 0; i < n && i < room; i++)
            values[i] = get(&v[i]);
    sysmem_freeptr(scratch);
    return n;
}

// The temporary atoms are copied by xmltree_node_nodevalue before xmltree_store_values frees them.
// Null values are refused before the old value is touched.
template <typename T, typename Set>
t_max_err set_array(t_xmltree_node *x, t_atom_long count, const T *values, Set set)
{
    if (!x || !values)
        return -1;
    return tyx::files::xmltree_store_values(count, values, set, [&](t_atom_long n, atom *a) {
        return xmltree_node_nodevalue(x, nullptr, n, a);
    });
}
} // namespace

extern "C" {

symbol *xmltree_node_getnodevalue_sym(t_xmltree_node *x)
{
    symbol *s = gensym("");
    get_array<symbol *>(x, 1, &s, [](const atom *a) { return atom_getsym(a); });
    return s;
}

t_atom_long xmltree_node_getnodevalue_long(t_xmltree_node *x)
{
    // This preset is the answer for a node without a value, so a 0 does not tell that case from a
    // stored 0.
    t_atom_long v = 0;
    get_array<t_atom_long>(x, 1, &v, [](const atom *a) { return atom_getlong(a); });
    return v;
}

t_atom_float xmltree_node_getnodevalue_float(t_xmltree_node *x)
{
    t_atom_float v = 0;
    get_array<t_atom_float>(x, 1, &v, [](const atom *a) { return atom_getfloat(a); });
    return v;
}

// With null values nothing is stored and the count still comes back, so a caller can ask for the
// size first.
t_atom_long xmltree_node_getnodevalue_sym_array(t_xmltree_node *x, t_atom_long room,
                                                symbol **values)
{
    return get_array<symbol *>(x, room, values, [](const atom *a) { return atom_getsym(a); });
}

t_atom_long xmltree_node_getnodevalue_long_array(t_xmltree_node *x, t_atom_long room,
                                                 t_atom_long *values)
{
    return get_array<t_atom_long>(x, room, values, [](const atom *a) { return atom_getlong(a); });
}

t_atom_long xmltree_node_getnodevalue_float_array(t_xmltree_node *x, t_atom_long room,
                                                  t_atom_float *values)
{
    return get_array<t_atom_float>(x, room, values, [](const atom *a) { return atom_getfloat(a); });
}

t_max_err xmltree_node_nodevalue_sym(t_xmltree_node *x, symbol *value)
{
    // The parameter serves as an array of one; its address is needed only during the call.
    return xmltree_node_nodevalue_sym_array(x, 1, &value);
}

t_max_err xmltree_node_nodevalue_long(t_xmltree_node *x, t_atom_long value)
{
    return xmltree_node_nodevalue_long_array(x, 1, &value);
}

t_max_err xmltree_node_nodevalue_float(t_xmltree_node *x, t_atom_float value)
{
    return xmltree_node_nodevalue_float_array(x, 1, &value);
}

t_max_err xmltree_node_nodevalue_sym_array(t_xmltree_node *x, t_atom_long count, symbol **values)
{
    // A null entry is stored as the empty symbol.
    return set_array<symbol *>(x, count, values,
                               [](atom *a, symbol *v) { atom_setsym(a, v ? v : gensym("")); });
}

t_max_err xmltree_node_nodevalue_long_array(t_xmltree_node *x, t_atom_long count,
                                            t_atom_long *values)
{
    return set_array<t_atom_long>(x, count, values,
                                  [](atom *a, t_atom_long v) { atom_setlong(a, v); });
}

t_max_err xmltree_node_nodevalue_float_array(t_xmltree_node *x, t_atom_long count,
                                             t_atom_float *values)
{
    return set_array<t_atom_float>(x, count, values,
                                   [](atom *a, t_atom_float v) { atom_setfloat(a, v); });
}

} // extern "C"
