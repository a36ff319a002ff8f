// The sequence record that seq and follow share: events of MIDI bytes with
// millisecond deltas, kept in blocks of 16; recording from a byte stream,
// playback on a clock or on external ticks, and the file forms (Standard
// MIDI Files of format 0, headerless track files, and the text form).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "boxes/registry_entries_internal.h"
#include "tyx/binbuf.h"
#include "tyx/clocks.h"
#include "tyx/types.h"

namespace tyx::seq {

// One event: the time since the previous one at nominal speed, and four
// bytes (status and data, or four raw bytes of a system-exclusive run).
struct msevent {
    uint16_t delta;
    uint8_t b[4];
};

constexpr int kBlockEvents = 16;
// Status of an event that carries time only (inside a system-exclusive run
// too, where it sends nothing).
constexpr uint8_t kFiller = 254;
// A slot of a system-exclusive run's event that the run's bytes did not
// reach, when a file continues the message in a packet of its own: no byte
// of the message (a run holds no status byte but its 240 and 247).
constexpr uint8_t kRunPad = 0xFF;
constexpr long kMaxDelta = 65535;
// The most events a store takes from a file or a "hook": past it the input
// is refused rather than filling memory.
constexpr size_t kMaxEvents = size_t(1) << 20;

struct msblock {
    msblock *next;
    msevent ev[kBlockEvents];
};

struct midiseq;
// Where played bytes go: seq's left outlet, follow's pitch parser.
using emit_fn = void (*)(midiseq *x, long byte);

struct midiseq {
    object ob;
    msblock first;   // embedded; its successors are allocated
    long count;      // events in the last block
    outlet *midi;    // null for follow, which parses its bytes instead
    outlet *done;    // null for follow
    msblock *cur;    // current block
    msevent *end;    // end of the current block's used events
    msevent *cursor; // next event to play, or next free slot while recording
    long position;   // sequence time of the event due next, ms
    long ticks;      // external ticks since "start"
    long lasttick;   // time of the last "tick", ms
    double horizon;  // 0 own clock, -1 waiting for ticks, else the time events may be set up to
    long speed;      // 1048576 / rate; 1024 at nominal speed
    t_clock *clock;
    uint8_t buf[4];    // the message being recorded
    double lasttime;   // time of the last recorded event
    symbol *filename;  // the creation argument, or null
    unsigned long gen; // changes at every stop: playback that sees it change ends
    emit_fn emit;
    char playing, recording, following, insysex, nbytes, expected;
};

// ---- the store (midiseq_store.cpp)

void store_init(midiseq *x);
bool store_empty(const midiseq *x);
// Stops, frees every block after the embedded one and empties the store.
void store_clear(midiseq *x);
// A new event at the cursor (blocks added as needed), or null out of memory.
msevent *store_insevent(midiseq *x);
// An event after filler events that take the part of the delta past 65535.
msevent *store_append(midiseq *x, unsigned long long delta);
// Every event in order.
std::vector<msevent> store_events(const midiseq *x);
// Replaces the store with the events (stopped first); false, store kept,
// when they cannot all be had.
bool store_replace(midiseq *x, const std::vector<msevent> &events);
// The same without stopping: the caller puts the cursor where it belongs.
bool store_swap(midiseq *x, const std::vector<msevent> &events);
// The place of the cursor counted in events from the first, and the cursor
// put at such a place.
size_t store_cursorindex(const midiseq *x);
void store_setcursor(midiseq *x, size_t index);
// The message length of a status byte, status included (0 for 240).
int message_length(uint8_t status);
// Fillers and then the event itself, into a list of events.
void push_with_fillers(std::vector<msevent> &out, unsigned long long delta, const uint8_t b[4]);

// ---- recording and playback (midiseq_play.cpp)

void midiseq_init(midiseq *x, emit_fn emit);
void midiseq_free(midiseq *x);
void midiseq_int(midiseq *x, t_atom_long n);
void midiseq_start(midiseq *x, t_atom_long rate);
void midiseq_bang(midiseq *x);
void midiseq_stop(midiseq *x);
void midiseq_record(midiseq *x);
void midiseq_append(midiseq *x);
void midiseq_tick(midiseq *x);
void midiseq_delay(midiseq *x, t_atom_long ms);
void midiseq_hook(midiseq *x, double factor);
void midiseq_print(midiseq *x);
void midiseq_clk(midiseq *x);

// ---- the file forms (midiseq_smf.cpp, midiseq_text.cpp)

// Reads a Standard MIDI File (or, headerless, a track file at 96 ticks per
// quarter note) from memory into the store; the name is for the messages.
// 0 when read, else nonzero with the store as it was.
int smf_read(midiseq *x, const uint8_t *bytes, size_t n, bool headerless, const char *name);
// The store as a Standard MIDI File of format 0.
std::vector<uint8_t> smf_write(const midiseq *x);
// Reads the text form from a binbuf; 0 when read, else nonzero with the
// store as it was.
int text_read(midiseq *x, t_binbuf *b, const char *name);
// The store in the text form, appended to the binbuf.
void text_write(const midiseq *x, t_binbuf *b);

// ---- files (midiseq_files.cpp)

// "read" and "write": on the main thread.
void midiseq_rw(midiseq *x, symbol *s, t_atom_long argc, atom *argv);
// Finds the file along the search path and reads it: 0 when read, 1 when
// not found or not a sequence file, 2 when found but not read.
int midiseq_locate(midiseq *x, symbol *name);
void midiseq_dump(midiseq *x);
// Whether a name given for a file is a bare file name or an absolute path
// without ".." components; otherwise an error is posted.
bool file_name_ok(void *x, const char *name);

} // namespace tyx::seq

TYX_BEGIN_DECLS

void *midiseq_new(symbol *name);
void *follow_new(symbol *s, t_atom_long argc, atom *argv);

TYX_END_DECLS

namespace tyx::boxes {

const registry_entry *seq_registry_entries(size_t *count);

} // namespace tyx::boxes
