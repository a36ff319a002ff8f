// Class records and their message lists: making a class, adding methods,
// aliases, freeing, and the small readers and setters of class fields.
#include <cstdarg>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "kernel/messages/dispatch_internal.h"
#include "kernel/objects/classes_hooks.h"
#include "kernel/objects/classes_internal.h"
#include "kernel/objects/putback.h"
#include "tyx/hashtab.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

using namespace tyx::classes;

namespace {

// Room for the header, the terminator and a few methods before the first growth.
constexpr int32_t kInitialCapacity = 8;

// A class made here carries its constructor entry in the same block, so an
// alias copy that shares the entry never outlives it by accident.
struct class_block {
    mclass c;
    messlist newmess;
};

hashtab *ensure_methods_table(mclass *c)
{
    static symbol *const s_methods = gensym("methods");
    hashtab *t = static_cast<hashtab *>(class_extra_lookup(c, s_methods));
    if (t)
        return t;
    t = hashtab_new(0);
    if (t && class_extra_store(c, s_methods, t) != 0) {
        object_free(t);
        t = nullptr;
    }
    return t;
}

// Every class record made and not yet freed, oldest first: the kernel's
// shut-down frees the classes left, newest first. The list is never
// destroyed, so that the classes a process ends with stay reachable to the
// end, past the destructors of the program's statics.
std::mutex g_made_mutex;
std::vector<mclass *> &made_list()
{
    static auto *list = new std::vector<mclass *>;
    return *list;
}

void forget(mclass *c)
{
    std::lock_guard<std::mutex> lock(g_made_mutex);
    std::vector<mclass *> &made = made_list();
    for (size_t i = made.size(); i-- > 0;)
        if (made[i] == c) {
            made.erase(made.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

// Lists that grew out of their block. Instances made before a method was
// added still point into the old block, so it stays allocated (its header
// still names the class, through which every lookup goes) until the class is
// freed.
// The table is never destroyed, so that no destructor frees it before the
// classes; the old lists go with their class.
std::mutex g_retired_mutex;
auto *const g_retired = new std::unordered_map<mclass *, std::vector<messlist *>>;

void retire_list(mclass *c, messlist *list)
{
    std::lock_guard<std::mutex> lock(g_retired_mutex);
    (*g_retired)[c].push_back(list);
}

void free_retired_lists(mclass *c)
{
    std::lock_guard<std::mutex> lock(g_retired_mutex);
    auto it = g_retired->find(c);
    if (it == g_retired->end())
        return;
    for (messlist *list : it->second)
        sysmem_freeptr(list);
    g_retired->erase(it);
}

// Appends an entry in the terminator's place; false when the list cannot grow.
// The block grows by doubling and is never resized in place.
bool append_entry(mclass *c, const messlist &e)
{
    messlist *list = c->c_messlist;
    auto capacity =
        static_cast<int32_t>(sysmem_ptrsize(list) / static_cast<t_atom_long>(sizeof(messlist)));
    if (c->c_messcount + 1 > capacity) {
        int32_t grown = capacity * 2 > kInitialCapacity ? capacity * 2 : kInitialCapacity;
        auto *bigger = static_cast<messlist *>(
            sysmem_newptrclear(static_cast<t_atom_long>(grown * sizeof(messlist))));
        if (!bigger)
            return false;
        std::memcpy(bigger, list, static_cast<size_t>(c->c_messcount) * sizeof(messlist));
        retire_list(c, list);
        c->c_messlist = list = bigger;
    }
    list[c->c_messcount - 1] = e;
    std::memset(&list[c->c_messcount], 0, sizeof(messlist));
    ++c->c_messcount;
    return true;
}

} // namespace

namespace tyx::classes {

void track(mclass *c)
{
    std::lock_guard<std::mutex> lock(g_made_mutex);
    made_list().push_back(c);
}

void read_types(char *types, int max, int first, va_list ap)
{
    std::memset(types, 0, 8);
    int t = first;
    for (int k = 0; k < max && t != 0; ++k) {
        types[k] = static_cast<char>(t);
        if (k + 1 < max) // never read past the last code there is room for
            t = va_arg(ap, int);
    }
}

messlist *scan_list(messlist *from, symbol *s)
{
    for (messlist *e = from; e->m_sym; ++e)
        if (e->m_sym == s)
            return e;
    return nullptr;
}

hashtab *methods_table(mclass *c)
{
    static symbol *const s_methods = gensym("methods");
    if (!c)
        return nullptr;
    if (c->c_methods)
        return c->c_methods;
    return static_cast<hashtab *>(class_extra_lookup(c, s_methods));
}

messlist *nonmethod_entry()
{
    static messlist e = {gensym("nonmethod"), TYX_METHOD(method_false), {A_CANT}};
    return &e;
}

messlist *free_entry()
{
    static messlist e = {gensym("free"), TYX_METHOD(object_free), {A_CANT}};
    return &e;
}

} // namespace tyx::classes

mclass *(class_new)(const char *name, method mnew, method mfree, t_atom_long size, method mmenu,
                    int16_t type, ...)
{
    if (!name)
        return nullptr;
    auto *b = static_cast<class_block *>(sysmem_newptrclear(sizeof(class_block)));
    if (!b)
        return nullptr;
    auto *list = static_cast<messlist *>(sysmem_newptrclear(kInitialCapacity * sizeof(messlist)));
    if (!list) {
        post("class_new: could not allocate messlist handle");
        sysmem_freeptr(b);
        return nullptr;
    }
    mclass *c = &b->c;
    c->c_sym = gensym(name);
    c->c_filename = c->c_sym;
    c->c_freefun = mfree;
    c->c_size = size;
    c->c_menufun = mmenu;

    b->newmess.m_sym = c->c_sym;
    b->newmess.m_fun = mnew;
    va_list ap;
    va_start(ap, type);
    read_types(b->newmess.m_type, 6, type, ap);
    va_end(ap);
    c->c_newmess = &b->newmess;

    set_header(&list[0], c, TYX_CLASS_MARK_OBEX);
    list[1].m_sym = gensym("classname");
    list[1].m_fun = TYX_METHOD(object_classname);
    list[1].m_type[0] = A_CANT;
    c->c_messlist = list;
    c->c_messcount = 3;
    track(c);
    return c;
}

t_max_err(class_addmethod)(mclass *c, method m, const char *name, ...)
{
    if (!c)
        return TYX_ERR_INVALID_PTR;
    if (!name)
        return TYX_ERR_GENERIC;
    messlist e = {gensym(name), m, {0}};
    va_list ap;
    va_start(ap, name);
    int first = va_arg(ap, int);
    read_types(e.m_type, 7, first, ap);
    va_end(ap);

    if (!(c->c_flags & CLASS_FLAG_METHODS_ONLY_IN_TABLE)) {
        // An existing selector is replaced where it stands, so the order of the
        // list and its count stay as they were.
        messlist *old = scan_list(c->c_messlist + 1, e.m_sym);
        if (old)
            *old = e;
        else if (!append_entry(c, e))
            return TYX_ERR_OUT_OF_MEMORY;
    }

    // The method table wraps each entry in a method object. Classes defined
    // before the method-object class exists keep their methods in the list only.
    bool stored = false;
    if (void *mo = method_object_new_messlist(&e)) {
        static symbol *const s_sticky = gensym("sticky_method");
        if (auto *sticky = static_cast<hashtab *>(class_extra_lookup(c, s_sticky)))
            tyx::hooks::apply_sticky(mo, sticky);
        hashtab *t = ensure_methods_table(c);
        stored = t && hashtab_store(t, e.m_sym, mo) == 0;
        if (!stored)
            object_free(mo);
    }
    if (!stored)
        c->c_flags &= ~tyx::classes::kClassFlagTableComplete;
    return TYX_ERR_NONE;
}

t_max_err class_alias(mclass *c, symbol *aliasname)
{
    if (!c || !aliasname)
        return TYX_ERR_GENERIC;
    auto *copy = static_cast<mclass *>(sysmem_newptr(sizeof(mclass)));
    if (!copy)
        return TYX_ERR_GENERIC;
    *copy = *c;
    copy->c_sym = aliasname;
    copy->c_flags |= CLASS_FLAG_ALIAS;
    symbol *ns = gensym((c->c_flags & CLASS_FLAG_BOX) ? "box" : "nobox");
    t_max_err err = tyx::classes::namespace_register(ns, copy);
    if (err != TYX_ERR_NONE)
        sysmem_freeptr(copy);
    else
        track(copy);
    return err;
}

t_max_err class_free(mclass *c)
{
    if (!c)
        return TYX_ERR_INVALID_PTR;
    forget(c);
    tyx::classes::namespace_forget(c);
    // An alias shares its list and tables with the class it was copied from.
    if (!(c->c_flags & CLASS_FLAG_ALIAS)) {
        if (c->c_attributes)
            object_free(c->c_attributes);
        if (c->c_extra)
            object_free(c->c_extra);
        if (c->c_messlist)
            sysmem_freeptr(c->c_messlist);
        free_retired_lists(c);
    }
    sysmem_freeptr(c);
    return TYX_ERR_NONE;
}

symbol *class_nameget(mclass *c) { return c ? c->c_sym : nullptr; }

mclass *object_class(void *x)
{
    auto *o = static_cast<object *>(x);
    if (!o || !o->o_messlist)
        return nullptr;
    return header_class(header_of(o));
}

symbol *object_classname(void *x)
{
    mclass *c = object_class(x);
    return (c && c->c_sym) ? c->c_sym : gensym("");
}

t_atom_long object_classname_compare(void *x, symbol *name)
{
    mclass *c = object_class(x);
    return c && c->c_sym == name;
}

t_atom_long class_is_box(mclass *c) { return c && (c->c_flags & CLASS_FLAG_BOX); }
t_atom_long class_is_ui(mclass *c) { return c && (c->c_flags & CLASS_FLAG_UIOBJECT); }

t_max_err class_set_ui(mclass *c)
{
    if (!c)
        return TYX_ERR_INVALID_PTR;
    c->c_flags |= CLASS_FLAG_UIOBJECT;
    return TYX_ERR_NONE;
}

t_atom_long class_obexoffset_get(mclass *c) { return c ? c->c_obexoffset : 0; }

void class_obexoffset_set(mclass *c, t_atom_long offset)
{
    if (c)
        c->c_obexoffset = offset;
}

method class_method(mclass *c, symbol *s)
{
    static symbol *const s_free = gensym("free");
    if (s == s_free)
        return TYX_METHOD(object_free);
    if (messlist *m = class_fastmess(c, s))
        return m->m_fun;
    return TYX_METHOD(method_false);
}

messlist *class_mess(mclass *c, symbol *s)
{
    static symbol *const s_free = gensym("free");
    if (!c || !c->c_messlist)
        return nonmethod_entry();
    if (s == s_free)
        return free_entry();
    return class_fastmess(c, s);
}

void *class_getmethod_object(mclass *c, symbol *s)
{
    void *mo = nullptr;
    if (hashtab *t = methods_table(c))
        hashtab_lookup(t, s, &mo);
    return mo;
}

void *class_attr_get(mclass *c, symbol *name)
{
    void *attr = nullptr;
    if (c && c->c_attributes)
        hashtab_lookup(c->c_attributes, name, &attr);
    return attr;
}

void object_zero(void *x)
{
    mclass *c = object_class(x);
    if (!c)
        return;
    t_atom_long header = c->c_tiny ? sizeof(short_object) : sizeof(object);
    if (c->c_size > header)
        std::memset(static_cast<char *>(x) + header, 0, static_cast<size_t>(c->c_size - header));
}

t_atom_long object_sendbox(void *x, symbol *s, t_atom_long argc, atom *argv)
{
    static symbol *const s_box = gensym("#B");
    void *box = nullptr;
    if (object_obex_lookup(x, s_box, &box) != 0 || !box)
        return -1;
    if (argc < 1 || !argv || argv[0].a_type != A_SYM)
        return -1;
    symbol *sel = argv[0].a_w.w_sym;
    if (!sel || !sel->s_name[0])
        return -1;
    return object_method_typed(box, sel, argc - 1, argv + 1, nullptr);
}

// Every class left goes, plug-ins' and the tests' too. Freeing a class's
// tables frees objects of other classes (and of its own), so first every
// class lets its tables go while every record is still whole, newest first,
// and only then do the records and their lists go.
void classes_putback(void)
{
    // The records stay listed, so that they are still reachable when the
    // process ends.
    if (kernel_processending())
        return;
    std::vector<mclass *> made;
    {
        std::lock_guard<std::mutex> lock(g_made_mutex);
        made.swap(made_list());
    }
    for (auto it = made.rbegin(); it != made.rend(); ++it) {
        mclass *c = *it;
        if (c->c_flags & CLASS_FLAG_ALIAS)
            continue;
        c->c_methods = nullptr; // one of the extra table's values
        if (hashtab *t = c->c_attributes) {
            c->c_attributes = nullptr;
            object_free(t);
        }
        if (hashtab *t = c->c_extra) {
            c->c_extra = nullptr;
            object_free(t);
        }
    }
    for (auto it = made.rbegin(); it != made.rend(); ++it) {
        mclass *c = *it;
        if (!(c->c_flags & CLASS_FLAG_ALIAS)) {
            sysmem_freeptr(c->c_messlist);
            free_retired_lists(c);
        }
        sysmem_freeptr(c);
    }
}
