// Watchpoints ("wiretap"): one on a patch cord's connection records every
// message that passes it (the last message, a count and a ring of the atoms
// seen, "history"), or marks the connection for the message debugger to
// stop at. Each watchpoint has a number from 1 to 1000 (0 once all are
// taken), shown in its cord's badge and in the Watchpoints window.
//
// Recording runs on whatever thread sends the message (main or timer) while
// the window reads on the main thread: each watchpoint's mutex is taken by
// the recording and by every reader of its last message, count and history
// (the wiretap_* readers below; the history_* calls themselves take none).
// Making, removing and the watchpoint list are main-thread only.
#pragma once

#include <mutex>

#include "tyx/types.h"

namespace tyx::tablewindows {

// ---- the history (history.cpp): a ring of atoms, the oldest overwritten.

struct t_history {
    object ob;
    t_atom_long capacity; // atoms: 2048 unless another positive one is asked for
    t_atom_long start;    // the oldest atom once the ring is full, else 0
    t_atom_long count;    // atoms held, at most the capacity
    atom *atoms;          // capacity atoms, owned
};

void history_initclass();
t_history *history_new(t_atom_long capacity);
t_atom_long history_getcount(t_history *h);
void history_clear(t_history *h);
void history_append(t_history *h, t_atom_long argc, const atom *argv);
void history_appendatom(t_history *h, const atom *a);
// 0 = the oldest: 0, or -1 (nothing copied) outside 0 .. count - 1.
t_max_err history_getatom(t_history *h, t_atom_long index, atom *out);
// Up to n atoms before the newest, newest first (n 0 is 3, at most 16), as
// text into at most size bytes; empty with one atom or none.
void history_textrecent(t_history *h, t_atom_long n, t_atom_long size, char *text);
// Every atom, oldest first (the two runs of a full ring joined by a space):
// into the caller's buffer when *size and *text are given, else a new block
// (sysmem_freeptr) and its size.
t_max_err history_totext(t_history *h, t_atom_long flags, t_atom_long *size, char **text);
// The whole text in a new text editor window titled "Wiretap History (...)".
void history_open(t_history *h, symbol *title);
// The same for a text already made.
void history_showtext(const char *text, symbol *title);

// ---- the watchpoint (wiretap.cpp)

struct t_wiretap {
    object ob;
    symbol *senderclass; // the empty symbol without a sender
    object *patcher;
    object *sender;
    object *destination;
    object *patchline;
    void *outlet;
    t_atom_long id;
    t_atom_long lastcount;
    atom *last; // owned; null before the first message
    void *inlet;
    t_atom_long count;
    t_history *history; // owned
    t_atom_long historyenabled;
    t_atom_long mode; // bit 1 watch, 2 break
    std::mutex *lock; // owned
};

constexpr t_atom_long kWiretapIds = 1000;

// The class "wiretap" and its state (the list, the id table): made anew.
void wiretap_makeclass();
t_wiretap *wiretap_new(void *outlet, object *sender, object *destination, void *inlet,
                       object *patcher, object *patchline, t_atom_long id, t_atom_long mode);
// Takes the monitor off the connection; the cord frees the watchpoint next.
void wiretap_remove(t_wiretap *w);
// Records one message (the kernel's outlet calls it on the sending thread).
void wiretap_monitor(t_wiretap *w, symbol *s, t_atom_long argc, atom *argv);
// Installs the monitor again with the mode, stores it, repaints the cord.
void wiretap_setmode(t_wiretap *w, t_atom_long mode);
t_atom_long wiretap_count();
void wiretap_redraw();
// "removeallwiretaps": nothing in this edition, every watchpoint stays.
void wiretap_removeall();
// The watchpoints in ascending id order: the n-th, or null.
t_wiretap *wiretap_nth(t_atom_long n);
// Whether w is a live watchpoint (a queued call checks before acting).
bool wiretap_islive(const void *w);
// The last message copied out under the lock: its atoms (sysmem, caller
// frees) and count; 0, or -1 when no array could be had.
t_max_err wiretap_getlast(t_wiretap *w, t_atom_long *count, atom **atoms);

// The readers and writers the window uses, each under the watchpoint's lock.
t_atom_long wiretap_getcount(t_wiretap *w);
void wiretap_resetcount(t_wiretap *w);
t_atom_long wiretap_historycount(t_wiretap *w);
void wiretap_clearhistory(t_wiretap *w);
void wiretap_togglehistory(t_wiretap *w);
t_atom_long wiretap_historyenabled(t_wiretap *w);
void wiretap_recenttext(t_wiretap *w, char *text, t_atom_long size);
// The history's whole text in a text editor window (titled by the sender).
void wiretap_openhistory(t_wiretap *w);

// What the Watchpoints window registers: a row for a new watchpoint, a
// redraw of its rows. Unset, nothing.
struct wiretap_window_fns {
    void (*addrow)(t_wiretap *w);
    void (*redraw)();
};
void wiretap_setwindow(const wiretap_window_fns &fns);
// Empties the list and the id table and forgets the window.
void wiretap_statereset();

// The watchpoint family's classes, made the first time one is asked for:
// "wiretap", "history" and the window's classes (tapwindow.cpp).
void wiretap_initclass();
// What the patcher model's class step must still do at start-up: the thing
// of "tapcontroller_show", the preference "tapwindow_rect" (defined before
// the preferences file is read) and the window's calls.
void wiretap_startup();
// Forgets the window and puts the state back (at shut-down).
void wiretap_putback();

// ---- the Watchpoints window (tapwindow.cpp, tapwindow_viewer.cpp)

void tapcontroller_show();
void tapcontroller_redraw();
// The window's owner, its patcher and its viewer box, or null.
object *tapcontroller_get();
object *tapcontroller_patcher();
object *tapcontroller_viewer();
// The viewer's data view, or null.
object *tapviewer_dataview(object *viewer);
// A row for w in the viewer (null: the current one; nothing without one).
void tapviewer_addwiretap(t_wiretap *w, object *viewer);
// The viewer's rows (tapdisplay objects), in their order.
t_atom_long tapviewer_numrows(object *viewer);
void *tapviewer_row(object *viewer, t_atom_long n);
// A row's watchpoint, or null.
t_wiretap *tapdisplay_wiretap(void *row);
void tapviewer_initclass();
void tapdisplay_initclass();
// The stored window rectangle (x, y, width, height).
double *tapwindow_rect();
void tapwindow_putback();

} // namespace tyx::tablewindows
