// Copying files and folders between folders named by path id.
//
// path_copyfile copies an item whole, links kept as links. path_copyfolder
// walks the source and follows links to folders, so it keeps a set of the
// folders it has walked and made: a link that leads back to one of them is
// copied as the link it is, and the walk ends even in a cycle of links.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdio>

#include <cerrno>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "files/fileops/fileops_internal.h"
#include "platform/regularfile.h"
#include "files/paths/path_internal.h"
#include "tyx/memory.h"

using namespace tyx::files;

namespace {

using inode = std::pair<dev_t, ino_t>;

// Closes a descriptor when it goes out of scope.
struct fd_guard {
    int fd;
    explicit fd_guard(int f) : fd(f) {}
    ~fd_guard()
    {
        if (fd >= 0)
            close(fd);
    }
    fd_guard(const fd_guard &) = delete;
    fd_guard &operator=(const fd_guard &) = delete;
};

// The folder `name` of dstfd, made when missing; an existing folder is taken
// only when it is one itself, never through a link. A descriptor or -1.
int make_or_take(int dstfd, const std::string &name, inode &id)
{
    if (mkdirat(dstfd, name.c_str(), 0777) != 0 && errno != EEXIST)
        return -1;
    int fd = openat(dstfd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0) {
        if (fd >= 0)
            close(fd);
        return -1;
    }
    id = {st.st_dev, st.st_ino};
    return fd;
}

struct folder_copier {
    std::set<inode> visited; // folders walked in the source and made in the copy
    bool recursive;

    // Copies every entry of the open source folder into the open destination.
    bool copy_entries(int srcfd, int dstfd)
    {
        char self[64];
        snprintf(self, sizeof self, "/proc/self/fd/%d", srcfd);
        std::vector<folderentry> list;
        if (!folder_list(self, list))
            return false;
        bool ok = true;
        for (const auto &en : list) {
            struct stat st, lst;
            bool isfolder = item_stat(srcfd, en.raw, true, st) && S_ISDIR(st.st_mode);
            if (!recursive || !isfolder) {
                ok = tree_copyreplacing(srcfd, en.raw, dstfd, en.raw) && ok;
                continue;
            }
            bool islink = item_stat(srcfd, en.raw, false, lst) && S_ISLNK(lst.st_mode);
            if (visited.count({st.st_dev, st.st_ino})) {
                // A link back into the walk stays a link; a folder the copy
                // made, seen inside its own source, is left out.
                if (islink)
                    ok = tree_copyreplacing(srcfd, en.raw, dstfd, en.raw) && ok;
                continue;
            }
            ok = copy_folder(srcfd, en.raw, dstfd, en.raw) && ok;
        }
        return ok;
    }

    bool copy_folder(int srcparent, const std::string &raw, int dstparent, const std::string &name)
    {
        fd_guard src(openat(srcparent, raw.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        struct stat st;
        if (src.fd < 0 || fstat(src.fd, &st) != 0)
            return false;
        visited.insert({st.st_dev, st.st_ino});
        inode made;
        fd_guard dst(make_or_take(dstparent, name, made));
        if (dst.fd < 0)
            return false;
        visited.insert(made);
        return copy_entries(src.fd, dst.fd);
    }
};

} // namespace

extern "C" {

int16_t path_copyfile(int16_t srcpath, const char *name, int16_t dstpath, const char *newname)
{
    if (!newname || !newname[0])
        newname = name;
    if (!name_issingle(newname) || srcpath > 0 || dstpath > 0)
        return -1;
    fd_guard src(folder_open(srcpath));
    if (src.fd < 0)
        return -1;
    std::string raw;
    if (!folder_childname(src.fd, name, raw))
        return -1;
    fd_guard dst(folder_open(dstpath));
    if (dst.fd < 0 || !tree_copyreplacing(src.fd, raw, dst.fd, newname))
        return -1;
    folder_changed(dstpath);
    return 0;
}

int16_t path_copyfolder(int16_t srcpath, int16_t dstparent, const char *name, int16_t recursive,
                        int16_t *newpath)
{
    if (newpath)
        *newpath = 0;
    int16_t made = 0;
    std::string srcposix;
    if (srcpath > 0 || !folder_posix(srcpath, srcposix) ||
        path_createfolder(dstparent, name, &made))
        return -1;
    if (newpath)
        *newpath = made;
    fd_guard src(folder_open(srcpath));
    fd_guard dst(folder_open(made));
    if (src.fd < 0 || dst.fd < 0)
        return -1;
    folder_copier c;
    c.recursive = recursive != 0;
    struct stat st;
    if (fstat(src.fd, &st) == 0)
        c.visited.insert({st.st_dev, st.st_ino});
    if (fstat(dst.fd, &st) == 0)
        c.visited.insert({st.st_dev, st.st_ino});
    bool ok = c.copy_entries(src.fd, dst.fd);
    folder_changed(made);
    return ok ? 0 : -1;
}

int16_t FSpFileCopy(const t_fsspec *source, const t_fsspec *destfolder, const char *newname,
                    void *buffer, t_atom_long buffersize, int16_t preflight)
{
    enum { dskFulErr = -34, memFullErr = -108, dirNFErr = -120, dupFNErr = -48, fnfErr = -43 };
    if (!source || !destfolder)
        return -1;
    fd_guard srcdir(folder_open(source->parid));
    std::string raw;
    struct stat st;
    if (srcdir.fd < 0 || !folder_childname(srcdir.fd, source->name, raw) ||
        !item_stat(srcdir.fd, raw, true, st) || !S_ISREG(st.st_mode))
        return fnfErr;
    // The destination folder is named by its parent and its own name.
    fd_guard parent(folder_open(destfolder->parid));
    std::string folderraw;
    if (parent.fd < 0)
        return dirNFErr;
    int dfd = -1;
    if (!destfolder->name[0])
        dfd = dup(parent.fd);
    else if (folder_childname(parent.fd, destfolder->name, folderraw))
        dfd = openat(parent.fd, folderraw.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    fd_guard dst(dfd);
    if (dst.fd < 0)
        return dirNFErr;
    if (preflight) {
        struct statvfs vs;
        if (fstatvfs(dst.fd, &vs) == 0 &&
            (unsigned long long)vs.f_bavail * vs.f_frsize < (unsigned long long)st.st_size)
            return dskFulErr;
    }
    std::string target = newname && newname[0] ? newname : source->name;
    if (!name_issingle(target.c_str()))
        return -1;
    char *buf = static_cast<char *>(buffer);
    bool own = false;
    if (!buf || buffersize <= 0) {
        buffersize = 16384;
        buf = static_cast<char *>(sysmem_newptr(buffersize));
        if (!buf) {
            buffersize = 512;
            buf = static_cast<char *>(sysmem_newptr(buffersize));
        }
        if (!buf)
            return memFullErr;
        own = true;
    }
    int16_t result = 0;
    fd_guard from(tyx::platform::open_regular_at(srcdir.fd, raw.c_str(), O_RDONLY));
    int to = -1;
    if (from.fd < 0)
        result = fnfErr;
    else if ((to = openat(dst.fd, target.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600)) <
             0)
        result = errno == EEXIST ? dupFNErr : -1;
    if (to >= 0) {
        for (;;) {
            ssize_t n = read(from.fd, buf, (size_t)buffersize);
            if (n == 0)
                break;
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 || write(to, buf, (size_t)n) != n) {
                result = errno == ENOSPC ? dskFulErr : -1;
                break;
            }
        }
        // The copy's times and its lock state (the write permissions).
        fchmod(to, st.st_mode & 07777);
        struct timespec times[2] = {st.st_atim, st.st_mtim};
        futimens(to, times);
        if (close(to) != 0 && !result)
            result = -1;
        if (result)
            unlinkat(dst.fd, target.c_str(), 0);
    }
    if (own)
        sysmem_freeptr(buf);
    return result;
}

} // extern "C"
