// File references: an existing item of the file system, the name, parent id
// and type code of which are found when first asked for and then kept.
#include <sys/stat.h>

#include <climits>
#include <cstdlib>

#include "files/fileops/fileformat_internal.h"
#include "files/paths/path_internal.h"
#include "tyx/fileformat.h"
#include "tyx/symbols.h"

namespace tyx::files {

bool fileref_fromposix(const std::string &posix, fileref &out)
{
    std::string found;
    char real[PATH_MAX];
    // realpath follows links, so the name, parent and type found later belong to the item a link
    // leads to.
    if (!fs_resolve(posix, found) || !realpath(found.c_str(), real))
        return false;
    struct stat st;
    if (stat(real, &st) != 0)
        return false;
    // Nothing is written to out before this point, so a failed call leaves it as it was.
    out = fileref();
    out.posix = real;
    if (S_ISDIR(st.st_mode))
        out.flags |= fileref::DIRECTORY;
    else
        out.pkgstate = 2;
    return true;
}

bool fileref_fromfolder(int16_t path, const char *name, fileref &out)
{
    pathobject rec;
    if (!path_indexlookup(path, rec))
        return false;
    if (!name || !name[0])
        return fileref_fromposix(rec.posix, out);
    // With the name "a", the folder "/" gives "/a" and "/usr" gives "/usr/a".
    std::string p =
        rec.posix.empty() || rec.posix.back() == '/' ? rec.posix + name : rec.posix + "/" + name;
    return fileref_fromposix(p, out);
}

bool fileref_frompathname(const char *pathname, fileref &out)
{
    std::string posix;
    return pathname_toposix(pathname, posix) && fileref_fromposix(posix, out);
}

symbol *fileref_name(fileref &ref)
{
    if (!ref.name)
        ref.name = gensym(name_nfc(posix_lastname(ref.posix)).c_str());
    return ref.name;
}

int16_t fileref_parent(fileref &ref)
{
    // 0 stands for not yet found, so a registration that gives 0 is tried again at the next call.
    if (!ref.parent)
        ref.parent = path_registerposix(posix_parent(ref.posix));
    return ref.parent;
}

// pkgstate is 0 until the folder has been tested, then 1 for a package and 2 for anything else, so
// posix_ispackage runs at most once per reference.
bool fileref_ispackage(fileref &ref)
{
    if (!(ref.flags & fileref::DIRECTORY))
        return false;
    if ((ref.flags & fileref::PACKAGE) || ref.pkgstate == 1)
        return true;
    if (ref.pkgstate)
        return false;
    t_fourcc t = 0;
    if (!posix_ispackage(ref.posix, &t)) {
        ref.pkgstate = 2;
        return false;
    }
    ref.pkgstate = 1;
    ref.type = t;
    ref.flags |= fileref::TYPEKNOWN;
    return true;
}

t_fourcc fileref_type(fileref &ref, bool sniff)
{
    if (ref.flags & fileref::TYPEKNOWN)
        return ref.type;
    if (ref.flags & fileref::DIRECTORY) {
        // A package found by this call already has its type stored, so only a plain folder gets
        // one here.
        if (!fileref_ispackage(ref))
            ref.type = TYX_TYPE_FOLDER;
    } else {
        t_fourcc t = 0;
        int16_t parent = fileref_parent(ref);
        if (parent && fileformat_filetype_foldertest(fileref_name(ref)->s_name, parent, &t, nullptr,
                                                     0, sniff ? 1 : 0, 0))
            ref.type = t;
        else
            ref.type = 0;
    }
    // An unknown type is kept as 0 too: later calls return the first answer, whatever their sniff.
    ref.flags |= fileref::TYPEKNOWN;
    return ref.type;
}

} // namespace tyx::files
