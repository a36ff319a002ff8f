// Two legacy pieces kept for old callers: the message-trace switch with its
// menu state, and a single-level undo record driven by a callback. Message
// tracing is otherwise switched through the debugger's commands, and undo is
// the patcher model's.
#pragma once

#include <cstdint>

#include "tyx/types.h"

// The undo record: its callback is called with the user data, the record
// and a code (0 set, 1 undo, 2 after undo, 3 redo set up, 4 cleared).
struct t_undo;
typedef void (*undo_fn)(t_atom_long userdata, t_undo *record, int16_t code);
struct t_undo {
    char u_name[40];
    undo_fn u_callback;
    t_atom_long u_userdata;
    int16_t u_redo; // 0 undoes, 1 redoes
    t_atom_long u_data[8];
    t_atom_long u_extra[4];
};

TYX_BEGIN_DECLS

// Tracing on or off: on switches overdrive off first; the check mark of the
// command "traceenable" turns over and "overdrive" is enabled only while
// tracing is off.
void trace_enable(int16_t on);
void noundo(void);
t_undo *undo_new(t_atom_long userdata);
void undo_set(t_undo *u, const char *name, undo_fn callback);
void undo_clear(t_undo *u);
void undo_undo(t_undo *u);
void undo_free(t_undo *u);
// "Undo <name>" while the record undoes and redoitem is 0, "Redo <name>"
// while it redoes and redoitem is not 0; otherwise out is left as it is.
void undo_setitem(t_undo *u, char *out, int16_t redoitem);

TYX_END_DECLS

namespace tyx::shell {

// The switch: the trace flag and the trace-wait flag.
struct trace_state {
    char trace;
    char wait;
};
trace_state trace_get();
void trace_putback();

} // namespace tyx::shell
