// The proxies' start-up step.
#pragma once

#include "tyx/proxy.h"

TYX_BEGIN_DECLS

// Start-up: publishes proxy_getinlet in the thing of "__proxy_getinlet__".
void proxy_init(void);

TYX_END_DECLS
