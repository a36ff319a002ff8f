// The MIDI manager "sysmidi": one object bound to "#SM" from the scheduler's
// MIDI start-up to its close. It makes the driver classes by name, keeps the
// ones that say they are usable, reads and writes their preferences, and
// stops them at shut-down. The port table and the manager's messages are in
// sysmidi_ports.cpp, the input queue in midiqueue.cpp.
#include <cstdlib>
#include <cstring>
#include <string>

#include "boxes/midi/sysmidi_internal.h"
#include "boxes/putback.h"
#include "patcher/builtins_internal.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/linklist.h"
#include "tyx/loader.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/oldinterface.h"
#include "tyx/path.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

using namespace tyx::midi;

namespace {

sysmidi_state g_sysmidi;

symbol *sym(const char *name) { return gensym(name); }

void sysmidi_free(t_sysmidi *x)
{
    ring_free(x);
    for (linklist **l : {&x->drivers, &x->inports, &x->outports})
        if (*l) {
            linklist_chuck(*l);
            *l = nullptr;
        }
}

mclass *manager_class()
{
    if (g_sysmidi.manager)
        return g_sysmidi.manager;
    mclass *c =
        class_new("sysmidi", nullptr, TYX_METHOD(sysmidi_free), sizeof(t_sysmidi), nullptr, 0);
    if (!c)
        return nullptr;
    ports_addmethods(c);
    g_sysmidi.manager = c;
    return c;
}

// Keeps a driver that said it is usable: "setup", the driver list, then its
// preferences.
void add_driver(t_sysmidi *x, t_mididriver *d)
{
    object_method(d, sym("setup"), x);
    linklist_append(x->drivers, d);
    prefs_read(x, d);
}

// Asks a driver object made by name whether it is usable; keeps it or frees
// it. Without a "mididriverinfo" method it is not a driver.
bool consider(t_sysmidi *x, void *made)
{
    if (!made)
        return false;
    auto *d = static_cast<t_mididriver *>(made);
    if (!zgetfn(d, sym("mididriverinfo"))) {
        freeobject(d);
        return false;
    }
    object_method(d, sym("mididriverinfo"));
    if (!d->d_usable) {
        freeobject(d);
        return false;
    }
    add_driver(x, d);
    return true;
}

// A driver class built into the application, made in "nobox" with the
// manager bound to "#SM_DI" meanwhile.
bool try_builtin(t_sysmidi *x, const std::string &name)
{
    if (!class_findbyname(sym("nobox"), sym(name.c_str()))) {
        error("sysmidi: no driver class %s", name.c_str());
        return false;
    }
    symbol *di = sym("#SM_DI");
    object *saved = di->s_thing;
    di->s_thing = &x->ob;
    void *made = object_new_typed(sym("nobox"), sym(name.c_str()), 0, nullptr);
    di->s_thing = saved;
    return consider(x, made);
}

// A driver bundle "<class>.tyo" of the folder: loaded as a plug-in of that
// folder, its class made by name.
bool try_bundle(t_sysmidi *x, int16_t folder, const char *file)
{
    std::string name(file);
    const std::string suffix = ".tyo";
    if (name.size() <= suffix.size() ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    name.resize(name.size() - suffix.size());
    loader_setpath(0, folder);
    symbol *di = sym("#SM_DI");
    object *saved = di->s_thing;
    di->s_thing = &x->ob;
    void *made = newinstance(sym(name.c_str()), 0, nullptr);
    di->s_thing = saved;
    return consider(x, made);
}

// Driver bundles come only from the application's own "mididrivers" folder:
// a folder of that name on the user's search path is not looked at, since a
// driver is code the application runs.
int16_t driver_folder()
{
    int16_t folder = 0;
    if (path_getpath(path_getapppath(), "mididrivers", &folder) == 0)
        return folder;
    return 0;
}

void try_folder(t_sysmidi *x, int16_t folder)
{
    void *walk = path_openfolder(folder);
    if (!walk)
        return;
    char name[TYX_PATH_CHARS];
    t_fourcc type = 0;
    while (path_foldernextfile(walk, &type, name, 0))
        try_bundle(x, folder, name);
    path_closefolder(walk);
}

} // namespace

extern "C" void sysmidi_builtinsfromenvironment(void)
{
    const char *env = std::getenv("TYX_MIDIDRIVERS");
    if (!env)
        return;
    std::vector<std::string> names;
    std::string s(env);
    size_t at = 0;
    while (at <= s.size()) {
        size_t comma = s.find(',', at);
        std::string one = s.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        if (!one.empty())
            names.push_back(one);
        if (comma == std::string::npos)
            break;
        at = comma + 1;
    }
    sysmidi_globals().builtins = names;
}

sysmidi_state &sysmidi_globals() { return g_sysmidi; }

namespace tyx::midi {

void channels_update(t_sysmidi *x)
{
    auto chans = [](linklist *l) {
        t_atom_long n = l ? linklist_getsize(l) : 0;
        return int16_t(n > 0 && n < 2048 ? 16 * n : 16);
    };
    x->inchans = chans(x->inports);
    x->outchans = chans(x->outports);
}

} // namespace tyx::midi

extern "C" {

void sysmidi_setbuiltins(const char *const *names, int count)
{
    std::vector<std::string> v;
    for (int i = 0; i < count; i++)
        if (names && names[i])
            v.emplace_back(names[i]);
    sysmidi_globals().builtins = v;
}

void sysmidi_init(void)
{
    sysmidi_state &g = sysmidi_globals();
    if (g.instance)
        return;
    mclass *c = manager_class();
    if (!c || systhread_mutex_new(&g.mutex, 0) != 0) {
        error("sysmidi: out of memory");
        return;
    }
    auto *x = static_cast<t_sysmidi *>(object_alloc(c));
    if (!x) {
        systhread_mutex_free(g.mutex);
        g.mutex = nullptr;
        error("sysmidi: out of memory");
        return;
    }
    x->inchans = x->outchans = 16;
    x->drivers = linklist_new();
    x->inports = linklist_new();
    x->outports = linklist_new();
    if (!x->drivers || !x->inports || !x->outports || !ring_new(x)) {
        freeobject(x);
        systhread_mutex_free(g.mutex);
        g.mutex = nullptr;
        error("sysmidi: out of memory");
        return;
    }
    linklist_flags(x->drivers, OBJ_FLAG_REF);
    linklist_flags(x->inports, OBJ_FLAG_DATA);
    linklist_flags(x->outports, OBJ_FLAG_DATA);
    g.instance = x;
    sym("#SM")->s_thing = &x->ob;
    loopback_initclass();
    alsamidi_initclass();
    for (const std::string &name : std::vector<std::string>(g.builtins))
        try_builtin(x, name);
    g.driverfolder = driver_folder();
    if (g.driverfolder)
        try_folder(x, g.driverfolder);
    if (linklist_getsize(x->drivers) == 0)
        error("No midi driver folder or default driver");
    channels_update(x);
}

void sysmidi_stop(void)
{
    sysmidi_state &g = sysmidi_globals();
    t_sysmidi *x = g.instance;
    if (!x)
        return;
    const t_atom_long n = linklist_getsize(x->drivers);
    for (t_atom_long i = 0; i < n; i++)
        prefs_write(x, static_cast<t_mididriver *>(linklist_getindex(x->drivers, i)));
    // "stop" ends every driver's threads before its ports and the ring go.
    for (t_atom_long i = 0; i < n; i++)
        object_method(linklist_getindex(x->drivers, i), sym("stop"));
    ports_freeall(x);
    for (t_atom_long i = 0; i < n; i++)
        freeobject(linklist_getindex(x->drivers, i));
    linklist_clear(x->drivers);
    if (sym("#SM")->s_thing == &x->ob)
        sym("#SM")->s_thing = nullptr;
    g.instance = nullptr;
    freeobject(x);
    systhread_mutex_free(g.mutex);
    // The next start begins afresh, with the same class and driver names.
    mclass *manager = g.manager;
    std::vector<std::string> builtins = std::move(g.builtins);
    tyx::putback(g);
    g.manager = manager;
    g.builtins = std::move(builtins);
}

t_sysmidi *sysmidi_getinstance(void) { return sysmidi_globals().instance; }

int sysmidi_hasdriver(void)
{
    t_sysmidi *x = sysmidi_globals().instance;
    return x && x->drivers && linklist_getsize(x->drivers) > 0 ? 1 : 0;
}

int sysmidi_usingdriver(void) { return sysmidi_hasdriver(); }

} // extern "C"

// The manager stops first, if it still runs: its drivers' threads end before
// the ports and the ring they write go.
void sysmidi_putback()
{
    sysmidi_stop();
    tyx::putback(g_sysmidi);
}
