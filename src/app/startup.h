// The start-up and shut-down chains as ordered tables of named steps, so that
// the order can be read, tested, and filled step by step as subsystems land.
#pragma once

#include <cstddef>

struct startup_step {
    const char *name;  // the function the step calls, or what it does
    void (*run)();
};

struct startup_table {
    const startup_step *steps;
    size_t count;
};

startup_table startup_chain();
startup_table shutdown_chain();
// Runs every step of the table once, in order.
void startup_run(startup_table t);
