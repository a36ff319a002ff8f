// The test class "param_tester" (see paramtester.cpp).
#pragma once

#include "tyx/types.h"

TYX_BEGIN_DECLS

// Makes and registers the class in "box" (parameter_init).
void param_tester_init(void);

TYX_END_DECLS

// The value a "param_tester" holds; 0 for any other object.
double param_tester_value(void *x);
