/* Quit tasks: functions that run once while the application shuts down,
 * newest first; and marking a window's patcher as saved.
 */
#ifndef TYX_QUIT_H
#define TYX_QUIT_H

#include "tyx/types.h"

TYX_BEGIN_DECLS

/* Adds a task; at shut-down fn(arg) runs once. The newest task runs first. */
void quittask_install(method fn, void *arg);
/* Removes the newest task with that function; nothing when there is none. */
void quittask_remove(method fn);
/* Marks the patcher shown in the window as saved; null is ignored. */
void wind_clean(void *window);

TYX_END_DECLS

#endif
