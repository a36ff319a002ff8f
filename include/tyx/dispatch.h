/* Typed message dispatch: finding a receiver's method for a selector,
 * converting atoms to the method's declared argument types, and calling it.
 *
 * Argument type codes (A_LONG ... A_GIMMEBACK in types.h): a method receives
 * the receiver, then its declared arguments in order. Longs (t_atom_long),
 * symbols and objects count one 32-bit word each and floats, passed as
 * doubles, two; a message needing 14 or more words is refused.
 *
 * Raw calls (object_method) pass 16 pointer-sized words after the selector.
 * They carry integers and pointers only: doubles cannot travel by value, so
 * pass a pointer to one. The macro below pads every call to 16 words; the
 * method receives the words its declaration names and the rest are ignored.
 */
#ifndef TYX_DISPATCH_H
#define TYX_DISPATCH_H

#include "tyx/types.h"

TYX_BEGIN_DECLS

/* Any function as a method; the detour through void(*)(void) states that the
 * cast between function types is meant. */
#define TYX_METHOD(f) ((method)(void (*)(void))(f))

/* Sends a typed message: lookup with "anything" allowed, conversion, call.
 * The method's result, or null when the message was refused. */
void *typedmess(void *x, symbol *s, int16_t argc, atom *argv);

/* Typed send with a result atom (may be null). A null selector takes the
 * first atom's symbol, or "list". 0, or -1 when nothing was called. */
t_max_err object_method_typed(void *x, symbol *s, t_atom_long argc, atom *argv, atom *rv);
t_max_err object_method_typedfun(void *x, messlist *m, symbol *s, t_atom_long argc, atom *argv,
                                 atom *rv);

/* Raw call by name with up to 16 pointer-sized words; see the note above. */
void *object_method(void *x, symbol *s, ...);
#define TYX_RAW16_PAD                                                                              \
    (intptr_t)0, (intptr_t)0, (intptr_t)0, (intptr_t)0, (intptr_t)0, (intptr_t)0, (intptr_t)0,     \
        (intptr_t)0, (intptr_t)0, (intptr_t)0, (intptr_t)0, (intptr_t)0, (intptr_t)0, (intptr_t)0, \
        (intptr_t)0, (intptr_t)0
#define object_method(x, s, ...) (object_method)((x), (s), ##__VA_ARGS__, TYX_RAW16_PAD)

/* The function that object_method would call for the selector. */
method object_getmethod(void *x, symbol *s);
/* The receiver's function for the selector: getfn posts "doesn't understand"
 * and answers nullfn when missing, egetfn answers nullfn silently, zgetfn
 * answers null. A corrupt receiver is reported and gets nullfn. */
method getfn(void *x, symbol *s);
method egetfn(void *x, symbol *s);
method zgetfn(void *x, symbol *s);

TYX_END_DECLS

#endif
