// Collectives loaded: any bytes as a collective held in memory (or, when
// they do not begin as one, as a single patcher entry), opened with arguments
// and loaded as a document is: its resource entries reported, its "init" text
// entries and then the patchers marked for loading built (each handed to the
// opener, which frees it). Every plug-in entry is then asked for by name,
// with the user asked and agreeing, with the user asked and refusing, and
// with plug-ins of documents refused outright. The user agrees only when no
// executable entry of the collective is a shared object, so what is written
// out can never load; nothing may load, and nothing refused may be written.
// The same bytes are also opened as a collective file and its entries read.
// coverage: src/files/loading/xpcoll_load.cpp src/files/loading/collectiveopen.cpp
// coverage: src/files/loading/bundleload.cpp
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "files/collectives/xpcoll_internal.h"
#include "files/loading/loader_hooks.h"
#include "files/paths/path_internal.h"
#include "fuzz_world.h"
#include "tyx/collective.h"
#include "tyx/fileformat.h"
#include "tyx/obex.h"
#include "tyx/sysfile.h"

namespace {

t_xpcoll *g_current = nullptr;
bool g_agree = false;
int g_asked = 0;

bool ends_with(const std::string &s, const std::string &tail)
{
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Whether an executable entry of the collective could be loaded as code.
bool holds_code(t_xpcoll *coll)
{
    for (t_atom_long i = 0, n = linklist_getsize(coll->entries); i < n; ++i) {
        auto *e = static_cast<xpcentry *>(linklist_getindex(coll->entries, i));
        if (!ends_with(e->name->s_name, "/executable"))
            continue;
        t_filehandle f = nullptr;
        if (xpcoll_openentry(coll, e, &f) != 0)
            continue;
        char head[4] = {};
        t_ptr_size got = 4;
        sysfile_read(f, &got, head);
        sysfile_close(f);
        static const char kElf[4] = {0x7f, 'E', 'L', 'F'};
        if (got == 4 && std::memcmp(head, kElf, 4) == 0)
            return true;
    }
    return false;
}

bool answer(const char *, const char *)
{
    ++g_asked;
    return g_agree && g_current && !holds_code(g_current);
}

void free_loaded(void *, t_xpcoll *, void *loaded)
{
    if (loaded)
        object_free(loaded);
}

void ask_for_plugins(t_xpcoll *coll)
{
    std::vector<symbol *> plugins;
    for (t_atom_long i = 0, n = linklist_getsize(coll->entries); i < n; ++i) {
        auto *e = static_cast<xpcentry *>(linklist_getindex(coll->entries, i));
        if (e->type == TYX_TYPE_PLUGIN || e->type == TYX_TYPE_PLUGINFILE)
            plugins.push_back(e->filename);
    }
    g_current = coll;
    for (size_t i = 0; i < plugins.size() && i < 9; ++i) {
        g_agree = i % 3 == 0;
        tyx::files::xpcoll_pluginconsent(i % 3 == 2 ? tyx::files::CONSENT_NEVER
                                                    : tyx::files::CONSENT_ASK);
        int asked = g_asked;
        if (xpcoll_extload(plugins[i]->s_name, gensym("fuzzplugin"), coll->volume) == 0)
            __builtin_trap(); // a plug-in of a document loaded
        if (i % 3 == 2 && g_asked != asked)
            __builtin_trap(); // asked although the setting refuses
    }
    tyx::files::xpcoll_pluginconsent(tyx::files::CONSENT_ASK);
    g_current = nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_start_world();
    static int16_t folder = [] {
        tyx::loader::set_consent(answer);
        std::atexit(path_deletetempfiles); // the plug-ins written out
        return fuzz_scratchpath("collective_load");
    }();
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
    static const t_fourcc kSingle[] = {TYX_TYPE_JSON, TYX_TYPE_TEXT, TYX_TYPE_BINPATCHER};
    bool directory = size >= 4 && std::memcmp(data, "ty@c", 4) == 0;
    t_fourcc type = directory ? TYX_TYPE_COLLECTIVE : kSingle[size % 3];
    atom args[2];
    atom_setlong(&args[0], 3);
    atom_setsym(&args[1], gensym("three"));
    if (t_xpcoll *coll = xpcoll_opensysfile("fuzz.tyf", type, f, 0, 2, args)) {
        xpcoll_setclientcallback(coll, nullptr, free_loaded);
        xpcoll_load(coll, 2, args);
        ask_for_plugins(coll);
        xpcoll_dereference(coll);
    }
    sysmem_freehandle(h);

    fuzz_writefile("collective_load/fuzz.tyf", data, size);
    if (t_xpcoll *coll = xpcoll_open("fuzz.tyf", folder, TYX_TYPE_COLLECTIVE, 0, 0, nullptr)) {
        for (t_atom_long i = 0, n = linklist_getsize(coll->entries); i < n; ++i) {
            auto *e = static_cast<xpcentry *>(linklist_getindex(coll->entries, i));
            t_filehandle ef = nullptr;
            if (xpcoll_openentry(coll, e, &ef) == 0)
                sysfile_close(ef);
        }
        xpcoll_dereference(coll);
    }
    console_takerows();
    return 0;
}
