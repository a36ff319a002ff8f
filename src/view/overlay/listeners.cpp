// The signal probe: a signal cord under the mouse shows its source's
// running value in a bubble with a meter, read every 100 ms. A probe that
// the cord has started is always ended, whichever way it stops.
#include "view/overlay/listeners.h"

#include <cstdio>
#include <cstring>

#include "patcher/cords/display_internal.h"
#include "tyx/atoms.h"
#include "tyx/dispatch.h"
#include "tyx/preferences.h"
#include "tyx/symbols.h"
#include "tyx/typedcalls.h"
#include "view/overlay/bubble.h"
#include "view/overlay/patcheroverlays.h"

namespace tyx::view {

namespace {

// Starts a probe on the cord under the mouse, shows its first reading in a bubble and refreshes
// that from a timer. line_ and bubble_ are set together once the cord proves to be a signal with a
// value, and endProbe clears both. Leaving the cord, its being freed and the listener's
// destruction all stop the timer first and then go through endProbe.
constexpr int k_probecapacity = 16;

symbol *sym(const char *s) { return gensym(s); }

// "getprobevalue" of a cord into the buffer: the number of atoms written.
t_atom_long probe_values(object *cord, atom *buf)
{
    // Goes in as the buffer's capacity; whatever it holds afterwards is limited to 0 to 16, so -3
    // counts as 0 and 20 as 16.
    t_atom_long count = k_probecapacity;
    atom *p = buf;
    object_method(cord, sym("getprobevalue"), nullptr, &count, &p);
    return count < 0 ? 0 : std::min<t_atom_long>(count, k_probecapacity);
}

} // namespace

int SignalProbePatcherComponentListener::everyOtherTime = 0;

SignalProbePatcherComponentListener::SignalProbePatcherComponentListener(PatcherOverlays *overlays)
    : overlays_(overlays), timer_([this] { tick(); })
{}

SignalProbePatcherComponentListener::~SignalProbePatcherComponentListener()
{
    timer_.stop();
    // The component goes, and its bubble with it, at once.
    if (bubble_)
        bubble_->setFadeTimes(0, 0);
    // The zero fade makes deleteMe delete the bubble here rather than leave it fading after its
    // listener.
    endProbe(line_);
}

void SignalProbePatcherComponentListener::mouseEnterLine(PatcherComponent *)
{
    object *cord = overlays_->getMouseNearLine();
    if (!cord || preferences_getchar("probeenable") == 0)
        return;
    t_atom_long status = 0;
    object_method(cord, sym("startprobe"), &status);
    if (status != 0)
        return;
    atom buf[k_probecapacity];
    if (probe_values(cord, buf) == 0 ||
        jpatchline_gettype(reinterpret_cast<t_jpatchline *>(cord)) != sym("signal")) {
        // Started, so ended, though nothing shows.
        object_method(cord, sym("endprobe"));
        return;
    }
    // Has to be set before getProbeValue, which reads from line_.
    line_ = cord;
    bubble_ = new SignalBubbleMessageComponent(overlays_->zoom);
    bubble_->setFadeTimes(250, 250);
    bubble_->setRound(8);
    // The 10 extra pixels hold the meter, which starts 7 below the text height and is 5 high.
    bubble_->setMargins(12, 8, 10);
    bubble_->setMinimumWidth(53);
    bubble_->addToDesktop(juce::ComponentPeer::windowIsTemporary |
                          juce::ComponentPeer::windowIgnoresMouseClicks);
    char text[64] = "";
    double meter = 0;
    getProbeValue(text, &meter);
    // Set before showAt so that the fade's snapshot already contains the meter.
    bubble_->setMeterValue(meter);
    const juce::Point<int> at = juce::Desktop::getMousePosition();
    // The point is the centre of its area, so the bubble goes right and below while there is room:
    // a mouse at (500, 300) puts it at (575, 326).
    bubble_->showAt(at.x, at.y, {at.x - 16, at.y - 16, 32, 32}, text);
    timer_.start(k_tickms);
}

void SignalProbePatcherComponentListener::endProbe(object *cord)
{
    if (cord)
        object_method(cord, sym("endprobe"));
    if (bubble_)
        bubble_->deleteMe();
    bubble_ = nullptr;
    line_ = nullptr;
}

void SignalProbePatcherComponentListener::mouseExitLine(PatcherComponent *)
{
    timer_.stop();
    endProbe(line_);
}

void SignalProbePatcherComponentListener::freeingLine(PatcherComponent *, object *cord)
{
    // Only the probed cord's end matters; without this stop the next tick would message a freed
    // cord.
    if (!cord || cord != line_)
        return;
    timer_.stop();
    endProbe(line_);
}

bool SignalProbePatcherComponentListener::getProbeValue(char *text, double *meter)
{
    *meter = 0.0;
    if (!line_)
        return false;
    atom buf[k_probecapacity];
    const t_atom_long n = probe_values(line_, buf);
    if (n < 1)
        return false;
    if (buf[0].a_type == A_LONG || buf[0].a_type == A_FLOAT) {
        // The value is rounded to single precision first, so the integer 16777217 reads
        // 16777216.0000.
        std::snprintf(text, 64, "%.4f",
                      static_cast<double>(static_cast<float>(atom_getfloat(buf))));
    } else {
        t_atom_long size = 64;
        char *out = text;
        if (atom_gettext(n, buf, &size, &out, 0) != 0)
            text[0] = 0;
        text[63] = 0;
    }
    // A second atom of another type leaves the meter at 0.
    if (n >= 2 && buf[1].a_type == A_FLOAT)
        *meter = static_cast<float>(atom_getfloat(buf + 1));
    return true;
}

void SignalProbePatcherComponentListener::tick()
{
    char text[64] = "";
    double meter = 0;
    const bool got = getProbeValue(text, &meter);
    if (!bubble_)
        return;
    // The count runs 1, 2, 3 and resets, so a lone probe changes its text every 300 ms while the
    // meter moves every 100 ms. A failed reading keeps the old text.
    if (++everyOtherTime > 2) {
        if (got)
            bubble_->setText(text);
        everyOtherTime = 0;
    }
    bubble_->setMeterValue(meter);
}

} // namespace tyx::view
