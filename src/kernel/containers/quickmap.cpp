// The quick map: two data-flagged hash tables, one per direction.
#include "tyx/quickmap.h"

#include "kernel/objects/putback.h"
#include "kernel/objects/smallobjects_internal.h"
#include "platform/putback.h"
#include "tyx/classes.h"
#include "tyx/hashtab.h"
#include "tyx/obex.h"
#include "kernel/containers/hashtab_internal.h"

struct quickmap {
    object q_ob;
    hashtab *forward;  // first key to second key
    hashtab *backward; // second key to first key
};

namespace {

// The class, made at start-up; the kernel's shut-down puts it back.
struct quickmap_class {
    mclass *cls = nullptr;
};
quickmap_class s_quickmap;

// The tables use the pointer itself as the key; nothing here reads it as a symbol.
symbol *as_key(void *k) { return static_cast<symbol *>(k); }

} // namespace

void quickmap_initclass(void)
{
    if (s_quickmap.cls)
        return;
    mclass *c = class_new("quickmap", (method)quickmap_new, (method)quickmap_free, sizeof(quickmap),
                          nullptr, 0);
    if (!c)
        return;
    class_addmethod(c, (method)quickmap_add, "add", A_CANT, 0);
    class_addmethod(c, (method)quickmap_drop, "drop", A_CANT, 0);
    class_addmethod(c, (method)quickmap_lookup_key1, "lookup_key1", A_CANT, 0);
    class_addmethod(c, (method)quickmap_lookup_key2, "lookup_key2", A_CANT, 0);
    class_register(nullptr, c);
    // Set only once the class is registered, so a failed class_new leaves it null and a later call
    // tries again.
    s_quickmap.cls = c;
}

quickmap *quickmap_new(void)
{
    if (!s_quickmap.cls)
        quickmap_initclass();
    auto *x = static_cast<quickmap *>(object_alloc(s_quickmap.cls));
    if (!x)
        return nullptr;
    x->forward = hashtab_new(0);
    x->backward = hashtab_new(0);
    if (!x->forward || !x->backward) {
        // Either table may be null at this point, which is why quickmap_free tests each one.
        object_free(x);
        return nullptr;
    }
    // Set before the first store, so that both tables treat what they hold as data from the start.
    hashtab_flags(x->forward, OBJ_FLAG_DATA);
    hashtab_flags(x->backward, OBJ_FLAG_DATA);
    return x;
}

void quickmap_free(quickmap *x)
{
    if (!x)
        return;
    if (x->forward)
        object_free(x->forward);
    if (x->backward)
        object_free(x->backward);
    x->forward = x->backward = nullptr;
}

// Stores the pair once per direction: after adding K and V, quickmap_lookup_key1 of K gives V and
// quickmap_lookup_key2 of V gives K.
t_max_err quickmap_add(quickmap *x, void *key1, void *key2)
{
    if (!x)
        return -1;
    hashtab_store(x->forward, as_key(key1), key2);
    return hashtab_store(x->backward, as_key(key2), key1);
}

// Each key is removed from its own table with no check that the two were a pair. Callers must pass
// the keys as they were added: K with another pair's partner would leave half of each pair behind.
t_max_err quickmap_drop(quickmap *x, void *key1, void *key2)
{
    if (!x)
        return -1;
    hashtab_chuckkey(x->forward, as_key(key1));
    return hashtab_chuckkey(x->backward, as_key(key2));
}

t_max_err quickmap_lookup_key1(quickmap *x, void *key1, void **value)
{
    if (!x || !value)
        return -1;
    return hashtab_lookup(x->forward, as_key(key1), value);
}

t_max_err quickmap_lookup_key2(quickmap *x, void *key2, void **value)
{
    if (!x || !value)
        return -1;
    return hashtab_lookup(x->backward, as_key(key2), value);
}

// The flag goes to both tables, since add and drop write to both.
void quickmap_readonly(quickmap *x, t_atom_long flag)
{
    if (!x)
        return;
    hashtab_readonly(x->forward, flag);
    hashtab_readonly(x->backward, flag);
}

void quickmap_putback(void) { tyx::putback(s_quickmap); }
