// The parameter hub: the records of a top-level patcher's table listed by
// order, and what happens to them told again to the hub's clients (see
// paramhub_internal.h).
#include "parameter/paramhub_internal.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "kernel/attributes/attr_internal.h"
#include "kernel/objects/obex_internal.h"
#include "parameter/paramlinks_internal.h"
#include "parameter/paramtable_internal.h"
#include "parameter/putback.h"
#include "platform/putback.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/post.h"
#include "tyx/registry.h"
#include "tyx/symbols.h"

namespace {

using tyx::parameter::as_record;

struct hub_state {
    mclass *cls = nullptr;
    tyx::parameter::window_calls window{};
} g_hub;

symbol *S(const char *s) { return gensym(s); }

t_param_hub *as_hub(void *x)
{
    return x && object_isobject(x) && object_classname(x) == S("param_hub")
               ? static_cast<t_param_hub *>(x)
               : nullptr;
}

bool listed(t_param_hub *hub, t_param_object *r)
{
    for (int32_t i = 0; i < hub->count; ++i)
        if (hub->list[i] == r)
            return true;
    return false;
}

// A new list of n empty slots, or null (n 0 gives null too).
t_param_object **new_list(int32_t n)
{
    if (n <= 0)
        return nullptr;
    return static_cast<t_param_object **>(
        sysmem_newptrclear(n * static_cast<t_atom_long>(sizeof(t_param_object *))));
}

void set_list(t_param_hub *hub, t_param_object **list, int32_t count)
{
    if (hub->list)
        sysmem_freeptr(hub->list);
    hub->list = list;
    hub->count = list ? count : 0;
}

void tell_modify(t_param_hub *hub, t_param_object *r, symbol *name, void *attr)
{
    void *data[3] = {r, name, attr};
    object_notify(hub, S("param_modify"), data);
}

// Records that left the table leave the list: the hub stops listening to
// them and tells its clients.
void leave(t_param_hub *hub, const std::vector<t_param_object *> &left)
{
    for (t_param_object *q : left) {
        object_detach_byptr(hub, q);
        object_notify(hub, S("param_remove"), q);
    }
}

// The hub stops listening to its table: the hub goes, or the table does.
void forget_table(t_param_hub *hub)
{
    if (hub->table)
        object_detach_byptr(hub, hub->table);
    hub->table = nullptr;
}

} // namespace

void paramhub_putback() { tyx::putback(g_hub); }

extern "C" {

t_param_hub *param_hub_new(object *patcher)
{
    if (!g_hub.cls || !patcher)
        return nullptr;
    auto *hub = static_cast<t_param_hub *>(object_alloc(g_hub.cls));
    if (!hub)
        return nullptr;
    hub->patcher = patcher;
    hub->window = nullptr;
    hub->list = nullptr;
    hub->count = 0;
    hub->table = nullptr;
    object_attach_byptr_register(hub, patcher, S("nobox"));
    param_hub_gather_parameters(hub, patcher);
    return hub;
}

void param_hub_free(t_param_hub *hub)
{
    // The window goes first, and its patcher with it.
    if (object *w = hub->window) {
        hub->window = nullptr;
        object_detach_byptr(hub, w);
        object_free(w);
    }
    if (hub->patcher) {
        object_detach_byptr(hub, hub->patcher);
        void *held = nullptr;
        if (object_obex_lookup(hub->patcher, S("_parameter_hub"), &held) == 0 && held == hub)
            object_obex_chuck(hub->patcher, S("_parameter_hub"));
        hub->patcher = nullptr;
    }
    forget_table(hub);
    for (int32_t i = 0; i < hub->count; ++i)
        if (hub->list[i])
            object_detach_byptr(hub, hub->list[i]);
    set_list(hub, nullptr, 0);
}

void param_hub_gather_parameters(t_param_hub *hub, object *patcher)
{
    hashtab *t = tyx::parameter::table_of(param_object_patcher_to_hashtab_name(patcher));
    if (!t)
        return;
    std::vector<t_param_object *> records = tyx::parameter::close_up(t);
    if (!records.empty()) {
        auto n = static_cast<int32_t>(records.size());
        t_param_object **list = new_list(n);
        if (!list)
            return;
        std::vector<t_param_object *> left;
        for (int32_t i = 0; i < hub->count; ++i)
            if (hub->list[i] &&
                std::find(records.begin(), records.end(), hub->list[i]) == records.end())
                left.push_back(hub->list[i]);
        for (int32_t i = 0; i < n; ++i) {
            list[i] = records[size_t(i)];
            object_attach_byptr(hub, records[size_t(i)]);
        }
        set_list(hub, list, n);
        leave(hub, left);
    }
    if (hub->table != t) {
        forget_table(hub);
        if (object_attach_byptr(hub, t) == 0)
            hub->table = t;
    }
}

void param_hub_add_parameter(t_param_hub *hub, t_param_object *r)
{
    int32_t o = r->order;
    if (o < 0)
        return;
    int32_t n = std::max(hub->count, o + 1);
    t_param_object **list = new_list(n);
    if (!list)
        return;
    // A placeholder taken over while its owner lives leaves the table without
    // being freed: it leaves the list here. So does a record whose place is
    // taken (by this one or another of the same order): it stays in the
    // table until the next gathering, and the hub lets go of it meanwhile, or
    // a hub freed before it would hear from it still.
    std::vector<t_param_object *> left;
    for (int32_t i = 0; i < hub->count; ++i) {
        t_param_object *q = hub->list[i];
        if (!q || q == r)
            continue;
        if (q->key && q->order >= 0 && q->order < n && q->order != o && !list[q->order])
            list[q->order] = q;
        else
            left.push_back(q);
    }
    list[o] = r;
    set_list(hub, list, n);
    object_attach_byptr(hub, r);
    leave(hub, left);
}

void param_hub_notify(t_param_hub *hub, symbol *, symbol *msg, void *sender, void *data)
{
    static symbol *const s_free = S("free");
    if (t_param_object *r = as_record(sender)) {
        if (msg == S("attr_modified") && data) {
            auto *name = static_cast<symbol *>(object_method(data, S("getname")));
            if (name == S("parameter_order") && hub->patcher)
                param_hub_gather_parameters(hub, hub->patcher);
            tell_modify(hub, r, name, data);
        } else if (msg == s_free) {
            object_detach_byptr(hub, r);
            for (int32_t i = 0; i < hub->count; ++i)
                if (hub->list[i] == r)
                    hub->list[i] = nullptr;
            object_notify(hub, S("param_remove"), r);
        }
        return;
    }
    if (sender && sender == hub->table) {
        if (msg == S("hashtab_entry_new") && data) {
            void *v = nullptr;
            hashtab_lookup(hub->table, static_cast<symbol *>(data), &v);
            if (t_param_object *added = as_record(v)) {
                // A record that registers again (under a new name) is listed
                // once: its name is what changed.
                bool again = listed(hub, added);
                param_hub_add_parameter(hub, added);
                if (again)
                    tell_modify(hub, added, S("parameter_longname"),
                                tyx::parameter::record_attr(S("parameter_longname")));
                else
                    object_notify(hub, S("param_add"), added);
            }
        } else if (msg == s_free) {
            forget_table(hub);
        }
        return;
    }
    if (sender && sender == hub->window && msg == s_free) {
        object_detach_byptr(hub, hub->window);
        hub->window = nullptr;
        return;
    }
    if (sender && sender == hub->patcher && msg == s_free) {
        object *patcher = hub->patcher;
        object_detach_byptr(hub, patcher);
        void *held = nullptr;
        if (object_obex_lookup(patcher, S("_parameter_hub"), &held) == 0 && held == hub)
            object_obex_chuck(patcher, S("_parameter_hub"));
        hub->patcher = nullptr;
        // Nothing can take the placeholders of a patcher that goes over; the
        // records whose owners go with it follow them.
        tyx::parameter::free_placeholders(param_object_patcher_to_hashtab_name(patcher));
        object_free(hub);
    }
}

void param_hub_show_window(t_param_hub *hub)
{
    if (!hub)
        return;
    if (hub->window) {
        if (g_hub.window.front)
            g_hub.window.front(hub->window);
        return;
    }
    auto *w = static_cast<object *>(object_new(S("nobox"), S("param_hub_window"), hub));
    if (!w)
        return;
    hub->window = w;
    object_attach_byptr_register(hub, w, S("nobox"));
    std::vector<object *> rows;
    for (int32_t i = 0; i < hub->count; ++i)
        if (hub->list[i])
            rows.push_back(&hub->list[i]->ob);
    if (g_hub.window.addsomerows && !rows.empty())
        g_hub.window.addsomerows(w, static_cast<t_atom_long>(rows.size()), rows.data());
}

void param_hub_summon(object *x)
{
    object *patcher = tyx::parameter::owner_patcher(x);
    if (!patcher)
        return;
    void *hub = nullptr;
    object_obex_lookup(tyx::parameter::top_patcher(patcher), S("_parameter_hub"), &hub);
    if (t_param_hub *h = as_hub(hub))
        param_hub_show_window(h);
    else
        object_error_obtrusive(nullptr, "parameter: missing parameter hub.");
}

void param_hub_init(void)
{
    if (g_hub.cls)
        return;
    mclass *c = class_new("param_hub", TYX_METHOD(param_hub_new), TYX_METHOD(param_hub_free),
                          sizeof(t_param_hub), nullptr, A_CANT, 0);
    if (!c)
        return;
    class_obexoffset_set(c, offsetof(t_param_hub, obex));
    class_addmethod(c, TYX_METHOD(param_hub_show_window), "show_window", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(param_hub_notify), "notify", A_CANT, 0);
    // The slot count sizes the list: nothing from outside writes it.
    class_addattr(c, attr_offset_new("count", S("long"), ATTR_FLAG_NOSET | ATTR_FLAG_USER_NOSET,
                                     nullptr, TYX_METHOD(tyx::attrs::refuse_set),
                                     static_cast<t_atom_long>(offsetof(t_param_hub, count))));
    if (class_register(S("nobox"), c) == 0)
        g_hub.cls = c;
    else
        class_free(c);
    // The window's classes are the parameter windows', made in the patcher
    // model's order of classes.
}

} // extern "C"

namespace tyx::parameter {

window_calls set_window_calls(window_calls calls)
{
    window_calls old = g_hub.window;
    g_hub.window = calls;
    return old;
}

} // namespace tyx::parameter
