// The command line: one path, opened as a dropped file.
#include "app/commandline.h"

#include "files/loading/loader_internal.h"
#include "files/paths/path_internal.h"
#include "tyx/charset.h"
#include "tyx/memory.h"
#include "tyx/path.h"
#include "tyx/post.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace {

// The loader opens the file as a document, as if it had been dropped.
void open_dropped(int16_t path, const char *name) { dropload(name, path); }

commandline_opener s_opener = open_dropped;

} // namespace

std::string commandline_path(const std::string &commandline)
{
    size_t n = commandline.size();
    if (n >= 2 && (commandline[0] == '"' || commandline[0] == '\'') &&
        commandline[n - 1] == commandline[0])
        return commandline.substr(1, n - 2);
    return commandline;
}

std::string commandline_absolute(const std::string &commandline)
{
    std::string path = commandline_path(commandline);
    // A relative path names a file from the folder the application was started in.
    if (!path.empty() && path[0] != '/' && path.find(":/") == std::string::npos) {
        char cwd[PATH_MAX];
        if (getcwd(cwd, sizeof cwd))
            path = std::string(cwd) + "/" + path;
    }
    return path;
}

void commandline_process(const std::string &commandline)
{
    const std::string given = commandline_path(commandline);
    if (given.empty())
        return;
    std::string path = commandline_absolute(commandline);
    // The charset layer reads the name, by its rules for text that is not
    // UTF-8 (an error line, and a star for each byte it cannot take): the
    // name as read is the file looked for.
    uint16_t *utf16 = charset_utf8tounicode(path.c_str(), nullptr);
    if (!utf16)
        return;
    // A name that opens nothing is said, so that a typo does not pass for a
    // patcher that prints nothing: no such file, a folder, a dangling or
    // looping link.
    int why = 0;
    if (path[0] == '/') {
        char *read = charset_unicodetoutf8(utf16, 0, nullptr);
        struct stat st;
        if (!read)
            why = ENOMEM;
        else if (stat(read, &st) != 0)
            why = errno;
        else if (S_ISDIR(st.st_mode))
            why = EISDIR;
        sysmem_freeptr(read);
    }
    int16_t id = 0;
    char name[TYX_PATH_CHARS] = {};
    if (!why && path_fromunicodepathname(utf16, &id, name, 1) != 0)
        why = ENOENT;
    sysmem_freeptr(utf16);
    if (why) {
        error("can't load patcher: error %d opening %s", why, given.c_str());
        return;
    }
    s_opener(id, name);
}

void commandline_setopener(commandline_opener opener) { s_opener = opener ? opener : open_dropped; }
