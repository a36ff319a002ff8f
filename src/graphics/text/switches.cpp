// The native-text switches and the interface functions over them.
#include "graphics/text/switches_internal.h"

#include <atomic>

#include "platform/putback.h"

namespace tyx::graphics::text {

namespace {

struct switches_record {
    bool native = false;
    bool transparent = true;
    float max_smoothed = 16.0f;
    // Atomic, unlike the plain fields above, so the number alone may be read from a thread other
    // than the main one.
    std::atomic<uint32_t> generation{0};
} g_switches;

} // namespace

bool native_text() { return g_switches.native; }
void set_native_text(bool on)
{
    // Only a real change counts, so setting the same value again keeps the measures held elsewhere
    // good.
    if (g_switches.native != on)
        text_changed();
    g_switches.native = on;
}
bool native_text_to_transparent_images() { return g_switches.transparent; }
// Unlike set_native_text, this leaves the generation alone, so kept measures stay in use.
void set_native_text_to_transparent_images(bool on) { g_switches.transparent = on; }
float max_char_height_for_smoothing() { return g_switches.max_smoothed; }
void set_max_char_height_for_smoothing(float height) { g_switches.max_smoothed = height; }

uint32_t text_generation() { return g_switches.generation.load(std::memory_order_acquire); }

// The number wraps to 0 after 4294967295, so a kept one should be compared for equality, not for
// order.
void text_changed() { g_switches.generation.fetch_add(1, std::memory_order_acq_rel); }

// The generation goes on counting: a measure kept from the run before must
// not match in the next.
void switches_putback()
{
    // Taken before the record is put back, since the counter is part of that record. A generation
    // of 7 becomes 8 for the next run, not the starting 0.
    uint32_t next = text_generation() + 1;
    tyx::putback(g_switches);
    g_switches.generation.store(next, std::memory_order_release);
}

} // namespace tyx::graphics::text

using namespace tyx::graphics::text;

extern "C" {

int jgraphics_getnativetextrendering(void) { return native_text() ? 1 : 0; }
void jgraphics_setnativetextrendering(int on) { set_native_text(on != 0); }
int jgraphics_getnativetextrenderingtotransparentimages(void)
{
    return native_text_to_transparent_images() ? 1 : 0;
}
void jgraphics_setnativetextrenderingtotransparentimages(int on)
{
    set_native_text_to_transparent_images(on != 0);
}
double jgraphics_getmaxcharheightforsubpixelantialiasing(void)
{
    return max_char_height_for_smoothing();
}
void jgraphics_setmaxcharheightforsubpixelantialiasing(float height)
{
    set_max_char_height_for_smoothing(height);
}

} // extern "C"
