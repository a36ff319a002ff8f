// The entries of open collectives as files: finding an entry of a listed type
// by name, opening it as a window of the collective's file (or of the memory
// of the handle it was opened on), and decryption by the classes registered
// for it.
//
// The class that decrypts an entry is named by the collective file itself,
// which is outside input: only classes registered as decryptors are made,
// and only when they are loaded already, so a file can never make the system
// create or load an object of its choosing.
#include <cstring>
#include <vector>

#include "files/collectives/xpcoll_internal.h"
#include "files/fileops/fileops_internal.h"
#include "files/fileops/sysfile_internal.h"
#include "files/putback.h"
#include "kernel/objects/classes_internal.h"
#include "platform/putback.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

using namespace tyx::files;

namespace {

std::vector<symbol *> g_decryptors;

struct encryptor_rec {
    t_fourcc type;
    symbol *encryptor;
    symbol *decryptor;
};
std::vector<encryptor_rec> g_encryptors;

bool listed(t_fourcc type, const t_fourcc *types, int16_t ntypes)
{
    if (!types || ntypes <= 0)
        return true;
    for (int16_t i = 0; i < ntypes; ++i)
        if (types[i] == type)
            return true;
    return false;
}

// The entry of that name and of a listed type in the volume (0: in the first
// open collective that has the name).
xpcentry *find(const char *name, int16_t volume, const t_fourcc *types, int16_t ntypes)
{
    if (!name || !name[0])
        return nullptr;
    if (volume) {
        xpcentry *e = xpcoll_findentry(xpcoll_fromvolume(volume), name);
        return e && listed(e->type, types, ntypes) ? e : nullptr;
    }
    for (t_xpcoll *x : xpcoll_openlist())
        if (xpcentry *e = x->volume ? xpcoll_findentry(x, name) : nullptr)
            return listed(e->type, types, ntypes) ? e : nullptr;
    return nullptr;
}

// The decryption class's instance reads the entry and hands back the plain
// bytes; the entry's handle is then a handle on them.
int16_t decrypt(xpcentry *e, t_filehandle *f)
{
    static symbol *const s_decrypt = gensym("decrypt");
    mclass *c = xpcoll_isdecryptor(e->decryptor) ? class_getifloaded(gensym("nobox"), e->decryptor)
                                                 : nullptr;
    if (!c)
        c = xpcoll_isdecryptor(e->decryptor) ? class_getifloaded(gensym("box"), e->decryptor)
                                             : nullptr;
    void *inst = c ? object_new_typed(class_namespace(c), e->decryptor, 0, nullptr) : nullptr;
    t_handle result = nullptr;
    if (inst && zgetfn(inst, s_decrypt))
        object_method(inst, s_decrypt, *f, &result);
    if (inst)
        object_free(inst);
    sysfile_close(*f);
    *f = nullptr;
    if (!result || sysfile_openhandle(result, 0, f) != 0) {
        if (result)
            sysmem_freehandle(result);
        error("Unable to open entry %s", e->filename->s_name);
        return -1;
    }
    (*f)->flags &= ~SYSFILE_CALLERMEMORY; // the decrypted bytes go with the handle
    return 0;
}

} // namespace

namespace tyx::files {

void xpcoll_adddecryptor(symbol *classname)
{
    if (classname && classname->s_name[0] && !xpcoll_isdecryptor(classname))
        g_decryptors.push_back(classname);
}

bool xpcoll_isdecryptor(symbol *classname)
{
    for (symbol *s : g_decryptors)
        if (s == classname)
            return true;
    return false;
}

void xpcoll_cleardecryptors()
{
    g_decryptors.clear();
    g_encryptors.clear();
}

bool xpcoll_encryptorfor(t_fourcc type, symbol **enc, symbol **dec)
{
    for (const encryptor_rec &r : g_encryptors)
        if (r.type == type) {
            if (enc)
                *enc = r.encryptor;
            if (dec)
                *dec = r.decryptor;
            return true;
        }
    return false;
}

} // namespace tyx::files

extern "C" {

int16_t xpcoll_openentry(t_xpcoll *coll, xpcentry *e, t_filehandle *f)
{
    if (!coll || !e || !f)
        return -1;
    *f = nullptr;
    if (coll->resfile) // collectives in resource forks do not exist on this platform
        return -1;
    uint64_t end = uint64_t(e->offset) + e->size;
    if (coll->path == kXpcollOpenHandle) {
        t_filehandle h = coll->fh;
        if (!h || !h->memory || end > uint64_t(h->length))
            return -1;
        if (sysfile_openptrsize(*h->memory + h->start + e->offset, e->size, 0, f) != 0)
            return -1;
    } else {
        int16_t err = path_opensysfile(coll->filename->s_name, coll->path, f, PATH_PERM_READ);
        if (err)
            return err;
        t_ptr_size eof = 0;
        if (sysfile_geteof(*f, &eof) != 0 || end > uint64_t(eof) ||
            sysfile_subfile(*f, e->offset, e->size) != 0) {
            sysfile_close(*f);
            *f = nullptr;
            return -1;
        }
    }
    if (e->decryptor && e->decryptor->s_name[0] && decrypt(e, f) != 0)
        return -1;
    xpcoll_reference(coll);
    sysfile_setobject(*f, coll);
    return 0;
}

int16_t xpcoll_openfile(const char *name, int16_t volume, t_filehandle *f)
{
    t_xpcoll *coll = xpcoll_fromvolume(volume);
    xpcentry *e = xpcoll_findentry(coll, name);
    if (!e) {
        if (f)
            *f = nullptr;
        return -1;
    }
    return xpcoll_openentry(coll, e, f);
}

int16_t xpcoll_filesearch(const char *name, int16_t volume, int16_t *outvolume, t_fourcc *type,
                          const t_fourcc *types, int16_t ntypes)
{
    xpcentry *e = find(name, volume, types, ntypes);
    if (!e)
        return -1;
    if (outvolume)
        *outvolume = e->coll->volume;
    if (type)
        *type = e->type;
    return 0;
}

int16_t xpcoll_gettype(const char *name, int16_t volume, const t_fourcc *types, int16_t ntypes,
                       t_fileinfo *info)
{
    xpcentry *e = find(name, volume, types, ntypes);
    if (!e || !info)
        return -1;
    *info = t_fileinfo{};
    info->type = e->type;
    return 0;
}

t_max_err xpcoll_setencrypt(t_fourcc type, symbol *encryptor)
{
    if (!encryptor)
        return TYX_ERR_GENERIC;
    mclass *c = class_getifloaded(gensym("nobox"), encryptor);
    void *inst = c ? object_new_typed(gensym("nobox"), encryptor, 0, nullptr) : nullptr;
    if (!inst) {
        error("setencrypt: unable to create %s object", encryptor->s_name);
        return TYX_ERR_GENERIC;
    }
    symbol *decryptor = nullptr;
    if (zgetfn(inst, gensym("decryptor")))
        decryptor = static_cast<symbol *>(object_method(inst, gensym("decryptor")));
    object_free(inst);
    if (!decryptor) {
        error("setencrypt: encryptor doesn't support decryptor message.");
        return TYX_ERR_GENERIC;
    }
    xpcoll_adddecryptor(decryptor);
    for (auto &r : g_encryptors)
        if (r.type == type) {
            r.encryptor = encryptor;
            r.decryptor = decryptor;
            return TYX_ERR_NONE;
        }
    g_encryptors.push_back({type, encryptor, decryptor});
    return TYX_ERR_NONE;
}

} // extern "C"

void xpcollentry_putback() { tyx::files::xpcoll_cleardecryptors(); }
