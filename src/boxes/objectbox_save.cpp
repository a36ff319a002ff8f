// What an object box keeps of the object it holds beyond its text: the
// messages that recreate its state ("save", "save2"), its saved and frozen
// attributes and its attributes' own attributes, written and read back; and
// the text entered again, the completion names and the old text form's
// arguments.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "boxes/boxsupport_internal.h"
#include "boxes/objectbox_internal.h"
#include "boxes/putback.h"
#include "patcher/builtins_internal.h"
#include "tyx/atomarray.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/binbuf.h"
#include "tyx/classes.h"
#include "tyx/dictionary.h"
#include "tyx/dispatch.h"
#include "tyx/jpatcher.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/post.h"
#include "tyx/stringobject.h"
#include "tyx/symbols.h"
#include "tyx/typedcalls.h"

namespace {

symbol *sym(const char *s) { return gensym(s); }

using Atoms = tyx::patcher::OwnedAtoms;

// Owns the name array that object_attr_getnames allocates, so that early returns free it too. It
// must not be copied: two copies would free the same array.
struct Names {
    t_atom_long n = 0;
    symbol **v = nullptr;
    ~Names()
    {
        if (v)
            sysmem_freeptr(v);
    }
};

// gensym interns its symbols, so comparing pointers compares names, letter case counting: "P" does
// not match here.
bool names_patcher(symbol *s) { return s == sym("p") || s == sym("patcher"); }

// Null for an empty text or one that begins with a number; names_patcher then answers false.
symbol *first_symbol(const t_atombuf *buf)
{
    if (!buf || buf->a_argc < 1 || buf->a_argv[0].a_type != A_SYM)
        return nullptr;
    return buf->a_argv[0].a_w.w_sym;
}

// The meta-attribute of the object's attribute as a long; 0 without the
// attribute.
t_atom_long attr_flag(void *obj, symbol *name, symbol *flag)
{
    // An attribute is an object of its own, so the flag is read as an attribute of that object.
    void *attr = object_attr_get(obj, name);
    return attr ? object_attr_getlong(attr, flag) : 0;
}

// Every atom of the binbuf, separators included.
std::vector<atom> binbuf_atoms(t_binbuf *b)
{
    std::vector<atom> out;
    t_atom_long type = 0, value = 0;
    atom a;
    // type and value are the reading position carried from call to call: they start at 0 and must
    // not be reset inside the loop. A nonzero return ends it.
    while (!binbuf_getatom(b, &type, &value, &a))
        out.push_back(a);
    return out;
}

// What it returns stays the parent's and is not freed by the callers. A missing entry gives null,
// which set_attributes and set_attribute_attributes accept.
dictionary *sub_dictionary(dictionary *d, symbol *key)
{
    object *o = nullptr;
    if (dictionary_getdictionary(d, key, &o) != 0 || !o)
        return nullptr;
    return reinterpret_cast<dictionary *>(o);
}

// Each entry of the dictionary sets the attribute of its name on the object.
void set_attributes(void *obj, dictionary *attrs, bool freeze)
{
    if (!attrs)
        return;
    t_atom_long n = 0;
    symbol **keys = nullptr;
    dictionary_getkeys(attrs, &n, &keys);
    for (t_atom_long i = 0; i < n; ++i) {
        dictionary_getattribute(attrs, keys[i], keys[i], obj);
        // Freezing comes after the value is set, so that the value frozen is the one just read.
        if (freeze)
            object_attr_freeze(obj, keys[i], 1);
    }
    if (keys)
        dictionary_freekeys(attrs, n, keys);
}

// The dictionary has two levels: the outer key names an attribute of the object, the inner entries
// name attributes of that attribute. With {"gain": {"label": "Level"}} it finds the attribute
// object "gain" and sets its "label". Entries that are no dictionary, or whose attribute the
// object lacks, are passed over.
void set_attribute_attributes(void *obj, dictionary *attrs)
{
    if (!attrs)
        return;
    t_atom_long n = 0;
    symbol **keys = nullptr;
    dictionary_getkeys(attrs, &n, &keys);
    for (t_atom_long i = 0; i < n; ++i)
        if (dictionary *inner = sub_dictionary(attrs, keys[i]))
            if (void *attr = object_attr_get(obj, keys[i]))
                set_attributes(attr, inner, false);
    if (keys)
        dictionary_freekeys(attrs, n, keys);
}

} // namespace

extern "C" {

// Writes the attributes whose meta-attribute flag is nonzero as one dictionary under key. That
// dictionary is made at the first value found, so an object with nothing to save leaves no entry.
// obj may itself be an attribute, which is how jnewobj_appendattrattributes uses it.
void jnewobj_appendobjectattributes(void *obj, dictionary *d, symbol *flag, t_atom_long frozen,
                                    symbol *key)
{
    Names names;
    if (!obj || object_attr_getnames(obj, &names.n, &names.v) != 0)
        return;
    dictionary *out = nullptr;
    for (t_atom_long i = 0; i < names.n; ++i) {
        symbol *name = names.v[i];
        if (!attr_flag(obj, name, flag))
            continue;
        Atoms value;
        // An attribute without a value is left out, so reading back does not touch it.
        if (object_attr_getvalueof_frozen(obj, name, frozen, &value.n, &value.av) != 0 ||
            value.n < 1)
            continue;
        if (!out && !(out = dictionary_new()))
            return;
        // A single atom is written bare for a plain attribute, but goes the way of a longer list
        // for an array attribute, even when the array holds one element.
        void *attr = object_attr_get(obj, name);
        bool array = attr && object_classname(attr) == sym("attr_offset_array");
        if (value.n == 1 && !array)
            dictionary_appendatom(out, name, value.av);
        else
            dictionary_appendatoms(out, name, value.n, value.av);
    }
    if (out) {
        // Marked only now that the last value is in; d then takes the dictionary over, so it is
        // not freed here.
        tyx::boxes::dictionary_setreadonly(out);
        dictionary_appenddictionary(d, key, reinterpret_cast<object *>(out));
    }
}

// Works one level deeper than jnewobj_appendobjectattributes: each attribute with "attr_attr_save"
// set is handed to it as the object, and the entry goes under the attribute's name. This gives the
// two-level form that set_attribute_attributes reads.
void jnewobj_appendattrattributes(void *obj, dictionary *d, symbol *flag, t_atom_long frozen,
                                  symbol *key)
{
    Names names;
    if (!obj || object_attr_getnames(obj, &names.n, &names.v) != 0)
        return;
    // Made up front, since the inner calls need a dictionary to write into; freed again below if
    // none of them wrote anything.
    dictionary *out = dictionary_new();
    if (!out)
        return;
    for (t_atom_long i = 0; i < names.n; ++i)
        if (attr_flag(obj, names.v[i], sym("attr_attr_save")))
            if (void *attr = object_attr_get(obj, names.v[i]))
                jnewobj_appendobjectattributes(attr, out, flag, frozen, names.v[i]);
    if (dictionary_getentrycount(out) > 0) {
        tyx::boxes::dictionary_setreadonly(out);
        dictionary_appenddictionary(d, key, reinterpret_cast<object *>(out));
    } else {
        object_free(out);
    }
}

void jnewobj_getobjectattributes(t_jnewobj *x, dictionary *d, t_atom_long freeze)
{
    // These must be the keys jnewobj_jsave writes. Plain and frozen values are kept apart, and
    // only the latter are frozen again.
    symbol *key = freeze ? BOX_SYM("frozen_object_attributes") : BOX_SYM("saved_object_attributes");
    if (x->b.b_object)
        set_attributes(x->b.b_object, sub_dictionary(d, key), freeze != 0);
}

void jnewobj_getattrattributes(t_jnewobj *x, dictionary *d)
{
    if (x->b.b_object)
        set_attribute_attributes(x->b.b_object,
                                 sub_dictionary(d, BOX_SYM("saved_attribute_attributes")));
}

// "save2", then the held object's saved attributes.
void jnewobj_restore(t_jnewobj *x, dictionary *d)
{
    // The messages run even when the box holds nothing, and before the attributes, so that a saved
    // attribute has the last word over what a message set.
    Atoms save2;
    if (dictionary_copyatoms(d, BOX_SYM("save2"), &save2.n, &save2.av) == 0 && save2.n > 0)
        if (t_atombuf *buf = atombuf_new(save2.n, save2.av)) {
            // No receiver is passed here, unlike in jnewobj_enter, which evaluates its text at the
            // held object.
            atombuf_eval(buf, 0, nullptr, nullptr);
            atombuf_free(buf);
        }
    if (!x->b.b_object)
        return;
    // Saved comes before frozen: an attribute found in both ends with its frozen value, and
    // frozen.
    jnewobj_getobjectattributes(x, d, 0);
    jnewobj_getobjectattributes(x, d, 1);
    jnewobj_getattrattributes(x, d);
}

// A placeholder writes back what it kept; an empty box and an abstraction write nothing of an
// object. Otherwise come the messages, the object's own entries and the three attribute
// dictionaries that jnewobj_restore reads.
void jnewobj_jsave(t_jnewobj *x, dictionary *d)
{
    object *o = x->b.b_object;
    if (!d)
        return;
    // A box made not to evaluate its text stays so when it is read again.
    if (x->noeval && !o)
        dictionary_appendlong(d, sym("noeval"), 1);
    if (x->b.b_bogus) {
        if (x->kept) {
            t_atom_long n = 0;
            symbol **keys = nullptr;
            if (dictionary_getkeys(x->kept, &n, &keys) == 0 && keys) {
                // dictionary_copyentries takes a key list ended by null, while dictionary_getkeys
                // gives a count; the copy makes room for the end mark.
                std::vector<symbol *> list(keys, keys + n);
                list.push_back(nullptr);
                dictionary_copyentries(x->kept, d, list.data());
                dictionary_freekeys(x->kept, n, keys);
            }
        }
        return;
    }
    if (!o)
        return;
    // An abstraction is saved by its name alone.
    if (jpatcher_is_patcher(o) && !jnewobj_containspatcher(x))
        return;
    // Kept messages are written only for an object without the method. One that has it writes its
    // current state in the blocks below, so the two do not compete for the same key.
    for (const char *k : {"save", "save2"})
        if (x->kept && !zgetfn(o, sym(k)) && dictionary_hasentry(x->kept, sym(k))) {
            symbol *one[2] = {sym(k), nullptr};
            dictionary_copyentries(x->kept, d, one);
        }
    if (zgetfn(o, sym("save"))) {
        t_binbuf *b = binbuf_new();
        if (b) {
            object_method(o, sym("save"), b);
            dictionary_appendbinbuf(d, sym("save"), b);
            freeobject(b);
        }
    }
    if (zgetfn(o, sym("save2"))) {
        t_binbuf *b = binbuf_new();
        if (b) {
            object_method(o, sym("save2"), b);
            // Unlike "save", these go in as plain atoms, since jnewobj_restore reads them with
            // dictionary_copyatoms and evaluates them as one buffer. An empty binbuf gives 0
            // atoms, which it skips.
            std::vector<atom> atoms = binbuf_atoms(b);
            dictionary_appendatoms(d, sym("save2"), t_atom_long(atoms.size()), atoms.data());
            freeobject(b);
        }
    }
    if (zgetfn(o, sym("appendtodictionary"))) {
        object_method(o, sym("appendtodictionary"), d);
        // Of the patchers only a subpatcher comes this far, as an abstraction has returned above.
        // Its contents have just gone into d, so it no longer counts as changed.
        if (jpatcher_is_patcher(o))
            object_attr_setchar(o, sym("dirty"), 0);
    }
    // The flag picks which attributes are written, the number whether their frozen value is asked
    // for.
    jnewobj_appendobjectattributes(o, d, sym("save"), 0, sym("saved_object_attributes"));
    jnewobj_appendobjectattributes(o, d, sym("frozen"), 1, sym("frozen_object_attributes"));
    jnewobj_appendattrattributes(o, d, sym("save"), 0, sym("saved_attribute_attributes"));
}

// Takes the typed text over in one of two ways. If the old and the new text both begin with "p" or
// "patcher" and an object is held, the box stays and that object gets the new text; otherwise a
// new box dictionary is built and swapped in for this box.
void jnewobj_enter(t_jnewobj *x)
{
    object *tf = x->b.b_textfield;
    if (!tf) {
        error("%s", "jnewobj_enter: no textfield!");
        return;
    }
    char *text = nullptr;
    t_atom_long size = 0;
    if (zgetfn(tf, sym("gettextptr")))
        object_method(tf, sym("gettextptr"), &text, &size);
    if (!text) {
        error("%s", "jnewobj_enter: textPtr is NULL!");
        return;
    }
    // Reading stops at the terminator or after 1024 bytes; what lies beyond is not entered.
    std::string typed(text, strnlen(text, 1024));
    size_t start = typed.find_first_not_of(" \t\r\n");
    std::string word;
    // For "  metro 500" start is 2 and the next blank is at 7, so the word is "metro". A last word
    // has no next blank: the length is then huge and substr cuts it at the end. A blank text
    // leaves the word empty.
    if (start != std::string::npos)
        word = typed.substr(start, typed.find_first_of(" \t\r\n", start) - start);
    symbol *name = sym(word.c_str());
    bool patcher = names_patcher(name);
    mclass *uic = patcher ? nullptr : class_findbyname_casefree(sym("box"), name);
    bool ui = tyx::boxes::class_is_ui(uic);

    if (x->b.b_object && names_patcher(first_symbol(x->b.b_textbuf)) && patcher) {
        // The subpatcher keeps its contents; only its name changes.
        static symbol *const s_frozen = sym("frozen_text");
        if (object_attr_get(x, s_frozen)) {
            // The pointer is fetched before the attribute goes, as it could not be reached through
            // the box afterwards.
            void *old = object_attr_getobj(x, s_frozen);
            object_deleteattr(x, s_frozen);
            if (old)
                object_free(old);
        }
        char *t = typed.data();
        // b_textbuf is rebuilt first, because it is what gets evaluated, and what the next entry
        // looks at to see whether the box was a patcher.
        atombuf_text(&x->b.b_textbuf, &t, static_cast<t_atom_long>(typed.size()));
        atombuf_eval(x->b.b_textbuf, 0, nullptr, x->b.b_object);
        return;
    }
    dictionary *bd = dictionary_new();
    if (!bd)
        return;
    dictionary_appendsym(bd, sym("tyxclass"), sym("newobj"));
    // A new object box takes over this box's place, look and names; for a user-interface class the
    // dictionary holds just the class entry and the text.
    if (!ui) {
        dictionary_appendattribute(bd, sym("patching_rect"), sym("patching_rect"), x);
        dictionary_appendattribute(bd, sym("presentation_rect"), sym("presentation_rect"), x);
        dictionary_appendlong(bd, sym("linecount"), -1);
        dictionary_appendlong(bd, sym("presentation_linecount"), -1);
        for (const char *k :
             {"fontname", "fontsize", "fontface", "color", "background", "hidden", "ignoreclick"})
            dictionary_appendattribute(bd, sym(k), sym(k), x);
        if (x->b.b_varname && x->b.b_varname->s_name[0])
            dictionary_appendsym(bd, sym("varname"), x->b.b_varname);
        if (x->b.b_annotation && x->b.b_annotation[0])
            dictionary_appendstring(bd, sym("annotation"), x->b.b_annotation);
        if (x->b.b_hint && x->b.b_hint[0])
            dictionary_appendstring(bd, sym("hint"), x->b.b_hint);
    }
    dictionary_appendstring(bd, sym("text"), typed.c_str());
    tyx::boxes::dictionary_setreadonly(bd);
    dictionary *wrapper = dictionary_new();
    dictionary *boxd = dictionary_new();
    // Nothing is nested yet, so each dictionary is freed by itself; once nested, freeing wrapper
    // is enough.
    if (!wrapper || !boxd) {
        object_free(bd);
        if (wrapper)
            object_free(wrapper);
        if (boxd)
            object_free(boxd);
        return;
    }
    // The finished form is a patcher's box list: {"boxes": [{"box": bd}]}.
    dictionary_appenddictionary(boxd, sym("box"), reinterpret_cast<object *>(bd));
    atom a;
    atom_setobj(&a, boxd);
    dictionary_appendatomarray(wrapper, sym("boxes"),
                               reinterpret_cast<object *>(atomarray_new(1, &a)));
    // While the swap runs, "#D" leads to the box dictionary. It is cleared before wrapper is
    // freed, as it would otherwise point at a dictionary that is gone.
    symbol *pd = sym("#D");
    pd->s_thing = reinterpret_cast<object *>(bd);
    // The patcher's "replace" puts the new boxes in this one's place.
    jbox_swapme(&x->b, reinterpret_cast<t_jbox *>(wrapper));
    pd->s_thing = nullptr;
    // x is not used after the swap, since the new box has taken its place.
    object_free(wrapper);
}

void jnewobj_pupdate(t_jnewobj *x, symbol *, t_atom_long, atom *) { jnewobj_enter(x); }

namespace {
// The query object of the completions, made on first use; the built-in
// classes' shut-down puts it back.
object *s_query = nullptr;

// The documentation database's names that begin with the text, in its
// order; false when there is no database to ask.
bool query_names(const char *text, std::vector<symbol *> &found)
{
    // One object serves all boxes. If it cannot be made the pointer stays null, so the next query
    // tries again.
    if (!s_query)
        s_query = static_cast<object *>(object_new_typed(sym("box"), sym("ezquery"), 0, nullptr));
    if (!s_query)
        return false;
    // The typed text can only match names literally: every character the
    // pattern or the query text treats specially is escaped.
    std::string prefix;
    // Two layers are escaped: a backslash keeps "%", "_" and itself literal for LIKE, and a
    // doubled quote keeps the SQL string from ending. So a_b becomes a\_b, and it's becomes it''s.
    for (const char *c = text; *c; ++c) {
        if (*c == '%' || *c == '_' || *c == '\\')
            prefix += '\\';
        if (*c == '\'')
            prefix += '\'';
        prefix += *c;
    }
    // The "%" after the prefix is the one wildcard. The limit on flags holds for all three
    // alternatives in the brackets that follow it.
    std::string query =
        "SELECT DISTINCT objects.name FROM objects JOIN files ON objects.file_id_ext = "
        "files.file_id WHERE objects.name LIKE '" +
        prefix +
        "%' ESCAPE '\\' AND files.flags < 8 AND ((files.role_id_ext = (SELECT role_id FROM roles "
        "WHERE rolename = 'object') AND files.validity > 0) OR (files.flags & 2) OR "
        "(files.role_id_ext = (SELECT role_id FROM roles WHERE rolename = 'patcher') AND "
        "files.typed_usage_count > 0 AND files.validity > 0)) ORDER BY objects.name ASC";
    atom result;
    // Null beforehand, so that a query that writes no result reads as no names found. That still
    // returns true and keeps the registry out: false means only that the query object is missing.
    atom_setobj(&result, nullptr);
    object_method(s_query, sym("sqlstring"), query.c_str(), &result);
    object *rs = static_cast<object *>(atom_getobj(&result));
    if (!rs)
        return true;
    auto rows = reinterpret_cast<intptr_t>(object_method(rs, sym("getsize")));
    if (rows <= 0)
        return true;
    t_atom_long n = 0;
    atom *av = nullptr;
    object_method(rs, sym("getatoms"), &n, &av);
    for (t_atom_long i = 0; i < n && av; ++i) {
        object *row = static_cast<object *>(atom_getobj(av + i));
        if (!row)
            continue;
        atom col;
        atom_setsym(&col, sym(""));
        // Index 0 is objects.name, the single column selected.
        object_method(row, sym("getindex"), reinterpret_cast<void *>(intptr_t(0)), &col);
        if (symbol *s = atom_getsym(&col))
            found.push_back(s);
    }
    return true;
}

// Without the database, the box classes loaded so far, by name.
void registry_names(std::vector<symbol *> &found)
{
    t_atom_long n = 0;
    symbol **names = nullptr;
    if (class_namespace_getclassnames(sym("box"), &n, &names) != 0 || !names)
        return;
    found.assign(names, names + n);
    // Only the array is freed; the symbols belong to the symbol table and stay valid in found.
    sysmem_freeptr(names);
    // Byte order, so capitals come before small letters.
    std::sort(found.begin(), found.end(),
              [](symbol *a, symbol *b) { return std::strcmp(a->s_name, b->s_name) < 0; });
}

} // namespace

void jnewobj_autocompletion_query(t_jnewobj *, const char *text, t_atom_long *count,
                                  symbol ***names)
{
    // Cleared first, so that each later return without names leaves null and 0.
    if (count)
        *count = 0;
    if (names)
        *names = nullptr;
    if (!text || !count || !names)
        return;
    std::vector<symbol *> rows;
    if (!query_names(text, rows))
        registry_names(rows);
    // Only names that begin with the text exactly, letter case counting:
    // the database's match need not.
    std::vector<symbol *> found;
    // This also narrows what registry_names gives, which is not filtered by the text. With "met",
    // "metro" stays and "Metro" goes; an empty text keeps all names.
    size_t plen = std::strlen(text);
    for (symbol *s : rows)
        if (s && std::strncmp(s->s_name, text, plen) == 0)
            found.push_back(s);
    if (found.empty())
        return;
    auto *out = static_cast<symbol **>(
        sysmem_newptr(static_cast<t_atom_long>(found.size() * sizeof(symbol *))));
    if (!out)
        return;
    std::copy(found.begin(), found.end(), out);
    *names = out;
    *count = static_cast<t_atom_long>(found.size());
}

t_max_err jnewobj_stdargs(dictionary *d, symbol *s, t_atom_long argc, atom *argv)
{
    if (!d)
        return 0;
    object *p = nullptr;
    // The patcher is looked up under "#P"; without one the default font is asked for with a null
    // patcher and the line count is 1.
    dictionary_getobject(d, sym("#P"), &p);
    auto *patcher = jpatcher_is_patcher(p) ? reinterpret_cast<t_jpatcher *>(p) : nullptr;
    if (s == sym("newobj"))
        dictionary_appendlong(d, sym("donewobj"), 1);
    atom r[4];
    // Each number is cut to 16 bits with sign, so 70000 becomes 4464; a missing one is 0.
    for (int i = 0; i < 3; ++i)
        atom_setfloat(r + i, i < argc && argv ? static_cast<int16_t>(atom_getlong(argv + i)) : 0);
    atom_setfloat(r + 3, 0);
    dictionary_appendatoms(d, sym("patching_rect"), 4, r);
    // The legacy font numbers and size indexes come with the font table of
    // the old text form; until then the patcher's box font serves.
    symbol *fontname = nullptr;
    double fontsize = 0;
    t_atom_long face = 0;
    jpatcher_defaultboxfont(patcher, &fontname, &fontsize, &face);
    if (fontname)
        dictionary_appendsym(d, sym("fontname"), fontname);
    dictionary_appendfloat(d, sym("fontsize"), fontsize);
    dictionary_appendlong(d, sym("linecount"), patcher ? patcher->linecount : 1);
    // Atom 3, the font, is passed over; the text is everything from atom 4 on.
    if (argc > 4 && argv) {
        t_atombuf *buf = atombuf_new(argc - 4, argv + 4);
        t_handle h = sysmem_newhandle(0);
        t_atom_long size = 0;
        if (buf && h && atombuf_totext(buf, h, &size) == 0 && size > 0 && *h && (*h)[0]) {
            std::string text(*h, static_cast<size_t>(size));
            // Cuts at the first zero byte, so it does not matter whether size counts the
            // terminator: "abc" with its zero is 4 bytes and ends as 3.
            text.resize(strnlen(text.c_str(), text.size()));
            if (!text.empty())
                dictionary_appendstring(d, sym("text"), text.c_str());
        }
        if (h)
            sysmem_freehandle(h);
        if (buf)
            atombuf_free(buf);
    }
    return 0;
}

void jnewobj_addsavemethods(mclass *c)
{
    // The argument types must fit the functions: A_CANT keeps "jsave", which takes a dictionary
    // pointer, from being called by a typed message.
    class_addmethod(c, TYX_METHOD(jnewobj_jsave), "jsave", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(jnewobj_enter), "enter", 0);
    class_addmethod(c, TYX_METHOD(jnewobj_pupdate), "pupdate", A_GIMME, 0);
}

} // extern "C"

void objectboxsave_putback()
{
    // The object is freed while s_query still holds the pointer; tyx::putback is then given the
    // variable itself.
    if (s_query)
        object_free(s_query);
    tyx::putback(s_query);
}
