/* The preferences folder and text preference files: small settings kept as
 * text files of messages to the application-options object `tyx`, one message
 * a line ("tyx setdialogpath ab "System:/a b";"). Reading a file applies only
 * the lines its owner declared as its settings; every other line is refused
 * with a console warning.
 */
#ifndef TYX_TEXTPREFS_H
#define TYX_TEXTPREFS_H

#include "tyx/binbuf.h"
#include "tyx/types.h"

TYX_BEGIN_DECLS

/* The preferences folder, "<name> Folder" in the user's configuration folder
 * (name null or empty: the product's name), made when create is nonzero.
 * 0, or -1 when it is missing (and not made) or cannot be made. */
int16_t preferences_path(const char *name, int16_t create, int16_t *path);
/* The subfolder name of parent: 0, -1 when missing and not made, or the
 * creation's error. */
int16_t preferences_subpath(const char *name, int16_t parent, int16_t create, int16_t *path);

/* Applies the file of the preferences folder (path must be 0; any other path
 * reads nothing and answers 0). A file that cannot be read: -1, or with
 * fallback nonzero the answer of textpreferences_default. */
int16_t textpreferences_read(const char *filename, int16_t path, int16_t fallback);
/* No longer supported: reports it and answers -1. */
int16_t textpreferences_default(void);

/* A new binbuf to collect lines in. */
t_binbuf *textpreferences_open(void);
/* One line: "tyx", the atoms of the letters ("l" long, "f" double, "s"
 * symbol, "o" object), a semicolon. */
void textpreferences_add(t_binbuf *b, const char *types, ...);
/* The same without "tyx" in front. */
void textpreferences_addraw(t_binbuf *b, const char *types, ...);
/* "tyx" "setoption", the atoms, a semicolon. */
void textpreferences_addoption(t_binbuf *b, const char *types, ...);
/* "tyx", the name, the four values (each taken as 16 bits) as longs. */
void textpreferences_addrect(t_binbuf *b, const char *name, t_atom_long v1, t_atom_long v2,
                             t_atom_long v3, t_atom_long v4);
/* Writes the lines as the whole of the text file `filename` of the folder and
 * frees the binbuf: 0, or the error of creating the file (nothing written). */
int16_t textpreferences_close(t_binbuf *b, const char *filename, int16_t path);

/* Recent files: nothing is added in this edition. */
void recent_add(const char *name, int16_t path, t_fourcc type);

TYX_END_DECLS

#endif
