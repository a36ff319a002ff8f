// The file watcher's internal half: the scheduler's clocks and queue elements
// it is timed by (bound by the layer above both at start-up), the search
// list's watchers, and the notice the file layer gives for its own changes.
#pragma once

#include <cstdint>

#include "tyx/filewatcher.h"
#include "tyx/types.h"

namespace tyx::files {

// What the watcher needs of the scheduler. Unbound, a started watcher never
// checks its item and so never tells its owner.
struct watcher_timing {
    void *(*clock_new)(void *arg, method fn);
    void (*clock_delay)(void *clock, t_atom_long ms);
    void (*clock_unset)(void *clock);
    void *(*qelem_new)(void *arg, method fn);
    void (*qelem_set)(void *q);
    void (*qelem_unset)(void *q);
    void (*qelem_free)(void *q);
};
void filewatcher_settiming(const watcher_timing *timing);

// Gives every search folder a started watcher from here on.
void filewatcher_init();

// A folder whose contents the file layer itself changed: its watchers check
// it at once, as they would on the system's notice.
void filewatcher_folderchanged(int16_t path);

// The process is ending: the system's notices stop, and their instance is
// closed beside the rest of the shut-down. Watchers stay their owners' and are
// freed as ever.
void filewatcher_processending();

// How many folders have a system subscription (for the tests).
int filewatcher_subscriptions();

// The extension's folder is looked for once per process; the tests look
// again after changing what the application folder holds.
void filewatcher_forgetextension();

// The period of a file's poll, milliseconds.
constexpr t_atom_long kWatchPeriod = 1500;

} // namespace tyx::files

TYX_BEGIN_DECLS

// The destructor, run by object_free.
void filewatcher_free(void *watcher);

TYX_END_DECLS
