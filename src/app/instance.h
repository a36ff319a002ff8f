// One application per desktop: a run with a display hands the file of its
// command line to a run that listens already and ends with that run's answer;
// the first run listens and opens what later runs hand it as an
// open-documents event. Runs without a display stay on their own.
#pragma once

#include <string>
#include <vector>

// Before start-up: true when a run listening on this desktop took the
// command line's file (or, with none, was told of this run); *status is then
// the program's exit status: 0, or 1 with the reply's text written to
// standard error. False when this run is the first: it listens from here on.
bool instance_handover(const std::string &commandline, int *status);
// After start-up: the requests of later runs are read on the message loop.
void instance_serve();
// At shut-down: the socket and every connection go.
void instance_close();
// The open-documents event of the files: each opened as a dropped file, the
// walk ending at the first that cannot be; the reply's number (0 when every
// file opened) and text.
int instance_open(const std::vector<std::string> &paths, std::string *text);
