// Reference-page services: the documentation name of a class, the list of a
// class's documentable messages (which the kernel's quick reference shows),
// and the class-information lookups, which find nothing in this edition.
#include "docs/refpage_internal.h"

#include <cstring>
#include <vector>

#include "docs/refpage_video.h"
#include "kernel/attributes/attr_internal.h"
#include "kernel/messages/callthunks.h"
#include "kernel/messages/dispatch_internal.h"
#include "kernel/objects/classes_internal.h"
#include "kernel/objects/nametab_internal.h"
#include "kernel/objects/obex_internal.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/hashtab.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

namespace {

symbol *sym(const char *s) { return gensym(s); }

// Symbols are interned, so comparing pointers compares names.
bool is_one_of(symbol *s, std::initializer_list<const char *> names)
{
    for (const char *n : names)
        if (s == sym(n))
            return true;
    return false;
}

// The type code is the first byte of m_type. The cast keeps a code above 127 from turning negative
// before the comparison.
bool is_cant(const messlist *m) { return static_cast<unsigned char>(m->m_type[0]) == A_CANT; }

// The user-interface events a raw-called method may stand for.
bool is_ui_event(symbol *s)
{
    return is_one_of(s, {"input1", "dblclick", "mousedoubleclick", "mousedown", "mousedrag",
                         "mouseup", "dropfiles", "acceptsdrag_unlocked", "acceptsdrag_locked"});
}

object *method_object(mclass *c, symbol *s)
{
    return c ? static_cast<object *>(class_getmethod_object(c, s)) : nullptr;
}

// A selector without a method object counts as documented, since there is nothing to carry the
// marks.
bool undocumented(mclass *c, object *x, symbol *s)
{
    object *mo = method_object(c, s);
    return mo && object_refpage_method_is_undocumented(x, mo);
}

// Matching is by selector, not by entry, so when a class has two entries for one selector, the
// first accepted one stays.
bool already_listed(linklist *list, symbol *s)
{
    for (t_atom_long i = 0, n = linklist_getsize(list); i < n; ++i)
        if (static_cast<messlist *>(linklist_getindex(list, i))->m_sym == s)
            return true;
    return false;
}

// Whether the entry belongs in the list (steps 1 to 4).
bool documentable(mclass *c, object *x, messlist *m, t_atom_long flags)
{
    symbol *s = m->m_sym;
    // Raw-called methods need REFPAGE_CANT. Interface events are then listed unless marked
    // undocumented, while the others must have "documentable" set on their method object. This
    // branch returns in every case, so the filters below see only ordinary messages.
    if (is_cant(m)) {
        if (!(flags & REFPAGE_CANT))
            return false;
        if (is_ui_event(s))
            return !undocumented(c, x, s);
        object *mo = method_object(c, s);
        return tyx::classes::methods_table(c) && mo &&
               object_attr_getlong(mo, sym("documentable")) != 0;
    }
    // Without an object no ordinary message is listed.
    if (!x || object_refpage_filter_message(x, m, flags & REFPAGE_STRICT))
        return false;
    if (undocumented(c, x, s))
        return false;
    if (flags & REFPAGE_VIDEO) {
        if (tyx::docs::video::is_attribute_accessor(x, s))
            return false;
        if (is_one_of(s, {"kro_matrix", "outputmatrix", "getattributes", "getstate", "summary",
                          "exportsummary", "register"}))
            return false;
        // REFPAGE_KEEPDRAW overrides both hide flags. Without it "bang" goes when either flag is
        // set, but "clear" goes only with REFPAGE_HIDECLEAR.
        if (!(flags & REFPAGE_KEEPDRAW)) {
            if ((flags & REFPAGE_HIDECLEAR) && is_one_of(s, {"clear", "bang"}))
                return false;
            if ((flags & REFPAGE_HIDEDRAW) &&
                is_one_of(s, {"bang", "draw", "drawraw", "drawimmediate", "rebuild_geometry",
                              "kro_gl_texture"}))
                return false;
        }
    }
    return !is_one_of(s, {"importattrs", "exportattrs"});
}

// The list receives the entry's own address, not a copy, so the entry must outlive the list.
void consider(mclass *c, object *x, messlist *m, linklist *list, t_atom_long flags)
{
    if (documentable(c, x, m, flags) && !already_listed(list, m->m_sym))
        linklist_append(list, m);
}

// The quick reference's flags: strict and keeping the drawing selectors, and
// the video ones for an object that wraps a video object.
t_atom_long quickref_flags(object *x)
{
    return tyx::docs::video::wrapped(x) ? REFPAGE_STRICT | REFPAGE_VIDEO | REFPAGE_KEEPDRAW
                                        : REFPAGE_STRICT | REFPAGE_KEEPDRAW;
}

} // namespace

extern "C" {

symbol *object_refpage_objname2objname(symbol *name)
{
    if (!name)
        return nullptr;
    // The buffer starts empty, so a lookup that succeeds without writing a name falls through to
    // the cases below.
    char help[NAMETAB_NAME_CHARS] = "";
    if (nametab_helpname(help, name) && help[0])
        return sym(help);
    if (name == sym("jpatcher"))
        return sym("patcher");
    return name;
}

t_max_err object_refpage_messlist(mclass *cls, object *x, messlist *first, t_atom_long count,
                                  linklist **list, t_atom_long flags)
{
    if (!first || count <= 0 || !list)
        return -1;
    // A caller's existing list is added to, and its selectors are not repeated. A list made here
    // is marked as holding plain data, because messlist entries are not objects.
    if (!*list) {
        *list = linklist_new();
        if (!*list)
            return -1;
        linklist_flags(*list, OBJ_FLAG_DATA);
    }
    // Entry 0 is never considered, and the first entry without a symbol ends the table early. With
    // a count of 5, entries 1 to 4 are looked at; with a count of 1 the list stays as it was and
    // the call still succeeds.
    for (t_atom_long i = 1; i < count && first[i].m_sym; ++i)
        consider(cls, x, &first[i], *list, flags);
    return 0;
}

// Returns 1 to leave the message out and 0 to let it through. A null entry is left out.
t_atom_long object_refpage_filter_message(object *x, messlist *entry, t_atom_long strict)
{
    if (!entry || is_cant(entry))
        return 1;
    symbol *s = entry->m_sym;
    // "signal" counts only for an object that reports signal inlets, so it is left out when there
    // is no object to ask.
    if (s == sym("signal"))
        return x && object_method(x, sym("nsiginlets")) ? 0 : 1;
    if (is_one_of(s, {"assist", "preset", "userconnect", "enable", "sendbox", "stdargs"}))
        return 1;
    // Only the value 1 turns on the strict names; another nonzero value does not.
    if (strict == 1 && is_one_of(s, {"message", "help", "reference", "openquery", "subpatcher",
                                     "understands", "bfixwidth"}))
        return 1;
    return 0;
}

t_atom_long object_refpage_method_is_undocumented(object *x, object *mo)
{
    if (!mo)
        return 0;
    // Either mark hides the method for every object. "undocumentedfor" below hides it only for the
    // objects whose help name it lists.
    if (object_attr_getlong(mo, sym("undocumented")) || object_attr_getlong(mo, sym("obsolete")))
        return 1;
    t_atom_long ac = 0;
    atom *av = nullptr;
    if (object_attr_getvalueof(mo, sym("undocumentedfor"), &ac, &av) != 0 || !av)
        return 0;
    // At most the first 32 names are compared.
    if (ac > 32)
        ac = 32;
    t_atom_long hidden = 0;
    // Without an object or a "helpname" method there is no name to compare, so the method stays
    // documented.
    method helpname = x && ac > 0 ? zgetfn(x, sym("helpname")) : nullptr;
    if (helpname) {
        char name[NAMETAB_NAME_CHARS] = "";
        tyx::thunks::fn_cast<void (*)(object *, char *)>(helpname)(x, name);
        // The method writes into the buffer without being told its size, so the last byte is set
        // to zero to end the string before it is read.
        name[sizeof name - 1] = 0;
        for (t_atom_long i = 0; name[0] && i < ac && !hidden; ++i)
            hidden = atom_gettype(av + i) == A_SYM && atom_getsym(av + i) == sym(name);
    }
    // The attribute call handed over this array, so it is released whether or not a name matched.
    sysmem_freeptr(av);
    return hidden;
}

dictionary *object_refpage_get_class_info(mclass *c)
{
    return c ? object_refpage_get_class_info_fromclassname(c->c_sym) : nullptr;
}

// The table has no producer in this edition, so every lookup finds nothing.
dictionary *object_refpage_get_class_info_fromclassname(symbol *name)
{
    hashtab *t = object_refpage_classinfo();
    void *d = nullptr;
    if (!t || !name || hashtab_lookup(t, name, &d) != 0)
        return nullptr;
    return static_cast<dictionary *>(d);
}

// Looks for the item in the class information shared by a whole group of video objects. The mop
// group is tried first and the gl group only when that gave nothing. A box that wraps no video
// object gets null.
dictionary *object_refpage_get_fallback_dictionary_item(object *box, symbol *section, symbol *item)
{
    object *wrapped = tyx::docs::video::wrapped(box);
    if (!wrapped || !section || !item)
        return nullptr;
    dictionary *info = nullptr;
    if (class_adornment_get(object_class(wrapped), sym("kro_mop")))
        info = object_refpage_get_class_info_fromclassname(sym("kro.group-mop"));
    // A method equal to method_false does not mark the object as 3D, so a non-null pointer alone
    // is not enough.
    method m3d = zgetfn(wrapped, sym("this_is_the_kro_class3d"));
    if (!info && m3d && m3d != method_false)
        info = object_refpage_get_class_info_fromclassname(sym("kro.group-gl"));
    object *sec = nullptr, *it = nullptr;
    if (!info || dictionary_getdictionary(info, section, &sec) != 0 || !sec ||
        dictionary_getdictionary(reinterpret_cast<dictionary *>(sec), item, &it) != 0)
        return nullptr;
    return reinterpret_cast<dictionary *>(it);
}

} // extern "C"

namespace tyx::docs {

// On success the caller receives a newly allocated array and its length, but the entries in it
// still belong to the class. With no class, nothing to list or no memory for the array, it returns
// 0 and leaves the array pointer null.
t_atom_long refpage_documented_messages(mclass *c, void *xv, messlist ***entries)
{
    *entries = nullptr;
    auto *x = static_cast<object *>(xv);
    if (!c)
        return 0;
    linklist *list = nullptr;
    // These flags do not include REFPAGE_CANT, so raw-called methods stay out of the quick
    // reference.
    t_atom_long flags = quickref_flags(x);
    if (c->c_flags & CLASS_FLAG_METHODS_ONLY_IN_TABLE) {
        // Such classes keep each method in its method object alone.
        list = linklist_new();
        if (!list)
            return 0;
        linklist_flags(list, OBJ_FLAG_DATA);
        if (hashtab *t = tyx::classes::methods_table(c)) {
            t_atom_long n = 0;
            symbol **keys = nullptr;
            hashtab_getkeys(t, &n, &keys);
            // An entry without a symbol is just skipped here, as the keys come from a hash table
            // and no entry marks the end. The list's order is that of the keys.
            for (t_atom_long i = 0; i < n; ++i)
                if (messlist *m = method_object_getmesslist(method_object(c, keys[i])))
                    if (m->m_sym)
                        consider(c, x, m, list, flags);
            sysmem_freeptr(keys);
        }
    } else if (object_refpage_messlist(c, x, c->c_messlist, c->c_messcount, &list, flags) != 0) {
        return 0;
    }
    t_atom_long n = linklist_getsize(list);
    if (n > 0) {
        *entries = static_cast<messlist **>(
            sysmem_newptr(n * static_cast<t_atom_long>(sizeof(messlist *))));
        // If the array cannot be allocated the count drops to 0, so the caller never gets a length
        // without an array.
        if (*entries)
            for (t_atom_long i = 0; i < n; ++i)
                (*entries)[i] = static_cast<messlist *>(linklist_getindex(list, i));
        else
            n = 0;
    }
    // Only the list goes; the array still points at the entries it held.
    linklist_chuck(list);
    return n;
}

// Hands the function above to the attribute layer, which reaches it through this hook;
// refpage_putback clears the hook again.
void refpage_init() { tyx::attrs::set_documented_messages(refpage_documented_messages); }

void refpage_putback() { tyx::attrs::set_documented_messages(nullptr); }

} // namespace tyx::docs
