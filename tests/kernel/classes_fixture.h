// Shared by the class and dispatch tests: kernel start-up, instances of test
// classes, atoms, unique class names and the console rows posted meanwhile.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/atoms.h"
#include "support/console.h"
#include "support/fixture.h"
#include "support/start.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/hashtab.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

namespace classes_test {

// A class name no other test in this process uses.
inline std::string unique_name(const std::string &stem)
{
    static int counter = 0;
    return stem + "_" + std::to_string(++counter);
}

inline object *make_instance(mclass *c) { return static_cast<object *>(object_alloc(c)); }

using namespace tyxtest; // atoms L, F, S, O; console rows() and their kinds

} // namespace classes_test
