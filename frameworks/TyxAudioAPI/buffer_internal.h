// The buffer~ class's parts: turning a sound file's sample bytes into the
// buffer's floats, and waiting for the signal vectors that may read it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tyxaudio {

// The count samples of sampsize bytes each in bytes (at least
// count * sampsize of them), of the compression type comptype ("NONE"
// signed integers, "UNSN" unsigned bytes, "FL32", "FL64") and the byte
// order given, as floats in out: integers scaled so that the full range
// spans -1 .. 1, floats as they are (a double beyond float range gives
// that float's infinity). Answers count, or -1 for a type or size it does
// not read (out then untouched).
int64_t buffer_decode(const unsigned char *bytes, size_t count, int32_t sampsize, uint32_t comptype,
                      bool bigendian, float *out);

// Waits until every signal vector running now, in any graph, has ended
// (nothing to wait for on a thread running a vector itself).
void buffer_waitvectors();

// Forgets the class (at the framework's shut-down).
void buffer_putback();

} // namespace tyxaudio
