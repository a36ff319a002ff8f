// The common symbols table, made once during the symbol table's start-up and
// never freed.
#include "tyx/commonsyms.h"

#include <mutex>

#include "kernel/symbols/commonsyms_internal.h"
#include "kernel/symbols/commonsyms_names.h"
#include "tyx/memory.h"
#include "tyx/symbols.h"

// Builds the table at the first request, under a lock, and hands out the same pointer afterwards;
// a failed allocation leaves it null, so the next call tries again.
common_symbols_table *_common_symbols = nullptr;

namespace {
std::mutex s_make_lock;
}

extern "C" void common_symbols_init(void)
{
    std::lock_guard<std::mutex> guard(s_make_lock);
    if (_common_symbols)
        return;
    auto *t = static_cast<common_symbols_table *>(
        sysmem_newptr(static_cast<t_atom_long>(sizeof(common_symbols_table))));
    if (!t)
        return;
    t->version = TYX_COMMON_SYMBOLS_VERSION;
    for (int k = 0; k < TYX_COMMON_SYMBOLS_COUNT; ++k)
        t->entries[k] = gensym(kCommonSymbolNames[k]);
    // Set last, since a non-null pointer makes later calls treat the table as complete.
    _common_symbols = t;
}

extern "C" common_symbols_table *common_symbols_gettable(void)
{
    // Runs before the guard, because it locks the same non-recursive mutex.
    common_symbols_init();
    std::lock_guard<std::mutex> guard(s_make_lock);
    return _common_symbols;
}
