/* The system menu layer: menus of the application's own, which the menu bar
 * of every window and popup menus show. A menu is passed as a MenuRef,
 * items by their position counted from 1, texts as zero-terminated UTF-8.
 * A menu made here sends "updatemenu" with itself to the object bound to
 * tyx just before it is shown, so that its items can be brought up to date.
 * Main thread only.
 */
#ifndef TYX_SYSMENU_H
#define TYX_SYSMENU_H

#include "tyx/types.h"

TYX_BEGIN_DECLS

typedef struct _sysmenu *MenuRef;

/* ---- menus and the menu bar */

/* A new empty menu with the id and title; null when none can be made. */
MenuRef sysmenu_new(int16_t id, const char *title);
/* Frees the menu (it leaves the menu bar, the submenu list and every item
 * that hung it first). */
void sysmenu_dispose(MenuRef menu);
/* Puts the menu into the menu bar before the menu of the id; 0 appends it
 * (before the Help menu, which stays last); -1 puts it into the submenu
 * list. */
void sysmenu_insert(MenuRef menu, int16_t beforeid);
void sysmenu_insertsubmenu(MenuRef menu);
/* Takes the menu of the id out of the menu bar and the submenu list. */
void sysmenu_delete(int16_t id);
void sysmenu_deletemh(MenuRef menu);
int16_t sysmenu_getid(MenuRef menu);
/* The menu of the id in the menu bar or the submenu list, or null. */
MenuRef sysmenu_menufromid(int16_t id);
/* The Help menu (made on first use, then always the last menu of the bar)
 * into *out: 0, or -1 when out is null. */
int16_t sysmenu_gethelp(MenuRef *out);
/* Sets the menu's font and size and hands the previous ones back through
 * the pointers; answers the previous size. */
uint16_t sysmenu_setfont(MenuRef menu, int16_t *font, uint16_t *size);
/* The title into out (at most 256 bytes with the terminator). */
void sysmenu_gettitle(MenuRef menu, char *out);

/* ---- items by position */

int16_t sysmenu_itemcount(MenuRef menu);
void sysmenu_appendseparator(MenuRef menu);
/* An item with the text as it stands. */
void sysmenu_appendrawitem(MenuRef menu, const char *text);
/* An item: a text of two characters or more whose next-to-last character is
 * "/" and whose first is not a digit stands as it is; otherwise an empty
 * text shows one blank and a text longer than one character that begins
 * with "-" gets a blank in front of it, so that it does not read as a
 * separator. */
void sysmenu_appenditem(MenuRef menu, char *text);
void sysmenu_deleteitem(MenuRef menu, int16_t item);
void sysmenu_deleteallitems(MenuRef menu);
/* Enables the item when enable is not 0, else disables it. */
void sysmenu_setitem(MenuRef menu, int16_t item, int16_t enable);
void sysmenu_checkitem(MenuRef menu, int16_t item, char check);
/* The item's mark character into *mark (not 0 when checked). */
void sysmenu_getcheck(MenuRef menu, int16_t item, int16_t *mark);
/* The item's command key (0: none). */
void sysmenu_setcmd(MenuRef menu, int16_t item, int16_t key);
/* A parsed shortcut: nothing unless enabled is 1; a nonzero glyph sets the
 * item's key glyph, else key is its command key; nonzero modifiers (1
 * shift, 2 option, 4 control) are set too. spare is not read. */
void sysmenu_setshortcut(MenuRef menu, int16_t item, int16_t enabled, t_atom_long key,
                         int16_t modifiers, int16_t spare, int16_t glyph);
/* Sets the item text; nothing when the text is not valid UTF-8. */
void sysmenu_settext(MenuRef menu, int16_t item, const char *text);
/* The item text into out (at most 256 bytes with the terminator); "" for an
 * item without text. */
void sysmenu_gettext(MenuRef menu, int16_t item, char *out);
/* Hangs the submenu on the item and puts it into the submenu list. */
void sysmenu_assignsubmenu(MenuRef menu, int16_t item, MenuRef submenu);
/* Copies count items of from, starting at first, into to after its item
 * after (0: at the top). */
void sysmenu_copyitems(MenuRef from, int16_t first, int16_t count, MenuRef to, int16_t after);
void sysmenu_cmdid_set(MenuRef menu, int16_t item, uint32_t id);

/* ---- items by command id: the first item of the menu bar, its submenus
 * or the submenu list whose command id matches; nothing when none */

void sysmenu_cmdid_settext(uint32_t id, const char *text);
void sysmenu_cmdid_check(uint32_t id, int16_t check);
void sysmenu_cmdid_getcheck(uint32_t id, int16_t *mark);

/* ---- properties and popups */

/* A 4-byte value kept with the menu under the tag. */
void sysmenu_setreference(MenuRef menu, uint32_t tag, t_atom_long value);
/* The value of the tag, 0 when none was set. */
t_atom_long sysmenu_getreference(MenuRef menu, uint32_t tag);
/* Shows the menu as a popup with its top-left corner at the screen point,
 * the item in view: the chosen menu's id in the high 16 bits and the item in
 * the low 16, 0 when nothing was chosen. */
t_atom_long sysmenu_popup(MenuRef menu, int16_t top, int16_t left, int16_t item);
/* The same; the command id of the chosen item, 0 when nothing was chosen. */
uint32_t sysmenu_cmdid_popup(MenuRef menu, int16_t top, int16_t left, int16_t item);

TYX_END_DECLS

#endif
