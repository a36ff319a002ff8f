// The sketch object: an OpenGL context rendering offscreen into a native
// image that other objects then read ("getnative"). Made by class name in
// "nobox" and driven by messages on the thread that drives the drawing
// objects (the library's current context is per thread); sketch_init sets
// up the class and sketch_image with it.
#pragma once

#include <cstdint>

#include "graphics/gl/context_internal.h"
#include "graphics/gl/glcalls_internal.h"
#include "graphics/gl/nativeimage_internal.h"
#include "tyx/types.h"

// The logical sides a sketch may have; the constructor and "size" keep to
// them.
constexpr int32_t SKETCH_MIN_SIDE = 8;
constexpr int32_t SKETCH_MAX_SIDE = 2048;

enum { SKETCH_MODE_2D = 0, SKETCH_MODE_3D = 1, SKETCH_MODE_ORTHO3D = 2 };

struct t_sketch {
    object ob;
    void *obex;
    t_sketch_native_image *image; // owned; twice the logical size while supersampled
    t_sketch_context *context;    // owned; null after a rebuild that failed
    int32_t width, height;        // the attribute "size", logical pixels
    int32_t defaultmode;
    int32_t depthbuffer;
    int32_t fsaa;
    int32_t nofsaa; // overrides fsaa
    int32_t quality;
    float colour[4];
    float pen[3];
    float orientation[3];
    int32_t slices[2];
    int32_t shapeprim;
    char primitive_open;
    symbol *font;
    float fontsize;
    symbol *halign, *valign;
    int32_t texture_allocated;
    uint32_t texture;
    int32_t texture_width, texture_height;
    unsigned char *texture_staging; // owned
    void *stroke;                   // owned
};

// Whether the sketch renders at twice its logical size.
inline bool sketch_supersampled(const t_sketch *x) { return x->fsaa && !x->nofsaa; }

void sketch_init(void);
mclass *sketch_class(void);

// Makes the context current unless it already is (nothing without one).
void sketch_enforcecontext(t_sketch *x);
// Makes the context current (nothing without one).
void sketch_setcontext(t_sketch *x);
// Closes an open primitive and finishes the pending GL commands.
void sketch_glend(t_sketch *x);
// Reads one pending GL error and posts it under the label (null: none).
void sketch_gl_report_error(t_sketch *x, const char *label);

// The default set-ups: 2-D, 3-D perspective, 3-D orthographic (any other
// mode: 2-D). Each stores its mode.
void sketch_applymode(t_sketch *x, int32_t mode);
void sketch_addsetupmethods(mclass *c);

// World point to screen x, y (logical pixels from the top left) and depth,
// and back: 0, or -1 with zeros when the projection fails.
int sketch_doworldtoscreen(t_sketch *x, const float world[3], float screen[3]);
int sketch_doscreentoworld(t_sketch *x, const float screen[3], float world[3]);
void sketch_addcoordmethods(mclass *c);

// A GL command may go ahead: the sketch has a context, now current.
bool sketch_command_ready(t_sketch *x);
// Reports one GL error under the message's name, unless a primitive is open
// (GL answers no questions inside one; its errors come out at "glend").
void sketch_command_done(t_sketch *x, symbol *s);
// A logical pixel count in native pixels (doubled while supersampled), kept
// to 32 bits.
GLint sketch_native_int(t_sketch *x, t_atom_long v);
// The GL command messages (sketch_glcommands.cpp, sketch_glstate.cpp).
void sketch_addglcommandmethods(mclass *c);
void sketch_addglstatemethods(mclass *c);
// The pen, the shape settings and the flat figures (sketch_pen.cpp); the
// solid shapes (sketch_solids.cpp).
void sketch_addpenmethods(mclass *c);
void sketch_addsolidmethods(mclass *c);
// The native image brought up to date with GL's drawing (an open primitive
// closed first), the whole of it or only the rectangle given (native
// pixels); false without a context.
bool sketch_pixels_pull(t_sketch *x, int32_t px = 0, int32_t py = 0, int32_t w = -1,
                        int32_t h = -1);
// The rectangle of the native image (native pixels) written into GL's
// picture, after a write straight into the native image.
void sketch_pixels_push(t_sketch *x, int32_t px, int32_t py, int32_t w, int32_t h);
// Pixel access (sketch_pixels.cpp) and textures (sketch_texture.cpp).
void sketch_addpixelmethods(mclass *c);
void sketch_addtexturemethods(mclass *c);
// Text (sketch_text.cpp).
void sketch_addtextmethods(mclass *c);
// The smallest power of two that is at least n and at least 4.
int32_t sketch_larger_power_of_two(int32_t n);

void sketch_putback();
