// The preferences store's side that plug-ins do not reach: the float
// accessors, the JSON save and restore of an object's saved attributes
// (which the object defaults reuse), the start-up and shut-down steps, the
// built-in preferences of the `tyx` class, and the on/off bindings.
#pragma once

#include "tyx/dictionary.h"
#include "tyx/preferences.h"
#include "tyx/types.h"

// The file of the `tyx` object's saved preferences and its section.
#define PREFERENCES_FILENAME "tyxpreferences.tyxpref"

TYX_BEGIN_DECLS

double preferences_getfloat(const char *name);
void preferences_setfloat(const char *name, float value);

// Writes x's saved attributes (those whose "save" is nonzero; all of them
// with flags 1; with flags 2 only those that differ from the class
// prototype's value) as {section: {name: value ...}} to filename in path,
// as JSON: 0, or the error, posted as "error %d writing %s".
t_max_err preferences_savefile(void *x, symbol *section, const char *filename, int16_t path,
                               t_atom_long flags);
// Reads filename in path and sets x's attribute of each key of its section
// (an attribute of the key's name is made, "instanceattr" 1, when x has
// none): 0 with the file dictionary and the section handed back (the caller
// frees the file dictionary; either out may be null, then it is freed here),
// -1 when the file is missing, cannot be read, is no JSON object, or has no
// such section. A file that exists but cannot be used gets one console
// warning, and *damaged (when given) is set.
t_max_err preferences_restore(void *x, const char *filename, symbol *section, int16_t path,
                              dictionary **file, dictionary **sectiondict, char *damaged);

// Start-up: restores "tyxpreferences.tyxpref" into the `tyx` object (the
// defaults when it cannot), keeping the file's section for
// preferences_getatomforkey. Shut-down: writes the file (only when the
// start-up read it or found none) and lets the section go.
void preferences_startup(void);
void preferences_shutdown(void);
// The font and export defaults, with the setting-defaults flag on.
void preferences_defaults(void);
// Adds the built-in preferences to the `tyx` class while it is built.
void preferences_tyxclass(mclass *cls);

// The menu of preference editors: the patchers of the folder
// "preference-editors" (found along the search path on the first call), one
// entry each, shown without suffix and followed by "...", a name holding
// "DSP Status" left out (menu and command are the interface's t_jmenu and
// _jcommand). A chosen entry's file opens once.
void prefeditors_enumerate(void *menu, void *command);
void prefeditors_fromcmd(t_atom_long command);

TYX_END_DECLS

namespace tyx::prefs {

// Where an on/off preference keeps its value: a char, or a 32-bit flag
// shared with a lower layer; and what is told of a change.
struct option_binding {
    char *c = nullptr;
    int32_t *i = nullptr;
    void (*notifier)(void *attr, t_atom_long value) = nullptr;
};
// An on/off preference of the class (or, cls null, of the `tyx` object)
// over a binding.
void *define_option(mclass *cls, const char *name, const char *label, const char *category,
                    const option_binding &binding, t_atom_long flags);
// The properties every preference carries.
void set_properties(mclass *cls, void *x, const char *name, const char *label, const char *style,
                    const char *category, t_atom_long flags);

// JSON files of any folder: d written to filename in path, or read from it
// into a new dictionary (the caller frees it). 0 or an error; a file that is
// no JSON object reads as an error.
t_max_err write_dictionary(dictionary *d, const char *filename, int16_t path);
t_max_err read_dictionary(const char *filename, int16_t path, dictionary **d);

// Whether the setting-defaults flag is on (the font setters then leave the
// drawing layer alone).
bool setting_defaults();

// The answers the Preferences window asks of the `tyx` class
// ("inspector_title", "inspector_rect", "inspector_customize",
// "inspector_clueclass", "inspector_fontattr"), added while it is built.
void add_inspector_methods(mclass *cls);

// Each file's state put back (the shell's shut-down).
void define_putback();
void builtin_putback();
void file_putback();
void editors_putback();

} // namespace tyx::prefs
