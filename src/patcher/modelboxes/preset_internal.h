// The preset box "preset": numbered slots of the states of other boxes,
// stored by asking them ("preset", answered through preset_store,
// preset_set and preset_int), recalled by sending their lines back, saved
// with the patcher and in preset files; or linked to a storage object by
// scripting name. And the old text's slot list "vpreset". Main thread only.
#pragma once

#include "tyx/atoms.h"
#include "tyx/dictionary.h"
#include "tyx/jbox.h"
#include "tyx/jgeometry.h"
#include "tyx/linklist.h"
#include "tyx/types.h"

// Slot numbers store and clear accept.
constexpr t_atom_long kPresetMaxSlot = 2048;

struct t_preobj {
    object ob;
    char stored;
    char option;
    object *data; // "atomarray": the slot's lines
};

struct t_jpreset {
    t_jbox b;
    char embed;
    char recalling;
    char storearmed;
    char showtrack;
    char oldpending;
    char idspending;
    t_atom_long last;
    t_atom_long clicked;
    t_atom_long hover;
    linklist *slots; // slot n at index n - 1
    symbol *name;
    void *recalled_out;
    void *stored_out;
    void *exclude_out;
    t_atom_long spacing;
    t_atom_long bubblesize;
    t_atom_long margin;
    t_jrgba bgcolor, bordercolor, textcolor, circlecolor, emptycolor;
    t_jrgba stored1, stored2, active1, active2, clicked1, clicked2;
    symbol *pattrstorage;
    object *storage;
    t_atom_long towrite;
};

TYX_BEGIN_DECLS

void jpreset_initclass(void);
void jpreset_store(t_jpreset *x, t_atom_long n);
void jpreset_execute(t_jpreset *x, t_atom_long n);
void jpreset_clear(t_jpreset *x, t_atom_long n);
void jpreset_loadbang(t_jpreset *x);
// Layout: columns and rows of the box's rectangle; a bubble's rectangle
// (from 1); the bubble nearest a point of the box.
void jpreset_calcrowsandcolumns(t_jpreset *x, t_atom_long *rows, t_atom_long *columns);
void jpreset_getbubblerect(t_jpreset *x, t_atom_long index, t_rect *r);
t_atom_long jpreset_pt2index(t_jpreset *x, t_pt pt);
// 0 clicked, 1 last recalled, 2 stored, 3 empty.
t_atom_long jpreset_getstate(t_jpreset *x, t_atom_long n);
// Slot lines of outside data: 0 when every line is whole (its length at
// least 4 and within the data), else the index of the first line that is
// not, the lines before it being whole.
t_atom_long jpreset_checklines(t_atom_long count, const atom *atoms, t_atom_long *whole);

// The old text's slot list: "#N vpreset", then "#X append slot option atoms".
void *vpreset_new(void);

TYX_END_DECLS
