// Files named by folder id and name, opened, created and replaced.
#include "files/fileopen_internal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>

#include "files/path_internal.h"
#include "files/sysfile_internal.h"

namespace tyx::files {

namespace {

// One value for the whole process, not one per thread. Success does not clear it, so it tells
// something only after a call has failed.
std::atomic<int16_t> s_lasterror{0};

// An error of 0 becomes EIO, so a failure can never be returned as 0, the value for success.
int16_t fail(int e)
{
    int16_t code = static_cast<int16_t>(e ? e : EIO);
    s_lasterror.store(code, std::memory_order_relaxed);
    return code;
}

// The place of a file in a folder; for an existing file the name as the file
// system spells it. A name with a separator or an empty name names nothing.
bool place_of(const char *name, int16_t path, std::string &out)
{
    if (!name || !name[0] || std::string(name).find('/') != std::string::npos)
        return false;
    std::string folder;
    // An empty child name asks for the folder itself, which separates an unknown folder from a
    // file that does not exist yet.
    if (!child_posix(path, "", folder))
        return false;
    if (child_posix(path, name, out))
        return true;
    // True does not mean the file exists: the joined path is where it would be created. Folder
    // "/a" and name "b.txt" give "/a/b.txt"; folder "/" gets no second slash.
    out = folder + (folder.size() && folder.back() == '/' ? "" : "/") + name;
    return true;
}

} // namespace

int16_t fileopen_read(const char *name, int16_t path, t_filehandle *f)
{
    std::string posix;
    if (!f)
        return fail(EINVAL);
    *f = nullptr;
    if (!place_of(name, path, posix))
        return fail(ENOENT);
    // Cleared first, so that an error left by an earlier call is not reported; a failure that sets
    // no errno becomes ENOENT.
    errno = 0;
    if (sysfile_openposix(posix, PERM_READ, f))
        return fail(errno ? errno : ENOENT);
    return 0;
}

int16_t fileopen_open(const char *name, int16_t path, int16_t permission, t_filehandle *f)
{
    std::string posix;
    if (!f)
        return fail(EINVAL);
    *f = nullptr;
    if (!place_of(name, path, posix))
        return fail(ENOENT);
    // Any permission other than the two that write opens the file for reading.
    int perm =
        permission == PERM_WRITE || permission == PERM_RDWR ? int(permission) : int(PERM_READ);
    errno = 0;
    if (sysfile_openposix(posix, perm, f))
        return fail(errno ? errno : ENOENT);
    return 0;
}

namespace {

int16_t create(const char *name, int16_t path, int flags, t_filehandle *f)
{
    std::string posix;
    if (!f)
        return fail(EINVAL);
    *f = nullptr;
    if (!place_of(name, path, posix))
        return fail(ENOENT);
    // O_RDWR in flags selects the access mode and is masked out of the rest below; without it the
    // file is opened for writing only.
    int access = (flags & O_RDWR) ? O_RDWR : O_WRONLY;
    int fd = open(posix.c_str(), access | O_CREAT | O_CLOEXEC | (flags & ~O_RDWR), 0666);
    if (fd < 0)
        return fail(errno);
    struct stat st;
    // open can succeed on something that is not a regular file, such as a device; it is closed
    // again and reported as EISDIR.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return fail(EISDIR);
    }
    // The handle takes over the descriptor only on success, so on failure it is closed here.
    if (sysfile_openfd(fd, f)) {
        close(fd);
        return fail(ENOMEM);
    }
    return 0;
}

} // namespace

int16_t fileopen_create(const char *name, int16_t path, t_filehandle *f)
{
    return create(name, path, O_TRUNC, f);
}

int16_t fileopen_createorkeep(const char *name, int16_t path, t_filehandle *f)
{
    return create(name, path, O_RDWR, f);
}

// O_EXCL makes the call fail when the name is already taken, so an existing file keeps its bytes.
int16_t fileopen_createnew(const char *name, int16_t path, t_filehandle *f)
{
    return create(name, path, O_EXCL | O_NOFOLLOW, f);
}

int16_t fileopen_replace(const char *from, const char *to, int16_t path)
{
    std::string a, b;
    if (!place_of(from, path, a) || !place_of(to, path, b))
        return fail(ENOENT);
    // rename puts the file in place of an existing target in one step, so the name "to" never goes
    // missing in between.
    if (std::rename(a.c_str(), b.c_str()) != 0)
        return fail(errno);
    return 0;
}

int16_t fileopen_delete(const char *name, int16_t path)
{
    std::string posix;
    if (!place_of(name, path, posix))
        return fail(ENOENT);
    if (unlink(posix.c_str()) != 0)
        return fail(errno);
    return 0;
}

int16_t fileopen_lasterror() { return s_lasterror.load(std::memory_order_relaxed); }

} // namespace tyx::files
