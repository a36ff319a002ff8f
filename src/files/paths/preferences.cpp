// The preferences folder: "<name> Folder" in the user's configuration folder
// ($XDG_CONFIG_HOME, else ~/.config), and folders inside it.
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "files/paths/path_internal.h"
#include "files/text/textprefs_internal.h"
#include "tyx/path.h"

namespace {

// Makes the folder and any missing folder above it, private to the user.
bool make_folders(const std::string &posix)
{
    if (tyx::files::posix_isdir(posix))
        return true;
    std::string parent = tyx::files::posix_parent(posix);
    if (parent != posix && !make_folders(parent))
        return false;
    return mkdir(posix.c_str(), 0700) == 0 || (errno == EEXIST && tyx::files::posix_isdir(posix));
}

} // namespace

extern "C" {

int16_t preferences_path(const char *name, int16_t create, int16_t *path)
{
    std::string home = tyx::files::xdg_confighome();
    if (home.empty())
        return -1;
    std::string folder = (name && name[0]) ? name : TYX_PREFERENCES_NAME;
    if (folder.find('/') != std::string::npos || folder == "." || folder == "..")
        return -1;
    std::string posix = home + "/" + folder + " Folder";
    if (!tyx::files::posix_isdir(posix) && (!create || !make_folders(posix)))
        return -1;
    int16_t id = tyx::files::path_registerposix(posix);
    if (!id)
        return -1;
    if (path)
        *path = id;
    return 0;
}

int16_t preferences_subpath(const char *name, int16_t parent, int16_t create, int16_t *path)
{
    int16_t id = 0;
    if (path_getpath(parent, name, &id) == 0) {
        if (path)
            *path = id;
        return 0;
    }
    if (!create)
        return -1;
    int16_t err = path_createfolder(parent, name, &id);
    if (err)
        return err;
    if (path)
        *path = id;
    return 0;
}

} // extern "C"
