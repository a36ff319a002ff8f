// Box layers: a box draws into a layer's image only when the layer is
// invalid or its size or the view's zoom changed, and otherwise paints the
// cached image. The view keeps the layers; the image is made at the view's
// zoom up to 4 and scaled beyond.
#include "patcher/box/boxlayer_internal.h"

#include <algorithm>
#include <cmath>

#include "graphics/context/context_internal.h"
#include "graphics/objects/surface_internal.h"
#include "kernel/objects/obex_internal.h"
#include "patcher/jbox_internal.h"
#include "patcher/jpatcher_internal.h"
#include "patcher/patcher_hooks.h"
#include "platform/putback.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/obex.h"
#include "tyx/jpath.h"
#include "tyx/patcherview.h"
#include "tyx/symbols.h"

namespace {

// The class, made at start-up; the patcher model's shut-down puts it back.
struct boxlayer_class_ref {
    mclass *cls = nullptr;
};
boxlayer_class_ref s_boxlayer;

// The cached image is made at the view's zoom only up to here. A box 100 wide in a view at zoom 6
// gets an image 400 pixels wide, not 600, and painting stretches it the rest of the way.
constexpr double kMaxImageZoom = 4;

void boxlayer_free(t_boxlayer *x)
{
    // The graphics draws into the surface, so it goes first. Both can be null: the graphics after
    // jbox_end_layer, and both in a layer that was never started.
    if (x->graphics)
        jgraphics_destroy(x->graphics);
    if (x->surface)
        jgraphics_surface_destroy(x->surface);
    x->graphics = nullptr;
    x->surface = nullptr;
}

void boxlayer_invalidate(t_boxlayer *x) { x->invalid = 1; }

// The view's zoom; a view that gives none, or no usable one, shows at 1.
double zoom_of(object *view)
{
    // Zero, negative, infinite and NaN zooms all become 1, so the divisions by the zoom in
    // jbox_paint_layer have a usable divisor.
    double z = patcherview_get_zoomfactor(view);
    return std::isfinite(z) && z > 0 ? z : 1;
}

// The pixel count of a logical length at the zoom: the integer part, 0 for
// none, never beyond the largest image made.
int pixels(double length, double zoom)
{
    // At zoom 1.5 a length of 33 gives 49.5 and so 49 pixels. The test is written as "not at least
    // 1" so that NaN also gives 0. Lengths of 16385 pixels or more all come back as 16385, which
    // keeps the cast within int and is a size jbox_start_layer refuses.
    double v = length * zoom;
    if (!(v >= 1))
        return 0;
    return v >= kBoxLayerMaxPixels + 1.0 ? kBoxLayerMaxPixels + 1 : static_cast<int>(v);
}

int image_width(t_jsurface *s) { return s ? s->image.getWidth() : 0; }
int image_height(t_jsurface *s) { return s ? s->image.getHeight() : 0; }

t_max_err ask_views(t_jbox *b, object *view, const char *one, const char *all, symbol *name)
{
    // Sends the message to the given view, or to each view of the box's patcher when view is null.
    // The patcher is looked up before the null test on b, hence the guard here.
    t_jpatcher *p = b ? jbox_patcher(b) : nullptr;
    auto ask = [&](object *v) -> t_max_err {
        // A null name means all layers where the caller has a message for that. Without one, the
        // single-layer message goes out with a null name.
        void *r = name  ? object_method(v, gensym(one), b, name)
                  : all ? object_method(v, gensym(all), b)
                        : object_method(v, gensym(one), b, name);
        return static_cast<t_max_err>(reinterpret_cast<intptr_t>(r));
    };
    if (!b)
        return -1;
    if (view)
        return ask(view);
    // With several views the answer of the last one is returned; with no patcher or no views it is
    // 0.
    t_max_err result = 0;
    if (p && p->views)
        for (void *v : linklist_items(p->views))
            result = ask(static_cast<object *>(v));
    return result;
}

} // namespace

void boxlayer_initclass(void)
{
    // Calling again once the class exists does nothing. After a failed registration the class is
    // freed and s_boxlayer stays null, so boxlayer_new answers null and a later call tries again.
    if (s_boxlayer.cls)
        return;
    mclass *c = class_new("boxlayer", nullptr, TYX_METHOD(boxlayer_free),
                          static_cast<t_atom_long>(sizeof(t_boxlayer)), nullptr, 0);
    if (!c)
        return;
    class_addmethod(c, TYX_METHOD(boxlayer_invalidate), "invalidate", 0);
    if (class_register(gensym("nobox"), c) != 0) {
        class_free(c);
        return;
    }
    s_boxlayer.cls = c;
}

t_boxlayer *boxlayer_new(object *owner)
{
    if (!s_boxlayer.cls)
        return nullptr;
    auto *x = static_cast<t_boxlayer *>(object_alloc(s_boxlayer.cls));
    if (!x)
        return nullptr;
    x->owner = owner;
    x->width = x->height = 0;
    x->zoom = x->imagezoom = 1;
    x->surface = nullptr;
    x->graphics = nullptr;
    // Starting invalid and without an image makes the first jbox_start_layer ask for a drawing.
    x->invalid = 1;
    return x;
}

t_boxlayer *jbox_get_layer(t_jbox *b, object *view, symbol *name)
{
    if (!b || !view || !name)
        return nullptr;
    // The view's answer is untyped, so it counts as a layer only when it is an object of the class
    // registered here; anything else gives null.
    auto *l = static_cast<t_boxlayer *>(object_method(view, gensym("getboxlayer"), b, name));
    return l && s_boxlayer.cls && object_isobject(l) && object_class(l) == s_boxlayer.cls ? l
                                                                                          : nullptr;
}

extern "C" {

t_jgraphics *jbox_start_layer(t_jbox *b, object *view, symbol *name, double width, double height)
{
    // A non-null result means the caller must draw and then call jbox_end_layer. Null means there
    // is nothing to draw: no layer, a cached image that still fits, or no image possible.
    // jbox_paint_layer follows in either case.
    t_boxlayer *l = jbox_get_layer(b, view, name);
    if (!l)
        return nullptr;
    // A width or height of 0 stands for the box's own in this view, each replaced separately.
    if (width == 0 || height == 0) {
        t_rect r = {0, 0, 0, 0};
        jbox_get_rect_for_view(b, view, &r);
        if (width == 0)
            width = r.width;
        if (height == 0)
            height = r.height;
    }
    // The zoom is stored even when the cached image is kept. Going from zoom 4 to 6 leaves the
    // pixel size as it was, so nothing is redrawn, but painting must know that it now has to
    // stretch.
    l->zoom = zoom_of(view);
    l->imagezoom = std::min(l->zoom, kMaxImageZoom);
    int pw = pixels(width, l->imagezoom), ph = pixels(height, l->imagezoom);
    if (!l->invalid && l->surface && image_width(l->surface) == pw &&
        image_height(l->surface) == ph)
        return nullptr;
    // Set first and cleared only once a surface exists, so a layer whose image could not be made
    // is tried again at the next start.
    l->invalid = 1;
    if (l->graphics)
        jgraphics_destroy(l->graphics);
    l->graphics = nullptr;
    if (l->surface)
        jgraphics_surface_destroy(l->surface);
    l->surface = nullptr;
    if (pw > 0 && ph > 0 && pw <= kBoxLayerMaxPixels && ph <= kBoxLayerMaxPixels)
        l->surface = jgraphics_image_surface_create(JGRAPHICS_FORMAT_ARGB32, pw, ph);
    if (l->surface) {
        l->width = width;
        l->height = height;
        l->invalid = 0;
        l->graphics = jgraphics_create_zoomed(l->surface, l->imagezoom);
    }
    return l->graphics;
}

t_max_err jbox_end_layer(t_jbox *b, object *view, symbol *name)
{
    t_boxlayer *l = jbox_get_layer(b, view, name);
    // Fails with -1 when no drawing is open, as after a start that returned null. The surface
    // stays for jbox_paint_layer.
    if (!l || !l->graphics)
        return -1;
    jgraphics_destroy(l->graphics);
    l->graphics = nullptr;
    return 0;
}

t_max_err jbox_paint_layer(t_jbox *b, object *view, symbol *name, double x, double y)
{
    t_boxlayer *l = jbox_get_layer(b, view, name);
    if (!l || !l->surface)
        return -1;
    t_jgraphics *g = tyx::patcher::view_jgraphics(view);
    if (!g)
        return -1;
    // The path below is in image pixels, and the scale brings it back to logical units: 100 wide
    // held in 400 pixels is scaled by 0.25. Save and restore keep the shift and scale from
    // whatever the view draws next.
    int pw = image_width(l->surface), ph = image_height(l->surface);
    jgraphics_save(g);
    jgraphics_translate(g, x, y);
    if (l->imagezoom == l->zoom)
        // One image pixel a device pixel.
        jgraphics_scale(g, 1 / l->imagezoom, 1 / l->imagezoom);
    else
        // The whole image scaled into the layer's rectangle.
        jgraphics_scale(g, l->width / pw, l->height / ph);
    jgraphics_set_source_surface(g, l->surface);
    jgraphics_new_path(g);
    jgraphics_rectangle(g, 0, 0, pw, ph);
    jgraphics_fill(g);
    jgraphics_restore(g);
    return 0;
}

t_max_err jbox_invalidate_layer(t_jbox *b, object *view, symbol *name)
{
    return ask_views(b, view, "invalidateboxlayer", "invalidateallboxlayers", name);
}

t_max_err jbox_remove_layer(t_jbox *b, object *view, symbol *name)
{
    return ask_views(b, view, "removeboxlayer", nullptr, name);
}

} // extern "C"

void boxlayer_putback() { tyx::putback(s_boxlayer); }
