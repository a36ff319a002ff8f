// The patcher's part in the load-time queue (the link to the next queued
// object, which the queue reads and writes) and its close bang: a bang to
// every "closebang" box of this patcher, not of its subpatchers.
#include "patcher/jpatcher_internal.h"
#include "patcher/patcher_hooks.h"
#include "patcher/record/patcher_parts.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/symbols.h"

namespace {

void patcher_setnextloadbang(t_jpatcher *x, object *next) { x->nextloadbang = next; }

void patcher_getnextloadbang(t_jpatcher *x, object **next)
{
    if (next)
        *next = x->nextloadbang;
}

void patcher_closebang(t_jpatcher *x) { jpatcher_closebang(x); }

} // namespace

void jpatcher_closebang(t_jpatcher *x)
{
    tyx::patcher::assert_main_thread("jpatcher_closebang");
    if (!x || !x->boxes)
        return;
    static symbol *const s_closebang = gensym("closebang");
    static symbol *const s_bang = gensym("bang");
    // A bang may free boxes: the walk goes over a copy and skips what is gone.
    for (void *b : linklist_items(x->boxes)) {
        if (!x->boxes || linklist_objptr2index(x->boxes, b) < 0)
            continue;
        object *obj = static_cast<t_jbox *>(b)->b_object;
        if (obj && object_classname(obj) == s_closebang)
            if (method m = zgetfn(obj, s_bang))
                m(obj);
    }
}

void jpatcher_addloadmessages(mclass *c)
{
    class_addmethod(c, TYX_METHOD(jpatcher_loadbang), "loadbang", 0);
    class_addmethod(c, TYX_METHOD(patcher_setnextloadbang), "setnextloadbang", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(patcher_getnextloadbang), "getnextloadbang", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(patcher_closebang), "closebang", 0);
}
