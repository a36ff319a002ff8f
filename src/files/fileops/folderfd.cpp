// Items reached through a descriptor of their folder and one name component,
// the file error of the last failed operation, and file dates.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "files/fileops/fileops_internal.h"
#include "files/fileops/filewatcher_internal.h"
#include "files/paths/path_internal.h"

namespace tyx::files {

namespace {

// Finds, opens and stats items through a folder's descriptor plus a single name component, and
// converts dates between Unix seconds and seconds since 1904. A caller opens the folder with
// folder_open, has folder_childname turn the wanted name into its spelling on disk, and passes
// that spelling to the stat calls. The last error is kept per thread, and a later success does not
// clear it.
thread_local int16_t t_fileerror = 0;

// 1 January 1904 to 1 January 1970.
constexpr int64_t kSeconds1904To1970 = 2082844800;

} // namespace

int16_t path_fileerror() { return t_fileerror; }

// Zero is stored as EIO, so a failure that left no errno still reads as an error.
void path_setfileerror(int e) { t_fileerror = static_cast<int16_t>(e ? e : EIO); }

bool name_issingle(const char *name)
{
    return name && name[0] && strcmp(name, ".") != 0 && strcmp(name, "..") != 0 &&
           !strchr(name, '/');
}

bool folder_posix(int16_t path, std::string &posix)
{
    pathobject rec;
    if (!path_indexlookup(path, rec))
        return false;
    posix = rec.posix;
    return true;
}

// The caller closes the descriptor; on -1 the file error has been set.
int folder_open(int16_t path)
{
    std::string posix;
    if (!folder_posix(path, posix)) {
        path_setfileerror(ENOENT);
        return -1;
    }
    int fd = open(posix.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        path_setfileerror(errno);
    return fd;
}

bool folder_childname(int dirfd, const char *name, std::string &raw)
{
    if (!name_issingle(name))
        return false;
    struct stat st;
    if (fstatat(dirfd, name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        raw = name;
        return true;
    }
    if (errno != ENOENT)
        return false;
    // The same name may be spelled in another Unicode form on disk.
    std::string want = name_nfc(name);
    if (want == name) {
        bool ascii = true;
        for (const char *p = name; *p; p++)
            if ((unsigned char)*p >= 0x80)
                ascii = false;
        if (ascii)
            return false;
    }
    // Listing through the descriptor's /proc link reads the folder that is open, even if its path
    // was renamed since.
    char self[64];
    snprintf(self, sizeof self, "/proc/self/fd/%d", dirfd);
    std::vector<folderentry> list;
    if (!folder_list(self, list))
        return false;
    for (const auto &en : list)
        if (en.name == want) {
            // The bytes on disk are handed back, since later calls need them: an é asked for as
            // one code point may be stored as e plus an accent.
            raw = en.raw;
            return true;
        }
    return false;
}

bool item_stat(int dirfd, const std::string &raw, bool follow, struct stat &st)
{
    return fstatat(dirfd, raw.c_str(), &st, follow ? 0 : AT_SYMLINK_NOFOLLOW) == 0;
}

bool item_birthtime(int dirfd, const std::string &raw, int64_t &seconds)
{
    struct statx sx;
    // statx can succeed without giving a birth time, so the mask is checked too.
    if (statx(dirfd, raw.c_str(), 0, STATX_BTIME, &sx) != 0 || !(sx.stx_mask & STATX_BTIME))
        return false;
    seconds = sx.stx_btime.tv_sec;
    return true;
}

uint32_t date_from_unix(int64_t seconds)
{
    // Only the low 32 bits are kept: Unix 0 gives 2082844800, and seconds above 2212122495 wrap
    // round to small dates.
    return static_cast<uint32_t>(static_cast<uint64_t>(seconds + kSeconds1904To1970));
}

int64_t date_to_unix(uint32_t date) { return static_cast<int64_t>(date) - kSeconds1904To1970; }

void folder_changed(int16_t path)
{
    // The watchers of the folder check it at once.
    filewatcher_folderchanged(path);
}

} // namespace tyx::files
