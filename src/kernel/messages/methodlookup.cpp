// Finding a receiver's method for a selector: the fast class lookup, the
// typed-dispatch lookup with its fallbacks (typed wrappers, attribute
// accessors, "anything"), and the small lookups that return functions.
#include "kernel/console/post_internal.h"
#include "kernel/messages/dispatch_internal.h"
#include "kernel/messages/videobridge.h"
#include "kernel/objects/classes_hooks.h"
#include "kernel/objects/classes_internal.h"
#include "tyx/hashtab.h"
#include "tyx/obex.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

using namespace tyx::classes;

namespace {

const char *name_of(symbol *s) { return s ? s->s_name : ""; }

} // namespace

messlist *class_fastmess(mclass *c, symbol *s)
{
    if (!c || !c->c_messlist)
        return nullptr;
    // Large classes, and classes that keep their methods only in the table,
    // find them by hash. Entries the table lacks ("classname", or methods added
    // before method objects could be made) are still found by the scan.
    static symbol *const s_classname = gensym("classname");
    bool table_only = c->c_flags & CLASS_FLAG_METHODS_ONLY_IN_TABLE;
    if (hashtab *t = methods_table(c); t && (table_only || c->c_messcount > kScanLimit)) {
        void *mo = nullptr;
        bool held = hashtab_lookup(t, s, &mo) == 0 && mo;
        if (held)
            if (messlist *e = method_object_getmesslist(mo))
                return e;
        // Most misses are asked for optional methods, of big classes: the
        // list is scanned only when it may hold what the table lacks.
        if (!held && (c->c_flags & kClassFlagTableComplete) && s != s_classname)
            return nullptr;
    }
    return scan_list(c->c_messlist + 1, s);
}

messlist *typedmess_lookup(void *xv, symbol *s, t_atom_long noanything)
{
    static symbol *const s_anything = gensym("anything");
    auto *x = static_cast<object *>(xv);
    mclass *c = is_valid(x) ? object_class(x) : nullptr;
    if (!c) {
        bug("typedmess: %s: corrupt object", name_of(s));
        return nullptr;
    }
    if (!s) {
        // No selector reaches "anything" either: its method would get none.
        object_error(x, "doesn't understand \"%s\"", "");
        return nullptr;
    }
    if (messlist *m = class_fastmess(c, s)) {
        if (m->m_type[0] == A_CANT)
            if (messlist *wrapper = class_typedwrapper_get(c, s))
                return wrapper;
        return m;
    }
    bool refused = false;
    if (!(c->c_flags & CLASS_FLAG_NOATTRIBUTES)) {
        messlist *accessor = nullptr;
        switch (tyx::hooks::typed_accessor(x, s, &accessor)) {
        case tyx::hooks::accessor::allowed:
            return accessor;
        case tyx::hooks::accessor::refused:
            refused = true;
            break;
        case tyx::hooks::accessor::none:
            break;
        }
    }
    if (refused || !noanything)
        if (messlist *m = class_fastmess(c, s_anything))
            return m;
    object_error(x, "doesn't understand \"%s\"", name_of(s));
    return nullptr;
}

messlist *getml(void *xv, symbol *s)
{
    auto *x = static_cast<object *>(xv);
    if (!x || !x->o_messlist)
        return nullptr;
    // The class's present list: an instance made before its class grew still
    // points into the block the list had then.
    mclass *c = header_class(header_of(x));
    return scan_list((c && c->c_messlist) ? c->c_messlist + 1 : x->o_messlist, s);
}

namespace {

// The three getfn variants differ only in their texts and in what a missing
// method gives.
method find_function(void *xv, symbol *s, const char *who, bool report_missing, method missing)
{
    auto *x = static_cast<object *>(xv);
    mclass *c = is_valid(x) ? object_class(x) : nullptr;
    if (!c) {
        bug("%s (%s): corrupt object", who, name_of(s));
        return TYX_METHOD(nullfn);
    }
    if (messlist *m = class_fastmess(c, s))
        return m->m_fun;
    if (report_missing)
        object_error(x, "doesn't understand \"%s\"", name_of(s));
    return missing;
}

} // namespace

method getfn(void *x, symbol *s) { return find_function(x, s, "getfn", true, TYX_METHOD(nullfn)); }

method egetfn(void *x, symbol *s)
{
    return find_function(x, s, "egetfn", false, TYX_METHOD(nullfn));
}

method zgetfn(void *x, symbol *s) { return find_function(x, s, "zgetfn", false, nullptr); }

method object_getmethod(void *xv, symbol *s)
{
    static symbol *const s_free = gensym("free");
    auto *x = static_cast<object *>(xv);
    if (!x)
        return TYX_METHOD(method_false);
    mclass *c = object_class(x);
    if (!c)
        return nullptr;
    uint32_t mark = object_mark(x);
    if (mark == TYX_CLASS_MARK_OBEX) {
        method f = class_method(c, s);
        if (f == TYX_METHOD(method_false)) {
            void *attr = nullptr;
            bool setter = false;
            if (method acc = tyx::hooks::raw_accessor(x, s, &attr, &setter))
                return acc;
        }
        return f;
    }
    if (mark == TYX_CLASS_MARK_KRO && tyx::kro::bind())
        return tyx::kro::getmethod(x, s);
    if (s == s_free)
        return TYX_METHOD(freeobject);
    messlist *m = class_fastmess(c, s);
    return m ? m->m_fun : nullptr;
}

void *nullfn(void *, ...) { return nullptr; }
void *method_true(void *, ...) { return reinterpret_cast<void *>(1); }
void *method_false(void *, ...) { return nullptr; }
