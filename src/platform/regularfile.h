// Opening a file that a user or a patcher names: only a regular file is
// opened, and never in a way that can wait. An open of a FIFO with no writer
// (or of some devices) blocks until the other end appears, so every such
// open goes through here: the file is opened without blocking, refused
// unless it is a regular file, and then set back to blocking reads.
#pragma once

#include <string>

namespace tyx::platform {

// A descriptor of the regular file at the name, relative to the folder
// descriptor (AT_FDCWD for the working folder, ignored for an absolute
// name), links followed unless flags hold O_NOFOLLOW; flags are the access
// mode and such flags as O_NOFOLLOW (O_CLOEXEC and O_NOCTTY are added).
// -1 otherwise, errno saying why: EISDIR for a folder, EINVAL for anything
// else that is not a regular file (a FIFO, a device, a socket), or the
// open's own error.
int open_regular_at(int dirfd, const char *name, int flags);
int open_regular(const char *posix, int flags);

// Whether the name is a regular file (links followed), without opening it.
bool is_regular(const char *posix);

// The whole regular file, at most limit bytes: false (errno set) when it is
// none, cannot be read, or is larger.
bool read_regular(const std::string &posix, std::string &out, size_t limit);

} // namespace tyx::platform
