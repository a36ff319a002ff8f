// The keyboard state from an installed key source, the tick count, and the
// scheduler's stop key and the loadbangs' hold-back read through it.
#include "shell_fixture.h"

#include "boxes/controlboxes_internal.h"
#include "platform/tickcount.h"
#include "sched/clocks_internal.h"
#include "shell/services/desktop_internal.h"
#include "shell/services/keystate_internal.h"

using namespace shelltest;
using namespace tyx::shell;

namespace {

std::vector<int> g_held;

void held_keys(keymap *map)
{
    for (int k : g_held)
        keymap_set(map, k, true);
}

class Keys : public Options {
protected:
    void SetUp() override
    {
        Options::SetUp();
        g_held.clear();
        keystate_setsource(held_keys);
    }
    void TearDown() override
    {
        keystate_setsource(nullptr);
        Options::TearDown();
    }
};

} // namespace

TEST_F(Keys, EachFunctionAnswersForTheKeysHeld)
{
    struct {
        std::vector<int> held;
        int cmd, shift, option, ctrl, caps, all, any, cmdperiod;
    } cases[] = {
        {{}, 0, 0, 0, 0, 0, 0, 0, 0},
        {{KEY_COMMAND, KEY_SHIFT}, 256, 512, 0, 0, 0, 768, 1, 0},
        {{KEY_SHIFT}, 0, 512, 0, 0, 0, 512, 1, 0},
        {{KEY_OPTION, KEY_CONTROL, KEY_CAPSLOCK}, 0, 0, 2048, 4096, 1024, 7168, 1, 0},
        {{KEY_COMMAND, KEY_PERIOD}, 256, 0, 0, 0, 0, 256, 1, 1},
        // Option lies in the same word as command and period; key 0 (A)
        // does not.
        {{KEY_COMMAND, KEY_PERIOD, KEY_OPTION}, 256, 0, 2048, 0, 0, 2304, 1, 0},
        {{KEY_COMMAND, KEY_PERIOD, 0}, 256, 0, 0, 0, 0, 256, 1, 1},
        {{127}, 0, 0, 0, 0, 0, 0, 1, 0},
    };
    for (auto &k : cases) {
        g_held = k.held;
        SCOPED_TRACE(k.all);
        EXPECT_EQ(CmdKeyDown(), k.cmd);
        EXPECT_EQ(ShiftKeyDown(), k.shift);
        EXPECT_EQ(OptionKeyDown(), k.option);
        EXPECT_EQ(CtrlKeyDown(), k.ctrl);
        EXPECT_EQ(AlphaLockDown(), k.caps);
        EXPECT_EQ(CurrentOptionKeysDown(), k.all);
        EXPECT_EQ(AnyKeyDown(), k.any);
        EXPECT_EQ(CmdPeriodKeysDown(), k.cmdperiod);
        EXPECT_EQ(CmdPeriodDown(), k.cmdperiod) << "the scheduler's stop key";
        for (int key : k.held)
            EXPECT_EQ(IsKeyDown(static_cast<int16_t>(key)), 1) << key;
    }
    EXPECT_EQ(IsKeyDown(-1), 0);
    EXPECT_EQ(IsKeyDown(128), 0);
}

TEST_F(Keys, WithoutASourceNothingIsHeld)
{
    EXPECT_EQ(keystate_desktopsource(), nullptr) << "no display: the desktop is not asked";
    keystate_setsource(nullptr);
    EXPECT_EQ(CurrentOptionKeysDown(), 0);
    EXPECT_EQ(AnyKeyDown(), 0);
    EXPECT_EQ(CmdPeriodDown(), 0);
}

TEST_F(Keys, PortenforcePostsTheFourKeyStates)
{
    g_held = {KEY_SHIFT};
    send("portenforce", {L(1)});
    EXPECT_EQ(tyxtest::row_texts(tyxtest::POST),
              (std::vector<std::string>{"cmd 0 shift 512 option 0 ctrl 0"}));
}

TEST_F(Keys, CommandAndShiftHoldBackLoadbangsUnlessNoloadbangdisable)
{
    g_held = {KEY_COMMAND, KEY_SHIFT};
    EXPECT_TRUE(keystate_holdsloadbang());
    noloadbangdisable_set(1);
    EXPECT_FALSE(keystate_holdsloadbang());
    noloadbangdisable_set(0);
    g_held = {KEY_COMMAND};
    EXPECT_FALSE(keystate_holdsloadbang());
}

TEST(TickCount, SuccessiveCallsAlwaysIncrease)
{
    uint32_t a = UniqueTickCount();
    uint32_t b = UniqueTickCount();
    uint32_t c = UniqueTickCount();
    EXPECT_GT(b, a);
    EXPECT_GT(c, b);
}
