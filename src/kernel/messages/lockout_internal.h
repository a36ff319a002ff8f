// The kernel's own view of the lockout flag and its debug switch.
#pragma once

#include <cstdint>

#include "tyx/lockout.h"

TYX_BEGIN_DECLS

// The present value of the calling thread's lockout flag.
int16_t lockout_get(void);

// The kernel debug flag: non-zero makes the kernel post extra notes
// (heap arena switches, unique-name reuse, registrations).
extern int16_t g_tyx_kerneldebug;

TYX_END_DECLS
