// A scratch folder under $TMPDIR (or /tmp) that a test makes and that goes,
// with everything in it, when the test ends.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// Makes a uniquely named folder when constructed, builds paths, files and subfolders inside it,
// and removes the whole tree when destroyed. An empty path_ means mkdtemp made no folder, and the
// destructor then removes nothing.
class ScratchDir {
public:
    ScratchDir()
    {
        const char *t = getenv("TMPDIR");
        std::string base = (t && t[0] == '/') ? t : "/tmp";
        std::string templ = base + "/tyxtest-XXXXXX";
        std::string buf = templ;
        // mkdtemp writes the chosen name over the six X's, so it needs a writable buffer;
        // canonical then resolves any symbolic links in the result.
        if (mkdtemp(buf.data()))
            path_ = std::filesystem::canonical(buf).string();
    }
    ~ScratchDir()
    {
        // With an error code, remove_all reports a failure there and does not throw out of the
        // destructor.
        std::error_code ec;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ec);
    }
    // A copy would remove the same folder a second time, while the other object still used it.
    ScratchDir(const ScratchDir &) = delete;
    ScratchDir &operator=(const ScratchDir &) = delete;

    const std::string &path() const { return path_; }
    std::string operator/(const std::string &name) const { return path_ + "/" + name; }

    std::string write(const std::string &name, const std::string &bytes) const
    {
        std::string p = *this / name;
        // The stream is a temporary, so the file is flushed and closed before the path is
        // returned.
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
