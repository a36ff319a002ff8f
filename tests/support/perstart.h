// What a test program keeps from one test to the next that belongs to one
// run of the system, such as a class of its own: every test starts the
// system afresh (support/start.h), and each shut-down frees every class, so
// the value is made again in each test's run of the system.
#pragma once

#include "support/start.h"

namespace tyxtest {

template <class T> class PerStart {
public:
    // The value of the running test's run of the system, made by make()
    // when there is none yet; the system is started first.
    template <class Make> T get(Make make)
    {
        tyx_test_start();
        if (!made_ || run_ != tyx_test_starts()) {
            value_ = make();
            run_ = tyx_test_starts();
            made_ = true;
        }
        return value_;
    }

    // The value of the running test's run of the system, value-initialised
    // at the first call in it (an empty table, a null pointer).
    T &current()
    {
        return get_ref([] { return T{}; });
    }

private:
    template <class Make> T &get_ref(Make make)
    {
        get(make);
        return value_;
    }


    T value_{};
    unsigned run_ = 0;
    bool made_ = false;
};

} // namespace tyxtest
