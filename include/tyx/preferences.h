/* Preferences: attributes of the application-options object `tyx` (or of
 * a class) that carry the properties "category", "label", "style",
 * "invisible" and "save". Saved preferences are kept in the preferences
 * folder as "tyxpreferences.tyxpref" (JSON), read at start-up and written at
 * shut-down; a preference defined after start-up takes the value the file
 * held for it. Every name is a NUL-terminated string and, unless a class is
 * given, names an attribute of the `tyx` object.
 */
#ifndef TYX_PREFERENCES_H
#define TYX_PREFERENCES_H

#include "tyx/dictionary.h"
#include "tyx/types.h"

TYX_BEGIN_DECLS

/* Flags of the define calls: 1 not shown in the preferences window, 2 not
 * saved. */
#define PREFERENCES_FLAG_INVISIBLE 1
#define PREFERENCES_FLAG_NOSAVE 2

/* A preference of type `type` ("long", "float64", "symbol", "atom", "char"
 * ...) on the `tyx` object; get and set may be null (the attribute then
 * keeps the value). Redefining an existing name hands its current value to
 * set and installs the accessors. Returns the attribute. */
void *preferences_define(const char *name, const char *type, const char *label, const char *style,
                         const char *category, t_atom_long attrflags, method get, method set,
                         t_atom_long flags);
/* An on/off preference bound to the char at option; notifier, when given,
 * is called with (attribute, new value) after each change. */
void *preferences_defineoption(const char *name, const char *label, const char *category,
                               char *option, method notifier, t_atom_long flags);
/* The same as class attributes of cls. */
void *preferences_class_define(mclass *cls, const char *name, const char *type, const char *label,
                               const char *style, const char *category, t_atom_long attrflags,
                               method get, method set, t_atom_long flags);
void *preferences_class_defineoption(mclass *cls, const char *name, const char *label,
                                     const char *category, char *option, method notifier,
                                     t_atom_long flags);

/* Reading and setting by name through the attribute's accessors; a name that
 * is no attribute reads as 0, null or nothing and is not set. */
symbol *preferences_getsym(const char *name);
void preferences_setsym(const char *name, symbol *value);
t_atom_long preferences_getlong(const char *name);
void preferences_setlong(const char *name, t_atom_long value);
char preferences_getchar(const char *name);
void preferences_setchar(const char *name, char value);
/* The value as atoms; *atoms is allocated when null (the caller frees it). */
void preferences_getatoms(const char *name, t_atom_long *count, atom **atoms);
void preferences_setatoms(const char *name, t_atom_long count, atom *atoms);
/* 0 and the value the preferences file held under key when it was read at
 * start-up (one atom); -1 when no file was read or it held no such key. */
t_max_err preferences_getatomforkey(symbol *key, atom *value);

/* Writes d as JSON to filename in the preferences folder (made if needed):
 * 0 or an error. */
t_max_err preferences_writedictionary(dictionary *d, const char *filename);
/* Reads a JSON file of the preferences folder into a new dictionary (the
 * caller frees it): 0, or an error with *d null. */
t_max_err preferences_readdictionary(const char *filename, dictionary **d);

TYX_END_DECLS

#endif
