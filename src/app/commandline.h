// The file named on the command line, opened as if it had been dropped on the
// application. The whole command line is one path.
#pragma once

#include <cstdint>
#include <string>

// The path the command line names: the text with one pair of surrounding
// quotes removed.
std::string commandline_path(const std::string &commandline);

// The command line's path made absolute (a relative one names a file from
// the folder the application was started in); empty for an empty command
// line.
std::string commandline_absolute(const std::string &commandline);

// Turns the command line into a folder id and file name and hands both to the
// file opener. An empty command line opens nothing; one that names no file
// (nothing there, a folder, a dangling or looping link) opens nothing and
// posts "can't load patcher: error %d opening %s" with the error number and
// the path as given.
void commandline_process(const std::string &commandline);

// The file opener, called with a folder id and a file name. The default is the
// loader's opener of dropped files. Tests put their own.
using commandline_opener = void (*)(int16_t path, const char *name);
void commandline_setopener(commandline_opener opener);
