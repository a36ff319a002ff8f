// The report sink of the platform and the bottom of the kernel: standard error
// until a sink is installed, the installed sink afterwards, and the console's
// own sink once the console is up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/report.h"
#include "support/console.h"
#include "support/start.h"
#include "tyx/memory.h"
#include "tyx/post.h"
#include "tyx/threads.h"

namespace {

struct Report {
    int16_t kind;
    std::string text;
};
std::vector<Report> g_reports;

void record(int16_t kind, const char *text) { g_reports.push_back({kind, text}); }

// Installs the recording sink for one test and puts the previous one back.
class Reports : public ::testing::Test {
protected:
    void SetUp() override
    {
        tyx_test_start();
        console_takerows();
        g_reports.clear();
        previous_ = platform_setreportsink(record);
    }
    void TearDown() override { platform_setreportsink(previous_); }

    platform_reportsink previous_ = nullptr;
};

TEST_F(Reports, TheSinkGetsTheKindAndTheFormattedText)
{
    platform_report(PLATFORM_REPORT_BUG, "bad ptr %x in %s", 0xbeefu, "100%");
    ASSERT_EQ(g_reports.size(), 1u);
    EXPECT_EQ(g_reports[0].kind, PLATFORM_REPORT_BUG);
    EXPECT_EQ(g_reports[0].text, "bad ptr beef in 100%");
    EXPECT_TRUE(console_takerows().empty()); // nothing reached the console
}

TEST_F(Reports, LongTextsAreCut)
{
    std::string big(5000, 'x');
    platform_report(PLATFORM_REPORT_POST, "%s", big.c_str());
    ASSERT_EQ(g_reports.size(), 1u);
    EXPECT_EQ(g_reports[0].text, std::string(PLATFORM_REPORT_BUFSIZE - 1, 'x'));
}

TEST_F(Reports, WithoutASinkTheTextGoesToStandardError)
{
    platform_setreportsink(nullptr);
    testing::internal::CaptureStderr();
    platform_report(PLATFORM_REPORT_ERROR, "no sink: %d", 7);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "no sink: 7\n");
    EXPECT_TRUE(g_reports.empty());
}

TEST_F(Reports, AKeyWithADestructorIsReportedAsAnError)
{
    systhread_key key = 0;
    auto dtor = [](void *) {};
    EXPECT_EQ(systhread_key_create(&key, +dtor), -1);
    ASSERT_EQ(g_reports.size(), 1u);
    EXPECT_EQ(g_reports[0].kind, PLATFORM_REPORT_ERROR);
    EXPECT_EQ(g_reports[0].text, "systhread_key_create: destructor must be NULL!");
}

// Once the console is up its sink is installed: reports are console rows of
// their kind, and an error counts like a posted one.
TEST_F(Reports, TheConsoleSinkPostsRowsAndCountsErrors)
{
    platform_setreportsink(previous_);
    t_atom_long errors = errorcount_get();
    systhread_key key = 0;
    auto dtor = [](void *) {};
    EXPECT_EQ(systhread_key_create(&key, +dtor), -1);
    alignas(16) char stack[128] = {};
    sysmem_freeptr(stack + 64); // not a block of ours
    std::vector<tyxtest::Row> expected = {
        {tyxtest::ERROR, "systhread_key_create: destructor must be NULL!"},
    };
    auto rows = tyxtest::rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], expected[0]);
    EXPECT_EQ(rows[1].kind, tyxtest::BUG);
    EXPECT_EQ(rows[1].text.rfind("sysmem_freeptr: trying to free bad ptr ", 0), 0u);
    EXPECT_EQ(errorcount_get(), errors + 1);
}

} // namespace
