// The console sink's main-thread side: every line posted from any thread
// waits in the kernel's bounded queue (kernel/console); the sink asks for a
// drain at most once every 200 ms of logical time, and the drain turns the
// queued entries into console rows by their flags (1 new row, 8 new row when
// the object differs, 2 text, 4 end row). Rows are kept only while something
// shows them (the console window; a test), so that a run without a console
// holds nothing for long: each entry's text is also handed to the echo the
// application registers, which writes it to standard output when it was
// not mirrored there as it was posted.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kernel/console/console_internal.h"
#include "tyx/path.h"
#include "tyx/types.h"

namespace tyx::console {

// The drain interval in milliseconds of logical time.
constexpr double kDrainInterval = 200;
// The longest text the line buffer holds.
constexpr size_t kLineChars = 2049;

// One console row. The object is null when it was freed since the post: a
// row never hands out a freed object. The name is the object's console name
// at post time.
struct Row {
    void *object() const;
    std::string name;
    std::string text;
    int kind = 0;
    long order = 0;      // the number of rows kept when it was added
    uint64_t handle = 0; // the weak handle of the object, 0 for none
};

// Start-up step (with the kernel's posting): makes the drain queue element,
// the system queue element and the rate clock, and listens to the kernel's
// queue. The shut-down drains once more and puts everything back.
void sink_init();
void sink_putback();

// Listening to the kernel's queue: the sink asks for its drains (on from
// start-up). A test that reads the kernel's queue itself turns it off.
void sink_listen(bool on);
bool sink_listening();

// What a drained entry's text is also handed to, or null (the default).
using echo_fn = void (*)(const console_row *entry);
void sink_setecho(echo_fn echo);

// The drain (main thread): every waiting entry into rows, at most 10000 a
// run (the rest at once again through the queue element).
void sink_drain();

// Keeping rows: off at start-up (rows made are then discarded); turning it
// off discards the kept rows.
void sink_keeprows(bool on);
size_t sink_rowcount();
// A copy of the kept rows, oldest first.
std::vector<Row> sink_rows();
// A kept row in place, or null past the end: a row stays at its address
// until it is removed, so that a table can name it.
const Row *sink_row(size_t position);

// Who hears of the kept rows (the console window): a new row, a row whose
// text grew, the end of a drain run, and rows about to go (cleared, or all
// of them when keeping is turned off), told before their addresses are
// freed. Any member may be null; an empty record stops the telling.
struct row_listener {
    void (*added)(const Row *row);
    void (*changed)(const Row *row);
    void (*drained)();
    void (*removing)(const Row *const *rows, size_t count);
};
void sink_setlistener(row_listener listener);
// Removes the given kept rows (by address; others are skipped).
void sink_remove(const std::vector<const Row *> &rows);
// The text of the rows at the given positions (all rows for an empty list):
// one line per row, "name: text", or only the text when the name is empty.
std::string sink_copytext(const std::vector<size_t> &positions = {});
// Removes the rows at the given positions; all of them for an empty list.
void sink_clear(const std::vector<size_t> &positions = {});
// Writes the text of every row to a new "TEXT" file: 0; nothing written
// (and -1) when there are no rows; the file error otherwise.
int sink_saveto(const char *name, int16_t folder);

// The drain-scheduling state, for tests: whether the rate clock is armed and
// the next logical time a drain may be asked for at once.
bool sink_armed();
double sink_nextdrain();

} // namespace tyx::console
