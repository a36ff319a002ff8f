// Temporary marks of boxes and cords, and the references that name them.
#include "patcher/patcher_marks.h"

#include <cstdint>

#include "kernel/objects/obex_internal.h"
#include "patcher/jbox_internal.h"
#include "patcher/jpatcher_internal.h"
#include "patcher/patchcord_internal.h"
#include "patcher/patcher_cords.h"
#include "tyx/atoms.h"
#include "tyx/classes.h"
#include "tyx/dictionary.h"
#include "tyx/obex.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

namespace {

// Boxes carry one mark bit per nesting level, while cords carry a single flag without levels. The
// patcher's tempbit holds the bit of the current level: a caller pushes a level, clears it, marks
// and checks boxes, then pops it. References arrive as atoms and go through jpatcher_boxfromatom
// and jpatcher_objectformoniker, which turn ids and describing dictionaries into live objects.
// Those two lookups need no pushed level.
symbol *sym(const char *s) { return gensym(s); }

// The bit as an unsigned word: a 33rd nested push runs out of bits (the
// bit becomes 0 and marks nothing) rather than overflowing.
uint32_t bit_of(const t_jpatcher *x) { return static_cast<uint32_t>(x->tempbit); }

void set_bit(t_jpatcher *x, uint32_t bit) { x->tempbit = static_cast<t_atom_long>(bit); }

bool is_dictionary(void *o) { return object_classname(o) == sym("dictionary"); }

// The box of this patcher a reference names, or null.
t_jbox *box_named(t_jpatcher *x, const atom *a)
{
    // A reference may also lead to a cord or to the object inside a box, hence the step through
    // jpatcher_asbox. A box of another patcher is refused, since its b_tempmarks follows that
    // patcher's own levels.
    t_jbox *b = jpatcher_asbox(jpatcher_boxfromatom(x, a));
    return b && jbox_patcher(b) == x ? b : nullptr;
}

} // namespace

// The bit goes 0, 1, 2, 4 and so on. No box is touched, so marks left from an earlier use of the
// same level still count until jpatcher_box_cleartemp runs.
void jpatcher_box_pushtemp(t_jpatcher *x)
{
    if (x)
        set_bit(x, bit_of(x) ? bit_of(x) << 1 : 1u);
}

// Going from 4 back to 2 makes the outer level's marks current again, unchanged. From 1 it falls
// to 0, where no level is open.
void jpatcher_box_poptemp(t_jpatcher *x)
{
    if (x)
        set_bit(x, bit_of(x) >> 1);
}

void jpatcher_box_settemp(t_jpatcher *x, t_jbox *b, t_atom_long on)
{
    if (!x || !b)
        return;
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

// Takes away the current level's bit alone, so the marks of outer levels stay.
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
    if (!bit_of(x)) {
        object_bug(x, "%s", "jpatcher_box_marktemp: not inside jpatcher_box_pushtemp!");
        return;
    }
    // An atom that names no box of this patcher gives null, which jpatcher_box_settemp passes
    // over.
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

void jpatcher_patchline_marktemp(t_jpatcher *x, t_atom_long argc, atom *argv)
{
    if (!x || !x->lines)
        return;
    for (t_atom_long i = 0; i < argc && argv; ++i) {
        if (argv[i].a_type != A_OBJ)
            continue;
        void *o = jpatcher_objectformoniker(x, atom_getobj(argv + i));
        // The list is asked because jpatcher_objectformoniker hands back a live object as it is,
        // whichever patcher it belongs to.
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
    if (!is_dictionary(o))
        return o;
    auto *d = static_cast<dictionary *>(o);
    symbol *type = nullptr;
    if (dictionary_getsym(d, sym("type"), &type) != 0 || !type)
        return nullptr;
    if (type == sym("jbox")) {
        symbol *id = nullptr;
        t_atom_long first = 0;
        if (dictionary_getsym(d, sym("id"), &id) != 0 || !id)
            return nullptr;
        t_jbox *b = jpatcher_getboxfromid(x, id);
        dictionary_getdeflong(d, sym("isfirstin"), &first, 0);
        // A nonzero isfirstin asks for the object inside the box instead of the box itself.
        return b && first ? static_cast<void *>(b->b_object) : b;
    }
    if (type == sym("jpatchline")) {
        symbol *from = nullptr, *to = nullptr;
        t_atom_long outletnum = 0, inletnum = 0;
        // The numbers have no default: 0 is a valid outlet or inlet, so a missing key must not
        // pass for it.
        if (dictionary_getsym(d, sym("box1"), &from) != 0 ||
            dictionary_getsym(d, sym("box2"), &to) != 0 ||
            dictionary_getlong(d, sym("outletnum"), &outletnum) != 0 ||
            dictionary_getlong(d, sym("inletnum"), &inletnum) != 0)
            return nullptr;
        t_jbox *src = jpatcher_getboxfromid(x, from);
        t_jbox *dst = jpatcher_getboxfromid(x, to);
        return src && dst ? jpatcher_getpatchline(x, src, outletnum, dst, inletnum) : nullptr;
    }
    return nullptr;
}
