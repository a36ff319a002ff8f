// Shared helpers of the file-layer tests: the kernel started once, and
// scratch folders that each test makes and removes.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/start.h"

class ScratchDir {
public:
    ScratchDir()
    {
        const char *t = getenv("TMPDIR");
        std::string base = (t && t[0] == '/') ? t : "/tmp";
        std::string templ = base + "/tyxtest-XXXXXX";
        std::string buf = templ;
        if (mkdtemp(buf.data()))
            path_ = std::filesystem::canonical(buf).string();
    }
    ~ScratchDir()
    {
        std::error_code ec;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir &) = delete;
    ScratchDir &operator=(const ScratchDir &) = delete;

    const std::string &path() const { return path_; }
    std::string operator/(const std::string &name) const { return path_ + "/" + name; }

    std::string write(const std::string &name, const std::string &bytes) const
    {
        std::string p = *this / name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }
    std::string mkdir(const std::string &name) const
    {
        std::string p = *this / name;
        std::filesystem::create_directories(p);
        return p;
    }

private:
    std::string path_;
};

inline std::string read_file(const std::string &p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
