// Defining preferences on the `tyx` object or a class, the on/off
// accessors, and reading and setting preferences by name.
#include "shell/prefs/prefs_internal.h"

#include <cstring>
#include <string>
#include <unordered_map>

#include "kernel/attributes/attr_internal.h"
#include "platform/putback.h"
#include "shell/options_internal.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

using tyx::prefs::option_binding;

namespace {

// The bindings of the on/off preferences, by attribute; the shell's
// shut-down puts them back (the attributes go with their class or object).
struct define_state {
    std::unordered_map<void *, option_binding> options;
};
define_state g_define;

// A label with a space is quoted so that it parses as one symbol.
std::string quoted(const char *label)
{
    std::string s = label;
    if (s.find(' ') != std::string::npos && !(s.size() >= 2 && s.front() == '"' && s.back() == '"'))
        s = "\"" + s + "\"";
    return s;
}

t_max_err option_get(void *, void *attr, t_atom_long *count, atom **atoms)
{
    t_atom_long v = 0;
    auto it = g_define.options.find(attr);
    if (it != g_define.options.end())
        v = it->second.c ? *it->second.c : it->second.i ? *it->second.i : 0;
    if (tyx::attrs::result_array(1, count, atoms) != 0 || *count < 1)
        return TYX_ERR_OUT_OF_MEMORY;
    atom_setlong(*atoms, v);
    return TYX_ERR_NONE;
}

t_max_err option_set(void *, void *attr, t_atom_long count, atom *atoms)
{
    if (count < 1 || !atoms)
        return TYX_ERR_NONE;
    auto it = g_define.options.find(attr);
    if (it == g_define.options.end())
        return TYX_ERR_NONE;
    option_binding b = it->second;
    char v = static_cast<char>(atom_getlong(atoms));
    if (b.c)
        *b.c = v;
    if (b.i)
        __atomic_store_n(b.i, static_cast<int32_t>(v), __ATOMIC_RELAXED);
    if (b.notifier)
        b.notifier(attr, v);
    return TYX_ERR_NONE;
}

void *tyx_instance() { return options_object(); }

} // namespace

namespace tyx::prefs {

void set_properties(mclass *cls, void *x, const char *name, const char *label, const char *style,
                    const char *category, t_atom_long flags)
{
    auto prop = [&](const char *meta, const char *type, const std::string &text) {
        if (cls)
            class_attr_addattr_parse(cls, name, meta, gensym(type), 0, text.c_str());
        else
            object_attr_addattr_parse(x, name, meta, gensym(type), 0, text.c_str());
    };
    if (category && category[0])
        prop("category", "symbol", quoted(category));
    if (label && label[0])
        prop("label", "symbol", quoted(label));
    if (style && style[0])
        prop("style", "symbol", style);
    if (flags & PREFERENCES_FLAG_INVISIBLE)
        prop("invisible", "long", "1");
    prop("save", "long", (flags & PREFERENCES_FLAG_NOSAVE) ? "0" : "1");
}

void *define_option(mclass *cls, const char *name, const char *label, const char *category,
                    const option_binding &binding, t_atom_long flags)
{
    void *x = cls ? nullptr : tyx_instance();
    if (!name || (!cls && !x))
        return nullptr;
    bool bound = binding.c || binding.i;
    void *attr = attribute_new(name, gensym("char"), 0, bound ? TYX_METHOD(option_get) : nullptr,
                               bound ? TYX_METHOD(option_set) : nullptr);
    if (!attr)
        return nullptr;
    if (cls)
        class_addattr(cls, attr);
    else
        object_addattr(x, attr);
    if (bound)
        g_define.options[attr] = binding;
    set_properties(cls, x, name, label, "onoff", category, flags);
    return attr;
}

void define_putback() { tyx::putback(g_define); }

} // namespace tyx::prefs

extern "C" {

void *preferences_define(const char *name, const char *type, const char *label, const char *style,
                         const char *category, t_atom_long attrflags, method get, method set,
                         t_atom_long flags)
{
    void *x = tyx_instance();
    if (!x || !name || !name[0])
        return nullptr;
    symbol *s = gensym(name);
    void *attr = object_attr_get(x, s);
    bool made = false;
    if (!attr) {
        attr = attribute_new(name, gensym(type && type[0] ? type : "atom"), attrflags, get, set);
        if (!attr || object_addattr(x, attr) != 0)
            return nullptr;
        made = true;
    }
    tyx::prefs::set_properties(nullptr, x, name, label, style, category, flags);
    if (made)
        return attr;
    // Made before, typically from a key of the preferences file: the value
    // it holds reaches the new definition's variable through its setter.
    auto *head = static_cast<t_attr *>(attr);
    if (set) {
        t_atom_long count = 0;
        atom *atoms = nullptr;
        if (object_attr_getvalueof(x, s, &count, &atoms) == 0 && count > 0)
            tyx::attrs::call_setter(set, x, attr, count, atoms);
        if (atoms)
            sysmem_freeptr(atoms);
        head->set = set;
    }
    if (get)
        head->get = get;
    return attr;
}

void *preferences_defineoption(const char *name, const char *label, const char *category,
                               char *option, method notifier, t_atom_long flags)
{
    option_binding b;
    b.c = option;
    b.notifier = reinterpret_cast<void (*)(void *, t_atom_long)>(notifier);
    return tyx::prefs::define_option(nullptr, name, label, category, b, flags);
}

void *preferences_class_define(mclass *cls, const char *name, const char *type, const char *label,
                               const char *style, const char *category, t_atom_long attrflags,
                               method get, method set, t_atom_long flags)
{
    if (!cls || !name || !name[0])
        return nullptr;
    void *attr = attribute_new(name, gensym(type && type[0] ? type : "atom"), attrflags, get, set);
    if (!attr || class_addattr(cls, attr) != 0)
        return nullptr;
    tyx::prefs::set_properties(cls, nullptr, name, label, style, category, flags);
    return attr;
}

void *preferences_class_defineoption(mclass *cls, const char *name, const char *label,
                                     const char *category, char *option, method notifier,
                                     t_atom_long flags)
{
    if (!cls)
        return nullptr;
    option_binding b;
    b.c = option;
    b.notifier = reinterpret_cast<void (*)(void *, t_atom_long)>(notifier);
    return tyx::prefs::define_option(cls, name, label, category, b, flags);
}

// A preference's name as the options object's attribute, made once per call:
// a reading that finds no such attribute answers nothing, as the typed
// getters do for a missing attribute.
symbol *preferences_getsym(const char *name)
{
    void *x = tyx_instance();
    return x && name ? object_attr_getsym(x, gensym(name)) : nullptr;
}

void preferences_setsym(const char *name, symbol *value)
{
    void *x = tyx_instance();
    if (symbol *s = x && name ? gensym(name) : nullptr; s && object_attr_get(x, s))
        object_attr_setsym(x, s, value);
}

t_atom_long preferences_getlong(const char *name)
{
    void *x = tyx_instance();
    return x && name ? object_attr_getlong(x, gensym(name)) : 0;
}

void preferences_setlong(const char *name, t_atom_long value)
{
    void *x = tyx_instance();
    if (symbol *s = x && name ? gensym(name) : nullptr; s && object_attr_get(x, s))
        object_attr_setlong(x, s, value);
}

double preferences_getfloat(const char *name)
{
    void *x = tyx_instance();
    return x && name ? object_attr_getfloat(x, gensym(name)) : 0;
}

void preferences_setfloat(const char *name, float value)
{
    void *x = tyx_instance();
    if (symbol *s = x && name ? gensym(name) : nullptr; s && object_attr_get(x, s))
        object_attr_setfloat(x, s, value);
}

char preferences_getchar(const char *name)
{
    void *x = tyx_instance();
    return x && name ? object_attr_getchar(x, gensym(name)) : 0;
}

void preferences_setchar(const char *name, char value)
{
    void *x = tyx_instance();
    if (symbol *s = x && name ? gensym(name) : nullptr; s && object_attr_get(x, s))
        object_attr_setchar(x, s, value);
}

void preferences_getatoms(const char *name, t_atom_long *count, atom **atoms)
{
    void *x = tyx_instance();
    if (!count || !atoms)
        return;
    symbol *s = x && name ? gensym(name) : nullptr;
    if (!s || !object_attr_get(x, s)) {
        if (!*atoms)
            *count = 0;
        return;
    }
    object_attr_getvalueof(x, s, count, atoms);
}

void preferences_setatoms(const char *name, t_atom_long count, atom *atoms)
{
    void *x = tyx_instance();
    if (symbol *s = x && name ? gensym(name) : nullptr; s && object_attr_get(x, s))
        object_attr_setvalueof(x, s, count, atoms);
}

} // extern "C"
