// A bundle's information dictionary, Contents/Info.plist: an XML property
// list whose top-level dictionary maps keys to values. Only text values are
// kept; other values (numbers, dates, nested arrays and dictionaries) are
// passed over.
#pragma once

#include <cstddef>
#include <map>
#include <string>

using infoplist_strings = std::map<std::string, std::string>;

// Reads the property list text. False when it is not well-formed XML or not a
// property list holding a dictionary; then error says why, in words fit for
// the console, and out is empty.
bool infoplist_parse(const char *text, size_t length, infoplist_strings &out, std::string &error);

// Reads the file (at most 1 MiB). False when it is missing (error empty) or
// cannot be read (error says why).
bool infoplist_readfile(const std::string &posix, infoplist_strings &out, std::string &error);
