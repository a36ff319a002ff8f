// Box layers: the layer object a view keeps per box and name (class
// "boxlayer" in "nobox") and the one box-side call plug-ins do not reach.
#pragma once

#include "tyx/jbox.h"
#include "tyx/jgraphics.h"
#include "tyx/types.h"

struct t_boxlayer {
    object ob;
    object *owner;
    double width;     // logical size of the cached drawing, before zoom
    double height;    //
    double zoom;      // the view's when the layer was last started
    double imagezoom; // the zoom of the image: the view's, at most 4
    t_jsurface *surface;
    t_jgraphics *graphics; // open between start and end
    char invalid;
};

// Images larger than this on a side are not made: the layer stays empty.
constexpr int kBoxLayerMaxPixels = 16384;

TYX_BEGIN_DECLS

void boxlayer_initclass(void);
// A layer for the object (a view makes one per box and name).
t_boxlayer *boxlayer_new(object *owner);
// The view's layer of the box of that name, null when any is null.
t_boxlayer *jbox_get_layer(t_jbox *b, object *view, symbol *name);

TYX_END_DECLS

void boxlayer_putback();
