// The navigator palette, class "navigatepalette" (not registered): one
// locked patcher with a picture of the target view's whole patcher ("fpic")
// and a zoom box over it ("zoomer"), shown in a palette holder over the
// target view. Moving or resizing the zoom box scrolls and zooms that view.
// The patcher view makes it on first use and updates it before each
// showing, through the palette hooks this registers. Main thread only.
#pragma once

#include "tyx/jgeometry.h"
#include "tyx/types.h"

namespace tyx::view {

struct t_navigatepalette {
    object ob;
    object *picture; // the "fpic" box, or null
    object *patcher; // the navigator patcher
    object *zoombox; // the "zoomer" box, or null
    object *targetview;
    t_rect viewspan; // the target view's "viewspan" at the last picture
    double imagewidth, imageheight;
    char updating; // 1 while the navigator itself moves the zoom box
};

// The navigator made for the target view: its object and its patcher;
// false when either could not be made.
bool navigatepalette_startup(object *targetview, object **navigator, object **patcher);
// The picture, the navigator view's size and the zoom box following the
// target view.
void navigatepalette_update(object *navigator, object *navigatorview, object *targetview);

// The size a picture of (w, h) is shown at: 120 high until the user has
// resized the navigator, then the preferred width (landscape) or height.
// A picture without height keeps the size shown before.
void navigatepalette_preferred(double w, double h, double *outw, double *outh);
// The preferred size as the user left it (0 before any resize).
void navigatepalette_getpreferred(double *w, double *h);

// The zoom box's fractions (x, y, width, height) as the target view's
// visible canvas rectangle within the view span: the height follows the
// width fraction.
t_rect navigatepalette_zoomrect(const double fractions[4], const t_rect &span);

// Frees the navigator and forgets the class and the preferred size at the
// end of a run.
void navigatepalette_putback();

} // namespace tyx::view
