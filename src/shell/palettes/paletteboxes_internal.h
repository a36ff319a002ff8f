// The two boxes the palettes make by name, in "box": the picture box
// "fpic" and the zoom box "zoomer". Main thread only.
//
// "fpic" shows one image in its rectangle: the file its "pic" names (found
// along the search path; PNG, JPEG, GIF or SVG), the encoded image held in
// its "data" (the file's bytes, one long 0..255 an atom), or a surface
// given with "surfacebuffer" (the box takes its own reference). With
// "autofit" 1 the image is fitted into the box with its proportions and
// centred, else drawn at its own size from the top left. An unreadable
// image shows nothing, with a console error.
//
// "zoomer" marks a rectangle of its box: its "zoombox" attribute, four
// fractions of the box (x, y, width, height), set by "list" with four
// numbers and by the user's dragging (inside: moved; near its lower right
// corner: resized with the proportions "aspect" gives; elsewhere: centred
// on the press), each change announced as "attr_modified". "normalwidth"
// and "normalheight" are kept for whoever sets them (0 or less: unset).
#pragma once

#include <cstddef>

#include "tyx/jbox.h"
#include "tyx/jsurface.h"
#include "tyx/jsvg.h"
#include "tyx/types.h"

namespace tyx::shell {

struct t_fpic {
    t_jbox b;
    symbol *pic;         // the file name, or the empty symbol
    t_jsurface *surface; // one reference of its own, or null
    t_jsvg *svg;         // owned, or null
    atom *data;          // owned, datacount atoms: the encoded image
    t_atom_long datacount;
    char autofit;
};

struct t_zoomer {
    t_jbox b;
    double zoombox[4]; // x, y, width, height as fractions of the box
    double aspect[2];  // the proportions a resize keeps (width, height)
    double normalwidth, normalheight;
    char mode;           // while a press lasts: 0 none, 1 moving, 2 resizing
    double grabx, graby; // the press's offset inside the marked rectangle
};

// What the two share: the class of the name in "box"; the object when it
// is of that class, else null; a box of the class made from its dictionary
// (init sets the fields of its own first); a new class with the box's
// base (null when it exists already), and registering it.
mclass *palettebox_class(const char *name);
void *palettebox_record(void *x, const char *name);
void *palettebox_new(const char *name, t_atom_long flags, t_atom_long argc, atom *argv,
                     void (*init)(void *));
mclass *palettebox_newclass(const char *name, method newfn, method freefn, size_t size,
                            t_atom_long flags);
void palettebox_register(mclass *c);

// Make the classes (once each).
void fpic_initclass();
void zoomer_initclass();

// The records, or null for any other object.
t_fpic *fpic_record(void *x);
t_zoomer *zoomer_record(void *x);

// Where the picture lands in a box of the size: the whole box without
// "autofit", else the image's proportions fitted and centred.
t_rect fpic_destination(double imagewidth, double imageheight, double boxwidth, double boxheight,
                        bool autofit);

// The zoom box's rectangle after the pointer moved to (px, py) of a box
// of the size: what a press there starts and a drag continues.
void zoomer_press(t_zoomer *x, double px, double py, double width, double height);
void zoomer_drag(t_zoomer *x, double px, double py, double width, double height);

} // namespace tyx::shell
