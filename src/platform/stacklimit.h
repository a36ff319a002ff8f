// The calling thread's stack limit, for code that checks its own stack
// position against it without a call per check (the stack guard of message
// passing keeps a copy per thread).
#pragma once

#include <cstdint>

// The lowest stack address the calling thread may reach before
// systhread_stackcheck answers true; computed once per thread.
uintptr_t platform_stacklimit();
