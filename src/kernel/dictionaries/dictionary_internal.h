// Kernel-private side of the dictionary: its records, the class set-up, the
// calls that serve the system itself, and the hooks through which layers
// above the kernel serve it.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "tyx/dictionary.h"
#include "tyx/linklist.h"
#include "tyx/types.h"

// The key table has the slots of a default hash table: a key's slot is its
// address taken as an unsigned 32-bit number modulo 59, and a slot keeps its
// entries in the order of storing, so that listing the keys gives the order
// a hash table would. A small dictionary has no table yet: its keys are
// found along the entry list, and the table is made when it grows past
// kDictionaryIndexFrom entries. The entries are chained through the table
// and linked into the entry list by elements of their own, so that storing
// allocates only the entry. Both go under the list's lock unless the
// dictionary is read-only.
constexpr int32_t kDictionarySlots = 59;
constexpr int32_t kDictionaryIndexFrom = 12;

struct dictionary_entry {
    object e_ob;
    symbol *key;
    atom value;
    int32_t flags;           // flags & 3: the object value is a reference
    dictionary_entry *chain; // the next entry of the key's slot
    llelem node;             // the entry's element of the entry list
};

struct dictionary {
    object d_ob;
    linklist *entries;        // the entries in the order of storing
    dictionary_entry **slots; // kDictionarySlots chains, or null while small
    uint64_t keybits;         // a bit for each key ever stored, from its address
};

// Entry flags that make an object value a reference.
constexpr int32_t kDictionaryRefFlags = 3;

// Makes and registers "dictionary" and "dictionary_entry" in "nobox"; once.
// The object system's start-up calls it, and so do the first dictionary_new
// and dictionary_entry_new.
void dictionary_initclass(void);
mclass *dictionary_class(void);

// True for an object atom holding a dictionary of this class, whose record
// may be read.
bool atom_holds_dictionary(const atom *a);

// The key's entry, or null.
dictionary_entry *dictionary_findentry(dictionary *d, symbol *key);

// Class destructors.
void dictionary_free(dictionary *d);
dictionary_entry *dictionary_entry_new(symbol *key, const atom *value);
void dictionary_entry_free(dictionary_entry *x);

// Stores the atom under the key with the entry flags: -1 for a null atom or
// when the entry cannot be made or listed, else the key table's result.
t_max_err dictionary_appendatom_flags(dictionary *d, symbol *key, const atom *value,
                                      t_atom_long flags);
// Whether an entry but those of the keys skipped holds an atom that
// dictionary_replaceargs with the marker may replace (in an array too):
// a caller that replaces in every entry asks first, and most dictionaries
// hold none.
bool dictionary_mayreplaceargs(dictionary *d, char marker, symbol *const *skip, int nskip);
// As dictionary_getatoms; convert 0 leaves string values alone.
t_max_err dictionary_getatoms_ext(dictionary *d, symbol *key, t_atom_long convert,
                                  t_atom_long *count, atom **atoms);
// A new dictionary with a copy of every entry, nested values cloned.
dictionary *dictionary_clone(dictionary *d);
// A new dictionary that takes no locks (as after dictionary_readonly), for a
// maker that fills it on its own thread before anyone else sees it; null
// when memory is short.
dictionary *dictionary_new_readonly(void);
// Sets the no-locking flag of the key table and the entry list.
t_max_err dictionary_readonly(dictionary *d, t_atom_long flag);
// Adds the class prototype's entries the dictionary lacks, object defaults
// first; object values are always cloned. 0.
t_max_err dictionary_copyunique_defaults(dictionary *d, mclass *c);
// The value under the key as an atom of the attribute, frozen or not.
t_max_err dictionary_appendattribute_frozen(dictionary *d, symbol *key, symbol *attrname,
                                            t_atom_long frozen, void *obj);
// Sets the attribute from the entry named like it, else from the first entry
// whose values fit it; -1 when none fits.
t_max_err dictionary_applyattributes(dictionary *d, void *obj, symbol *attrname);
// Replaces argument references (the marker and a digit) in the atoms stored
// under the key: 1 when any text changed, else 0. With both outputs given, a
// copy of the atoms as they were, unless nothing changed (then null and 0).
t_atom_long dictionary_replaceargs(dictionary *d, symbol *key, t_atom_long argc, atom *argv,
                                   char marker, t_atom_long keepunresolved, t_atom_long *count,
                                   atom **atoms);

// Text into dictionaries.
dictionary *dictionary_fromtext(const char *text);
dictionary *dictionary_vsprintf(const char *fmt, va_list args);
// The box dictionary of a box text: "tyxclass" newobj and "text" the text.
dictionary *dictionary_fromboxtext(const char *text);
void *newobject_fromboxtext(void *patcher, const char *text);

// Turns a string atom into the symbol of its text, in place. The string
// object is freed unless keep is set (a string held as a reference).
void string_toatom(atom *a, bool keep);

// Hooks of the layers above the kernel; each does nothing until its layer
// registers it at start-up (the kernel README's hook table).
//
// Object defaults (application shell): 0 and the atom when the defaults hold
// a value for the class name and key, else -1.
using dictionary_defaults_query = t_max_err (*)(symbol *classname, symbol *key, atom *value);
void dictionary_setdefaultsquery(dictionary_defaults_query query);
// Debug-value registry (built-in classes): publishes a value under a name,
// the values built by the format ("l": one long). The dictionary publishes
// its instance count as "dictionary_instances".
using dictionary_debug_publish = void (*)(symbol *name, const char *format, ...);
void dictionary_setdebugpublish(dictionary_debug_publish publish);
// The number of dictionaries that exist.
t_atom_long dictionary_instancecount(void);
