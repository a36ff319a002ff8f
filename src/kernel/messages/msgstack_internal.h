// The message debugger's frame: one message stack per thread that asks for
// it, the record class, and the queries other parts make. The trace switch
// that would make outlets push records has no way to be turned on, so no
// record is ever pushed, the debugger never holds execution, and every query
// answers empty.
#pragma once

#include "tyx/types.h"

// One message on a stack (class "msg_stack_node", never made while the trace
// switch is off).
struct msg_stack_node {
    object n_ob;
    msg_stack_node *n_prev;
    msg_stack_node *n_next;
    symbol *n_sel;
    t_atom_long n_argc;
    atom *n_argv; // a copy of at most 256 atoms
    object *n_src;
    object *n_dst;
    t_atom_long n_outlet;
    t_atom_long n_watchpoint;
};

// A thread's message stack (class "msg_stack").
struct msg_stack {
    object s_ob;
    void *s_thread;
    t_atom_long s_clients;
    msg_stack_node *s_first;
    msg_stack_node *s_last;
    void *s_stats; // statistics links
    void *s_mutex; // guards the record list
};

TYX_BEGIN_DECLS

// Makes the three classes in "nobox", the per-thread table, and binds
// "__MSG_STACK_CURRENT__" to msg_stack_current. Start-up step; once.
void msg_stack_init(void);
// The calling thread's stack, made and registered in "stack" under a unique
// name on first use; null when it cannot be made.
msg_stack *msg_stack_current(void);
// The number of records on the calling thread's stack.
t_atom_long msg_stack_objectcount(void);
// Whether the first record's source or any record's destination is x.
t_atom_long msg_stack_contains_object(void *x);
// Stepping needs the trace loop, pausing the trace switch: both false.
t_atom_long msg_debug_canstep(void);
t_atom_long msg_debug_canpause(void);
// The tick's automatic step: nothing while automatic stepping is off.
void msg_debug_pollautostep(void);
// Whether the debugger holds execution (the tick and the quit step ask).
t_atom_long msg_debug_holdsexecution(void);
// For tests: makes msg_debug_holdsexecution answer 1 (nonzero) or what the
// trace switch says (0).
void msg_debug_setholdsexecution(t_atom_long on);

TYX_END_DECLS
