// Temporary marks of boxes and cords, the references that name them, and
// the cords between marked boxes.
#include "patcher/contents/patcher_marks.h"

#include <cstdint>
#include <vector>

#include "kernel/objects/obex_internal.h"
#include "patcher/jbox_internal.h"
#include "patcher/jpatcher_internal.h"
#include "patcher/cords/patchcord_internal.h"
#include "patcher/cords/patcher_cords.h"
#include "tyx/atoms.h"
#include "tyx/classes.h"
#include "tyx/dictionary.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

namespace {

// Each box carries a word of mark bits, and the patcher holds the one bit in use. Pushing moves
// that bit up and popping moves it down, so nested users can mark the same boxes independently.
// References resolve to boxes, held objects or cords, directly, by id or through a moniker
// dictionary, and matching monikers are built here from live objects. The cord searches push a
// bit, mark the referenced boxes, test the two ends of each cord and pop again. Cords carry a
// single flag instead, so their marks do not nest.
symbol *sym(const char *s) { return gensym(s); }

// The bit as an unsigned word: a 33rd nested push runs out of bits (the
// bit becomes 0 and marks nothing) rather than overflowing.
uint32_t bit_of(const t_jpatcher *x) { return static_cast<uint32_t>(x->tempbit); }

void set_bit(t_jpatcher *x, uint32_t bit) { x->tempbit = static_cast<t_atom_long>(bit); }

bool is_dictionary(void *o) { return object_classname(o) == sym("dictionary"); }

// A moniker's entry of one atom of the kind asked for; anything else names
// nothing.
symbol *moniker_symbol(dictionary *d, const char *key)
{
    atom a;
    if (dictionary_getatom(d, sym(key), &a) != 0 || a.a_type != A_SYM)
        return nullptr;
    return atom_getsym(&a);
}

// On failure *n is left as it was, so a caller may preset a default for an optional entry. A float
// counts as a failure too.
bool moniker_number(dictionary *d, const char *key, t_atom_long *n)
{
    atom a;
    if (dictionary_getatom(d, sym(key), &a) != 0 || a.a_type != A_LONG)
        return false;
    *n = atom_getlong(&a);
    return true;
}

// The box of this patcher a reference names, or null.
t_jbox *box_named(t_jpatcher *x, const atom *a)
{
    // An object reference that is not a moniker comes back unchanged, so it may be a box of
    // another patcher. The owner check keeps such a box from being marked.
    t_jbox *b = jpatcher_asbox(jpatcher_boxfromatom(x, a));
    return b && jbox_patcher(b) == x ? b : nullptr;
}

} // namespace

// Three pushes from an empty state give 1, 2 and 4. The boxes are not touched, so marks left by an
// earlier use of the same level still show until jpatcher_box_cleartemp runs.
void jpatcher_box_pushtemp(t_jpatcher *x)
{
    if (x)
        set_bit(x, bit_of(x) ? bit_of(x) << 1 : 1u);
}

// A bit of 4 goes back to 2, and 1 goes to 0, the state with no level open, where a further pop
// changes nothing. The popped level's marks stay on the boxes.
void jpatcher_box_poptemp(t_jpatcher *x)
{
    if (x)
        set_bit(x, bit_of(x) >> 1);
}

void jpatcher_box_settemp(t_jpatcher *x, t_jbox *b, t_atom_long on)
{
    if (!x || !b)
        return;
    // With no bit pushed neither branch changes the box: or-ing 0 sets nothing, and the complement
    // of 0 masks nothing out.
    if (on)
        b->b_tempmarks |= bit_of(x);
    else
        b->b_tempmarks &= ~bit_of(x);
}

t_atom_long jpatcher_box_checktemp(t_jpatcher *x, t_jbox *b)
{
    if (!x || !b || !bit_of(x))
        return 0;
    return (b->b_tempmarks & bit_of(x)) ? 1 : 0;
}

void jpatcher_box_cleartemp(t_jpatcher *x)
{
    if (!x || !x->boxes)
        return;
    for (t_atom_long i = 0, n = linklist_getsize(x->boxes); i < n; ++i)
        jpatcher_box_settemp(x, static_cast<t_jbox *>(linklist_getindex(x->boxes, i)), 0);
}

void jpatcher_box_marktemp(t_jpatcher *x, t_atom_long argc, atom *argv)
{
    if (!x)
        return;
    // jpatcher_box_settemp would quietly do nothing with a zero bit, so the misuse is reported
    // here.
    if (!bit_of(x)) {
        object_bug(x, "%s", "jpatcher_box_marktemp: not inside jpatcher_box_pushtemp!");
        return;
    }
    // A reference that names no box of this patcher gives null, which jpatcher_box_settemp skips.
    // A box named twice just has its bit set again.
    for (t_atom_long i = 0; i < argc && argv; ++i)
        jpatcher_box_settemp(x, box_named(x, argv + i), 1);
}

void jpatcher_patchline_cleartemp(t_jpatcher *x)
{
    if (!x || !x->lines)
        return;
    for (t_atom_long i = 0, n = linklist_getsize(x->lines); i < n; ++i)
        if (auto *l = static_cast<t_jpatchline *>(linklist_getindex(x->lines, i)))
            l->tempmarks = 0;
}

// Marks are added to those already set; a caller who wants only these cords marked calls
// jpatcher_patchline_cleartemp first.
void jpatcher_patchline_marktemp(t_jpatcher *x, t_atom_long argc, atom *argv)
{
    if (!x || !x->lines)
        return;
    for (t_atom_long i = 0; i < argc && argv; ++i) {
        // A symbol is a box id and can't name a cord, so only objects are considered.
        if (argv[i].a_type != A_OBJ)
            continue;
        void *o = jpatcher_objectformoniker(x, atom_getobj(argv + i));
        // The kind is tested before the cast, and the index lookup limits marking to cords in this
        // patcher's own list.
        if (jpatchline_is_patchline(o) && linklist_objptr2index(x->lines, o) >= 0)
            static_cast<t_jpatchline *>(o)->tempmarks = 1;
    }
}

void *jpatcher_boxfromatom(t_jpatcher *x, const atom *a)
{
    if (!x || !a)
        return nullptr;
    if (a->a_type == A_SYM)
        return jpatcher_getboxfromid(x, a->a_w.w_sym);
    if (a->a_type == A_OBJ)
        return jpatcher_objectformoniker(x, a->a_w.w_obj);
    return nullptr;
}

void *jpatcher_objectformoniker(t_jpatcher *x, void *o)
{
    if (!x || !o || !object_isobject(o))
        return nullptr;
    // A dictionary is always read as a moniker, so it can't be referenced as an object in its own
    // right.
    if (!is_dictionary(o))
        return o;
    auto *d = static_cast<dictionary *>(o);
    symbol *type = moniker_symbol(d, "type");
    if (type == sym("jbox")) {
        t_jbox *b = jpatcher_getboxfromid(x, moniker_symbol(d, "id"));
        t_atom_long first = 0;
        // This entry is optional: when it is missing, first stays 0 and the moniker names the box.
        // With "isfirstin" 1 it names the object the box holds.
        moniker_number(d, "isfirstin", &first);
        return b && first ? static_cast<void *>(b->b_object) : b;
    }
    if (type == sym("jpatchline")) {
        t_jbox *src = jpatcher_getboxfromid(x, moniker_symbol(d, "box1"));
        t_jbox *dst = jpatcher_getboxfromid(x, moniker_symbol(d, "box2"));
        t_atom_long outletnum = 0, inletnum = 0;
        // Both port numbers are required. Falling back to 0 would silently pick the cord between
        // the first outlet and the first inlet.
        if (!src || !dst || !moniker_number(d, "outletnum", &outletnum) ||
            !moniker_number(d, "inletnum", &inletnum))
            return nullptr;
        return jpatcher_getpatchline(x, src, outletnum, dst, inletnum);
    }
    return nullptr;
}

dictionary *jpatcher_monikerforobject(t_jpatcher *x, void *o)
{
    if (!x || !o || !object_isobject(o))
        return nullptr;
    dictionary *d = dictionary_new();
    if (!d)
        return nullptr;
    if (jpatchline_is_patchline(o)) {
        auto *l = static_cast<t_jpatchline *>(o);
        // A cord lacking either end can't be described by box ids, so it falls through to the
        // release at the end.
        if (l->box1 && l->box2) {
            dictionary_appendsym(d, sym("type"), sym("jpatchline"));
            dictionary_appendsym(d, sym("box1"), l->box1->b_id);
            dictionary_appendlong(d, sym("outletnum"), l->outletnum);
            dictionary_appendsym(d, sym("box2"), l->box2->b_id);
            dictionary_appendlong(d, sym("inletnum"), l->inletnum);
            return d;
        }
    } else if (t_jbox *b = jpatcher_asbox(o)) {
        dictionary_appendsym(d, sym("type"), sym("jbox"));
        dictionary_appendsym(d, sym("id"), b->b_id);
        return d;
    } else {
        // An object inside a box has no id of its own; its extension names
        // its box.
        void *held_by = nullptr;
        object_obex_lookup(o, sym("#B"), &held_by);
        if (t_jbox *b = jpatcher_asbox(held_by)) {
            dictionary_appendsym(d, sym("type"), sym("jbox"));
            dictionary_appendsym(d, sym("id"), b->b_id);
            dictionary_appendlong(d, sym("isfirstin"), 1);
            return d;
        }
    }
    // No branch filled the dictionary, so it is freed here rather than leaked; on success it goes
    // to the caller.
    object_free(d);
    return nullptr;
}

void jpatcher_box_markrefs(t_jpatcher *x, t_atom_long count, atom *refs)
{
    if (!x)
        return;
    // The push has to come first: clearing acts on the current bit, and before the push that is
    // still the caller's.
    jpatcher_box_pushtemp(x);
    jpatcher_box_cleartemp(x);
    jpatcher_box_marktemp(x, count, refs);
}

namespace {

t_max_err connected_lines(t_jpatcher *x, t_atom_long count, atom *refs, bool both,
                          t_atom_long *outcount, atom **outatoms)
{
    // The outputs are emptied before any other work, so each later return, including a failed
    // allocation, leaves a count of 0 and a null array.
    if (!outcount || !outatoms)
        return -1;
    *outcount = 0;
    *outatoms = nullptr;
    // Nothing has been pushed yet, so this return needs no pop.
    if (!x || count <= 0)
        return 0;
    jpatcher_box_markrefs(x, count, refs);
    std::vector<void *> found;
    for (void *item : linklist_items(x->lines)) {
        auto *l = static_cast<t_jpatchline *>(item);
        bool from = jpatcher_box_checktemp(x, l->box1) != 0;
        bool to = jpatcher_box_checktemp(x, l->box2) != 0;
        // With A and B referenced and cords A to B and B to C, the full search keeps only the
        // first cord and the semi search keeps both.
        if (both ? (from && to) : (from || to))
            found.push_back(l);
    }
    // Popped before the returns below, so that an empty result or a failed allocation still gives
    // the caller its own bit back.
    jpatcher_box_poptemp(x);
    if (found.empty())
        return 0;
    auto n = static_cast<t_atom_long>(found.size());
    // The array passes to the caller; the cords it points to still belong to the patcher.
    auto *av = static_cast<atom *>(sysmem_newptr(n * static_cast<t_atom_long>(sizeof(atom))));
    if (!av)
        return TYX_ERR_OUT_OF_MEMORY;
    for (t_atom_long i = 0; i < n; ++i)
        atom_setobj(av + i, found[static_cast<size_t>(i)]);
    *outcount = n;
    *outatoms = av;
    return 0;
}

} // namespace

t_max_err jpatcher_getfullyconnectedlines(t_jpatcher *x, t_atom_long count, atom *refs,
                                          t_atom_long *outcount, atom **outatoms)
{
    return connected_lines(x, count, refs, true, outcount, outatoms);
}

t_max_err jpatcher_getsemiconnectedlines(t_jpatcher *x, t_atom_long count, atom *refs,
                                         t_atom_long *outcount, atom **outatoms)
{
    return connected_lines(x, count, refs, false, outcount, outatoms);
}
