// The column-width files of the console window ("tyxwindow.tyxpref" of the
// preferences folder) and of the Watchpoints window ("tapwindow.tyxpref"):
// read when the window's owner is made and restored into its data view's
// columns (the table holds the widths to the columns' limits), and written
// again at quit or when the window closes.
// coverage: src/tablewindows/console.cpp src/tablewindows/tapwindow.cpp
#include <cstdint>
#include <cstdlib>
#include <string>

#include "dataview/jdataview_internal.h"
#include "fuzz_world.h"
#include "tablewindows/tablewindows_internal.h"
#include "tablewindows/wiretap_internal.h"
#include "tyx/jdataview.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    setenv("XDG_CONFIG_HOME", fuzz_scratch().c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_start_world();
    if (size > 1 << 16)
        return 0;
    fuzz_scratchpath("Tyx Folder");
    fuzz_writefile("Tyx Folder/tyxwindow.tyxpref", data, size);
    tyx::tablewindows::console_show();
    object *dv = tyx::tablewindows::viewer_dataview();
    if (!tyx::tablewindows::console_get() || !dv)
        __builtin_trap();
    for (const char *name : {"order", "object", "message"}) {
        if (!jdataview_getnamedcolumn(dv, gensym(name)))
            __builtin_trap();
    }
    tyx::tablewindows::console_shutdown();
    fuzz_writefile("Tyx Folder/tapwindow.tyxpref", data, size);
    tyx::tablewindows::tapcontroller_show();
    dv = tyx::tablewindows::tapviewer_dataview(tyx::tablewindows::tapcontroller_viewer());
    if (!tyx::tablewindows::tapcontroller_get() || !dv)
        __builtin_trap();
    for (const char *name : {"number", "action", "value", "history"}) {
        if (!jdataview_getnamedcolumn(dv, gensym(name)))
            __builtin_trap();
    }
    object_free(tyx::tablewindows::tapcontroller_patcher());
    if (tyx::tablewindows::tapcontroller_get())
        __builtin_trap();
    console_takerows();
    return 0;
}
