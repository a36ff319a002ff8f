// What the drawing objects use of the outside video extension's named
// matrices: the extension's lookup of an object by registered name and its
// method call, bound through the kernel's bridge (kernel/messages/
// videobridge.h), and the matrix info record its "getinfo" fills and its
// "setinfo" reads. Without the extension every call here answers null.
#pragma once

#include <cstdint>

#include "tyx/types.h"

constexpr int KRO_MATRIX_MAXDIMS = 32;

struct t_kro_matrix_info {
    int32_t size;
    symbol *type; // "char" for one byte a plane
    int32_t flags;
    int32_t dimcount;
    int32_t dim[KRO_MATRIX_MAXDIMS];
    int32_t dimstride[KRO_MATRIX_MAXDIMS]; // bytes; dimstride[1] from one row to the next
    int32_t planecount;
};

// The object registered under the name, or null (also without the
// extension).
void *kro_findregistered(symbol *name);
// The object's method for the selector called through the extension, with
// up to two raw arguments; null without the extension.
void *kro_method(void *x, symbol *selector, intptr_t a = 0, intptr_t b = 0);
