// The safe launcher. No text of a URL ever reaches a shell: the opener gets
// an argument vector, and only addresses of a few schemes go at all, so that
// a page or a patcher cannot run a program through a "URL".
#include "shell/services/launcher_internal.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/putback.h"
#include "shell/services/urlencode_internal.h"

extern char **environ;

namespace {

int spawn_detached(const std::vector<std::string> &argv)
{
    return tyx::shell::launcher_spawn(argv, false);
}

// The launcher in use; the shell's shut-down puts it back.
struct launcher_record {
    std::atomic<tyx::shell::launch_fn> fn{spawn_detached};
};
launcher_record s_launcher;

bool allowed_scheme(const std::string &scheme)
{
    for (const char *s : {"http", "https", "mailto"})
        if (scheme == s)
            return true;
    return false;
}

// What a URL may hold as it stands; everything else is percent-encoded.
bool url_char(unsigned char c) { return c > 32 && c < 127 && !std::strchr("\"'`<>\\^{}|", c); }

std::string encode_for_url(const std::string &s)
{
    static const char k_hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        if (url_char(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += k_hex[c >> 4];
            out += k_hex[c & 15];
        }
    }
    return out;
}

int launch(const std::vector<std::string> &argv)
{
    tyx::shell::launch_fn fn = s_launcher.fn.load(std::memory_order_acquire);
    return fn ? fn(argv) : ENOSYS;
}

} // namespace

namespace tyx::shell {

launch_fn launcher_set(launch_fn fn)
{
    return s_launcher.fn.exchange(fn ? fn : spawn_detached, std::memory_order_acq_rel);
}

int launcher_spawn(const std::vector<std::string> &argv, bool wait, int *status)
{
    if (argv.empty())
        return EINVAL;
    std::vector<char *> args;
    for (const std::string &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    int err = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (err != 0)
        return err;
    auto reap = [pid, status] {
        int st = 0;
        while (waitpid(pid, &st, 0) < 0 && errno == EINTR) {
        }
        if (status)
            *status = st;
    };
    if (wait)
        reap();
    else
        std::thread([pid] {
            int st = 0;
            while (waitpid(pid, &st, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    return 0;
}

std::string launcher_checkurl(const char *url)
{
    if (!url)
        return {};
    std::string u = url;
    for (unsigned char c : u)
        if (c < 32 || c == 127)
            return {};
    size_t colon = u.find(':');
    if (colon == std::string::npos || colon == 0)
        return {};
    std::string scheme;
    for (size_t i = 0; i < colon; i++) {
        auto c = static_cast<unsigned char>(u[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return {};
        scheme += static_cast<char>(std::tolower(c));
    }
    if (!std::isalpha(static_cast<unsigned char>(scheme[0])) || !allowed_scheme(scheme))
        return {};
    return scheme + encode_for_url(u.substr(colon));
}

int launch_url(const char *url)
{
    std::string checked = launcher_checkurl(url);
    if (checked.empty())
        return -1;
    return launch({"xdg-open", checked});
}

int launch_htmlfile(const std::string &path)
{
    const std::string suffix = ".html";
    if (path.empty() || path[0] != '/' || path.size() <= suffix.size() ||
        path.compare(path.size() - suffix.size(), suffix.size(), suffix) != 0)
        return -1;
    // Every byte of the name that is not plain text of a URL is encoded, so
    // that "%", "#" and "?" stay part of the file's name.
    std::string url = url_fromposixpath(path);
    std::string out;
    for (char c : url)
        out += c == '?' ? std::string("%3F") : encode_for_url(std::string(1, c));
    return launch({"xdg-open", out});
}

void launcher_putback() { tyx::putback(s_launcher); }

} // namespace tyx::shell
