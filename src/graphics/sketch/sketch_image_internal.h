// The sketch_image object: one picture held as a native image, read from an
// image file, copied from a sketch's rendering or another sketch_image, or
// exchanged with a named matrix of the outside video extension; edited by
// message pixel by pixel and channel by channel. Made by class name in
// "nobox"; sketch_init sets the class up.
#pragma once

#include <cstdint>

#include "graphics/gl/nativeimage_internal.h"
#include "tyx/types.h"

struct t_sketch_image {
    object ob;
    void *obex;
    int32_t width; // the attribute "size": width, height
    int32_t height;
    t_sketch_native_image *image; // null while the object holds no picture
};

// The symbols the drawing objects compare by identity, made once.
struct sketch_image_symbols {
    symbol *sketch_image, *sketch, *fsaa, *getnative, *blendpixels, *blendchannel;
    symbol *red, *green, *blue, *alpha;
};
const sketch_image_symbols &sketch_image_syms();

void sketch_image_init(void);
// The class, or null before sketch_image_init.
mclass *sketch_image_class(void);

// Frees the picture and makes a new one of the object's size, black and
// opaque; without one, the console error "sketch_image: could not create
// image" and no picture.
void sketch_image_makecleared(t_sketch_image *x);
// Reads the image file into the picture (the old picture stays when the
// file cannot be read).
void sketch_image_read(t_sketch_image *x, symbol *name);

// Messages of sketch_image_pixels.cpp and sketch_image_matrix.cpp.
void sketch_image_addpixelmethods(mclass *c);
void sketch_image_addmatrixmethods(mclass *c);

void sketch_image_putback();
