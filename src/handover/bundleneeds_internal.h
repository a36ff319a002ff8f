// Whether a plug-in bundle's executable names a library among those it needs
// (its dynamic section's needed entries), read from the file before it is
// loaded: the loader loads the audio framework first for a bundle that
// links it, so the bundle finds the application's copy.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tyx::handover {

// Reads n bytes at offset into dst: false when the source has fewer.
using byte_reader = bool (*)(void *source, uint64_t offset, void *dst, size_t n);

// Whether the 64-bit little-endian ELF image the reader gives lists soname
// among its needed libraries. An image that is not one, or is malformed, lists
// nothing.
bool elf_needs(byte_reader read, void *source, const char *soname);

// The same, of an image in memory.
bool elf_image_needs(const uint8_t *data, size_t size, const char *soname);

// The same, of the file at path (false when it does not open).
bool elf_file_needs(const char *path, const char *soname);

} // namespace tyx::handover
