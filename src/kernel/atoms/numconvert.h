// Conversions between the atom number types that stay defined for every
// value, for the kernel sources that convert a float where a long is wanted.
#pragma once

#include <cmath>
#include <cstdint>

#include "tyx/types.h"

namespace tyx::numbers {

// Truncation toward zero; values beyond the 32-bit range saturate and NaN is
// 0, instead of an undefined conversion.
inline t_atom_long float_to_long(double f)
{
    if (std::isnan(f))
        return 0;
    if (f >= 2147483647.0)
        return INT32_MAX;
    if (f <= -2147483648.0)
        return INT32_MIN;
    return static_cast<t_atom_long>(f);
}

} // namespace tyx::numbers
