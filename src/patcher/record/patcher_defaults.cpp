// A patcher's answer to the object defaults: "defaultvaluechanged" reaches
// every patcher (each attaches to the defaults object when it is made); the
// patcher itself, for the class "jpatcher", and each of its boxes of the
// named class whose attribute carries "defaultname" follow the new default
// when they still hold the old one. The patcher's other notifications are
// not answered yet.
#include "patcher/jpatcher_internal.h"
#include "patcher/patcher_hooks.h"

#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/jbox.h"
#include "tyx/linklist.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

namespace tyx::patcher {

bool defaults_follow(void *x, const defaults_change *r)
{
    if (!x || !r || !r->attrname)
        return false;
    t_atom_long count = 0;
    atom *atoms = nullptr;
    bool same = object_attr_getvalueof(x, r->attrname, &count, &atoms) == 0 &&
                count == r->oldcount && count > 0;
    for (t_atom_long i = 0; same && i < count; i++)
        same = atom_equal(atoms + i, r->oldatoms + i) != 0;
    if (atoms)
        sysmem_freeptr(atoms);
    if (same)
        object_attr_setvalueof(x, r->attrname, r->newcount, r->newatoms);
    return same;
}

} // namespace tyx::patcher

namespace {

bool carries_defaultname(void *x, symbol *attrname)
{
    mclass *c = object_class(x);
    return c && class_attr_attr_get(c, attrname, gensym("defaultname"));
}

struct walk {
    const tyx::patcher::defaults_change *change;
};

} // namespace

t_max_err jpatcher_defaultvaluechanged(t_jpatcher *x, void *data)
{
    if (!data)
        return 0;
    auto *r = static_cast<const tyx::patcher::defaults_change *>(data);
    if (r->classname == gensym("jpatcher") && carries_defaultname(x, r->attrname))
        tyx::patcher::defaults_follow(x, r);
    if (!x->boxes)
        return 0;
    walk w{r};
    linklist_funall(
        x->boxes,
        [](void *b, void *arg) -> t_atom_long {
            auto *w = static_cast<walk *>(arg);
            void *o = static_cast<t_jbox *>(b)->b_object;
            if (o && object_classname(o) == w->change->classname &&
                carries_defaultname(o, w->change->attrname))
                tyx::patcher::defaults_follow(o, w->change);
            return 0;
        },
        &w);
    return 0;
}
