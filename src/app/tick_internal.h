// The steps of one tick, as replaceable hooks so that tests can record them.
#pragma once

#include "tyx/types.h"
#include "tyx/tick.h"

// What a tick calls, in the order the tick calls it. The default hooks are the
// scheduler's, the heaps' and the console's main-loop functions.
struct tick_hooks {
    int (*debugger_holds)(); // the message debugger holds execution
    int (*overdrive)();      // clocks run on the timer thread
    void (*settime)();       // advance the event number and logical time
    void (*arm)();           // arm the main thread's recovery point
    void (*dequeue)();       // the low-priority queue
    void (*sysdequeue)();    // due system queue elements
    void (*memory)();        // heap maintenance
    void (*poll)();          // due clocks and MIDI input
    void (*autostep)();      // the debugger's automatic step
    void (*console)();       // hand the pending console rows on
    // Runs one step under the armed point; nonzero when a fatal error unwound
    // to it, which abandons the step.
    t_ptr_size (*guarded)(void (*step)());
    void (*abort)(); // after an unwind that carried no handler: stop the scheduler
};

const tick_hooks &tick_default_hooks();
// Runs one tick with these hooks (tyx_tick uses the defaults). Guarded by the
// same re-entry flag as tyx_tick.
void tick_run(const tick_hooks &h);
// For tests: sets the serial number.
void tick_setserial(t_atom_long n);

TYX_BEGIN_DECLS

// One tick. Main thread only.
void tyx_tick(void);

TYX_END_DECLS
