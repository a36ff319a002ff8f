// The mgraphics object: a client draws by sending it messages, each naming
// one operation of the drawing interface with its numbers, which it passes
// to the context it holds at that moment, in absolute coordinates or in
// relative ones (origin at the centre of the area, y up, a unit half the
// area's height).
#pragma once

#include <cstdint>

#include "tyx/jgraphics.h"
#include "tyx/types.h"

struct t_mgraphics {
    object ob;
    void *obex;
    int32_t autosketch;      // kept for the client
    int32_t autopaint;       // kept for the client
    int32_t autofill;        // the shape messages fill at once
    int32_t relative_coords; // messages and replies in relative coordinates
    t_jgraphics *jgraphics;  // borrowed for one drawing pass
    object *owner;           // the box "redraw" asks; borrowed
    int32_t size[2];         // the area's width and height, for relative coordinates
    // The serial number of the context when it was set: a context that has
    // gone since (its paint call ended) is never drawn with.
    uint64_t jgraphics_serial;
};

// The class "mgraphics" in "nobox", once a run of the system (the patcher
// model's start-up step).
void mgraphics_initclass(void);

// The context the object may draw with now: the one set, while it lives;
// null (and the field cleared) once it has gone.
t_jgraphics *mgraphics_context(t_mgraphics *x);

void mgraphics_putback();
