// The registered functions of classes_hooks.h and the calls through them.
#include "kernel/objects/classes_hooks.h"

#include <atomic>

#include "kernel/objects/putback.h"
#include "platform/putback.h"

namespace tyx::hooks {

namespace {

// What the layers above registered; the kernel's shut-down puts it back.
struct hook_table {
    std::atomic<load_class_file_fn> load_class_file{nullptr};
    std::atomic<loading_file_fn> loading_file{nullptr};
    std::atomic<build_prototype_fn> build_prototype{nullptr};
    std::atomic<apply_sticky_fn> apply_sticky{nullptr};
    std::atomic<typed_accessor_fn> typed_accessor{nullptr};
    std::atomic<raw_accessor_fn> raw_accessor{nullptr};
    std::atomic<box_object_fn> box_object{nullptr};
    std::atomic<traverse_unique_fn> traverse_unique{nullptr};
    std::atomic<strip_plugin_suffix_fn> strip_plugin_suffix{nullptr};
    std::atomic<strip_suffix_fn> strip_suffix{nullptr};
};
hook_table s_hooks;

template <typename F> F swap_in(std::atomic<F> &slot, F fn)
{
    return slot.exchange(fn, std::memory_order_acq_rel);
}

template <typename F> F registered(const std::atomic<F> &slot)
{
    return slot.load(std::memory_order_acquire);
}

} // namespace

load_class_file_fn set_load_class_file(load_class_file_fn fn)
{
    return swap_in(s_hooks.load_class_file, fn);
}
loading_file_fn set_loading_file(loading_file_fn fn) { return swap_in(s_hooks.loading_file, fn); }
build_prototype_fn set_build_prototype(build_prototype_fn fn)
{
    return swap_in(s_hooks.build_prototype, fn);
}
apply_sticky_fn set_apply_sticky(apply_sticky_fn fn) { return swap_in(s_hooks.apply_sticky, fn); }
typed_accessor_fn set_typed_accessor(typed_accessor_fn fn)
{
    return swap_in(s_hooks.typed_accessor, fn);
}
raw_accessor_fn set_raw_accessor(raw_accessor_fn fn) { return swap_in(s_hooks.raw_accessor, fn); }
box_object_fn set_box_object(box_object_fn fn) { return swap_in(s_hooks.box_object, fn); }
traverse_unique_fn set_traverse_unique(traverse_unique_fn fn)
{
    return swap_in(s_hooks.traverse_unique, fn);
}
strip_plugin_suffix_fn set_strip_plugin_suffix(strip_plugin_suffix_fn fn)
{
    return swap_in(s_hooks.strip_plugin_suffix, fn);
}
strip_suffix_fn set_strip_suffix(strip_suffix_fn fn) { return swap_in(s_hooks.strip_suffix, fn); }

t_max_err load_class_file(symbol *classname)
{
    auto fn = registered(s_hooks.load_class_file);
    return fn ? fn(classname) : TYX_ERR_GENERIC;
}

bool loading_file(symbol **filename, int16_t *path)
{
    auto fn = registered(s_hooks.loading_file);
    return fn ? fn(filename, path) : false;
}

void build_prototype(mclass *c)
{
    if (auto fn = registered(s_hooks.build_prototype))
        fn(c);
}

void apply_sticky(void *target, hashtab *sticky)
{
    if (auto fn = registered(s_hooks.apply_sticky))
        fn(target, sticky);
}

accessor typed_accessor(object *x, symbol *s, messlist **entry)
{
    if (auto fn = registered(s_hooks.typed_accessor))
        return fn(x, s, entry);
    *entry = nullptr;
    return accessor::none;
}

method raw_accessor(object *x, symbol *s, void **attr, bool *is_setter)
{
    if (auto fn = registered(s_hooks.raw_accessor))
        return fn(x, s, attr, is_setter);
    *attr = nullptr;
    *is_setter = false;
    return nullptr;
}

object *box_object(object *box)
{
    auto fn = registered(s_hooks.box_object);
    return fn ? fn(box) : nullptr;
}

int16_t strip_plugin_suffix(char *name)
{
    auto fn = registered(s_hooks.strip_plugin_suffix);
    return fn ? fn(name) : 0;
}

int16_t strip_suffix(char *name, const t_fourcc *types, int16_t ntypes)
{
    auto fn = registered(s_hooks.strip_suffix);
    return fn ? fn(name, types, ntypes) : 0;
}

void traverse_unique(object *patcher, t_atom_long (*fn)(void *, void *), void *arg,
                     hashtab *visited, void **result)
{
    if (auto f = registered(s_hooks.traverse_unique))
        f(patcher, fn, arg, visited, result);
}

} // namespace tyx::hooks

void hooks_putback(void) { tyx::putback(tyx::hooks::s_hooks); }
