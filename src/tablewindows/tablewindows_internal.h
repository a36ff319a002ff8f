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
// Shows the patcher and gives its first view to the owner ("owner", and
// "listwindow" 0): the view, or null.
object *window_show(object *owner, object *patcher);
// The second half alone, for an owner with a step of its own between.
object *window_giveview(object *owner, object *patcher);
// The view showing the patcher (its first view), or null: headless none.
object *window_view(object *patcher);

// The window was closed: the view's rectangle, which becomes the patcher's
// "defrect" too. False when the view gives none.
bool window_closed(object *patcher, object *view, double rect[4]);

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
