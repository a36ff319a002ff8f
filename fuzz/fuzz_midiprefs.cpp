// A MIDI preference file of any text, read as the loopback driver's: it must
// end, stay inside the text and never reach anything but the manager's port
// settings and the driver's own lines.
#include <cstdint>
#include <vector>

#include "app/startup_internal.h"
#include "boxes/midi/sysmidi_internal.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static t_sysmidi *x = [] {
        tyx_startup_subsystems();
        const char *loopback = "loopback";
        sysmidi_setbuiltins(&loopback, 1);
        sysmidi_init();
        return sysmidi_getinstance();
    }();
    if (size > 1 << 20)
        return 0;
    std::vector<char> text(data, data + size); // no terminator
    t_midiportinfo *p = sysmidi_indextoport(0, 1);
    tyx::midi::prefs_apply(x, p ? p->p_driver : nullptr, "midi@loopback.txt", text.data(),
                           t_atom_long(size));
    // Ports the file made go again, so that inputs do not pile them up.
    for (t_atom_long i = 0; t_midiportinfo *q = sysmidi_indextoport(i, 1); i++)
        q->p_deletemark = i > 0;
    sysmidi_deletemarked(1);
    for (t_atom_long i = 0; t_midiportinfo *q = sysmidi_indextoport(i, 0); i++)
        q->p_deletemark = i > 0;
    sysmidi_deletemarked(0);
    console_takerows();
    return 0;
}
