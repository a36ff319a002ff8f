// Numbered string lists for the older plug-in interface: blocks registered by
// list id and read by index. The application's own lists are built in, as
// this platform keeps no resources beside its files.
#include <algorithm>
#include <cstring>
#include <map>
#include <vector>
#include <mutex>

#include "files/text/stringlists_internal.h"
#include "files/fileops/fileformat_internal.h"
#include "files/putback.h"
#include "files/text/textprefs_internal.h"
#include "platform/putback.h"
#include "tyx/fileformat.h"
#include "tyx/memory.h"
#include "tyx/post.h"

namespace {

// The lists registered (their blocks are their owners') and the blocks made
// here for the application's lists; the file layer's shut-down puts them
// back. Guarded by g_mutex.
struct stringlist_state {
    std::map<int16_t, const unsigned char *> lists;
    std::vector<unsigned char *> made;
};
stringlist_state s_stringlists;
std::mutex g_mutex;

// The application's lists: string 1 of list 4011 is the preferences name.
struct builtin_list {
    int16_t id;
    const char *strings[4];
};
const builtin_list kBuiltins[] = {{4011, {TYX_PREFERENCES_NAME, nullptr}}};

// A new block of the list's strings.
unsigned char *make_block(const builtin_list &l)
{
    size_t bytes = 2, count = 0;
    for (const char *s : l.strings) {
        if (!s)
            break;
        bytes += 1 + std::min<size_t>(std::strlen(s), 255);
        ++count;
    }
    auto *b = static_cast<unsigned char *>(sysmem_newptr(static_cast<t_atom_long>(bytes)));
    if (!b)
        return nullptr;
    b[0] = static_cast<unsigned char>(count >> 8);
    b[1] = static_cast<unsigned char>(count & 0xFF);
    size_t at = 2;
    for (size_t i = 0; i < count; i++) {
        size_t n = std::min<size_t>(std::strlen(l.strings[i]), 255);
        b[at++] = static_cast<unsigned char>(n);
        std::memcpy(b + at, l.strings[i], n);
        at += n;
    }
    return b;
}

} // namespace

extern "C" {

int16_t sysres_getstring(int16_t listid, int16_t n, char *buffer)
{
    if (buffer)
        buffer[0] = '\0';
    const unsigned char *b = nullptr;
    {
        std::lock_guard<std::mutex> g(g_mutex);
        auto it = s_stringlists.lists.find(listid);
        if (it != s_stringlists.lists.end())
            b = it->second;
    }
    if (!b)
        return -1;
    int count = (b[0] << 8) | b[1];
    int index = n < 1 ? 1 : n;
    if (index > count)
        return -1;
    const unsigned char *p = b + 2;
    for (int i = 1; i < index; i++)
        p += 1 + *p;
    if (buffer) {
        std::memcpy(buffer, p + 1, *p);
        buffer[*p] = '\0';
    }
    return 0;
}

void sysres_addstring(const void *block, int16_t listid)
{
    if (!block)
        return;
    std::lock_guard<std::mutex> g(g_mutex);
    s_stringlists.lists[listid] = static_cast<const unsigned char *>(block);
}

void *rescopy(t_fourcc type, int16_t id)
{
    if (type != TYX_FOURCC('S', 'T', 'R', '#')) {
        char t[5];
        fileformat_typetostring(type, t);
        object_bug(nullptr, "rescopy is no longer supported (called with %s %d)", t, id);
        return nullptr;
    }
    for (const builtin_list &l : kBuiltins) {
        if (l.id != id)
            continue;
        {
            std::lock_guard<std::mutex> g(g_mutex);
            auto it = s_stringlists.lists.find(id);
            if (it != s_stringlists.lists.end()) // copied once: the copy stays registered
                return const_cast<unsigned char *>(it->second);
        }
        unsigned char *b = make_block(l);
        if (b) {
            sysres_addstring(b, id);
            std::lock_guard<std::mutex> g(g_mutex);
            s_stringlists.made.push_back(b);
        }
        return b;
    }
    return nullptr;
}

void *resnamecopy(t_fourcc type, const char *name)
{
    char t[5];
    fileformat_typetostring(type, t);
    object_bug(nullptr, "resnamecopy is no longer supported (called with %s %s)", t,
               name ? name : "");
    return nullptr;
}

void residcopy(void) {}

} // extern "C"

void stringlists_putback()
{
    std::lock_guard<std::mutex> g(g_mutex);
    for (unsigned char *b : s_stringlists.made)
        sysmem_freeptr(b);
    tyx::putback(s_stringlists);
}
