// Collective directories: any bytes as a collective held in memory. Its
// directory is read (traced to the console for inputs of odd length), every
// entry is looked up by name and type, as a file of its volume and among the
// entries matching a part of its name, and opened; each open entry reads
// back exactly its size, through the decryption class "fuzzdecrypt" when the
// entry names it. The collective then closes.
// coverage: src/files/collectives/xpcoll_directory.cpp src/files/collectives/xpcoll_entry.cpp
// coverage: src/files/collectives/xpcoll.cpp
#include <cstdint>
#include <cstring>
#include <string>

#include "files/collectives/xpcoll_internal.h"
#include "fuzz_support.h"
#include "tyx/classes.h"
#include "tyx/collective.h"
#include "tyx/fileformat.h"
#include "tyx/sysfile.h"

namespace {

// The bytes of the entry, each turned over.
void decrypt(object *, t_filehandle f, t_handle *result)
{
    t_handle h = nullptr;
    if (sysfile_readtohandle(f, &h) != 0 || !h)
        return;
    for (t_atom_long i = 0, n = sysmem_handlesize(h); i < n; ++i)
        (*h)[i] = static_cast<char>(~(*h)[i]);
    *result = h;
}

void start()
{
    static bool made = [] {
        mclass *c = class_new("fuzzdecrypt", nullptr, nullptr, sizeof(object), nullptr, 0);
        class_addmethod(c, TYX_METHOD(decrypt), "decrypt", A_CANT, 0);
        class_register(gensym("nobox"), c);
        tyx::files::xpcoll_adddecryptor(gensym("fuzzdecrypt"));
        return true;
    }();
    (void)made;
}

// Reads the open entry to its end: the bytes read.
t_ptr_size read_all(t_filehandle ef)
{
    char buf[256];
    t_ptr_size total = 0;
    for (;;) {
        t_ptr_size count = sizeof buf;
        t_max_err r = sysfile_read(ef, &count, buf);
        total += count;
        if (r || count == 0)
            break;
    }
    sysfile_close(ef);
    return total;
}

void look_up(t_xpcoll *coll, xpcentry *e)
{
    const char *name = e->filename->s_name;
    int16_t volume = 0;
    t_fourcc type = 0;
    t_fileinfo info;
    bool named = !(e->flags & XPCOLL_RESOURCE);
    if (named && !xpcoll_hasname(coll, name))
        __builtin_trap();
    xpcoll_gettypenamedentry(coll, name, e->type);
    if (xpcoll_filesearch(name, coll->volume, &volume, &type, &e->type, 1) == 0 &&
        volume != coll->volume)
        __builtin_trap();
    xpcoll_gettype(name, coll->volume, nullptr, 0, &info);
    t_filehandle f = nullptr;
    if (xpcoll_openfile(name, coll->volume, &f) == 0)
        read_all(f);
    xpcentry **found = nullptr;
    t_atom_long n = 0;
    std::string part(name, std::strlen(name) / 2);
    if (xpcoll_getmatchingentries(coll, part.c_str(), &found, &n) == 0 && found) {
        if (n < 1)
            __builtin_trap();
        sysmem_freeptr(found);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_start();
    start();
    if (size > 1 << 20)
        return 0;
    tyx::files::xpcoll_debug(size % 2);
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
    t_xpcoll *coll = xpcoll_opensysfile("fuzz.tyf", TYX_TYPE_COLLECTIVE, f, 0, 0, nullptr);
    if (coll) {
        t_atom_long n = linklist_getsize(coll->entries);
        for (t_atom_long i = 0; i < n; ++i) {
            auto *e = static_cast<xpcentry *>(linklist_getindex(coll->entries, i));
            // A lookup by the name as written finds an entry of that name
            // (an earlier one of the same name answers first).
            xpcentry *found = xpcoll_getnamedentry(coll, e->filename->s_name);
            if (!(e->flags & XPCOLL_RESOURCE) && (!found || found->name != e->name))
                __builtin_trap();
            t_filehandle ef = nullptr;
            if (xpcoll_openentry(coll, e, &ef) == 0 && read_all(ef) != t_ptr_size(e->size))
                __builtin_trap();
            look_up(coll, e);
        }
        char volname[TYX_PATH_CHARS];
        if (xpcoll_fromvolid(coll->volume) != coll || xpcoll_voltoname(coll->volume, volname) != 0)
            __builtin_trap();
        xpcoll_fromname(coll->filename);
        xpcoll_sourcetype(coll->volume);
        xpcoll_dereference(coll);
    }
    sysmem_freehandle(h);
    console_takerows();
    return 0;
}
