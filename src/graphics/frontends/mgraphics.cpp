// The mgraphics object: its class and attributes, the table of drawing
// messages, relative coordinates and the queries that answer values.
#include "graphics/frontends/mgraphics_internal.h"

#include <cstddef>
#include <cstring>

#include "graphics/context/group_internal.h"
#include "graphics/frontends/frontend_hooks.h"
#include "graphics/objects/live_internal.h"
#include "graphics/putback.h"
#include "platform/putback.h"
#include "tyx/atomarray.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/jpath.h"
#include "tyx/obex.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

namespace {

// The size of the argument buffer in mgraphics_call_jgraphics_method. No row may have a larger
// count; ovalarc, curve_to, rel_curve_to and rectangle_rounded use all six.
constexpr int k_max_args = 6;

using drawing_op = void (*)(t_jgraphics *g, const double *a);

// One drawing message: its selector, the operation, the conversion of each
// argument from relative coordinates ('x' a horizontal position, 'y' a
// vertical one, 'l' a length, '.' unchanged; null: the numbers pass
// unchanged), how many numbers it takes and whether it fills after.
struct drawing_row {
    const char *selector;
    drawing_op op;
    const char *conversion;
    // Also the least number of arguments a message must bring; extra ones are ignored.
    int count;
    // Takes effect only while the object's autofill is on.
    bool fill_after;
};

// Wraps a call in a lambda without captures, which converts to the plain function pointer
// drawing_op. The cast to void keeps operations that take no numbers from warning about an unused
// parameter.
#define OP(body)                                                                                   \
    [](t_jgraphics *g, const double *a) {                                                          \
        (void)a;                                                                                   \
        body;                                                                                      \
    }

// The order is the order of registration in mgraphics_initclass, which also places the queries
// after the rows path_roundcorners, rotate and fill_preserve. Renaming or removing one of those
// three rows would leave its queries unregistered.
const drawing_row k_rows[] = {
    {"new_path", OP(jgraphics_new_path(g)), nullptr, 0, false},
    {"close_path", OP(jgraphics_close_path(g)), nullptr, 0, false},
    {"path_roundcorners", OP(jgraphics_path_roundcorners(g, a[0])), "l", 1, false},
    {"arc", OP(jgraphics_arc(g, a[0], a[1], a[2], a[3], a[4])), "xyl..", 5, false},
    {"ovalarc", OP(jgraphics_ovalarc(g, a[0], a[1], a[2], a[3], a[4], a[5])), "xyll..", 6, false},
    {"arc_negative", OP(jgraphics_arc_negative(g, a[0], a[1], a[2], a[3], a[4])), "xyl..", 5,
     false},
    {"curve_to", OP(jgraphics_curve_to(g, a[0], a[1], a[2], a[3], a[4], a[5])), "xyxyxy", 6, false},
    {"rel_curve_to", OP(jgraphics_rel_curve_to(g, a[0], a[1], a[2], a[3], a[4], a[5])), "llllll", 6,
     false},
    {"line_to", OP(jgraphics_line_to(g, a[0], a[1])), "xy", 2, false},
    {"rel_line_to", OP(jgraphics_rel_line_to(g, a[0], a[1])), "ll", 2, false},
    {"move_to", OP(jgraphics_move_to(g, a[0], a[1])), "xy", 2, false},
    {"rel_move_to", OP(jgraphics_rel_move_to(g, a[0], a[1])), "ll", 2, false},
    {"rectangle", OP(jgraphics_rectangle(g, a[0], a[1], a[2], a[3])), "xyll", 4, true},
    {"rectangle_rounded", OP(jgraphics_rectangle_rounded(g, a[0], a[1], a[2], a[3], a[4], a[5])),
     "xyllll", 6, true},
    {"ellipse", OP(jgraphics_ellipse(g, a[0], a[1], a[2], a[3])), "xyll", 4, true},
    {"translate", OP(jgraphics_translate(g, a[0], a[1])), "ll", 2, false},
    {"scale", OP(jgraphics_scale(g, a[0], a[1])), nullptr, 2, false},
    {"rotate", OP(jgraphics_rotate(g, a[0])), nullptr, 1, false},
    {"save", OP(jgraphics_save(g)), nullptr, 0, false},
    {"restore", OP(jgraphics_restore(g)), nullptr, 0, false},
    {"push_group", OP(jgraphics_push_group(g)), nullptr, 0, false},
    {"pop_group_to_source", OP(jgraphics_pop_group_to_source(g)), nullptr, 0, false},
    {"set_source_rgba", OP(jgraphics_set_source_rgba(g, a[0], a[1], a[2], a[3])), nullptr, 4,
     false},
    {"set_source_rgb", OP(jgraphics_set_source_rgb(g, a[0], a[1], a[2])), nullptr, 3, false},
    {"scale_source_rgba", OP(jgraphics_scale_source_rgba(g, a[0], a[1], a[2], a[3])), nullptr, 4,
     false},
    {"translate_source_rgba", OP(jgraphics_translate_source_rgba(g, a[0], a[1], a[2], a[3])),
     nullptr, 4, false},
    {"set_line_width", OP(jgraphics_set_line_width(g, a[0])), "l", 1, false},
    {"fill", OP(jgraphics_fill(g)), nullptr, 0, false},
    {"fill_preserve", OP(jgraphics_fill_preserve(g)), nullptr, 0, false},
    {"paint", OP(jgraphics_paint(g)), nullptr, 0, false},
    {"paint_with_alpha", OP(jgraphics_paint_with_alpha(g, a[0])), nullptr, 1, false},
    {"stroke", OP(jgraphics_stroke(g)), nullptr, 0, false},
    {"stroke_preserve", OP(jgraphics_stroke_preserve(g)), nullptr, 0, false},
};

#undef OP

struct mgraphics_class_state {
    // Null until mgraphics_initclass has registered the class; until then mgraphics_new makes no
    // object.
    mclass *cls = nullptr;
} g_mgraphics;

// Finds the row by comparing names, one after the other. A null symbol or an unknown name gives
// null, which the caller takes as nothing to do.
const drawing_row *mgraphics_lookup_jgraphics_method_info(symbol *s)
{
    for (const drawing_row &r : k_rows)
        if (s && std::strcmp(s->s_name, r.selector) == 0)
            return &r;
    return nullptr;
}

// Relative coordinates need a height: with 0 every conversion would divide
// by it or collapse the area to a point.
bool relative_ok(t_mgraphics *x)
{
    // Only the height is tested because both axes are scaled by half the height; a width of 0 does
    // no harm to the arithmetic.
    if (x->size[1] != 0)
        return true;
    error("mgraphics: relative coordinates need a size with a height");
    return false;
}

// Relative x is 0 in the middle and counts in half heights. With a size of 200 by 100, 0 gives
// 100, 1 gives 150 and the left edge is -2.
double horz_to_absolute(const t_mgraphics *x, double v)
{
    return x->size[0] / 2.0 + v * x->size[1] / 2.0;
}
// Relative y runs upwards from -1 at the bottom to 1 at the top: with a height of 100, 1 gives 0,
// 0 gives 50 and -1 gives 100.
double vert_to_absolute(const t_mgraphics *x, double v) { return (1 - v) * x->size[1] / 2.0; }
// A length is only scaled, with no shift of origin and no flip: 0.5 at a height of 100 gives 25.
double scale_to_absolute(const t_mgraphics *x, double v) { return v * x->size[1] / 2.0; }
// Undoes horz_to_absolute: at 200 by 100, 150 gives 3 - 2 = 1. The cast keeps the ratio of width
// to height from being cut to a whole number.
double horz_to_relative(const t_mgraphics *x, double v)
{
    return 2 * v / x->size[1] - double(x->size[0]) / x->size[1];
}
// Undoes vert_to_absolute: at a height of 100, 25 gives 0.5.
double vert_to_relative(const t_mgraphics *x, double v) { return 1 - 2 * v / x->size[1]; }

void convert(const t_mgraphics *x, const char *conversion, double *a, int n)
{
    // Stops at whichever ends first, the numbers or the conversion string, and changes the array
    // in place. For arc, "xyl.." converts the centre and the radius and leaves the two angles
    // alone.
    for (int i = 0; i < n && conversion[i]; i++) {
        switch (conversion[i]) {
        case 'x':
            a[i] = horz_to_absolute(x, a[i]);
            break;
        case 'y':
            a[i] = vert_to_absolute(x, a[i]);
            break;
        case 'l':
            a[i] = scale_to_absolute(x, a[i]);
            break;
        default:
            break;
        }
    }
}

// Each number through the atom's float, as a message carries it.
void mgraphics_doubles_from_atoms(t_atom_long argc, const atom *argv, double *out, int n)
{
    // Missing arguments become 0, and argv is not touched beyond argc. Going through float means a
    // value such as 0.1 arrives with float precision.
    for (int i = 0; i < n; i++)
        out[i] = i < argc ? double(atom_getfloat(argv + i)) : 0;
}

void *mgraphics_new(symbol *, t_atom_long argc, atom *argv)
{
    auto *x = static_cast<t_mgraphics *>(g_mgraphics.cls ? object_alloc(g_mgraphics.cls) : nullptr);
    if (!x)
        return nullptr;
    x->autosketch = 1;
    x->autopaint = 0;
    x->autofill = 0;
    x->relative_coords = 0;
    x->jgraphics = nullptr;
    x->jgraphics_serial = 0;
    // The first argument is the object to redraw. The pointer is only kept, and it may be null, in
    // which case a redraw does nothing.
    x->owner = argc > 0 && argv ? static_cast<object *>(atom_getobj(argv)) : nullptr;
    // Until the size attribute is set, the height is 0 and relative_ok turns relative coordinates
    // down.
    x->size[0] = x->size[1] = 0;
    return x;
}

// The context and the owner belong to others.
void mgraphics_free(t_mgraphics *) {}

// Setter of the jgraphics attribute. It records the context's serial next to the pointer, and
// mgraphics_context compares the two later; writing the field directly would leave them out of
// step.
t_max_err jgraphics_set(t_mgraphics *x, void *, t_atom_long argc, atom *argv)
{
    auto *g = argc > 0 && argv ? static_cast<t_jgraphics *>(atom_getobj(argv)) : nullptr;
    // Only a context alive now is taken; anything else leaves none.
    x->jgraphics_serial = g ? tyx::graphics::live_context_serial(g) : 0;
    x->jgraphics = x->jgraphics_serial ? g : nullptr;
    return 0;
}

// Swaps the defaults that mgraphics_new set for autosketch and autopaint.
void mgraphics_init(t_mgraphics *x)
{
    x->autosketch = 0;
    x->autopaint = 1;
}

// Goes through the front ends' hook, so nothing happens while the model has registered none.
void mgraphics_redraw(t_mgraphics *x) { tyx::graphics::frontend_redraw(x->owner); }

// The one method behind all the rows. The selector it was called with picks the row; then come the
// argument check, the context, the conversion and the operation.
void mgraphics_call_jgraphics_method(t_mgraphics *x, symbol *s, t_atom_long argc, atom *argv)
{
    const drawing_row *row = mgraphics_lookup_jgraphics_method_info(s);
    if (!row)
        return;
    if (argc < row->count) {
        error("mgraphics: not enough arguments for %s", s->s_name);
        return;
    }
    // Asked for afresh on each message, since the context may have been freed since the last one.
    t_jgraphics *g = mgraphics_context(x);
    if (!g) {
        error("mgraphics: no jgraphics context");
        return;
    }
    double a[k_max_args] = {};
    mgraphics_doubles_from_atoms(argc, argv, a, row->count);
    // Rows without a conversion, such as scale, rotate and the colours, work in relative mode even
    // when no size is set.
    if (x->relative_coords && row->conversion) {
        if (!relative_ok(x))
            return;
        convert(x, row->conversion, a, row->count);
    }
    row->op(g, a);
    // Applies to rectangle, rectangle_rounded and ellipse, the only rows marked for it.
    if (row->fill_after && x->autofill)
        jgraphics_fill(g);
}

// Puts the values as float atoms in an atom array into the return atom,
// when there is one; the caller owns the array.
t_max_err reply(atom *rv, const double *v, int n)
{
    // With nowhere to put the answer no array is made, so none is left without an owner.
    if (!rv)
        return 0;
    // Holds at most four values, as many as fill_extents answers; a larger n would run past the
    // end.
    atom out[4];
    for (int i = 0; i < n; i++)
        atom_setfloat(out + i, static_cast<float>(v[i]));
    atom_setobj(rv, atomarray_new(n, out));
    return 0;
}

// Converts the points of a reply (x, y pairs) to relative coordinates when
// asked; false when they cannot be.
bool reply_points(t_mgraphics *x, double *v, int n, atom *rv)
{
    if (x->relative_coords) {
        if (!relative_ok(x))
            return false;
        // Walks x, y pairs, so the four values of fill_extents are converted as two points.
        // Because relative y runs upwards, the smaller absolute y becomes the larger relative one.
        for (int i = 0; i + 1 < n; i += 2) {
            v[i] = horz_to_relative(x, v[i]);
            v[i + 1] = vert_to_relative(x, v[i + 1]);
        }
    }
    reply(rv, v, n);
    return true;
}

t_max_err get_current_point(t_mgraphics *x, symbol *, t_atom_long, atom *, atom *rv)
{
    double v[2] = {0, 0};
    t_jgraphics *g = mgraphics_context(x);
    // Having no context is not an error for this query: it answers zeros and returns 0.
    if (!g)
        return reply(rv, v, 2); // zeros, nothing to convert
    jgraphics_get_current_point(g, v, v + 1);
    // Fails only when relative coordinates are on and the size has no height; the return atom is
    // then left unset.
    return reply_points(x, v, 2, rv) ? 0 : -1;
}

// The point of the first two arguments (missing ones 0), read as relative
// coordinates when the object uses them, carried through the context's
// user-to-device transform or its inverse.
t_max_err transform_point(t_mgraphics *x, t_atom_long argc, atom *argv, atom *rv, bool to_device)
{
    double v[2];
    mgraphics_doubles_from_atoms(argc, argv, v, 2);
    t_jgraphics *g = mgraphics_context(x);
    // Without a context the point goes back as it came, still in the coordinates the caller used.
    if (!g)
        return reply(rv, v, 2);
    // Converts in before the transform, and reply_points converts out after it. At 200 by 100 with
    // an identity matrix, (1, 0) becomes (150, 50) and comes back as (1, 0).
    if (x->relative_coords) {
        if (!relative_ok(x))
            return -1;
        v[0] = horz_to_absolute(x, v[0]);
        v[1] = vert_to_absolute(x, v[1]);
    }
    if (to_device)
        jgraphics_user_to_device(g, v, v + 1);
    else
        jgraphics_device_to_user(g, v, v + 1);
    return reply_points(x, v, 2, rv) ? 0 : -1;
}

t_max_err user_to_device(t_mgraphics *x, symbol *, t_atom_long argc, atom *argv, atom *rv)
{
    return transform_point(x, argc, argv, rv, true);
}

t_max_err device_to_user(t_mgraphics *x, symbol *, t_atom_long argc, atom *argv, atom *rv)
{
    return transform_point(x, argc, argv, rv, false);
}

t_max_err fill_extents(t_mgraphics *x, symbol *, t_atom_long, atom *, atom *rv)
{
    double v[4] = {0, 0, 0, 0};
    t_jgraphics *g = mgraphics_context(x);
    // As in get_current_point, no context gives zeros, here four of them, without conversion.
    if (!g)
        return reply(rv, v, 4);
    jgraphics_fill_extents(g, v, v + 1, v + 2, v + 3);
    return reply_points(x, v, 4, rv) ? 0 : -1;
}

t_max_err in_fill(t_mgraphics *x, symbol *, t_atom_long argc, atom *argv, atom *rv)
{
    // Both coordinates are required here, unlike in transform_point, where missing ones count as
    // 0.
    if (argc < 2) {
        error("mgraphics: in_fill needs x and y args");
        return -1;
    }
    t_jgraphics *g = mgraphics_context(x);
    // Fails without a context, where the other queries still give an answer.
    if (!g)
        return -1;
    double v[2];
    mgraphics_doubles_from_atoms(argc, argv, v, 2);
    if (x->relative_coords) {
        if (!relative_ok(x))
            return -1;
        v[0] = horz_to_absolute(x, v[0]);
        v[1] = vert_to_absolute(x, v[1]);
    }
    const int inside = jgraphics_in_fill(g, v[0], v[1]);
    // The answer is a single integer atom, not an atom array as in the other queries.
    if (rv)
        atom_setlong(rv, inside);
    return 0;
}

// Methods added this way receive the return atom as their last argument, which is why the queries
// share one signature, unused parameters included.
void add_query(mclass *c, method m, const char *name)
{
    class_addmethod(c, m, name, A_GIMMEBACK, 0);
}

} // namespace

t_jgraphics *mgraphics_context(t_mgraphics *x)
{
    // The address alone does not prove that the context is the same one, since a later context may
    // be allocated where a freed one was. The serial recorded by jgraphics_set must still match;
    // otherwise the pointer is forgotten, and later calls find null at once.
    if (x->jgraphics && tyx::graphics::live_context_serial(x->jgraphics) != x->jgraphics_serial) {
        x->jgraphics = nullptr;
        x->jgraphics_serial = 0;
    }
    return x->jgraphics;
}

void mgraphics_putback() { tyx::putback(g_mgraphics); }

void mgraphics_initclass(void)
{
    // A second call finds the class and leaves it alone.
    if (g_mgraphics.cls)
        return;
    mclass *c = class_new("mgraphics", TYX_METHOD(mgraphics_new), TYX_METHOD(mgraphics_free),
                          sizeof(t_mgraphics), nullptr, A_GIMME, 0);
    if (!c)
        return;
    class_obexoffset_set(c, offsetof(t_mgraphics, obex));
    // Casts a field's offset to the integer type the attribute calls take.
    auto at = [](size_t o) { return static_cast<t_atom_long>(o); };
    symbol *l = gensym("long");
    class_addattr(c, attr_offset_new("autosketch", l, 0, nullptr, nullptr,
                                     at(offsetof(t_mgraphics, autosketch))));
    class_addattr(c, attr_offset_new("autopaint", l, 0, nullptr, nullptr,
                                     at(offsetof(t_mgraphics, autopaint))));
    class_addattr(c, attr_offset_new("autofill", l, 0, nullptr, nullptr,
                                     at(offsetof(t_mgraphics, autofill))));
    class_addattr(c, attr_offset_new("relative_coords", l, 0, nullptr, nullptr,
                                     at(offsetof(t_mgraphics, relative_coords))));
    // Two longs, the width and then the height, as the coordinate conversions read them.
    class_addattr(c, attr_offset_array_new("size", l, 2, 0, nullptr, nullptr, 0,
                                           at(offsetof(t_mgraphics, size))));
    // The only attribute here with a setter of its own; the others name none.
    class_addattr(c,
                  attr_offset_new("jgraphics", gensym("object"), 0, nullptr,
                                  TYX_METHOD(jgraphics_set), at(offsetof(t_mgraphics, jgraphics))));
    class_addmethod(c, TYX_METHOD(mgraphics_init), "init", 0);
    for (const drawing_row &r : k_rows) {
        // The rows share one method, and A_GIMME hands it the selector it needs to find its row
        // again.
        class_addmethod(c, TYX_METHOD(mgraphics_call_jgraphics_method), r.selector, A_GIMME, 0);
        // The queries stand among the rows, as the messages are listed.
        if (std::strcmp(r.selector, "path_roundcorners") == 0)
            add_query(c, TYX_METHOD(get_current_point), "get_current_point");
        else if (std::strcmp(r.selector, "rotate") == 0) {
            add_query(c, TYX_METHOD(user_to_device), "user_to_device");
            add_query(c, TYX_METHOD(device_to_user), "device_to_user");
        } else if (std::strcmp(r.selector, "fill_preserve") == 0) {
            add_query(c, TYX_METHOD(in_fill), "in_fill");
            add_query(c, TYX_METHOD(fill_extents), "fill_extents");
        }
    }
    class_addmethod(c, TYX_METHOD(mgraphics_redraw), "redraw", 0);
    // When registration fails the class is freed and g_mgraphics.cls stays null, so mgraphics_new
    // keeps answering null and a later call may try again.
    if (class_register(gensym("nobox"), c) != 0) {
        class_free(c);
        return;
    }
    gensym("atomarray");
    // Stored last, once the class is complete and registered, because a non-null pointer is what
    // lets mgraphics_new allocate objects.
    g_mgraphics.cls = c;
}
