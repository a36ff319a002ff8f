// The command line: one path, opened as a dropped file.
#include "app/commandline.h"

#include "files/loading/loader_internal.h"
#include "files/paths/path_internal.h"
#include "tyx/path.h"
#include "tyx/post.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <vector>

namespace {

// The loader opens the file as a document, as if it had been dropped.
void open_dropped(int16_t path, const char *name) { dropload(name, path); }

commandline_opener s_opener = open_dropped;

// UTF-8 to UTF-16, terminated. Malformed bytes become U+FFFD.
std::vector<uint16_t> utf16_of(const std::string &s)
{
    std::vector<uint16_t> out;
    size_t i = 0, n = s.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        uint32_t cp = 0xFFFD;
        size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 1) {
            cp = c;
        } else if (len > 1 && i + len <= n) {
            cp = c & (0x7F >> len);
            bool ok = true;
            for (size_t k = 1; k < len; k++) {
                unsigned char d = static_cast<unsigned char>(s[i + k]);
                ok = ok && (d & 0xC0) == 0x80;
                cp = (cp << 6) | (d & 0x3F);
            }
            if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
                cp = 0xFFFD, len = 1;
        } else {
            len = 1;
        }
        i += len;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(uint16_t(0xD800 + (cp >> 10)));
            out.push_back(uint16_t(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(uint16_t(cp));
        }
    }
    out.push_back(0);
    return out;
}

} // namespace

std::string commandline_path(const std::string &commandline)
{
    size_t n = commandline.size();
    if (n >= 2 && (commandline[0] == '"' || commandline[0] == '\'') &&
        commandline[n - 1] == commandline[0])
        return commandline.substr(1, n - 2);
    return commandline;
}

void commandline_process(const std::string &commandline)
{
    const std::string given = commandline_path(commandline);
    if (given.empty())
        return;
    std::string path = given;
    // A relative path names a file from the folder the application was started in.
    if (path[0] != '/' && path.find(":/") == std::string::npos) {
        char cwd[PATH_MAX];
        if (getcwd(cwd, sizeof cwd))
            path = std::string(cwd) + "/" + path;
    }
    // A name that opens nothing is said, so that a typo does not pass for a
    // patcher that prints nothing: no such file, a folder, a dangling or
    // looping link.
    int why = 0;
    struct stat st;
    if (path[0] == '/')
        why = stat(path.c_str(), &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : 0;
    std::vector<uint16_t> utf16 = utf16_of(path);
    int16_t id = 0;
    char name[TYX_PATH_CHARS] = {};
    if (!why && path_fromunicodepathname(utf16.data(), &id, name, 1) != 0)
        why = ENOENT;
    if (why) {
        error("can't load patcher: error %d opening %s", why, given.c_str());
        return;
    }
    s_opener(id, name);
}

void commandline_setopener(commandline_opener opener) { s_opener = opener ? opener : open_dropped; }
