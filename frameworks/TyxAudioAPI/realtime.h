// What the real-time mode runs once a vector besides the chain: the
// functions registered through "dsp_setpreprocess", before the scheduler's
// poll.
#pragma once

namespace tyxaudio {

// Calls every registered pre-process function (on the thread running
// vectors; takes no lock).
void preprocess_run();

} // namespace tyxaudio
