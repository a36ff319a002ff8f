// The legacy font tables beyond the plug-in interface: their start-up, the
// "fontinfo" message's addition, the size scale the options set, the
// preference hook, and the platform's answers for names the tables lack.
#pragma once

#include "tyx/fontinfo.h"

TYX_BEGIN_DECLS

typedef struct _fontinfo_entry {
    symbol *name;   // the empty symbol in a new entry
    int16_t number; // -1 in a new entry
} t_fontinfo_entry;

// Builds the tables once (numbers 0 to 315, 12077 and 3 "Geneva").
void fontinfo_init(void);
// Maps the number to the name and the lower-cased name to the number,
// replacing what either stood for; the options message "fontinfo".
t_max_err fontinfo_add(void *x, t_atom_long number, symbol *name);
// The options messages "fontinfomake" and "fontinfomakecode": nothing.
t_max_err fontinfo_makefile(void *x, symbol *s);
t_max_err fontinfo_makecode(void *x, symbol *s);
// Installed families not in the tables get numbers from 1024 in the order
// of the installed list; these answer them (the empty symbol, 0: none).
symbol *fontinfo_getname_altura(short number);
short fontinfo_getnumber_altura(symbol *name);
symbol *fontinfo_lowersym(symbol *s);
// The "importfontscale" option (1 at start-up).
void fontinfo_setimportfontscale(double scale);
double fontinfo_getimportfontscale(void);
// Where "checkencoding" is read; unset: on.
typedef t_atom_long (*fontinfo_checkencoding_fn)(void);
void fontinfo_setcheckencoding(fontinfo_checkencoding_fn fn);

TYX_END_DECLS

void fontinfo_putback();
