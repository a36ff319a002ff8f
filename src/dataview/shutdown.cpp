// The data views' shut-down: every part put back (see putback.h).
#include "dataview/putback.h"

#include <initializer_list>

#include "dataview/dataview_hooks.h"
#include "dataview/demo/demo_internal.h"
#include "dataview/indexmap_internal.h"
#include "dataview/jdataview_internal.h"

void dataview_shutdown()
{
    using namespace tyx::dataview;
    for (void (*putback)() : {dataview_putback, columns_putback, indexmap_putback, hooks_putback,
                              jdatatest_putback, fcb_putback})
        putback();
}
