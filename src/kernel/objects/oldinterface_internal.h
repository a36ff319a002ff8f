// The rest of the older interface's short entry points.
#pragma once

#include "tyx/oldinterface.h"
#include "tyx/post.h"

TYX_BEGIN_DECLS

// Posts "• external object error:", then the message formatted with up to
// four values as a second line.
void exterror(const char *fmt, ...) TYX_PRINTF(1, 2);
// The flag wind_noworrymove stored.
int16_t wind_noworrymove_get(void);

TYX_END_DECLS
