// Creating and deleting folders. Deleting walks the tree on descriptors and
// never follows a link: a link inside is removed, what it names stays.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "files/fileops/fileops_internal.h"
#include "files/paths/path_internal.h"

using namespace tyx::files;

namespace {

// Makes a folder, or removes one with its contents, by a name looked up inside a parent held open
// on a descriptor. Both creating calls share one routine and differ only in whether an item
// already of that name is taken or replaced. A folder made or taken is registered to get its path
// id, and the parent's watchers are told once an item was made or a removal was tried.
int16_t folder_id(int dirfd, const std::string &raw, int16_t *newpath)
{
    char self[64];
    snprintf(self, sizeof self, "/proc/self/fd/%d", dirfd);
    char real[PATH_MAX];
    if (!realpath(self, real))
        return -1;
    std::string p = real;
    p += p.back() == '/' ? raw : "/" + raw;
    int16_t id = path_registerposix(p);
    if (!id)
        return -1;
    if (newpath)
        *newpath = id;
    return 0;
}

int16_t create(int16_t path, const char *name, int16_t *newpath, bool replace)
{
    // Cleared first, so that a caller sees 0 after a failure.
    if (newpath)
        *newpath = 0;
    if (path > 0 || !name_issingle(name))
        return -1;
    int dirfd = folder_open(path);
    if (dirfd < 0)
        return -1;
    std::string raw;
    bool exists = folder_childname(dirfd, name, raw);
    int16_t r = -1;
    struct stat st;
    // The removal happens inside this test: when it succeeds, both this branch and the next are
    // passed over and mkdirat makes the new folder.
    if (exists && replace && !tree_remove(dirfd, raw)) {
        path_setfileerror(errno);
    } else if (exists && !replace) {
        // An existing folder of that name is taken (through a link too).
        if (item_stat(dirfd, raw, true, st) && S_ISDIR(st.st_mode))
            r = folder_id(dirfd, raw, newpath);
        else
            path_setfileerror(ENOTDIR);
    } else if (mkdirat(dirfd, name, 0777) == 0) {
        r = folder_id(dirfd, name, newpath);
        folder_changed(path);
    } else {
        path_setfileerror(errno);
    }
    close(dirfd);
    return r;
}

} // namespace

extern "C" {

int16_t path_createfolder(int16_t path, const char *name, int16_t *newpath)
{
    return create(path, name, newpath, false);
}

int16_t path_createnewfolder(int16_t path, const char *name, int16_t *newpath)
{
    return create(path, name, newpath, true);
}

int16_t path_deletefolder(int16_t path, const char *name)
{
    if (path > 0)
        return -1;
    std::string folder;
    if (!folder_posix(path, folder))
        return -1;
    int16_t changed = path;
    int parentfd = -1;
    std::string raw;
    if (name && name[0]) {
        parentfd = folder_open(path);
        if (parentfd >= 0 && !folder_childname(parentfd, name, raw)) {
            close(parentfd);
            return -1;
        }
    } else {
        // The folder itself, by its real place: a link that led to it is not
        // what is deleted.
        char real[PATH_MAX];
        // The root is refused, as it has no parent to be removed from.
        if (!realpath(folder.c_str(), real) || std::string(real) == "/")
            return -1;
        std::string parent = posix_parent(real);
        raw = posix_lastname(real);
        parentfd = open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // The item vanishes from the parent, so the parent's watchers are the ones to tell, not
        // those of path.
        changed = path_registerposix(parent);
    }
    if (parentfd < 0)
        return -1;
    struct stat st;
    int16_t r = 0;
    // Links are not followed here, so a name that is a link to a folder gives -1 and the link
    // stays.
    if (!item_stat(parentfd, raw, false, st) || !S_ISDIR(st.st_mode)) {
        r = -1;
    } else if (!tree_remove(parentfd, raw)) {
        // A failure that left errno at 0 becomes EIO, as a result of 0 would mean success.
        r = static_cast<int16_t>(errno ? errno : EIO);
        path_setfileerror(r);
    }
    close(parentfd);
    folder_changed(changed);
    return r;
}

} // extern "C"
