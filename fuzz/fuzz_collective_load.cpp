// Collectives loaded: any bytes as a collective held in memory, opened with
// arguments and loaded as a document is: its resource entries reported, its
// "init" text entries and then the patchers marked for loading built (each
// handed to the opener, which frees it). Every plug-in entry is then asked
// for by name, alternately with the user asked (who refuses: no one is
// there) and with plug-ins of documents refused outright; none may load.
// coverage: src/files/loading/xpcoll_load.cpp src/files/loading/collectiveopen.cpp
#include <cstdint>
#include <cstring>
#include <vector>

#include "files/collectives/xpcoll_internal.h"
#include "files/loading/loader_hooks.h"
#include "fuzz_world.h"
#include "tyx/collective.h"
#include "tyx/fileformat.h"
#include "tyx/obex.h"
#include "tyx/sysfile.h"

namespace {

int g_asked = 0;

bool refuse(const char *, const char *)
{
    ++g_asked;
    return false;
}

void free_loaded(void *, t_xpcoll *, void *loaded)
{
    if (loaded)
        object_free(loaded);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_start_world();
    static bool hooked = [] {
        tyx::loader::set_consent(refuse);
        return true;
    }();
    (void)hooked;
    if (size > 1 << 18)
        return 0;
    t_handle h = sysmem_newhandle(static_cast<t_atom_long>(size));
    if (!h)
        return 0;
    if (size)
        std::memcpy(*h, data, size);
    t_filehandle f = nullptr;
    if (sysfile_openhandle(h, 0, &f) != 0) {
        sysmem_freehandle(h);
        return 0;
    }
    atom args[2];
    atom_setlong(&args[0], 3);
    atom_setsym(&args[1], gensym("three"));
    t_xpcoll *coll = xpcoll_opensysfile("fuzz.tyf", TYX_TYPE_COLLECTIVE, f, 0, 2, args);
    if (coll) {
        xpcoll_setclientcallback(coll, nullptr, free_loaded);
        xpcoll_load(coll, 2, args);
        std::vector<symbol *> plugins;
        for (t_atom_long i = 0, n = linklist_getsize(coll->entries); i < n; ++i) {
            auto *e = static_cast<xpcentry *>(linklist_getindex(coll->entries, i));
            if (e->type == TYX_TYPE_PLUGIN || e->type == TYX_TYPE_PLUGINFILE)
                plugins.push_back(e->filename);
        }
        for (size_t i = 0; i < plugins.size() && i < 8; ++i) {
            tyx::files::xpcoll_pluginconsent(i % 2 ? tyx::files::CONSENT_NEVER
                                                   : tyx::files::CONSENT_ASK);
            int asked = g_asked;
            if (xpcoll_extload(plugins[i]->s_name, gensym("fuzzplugin"), coll->volume) == 0)
                __builtin_trap(); // a plug-in of a document loaded without consent
            if (i % 2 && g_asked != asked)
                __builtin_trap(); // asked although the setting refuses
        }
        tyx::files::xpcoll_pluginconsent(tyx::files::CONSENT_ASK);
        xpcoll_dereference(coll);
    }
    sysmem_freehandle(h);
    console_takerows();
    return 0;
}
