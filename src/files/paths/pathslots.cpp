// The user's search folders as the File Preferences window shows them:
// numbered slots of a folder name, a label and a recursive flag, and the
// single help and start-up folder names. Nothing here is written to disk.
#include <cstring>
#include <vector>

#include "files/paths/path_internal.h"
#include "files/paths/searchpath_internal.h"
#include "files/putback.h"
#include "platform/putback.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

namespace tyx::files {

namespace {

struct slot {
    symbol *folder;
    symbol *label;
    t_atom_long flags; // 1 recursive
};

// The user's search folders and the names File Preferences shows, and what
// the window registered; the file layer's shut-down puts them back.
struct pathslots_state {
    std::vector<slot> slots{}; // slot n is g_slots[n - 1]
    symbol *helpname = nullptr;
    symbol *startupname = nullptr;
    filepreferences_fun refresh = nullptr;
};
pathslots_state s_pathslots;

symbol *none() { return gensym("<none>"); }

bool is_set(symbol *s) { return s && s != none(); }

void grow_to(size_t n)
{
    while (s_pathslots.slots.size() < n)
        s_pathslots.slots.push_back({none(), none(), 0});
}

// A folder name in slash style. A plain name without separators is a name,
// not a path, and stays as it is: the volume form would make a volume of it.
symbol *conformed(symbol *s, bool report)
{
    if (!is_set(s) || !path_namehasseparators(s->s_name, nullptr))
        return s ? s : none();
    char buf[TYX_PATH_CHARS];
    if (path_nameconform(s->s_name, buf, PATH_STYLE_SLASH, PATH_TYPE_IGNORE) != 0) {
        if (report)
            error("path_getprefstring: path_nameconform");
        return s;
    }
    return gensym(buf);
}

size_t clamp_slot(int16_t n)
{
    if (n < 1)
        return 1;
    if ((size_t)n > s_pathslots.slots.size())
        return s_pathslots.slots.size();
    return (size_t)n;
}

} // namespace

filepreferences_fun path_setfilepreferencesupdate(filepreferences_fun update)
{
    filepreferences_fun old = s_pathslots.refresh;
    s_pathslots.refresh = update;
    return old;
}

} // namespace tyx::files

using namespace tyx::files;

extern "C" {

void path_setprefstring(int16_t kind, int16_t n, symbol *s, t_atom_long flags, symbol *label)
{
    symbol *folder = conformed(s ? s : none(), false);
    if (kind == PATH_LIST_HELP) {
        s_pathslots.helpname = folder;
        return;
    }
    if (kind == PATH_LIST_STARTUP) {
        s_pathslots.startupname = folder;
        return;
    }
    if (kind != PATH_LIST_SEARCH || n == 0)
        return; // slot 0 names no slot
    if (s_pathslots.slots.empty())
        grow_to(n > 16 ? (size_t)n : 16);
    size_t at;
    if (n > 0) {
        grow_to((size_t)n);
        at = (size_t)n;
    } else {
        at = 0;
        for (size_t i = 0; i < s_pathslots.slots.size() && !at; i++)
            if (!is_set(s_pathslots.slots[i].folder))
                at = i + 1;
        if (!at) {
            grow_to(s_pathslots.slots.size() + 10);
            at = s_pathslots.slots.size();
        }
    }
    s_pathslots.slots[at - 1] = {folder, label ? label : none(), flags};
    if (at > 1 && s_pathslots.refresh)
        s_pathslots.refresh();
}

int16_t path_getprefstring(int16_t kind, int16_t n, symbol **s)
{
    symbol *got = none();
    if (kind == PATH_LIST_SEARCH) {
        if (s_pathslots.slots.empty()) {
            if (s)
                *s = none();
            return 0;
        }
        got = s_pathslots.slots[clamp_slot(n) - 1].folder;
    } else if (kind == PATH_LIST_HELP) {
        got = s_pathslots.helpname ? s_pathslots.helpname : none();
    } else if (kind == PATH_LIST_STARTUP) {
        got = gensym("tyx-startup");
    }
    got = conformed(got, true);
    if (s)
        *s = got;
    return got == none() ? 1 : 0;
}

symbol *path_getpreflabel(int16_t kind, int16_t n, symbol **label)
{
    symbol *got = none();
    if (kind == PATH_LIST_SEARCH && !s_pathslots.slots.empty())
        got = s_pathslots.slots[clamp_slot(n) - 1].label;
    if (label)
        *label = got;
    return got;
}

t_atom_long path_getprefflags(int16_t kind, int16_t n, t_atom_long *flags)
{
    t_atom_long got = 0;
    if (kind == PATH_LIST_SEARCH && !s_pathslots.slots.empty())
        got = s_pathslots.slots[clamp_slot(n) - 1].flags;
    if (flags)
        *flags = got;
    return got;
}

int16_t path_getprefsize(int16_t kind)
{
    if (kind != PATH_LIST_SEARCH)
        return 1;
    int16_t size = 1;
    for (size_t i = 0; i < s_pathslots.slots.size(); i++)
        if (is_set(s_pathslots.slots[i].folder) || is_set(s_pathslots.slots[i].label))
            size = (int16_t)(i + 1);
    return size;
}

void path_saveprefpaths(void) {}

void path_getprefpaths(void) {}

void path_setpermanent(void) {}

} // extern "C"

void pathslots_putback() { tyx::putback(tyx::files::s_pathslots); }
