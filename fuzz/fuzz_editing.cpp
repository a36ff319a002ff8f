// Edits sent by message to the editing controller of a loaded patcher, in
// any order and with any arguments the input chooses (moves, sizes,
// rectangles, new boxes and cords, removals, cut, copy and paste,
// duplicates, replacements, the drawing order and the background group,
// lining up and routing cords, the flag edits, attributes, the patcher's
// attributes, transactions opened, ended and cancelled, undo and redo on
// the way, and pastes of outside text put on the clipboard, each of these
// undone and redone as it is made), then every step undone: the patcher's
// dictionary must be the one it started with, and after redoing them all
// and undoing them again too. Each input byte picks an edit or an argument
// (tests/support/editing_fuzz.h).
// coverage: src/patcher/editing/undo.cpp src/patcher/editing/controller.cpp
// coverage: src/patcher/editing/recorders.cpp src/patcher/editing/edits.cpp
// coverage: src/patcher/editing/stacking.cpp src/patcher/editing/newboxes.cpp
// coverage: src/patcher/patcher_replace.cpp
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz_world.h"
#include "../tests/support/editing_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_start_world();
    if (size > 256)
        return 0;
    std::string failure = tyxtest::editfuzz::edit_and_undo(data, size);
    console_takerows();
    if (!failure.empty()) {
        std::fprintf(stderr, "%s\n", failure.c_str());
        std::abort();
    }
    return 0;
}
