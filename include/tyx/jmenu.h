/* The application's commands: every menu entry and toolbar button stands for
 * a named command read from the interface file. A receiver that keeps the
 * state of a command's check mark reports it by the command's name. Main
 * thread only.
 */
#ifndef TYX_JMENU_H
#define TYX_JMENU_H

#include "tyx/types.h"

TYX_BEGIN_DECLS

/* Makes the command, menu and toolbar classes and their tables, once. */
void jmenu_init(void);
/* Stores the check state of the command of the name and checks (state not
 * 0) or unchecks each of its items: 0, or -1 when no command has the name. */
t_atom_long jmenu_command_setstate(symbol *name, int16_t state);

TYX_END_DECLS

#endif
