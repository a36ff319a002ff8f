// Locating the running application's bundle from its executable.
#include "platform/appbundle.h"

#include <climits>
#include <cstdlib>

// Reads the running executable's real path and cuts it back by text alone, two folders up for the
// bundle's Contents. A step that fails gives an empty string, which the next one passes on.
std::string platform_executable_path()
{
    char buf[PATH_MAX];
    if (!realpath("/proc/self/exe", buf))
        return {};
    return buf;
}

std::string platform_contents_of(const std::string &executable)
{
    auto slash = executable.rfind('/');
    if (slash == std::string::npos || slash == 0)
        return {};
    std::string folder = executable.substr(0, slash); // .../Contents/Linux
    auto up = folder.rfind('/');
    if (up == std::string::npos)
        return {};
    std::string contents = folder.substr(0, up); // .../Contents
    auto name = contents.rfind('/');
    // /a/X.app/Contents/Linux/X leaves /a/X.app/Contents and is accepted; /usr/bin/X leaves /usr
    // and gives empty.
    if (name == std::string::npos || contents.compare(name + 1, std::string::npos, "Contents") != 0)
        return {};
    return contents;
}

std::string platform_app_contents() { return platform_contents_of(platform_executable_path()); }

std::string platform_app_frameworks()
{
    std::string contents = platform_app_contents();
    return contents.empty() ? std::string() : contents + "/Frameworks";
}
