// The old window and scroll-bar routines and the plug-in update alert (see
// controls_internal.h). The large control keeps its 32-bit value, minimum and
// maximum in a 12-byte record and maps them on the thumb's 16-bit range in
// 16.16 fixed point, as the old control manager did: a ratio saturates where
// it overflows, and a range of no width maps on its minimum.
#include "shell/windows/controls_internal.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

#include "kernel/console/alerts_internal.h"

namespace {

using fixed = int32_t; // 16.16

// Clamps a 64-bit result to the 32-bit range, so that an out-of-range ratio stays at its extreme
// and keeps its sign instead of wrapping round.
fixed saturate(int64_t v)
{
    if (v > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<fixed>(v);
}

// a / b in 16.16; dividing by zero saturates by the sign of a.
fixed FixDiv(int64_t a, int64_t b)
{
    if (b == 0)
        return a < 0 ? std::numeric_limits<int32_t>::min() : std::numeric_limits<int32_t>::max();
    // The multiplication comes first, in 64 bits, to keep the fraction: 1 over 4 gives 65536 / 4 =
    // 16384, a quarter in 16.16. Integer division truncates toward zero.
    return saturate(a * 65536 / b);
}
fixed FixRatio(int64_t n, int64_t d) { return FixDiv(n, d); }
// The product of two 16.16 numbers (or of one and an integer, giving an
// integer), rounded.
int64_t FixMul(int64_t a, int64_t b)
{
    // The product of two 64-bit operands can need up to 128 bits. Adding half a unit with the
    // product's own sign makes the truncating division round to nearest: half times ten is 32768 *
    // 10 = 327680, plus 32768, over 65536, which gives 5.
    __int128 p = static_cast<__int128>(a) * b;
    p += p >= 0 ? 32768 : -32768;
    return static_cast<int64_t>(p / 65536);
}
// Turns 16.16 into an integer with halves going away from zero: 98304 (1.5) gives 2 and -98304
// gives -2.
int64_t FixRound(int64_t f) { return (f + (f >= 0 ? 32768 : -32768)) / 65536; }

struct lc_record {
    int32_t value;
    int32_t minimum;
    int32_t maximum;
};

// A handle points at a pointer to its block, hence the extra dereference. Null for a null control
// or one without a record, which the callers below take as nothing to do, or as 0 in the getters.
lc_record *record(const tyx::shell::lc_control *c)
{
    return c && c->refcon ? reinterpret_cast<lc_record *>(*c->refcon) : nullptr;
}

juce::Rectangle<int> port(juce::Component *window)
{
    return window ? window->getLocalBounds() : juce::Rectangle<int>();
}

int16_t s16(int v) { return static_cast<int16_t>(v); }

// Takes the edges in the order top, left, bottom, right, not as x, y, width, height.
void set_rect(t_qdrect *r, int top, int left, int bottom, int right)
{
    r->top = s16(top);
    r->left = s16(left);
    r->bottom = s16(bottom);
    r->right = s16(right);
}

} // namespace

namespace tyx::shell {

// The 14 pixel square in the bottom right corner. For a 400 by 300 window it is top 286, left 386,
// bottom 300, right 400.
void CalcGrowIconRect(juce::Component *window, t_qdrect *r)
{
    if (!r)
        return;
    juce::Rectangle<int> p = port(window);
    set_rect(r, p.getBottom() - 14, p.getRight() - 14, p.getBottom(), p.getRight());
}

void CalcTextRect(juce::Component *window, t_qdrect *r)
{
    if (!r)
        return;
    juce::Rectangle<int> p = port(window);
    // Leaves 15 pixels at the right and the bottom for the bars and a margin of 3 on each side:
    // 400 by 300 gives top 3, left 3, bottom 282, right 382.
    set_rect(r, 3, 3, p.getBottom() - 15 - 3, p.getRight() - 15 - 3);
}

void CalcScrollBarRect(juce::Component *window, int16_t which, t_qdrect *r)
{
    if (!r)
        return;
    juce::Rectangle<int> p = port(window);
    // Each bar reaches one pixel past the window's edges and stops where the grow box begins. At
    // 400 by 300 the vertical bar has left 385, right 401 and bottom 286; the horizontal one has
    // top 285, bottom 301 and right 386.
    if (which == 0)
        set_rect(r, -1, p.getRight() - 15, p.getBottom() - 14, p.getRight() + 1);
    else if (which == 1)
        set_rect(r, p.getBottom() - 15, -1, p.getBottom() + 1, p.getRight() - 14);
}

void MyDrawGrowIcon(juce::Component *window, juce::Graphics &g, bool)
{
    if (!window)
        return;
    t_qdrect r;
    CalcGrowIconRect(window, &r);
    juce::Rectangle<int> box(r.left, r.top, r.right - r.left, r.bottom - r.top);
    juce::Graphics::ScopedSaveState state(g);
    // The clip is set before the origin moves, because box is still in window coordinates here.
    // The resizer then draws from 0, 0 of the moved origin.
    g.reduceClipRegion(box);
    g.setOrigin(box.getPosition());
    window->getLookAndFeel().drawCornerResizer(g, box.getWidth(), box.getHeight(), false, false);
}

t_max_err LCAttach(lc_control *control)
{
    if (!control)
        return TYX_ERR_INVALID_PTR;
    t_handle h = sysmem_newhandleclear(sizeof(lc_record));
    if (!h)
        return TYX_ERR_OUT_OF_MEMORY;
    auto *rec = reinterpret_cast<lc_record *>(*h);
    rec->value = control->value;
    rec->minimum = control->minimum;
    rec->maximum = control->maximum;
    control->refcon = h;
    return TYX_ERR_NONE;
}

void LCDetach(lc_control *control)
{
    if (!control || !control->refcon)
        return;
    sysmem_freehandle(control->refcon);
    control->refcon = nullptr;
}

void LCSetValue(lc_control *control, t_atom_long value)
{
    lc_record *rec = record(control);
    if (!rec)
        return;
    int32_t v = value;
    if (v < rec->minimum)
        v = rec->minimum;
    if (v > rec->maximum)
        v = rec->maximum;
    rec->value = v;
    int64_t m = control->minimum, M = control->maximum;
    int64_t native = m;
    // Maps the clamped value on the thumb. With a record of 0 to 100000, a thumb of 0 to 32767 and
    // a value of 50000, the ratio is 32768 and the thumb goes to 16384.
    if (rec->maximum != rec->minimum) {
        fixed ratio = FixDiv(static_cast<int64_t>(v) - rec->minimum,
                             static_cast<int64_t>(rec->maximum) - rec->minimum);
        native = m + FixRound(FixMul(ratio, (M - m) * 65536));
    }
    if (native != control->value)
        control->value = s16(static_cast<int>(native));
}

void LCSetMin(lc_control *control, t_atom_long limit)
{
    lc_record *rec = record(control);
    if (!rec)
        return;
    // A limit above the maximum stops at the maximum: with a maximum of 100, 150 gives 100. The
    // thumb's minimum must be set before LCSetValue, which reads it to place the thumb and also
    // pulls the value into the new range.
    rec->minimum = limit < rec->maximum ? limit : rec->maximum;
    control->minimum = s16(rec->minimum < -32768 ? -32768 : rec->minimum);
    LCSetValue(control, rec->value);
}

void LCSetMax(lc_control *control, t_atom_long limit)
{
    lc_record *rec = record(control);
    if (!rec)
        return;
    // Mirrors LCSetMin: a limit below the minimum stops at it. A maximum of 100000 stays whole in
    // the record while the thumb's end is held at 32767.
    rec->maximum = limit > rec->minimum ? limit : rec->minimum;
    control->maximum = s16(rec->maximum > 32767 ? 32767 : rec->maximum);
    LCSetValue(control, rec->value);
}

t_atom_long LCGetValue(const lc_control *control)
{
    lc_record *rec = record(control);
    return rec ? rec->value : 0;
}

t_atom_long LCGetMin(const lc_control *control)
{
    lc_record *rec = record(control);
    return rec ? rec->minimum : 0;
}

t_atom_long LCGetMax(const lc_control *control)
{
    lc_record *rec = record(control);
    return rec ? rec->maximum : 0;
}

void LCSynch(lc_control *control)
{
    lc_record *rec = record(control);
    if (!rec)
        return;
    int64_t n = control->value, m = control->minimum, M = control->maximum;
    if (M == m) {
        rec->value = rec->minimum;
        return;
    }
    // The inverse of the mapping in LCSetValue, at the thumb's resolution: thumb 16384 of 0 to
    // 32767 on a record of 0 to 100000 gives 50002, though 50000 had put it there. Call it only
    // after the thumb has moved.
    fixed ratio = FixRatio(n - m, M - m);
    rec->value = static_cast<int32_t>(
        rec->minimum + FixMul(ratio, static_cast<int64_t>(rec->maximum) - rec->minimum));
}

t_atom_long MySendControlMessage() { return 0; }

t_atom_long vstplug_load(void *plugin, const char *name, t_atom_long, const char *file)
{
    if (!plugin)
        return 0;
    // A null name becomes an empty string, so the format gets a valid string in each case.
    // snprintf cuts a long name to fit the buffer.
    const char *shown = file && file[0] ? file : (name ? name : "");
    char text[300];
    std::snprintf(text, sizeof text, "The plug-in %s needs to be updated for Zembra 3.0", shown);
    advise_explain(text, "", "OK", nullptr, nullptr);
    return 0;
}

} // namespace tyx::shell
