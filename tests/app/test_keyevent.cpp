// The key-event hook: a fatal error while a key is handled abandons only that
// key and aborts the scheduler; the value -1 abandons without the abort.
#include "app/application.h"
#include "sched/clocks_internal.h"
#include "support/console.h"
#include "support/start.h"
#include "tyx/clocks.h"
#include "tyx/recovery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

TEST(KeyEvent, AnUnwindAbandonsTheKeyAndAbortsTheScheduler)
{
    tyx_test_start();
    sysexception_set(1);
    std::string done;

    app_keyevent([&] { done += "a"; });
    EXPECT_EQ(done, "a");
    EXPECT_FALSE(sched_isstopped());

    app_keyevent([&] {
        done += "b";
        sysexception_restore(nullptr);
        done += "never";
    });
    EXPECT_EQ(done, "ab");
    EXPECT_TRUE(sched_isstopped()) << "the abort stops the scheduler until Resume";
    sched_restart();

    app_keyevent([&] {
        done += "c";
        sysexception_restore(reinterpret_cast<sysexception_handler>(intptr_t(-1)));
        done += "never";
    });
    EXPECT_EQ(done, "abc");
    EXPECT_FALSE(sched_isstopped());
}

// The stack guard unwinds with sched_abort as its handler, which runs at the
// point: the key hook must not abort again, or the overflow is reported twice.
TEST(KeyEvent, AnUnwindWithAHandlerAbortsOnce)
{
    tyx_test_start();
    sysexception_set(1);
    static int handled;
    handled = 0;
    tyxtest::rows();
    app_keyevent([] {
        sysexception_restore([](sysexception *) {
            ++handled;
            sched_abort();
        });
    });
    EXPECT_EQ(handled, 1);
    EXPECT_TRUE(sched_isstopped());
    auto errors = tyxtest::row_texts(tyxtest::ERROR);
    EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                            [](const std::string &t) { return t.rfind("Stack overflow", 0) == 0; }),
              1);
    sched_restart();
}
