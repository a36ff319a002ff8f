// The console's own side: draining the queued rows, the presenter and drain
// hooks of the console window, mirroring, and the start-up flag.
#pragma once

#include "tyx/console.h"

TYX_BEGIN_DECLS

// One drained row. The pointers are valid only during the callback. The
// object is null when it was freed since the post.
typedef struct console_row {
    void *object;
    const char *name; // the object's console name, "" without an object
    const char *text;
    int16_t kind;
    int16_t flags;
    char mirrored; // written to standard output when it was posted
} console_row;

typedef void (*console_drainfun)(void *arg, const console_row *row);

// Moves every pending row out, oldest first, calling fun for each (fun may
// post: those rows wait for the next drain). When rows were dropped since the
// last drain, a last error row without an object says "Too many lines (>
// 10000) were posted to the Tyx Window at once; output truncated.". Returns
// the number of rows handed out. Meant for the main thread.
t_atom_long console_drain(console_drainfun fun, void *arg);
// The number of rows waiting.
t_atom_long console_pending(void);
// The waiting rows of an object being freed let go of it (their name and
// text stay); called by every free.
void console_forgetobject(void *x);

// Called (outside the queue lock) when a row arrives in an empty queue, so
// that the console window can schedule a drain; null (the default) for none:
// until that window exists the application's main loop drains every tick.
void console_setdrainrequest(void (*request)(void));

// The console window's presenter: shows the window and drains the
// rows that waited for it. Null (the default) while there is no window.
void console_setshowwindow(void (*show)(void));
// Creates the console window when needed, shows it and flushes the waiting
// rows (through the presenter set above; nothing without one).
void jtyxwindow_show(void);

// The console's object name for an object: its "postname" answer, else its
// class name; the empty symbol for null.
symbol *console_objectname(void *x);

// Mirroring of console lines to standard output (off by default): the flag
// is the low byte of the value set. Read it with console_getmirror; the
// variable is kept for the options object.
extern int32_t g_tyx_mirrortoconsole;
void console_setmirror(t_atom_long on);
t_atom_long console_getmirror(void);

// Whether the console window is shown at start-up (post_mayshow).
extern int32_t g_tyx_startupwind;

TYX_END_DECLS
