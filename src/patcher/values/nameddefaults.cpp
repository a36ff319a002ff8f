// Per-patcher named defaults: a value stored under a name for one patcher,
// found from that patcher or any patcher inside it, else the value stored
// for no patcher. Handed to plug-ins; nothing in the application calls them.
#include <map>
#include <vector>

#include "patcher/jpatcher_internal.h"
#include "patcher/values/nameddefaults_internal.h"
#include "platform/putback.h"
#include "tyx/atoms.h"
#include "tyx/symbols.h"

namespace {

// name -> patcher (or the no-patcher key) -> value; the patcher model's
// shut-down puts it back.
struct defaults_state {
    std::map<symbol *, std::map<const void *, std::vector<atom>>> names;
};
defaults_state g_defaults;

const void *const kNoPatcher = reinterpret_cast<const void *>(static_cast<intptr_t>(-1));

const std::vector<atom> *find(t_jpatcher *p, symbol *name)
{
    auto n = g_defaults.names.find(name);
    if (n == g_defaults.names.end())
        return nullptr;
    const auto &table = n->second;
    for (t_jpatcher *at = p; at && at != kNoPatcher; at = jpatcher_getparentpatcher(at)) {
        auto v = table.find(at);
        if (v != table.end())
            return &v->second;
    }
    auto v = table.find(kNoPatcher);
    return v != table.end() ? &v->second : nullptr;
}

} // namespace

t_max_err patcher_setdefault(t_jpatcher *p, symbol *name, t_atom_long count, atom *atoms)
{
    if (!name || count < 0 || (count > 0 && !atoms))
        return -1;
    g_defaults.names[name][p] = std::vector<atom>(atoms, atoms + count);
    return 0;
}

t_max_err patcher_getdefault(t_jpatcher *p, symbol *name, t_atom_long *count, atom *atoms)
{
    const std::vector<atom> *v = name ? find(p, name) : nullptr;
    if (!v || !count)
        return -1;
    *count = static_cast<t_atom_long>(v->size());
    if (atoms)
        std::copy(v->begin(), v->end(), atoms);
    return 0;
}

t_max_err patcher_getdefault_capacity(t_jpatcher *p, symbol *name, t_atom_long capacity,
                                      t_atom_long *count, atom *atoms)
{
    const std::vector<atom> *v = name ? find(p, name) : nullptr;
    if (!v || !count || capacity < 0)
        return -1;
    auto n = static_cast<t_atom_long>(v->size());
    *count = n < capacity ? n : capacity;
    if (atoms)
        std::copy(v->begin(), v->begin() + *count, atoms);
    return n <= capacity ? 0 : -1;
}

t_max_err patcher_removedefault(t_jpatcher *p, symbol *name)
{
    auto n = name ? g_defaults.names.find(name) : g_defaults.names.end();
    if (n == g_defaults.names.end() || n->second.erase(p) == 0)
        return -1;
    return 0;
}

void patcher_forgetdefaults(t_jpatcher *p)
{
    for (auto &n : g_defaults.names)
        n.second.erase(p);
}

void nameddefaults_putback() { tyx::putback(g_defaults); }
