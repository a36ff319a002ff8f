// Opening a collective to load it: the file read as a volume with its
// directory, its arguments kept, and with `load` set its contents loaded.
// The collective format itself is the file layer's (files/collectives); what
// opening for a load adds is loading, so it lives here.
#include "files/collectives/xpcoll_internal.h"
#include "files/fileops/sysfile_internal.h"
#include "files/paths/path_internal.h"
#include "tyx/collective.h"
#include "tyx/fileformat.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

using namespace tyx::files;

extern "C" {

t_xpcoll *xpcoll_open(const char *name, int16_t path, t_fourcc type, int16_t load, int16_t argc,
                      atom *argv)
{
    if (!name)
        return nullptr;
    // Collectives in resource forks do not exist on this platform.
    t_filehandle f = nullptr;
    if (type != TYX_TYPE_COLLECTIVE || path_opensysfile(name, path, &f, PATH_PERM_READ) != 0) {
        error("%s: error opening file", name);
        return nullptr;
    }
    t_xpcoll *x = xpcoll_make(gensym(name), path, f, false);
    if (!x) {
        sysfile_close(f);
        error("%s: error opening file", name);
        return nullptr;
    }
    if (xpcoll_fill(x) != 0) {
        error("%s: error %d making directory", name, -1);
        xpcoll_dereference(x);
        return nullptr;
    }
    xpcoll_storeargs(x, argc, argv);
    if (load)
        xpcoll_load(x, argc, argv);
    return x;
}

t_xpcoll *xpcoll_opensysfile(const char *name, t_fourcc type, t_filehandle f, int16_t load,
                             int16_t argc, atom *argv)
{
    if (!f)
        return nullptr;
    if (!name) {
        sysfile_close(f);
        return nullptr;
    }
    t_xpcoll *x = xpcoll_make(gensym(name), kXpcollOpenHandle, f, false);
    if (!x) {
        sysfile_close(f);
        error("%s: error opening file", name);
        return nullptr;
    }
    static const t_fourcc kDirectory[] = {TYX_TYPE_COLLECTIVE, TYX_FOURCC('t', 'y', 'x', 'c'),
                                          TYX_FOURCC('t', 'y', 'f', 'r')};
    bool has_directory = false;
    for (t_fourcc t : kDirectory)
        has_directory = has_directory || t == type;
    int err = 0;
    if (has_directory) {
        err = xpcoll_fill(x);
    } else {
        // The whole file is one entry of that type and name.
        t_ptr_size eof = 0;
        xpcoll_dirent d;
        d.filename = name;
        d.type = type;
        d.flags = XPCOLL_LOAD;
        err = (sysfile_geteof(f, &eof) == 0 && eof <= 0xFFFFFFFF) ? 0 : -1;
        d.size = static_cast<uint32_t>(eof);
        if (!err && !xpcoll_makeentry(x, d))
            err = -1;
    }
    if (err) {
        error("%s: error %d making directory", name, err);
        xpcoll_dereference(x);
        return nullptr;
    }
    xpcoll_storeargs(x, argc, argv);
    if (load)
        xpcoll_load(x, argc, argv);
    return x;
}

} // extern "C"
