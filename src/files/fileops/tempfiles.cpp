// Temporary items. The system's shared temporary folder would let another
// local user plant links or files where we write, so every process makes one
// folder of its own (mode 0700, a fresh unpredictable name) under
// $XDG_RUNTIME_DIR or $TMPDIR, creates everything inside it exclusively and
// never follows a link there. The folder and its contents go at shut-down.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "files/fileops/fileops_internal.h"
#include "files/fileops/sysfile_internal.h"
#include "files/paths/path_internal.h"
#include "tyx/fileformat.h"
#include "tyx/path.h"
#include "tyx/symbols.h"

namespace tyx::files {

namespace {

std::mutex g_mutex;
std::string g_posix; // empty until made
int g_dirfd = -1;
pid_t g_maker = 0; // the process that made the folder

// The files copied into the temporary folder, deleted at quit.
struct tempfile {
    char name[256];
    int16_t path;
};
std::vector<tempfile> g_copied;

bool usable_base(const char *p, bool mustbeprivate)
{
    if (!p || p[0] != '/')
        return false;
    struct stat st;
    if (stat(p, &st) != 0 || !S_ISDIR(st.st_mode) || access(p, W_OK | X_OK) != 0)
        return false;
    if (mustbeprivate && (st.st_uid != getuid() || (st.st_mode & 077) != 0))
        return false;
    return true;
}

void remove_at_exit();

// Under g_mutex.
bool make_locked()
{
    if (!g_posix.empty())
        return true;
    std::string base;
    const char *rt = getenv("XDG_RUNTIME_DIR");
    const char *tmp = getenv("TMPDIR");
    if (usable_base(rt, true))
        base = rt;
    else if (usable_base(tmp, false))
        base = tmp;
    else
        base = "/tmp";
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    std::string templ = base + "/tyx-XXXXXX";
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back(0);
    if (!mkdtemp(buf.data()))
        return false;
    std::string made = buf.data();
    int fd = open(made.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() ||
        fchmod(fd, 0700) != 0) {
        if (fd >= 0)
            close(fd);
        rmdir(made.c_str());
        return false;
    }
    g_posix = made;
    g_dirfd = fd;
    // A process that ends without the ordered shut-down (a test program, a
    // fuzzer, a call of exit) takes its folder with it all the same.
    static bool s_atexit = std::atexit(remove_at_exit) == 0;
    (void)s_atexit;
    g_maker = getpid();
    return true;
}

bool single_component(const char *name)
{
    return name && name[0] && strcmp(name, ".") != 0 && strcmp(name, "..") != 0 &&
           !strchr(name, '/');
}

// Removes everything inside the folder open at dirfd, never following links.
bool remove_contents(int dirfd)
{
    int dup = fcntl(dirfd, F_DUPFD_CLOEXEC, 0);
    if (dup < 0)
        return false;
    DIR *d = fdopendir(dup);
    if (!d) {
        close(dup);
        return false;
    }
    bool ok = true;
    std::vector<std::string> names;
    while (struct dirent *e = readdir(d))
        if (strcmp(e->d_name, ".") && strcmp(e->d_name, ".."))
            names.push_back(e->d_name);
    closedir(d);
    for (const auto &n : names) {
        struct stat st;
        if (fstatat(dirfd, n.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            ok = false;
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            int sub = openat(dirfd, n.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub < 0) {
                ok = false;
                continue;
            }
            ok = remove_contents(sub) && ok;
            close(sub);
            if (unlinkat(dirfd, n.c_str(), AT_REMOVEDIR) != 0)
                ok = false;
        } else if (unlinkat(dirfd, n.c_str(), 0) != 0) {
            ok = false;
        }
    }
    return ok;
}

// Under g_mutex: the folder and all it holds go.
void remove_locked()
{
    if (g_posix.empty())
        return;
    remove_contents(g_dirfd);
    close(g_dirfd);
    rmdir(g_posix.c_str());
    g_dirfd = -1;
    g_posix.clear();
}

// Only in the process that made the folder: a child forked from it that
// exits leaves its parent's folder alone.
void remove_at_exit()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_maker == getpid())
        remove_locked();
}

} // namespace

std::string tempfolder_posix()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    make_locked();
    return g_posix;
}

int tempfile_create(const char *name, std::string *posix)
{
    if (!single_component(name))
        return -1;
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!make_locked())
        return -1;
    int fd = openat(g_dirfd, name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0 && posix)
        *posix = g_posix + "/" + name;
    return fd;
}

int16_t tempfolder_createsub(const char *name, int16_t *id)
{
    if (id)
        *id = 0;
    if (!single_component(name))
        return -1;
    std::string full;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (!make_locked() || mkdirat(g_dirfd, name, 0700) != 0)
            return -1;
        full = g_posix + "/" + name;
    }
    int16_t got = path_registerposix(full);
    if (!got)
        return -1;
    if (id)
        *id = got;
    return 0;
}

} // namespace tyx::files

extern "C" {

int16_t path_tempfolder(void)
{
    std::string p = tyx::files::tempfolder_posix();
    if (p.empty())
        return 0;
    return tyx::files::path_registerposix(p);
}

int16_t path_tempfilename(const char *suffix, char *name, int16_t *path)
{
    int16_t folder = path_tempfolder();
    if (path)
        *path = folder;
    if (!name)
        return -1;
    while (suffix && *suffix == '.')
        suffix++;
    symbol *u = symbol_unique();
    std::string made = u ? u->s_name : "";
    made += '.';
    made += suffix ? suffix : "";
    tyx::files::copy_name(name, made, TYX_FILENAME_CHARS);
    return folder ? 0 : -1;
}

int16_t path_copytotempfile(int16_t path, const char *name, int16_t *temppath, char *tempname)
{
    using namespace tyx::files;
    char suffix[TYX_FILENAME_CHARS], temp[TYX_FILENAME_CHARS];
    fileformat_suffix(name, suffix);
    int16_t folder = 0;
    path_tempfilename(suffix, temp, &folder);
    if (temppath)
        *temppath = folder;
    if (tempname)
        copy_name(tempname, temp, TYX_FILENAME_CHARS);
    // The copy is made new and exclusively in the private folder; the type of
    // the source goes with it where the platform keeps one (this one does not).
    t_filehandle src = nullptr, dst = nullptr;
    if (!folder || path_opensysfile(name, path, &src, PATH_PERM_READ))
        return -1;
    int fd = tempfile_create(temp, nullptr);
    if (fd < 0 || sysfile_openfd(fd, &dst)) {
        if (fd >= 0)
            close(fd);
        sysfile_close(src);
        return -1;
    }
    t_max_err e = sysfile_spoolcopy(src, dst, 0);
    sysfile_close(src);
    t_max_err c = sysfile_close(dst);
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        tempfile rec{};
        copy_name(rec.name, temp, sizeof rec.name);
        rec.path = folder;
        g_copied.push_back(rec);
    }
    return e || c ? -1 : 0;
}

void path_deletetempfiles(void)
{
    using namespace tyx::files;
    std::vector<tempfile> copied;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        copied.swap(g_copied);
    }
    for (const tempfile &t : copied)
        path_deletefile(t.name, t.path);
    std::lock_guard<std::mutex> lock(g_mutex);
    remove_locked();
}

} // extern "C"
