// Removing and copying whole trees of files, on descriptors of their folders
// and single name components, with no shell and no link ever followed: a link
// is removed or copied as the link it is. Folders this copy makes are never
// copied again, so a copy into its own source ends.
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "files/fileops/fileops_internal.h"
#include "platform/regularfile.h"

namespace tyx::files {

namespace {

using inode = std::pair<dev_t, ino_t>;

// The names in an open folder, "." and ".." left out.
bool names_in(int dirfd, std::vector<std::string> &out)
{
    int dup = fcntl(dirfd, F_DUPFD_CLOEXEC, 0);
    if (dup < 0)
        return false;
    DIR *d = fdopendir(dup);
    if (!d) {
        close(dup);
        return false;
    }
    rewinddir(d);
    while (struct dirent *e = readdir(d))
        if (strcmp(e->d_name, ".") && strcmp(e->d_name, ".."))
            out.emplace_back(e->d_name);
    closedir(d);
    return true;
}

int open_folder_nofollow(int dirfd, const std::string &raw)
{
    return openat(dirfd, raw.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

bool copy_bytes(int from, int to)
{
    for (;;) {
        ssize_t n = copy_file_range(from, nullptr, to, nullptr, 1 << 30, 0);
        if (n == 0)
            return true;
        if (n > 0)
            continue;
        if (errno == EINTR)
            continue;
        if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
            return false;
        break; // the kernel cannot copy between these two: copy by hand
    }
    char buf[65536];
    for (;;) {
        ssize_t n = read(from, buf, sizeof buf);
        if (n == 0)
            return true;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        for (ssize_t done = 0; done < n;) {
            ssize_t w = write(to, buf + done, (size_t)(n - done));
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            done += w;
        }
    }
}

struct copier {
    std::set<inode> made; // folders this copy made
    int depth = 0;
    bool top_made = false; // the item of the new name exists because this copy made it

    void made_item()
    {
        if (depth == 0)
            top_made = true;
    }

    bool copy_file(int srcfd, const std::string &raw, const struct stat &st, int dstfd,
                   const std::string &newname)
    {
        // The entry was a regular file when looked at; it is opened so that
        // a FIFO put in its place meanwhile is refused rather than waited on.
        int from = tyx::platform::open_regular_at(srcfd, raw.c_str(), O_RDONLY | O_NOFOLLOW);
        if (from < 0)
            return false;
        int to = openat(dstfd, newname.c_str(),
                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
        if (to < 0) {
            close(from);
            return false;
        }
        made_item();
        bool ok = copy_bytes(from, to);
        if (ok) {
            fchmod(to, st.st_mode & 07777);
            struct timespec times[2] = {st.st_atim, st.st_mtim};
            futimens(to, times);
        }
        close(from);
        if (close(to) != 0)
            ok = false;
        return ok;
    }

    bool copy_link(int srcfd, const std::string &raw, int dstfd, const std::string &newname)
    {
        std::vector<char> target(PATH_MAX + 1);
        ssize_t n = readlinkat(srcfd, raw.c_str(), target.data(), target.size() - 1);
        if (n < 0 || (size_t)n >= target.size() - 1)
            return false;
        target[(size_t)n] = 0;
        if (symlinkat(target.data(), dstfd, newname.c_str()) != 0)
            return false;
        made_item();
        return true;
    }

    bool copy_folder(int srcfd, const std::string &raw, const struct stat &st, int dstfd,
                     const std::string &newname)
    {
        if (mkdirat(dstfd, newname.c_str(), 0700) != 0)
            return false;
        made_item();
        int to = open_folder_nofollow(dstfd, newname);
        struct stat made_st;
        if (to < 0 || fstat(to, &made_st) != 0) {
            if (to >= 0)
                close(to);
            return false;
        }
        made.insert({made_st.st_dev, made_st.st_ino});
        int from = open_folder_nofollow(srcfd, raw);
        std::vector<std::string> names;
        bool ok = from >= 0 && names_in(from, names);
        depth++;
        for (const auto &n : names)
            ok = copy(from, n, to, n) && ok;
        depth--;
        if (from >= 0)
            close(from);
        fchmod(to, st.st_mode & 07777);
        struct timespec times[2] = {st.st_atim, st.st_mtim};
        futimens(to, times);
        close(to);
        return ok;
    }

    bool copy(int srcfd, const std::string &raw, int dstfd, const std::string &newname)
    {
        struct stat st;
        if (fstatat(srcfd, raw.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            return false;
        if (S_ISLNK(st.st_mode))
            return copy_link(srcfd, raw, dstfd, newname);
        if (S_ISREG(st.st_mode))
            return copy_file(srcfd, raw, st, dstfd, newname);
        if (S_ISDIR(st.st_mode)) {
            if (made.count({st.st_dev, st.st_ino}))
                return true; // the copy itself, seen inside its source
            return copy_folder(srcfd, raw, st, dstfd, newname);
        }
        return true; // devices, pipes and sockets are not copied
    }
};

std::atomic<unsigned> s_serial{0};

} // namespace

bool tree_remove(int dirfd, const std::string &raw)
{
    struct stat st;
    if (fstatat(dirfd, raw.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    if (!S_ISDIR(st.st_mode))
        return unlinkat(dirfd, raw.c_str(), 0) == 0;
    int sub = open_folder_nofollow(dirfd, raw);
    if (sub < 0)
        return false;
    std::vector<std::string> names;
    bool ok = names_in(sub, names);
    for (const auto &n : names)
        ok = tree_remove(sub, n) && ok;
    close(sub);
    return unlinkat(dirfd, raw.c_str(), AT_REMOVEDIR) == 0 && ok;
}

bool tree_copy(int srcfd, const std::string &raw, int dstfd, const std::string &newname)
{
    copier c;
    if (c.copy(srcfd, raw, dstfd, newname))
        return true;
    if (c.top_made)
        tree_remove(dstfd, newname); // the part that was made
    return false;
}

bool tree_copyreplacing(int srcfd, const std::string &raw, int dstfd, const std::string &newname)
{
    std::string temp;
    for (int tries = 0; tries < 100; tries++) {
        char buf[64];
        snprintf(buf, sizeof buf, ".tyx-copy-%d-%u", (int)getpid(), s_serial.fetch_add(1));
        struct stat st;
        if (fstatat(dstfd, buf, &st, AT_SYMLINK_NOFOLLOW) == 0)
            continue;
        temp = buf;
        break;
    }
    if (temp.empty())
        return false;
    copier c;
    if (!c.copy(srcfd, raw, dstfd, temp)) {
        if (c.top_made)
            tree_remove(dstfd, temp);
        return false;
    }
    if (renameat2(dstfd, temp.c_str(), dstfd, newname.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EEXIST &&
        renameat2(dstfd, temp.c_str(), dstfd, newname.c_str(), RENAME_EXCHANGE) == 0) {
        tree_remove(dstfd, temp); // the old item, now under the hidden name
        return true;
    }
    if (errno == EINVAL || errno == ENOSYS) {
        // A file system without exchange: the old item goes first.
        struct stat st;
        if (fstatat(dstfd, newname.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            !tree_remove(dstfd, newname)) {
            tree_remove(dstfd, temp);
            return false;
        }
        if (renameat(dstfd, temp.c_str(), dstfd, newname.c_str()) == 0)
            return true;
    }
    tree_remove(dstfd, temp);
    return false;
}

} // namespace tyx::files
