// Times written as text: the atoms of a text read as a time on a transport
// under every combination of the parsing flags, written back in every unit
// and read again, and set as the value of a time value. Nothing may be read
// or written outside its block, and nothing may be left behind.
// coverage: src/sched/itmunits.cpp
#include <cstdint>
#include <mutex>
#include <string>

#include "fuzz_support.h"
#include "sched/itm_internal.h"
#include "tyx/atoms.h"
#include "tyx/itm.h"
#include "tyx/typedcalls.h"

namespace {

t_itm *transport()
{
    static std::once_flag once;
    std::call_once(once, [] { itm_initclass(); });
    return itm_getnamed(gensym("fuzz_timeunits"), 1);
}

const char *const k_units[] = {
    "ms", "ticks", "bbu", "hh:mm:ss", "hz", "samples", "bars.beats.units", "notevalues", "seconds"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_start();
    t_itm *x = transport();
    if (!x || size > 1 << 12)
        return 0;
    std::string text(reinterpret_cast<const char *>(data), size);
    t_atom_long n = 0;
    atom *av = nullptr;
    atom_setparse(&n, &av, text.c_str());
    // The first byte also picks a time signature, so that odd bar lengths are
    // read too.
    const t_atom_long num = size ? (data[0] % 13) : 4;
    const t_atom_long den = size > 1 ? (data[1] % 17) : 4;
    itm_settimesignature(x, num, den);
    for (t_atom_long flags : {0, 1, 2, 3, 4, 5, 0x4000, 0x4003, 0x1005}) {
        double ticks = 0, ms = 0;
        symbol *unit = nullptr;
        t_atom_long triple[3], bbu = 0;
        if (itm_parse(x, n, av, flags, &ticks, &ms, &unit, triple, &bbu) != 0)
            continue;
        if (!unit)
            __builtin_trap();
        for (const char *u : k_units) {
            t_atom_long m = 0;
            atom *out = nullptr;
            if (itm_format(x, ms, ticks, flags, gensym(u), &m, &out) == 0 && out) {
                double t2 = 0, ms2 = 0;
                itm_parse(x, m, out, flags, &t2, &ms2, nullptr, nullptr, nullptr);
                sysmem_freeptr(out);
            }
        }
        t_atom_long b = 0, e = 0;
        double units = 0;
        itm_tickstobarbeatunits(x, ticks, &b, &e, &units, static_cast<char>(flags & 1));
        itm_barbeatunitstoticks(x, b, e, units, &ticks, static_cast<char>(flags & 1));
    }
    itm_settimesignature(x, 4, 4);
    if (av)
        sysmem_freeptr(av);
    console_takerows();
    return 0;
}
