// The system tick count where a caller needs a value that no other call has
// given: seeds made from the time.
#pragma once

#include <cstdint>

// Sixtieths of a second of monotonic time since start-up, made larger than
// every value it answered before when two calls fall in the same tick, so
// that no two calls answer the same value.
uint32_t UniqueTickCount();
