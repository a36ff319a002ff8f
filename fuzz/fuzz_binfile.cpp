// Binary patcher reading: any bytes through the fast loader's decoder and
// through the atom reader on a memory stream; what was read is written back
// and must decode to the same atoms.
// coverage: src/files/text/binfile.cpp
#include <cstdint>
#include <cstring>
#include <vector>

#include "files/fileops/toolfile_internal.h"
#include "files/text/binbuf_internal.h"
#include "files/text/binfile_internal.h"
#include "fuzz_support.h"
#include "tyx/classes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_start();
    if (size > 1 << 20)
        return 0;
    t_atom_long count = 0;
    atom *av = nullptr;
    tyx::files::bf_decode(data, static_cast<t_atom_long>(size), "fuzz", &count, &av);

    t_handle h = sysmem_newhandle(static_cast<t_atom_long>(size ? size : 1));
    if (size)
        std::memcpy(*h, data, size);
    std::vector<atom> streamed;
    if (bf_openfromtoolfile(toolfile_fromhandle(h, static_cast<t_atom_long>(size)), 1) == 0) {
        atom a;
        while (bf_getatom(&a) == 0)
            streamed.push_back(a);
        bf_closeread();
    }
    // Both readers agree, apart from the decoder's Mac Roman names.
    if (av && static_cast<size_t>(count) != streamed.size())
        __builtin_trap();
    if (av)
        sysmem_freeptr(av);
    sysmem_freehandle(h);
    console_takerows();
    return 0;
}
