// Writing a box into its box dictionary: the fixed keys, the text, and the
// saved attributes by the default rule, with frozen values where a box keeps
// them.
#include <string>
#include <vector>

#include "kernel/attributes/attr_internal.h"
#include "kernel/dictionaries/dictionary_internal.h"
#include "patcher/jbox_internal.h"
#include "patcher/jpatcher_internal.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/binbuf.h"
#include "tyx/classes.h"
#include "tyx/dictionary.h"
#include "tyx/dispatch.h"
#include "tyx/hashtab.h"
#include "tyx/memory.h"
#include "tyx/stringobject.h"
#include "tyx/symbols.h"

namespace {

symbol *sym(const char *s) { return gensym(s); }

using Atoms = tyx::patcher::OwnedAtoms;

// Numbers compare by value across types, so a long 1 equals a float 1.0. Symbols compare by
// pointer, which works because gensym gives one symbol per name; other types must hold the same
// pointer.
bool same_atom(const atom &a, const atom &b)
{
    bool na = a.a_type == A_LONG || a.a_type == A_FLOAT;
    bool nb = b.a_type == A_LONG || b.a_type == A_FLOAT;
    if (na && nb)
        return atom_getfloat(&a) == atom_getfloat(&b);
    if (a.a_type != b.a_type)
        return false;
    if (a.a_type == A_SYM)
        return a.a_w.w_sym == b.a_w.w_sym;
    return a.a_w.w_obj == b.a_w.w_obj;
}

// The default rule: an attribute holding its default is not written. One
// bound to an object default would ask the object defaults, which decide
// nothing until they exist; one without a default is always written.
bool holds_default(t_jbox *b, symbol *name)
{
    static symbol *const s_default = sym("default");
    static symbol *const s_defaultname = sym("defaultname");
    if (object_attr_attr_get(b, name, s_defaultname))
        return false;
    Atoms def, now;
    if (object_attr_attr_getvalueof(b, name, s_default, &def.n, &def.av) != 0 || def.n == 0)
        return false;
    // A different atom count is already a difference: a default of 4 atoms against a current value
    // of 3 gets written. A failed read also ends here, on the side of saving.
    if (object_attr_getvalueof(b, name, &now.n, &now.av) != 0 || now.n != def.n)
        return false;
    for (t_atom_long i = 0; i < def.n; ++i)
        if (!same_atom(def.av[i], now.av[i]))
            return false;
    return true;
}

bool frozen(t_jbox *b, symbol *name)
{
    return object_attr_attr_getlong(b, name, sym("frozen")) != 0;
}

void write(dictionary *d, t_jbox *b, symbol *name, bool isfrozen)
{
    if (isfrozen)
        dictionary_appendattribute_frozen(d, name, name, 1, b);
    else
        dictionary_appendattribute(d, name, name, b);
}

// Copies the keys so that the caller can loop without holding the table's array, which is freed
// here. A null or empty table gives an empty list.
std::vector<symbol *> names_of(hashtab *t)
{
    std::vector<symbol *> out;
    t_atom_long n = 0;
    symbol **keys = nullptr;
    if (t && hashtab_getkeys(t, &n, &keys) == 0 && keys) {
        out.assign(keys, keys + n);
        sysmem_freeptr(keys);
    }
    return out;
}

// The text is taken by its reported size, not up to a terminator. A failure gives an empty string,
// which the caller treats as no text to write.
std::string buffer_text(t_atombuf *buf)
{
    std::string out;
    t_handle h = sysmem_newhandle(0);
    if (!h)
        return out;
    t_atom_long size = 0;
    if (atombuf_totext(buf, h, &size) == 0 && size > 0)
        out.assign(*h, static_cast<size_t>(size));
    sysmem_freehandle(h);
    return out;
}

} // namespace

// Class attributes go straight into d, the box's own ones into a nested dictionary; names written
// frozen in both passes are gathered for one list at the end.
void jbox_appendattributes(t_jbox *b, dictionary *d)
{
    if (!b || !d)
        return;
    t_jpatcher *p = jbox_patcher(b);
    bool imprint = p && p->imprint;
    std::vector<symbol *> frozennames;
    mclass *c = object_class(b);
    for (symbol *name : names_of(c ? c->c_attributes : nullptr)) {
        bool isfrozen = frozen(b, name);
        bool save = object_attr_attr_getlong(b, name, sym("save")) != 0;
        if (!isfrozen && !save)
            continue;
        // A frozen attribute is written even at its default or without the save flag. With imprint
        // set on the patcher, saved attributes at their default are written too.
        if (!isfrozen && !imprint && holds_default(b, name))
            continue;
        write(d, b, name, isfrozen);
        if (isfrozen)
            frozennames.push_back(name);
    }

    hashtab *own = tyx::attrs::instance_table(b, false);
    // Names the class also has are left out, as the loop above dealt with them already.
    std::vector<symbol *> instance;
    for (symbol *name : names_of(own))
        if (!class_attr_get(c, name))
            instance.push_back(name);
    dictionary *inst = nullptr;
    for (symbol *name : instance) {
        if (!object_attr_attr_getlong(b, name, sym("instanceattr")))
            continue;
        bool isfrozen = frozen(b, name);
        // Imprint has no say here: an unfrozen instance attribute at its default is skipped either
        // way.
        if (!isfrozen && holds_default(b, name))
            continue;
        // Made at the first attribute that needs it, so a box without any gets no empty
        // instance_attributes key. It is attached while still empty and filled through inst
        // afterwards, so d has to hold this very dictionary.
        if (!inst) {
            inst = dictionary_new();
            if (!inst)
                break;
            dictionary_appenddictionary(d, sym("instance_attributes"),
                                        reinterpret_cast<object *>(inst));
        }
        write(inst, b, name, isfrozen);
        if (isfrozen)
            frozennames.push_back(name);
    }
    // These go into d itself rather than the nested dictionary, so an attribute marked both ways
    // can be written in both places.
    if (b->b_bogus)
        for (symbol *name : instance)
            if (object_attr_attr_getlong(b, name, sym("bogus")) && !holds_default(b, name))
                write(d, b, name, false);

    if (!frozennames.empty()) {
        std::vector<atom> av(frozennames.size());
        for (size_t i = 0; i < frozennames.size(); ++i)
            atom_setsym(&av[i], frozennames[i]);
        dictionary_appendatoms(d, sym("frozen_box_attributes"), static_cast<t_atom_long>(av.size()),
                               av.data());
    }
}

t_max_err jbox_appendtodictionary(t_jbox *b, dictionary *d)
{
    if (!b || !d)
        return 0;
    symbol *cls =
        object_attr_get(b, sym("realclass")) ? object_attr_getsym(b, sym("realclass")) : nullptr;
    if (!cls || !cls->s_name[0])
        cls = object_classname(b); // a placeholder that was never told its class
    dictionary_appendsym(d, sym("tyxclass"), cls);
    if (b->b_hint)
        dictionary_appendsym(d, sym("hint"), sym(b->b_hint));
    if (b->b_annotation)
        dictionary_appendsym(d, sym("annotation"), sym(b->b_annotation));
    if (b->b_varname && b->b_varname->s_name[0])
        dictionary_appendsym(d, sym("varname"), b->b_varname);
    if (b->b_prototypename && b->b_prototypename->s_name[0])
        dictionary_appendsym(d, sym("prototypename"), b->b_prototypename);

    t_jpatcher *p = jbox_patcher(b);
    if (b->b_textbuf) {
        void *frozentext = object_attr_get(b, sym("frozen_text"))
                               ? object_attr_getobj(b, sym("frozen_text"))
                               : nullptr;
        // Frozen text is written even when empty, whereas the live text below leaves the key out
        // when there is none.
        if (frozentext && p && p->save_frozen_text) {
            const char *t = string_getptr(static_cast<t_string *>(frozentext));
            dictionary_appendstring(d, sym("text"), t ? t : "");
        } else {
            std::string t = buffer_text(b->b_textbuf);
            if (!t.empty())
                dictionary_appendstring(d, sym("text"), t.c_str());
        }
    }
    if (b->b_textfield && !object_attr_getlong(b->b_textfield, sym("dontsave"))) {
        if (!b->b_textbuf) {
            char *text = nullptr;
            t_atom_long size = 0;
            if (zgetfn(b->b_textfield, sym("gettextptr")))
                object_method(b->b_textfield, sym("gettextptr"), &text, &size);
            if (text && text[0])
                dictionary_appendstring(d, sym("text"), text);
        }
        double tw = 0, th = 0, mw = 0, mh = 0;
        t_atom_long lines = 0;
        const t_rect &pr = b->b_patching_rect;
        // A text laid out in 3 lines gives linecount 3, while one that fits on a single line gives
        // no key.
        if (jbox_layout(b, pr.width, pr.height, &tw, &th, &lines, &mw, &mh) && lines > 1)
            dictionary_appendlong(d, sym("linecount"), lines);
        const t_rect &sr = b->b_presentation_rect;
        // A presentation rectangle without area is not laid out. When the layout call fails, the
        // test stops before lines, which may still hold the patching count.
        if (sr.width > 0 && sr.height > 0 &&
            jbox_layout(b, sr.width, sr.height, &tw, &th, &lines, &mw, &mh) && lines > 1)
            dictionary_appendlong(d, sym("presentation_linecount"), lines);
    }
    jbox_appendattributes(b, d);
    static symbol *const s_jsave = sym("jsave");
    // Runs last, so the box's own method gets d with the keys above already in it.
    if (method m = zgetfn(b, s_jsave))
        m(b, d);
    return 0;
}
