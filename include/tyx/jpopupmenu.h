/* Popup menus for boxes, views and plug-ins. A menu holds items (each with a
 * nonzero id and a UTF-8 text), submenus, separators and section headers,
 * and may have colours and a font of its own. Showing a menu runs a modal
 * menu loop on the main thread and answers the id of the chosen item, or 0
 * when the menu closed without a choice.
 */
#ifndef TYX_JPOPUPMENU_H
#define TYX_JPOPUPMENU_H

#include "tyx/jfont.h"
#include "tyx/jgeometry.h"
#include "tyx/jsurface.h"
#include "tyx/types.h"

TYX_BEGIN_DECLS

typedef struct _jpopupmenu t_jpopupmenu;

/* A new empty menu, owned by the caller. */
t_jpopupmenu *jpopupmenu_create(void);
/* Frees the menu (null does nothing). */
void jpopupmenu_destroy(t_jpopupmenu *menu);
/* Removes every item; colours and font stay. */
void jpopupmenu_clear(t_jpopupmenu *menu);
/* The item text, background, highlighted text and highlighted background
 * colours. */
void jpopupmenu_setcolors(t_jpopupmenu *menu, t_jrgba text, t_jrgba background,
                          t_jrgba highlightedtext, t_jrgba highlightedbackground);
/* The font of the items; the caller keeps the font. */
void jpopupmenu_setfont(t_jpopupmenu *menu, t_jfont *font);
/* An item: active when disabled is 0, ticked when checked is not 0, its text
 * in the colour given (null: the menu's), with the surface's image as its
 * icon (null: none). */
void jpopupmenu_additem(t_jpopupmenu *menu, int itemid, const char *utf8text, t_jrgba *textcolor,
                        int checked, int disabled, t_jsurface *icon);
/* A submenu item; the submenu's items are copied now. */
void jpopupmenu_addsubmenu(t_jpopupmenu *menu, const char *utf8name, t_jpopupmenu *submenu,
                           int disabled);
void jpopupmenu_addseperator(t_jpopupmenu *menu);
/* Owner-drawn items are not offered: nothing is added. */
void jpopupmenu_addownerdrawitem(t_jpopupmenu *menu, int itemid, object *owner);
/* Shows the menu with its top-left corner at the screen point (each
 * coordinate truncated), the item of the id in view (0: none). */
t_atom_long jpopupmenu_popup(t_jpopupmenu *menu, t_pt screen, int defitemid);
/* Shows the menu against the box's rectangle in the view: below it when it
 * fits there, else above. */
t_atom_long jpopupmenu_popup_nearbox(t_jpopupmenu *menu, object *box, object *view, int defitemid);

TYX_END_DECLS

#endif
