// What a patcher answers about its boxes and cords, and how it rearranges
// them: walks over boxes and subpatchers, edit permission, filters of box
// lists, the box under a point, the span of boxes, arrangement messages and
// scaling, and the patcher's small answers. Boxes and cords are named by
// references (patcher_marks.h); a reference that names nothing is skipped.
// Operations that mark boxes push a mark bit of their own and pop it after.
#pragma once

#include "tyx/atoms.h"
#include "tyx/dictionary.h"
#include "tyx/jbox.h"
#include "tyx/jgeometry.h"
#include "tyx/types.h"

struct t_jpatcher;

TYX_BEGIN_DECLS

// ---- walks (patcher_traverse.cpp)

// fn(data, item) for every box in list order until one answers non-zero;
// that box into *out (null when none stopped). The item is the box's object,
// or the box with flag 4 or when it holds none; flag 2 skips boxes without
// an object (unless flag 4); flag 1 walks each box's subpatchers after it,
// and a stop inside one stops the walk at the outer box.
void jpatcher_iterate(t_jpatcher *x, t_atom_long (*fn)(void *data, void *item), void *data,
                      t_atom_long flags, t_jbox **out);
// fn(patcher, data) for the patcher and, when that answers 0, for every
// subpatcher at every depth in box order (their answers unread); the first
// answer into *out.
void jpatcher_traverse(t_jpatcher *x, t_atom_long (*fn)(void *patcher, void *data), void *data,
                       void **out);
// Clears the visited flag of the patcher and every subpatcher.
void jpatcher_traverseclear(t_jpatcher *x);
// fn(cord, a, b, c) for every cord.
void jpatcher_applytolines(t_jpatcher *x, void (*fn)(void *line, void *a, void *b, void *c),
                           void *a, void *b, void *c);
// "noedit" on the patcher and every subpatcher; jpatcher_setnoedit does so
// for a non-zero flag only. jpatcher_applyedit clears it on the patcher and
// on the subpatchers without a file of their own. "allowmod" clears it from
// the nearest patcher up the parents that has a file (the top-level patcher
// when none has) down, lets that patcher be modified, and shows the warning
// of unsaved changes in it.
void jpatcher_noedit(t_jpatcher *x);
void jpatcher_setnoedit(t_jpatcher *x, t_atom_long flag);
void jpatcher_applyedit(t_jpatcher *x);
void jpatcher_allowmod(t_jpatcher *x);
t_max_err jpatcher_attr_setnoedit(void *x, void *attr, t_atom_long argc, atom *argv);

// ---- lists of boxes (patcher_select.cpp)

// Each keeps, in order, the boxes of the array (*count of them) that pass,
// and stores the new count: -1 when a pointer argument is null, else 0.
t_max_err jpatcher_outletcanconnect(t_jpatcher *x, t_jbox *box, t_atom_long outlet,
                                    t_atom_long *count, atom *atoms);
t_max_err jpatcher_inletcanconnect(t_jpatcher *x, t_jbox *box, t_atom_long inlet,
                                   t_atom_long *count, atom *atoms);
t_max_err jpatcher_rectintersectsboxrect(t_jpatcher *x, const t_rect *r, symbol *which,
                                         t_atom_long *count, atom *atoms);
t_max_err jpatcher_ptintersectsboxrect(t_jpatcher *x, const t_pt *p, symbol *which,
                                       t_atom_long *count, atom *atoms);
// The box's value of the attribute has valuecount atoms and: op 0, each
// equals the value's; op -1, it is one number below the value's; op 1, it is
// not. A non-zero invert inverts the outcome.
t_max_err jpatcher_queryattr(t_jpatcher *x, symbol *attr, t_atom_long op, t_atom_long invert,
                             t_atom_long valuecount, atom *values, t_atom_long *count, atom *atoms);
t_max_err jpatcher_excludeboxes(t_jpatcher *x, t_atom_long refcount, atom *refs, t_atom_long *count,
                                atom *atoms);
// Every box in list order as a new array (freed with sysmem_freeptr; null
// for an empty patcher); every scripting name in use.
t_max_err jpatcher_getboxes(t_jpatcher *x, t_atom_long *count, atom **atoms);
t_max_err jpatcher_getboxnames(t_jpatcher *x, t_atom_long *count, symbol ***names);
// The same boxes in drawing order, front-most first when fromfront is set.
void jpatcher_sortboxes_byzorder(t_jpatcher *x, t_atom_long fromfront, t_atom_long count,
                                 atom *atoms);
// The atoms: a class name and n; the n-th box (from 1) whose object is of
// the class. The atoms: a class name and arguments; the first box of the
// class whose text is those atoms.
t_jbox *jpatcher_nthintobox(t_jpatcher *x, t_atom_long argc, atom *argv);
t_jbox *jpatcher_classintobox(t_jpatcher *x, t_atom_long argc, atom *argv);
// For each box of the patcher dictionary holding every required key (in the
// box or its instance attributes) a new dictionary of the required keys,
// then the extra keys it has; both key lists end with null. -1 without
// "patcher" or "boxes".
t_max_err jpatcher_dictionary_query(dictionary *patcherdict, void *unused, symbol **required,
                                    symbol **extra, t_atom_long *count, atom **atoms);

// ---- the box under a point and the span of boxes (patcher_hittest.cpp)

t_max_err jpatcher_nearestbox(t_jpatcher *x, object *view, double px, double py, t_atom_long count,
                              atom *atoms, t_jbox **out);
t_max_err jpatcher_nearestoutlet(t_jpatcher *x, object *view, double px, double py,
                                 t_atom_long count, atom *atoms, t_jbox **out, t_atom_long *index);
t_max_err jpatcher_nearestinlet(t_jpatcher *x, object *view, double px, double py,
                                t_atom_long count, atom *atoms, t_jbox **out, t_atom_long *index);
t_max_err jpatcher_nearestconnectableoutlet(t_jpatcher *x, object *view, double px, double py,
                                            t_jbox *other, t_atom_long inlet, t_atom_long count,
                                            atom *atoms, t_jbox **out, t_atom_long *index);
t_max_err jpatcher_nearestconnectableinlet(t_jpatcher *x, object *view, double px, double py,
                                           t_jbox *other, t_atom_long outlet, t_atom_long count,
                                           atom *atoms, t_jbox **out, t_atom_long *index);
// result: 0 nothing, 1 the body, 2 an inlet, 3 an outlet (index the port) of
// the nearest shown box, which goes into *box whatever it answers.
t_max_err jpatcher_hittest(t_jpatcher *x, object *view, double px, double py, t_atom_long *result,
                           t_jbox **box, t_atom_long *index);
// The rectangle of the referenced boxes (all with count 0) and, unless the
// view shows presentation, of the cords between them.
t_max_err jpatcher_boxspan(t_jpatcher *x, object *view, t_atom_long count, atom *refs, t_rect *out);

// ---- arrangement (patcher_arrange.cpp): the messages of their names

t_max_err jpatcher_bringtofront(t_jpatcher *x, symbol *s, t_atom_long argc, atom *argv);
t_max_err jpatcher_bringforward(t_jpatcher *x, symbol *s, t_atom_long argc, atom *argv);
t_max_err jpatcher_sendtoback(t_jpatcher *x, symbol *s, t_atom_long argc, atom *argv);
t_max_err jpatcher_sendbackward(t_jpatcher *x, symbol *s, t_atom_long argc, atom *argv);
t_max_err jpatcher_includebg(t_jpatcher *x, symbol *s, t_atom_long argc, atom *argv);
t_max_err jpatcher_excludebg(t_jpatcher *x, symbol *s, t_atom_long argc, atom *argv);
// Atoms: the rectangle's name, the width and height (added to each box's,
// through jpatcher_sizebox) or dx and dy, then the references.
t_max_err jpatcher_sizeboxes(t_jpatcher *x, symbol *s, t_atom_long argc, atom *argv);
t_max_err jpatcher_moveboxes(t_jpatcher *x, symbol *s, t_atom_long argc, atom *argv);
t_max_err jpatcher_remove(t_jpatcher *x, symbol *s, t_atom_long argc, atom *argv);
// "replace" (patcher_replace.cpp): atom 0 a dictionary whose "boxes" holds
// the new box's entry, an optional keep-attributes flag, then the boxes to
// replace; each new box takes its old box's id, place and cords.
t_max_err jpatcher_replace(t_jpatcher *x, symbol *s, t_atom_long argc, atom *argv);
void jpatcher_dumpboxes(t_jpatcher *x);
// The factor, limited to 1 to 10, over the one in use: box rectangles, or
// box font sizes.
void jpatcher_scale(t_jpatcher *x, double factor);
void jpatcher_scalefonts(t_jpatcher *x, double factor);

// ---- small answers and records (patcher_answers.cpp)

void jpatcher_setoffset(t_jpatcher *x, double dx, double dy);
void jpatcher_getoffset(t_jpatcher *x, t_pt *p);
t_atom_long jpatcher_getnewobjectssize(t_jpatcher *x);
// Atoms copied into *out, a new array when it is null.
t_max_err atom_copyargv(t_atom_long count, const atom *src, atom **out);
// The array resized to count atoms.
t_max_err jpatcher_atomrealloc(t_atom_long count, t_atom_long *ac, atom **av);
// The answers of the patcher's messages of the same names; each answer is
// also written into the slot when one is given.
void *jpatcher_getvnewobjparent(t_jpatcher *x, void **out);
void *jpatcher_getparent(t_jpatcher *x, void **out);
void *jpatcher_getlocked(t_jpatcher *x, void **out);
void *jpatcher_getcompiledflag(t_jpatcher *x, void **out);
void jpatcher_setcompiledflag(t_jpatcher *x, t_atom_long flag);
void *jpatcher_getfreed(t_jpatcher *x, void **out);
void *jpatcher_getassoc(t_jpatcher *x, void **out);
void jpatcher_setassoc(t_jpatcher *x, object *assoc);
void jpatcher_inspector_rect(t_jpatcher *x, double *left, double *top, double *width,
                             double *height);
void jpatcher_inspector_color(t_jpatcher *x, double *red, double *green, double *blue,
                              double *alpha);
void jpatcher_inspector_title(t_jpatcher *x, symbol **title);
void jpatcher_inspector_customize(t_jpatcher *x, object *inspector);
void jpatcher_inspector_fontattr(t_jpatcher *x, symbol **name, symbol **size, symbol **face);
void jpatcher_extension(t_jpatcher *x, char *buffer, t_atom_long size);

// ---- notifications the patcher receives (patcher_notify.cpp)

t_max_err jpatcher_notify(t_jpatcher *x, symbol *s, symbol *msg, void *sender, void *data);

TYX_END_DECLS
