// The navigator: the target view's picture, sized to the preferred size,
// and the zoom box that marks what the view shows and moves it.
#include "view/palettes/navigator_internal.h"

#include <cstddef>

#include "shell/palettes/holder.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dictionary.h"
#include "tyx/dispatch.h"
#include "tyx/jbox.h"
#include "tyx/jsurface.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/patcherview.h"
#include "tyx/registry.h"
#include "tyx/symbols.h"
#include "view/canvas/patchercomponent.h"

namespace tyx::view {

namespace {

// Shows a small picture of a target view under a zoom box, and turns moves of that box into
// scrolling and zooming of the view. Start-up and update share one path: take_picture fetches the
// surface and remembers image size and view span, navigatepalette_preferred works out the size to
// show, show_picture hands the surface on, and place_zoombox sets the box from the viewport. The
// way back is nav_notify, which maps the box's fractions through the remembered span onto the
// target. Class, instance and sizes sit in s_nav until navigatepalette_putback clears them.
symbol *sym(const char *s) { return gensym(s); }

// Room round the picture in the navigator patcher.
constexpr double kMargin = 15;

// The sizes live here and not in the object, so they outlast a navigator and the next one made
// opens at the size the user left.
struct navigator_state {
    mclass *cls = nullptr;
    t_navigatepalette *instance = nullptr;
    // The user's size of the picture, 0 until the navigator is resized.
    double preferredwidth = 0, preferredheight = 0;
    // The size last shown, kept for a picture without height.
    double shownwidth = 160, shownheight = 120;
};
navigator_state s_nav;

const t_jrgba k_colour = {0, 0, 0, 0.4};

// The target view's picture at its zoom (at most 1); the remembered image
// size and view span change only with a picture. The picture's size comes
// back through w and h (0 without one); the surface is the caller's.
t_jsurface *take_picture(t_navigatepalette *x, object *target, double *w, double *h)
{
    // Attaching makes the target's notifications reach nav_notify, whose "free" case keeps this
    // pointer from dangling. The old target is detached first, so one view at a time is listened
    // to.
    if (x->targetview != target) {
        if (x->targetview)
            object_detach_byptr(x, x->targetview);
        x->targetview = target;
        if (target)
            object_attach_byptr(x, target);
    }
    *w = *h = 0;
    if (!target)
        return nullptr;
    double z = patcherview_get_zoomfactor(target);
    if (z > 1)
        z = 1;
    t_rect whole = {0, 0, 0, 0};
    auto *image =
        static_cast<t_jsurface *>(object_method(target, sym("getzoomedimage"), &whole, &z));
    if (!image)
        return nullptr;
    *w = x->imagewidth = jgraphics_image_surface_get_width(image);
    *h = x->imageheight = jgraphics_image_surface_get_height(image);
    // The span is replaced only when all four values arrive; otherwise the one from the last
    // picture stays, and nav_notify goes on mapping with it.
    double span[4] = {0, 0, 0, 0};
    if (object_attr_getdouble_array(target, sym("viewspan"), 4, span) == 4)
        x->viewspan = {span[0], span[1], span[2], span[3]};
    return image;
}

// The picture box shows the surface, holding its own reference; the
// navigator lets go of its own.
void show_picture(t_navigatepalette *x, t_jsurface *image)
{
    if (x->picture)
        object_method(x->picture, sym("surfacebuffer"), image);
    // Comes after the box has been given the surface, since this drops the reference take_picture
    // returned. A caller must not use the image after show_picture.
    jgraphics_surface_destroy(image);
}

void set_box_rects(t_navigatepalette *x, double w, double h)
{
    t_rect r = {kMargin, kMargin, w, h};
    for (object *b : {x->picture, x->zoombox})
        if (b)
            jbox_set_rect(reinterpret_cast<t_jbox *>(b), &r);
}

void place_zoombox(t_navigatepalette *x, object *target)
{
    if (!x->zoombox || !target)
        return;
    juce::Component *c = nullptr;
    object_method(target, sym("patchercomponent"), &c);
    auto *pc = dynamic_cast<PatcherComponent *>(c);
    PatcherViewport *vp = pc ? pc->getViewport() : nullptr;
    juce::Component *viewed = vp ? vp->getViewedComponent() : nullptr;
    // A viewed component without width or height would make the divisions below divide by zero, so
    // the zoom box then stays where it is.
    if (!viewed || viewed->getWidth() <= 0 || viewed->getHeight() <= 0)
        return;
    double vx = vp->getViewPositionX(), vy = vp->getViewPositionY();
    double vw = vp->getViewWidth(), vh = vp->getViewHeight();
    double cw = viewed->getWidth(), ch = viewed->getHeight();
    atom a[4];
    // Position and size go out as fractions of the whole content: a view 500 wide, scrolled to 100
    // in content 1000 wide, gives x 0.1 and width 0.5.
    atom_setfloat(a, vx / cw);
    atom_setfloat(a + 1, vy / ch);
    atom_setfloat(a + 2, vw / cw);
    atom_setfloat(a + 3, vh / ch);
    object_method_typed(x->zoombox, sym("list"), 4, a, nullptr);
    atom_setfloat(a, vw);
    atom_setfloat(a + 1, vh);
    object_method_typed(x->zoombox, sym("aspect"), 2, a, nullptr);
    // The normal size is filled in once, from the first view measured; a value above 0 is left
    // alone by later updates.
    if (object_attr_getfloat(x->zoombox, sym("normalwidth")) <= 0)
        object_attr_setfloat(x->zoombox, sym("normalwidth"), vw / cw);
    if (object_attr_getfloat(x->zoombox, sym("normalheight")) <= 0)
        object_attr_setfloat(x->zoombox, sym("normalheight"), vh / ch);
}

// ---- the handlers of the palette holder

t_max_err nav_forward(t_navigatepalette *, symbol *, t_atom_long, atom *, atom *rv)
{
    atom_setlong(rv, tyx::shell::palettes::answer_forward);
    return 0;
}

t_max_err nav_track(t_navigatepalette *, symbol *, t_atom_long, atom *, atom *rv)
{
    atom_setsym(rv, sym(tyx::shell::palettes::track_forward));
    return 0;
}

// Keys are not used and there are no captions.
t_max_err nav_none(t_navigatepalette *, symbol *, t_atom_long, atom *, atom *) { return 0; }

void nav_invisaction(t_navigatepalette *) {}

void nav_holderoptions(t_navigatepalette *, t_atom_long *options)
{
    if (options)
        *options = tyx::shell::palettes::holder_resizable | tyx::shell::palettes::holder_keepaspect;
}

void nav_resizelimits(t_navigatepalette *, t_rect *r)
{
    if (r)
        *r = {50, 50, 5000, 5000};
}

void nav_resizeaction(t_navigatepalette *x, symbol *, t_atom_long argc, atom *argv)
{
    if (argc < 2 || !argv)
        return;
    // The holder's size includes the margin on both sides: 330 by 230 leaves a preferred picture
    // of 300 by 200. A preferred width of exactly 0 would read as "never resized" in
    // navigatepalette_preferred.
    s_nav.preferredwidth = static_cast<float>(atom_getfloat(argv) - kMargin * 2);
    s_nav.preferredheight = static_cast<float>(atom_getfloat(argv + 1) - kMargin * 2);
    double w = 0, h = 0;
    // No new picture is taken here; the image size remembered by take_picture gives the
    // proportions.
    navigatepalette_preferred(x->imagewidth, x->imageheight, &w, &h);
    set_box_rects(x, w, h);
}

void *nav_notify(t_navigatepalette *x, symbol *, symbol *msg, void *sender, void *data)
{
    // The target is going away, so the pointer is dropped without a detach. nav_free and the test
    // below then find null.
    if (sender == x->targetview && msg == sym("free")) {
        x->targetview = nullptr;
        return nullptr;
    }
    // Changes made while updating is set come from navigatepalette_update following the target;
    // passing them on would push the target's own position back at it. The null test on zoombox
    // keeps a null sender from matching a missing box.
    if (sender != x->zoombox || !x->zoombox || msg != sym("attr_modified") || x->updating ||
        !x->targetview)
        return nullptr;
    auto *name = data ? static_cast<symbol *>(object_method(data, sym("getname"))) : nullptr;
    if (name != sym("zoombox"))
        return nullptr;
    t_atom_long n = 0;
    atom *v = nullptr;
    if (object_attr_getvalueof(x->zoombox, sym("zoombox"), &n, &v) != 0 || !v)
        return nullptr;
    // Fewer than four values move nothing, but the array that object_attr_getvalueof allocated is
    // still freed below.
    if (n >= 4) {
        double f[4];
        for (int i = 0; i < 4; ++i)
            f[i] = atom_getfloat(v + i);
        t_rect r = navigatepalette_zoomrect(f, x->viewspan);
        atom a[4];
        atom_setfloat(a, r.x);
        atom_setfloat(a + 1, r.y);
        atom_setfloat(a + 2, r.width);
        atom_setfloat(a + 3, r.height);
        object_attr_setvalueof(x->targetview, sym("visiblecanvasrect"), 4, a);
    }
    sysmem_freeptr(v);
    return nullptr;
}

void nav_free(t_navigatepalette *x)
{
    // Detached so that the target does not notify an object that no longer exists.
    if (x->targetview)
        object_detach_byptr(x, x->targetview);
    x->targetview = nullptr;
}

void navigatepalette_init()
{
    if (s_nav.cls)
        return;
    // No constructor is given: navigatepalette_startup allocates the object and sets its fields
    // itself.
    mclass *c = class_new("navigatepalette", nullptr, TYX_METHOD(nav_free),
                          static_cast<t_atom_long>(sizeof(t_navigatepalette)), nullptr, 0);
    if (!c)
        return;
    for (const char *name : {"clickaction", "doubleclickaction"})
        class_addmethod(c, TYX_METHOD(nav_forward), name, A_GIMMEBACK, 0);
    class_addmethod(c, TYX_METHOD(nav_track), "trackaction", A_GIMMEBACK, 0);
    for (const char *name : {"keyaction", "caption"})
        class_addmethod(c, TYX_METHOD(nav_none), name, A_GIMMEBACK, 0);
    class_addmethod(c, TYX_METHOD(nav_invisaction), "invisaction", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(nav_holderoptions), "holderoptions", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(nav_resizelimits), "resizelimits", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(nav_resizeaction), "resizeaction", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(nav_notify), "notify", A_CANT, 0);
    s_nav.cls = c;
}

object *make_patcher(double w, double h)
{
    // The patcher is the picture plus the margin on each side, so a 160 by 120 picture gets a 190
    // by 150 rectangle.
    dictionary *d = dictionary_sprintf(
        "@defrect %.6f %.6f %.6f %.6f @title navigator @bgcolor %.6f %.6f %.6f %.6f "
        "@presentation 0 @boxfadetime 0 @toolbarid \"\"",
        0.0, 0.0, w + kMargin * 2, h + kMargin * 2, k_colour.red, k_colour.green, k_colour.blue,
        k_colour.alpha);
    if (!d)
        return nullptr;
    atom a;
    atom_setobj(&a, d);
    auto *p = static_cast<object *>(object_new_typed(sym("nobox"), sym("jpatcher"), 1, &a));
    // The dictionary is still owned here after the patcher is made, and is freed whether or not
    // that worked.
    object_free(d);
    return p;
}

} // namespace

void navigatepalette_preferred(double w, double h, double *outw, double *outh)
{
    // take_picture reports 0 by 0 when there is no picture. The last shown size is returned
    // unchanged, which also keeps the divisions below from a zero height.
    if (h <= 0) {
        *outw = s_nav.shownwidth;
        *outh = s_nav.shownheight;
        return;
    }
    // Before any resize a 400 by 200 picture shows at 240 by 120. With a preferred size of 300 by
    // 200 it shows at 300 by 150, while a 200 by 400 picture shows at 100 by 200. A square picture
    // takes the height branch.
    if (s_nav.preferredwidth == 0) {
        *outh = 120;
        *outw = w / h * 120;
    } else if (w > h) {
        *outw = s_nav.preferredwidth;
        *outh = s_nav.preferredwidth * h / w;
    } else {
        *outh = s_nav.preferredheight;
        *outw = w / h * s_nav.preferredheight;
    }
    s_nav.shownwidth = *outw;
    s_nav.shownheight = *outh;
}

void navigatepalette_getpreferred(double *w, double *h)
{
    *w = s_nav.preferredwidth;
    *h = s_nav.preferredheight;
}

t_rect navigatepalette_zoomrect(const double f[4], const t_rect &span)
{
    // With a span of 1000 by 800 at the origin, fractions 0.25, 0.5, 0.5, 0.9 give x 250, y 400,
    // width 500 and height 400. The fourth fraction is not read, so the result keeps the span's
    // proportions.
    return {f[0] * span.width + span.x, f[1] * span.height + span.y, f[2] * span.width,
            f[2] * span.height};
}

bool navigatepalette_startup(object *targetview, object **navigator, object **patcher)
{
    navigatepalette_init();
    if (!s_nav.cls || !navigator || !patcher)
        return false;
    auto *x = static_cast<t_navigatepalette *>(object_alloc(s_nav.cls));
    if (!x)
        return false;
    // Set before take_picture runs, as it compares and detaches the old targetview.
    x->picture = x->patcher = x->zoombox = x->targetview = nullptr;
    x->viewspan = {0, 0, 0, 0};
    x->imagewidth = x->imageheight = 0;
    x->updating = 0;
    double iw = 0, ih = 0, w = 0, h = 0;
    t_jsurface *image = take_picture(x, targetview, &iw, &ih);
    navigatepalette_preferred(iw, ih, &w, &h);
    x->patcher = make_patcher(w, h);
    // Both things made so far are given back; freeing the object runs nav_free, which detaches the
    // target.
    if (!x->patcher) {
        jgraphics_surface_destroy(image);
        object_free(x);
        return false;
    }
    x->picture = static_cast<object *>(newobject_sprintf(
        x->patcher, "@tyxclass fpic @patching_rect %.6f %.6f %.6f %.6f @autofit 1", kMargin,
        kMargin, w, h));
    show_picture(x, image);
    x->zoombox = static_cast<object *>(newobject_sprintf(
        x->patcher, "@tyxclass zoomer @patching_rect %.6f %.6f %.6f %.6f @orderfront 1", kMargin,
        kMargin, w, h));
    // Placed before the navigator attaches to the box, so this first move sends nothing to
    // nav_notify and needs no updating flag.
    place_zoombox(x, targetview);
    if (x->zoombox)
        object_attach_byptr_register(x, x->zoombox, sym("box"));
    s_nav.instance = x;
    *navigator = &x->ob;
    *patcher = x->patcher;
    return true;
}

void navigatepalette_update(object *navigator, object *navigatorview, object *targetview)
{
    // The cast below is good only for an object of this class, so the class pointer is compared
    // first.
    if (!navigator || !s_nav.cls || object_class(navigator) != s_nav.cls)
        return;
    auto *x = reinterpret_cast<t_navigatepalette *>(navigator);
    double iw = 0, ih = 0, w = 0, h = 0;
    t_jsurface *image = take_picture(x, targetview, &iw, &ih);
    navigatepalette_preferred(iw, ih, &w, &h);
    if (navigatorview) {
        // The view keeps its position; only width and height follow the new picture.
        t_rect r = {0, 0, 0, 0};
        patcherview_get_rect(navigatorview, &r);
        r.width = w + kMargin * 2;
        r.height = h + kMargin * 2;
        patcherview_set_rect(navigatorview, &r);
    }
    set_box_rects(x, w, h);
    show_picture(x, image);
    x->updating = 1;
    place_zoombox(x, targetview);
    x->updating = 0;
}

void navigatepalette_putback()
{
    // The instance goes before its class, which holds the free method the instance needs. The
    // reset then restores the defaults: no preferred size, and 160 by 120 as the size last shown.
    if (s_nav.instance)
        object_free(s_nav.instance);
    if (s_nav.cls)
        class_free(s_nav.cls);
    s_nav = navigator_state{};
}

} // namespace tyx::view
