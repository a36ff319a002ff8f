// The file I/O thread reaches files through the file layer; bound at the
// start-up step of the path layer.
#pragma once

void fileio_bind();

// The file watchers are timed by the scheduler's clocks and queue elements
// (from here on every search folder has one), and dialogs switch the
// scheduler's stop key off while they are up.
void watcher_bind();
