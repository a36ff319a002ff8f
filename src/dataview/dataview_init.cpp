// The data views' start-up step: the class set-ups they register into the
// patcher model, whose start-up then makes the classes in its order.
#include "dataview/dataview_internal.h"

#include "dataview/component/dataviewcomponent_internal.h"
#include "dataview/demo/demo_internal.h"
#include "dataview/indexmap_internal.h"
#include "dataview/inspector/inspector_internal.h"
#include "dataview/jdataview_internal.h"
#include "dataview/dataview_hooks.h"
#include "patcher/patcher_hooks.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/patcherview.h"
#include "tyx/symbols.h"

namespace {

// A patcher view's zoom, as its components are scaled; 1 for anything else.
double view_zoomfactor(object *view)
{
    if (!view || object_classname(view) != gensym("patcherview"))
        return 1;
    double z = object_attr_getfloat(view, gensym("zoomfactor"));
    return z > 0 ? z : 1;
}

// A client painting a cell finds the context through the view, as a box
// painting itself does.
void lend_to_view(object *view, struct _jgraphics *g) { patcherview_set_jgraphics(view, g); }

} // namespace

namespace tyx::dataview {

// The patcher view's zoom and drawing context, for the tables in it.
void register_view_hooks()
{
    set_zoom(view_zoomfactor);
    set_lend_context(lend_to_view);
}

} // namespace tyx::dataview

void dataview_init()
{
    // The model's shut-down takes the slots back, so each start-up registers
    // them again.
    using tyx::patcher::class_setup;
    tyx::patcher::set_class_setup(class_setup::indexmap, indexmap_initclass);
    tyx::patcher::set_class_setup(class_setup::jdataview, jdataview_initclass);
    // The demonstration boxes are made when a patcher first names them.
    static const tyx::patcher::class_name k_demo[] = {{"box", "jdatatest"}, {"box", "fcb"}};
    tyx::patcher::set_class_deferred(class_setup::jdatatest, {jdatatest_initclass, k_demo, 2});
    tyx::patcher::set_class_setup(class_setup::jinspector, jinspector_initclass);
    // Every view of a model is a table on screen.
    tyx::dataview::set_observer_maker(tyx::dataview::make_component);
    tyx::dataview::register_view_hooks();
}
