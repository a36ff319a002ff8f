// The interface layer: loads the interface file at start-up, hands a chosen
// command to dispatch with the front window, brings a menu up to date for the
// front window just before it opens, and keeps the Windows menu. The windows
// it walks are the window layer's, reached through a window list that layer
// registers.
#pragma once

#include <cstdint>

#include "shell/menus/command_internal.h"
#include "shell/menus/jmenu_internal.h"
#include "tyx/sysmenu.h"
#include "tyx/types.h"

// One entry of the Windows menu (class "windowitem").
struct windowitem {
    object ob;
    object *owner; // the window's owner object
    void *data;    // null as made here
};

TYX_BEGIN_DECLS

void interface_init(void);
object *interface_gettopwindow(void);
t_atom_long interface_process(t_atom_long id, object *window);
void interface_setmenus_default(void);
void interface_setmenus_forwindow(object *window, void *menuref);
void interface_listwindows(t_jmenu *menu, _jcommand *command);
void interface_selectwindow_fromcmd(t_atom_long id);
void windowlist_traverse(t_atom_long (*fn)(object *owner, void *data, object *window), void *data);
windowitem *windowitem_new(object *owner, void *data);
void windowitem_makemenutitle(windowitem *x, char *out);
t_atom_long windowitem_comparetitles(windowitem *a, windowitem *b);
void windowlist_hidesubwindows(void);
// A command event of the command id, handled as a chosen menu command.
void SendCommandProcessEvent(uint32_t command);
// Sends "refresh" to every window object, the last top-level window first.
void tyx_refreshall(void);
// The state of the debugging probe: the item of "probeenable" shows its
// alternate label while it is on.
void probe_enable(t_atom_long on);
t_atom_long probe_enabled(void);

TYX_END_DECLS

namespace tyx::shell {

// The windows, as the window layer keeps them. Each hook may be null, which
// takes the default noted. Waiting: the window layer registers its own
// (jwind_gettopwindow, jwind_canclose ...); until then the defaults reach
// the window objects through the "jwind" class's methods "withnativehandle"
// and "iterate" and its attribute "hasclose", and find none while that class
// does not exist.
struct window_list {
    // The window object of the frontmost visible document window, or null.
    // Default: the frontmost desktop window the toolkit shows, through
    // "withnativehandle".
    object *(*front)();
    // The topmost window object. Default: the front one.
    object *(*top)();
    // Whether the window has a close button. Default: its "hasclose".
    bool (*canclose)(object *window);
    // Calls fn for each window object with an owner, the last top-level
    // window first, until fn answers nonzero (that answer). Default:
    // "iterate".
    t_atom_long (*traverse)(t_atom_long (*fn)(object *owner, void *data, object *window),
                            void *data);
};
// Registers the list (null: the defaults); returns the one replaced.
const window_list *set_window_list(const window_list *list);

// The key of a command typed in a window: the command of the menu bar whose
// shortcut it is (the key's character or the delete key, the command key
// held, shift, option and control as the shortcut says), dispatched for the
// window when its item is enabled once its menus were brought up to date:
// true when a command was dispatched. The window's key handler calls it.
bool interface_keycommand(int16_t key, bool deletekey, int16_t modifiers, object *window);

// Sends a message without arguments to a window or an owner as its class
// takes it: raw to a method of code ("bringtofront"), typed to a message
// ("minimize", "refresh").
void send_plain(object *x, symbol *s);

// What interface_init registers whether or not an interface file is read:
// the snap-to-grid flag's binding, the handler of the menus' command events
// and the file layer's menu services.
void interface_bind();

// The layer put back: the window list and its items, the hooks.
void interface_putback();

} // namespace tyx::shell
