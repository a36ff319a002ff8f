// The old application-loop call the message debugger makes.
#pragma once

#include "tyx/types.h"

TYX_BEGIN_DECLS

// Leaves one level of the platform's application loop when the flag is set
// or more than one level is active. The application never enters that loop
// (its loop is the toolkit's), so there is never a level to leave.
void app_quit(int16_t flag);

TYX_END_DECLS
