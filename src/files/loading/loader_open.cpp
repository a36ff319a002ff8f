// Opening files as documents: dropped files (and the file named on the
// command line), and patchers and collectives found by name along the search
// path.
#include <cstring>

#include "files/collectives/xpcoll_internal.h"
#include "files/fileops/fileops_internal.h"
#include "files/loading/loader_hooks.h"
#include "files/loading/loader_internal.h"
#include "files/paths/path_internal.h"
#include "kernel/objects/nametab_internal.h"
#include "tyx/collective.h"
#include "tyx/dispatch.h"
#include "tyx/fileformat.h"
#include "tyx/path.h"
#include "tyx/symbols.h"

using namespace tyx::files;

namespace {

constexpr t_fourcc kTyxc = TYX_FOURCC('t', 'y', 'x', 'c');

void send_plain(void *o, const char *selector)
{
    symbol *s = gensym(selector);
    if (o && zgetfn(o, s))
        object_method(o, s);
}

bool is_patcher(t_fourcc t)
{
    return t == TYX_TYPE_JSON || t == TYX_TYPE_BINPATCHER || t == TYX_TYPE_TEXT;
}

bool is_plugin(t_fourcc t)
{
    return t == TYX_TYPE_PLUGIN || t == TYX_TYPE_PLUGINFILE || t == TYX_TYPE_NONE;
}

// The recent-files list (dialogs/recentfiles.cpp) keeps no entries in this
// edition: nothing is remembered.
void recent_note(const char *name, int16_t path)
{
    (void)name;
    (void)path;
}

} // namespace

extern "C" {

int16_t dropload(const char *name, int16_t path)
{
    t_fourcc types[6];
    int16_t n = 0;
    typelist_make(types, 7, &n);
    t_fileinfo info;
    if (!name || path_extendedfileinfo(name, path, &info, types, n, 1) != 0 || !info.type)
        return 0;
    t_fourcc type = info.type;
    if (type == kTyxc || type == TYX_TYPE_COLLECTIVE) {
        path_setdefault(path, 0);
        atom args[10];
        crosshatch(args);
        t_xpcoll *coll = xpcoll_open(name, path, type, 1, 10, args);
        if (coll)
            recent_note(name, path);
        return coll ? 1 : 0;
    }
    if (is_plugin(type)) {
        symbol *cls = nullptr;
        nametab_objectname(name, &cls);
        external_load(name, path, cls);
        return 1;
    }
    if (!is_patcher(type)) {
        tyx::loader::opened(name, path, type);
        return 0;
    }
    void *o = fileload_type(name, path, type);
    if (!o) {
        tyx::loader::opened(name, path, type);
        return 1;
    }
    send_plain(o, "vis");
    recent_note(name, path);
    return 1;
}

namespace {

// Finds a file by name among the file types of the type-list choice `kinds`,
// leaving its name in buf (TYX_PATH_CHARS) and its folder and type in path
// and type. False when there is no name or no such file.
bool locate_named(const char *name, int16_t kinds, char *buf, int16_t *path, t_fourcc *type)
{
    if (!name || !name[0])
        return false;
    copy_name(buf, name, TYX_PATH_CHARS);
    t_fourcc types[6];
    int16_t n = 0;
    typelist_make(types, kinds, &n);
    return locatefile_extended(buf, path, type, types, n) == 0;
}

} // namespace

void *nameload_unique(const char *name, int16_t argc, atom *argv, int16_t show, int16_t unique,
                      int16_t *result)
{
    if (result)
        *result = -1;
    char buf[TYX_PATH_CHARS];
    int16_t path = 0;
    t_fourcc type = 0;
    if (!locate_named(name, 5, buf, &path, &type))
        return nullptr;
    void *o = nullptr;
    if (type == kTyxc || type == TYX_TYPE_COLLECTIVE) {
        o = xpcoll_open(buf, path, type, 1, argc, argv);
    } else {
        if (unique)
            o = loader_findtoplevelwindow(buf, path);
        if (!o) {
            loader_resetrecursion();
            o = intload_type(buf, path, type, nullptr, argc, argv, 0);
        }
        if (o && show)
            send_plain(o, "front");
    }
    if (result && o)
        *result = 0;
    return o;
}

void *nameload(const char *name, int16_t argc, atom *argv, int16_t show, int16_t *result)
{
    return nameload_unique(name, argc, argv, show, 0, result);
}

void *stringload_unique(const char *name, int16_t unique)
{
    char buf[TYX_PATH_CHARS];
    int16_t path = 0;
    t_fourcc type = 0;
    if (!locate_named(name, 1, buf, &path, &type))
        return nullptr;
    void *o = unique ? loader_findtoplevelwindow(buf, path) : nullptr;
    if (!o)
        o = fileload_type(buf, path, type);
    send_plain(o, "vis");
    return o;
}

void *stringload(const char *name) { return stringload_unique(name, 0); }

} // extern "C"
