// Loading by class name: the classes already loaded, the kernel's loading of
// a class's plug-in, the class-name table, and the files along the search
// path, plug-ins first, then patchers used as abstractions.
#include <cstring>
#include <mutex>
#include <set>
#include <utility>

#include "files/fileops/fileops_internal.h"
#include "files/loading/loader_internal.h"
#include "files/loading/putback.h"
#include "files/paths/path_internal.h"
#include "files/paths/searchpath_internal.h"
#include "kernel/memory/memory_internal.h"
#include "kernel/objects/classes_hooks.h"
#include "kernel/objects/classes_internal.h"
#include "kernel/objects/install_internal.h"
#include "kernel/objects/nametab_internal.h"
#include "platform/putback.h"
#include "tyx/dispatch.h"
#include "tyx/fileformat.h"
#include "tyx/filekind.h"
#include "tyx/obex.h"
#include "tyx/path.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

using namespace tyx::files;

namespace {

// The next load by name: its folder and type, used instead of a search once;
// the loader's shut-down puts it back.
struct next_load {
    int16_t path = 0;
    t_fourcc type = 0;
    bool set = false;
};
next_load s_next;

// Names found in no file while a patcher's boxes are made: each is looked
// for once in a load (and default folder), not once for every box that
// names it. Nothing is kept outside a load; a change to what a search can
// find (search folders, the fast cache, collectives) forgets them all. The
// loader's shut-down puts them back.
struct remembered_misses {
    int loads = 0;
    uint64_t generation = 0;
    std::set<std::pair<symbol *, int16_t>> names; // name, default folder
};

// Both never destroyed, for loads made while the process ends.
std::mutex &misses_lock()
{
    static auto *lock = new std::mutex;
    return *lock;
}

remembered_misses &misses()
{
    static auto *m = new remembered_misses;
    return *m;
}

// Under the lock: the names still stand for the search path as it is.
bool misses_current(remembered_misses &m)
{
    uint64_t now = path_searchgeneration();
    if (m.generation == now)
        return true;
    m.names.clear();
    m.generation = now;
    return false;
}

bool known_missing(symbol *name)
{
    remembered_misses &m = misses();
    std::lock_guard<std::mutex> g(misses_lock());
    return m.loads > 0 && misses_current(m) && m.names.count({name, path_getdefault()}) != 0;
}

void note_missing(symbol *name)
{
    remembered_misses &m = misses();
    std::lock_guard<std::mutex> g(misses_lock());
    if (m.loads > 0) {
        misses_current(m);
        m.names.insert({name, path_getdefault()});
    }
}

bool is_plugin(t_fourcc t)
{
    return t == TYX_TYPE_PLUGIN || t == TYX_TYPE_PLUGINFILE || t == TYX_TYPE_NONE;
}

// Finds the file of that name among plug-ins and patchers: in the next-load
// folder when one is set, else along the search path.
bool find_file(char *name, int16_t *path, t_fourcc *type)
{
    t_fourcc types[6];
    int16_t n = 0;
    typelist_make(types, 3, &n);
    if (s_next.set) {
        t_fileinfo info;
        if (path_extendedfileinfo(name, s_next.path, &info, types, n, 1) != 0 || !info.type)
            return false;
        *path = s_next.path;
        *type = s_next.type ? s_next.type : info.type;
        return true;
    }
    return loader_findclassfile(name, path, type) == 0;
}

void send_setclass(void *o)
{
    static symbol *const s_setclass = gensym("setclass");
    if (o && zgetfn(o, s_setclass))
        object_method(o, s_setclass);
}

} // namespace

extern "C" {

void *auxtable_search(int16_t *found, symbol *s, int16_t argc, atom *argv)
{
    if (found)
        *found = 0;
    if (g_tyx_memislow) {
        if (found)
            *found = 1;
        return nullptr;
    }
    mclass *c = s ? class_getifloaded_casefree(gensym("box"), s) : nullptr;
    if (!c)
        return nullptr;
    if (found)
        *found = 1;
    return object_new_typed(gensym("box"), c->c_sym, argc, argv);
}

void *auxtable_checkname(const char *name, int16_t argc, atom *argv)
{
    if (!name)
        return nullptr;
    mclass *c = class_findbyname_casefree(gensym("box"), gensym(name));
    return c ? object_new_typed(gensym("box"), c->c_sym, argc, argv) : nullptr;
}

symbol *auxtable_checksym(symbol *s)
{
    mclass *c = s ? class_findbyname_casefree(gensym("box"), s) : nullptr;
    return c ? c->c_sym : nullptr;
}

t_atom_long IsExternal(symbol *name) { return classname_isexternal(name); }

int16_t external_vol(symbol *name) { return classname_getpath(name); }

void *extload(const char *name, int16_t path, symbol *classname, int16_t argc, atom *argv)
{
    if (g_tyx_memislow || !name)
        return nullptr;
    if (external_load(name, path, classname) != 0)
        return nullptr;
    int16_t found = 0;
    void *o = classname ? auxtable_search(&found, classname, argc, argv) : nullptr;
    if (!o && (!classname || std::strcmp(name, classname->s_name) != 0)) {
        char stripped[TYX_FILENAME_CHARS];
        copy_name(stripped, name, sizeof stripped);
        static const t_fourcc plugins[] = {TYX_TYPE_PLUGIN, TYX_TYPE_PLUGINFILE};
        fileformat_stripsuffix(stripped, plugins, 2);
        o = auxtable_search(&found, gensym(stripped), argc, argv);
    }
    return o;
}

t_max_err loader_loadclass(symbol *classname)
{
    if (!classname)
        return TYX_ERR_GENERIC;
    char name[TYX_PATH_CHARS];
    nametab_filename(name, classname);
    int16_t path = 0;
    t_fourcc type = 0;
    if (loader_findclassfile(name, &path, &type) != 0 || !is_plugin(type))
        return TYX_ERR_GENERIC;
    return external_load(name, path, classname) == 0 ? TYX_ERR_NONE : TYX_ERR_GENERIC;
}

int16_t loader_findclassfile(char *name, int16_t *path, t_fourcc *type)
{
    if (!name || !name[0])
        return 1;
    symbol *key = gensym(name);
    if (known_missing(key))
        return 1;
    t_fourcc types[6];
    int16_t n = 0;
    typelist_make(types, 3, &n);
    if (locatefile_extended(name, path, type, types, n) == 0)
        return 0;
    note_missing(key);
    return 1;
}

void loader_beginload(void)
{
    remembered_misses &m = misses();
    std::lock_guard<std::mutex> g(misses_lock());
    ++m.loads;
}

void loader_endload(void)
{
    remembered_misses &m = misses();
    std::lock_guard<std::mutex> g(misses_lock());
    if (m.loads > 0 && --m.loads == 0)
        m.names.clear();
}

void *newload_internal(symbol *s, int16_t argc, atom *argv, int16_t setclass)
{
    if (!s)
        return nullptr;
    symbol *pp = gensym("#P");
    object *patcher = pp->s_thing;
    int16_t found = 0;
    void *o = auxtable_search(&found, s, argc, argv);
    if (found)
        return o;
    if (class_load(s) == TYX_ERR_NONE) {
        o = auxtable_search(&found, s, argc, argv);
        if (found)
            return o;
    }
    char name[TYX_PATH_CHARS];
    bool mapped = nametab_filename(name, s) != 0;
    object *receiver = gensym("#N")->s_thing;
    if (mapped && receiver && zgetfn(receiver, gensym(name)))
        return typedmess(receiver, gensym(name), argc, argv);
    int16_t path = 0;
    t_fourcc type = 0;
    if (find_file(name, &path, &type)) {
        if (!mapped && is_plugin(type))
            if ((o = auxtable_checkname(name, argc, argv)))
                return o;
        s_next.set = false;
        s_next.path = 0;
        s_next.type = 0;
        if (is_plugin(type)) {
            if ((o = extload(name, path, s, argc, argv)))
                return o;
        } else {
            symbol *kind = nullptr;
            bool reference = type == TYX_TYPE_TEXT && filekind_getname(name, path, &kind) == 0 &&
                             kind == gensym("reffile");
            if (!reference) {
                o = intload_type(name, path, type, nullptr, argc, argv, 0);
                if (o && setclass)
                    send_setclass(o);
                pp->s_thing = patcher;
                return o;
            }
        }
    }
    object_error(gensym("#B")->s_thing, "%s: No such object", s->s_name);
    pp->s_thing = patcher;
    return nullptr;
}

void *newload(symbol *s, int16_t argc, atom *argv)
{
    void *o = newload_internal(s, argc, argv, 1);
    s_next.set = false;
    s_next.path = 0;
    s_next.type = 0;
    return o;
}

void loader_setpath(t_fourcc type, int16_t path)
{
    s_next.type = type;
    s_next.path = path;
    s_next.set = true;
}

void loader_init(void)
{
    tyx::hooks::set_load_class_file(loader_loadclass);
    tyx::hooks::set_loading_file(install_loadingfile);
}

} // extern "C"

void classload_putback()
{
    tyx::putback(s_next);
    std::lock_guard<std::mutex> g(misses_lock());
    tyx::putback(misses());
}
