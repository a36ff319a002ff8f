// Shared helpers of the file-layer tests: the kernel started once, scratch
// folders that each test makes and removes, and whole-file reads.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/scratchdir.h"
#include "support/start.h"

inline std::string read_file(const std::string &p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
