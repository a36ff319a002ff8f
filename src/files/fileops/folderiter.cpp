// Iterating over a folder: its entries one by one with their type codes, in
// the sorted order of folder listings. Only the platform's own bookkeeping
// files are left out; every other name, hidden ones included, comes back.
#include <sys/stat.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "files/fileops/fileformat_internal.h"
#include "files/paths/path_internal.h"
#include "tyx/fileformat.h"
#include "tyx/path.h"

using namespace tyx::files;

namespace {

struct folderstate {
    pathobject folder;       // a copy of the folder's record
    std::string current;     // the POSIX path of the entry last returned
    t_atom_long count = 1;   // entries read, from 1
    t_atom_long folders = 0; // folders returned
    bool opened = false;     // the listing is read on the first call
    std::vector<folderentry> list;
    size_t next = 0;
};

bool skipped(const std::string &name) { return name == ".DS_Store"; }

std::string join(const std::string &folder, const std::string &raw)
{
    return folder.back() == '/' ? folder + raw : folder + "/" + raw;
}

} // namespace

extern "C" {

void *path_openfolder(int16_t path)
{
    if (path > 0)
        return nullptr; // a collective volume has no folders to iterate
    pathobject rec;
    if (!path_indexlookup(path, rec))
        return nullptr;
    auto *s = new (std::nothrow) folderstate;
    if (s)
        s->folder = rec;
    return s;
}

int16_t path_foldernextfile(void *state, t_fourcc *type, char *name, int16_t flags)
{
    auto *s = static_cast<folderstate *>(state);
    if (!s)
        return 0;
    if (!s->opened) {
        s->opened = true;
        if (!folder_list(s->folder.posix, s->list))
            return 0;
    }
    while (s->next < s->list.size()) {
        const folderentry &en = s->list[s->next++];
        if (skipped(en.name))
            continue;
        s->count++;
        std::string posix = join(s->folder.posix, en.raw);
        t_fourcc t = 0;
        struct stat st;
        if (stat(posix.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            t_fourcc pkg = 0;
            if (posix_ispackage(posix, &pkg) && !(flags & PATH_FOLDER_PACKAGESASFOLDERS)) {
                t = pkg;
            } else {
                t = TYX_TYPE_FOLDER;
                s->folders++;
            }
        } else if (!fileformat_filetype_foldertest(en.raw.c_str(), s->folder.id, &t, nullptr, 0,
                                                   (flags & PATH_FOLDER_SNIFF) ? 1 : 0, 0)) {
            t = 0;
        }
        s->current = posix;
        if (type)
            *type = t;
        copy_name(name, en.name, TYX_FILENAME_CHARS);
        return 1;
    }
    return 0;
}

void path_closefolder(void *state) { delete static_cast<folderstate *>(state); }

} // extern "C"
