/* The kernel's ordered container: a doubly linked list of item pointers.
 *
 * A list is an object of the class "linklist" with a plain mutex of its own,
 * so that one list can be shared by the main thread and the timer thread.
 * Items are, unless the list flags say otherwise, objects owned by the list and
 * freed with it. Indexes are 0-based; items are compared by pointer.
 *
 * Locking: every operation but linklist_getsize takes the list's mutex unless
 * the list is read-only. Tests (findfirst, findall, insert_sorted) and the
 * compare of linklist_sort run with the lock held and must not call back into
 * the same list. The functions called by funall, funall_break, methodall and
 * prune run without the lock and may remove the current item, the next one or
 * any other. Items are freed after the lock is released, so an item's
 * destructor may use the list (it finds the item already gone) or take the
 * timer critical region.
 */
#ifndef TYX_LINKLIST_H
#define TYX_LINKLIST_H

#include "tyx/dispatch.h"
#include "tyx/threads.h"
#include "tyx/types.h"

TYX_BEGIN_DECLS

/* List and element flags. */
enum {
    OBJ_FLAG_OBJ = 0x0,     /* owned objects, freed with object_free */
    OBJ_FLAG_REF = 0x1,     /* objects the list does not own */
    OBJ_FLAG_DATA = 0x2,    /* not objects, never freed */
    OBJ_FLAG_MEMORY = 0x4,  /* memory blocks, freed with sysmem_freeptr */
    OBJ_FLAG_SILENT = 0x100 /* hash tables: send no notifications */
};

typedef struct llelem {
    void *thing; /* the item */
    struct llelem *next;
    struct llelem *prev;
    int32_t flags; /* OBJ_FLAG_REF or OBJ_FLAG_DATA keep this item from being freed */
} llelem;

struct linklist_visit; /* one running visit (funall and its kin) */

typedef struct linklist {
    object l_ob;
    int32_t l_count;
    llelem *l_head;
    llelem *l_tail;
    int32_t l_readonly;
    systhread_mutex l_mutex;
    llelem *l_cursor;                /* element last reached by next, prev or last */
    int32_t l_flags;                 /* ownership flags */
    struct linklist_visit *l_visits; /* running visits, each with its own next element */
} linklist;

/* Test and visit functions. A test returns nonzero for a match; a compare
 * returns nonzero when its first item may stay before its second. */
typedef t_atom_long (*linklist_test)(void *item, void *data);
typedef t_atom_long (*linklist_compare)(void *a, void *b);
typedef t_atom_long (*linklist_fun)(void *item, void *data);

/* Creating and destroying. */
linklist *linklist_new(void);
void linklist_chuck(linklist *x); /* frees the list, not its items */
t_atom_long linklist_clear(linklist *x);

/* Reading. */
t_atom_long linklist_getsize(linklist *x);
void *linklist_getindex(linklist *x, t_atom_long index);
t_atom_long linklist_objptr2index(linklist *x, void *item);
t_atom_long linklist_makearray(linklist *x, void **array, t_atom_long max);
t_atom_long linklist_last(linklist *x, void **item);
t_atom_long linklist_next(linklist *x, void *item, void **next);
t_atom_long linklist_prev(linklist *x, void *item, void **prev);
t_atom_long linklist_getflags(linklist *x);

/* Inserting and moving. */
t_atom_long linklist_append(linklist *x, void *item);
t_atom_long linklist_insertindex(linklist *x, void *item, t_atom_long index);
t_atom_long linklist_insert_sorted(linklist *x, void *item, linklist_compare cmp);
llelem *linklist_insertafterobjptr(linklist *x, void *item, void *ref);
llelem *linklist_insertbeforeobjptr(linklist *x, void *item, void *ref);
llelem *linklist_moveafterobjptr(linklist *x, void *item, void *ref);
llelem *linklist_movebeforeobjptr(linklist *x, void *item, void *ref);

/* Removing and replacing. */
t_atom_long linklist_deleteindex(linklist *x, t_atom_long index);
t_atom_long linklist_chuckindex(linklist *x, t_atom_long index);
t_atom_long linklist_chuckobject(linklist *x, void *item);
/* The old item is not freed; substituting an item by itself changes nothing. */
t_atom_long linklist_substitute(linklist *x, void *olditem, void *newitem);

/* Reordering. */
void linklist_swap(linklist *x, t_atom_long a, t_atom_long b);
void linklist_reverse(linklist *x);
/* n > 0: n times the tail moves to the head; n < 0: the head to the tail.
 * Fewer than two items: nothing happens. */
void linklist_rotate(linklist *x, t_atom_long n);
void linklist_shuffle(linklist *x);
void linklist_sort(linklist *x, linklist_compare cmp);

/* Searching and visiting. */
t_atom_long linklist_findfirst(linklist *x, void **out, linklist_test test, void *data);
void linklist_findall(linklist *x, linklist **out, linklist_test test, void *data);
t_atom_long linklist_match(void *a, void *b);
void linklist_funall(linklist *x, linklist_fun fun, void *data);
t_atom_long linklist_funall_break(linklist *x, linklist_fun fun, void *data);
void *linklist_funindex(linklist *x, t_atom_long index, linklist_fun fun, void *data);
/* Up to 16 raw argument words follow the selector (pointers or integers; pass
 * doubles by pointer). */
void linklist_methodall(linklist *x, symbol *s, ...);
void *linklist_methodindex(linklist *x, t_atom_long index, symbol *s, ...);
#define linklist_methodall(x, s, ...) (linklist_methodall)((x), (s), ##__VA_ARGS__, TYX_RAW16_PAD)
#define linklist_methodindex(x, i, s, ...)                                                         \
    (linklist_methodindex)((x), (i), (s), ##__VA_ARGS__, TYX_RAW16_PAD)

/* Flags. */
void linklist_flags(linklist *x, t_atom_long flags);

TYX_END_DECLS

#endif
