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
typedef struct dll dll;

/* Creating inlets. Each returns the new inlet (null on failure). Inlets made
 * at the head of the chain are created right to left. */
inlet *c_inlet_new(void *owner, void *receiver, symbol *sel, symbol *methodsel);
inlet *inlet_new(void *owner, const char *sel);
inlet *inlet4(void *owner, void *receiver, const char *sel, const char *methodsel);
inlet *intin(void *owner, int16_t n);   /* n 1..9: "int" to the owner's "in<n>" */
inlet *floatin(void *owner, int16_t n); /* n 1..9: "float" to the owner's "ft<n>" */
inlet *inlet_append(void *owner, void *receiver, symbol *sel, symbol *methodsel);
void inlet_to(inlet *x, void *receiver);
void inlet_chain(inlet *x);
/* The destructor of inlets (and of the extension placeholder). */
void inlet_free(inlet *x);

/* Creating outlets. */
outlet *c_outlet_new(void *owner, symbol *type);
outlet *outlet_new(void *owner, const char *type);
outlet *bangout(void *owner);
outlet *intout(void *owner);
outlet *floatout(void *owner);
outlet *listout(void *owner);
outlet *outlet_append(void *owner, symbol *ignored, symbol *type);
/* The destructor of outlets: removes every connection, then unlinks. */
void outlet_free(outlet *x);

/* Connections. outlet_add: 0 connected, 1 refused. */
t_atom_long outlet_add(outlet *x, void *receiver);
t_atom_long outlet_canadd(outlet *x, void *receiver);
void outlet_rm(outlet *x, void *receiver);
t_atom_long outlet_connected(outlet *x, void *object);
void *outlet_get(outlet *x);
void outlet_notify(outlet *x);
void outlet_addmonitor(outlet *x, void *monitor, void *receiver, symbol *key, t_atom_long flags);
void outlet_removemonitor(outlet *x, void *receiver, symbol *key, t_atom_long flags);

/* Enumeration. */
t_atom_long inlet_count(void *x);
void *inlet_nth(void *x, t_atom_long n);
t_atom_long outlet_count(void *x);
outlet *outlet_nth(void *x, t_atom_long n);
t_atom_long outlet_ordinal(outlet *x);
mclass *inlet_getclass(void);
mclass *outlet_getclass(void);

/* Sending. Each answers 1 when the message went out, 0 when it was dropped. */
void *outlet_bang(outlet *x);
void *outlet_int(outlet *x, t_atom_long n);
void *outlet_float(outlet *x, double f);
void *outlet_list(outlet *x, symbol *s, int16_t argc, atom *argv);
void *outlet_anything(outlet *x, symbol *s, int16_t argc, atom *argv);
void *outlet_anything_exact(outlet *x, symbol *s, int16_t argc, atom *argv);
void *outlet_atoms(outlet *x, int16_t argc, atom *argv);
void *outlet_msg(outlet *x, symbol *classname, symbol *s, int16_t argc, atom *argv);
/* Sending with substituted outlets (the "grab" box). */
void *outlet_substmess(outlet *x, outlet *first, symbol *s, int16_t argc, atom *argv);
void *outlet_fanmess(outlet *x, outlet *first, symbol *s, int16_t argc, atom *argv);
void *substmess(void *x, outlet *stop, outlet *first, symbol *s, int16_t argc, atom *argv);

/* Standard receiver methods. */
void stdlist(void *x, symbol *s, int16_t argc, atom *argv);
void stdfloat(void *x, double f);
void nomess(void *x, symbol *s);

/* Connection nodes: one per connection, carrying the connection's monitors. */
void dll_initclass(void);
dll *dll_new(dll *next);
void dll_free(dll *x);
void dll_addentry(dll *x, t_atom_long bits, symbol *name, void *monitor);
void dll_removeentry(dll *x, t_atom_long bits, symbol *name);
void dll_notify(dll *x, symbol *name, void *a, void *b, void *c);

TYX_END_DECLS

#endif
