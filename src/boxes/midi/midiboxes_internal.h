// The MIDI boxes: the channel-message boxes (notein ... bendout), the stream
// boxes (midiin, sysexin, rtin, midiout, tcin) and the filters (midiformat,
// midiparse, stripnote, sustain), with the reading of their arguments that
// all the port boxes share.
#pragma once

#include <cstddef>

#include "boxes/registry_entries_internal.h"
#include "tyx/types.h"

namespace tyx::midi {

// What a port box's arguments give its inner constructor: the port's id, up
// to two numbers, the count of atoms after the port, the port's
// abbreviation and whether a port was named.
struct midiargs {
    int16_t portid = 0;
    t_atom_long n1 = 0, n2 = 0;
    t_atom_long count = 0;
    int16_t abbrev = 0;
    int16_t found = 0;
};

using midiargs_inner = void *(*)(const midiargs &a);

// Reads the arguments and calls the inner constructor; a bad argument posts
// "<name>: bad argument" and makes nothing.
void *getmidiargs(midiargs_inner inner, int16_t isinput, const char *name, t_atom_long argc,
                  atom *argv);

// A MIDI box's constructor, by the box name it was made with.
template <midiargs_inner Inner, int16_t IsInput>
void *midibox_new(symbol *s, t_atom_long argc, atom *argv)
{
    return getmidiargs(Inner, IsInput, s ? s->s_name : "", argc, argv);
}

} // namespace tyx::midi

namespace tyx::boxes {

const registry_entry *midichannel_registry_entries(size_t *count);
const registry_entry *midistream_registry_entries(size_t *count);
const registry_entry *midifilters_registry_entries(size_t *count);

} // namespace tyx::boxes
