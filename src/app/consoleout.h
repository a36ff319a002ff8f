// Where console rows go until the console window exists: with mirroring on
// they reached standard output when they were posted; otherwise the main loop
// writes them there when it drains the console.
#pragma once

// Drains the pending console rows (main thread).
void consoleout_drain();
