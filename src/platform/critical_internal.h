// The two global critical regions: made at start-up, the clock region by
// name.
#pragma once

#include "tyx/critical.h"

TYX_BEGIN_DECLS

// Makes the two global regions (start-up); later calls do nothing.
void critical_init(void);
// The clock region (made on first use when start-up has not run yet).
critical critical_clockregion(void);

TYX_END_DECLS
