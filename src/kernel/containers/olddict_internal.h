// The records of the older dict's entries and of the dictarray, and their
// class set-up and destructors, which plug-ins never call.
#pragma once

#include "tyx/olddict.h"

TYX_BEGIN_DECLS

typedef struct dictentry {
    short_object d_ob;
    symbol *key;
    atom value;
} dictentry;

typedef struct dictarray {
    short_object d_ob;
    atom *atoms; // from sysmem_newptr, or null
    int32_t count;
} dictarray;

// Fill the static class records; the first use does it too.
void dictentry_initclass(void);
void dictarray_initclass(void);
// Destructors: an entry frees an object value; a dictarray every object its
// atoms hold, then its block.
void dictentry_free(dictentry *x);
void dictarray_free(dictarray *x);

TYX_END_DECLS
