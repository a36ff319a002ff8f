// The table windows: each a locked patcher holding one client box of a data
// view (the console here; the MIDI Setup, Parameter Objects, File
// Preferences and Watchpoints windows follow the same pattern), the console
// window over the console sink, and the calls that point at an object in its
// patcher. Everything runs on the main thread.
#pragma once

#include <string>
#include <vector>

#include "shell/console/sink_internal.h"
#include "tyx/dictionary.h"
#include "tyx/jbox.h"
#include "tyx/jrgba.h"
#include "tyx/types.h"

namespace tyx::tablewindows {

// ---- the locked-patcher window pattern (pattern.cpp)

// What one table window states of itself.
struct window_spec {
    double rect[4] = {0, 0, 200, 200}; // x, y, width, height
    std::string title;
    double bgcolor[4] = {1, 1, 1, 1};
    std::string toolbarid;
    std::string focusbox; // the client box's scripting name, or empty
    std::string clientclass;
    std::string fontname;
    double fontsize = 12;
    t_atom_long rowheight = 16;
    std::string varname; // the client box's scripting name
};

// The attribute text of the patcher and of the client box, numbers with six
// decimals (the font size with two), the font name quoted.
std::string window_patchertext(const window_spec &spec);
std::string window_clienttext(const window_spec &spec, double width, double height);

// Makes the locked patcher ("nobox") from the spec, attaches the owner to it
// (registering it under a unique name when it has none), and makes the
// client box filling it: the patcher, or null; *client is the box, or null
// when it could not be made (the patcher is made all the same).
object *window_make(object *owner, const window_spec &spec, object **client);
// The first half alone, for a window that writes its patcher's dictionary
// itself: the locked patcher made from it (the dictionary is freed), with the
// owner attached; or null.
object *window_lockedpatcher(object *owner, dictionary *d);
// Shows the patcher and gives its first view to the owner ("owner", and
// "listwindow" 0): the view, or null.
object *window_show(object *owner, object *patcher);
// The second half alone, for an owner with a step of its own between.
object *window_giveview(object *owner, object *patcher);
// The view showing the patcher (its first view), or null: headless none.
object *window_view(object *patcher);
// Takes the view back from an owner that goes before it (one that frees
// itself on its patcher's "free", which comes before the views go): the view
// would call the owner's "patcherview_invis" as it goes.
void window_disown(object *owner, object *patcher);

// The window was closed: the view's rectangle, which becomes the patcher's
// "defrect" too. False when the view gives none.
bool window_closed(object *patcher, object *view, double rect[4]);

// ---- what the client boxes and window objects share (pattern.cpp)

// A client box: a box (its t_jbox first) whose data view is its attribute
// "dv". Its methods for the patcher and the views: the views told to show
// and drop the data view, the box's own notifications, and the container's
// size, which the box either fills from its corner or leaves to the data
// view's autosizing.
t_max_err client_notify(t_jbox *x, symbol *s, symbol *msg, void *sender, void *data);
void client_newpatcherview(t_jbox *x, object *view);
void client_freepatcherview(t_jbox *x, object *view);
t_atom_long client_fillcontainer(t_jbox *x, double cw, double ch, double *width, double *height,
                                 t_atom_long autosizeright, t_atom_long autosizebottom);
t_atom_long client_autosizecontainer(t_jbox *x, double cw, double ch, double *width, double *height,
                                     t_atom_long autosizeright, t_atom_long autosizebottom);
// The client's box class, made from its attribute dictionary with the box
// flags; null when it cannot be made. Registered in "box" (freed when that
// fails).
mclass *client_newclass(const char *name, method mnew, method mfree, size_t size,
                        t_atom_long boxflags);
void client_register(mclass *c);
// Starts the client box from its arguments (the box first in x) and sets its
// attributes from the dictionary; false when the box could not be made, x
// then freed.
bool client_boxstart(t_jbox *x, t_atom_long boxflags, t_atom_long argc, atom *argv, dictionary *d);
// The class of a client's rows, in "nobox": freed by mfree, hearing "notify".
void client_rowclass(const char *name, method mfree, method notify, size_t size);
// A row taken out: out of the data view (when there is one) and the rows,
// then freed.
void client_freerow(object *dv, void *row);
template <class T> void client_droprow(object *dv, std::vector<T *> *rows, T *row)
{
    if (rows)
        for (auto it = rows->begin(); it != rows->end(); ++it)
            if (*it == row) {
                rows->erase(it);
                break;
            }
    client_freerow(dv, row);
}
// A colour attribute's four doubles as a colour, and set from one.
t_jrgba client_rgba(const double c[4]);
void client_setrgba(double c[4], double r, double g, double b, double a);
// The client's data view: made with the box as its client, sized with its
// container at the right and bottom, in the box's font and the row height
// given; null when it cannot be made.
object *client_newdataview(t_jbox *x, double rowheight);
// A column of the client's data view: its name, label and widths; numeric,
// hideable; edited through "<edited>_rowcomponent" and "<edited>_setvalue";
// styled by "textstyle"; hinted by "cellclue"; painted by the client's own
// message.
struct client_column {
    const char *name, *label;
    t_atom_long width, minwidth, maxwidth;
    bool numeric = false, hideable = false;
    const char *edited = nullptr;
    bool styled = false, clued = false;
    const char *painted = nullptr;
};
void client_addcolumn(object *dv, const client_column &column);
// A method the box's class takes as A_CANT.
struct client_method {
    method m;
    const char *name;
};
void client_addmethods(mclass *c, const client_method *methods, size_t count);
template <size_t N> void client_addmethods(mclass *c, const client_method (&methods)[N])
{
    client_addmethods(c, methods, N);
}
// "containersizechange" (filling, or by the data view), "newpatcherview",
// "freepatcherview" and "notify", in that order.
void client_addviewmethods(mclass *c, bool fill);
// A colour attribute of four doubles at the offset ("rgba" style, painted,
// its default), checked by the drawing layer's setter when asked.
void client_colourattr(mclass *c, const char *name, size_t offset, const char *dflt, bool checked);
// The data view attribute "dv", which the user neither reads nor sets.
void client_dvattr(mclass *c, size_t offset);
// "rowheight" (float64) with its default, and the default patching
// rectangle 0 0 200 200.
void client_rowheightattr(mclass *c, size_t offset, const char *dflt);

// A command of a table window: the handler (owner, selector, argc, argv,
// result) and its enabler (owner, selector), for their class's own owner
// type.
struct window_command {
    const char *name;
    method handler;
    method enabler;
};
template <class T, class U>
window_command window_cmd(const char *name,
                          t_max_err (*handler)(T *, symbol *, t_atom_long, atom *, atom *),
                          t_atom_long (*enabler)(U *, symbol *))
{
    return {name, reinterpret_cast<method>(handler), reinterpret_cast<method>(enabler)};
}
// Registers the commands with their enablers; a dispatcher, when given,
// runs each of them.
void window_addcommands(mclass *c, const window_command *commands, size_t count,
                        method dispatcher = nullptr);
template <size_t N>
void window_addcommands(mclass *c, const window_command (&commands)[N], method dispatcher = nullptr)
{
    window_addcommands(c, commands, N, dispatcher);
}
// A command's result: it was handled.
void window_handled(atom *rv);
// The handler of a command that is always handled: its action alone.
template <class T, void (*Action)(T *)>
t_max_err window_action(T *x, symbol *, t_atom_long, atom *, atom *rv)
{
    Action(x);
    window_handled(rv);
    return 0;
}
// The enabler of a command that is always on.
t_atom_long window_always(object *x, symbol *command);
// "updatecommand" answered from the class's own enablers, and "updatecommand"
// registered with it.
t_atom_long window_updatecommand(object *x, symbol *command, t_atom_long *done);
void window_addupdatecommand(mclass *c);
// A table window's spec in the interface's typeface ("system_fontname",
// else "Arial") at 14 points with the given row height.
window_spec window_systemspec(const double rect[4], const char *title, const char *clientclass,
                              t_atom_long rowheight);
// window_make, with a console error when the client box could not be made.
object *window_makeclient(object *owner, const window_spec &spec, object **client);

// ---- the console's viewer (viewer.cpp)

// The box class "tyxviewer". Its data view's rows are the sink's kept rows
// (tyx::console::Row, at stable addresses), named by their address.
void viewer_initclass();
// The viewer, or null.
object *viewer_get();
// The viewer's data view, or null.
object *viewer_dataview(object *viewer = nullptr);
// Hands the batch of new rows to the data view: at 128 rows, or any with
// force.
void viewer_flushrows(object *viewer, bool force);
// How many rows wait in the batch.
size_t viewer_pending(object *viewer = nullptr);
// The row colour of a kind at an even or odd position (the viewer's
// colours), as "getrowcolor" answers it.
t_jrgba viewer_rowcolor(object *viewer, int kind, bool odd);
// Whether a table of the viewer's data view shows (the console's rows then
// leave standard output).
bool viewer_shown(object *viewer = nullptr);
// The object of a row, when it still exists.
object *row_object(const tyx::console::Row *row);
// The text of the rows (null-terminated), as copied and saved: per row the
// non-empty cells of the visible columns joined by ": ", one line each.
std::string viewer_text(object *viewer, void **rows);

// ---- the console (console.cpp, console_commands.cpp)

// The console's font and preferences, defined at start-up before the
// preferences file is read.
void console_startup();
// The viewer's and the console's classes, made the first time one is asked
// for.
void jtyxwindow_initclass();
// The console object, or null.
object *console_get();
object *console_patcher();
// Makes the console when needed and shows its window.
void console_show();
// Writes the column widths, frees the console: 0 when there was none.
t_atom_long console_shutdown();
// The console's font: a size of 0 or less, or a null name, keeps the current
// one; with a console its data view follows.
void console_setfont(object *console, symbol *name, double size);
// The row height of a font: the height of empty text in it, whole, times
// 1.33, whole.
t_atom_long console_rowheight(symbol *name, double size);
// The console's saved values (the preferences read and write them).
struct console_values {
    double rect[4] = {730, 100, 475, 480};
    symbol *fontname = nullptr; // "Arial" once the class is made
    double fontsize = 12;
};
console_values &console_settings();
// The column widths read from "tyxwindow.tyxpref" into a dictionary: 0, or
// an error (bad input is reported, nothing kept).
t_max_err console_readwidths(const char *text, size_t size, dictionary **d);

// The commands on the selected rows, and saving (console_commands.cpp).
void console_addcommands(mclass *c);
t_atom_long console_command_enabled(object *console, symbol *command);
t_atom_long console_command(object *console, symbol *command);
t_atom_long console_saveto(object *console, const char *name, int16_t folder);

// ---- pointing at an object (reveal.cpp): tyx/reveal.h, and

// Flashes the boxes of the objects in a view (at most 256).
void object_tinge(object *view, t_atom_long n, object **objs);
// Reveals objs[0] without bringing a window up, then tinges.
void object_show_ifvisible(t_atom_long n, object **objs);

// ---- start-up and shut-down (tablewindows_init.cpp)

// Registers the console's class set-up into the patcher model and, where
// there is a display, the console window as the console's presenter.
void tablewindows_init();
void tablewindows_putback();

} // namespace tyx::tablewindows
