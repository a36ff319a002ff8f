// The older dict and dictarray. Both element classes are static class records
// with the short header, filled on first use and registered nowhere; their
// instances are made with newobject from the record's message list.
#include "tyx/olddict.h"

#include <cstring>
#include <mutex>

#include "kernel/atoms/numconvert.h"
#include "kernel/containers/olddict_internal.h"
#include "kernel/objects/classes_internal.h"
#include "kernel/symbols/symbols_internal.h"
#include "tyx/atoms.h"
#include "tyx/classes.h"
#include "tyx/install.h"
#include "tyx/linklist.h"
#include "tyx/memory.h"
#include "tyx/symbols.h"

namespace {

// A class record and its message list: the header entry, pointing back to the
// record, then the terminator (no methods).
struct static_class {
    // Instances are recognised by the address of this member, so the record has to stay where it
    // is while any of them lives.
    mclass c;
    messlist list[2];
};

// The most atoms whose block size a 32-bit size still counts.
constexpr t_atom_long kMaxAtoms = INT32_MAX / t_atom_long(sizeof(atom));

static_class s_entry_class;
static_class s_array_class;
std::once_flag s_entry_once, s_array_once;

// Builds the record in place. The memset has to come first, since it would wipe anything set
// before it; it also leaves list[1] zeroed as the terminator that c_messcount includes.
void fill(static_class &k, method freefun, int32_t size)
{
    std::memset(&k, 0, sizeof k);
    k.c.c_sym = gensym("");
    k.c.c_freefun = freefun;
    k.c.c_size = size;
    k.c.c_tiny = 1;
    k.c.c_messlist = k.list;
    k.c.c_messcount = 2;
    tyx::classes::set_header(&k.list[0], &k.c, 0);
}

// Recognises a dictarray by the address of its class record, because the class is registered
// nowhere. The type and null tests come first, so that is_valid and object_class are only given
// the pointer of an object atom. *out is written only when the answer is true.
bool is_dictarray(const atom *a, dictarray **out)
{
    if (!a || a->a_type != A_OBJ || !a->a_w.w_obj)
        return false;
    void *x = a->a_w.w_obj;
    if (!tyx::classes::is_valid(x) || object_class(x) != &s_array_class.c)
        return false;
    *out = static_cast<dictarray *>(x);
    return true;
}

// The first entry under the key, or null.
dictentry *find(linklist *dict, symbol *key)
{
    if (!dict)
        return nullptr;
    // A linear search from the front that compares symbol pointers. Appending does not replace, so
    // duplicates stay in the list and the oldest wins: after appending 1 and then 2 under one key,
    // dict_getlong gives 1 while dict_getentrycount gives 2.
    for (t_atom_long i = 0, n = linklist_getsize(dict); i < n; i++) {
        auto *e = static_cast<dictentry *>(linklist_getindex(dict, i));
        if (e && e->key == key)
            return e;
    }
    return nullptr;
}

// The entry's object value, or null.
void *object_value(linklist *dict, symbol *key)
{
    dictentry *e = find(dict, key);
    return e && e->value.a_type == A_OBJ ? e->value.a_w.w_obj : nullptr;
}

// The slot at the index, growing the array to index + 1 atoms first; null for
// a negative index or when the array cannot grow (it then stays as it was).
atom *slot(atom *array, t_atom_long index)
{
    dictarray *x;
    if (!is_dictarray(array, &x) || index < 0)
        return nullptr;
    if (index >= x->count) {
        // The array will hold index + 1 atoms, so index has to stay below kMaxAtoms; this keeps
        // both the byte size and the int32_t count in range.
        if (index >= kMaxAtoms)
            return nullptr;
        t_atom_long bytes = (index + 1) * t_atom_long(sizeof(atom));
        auto *grown = static_cast<atom *>(x->atoms ? sysmem_resizeptr(x->atoms, bytes)
                                                   : sysmem_newptr(bytes));
        if (!grown)
            return nullptr;
        // The added atoms must have a type before dictarray_free or a getter reads them. With
        // count 2 and index 5 the block grows to 6 atoms, slots 2 to 5 are marked A_NOTHING here
        // and the count becomes 6.
        for (t_atom_long i = x->count; i <= index; i++) {
            std::memset(&grown[i], 0, sizeof(atom));
            grown[i].a_type = A_NOTHING;
        }
        x->atoms = grown;
        x->count = index + 1;
    }
    return &x->atoms[index];
}

// The atom at a valid index, or null.
atom *at(atom *array, t_atom_long index, bool *isarray)
{
    dictarray *x;
    *isarray = is_dictarray(array, &x);
    if (!*isarray || index < 0 || index >= x->count)
        return nullptr;
    return &x->atoms[index];
}

// Takes a long atom as it is and converts a float atom. For other types it returns -2 and leaves
// *value unset, so callers read the value only after a 0.
t_max_err long_of(const atom *a, t_atom_long *value)
{
    if (a->a_type == A_LONG)
        *value = a->a_w.w_long;
    else if (a->a_type == A_FLOAT)
        *value = tyx::numbers::float_to_long(a->a_w.w_float);
    else
        return -2;
    return 0;
}

} // namespace

extern "C" {

void dictentry_initclass(void)
{
    // Appending comes through here each time, so the record must be filled once only: another
    // memset would wipe a class that live entries point to.
    std::call_once(s_entry_once, [] {
        fill(s_entry_class, reinterpret_cast<method>(dictentry_free), sizeof(dictentry));
    });
}

void dictarray_initclass(void)
{
    std::call_once(s_array_once, [] {
        fill(s_array_class, reinterpret_cast<method>(dictarray_free), sizeof(dictarray));
    });
}

// Releases the value and not the entry's own memory. An entry therefore owns an object stored in
// it.
void dictentry_free(dictentry *x)
{
    if (x && x->value.a_type == A_OBJ && x->value.a_w.w_obj)
        freeobject(x->value.a_w.w_obj);
}

void dictarray_free(dictarray *x)
{
    if (!x)
        return;
    for (t_atom_long i = 0; i < x->count; i++)
        if (x->atoms[i].a_type == A_OBJ && x->atoms[i].a_w.w_obj)
            freeobject(x->atoms[i].a_w.w_obj);
    if (x->atoms)
        sysmem_freeptr(x->atoms);
    x->atoms = nullptr;
    x->count = 0;
}

// A dict is a plain linklist of dictentry objects. out is written only on success and refers to
// the same list that is returned, not to a second one.
linklist *dict_new(atom *out)
{
    linklist *d = linklist_new();
    if (d && out)
        atom_setobj(out, d);
    return d;
}

// Returns the new entry's index. From then on the entry owns an object value and frees it; on -1
// the object is still the caller's, whether the entry could not be made or could not be appended.
t_atom_long dict_appendatom2(linklist *dict, symbol *key, const atom *value)
{
    if (!dict || !value)
        return -1;
    dictentry_initclass();
    auto *e = static_cast<dictentry *>(newobject(s_entry_class.list));
    if (!e)
        return -1;
    e->key = key;
    e->value = *value;
    t_atom_long index = linklist_append(dict, e);
    if (index < 0) {
        e->value.a_type = A_NOTHING; // the caller keeps what it could not append
        freeobject(e);
    }
    return index;
}

t_atom_long dict_appendatom(linklist *dict, const char *key, const atom *value)
{
    return dict_appendatom2(dict, gensym(key ? key : ""), value);
}

t_atom_long dict_appendsym(linklist *dict, const char *key, symbol *value)
{
    atom a;
    atom_setsym(&a, value);
    return dict_appendatom(dict, key, &a);
}

t_atom_long dict_appendlong(linklist *dict, const char *key, t_atom_long value)
{
    atom a;
    atom_setlong(&a, value);
    return dict_appendatom(dict, key, &a);
}

t_atom_long dict_appendfloat(linklist *dict, const char *key, double value)
{
    atom a;
    atom_setfloat(&a, value);
    return dict_appendatom(dict, key, &a);
}

// The copy is shallow: an object in *value still belongs to the entry, so the caller must not free
// it. With a null value the call just tells whether the key exists.
t_max_err dict_getatom2(linklist *dict, symbol *key, atom *value)
{
    dictentry *e = find(dict, key);
    if (!e)
        return -1;
    if (value)
        *value = e->value;
    return 0;
}

t_max_err dict_getatom(linklist *dict, const char *key, atom *value)
{
    return dict_getatom2(dict, gensym(key ? key : ""), value);
}

// -1 means no such key and -2 a value of another type; *value is untouched in both cases.
// dict_getlong and dict_getfloat use the same codes.
t_max_err dict_getsym(linklist *dict, const char *key, symbol **value)
{
    atom a;
    if (dict_getatom(dict, key, &a) != 0)
        return -1;
    if (a.a_type != A_SYM)
        return -2;
    if (value)
        *value = a.a_w.w_sym;
    return 0;
}

t_max_err dict_getlong(linklist *dict, const char *key, t_atom_long *value)
{
    atom a;
    if (dict_getatom(dict, key, &a) != 0)
        return -1;
    t_atom_long v;
    t_max_err err = long_of(&a, &v);
    if (err == 0 && value)
        *value = v;
    return err;
}

t_max_err dict_getfloat(linklist *dict, const char *key, double *value)
{
    atom a;
    if (dict_getatom(dict, key, &a) != 0)
        return -1;
    double v;
    if (a.a_type == A_LONG)
        v = a.a_w.w_long;
    else if (a.a_type == A_FLOAT)
        v = a.a_w.w_float;
    else
        return -2;
    if (value)
        *value = v;
    return 0;
}

t_atom_long dict_entryisarray(linklist *dict, symbol *key)
{
    void *x = object_value(dict, key);
    return tyx::classes::is_valid(x) && object_class(x) == &s_array_class.c ? 1 : 0;
}

// Goes by the class name, so any linklist counts as a dict, whether or not dict_new made it.
t_atom_long dict_entryisdict(linklist *dict, symbol *key)
{
    void *x = object_value(dict, key);
    return tyx::classes::is_valid(x) && object_classname(x) == gensym("linklist") ? 1 : 0;
}

t_atom_long dict_getentrycount(linklist *dict) { return dict ? linklist_getsize(dict) : 0; }

// Copies the atoms as they are, so objects among them become the array's to free. Null atoms with
// a positive count give zeroed atoms. A failure shows only in out being left untouched.
void dictarray_new(t_atom_long count, const atom *atoms, atom *out)
{
    if (!out)
        return;
    dictarray_initclass();
    auto *x = static_cast<dictarray *>(newobject(s_array_class.list));
    if (!x)
        return;
    if (count < 0)
        count = 0;
    if (count >= kMaxAtoms) {
        freeobject(x);
        return;
    }
    if (count > 0) {
        x->atoms = static_cast<atom *>(sysmem_newptrclear(count * t_atom_long(sizeof(atom))));
        if (!x->atoms) {
            freeobject(x);
            return;
        }
        if (atoms)
            std::memcpy(x->atoms, atoms, size_t(count) * sizeof(atom));
        // Set last: when the allocation above fails, the destructor must find no atoms to walk.
        x->count = count;
    }
    atom_setobj(out, x);
}

// Writing past the end grows the array. Nothing is reported when slot gives null and the value is
// not stored; the other setters behave alike.
void dictarray_setsym(atom *array, t_atom_long index, symbol *value)
{
    if (atom *a = slot(array, index))
        atom_setsym(a, value);
}

void dictarray_setlong(atom *array, t_atom_long index, t_atom_long value)
{
    if (atom *a = slot(array, index))
        atom_setlong(a, value);
}

void dictarray_setatom(atom *array, t_atom_long index, const atom *value)
{
    if (!value)
        return;
    if (atom *a = slot(array, index))
        *a = *value;
}

t_max_err dictarray_getsym(atom *array, t_atom_long index, symbol **value)
{
    bool isarray;
    atom *a = at(array, index, &isarray);
    if (!a)
        return -1;
    if (a->a_type != A_SYM)
        return -2;
    if (value)
        *value = a->a_w.w_sym;
    return 0;
}

// A float atom is converted, as in dict_getlong. -1 covers both an atom that is no dictarray and
// an index out of range.
t_max_err dictarray_getlong(atom *array, t_atom_long index, t_atom_long *value)
{
    bool isarray;
    atom *a = at(array, index, &isarray);
    if (!a)
        return -1;
    t_atom_long v;
    t_max_err err = long_of(a, &v);
    if (err == 0 && value)
        *value = v;
    return err;
}

t_max_err dictarray_getatom(atom *array, t_atom_long index, atom *value)
{
    bool isarray;
    atom *a = at(array, index, &isarray);
    if (!a)
        return -1;
    if (value)
        *value = *a;
    return 0;
}

// An index out of range and an atom that is no dictarray both give 0.
t_atom_long dictarray_gettype(atom *array, t_atom_long index)
{
    bool isarray;
    atom *a = at(array, index, &isarray);
    return a ? a->a_type : 0;
}

t_max_err dictarray_getlength(atom *array, t_atom_long *count)
{
    dictarray *x;
    if (!is_dictarray(array, &x))
        return -1;
    if (count)
        *count = x->count;
    return 0;
}

} // extern "C"
