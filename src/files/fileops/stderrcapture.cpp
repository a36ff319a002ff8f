// Standard error captured into a file of the process's private temporary
// folder, created new each time, while a plug-in's executable loads: what the
// plug-in and the platform's loader write there is shown only when loading
// fails.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "files/fileops/stderrcapture_internal.h"
#include "files/paths/path_internal.h"

namespace tyx::files {

namespace {

std::atomic<int> g_serial{0};

// The most a posted line keeps.
constexpr size_t kLineChars = 255;

} // namespace

bool stderr_capture_begin(stderr_capture &c)
{
    c = stderr_capture{};
    std::string name = "stderr-";
    name += std::to_string(getpid());
    name += "-";
    name += std::to_string(++g_serial);
    c.fd = tempfile_create(name.c_str(), &c.posix);
    if (c.fd < 0)
        return false;
    std::fflush(stderr);
    c.saved = fcntl(2, F_DUPFD_CLOEXEC, 3);
    if (c.saved < 0 || dup2(c.fd, 2) < 0) {
        if (c.saved >= 0)
            close(c.saved);
        close(c.fd);
        unlink(c.posix.c_str());
        c = stderr_capture{};
        return false;
    }
    return true;
}

std::vector<std::string> stderr_capture_end(stderr_capture &c)
{
    std::vector<std::string> lines;
    if (c.fd < 0)
        return lines;
    std::fflush(stderr);
    dup2(c.saved, 2);
    close(c.saved);
    std::string text;
    char buf[4096];
    if (lseek(c.fd, 0, SEEK_SET) == 0) {
        for (;;) {
            ssize_t n = read(c.fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            text.append(buf, size_t(n));
        }
    }
    close(c.fd);
    unlink(c.posix.c_str());
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(at, end - at);
        if (!line.empty())
            lines.push_back(line.substr(0, kLineChars));
        at = end + 1;
    }
    c = stderr_capture{};
    return lines;
}

} // namespace tyx::files
