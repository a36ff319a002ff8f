// Pictures of what a view shows: a canvas rectangle at the view's zoom or
// another, one box enlarged, and the export of a picture as a PNG file;
// with the highlights the view's selection tools draw.
#include <cstdio>
#include <cstring>
#include <string>

#include "graphics/images/images_internal.h"
#include "patcher/jpatcher_internal.h"
#include "patcher/queries/patcher_queries.h"
#include "tyx/attr.h"
#include "tyx/dialogs.h"
#include "tyx/dispatch.h"
#include "tyx/fileformat.h"
#include "tyx/jsurface.h"
#include "tyx/jpatcher.h"
#include "tyx/obex.h"
#include "tyx/path.h"
#include "tyx/post.h"
#include "tyx/preferences.h"
#include "tyx/symbols.h"
#include "view/box/boxcomponent.h"
#include "view/canvas/patchercomponent.h"
#include "view/canvas/patcherviewport.h"
#include "view/overlay/view_overlays.h"
#include "view/patcherview/patcherview_parts.h"

namespace {

symbol *sym(const char *s) { return gensym(s); }

// The canvas rectangle drawn at the zoom; the view's zoom as it was after.
t_jsurface *dogetimage(t_patcherview *x, const t_rect *r, double zoom)
{
    tyx::view::PatcherComponent *pc = x ? x->component : nullptr;
    if (!pc || !r)
        return nullptr;
    double was = object_attr_getfloat(x, sym("zoomfactor"));
    object_attr_setfloat(x, sym("zoomfactor"), zoom);
    tyx::view::CanvasRect area{r->x, r->y, r->width, r->height};
    juce::Image im = pc->createPatcherSnapshot(&area);
    object_attr_setfloat(x, sym("zoomfactor"), was);
    return im.isValid() ? jgraphics_image_surface_create_from_juce_image(im) : nullptr;
}

void *view_getimage(t_patcherview *x, t_rect *r) { return dogetimage(x, r, 1.0); }

// The zoom travels by pointer: a raw call carries no double.
void *view_getzoomedimage(t_patcherview *x, t_rect *r, double *zoom)
{
    return zoom ? dogetimage(x, r, *zoom) : nullptr;
}

// One box at zoom 4, r giving its size, the view's zoom and scroll as they
// were after.
void *view_getboximage(t_patcherview *x, object *box, t_rect *r)
{
    tyx::view::PatcherComponent *pc = x ? x->component : nullptr;
    if (!pc || !r)
        return nullptr;
    double was = object_attr_getfloat(x, sym("zoomfactor"));
    juce::Point<int> at = pc->getViewport()->getViewPosition();
    tyx::view::BoxComponent *c = pc->boxComponentFromBox(box);
    if (!c)
        return nullptr;
    object_attr_setfloat(x, sym("zoomfactor"), 4.0);
    int m = static_cast<int>(tyx::view::BoxComponent::getMargin() * 4);
    // A selected box is drawn without its selection frame.
    bool selected = c->isSelected();
    c->getProperties().set("selected", false);
    juce::Image im = c->createComponentSnapshot(
        {m, m, static_cast<int>(4 * r->width), static_cast<int>(4 * r->height)}, false, 1.0f);
    c->getProperties().set("selected", selected);
    object_attr_setfloat(x, sym("zoomfactor"), was);
    pc->getViewport()->setViewPosition(at);
    return im.isValid() ? jgraphics_image_surface_create_from_juce_image(im) : nullptr;
}

// The picture of a rectangle (the selected boxes', else the whole content)
// at dpi / 72 written as PNG to the file named, or to one the save dialog
// asks for.
void view_doexportimage(t_patcherview *x, symbol *file, t_atom_long dpi, double *rx, double *ry,
                        double *rw, double *rh)
{
    if (!x || !x->patcher)
        return;
    if (dpi <= 0)
        dpi = preferences_getlong("export_dpi");
    auto *p = reinterpret_cast<t_jpatcher *>(x->patcher);
    if (jpatcher_getcount(p) == 0) {
        object_post(&x->ob, "export image: nothing to do since patcher is empty");
        return;
    }
    double zoom = static_cast<double>(dpi / 72);
    if (zoom <= 0)
        zoom = 1;
    t_rect r = {rx ? *rx : 0, ry ? *ry : 0, rw ? *rw : 0, rh ? *rh : 0};
    if (r.width <= 0 || r.height <= 0)
        jpatcher_boxspan(p, &x->ob, 0, nullptr, &r);
    t_jsurface *s = dogetimage(x, &r, zoom);
    if (!s)
        return;
    const t_fourcc png = TYX_FOURCC('P', 'N', 'G', ' ');
    char name[TYX_PATH_CHARS] = {0};
    int16_t path = 0;
    bool chosen = false;
    if (file && file->s_name[0]) {
        chosen = path_frompathname(file->s_name, &path, name) == 0;
        if (!chosen) {
            // A name alone goes into the patcher's folder.
            std::snprintf(name, sizeof name, "%s", file->s_name);
            path = p->path;
            chosen = true;
        }
    } else {
        symbol *pn = jpatcher_get_name(x->patcher);
        std::snprintf(name, sizeof name, "%s.png", pn ? pn->s_name : "Untitled");
        t_fourcc type = png;
        t_fourcc was = dialog_setkey(TYX_FOURCC('e', 'x', 'p', 'i'));
        saveasdialog_pathset(p->path, 0);
        chosen = saveasdialog_extended(name, &path, &type, &png, 1) == 0;
        dialog_setkey(was);
    }
    if (chosen)
        jgraphics_image_surface_writepng(s, name, path);
    jgraphics_surface_destroy(s);
}

void view_exportimage(t_patcherview *x)
{
    double zero = 0;
    view_doexportimage(x, nullptr, 0, &zero, &zero, &zero, &zero);
}

// Highlights and the palette's target marker: the overlays'.
void *view_tinge(t_patcherview *x, t_atom_long n, atom *argv, t_atom_long scroll,
                 t_atom_long animate, t_atom_long hold)
{
    return tyx::view::patcherview_tinge(x, n, argv, scroll, animate, hold);
}
void view_fadetinge(t_patcherview *x, void *tinge) { tyx::view::patcherview_fadetinge(x, tinge); }
void view_showtarget(t_patcherview *x, t_atom_long show, t_atom_long px, t_atom_long py)
{
    tyx::view::patcherview_showtarget(x, show, px, py);
}

} // namespace

namespace tyx::view {

void patcherview_addimagemethods(mclass *c)
{
    class_addmethod(c, TYX_METHOD(view_getimage), "getimage", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(view_getzoomedimage), "getzoomedimage", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(view_getboximage), "getboximage", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(view_doexportimage), "doexportimage", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(view_exportimage), "exportimage", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(view_tinge), "tinge", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(view_fadetinge), "fadetinge", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(view_showtarget), "showtarget", A_CANT, 0);
}

} // namespace tyx::view
