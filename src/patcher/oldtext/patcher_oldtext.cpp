// The old patcher text: a patcher saved as messages. "#N vpatcher" makes the
// patcher, each "#P" line builds a box or a cord in it through the creators
// and messages here, "#P pop" ends it. A stream of it can also be evaluated
// into a patcher that exists (pasting old text).
#include "patcher/oldtext/patcher_oldtext.h"

#include <cstring>
#include <vector>

#include "files/text/construction_internal.h"
#include "kernel/messages/dispatch_internal.h"
#include "kernel/objects/classes_internal.h"
#include "kernel/objects/obex_internal.h"
#include "patcher/jbox_internal.h"
#include "patcher/jpatcher_internal.h"
#include "patcher/cords/patchcord_internal.h"
#include "patcher/windows/patcher_windows.h"
#include "patcher/record/patcher_parts.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/binbuf.h"
#include "tyx/classes.h"
#include "tyx/dictionary.h"
#include "tyx/fontmap.h"
#include "tyx/jbox.h"
#include "tyx/linklist.h"
#include "tyx/obex.h"
#include "tyx/path.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

namespace {

symbol *sym(const char *s) { return gensym(s); }

// The creators of the old text's boxes, answered by jpatcher_newinstance.
const char *const k_creators[] = {"button", "toggle",   "slider", "message",  "newobj",
                                  "newex",  "comment",  "number", "flonum",   "inlet",
                                  "outlet", "bpatcher", "preset", "vpicture", "user"};

// Whether the object is the patcher being read or one it is read into:
// its parents and the patchers whose "#P" it took over.
bool in_reading(t_jpatcher *x, object *o)
{
    for (object *q = &x->ob; q; q = jpatcher_get_parentpatcher(q))
        if (q == o)
            return true;
    for (object *q = &x->ob; jpatcher_is_patcher(q);
         q = reinterpret_cast<t_jpatcher *>(q)->prevpatcherbinding)
        if (q == o)
            return true;
    return false;
}

// Whether a "newobj" line may give its box the newest object.
bool takeable_newest(t_jpatcher *x)
{
    auto *o = static_cast<object *>(g_tyx_newest);
    if (!o)
        return true;
    if (jpatchline_is_patchline(o) || jpatcher_holdsbox(x, reinterpret_cast<t_jbox *>(o)))
        return false;
    return !in_reading(x, o);
}

void *patcher_oldbox(t_jpatcher *x, symbol *s, t_atom_long argc, atom *argv)
{
    return jpatcher_newinstance(x, s, argc, argv);
}

// The box the old text's last line made: the newest box of the system when
// it lies in this patcher, else the patcher's own newest box.
t_jbox *newest_box(t_jpatcher *x)
{
    object *b = sym("g_tyx_newest_box")->s_thing;
    if (b && object_isobject(b) && jpatcher_holdsbox(x, reinterpret_cast<t_jbox *>(b)))
        return reinterpret_cast<t_jbox *>(b);
    return reinterpret_cast<t_jbox *>(x->newestbox);
}

void patcher_objectname(t_jpatcher *x, symbol *name)
{
    if (t_jbox *b = newest_box(x))
        jbox_set_varname(b, name);
}

// The first box of the list is the one made last.
void patcher_background(t_jpatcher *x)
{
    void *b = x->boxes ? linklist_getindex(x->boxes, 0) : nullptr;
    if (b)
        object_attr_setchar(b, sym("background"), 1);
}

void patcher_noclick(t_jpatcher *x)
{
    if (x->newestbox)
        object_attr_setchar(x->newestbox, sym("ignoreclick"), 1);
}

void patcher_origin(t_jpatcher *, t_atom_long, t_atom_long) {}

void patcher_setbglock(t_jpatcher *x, t_atom_long locked)
{
    x->bglocked = locked ? 1 : 0;
    jpatcher_patchernotify(x, sym("bglocked"));
}

t_atom_long patcher_getlinecount(t_jpatcher *x) { return x->linecount; }

void setfont(t_jpatcher *x, t_atom_long argc, atom *argv)
{
    if (!x->oldfont || argc < 2 || argv[1].a_type != A_SYM)
        return;
    symbol *name = argv[1].a_w.w_sym;
    t_jpatcher_oldfont &f = *x->oldfont;
    if (name == sym("Sans Serif") && x->default_fontname) {
        f.name = x->default_fontname;
        // The legacy font table (the drawing layer's, not here yet) would
        // number the name; without it every name is one it does not know.
        f.id = -100;
    } else {
        char found = 0;
        symbol *mapped = fontmap_getmapping(name, &found);
        f.name = mapped ? mapped : name;
        f.id = found ? -200 : -100;
    }
    if (argc > 2 && (argv[2].a_type == A_FLOAT || argv[2].a_type == A_LONG))
        f.size = atom_getfloat(argv + 2);
}

void patcher_window(t_jpatcher *x, symbol *, t_atom_long argc, atom *argv)
{
    if (argc < 1 || !argv || argv[0].a_type != A_SYM)
        return;
    symbol *cmd = argv[0].a_w.w_sym;
    if (cmd == sym("linecount")) {
        if (argc > 1 && argv[1].a_type == A_LONG)
            x->linecount = argv[1].a_w.w_long;
        return;
    }
    if (cmd == sym("setfont")) {
        setfont(x, argc, argv);
        return;
    }
    jpatcher_window_forview(x, argc, argv);
}

} // namespace

void jpatcher_window_forview(t_jpatcher *x, t_atom_long argc, atom *argv)
{
    // Without a view, an old-format patcher's "nogrow" flag clears the
    // toolbar before the command is kept for the first view.
    if (x->oldformat && !(x->views && linklist_getsize(x->views) > 0))
        for (t_atom_long i = 0; i < argc; ++i)
            if (argv[i].a_type == A_SYM && argv[i].a_w.w_sym == sym("nogrow")) {
                x->toolbarvisible = 0;
                break;
            }
    jpatcher_window_keep(x, argc, argv);
}

t_jbox *jpatcher_newinstance(t_jpatcher *x, symbol *s, t_atom_long argc, atom *argv)
{
    if (!x || !s)
        return nullptr;
    if (argc < 0 || !argv)
        argc = 0;
    bool twobyte = false;
    if (s == sym("user")) {
        if (argc < 1 || argv[0].a_type != A_SYM)
            return nullptr;
        s = argv[0].a_w.w_sym;
        ++argv;
        --argc;
        if (s == sym("com")) {
            s = sym("comment");
            twobyte = true;
        }
    }
    // A preset being stored makes no preset box.
    if (s == sym("preset") && sym("_preset")->s_thing)
        return nullptr;
    std::vector<atom> av;
    av.reserve(static_cast<size_t>(argc) + 2);
    atom a;
    atom_setobj(&a, x);
    av.push_back(a);
    if (twobyte) {
        atom_setsym(&a, sym("twobytecomment"));
        av.push_back(a);
    }
    av.insert(av.end(), argv, argv + argc);
    if (s == sym("vpicture"))
        s = sym("fpic");
    symbol *oldname = s;
    dictionary *d = nullptr;
    mclass *c = class_findbyname_casefree(sym("box"), s);
    if (c && (c->c_flags & CLASS_FLAG_NEWDICTIONARY)) {
        s = c->c_sym;
        d = dictionary_new();
        if (!d)
            return nullptr;
        dictionary_appendobject_flags(d, sym("#P"), &x->ob, 1);
        atom_setobj(&av[0], d);
        if (s == sym("newobj") && !takeable_newest(x)) {
            // The line after a "pop" or a "#N" line holds the object they
            // made; anything else made since (a box, a cord, the patcher
            // being read) is no object a box may hold.
            if (in_reading(x, static_cast<object *>(g_tyx_newest)))
                object_error(&x->ob, "%s", "a patcher can't contain itself");
            else
                object_error(&x->ob, "%s", "newobj: no object made for this box");
            g_tyx_newest = nullptr;
        }
        if (s == sym("newobj")) {
            // The object box reads its old arguments itself ("stdargs":
            // position, size, font, line count and text); the dictionary
            // goes alone.
            messlist *m = class_mess(c, sym("stdargs"));
            if (m && m->m_fun)
                reinterpret_cast<t_max_err (*)(dictionary *, symbol *, t_atom_long, atom *)>(
                    m->m_fun)(d, oldname, argc, argv);
            av.resize(1);
        }
    }
    auto *b = static_cast<t_jbox *>(
        object_new_typed_flags(sym("box"), s, static_cast<t_atom_long>(av.size()), av.data(), 1));
    if (d)
        dictionary_chuckentry(d, sym("#P"));
    // The box is the patcher's now: a later "newobj" line must not take it
    // for the newest object, the one a "pop" or a "#N" line leaves it.
    g_tyx_newest = nullptr;
    // "user" may name any class of boxes' objects ("#P user + 1"): an object
    // that did not become a box of this patcher is freed, not kept as one.
    if (b && !jpatcher_holdsbox(x, b)) {
        object_free(b);
        b = nullptr;
    }
    if (!b) {
        if (d)
            object_free(d);
        d = nullptr;
        dictionary *pd = dictionary_new();
        if (!pd)
            return nullptr;
        atom r[4];
        atom_setfloat(r, argc > 0 ? atom_getfloat(argv) : 0);
        atom_setfloat(r + 1, argc > 1 ? atom_getfloat(argv + 1) : 0);
        atom_setfloat(r + 2, 100);
        atom_setfloat(r + 3, 20);
        dictionary_appendatoms(pd, sym("patching_rect"), 4, r);
        b = jpatcher_makejuibogus(x, oldname, pd);
        object_free(pd);
    }
    if (!b) {
        if (d)
            object_free(d);
        return nullptr;
    }
    jpatcher_offsetobject(x, b);
    x->newestbox = &b->b_ob;
    jpatcher_appendnewobject(x, b);
    if (d)
        object_free(d);
    if (x->hidenewboxes)
        object_attr_setchar(b, sym("hidden"), 1);
    return b;
}

void jpatcher_addoldtextmessages(mclass *c)
{
    class_addmethod(c, TYX_METHOD(patcher_objectname), "objectname", A_SYM, 0);
    class_addmethod(c, TYX_METHOD(patcher_window), "window", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(patcher_background), "background", 0);
    class_addmethod(c, TYX_METHOD(patcher_noclick), "noclick", 0);
    class_addmethod(c, TYX_METHOD(patcher_origin), "origin", A_LONG, A_LONG, 0);
    class_addmethod(c, TYX_METHOD(patcher_setbglock), "setbglock", A_LONG, 0);
    class_addmethod(c, TYX_METHOD(patcher_getlinecount), "getlinecount", A_CANT, 0);
    // The fifteen old box creators ("button", "toggle", "slider", "message",
    // "newobj", "newex", "comment", "number", "flonum", "inlet", "outlet",
    // "bpatcher", "preset", "vpicture", "user").
    undocumented_messages u(c);
    for (const char *name : k_creators)
        class_addmethod(c, TYX_METHOD(patcher_oldbox), name, A_GIMME, 0);
}

void jpatcher_clearsetfont(t_jpatcher *x)
{
    if (x && x->oldfont)
        x->oldfont->id = -1;
}

void jpatcher_clearlinecount(t_jpatcher *x)
{
    if (x)
        x->linecount = 0;
}

void jpatcher_preventwindow(t_jpatcher *x)
{
    sym("#P")->s_thing = &x->ob;
    sym("#PO")->s_thing = &x->ob;
}

void jpatcher_unpreventwindow(t_jpatcher *) { sym("#PO")->s_thing = nullptr; }

t_max_err jpatcher_pastefrombinbuf(t_jpatcher *x, t_binbuf *b, t_atom_long into_existing)
{
    if (!x || !b)
        return 0;
    int16_t savedpath = path_getdefault();
    path_setdefault(x->path, 0);
    // Placeholders "#0" to "#9" stand for themselves, so that argument
    // markers in the text are kept as they are.
    atom args[10];
    for (int i = 0; i < 10; ++i) {
        char name[3] = {'#', static_cast<char>('0' + i), 0};
        atom_setsym(args + i, sym(name));
    }
    symbol *s_patcher = sym("patcher");
    symbol *s_p = sym("#P");
    object *prevpatcher = s_patcher->s_thing;
    object *prevp = s_p->s_thing;
    s_patcher->s_thing = &x->ob;
    jpatcher_clearsetfont(x);
    jpatcher_clearlinecount(x);
    if (into_existing)
        jpatcher_preventwindow(x);
    else
        s_p->s_thing = &x->ob;
    // Outside text builds boxes and nothing else.
    binbuf_make_construction(b, 10, args, &x->ob);
    if (into_existing)
        jpatcher_unpreventwindow(x);
    s_p->s_thing = prevp;
    s_patcher->s_thing = prevpatcher;
    jpatcher_clearsetfont(x);
    jpatcher_clearlinecount(x);
    path_setdefault(savedpath, 0);
    return 0;
}
