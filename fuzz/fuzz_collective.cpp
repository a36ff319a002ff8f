// Collective directories: any bytes as a collective held in memory. Its
// directory is read, every entry is looked up by name and opened, and each
// open entry reads back exactly its size; the collective then closes.
#include <cstdint>
#include <cstring>

#include "files/collectives/xpcoll_internal.h"
#include "fuzz_support.h"
#include "tyx/collective.h"
#include "tyx/sysfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_start();
    if (size > 1 << 20)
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
            if (xpcoll_openentry(coll, e, &ef) == 0) {
                char buf[256];
                t_ptr_size total = 0;
                for (;;) {
                    t_ptr_size count = sizeof buf;
                    t_max_err r = sysfile_read(ef, &count, buf);
                    total += count;
                    if (r || count == 0)
                        break;
                }
                if (total != t_ptr_size(e->size))
                    __builtin_trap();
                sysfile_close(ef);
            }
        }
        xpcoll_dereference(coll);
    }
    sysmem_freehandle(h);
    console_takerows();
    return 0;
}
