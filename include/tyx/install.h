/* The older class install interface. A class is defined by a set-up call that
 * names its constructor, destructor and instance size, one call per method,
 * and an install that builds its class record and message list in one go and
 * registers it. While a plug-in's "main" runs, the loader has opened the
 * install and finishes it afterwards; main calls setup and the add calls.
 *
 * The holder is the plug-in's variable for its class: after the install it
 * holds the class's message list, whose first entry names the class; pass
 * its contents to newobject to make an instance.
 *
 * Lists of type codes end with 0.
 */
#ifndef TYX_INSTALL_H
#define TYX_INSTALL_H

#include "tyx/types.h"

TYX_BEGIN_DECLS

/* Sets the class up: constructor, free function (or null), instance size and
 * up to 6 constructor argument types. A non-null menu function refuses the
 * class (old user-interface objects are not supported). */
void setup(messlist **holder, method ctor, method freefun, t_atom_long size, method menufun,
           int16_t type, ...);
/* Adds a method for the selector with up to 7 argument types. */
void addmess(method f, const char *name, int16_t type, ...);
/* "bang", "int" (a long), "float" (a double). */
void addbang(method f);
void addint(method f);
void addfloat(method f);
/* "in1" to "in9" (a long) and "ft1" to "ft9" (a double) for inlet n; an n
 * outside 1 to 9 is reported and taken as 1. */
void addinx(method f, int16_t n);
void addftx(method f, int16_t n);
/* Another name for the class being installed. */
void alias(const char *name);
/* Sets the class name, and the file name (the class name when null), of the
 * class being installed. */
void class_setname(const char *name, const char *filename);
/* Given a word that points at a class (a holder's contents, an object's
 * message-list header), marks that class as having no leftmost inlet. */
void class_noinlet(void *classref);
/* A new instance of the class of the message list (a holder's contents), its
 * fields after the header zeroed; null for a null list or when out of
 * memory. */
void *newobject(void *maker);

TYX_END_DECLS

#endif
