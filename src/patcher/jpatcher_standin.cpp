// Stand-in for the patcher model's "jpatcher", until the patcher model
// replaces it. Made from a patcher dictionary (one object atom), it keeps a
// copy of the dictionary, makes the object of each object box ("newobj") by
// name through the loader, with "#1" to "#9" in the box's text taken from the
// patcher's "arguments", counts the cords, and joins the load-time queue once
// its boxes are made. It makes no boxes of its own, draws nothing and keeps
// no cords.
#include <cstdio>
#include <cstring>

#include "files/loader_hooks.h"
#include "files/loader_internal.h"
#include "kernel/atoms_internal.h"
#include "kernel/dictionary_internal.h"
#include "patcher/jpatcher_internal.h"
#include "patcher/loadqueue_standin.h"
#include "tyx/atomarray.h"
#include "tyx/atoms.h"
#include "tyx/classes.h"
#include "tyx/collective.h"
#include "tyx/dictionary.h"
#include "tyx/dispatch.h"
#include "tyx/linklist.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/path.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

namespace {

// The most atoms of one box text the stand-in reads.
constexpr t_atom_long kBoxAtoms = 256;

struct standin {
    object ob;
    dictionary *d;    // the patcher dictionary, a copy
    symbol *filename; // null when not from a file
    int16_t path;
    linklist *objects; // what the object boxes made, owned
    t_atom_long lines;
    t_xpcoll *coll; // referenced while the patcher exists
};

mclass *g_class = nullptr;

// "#1" to "#9" stand for the patcher's arguments 1 to 9.
void replace_args(atom *av, t_atom_long ac, const atom *args, t_atom_long nargs)
{
    for (t_atom_long i = 0; i < ac; ++i) {
        if (av[i].a_type != A_SYM || !av[i].a_w.w_sym)
            continue;
        const char *t = av[i].a_w.w_sym->s_name;
        if (t[0] == '#' && t[1] >= '1' && t[1] <= '9' && !t[2] && t[1] - '0' < nargs)
            av[i] = args[t[1] - '0'];
    }
}

void make_box(standin *x, dictionary *box, t_atom_long nargs, atom *args)
{
    symbol *cls = nullptr;
    const char *text = nullptr;
    if (dictionary_getsym(box, gensym("tyxclass"), &cls) != 0 || cls != gensym("newobj"))
        return;
    if (dictionary_getstring(box, gensym("text"), &text) != 0 || !text)
        return;
    atom av[kBoxAtoms];
    t_atom_long ac = 0;
    if (text_toatoms_bounded(text, kBoxAtoms, &ac, av) != 0 || ac < 1 || av[0].a_type != A_SYM)
        return;
    replace_args(av + 1, ac - 1, args, nargs);
    void *o = newload(av[0].a_w.w_sym, static_cast<int16_t>(ac - 1), av + 1);
    if (o && linklist_append(x->objects, o) < 0)
        object_free(o);
}

void make_boxes(standin *x)
{
    atom *args = nullptr;
    t_atom_long nargs = 0;
    dictionary_getatoms(x->d, gensym("arguments"), &nargs, &args);
    object *boxes = nullptr;
    if (dictionary_getatomarray(x->d, gensym("boxes"), &boxes) == 0 && boxes) {
        t_atom_long n = 0;
        atom *av = nullptr;
        atomarray_getatoms(reinterpret_cast<atomarray *>(boxes), &n, &av);
        for (t_atom_long i = 0; i < n; ++i) {
            auto *wrapper = static_cast<dictionary *>(atom_getobj(&av[i]));
            object *box = nullptr;
            if (wrapper && atomisdictionary(&av[i]) &&
                dictionary_getdictionary(wrapper, gensym("box"), &box) == 0 && box)
                make_box(x, reinterpret_cast<dictionary *>(box), nargs, args);
        }
    }
    object *lines = nullptr;
    if (dictionary_getatomarray(x->d, gensym("lines"), &lines) == 0 && lines)
        x->lines = atomarray_getsize(reinterpret_cast<atomarray *>(lines));
}

void *standin_new(symbol *, t_atom_long argc, atom *argv)
{
    if (argc < 1 || !atomisdictionary(argv))
        return nullptr;
    auto *x = static_cast<standin *>(object_alloc(g_class));
    if (!x)
        return nullptr;
    x->d = dictionary_clone(static_cast<dictionary *>(atom_getobj(argv)));
    x->objects = linklist_new();
    if (!x->d || !x->objects) {
        object_free(x);
        return nullptr;
    }
    symbol *file = nullptr;
    t_atom_long vol = 0;
    if (dictionary_getsym(x->d, gensym("filename"), &file) == 0)
        x->filename = file;
    if (dictionary_getlong(x->d, gensym("vol"), &vol) == 0)
        x->path = static_cast<int16_t>(vol);
    symbol *pp = gensym("#P");
    object *outer = pp->s_thing;
    pp->s_thing = &x->ob;
    make_boxes(x);
    pp->s_thing = outer;
    tyx::patcher::loadqueue_add(x);
    return x;
}

void standin_free(standin *x)
{
    tyx::patcher::loadqueue_remove(x);
    if (x->objects)
        object_free(x->objects);
    if (x->d)
        object_free(x->d);
    if (x->coll)
        xpcoll_dereference(x->coll);
}

// The patchers among the objects (abstractions) have their own place in the
// load-time queue.
void standin_loadbang(standin *x)
{
    static symbol *const s_loadbang = gensym("loadbang");
    t_atom_long n = linklist_getsize(x->objects);
    for (t_atom_long i = 0; i < n; ++i) {
        void *o = linklist_getindex(x->objects, i);
        if (o && object_class(o) != g_class && zgetfn(o, s_loadbang))
            object_method(o, s_loadbang);
    }
}

void standin_nothing(standin *) {}

void standin_filename(standin *x, const char *name, t_atom_long path, t_atom_long)
{
    x->filename = name ? gensym(name) : nullptr;
    x->path = static_cast<int16_t>(path);
}

void standin_frontcoll(standin *x, t_xpcoll *coll, t_atom_long)
{
    if (!coll || coll == x->coll)
        return;
    xpcoll_reference(coll);
    if (x->coll)
        xpcoll_dereference(x->coll);
    x->coll = coll;
}

// Without a patcher view there is nothing to show: the patcher says what it
// holds.
void standin_vis(standin *x)
{
    atom *boxes = nullptr;
    t_atom_long n = 0;
    object *array = nullptr;
    if (dictionary_getatomarray(x->d, gensym("boxes"), &array) == 0 && array)
        atomarray_getatoms(reinterpret_cast<atomarray *>(array), &n, &boxes);
    object_post(&x->ob, "%s: %ld boxes, %ld lines (no patcher view yet)",
                x->filename ? x->filename->s_name : "Untitled", long(n), long(x->lines));
}

bool standin_folder(void *p, char *out, size_t capacity)
{
    auto *x = static_cast<standin *>(p);
    if (!p || object_class(p) != g_class || !x->filename || !x->path || capacity < TYX_PATH_CHARS)
        return false;
    return path_topathname(x->path, "", out) == 0;
}

template <typename F> method as_method(F f) { return reinterpret_cast<method>(f); }

} // namespace

namespace tyx::patcher {

t_atom_long standin_objectcount(void *patcher)
{
    if (!patcher || object_class(patcher) != g_class)
        return 0;
    return linklist_getsize(static_cast<standin *>(patcher)->objects);
}

void *standin_object(void *patcher, t_atom_long i)
{
    if (!patcher || object_class(patcher) != g_class)
        return nullptr;
    return linklist_getindex(static_cast<standin *>(patcher)->objects, i);
}

} // namespace tyx::patcher

extern "C" void jpatcher_api_init(void)
{
    if (g_class)
        return;
    mclass *c = class_new("jpatcher", as_method(standin_new), as_method(standin_free),
                          sizeof(standin), nullptr, A_GIMME, 0);
    if (!c)
        return;
    class_addmethod(c, as_method(standin_loadbang), "loadbang", 0);
    class_addmethod(c, as_method(standin_nothing), "clean", 0);
    class_addmethod(c, as_method(standin_nothing), "front", 0);
    class_addmethod(c, as_method(standin_nothing), "setclass", 0);
    class_addmethod(c, as_method(standin_vis), "vis", 0);
    class_addmethod(c, as_method(standin_filename), "filename", A_CANT, 0);
    class_addmethod(c, as_method(standin_frontcoll), "frontcoll", A_CANT, 0);
    if (class_register(gensym("nobox"), c) != 0) {
        class_free(c);
        return;
    }
    g_class = c;
    tyx::loader::set_loadqueue(tyx::patcher::loadqueue_clear, tyx::patcher::loadqueue_run);
    tyx::loader::set_patcherfolder(standin_folder);
}
