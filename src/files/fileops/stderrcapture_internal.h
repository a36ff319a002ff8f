// Standard error captured while a plug-in's executable loads
// (stderrcapture.cpp).
#pragma once

#include <string>
#include <vector>

namespace tyx::files {

// Standard error, captured into a private temporary file while a plug-in's
// executable loads, and read back line by line.
struct stderr_capture {
    int saved = -1;
    int fd = -1;
    std::string posix;
};
bool stderr_capture_begin(stderr_capture &c);
// Restores standard error and returns the non-empty lines written meanwhile
// (each cut at 255 characters); the file is removed.
std::vector<std::string> stderr_capture_end(stderr_capture &c);

} // namespace tyx::files
