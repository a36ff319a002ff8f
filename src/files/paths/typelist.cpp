// Type lists, the arrays of type codes that filter searches and dialogs, and
// a file's type whether it lies in a folder or in a collective volume.
#include "files/collectives/xpcoll_internal.h"
#include "files/fileops/fileformat_internal.h"
#include "files/paths/typelist_internal.h"
#include "tyx/fileformat.h"

extern "C" {

void typelist_make(t_fourcc *list, t_atom_long flags, int16_t *count)
{
    int16_t n = 0;
    if (list) {
        if (flags & 2) {
            list[n++] = TYX_TYPE_PLUGIN;
            list[n++] = TYX_TYPE_PLUGINFILE;
        }
        if (flags & 1) {
            list[n++] = TYX_TYPE_JSON;
            list[n++] = TYX_TYPE_BINPATCHER;
            list[n++] = TYX_TYPE_TEXT;
        }
        if (flags & 4)
            list[n++] = TYX_TYPE_COLLECTIVE;
    }
    if (count)
        *count = n;
}

int16_t typelist_included(t_fourcc type, const t_fourcc *list, int16_t count)
{
    if (count <= 0 || !list)
        return 1;
    for (int16_t i = 0; i < count; ++i)
        if (list[i] == type)
            return 1;
    return 0;
}

int16_t getfiletype(const char *name, int16_t path, t_fourcc *type)
{
    if (path > 0)
        return xpcoll_filesearch(name, path, nullptr, type, nullptr, 0) == 0 ? 0 : -1;
    t_fourcc t = 0;
    if (!fileformat_filetype(name, path, &t, nullptr, 0, 1))
        return -1;
    if (type)
        *type = t;
    return 0;
}

} // extern "C"
