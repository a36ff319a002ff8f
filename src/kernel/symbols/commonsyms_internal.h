// Making the common symbols table, and the table itself for the kernel's
// own fast reads.
#pragma once

#include "tyx/commonsyms.h"

TYX_BEGIN_DECLS

// Makes the table when it does not exist yet (run by mess_init).
void common_symbols_init(void);

extern common_symbols_table *_common_symbols;

TYX_END_DECLS
