// The folder table: path ids for folders. Records are never removed, so an id
// names its folder until the process ends, and the same folder (same device
// and inode, whatever name reached it) always gets the same id.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#include <utf8proc.h>

#include "files/paths/path_internal.h"
#include "files/putback.h"
#include "tyx/path.h"

namespace tyx::files {

namespace {

constexpr int32_t kInitialSlots = 1024;
constexpr int32_t kGrowSlots = 512;
constexpr int32_t kMaxSlots = 32768; // ids are 16-bit: -1 .. -32767

std::mutex &table_mutex()
{
    static std::mutex m;
    return m;
}

// The table stays across restarts, as the symbols do; the default folder is
// put back by the file layer's shut-down.
pathobject **g_table = nullptr; // indexed by -id; slot 0 is never used
int32_t g_size = 0;
int32_t g_highest = 0;
int16_t g_default = 0;

// A folder that was removed may see its inode number given to a new folder,
// so a record only names the folder still found at its path.
bool still_there(const pathobject &rec)
{
    struct stat st;
    return stat(rec.posix.c_str(), &st) == 0 && (uint64_t)st.st_dev == rec.dev &&
           (uint64_t)st.st_ino == rec.ino;
}

bool same_folder(const pathobject &stored, const pathobject &b)
{
    if (stored.id && b.id)
        return stored.id == b.id;
    return stored.dev == b.dev && stored.ino == b.ino && still_there(stored);
}

// Under the table mutex.
bool alloc_locked(int32_t slots)
{
    auto **t = new (std::nothrow) pathobject *[slots]();
    if (!t)
        return false;
    for (int32_t i = 0; i < g_size && i < slots; i++)
        t[i] = g_table[i];
    delete[] g_table;
    g_table = t;
    g_size = slots;
    return true;
}

} // namespace

void pathtable_alloc()
{
    std::lock_guard<std::mutex> lock(table_mutex());
    if (!g_table)
        alloc_locked(kInitialSlots);
}

int32_t pathtable_size()
{
    std::lock_guard<std::mutex> lock(table_mutex());
    return g_size;
}

int32_t pathtable_highest()
{
    std::lock_guard<std::mutex> lock(table_mutex());
    return g_highest;
}

void path_setdefaultid(int16_t id)
{
    std::lock_guard<std::mutex> lock(table_mutex());
    g_default = id;
}

bool pathobject_fromposix(const std::string &posix, pathobject &out)
{
    struct stat st;
    if (posix.empty() || stat(posix.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    out.id = 0;
    out.posix = posix;
    out.dev = (uint64_t)st.st_dev;
    out.ino = (uint64_t)st.st_ino;
    return true;
}

int16_t pathobject_genpath(pathobject &rec)
{
    if (rec.id)
        return rec.id;
    std::lock_guard<std::mutex> lock(table_mutex());
    if (!g_table && !alloc_locked(kInitialSlots))
        return 0;
    for (int32_t i = 1; i <= g_highest; i++)
        if (g_table[i] && same_folder(*g_table[i], rec)) {
            rec.id = g_table[i]->id;
            return rec.id;
        }
    for (;;) {
        for (int32_t j = 1; j < g_size; j++) {
            if (g_table[j])
                continue;
            auto *copy = new (std::nothrow) pathobject(rec);
            if (!copy)
                return 0;
            copy->id = (int16_t)-j;
            g_table[j] = copy;
            if (j > g_highest)
                g_highest = j;
            rec.id = copy->id;
            return rec.id;
        }
        if (g_size >= kMaxSlots)
            return 0;
        int32_t grown = g_size + kGrowSlots;
        if (grown > kMaxSlots)
            grown = kMaxSlots;
        if (!alloc_locked(grown))
            return 0;
    }
}

bool path_indexlookup(int16_t id, pathobject &out)
{
    if (id == 0)
        id = path_getdefault();
    {
        std::lock_guard<std::mutex> lock(table_mutex());
        if (id >= 0 || !g_table)
            return false;
        int32_t slot = -(int32_t)id;
        if (slot >= g_size)
            return false;
        if (!g_table[slot]) {
            printf("path_indexlookup: NULL pointer at %d\n", (int)slot);
            fflush(stdout);
            return false;
        }
        out = *g_table[slot];
    }
    // A folder that was removed or moved away is gone for its id; whatever
    // now sits at its old path is another folder.
    return still_there(out);
}

int16_t path_registerposix(const std::string &posix)
{
    pathobject rec;
    if (!pathobject_fromposix(posix, rec))
        return 0;
    return pathobject_genpath(rec);
}

namespace {

bool is_ascii(const std::string &s)
{
    for (unsigned char c : s)
        if (c >= 0x80)
            return false;
    return true;
}

// The name mapped by utf8proc with `options`; invalid UTF-8 comes back unchanged.
std::string utf8_mapped(const std::string &name, int options)
{
    utf8proc_uint8_t *out = nullptr;
    utf8proc_ssize_t n =
        utf8proc_map((const utf8proc_uint8_t *)name.data(), (utf8proc_ssize_t)name.size(), &out,
                     (utf8proc_option_t)options);
    if (n < 0 || !out) {
        free(out);
        return name;
    }
    std::string s((const char *)out, (size_t)n);
    free(out);
    return s;
}

} // namespace

std::string name_nfc(const std::string &name)
{
    if (is_ascii(name))
        return name;
    return utf8_mapped(name, UTF8PROC_STABLE | UTF8PROC_COMPOSE);
}

std::string name_casefold(const std::string &name)
{
    if (!is_ascii(name))
        return utf8_mapped(name, UTF8PROC_STABLE | UTF8PROC_COMPOSE | UTF8PROC_CASEFOLD);
    std::string r = name;
    for (char &c : r)
        if (c >= 'A' && c <= 'Z')
            c = (char)(c - 'A' + 'a');
    return r;
}

bool posix_isdir(const std::string &posix)
{
    struct stat st;
    return stat(posix.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string posix_parent(const std::string &posix)
{
    std::string s = posix;
    while (s.size() > 1 && s.back() == '/')
        s.pop_back();
    size_t at = s.find_last_of('/');
    if (at == std::string::npos)
        return ".";
    if (at == 0)
        return "/";
    return s.substr(0, at);
}

std::string posix_lastname(const std::string &posix)
{
    std::string s = posix;
    while (s.size() > 1 && s.back() == '/')
        s.pop_back();
    if (s == "/")
        return "";
    size_t at = s.find_last_of('/');
    return at == std::string::npos ? s : s.substr(at + 1);
}

std::string posix_toabsname(const std::string &posix)
{
    char buf[TYX_PATH_CHARS];
    if (path_nameconform(name_nfc(posix).c_str(), buf, PATH_STYLE_SLASH, PATH_TYPE_ABSOLUTE) != 0)
        return "";
    return buf;
}

bool fs_resolve(const std::string &posix, std::string &found)
{
    struct stat st;
    if (posix.empty())
        return false;
    if (lstat(posix.c_str(), &st) == 0) {
        found = posix;
        return true;
    }
    if (errno != ENOENT)
        return false;
    // The name may be spelled in another Unicode form on disk: walk the
    // components and match each missing one by its form C.
    std::string cur = posix[0] == '/' ? "/" : "";
    size_t i = 0;
    while (i < posix.size()) {
        while (i < posix.size() && posix[i] == '/')
            i++;
        if (i >= posix.size())
            break;
        size_t e = posix.find('/', i);
        if (e == std::string::npos)
            e = posix.size();
        std::string comp = posix.substr(i, e - i);
        i = e;
        std::string next = cur.empty() ? comp : (cur.back() == '/' ? cur + comp : cur + "/" + comp);
        if (lstat(next.c_str(), &st) == 0) {
            cur = next;
            continue;
        }
        std::string want = name_nfc(comp);
        std::vector<folderentry> list;
        if (!folder_list(cur.empty() ? "." : cur, list))
            return false;
        bool hit = false;
        for (const auto &en : list)
            if (en.name == want) {
                next =
                    cur.empty() ? en.raw : (cur.back() == '/' ? cur + en.raw : cur + "/" + en.raw);
                hit = true;
                break;
            }
        if (!hit)
            return false;
        cur = next;
    }
    found = cur;
    return true;
}

} // namespace tyx::files

extern "C" int16_t path_getdefault(void)
{
    std::lock_guard<std::mutex> lock(tyx::files::table_mutex());
    return tyx::files::g_default;
}

extern "C" int16_t defvolume(void) { return path_getdefault(); }

void pathtable_putback() { tyx::files::path_setdefaultid(0); }
