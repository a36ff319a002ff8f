// Collectives: the collective and entry records, making a collective a
// volume, references, and the lookups of volumes and entries by name.
//
// Main thread only; the list of open collectives is not locked. Volume ids
// count up from 10 and are never reused.
#include <cstring>
#include <string>
#include <vector>

#include "files/collectives/xpcoll_internal.h"
#include "files/fileops/fileops_internal.h"
#include "files/fileops/sysfile_internal.h"
#include "files/paths/path_internal.h"
#include "files/putback.h"
#include "files/paths/searchpath_internal.h"
#include "kernel/objects/install_internal.h"
#include "platform/putback.h"
#include "tyx/atoms.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/fileformat.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

using namespace tyx::files;

namespace {

// Never destroyed: collectives still open at the end stay reachable.
auto &g_open = *new std::vector<t_xpcoll *>;

// The classes' holders, the volumes handed out and the plug-ins' temporary
// folder; the file layer's shut-down closes what is still open and puts them
// back.
struct xpcoll_state {
    bool started = false;
    messlist *collclass = nullptr;
    messlist *entryclass = nullptr;
    int16_t nextvolume = kXpcollFirstVolume;
    int16_t temppath = 0;
    bool tempfailed = false; // the folder could not be made: not tried again
};
xpcoll_state s_xpcoll;

std::string lower(const std::string &s)
{
    std::string out = s;
    for (char &c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

void coll_free(t_xpcoll *x)
{
    for (auto it = g_open.begin(); it != g_open.end(); ++it)
        if (*it == x) {
            g_open.erase(it);
            tyx::files::path_searchchanged();
            break;
        }
    if (x->entries)
        object_free(x->entries);
    if (x->fh)
        sysfile_close(x->fh);
    if (x->argv)
        sysmem_freeptr(x->argv);
}

void coll_setup(void *)
{
    c_new("xpcoll", reinterpret_cast<method>(coll_free), sizeof(xpcoll), 0, 0);
    c_addmess(TYX_METHOD(xpcoll_dereference), gensym("fclose"), A_CANT, 0);
}

void entry_setup(void *) { c_new("xpcentry", nullptr, sizeof(xpcentry), 1, 0); }

symbol *sym_or_empty(const std::string &s) { return gensym(s.c_str()); }

} // namespace

namespace tyx::files {

t_xpcoll *xpcoll_make(symbol *filename, int16_t path, t_filehandle fh, bool writing)
{
    auto *x = static_cast<t_xpcoll *>(obj_new(&s_xpcoll.collclass, coll_setup));
    if (!x)
        return nullptr;
    x->filename = filename;
    x->path = path;
    x->entries = linklist_new();
    x->fh = fh;
    x->refcount = 1; // the opener's
    if (!x->entries) {
        x->fh = nullptr;
        freeobject(x);
        return nullptr;
    }
    if (!writing) {
        if (s_xpcoll.nextvolume >= kXpcollOpenHandle) {
            x->fh = nullptr;
            freeobject(x);
            return nullptr;
        }
        x->volume = s_xpcoll.nextvolume++;
    }
    g_open.push_back(x);
    tyx::files::path_searchchanged();
    return x;
}

xpcentry *xpcoll_makeentry(t_xpcoll *coll, const xpcoll_dirent &d)
{
    auto *e = static_cast<xpcentry *>(obj_new(&s_xpcoll.entryclass, entry_setup));
    if (!e)
        return nullptr;
    e->coll = coll;
    e->filename = sym_or_empty(d.filename);
    e->name = sym_or_empty(lower(d.filename));
    e->offset = d.offset;
    e->type = d.type;
    e->size = d.size;
    e->rsrctype = d.rsrctype;
    e->rsrcname = sym_or_empty(d.rsrcname);
    e->flags = d.flags;
    e->rsrcid = d.rsrcid;
    e->version = d.version;
    e->author = sym_or_empty(d.author);
    e->creator = d.creator;
    e->creatorversion = d.creatorversion;
    e->compression = d.compression;
    e->checksum = d.checksum;
    e->decryptor = sym_or_empty(d.decryptor);
    if (linklist_append(coll->entries, e) < 0) {
        freeobject(e);
        return nullptr;
    }
    return e;
}

t_xpcoll *xpcoll_fromvolume(int16_t volume)
{
    for (t_xpcoll *x : g_open)
        if (x->volume && x->volume == volume)
            return x;
    return nullptr;
}

xpcentry *xpcoll_findentry(t_xpcoll *coll, const char *name)
{
    if (!coll || !name)
        return nullptr;
    symbol *key = gensym(lower(name).c_str());
    t_atom_long n = linklist_getsize(coll->entries);
    for (t_atom_long i = 0; i < n; ++i) {
        auto *e = static_cast<xpcentry *>(linklist_getindex(coll->entries, i));
        if (e && e->name == key && !(e->flags & XPCOLL_RESOURCE))
            return e;
    }
    return nullptr;
}

// Made at the first plug-in written: most runs open no collective, and the
// folder would only be made and removed again.
int16_t xpcoll_temppath()
{
    if (!s_xpcoll.started || s_xpcoll.temppath || s_xpcoll.tempfailed)
        return s_xpcoll.temppath;
    // The plug-ins of collectives are written into a folder of the process's
    // own temporary folder, never into a shared one. This application has no
    // bundle identifier, so the folder has the fixed name.
    const char *name = "TyxRuntime-tyt";
    if (tempfolder_createsub(name, &s_xpcoll.temppath) != 0) {
        s_xpcoll.temppath = 0;
        s_xpcoll.tempfailed = true;
        cpost("error %d creating folder %s\n", -1, name);
    }
    return s_xpcoll.temppath;
}

const std::vector<t_xpcoll *> &xpcoll_openlist() { return g_open; }

// Reads the directory into entries; 0 or -1.
int xpcoll_fill(t_xpcoll *x)
{
    std::vector<xpcoll_dirent> dir;
    if (xpcoll_readdirectory(x->fh, x, x->filename->s_name, dir) != 0)
        return -1;
    for (const xpcoll_dirent &d : dir)
        if (!xpcoll_makeentry(x, d))
            return -1;
    return 0;
}

void xpcoll_storeargs(t_xpcoll *x, int16_t argc, atom *argv)
{
    if (x->argv)
        sysmem_freeptr(x->argv);
    x->argv = nullptr;
    x->argc = 0;
    if (argc <= 0 || !argv)
        return;
    x->argv = static_cast<atom *>(sysmem_newptr(argc * static_cast<t_atom_long>(sizeof(atom))));
    if (!x->argv)
        return;
    std::memcpy(x->argv, argv, static_cast<size_t>(argc) * sizeof(atom));
    x->argc = argc;
}

} // namespace tyx::files

extern "C" {

void xpcoll_init(void)
{
    if (s_xpcoll.started)
        return;
    s_xpcoll.started = true;
    s_xpcoll.nextvolume = kXpcollFirstVolume;
}

void xpcoll_setdebug(t_atom_long on) { xpcoll_debug(on != 0); }

void xpcoll_reference(t_xpcoll *coll)
{
    if (coll)
        ++coll->refcount;
}

void xpcoll_dereference(t_xpcoll *coll)
{
    if (coll && --coll->refcount <= 0)
        freeobject(coll);
}

void xpcoll_setclientcallback(t_xpcoll *coll, void *userdata, xpcoll_clientcallback fn)
{
    if (!coll)
        return;
    coll->userdata = userdata;
    coll->callback = fn;
}

t_xpcoll *xpcoll_fromvolid(int16_t volume) { return xpcoll_fromvolume(volume); }

t_xpcoll *xpcoll_fromname(symbol *name)
{
    for (t_xpcoll *x : g_open)
        if (x->filename == name)
            return x;
    return nullptr;
}

int16_t xpcoll_voltoname(int16_t volume, char *buffer)
{
    t_xpcoll *x = xpcoll_fromvolume(volume);
    if (!x || !buffer)
        return -1;
    copy_name(buffer, x->filename->s_name, TYX_FILENAME_CHARS);
    return 0;
}

xpcentry *xpcoll_getnamedentry(t_xpcoll *coll, const char *name)
{
    return xpcoll_findentry(coll, name);
}

xpcentry *xpcoll_gettypenamedentry(t_xpcoll *coll, const char *name, t_fourcc type)
{
    xpcentry *e = xpcoll_findentry(coll, name);
    return e && e->type == type ? e : nullptr;
}

t_atom_long xpcoll_hasname(t_xpcoll *coll, const char *name)
{
    return xpcoll_findentry(coll, name) ? 1 : 0;
}

t_max_err xpcoll_getmatchingentries(t_xpcoll *coll, const char *text, xpcentry ***entries,
                                    t_atom_long *count)
{
    if (!coll || !text || !entries || !count)
        return TYX_ERR_INVALID_PTR;
    *entries = nullptr;
    *count = 0;
    std::string want = lower(text);
    std::vector<xpcentry *> found;
    t_atom_long n = linklist_getsize(coll->entries);
    for (t_atom_long i = 0; i < n; ++i) {
        auto *e = static_cast<xpcentry *>(linklist_getindex(coll->entries, i));
        if (e && std::strstr(e->name->s_name, want.c_str()))
            found.push_back(e);
    }
    if (found.empty())
        return TYX_ERR_NONE;
    auto *array = static_cast<xpcentry **>(
        sysmem_newptr(static_cast<t_atom_long>(found.size() * sizeof(xpcentry *))));
    if (!array)
        return TYX_ERR_OUT_OF_MEMORY;
    std::memcpy(array, found.data(), found.size() * sizeof(xpcentry *));
    *entries = array;
    *count = static_cast<t_atom_long>(found.size());
    return TYX_ERR_NONE;
}

t_xpcoll *xpcoll_resfile(int16_t resfile)
{
    for (t_xpcoll *x : g_open)
        if (resfile && x->resfile == resfile)
            return x;
    return nullptr;
}

int16_t xpcoll_sourcetype(int16_t volume)
{
    t_xpcoll *x = xpcoll_fromvolume(volume);
    return x && x->resfile ? 1 : 0;
}

int16_t xpcoll_istemppath(int16_t path) { return path && path == s_xpcoll.temppath ? 1 : 0; }

void xpcoll_inittemppath(void) {}
void xpcoll_deltempfiles(void) {}
void xpcoll_close(void) {}
void xpcoll_addtemppathtosearchpath(void) {}
void xpcoll_copylibraries(void) {}

} // extern "C"

// A collective nobody closed goes, whatever its references: its volume is
// handed out afresh after the next start.
void xpcoll_putback()
{
    while (!g_open.empty())
        freeobject(g_open.back()); // leaves the list
    tyx::putback(s_xpcoll);
}
