// The object defaults: one object of class "defaults", bound to "defs",
// whose attributes are the application-wide default values of selected
// attributes of box classes, each named "<class>_<attribute>". Class
// attributes that carry "defaultname" register when their class's prototype
// is built; definition files "*.tyxdefines" of the folder
// "default-definitions" add entries at start-up; "defaults.tyxdefaults" in the
// preferences folder keeps the changed values (only those that differ from
// their factory value). Before a value changes the object tells its clients
// "defaultvaluechanged" (every patcher is one), and the boxes that still
// hold the old default follow.
#pragma once

#include "tyx/jgeometry.h"
#include "tyx/types.h"

// The saved file and its section.
#define DEFAULTS_FILENAME "defaults.tyxdefaults"

TYX_BEGIN_DECLS

// The defaults object, made (with its class) on first use; null when it
// cannot be made.
void *defaults_getinstance(void);
// Registers a class attribute that carries "defaultname" (the class
// prototype builder calls it).
void defaults_register(mclass *cls, void *attr);
// 0 and the first atom of the entry of the class and attribute ("newex" is
// looked up as "newobj"), -1 when there is no entry or it holds no value.
t_max_err defaults_getatom(symbol *classname, symbol *attrname, atom *value);
// 0 and the entry's value for x's class (allocated as the attribute
// protocol does: *atoms null or *count too small gets a new array, *alloc
// then 1), -1 when there is none.
t_max_err defaults_attr_getvalueof(void *x, symbol *attrname, t_atom_long *count, atom **atoms,
                                   char *alloc);
// 1 when x's value of attrname equals the entry's (count and every atom).
t_atom_long defaults_comparevalue(void *x, symbol *attrname);
// 1 when the entry holds four atoms, each equal to the colour's component
// taken at single precision.
t_atom_long defaults_comparecolor(void *x, symbol *attrname, const t_jrgba *color);

// Start-up: the object, the hooks the kernel and the patcher model call,
// the definition files. The saved values are read by their own step, in
// the application only; the shut-down writes them back (when that step ran
// and something changed).
void defaults_init(void);
void defaults_startup(void);
// The entries of the definition files of a folder (the JSON files and
// those named "*.tyxdefines"); a file or an element that cannot be read is
// passed over.
void defaults_readdefinitions(int16_t folder);
void defaults_restoresaved(void);
void defaults_shutdown(void);

TYX_END_DECLS

// The shell's shut-down: the object, its class and the hooks go.
void defaults_putback();
