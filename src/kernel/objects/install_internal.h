// The install stack of the older class interface: the calls the loader, the
// built-in classes and the tests use, which plug-ins do not reach. Each
// c_setup (or obj_new) pushes one record; c_install always pops it.
#pragma once

#include "tyx/install.h"

TYX_BEGIN_DECLS

// Opens the installation of a class: newmess is the caller's constructor
// entry (its selector the class name), which setup fills and the install
// copies; path and filename name the file being loaded (0 and null for a
// built-in class).
void c_setup(messlist *newmess, symbol *classname, int16_t path, symbol *filename);
// Sets up a class without a constructor: name (and file name), free
// function, size, the short-header and no-leftmost-inlet flags; the other
// fields are cleared.
void c_new(const char *name, method freefun, t_atom_long size, int16_t tiny, int16_t noinlet);
// addmess with the selector as a symbol.
void c_addmess(method f, symbol *s, int16_t type, ...);
// "list" and "anything", each taking every atom.
void addlist(method f);
void addanything(method f);
// The name the loader was asked for becomes an alias when, without its
// plug-in suffix, it is not the class's name.
void check_alias(symbol *asked, symbol *classname);
// Finishes the class being installed: builds its record and message list,
// stores the list in the holder (the argument, else setup's), registers it in
// "box" or "nobox" with its aliases. The class, or null when it was refused or
// none was made.
mclass *c_install(messlist **holder);
// The instance of a built-in class whose holder is filled on first use: when
// the holder is empty the set-up function runs (called with 0) inside an
// install of its own; null when the class was refused. box_obj_new makes the
// class a box class.
void *obj_new(messlist **holder, void (*setupfn)(void *));
void *box_obj_new(messlist **holder, void (*setupfn)(void *));

// The class name of the install in progress, null when none.
symbol *install_classname(void);
// While a class is being installed: the file being loaded and its path id
// (null and 0 for a built-in class); false outside any install.
bool install_loadingfile(symbol **filename, int16_t *path);
// How many installs are open (0 outside class definition).
t_atom_long install_depth(void);

TYX_END_DECLS
