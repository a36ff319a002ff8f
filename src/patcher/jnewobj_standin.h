// Stand-in for the object box (jnewobj_standin.cpp), registered by the
// patcher model's start-up until the object box replaces it.
#pragma once

#include "tyx/types.h"

TYX_BEGIN_DECLS

void jnewobj_standin_initclass(void);

TYX_END_DECLS
