/* The sample buffer "buffer~" as its readers see it: an object bound to its
 * name (the name's s_thing) whose record begins with the object header and
 * then the four fields below, in this order. Readers find it by name, check
 * its class name is "buffer~", and read the fields.
 *
 * While the buffer changes its samples (a file read, a new size) the valid
 * flag is 0; the buffer waits until every signal vector running meanwhile
 * has ended before the old samples go, and sets the flag again once the new
 * ones stand. A reader on the audio thread therefore loads the flag first,
 * with TYX_BUFFER_LOAD, and the other fields only when it is nonzero, once
 * a vector. When the buffer is freed its clients (attached with
 * object_attach_byptr_register in the namespace "buffer~") receive "free"
 * through their "notify" method before anything of it goes.
 */
#ifndef TYX_TYXBUFFER_H
#define TYX_TYXBUFFER_H

#include <stdint.h>

#include "tyx/types.h"

TYX_BEGIN_DECLS

typedef struct t_buffer_obj {
    object b_obj;
    int32_t b_valid;  /* nonzero: the samples may be read */
    float *b_samples; /* channels interleaved frame by frame */
    int32_t b_frames;
    int32_t b_nchans;
} t_buffer_obj;

/* Loads shared with a buffer's changes: sequentially consistent, so that a
 * reader that saw the valid flag set is inside a vector the buffer waits
 * for (a plain load on x86-64). */
#define TYX_BUFFER_LOAD(field) __atomic_load_n(&(field), __ATOMIC_SEQ_CST)
#define TYX_BUFFER_STORE(field, value) __atomic_store_n(&(field), (value), __ATOMIC_SEQ_CST)

/* Defines the class "buffer~" in "box": called by the "main" of the bundle
 * "buffer~", which the loader opens the first time a patcher names it. */
void buffer_setup(void);

TYX_END_DECLS

#endif
