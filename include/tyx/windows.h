/* Windows and the text dialog: the application's window objects in the
 * toolkit's list of top-level windows, and a modal question asking for one
 * line of text. Main thread only.
 */
#ifndef TYX_WINDOWS_H
#define TYX_WINDOWS_H

#include "tyx/types.h"

TYX_BEGIN_DECLS

/* A window object (class "jwind"): one window and the object it shows. */
typedef struct _jwind t_jwind;

/* The number of entries in the list of top-level windows (windows of other
 * kinds, such as alerts, count too). */
t_atom_long jwind_getcount(void);
/* The window object of entry i, or null when that entry is not a window
 * object's window or i is out of range. */
t_jwind *jwind_getat(t_atom_long i);
/* The window object of the active window, or null. */
t_jwind *jwind_getactive(void);

/* Asks for a line of text under the message, starting with initial: 1 for
 * OK, with *text the UTF-8 text (held until the next call, not to be
 * freed); 0 for Cancel, with *text null. The third argument is not read.
 * Without a display it answers 0. */
t_atom_long jdialog_showtext(const char *message, const char *initial, t_atom_long ignored,
                             char **text);

TYX_END_DECLS

#endif
