// The older class install interface: a stack of install records, each the
// image of a class record being filled, a growing array of message entries,
// the pending constructor entry, aliases and the file being loaded. The
// install builds the class record and its message list in one go.
//
// Main thread only (start-up, plug-in loading, first use of a built-in class).
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "kernel/objects/classes_internal.h"
#include "kernel/objects/install_internal.h"
#include "kernel/memory/memory_internal.h"
#include "kernel/objects/nametab_internal.h"
#include "kernel/console/post_internal.h"
#include "kernel/objects/putback.h"
#include "platform/putback.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/memory.h"
#include "tyx/linklist.h"
#include "tyx/obex.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

using namespace tyx::classes;

namespace {

// The method array starts with room for 10 entries and grows by 10.
constexpr int32_t kEntryStep = 10;

struct install_record {
    mclass tmpl{};          // the class record being filled
    messlist *entries;      // the methods, in the order they were added
    int32_t count = 0;      // entries in use
    int32_t capacity = 0;   // entries allocated
    messlist *newmess;      // the pending constructor entry
    messlist own_newmess{}; // the entry of a built-in class (obj_new)
    bool has_ctor = false;  // setup filled the constructor entry
    std::vector<symbol *> aliases;
    int16_t path = 0; // the file being loaded, 0 for a built-in class
    symbol *filename = nullptr;
    messlist **holder = nullptr;
    bool refused = false;
};

// An installed class carries its constructor entry in its own block: the
// loader frees the entry it handed to c_setup once the install is done.
struct installed_class {
    mclass c;
    messlist newmess;
};

std::vector<install_record *> g_stack;

// Message lists a reinstall replaced. Instances made before still point into
// them, so they stay allocated until the kernel shuts down (the table to the
// end of the process, so that no destructor lets them go first).
auto *const g_replaced = new std::vector<messlist *>;

// The holders the installs filled with a new class, so that the kernel's
// shut-down, which frees the classes, empties them: a plug-in loaded again
// after a restart then installs its class anew.
struct filled_holder {
    messlist **holder;
    mclass *c;
};
auto *const g_holders = new std::vector<filled_holder>;

install_record *current() { return g_stack.empty() ? nullptr : g_stack.back(); }

void push(install_record *r)
{
    r->entries = static_cast<messlist *>(sysmem_newptr(kEntryStep * sizeof(messlist)));
    r->capacity = r->entries ? kEntryStep : 0;
    g_stack.push_back(r);
}

void pop_and_free()
{
    install_record *r = current();
    if (!r)
        return;
    g_stack.pop_back();
    if (r->entries)
        sysmem_freeptr(r->entries);
    delete r;
}

void append(install_record *r, const messlist &e)
{
    if (r->count == r->capacity) {
        int32_t grown = r->capacity + kEntryStep;
        auto *more = static_cast<messlist *>(
            sysmem_resizeptr(r->entries, static_cast<t_atom_long>(grown * sizeof(messlist))));
        if (!more) {
            debug_printf("out of memory while creating a class");
            return;
        }
        r->entries = more;
        r->capacity = grown;
    }
    r->entries[r->count++] = e;
}

void add_entry(symbol *s, method f, int first, va_list ap)
{
    install_record *r = current();
    if (!r || !s)
        return;
    messlist e = {s, f, {0}};
    read_types(e.m_type, 7, first, ap);
    append(r, e);
}

void add_fixed(const char *name, method f, int type)
{
    install_record *r = current();
    if (!r)
        return;
    messlist e = {gensym(name), f, {static_cast<char>(type)}};
    append(r, e);
}

bool has_entry(const install_record *r, symbol *s)
{
    for (int32_t i = 0; i < r->count; ++i)
        if (r->entries[i].m_sym == s)
            return true;
    return false;
}

const char *name_of(const install_record *r) { return r->tmpl.c_sym ? r->tmpl.c_sym->s_name : ""; }

// A new class record from the template; on failure the memory-low flag is
// raised and the allocation tried once more.
installed_class *new_class(const install_record *r)
{
    auto *b = static_cast<installed_class *>(sysmem_newptrclear(sizeof(installed_class)));
    if (!b) {
        g_tyx_memislow = 1;
        b = static_cast<installed_class *>(sysmem_newptrclear(sizeof(installed_class)));
    }
    if (!b) {
        debug_printf("out of memory while creating a class");
        return nullptr;
    }
    b->c = r->tmpl;
    b->c.c_messlist = nullptr;
    b->c.c_messcount = 0;
    b->c.c_newmess = nullptr;
    if (r->has_ctor) {
        b->newmess = *r->newmess;
        b->newmess.m_sym = b->c.c_sym;
        b->c.c_newmess = &b->newmess;
    }
    return b;
}

// The name of the file being loaded without its plug-in suffix.
symbol *loading_name(const install_record *r)
{
    if (!r->filename)
        return nullptr;
    symbol *s = strip_plugin_suffix(r->filename);
    return s ? s : r->filename;
}

// A built-in box class: its constructor is the entry of its name in the
// new-object receiver's list, from the receiver's fourth method on.
messlist *builtin_constructor(symbol *name)
{
    object *receiver = gensym("#N")->s_thing;
    if (!receiver || !is_valid(receiver) || !name)
        return nullptr;
    mclass *rc = object_class(receiver);
    if (!rc || !rc->c_messlist || rc->c_messcount < 5)
        return nullptr;
    for (messlist *e = rc->c_messlist + 4; e->m_sym; ++e)
        if (e->m_sym == name)
            return e;
    return nullptr;
}

int32_t list_count(const messlist *list)
{
    int32_t n = 1;
    while (list[n].m_sym)
        ++n;
    return n + 1; // header and terminator included
}

void register_aliases(mclass *c, install_record *r)
{
    nametab_makealiases(c->c_filename ? c->c_filename->s_name : c->c_sym->s_name);
    for (symbol *a : r->aliases)
        if (a && a != c->c_sym)
            class_alias(c, a);
}

void *builtin_instance(messlist **holder, void (*setupfn)(void *), bool box)
{
    if (!holder)
        return nullptr;
    if (!*holder) {
        auto *r = new install_record;
        r->newmess = &r->own_newmess;
        push(r);
        if (setupfn)
            setupfn(nullptr);
        // A set-up function that finished the install itself left nothing to do.
        if (current() == r) {
            if (box)
                r->tmpl.c_flags |= CLASS_FLAG_BOX;
            c_install(holder);
        }
    }
    return newobject(*holder);
}

} // namespace

extern "C" {

void c_setup(messlist *newmess, symbol *classname, int16_t path, symbol *filename)
{
    auto *r = new install_record;
    r->newmess = newmess;
    r->tmpl.c_sym = classname;
    r->tmpl.c_filename = classname;
    r->path = path;
    r->filename = filename;
    if (newmess && classname)
        newmess->m_sym = classname;
    push(r);
}

void setup(messlist **holder, method ctor, method freefun, t_atom_long size, method menufun,
           int16_t type, ...)
{
    install_record *r = current();
    if (!r)
        return;
    if (menufun) {
        error("%s: old user interface objects not supported", name_of(r));
        r->refused = true;
        return;
    }
    if (!r->newmess) {
        bug("extern class install: no newmess defined");
        return;
    }
    r->newmess->m_fun = ctor;
    va_list ap;
    va_start(ap, type);
    read_types(r->newmess->m_type, 6, type, ap);
    va_end(ap);
    r->has_ctor = true;
    r->tmpl.c_freefun = freefun;
    r->tmpl.c_size = static_cast<int32_t>(size);
    r->tmpl.c_filename = r->tmpl.c_sym;
    r->tmpl.c_flags = CLASS_FLAG_BOX | CLASS_FLAG_NOATTRIBUTES;
    r->holder = holder;
    // A holder that already holds a list names a class installed before.
    r->tmpl.c_messlist = holder ? *holder : nullptr;
}

void c_new(const char *name, method freefun, t_atom_long size, int16_t tiny, int16_t noinlet)
{
    install_record *r = current();
    if (!r)
        return;
    mclass &t = r->tmpl;
    symbol *s = name ? gensym(name) : t.c_sym;
    t = mclass{};
    t.c_sym = s;
    t.c_filename = s;
    t.c_freefun = freefun;
    t.c_size = static_cast<int32_t>(size);
    t.c_tiny = static_cast<char>(tiny != 0);
    t.c_noinlet = static_cast<char>(noinlet != 0);
    r->has_ctor = false;
    r->holder = nullptr;
}

void addmess(method f, const char *name, int16_t type, ...)
{
    if (!name)
        return;
    va_list ap;
    va_start(ap, type);
    add_entry(gensym(name), f, type, ap);
    va_end(ap);
}

void c_addmess(method f, symbol *s, int16_t type, ...)
{
    va_list ap;
    va_start(ap, type);
    add_entry(s, f, type, ap);
    va_end(ap);
}

void addbang(method f) { add_fixed("bang", f, A_NOTHING); }
void addint(method f) { add_fixed("int", f, A_LONG); }
void addfloat(method f) { add_fixed("float", f, A_FLOAT); }
void addlist(method f) { add_fixed("list", f, A_GIMME); }
void addanything(method f) { add_fixed("anything", f, A_GIMME); }

void addinx(method f, int16_t n)
{
    if (n < 1 || n > 9) {
        error("inlet method out of range");
        n = 1;
    }
    char name[8];
    std::snprintf(name, sizeof name, "in%d", n);
    add_fixed(name, f, A_LONG);
}

void addftx(method f, int16_t n)
{
    if (n < 1 || n > 9) {
        error("inlet method out of range");
        n = 1;
    }
    char name[8];
    std::snprintf(name, sizeof name, "ft%d", n);
    add_fixed(name, f, A_FLOAT);
}

void alias(const char *name)
{
    if (install_record *r = current(); r && name && name[0])
        r->aliases.push_back(gensym(name));
}

void check_alias(symbol *asked, symbol *classname)
{
    if (!asked || !classname || asked == classname)
        return;
    symbol *s = strip_plugin_suffix(asked);
    if (!s)
        s = asked;
    if (s != classname)
        alias(s->s_name);
}

void class_setname(const char *name, const char *filename)
{
    install_record *r = current();
    if (!r || !name)
        return;
    r->tmpl.c_sym = gensym(name);
    r->tmpl.c_filename = gensym(filename ? filename : name);
    if (r->newmess)
        r->newmess->m_sym = r->tmpl.c_sym;
}

void class_noinlet(void *classref)
{
    if (!classref)
        return;
    if (mclass *c = *static_cast<mclass **>(classref))
        c->c_noinlet = 1;
}

void *newobject(void *maker)
{
    auto *list = static_cast<messlist *>(maker);
    if (!list)
        return nullptr;
    mclass *c = header_class(list);
    if (!c)
        return nullptr;
    if (c->c_messlist != list) {
        c->c_messlist = list;
        c->c_messcount = list_count(list);
        c->c_flags &= ~tyx::classes::kClassFlagTableComplete;
    }
    return object_alloc(c);
}

mclass *c_install(messlist **holder)
{
    static symbol *const s_sendbox = gensym("sendbox");
    static symbol *const s_filevolume = gensym("filevolume");
    install_record *r = current();
    if (!r)
        return nullptr;
    if (r->refused) {
        pop_and_free();
        return nullptr;
    }
    if (!holder)
        holder = r->holder;
    mclass *c = nullptr;
    if (holder) {
        bool box = (r->tmpl.c_flags & CLASS_FLAG_BOX) || r->path != 0;
        if (box && !has_entry(r, s_sendbox)) {
            messlist e = {s_sendbox, TYX_METHOD(object_sendbox), {A_GIMME}};
            append(r, e);
        }
        installed_class *b = new_class(r);
        auto *list = b ? static_cast<messlist *>(sysmem_newptrclear(
                             static_cast<t_atom_long>((r->count + 2) * sizeof(messlist))))
                       : nullptr;
        if (!list) {
            if (b)
                sysmem_freeptr(b);
            pop_and_free();
            return nullptr;
        }
        std::memcpy(list + 1, r->entries, static_cast<size_t>(r->count) * sizeof(messlist));
        messlist *old = r->tmpl.c_messlist;
        mclass *existing = old ? header_class(old) : nullptr;
        if (existing) {
            // Installed before through this holder: the class stays, its list is
            // the new one.
            list[0] = old[0];
            sysmem_freeptr(b);
            if (existing->c_messlist)
                g_replaced->push_back(existing->c_messlist);
            existing->c_messlist = list;
            existing->c_messcount = r->count + 2;
            existing->c_flags &= ~tyx::classes::kClassFlagTableComplete;
            *holder = list;
            c = existing;
        } else {
            c = &b->c;
            set_header(&list[0], c, 0);
            c->c_messlist = list;
            c->c_messcount = r->count + 2;
            if (!c->c_newmess)
                c->c_newmess = &list[0];
            *holder = list;
            tyx::classes::track(c);
            g_holders->push_back({holder, c});
        }
        class_extra_storeflags(c, s_filevolume,
                               reinterpret_cast<void *>(static_cast<intptr_t>(r->path)),
                               OBJ_FLAG_DATA);
        if (r->path != 0) {
            c->c_flags |= CLASS_FLAG_BOX;
            symbol *file = loading_name(r);
            c->c_filename = file ? file : c->c_sym;
            if (file && file != c->c_sym)
                r->aliases.push_back(file);
        } else if (messlist *e = builtin_constructor(c->c_sym)) {
            c->c_flags |= CLASS_FLAG_BOX;
            c->c_newmess = e;
        }
        if (c->c_sym && c->c_sym->s_name[0])
            namespace_register(gensym((c->c_flags & CLASS_FLAG_BOX) ? "box" : "nobox"), c);
    } else if (symbol *file = loading_name(r)) {
        // No set-up through this interface: the class the plug-in defined
        // itself, found by its file's name.
        c = class_getifloaded(gensym("box"), file);
        if (!c)
            c = class_getifloaded(gensym("nobox"), file);
    }
    if (c)
        register_aliases(c, r);
    pop_and_free();
    return c;
}

void *obj_new(messlist **holder, void (*setupfn)(void *))
{
    return builtin_instance(holder, setupfn, false);
}

void *box_obj_new(messlist **holder, void (*setupfn)(void *))
{
    return builtin_instance(holder, setupfn, true);
}

symbol *install_classname(void)
{
    install_record *r = current();
    return r ? r->tmpl.c_sym : nullptr;
}

bool install_loadingfile(symbol **filename, int16_t *path)
{
    install_record *r = current();
    if (!r)
        return false;
    if (filename)
        *filename = r->filename;
    if (path)
        *path = r->path;
    return true;
}

t_atom_long install_depth(void) { return static_cast<t_atom_long>(g_stack.size()); }

} // extern "C"

// An install left open by a load that never finished goes, and with every
// class gone so do the lists its instances pointed into.
void install_putback(void)
{
    while (!g_stack.empty())
        pop_and_free();
    for (messlist *list : *g_replaced)
        sysmem_freeptr(list);
    g_replaced->clear();
    // A holder that has lost its class's list since holds nothing of ours.
    for (const filled_holder &h : *g_holders)
        if (*h.holder && header_class(*h.holder) == h.c)
            *h.holder = nullptr;
    g_holders->clear();
}
