// Raising and restoring the lockout flag from code that already serialises
// itself (the heaps, under their mutex): plain loads and stores instead of an
// atomic exchange, since only the heap mutex holder does this at a time.
#pragma once

#include <cstdint>

int16_t lockout_raise_local();
void lockout_restore_local(int16_t old);
