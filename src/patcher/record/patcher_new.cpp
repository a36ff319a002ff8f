// Making a patcher (from its dictionary or from creation arguments), its
// defaults, reading its dictionary, ending its construction and freeing it.
#include <cstring>
#include <vector>

#include "kernel/objects/classes_internal.h"
#include "kernel/symbols/symbols_internal.h"
#include "kernel/messages/dispatch_internal.h"
#include "kernel/objects/obex_internal.h"
#include "patcher/values/nameddefaults_internal.h"
#include "patcher/jpatcher_internal.h"
#include "patcher/record/patcher_attrs.h"
#include "patcher/patcher_hooks.h"
#include "patcher/putback.h"
#include "platform/putback.h"
#include "tyx/post.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/collective.h"
#include "tyx/dictionary.h"
#include "tyx/dispatch.h"
#include "tyx/hashtab.h"
#include "tyx/linklist.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/registry.h"
#include "tyx/symbols.h"

using namespace tyx::patcher;

// While this is nonzero, jpatcher_new and jpatcher_pop do not send "vis", even when the
// dictionary, the arguments or the caller ask for it; jpatcher_newdefault shows its patcher
// regardless.
t_atom_long g_dont_show_subpatchers = 0;

namespace {

symbol *sym(const char *s) { return gensym(s); }

// A dictionary entry's atoms, present or not.
bool entry_atoms(dictionary *d, const char *key, t_atom_long *count, atom **atoms)
{
    return dictionary_hasentry(d, sym(key)) && dictionary_getatoms(d, sym(key), count, atoms) == 0;
}

// Sets the attribute of the key's name from the entry when the entry exists.
void apply(t_jpatcher *x, dictionary *d, const char *key)
{
    // A key that is absent leaves the attribute as jpatcher_initdefaults set it, so a dictionary
    // needs to carry only what differs.
    t_atom_long n = 0;
    atom *av = nullptr;
    if (entry_atoms(d, key, &n, &av))
        object_attr_setvalueof(x, sym(key), n, av);
}

void redraw_qelem_fn(t_jpatcher *x) { jpatcher_redrawsweep(x); }

// The "arguments" of a patcher dictionary, as an invisible instance attribute.
void set_arguments(t_jpatcher *x, t_atom_long n, atom *av)
{
    static symbol *const s_arguments = sym("arguments");
    // The attribute is added once per patcher; reading another dictionary into the same patcher
    // only replaces its value.
    if (object_attr_get(x, s_arguments)) {
        object_attr_setvalueof(x, s_arguments, n, av);
        return;
    }
    void *attr = attribute_new_atoms("arguments", TYX_SYM("atom"), 0, n, av);
    if (!attr)
        return;
    // Until the patcher accepts the attribute it is still ours to free.
    if (object_addattr(x, attr) != 0) {
        object_free(attr);
        return;
    }
    object_attr_addattr_parse(x, "arguments", "invisible", TYX_SYM("long"), 0, "1");
}

t_max_err copy_prototype_entry(hashtab_entry *e, void *x)
{
    object_obex_storeflags(x, static_cast<symbol *>(e->key), e->value, e->flags);
    return 0;
}

void *obex_value(void *x, const char *key)
{
    void *v = nullptr;
    object_obex_lookup(x, sym(key), &v);
    return v;
}

void make_lists(t_jpatcher *x)
{
    auto list = [](t_atom_long flags) {
        linklist *l = linklist_new();
        if (l)
            linklist_flags(l, flags);
        return l;
    };
    // The flags decide who frees the members: the cords go with their list, while the other lists
    // only point at things that are freed elsewhere. jpatcher_free depends on this difference.
    x->boxes = list(OBJ_FLAG_REF); // the patcher frees its boxes itself
    x->lines = list(OBJ_FLAG_OBJ);
    x->views = list(OBJ_FLAG_REF);
    x->pvars = list(OBJ_FLAG_REF);
    x->boxnames = hashtab_new(59);
    if (x->boxnames)
        hashtab_flags(x->boxnames, OBJ_FLAG_REF);
}

// How deep patchers being read may lie inside one another.
constexpr int kMaxNesting = 256;

} // namespace

// Allocates and registers the patcher, binds it to "#P", gives it lists and defaults, then fills
// it from a dictionary or from plain arguments. A patcher read from a dictionary is popped before
// this returns; one made from arguments stays bound to "#P", with importing set, until
// jpatcher_pop is called for it.
void *jpatcher_new(symbol *, t_atom_long argc, atom *argv)
{
    assert_main_thread("jpatcher_new");
    mclass *c = jpatcher_class();
    if (!c)
        return nullptr;
    // The patchers being read, each inside the one before: a text nesting
    // them without end would take the stack of every walk through them.
    int depth = 0;
    // Follows the chain of saved bindings outwards from the innermost patcher being read and stops
    // once past the limit. With 255 patchers around it a new one is still made; with 256 it is
    // refused before anything is allocated.
    for (object *q = TYX_SYM("#P")->s_thing; q && jpatcher_is_patcher(q) && depth <= kMaxNesting;
         q = reinterpret_cast<t_jpatcher *>(q)->prevpatcherbinding)
        ++depth;
    if (depth >= kMaxNesting) {
        error("patcher: patchers nested more than %d deep", kMaxNesting);
        return nullptr;
    }
    auto *made = static_cast<t_jpatcher *>(object_alloc(c));
    if (!made)
        return nullptr;
    // A fresh name cannot collide, so a registration that yields nothing has
    // left the record to us.
    auto *x = static_cast<t_jpatcher *>(object_register(TYX_SYM("nobox"), symbol_unique(), made));
    if (!x) {
        object_free(made);
        return nullptr;
    }
    symbol *pp = TYX_SYM("#P");
    symbol *pb = TYX_SYM("#B");
    // Both bindings are saved before "#P" is overwritten, since jpatcher_pop puts them back from
    // here. They also form the chain that the depth check walks.
    x->prevpatcherbinding = pp->s_thing;
    x->prevboxbinding = pb->s_thing;
    x->oldfont = static_cast<t_jpatcher_oldfont *>(sysmem_newptrclear(sizeof(t_jpatcher_oldfont)));
    if (x->oldfont) {
        x->oldfont->name = TYX_SYM("");
        x->oldfont->id = -1;
    }
    pp->s_thing = &x->ob;

    make_lists(x);
    x->redrawqelem = static_cast<object *>(
        object_new(TYX_SYM("nobox"), TYX_SYM("sysqelem"), x, TYX_METHOD(redraw_qelem_fn), 0, 0));
    // The editing controller, whose class the model's start-up made (a
    // patcher made before it has none); never looked for on disk.
    x->controller =
        class_getifloaded(TYX_SYM("nobox"), TYX_SYM("jpatchercontroller"))
            ? static_cast<object *>(object_new(TYX_SYM("nobox"), TYX_SYM("jpatchercontroller"), x))
            : nullptr;
    jpatcher_initdefaults(x);

    // The prototype's entries are copied with their flags before the definer is looked up below,
    // so a definer stored in the table is found too.
    if (hashtab *proto = jpatcher_getobexprototype())
        hashtab_funall(proto, copy_prototype_entry, x);

    auto *dict = static_cast<dictionary *>(object_dictionaryarg(argc, argv));
    t_atom_long visible = 0, locked = 1, mode = 0;
    if (dict) {
        // This runs jpatcher_initdefaults a second time. The id survives that, because it is given
        // only to a patcher that has none.
        jpatcher_fromdictionary(x, dict);
        dictionary_getdeflong(dict, TYX_SYM("visible"), &visible, 0);
        dictionary_getdeflong(dict, TYX_SYM("locked"), &locked, 1);
        mode = x->openinpresentation;
        x->oldformat = 0;
    } else {
        // The plain arguments are x, y, width, height, locked and visible. One of the first four
        // that is not a number leaves its default in place.
        double *slot[4] = {&x->defrect.x, &x->defrect.y, &x->defrect.width, &x->defrect.height};
        for (t_atom_long i = 0; i < 4 && i < argc && argv; ++i)
            if (argv[i].a_type == A_LONG || argv[i].a_type == A_FLOAT)
                *slot[i] = atom_getfloat(argv + i);
        if (argc > 4 && argv)
            locked = atom_getlong(argv + 4);
        if (argc > 5 && argv)
            visible = atom_getlong(argv + 5);
        // The height given is that of the content, and the toolbar is added to it: 200 becomes 226
        // with the default toolbar height of 26, and with no arguments 480 becomes 506.
        x->defrect.height += x->toolbarheight;
        x->importing = 1;
        x->oldformat = 1;
    }
    // On the argument path the definer is handed a null dictionary.
    if (void *definer = obex_value(x, "##attributedefiner##"))
        object_method(definer, TYX_SYM("defineattributes"), x, dict);
    if (visible && !g_dont_show_subpatchers)
        object_method(x, TYX_SYM("vis"));
    object_attr_setlong(x, TYX_SYM("locked"), locked);
    object_attr_setlong(x, TYX_SYM("presentation"), mode);
    // The visible flag was dealt with above, so the pop is told not to show the patcher again.
    if (dict)
        jpatcher_pop(x, 0);
    if (void *defaults = defaults_instance())
        object_attach_byptr(x, defaults);
    return x;
}

// Ends the reading of a patcher and puts back the bindings it saved. Nested patchers must
// therefore be popped innermost first: with B made inside A, popping B makes A current again, and
// popping A brings back what was there before it.
void jpatcher_pop(t_jpatcher *x, t_atom_long vis)
{
    TYX_SYM("#P")->s_thing = x->prevpatcherbinding;
    TYX_SYM("#B")->s_thing = x->prevboxbinding;
    if (vis && !g_dont_show_subpatchers)
        object_method(x, TYX_SYM("vis"));
    x->importing = 0;
    if (x->oldfont)
        x->oldfont->id = -1;
    // From here the patcher waits in the load queue; jpatcher_free takes it out again, so the
    // queue does not keep a freed patcher.
    loadqueue_add(&x->ob);
    g_tyx_newest = x;
}

// Puts every setting here back to its starting value. It runs for a fresh patcher and again
// whenever a dictionary is read, so it must bear being repeated on a patcher that already has an
// id and perhaps a global name.
void jpatcher_initdefaults(t_jpatcher *x)
{
    x->defrect = {0, 0, 640, 480};
    x->title = x->name = x->filename = TYX_SYM("");
    x->path = 0;
    x->nextboxid = 1;
    x->hidenewboxes = 0;
    x->linecount = 0;
    x->pasteoffset = {0, 0};
    x->locked = 1;
    x->dirty = 0;
    x->noedit = 0;
    x->cansave = 1;
    x->bglocked = 0;
    x->compiledflag = 0;
    jpatcher_getdefaultgridsize(&x->gridsize[0], &x->gridsize[1]);
    x->scale = 1;
    x->fontscale = 1;
    x->inlettargetwidth = 9;
    x->inletscaleratio = 0.85;
    x->inletcornersize = 3;
    x->drawparams = {3, 0, 3, 0, 0, 1, {146 / 255.0, 146 / 255.0, 146 / 255.0, 1}, {1, 1, 1, 0}};
    x->boxanimatetime = 200;
    x->presentation = 0;
    x->enablehscroll = x->enablevscroll = 1;
    x->openinpresentation = 0;
    x->toolbarvisible = 1;
    x->toolbarheight = 26;
    x->toolbarid = TYX_SYM("");
    symbol *fontname = nullptr;
    double fontsize = 0;
    preference_font(&fontname, &fontsize);
    x->default_fontname = fontname;
    x->default_fontsize = static_cast<float>(fontsize);
    x->default_fontface = 0;
    // A global name already held is given up through its setter while the field still has it;
    // overwriting the field alone would skip that step.
    if (x->globalpatchername && x->globalpatchername->s_name[0])
        patcher_attr_setglobalpatchername(x, nullptr, 0, nullptr);
    x->globalpatchername = TYX_SYM("");
    x->defaultfocusbox = TYX_SYM("");
    x->allowmod = 0;
    x->gridonopen = x->gridsnaponopen = 0;
    x->imprint = 0;
    x->importing = 0;
    x->oldformat = 0;
    x->savingdefault = 0;
    x->visited = 0;
    x->inletinset = 5;
    x->fullfilename = TYX_SYM("");
    x->openrect = {0, 0, 0, 0};
    x->fileversion = 1;
    x->tempbit = 0;
    x->save_frozen_text = 1;
    // The colours, in this order, from the object defaults.
    t_jrgba *colours[] = {&x->bgcolor,
                          &x->editing_bgcolor,
                          &x->edit_framecolor,
                          &x->locked_iocolor,
                          &x->unlocked_iocolor,
                          &x->default_plcolor,
                          &x->default_sigplcolor,
                          &x->default_matrixplcolor};
    // Name i belongs to colour pointer i, so the two arrays must keep the same length and order.
    const char *names[] = {
        "bgcolor",          "editing_bgcolor", "edit_framecolor",    "locked_iocolor",
        "unlocked_iocolor", "default_plcolor", "default_sigplcolor", "default_matrixplcolor"};
    for (size_t i = 0; i < sizeof colours / sizeof colours[0]; ++i)
        jpatcher_getdefaultcolor(x, sym(names[i]), colours[i]);
    // The id is given once. A new one on each reset would leave the old id in the table, still
    // pointing at this patcher.
    if (!x->patcherid) {
        x->patcherid = jpatcher_newpatcherid();
        jpatcher_registerid(x);
    }
}

void jpatcher_fromdictionary(t_jpatcher *x, dictionary *d)
{
    // A null dictionary therefore still leaves a fully defaulted patcher.
    jpatcher_initdefaults(x);
    if (!d)
        return;
    t_atom_long n = 0;
    atom *av = nullptr;
    if (entry_atoms(d, "arguments", &n, &av))
        set_arguments(x, n, av);
    // The default of 1 is replaced by 0 first, so that a dictionary without "fileversion" counts
    // as an older one when the font size is read below.
    x->fileversion = 0;
    dictionary_getlong(d, TYX_SYM("fileversion"), &x->fileversion);
    // The font name has to be set in this group, before the size, because the conversion below
    // asks for the proportions of that font.
    for (const char *key :
         {"rect", "defrect", "openrect", "bgcolor", "default_fontname", "default_fontface"})
        apply(x, d, key);

    if (x->fileversion > 0) {
        apply(x, d, "default_fontsize");
    } else {
        double size = 0;
        if (dictionary_getfloat(d, TYX_SYM("default_fontsize"), &size) == 0) {
            // Older files give the size in the units of another screen: the
            // font's own proportions convert it.
            double ratio = font_ratio(x->default_fontname, size);
            // A stored size of 12 with a ratio of 1.25 becomes 12 * 1.3333 / 1.25, about 12.8. A
            // ratio of zero or less leaves the size as it was stored.
            if (ratio > 0)
                size = size * 1.333333333333 / ratio;
            x->default_fontsize = size;
        }
    }
    for (const char *key :
         {"bglocked", "boxanimatetime", "openinpresentation", "globalpatchername", "toolbarid",
          "toolbarheight", "gridonopen", "gridsnaponopen", "toolbarvisible", "enablehscroll",
          "enablevscroll", "defaultfocusbox", "imprint"})
        apply(x, d, key);
    // Anything but exactly two values keeps the default grid.
    if (entry_atoms(d, "gridsize", &n, &av) && n == 2) {
        x->gridsize[0] = atom_getfloat(av);
        x->gridsize[1] = atom_getfloat(av + 1);
    }
    symbol *name = nullptr;
    if (dictionary_getsym(d, TYX_SYM("name"), &name) == 0 && name)
        x->name = name;
    apply(x, d, "title");

    // Position and size are overridden separately, and each pair only when both of its numbers are
    // nonzero. An openrect of 100, 0, 400, 300 leaves the position from defrect but sets the size
    // to 400 by 300.
    if (x->openrect.x != 0 && x->openrect.y != 0) {
        x->defrect.x = x->openrect.x;
        x->defrect.y = x->openrect.y;
    }
    if (x->openrect.width != 0 && x->openrect.height != 0) {
        x->defrect.width = x->openrect.width;
        x->defrect.height = x->openrect.height;
    }
    // A view that already exists is moved only now, once defrect has its final value.
    if (object *view = jpatcher_getfirstview(x)) {
        atom r[4];
        atom_setfloat(r, x->defrect.x);
        atom_setfloat(r + 1, x->defrect.y);
        atom_setfloat(r + 2, x->defrect.width);
        atom_setfloat(r + 3, x->defrect.height);
        object_attr_setvalueof(view, TYX_SYM("rect"), 4, r);
    }
    symbol *filename = nullptr;
    t_atom_long vol = 0;
    // The file is recorded only when both entries are there, the name is not empty and vol is not
    // zero.
    if (dictionary_getsym(d, TYX_SYM("filename"), &filename) == 0 &&
        dictionary_getlong(d, TYX_SYM("vol"), &vol) == 0 && filename && filename->s_name[0] && vol)
        jpatcher_filename(x, filename, static_cast<int16_t>(vol));
    // The content is read after all the settings and while fileversion still holds the number from
    // the file; only then is the patcher marked as version 1, which is what a later write stores.
    jpatcher_pastefromdictionary(x, d);
    x->fileversion = 1;
}

t_jpatcher *jpatcher_newdefault(void)
{
    auto *x = static_cast<t_jpatcher *>(
        object_new_typed(TYX_SYM("nobox"), TYX_SYM("jpatcher"), 0, nullptr));
    if (!x)
        return nullptr;
    object_attr_setsym(x, TYX_SYM("name"), untitled_name());
    // jpatcher_new locks a patcher unless told otherwise, so a new untitled one is unlocked here
    // before it is shown.
    object_attr_setlong(x, TYX_SYM("locked"), 0);
    object_method(x, TYX_SYM("vis"));
    return x;
}

// Sends "freebang" to the objects in the boxes, innermost patchers first. It can be called ahead
// of jpatcher_free, which calls it again; the freebangdone flag keeps the objects from hearing it
// twice.
void jpatcher_freebang(t_jpatcher *x)
{
    if (x->freebangdone || !x->boxes)
        return;
    static symbol *const s_freebang = sym("freebang");
    // The objects' methods are called from a copy of the list, so the loop does not depend on the
    // list staying unchanged.
    std::vector<void *> boxes = linklist_items(x->boxes);
    jpatcher_each_subpatcher(boxes, [](t_jpatcher *sub) { jpatcher_freebang(sub); });
    for (void *b : boxes) {
        object *obj = static_cast<t_jbox *>(b)->b_object;
        if (obj)
            if (method m = zgetfn(obj, s_freebang))
                m(obj);
    }
    x->freebangdone = 1;
}

// Tears down in a fixed order: objects and listeners are told while boxes, cords and views still
// exist, then cords go before boxes, then the lookup tables, and the id last.
void jpatcher_free(t_jpatcher *x)
{
    assert_main_thread("jpatcher_free");
    jpatcher_freebang(x);
    loadqueue_remove(&x->ob);
    patcher_forgetdefaults(x);
    x->freed = 1;
    if (x->assoc)
        if (method m = zgetfn(x->assoc, TYX_SYM("pclose")))
            m(x->assoc, x);

    jpatcher_patchernotify(x, TYX_SYM("free"));
    // A freed patcher hears of no more default changes.
    if (void *defaults = defaults_instance())
        object_detach_byptr(x, defaults);
    if (x->views) {
        linklist_chuck(x->views);
        x->views = nullptr;
    }

    // Stays set while cords and boxes are freed, so that code called from there can tell that the
    // whole patcher is going.
    x->freeing = 1;
    // Cords go first, since each holds pointers to the boxes at its two ends.
    if (x->lines) {
        object_free(x->lines);
        x->lines = nullptr;
    }
    if (x->boxes) {
        // Each box is unlinked before it is freed, so its own clean-up no longer finds it in the
        // list. The size and the first item are read afresh on every turn, because freeing one box
        // may change the list.
        while (linklist_getsize(x->boxes) > 0) {
            void *b = linklist_getindex(x->boxes, 0);
            linklist_chuckindex(x->boxes, 0);
            object_free(b);
        }
        linklist_chuck(x->boxes);
        x->boxes = nullptr;
    }
    jpatcher_freeboxindex(x);
    if (x->boxnames) {
        hashtab_chuck(x->boxnames);
        x->boxnames = nullptr;
    }
    if (x->pvars) {
        linklist_chuck(x->pvars);
        x->pvars = nullptr;
    }
    x->freeing = 0;

    if (x->controller)
        object_free(x->controller);
    x->controller = nullptr;
    if (x->collective)
        xpcoll_dereference(reinterpret_cast<t_xpcoll *>(x->collective));
    x->collective = nullptr;
    if (x->boxlisteners) {
        linklist_chuck(x->boxlisteners);
        x->boxlisteners = nullptr;
    }
    if (x->redrawqelem)
        object_free(x->redrawqelem);
    x->redrawqelem = nullptr;

    symbol *pp = TYX_SYM("#P");
    // The binding is cleared only if it still names this patcher; another patcher that is being
    // read keeps its own.
    if (pp->s_thing == &x->ob)
        pp->s_thing = nullptr;
    if (x->oldfont)
        sysmem_freeptr(x->oldfont);
    x->oldfont = nullptr;

    if (x->globalpatchername && x->globalpatchername->s_name[0])
        patcher_attr_setglobalpatchername(x, nullptr, 0, nullptr);
    // Until this point jpatcher_frompatcherid still finds the patcher. Leaving the table is also
    // what lets jpatcher_freeall come to an end, as it frees outermost patchers until the table
    // shows none.
    jpatcher_forgetid(x);

    if (x->vismessages)
        object_free(x->vismessages);
    x->vismessages = nullptr;
    if (x->obtrusiveerrors)
        object_free(x->obtrusiveerrors);
    x->obtrusiveerrors = nullptr;
    if (x->newobjects)
        linklist_chuck(x->newobjects);
    x->newobjects = nullptr;
    if (x->namechanges)
        object_free(x->namechanges);
    x->namechanges = nullptr;
}

void patchernew_putback() { g_dont_show_subpatchers = 0; }
