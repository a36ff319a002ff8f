// Runs a test step on a thread made by systhread_create and waits for it, so
// the step sees what the kernel gives its own threads.
#pragma once

#include <gtest/gtest.h>

#include "tyx/threads.h"

namespace tyxtest {

template <class F> void on_other_thread(F fn)
{
    systhread t = nullptr;
    auto tramp = [](void *p) -> void * {
        (*static_cast<F *>(p))();
        return nullptr;
    };
    ASSERT_EQ(systhread_create(+tramp, &fn, 0, 0, 0, &t), 0);
    ASSERT_EQ(systhread_join(t, nullptr), 0);
}

} // namespace tyxtest
