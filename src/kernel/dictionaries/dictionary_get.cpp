// Reading dictionaries: values, atoms, texts, defaults and the kind of an
// entry; and the conversion of string values into symbols on read.
#include "kernel/dictionaries/dictionary_internal.h"

#include <string>

#include "kernel/dictionaries/atomarray_internal.h"
#include "kernel/containers/stringobject_internal.h"
#include "tyx/atoms.h"
#include "tyx/classes.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"
#include "kernel/atoms/atoms_internal.h"

namespace {

// Either of the two low bits is enough: flags 1, 2 and 3 mark a reference, 4 alone does not.
bool is_reference(const dictionary_entry *e) { return (e->flags & kDictionaryRefFlags) != 0; }

// The atoms of an entry, not copied.
void atoms_of(dictionary_entry *e, t_atom_long *count, atom **atoms)
{
    // An array entry yields its own atoms, and any other value is presented as a list of one. Both
    // pointers lead into the entry, so a write through them changes what is stored; string_toatom
    // relies on this.
    if (atom_holds_atomarray(&e->value)) {
        auto *arr = reinterpret_cast<atomarray *>(e->value.a_w.w_obj);
        *count = arr->ac;
        *atoms = arr->av;
    } else {
        *count = 1;
        *atoms = &e->value;
    }
}

// The text of a dollar argument: "$0" to "$9", "$0" for any other number.
const char *dollar_text(t_atom_long n)
{
    static const char *const texts[] = {"$0", "$1", "$2", "$3", "$4", "$5", "$6", "$7", "$8", "$9"};
    return (n >= 0 && n <= 9) ? texts[n] : texts[0];
}

} // namespace

void string_toatom(atom *a, bool keep)
{
    if (!a || !atom_holds_string(a))
        return;
    auto *s = reinterpret_cast<t_string *>(a->a_w.w_obj);
    const char *text = string_getptr(s);
    // The symbol is made before the string is freed, because the text belongs to the string
    // object.
    symbol *sym = gensym(text ? text : "");
    if (!sym)
        return; // out of memory: the string stays
    if (!keep)
        object_free(s);
    atom_setsym(a, sym);
}

// The conversion happens in the entry itself, not just in the answer: after one read a string
// entry is a symbol entry for all later callers. The atom handed out is a plain copy, so an object
// in it is still the one the entry holds.
t_max_err dictionary_getatom(dictionary *d, symbol *key, atom *value)
{
    dictionary_entry *e = dictionary_findentry(d, key);
    if (!e || !value)
        return -1;
    string_toatom(&e->value, is_reference(e));
    *value = e->value;
    return 0;
}

// The kind of the entry is not checked: whatever is stored goes through atom_getlong, and -1 means
// only a missing entry or a null output.
t_max_err dictionary_getlong(dictionary *d, symbol *key, t_atom_long *value)
{
    atom a;
    if (!value || dictionary_getatom(d, key, &a) != 0)
        return -1;
    *value = atom_getlong(&a);
    return 0;
}

t_max_err dictionary_getfloat(dictionary *d, symbol *key, double *value)
{
    atom a;
    if (!value || dictionary_getatom(d, key, &a) != 0)
        return -1;
    *value = atom_getfloat(&a);
    return 0;
}

t_max_err dictionary_getsym(dictionary *d, symbol *key, symbol **value)
{
    atom a;
    if (!value || dictionary_getatom(d, key, &a) != 0)
        return -1;
    // Strings have become symbols by now, so this refuses numbers, other objects and the like. The
    // output is then the empty symbol, whereas a missing key leaves it untouched.
    if (a.a_type != A_SYM) {
        *value = gensym("");
        return -1;
    }
    *value = a.a_w.w_sym;
    return 0;
}

// This looks the entry up directly instead of through dictionary_getatom, so a string stays a
// string. The text returned for it lies inside the string object and must not be used once that
// object is gone. Numbers and objects other than strings give an empty text and still return 0.
t_max_err dictionary_getstring(dictionary *d, symbol *key, const char **value)
{
    dictionary_entry *e = dictionary_findentry(d, key);
    if (!e || !value)
        return -1;
    const atom &a = e->value;
    const char *text = "";
    switch (a.a_type) {
    case A_SYM:
        text = a.a_w.w_sym ? a.a_w.w_sym->s_name : "";
        break;
    case A_SEMI:
        text = ";";
        break;
    case A_COMMA:
        text = ",";
        break;
    case A_DOLLAR:
        text = dollar_text(a.a_w.w_long);
        break;
    case A_DOLLSYM: {
        std::string name = "$";
        name += (a.a_w.w_sym && a.a_w.w_sym->s_name) ? a.a_w.w_sym->s_name : "";
        // The name is built in a local string, so it is made a symbol to outlive this call: a
        // stored 1foo comes back as $1foo.
        text = gensym(name.c_str())->s_name;
        break;
    }
    case A_OBJ:
        if (atom_holds_string(&a)) {
            const char *p = string_getptr(reinterpret_cast<t_string *>(a.a_w.w_obj));
            text = p ? p : "";
        }
        break;
    default:
        break;
    }
    *value = text;
    return 0;
}

// The pointer is meaningful only when the result is 0, since it is written before the kind is
// checked. The object is neither copied nor handed over: it stays the dictionary's.
t_max_err dictionary_getobject(dictionary *d, symbol *key, object **value)
{
    dictionary_entry *e = dictionary_findentry(d, key);
    if (!e || !value)
        return -1;
    *value = e->value.a_w.w_obj;
    return e->value.a_type == A_OBJ ? 0 : -1;
}

t_max_err dictionary_getatomarray(dictionary *d, symbol *key, object **value)
{
    if (dictionary_getobject(d, key, value) != 0)
        return -1;
    // The kind test takes an atom, so the pointer is wrapped in a temporary one. On a mismatch the
    // output already holds the object, and only the result tells the caller not to use it.
    atom a{};
    atom_setobj(&a, *value);
    return atomisatomarray(&a) ? 0 : -1;
}

t_max_err dictionary_getdictionary(dictionary *d, symbol *key, object **value)
{
    if (dictionary_getobject(d, key, value) != 0)
        return -1;
    atom a{};
    atom_setobj(&a, *value);
    return atomisdictionary(&a) ? 0 : -1;
}

t_max_err dictionary_getatoms_ext(dictionary *d, symbol *key, t_atom_long convert,
                                  t_atom_long *count, atom **atoms)
{
    if (!count || !atoms)
        return -1;
    dictionary_entry *e = dictionary_findentry(d, key);
    if (!e)
        return -1;
    atoms_of(e, count, atoms);
    // The reference flags are the entry's, so they hold for each atom of an array alike.
    // dictionary_replaceargs passes 0 here because it needs the strings as they were stored.
    if (convert)
        for (t_atom_long i = 0; i < *count; ++i)
            string_toatom(*atoms + i, is_reference(e));
    return 0;
}

t_max_err dictionary_getatoms(dictionary *d, symbol *key, t_atom_long *count, atom **atoms)
{
    return dictionary_getatoms_ext(d, key, 1, count, atoms);
}

t_max_err dictionary_copyatoms(dictionary *d, symbol *key, t_atom_long *count, atom **atoms)
{
    if (!count || !atoms)
        return -1;
    t_atom_long n = 0;
    atom *src = nullptr;
    if (dictionary_getatoms_ext(d, key, 1, &n, &src) != 0)
        return -1;
    // The stored atoms were converted before this copy, so the copy holds symbols rather than
    // pointers to strings the entry owns.
    return copyatoms(n, src, count, atoms);
}

// ---- with defaults

t_max_err dictionary_getdeflong(dictionary *d, symbol *key, t_atom_long *value, t_atom_long def)
{
    // The error is returned even though the default was filled in, so a caller can tell a default
    // from a stored value. The other calls with defaults do the same.
    t_max_err err = dictionary_getlong(d, key, value);
    if (err != 0 && value)
        *value = def;
    return err;
}

t_max_err dictionary_getdeffloat(dictionary *d, symbol *key, double *value, double def)
{
    t_max_err err = dictionary_getfloat(d, key, value);
    if (err != 0 && value)
        *value = def;
    return err;
}

t_max_err dictionary_getdefsym(dictionary *d, symbol *key, symbol **value, symbol *def)
{
    // An entry of the wrong kind gets the default too: for a stored 5, dictionary_getsym writes
    // the empty symbol and fails, and def then replaces it.
    t_max_err err = dictionary_getsym(d, key, value);
    if (err != 0 && value)
        *value = def;
    return err;
}

t_max_err dictionary_getdefatom(dictionary *d, symbol *key, atom *value, atom *def)
{
    t_max_err err = dictionary_getatom(d, key, value);
    if (err != 0 && value && def)
        *value = *def;
    return err;
}

t_max_err dictionary_getdefstring(dictionary *d, symbol *key, const char **value, char *def)
{
    // The default is used for a missing key, not for a number, which dictionary_getstring answers
    // with an empty text and 0.
    t_max_err err = dictionary_getstring(d, key, value);
    if (err != 0 && value)
        *value = def;
    return err;
}

t_max_err dictionary_getdefatoms(dictionary *d, symbol *key, t_atom_long *count, atom **atoms,
                                 atom *def)
{
    // The count is not set along with the default: for a missing key it keeps the value the caller
    // gave it, so the length of def has to be put there before the call.
    t_max_err err = dictionary_getatoms(d, key, count, atoms);
    if (err != 0 && atoms)
        *atoms = def;
    return err;
}

t_max_err dictionary_copydefatoms(dictionary *d, symbol *key, t_atom_long *count, atom **atoms,
                                  atom *def)
{
    // On failure the output is def itself and not a copy, so a caller must look at the result
    // before releasing the atoms.
    t_max_err err = dictionary_copyatoms(d, key, count, atoms);
    if (err != 0 && atoms)
        *atoms = def;
    return err;
}

// ---- kinds of entries

t_atom_long dictionary_hasentry(dictionary *d, symbol *key)
{
    atom a;
    // Even this question converts: a string entry is a symbol once it has been asked about.
    return dictionary_getatom(d, key, &a) == 0 ? 1 : 0;
}

t_atom_long dictionary_entryisatomarray(dictionary *d, symbol *key)
{
    dictionary_entry *e = dictionary_findentry(d, key);
    return (e && atomisatomarray(&e->value)) ? 1 : 0;
}

t_atom_long dictionary_entryisdictionary(dictionary *d, symbol *key)
{
    dictionary_entry *e = dictionary_findentry(d, key);
    return (e && atomisdictionary(&e->value)) ? 1 : 0;
}

// The answer holds only until a converting read such as dictionary_getatom or dictionary_hasentry,
// so ask this first when the difference matters.
t_atom_long dictionary_entryisstring(dictionary *d, symbol *key)
{
    dictionary_entry *e = dictionary_findentry(d, key);
    return (e && atomisstring(&e->value)) ? 1 : 0;
}
