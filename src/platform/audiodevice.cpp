// The audio output device: the toolkit's ALSA device type, its default output
// device opened at the rate the caller asks for, and the caller's function
// run from the device's callback on the device's thread.
#include "platform/audiodevice.h"

#include <cstdio>
#include <memory>

#include <juce_audio_devices/juce_audio_devices.h>

namespace {

struct device final : juce::AudioIODeviceCallback {
    std::unique_ptr<juce::AudioIODeviceType> type;
    std::unique_ptr<juce::AudioIODevice> io;
    t_audiodevice_fn fn = nullptr;
    void *arg = nullptr;

    void audioDeviceIOCallbackWithContext(const float *const *, int, float *const *out, int count,
                                          int frames,
                                          const juce::AudioIODeviceCallbackContext &) override
    {
        fn(arg, out, int32_t(count), int32_t(frames));
    }
    void audioDeviceAboutToStart(juce::AudioIODevice *) override {}
    void audioDeviceStopped() override {}
};

void say(char *why, size_t size, const juce::String &text)
{
    if (why && size)
        std::snprintf(why, size, "%s", text.toRawUTF8());
}

void *device_open(double sr, int32_t frames, int32_t channels, t_audiodevice_fn fn, void *arg,
                  char *why, size_t size)
{
    if (!fn || frames < 1 || channels < 1 || !(sr > 0)) {
        say(why, size, "bad settings");
        return nullptr;
    }
    auto d = std::make_unique<device>();
    d->fn = fn;
    d->arg = arg;
    d->type.reset(juce::AudioIODeviceType::createAudioIODeviceType_ALSA());
    if (!d->type) {
        say(why, size, "no ALSA");
        return nullptr;
    }
    d->type->scanForDevices();
    juce::StringArray outputs = d->type->getDeviceNames(false);
    if (outputs.isEmpty()) {
        say(why, size, "no audio output device");
        return nullptr;
    }
    int at = d->type->getDefaultDeviceIndex(false);
    juce::String name = outputs[at < 0 ? 0 : at];
    d->io.reset(d->type->createDevice(name, {}));
    if (!d->io) {
        say(why, size, "cannot make the device " + name);
        return nullptr;
    }
    juce::BigInteger out;
    out.setRange(0, channels, true);
    juce::String failed = d->io->open({}, out, sr, frames);
    if (failed.isNotEmpty()) {
        say(why, size, name + ": " + failed);
        return nullptr;
    }
    // The chain runs at its own rate: a device that cannot take it would
    // play it at the wrong pitch.
    if (d->io->getCurrentSampleRate() != sr) {
        say(why, size,
            name + ": runs at " + juce::String(d->io->getCurrentSampleRate()) + " Hz, not " +
                juce::String(sr) + " Hz");
        d->io->close();
        return nullptr;
    }
    d->io->start(d.get());
    return d.release();
}

void device_close(void *p)
{
    std::unique_ptr<device> d(static_cast<device *>(p));
    if (!d)
        return;
    d->io->stop();
    d->io->close();
    d->io.reset();
    d->type.reset();
}

const t_sched_audiodevice k_record = {device_open, device_close};

} // namespace

const t_sched_audiodevice *audiodevice_record() { return &k_record; }
