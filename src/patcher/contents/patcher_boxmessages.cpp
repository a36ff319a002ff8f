// The patcher's small operations on its boxes: moving and sizing a box by a
// rectangle's name, snapping points to the grid, sending a box or its object
// a message made of atoms, matching a box's text, checking scripting
// arguments, and giving or taking scripting names.
#include <cmath>
#include <cstdarg>

#include "patcher/jbox_internal.h"
#include "patcher/jpatcher_internal.h"
#include "patcher/contents/patcher_boxmessages.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/binbuf.h"
#include "tyx/dispatch.h"
#include "tyx/symbols.h"

namespace {

symbol *sym(const char *s) { return gensym(s); }

double snap(double v, double g)
{
    // A grid of 0 would make fmod return NaN, so such a grid leaves the value as it is.
    if (g <= 0)
        return v;
    // Half a grid is added away from 0, and taking off the fmod remainder, which has the sign of
    // w, then cuts back toward 0. With a grid of 15, 22 becomes 29.5 and ends at 15, 23 becomes
    // 30.5 and ends at 30, and -23 ends at -30.
    double w = v > 0 ? v + g / 2 : v - g / 2;
    return w - std::fmod(w, g);
}

// A message made of atoms: a number alone is "int" or "float", with more
// atoms "list"; a symbol is the selector of the rest; nothing else sends.
void send_atoms(void *to, t_atom_long argc, atom *argv)
{
    if (!to || argc < 1 || !argv)
        return;
    switch (argv[0].a_type) {
    case A_LONG:
        object_method_typed(to, sym(argc == 1 ? "int" : "list"), argc, argv, nullptr);
        break;
    case A_FLOAT:
        object_method_typed(to, sym(argc == 1 ? "float" : "list"), argc, argv, nullptr);
        break;
    case A_SYM:
        // The selector is not passed as an argument, so a symbol alone sends its message with an
        // argc of 0.
        object_method_typed(to, atom_getsym(argv), argc - 1, argv + 1, nullptr);
        break;
    default:
        break;
    }
}

} // namespace

t_max_err jpatcher_movebox(t_jpatcher *, t_jbox *b, symbol *which, double dx, double dy)
{
    t_rect r = {0, 0, 0, 0};
    // A rectangle that cannot be read returns its error here, before anything is set on the box.
    if (t_max_err err = jbox_get_rect_for_sym(b, which, &r))
        return err;
    r.x += dx;
    r.y += dy;
    return jbox_set_rect_for_sym(b, which, &r);
}

t_max_err jpatcher_sizebox(t_jpatcher *, t_jbox *b, symbol *which, double dw, double dh)
{
    t_rect r = {0, 0, 0, 0};
    if (t_max_err err = jbox_get_rect_for_sym(b, which, &r))
        return err;
    // The deltas are added to the present size and may be negative; the sum goes to the setter
    // without a limit applied here.
    r.width += dw;
    r.height += dh;
    return jbox_set_rect_for_sym(b, which, &r);
}

void jpatcher_snappointtogrid(t_jpatcher *x, double *px, double *py)
{
    if (!x)
        return;
    // Either pointer may be null, so one axis can be snapped alone.
    if (px)
        *px = snap(*px, x->gridsize[0]);
    if (py)
        *py = snap(*py, x->gridsize[1]);
}

void jpatcher_sendbox(t_jpatcher *, t_jbox *b, t_atom_long argc, atom *argv)
{
    send_atoms(b, argc, argv);
}

void jpatcher_sendobj(t_jpatcher *, t_jbox *b, t_atom_long argc, atom *argv)
{
    // A box that holds no separate object gets the message itself.
    if (b)
        send_atoms(b->b_object ? static_cast<void *>(b->b_object) : b, argc, argv);
}

t_atom_long jpatcher_atombuf_match(t_atombuf *text, t_atom_long argc, atom *argv)
{
    // The counts must agree before the loop, which indexes both arrays by argc. Two empty lists
    // match, even with a null argv.
    if (!text || text->a_argc != argc || (argc > 0 && !argv))
        return 0;
    for (t_atom_long i = 0; i < argc; ++i) {
        const atom &a = text->a_argv[i];
        const atom &b = argv[i];
        // Kinds are not converted: the int 1 does not match the float 1.0.
        if (a.a_type != b.a_type)
            return 0;
        bool same = false;
        switch (a.a_type) {
        case A_LONG:
            same = a.a_w.w_long == b.a_w.w_long;
            break;
        case A_FLOAT:
            same = a.a_w.w_float == b.a_w.w_float;
            break;
        case A_SYM:
            // Symbols are interned, so equal names are the same pointer.
            same = a.a_w.w_sym == b.a_w.w_sym;
            break;
        default:
            same = a.a_w.w_obj == b.a_w.w_obj;
            break;
        }
        if (!same)
            return 0;
    }
    return 1;
}

t_atom_long jpatcher_script_validate_args(t_atom_long argc, atom *argv, t_atom_long n, ...)
{
    // Atoms past the first n are not looked at: with n of 2, three atoms pass if the first two
    // fit.
    if (n < 0 || argc < n || (n > 0 && !argv))
        return 0;
    va_list types;
    va_start(types, n);
    t_atom_long ok = 1;
    for (t_atom_long i = 0; i < n; ++i)
        if (argv[i].a_type != va_arg(types, int)) {
            // The loop is left by break, not by return, so that va_end is still reached.
            ok = 0;
            break;
        }
    va_end(types);
    return ok;
}

void jpatcher_forceboxname(t_jpatcher *x, t_jbox *b, symbol *name)
{
    if (!x || !b || !name)
        return;
    // The present holder gives up the name before b takes it, so two boxes do not claim it at
    // once. When b already has the name, this step is passed over.
    if (t_jbox *other = jpatcher_getnamedbox(x, name); other && other != b)
        object_attr_setsym(other, sym("varname"), sym(""));
    object_attr_setsym(b, sym("varname"), name);
}

void jpatcher_deleteboxname(t_jpatcher *, t_jbox *b)
{
    if (b)
        object_attr_setsym(b, sym("varname"), sym(""));
}
