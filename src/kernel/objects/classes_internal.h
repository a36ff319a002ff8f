// Kernel-private helpers shared by the class, namespace, dispatch and freeing
// sources: reaching an object's class through its message-list header, the
// class-kind marks, and the static entries the lookups hand out.
#pragma once

#include <cstdarg>
#include <cstring>

#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/types.h"

namespace tyx::classes {

// Above this many message-list entries (header and terminator included) a
// registered class finds its methods through its method table.
constexpr int32_t kScanLimit = 20;

// A class flag of the kernel's own: the registered method table holds every
// entry of the message list but "classname", so that a selector the table
// lacks needs no scan of the list. Set when the class is registered, cleared
// by whatever gives the list an entry the table does not get.
constexpr int32_t kClassFlagTableComplete = 0x20000;

// The header entry of the list an object points into.
inline messlist *header_of(const object *x) { return x->o_messlist - 1; }

// The class stored in a header entry.
inline mclass *header_class(const messlist *h) { return reinterpret_cast<mclass *>(h->m_sym); }

// The 32-bit kind mark in the first four type bytes of a header entry.
inline uint32_t header_mark(const messlist *h)
{
    uint32_t mark;
    std::memcpy(&mark, h->m_type, sizeof mark);
    return mark;
}

inline void set_header(messlist *h, mclass *c, uint32_t mark)
{
    h->m_sym = reinterpret_cast<symbol *>(c);
    h->m_fun = nullptr;
    std::memset(h->m_type, 0, sizeof h->m_type);
    std::memcpy(h->m_type, &mark, sizeof mark);
}

// True for a non-null object whose magic word says it is alive.
inline bool is_valid(const void *x)
{
    return x && static_cast<const object *>(x)->o_magic == TYX_OBJECT_MAGIC;
}

// The mark of a live object's list, 0 when it has no list.
inline uint32_t object_mark(const object *x)
{
    return x->o_messlist ? header_mark(header_of(x)) : 0;
}

// Static entries: "nonmethod" (a function answering 0) and "free" (object_free).
messlist *nonmethod_entry();
messlist *free_entry();

// Reads up to max type codes ending with 0 from a variadic list into an
// 8-byte type field (cleared first); first is the code already taken from it.
void read_types(char *types, int max, int first, va_list ap);

// Scan of a message list from the given entry to the terminator.
messlist *scan_list(messlist *from, symbol *s);

// The class's "methods" table (the registered method table, else the one in
// the extra table while the class is being defined), or null.
struct hashtab *methods_table(mclass *c);

// Keeps the class record among those the kernel's shut-down frees; every
// maker of class records calls it (class_free forgets the record).
void track(mclass *c);

// Namespace registration of one class (no box handling); 0, -1 before the
// namespaces exist, -3 when the name is taken.
t_max_err namespace_register(symbol *name_space, mclass *c);
// Removes a class that is being freed from the namespace it was stored in.
void namespace_forget(mclass *c);

// Strips a plug-in suffix from a name; the stripped symbol, or null when the
// name has none.
symbol *strip_plugin_suffix(symbol *name);

// A class made the first time anything asks for it. At start-up its name
// (each alias too) is entered in its namespace as pending, with the set-up
// that makes it: listing the namespace's names shows it in its place, and a
// registration of the name (a plug-in's) meets the real class's refusal.
// The first lookup, find or registration of the name runs the set-up, once;
// every name pending on the same set-up is then filled by the classes it
// registers, and a name it did not register is gone, as if never entered.
// While a set-up runs, its own names are not found. Set-ups run under one
// lock, so a lookup on another thread waits for the set-up to finish.
// 0; -1 before the namespaces exist or when the pending table is full; -3
// when the name is taken.
using pending_setup = void (*)();
t_max_err class_register_pending(symbol *name_space, symbol *name, pending_setup setup);
// Runs a set-up now, filling the names pending on it (a set-up that is
// running already runs again: the caller asked for that).
void class_setup_now(pending_setup setup);
// How many names still wait on their set-up.
int32_t pending_count();

} // namespace tyx::classes

TYX_BEGIN_DECLS

// Registers a copy of the class under another name, sharing its tables.
t_max_err class_alias(mclass *c, symbol *aliasname);

// Makes the table of namespaces; kernel start-up calls it once, after the hash
// table class exists. Posts "couldn't make class namespace" and answers -1
// when it cannot.
t_max_err class_namespaces_init(void);

mclass *class_findbyname_casefree(symbol *name_space, symbol *classname);
// The class if it is registered, trying the name without plug-in suffix too.
mclass *class_getifloaded(symbol *name_space, symbol *classname);
mclass *class_getifloaded_casefree(symbol *name_space, symbol *classname);
// Loads the plug-in that defines the class: 0, or -1 when none was loaded.
t_max_err class_load(symbol *classname);
// All class names of a namespace, in a new array freed with sysmem_freeptr.
t_max_err class_namespace_getclassnames(symbol *name_space, t_atom_long *count, symbol ***names);

t_atom_long class_is_box(mclass *c);
t_atom_long class_is_ui(mclass *c);
t_max_err class_set_ui(mclass *c);
symbol *class_namespace(mclass *c); // the empty symbol when unregistered
symbol *object_namespace(void *x);
int16_t class_getpath(mclass *c);
t_atom_long class_isexternal(mclass *c);
int16_t classname_getpath(symbol *name);
t_atom_long classname_isexternal(symbol *name);

t_max_err class_extra_storeflags(mclass *c, symbol *key, void *value, t_atom_long flags);

// The "sendbox" method of box classes: sends the first atom's symbol with the
// rest to the box that holds the object; -1 when there is none.
t_atom_long object_sendbox(void *x, symbol *s, t_atom_long argc, atom *argv);
// How many freeobject calls are in progress on any thread.
t_atom_long within_freeobject(void);

TYX_END_DECLS
