// Offscreen GL contexts: an OpenGL context bound to one native image, and
// the one process-wide current context record. Contexts are
// software-rendered offscreen, so they need no display.
//
// The library renders into a buffer of its own that it fills when it sees
// fit (after a first flush it may not fill it again), so the picture is
// brought into the native image by sketch_context_finish: the pending
// commands finished, the pixels read into the native image with its row
// stride, the top row first. Between two finishes the native image keeps
// what it held.
//
// The library's own current context is per thread: every call that makes a
// context current, and every GL call after it, runs on the thread that
// drives the drawing objects, the main thread. Nothing here takes a lock.
#pragma once

#include <cstdint>

#include "graphics/gl/nativeimage_internal.h"

typedef struct osmesa_context *OSMesaContext;

// Creation flags.
enum {
    SKETCH_CONTEXT_DEPTH16 = 2,   // a 16-bit depth buffer
    SKETCH_CONTEXT_SOFTWARE = 16, // the software renderer (every renderer here is)
};
// The renderer id a context reports: the generic software renderer.
constexpr int32_t SKETCH_RENDERER_SOFTWARE = 0x20400;

struct t_sketch_context_options {
    int32_t flags;     // SKETCH_CONTEXT_... bits
    int32_t portreset; // kept in the record; there is no graphics port to reset here
    int32_t renderer;  // written by creation: the renderer id, 0 when none was chosen
};

struct t_sketch_context {
    OSMesaContext gl;
    t_sketch_native_image *target;
    int32_t portreset;
    unsigned char *library_buffer; // owned; the library's own copy, width x height x 4
};

// Marks the layer initialised.
void sketch_sys_init(void);
// Whether sketch_sys_init ran since start-up.
bool sketch_sys_initialised(void);

// A new context rendering into the target, made current; null (with a
// console line saying which step failed, or "NULL target") when it cannot
// be made. The options' renderer word is 0 unless a renderer was chosen.
t_sketch_context *sketch_create_context(t_sketch_native_image *target,
                                        t_sketch_context_options *options);
// Frees the record and its GL context; the current context becomes null when
// it was this one. 1 (also for null).
int32_t sketch_destroy_context(t_sketch_context *ctx);
// Makes the record current (null included). 1 for null or a record without
// GL context (the library's current context then stays as it was); else
// whether the library made it current, 1 or 0.
int32_t sketch_setcontext_sys(t_sketch_context *ctx);
// The current record, or null.
t_sketch_context *sketch_getcontext_sys(void);
// Finishes the pending commands of the context, which must be current, and
// reads its picture into the target. 0, or -1 for a record without GL
// context.
int sketch_context_finish(t_sketch_context *ctx);

// The same for a rectangle of the picture only (native pixels, row 0 at the
// top; clipped to the image): the rest of the native image is left as it
// was.
int sketch_context_finish_rect(t_sketch_context *ctx, int32_t x, int32_t y, int32_t w, int32_t h);
// Writes the native image's pixels of the rectangle (native pixels, row 0
// at the top; clipped to the image) into the picture of the context, which
// must be current, so that pixels written straight into the native image
// stay in the picture GL draws on. GL's state is kept. 0, or -1 for a
// record without GL context.
int sketch_context_upload(t_sketch_context *ctx, int32_t x, int32_t y, int32_t w, int32_t h);

// The attribute list creation gives the library for these flags, ending
// with 0; at most `capacity` entries are written. The count written.
int sketch_context_attribs(int32_t flags, int *attribs, int capacity);

void glcontext_putback();
