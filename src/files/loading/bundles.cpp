// Files inside a bundle named by folder id and name: its information list,
// its executable and its resource files. A bundle is laid out as
// <name>/Contents/{Info.plist,Linux/<executable>,Resources/...}.
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "files/fileops/fileformat_internal.h"
#include "files/fileops/fileops_internal.h"
#include "files/paths/path_internal.h"
#include "tyx/fileformat.h"
#include "tyx/memory.h"
#include "tyx/symbols.h"

using namespace tyx::files;

namespace {

// The id of a folder inside the bundle ("Contents", "Contents/Linux", ...).
bool bundle_folder(int16_t path, const char *name, const char *inside, int16_t &id,
                   std::string &posix)
{
    // On success posix is the inner folder's full path, which callers use to test files, and id is
    // its folder id for handing out. Neither is meaningful after a false return.
    std::string bundle;
    if (!name || !name[0] || !child_posix(path, name, bundle) || !posix_isdir(bundle))
        return false;
    posix = bundle + "/" + inside;
    if (!posix_isdir(posix))
        return false;
    // An id of 0 means the folder could not be registered.
    id = path_registerposix(posix);
    return id != 0;
}

// The bundle's name less a suffix registered for plug-ins.
std::string bundle_base(const char *name)
{
    // A copy, because the suffix is stripped in place. With .tyo registered for plug-ins, foo.tyo
    // gives foo.
    char base[TYX_FILENAME_CHARS];
    copy_name(base, name, sizeof base);
    static const t_fourcc plugin[] = {TYX_TYPE_PLUGIN};
    fileformat_stripsuffix(base, plugin, 1);
    return base;
}

bool is_file(const std::string &posix)
{
    // stat follows symbolic links, so a link to a regular file counts, while a folder or a FIFO
    // does not.
    struct stat st;
    return stat(posix.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

extern "C" {

// Only the Contents folder is checked: 0 does not mean that Info.plist exists. plistname must have
// room for TYX_FILENAME_CHARS; plistpath may be null.
int16_t path_getbundleplist(int16_t path, const char *name, int16_t *plistpath, char *plistname)
{
    int16_t id = 0;
    std::string posix;
    if (!bundle_folder(path, name, "Contents", id, posix))
        return -1;
    if (plistpath)
        *plistpath = id;
    copy_name(plistname, "Info.plist", TYX_FILENAME_CHARS);
    return 0;
}

int16_t path_getbundleexecutable(int16_t path, const char *name, int16_t *exepath, char *exename)
{
    int16_t id = 0;
    std::string posix;
    if (!bundle_folder(path, name, "Contents/Linux", id, posix))
        return -1;
    // The shared object named after the bundle, else the program of that
    // name, else the first plain file there.
    std::string base = bundle_base(name), found;
    // For foo.tyo this tries foo.so, then foo, and only then whatever folder_list gives first.
    if (is_file(posix + "/" + base + ".so")) {
        found = base + ".so";
    } else if (is_file(posix + "/" + base)) {
        found = base;
    } else {
        std::vector<folderentry> list;
        folder_list(posix, list);
        for (const auto &en : list)
            if (is_file(posix + "/" + en.raw)) {
                // The raw name finds the file on disk; the other form of the name is the one
                // handed to callers.
                found = en.name;
                break;
            }
    }
    // Nothing has been stored yet, so exepath and exename are untouched on failure.
    if (found.empty())
        return -1;
    if (exepath)
        *exepath = id;
    copy_name(exename, found, TYX_FILENAME_CHARS);
    return 0;
}

// Builds the name from the bundle's, foo.tyo giving foo.rsrc, without checking that such a file is
// there.
int16_t path_getbundleresfile(int16_t path, const char *name, int16_t *respath, char *resname)
{
    int16_t id = 0;
    std::string posix;
    if (!bundle_folder(path, name, "Contents/Resources", id, posix))
        return -1;
    if (respath)
        *respath = id;
    copy_name(resname, bundle_base(name) + ".rsrc", TYX_FILENAME_CHARS);
    return 0;
}

int16_t path_getbundlenamedresfiles(int16_t path, const char *name, int16_t *respath,
                                    t_atom_long *count, symbol ***names)
{
    // Cleared first, so that each early return leaves a count of 0 and a null array.
    if (count)
        *count = 0;
    if (names)
        *names = nullptr;
    int16_t id = 0;
    std::string posix;
    if (!bundle_folder(path, name, "Contents/Resources", id, posix))
        return -1;
    if (respath)
        *respath = id;
    std::vector<folderentry> list;
    folder_list(posix, list);
    std::vector<symbol *> files;
    for (const auto &en : list)
        if (is_file(posix + "/" + en.raw))
            files.push_back(gensym(en.name.c_str()));
    // An empty folder is a success, told apart from a missing one by the 0 and by respath being
    // set.
    if (files.empty())
        return 0;
    if (names) {
        // The array passes to the caller, as nothing here keeps or frees it; the symbols in it are
        // shared ones from gensym.
        auto **a = static_cast<symbol **>(
            sysmem_newptr(static_cast<t_atom_long>(files.size() * sizeof(symbol *))));
        if (!a)
            return -1;
        for (size_t i = 0; i < files.size(); i++)
            a[i] = files[i];
        *names = a;
    }
    // Stored after the allocation, so a failed one never leaves a count without an array. With
    // names null the files are only counted.
    if (count)
        *count = static_cast<t_atom_long>(files.size());
    return 0;
}

} // extern "C"
