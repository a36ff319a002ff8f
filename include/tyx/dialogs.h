/* Open, save and choose-folder dialogs, and the one-shot settings of the next
 * dialog. A type list filters what the open dialog shows and names the kinds
 * the save dialog offers; a count of 0 means every type. Dialogs are modal and
 * run on the main thread; without a display they answer as cancelled.
 */
#ifndef TYX_DIALOGS_H
#define TYX_DIALOGS_H

#include "tyx/types.h"

TYX_BEGIN_DECLS

/* The open dialog: 0 with the chosen file's name, folder and type, nonzero
 * when cancelled. */
int16_t open_dialog(char *name, int16_t *path, t_fourcc *type, const t_fourcc *types,
                    int16_t ntypes);
/* The save dialog offering the kinds of the types (none: as saveas_dialog
 * without a type choice); name is the default in and the typed name out. */
int16_t saveasdialog_extended(char *name, int16_t *path, t_fourcc *type, const t_fourcc *types,
                              int16_t ntypes);
/* The save dialog for a patcher: with binary, "tyxb" and "TEXT" are offered
 * ("tyxb" first chosen when *binary is nonzero) and *binary is set to 2 when
 * "tyxb" was chosen, else 0; without, "TEXT" only. 0 saved, 1 cancelled. */
int16_t saveas_dialog(char *name, int16_t *path, int16_t *binary);
/* The choose-folder dialog: 0 with the folder, nonzero when cancelled. */
int16_t getfolder(int16_t *path);

/* The starting folder of the next save dialog: set only when force is
 * nonzero or the application's "setdlgtofilepath" option is on. */
void saveasdialog_pathset(int16_t path, int16_t force);
/* Texts of every following dialog of the kind, until replaced; each returns
 * its copy. */
char *open_promptset(const char *s);
char *saveas_promptset(const char *s);
char *open_messageset(const char *s);
char *saveas_messageset(const char *s);
/* Whether the save dialog keeps the typed suffix in step with the chosen
 * kind (kept until changed), and the kind first chosen in the next save
 * dialog; each returns the value. */
int16_t saveas_autoextension(int16_t flag);
t_fourcc saveas_setselectedtype(t_fourcc type);
/* The four-character key under which the dialogs remember their last folder;
 * returns it. */
t_fourcc dialog_setkey(t_fourcc key);

TYX_END_DECLS

#endif
