// The data views' start-up step: the class set-ups they register into the
// patcher model, whose start-up then makes the classes in its order.
#include "dataview/dataview_internal.h"

#include "dataview/component/dataviewcomponent_internal.h"
#include "dataview/demo/demo_internal.h"
#include "dataview/indexmap_internal.h"
#include "dataview/jdataview_internal.h"
#include "patcher/patcher_hooks.h"

void dataview_init()
{
    // The model's shut-down takes the slots back, so each start-up registers
    // them again.
    using tyx::patcher::class_setup;
    tyx::patcher::set_class_setup(class_setup::indexmap, indexmap_initclass);
    tyx::patcher::set_class_setup(class_setup::jdataview, jdataview_initclass);
    tyx::patcher::set_class_setup(class_setup::jdatatest, jdatatest_initclass);
    // Every view of a model is a table on screen.
    tyx::dataview::set_observer_maker(tyx::dataview::make_component);
}
