// The file layer's start for its tests (the formats and files, loading and the dialogs), on the kernel's and the scheduler's.
#include "support/layers.h"
#include "files/collectives/xpcoll_internal.h"
#include "files/dialogs/dialogs_internal.h"
#include "files/dialogs/extras_internal.h"
#include "files/dialogs/fileiobinding.h"
#include "files/dialogs/putback.h"
#include "files/fileops/fileformat_internal.h"
#include "files/fileops/obfile_internal.h"
#include "files/loading/loader_internal.h"
#include "files/loading/prototypes_internal.h"
#include "files/loading/putback.h"
#include "files/paths/path_internal.h"
#include "files/paths/pathcache_internal.h"
#include "files/paths/searchpath_internal.h"
#include "files/putback.h"
#include "files/text/charset_internal.h"
#include "files/text/textprefs_internal.h"
#include "files/xml/xmltree_internal.h"
#include "tyx/path.h"

// Describes the file layer to the runner in order.cpp: its start steps, its shut-down steps and
// the layers it stands on. The runner matches each row by its name and the layer's name "files"
// against the application's order, and calls the function beside it. The order of the rows here
// therefore decides nothing, but a name that differs from its entry there ends the process before
// any step runs.
extern const tyxtest::layer tyxtest_layer_kernel;
extern const tyxtest::layer tyxtest_layer_sched;

namespace {

// path_getappfileref is the first entry of the whole start order, so it runs even before the
// platform's and the kernel's steps. The others are interleaved with those of the linked layers.
const tyxtest::layer_step k_start[] = {
    {"path_getappfileref", [] { path_getappfileref(); }},
    {"obex_init: obfile_init", obfile_init},
    {"fileformat_init", fileformat_init},
    {"path_init: watcher_bind", watcher_bind},
    {"path_init", path_init},
    {"path_init: fileio_bind", fileio_bind},
    {"xpcoll_init: loader_init", loader_init},
    {"xpcoll_init", xpcoll_init},
    {"fontmap_init", fontmap_init},
    {"fileutils_init", fileutils_init},
    {"charset_init", charset_init},
    {"xmltree_init", xmltree_init},
    {"onecopy_init", onecopy_init},
    {"path_buildcache", path_buildcache},
    {"prototype_init5", prototype_init5},
    {"path_setdefault", [] { path_setdefault(path_getapppath(), 0); }},
};
constexpr size_t k_start_count = sizeof k_start / sizeof k_start[0];

// The preferences and recent files are saved near the head of the shut-down order, before
// sched_close. The last three rows come late, but still ahead of sched_shutdown and
// kernel_shutdown.
const tyxtest::layer_step k_shutdown[] = {
    {"fileutils_saveprefs", fileutils_saveprefs},
    {"path_saveprefpaths", path_saveprefpaths},
    {"recent_save", recent_save},
    {"path_deletetempfiles", path_deletetempfiles},
    {"dialogs_shutdown", dialogs_shutdown},
    {"loader_shutdown", loader_shutdown},
    {"files_shutdown", files_shutdown},
};
constexpr size_t k_shutdown_count = sizeof k_shutdown / sizeof k_shutdown[0];

// The null ends the list. The kernel is reached twice, directly and through the scheduler, but is
// collected once.
const tyxtest::layer *const k_below[] = {&tyxtest_layer_kernel, &tyxtest_layer_sched, nullptr};

} // namespace

// A const at namespace scope is local to its file unless declared extern first; without this line
// the layers that name this one would not link.
extern const tyxtest::layer tyxtest_layer_files;
const tyxtest::layer tyxtest_layer_files = {"files",    k_below,          k_start, k_start_count,
                                            k_shutdown, k_shutdown_count, nullptr};
