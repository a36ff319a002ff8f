// The object box "newobj" (alias "newex"): a box whose text is a class name
// and its arguments. Its text is sent as one message to the new-object
// receiver and the box holds what answers; "p" and "patcher" make a
// subpatcher, a user-interface class replaces the box by a box of that
// class, and a text nothing answers leaves a placeholder.
#pragma once

#include "tyx/dictionary.h"
#include "tyx/dispatch.h"
#include "tyx/jbox.h"
#include "tyx/symbols.h"
#include "tyx/types.h"

struct t_jnewobj {
    t_jbox b;
    t_jrgba *bgcolor; // its own background colour; null while it is white, the default
    char noeval;      // made with "noeval": its text is not evaluated, also when read again
    // A placeholder's copy of what its box dictionary held for the object it
    // could not make ("save", "save2", "patcher", the attribute
    // dictionaries), or the "save" and "save2" messages of an object that
    // cannot write its own: written back as they were read; null otherwise.
    dictionary *kept;
};

namespace tyx::boxes {

// The class is a user-interface box class (its box replaces an object box).
inline bool class_is_ui(const mclass *c) { return c && (c->c_flags & CLASS_FLAG_UIOBJECT); }

// Marks a dictionary the object box made and hands on as read-only, so that
// reading it takes no lock.
inline void dictionary_setreadonly(dictionary *d)
{
    object_method(d, gensym("readonly"), intptr_t(1));
}

} // namespace tyx::boxes

TYX_BEGIN_DECLS

// Makes and registers the class, once; the patcher model's start-up runs it.
void jnewobj_initclass(void);
void *jnewobj_new(symbol *s, t_atom_long argc, atom *argv);
void jnewobj_free(t_jnewobj *x);
// The box text's first atom is "p" or "patcher".
t_atom_long jnewobj_containspatcher(t_jnewobj *x);
// The box text's first atom names, letter case aside, a user-interface box
// class.
t_atom_long jnewobj_containsuiobj(t_jnewobj *x);
void jnewobj_enter(t_jnewobj *x);
void jnewobj_jsave(t_jnewobj *x, dictionary *d);
void jnewobj_postname(t_jnewobj *x, symbol **name);
// The completion names for the typed text: *names is a new array the caller
// frees, or null with *count 0.
void jnewobj_autocompletion_query(t_jnewobj *x, const char *text, t_atom_long *count,
                                  symbol ***names);
// The old text form's arguments (left, top, width, font, text) into the box
// dictionary. 0.
t_max_err jnewobj_stdargs(dictionary *d, symbol *s, t_atom_long argc, atom *argv);

// Restores what the box dictionary keeps of the held object ("save2" and
// the attribute dictionaries).
void jnewobj_restore(t_jnewobj *x, dictionary *d);
void jnewobj_getobjectattributes(t_jnewobj *x, dictionary *d, t_atom_long freeze);
void jnewobj_getattrattributes(t_jnewobj *x, dictionary *d);
void jnewobj_appendobjectattributes(void *obj, dictionary *d, symbol *flag, t_atom_long frozen,
                                    symbol *key);
void jnewobj_appendattrattributes(void *obj, dictionary *d, symbol *flag, t_atom_long frozen,
                                  symbol *key);
// The save, text-entry and completion methods, added by the class set-up.
void jnewobj_addsavemethods(mclass *c);

TYX_END_DECLS
