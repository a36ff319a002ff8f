// The box attributes' accessors and the standard box messages, for the class
// set-up. Getters and setters follow the kernel's attribute convention.
#pragma once

#include "tyx/jbox.h"
#include "tyx/types.h"

// Lets the box class set-up attach these functions by address: the accessors go onto attributes
// and the messages onto the class, both as generic method pointers. They are then called through
// those pointers, so a signature changed here must still fit the attribute or message type it is
// registered with. Setters take their values as argc and argv, getters answer through count and
// atoms, and both return 0 for success.
TYX_BEGIN_DECLS

// ---- accessors (jbox_attrs.cpp, jbox_text.cpp)

t_max_err jbox_attr_getnothing(t_jbox *b, void *attr, t_atom_long *count, atom **atoms);
// The plain forms, rect, position and size, write both the presentation and the patching
// rectangle. The forms ending in "field" write one and need attr, whose name tells them which.
t_max_err jbox_attr_setrect(t_jbox *b, void *attr, t_atom_long argc, atom *argv);
t_max_err jbox_attr_setrectfield(t_jbox *b, void *attr, t_atom_long argc, atom *argv);
t_max_err jbox_attr_setposition(t_jbox *b, void *attr, t_atom_long argc, atom *argv);
t_max_err jbox_attr_setpositionfield(t_jbox *b, void *attr, t_atom_long argc, atom *argv);
// Both size setters act only on exactly two values.
t_max_err jbox_attr_setsize(t_jbox *b, void *attr, t_atom_long argc, atom *argv);
t_max_err jbox_attr_setsizefield(t_jbox *b, void *attr, t_atom_long argc, atom *argv);
t_max_err jbox_attr_setpresentation(t_jbox *b, void *attr, t_atom_long argc, atom *argv);
t_max_err jbox_attr_gettyxclass(t_jbox *b, void *attr, t_atom_long *count, atom **atoms);
t_max_err jbox_attr_getobject(t_jbox *b, void *attr, t_atom_long *count, atom **atoms);
// Registered for both nextobject and prevobject, so it depends on attr to know the direction.
t_max_err jbox_attr_getneighbour(t_jbox *b, void *attr, t_atom_long *count, atom **atoms);
t_max_err jbox_attr_setvarname(t_jbox *b, void *attr, t_atom_long argc, atom *argv);
t_max_err jbox_attr_setbackground(t_jbox *b, void *attr, t_atom_long argc, atom *argv);
t_max_err jbox_attr_gettyxfilename(t_jbox *b, void *attr, t_atom_long *count, atom **atoms);
t_max_err jbox_attr_getdescription(t_jbox *b, void *attr, t_atom_long *count, atom **atoms);
t_max_err jbox_attr_getdroprole(t_jbox *b, void *attr, t_atom_long *count, atom **atoms);
// Registered for both numinlets and numoutlets.
t_max_err jbox_attr_getnumports(t_jbox *b, void *attr, t_atom_long *count, atom **atoms);
t_max_err jbox_attr_getoutlettype(t_jbox *b, void *attr, t_atom_long *count, atom **atoms);
t_max_err jbox_attr_sethidden(t_jbox *b, void *attr, t_atom_long argc, atom *argv);
t_max_err jbox_attr_setignoreclick(t_jbox *b, void *attr, t_atom_long argc, atom *argv);
// Registered for both opaque and useimagebuffer.
t_max_err jbox_attr_setflag(t_jbox *b, void *attr, t_atom_long argc, atom *argv);
t_max_err jbox_attr_setcolor(t_jbox *b, void *attr, t_atom_long argc, atom *argv);
t_max_err jbox_attr_gethint(t_jbox *b, void *attr, t_atom_long *count, atom **atoms);
t_max_err jbox_attr_sethint(t_jbox *b, void *attr, t_atom_long argc, atom *argv);
t_max_err jbox_attr_getannotation(t_jbox *b, void *attr, t_atom_long *count, atom **atoms);
t_max_err jbox_attr_setannotation(t_jbox *b, void *attr, t_atom_long argc, atom *argv);
// The font and text colour accessors are attached only to classes flagged for a text field or for
// font attributes.
t_max_err jbox_attr_setfontname(t_jbox *b, void *attr, t_atom_long argc, atom *argv);
t_max_err jbox_attr_setfontface(t_jbox *b, void *attr, t_atom_long argc, atom *argv);
t_max_err jbox_attr_setfontsize(t_jbox *b, void *attr, t_atom_long argc, atom *argv);
t_max_err jbox_attr_gettextcolor(t_jbox *b, void *attr, t_atom_long *count, atom **atoms);
t_max_err jbox_attr_settextcolor(t_jbox *b, void *attr, t_atom_long argc, atom *argv);

// ---- standard messages (jbox_life.cpp, jbox_order.cpp, jbox_ports.cpp, jbox_text.cpp)

void jbox_message(t_jbox *b, symbol *s, t_atom_long argc, atom *argv);
// Registered under three messages, help, reference and openquery.
void jbox_help(t_jbox *b, symbol *s, t_atom_long argc, atom *argv);
// This and jbox_understands are registered as A_GIMMEBACK: the result goes into rv, and the return
// value is the error code.
t_max_err jbox_subpatcher(t_jbox *b, symbol *s, t_atom_long argc, atom *argv, atom *rv);
t_max_err jbox_understands(t_jbox *b, symbol *s, t_atom_long argc, atom *argv, atom *rv);
// From here on the functions are registered as A_CANT and take plain C arguments in place of an
// atom list.
void *jbox_bpupdate(t_jbox *b, symbol *s);
void jbox_boxdump(t_jbox *b);
void jbox_iosetup(t_jbox *b, object *obj);
t_atom_long jbox_orderincrement(t_jbox *b);
t_atom_long jbox_orderdecrement(t_jbox *b);
t_atom_long jbox_bringforward(t_jbox *b);
t_atom_long jbox_sendbackward(t_jbox *b);
t_atom_long jbox_canmoveforward(t_jbox *b);
t_atom_long jbox_canmovebackward(t_jbox *b);
// These last three are added only to classes with a text field.
void jbox_bfont(t_jbox *b, double *size, t_atom_long fontnumber);
void jbox_measuretext(t_jbox *b, symbol *which, t_atom_long *lines, double *ratio);
void jbox_fontfixwidth(t_jbox *b, symbol *which, t_atom_long lines, double *ratio);

TYX_END_DECLS
