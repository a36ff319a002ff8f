// The file named on the command line, opened as if it had been dropped on the
// application. The whole command line is one path.
#pragma once

#include <cstdint>
#include <string>

// The path the command line names: the text with one pair of surrounding
// quotes removed.
std::string commandline_path(const std::string &commandline);

// Turns the command line into a folder id and file name and hands both to the
// file opener; a command line that names no existing file opens nothing and
// says nothing.
void commandline_process(const std::string &commandline);

// The file opener, called with a folder id and a file name. The default is the
// loader's opener of dropped files. Tests put their own.
using commandline_opener = void (*)(int16_t path, const char *name);
void commandline_setopener(commandline_opener opener);
