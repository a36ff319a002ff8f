// The scheduler's side of alerts: what post_alert (and so ouchstring) does.
// Registered into the kernel with the scheduler's other hooks.
#pragma once

// Shows the text with an OK button at once; while a timer-level flag is up,
// keeps it (when no other waits) and defers its showing to the main thread.
void deferredalert_raise(const char *text);
// Whether a text waits to be shown, for tests.
int deferredalert_pending();
