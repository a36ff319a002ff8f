// The patcher's side of its boxes: making them from box dictionaries,
// pasting a patcher dictionary's boxes, the box list and view list, box ids,
// the name-change and new-object logs and the scripting-name table.
#include <cstdio>
#include <new>
#include <vector>

#include "files/loading/loader_internal.h"
#include "kernel/symbols/symbols_internal.h"
#include "patcher/jbox_internal.h"
#include "patcher/jpatcher_internal.h"
#include "patcher/cords/patcher_cords.h"
#include "patcher/patcher_hooks.h"
#include "tyx/atomarray.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dictionary.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/path.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

#include "kernel/dictionaries/atomarray_internal.h"
#include "kernel/dictionaries/dictionary_internal.h"
#include "kernel/objects/classes_internal.h"
#include "patcher/contents/patcher_boxindex.h"
#include "patcher/record/patcher_parts.h"

using namespace tyx::patcher;

struct t_jpatcher_boxindex {
    boxtable<box_id> byid;        // a box's id is set before it joins the list
    boxtable<box_itself> members; // every box of the list
};

namespace {

symbol *sym(const char *s) { return gensym(s); }

// Binds "#P" to the patcher and makes its folder the default path while a box
// is made; both are put back when it goes.
class MakingBoxIn {
public:
    explicit MakingBoxIn(t_jpatcher *x)
        : p_(TYX_SYM("#P")), prev_(p_->s_thing), path_(path_getdefault()), setpath_(x->path != 0)
    {
        p_->s_thing = &x->ob;
        if (setpath_)
            path_setdefault(x->path, 0);
    }
    ~MakingBoxIn()
    {
        p_->s_thing = prev_;
        if (setpath_)
            path_setdefault(path_, 0);
    }
    MakingBoxIn(const MakingBoxIn &) = delete;
    MakingBoxIn &operator=(const MakingBoxIn &) = delete;

private:
    symbol *p_;
    object *prev_;
    int16_t path_;
    bool setpath_;
};

t_jbox *make_box(t_jpatcher *x, mclass *c, dictionary *bd)
{
    atom a[2];
    if (c->c_flags & CLASS_FLAG_NEWDICTIONARY) {
        static symbol *const s_p = sym("#P");
        static symbol *const s_replaced = sym("replaced_args");
        // The patcher rides in the dictionary as a reference while the box is
        // made, and only then.
        dictionary_appendobject_flags(bd, s_p, &x->ob, 1);
        atom_setobj(a, bd);
        auto *b = static_cast<t_jbox *>(object_new_typed(TYX_SYM("box"), c->c_sym, 1, a));
        dictionary_chuckentry(bd, s_p);
        object *replaced = nullptr;
        if (dictionary_getdictionary(bd, s_replaced, &replaced) == 0 && replaced) {
            auto *rd = reinterpret_cast<dictionary *>(replaced);
            t_atom_long nkeys = 0;
            symbol **keys = nullptr;
            dictionary_getkeys(rd, &nkeys, &keys);
            for (t_atom_long i = 0; i < nkeys; ++i) {
                t_atom_long n = 0;
                atom *av = nullptr;
                if (dictionary_copyatoms(rd, keys[i], &n, &av) == 0) {
                    dictionary_deleteentry(bd, keys[i]);
                    dictionary_appendatoms(bd, keys[i], n, av);
                }
                if (av)
                    sysmem_freeptr(av);
            }
            if (keys)
                dictionary_freekeys(rd, nkeys, keys);
            dictionary_deleteentry(bd, s_replaced);
        }
        return b;
    }
    atom_setobj(a, x);
    atom_setobj(a + 1, bd);
    return static_cast<t_jbox *>(object_new_typed(TYX_SYM("box"), c->c_sym, 2, a));
}

} // namespace

t_jbox *jpatcher_makejuibogus(t_jpatcher *x, symbol *classname, dictionary *d)
{
    static symbol *const s_juibogus = sym("juibogus");
    dictionary *copy = d ? dictionary_clone(d) : dictionary_new();
    if (!copy)
        return nullptr;
    dictionary_appendobject_flags(copy, TYX_SYM("#P"), &x->ob, 1);
    dictionary_appendsym(copy, TYX_SYM("realclass"), classname);
    atom a;
    atom_setobj(&a, copy);
    t_jbox *b = nullptr;
    if (class_findbyname(TYX_SYM("box"), s_juibogus))
        b = static_cast<t_jbox *>(object_new_typed(TYX_SYM("box"), s_juibogus, 1, &a));
    dictionary_chuckentry(copy, TYX_SYM("#P"));
    object_free(copy);
    if (b) {
        b->b_bogus = 1;
        object_error(b, "%s: no such object", classname->s_name);
    } else {
        // Nothing stands in for the box: the error still names the class.
        object_error(nullptr, "%s: no such object", classname->s_name);
    }
    return b;
}

t_max_err jpatcher_newobject(t_jpatcher *x, symbol *s, t_atom_long argc, atom *argv, atom *rv)
{
    assert_main_thread("jpatcher_newobject");
    if (rv)
        atom_setobj(rv, nullptr);
    if (!x || argc < 1 || !argv)
        return -1;
    // Only the dictionary form is used in this system; the form with a
    // selector first is refused.
    auto *outer = static_cast<dictionary *>(object_dictionaryarg(argc, argv));
    if (!outer)
        return -1;
    (void)s;
    MakingBoxIn making(x);
    dictionary *bd = outer;
    object *inner = nullptr;
    if (dictionary_getdictionary(outer, TYX_SYM("box"), &inner) == 0 && inner)
        bd = reinterpret_cast<dictionary *>(inner);
    symbol *cls = nullptr;
    t_max_err err = dictionary_getsym(bd, TYX_SYM("tyxclass"), &cls);
    if (err != 0 || !cls)
        return err != 0 ? err : -1;
    t_jbox *b = nullptr;
    if (mclass *c = class_findbyname_casefree(TYX_SYM("box"), cls))
        b = make_box(x, c, bd);
    if (!b) {
        t_atom_long n = 0;
        atom *av = nullptr;
        if (!dictionary_hasentry(bd, TYX_SYM("patching_rect")) &&
            dictionary_getatoms(bd, TYX_SYM("patching_position"), &n, &av) == 0 && n >= 2) {
            atom r[4];
            r[0] = av[0];
            r[1] = av[1];
            atom_setfloat(r + 2, 100);
            atom_setfloat(r + 3, 20);
            dictionary_appendatoms(bd, TYX_SYM("patching_rect"), 4, r);
        }
        b = jpatcher_makejuibogus(x, cls, bd);
        if (!b)
            return -1; // nothing was made: a failure, reported as one
    }
    jpatcher_offsetobject(x, b);
    if (rv) {
        atom_setobj(rv, b);
        x->newestbox = &b->b_ob;
        jpatcher_appendnewobject(x, b);
        if (x->hidenewboxes)
            object_attr_setchar(b, TYX_SYM("hidden"), 1);
    }
    return 0;
}

t_max_err jpatcher_pastefromdictionary(t_jpatcher *x, dictionary *d)
{
    if (!x || !d)
        return 0;
    bool logging = !x->namechanges;
    if (logging)
        jpatcher_beginlognamechanges(x);
    object *inner = nullptr;
    if (dictionary_getdictionary(d, TYX_SYM("patcher"), &inner) == 0 && inner)
        d = reinterpret_cast<dictionary *>(inner);
    // A file's dictionary that no one keeps after the load: each box's and
    // cord's part goes once made, so that a load never holds the whole
    // parse beside the whole patcher.
    const bool consume = d == loader_consumable();
    // The outermost file load leaves the boxes and cords in the file's text
    // and hands them over one at a time.
    const t_atom_long deferredboxes = consume ? loader_deferredcount(d, TYX_SYM("boxes")) : -1;
    object *boxes = nullptr;
    if (deferredboxes >= 0) {
        struct Load { // ended also when an unwind leaves through a box
            Load() { loader_beginload(); }
            ~Load() { loader_endload(); }
        } load;
        for (t_atom_long i = 0; i < deferredboxes; ++i) {
            dictionary *bd = loader_deferredelement(d, TYX_SYM("boxes"), i);
            if (!bd)
                continue;
            atom e, made;
            atom_setobj(&e, bd);
            jpatcher_newobject(x, TYX_SYM("newobject"), 1, &e, &made);
            object_free(bd);
        }
    } else if (dictionary_getatomarray(d, TYX_SYM("boxes"), &boxes) == 0 && boxes) {
        t_atom_long n = 0;
        atom *av = nullptr;
        atomarray_getatoms(reinterpret_cast<atomarray *>(boxes), &n, &av);
        // The elements are read from a copy: making a box may not change the
        // array, but nothing here relies on that. A class name found in no
        // file is looked for once, not once for each box that names it.
        std::vector<atom> elements(av, av + n);
        struct Load { // ended also when an unwind leaves through a box
            Load() { loader_beginload(); }
            ~Load() { loader_endload(); }
        } load;
        for (size_t i = 0; i < elements.size(); ++i) {
            atom &e = elements[i];
            if (!atomisdictionary(&e))
                continue;
            atom made;
            jpatcher_newobject(x, TYX_SYM("newobject"), 1, &e, &made);
            if (consume)
                tyx::values::free_owned(av + i);
        }
    }
    const t_atom_long deferredlines = consume ? loader_deferredcount(d, TYX_SYM("lines")) : -1;
    object *lines = nullptr;
    if (deferredlines >= 0) {
        // From the last to the first, as below.
        for (t_atom_long i = deferredlines; i-- > 0;) {
            dictionary *ld = loader_deferredelement(d, TYX_SYM("lines"), i);
            if (!ld)
                continue;
            atom e, made;
            atom_setobj(&e, ld);
            jpatcher_newpatchline(x, TYX_SYM("newpatchline"), 1, &e, &made);
            object_free(ld);
        }
    } else if (dictionary_getatomarray(d, TYX_SYM("lines"), &lines) == 0 && lines) {
        t_atom_long n = 0;
        atom *av = nullptr;
        atomarray_getatoms(reinterpret_cast<atomarray *>(lines), &n, &av);
        // The cords are made from the last to the first: each new cord goes
        // to the head of the list, which is written head first, so the list
        // comes back in the order it was written, and an outlet's
        // connections to boxes at one place keep their order through a save
        // and a load. A cord that finds neither of its boxes is skipped.
        std::vector<atom> elements(av, av + n);
        for (size_t i = elements.size(); i-- > 0;) {
            if (!atomisdictionary(&elements[i]))
                continue;
            atom made;
            jpatcher_newpatchline(x, TYX_SYM("newpatchline"), 1, &elements[i], &made);
            if (consume)
                tyx::values::free_owned(av + i);
        }
    }
    if (logging)
        jpatcher_endlognamechanges(x);
    return 0;
}

void jpatcher_offsetobject(t_jpatcher *x, t_jbox *b)
{
    if (!x || !b || (x->pasteoffset.x == 0 && x->pasteoffset.y == 0))
        return;
    static symbol *const s_patching = sym("patching_rect");
    static symbol *const s_presentation = sym("presentation_rect");
    t_rect r = b->b_patching_rect;
    jbox_setrect(b, s_patching, r.x + x->pasteoffset.x, r.y + x->pasteoffset.y, r.width, r.height);
    r = b->b_presentation_rect;
    if (r.width != 0 && r.height != 0)
        jbox_setrect(b, s_presentation, r.x + x->pasteoffset.x, r.y + x->pasteoffset.y, r.width,
                     r.height);
}

void jpatcher_appendnewobject(t_jpatcher *x, t_jbox *b)
{
    if (!x || !b || !x->newobjects)
        return;
    void *last = nullptr;
    if (linklist_last(x->newobjects, &last) == 0 && last == b)
        return;
    linklist_append(x->newobjects, b);
}

t_max_err jpatcher_linkbox(t_jpatcher *x, t_jbox *b)
{
    if (!x || !b || !x->boxes)
        return -1;
    if (!x->boxindex)
        x->boxindex = new (std::nothrow) t_jpatcher_boxindex;
    if (!x->boxindex)
        return -1;
    if (x->boxindex->members.find(b))
        return 0; // held already
    if (!x->boxindex->members.insert(b))
        return -1;
    if (linklist_insertindex(x->boxes, b, 0) < 0) {
        x->boxindex->members.erase(b);
        return -1;
    }
    // Ids are unique within a patcher; the first box keeps an id it shares.
    if (b->b_id && b->b_id->s_name[0])
        x->boxindex->byid.insert(b);
    return 0;
}

void jpatcher_unlinkbox(t_jpatcher *x, t_jbox *b)
{
    if (!x || !b || !x->boxes || x->freeing)
        return;
    if (x->boxindex) {
        x->boxindex->byid.erase(b);
        if (x->boxindex->members.erase(b))
            linklist_chuckobject(x->boxes, b);
    }
}

bool jpatcher_holdsbox(t_jpatcher *x, t_jbox *b)
{
    return x && x->boxindex && x->boxindex->members.find(b);
}

void jpatcher_freeboxindex(t_jpatcher *x)
{
    if (!x)
        return;
    delete x->boxindex;
    x->boxindex = nullptr;
}

void jpatcher_linkview(t_jpatcher *x, object *view)
{
    if (x && view && x->views)
        linklist_append(x->views, view);
}

void jpatcher_unlinkview(t_jpatcher *x, object *view)
{
    if (x && view && x->views && !x->freeing && linklist_objptr2index(x->views, view) >= 0)
        linklist_chuckobject(x->views, view);
}

symbol *jpatcher_newobjid(t_jpatcher *x)
{
    char name[32];
    for (;;) {
        std::snprintf(name, sizeof name, "obj-%ld", static_cast<long>(x->nextboxid++));
        symbol *id = sym(name);
        if (!jpatcher_getboxfromid(x, id))
            return id;
    }
}

t_jbox *jpatcher_getboxfromid(t_jpatcher *x, symbol *id)
{
    if (!x || !x->boxes || !id || !x->boxindex)
        return nullptr;
    return x->boxindex->byid.find(id);
}

t_jbox *jpatcher_getjboxfromobj(t_jpatcher *, void *obj)
{
    void *b = nullptr;
    if (obj)
        object_obex_lookup(obj, TYX_SYM("#B"), &b);
    return static_cast<t_jbox *>(b);
}

t_max_err jpatcher_deleteobj(t_jpatcher *x, t_jbox *b)
{
    if (!x || !b)
        return -1;
    jpatcher_boxnotify(x, b, TYX_SYM("free"));
    object_free(b);
    return 0;
}

t_jbox *jpatcher_getnamedbox(t_jpatcher *x, symbol *name)
{
    void *b = nullptr;
    if (!x || !x->boxnames || !name || hashtab_lookup(x->boxnames, name, &b) != 0)
        return nullptr;
    return static_cast<t_jbox *>(b);
}

void jpatcher_beginlognewobjects(t_jpatcher *x)
{
    if (!x || x->newobjects)
        return;
    x->newobjects = linklist_new();
    if (x->newobjects)
        linklist_flags(x->newobjects, OBJ_FLAG_REF);
}

void jpatcher_endlognewobjects(t_jpatcher *x)
{
    if (!x || !x->newobjects)
        return;
    linklist_chuck(x->newobjects);
    x->newobjects = nullptr;
}

t_max_err jpatcher_getnewobjects(t_jpatcher *x, t_atom_long *count, atom **atoms)
{
    if (count)
        *count = 0;
    if (!x || !count || !atoms || !x->newobjects)
        return -1;
    t_atom_long n = linklist_getsize(x->newobjects);
    if (n <= 0)
        return -1;
    auto *av = static_cast<atom *>(sysmem_newptrclear(n * static_cast<t_atom_long>(sizeof(atom))));
    if (!av)
        return -1;
    for (t_atom_long i = 0; i < n; ++i)
        atom_setobj(av + i, linklist_getindex(x->newobjects, i));
    *count = n;
    *atoms = av;
    return 0;
}

void jpatcher_beginlognamechanges(t_jpatcher *x)
{
    if (x && !x->namechanges)
        x->namechanges = dictionary_new();
}

void jpatcher_endlognamechanges(t_jpatcher *x)
{
    if (!x || !x->namechanges)
        return;
    object_free(x->namechanges);
    x->namechanges = nullptr;
}

void jpatcher_appendnamechange(t_jpatcher *x, symbol *from, symbol *to)
{
    if (x && x->namechanges && from && to)
        dictionary_appendsym(x->namechanges, from, to);
}

symbol *jpatcher_getnamechange(t_jpatcher *x, symbol *name)
{
    symbol *to = nullptr;
    if (x && x->namechanges && name && dictionary_getsym(x->namechanges, name, &to) == 0 && to)
        return to;
    return name;
}

void jpatcher_addboxmessages(mclass *c)
{
    class_addmethod(c, TYX_METHOD(jpatcher_newobject), "newobject", A_GIMMEBACK, 0);
    class_addmethod(c, TYX_METHOD(jpatcher_deleteobj), "deleteobj", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(jpatcher_getnamedbox), "getnamedbox", A_CANT, 0);
}
