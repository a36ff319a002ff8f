// What the layer asks of patcher views and of the boxes they show. A view
// answers two messages:
//   "canvastoscreen" (view, double x, double y, t_atom_long *sx, t_atom_long
//     *sy): writes the screen point of the canvas point when it can (when
//     it has a component), else nothing;
//   "boxcomponent" (view, box, juce::Component **out): the box's component
//     in the view, or null when the view does not show the box.
// The box's rectangle for a view and the views of its patcher are the
// patcher model's, which registers them at its start-up step; until then
// a box has no rectangle and no views.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "tyx/jgeometry.h"
#include "tyx/types.h"

namespace tyx::graphics {

struct boxview_links {
    // The box's rectangle as the view shows it (0, or an error).
    t_max_err (*rect_for_view)(object *box, object *view, t_rect *r);
    // The number of views of the box's patcher, and the view of an index.
    t_atom_long (*numviews)(object *box);
    object *(*nthview)(object *box, t_atom_long index);
};
void boxviews_setlinks(const boxview_links &links);

// The canvas point on the screen; (0, 0) when the view cannot convert.
juce::Point<int> view_canvastoscreen(object *view, double x, double y);
// The box's component in the view, or null.
juce::Component *view_boxcomponent(object *view, object *box);
// The box's rectangle for the view; (0, 0, 0, 0) when there is none.
t_rect box_rectforview(object *box, object *view);
// The views of the box's patcher, first to last.
t_atom_long box_numviews(object *box);
object *box_nthview(object *box, t_atom_long index);
void boxviews_putback();

} // namespace tyx::graphics
