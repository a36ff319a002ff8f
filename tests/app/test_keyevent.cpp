// The key-event hook: a fatal error while a key is handled abandons only that
// key and aborts the scheduler; the value -1 abandons without the abort.
#include "app/application.h"
#include "support/start.h"
#include "tyx/clocks.h"
#include "tyx/recovery.h"

#include <gtest/gtest.h>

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
