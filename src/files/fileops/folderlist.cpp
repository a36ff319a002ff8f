// Sorted folder listings. The file system lists a folder in no fixed order and
// tells case apart; listings here are sorted without regard to case and then
// bytewise, so start-up order and search-list order are the same on every run.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "files/paths/path_internal.h"

namespace tyx::files {

bool folderentry_less(const std::string &a, const std::string &b)
{
    std::string fa = name_casefold(a), fb = name_casefold(b);
    if (fa != fb)
        return fa < fb;
    return a < b;
}

bool folder_list(const std::string &posixdir, std::vector<folderentry> &out)
{
    out.clear();
    DIR *d = opendir(posixdir.c_str());
    if (!d)
        return false;
    std::vector<std::pair<std::string, folderentry>> keyed;
    while (struct dirent *e = readdir(d)) {
        if (!strcmp(e->d_name, ".") || !strcmp(e->d_name, ".."))
            continue;
        folderentry en;
        en.raw = e->d_name;
        en.name = name_nfc(en.raw);
        bool isdir = e->d_type == DT_DIR;
        if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
            struct stat st;
            std::string full = posixdir == "/" ? "/" + en.raw : posixdir + "/" + en.raw;
            isdir = stat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        }
        en.isdir = isdir;
        keyed.emplace_back(name_casefold(en.name), std::move(en));
    }
    closedir(d);
    std::sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) {
        if (a.first != b.first)
            return a.first < b.first;
        if (a.second.name != b.second.name)
            return a.second.name < b.second.name;
        return a.second.raw < b.second.raw;
    });
    out.reserve(keyed.size());
    for (auto &k : keyed)
        out.push_back(std::move(k.second));
    return true;
}

} // namespace tyx::files
