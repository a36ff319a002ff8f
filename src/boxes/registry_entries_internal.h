// One entry of the new-object receiver's method list as a family of built-in
// boxes hands it over: the box name, its constructor (called without a
// receiver) and the constructor's argument codes ending with 0.
#pragma once

#include <cstddef>

#include "tyx/types.h"

namespace tyx::boxes {

struct registry_entry {
    const char *name;
    method fn;
    char types[8];
};

} // namespace tyx::boxes
