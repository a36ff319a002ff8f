// Opening only regular files, without waiting (regularfile.h).
#include "platform/regularfile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tyx::platform {

// Opens without blocking, so that a FIFO with no peer cannot hold the caller, and then tests the
// descriptor instead of the name, so the file checked is the file opened. Reading whole files goes
// through the same open.
int open_regular_at(int dirfd, const char *name, int flags)
{
    if (!name || !name[0]) {
        errno = ENOENT;
        return -1;
    }
    int fd = openat(dirfd, name, flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        // A FIFO opened for writing without a reader answers ENXIO.
        if (errno == ENXIO)
            errno = EINVAL;
        return -1;
    }
    struct stat st = {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // st starts zeroed, so a failed fstat() gives EINVAL too.
        int why = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        close(fd);
        errno = why;
        return -1;
    }
    // Non-blocking mode served the open only; it is cleared even when the caller's flags asked for
    // it.
    int now = fcntl(fd, F_GETFL);
    if (now >= 0)
        fcntl(fd, F_SETFL, now & ~O_NONBLOCK);
    return fd;
}

int open_regular(const char *posix, int flags) { return open_regular_at(AT_FDCWD, posix, flags); }

bool is_regular(const char *posix)
{
    struct stat st;
    return posix && stat(posix, &st) == 0 && S_ISREG(st.st_mode);
}

bool read_regular(const std::string &posix, std::string &out, size_t limit)
{
    out.clear();
    int fd = open_regular(posix.c_str(), O_RDONLY);
    if (fd < 0)
        return false;
    bool ok = true;
    char buf[16384];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0)
            break;
        // Tested before appending, so out never exceeds the limit: with 10, a file of 10 bytes
        // passes and one of 11 fails.
        if (out.size() + size_t(n) > limit) {
            errno = EFBIG;
            ok = false;
            break;
        }
        out.append(buf, size_t(n));
    }
    int why = errno;
    close(fd);
    if (!ok) {
        out.clear();
        errno = why;
    }
    return ok;
}

} // namespace tyx::platform
