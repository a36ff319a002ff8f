// SIGINT and SIGTERM ask the application to quit. The handler only writes a
// byte to a pipe; the message loop reads the pipe and runs the quit request on
// the main thread.
#pragma once

// Installs the handlers and the pipe watch; request runs on the message thread
// once per burst of signals. Call on the message thread.
void quitsignals_install(void (*request)());
// Removes the watch; SIGINT and SIGTERM are ignored from then on, so that
// they cannot end the shut-down that follows.
void quitsignals_remove();
