// The font panel: one object, class "fontpanel" ("nobox"), that keeps the
// objects whose font the user edits (boxes, or windows that edit their own
// font), follows the window that has the focus, shows their common font in
// the font chooser and applies what the user picks there to every target, as
// one undoable step when they are boxes of a patcher. It keeps the recent and
// favourite font lists too, "recentfonts.tyxfonts" and
// "favoritefonts.tyxfonts" of the preferences folder.
//
// The chooser stands for the system's font panel: a floating window of our
// own (installed families, size, bold, italic, colour) that sets the options
// object's "fontpanelfontname", "fontpanelfontsize", "fontpanelfontface" and
// "fontpanelfontcolor", as the platform's event handler would; it sets the
// colour itself, so no colour is read back out of any event. Without a
// display there is no chooser. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "tyx/dictionary.h"
#include "tyx/jgeometry.h"
#include "tyx/types.h"

TYX_BEGIN_DECLS

// The instance, made (with its class) on first use.
void *fontpanel_getinstance(void);
// Whether the chooser is shown.
t_atom_long fontpanel_isvisible(void);
// Writes both font lists (at quit).
void fontpanel_shutdown(void);
// Gives a window class the client attributes ("fonttarget", "fontname",
// "fontface", "fontsize", "fontcolor", "fontpanel_isclientwindow") and the
// commands "showfontpanel" and "hidefontpanel".
void fontpanel_clientwindow_initclass(mclass *c);
// Sets a client window's font; when the panel's one target is the window,
// the chooser follows.
void fontpanel_clientwindow_setfontinfo(object *window, symbol *name, double size, char face);
void fontpanel_clientwindow_getfontinfo(object *window, symbol **name, double *size, char *face);
// The font lists: names in the order first added, each once.
dictionary *fontpanel_getrecent(void);
dictionary *fontpanel_getfavorites(void);
void fontpanel_addrecent(symbol *name);
void fontpanel_addfavorite(symbol *name);

TYX_END_DECLS

namespace tyx::shell {

// The common font of the targets: the first one's, with mixed bits 1 (name),
// 2 (face), 4 (size) for the others that differ.
struct fontpanel_font {
    symbol *name = nullptr;
    char face = 0;
    float size = 0;
    t_jrgba color = {0, 0, 0, 1};
    int mixed = 0;
};
fontpanel_font fontpanel_commonfont();
std::vector<object *> fontpanel_targets();
object *fontpanel_view();
// The chooser follows a client window when it is the panel's one target.
void fontpanel_followclient(object *window);

// The chooser (chooser.cpp): shown or hidden, whether it shows, and what it
// shows: a font, or no selection.
void chooser_setvisible(bool visible);
bool chooser_isvisible();
void chooser_showfont(symbol *name, double size, char face, const t_jrgba &color);
void chooser_shownone();
// What it shows, for the tests: the family ("" for no selection) and size.
struct chooser_state {
    std::string family;
    double size;
    char face;
};
chooser_state chooser_shown();
// What the user picks in it (a family, a size, bold and italic, a colour):
// the options object's attributes, as the platform's panel sets them.
void chooser_pickfamily(const char *family);
void chooser_picksize(double size);
void chooser_pickface(char face);
void chooser_pickcolor(const t_jrgba &color);
// Picks made in the window's own controls (a family row selected, a size
// typed), for the tests.
void chooser_userpicks(const char *family, double size);
void chooser_putback();

// The instance and its class back as the process began.
void fontpanel_putback();

} // namespace tyx::shell
