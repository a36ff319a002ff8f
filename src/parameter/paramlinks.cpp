// The parameter system's view of the patcher model: patchers and boxes
// through their records and attributes (see paramlinks_internal.h).
#include "parameter/paramlinks_internal.h"

#include <cstdio>

#include "patcher/jpatcher_internal.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/jpatcher.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

namespace tyx::parameter {

namespace {

// A bound on walks up a chain of patchers, which a cycle would make endless.
constexpr int kMaxDepth = 10000;

void *extension_entry(void *owner, const char *key)
{
    void *v = nullptr;
    if (!owner || object_obex_lookup(owner, gensym(key), &v) != 0)
        return nullptr;
    return v;
}

} // namespace

object *owner_patcher(void *owner)
{
    void *p = extension_entry(owner, "#P");
    return jpatcher_is_patcher(p) ? static_cast<object *>(p) : nullptr;
}

t_jbox *owner_box(void *owner)
{
    void *b = extension_entry(owner, "#B");
    return static_cast<t_jbox *>(b);
}

object *top_patcher(object *patcher)
{
    if (!jpatcher_is_patcher(patcher))
        return nullptr;
    return &jpatcher_gettoppatcher(reinterpret_cast<t_jpatcher *>(patcher))->ob;
}

t_jbox *patcher_box(object *patcher)
{
    if (!jpatcher_is_patcher(patcher))
        return nullptr;
    return reinterpret_cast<t_jbox *>(reinterpret_cast<t_jpatcher *>(patcher)->box);
}

bool patcher_going(object *patcher)
{
    auto *p = jpatcher_is_patcher(patcher) ? reinterpret_cast<t_jpatcher *>(patcher) : nullptr;
    for (int depth = 0; p && depth < kMaxDepth; ++depth) {
        if (p->freed)
            return true;
        p = jpatcher_getparentpatcher(p);
    }
    return false;
}

symbol *unique_boxname(object *patcher, symbol *classname)
{
    if (!classname)
        classname = gensym("");
    auto *p = jpatcher_is_patcher(patcher) ? reinterpret_cast<t_jpatcher *>(patcher) : nullptr;
    if (!p)
        return classname;
    symbol *name = classname;
    for (long k = 1; jpatcher_getnamedbox(p, name); ++k) {
        char text[256];
        std::snprintf(text, sizeof text, "%s[%ld]", classname->s_name, k);
        name = gensym(text);
    }
    return name;
}

symbol *box_varname(t_jbox *b) { return b && b->b_varname ? b->b_varname : gensym(""); }

void box_set_varname(t_jbox *b, symbol *name)
{
    if (b)
        object_attr_setsym(b, gensym("varname"), name ? name : gensym(""));
}

symbol *box_class(t_jbox *b)
{
    symbol *s = b ? object_attr_getsym(b, gensym("tyxclass")) : nullptr;
    return s ? s : gensym("");
}

symbol *box_id(t_jbox *b) { return b && b->b_id ? b->b_id : gensym(""); }

} // namespace tyx::parameter
