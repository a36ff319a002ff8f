// The start-up and shut-down chains as ordered tables of named steps, so that
// the order can be read, tested, and filled step by step as subsystems land.
// They make a library of their own, tyx_startup, that needs no toolkit: the
// application and the test programs start the subsystems through the same
// chain.
#pragma once

#include <cstddef>

#include "tyx/startup.h"

// Where a step runs. Most steps bring up a subsystem that any process linking
// the subsystems may have; a few make sense only in the application itself
// (see each step in startup.cpp for why).
enum startup_where : unsigned {
    STARTUP_ANY_PROCESS = 1,
    STARTUP_APPLICATION = 2,
    STARTUP_EVERYWHERE = STARTUP_ANY_PROCESS | STARTUP_APPLICATION,
};

// What a shut-down step is for. Most save what the user keeps, close what
// the process holds open or let objects see their patchers go; the others
// only put their subsystem's state back so that the system can start again
// in this process, and are passed over when the process ends after the
// shut-down (the memory they would free goes with it).
enum shutdown_need : unsigned char {
    SHUTDOWN_ALWAYS,
    SHUTDOWN_FOR_RESTART,
};

struct startup_step {
    const char *name; // the function the step calls, or what it does
    void (*run)();
    startup_where where = STARTUP_ANY_PROCESS;
    shutdown_need need = SHUTDOWN_ALWAYS;
};

struct startup_table {
    const startup_step *steps;
    size_t count;
};

startup_table startup_chain();
startup_table shutdown_chain();
// Runs, once each and in order, the steps of the table whose place is among
// `where` (startup_where bits); the others are passed over, and so are the
// steps needed only for a restart when `process_ends`.
void startup_run(startup_table t, unsigned where = STARTUP_EVERYWHERE, bool process_ends = false);

// True from the first start-up step run to the end of the next shut-down.
bool startup_up();
// How many times the system has come up in this process.
unsigned startup_count();

TYX_BEGIN_DECLS

// Brings every subsystem up, in order, on the main thread. Runs once; later
// calls do nothing until the system is shut down. After
// tyx_startup_subsystems only the application's own steps are left to run, in
// their order.
void tyx_startup(void);
// The start-up chain without the steps that need the whole application, for
// a process that links the subsystems but is not the application (a test
// program). Runs once; after tyx_startup it does nothing.
void tyx_startup_subsystems(void);
// Takes every subsystem down, in order, on the main thread, each putting its
// state back as the process began with it, so that the system may start
// again; the last step lets the plug-in framework go. Once the process is
// marked as ending (kernel_setprocessending) the put-backs are passed over
// and the rest of the chain runs in its order: the caller then ends the
// process. Does nothing when the system is not up.
void tyx_shutdown(void);

TYX_END_DECLS
