// Heap service, raw frees and handle helpers of the kernel's memory layer.
#pragma once

#include "tyx/memory.h"

TYX_BEGIN_DECLS

// Calls the class's free function on the block if it has one, then frees it.
void freeraw(void *ptr, struct mclass *c);

// Heap service.
void utils_init(void);
// Prepares spare arenas on the main loop; stays out while timer-level code runs.
void utils_poll(void);
// The scheduler tells the heaps how to know that timer-level code runs (either
// timer-level flag raised); utils_poll stays out while it returns non-zero.
// Without a query (no scheduler yet) utils_poll always prepares.
void utils_settimerlevelquery(int (*query)(void));
void utils_report(void);
void utils_resetcount(void);

// Set when a heap ran near the end of its arena without a spare arena, or when
// class creation had to retry an allocation; the loaders read and clear it.
extern int16_t g_tyx_memislow;

void sysmem_hlock(t_handle h);
void sysmem_hunlock(t_handle h);
t_atom_long sysmem_appendtextptrtohand(const char *text, t_handle h);

TYX_END_DECLS
