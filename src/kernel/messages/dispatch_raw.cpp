// object_method: calling a method by name with raw pointer-sized words, as
// kernel code and plug-ins do for methods declared "cant".
#include <cstdarg>
#include <cstdio>

#include "kernel/console/post_internal.h"
#include "kernel/messages/callthunks.h"
#include "kernel/messages/dispatch_internal.h"
#include "kernel/messages/videobridge.h"
#include "kernel/objects/classes_hooks.h"
#include "kernel/objects/classes_internal.h"
#include "tyx/memory.h"
#include "tyx/post.h"
#include "tyx/registry.h"
#include "tyx/symbols.h"

using namespace tyx::classes;

namespace {

// This size is tied to call_raw16, to the parameters of accessor_fn and to the padding of the
// object_method macro; all must change together.
constexpr int kRawWords = 16;
// Object boxes and decorated objects hand a message they lack to another
// object; a chain of them that loops stops after this many hops.
constexpr int kMaxHops = 32;

using accessor_fn = void *(*)(void *, void *, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
                              intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
                              intptr_t, intptr_t, intptr_t, intptr_t);
using decorator_fn = void *(*)(void *, symbol *);

// Error codes travel in the pointer result; widening through intptr_t keeps the sign of a negative
// code.
void *result_code(t_max_err e) { return reinterpret_cast<void *>(static_cast<intptr_t>(e)); }

// The default value of an object without "getvalueof": the symbol
// "object (<class name>)".
void *default_valueof(object *x, const intptr_t *w)
{
    auto *count = reinterpret_cast<t_atom_long *>(w[0]);
    auto *array = reinterpret_cast<atom **>(w[1]);
    if (!count || !array)
        return result_code(TYX_ERR_INVALID_PTR);
    // A count of 0 means no array, even if *array is set. The new block passes to the caller;
    // otherwise the caller's own array is reused and its first atom overwritten.
    if (*count == 0 || !*array) {
        *array = static_cast<atom *>(sysmem_newptrclear(sizeof(atom)));
        if (!*array)
            return result_code(TYX_ERR_OUT_OF_MEMORY);
    }
    // The fixed text and the terminator take 10 characters, within the 16 spare; snprintf cuts
    // anything longer.
    char text[TYX_SYMBOL_MAXLEN + 16];
    std::snprintf(text, sizeof text, "object (%s)", object_classname(x)->s_name);
    *count = 1;
    (*array)->a_type = A_SYM;
    (*array)->a_w.w_sym = gensym(text);
    return nullptr;
}

// Declared ahead because the two functions call each other. The hop count goes along, so a loop
// through both boxes and decorators still ends.
void *call_obex(object *x, symbol *s, const intptr_t *w, int hops);

void *method_words(object *x, symbol *s, const intptr_t *w, int hops)
{
    static symbol *const s_free = gensym("free");
    static symbol *const s_newobj = gensym("newobj");
    if (!s) {
        warn("trying to call NULL method");
        return nullptr;
    }
    if (!is_valid(x) || !x->o_messlist) {
        warn("method %s called on invalid object", s->s_name);
        return nullptr;
    }
    for (; hops < kMaxHops; ++hops) {
        // Read again on every hop, because the object inside a box may be of another kind than the
        // box.
        uint32_t mark = object_mark(x);
        if (mark == TYX_CLASS_MARK_OBEX)
            return call_obex(x, s, w, hops);
        // If bind fails, the object is treated like a plain one by the steps below.
        if (mark == TYX_CLASS_MARK_KRO && tyx::kro::bind())
            return tyx::kro::method_call(x, s, w);
        // Caught before the method lookup, so that "free" disposes of the whole object through
        // freeobject. Marked objects that left above do not get here.
        if (s == s_free) {
            freeobject(x);
            return nullptr;
        }
        mclass *c = object_class(x);
        if (messlist *m = class_fastmess(c, s))
            return tyx::thunks::call_raw16(m->m_fun, x, w);
        if (!c || c->c_sym != s_newobj)
            return nullptr;
        object *inner = tyx::hooks::box_object(x);
        // The entry checks covered only the first object, so each inner one is tested before it
        // becomes x.
        if (!inner || inner == x || !is_valid(inner) || !inner->o_messlist)
            return nullptr;
        x = inner;
    }
    return nullptr;
}

// The order decides who answers: the class's own method, then an attribute accessor, then the
// decorated object, and last the built-in default for "getvalueof".
void *call_obex(object *x, symbol *s, const intptr_t *w, int hops)
{
    static symbol *const s_attr_modified = gensym("attr_modified");
    static symbol *const s_decorator = gensym("decorator");
    static symbol *const s_getvalueof = gensym("getvalueof");
    mclass *c = object_class(x);
    if (messlist *m = class_mess(c, s))
        return tyx::thunks::call_raw16(m->m_fun, x, w);

    void *attr = nullptr;
    bool setter = false;
    if (method acc = tyx::hooks::raw_accessor(x, s, &attr, &setter)) {
        // The accessor takes the attribute as its second argument, which moves the caller's words
        // back by one place.
        void *r = tyx::thunks::fn_cast<accessor_fn>(acc)(x, attr, w[0], w[1], w[2], w[3], w[4],
                                                         w[5], w[6], w[7], w[8], w[9], w[10], w[11],
                                                         w[12], w[13], w[14], w[15]);
        // Sent after the setter has run, so that listeners who read the attribute find the new
        // value.
        if (setter)
            object_notify(x, s_attr_modified, attr);
        return r;
    }
    if (messlist *d = class_fastmess(c, s_decorator)) {
        auto *inner = static_cast<object *>(tyx::thunks::fn_cast<decorator_fn>(d->m_fun)(x, s));
        // A decorator that answers null or x itself has nothing to hand on to, and the search goes
        // on below.
        if (inner && inner != x)
            return method_words(inner, s, w, hops + 1);
    }
    if (s == s_getvalueof)
        return default_valueof(x, w);
    return nullptr;
}

} // namespace

// The parentheses around the name keep the macro of the same name from expanding here.
void *(object_method)(void *x, symbol *s, ...)
{
    // Callers go through the object_method macro, which pads the call to 16
    // words, so reading all 16 never reads past the caller's arguments.
    intptr_t w[kRawWords];
    va_list ap;
    va_start(ap, s);
    // Each argument must be passed as a pointer-sized integer or pointer, because every word is
    // fetched as intptr_t; a double cannot be passed this way.
    for (intptr_t &word : w)
        word = va_arg(ap, intptr_t);
    va_end(ap);
    return method_words(static_cast<object *>(x), s, w, 0);
}
