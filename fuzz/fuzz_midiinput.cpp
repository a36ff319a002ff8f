// MIDI input from outside: any bytes, in packets of any length (the first
// byte of the input sets the cut), queued on the loopback driver's input port
// and dispatched to a box of every input kind; the same bytes one at a time
// through midiout, whose loopback port makes messages of them, and through
// midiparse. Nothing may crash, hang, read past a packet or leak.
#include <cstdint>
#include <vector>

#include "app/startup_internal.h"
#include "boxes/midi/sysmidi_internal.h"
#include "fuzz_support.h"
#include "sched/sysmidi.h"
#include "tyx/dispatch.h"
#include "tyx/inout.h"
#include "tyx/atoms.h"
#include "tyx/oldinterface.h"

namespace {

std::vector<void *> &boxes()
{
    static std::vector<void *> b = [] {
        tyx_startup_subsystems();
        const char *loopback = "loopback";
        sysmidi_setbuiltins(&loopback, 1);
        sysmidi_init();
        std::vector<void *> made;
        for (const char *name : {"notein", "ctlin", "polyin", "pgmin", "touchin", "bendin",
                                 "midiin", "sysexin", "rtin", "ctlin", "midiout", "midiparse"})
            made.push_back(newinstance(gensym(name), 0, nullptr));
        return made;
    }();
    return b;
}

void pump()
{
    t_midiportinfo *p = nullptr;
    unsigned char *data = nullptr;
    double when = 0;
    int32_t len = 0;
    while (sysmidi_rcvpacket(&p, &data, &when, &len) == 0)
        sched_mididispatch(p, data, when, len);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::vector<void *> &b = boxes();
    if (size < 1 || size > 1 << 16)
        return 0;
    t_midiportinfo *in = sysmidi_nametoport(gensym("loopback"), 1);
    const size_t cut = size_t(data[0]) + 1;
    for (size_t at = 1; at < size; at += cut) {
        size_t n = size - at < cut ? size - at : cut;
        sysmidi_enqbigpacket(in, data + at, 0, t_atom_long(n), int16_t(data[0] & 1));
        if ((at / cut) % 64 == 63)
            pump();
    }
    pump();
    for (size_t i = 1; i < size; i++) {
        atom a;
        atom_setlong(&a, data[i]);
        typedmess(b[10], gensym("int"), 1, &a);
        typedmess(b[11], gensym("int"), 1, &a);
    }
    pump();
    console_takerows();
    return 0;
}
