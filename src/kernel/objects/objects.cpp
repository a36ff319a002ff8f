// Objects: allocation, creation by class name, freeing, reference counts,
// cloning, and the start-up of the container classes.
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <cstring>

#include "kernel/symbols/symbols_internal.h"
#include "kernel/containers/containers_boot.h"
#include "kernel/dictionaries/dictionary_internal.h"
#include "kernel/objects/putback.h"
#include "platform/putback.h"
#include "tyx/attr.h"
#include "kernel/objects/classes_hooks.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/hashtab.h"
#include "tyx/linklist.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/post.h"
#include "tyx/symbols.h"
#include "kernel/messages/dispatch_internal.h"
#include "kernel/containers/hashtab_internal.h"
#include "kernel/containers/linklist_internal.h"
#include "kernel/memory/heaps.h"
#include "kernel/memory/memory_internal.h"
#include "kernel/objects/obex_internal.h"
#include "kernel/console/post_internal.h"

// Creates, clones, frees and counts references of objects. Creation by name finds the class and
// runs its constructor entry, first building a dictionary for classes that ask for one. Allocation
// and cloning both set up the header and record the block's address range, which object_isobject
// consults before it dares to read a magic word. Reference counts sit in the extension record, so
// the counting functions go through it. containers_boot makes the container classes first and then
// repairs the objects created along the way.
int32_t g_jnewobj_fresh_poundb = 0;

namespace {

// The address range of every object block handed out so far; a pointer
// outside it is never read as an object.
std::atomic<uintptr_t> s_lowest{UINTPTR_MAX};
std::atomic<uintptr_t> s_highest{0};

// Widens the known range to cover a new block. A failed exchange reloads cur, so each loop ends
// once the bound covers the block, even when another thread moved it meanwhile. The range never
// shrinks, so lying inside it does not prove that a pointer is an object.
void note_block(const void *p, size_t size)
{
    auto lo = reinterpret_cast<uintptr_t>(p);
    uintptr_t hi = lo + size;
    uintptr_t cur = s_lowest.load(std::memory_order_relaxed);
    while (lo < cur && !s_lowest.compare_exchange_weak(cur, lo, std::memory_order_relaxed)) {
    }
    cur = s_highest.load(std::memory_order_relaxed);
    while (hi > cur && !s_highest.compare_exchange_weak(cur, hi, std::memory_order_relaxed)) {
    }
}

// The part of the general heap's reserved range given out so far is mapped
// for good (arenas are never handed back), so a word there can be read
// without asking the system: almost every object lives there.
bool in_heap_reserve(uintptr_t lo, uintptr_t hi)
{
    uintptr_t base = g_heap_reserved_lo.load(std::memory_order_relaxed);
    uintptr_t top = g_heap_reserved_hi.load(std::memory_order_acquire);
    return lo >= base && hi <= top;
}

// mincore fails for an unmapped page, so its return value is the answer and the residency byte in
// vec is ignored. It demands a page-aligned address, hence the mask: with 4096-byte pages 0x12345
// becomes 0x12000.
bool page_mapped(uintptr_t addr)
{
    static const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    unsigned char vec;
    return mincore(reinterpret_cast<void *>(addr & ~(page - 1)), 1, &vec) == 0;
}

// Reads a word that may lie outside any live block (a data value mistaken for
// an object, or a block already freed); the caller has checked it is mapped.
__attribute__((no_sanitize("address"))) uint32_t read_magic(const object *o)
{
    return *reinterpret_cast<const volatile uint32_t *>(&o->o_magic);
}

// How far the containers have booted; the kernel's shut-down puts it back,
// once their classes are gone.
struct boot_state {
    int step = 0; // 0 not begun, 1 running, 2 done
};
boot_state s_boot;

// Objects made while their class was still getting methods point into the
// class's old message list, which moved as it grew; point them at the
// finished one. Everything made during start-up hangs off the class tables.
void fix_object(void *o, mclass *c)
{
    if (o && c)
        static_cast<object *>(o)->o_messlist = c->c_messlist + 1;
}

// Walks the table, its slot chains and their entries, repointing each one. The stored values are
// repointed only when valueclass is given, which requires that all values in the table are of that
// one class.
void fix_table(hashtab *t, mclass *valueclass)
{
    if (!t)
        return;
    fix_object(t, hashtab_class());
    for (int32_t i = 0; i < t->slotcount; ++i) {
        linklist *l = t->slots[i];
        if (!l)
            continue;
        fix_object(l, linklist_class());
        for (llelem *e = l->l_head; e; e = e->next) {
            auto *en = static_cast<hashtab_entry *>(e->thing);
            if (!en)
                continue;
            fix_object(en, hashtab_entry_class());
            if (valueclass)
                fix_object(en->value, valueclass);
        }
    }
}

void fix_class(mclass *c, mclass *methodobject_class)
{
    if (!c || !c->c_extra)
        return;
    // The values here are not of one class, so null is passed; the "methods" table among them gets
    // its own pass below, where each value is a method object.
    fix_table(c->c_extra, nullptr);
    void *methods = nullptr;
    if (hashtab_lookup(c->c_extra, TYX_SYM("methods"), &methods) == 0 && methods)
        fix_table(static_cast<hashtab *>(methods), methodobject_class);
}

} // namespace

mclass *method_object_class();

bool containers_booting() { return s_boot.step == 1; }

void containers_boot()
{
    if (s_boot.step != 0)
        return;
    // Set before the first class is made, so that containers_booting() answers true throughout and
    // a nested call returns at the test above.
    s_boot.step = 1;
    methodobject_makeclass();
    linklist_makeclass();
    hashtab_makeclass();
    methodobject_addmethods();
    linklist_addmethods();
    hashtab_addmethods();
    // Repointing has to follow the last of the addmethods calls: a list that grew afterwards could
    // move again and leave the objects pointing at the old one.
    mclass *mo = method_object_class();
    fix_class(mo, mo);
    fix_class(linklist_class(), mo);
    fix_class(hashtab_class(), mo);
    fix_class(hashtab_entry_class(), mo);
    s_boot.step = 2;
}

// The tests run from cheap to costly: alignment, address range, heap reserve, and a system call
// only for what is left. The magic word is read last, once its memory is known to be mapped.
t_atom_long object_isobject(const void *p)
{
    auto u = reinterpret_cast<uintptr_t>(p);
    if (!p || (u & 7) != 0)
        return 0;
    if (u < s_lowest.load(std::memory_order_relaxed) ||
        u + sizeof(short_object) > s_highest.load(std::memory_order_relaxed))
        return 0;
    // The last byte of the header, not one past it. A header that starts 8 bytes before the end of
    // a page reaches into the next, so both ends are checked.
    uintptr_t last = u + sizeof(short_object) - 1;
    if (!in_heap_reserve(u, last + 1) && (!page_mapped(u) || !page_mapped(last)))
        return 0;
    return read_magic(static_cast<const object *>(p)) == TYX_OBJECT_MAGIC ? 1 : 0;
}

// ---- allocation

void *object_alloc(mclass *c) { return object_alloc_extra(c, 0); }

void *object_alloc_extra(mclass *c, size_t extra)
{
    if (!c || !c->c_messlist)
        return nullptr;
    // The block is never smaller than the header, even for a class size of 0, and the extra bytes
    // come after that. A class size of 200 with 24 extra gives 224 bytes, with the extra record at
    // offset 200.
    size_t header = c->c_tiny ? sizeof(short_object) : sizeof(object);
    size_t size = c->c_size > 0 ? static_cast<size_t>(c->c_size) : 0;
    if (size < header)
        size = header;
    size += extra;
    auto *x = static_cast<object *>(sysmem_newptr(static_cast<t_atom_long>(size)));
    if (!x)
        return nullptr;
    // Objects point one entry past the start of the class's list; fix_object uses the same offset,
    // and the two must agree.
    x->o_messlist = c->c_messlist + 1;
    x->o_magic = TYX_OBJECT_MAGIC;
    // A tiny object has only the short header, so these two fields would overlap its instance data
    // or lie outside the block.
    if (!c->c_tiny) {
        x->o_inlet = nullptr;
        x->o_outlet = nullptr;
    }
    // Zeroing starts after the header to keep the fields just set, and size already includes the
    // extra bytes.
    if (!(c->c_flags & CLASS_FLAG_DO_NOT_ZERO) && size > header)
        std::memset(reinterpret_cast<char *>(x) + header, 0, size - header);
    note_block(x, size);

    bool wants_obex = c->c_obexoffset > 0;
    if (!obex_initialized()) {
        // only classes that would have had an extension are worth a note
        if (wants_obex || (c->c_flags & CLASS_FLAG_BOX))
            bug("trying to do this too early");
        return x;
    }
    if (c->c_tiny && !wants_obex)
        return x;
    if (wants_obex) {
        // The slot must be null before the extension is asked for, since a class that opts out of
        // zeroing may leave stray bytes there. The test keeps the write inside the block.
        if (static_cast<size_t>(c->c_obexoffset) + sizeof(void *) <= size)
            *reinterpret_cast<void **>(reinterpret_cast<char *>(x) + c->c_obexoffset) = nullptr;
        object_obex_enforce(x);
    }
    if (c->c_flags & CLASS_FLAG_BOX) {
        symbol *pp = TYX_SYM("#P");
        // The patcher is whatever the symbol is bound to at this moment; unbound, nothing is
        // stored.
        if (pp->s_thing)
            object_obex_store(x, pp, pp->s_thing);
        symbol *pb = TYX_SYM("#B");
        if (g_jnewobj_fresh_poundb && !(c->c_flags & CLASS_FLAG_UIOBJECT) && pb->s_thing)
            object_obex_store(x, pb, pb->s_thing);
        g_jnewobj_fresh_poundb = 0;
    }
    return x;
}

// ---- creation by class name

void *(object_new)(symbol *name_space, symbol *classname, ...)
{
    void *w[16];
    va_list ap;
    va_start(ap, classname);
    for (void *&v : w)
        v = va_arg(ap, void *);
    va_end(ap);
    mclass *c = class_findbyname(name_space, classname);
    if (!c || !c->c_newmess || !c->c_newmess->m_fun)
        return nullptr;
    return c->c_newmess->m_fun(w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7], w[8], w[9], w[10],
                               w[11], w[12], w[13], w[14], w[15]);
}

void *object_new_typed(symbol *name_space, symbol *classname, t_atom_long argc, atom *argv)
{
    return object_new_typed_flags(name_space, classname, argc, argv, 0);
}

void *object_dictionaryarg(t_atom_long argc, atom *argv)
{
    if (argc < 1 || !argv || argv[0].a_type != A_OBJ || !argv[0].a_w.w_obj)
        return nullptr;
    void *o = argv[0].a_w.w_obj;
    // This check must precede object_classname, which reads the pointer as an object. An atom can
    // claim A_OBJ and still carry a pointer that is none.
    if (!object_isobject(o))
        return nullptr;
    return object_classname(o) == TYX_SYM("dictionary") ? o : nullptr;
}

void *object_new_typed_flags(symbol *name_space, symbol *classname, t_atom_long argc, atom *argv,
                             t_atom_long flags)
{
    mclass *c = class_findbyname(name_space, classname);
    if (!c || !c->c_newmess)
        return nullptr;
    messlist *entry = c->c_newmess;
    // A constructor marked A_CANT has no typed argument list, so the class's typed wrapper for
    // "new" takes its place when there is one.
    if (entry->m_type[0] == A_CANT) {
        if (messlist *w = class_typedwrapper_get(c, TYX_SYM("new")))
            entry = w;
    }
    if (argc < 0)
        argc = 0;
    if (!(c->c_flags & CLASS_FLAG_NEWDICTIONARY))
        return typedmess_construct(entry, classname, argc, argv);

    // Dictionary-constructed classes: the constructor gets one atom, the
    // dictionary: the caller's with the class's defaults it lacks, or a clone
    // of the class prototype.
    auto *dict = static_cast<dictionary *>(object_dictionaryarg(argc, argv));
    // Set only when the dictionary is cloned here, and so marks what must be freed at the end; a
    // dictionary passed in remains the caller's.
    dictionary *made = nullptr;
    if (dict) {
        dictionary_copyunique_defaults(dict, c);
        // The dictionary is used up as the first argument: of 3 atoms, 2 remain for the steps
        // below.
        ++argv;
        --argc;
    } else {
        made = dict = class_cloneprototype(c);
        if (!dict)
            return nullptr;
        symbol *pp = TYX_SYM("#P");
        if (pp->s_thing) // the patcher is the model's, never the dictionary's
            dictionary_appendobject_flags(dict, pp, pp->s_thing, 1);
    }
    if (argc > 0) {
        // The attribute helpers take a 16-bit count, so 40000 arguments are handed to them as
        // 32767 instead of wrapping to a negative number.
        auto n16 = static_cast<int16_t>(argc > INT16_MAX ? INT16_MAX : argc);
        messlist *stdargs = class_mess(c, TYX_SYM("stdargs"));
        if (stdargs && stdargs->m_fun) {
            // How many atoms stdargs gets: all of them when the class or bit 0 of flags asks for
            // it, otherwise those before the first attribute argument. For 1 2 @size 5 that is 2.
            t_atom_long n = ((c->c_flags & CLASS_FLAG_STDARGS) || (flags & 1))
                                ? argc
                                : attr_args_offset(n16, argv);
            stdargs->m_fun(dict, classname, reinterpret_cast<void *>(static_cast<intptr_t>(n)),
                           argv);
        }
        attr_args_dictionary(dict, n16, argv);
    }
    atom a;
    a.a_type = A_OBJ;
    a.a_pad = 0;
    a.a_w.w_obj = reinterpret_cast<object *>(dict);
    void *x = typedmess_construct(entry, classname, 1, &a);
    // The clone can go only after the constructor has returned, since the constructor reads it
    // through the atom.
    if (made)
        object_free(made);
    return x;
}

// ---- freeing and reference counts

// A block of a class's size that never became an object: the class's free
// function, then the memory.
void freeraw(void *p, mclass *c)
{
    if (!p)
        return;
    // The block has no object header to find a class from, so the caller names it. The free
    // function runs first, while the memory it may read is still there.
    if (c && c->c_freefun)
        reinterpret_cast<void (*)(void *)>(reinterpret_cast<void (*)()>(c->c_freefun))(p);
    sysmem_freeptr(p);
}

// A result of 0 means that freeobject was called, not that the object is gone: with other
// references left it lives on.
t_max_err object_free(void *x)
{
    if (!x || !static_cast<object *>(x)->o_messlist)
        return TYX_ERR_INVALID_PTR;
    freeobject(x);
    return 0;
}

t_max_err object_retain(void *x)
{
    // Retaining makes the extension if need be, because the count is kept there; an object that
    // cannot have one gives -1 and nothing is counted.
    if (!x || !object_obex_enforce(x))
        return -1;
    obex_data *d = object_obex_data(x);
    if (!d)
        return -1;
    __atomic_add_fetch(&d->refcount, 1, __ATOMIC_ACQ_REL);
    return 0;
}

t_max_err object_release(void *x)
{
    obex_data *d = x ? object_obex_data(x) : nullptr;
    if (!d)
        return -1;
    // From 2 the count falls to 1 and the object stays. From 1 it falls to 0 and freeobject runs;
    // its own drop takes the count to -1, which still satisfies its test of 0 or below.
    if (__atomic_sub_fetch(&d->refcount, 1, __ATOMIC_ACQ_REL) <= 0)
        freeobject(x);
    return 0;
}

t_atom_long object_obex_refdrop(void *x)
{
    // Reads only an extension already made, so that dropping a reference never builds one just to
    // count in it.
    obex_data *d = x ? object_obex_data_made(x) : nullptr;
    if (!d)
        return 0;
    return __atomic_sub_fetch(&d->refcount, 1, __ATOMIC_ACQ_REL);
}

t_atom_long object_obex_refcount(void *x)
{
    obex_data *d = x ? object_obex_data_made(x) : nullptr;
    if (!d)
        return 0;
    return __atomic_load_n(&d->refcount, __ATOMIC_ACQUIRE);
}

// ---- cloning

void *object_clone(void *x)
{
    if (!x)
        return nullptr;
    return object_method(x, TYX_SYM("object_clone"));
}

t_atom_long class_clonable(mclass *c)
{
    if (!c)
        return 0;
    // Looks for the same method that object_clone sends, so the answer matches what that call can
    // dispatch to.
    return class_mess(c, TYX_SYM("object_clone")) ? 1 : 0;
}

t_atom_long object_clonable(void *x) { return x ? class_clonable(object_class(x)) : 0; }

void *object_clone_generic(void *xv)
{
    auto *x = static_cast<object *>(xv);
    mclass *c = x ? object_class(x) : nullptr;
    if (!c)
        return nullptr;
    size_t header = c->c_tiny ? sizeof(short_object) : sizeof(object);
    size_t size = c->c_size > 0 ? static_cast<size_t>(c->c_size) : header;
    if (size < header)
        size = header;
    auto *y = static_cast<object *>(sysmem_newptr(static_cast<t_atom_long>(size)));
    if (!y)
        return nullptr;
    // A flat copy: it brings over the message list and magic word, but also every pointer in the
    // instance. Those cleared below are no longer shared; a class that owns memory through other
    // fields must replace them in its own clone method. Bytes added by object_alloc_extra are not
    // copied, as size comes from the class alone.
    std::memcpy(y, x, size);
    note_block(y, size);
    if (!c->c_tiny) {
        y->o_inlet = nullptr;
        y->o_outlet = nullptr;
    }
    // Left as copied, the slot would make both objects use one extension record, with one
    // reference count between them.
    if (c->c_obexoffset > 0 && static_cast<size_t>(c->c_obexoffset) + sizeof(void *) <= size)
        *reinterpret_cast<void **>(reinterpret_cast<char *>(y) + c->c_obexoffset) = nullptr;

    // Of the original's extension only the object's own attributes are carried over, each cloned
    // in turn so that either object can be freed without the other. One that cannot be cloned is
    // left out.
    void *attrs = nullptr;
    if (object_obex_lookup(x, TYX_SYM("attributes"), &attrs) == 0 && attrs &&
        hashtab_getsize(static_cast<hashtab *>(attrs)) > 0) {
        auto *src = static_cast<hashtab *>(attrs);
        hashtab *dst = hashtab_new(13);
        if (dst && object_obex_enforce(y)) {
            t_atom_long n = 0;
            symbol **keys = nullptr;
            hashtab_getkeys(src, &n, &keys);
            for (t_atom_long i = 0; i < n; ++i) {
                void *a = nullptr;
                if (hashtab_lookup(src, keys[i], &a) == 0 && a)
                    if (void *ca = object_clone(a))
                        if (hashtab_store(dst, keys[i], ca) != 0)
                            object_free(ca); // the table did not take it
            }
            if (keys)
                sysmem_freeptr(keys);
            // Once stored, the table belongs to the new object's extension; if the store fails it
            // is still ours to free.
            if (object_obex_store(y, TYX_SYM("attributes"), dst) != 0)
                object_free(dst);
        } else if (dst) {
            object_free(dst);
        }
    } else if (c->c_obexoffset > 0) {
        object_obex_enforce(y);
    }
    return y;
}

// Puts the boot step back to 0, so that the next containers_boot runs in full. The address range
// is kept, since blocks may be held across a restart and must still be recognised.
void objects_putback(void)
{
    g_jnewobj_fresh_poundb = 0;
    tyx::putback(s_boot);
}
