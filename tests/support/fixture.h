// The plain test fixture: the kernel started, and no console rows left over
// from start-up, so a test sees only what it posts itself.
#pragma once

#include <gtest/gtest.h>

#include "support/console.h"
#include "support/start.h"

namespace tyxtest {

class KernelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tyx_test_start();
        console_takerows();
    }
};

} // namespace tyxtest
