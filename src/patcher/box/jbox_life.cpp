// The life of a box: made from its box dictionary, made ready, told of its
// own changes, named, written back into a box dictionary and freed; and the
// small standard messages every box answers.
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "kernel/symbols/symbols_internal.h"
#include "kernel/attributes/attr_internal.h"
#include "kernel/dictionaries/dictionary_internal.h"
#include "kernel/messages/dispatch_internal.h"
#include "kernel/objects/classes_internal.h"
#include "kernel/objects/obex_internal.h"
#include "patcher/box/jbox_attrs.h"
#include "patcher/jbox_internal.h"
#include "patcher/jpatcher_internal.h"
#include "patcher/cords/patcher_cords.h"
#include "patcher/patcher_hooks.h"
#include "tyx/atomarray.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/binbuf.h"
#include "tyx/classes.h"
#include "tyx/dictionary.h"
#include "tyx/dispatch.h"
#include "tyx/linklist.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/post.h"
#include "tyx/registry.h"
#include "tyx/stringobject.h"
#include "tyx/symbols.h"

using namespace tyx::patcher;

namespace {

symbol *sym(const char *s) { return gensym(s); }

// The newest object made through "#N" is the kernel's; making a box may make
// other objects, so it is put back as it was when the box is done.
class KeepNewest {
public:
    KeepNewest() : saved_(g_tyx_newest) {}
    ~KeepNewest() { g_tyx_newest = saved_; }
    KeepNewest(const KeepNewest &) = delete;
    KeepNewest &operator=(const KeepNewest &) = delete;

private:
    void *saved_;
};

// The box jbox_new is setting up (main thread only), put back as it was
// when it is done, for a box that makes another.
const t_jbox *s_making = nullptr;
class Making {
public:
    explicit Making(const t_jbox *b) : saved_(s_making) { s_making = b; }
    ~Making() { s_making = saved_; }
    Making(const Making &) = delete;
    Making &operator=(const Making &) = delete;

private:
    const t_jbox *saved_;
};

using Atoms = tyx::patcher::OwnedAtoms;

bool flag(t_atom_long flags, t_atom_long bit) { return (flags & bit) != 0; }

// The values a box keeps for itself from its dictionary are plain atoms: an
// object among them (a nested dictionary or array) belongs to the
// dictionary, and would be written, and freed, a second time when the box is
// saved.
std::vector<atom> plain_atoms(t_atom_long n, const atom *av)
{
    std::vector<atom> out;
    for (t_atom_long i = 0; i < n && av; ++i)
        if (av[i].a_type != A_OBJ)
            out.push_back(av[i]);
    return out;
}

bool all_plain(t_atom_long n, const atom *av)
{
    for (t_atom_long i = 0; i < n && av; ++i)
        if (av[i].a_type == A_OBJ)
            return false;
    return true;
}

// Sets an attribute-attribute on this box's own copy of one of its attributes.
void set_meta(t_jbox *b, symbol *attrname, const char *metaname, const char *type, t_atom_long n,
              atom *av)
{
    if (!object_attr_get(b, attrname) || object_attr_enforcelocal(b, attrname) != 0)
        return;
    void *local = object_attr_get(b, attrname);
    if (local && object_attr_get(local, sym(metaname))) {
        object_attr_setvalueof(local, sym(metaname), n, av);
        return;
    }
    void *meta = attribute_new_atoms(metaname, sym(type), 0, n, av);
    if (meta && object_attr_addattr(b, attrname, meta) != 0)
        object_free(meta);
}

// The box text of a box dictionary: its "text", else the "text" of its
// "textfield".
std::string box_text(dictionary *d)
{
    static symbol *const s_text = sym("text");
    const char *text = nullptr;
    if (dictionary_getstring(d, s_text, &text) == 0 && text)
        return text;
    symbol *s = nullptr;
    if (dictionary_getsym(d, s_text, &s) == 0 && s)
        return s->s_name;
    object *tf = nullptr;
    if (dictionary_getdictionary(d, TYX_SYM("textfield"), &tf) == 0 && tf)
        return box_text(reinterpret_cast<dictionary *>(tf));
    return {};
}

// A box attribute from the box dictionary, else from the class's prototype,
// read as dictionary_getattribute reads it; the caller finds the prototype
// once for all the attributes it applies.
void apply(t_jbox *b, dictionary *d, dictionary *proto, symbol *key)
{
    t_atom_long n = 0;
    atom *av = nullptr;
    if ((!d || dictionary_getatoms(d, key, &n, &av) != 0) &&
        (!proto || dictionary_getatoms(proto, key, &n, &av) != 0))
        return;
    object_attr_setvalueof(b, key, n, av);
}

// The text object a box's frozen-text attribute holds, read from the
// attribute itself: neither freeing the box nor checking the attribute may
// need memory.
object *frozen_text_of(void *attr)
{
    if (!attr || object_classname(attr) != sym("attribute"))
        return nullptr;
    auto *a = static_cast<t_attr_attribute *>(attr);
    return a->count == 1 && a->value ? *static_cast<object **>(a->value) : nullptr;
}

// Replaces the patcher's "#" arguments in the box text and in every entry of
// the box dictionary; what the running box shows is the value, what is saved
// the "#" form, so the replaced values are frozen with the atoms as read.
void replace_pound_args(t_jbox *b, dictionary *d, const std::string &text, t_atom_long argc,
                        atom *argv)
{
    if (b->b_textbuf && atombuf_replacepoundargs(b->b_textbuf, argc, argv)) {
        // The box owns the text object once its attribute holds it (jbox_free
        // frees it); an attribute that could not take it, or that the box could
        // not take, leaves it to be freed here.
        auto *frozen = reinterpret_cast<object *>(string_new(text.c_str()));
        atom a;
        atom_setobj(&a, frozen);
        void *attr =
            frozen ? attribute_new_atoms("frozen_text", TYX_SYM("object"), 0, 1, &a) : nullptr;
        if (attr && frozen_text_of(attr) == frozen && object_addattr(b, attr) == 0) {
            object_attr_addattr_parse(b, "frozen_text", "invisible", TYX_SYM("long"), 0, "1");
        } else {
            if (attr)
                object_free(attr);
            if (frozen)
                object_free(frozen);
        }
    }
    // Most boxes hold no "#" anywhere but in their text: they are spared a
    // lookup and a replacement pass for each of their entries.
    static symbol *const s_skipped[] = {sym("text"), sym("replaced_args"), sym("#P")};
    if (!dictionary_mayreplaceargs(d, '#', s_skipped, int(std::size(s_skipped))))
        return;
    t_atom_long nkeys = 0;
    symbol **keys = nullptr;
    dictionary_getkeys(d, &nkeys, &keys);
    static symbol *const s_text = sym("text");
    static symbol *const s_replaced = sym("replaced_args");
    dictionary *replaced = nullptr;
    for (t_atom_long i = 0; i < nkeys; ++i) {
        symbol *key = keys[i];
        if (key == s_text || key == s_replaced || key == TYX_SYM("#P"))
            continue;
        t_atom_long n = 0;
        atom *av = nullptr;
        if (dictionary_getatoms(d, key, &n, &av) != 0 || !all_plain(n, av))
            continue;
        Atoms before;
        if (!dictionary_replaceargs(d, key, argc, argv, '#', 0, &before.n, &before.av))
            continue;
        if (!replaced) {
            replaced = dictionary_new();
            if (!replaced)
                break;
            dictionary_appenddictionary(d, s_replaced, reinterpret_cast<object *>(replaced));
        }
        dictionary_appendatoms(replaced, key, before.n, before.av);
        atom one;
        atom_setlong(&one, 1);
        set_meta(b, key, "frozen", "char", 1, &one);
        set_meta(b, key, "freezevalue", "atom", before.n, before.av);
    }
    if (keys)
        dictionary_freekeys(d, nkeys, keys);
}

void add_instance_attributes(t_jbox *b, dictionary *d)
{
    object *ia = nullptr;
    if (dictionary_getdictionary(d, TYX_SYM("instance_attributes"), &ia) != 0 || !ia)
        return;
    auto *id = reinterpret_cast<dictionary *>(ia);
    t_atom_long nkeys = 0;
    symbol **keys = nullptr;
    dictionary_getkeys(id, &nkeys, &keys);
    for (t_atom_long i = 0; i < nkeys; ++i) {
        void *attr = attribute_new(keys[i]->s_name, TYX_SYM("atom"),
                                   ATTR_FLAG_USER_NOGET | ATTR_FLAG_USER_NOSET, nullptr, nullptr);
        if (!attr)
            continue;
        if (object_addattr(b, attr) != 0) {
            object_free(attr);
            continue;
        }
        object_attr_addattr_parse(b, keys[i]->s_name, "instanceattr", TYX_SYM("long"), 0, "1");
        t_atom_long n = 0;
        atom *av = nullptr;
        if (dictionary_getatoms(id, keys[i], &n, &av) == 0) {
            std::vector<atom> value = plain_atoms(n, av);
            object_attr_setvalueof(b, keys[i], static_cast<t_atom_long>(value.size()),
                                   value.data());
        }
    }
    if (keys)
        dictionary_freekeys(id, nkeys, keys);
}

void add_pending_frozen(t_jbox *b, dictionary *d)
{
    Atoms names;
    if (dictionary_copyatoms(d, TYX_SYM("frozen_box_attributes"), &names.n, &names.av) != 0)
        return;
    static symbol *const s_pending = sym("frozen_pendingattrs");
    for (t_atom_long i = 0; i < names.n; ++i) {
        symbol *name = atom_getsym(names.av + i);
        if (!name || !name->s_name[0])
            continue;
        void *list = nullptr;
        object_obex_lookup(b, s_pending, &list);
        if (!list) {
            list = linklist_new();
            if (!list)
                return;
            linklist_flags(static_cast<linklist *>(list), OBJ_FLAG_DATA);
            object_obex_store(b, s_pending, list);
        }
        linklist_append(static_cast<linklist *>(list), name);
    }
}

bool is_unregistered_class(t_jbox *b)
{
    symbol *c = object_classname(b);
    return c == TYX_SYM("newobj") || c == TYX_SYM("message") || c == TYX_SYM("comment");
}

} // namespace

// The box part sets the patcher only to a patcher it checked.
t_jpatcher *jbox_patcher(t_jbox *b)
{
    return b ? reinterpret_cast<t_jpatcher *>(b->b_patcher) : nullptr;
}

t_max_err jbox_new(t_jbox *b, t_atom_long flags, t_atom_long argc, atom *argv)
{
    if (!b)
        return -1;
    assert_main_thread("jbox_new");
    KeepNewest keep;
    Making making(b);
    std::memset(reinterpret_cast<char *>(b) + offsetof(t_jbox, b_patcher), 0,
                sizeof(t_jbox) - offsetof(t_jbox, b_patcher));
    b->b_varname = b->b_id = b->b_prototypename = TYX_SYM("");
    b->b_useimagebuffer = 1;
    b->b_color = {1, 1, 1, 1};

    mclass *c = object_class(b);
    dictionary *d = nullptr;
    object *patcher = nullptr;
    if (c && (c->c_flags & CLASS_FLAG_NEWDICTIONARY)) {
        d = static_cast<dictionary *>(object_dictionaryarg(argc, argv));
        object *p = nullptr;
        if (d)
            dictionary_getobject(d, TYX_SYM("#P"), &p);
        if (!jpatcher_is_patcher(p)) {
            // Every later step needs the patcher: the box stops here, linked
            // nowhere, and its class gives it up.
            error("no patcher in box dictionary constructor");
            return -1;
        }
        patcher = p;
    } else {
        if (argc > 0 && argv && jpatcher_is_patcher(atom_getobj(argv)))
            patcher = static_cast<object *>(atom_getobj(argv));
        if (argc > 1 && argv)
            d = static_cast<dictionary *>(object_dictionaryarg(argc - 1, argv + 1));
    }
    auto *p = reinterpret_cast<t_jpatcher *>(patcher);
    dictionary *proto =
        c ? static_cast<dictionary *>(class_extra_lookup(c, TYX_SYM("prototype"))) : nullptr;
    object_obex_store(b, TYX_SYM("#B"), b);

    b->b_patcher = patcher;
    b->b_hidden = p && p->hidenewboxes ? 1 : 0;
    b->b_canhilite = flag(flags, boxflag_canhilite) || object_attr_get(b, TYX_SYM("nextfocus"));
    b->b_background = flag(flags, boxflag_background);
    b->b_ignoreclick = flag(flags, boxflag_ignoreclick);
    b->b_drawfirstin = flag(flags, boxflag_drawfirstin);
    b->b_outline = !flag(flags, boxflag_nooutline);
    b->b_growy = flag(flags, boxflag_growy);
    b->b_growboth = flag(flags, boxflag_growboth);
    b->b_nogrow = flag(flags, boxflag_nogrow);
    b->b_drawinlast = flag(flags, boxflag_drawinlast);
    b->b_mousedragdelta = flag(flags, boxflag_mousedragdelta);
    b->b_lockedports = flag(flags, boxflag_lockedports);
    b->b_fillbackground = flag(flags, boxflag_fillbackground);
    b->b_inspectbox = flag(flags, boxflag_inspectbox);
    t_atom_long face = 0;
    jpatcher_defaultboxfont(p, &b->b_fontname, &b->b_fontsize, &face);
    // The patcher's default may be any size; a box's, as its "fontsize"
    // attribute clips it, is 4 at least (or it would read back otherwise).
    if (!(b->b_fontsize >= 4))
        b->b_fontsize = 4;
    b->b_fontface = static_cast<char>(face);
    if (flag(flags, boxflag_textbuf))
        b->b_textbuf = atombuf_new(0, nullptr);

    std::string text;
    symbol *askedid = nullptr;
    t_jbox *orderbefore = nullptr;
    t_atom_long orderfront = 0, fixwidth = 0, linecount = 1, presentation_linecount = 1;
    if (d) {
        Atoms args;
        if (p)
            object_attr_getvalueof(p, TYX_SYM("arguments"), &args.n, &args.av);
        text = box_text(d);
        if (!text.empty() && b->b_textbuf) {
            char *t = text.data();
            atombuf_text(&b->b_textbuf, &t, static_cast<t_atom_long>(text.size()));
        }
        if (args.n > 0)
            replace_pound_args(b, d, text, args.n, args.av);

        if (!dictionary_hasentry(d, TYX_SYM("patching_rect"))) {
            Atoms r;
            if (dictionary_copyatoms(d, TYX_SYM("rect"), &r.n, &r.av) == 0 ||
                (proto && dictionary_copyatoms(proto, TYX_SYM("rect"), &r.n, &r.av) == 0))
                dictionary_appendatoms(d, TYX_SYM("patching_rect"), r.n, r.av);
        }
        for (symbol *key :
             {TYX_SYM("patching_rect"), TYX_SYM("patching_position"), TYX_SYM("presentation")})
            apply(b, d, proto, key);
        t_atom_long n = 0;
        atom *av = nullptr;
        if (dictionary_getatoms(d, TYX_SYM("presentation_rect"), &n, &av) == 0 && n >= 4 &&
            atom_getfloat(av + 2) > 0 && atom_getfloat(av + 3) > 0)
            object_attr_setvalueof(b, TYX_SYM("presentation_rect"), n, av);
        for (symbol *key : {TYX_SYM("presentation_position"), TYX_SYM("hint"), TYX_SYM("hidden"),
                            TYX_SYM("fontname"), TYX_SYM("fontface"), TYX_SYM("fontsize"),
                            TYX_SYM("color"), TYX_SYM("varname")})
            apply(b, d, proto, key);
        dictionary_getsym(d, TYX_SYM("id"), &askedid);
        for (symbol *key : {TYX_SYM("background"), TYX_SYM("ignoreclick"), TYX_SYM("boxalpha"),
                            TYX_SYM("annotation"), TYX_SYM("hinttrack")})
            apply(b, d, proto, key);
        symbol *protoname = nullptr;
        if (dictionary_getsym(d, TYX_SYM("prototypename"), &protoname) == 0 && protoname)
            b->b_prototypename = protoname;
        symbol *before = nullptr;
        if (dictionary_getsym(d, TYX_SYM("orderbefore"), &before) == 0 && before)
            orderbefore = jpatcher_getboxfromid(p, before);
        dictionary_getdeflong(d, TYX_SYM("orderfront"), &orderfront, 0);
        dictionary_getdeflong(d, TYX_SYM("fixwidth"), &fixwidth, 0);
        dictionary_getdeflong(d, TYX_SYM("linecount"), &linecount, 1);
        dictionary_getdeflong(d, TYX_SYM("presentation_linecount"), &presentation_linecount, 1);
        apply(b, d, proto, TYX_SYM("nextfocus"));
        apply(b, d, proto, TYX_SYM("prevfocus"));
    }

    if (askedid && askedid->s_name[0] && !jpatcher_getboxfromid(p, askedid)) {
        b->b_id = askedid;
    } else if (p) {
        b->b_id = jpatcher_newobjid(p);
        if (askedid && askedid->s_name[0])
            jpatcher_appendnamechange(p, askedid, b->b_id);
    }
    if (d) {
        add_instance_attributes(b, d);
        add_pending_frozen(b, d);
    }

    if (flag(flags, boxflag_textfield)) {
        // The text field is the views' class: made when they have registered
        // it, never looked for on disk (a box would search the folders each).
        static symbol *const s_nobox = TYX_SYM("nobox"), *const s_textfield = TYX_SYM("textfield");
        atom owner;
        atom_setobj(&owner, &b->b_ob);
        b->b_textfield =
            class_getifloaded(s_nobox, s_textfield)
                ? static_cast<object *>(object_new_typed(s_nobox, s_textfield, 1, &owner))
                : nullptr;
        if (b->b_textbuf)
            jbox_updatetextfield(b);
        else if (!text.empty())
            jbox_settext(b, text.c_str());
        apply(b, d, proto, TYX_SYM("textcolor"));
    }
    if (fixwidth && zgetfn(b, TYX_SYM("bfixwidth")))
        object_method_typed(b, TYX_SYM("bfixwidth"), 0, nullptr, nullptr);
    if (!b->b_growboth && linecount > 0)
        jbox_reline(b, TYX_SYM("patching_rect"), linecount);
    if (b->b_presentation && presentation_linecount > 0)
        jbox_reline(b, TYX_SYM("presentation_rect"), presentation_linecount);

    if (p) {
        // A box its patcher cannot hold would be freed by no one: the class
        // frees it instead.
        if (jpatcher_linkbox(p, b) != 0)
            return -1;
        if (orderbefore)
            jbox_orderbefore(b, orderbefore);
        else if (orderfront)
            jbox_bringtofront(b);
    }
    if (!is_unregistered_class(b)) {
        symbol *name = symbol_unique();
        if (object_register(TYX_SYM("box"), name, b) == b && c &&
            (c->c_flags & CLASS_FLAG_NEWDICTIONARY))
            object_attach(TYX_SYM("box"), name, b);
    }
    return 0;
}

bool tyx::patcher::box_being_made(const t_jbox *b) { return b && b == s_making; }

void jbox_ready(t_jbox *b)
{
    if (!b)
        return;
    assert_main_thread("jbox_ready");
    static symbol *const s_pending = sym("frozen_pendingattrs");
    void *list = nullptr;
    object_obex_lookup(b, s_pending, &list);
    if (list) {
        auto *l = static_cast<linklist *>(list);
        // An attribute frozen already keeps the value it was frozen with: one
        // that took a patcher argument was frozen with the "#" form, which a
        // new freeze would replace by the argument's value.
        for (t_atom_long i = 0, n = linklist_getsize(l); i < n; ++i)
            if (auto *name = static_cast<symbol *>(linklist_getindex(l, i)))
                if (!object_attr_attr_getlong(b, name, TYX_SYM("frozen")))
                    object_attr_freeze(b, name, 1);
        object_obex_chuck(b, s_pending);
        object_free(l);
    }
    jbox_io(b);
    if (b->b_textfield)
        object_attr_setlong(b->b_textfield, TYX_SYM("ready"), 1);
    object_obex_autostimulate_set(b, 1);
    jbox_validaterects(b);
    jpatcher_boxnotify(jbox_patcher(b), b, TYX_SYM("newobject"));
    TYX_SYM("g_tyx_newest_box")->s_thing = &b->b_ob;
}

void jbox_free(t_jbox *b)
{
    if (!b)
        return;
    assert_main_thread("jbox_free");
    t_jpatcher *p = jbox_patcher(b);
    symbol *cls = object_classname(b);
    bool in = cls == TYX_SYM("inlet");
    if (in || cls == TYX_SYM("outlet")) {
        // A port box takes its port out of the box that holds its patcher.
        void *port = object_attr_getobj(b, sym(in ? "inlet" : "outlet"));
        if (port) {
            auto *holder = p ? reinterpret_cast<t_jbox *>(p->box) : nullptr;
            // The cords at the port in the holding box's patcher go first:
            // they would hold a port that is gone.
            if (holder)
                jpatcher_freeportlines(jbox_patcher(holder), holder, port);
            object_free(port);
            if (holder) {
                jbox_io(holder);
                jpatcher_boxnotify(jbox_patcher(holder), holder, TYX_SYM("inletoutlet"));
                jbox_redraw(holder);
            }
        }
    }
    jpatcher_boxnotify(p, b, TYX_SYM("free"));
    jpatcher_unlinkbox(p, b);
    if (TYX_SYM("g_tyx_newest_box")->s_thing == &b->b_ob)
        TYX_SYM("g_tyx_newest_box")->s_thing = nullptr;

    static symbol *const s_frozen_text = sym("frozen_text");
    if (void *attr = object_attr_get(b, s_frozen_text)) {
        object *text = frozen_text_of(attr);
        object_deleteattr(b, s_frozen_text);
        if (text)
            object_free(text);
    }
    if (b->b_textfield)
        object_free(b->b_textfield);
    b->b_textfield = nullptr;
    if (b->b_textbuf)
        atombuf_free(b->b_textbuf);
    b->b_textbuf = nullptr;
    if (b->b_annotation)
        sysmem_freeptr(b->b_annotation);
    b->b_annotation = nullptr;
    if (b->b_hint)
        sysmem_freeptr(b->b_hint);
    b->b_hint = nullptr;
    // The port lists in the header are the held object's: the kernel must not
    // free them with the box.
    if (b->b_object != &b->b_ob) {
        b->b_ob.o_inlet = nullptr;
        b->b_ob.o_outlet = nullptr;
    }
}

t_max_err jbox_notify(t_jbox *b, symbol *, symbol *msg, void *sender, void *data)
{
    if (!b || sender != b)
        return 0;
    static symbol *const s_modified = sym("attr_modified");
    static symbol *const s_free = sym("free");
    static symbol *const s_paint = sym("paint");
    if (msg == s_modified) {
        if (data && object_attr_getlong(data, s_paint))
            jbox_redraw(b);
    } else if (msg == s_free) {
        jpatcher_boxnotify(jbox_patcher(b), b, s_free);
    }
    return 0;
}

t_max_err jbox_setname(t_jbox *b, symbol *name)
{
    if (!b)
        return -1;
    if (!name)
        name = TYX_SYM("");
    if (name == b->b_varname)
        return 0;
    t_jpatcher *p = jbox_patcher(b);
    symbol *use = name;
    if (p && name->s_name[0]) {
        t_jbox *other = jpatcher_getnamedbox(p, name);
        std::string stem = name->s_name;
        size_t bracket = stem.rfind('[');
        if (!stem.empty() && stem.back() == ']' && bracket != std::string::npos)
            stem.resize(bracket);
        for (int k = 1; other && other != b; ++k) {
            use = sym((stem + "[" + std::to_string(k) + "]").c_str());
            other = jpatcher_getnamedbox(p, use);
            if (!other)
                jpatcher_appendnamechange(p, name, use);
        }
        if (other == b)
            return 0; // the box has the name already, in the table's view
    }
    if (b->b_varname && b->b_varname->s_name[0])
        jpatcher_boxnotify(p, b, TYX_SYM("varname_unset"));
    b->b_varname = use;
    jpatcher_boxnotify(p, b, TYX_SYM("varname_set"));
    return 0;
}

void jbox_setinlet(t_jbox *b, object *obj)
{
    if (!b)
        return;
    jbox_redraw(b);
    b->b_drawfirstin = 0;
    b->b_object = obj;
    if (obj != &b->b_ob) {
        b->b_ob.o_inlet = nullptr;
        b->b_ob.o_outlet = nullptr;
    }
    if (!obj)
        return;
    static symbol *const s_imbed = sym("imbed");
    if (method m = zgetfn(obj, s_imbed)) {
        m(obj, b);
        return;
    }
    mclass *c = object_class(obj);
    b->b_drawfirstin = c && !c->c_tiny && !c->c_noinlet ? 1 : 0;
    jbox_io(b);
}

void jbox_swapme(t_jbox *b, t_jbox *newbox)
{
    t_jpatcher *p = jbox_patcher(b);
    static symbol *const s_replace = sym("replace");
    if (!b || !newbox || !p || !zgetfn(p, s_replace))
        return;
    atom a[2];
    atom_setobj(a, newbox);
    atom_setobj(a + 1, b);
    object_method_typed(p, s_replace, 2, a, nullptr);
}

// ---- the standard messages

void jbox_message(t_jbox *b, symbol *, t_atom_long argc, atom *argv)
{
    if (argc < 1 || !argv || argv[0].a_type != A_SYM)
        return;
    void *target = b->b_object ? static_cast<void *>(b->b_object) : b;
    object_method_typed(target, atom_getsym(argv), argc - 1, argv + 1, nullptr);
}

// Help files, reference pages and queries open nothing in this edition.
void jbox_help(t_jbox *, symbol *, t_atom_long, atom *) {}

t_max_err jbox_understands(t_jbox *b, symbol *, t_atom_long argc, atom *argv, atom *rv)
{
    t_atom_long yes = 0;
    if (b->b_object && argc > 0 && argv && argv[0].a_type == A_SYM)
        yes = zgetfn(b->b_object, atom_getsym(argv)) ? 1 : 0;
    atom_setlong(rv, yes);
    return 0;
}

t_max_err jbox_subpatcher(t_jbox *b, symbol *, t_atom_long argc, atom *argv, atom *rv)
{
    void *result = nullptr;
    if (b->b_object && b->b_object != &b->b_ob && argc > 0 && argv)
        result = jpatcher_object_subpatcher(b->b_object, atom_getlong(argv));
    if (rv)
        atom_setobj(rv, result);
    return 0;
}

void *jbox_bpupdate(t_jbox *b, symbol *s)
{
    static symbol *const s_pupdate = sym("pupdate");
    if (b->b_object)
        if (method m = zgetfn(b->b_object, s_pupdate))
            return m(b->b_object, s);
    return nullptr;
}

void jbox_boxdump(t_jbox *b)
{
    post("jbox: varname=[%s] tyxclass=[%s] background=[%d]",
         b->b_varname ? b->b_varname->s_name : "", object_classname(b)->s_name,
         static_cast<int>(b->b_background));
}
