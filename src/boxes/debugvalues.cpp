// The debug-value registry: one table of published values by name, guarded
// for the threads that publish (dictionaries come and go on any thread).
#include "boxes/debugvalues_internal.h"

#include <cstdarg>
#include <mutex>
#include <unordered_map>

namespace {

// Keys are symbol pointers, so a value is found through the same symbol and not by comparing text.
// Every function here takes the lock before it touches the map.
struct registry {
    std::mutex lock;
    std::unordered_map<symbol *, std::vector<atom>> values;
};

registry &table()
{
    static registry r;
    return r;
}

} // namespace

void tyxdebug_setformat(symbol *name, const char *format, ...)
{
    if (!name || !format)
        return;
    std::vector<atom> values;
    va_list args;
    va_start(args, format);
    // The letters steer how the arguments are read, so each argument must have exactly the type of
    // its letter: a plain int for "l" has to be cast to t_atom_long first. With "lxf" only the
    // long is published.
    for (const char *f = format; *f; ++f) {
        atom a;
        if (*f == 'l')
            atom_setlong(&a, va_arg(args, t_atom_long));
        else if (*f == 'f')
            atom_setfloat(&a, va_arg(args, double));
        else if (*f == 's')
            atom_setsym(&a, va_arg(args, symbol *));
        else
            break;
        values.push_back(a);
    }
    va_end(args);
    registry &r = table();
    // The list is built before this, so the lock is held only while it moves in.
    std::lock_guard<std::mutex> hold(r.lock);
    r.values[name] = std::move(values);
}

namespace tyx::boxes {

bool debugvalue_get(symbol *name, std::vector<atom> *values)
{
    registry &r = table();
    std::lock_guard<std::mutex> hold(r.lock);
    auto it = r.values.find(name);
    if (it == r.values.end())
        return false;
    // A null values only asks whether the name is published.
    if (values)
        *values = it->second;
    return true;
}

t_atom_long debugvalue_getlong(symbol *name, t_atom_long fallback)
{
    std::vector<atom> v;
    if (!debugvalue_get(name, &v) || v.empty())
        return fallback;
    return atom_getlong(&v[0]);
}

void debugvalues_putback()
{
    registry &r = table();
    std::lock_guard<std::mutex> hold(r.lock);
    r.values.clear();
}

} // namespace tyx::boxes
