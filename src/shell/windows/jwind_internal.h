// The window object "jwind" ("nobox"): one top-level window bound to the one
// owner it shows (a patcher view, a text editor, any object that answers the
// owner protocol). The owner gives the content, title, dirty state, file and
// background and decides what closing and saving mean; the window object
// carries the owner's changes to the window and the window's events back to
// the owner. Without a display a window object has no window: it is made
// and answers its owner, and nothing reaches the desktop.
#pragma once

#include "tyx/jgeometry.h"
#include "tyx/qelem.h"
#include "tyx/types.h"
#include "tyx/windows.h"

namespace tyx::shell {
class TyxTopLevelWindow;
} // namespace tyx::shell

// The pending flags the legacy "window" words collect before "exec".
constexpr int kJwindPendingFlags = 20;

struct _jwind {
    object ob;
    void *obex;
    tyx::shell::TyxTopLevelWindow *window; // owned; null without a display
    object *assoc;                         // the owner; not owned, never null
    t_atom_long refcount;                  // "retain"/"imbed" less "release"/"unimbed"
    symbol *pendingflags[kJwindPendingFlags];
    atom pendingrect[4]; // left, top, width, height of a pending "size"
    t_atom_long pendingflagcount;
    qelem *repaint; // one repaint of the whole window
    char sizepending;
    char hasmenu;
    char active; // 1 while its window is the active top-level window
};

// The bits of the window's style word (our own field, never the toolkit's
// flags: there 0x400 and 0x800 mean other things).
enum {
    JWIND_STYLE_GROW = 0x10,
    JWIND_STYLE_MINIMIZE = 0x20,
    JWIND_STYLE_ZOOM = 0x40,
    JWIND_STYLE_CLOSE = 0x80,
    JWIND_STYLE_FLOAT = 0x400,
    JWIND_STYLE_PLAIN = 0x800
};

TYX_BEGIN_DECLS

// The class, once (the patcher model's class set-up runs it in its order).
void jwind_initclass(void);

// The toolkit's list of top-level windows (tyx/windows.h): jwind_getcount,
// jwind_getat, jwind_getactive.
// "Untitled1", "Untitled2" ... for the whole run of the process.
symbol *jwind_nextuntitled(void);
// Hides every temporary desktop window (menus, tips).
void jwind_close_temporaries(void);
// "All Windows Active": clicks bring windows to the front only while the
// lock is 0; every owner is told "invalidatetoolbar".
void jwind_setactivelock(t_atom_long lock);
void jwind_setlockactivewindow(t_atom_long flag);
t_atom_long jwind_getlockactivewindow(void);
t_atom_long jwind_canclose(t_jwind *x);
// The stacking order, topmost first.
t_jwind *jwind_gettopwindow(void);
t_jwind *jwind_getbottomwindow(void);
t_jwind *jwind_getnext(t_jwind *x);
t_jwind *jwind_getprev(t_jwind *x);
t_jwind *jwind_fromsyswind(void *syswind);

TYX_END_DECLS

namespace tyx::shell {

// The sequences of the window object (jwind_close.cpp): 0 when the window
// went away or was hidden (close) or saved, -1 when refused or cancelled.
t_atom_long jwind_close(t_jwind *x);
t_atom_long jwind_closeall();
t_atom_long jwind_save(t_jwind *x);
t_atom_long jwind_saveas(t_jwind *x);

// The legacy "window" message and its words, and the window's state written
// back in them (jwind_legacy.cpp).
void jwind_addlegacymethods(mclass *c);
void jwind_window(t_jwind *x, symbol *s, t_atom_long argc, atom *argv);
void jwind_savewindow(t_jwind *x, void *binbuf, symbol *name);

// The attributes (jwind_attrs.cpp), added in their order.
void jwind_addattributes(mclass *c);

// The style word of the window, 0 without one.
long jwind_style(const t_jwind *x);

// The stacking list (jwind_list.cpp): a window object comes in at the bottom
// when made, goes to the top when its window is brought to the front or
// becomes active, and leaves when freed. The window system of this platform
// gives no stacking order of its own windows.
void stacking_add(t_jwind *x);
void stacking_remove(t_jwind *x);
void stacking_totop(t_jwind *x);
void stacking_tobottom(t_jwind *x);
// x directly behind other.
void stacking_behind(t_jwind *x, t_jwind *other);
// The class's record back as the process began (the untitled counter runs
// on for the whole process).
void jwind_putback();

// The windows' start-up, in the shell's own step: what the patcher model
// gets of them (the window class's set-up, untitled names, the box editor).
// The shut-down puts back what the windows keep and their hooks.
void windows_init();
void windows_putback();

// The window's active state as the toolkit reports it.
void jwind_activated(t_jwind *x, bool active);
// Whether there is a display to put windows on.
bool jwind_hasdisplay();

} // namespace tyx::shell
