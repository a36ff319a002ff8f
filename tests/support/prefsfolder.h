// A preferences folder of a test's own: XDG_CONFIG_HOME points into a fresh
// folder under /tmp for the life of the object (the folder is removed with
// what it holds at the end), so that reading and writing the preference
// files touches nothing of the build's or the user's.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tyx/textprefs.h"

namespace tyxtest {

struct PrefsFolder {
    std::filesystem::path home;
    std::string saved;
    bool had = false;

    PrefsFolder()
    {
        char templ[] = "/tmp/tyxprefs-XXXXXX";
        if (mkdtemp(templ))
            home = templ;
        if (const char *old = std::getenv("XDG_CONFIG_HOME")) {
            had = true;
            saved = old;
        }
        setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    }
    ~PrefsFolder()
    {
        if (had)
            setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        std::error_code ec;
        if (!home.empty())
            std::filesystem::remove_all(home, ec);
    }
    PrefsFolder(const PrefsFolder &) = delete;
    PrefsFolder &operator=(const PrefsFolder &) = delete;

    // The preferences folder itself (made on demand).
    std::filesystem::path folder() const
    {
        int16_t id = 0;
        preferences_path(nullptr, 1, &id);
        for (const auto &e : std::filesystem::directory_iterator(home))
            if (e.is_directory())
                return e.path();
        return home;
    }
    std::filesystem::path file(const std::string &name) const { return folder() / name; }
    void write(const std::string &name, const std::string &text) const
    {
        std::ofstream(file(name), std::ios::binary) << text;
    }
    std::string read(const std::string &name) const
    {
        std::ifstream in(file(name), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool exists(const std::string &name) const { return std::filesystem::exists(file(name)); }
};

} // namespace tyxtest
