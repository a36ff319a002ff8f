// Notification: an object tells itself (when attached to itself), then its
// clients, then the box that holds it. No lock is held while clients run; a
// client may detach itself while it is being told.
#include "kernel/messages/dispatch_internal.h"
#include "kernel/objects/obex_internal.h"
#include "kernel/objects/registry_internal.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/hashtab.h"
#include "tyx/obex.h"
#include "tyx/registry.h"
#include "tyx/symbols.h"

namespace {

symbol *notify_sym()
{
    static symbol *s = gensym("notify");
    return s;
}

bool is_none(method m)
{
    return !m || m == reinterpret_cast<method>(method_false) ||
           m == reinterpret_cast<method>(nullfn);
}

method find_notify(void *client)
{
    // Only an extension already made keeps the answer.
    obex_data *d = object_obex_data_made(client);
    if (d && d->notify != OBEX_NOTIFY_UNKNOWN)
        return d->notify;
    method m = object_getmethod(client, notify_sym());
    if (is_none(m))
        m = nullptr;
    if (d)
        d->notify = m;
    return m;
}

struct Notice {
    symbol *name;
    symbol *msg;
    void *sender;
    void *data;
};

t_atom_long tell_client(hashtab_entry *e, void *notice)
{
    auto *n = static_cast<Notice *>(notice);
    if (e && e->value)
        registry_call_notify(e->value, n->name, n->msg, n->sender, n->data);
    return 0;
}

} // namespace

void registry_call_notify(void *client, symbol *sendername, symbol *msg, void *sender, void *data)
{
    if (!client || static_cast<object *>(client)->o_magic != TYX_OBJECT_MAGIC)
        return;
    if (method m = find_notify(client))
        m(client, sendername, msg, sender, data);
}

t_max_err object_notify(void *x, symbol *msg, void *data)
{
    if (!x || static_cast<object *>(x)->o_magic != TYX_OBJECT_MAGIC)
        return -1;
    mclass *c = object_class(x);
    const bool tells_box =
        c && (c->c_flags & CLASS_FLAG_BOX) && !(c->c_flags & CLASS_FLAG_UIOBJECT);
    obex_data *d = object_obex_data_made(x);
    void *box = nullptr;
    if (!d) {
        // an object with no extension yet may still have been given its box
        if (tells_box && object_obex_pendingbox(x, &box) && box != x)
            object_notify(box, msg, data);
        return 0;
    }
    if (d->flags & OBEX_FLAG_SELFATTACHED)
        registry_call_notify(x, d->name, msg, x, data);
    if (d->flags & OBEX_FLAG_HASCLIENTS) {
        reg_object *r = registry_record(d->name_space, d->name);
        if (r && r->clients) {
            Notice n{r->name, msg, x, data};
            hashtab_funall(r->clients, tell_client, &n);
        }
    }
    if (tells_box && d->box && d->box != x)
        object_notify(d->box, msg, data);
    return 0;
}
