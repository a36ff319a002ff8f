// The machine's audio output through the toolkit's device layer (ALSA): the
// record offered to an outside audio framework, which runs its signal chain
// from the device's callbacks.
#pragma once

#include "tyx/clocks.h"

// The record, its two functions living here. The default output device is
// opened when the machine has one; a machine without a sound card, or whose
// device will not open at the rate asked for, gets null and the reason.
const t_sched_audiodevice *audiodevice_record();
