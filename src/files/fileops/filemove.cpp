// Deleting and renaming files in their folder. Both act on the name itself:
// deleting a link removes the link and never what it names.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "files/fileops/fileops_internal.h"

using namespace tyx::files;

extern "C" {

int16_t path_deletefile(const char *name, int16_t path)
{
    if (path > 0) // a collective's entries are parts of its file, never deleted one by one
        return -1;
    int dirfd = folder_open(path);
    if (dirfd < 0)
        return -1;
    std::string raw;
    int16_t r = -1;
    if (!folder_childname(dirfd, name, raw)) {
        path_setfileerror(ENOENT);
    } else if (unlinkat(dirfd, raw.c_str(), 0) == 0) {
        r = 0;
    } else if (errno == EISDIR && unlinkat(dirfd, raw.c_str(), AT_REMOVEDIR) == 0) {
        r = 0; // an empty folder
    } else {
        path_setfileerror(errno);
    }
    close(dirfd);
    if (r == 0)
        folder_changed(path);
    return r;
}

int16_t path_renamefile(const char *name, int16_t path, const char *newname)
{
    if (path > 0 || !name_issingle(newname))
        return -1;
    int dirfd = folder_open(path);
    if (dirfd < 0)
        return -1;
    std::string raw;
    int16_t r = -1;
    if (!folder_childname(dirfd, name, raw)) {
        path_setfileerror(ENOENT);
    } else if (renameat2(dirfd, raw.c_str(), dirfd, newname, RENAME_NOREPLACE) == 0) {
        r = 0;
    } else if (errno == EINVAL || errno == ENOSYS) {
        // A file system that cannot refuse to replace: test first.
        struct stat st;
        if (fstatat(dirfd, newname, &st, AT_SYMLINK_NOFOLLOW) == 0)
            path_setfileerror(EEXIST);
        else if (renameat(dirfd, raw.c_str(), dirfd, newname) == 0)
            r = 0;
        else
            path_setfileerror(errno);
    } else {
        path_setfileerror(errno);
    }
    close(dirfd);
    if (r == 0)
        folder_changed(path);
    return r;
}

} // extern "C"
