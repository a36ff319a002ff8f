// Where a box stands in its patcher's list, which is the order the boxes are
// drawn in, back first: the background group at the start, the others in
// front of it.
#include "patcher/box/jbox_attrs.h"
#include "patcher/jbox_internal.h"
#include "patcher/jpatcher_internal.h"
#include "tyx/linklist.h"
#include "tyx/symbols.h"

namespace {

symbol *zorder() { return gensym("zorder"); }

linklist *list_of(t_jbox *b)
{
    t_jpatcher *p = jbox_patcher(b);
    return p ? p->boxes : nullptr;
}

t_atom_long index_of(t_jbox *b)
{
    linklist *l = list_of(b);
    return l ? linklist_objptr2index(l, b) : -1;
}

void moved(t_jbox *b) { jpatcher_boxnotify(jbox_patcher(b), b, zorder()); }

// The box is put back right after, so this must unlink it without freeing it.
void take_out(t_jbox *b) { linklist_chuckobject(list_of(b), b); }

// Puts the box, taken out before, at the index.
void put_at(t_jbox *b, t_atom_long index)
{
    linklist *l = list_of(b);
    // The size is read with the box already out: with four boxes left, index 4 appends.
    if (index >= linklist_getsize(l))
        linklist_append(l, b);
    else
        linklist_insertindex(l, b, index < 0 ? 0 : index);
}

// Highest index within the box's own group: with 3 background boxes out of 8, a background box
// stops at 2, any other at 7.
t_atom_long top_index(t_jbox *b)
{
    t_jpatcher *p = jbox_patcher(b);
    return b->b_background ? jpatcher_getbgcount(p) - 1 : jpatcher_getcount(p) - 1;
}

// With 3 background boxes, another box at 3 stays and one at 4 may go to 3. Testing i first keeps
// a null box, which comes with -1, from being read.
bool can_move_backward(t_jbox *b, t_atom_long i)
{
    return i > 0 && (b->b_background || i > jpatcher_getbgcount(jbox_patcher(b)));
}

} // namespace

t_atom_long jbox_sendtoback(t_jbox *b)
{
    if (!b || index_of(b) < 0)
        return -1;
    take_out(b);
    put_at(b, b->b_background ? 0 : jpatcher_getbgcount(jbox_patcher(b)));
    moved(b);
    return 0;
}

t_atom_long jbox_bringtofront(t_jbox *b)
{
    if (!b || index_of(b) < 0)
        return -1;
    take_out(b);
    if (b->b_background)
        put_at(b, jpatcher_getbgcount(jbox_patcher(b)));
    else
        linklist_append(list_of(b), b);
    moved(b);
    return 0;
}

t_atom_long jbox_orderafter(t_jbox *b, t_jbox *other)
{
    if (!other)
        return jbox_sendtoback(b);
    if (!b || index_of(b) < 0 || jbox_patcher(other) != jbox_patcher(b) || other == b)
        return -1;
    linklist_moveafterobjptr(list_of(b), b, other);
    moved(b);
    return 0;
}

t_atom_long jbox_orderbefore(t_jbox *b, t_jbox *other)
{
    if (!other)
        return jbox_bringtofront(b);
    if (!b || index_of(b) < 0 || jbox_patcher(other) != jbox_patcher(b) || other == b)
        return -1;
    linklist_movebeforeobjptr(list_of(b), b, other);
    moved(b);
    return 0;
}

t_atom_long jbox_orderincrement(t_jbox *b)
{
    void *next = nullptr;
    // A null neighbour must not get through: jbox_orderafter would take it as a request to send
    // the frontmost box to the back.
    if (b && list_of(b) && linklist_next(list_of(b), b, &next) == 0 && next)
        return jbox_orderafter(b, static_cast<t_jbox *>(next));
    return -1;
}

t_atom_long jbox_orderdecrement(t_jbox *b)
{
    void *prev = nullptr;
    if (b && list_of(b) && linklist_prev(list_of(b), b, &prev) == 0 && prev)
        return jbox_orderbefore(b, static_cast<t_jbox *>(prev));
    return -1;
}

t_atom_long jbox_bringforward(t_jbox *b)
{
    t_atom_long i = b ? index_of(b) : -1;
    if (i < 0)
        return 0;
    if (i < top_index(b)) {
        take_out(b);
        // Taking the box out of index 2 slides its neighbour from 3 to 2, so putting it at 3 lands
        // it just in front of that neighbour.
        put_at(b, i + 1);
    }
    moved(b);
    return 0;
}

t_atom_long jbox_sendbackward(t_jbox *b)
{
    t_atom_long i = b ? index_of(b) : -1;
    if (i <= 0)
        return 0; // the box at the back stays, unannounced
    if (can_move_backward(b, i)) {
        take_out(b);
        put_at(b, i - 1);
    }
    // Also reached by a box held in place by the background group behind it, which is announced
    // without having moved.
    moved(b);
    return 0;
}

t_atom_long jbox_canmoveforward(t_jbox *b)
{
    t_atom_long i = b ? index_of(b) : -1;
    return i >= 0 && i < top_index(b) ? 1 : 0;
}

t_atom_long jbox_canmovebackward(t_jbox *b)
{
    t_atom_long i = b ? index_of(b) : -1;
    return can_move_backward(b, i) ? 1 : 0;
}

t_max_err jbox_setbackground(t_jbox *b, t_atom_long flag)
{
    if (!b)
        return -1;
    char v = flag ? 1 : 0;
    if (v == b->b_background)
        return 0;
    // The flag changes before the move because jbox_sendtoback picks the place by it: index 0 for
    // a box joining the background, the background count for one leaving.
    b->b_background = v;
    jbox_sendtoback(b);
    jpatcher_boxnotify(jbox_patcher(b), b, gensym("background"));
    return 0;
}
