// Rearranging boxes by message: their drawing order and the background group,
// their size and place (with the cords of moved boxes), removing them, asking
// each to dump, and scaling every box or its font.
#include <algorithm>
#include <vector>

#include "patcher/accessors_internal.h"
#include "patcher/values/attrvalues.h"
#include "patcher/box/jbox_attrs.h"
#include "patcher/jbox_internal.h"
#include "patcher/jpatcher_internal.h"
#include "patcher/cords/patchcord_internal.h"
#include "patcher/contents/patcher_boxmessages.h"
#include "patcher/cords/patcher_cords.h"
#include "patcher/contents/patcher_marks.h"
#include "patcher/queries/patcher_queries.h"
#include "patcher/record/patcher_parts.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/dispatch.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

namespace {

symbol *sym(const char *s) { return gensym(s); }

// The referenced boxes, in the list's order from the back (or from the
// front), each once.
std::vector<t_jbox *> referenced(t_jpatcher *x, t_atom_long argc, atom *argv, bool fromfront)
{
    std::vector<t_jbox *> out;
    if (!x || argc <= 0 || !argv)
        return out;
    // From here on the boxes carry marks, and the walk below reads the marks and not the atoms.
    // That is why a box referenced twice comes out once, and why the result follows x->boxes
    // whatever order the arguments had. The marks must be popped before returning.
    jpatcher_box_markrefs(x, argc, argv);
    for (void *item : linklist_items(x->boxes))
        if (jpatcher_box_checktemp(x, static_cast<t_jbox *>(item)))
            out.push_back(static_cast<t_jbox *>(item));
    jpatcher_box_poptemp(x);
    if (fromfront)
        std::reverse(out.begin(), out.end());
    return out;
}

// Still a box of the patcher: an operation on one box may free or move
// another.
bool still_in(t_jpatcher *x, t_jbox *b) { return linklist_objptr2index(x->boxes, b) >= 0; }

// Collects the referenced boxes before the first op runs, so op may reorder or shrink x->boxes
// without disturbing the loop. Each box is looked up again just before its turn. Returns 0 even
// when no box matched, so callers that need an error must check their arguments first.
template <typename Op>
t_max_err each_box(t_jpatcher *x, t_atom_long argc, atom *argv, bool fromfront, Op op)
{
    for (t_jbox *b : referenced(x, argc, argv, fromfront))
        if (still_in(x, b))
            op(b);
    return 0;
}

// Limits a scale factor to the range 1 to 10: 0.5 becomes 1, 2.5 stays, 25 becomes 10.
double clamp_factor(double f) { return f < 1 ? 1 : f > 10 ? 10 : f; }

// Reads the three leading atoms of a size or move message: a symbol naming the rectangle, then two
// numbers. The outputs are written only on success, so a caller's initial values survive a
// refusal.
bool read_which(t_atom_long argc, atom *argv, symbol **which, double *a, double *b)
{
    if (argc < 3 || !argv || argv[0].a_type != A_SYM || !tyx::patcher::is_number(argv[1]) ||
        !tyx::patcher::is_number(argv[2]))
        return false;
    *which = atom_getsym(argv);
    // The numbers are taken in single precision, as atoms hold them.
    *a = atom_getfloat(argv + 1);
    *b = atom_getfloat(argv + 2);
    return true;
}

} // namespace

// Works from the back so the moved boxes keep their order among themselves. With A, B, C from the
// back and A and B referenced, A goes to the front first, then B passes it, which leaves C, A, B.
t_max_err jpatcher_bringtofront(t_jpatcher *x, symbol *, t_atom_long argc, atom *argv)
{
    return each_box(x, argc, argv, false, [](t_jbox *b) { jbox_bringtofront(b); });
}

t_max_err jpatcher_bringforward(t_jpatcher *x, symbol *, t_atom_long argc, atom *argv)
{
    return each_box(x, argc, argv, false, [](t_jbox *b) { jbox_bringforward(b); });
}

// The mirror case walks from the front. With A, B, C from the back and B and C referenced, C is
// sent back first, then B goes behind it, which leaves B, C, A.
t_max_err jpatcher_sendtoback(t_jpatcher *x, symbol *, t_atom_long argc, atom *argv)
{
    return each_box(x, argc, argv, true, [](t_jbox *b) { jbox_sendtoback(b); });
}

t_max_err jpatcher_sendbackward(t_jpatcher *x, symbol *, t_atom_long argc, atom *argv)
{
    return each_box(x, argc, argv, true, [](t_jbox *b) { jbox_sendbackward(b); });
}

// The background flag set here is the one jpatcher_hittest reads: while x->bglocked is on, boxes
// that carry it are passed over there.
t_max_err jpatcher_includebg(t_jpatcher *x, symbol *, t_atom_long argc, atom *argv)
{
    return each_box(x, argc, argv, true, [](t_jbox *b) { jbox_set_background(b, 1); });
}

t_max_err jpatcher_excludebg(t_jpatcher *x, symbol *, t_atom_long argc, atom *argv)
{
    return each_box(x, argc, argv, true, [](t_jbox *b) { jbox_set_background(b, 0); });
}

t_max_err jpatcher_sizeboxes(t_jpatcher *x, symbol *, t_atom_long argc, atom *argv)
{
    symbol *which = nullptr;
    double w = 0, h = 0;
    // Four atoms is the least that makes sense: rectangle name, width, height and one box
    // reference.
    if (!x || argc < 4 || !read_which(argc, argv, &which, &w, &h))
        return -1;
    // The references start after the three atoms read_which took. The lambda may capture locals by
    // reference because each_box finishes with it before returning.
    return each_box(x, argc - 3, argv + 3, false,
                    [&](t_jbox *b) { jpatcher_sizebox(x, b, which, w, h); });
}

// Does its own loop and not each_box, because the cords need to know the whole set of moving
// boxes, not just the one at hand.
t_max_err jpatcher_moveboxes(t_jpatcher *x, symbol *, t_atom_long argc, atom *argv)
{
    symbol *which = nullptr;
    double dx = 0, dy = 0;
    if (!x || argc <= 3 || !read_which(argc, argv, &which, &dx, &dy))
        return -1;
    std::vector<t_jbox *> boxes = referenced(x, argc - 3, argv + 3, false);
    // The full set is written out as atoms before the first move, so each jpatcher_offsetlines
    // call gets the same list, including boxes whose turn has not come.
    std::vector<atom> moving(boxes.size());
    for (size_t i = 0; i < boxes.size(); ++i)
        atom_setobj(&moving[i], boxes[i]);
    // Bend points are shifted only for moves of the patching rectangle; a move of another
    // rectangle leaves the cords as they are.
    bool patching = which == sym("patching_rect");
    t_max_err result = 0;
    for (t_jbox *b : boxes) {
        if (!still_in(x, b))
            continue;
        result = jpatcher_movebox(x, b, which, dx, dy);
        if (!patching)
            continue;
        // Bend points of a cord between two moving boxes move with them.
        t_jpatcher_offsetdata data = {b, static_cast<t_atom_long>(moving.size()), moving.data(), dx,
                                      dy};
        for (void *line : linklist_items(x->lines))
            jpatcher_offsetlines(static_cast<t_jpatchline *>(line), &data);
    }
    return result;
}

t_max_err jpatcher_remove(t_jpatcher *x, symbol *, t_atom_long argc, atom *argv)
{
    // A message debugger holding execution would refuse this; there is none
    // in this edition.
    if (!x || argc < 1 || !argv)
        return -1;
    // Deleting one box may take others with it. The still_in test keeps a pointer collected
    // earlier from being deleted a second time.
    for (t_jbox *b : referenced(x, argc, argv, false))
        if (still_in(x, b))
            jpatcher_deleteobj(x, b);
    return 0;
}

void jpatcher_dumpboxes(t_jpatcher *x)
{
    static symbol *const s_dump = sym("dump");
    if (!x)
        return;
    // linklist_items hands back a vector, so a dump method that removes boxes does not break the
    // loop; the test below skips those that have gone.
    for (void *item : linklist_items(x->boxes)) {
        auto *b = static_cast<t_jbox *>(item);
        if (!still_in(x, b))
            continue;
        // The box answers for itself, else its object does.
        if (my_object_getmethod(b, s_dump))
            object_method_typed(b, s_dump, 0, nullptr, nullptr);
        else if (b->b_object && b->b_object != &b->b_ob && my_object_getmethod(b->b_object, s_dump))
            object_method_typed(b->b_object, s_dump, 0, nullptr, nullptr);
    }
}

// The factor is absolute, not relative to the current size. At scale 2 a call with 3 multiplies by
// 1.5, so a width of 100 becomes 150, and repeating the call multiplies by 1.
void jpatcher_scale(t_jpatcher *x, double factor)
{
    // Written as a negated comparison so that zero, negative and NaN scales are all turned away
    // before the division below.
    if (!x || !(x->scale > 0))
        return;
    double f = clamp_factor(factor);
    double by = f / x->scale;
    for (void *item : linklist_items(x->boxes)) {
        auto *b = static_cast<t_jbox *>(item);
        for (const char *which : {"patching_rect", "presentation_rect"}) {
            t_rect r;
            if (jbox_get_rect_for_sym(b, sym(which), &r) != 0)
                continue;
            // Position is scaled along with size, so the gaps between boxes grow in proportion and
            // the layout spreads out from the origin.
            r = {r.x * by, r.y * by, r.width * by, r.height * by};
            jbox_set_rect_for_sym(b, sym(which), &r);
        }
    }
    // Stores the clamped value, the one really applied. Keeping the raw factor would make the next
    // call's ratio wrong: after a request for 25, the boxes stand at 10.
    x->scale = f;
}

// Follows the same absolute scheme as jpatcher_scale but keeps its own factor in x->fontscale, so
// the two can be changed independently. A size of 12 at font scale 1 becomes 18 for a factor of
// 1.5.
void jpatcher_scalefonts(t_jpatcher *x, double factor)
{
    if (!x || !(x->fontscale > 0))
        return;
    double f = clamp_factor(factor);
    double by = f / x->fontscale;
    for (void *item : linklist_items(x->boxes)) {
        auto *b = static_cast<t_jbox *>(item);
        // The size as it stands is scaled, not read again as an older
        // file's size would be.
        if (!object_attr_get(b, sym("fontsize")))
            continue;
        b->b_fontsize *= by;
        // The size was written straight into the field, so the box has to be told afterwards;
        // calling this before the multiplication would announce the old size.
        jbox_fontchanged(b);
    }
    x->fontscale = f;
}

void jpatcher_addarrangemessages(mclass *c)
{
    // This scoped object lives until the end of the function and so spans the registrations below;
    // it has to stay ahead of them.
    undocumented_messages u(c);
    // The argument types must agree with the C signatures: A_GIMME methods take a symbol, a count
    // and atoms, while A_CANT marks one reached from C code with its own parameters.
    class_addmethod(c, TYX_METHOD(jpatcher_scale), "scale", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(jpatcher_scalefonts), "scalefonts", A_FLOAT, 0);
    class_addmethod(c, TYX_METHOD(jpatcher_moveboxes), "moveboxes", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(jpatcher_sizeboxes), "sizeboxes", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(jpatcher_remove), "remove", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(jpatcher_bringtofront), "bringtofront", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(jpatcher_sendtoback), "sendtoback", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(jpatcher_bringforward), "bringforward", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(jpatcher_sendbackward), "sendbackward", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(jpatcher_includebg), "includebg", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(jpatcher_excludebg), "excludebg", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(jpatcher_dumpboxes), "dumpboxes", 0);
}
