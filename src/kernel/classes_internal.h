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

// Namespace registration of one class (no box handling); 0, -1 before the
// namespaces exist, -3 when the name is taken.
t_max_err namespace_register(symbol *name_space, mclass *c);
// Removes a class that is being freed from the namespace it was stored in.
void namespace_forget(mclass *c);

// Strips a plug-in suffix from a name; the stripped symbol, or null when the
// name has none.
symbol *strip_plugin_suffix(symbol *name);

} // namespace tyx::classes
