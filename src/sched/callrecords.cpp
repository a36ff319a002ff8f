// The records that carry the scheduler's calls: their private classes and
// their copies of a call's atoms.

#include <cstring>

#include "sched/sched_internal.h"
#include "tyx/classes.h"
#include "tyx/memory.h"
#include "tyx/obex.h"

namespace tyx::sched {

void *record_alloc(RecordClass &rc, const char *name, method freefn, t_atom_long size, bool tiny,
                   void (*first)())
{
    std::call_once(rc.once, [&] {
        register_kernel_hooks(); // a record must never outlive its owner
        rc.cls = class_new(name, nullptr, freefn, size, nullptr, 0);
        if (rc.cls && tiny) {
            rc.cls->c_tiny = 1;
        }
        if (first) {
            first();
        }
    });
    return rc.cls ? object_alloc(rc.cls) : nullptr;
}

void args_copy(int16_t argc, const atom *argv, int16_t &outc, atom *&outv)
{
    outc = 0;
    outv = nullptr;
    if (argc > 0 && argv) {
        outv = static_cast<atom *>(sysmem_newptr(static_cast<t_atom_long>(argc * sizeof(atom))));
        if (outv) {
            std::memcpy(outv, argv, static_cast<size_t>(argc) * sizeof(atom));
            outc = argc;
        }
    }
}

void args_free(atom *&argv)
{
    if (argv) {
        sysmem_freeptr(argv);
        argv = nullptr;
    }
}

} // namespace tyx::sched
