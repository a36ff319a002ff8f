// Message evaluation: atoms that address objects by name, a semicolon starting
// a message to a new receiver, a comma a new message to the same one, "$"
// arguments filled in from an argument list. One evaluator runs over an atom
// array, the other over the compiled form the binbuf keeps in a handle.
#pragma once

#include "tyx/memory.h"
#include "tyx/types.h"

TYX_BEGIN_DECLS

// The bytes one value takes in the value area of a compiled stream, by type
// code; 0 for separators, -1 for a type the stream never holds. Pointers take
// their full width: the compiled form lives only in memory.
static inline t_atom_long eval_valuesize(int type)
{
    switch (type) {
    case A_LONG:
    case A_DOLLAR:
        return 4;
    case A_FLOAT:
        return 8; /* a double */
    case A_SYM:
    case A_OBJ:
    case A_DOLLSYM:
        return (t_atom_long)sizeof(void *);
    case A_SEMI:
    case A_COMMA:
        return 0;
    default:
        return -1;
    }
}

// Evaluates count atoms; args[0] is the $0 value, args[1..nargs-1] the
// arguments. The receiver, when given, takes the first message. The result
// of the last message sent, or null.
void *aeval(t_atom_long count, atom *av, t_atom_long nargs, atom *args, void *receiver);
// Evaluates the compiled stream in the handle: type bytes from byte 0, ended
// by 0; values from byte valueoffset on. Uses a stack of 4096 atoms.
void *eval(t_handle h, t_atom_long valueoffset, t_atom_long nargs, atom *args, void *receiver);
// The same with the caller's stack of stacksize atoms.
void *eval_internal(t_handle h, t_atom_long valueoffset, t_atom_long nargs, atom *args,
                    void *receiver, atom *stack, t_atom_long stacksize);
// The same, reading the value offset through the pointer after every message
// sent, for a stream whose owner may move its value area meanwhile.
void *eval_tracked(t_handle h, const t_atom_long *valueoffset, t_atom_long nargs, atom *args,
                   void *receiver, atom *stack, t_atom_long stacksize);

// Told of each message an evaluation sends (not of those of evaluations
// started inside it): the receiver, and what its method returned. When
// allow is given, a message after a semicolon reaches its receiver only when
// allow says yes to the receiver's name (a receiver given as a "$"
// argument is then asked about as the symbol it stands for, and any other
// atom is refused); a refused message is skipped whole, and allow says why.
typedef struct eval_observer {
    void (*sent)(void *context, object *receiver, void *result);
    void *context;
    t_atom_long (*allow)(void *context, symbol *receiver, t_atom_long count, const atom *message);
} eval_observer;
// aeval and eval_tracked, telling the observer of each message sent.
void *aeval_observed(t_atom_long count, atom *av, t_atom_long nargs, atom *args, void *receiver,
                     const eval_observer *observer);
void *eval_tracked_observed(t_handle h, const t_atom_long *valueoffset, t_atom_long nargs,
                            atom *args, void *receiver, atom *stack, t_atom_long stacksize,
                            const eval_observer *observer);

// True when the atom is a symbol whose name is "#" followed by a decimal digit.
t_atom_long ispound(const atom *a);

// The stack size of eval and of the binbuf evaluators.
#define TYX_EVAL_STACK 4096

TYX_END_DECLS
