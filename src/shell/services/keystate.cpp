// The keyboard state functions over the key source. Each call reads the
// keys anew; the scheduler asks for command-period at each poll.
#include "shell/services/keystate_internal.h"
#include "shell/services/desktop_internal.h"

#include <atomic>

#include "platform/putback.h"
#include "sched/clocks_internal.h"
#include "shell/options_internal.h"

using namespace tyx::shell;

namespace {

// The installed key source; the shell's shut-down puts it back.
struct keystate_record {
    // Atomic, so that a source can be exchanged while another thread is reading the keys.
    std::atomic<keysource_fn> source{nullptr};
};
keystate_record s_keystate;

// The map starts out all zero, so without a source no key is held, and a source need only set the
// bits of keys that are down.
keymap current()
{
    keymap m{};
    if (keysource_fn fn = s_keystate.source.load(std::memory_order_acquire))
        fn(&m);
    return m;
}

// Code 55 is bit 7 of byte 6. The code is not checked here, so callers pass only 0 to 127.
bool bit(const keymap &m, int key) { return (m.bytes[key >> 3] >> (key & 7)) & 1; }

// The second 32-bit word of the map (key codes 32 to 63), read little-endian.
uint32_t second_word(const keymap &m)
{
    // Code k lands on bit k - 32: period (47) on bit 15 and command (55) on bit 23, together
    // 0x808000. Shift (56) would add bit 24 and spoil the match.
    return uint32_t(m.bytes[4]) | uint32_t(m.bytes[5]) << 8 | uint32_t(m.bytes[6]) << 16 |
           uint32_t(m.bytes[7]) << 24;
}

int16_t held(int key, int16_t value) { return bit(current(), key) ? value : 0; }

} // namespace

namespace tyx::shell {

keysource_fn keystate_setsource(keysource_fn fn)
{
    return s_keystate.source.exchange(fn, std::memory_order_acq_rel);
}

void keymap_set(keymap *map, int key, bool down)
{
    if (!map || key < 0 || key > 127)
        return;
    auto mask = static_cast<uint8_t>(1u << (key & 7));
    if (down)
        map->bytes[key >> 3] |= mask;
    else
        map->bytes[key >> 3] &= static_cast<uint8_t>(~mask);
}

void keystate_init()
{
    if (keysource_fn desktop = keystate_desktopsource())
        keystate_setsource(desktop);
    // Registered with or without a display, so a source installed later is also asked for the stop
    // key.
    sched_setcmdperiodquery([] { return static_cast<int>(CmdPeriodKeysDown()); });
}

bool keystate_holdsloadbang()
{
    // The option is tested first, so when it is set the keys are not read.
    return !noloadbangdisable_get() && CmdKeyDown() != 0 && ShiftKeyDown() != 0;
}

void keystate_putback()
{
    // The query goes before the source it reads through is put back.
    sched_setcmdperiodquery(nullptr);
    tyx::putback(s_keystate);
}

} // namespace tyx::shell

extern "C" {

void InterruptGetKeys(keymap *map)
{
    if (map)
        *map = current();
}

int16_t IsKeyDown(int16_t key)
{
    // Code 128 would index byte 16, one past the end of the map.
    if (key < 0 || key > 127)
        return 0;
    return bit(current(), key) ? 1 : 0;
}

// The values are separate bits, the same ones CurrentOptionKeysDown adds up.
int16_t CmdKeyDown(void) { return held(KEY_COMMAND, 256); }
int16_t ShiftKeyDown(void) { return held(KEY_SHIFT, 512); }
int16_t AlphaLockDown(void) { return held(KEY_CAPSLOCK, 1024); }
int16_t OptionKeyDown(void) { return held(KEY_OPTION, 2048); }
int16_t CtrlKeyDown(void) { return held(KEY_CONTROL, 4096); }

int16_t CurrentOptionKeysDown(void)
{
    // One reading serves all five tests, so the sum describes a single moment; command and shift
    // together give 768.
    keymap m = current();
    static const struct {
        int key;
        int value;
    } k_modifiers[] = {{KEY_COMMAND, 256},
                       {KEY_SHIFT, 512},
                       {KEY_CAPSLOCK, 1024},
                       {KEY_OPTION, 2048},
                       {KEY_CONTROL, 4096}};
    int sum = 0;
    for (const auto &k : k_modifiers)
        if (bit(m, k.key))
            sum += k.value;
    return static_cast<int16_t>(sum);
}

int16_t AnyKeyDown(void)
{
    // Modifiers count as keys too. The desktop's source reports only command, shift, option and
    // period, so with it other keys go unnoticed here.
    keymap m = current();
    for (uint8_t b : m.bytes)
        if (b)
            return 1;
    return 0;
}

// Command (55) and period (47) and nothing else of codes 32 to 63.
int16_t CmdPeriodKeysDown(void) { return second_word(current()) == 0x808000u ? 1 : 0; }

void EventStartHack(void) {}
void StartCursorCheckTask(void) {}
void StopCursorCheckTask(void) {}
void CursorVBL(void) {}
void CallCrsr(void) {}

} // extern "C"
