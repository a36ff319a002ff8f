// The stand-in's input list: one callback standing for a chain of boxes.
#pragma once

#include "sched/sysmidi.h"

struct midiinlist {
    void (*fn)(void *ctx, t_midiportinfo *port, unsigned char *data, int32_t len, int32_t v1,
               int32_t v2, int32_t channel);
    void *ctx;
};
