// Device files: a patcher file wrapped for the host application, written
// beside the patcher with the suffix ".amp". The header is 20 bytes: "ampf",
// the number 4 (32 bits, little-endian), the kind ("aaaa" audio, "mmmm"
// MIDI, "iiii" instrument), "ptch", and the patcher's length in bytes (32
// bits, little-endian); the patcher's bytes follow unchanged. The
// application writes device files and never reads them.
#pragma once

#include <string>

#include "tyx/types.h"

namespace tyx::shell {

inline constexpr size_t DEVICEFILE_HEADER = 20;

// The kind code of a kind word ("audio" or "a", "midi" or "m", "instrument"
// or "i"), or null for another word.
const char *devicefile_kind(symbol *word);

// The device file's name for a patcher's file name: without its last "."
// and what follows (when it has a "."), with ".amp".
std::string devicefile_name(const char *patcher);

// The options object's "makeamp": [kind] name. A name alone is the patcher's
// name; without one the open dialog asks for the file. Sent off the main
// thread it runs on the main thread later.
void devicefile_make(void *x, symbol *s, t_atom_long argc, atom *argv);

} // namespace tyx::shell
