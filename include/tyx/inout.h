/* Inlets, outlets and their connections.
 *
 * An outlet keeps a list of connections, newest first; sending through it
 * calls every connected receiver at once, on the sending thread, depth first.
 * An inlet stands for one extra input of a box (input 0 is the box itself)
 * and passes what arrives to its receiver. Connecting, disconnecting and
 * freeing run inside the timer critical region; sending takes no lock.
 * Freeing a receiver (a box, an inlet, an outlet) disconnects every outlet
 * that feeds it, also in the middle of a send, which then passes it over.
 *
 * Every send checks the sending thread's stack position against the
 * thread's limit; when the stack runs short the whole chain is abandoned
 * through the thread's recovery point (recovery.h), the sending box is
 * reported and the scheduler stops until "resume".
 */
#ifndef TYX_INOUT_H
#define TYX_INOUT_H

#include "tyx/types.h"

TYX_BEGIN_DECLS

typedef struct inlet inlet;
typedef struct outlet outlet;

/* Creating inlets. Each returns the new inlet (null on failure). Inlets made
 * at the head of the chain are created right to left. */
inlet *inlet_new(void *owner, const char *sel);
inlet *inlet4(void *owner, void *receiver, const char *sel, const char *methodsel);
inlet *intin(void *owner, int16_t n);   /* n 1..9: "int" to the owner's "in<n>" */
inlet *floatin(void *owner, int16_t n); /* n 1..9: "float" to the owner's "ft<n>" */
inlet *inlet_append(void *owner, void *receiver, symbol *sel, symbol *methodsel);
void inlet_to(inlet *x, void *receiver);

/* Creating outlets. */
outlet *outlet_new(void *owner, const char *type);
outlet *bangout(void *owner);
outlet *intout(void *owner);
outlet *floatout(void *owner);
outlet *listout(void *owner);
outlet *outlet_append(void *owner, symbol *ignored, symbol *type);

/* Connections. outlet_add: 0 connected, 1 refused. */
t_atom_long outlet_add(outlet *x, void *receiver);
t_atom_long outlet_canadd(outlet *x, void *receiver);
void outlet_rm(outlet *x, void *receiver);
void outlet_notify(outlet *x);
void outlet_addmonitor(outlet *x, void *monitor, void *receiver, symbol *key, t_atom_long flags);
void outlet_removemonitor(outlet *x, void *receiver, symbol *key, t_atom_long flags);

/* Enumeration. */
t_atom_long inlet_count(void *x);
void *inlet_nth(void *x, t_atom_long n);
t_atom_long outlet_count(void *x);
outlet *outlet_nth(void *x, t_atom_long n);

/* Sending. Each answers 1 when the message went out, 0 when it was dropped. */
void *outlet_bang(outlet *x);
void *outlet_int(outlet *x, t_atom_long n);
void *outlet_float(outlet *x, double f);
void *outlet_list(outlet *x, symbol *s, int16_t argc, atom *argv);
void *outlet_anything(outlet *x, symbol *s, int16_t argc, atom *argv);
void *outlet_atoms(outlet *x, int16_t argc, atom *argv);
void *outlet_msg(outlet *x, symbol *classname, symbol *s, int16_t argc, atom *argv);

/* Standard receiver methods. */
void stdlist(void *x, symbol *s, int16_t argc, atom *argv);
/* The standard "inletinfo" method: every inlet but the leftmost is cold (1). */
void stdinletinfo(void *x, void *box, t_atom_long index, char *cold);

TYX_END_DECLS

#endif
