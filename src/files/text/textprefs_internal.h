// The text preference files' internal half: the owners' lists of the settings
// each file may hold, reading with such a list, the lines as text, the
// recent-files list and the product's preferences name.
#pragma once

#include <cstdint>

#include "tyx/textprefs.h"

// The name of the preferences folder is this name, a space and "Folder".
#define TYX_PREFERENCES_NAME "Tyx"

TYX_BEGIN_DECLS

// The lines as text in a new handle and its size; the binbuf is freed. 0 or -1.
int16_t textpreferences_closetohandle(t_binbuf *b, t_handle *h, t_atom_long *size);

// Recent files. The menu is filled through the menu services (the first call
// reads "recentitems.txt" first); an item is only looked up; saving does
// nothing. The options message "recentfile" (type, path name, time) is read
// and adds nothing.
void recent_enumerate(void *menu, void *command);
void recent_fromcmd(void *item);
void recent_save(void);
void recent_filemessage(void *x, symbol *type, symbol *pathname, t_atom_long time);
t_atom_long recent_count(void);

TYX_END_DECLS

namespace tyx::files {

// Declares a selector that lines of the file may send to `tyx`. A file whose
// owner declared nothing applies no line.
void textpreferences_allow(const char *filename, const char *selector);
// Reads as textpreferences_read, applying only lines whose selector is one of
// the count given (the declared ones are not consulted).
int16_t textpreferences_readallowed(const char *filename, int16_t path, int16_t fallback,
                                    const char *const *selectors, int count);
// The messages of a preference file's text, one call each with the line it
// starts on and its atoms (without the semicolon): lexed, never evaluated. A
// message of more atoms than a binbuf holds is refused with a warning naming
// `label`. Answers the number of messages handed on.
using textpreferences_linefn = void (*)(void *arg, t_atom_long line, int argc, atom *argv);
int textpreferences_lex(const char *label, const char *text, t_atom_long length,
                        textpreferences_linefn fn, void *arg);
// Hands the whole text of the file of the preferences folder to fn: 0, or -1
// when it cannot be read (fn is not called).
int16_t textpreferences_readtext(const char *filename,
                                 void (*fn)(void *arg, const char *text, t_atom_long length),
                                 void *arg);
// Applies the text as the contents of the file `label` (for messages), with
// the selectors given: the core of the reading. Answers the number of lines
// applied.
int textpreferences_apply(const char *label, const char *text, t_atom_long length,
                          const char *const *selectors, int count);

} // namespace tyx::files
