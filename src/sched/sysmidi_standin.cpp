// Stand-in for the MIDI manager until it exists: no driver, no packets, and
// input lists that are plain callbacks.
#include "sched/sysmidi.h"

#include "platform/putback.h"
#include "sched/putback.h"
#include "sched/sysmidi_standin.h"

namespace {
sysmidi_inputs g_inputs = {};
}

extern "C" {

void sysmidi_init(void) {}
void sysmidi_stop(void) {}
int sysmidi_usingdriver(void) { return 0; }

int sysmidi_rcvpacket(t_midiportinfo **, unsigned char **, double *, int32_t *) { return -1; }

sysmidi_inputs *sysmidi_inputlists(void) { return &g_inputs; }

void midiin_iterate(midiinlist *l, t_midiportinfo *port, unsigned char *data, int32_t len)
{
    if (l && l->fn)
        l->fn(l->ctx, port, data, len, 0, 0, 0);
}

void stdin_iterate1(midiinlist *l, t_midiportinfo *port, int32_t value, int32_t channel)
{
    if (l && l->fn)
        l->fn(l->ctx, port, nullptr, 0, value, 0, channel);
}

void stdin_iterate2(midiinlist *l, t_midiportinfo *port, int32_t v1, int32_t v2, int32_t channel)
{
    if (l && l->fn)
        l->fn(l->ctx, port, nullptr, 0, v1, v2, channel);
}

} // extern "C"

void sysmidi_putback() { tyx::putback(g_inputs); }
