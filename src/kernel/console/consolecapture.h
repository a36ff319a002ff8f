// Test and main-loop helper over console_drain: the pending console rows as
// values, taken out of the queue.
#pragma once

#include <string>
#include <vector>

struct ConsoleRow {
    int kind;         // 0 post, 1 error, 2 warning, 3 internal error
    std::string name; // the object's console name, "" without an object
    std::string text;
    void *object;
    int flags;
};

// Drains every pending row (the overflow report included) and returns them,
// oldest first.
std::vector<ConsoleRow> console_takerows();
