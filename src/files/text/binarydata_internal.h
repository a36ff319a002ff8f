// The 6-bit text form of bytes that dictionaries and compressed patcher
// text share: group i is bits 6i to 6i+5 of the bytes' bit stream, least
// significant bit first, written as the character of that index.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "tyx/binarydata.h"

namespace tyx::files {

// The characters for n bytes.
inline size_t sixbit_length(size_t n) { return (8 * n + 5) / 6; }
// Appends the text of the bytes to out.
void sixbit_encode(const unsigned char *bytes, size_t n, std::string &out);
// The value of a character, 255 outside the alphabet.
unsigned char sixbit_value(unsigned char c);
// Fills n zeroed bytes from the text, 6 bits a character from bit 0; bits past
// the n bytes are dropped. False at a character outside the alphabet.
bool sixbit_decode(const char *text, size_t length, unsigned char *bytes, size_t n);

} // namespace tyx::files
