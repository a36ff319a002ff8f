/* Symbol objects: a symbol wrapped as an object, with a flags word and a
 * pointer that belong to whoever made it, so that symbols can be kept in
 * containers of objects. Class "symobject" in "nobox".
 */
#ifndef TYX_SYMOBJECT_H
#define TYX_SYMOBJECT_H

#include "tyx/types.h"

TYX_BEGIN_DECLS

typedef struct symobject {
    object s_ob;
    symbol *sym;   /* the empty symbol when made without one */
    int32_t flags; /* 0 when made */
    void *thing;   /* null when made */
} symobject;

/* A new symbol object (the empty symbol for null); null when it cannot be made. */
symobject *symobject_new(symbol *sym);
/* 1 when the object's symbol is sym, else 0: a linked-list test function. */
t_atom_long symobject_linklist_match(void *x, void *sym);

TYX_END_DECLS

#endif
