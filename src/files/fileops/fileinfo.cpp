// What is known of a file named by folder id and name: its type and flags,
// sizes, dates, permissions, and the folder and name of an open file.
//
// This platform keeps no Finder information: files have no creator and no
// alias mark, so the type always comes from the file-type registry. A link is
// transparent here, as everywhere a file is looked up or opened.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "files/collectives/xpcoll_internal.h"
#include "files/fileops/fileformat_internal.h"
#include "files/fileops/fileops_internal.h"
#include "files/fileops/sysfile_internal.h"
#include "files/paths/path_internal.h"
#include "tyx/fileformat.h"

using namespace tyx::files;

namespace {

// Ids above 0 are volumes of open collectives.
bool is_collective(int16_t path) { return path > 0; }

// The item `name` of the folder of `path`, its status (links followed) and
// its name as the file system spells it; the folder itself for an empty name.
struct item {
    int dirfd = -1;
    std::string raw;
    struct stat st;
    ~item()
    {
        if (dirfd >= 0)
            close(dirfd);
    }
};

bool find_item(const char *name, int16_t path, item &it)
{
    it.dirfd = folder_open(path);
    if (it.dirfd < 0)
        return false;
    if (!name || !name[0]) {
        it.raw.assign(1, '.'); // the folder itself
    } else if (!folder_childname(it.dirfd, name, it.raw)) {
        path_setfileerror(ENOENT);
        return false;
    }
    if (!item_stat(it.dirfd, it.raw, true, it.st)) {
        path_setfileerror(errno);
        return false;
    }
    return true;
}

} // namespace

extern "C" {

int16_t path_extendedfileinfo(const char *name, int16_t path, t_fileinfo *info,
                              const t_fourcc *types, int16_t ntypes, int16_t sniff)
{
    if (!info)
        return -1;
    if (is_collective(path))
        return xpcoll_gettype(name, path, types, ntypes, info) == 0 ? 0 : -1;
    item it;
    if (!name || !name[0] || !find_item(name, path, it))
        return -1;
    t_fileinfo out{};
    bool folder = S_ISDIR(it.st.st_mode);
    // No Finder type on this platform: the registry decides from the name,
    // the package and folder tests and, when asked, the content.
    t_fourcc t = 0;
    if (!fileformat_filetype(it.raw.c_str(), path, &t, types, ntypes, sniff))
        t = 0;
    out.type = t;
    if (folder) {
        out.flags = PATH_FILEINFO_FOLDER;
        if (fileformat_ispkg(it.raw.c_str(), path, nullptr, nullptr))
            out.flags |= PATH_FILEINFO_PACKAGE;
    }
    *info = out;
    return 0;
}

int16_t path_fileinfo(const char *name, int16_t path, t_fileinfo *info)
{
    return path_extendedfileinfo(name, path, info, nullptr, 0, 0);
}

int16_t path_gettyxfiletype(const char *name, int16_t path, t_fourcc *type)
{
    static const t_fourcc patchers[] = {TYX_TYPE_BINPATCHER, TYX_TYPE_TEXT};
    t_fileinfo info;
    if (path_extendedfileinfo(name, path, &info, patchers, 2, 1))
        return -1;
    if (type)
        *type = info.type;
    return 0;
}

int16_t path_setfileinfo(const char *name, int16_t path, const t_fileinfo *info)
{
    // No Finder type, creator or alias mark to set on this platform: the item
    // only has to exist.
    item it;
    if (!info || is_collective(path) || !name || !name[0] || !find_item(name, path, it))
        return -1;
    return 0;
}

int16_t path_exists(int16_t path, const char *name)
{
    // With id 0 a name with separators is a full path name.
    if (path == 0 && name && path_namehasseparators(name, nullptr)) {
        std::string posix, found;
        return pathname_toposix(name, posix) && fs_resolve(posix, found) ? 1 : 0;
    }
    item it;
    return find_item(name, path, it) ? 1 : 0;
}

int16_t path_namesfolder(int16_t path, const char *name, int16_t nopackage)
{
    item it;
    if (!name || !name[0] || !find_item(name, path, it) || !S_ISDIR(it.st.st_mode))
        return 0;
    if (nopackage && fileformat_ispkg(it.raw.c_str(), path, nullptr, nullptr))
        return 0;
    return 1;
}

int16_t path_getfilesize(const char *name, int16_t path, t_ptr_size *size)
{
    item it;
    if (!name || !name[0] || !find_item(name, path, it))
        return -1;
    uint64_t n = static_cast<uint64_t>(it.st.st_size);
    if (size)
        *size = static_cast<t_ptr_size>(n & 0xFFFFFFFFu);
    return n > 0xFFFFFFFFu ? -1 : 0;
}

int16_t path_getfilemoddate(const char *name, int16_t path, uint32_t *date)
{
    item it;
    if (!name || !name[0] || !find_item(name, path, it))
        return -1;
    if (date)
        *date = date_from_unix(it.st.st_mtim.tv_sec);
    return 0;
}

int16_t path_getfilecreationdate(const char *name, int16_t path, uint32_t *date)
{
    item it;
    if (!name || !name[0] || !find_item(name, path, it))
        return -1;
    int64_t born = 0;
    if (date)
        *date = item_birthtime(it.dirfd, it.raw, born) ? date_from_unix(born) : 0;
    return 0;
}

int16_t path_getmoddate(int16_t path, uint32_t *date)
{
    item it;
    if (!find_item(nullptr, path, it))
        return -1;
    if (date)
        *date = date_from_unix(it.st.st_mtim.tv_sec);
    return 0;
}

int16_t path_setfilemoddate(const char *name, int16_t path, uint32_t date)
{
    item it;
    if (!name || !name[0] || !find_item(name, path, it))
        return -1;
    struct timespec times[2];
    times[0].tv_nsec = UTIME_OMIT;
    times[0].tv_sec = 0;
    times[1].tv_sec = static_cast<time_t>(date_to_unix(date));
    times[1].tv_nsec = 0;
    if (utimensat(it.dirfd, it.raw.c_str(), times, 0) != 0) {
        path_setfileerror(errno);
        return -1;
    }
    return 0;
}

int16_t path_setcustomiconbit(const char *name, int16_t path, int16_t on)
{
    // No Finder flags on this platform: nothing to mark.
    (void)on;
    item it;
    return name && name[0] && find_item(name, path, it) ? 0 : -1;
}

int16_t path_setfilealias(const char *name, int16_t path, int16_t on)
{
    // No alias mark on this platform: a link is an alias by being a link.
    (void)on;
    item it;
    return name && name[0] && find_item(name, path, it) ? 0 : -1;
}

int16_t path_setpermissions(int16_t path, const char *name, t_atom_long mode)
{
    item it;
    if (!find_item(name, path, it))
        return -1;
    if (fchmodat(it.dirfd, it.raw.c_str(), static_cast<mode_t>(mode) & 07777, 0) != 0) {
        path_setfileerror(errno);
        return -1;
    }
    return 0;
}

int16_t path_infoforopensysfile(t_filehandle f, char *name, int16_t *path)
{
    if (!f || f->fd < 0)
        return -1;
    char link[64], target[PATH_MAX];
    snprintf(link, sizeof link, "/proc/self/fd/%d", f->fd);
    ssize_t n = readlink(link, target, sizeof target - 1);
    if (n <= 0 || target[0] != '/')
        return -1;
    target[n] = 0;
    std::string posix = target;
    int16_t parent = path_registerposix(posix_parent(posix));
    if (!parent)
        return -1;
    if (path)
        *path = parent;
    copy_name(name, name_nfc(posix_lastname(posix)), TYX_FILENAME_CHARS);
    return 0;
}

int16_t path_fileisresource(const char *name, int16_t path)
{
    // A collective volume answers the source type of its entries; folder-table
    // ids answer 0.
    if (is_collective(path) && name && xpcoll_findentry(xpcoll_fromvolume(path), name))
        return xpcoll_sourcetype(path);
    return 0;
}

int16_t path_tofsref(int16_t path, const char *name, t_fsref *ref)
{
    if (!ref)
        return -1;
    item it;
    if (!find_item(name, path, it))
        return -1;
    std::string folder;
    if (!folder_posix(path, folder))
        return -1;
    std::string p = (!name || !name[0])
                        ? folder
                        : (folder.back() == '/' ? folder + it.raw : folder + "/" + it.raw);
    if (p.size() >= sizeof ref->path)
        return -1;
    strcpy(ref->path, p.c_str());
    return 0;
}

} // extern "C"
