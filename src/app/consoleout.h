// Where console rows go until the console window exists: with mirroring on
// they reached standard output when they were posted; otherwise each entry
// the console sink drains is written there (the echo registered here).
#pragma once

// Registers the echo with the console sink (after start-up).
void consoleout_register();
// The main loop's console step (main thread): the sink drains at its own
// rate, so this only flushes standard output; without the sink it drains
// the pending rows itself.
void consoleout_drain();
