// Where console rows go while no console window shows them: with mirroring
// on they reached standard output when they were posted; otherwise each
// entry the console sink drains is written there (the echo registered here).
// Once the console window shows its rows they leave standard output, unless
// mirroring is on.
#pragma once

// Registers the echo with the console sink (after start-up).
void consoleout_register();
// The main loop's console step (main thread): the sink drains at its own
// rate, so this only flushes standard output; without the sink it drains
// the pending rows itself.
void consoleout_drain();
// The last console step, as the process ends: what waits in the sink or the
// kernel's queue is written out, and standard output is flushed.
void consoleout_finish();
