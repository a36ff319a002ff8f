// Opening and creating files named by folder id and name, the file whose
// attributes the next created file takes, and replacing one file's contents
// by another's.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>

#include "files/collectives/xpcoll_internal.h"
#include "files/fileops/fileops_internal.h"
#include "files/fileops/sysfile_internal.h"
#include "files/paths/path_internal.h"
#include "tyx/path.h"
#include "tyx/post.h"

using namespace tyx::files;

namespace {

// The existing file a writer is about to replace: the file it creates takes
// that file's permissions and times.
struct existing {
    std::string name;
    int16_t path = 0;
};

std::mutex s_existingmutex;
existing s_existing;

int open_mode(int16_t perm)
{
    switch (perm) {
    case PATH_PERM_WRITE:
        return O_WRONLY;
    case PATH_PERM_RDWR:
        return O_RDWR;
    default:
        return O_RDONLY;
    }
}

// A descriptor of an existing regular file (links followed), or -1. It is
// opened without blocking, so that a FIFO or a device with nothing at its
// other end is refused at once instead of holding the caller.
int open_existing(int dirfd, const std::string &raw, int mode)
{
    int fd = openat(dirfd, raw.c_str(), mode | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        path_setfileerror(errno == ENXIO ? EINVAL : errno);
        return -1;
    }
    struct stat st = {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        path_setfileerror(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
        close(fd);
        return -1;
    }
    int flags = fcntl(fd, F_GETFL);
    if (flags >= 0)
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

int16_t handle_of(int fd, t_filehandle *f)
{
    if (sysfile_openfd(fd, f)) {
        close(fd);
        path_setfileerror(ENOMEM);
        return -1;
    }
    return 0;
}

// A new file takes the remembered existing file's permissions and times.
void take_existing_attributes(int fd)
{
    existing e;
    {
        std::lock_guard<std::mutex> lock(s_existingmutex);
        e = s_existing;
    }
    if (e.name.empty())
        return;
    int dirfd = folder_open(e.path);
    if (dirfd < 0)
        return;
    std::string raw;
    struct stat st;
    if (folder_childname(dirfd, e.name.c_str(), raw) && item_stat(dirfd, raw, true, st) &&
        S_ISREG(st.st_mode)) {
        fchmod(fd, st.st_mode & 07777);
        struct timespec times[2] = {st.st_atim, st.st_mtim};
        futimens(fd, times);
    }
    close(dirfd);
}

// Where a created file goes: the folder and the file name. With id 0 or the
// default id, a full path name gives both; any other name goes into the
// default folder as it stands.
bool creation_place(const char *name, int16_t path, int16_t &folder, std::string &file)
{
    if (!name || !name[0])
        return false;
    folder = path;
    file = name;
    if (path == 0 || path == path_getdefault()) {
        if (path_namehasseparators(name, nullptr)) {
            int16_t id = 0;
            char last[TYX_FILENAME_CHARS];
            if (path_frompotentialpathname(name, &id, last) || !last[0])
                return false;
            folder = id;
            file = last;
        } else {
            folder = path_getdefault();
        }
    }
    return name_issingle(file.c_str());
}

int16_t create(const char *name, int16_t path, bool exclusive, t_filehandle *f)
{
    if (!f)
        return -1;
    *f = nullptr;
    int16_t folder = 0;
    std::string file;
    if (!creation_place(name, path, folder, file)) {
        path_setfileerror(ENOENT);
        return -1;
    }
    int dirfd = folder_open(folder);
    if (dirfd < 0)
        return -1;
    std::string raw;
    bool exists = folder_childname(dirfd, file.c_str(), raw);
    if (exists && exclusive) {
        close(dirfd);
        path_setfileerror(EEXIST);
        return -1;
    }
    int fd;
    if (exists) {
        fd = open_existing(dirfd, raw, O_RDWR);
    } else {
        int flags = O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW;
        fd = openat(dirfd, file.c_str(), flags, 0666);
        if (fd >= 0) {
            take_existing_attributes(fd);
        } else if (errno == EEXIST && !exclusive && folder_childname(dirfd, file.c_str(), raw)) {
            exists = true; // made by someone else meanwhile: opened as it is
            fd = open_existing(dirfd, raw, O_RDWR);
        } else {
            path_setfileerror(errno);
        }
    }
    close(dirfd);
    if (fd < 0)
        return -1;
    if (!exists)
        folder_changed(folder);
    return handle_of(fd, f);
}

} // namespace

namespace tyx::files {

int16_t path_createnewsysfile(const char *name, int16_t path, t_filehandle *f)
{
    return create(name, path, true, f);
}

} // namespace tyx::files

extern "C" {

int16_t path_opensysfile(const char *name, int16_t path, t_filehandle *f, int16_t perm)
{
    if (!f)
        return -1;
    *f = nullptr;
    if (path > 0) {
        // An entry of an open collective.
        int16_t e = xpcoll_openfile(name, path, f);
        if (e)
            path_setfileerror(ENOENT);
        return e;
    }
    int dirfd = folder_open(path);
    if (dirfd < 0)
        return -1;
    std::string raw;
    int fd = -1;
    if (folder_childname(dirfd, name, raw))
        fd = open_existing(dirfd, raw, open_mode(perm));
    else
        path_setfileerror(ENOENT);
    close(dirfd);
    if (fd < 0)
        return -1;
    return handle_of(fd, f);
}

int16_t path_createsysfile(const char *name, int16_t path, t_fourcc type, t_filehandle *f)
{
    (void)type; // no Finder type to give the file on this platform
    return create(name, path, false, f);
}

int16_t path_openressysfile(const char *name, int16_t path, t_filehandle *f, int16_t perm)
{
    // No resource forks on this platform.
    (void)name;
    (void)path;
    (void)perm;
    if (f)
        *f = nullptr;
    path_setfileerror(ENOTSUP);
    return -1;
}

int16_t path_createressysfile(const char *name, int16_t path, t_fourcc type, t_filehandle *f)
{
    (void)type;
    return path_openressysfile(name, path, f, PATH_PERM_RDWR);
}

int16_t path_openresfile(const char *name, int16_t path, int16_t *forkref, int16_t perm)
{
    (void)name;
    (void)path;
    (void)perm;
    if (forkref)
        *forkref = 0;
    path_setfileerror(ENOTSUP);
    return -1;
}

int16_t path_createresfile(const char *name, int16_t path, t_fourcc type, int16_t *forkref)
{
    (void)type;
    return path_openresfile(name, path, forkref, PATH_PERM_RDWR);
}

int16_t path_opendataforkresfile(int16_t path, const char *name, int16_t perm)
{
    // No resource maps on this platform: no resource file number.
    (void)path;
    (void)name;
    (void)perm;
    return -1;
}

int16_t path_createdataforkresfile(int16_t path, const char *name, int16_t perm)
{
    return path_opendataforkresfile(path, name, perm);
}

void path_setexistingfile(const char *name, int16_t path)
{
    std::lock_guard<std::mutex> lock(s_existingmutex);
    s_existing.name = name ? name : "";
    s_existing.path = s_existing.name.empty() ? 0 : path;
}

int16_t path_overwritefile(const char *srcname, int16_t path, const char *dstname, t_fourcc type)
{
    if (!srcname || !dstname)
        return -1;
    if (strcmp(srcname, dstname) == 0)
        return 0;
    t_filehandle src = nullptr, dst = nullptr;
    if (path_opensysfile(srcname, path, &src, PATH_PERM_READ)) {
        error("%s: error %d renaming file", srcname, path_fileerror());
        return -1;
    }
    if (path_opensysfile(dstname, path, &dst, PATH_PERM_WRITE)) {
        if (path_createsysfile(dstname, path, type, &dst)) {
            int16_t e = path_fileerror();
            sysfile_close(src);
            if (e == EACCES || e == EROFS || e == EPERM) {
                error("%s: file is read-only", dstname);
                return -5000;
            }
            error("%s: error %d creating file", dstname, e);
            return -1;
        }
    }
    t_max_err err = sysfile_seteof(dst, 0);
    if (!err)
        err = sysfile_spoolcopy(src, dst, 0);
    if (err)
        error("%s: error %d renaming file", srcname, (int)err);
    sysfile_close(src);
    t_max_err closed = sysfile_close(dst);
    if (err || closed)
        return -1;
    // The destination keeps the type: this platform has nothing to write for
    // it, so reading the information back is the last step.
    t_fileinfo info;
    return path_fileinfo(dstname, path, &info);
}

} // extern "C"
