// Kernel-private side of attributes: the records of the attribute and filter
// classes, the operations reached as their methods, the value types, and the
// calls the rest of the kernel and the tests use.
#pragma once

#include <cstdarg>
#include <cstddef>

#include "tyx/attr.h"
#include "tyx/typedcalls.h"
#include "tyx/types.h"

// The head shared by the three attribute classes.
struct t_attr {
    object ob;
    symbol *name;
    symbol *type;
    int32_t flags;
    method get;
    method set;
    void *filterget; // filter objects owned by the attribute, or null
    void *filterset;
    void *reserved; // 0
};

// "attribute": the value is its own.
struct t_attr_attribute {
    t_attr head;
    void *value;   // count values of the type, from sysmem_newptr, or null
    int32_t count; // 1 when made
};

// "attr_offset": one field of the owning object.
struct t_attr_offset {
    t_attr head;
    int32_t offset;
};

// "attr_offset_array": an array field, with an optional count field.
struct t_attr_offset_array {
    t_attr head;
    int32_t offset;      // the first element
    int32_t size;        // the most elements
    int32_t countoffset; // a 32-bit signed count field; 0 when there is none
};

struct t_attr_filter_clip {
    object ob;
    symbol *type;
    double scale, min, max;
    char usescale, usemin, usemax;
};

struct t_attr_filter_proc {
    object ob;
    method proc;
};

// The most atoms a set filter sees (and its set method then receives).
constexpr int kAttrFilterMax = 256;

namespace tyx::attrs {

// Atoms made for a call (a value read, a format expanded), freed when the
// holder goes.
struct held_atoms {
    t_atom_long count = 0;
    atom *atoms = nullptr;
    held_atoms() = default;
    held_atoms(const held_atoms &) = delete;
    held_atoms &operator=(const held_atoms &) = delete;
    ~held_atoms();
};

// The value types. A type outside the table has size 0 and, each time its
// size is asked, posts "attribute: unknown type '%s'".
enum class vtype { unknown, chr, lng, f32, f64, sym, obj, ptr, atm };
vtype type_of(symbol *type);
size_t size_of(vtype t);
// One value in memory as an atom, and an atom into memory (by the type).
void read_value(vtype t, const void *from, atom *to);
void write_value(vtype t, void *to, const atom *from);

// The result array of a getter: the caller's array (at most its count) or a
// new one of n atoms. *count is set to what will be filled; -4 when out of
// memory (count 0). n 0 gives count 0 and, when nothing was given, a null
// array.
t_max_err result_array(t_atom_long n, t_atom_long *count, atom **atoms);
// The set method of a read-only attribute whose value is computed: it writes
// nothing (an "attr_offset" left with its default set method would write at
// its offset) and answers an error.
t_max_err refuse_set(void *x, void *attr, t_atom_long count, atom *atoms);

// Typed calls of get and set methods.
t_max_err call_getter(method m, void *x, void *attr, t_atom_long *count, atom **atoms);
t_max_err call_setter(method m, void *x, void *attr, t_atom_long count, atom *atoms);

// Which of the three attribute classes an object is of, if any.
enum class builtin { none, attribute, offset, array };
builtin builtin_of(const void *attr);

// The attribute objects' own answers: read straight from the three classes'
// records, asked through their methods of any other class that answers like
// them.
symbol *ask_name(void *attr);
symbol *ask_type(void *attr);
t_atom_long ask_size(void *attr);
method ask_method(void *attr, bool getter);
t_atom_long ask_flag(void *attr, symbol *which); // "usercanget", "usercanset", ...

// Reads a whole value of an object's attribute into a new array; 0 and the
// array (null when empty), or the getter's error.
t_max_err get_value(void *x, symbol *name, t_atom_long *count, atom **atoms);

// The hash table of the object's instance attributes, or null; made with 13
// slots when make is set.
struct hashtab *instance_table(void *x, bool make);
// True when the attribute of that name stands in the object's own table.
bool is_local(void *x, symbol *name);

// Symbols used throughout.
symbol *sym_get();
symbol *sym_set();

// The object defaults registration of an attribute with "defaultname" (the
// application shell's object defaults register it at start-up);
// unregistered: nothing.
using defaults_register_fn = void (*)(mclass *c, void *attr);
defaults_register_fn set_defaults_register(defaults_register_fn fn);

// The documentable messages of a class for the quick reference: the entries
// and their count in a new array freed with sysmem_freeptr. The reference
// pages of the documentation subsystem will register theirs (they are not
// built yet); unregistered, the entries of the class's message list that a
// typed message can reach.
using documented_messages_fn = t_atom_long (*)(mclass *c, void *x, messlist ***entries);
documented_messages_fn set_documented_messages(documented_messages_fn fn);
t_atom_long documented_messages(mclass *c, void *x, messlist ***entries);

} // namespace tyx::attrs

TYX_BEGIN_DECLS

// Makes the attribute and filter classes (the object system's start-up).
void attr_init(void);
void attribute_init(void);
void attr_offset_init(void);
void attr_offset_array_init(void);
void attr_filter_clip_init(void);
void attr_filter_proc_init(void);
// The attribute layer's hooks into class registration and dispatch.
void attr_registerhooks(void);
// The methods every attribute class shares, in their order.
void attr_setup_class(mclass *c);
// The shared head: set up (a null name becomes the empty symbol), its filters
// freed, and a copy given clones of the source's filters (-4 when one could
// not be cloned; the copy then lacks it).
void attr_head_init(t_attr *x, symbol *name, symbol *type, t_atom_long flags, method mget,
                    method mset);
void attr_head_free(t_attr *x);
t_max_err attr_head_clonefilters(t_attr *copy);

// The size of one value of the type; 0, and the report, for an unknown type.
t_atom_long attribute_sizeof(symbol *type);

// Common methods of the three attribute classes.
symbol *attr_getname(t_attr *x);
symbol *attr_gettype(t_attr *x);
t_max_err attr_setname(t_attr *x, symbol *name);
t_max_err attr_settype(t_attr *x, symbol *type);
t_atom_long attr_getflags(t_attr *x);
t_max_err attr_setflags(t_attr *x, t_atom_long flags);
t_atom_long attr_canget(t_attr *x);
t_atom_long attr_canset(t_attr *x);
t_atom_long attr_usercanget(t_attr *x);
t_atom_long attr_usercanset(t_attr *x);
method attr_getmethod(t_attr *x, symbol *which);
t_atom_long attr_getmethodtype(t_attr *x, symbol *which);
t_max_err attr_setmethod(t_attr *x, symbol *which, method m);
t_max_err attr_filterget(t_attr *x, void *filter);
t_max_err attr_filterset(t_attr *x, void *filter);
t_max_err attr_get(t_attr *x, void *obj, t_atom_long *count, atom **atoms);
t_max_err attr_set(t_attr *x, void *obj, t_atom_long count, atom *atoms);
t_max_err attr_gettext(t_attr *x, void *obj, t_atom_long *size, char **text, t_atom_long maxatoms,
                       t_atom_long maxchars, t_atom_long flags);
t_max_err attr_getformat(t_attr *x, void *obj, t_atom_long *count, atom **atoms);
t_max_err attr_filterget_wrap(void *obj, t_attr *x, t_atom_long *count, atom **atoms);
t_max_err attr_filterset_wrap(void *obj, t_attr *x, t_atom_long count, atom *atoms);

// "attribute".
void attribute_free(t_attr_attribute *x);
t_attr_attribute *attribute_clone(t_attr_attribute *x);
t_atom_long attribute_getsize(t_attr_attribute *x);
t_max_err attribute_setsize(t_attr_attribute *x, t_atom_long n);
t_max_err attribute_method_get(void *obj, t_attr_attribute *x, t_atom_long *count, atom **atoms);
t_max_err attribute_method_set(void *obj, t_attr_attribute *x, t_atom_long count, atom *atoms);

// "attr_offset".
void attr_offset_free(t_attr_offset *x);
t_attr_offset *attr_offset_clone(t_attr_offset *x);
t_atom_long attr_offset_getsize(t_attr_offset *x);
t_max_err attr_offset_offset(t_attr_offset *x, t_atom_long offset);
t_atom_long attr_offset_getoffset(t_attr_offset *x);
t_max_err attr_offset_get(void *obj, t_attr_offset *x, t_atom_long *count, atom **atoms);
t_max_err attr_offset_set(void *obj, t_attr_offset *x, t_atom_long count, atom *atoms);

// "attr_offset_array".
void attr_offset_array_free(t_attr_offset_array *x);
t_attr_offset_array *attr_offset_array_clone(t_attr_offset_array *x);
t_max_err attr_offset_array_offset(t_attr_offset_array *x, t_atom_long offset);
t_atom_long attr_offset_array_getoffset(t_attr_offset_array *x);
t_max_err attr_offset_array_offsetcount(t_attr_offset_array *x, t_atom_long offset);
t_atom_long attr_offset_array_getoffsetcount(t_attr_offset_array *x);
t_max_err attr_offset_array_size(t_attr_offset_array *x, t_atom_long size);
t_atom_long attr_offset_array_getsize(t_attr_offset_array *x);
t_max_err attr_offset_array_get(void *obj, t_attr_offset_array *x, t_atom_long *count,
                                atom **atoms);
t_max_err attr_offset_array_set(void *obj, t_attr_offset_array *x, t_atom_long count, atom *atoms);

// Filters.
void attr_filter_clip_free(t_attr_filter_clip *x);
t_max_err attr_filter_clip_filter(t_attr_filter_clip *x, symbol *s, t_atom_long count, atom *atoms);
void attr_filter_proc_free(t_attr_filter_proc *x);
t_max_err attr_filter_proc_filter(t_attr_filter_proc *x, symbol *s, t_atom_long count, atom *atoms,
                                  void *obj, void *attr);
t_max_err attr_filter_proc_setproc(t_attr_filter_proc *x, method proc);

// Through objects.
void *object_attr_gettarget(void *x, symbol *name);
t_max_err object_attr_dumpout(void *x, symbol *sel);
void object_obex_quickref_extended(void *x, t_atom_long flags, t_atom_long *count, symbol **lines);

// Attributes of attributes and freezing.
t_atom_long object_attr_attr_getlong(void *x, symbol *attrname, symbol *metaname);
t_max_err object_attr_freeze(void *x, symbol *attrname, t_atom_long freeze);
t_max_err object_attr_getvalueof_frozen(void *x, symbol *attrname, t_atom_long frozenonly,
                                        t_atom_long *count, atom **atoms);
t_max_err object_attr_copyfrozenvalue(void *x, symbol *attrname);

// Format-driven conversions with the arguments as a list.
t_max_err atom_setformat_va(t_atom_long *count, atom **atoms, const char *fmt, va_list args);
t_max_err atom_getformat_va(t_atom_long count, const atom *atoms, const char *fmt, va_list args);

// The test class "obex_tester".
void obex_tester_init(void);

TYX_END_DECLS
