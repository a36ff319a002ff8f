// Raising and restoring the lockout flag from code that already serialises
// itself (the heaps, under their mutex): plain loads and stores instead of an
// atomic exchange, since only the heap mutex holder does this at a time.
#pragma once

#include <cstdint>

#include "tyx/lockout.h"

int16_t lockout_raise_local();
void lockout_restore_local(int16_t old);

TYX_BEGIN_DECLS

// The present value of the lockout flag.
int16_t lockout_get(void);

// The kernel debug flag: non-zero makes the kernel post extra notes
// (heap arena switches, unique-name reuse, registrations).
extern int16_t g_tyx_kerneldebug;

TYX_END_DECLS
