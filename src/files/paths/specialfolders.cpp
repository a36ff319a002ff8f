// The well-known folders, found from the running program's own location: the
// program lives in <app folder>/<name>.app/Contents/Linux/<name>, so Contents
// is the parent of the program's folder and the application folder the folder
// that holds the bundle. A program outside a bundle (a tool, a test) takes its
// own folder as the application folder and has no Contents or Resources.
#include <pwd.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <mutex>

#include "files/paths/path_internal.h"

namespace tyx::files {

namespace {

std::string home()
{
    const char *h = getenv("HOME");
    if (h && h[0] == '/')
        return h;
    struct passwd *pw = getpwuid(getuid());
    if (pw && pw->pw_dir && pw->pw_dir[0] == '/')
        return pw->pw_dir;
    return "";
}

// An XDG variable counts only when it holds an absolute path.
std::string xdg(const char *var, const char *fallback)
{
    const char *v = getenv(var);
    if (v && v[0] == '/')
        return v;
    std::string h = home();
    return h.empty() ? "" : h + fallback;
}

specialfolders g_folders;
std::once_flag g_once;

} // namespace

bool specialfolders_find(specialfolders &out)
{
    out = specialfolders();
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return false;
    buf[n] = 0;
    out.executable = buf;
    std::string exedir = posix_parent(out.executable);
    std::string up = posix_parent(exedir);
    if (posix_lastname(up) == "Contents" && up != "/") {
        out.contents = up;
        out.bundle = posix_parent(up);
        out.appfolder = posix_parent(out.bundle);
        std::string res = up + "/Resources";
        if (posix_isdir(res))
            out.resources = res;
    } else {
        out.appfolder = exedir;
    }
    return true;
}

const specialfolders &specialfolders_get()
{
    std::call_once(g_once, [] { specialfolders_find(g_folders); });
    return g_folders;
}

std::string xdg_confighome() { return xdg("XDG_CONFIG_HOME", "/.config"); }

std::string xdg_datahome() { return xdg("XDG_DATA_HOME", "/.local/share"); }

std::string xdg_cachehome() { return xdg("XDG_CACHE_HOME", "/.cache"); }

} // namespace tyx::files
