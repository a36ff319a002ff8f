// The quit tasks' internal half and marking every window's patcher clean.
#pragma once

#include "tyx/quit.h"

TYX_BEGIN_DECLS

// Removes the newest task with that function and argument.
void quittask_remove2(method fn, void *arg);
// Runs the tasks newest first, each once, until none is left: a task
// installed while they run runs in the same pass. A shut-down step.
void quittask_exec(void);
// The number of tasks waiting, for tests.
t_atom_long quittask_count(void);
// Marks the patcher of every window clean (the options object's "clean").
void wind_allclean(void);

TYX_END_DECLS
