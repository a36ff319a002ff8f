// The graphics demonstration box: its class, its messages, painting the
// background and the sample, and reading images and SVG documents.
#include <cmath>
#include <cstddef>
#include <cstring>
#include <strings.h>

#include "boxes/putback.h"
#include "boxes/tester/tester_internal.h"
#include "patcher/builtins_internal.h"
#include "tyx/atoms.h"
#include "tyx/classes.h"
#include "tyx/defer.h"
#include "tyx/dialogs.h"
#include "tyx/dictionary.h"
#include "tyx/jmouse.h"
#include "tyx/jpath.h"
#include "tyx/jsurface.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/path.h"
#include "tyx/symbols.h"

namespace {

constexpr double k_pi = 3.14159265358979323846;

// The class pointer stays null until jgraphics_tester_initclass has finished, and tester_new makes
// no box while it is null.
struct tester_class_state {
    mclass *cls = nullptr;
} g_tester;

void redraw(t_jgraphics_tester *x) { jbox_redraw(&x->j_box); }

// A missing argument takes the default, so messages may leave out their last values.
double arg_float(t_atom_long argc, const atom *argv, t_atom_long i, double otherwise)
{
    return i < argc ? double(atom_getfloat(argv + i)) : otherwise;
}

// The pointer is cleared after the release, so calling this again before a new pattern is made
// does nothing.
void drop_pattern(t_jgraphics_tester *x)
{
    if (x->pattern)
        jgraphics_pattern_destroy(x->pattern);
    x->pattern = nullptr;
}

// Makes the gradient anew from the stored points, radii and stops, so setpattern and addcolorstop
// may come in either order. With fewer than two stops the box is left without a pattern: after
// "setpattern linear", the first stop still shows nothing and the second brings the gradient.
void rebuild_gradient(t_jgraphics_tester *x)
{
    drop_pattern(x);
    if (x->stop_count < 2)
        return;
    x->pattern = x->radial
                     ? jgraphics_pattern_create_radial(x->x1, x->y1, x->r1, x->x2, x->y2, x->r2)
                     : jgraphics_pattern_create_linear(x->x1, x->y1, x->x2, x->y2);
    for (int32_t i = 0; i < x->stop_count; i++) {
        const tester_stop &s = x->stops[i];
        jgraphics_pattern_add_color_stop_rgba(x->pattern, s.offset, s.red, s.green, s.blue,
                                              s.alpha);
    }
    redraw(x);
}

void *tester_new(symbol *, t_atom_long argc, atom *argv)
{
    auto *x =
        static_cast<t_jgraphics_tester *>(g_tester.cls ? object_alloc(g_tester.cls) : nullptr);
    if (!x)
        return nullptr;
    // These are the fields tester_free releases, so they hold null or zero before the first point
    // at which the object can be freed.
    x->pattern = nullptr;
    x->image = nullptr;
    x->svg = nullptr;
    x->stops = nullptr;
    x->stop_count = 0;
    if (jbox_new(&x->j_box, 0x149, argc, argv) != 0) {
        jbox_free(&x->j_box);
        object_free(x);
        return nullptr;
    }
    x->j_box.b_object = &x->j_box.b_ob;
    // The value -1 leaves the mouse cursor as it is; tester_mouseenter gives the other values
    // their meaning.
    x->cursor = -1;
    // Without a sample only the pattern is painted, until an int, paintmeth or read message
    // chooses one.
    x->sample = nullptr;
    for (double &p : x->param)
        p = 0;
    jgraphics_matrix_init_identity(&x->transform);
    jgraphics_matrix_init_identity(&x->pattern_transform);
    x->x1 = x->y1 = x->r1 = x->x2 = x->y2 = x->r2 = 0;
    x->radial = 0;
    x->autoscale = 0;
    jbox_ready(&x->j_box);
    return x;
}

// The box owns its pattern, image, SVG document and array of stops, and each is released here. The
// sample is only a pointer to a function and needs no release.
void tester_free(t_jgraphics_tester *x)
{
    jbox_free(&x->j_box);
    drop_pattern(x);
    if (x->image)
        jgraphics_surface_destroy(x->image);
    x->image = nullptr;
    if (x->svg)
        jsvg_destroy(x->svg);
    x->svg = nullptr;
    sysmem_freeptr(x->stops);
    x->stops = nullptr;
    x->stop_count = 0;
}

// Paints in layers: the matrix is set first, then the pattern covers the background, then the
// sample is drawn over it. Either layer may be absent.
void tester_paint(t_jgraphics_tester *x, object *view)
{
    t_jgraphics *g = tyx::patcher::view_jgraphics(view);
    if (!g)
        return;
    t_rect r = {0, 0, 0, 0};
    jbox_get_rect_for_view(&x->j_box, view, &r);
    // Work is done on a copy, so that the scale for this view does not pile up in the stored
    // transform from one paint to the next.
    t_jmatrix m = x->transform;
    // With autoscale the sample draws in a unit square and the matrix stretches it to the box. In
    // a box of 128 by 128 with an identity transform, the point 0.5, 0.5 lands at 64, 64.
    if (x->autoscale) {
        t_jmatrix s;
        jgraphics_matrix_init_scale(&s, r.width, r.height);
        jgraphics_matrix_multiply(&m, &s, &x->transform);
    }
    jgraphics_set_matrix(g, &m);
    if (x->pattern) {
        // The pattern matrix is set at each paint, so the pattern messages only change
        // pattern_transform and ask for a redraw; the pattern itself need not be rebuilt.
        jgraphics_pattern_set_matrix(x->pattern, &x->pattern_transform);
        jgraphics_set_source(g, x->pattern);
        jgraphics_paint(g);
    }
    if (x->sample) {
        // Black replaces the pattern as the source; otherwise a sample that sets no colour would
        // draw with the pattern.
        jgraphics_set_source_rgb(g, 0, 0, 0);
        // A sample is passed the graphics context and a size but not the box, so the box is made
        // current around the call and taken back afterwards, before it can become a stale pointer.
        tester_set_current(x);
        if (x->autoscale)
            x->sample(g, 1, 1);
        else
            x->sample(g, r.width, r.height);
        tester_set_current(nullptr);
    }
}

// The cursor over the box in the view the mouse entered: a standard one, or
// (-2) a translucent red circle drawn for it; other values leave it.
void tester_mouseenter(t_jgraphics_tester *x, object *view, t_pt, t_atom_long)
{
    if (x->cursor >= 0) {
        jmouse_setcursor(view, &x->j_box.b_ob, static_cast<t_jmouse_cursortype>(x->cursor));
        return;
    }
    if (x->cursor != -2)
        return;
    // The radius of 15 about the centre 16, 16 leaves room for the outline: half of its one-pixel
    // width reaches to 31.5 of the 32 pixels.
    t_jsurface *s = jgraphics_image_surface_create(JGRAPHICS_FORMAT_ARGB32, 32, 32);
    if (!s)
        return;
    if (t_jgraphics *g = jgraphics_create(s)) {
        jgraphics_arc(g, 16, 16, 15, 0, 2 * M_PI);
        jgraphics_set_source_rgba(g, 0.8, 0.1, 0.1, 0.5);
        // The path is kept after the fill so that the stroke below can outline the same circle.
        jgraphics_fill_preserve(g);
        jgraphics_set_source_rgba(g, 0, 0, 0, 1);
        jgraphics_set_line_width(g, 1);
        jgraphics_stroke(g);
        jgraphics_destroy(g);
        // The hot spot 16, 16 is the centre of the circle.
        jmouse_setcursor_surface(view, &x->j_box.b_ob, s, 16, 16);
    }
    // Reached whether or not a context could be made, so the surface is released on both paths.
    jgraphics_surface_destroy(s);
}

// Nothing changes on the screen at once: the value is read when the mouse next enters the box.
void tester_setmouse(t_jgraphics_tester *x, t_atom_long v) { x->cursor = static_cast<int32_t>(v); }

// A number outside the table of samples keeps the present sample and only redraws.
void tester_int(t_jgraphics_tester *x, t_atom_long n)
{
    if (n >= 0 && n < k_tester_samples)
        x->sample = tester_sample_at(static_cast<int>(n));
    redraw(x);
}

// Symbols of equal name are one object, so comparing pointers is enough. Any name but "rectangle"
// takes the sample away and leaves the pattern alone.
void tester_paintmeth(t_jgraphics_tester *x, symbol *s)
{
    x->sample = s == gensym("rectangle") ? tester_sample_at(0) : nullptr;
    redraw(x);
}

void tester_identity(t_jgraphics_tester *x)
{
    jgraphics_matrix_init_identity(&x->transform);
    redraw(x);
}

// The step is added to the transform already there: from the identity, two moves by 10 make 20.
// Only the identity message starts afresh.
void tester_translate(t_jgraphics_tester *x, double tx, double ty)
{
    jgraphics_matrix_translate(&x->transform, tx, ty);
    redraw(x);
}

void tester_scale(t_jgraphics_tester *x, double sx, double sy)
{
    jgraphics_matrix_scale(&x->transform, sx, sy);
    redraw(x);
}

// Takes an angle in degrees and an optional point. A missing point counts as 0, 0, and then the
// two translations have no effect.
void tester_rotate(t_jgraphics_tester *x, symbol *, t_atom_long argc, atom *argv)
{
    const double angle = arg_float(argc, argv, 0, 0);
    const double cx = arg_float(argc, argv, 1, 0), cy = arg_float(argc, argv, 2, 0);
    jgraphics_matrix_translate(&x->transform, -cx, -cy);
    // The matrix call takes radians: 90 degrees become pi / 2.
    jgraphics_matrix_rotate(&x->transform, angle * k_pi / 180);
    jgraphics_matrix_translate(&x->transform, cx, cy);
    redraw(x);
}

void tester_patternidentity(t_jgraphics_tester *x)
{
    jgraphics_matrix_init_identity(&x->pattern_transform);
    redraw(x);
}

void tester_patterntranslate(t_jgraphics_tester *x, double tx, double ty)
{
    jgraphics_matrix_translate(&x->pattern_transform, tx, ty);
    redraw(x);
}

void tester_patternscale(t_jgraphics_tester *x, double sx, double sy)
{
    jgraphics_matrix_scale(&x->pattern_transform, sx, sy);
    redraw(x);
}

// Unlike rotate, this takes no point, only the angle in degrees.
void tester_patternrotate(t_jgraphics_tester *x, double degrees)
{
    jgraphics_matrix_rotate(&x->pattern_transform, degrees * k_pi / 180);
    redraw(x);
}

// A message without arguments keeps the present pattern. With arguments the old pattern goes
// first, so a word other than linear or radial leaves the box with none.
void tester_setpattern(t_jgraphics_tester *x, symbol *, t_atom_long argc, atom *argv)
{
    if (argc < 1 || !argv)
        return;
    drop_pattern(x);
    symbol *kind = atom_gettype(argv) == A_SYM ? atom_getsym(argv) : nullptr;
    // A float in first place starts a plain colour of red, green, blue and alpha. Only alpha
    // defaults to 1, so "1. 0. 0." is opaque red.
    if (atom_gettype(argv) == A_FLOAT) {
        x->pattern =
            jgraphics_pattern_create_rgba(atom_getfloat(argv), arg_float(argc, argv, 1, 0),
                                          arg_float(argc, argv, 2, 0), arg_float(argc, argv, 3, 1));
    } else if (kind == gensym("linear")) {
        // The points are stored and not just passed on, because each later colour stop rebuilds
        // the gradient from them.
        x->x1 = arg_float(argc, argv, 1, 0);
        x->y1 = arg_float(argc, argv, 2, 0);
        x->x2 = arg_float(argc, argv, 3, 0);
        x->y2 = arg_float(argc, argv, 4, 0);
        x->radial = 0;
        rebuild_gradient(x);
    } else if (kind == gensym("radial")) {
        x->x1 = arg_float(argc, argv, 1, 0);
        x->y1 = arg_float(argc, argv, 2, 0);
        // Radii left out are 1, while coordinates left out are 0.
        x->r1 = arg_float(argc, argv, 3, 1);
        x->x2 = arg_float(argc, argv, 4, 0);
        x->y2 = arg_float(argc, argv, 5, 0);
        x->r2 = arg_float(argc, argv, 6, 1);
        x->radial = 1;
        rebuild_gradient(x);
    }
    redraw(x);
}

// The arguments are the offset, red, green, blue and alpha, with an alpha left out taken as
// opaque. Stops are kept in the order they arrive.
void tester_addcolorstop(t_jgraphics_tester *x, symbol *, t_atom_long argc, atom *argv)
{
    // Room for the stops held plus one: with three in the array, it is sized for four.
    const auto bytes = static_cast<t_atom_long>(sizeof(tester_stop)) * (x->stop_count + 1);
    auto *grown = static_cast<tester_stop *>(x->stops ? sysmem_resizeptr(x->stops, bytes)
                                                      : sysmem_newptr(bytes));
    // The result is checked before x->stops is overwritten, so a failed allocation does not lose
    // the array or alter the count.
    if (!grown)
        return;
    x->stops = grown;
    x->stops[x->stop_count++] = {arg_float(argc, argv, 0, 0), arg_float(argc, argv, 1, 0),
                                 arg_float(argc, argv, 2, 0), arg_float(argc, argv, 3, 0),
                                 arg_float(argc, argv, 4, 1)};
    rebuild_gradient(x);
}

void tester_clearcolorstops(t_jgraphics_tester *x)
{
    sysmem_freeptr(x->stops);
    x->stops = nullptr;
    x->stop_count = 0;
    // No pattern counts as a solid one here. A gradient is dropped by rebuilding it with no stops,
    // while a plain colour does not depend on stops and stays.
    const t_jgraphics_pattern_type t =
        x->pattern ? jgraphics_pattern_get_type(x->pattern) : JGRAPHICS_PATTERN_TYPE_SOLID;
    if (t == JGRAPHICS_PATTERN_TYPE_LINEAR || t == JGRAPHICS_PATTERN_TYPE_RADIAL)
        rebuild_gradient(x);
}

void tester_autoscale(t_jgraphics_tester *x, t_atom_long on)
{
    x->autoscale = on != 0;
    redraw(x);
}

void tester_size(t_jgraphics_tester *x, t_atom_long w, t_atom_long h)
{
    const t_size s = {double(w), double(h)};
    jbox_set_size(&x->j_box, &s);
}

// The array counts from 0 and the messages from 1: param3 sets param[2].
void set_param(t_jgraphics_tester *x, int i, double v)
{
    x->param[i] = v;
    redraw(x);
}
void tester_param1(t_jgraphics_tester *x, double v) { set_param(x, 0, v); }
void tester_param2(t_jgraphics_tester *x, double v) { set_param(x, 1, v); }
void tester_param3(t_jgraphics_tester *x, double v) { set_param(x, 2, v); }
void tester_param4(t_jgraphics_tester *x, double v) { set_param(x, 3, v); }

// A name of more than four characters ending in ".svg", in any case.
bool is_svg_name(const char *name)
{
    // The length is tested first, so that name + n - 4 cannot point before the string. "a.SVG"
    // passes with five characters; ".svg" alone does not.
    const size_t n = std::strlen(name);
    return n > 4 && strcasecmp(name + n - 4, ".svg") == 0;
}

// Run from the main thread's low-priority queue: the dialog may open.
void tester_doread(t_jgraphics_tester *x, symbol *, int16_t argc, atom *argv)
{
    char name[TYX_PATH_CHARS] = "";
    int16_t path = 0;
    t_fourcc type = 0;
    if (argc > 0 && argv) {
        // Only a name is read; a number or an object names no file.
        if (atom_gettype(argv) != A_SYM)
            return;
        const char *given = atom_getsym(argv)->s_name;
        // A name as long as the buffer is refused too, as strcpy also writes the closing null.
        if (std::strlen(given) >= sizeof(name))
            return;
        std::strcpy(name, given);
        if (locatefile_extended(name, &path, &type, nullptr, 0) != 0)
            return;
    } else if (open_dialog(name, &path, &type, nullptr, 0) != 0) {
        // Without a chosen file the image, the document and the sample all stay as they were.
        return;
    }
    if (name[0]) {
        if (is_svg_name(name)) {
            // The new document is made before the old one is destroyed, so a file that cannot be
            // read leaves the one on show in place. Images are handled the same way below.
            if (t_jsvg *svg = jsvg_create_from_file(name, path)) {
                if (x->svg)
                    jsvg_destroy(x->svg);
                x->svg = svg;
                // Reading also chooses the sample that shows the result. An image read earlier is
                // kept, though it is no longer the one painted.
                x->sample = jgraphics_tester_svg;
            }
        } else if (t_jsurface *image = jgraphics_image_surface_create_from_file(name, path)) {
            if (x->image)
                jgraphics_surface_destroy(x->image);
            x->image = image;
            x->sample = jgraphics_tester_image;
        }
    }
    redraw(x);
}

void tester_read(t_jgraphics_tester *x, symbol *s, t_atom_long argc, atom *argv)
{
    // Only the first argument is passed on. Cutting the count to 1 also keeps it within the 16
    // bits of the cast.
    defer_low(x, TYX_METHOD(tester_doread), s, static_cast<int16_t>(argc > 1 ? 1 : argc), argv);
}

} // namespace

void tester_putback() { tyx::putback(g_tester); }

void jgraphics_tester_initclass()
{
    // A second call changes nothing, so the class is registered once.
    if (g_tester.cls)
        return;
    mclass *c =
        class_new("jgraphics_tester", TYX_METHOD(tester_new), TYX_METHOD(tester_free),
                  static_cast<t_atom_long>(sizeof(t_jgraphics_tester)), nullptr, A_GIMME, 0);
    if (!c)
        return;
    c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
    jbox_initclass(c, 0x100000);
    class_addmethod(c, TYX_METHOD(tester_paint), "paint", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(tester_mouseenter), "mouseenter", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(tester_setmouse), "setmouse", A_LONG, 0);
    class_addmethod(c, TYX_METHOD(tester_read), "read", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(tester_int), "int", A_LONG, 0);
    class_addmethod(c, TYX_METHOD(tester_paintmeth), "paintmeth", A_SYM, 0);
    class_addmethod(c, TYX_METHOD(tester_identity), "identity", 0);
    class_addmethod(c, TYX_METHOD(tester_translate), "translate", A_FLOAT, A_FLOAT, 0);
    class_addmethod(c, TYX_METHOD(tester_rotate), "rotate", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(tester_scale), "scale", A_FLOAT, A_FLOAT, 0);
    class_addmethod(c, TYX_METHOD(tester_patternidentity), "patternidentity", 0);
    class_addmethod(c, TYX_METHOD(tester_patterntranslate), "patterntranslate", A_FLOAT, A_FLOAT,
                    0);
    class_addmethod(c, TYX_METHOD(tester_patternscale), "patternscale", A_FLOAT, A_FLOAT, 0);
    class_addmethod(c, TYX_METHOD(tester_patternrotate), "patternrotate", A_FLOAT, 0);
    class_addmethod(c, TYX_METHOD(tester_setpattern), "setpattern", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(tester_addcolorstop), "addcolorstop", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(tester_clearcolorstops), "clearcolorstops", 0);
    class_addmethod(c, TYX_METHOD(tester_autoscale), "autoscale", A_LONG, 0);
    class_addmethod(c, TYX_METHOD(tester_size), "size", A_LONG, A_LONG, 0);
    class_addmethod(c, TYX_METHOD(tester_param1), "param1", A_FLOAT, 0);
    class_addmethod(c, TYX_METHOD(tester_param2), "param2", A_FLOAT, 0);
    class_addmethod(c, TYX_METHOD(tester_param3), "param3", A_FLOAT, 0);
    class_addmethod(c, TYX_METHOD(tester_param4), "param4", A_FLOAT, 0);
    // On failure the class is freed and g_tester.cls stays null, so no box can be made from it.
    if (class_register(gensym("box"), c) != 0) {
        class_free(c);
        return;
    }
    // The class prototype gives the box its default rectangle: at 0, 0 and 128 wide and high.
    if (dictionary *proto = dictionary_prototypefromclass(c)) {
        atom r[4];
        atom_setlong(r, 0);
        atom_setlong(r + 1, 0);
        atom_setlong(r + 2, 128);
        atom_setlong(r + 3, 128);
        dictionary_appendatoms(proto, gensym("rect"), 4, r);
    }
    // Stored last, so that the pointer is set only for a class that has its messages and is
    // registered.
    g_tester.cls = c;
}
