// Typed calls: converting a message's atoms to the argument types a method
// declares and calling it through the thunk of that exact signature.
#include <cstdint>

#include "kernel/atoms/numconvert.h"
#include "kernel/console/post_internal.h"
#include "kernel/messages/callthunks.h"
#include "kernel/messages/dispatch_internal.h"
#include "kernel/objects/classes_internal.h"
#include "kernel/objects/putback.h"
#include "platform/putback.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

using namespace tyx::thunks;

// Bare calls set this, even to null when the constructor answers null. Atoms that fail conversion
// leave the earlier value in place, because the store comes after the call.
void *g_tyx_newest = nullptr;

namespace {

// One call may use at most 13 words: longs, symbols and objects count one,
// doubles two.
constexpr int kMaxWords = 13;

// The binding of "#N" is read on every call, so rebinding it takes effect at once. A null x never
// matches, even while "#N" is unbound.
bool is_new_object_receiver(const void *x)
{
    static symbol *const s_newobj = gensym("#N");
    return x && x == s_newobj->s_thing;
}

// Any name that begins with "#" passes, not only "#1" to "#9". Where a number is declared, such a
// symbol converts to 0 instead of failing the call.
bool is_pound_symbol(const atom &a)
{
    return a.a_type == A_SYM && a.a_w.w_sym && a.a_w.w_sym->s_name[0] == '#';
}

const char *name_of(symbol *s) { return s ? s->s_name : ""; }

void *call_gimme(void *x, method f, symbol *s, t_atom_long argc, atom *argv, bool bare)
{
    if (bare) {
        void *r = tyx::thunks::fn_cast<gimme_bare_fn>(f)(s, argc, argv);
        g_tyx_newest = r;
        return r;
    }
    return tyx::thunks::fn_cast<gimme_fn>(f)(x, s, argc, argv);
}

// The typed call; bare calls (constructors) go without the receiver and
// their result becomes the newest object.
void *typed_call(void *x, messlist *m, symbol *s, t_atom_long argc, atom *argv, bool bare)
{
    if (!argv || argc < 0)
        argc = 0;
    // The array cannot overrun: each k adds at most one entry, and type_at answers 0 from kMaxArgs
    // on, which ends both loops below.
    callword w[kMaxArgs];
    signature sig;
    int words = 0;
    auto type_at = [m](int k) -> int {
        // The cast keeps codes above 127 positive where char is signed; a negative code would slip
        // past the test against A_GIMME.
        return k < kMaxArgs ? static_cast<unsigned char>(m->m_type[k]) : 0;
    };
    auto add_long = [&](t_atom_long v) {
        w[sig.n].i = v;
        sig.add(false);
        words += 1;
    };
    auto add_ptr = [&](void *p) {
        w[sig.n].i = reinterpret_cast<intptr_t>(p);
        sig.add(false);
        words += 1;
    };
    // Entries and words are counted apart: two doubles and a long fill 3 entries of w but count as
    // 5 words.
    auto add_double = [&](double d) {
        w[sig.n].d = d;
        sig.add(true);
        words += 2;
    };

    int k = 0;
    int i = 0;
    for (; i < argc; ++i, ++k) {
        int t = type_at(k);
        const atom &a = argv[i];
        if (t > A_GIMME) {
            bug("unknown message argument type");
            return nullptr;
        }
        // The declared types ended before the atoms did. The surplus is dropped and the call still
        // happens: a method declaring one A_LONG and sent 1 2 3 runs with 1. The jump skips the
        // defaults, since no declared type is left.
        if (t == A_NOTHING) {
            warn("%s: extra arguments for message \"%s\"", object_classname(x)->s_name, name_of(s));
            goto call;
        }
        switch (t) {
        case A_LONG:
        case A_DEFLONG:
            if (a.a_type == A_LONG)
                add_long(a.a_w.w_long);
            else if (a.a_type == A_FLOAT)
                add_long(tyx::numbers::float_to_long(a.a_w.w_float));
            else if (is_pound_symbol(a))
                add_long(0);
            else {
                object_error(x, "bad arguments for message \"%s\"", name_of(s));
                return nullptr;
            }
            break;
        case A_FLOAT:
        case A_DEFFLOAT:
            // Numbers convert both ways, so a long 3 arrives as 3.0 here, just as a float is
            // accepted for a declared long.
            if (a.a_type == A_FLOAT)
                add_double(a.a_w.w_float);
            else if (a.a_type == A_LONG)
                add_double(a.a_w.w_long);
            else if (is_pound_symbol(a))
                add_double(0.0);
            else {
                post("%s: bad arguments for message \"%s\"", object_classname(x)->s_name,
                     name_of(s));
                return nullptr;
            }
            break;
        case A_SYM:
        case A_DEFSYM:
            // Nothing converts to a symbol: a number in this place refuses the whole call.
            if (a.a_type == A_SYM && a.a_w.w_sym)
                add_ptr(a.a_w.w_sym);
            else {
                post("%s: bad arguments for message \"%s\"", object_classname(x)->s_name,
                     name_of(s));
                return nullptr;
            }
            break;
        case A_OBJ:
            if (a.a_type == A_OBJ)
                add_ptr(a.a_w.w_obj);
            else if (a.a_type == A_SYM && a.a_w.w_sym) {
                object *o = a.a_w.w_sym->s_thing;
                if (!o) {
                    error("%s: no such object", a.a_w.w_sym->s_name);
                    return nullptr;
                }
                // A name can be bound to something other than an object, so the magic is compared
                // before the pointer is handed to the method.
                if (o->o_magic != TYX_OBJECT_MAGIC) {
                    bug("%s: garbage object", a.a_w.w_sym->s_name);
                    return nullptr;
                }
                add_ptr(o);
            } else {
                object_error(x, "bad arguments for message \"%s\"", name_of(s));
                return nullptr;
            }
            break;
        case A_GIMME:
            // A gimme after fixed types discards the words converted so far and passes the atoms
            // whole: A_LONG, A_GIMME sent 5 6 gives the method argc 2, with 5 still first.
            return call_gimme(x, m->m_fun, s, argc, argv, bare);
        }
    }

    // The atoms are used up: defaults for what remains.
    for (;; ++k) {
        // k carries on from the first declared type that got no atom. With A_LONG, A_DEFLONG, the
        // atom 5 calls the method with 5 and 0, while no atoms at all end in the missing arguments
        // error, as A_LONG has no default.
        int t = type_at(k);
        if (t == A_NOTHING)
            break;
        if (t == A_DEFLONG)
            add_long(0);
        else if (t == A_DEFFLOAT)
            add_double(0.0);
        else if (t == A_DEFSYM)
            add_ptr(gensym(""));
        else if (t == A_GIMME)
            return call_gimme(x, m->m_fun, s, argc, argv, bare);
        else {
            object_error(x, "missing arguments for message \"%s\"", name_of(s));
            return nullptr;
        }
    }

call:
    // Tested here because both the early jump and the defaults path arrive at this point. Gimme
    // calls have returned already, so the limit does not touch them.
    if (words > kMaxWords) {
        object_error(x, "message too long (\"%s\")", name_of(s));
        return nullptr;
    }
    if (bare) {
        void *r = tyx::thunks::call_bare(m->m_fun, w, sig);
        g_tyx_newest = r;
        return r;
    }
    return tyx::thunks::call(m->m_fun, x, w, sig);
}

// The typed call with a cached entry, for any count: a gimme method gets
// every atom, however long the list.
void *checked_call(void *x, messlist *m, symbol *s, t_atom_long argc, atom *argv)
{
    // A null entry is a quiet no-op, so a caller may pass on the result of a failed lookup
    // untested.
    if (!m || !m->m_fun)
        return nullptr;
    if (!tyx::classes::is_valid(x)) {
        bug("typedmess: %s: corrupt object", name_of(s));
        return nullptr;
    }
    return typed_call(x, m, s, argc, argv, is_new_object_receiver(x));
}

} // namespace

void *typedmess_fun(void *x, messlist *m, symbol *s, int16_t argc, atom *argv)
{
    return checked_call(x, m, s, argc, argv);
}

// There is no receiver to validate or compare with "#N", so the bare form is asked for outright.
void *typedmess_construct(messlist *m, symbol *s, t_atom_long argc, atom *argv)
{
    if (!m || !m->m_fun)
        return nullptr;
    return typed_call(nullptr, m, s, argc, argv, true);
}

void *typedmess(void *x, symbol *s, int16_t argc, atom *argv)
{
    // With noanything at 0, the entry may be that of the "anything" method; s stays the original
    // selector, so that method can tell what was sent. A failed lookup has already posted its
    // message.
    messlist *m = typedmess_lookup(x, s, 0);
    if (!m)
        return nullptr;
    return typed_call(x, m, s, argc, argv, is_new_object_receiver(x));
}

t_max_err object_method_typedfun(void *x, messlist *m, symbol *s, t_atom_long argc, atom *argv,
                                 atom *rv)
{
    // Cleared before any test, so each early return leaves rv reading as empty. Only a gimmeback
    // method fills it; the return value of other methods is dropped.
    if (rv) {
        rv->a_type = A_NOTHING;
        rv->a_w.w_obj = nullptr;
    }
    if (!m || !m->m_fun)
        return TYX_ERR_GENERIC;
    t_atom_long n = (argc > 0 && argv) ? argc : 0;
    int t = static_cast<unsigned char>(m->m_type[0]);
    // The deferring types are called at once here, with the atoms unconverted. The range test
    // relies on their codes lying together from A_DEFER to A_USURP_LOW.
    if (t == A_GIMME || (t >= A_DEFER && t <= A_USURP_LOW)) {
        call_gimme(x, m->m_fun, s, n, argv, is_new_object_receiver(x));
        return TYX_ERR_NONE;
    }
    // A "cant" method takes raw words that atoms cannot describe; object_method is the way to call
    // one.
    if (t == A_CANT)
        return TYX_ERR_GENERIC;
    if (t == A_GIMMEBACK) {
        if (!rv)
            return TYX_ERR_GENERIC;
        return tyx::thunks::fn_cast<gimmeback_fn>(m->m_fun)(x, s, n, argv, rv);
    }
    // The answer below is TYX_ERR_NONE even when the atoms were refused, since a null result does
    // not tell a refusal from a method that answers null.
    checked_call(x, m, s, n, argv);
    return TYX_ERR_NONE;
}

t_max_err object_method_typed(void *x, symbol *s, t_atom_long argc, atom *argv, atom *rv)
{
    static symbol *const s_list = gensym("list");
    if (!argv || argc < 0)
        argc = 0;
    // Without a selector the atoms supply it: foo 1 2 sends foo with two atoms, and 1 2 sends list
    // with both. A lone number goes as list too, unlike in the evaluator, which picks int or
    // float.
    if (!s) {
        if (argc == 0) {
            if (rv) {
                rv->a_type = A_NOTHING;
                rv->a_w.w_obj = nullptr;
            }
            return TYX_ERR_GENERIC;
        }
        if (argv[0].a_type == A_SYM && argv[0].a_w.w_sym) {
            s = argv[0].a_w.w_sym;
            ++argv;
            --argc;
        } else {
            s = s_list;
        }
    }
    // A null entry is passed on as it is: object_method_typedfun clears rv first and then answers
    // the error.
    messlist *m = typedmess_lookup(x, s, 0);
    return object_method_typedfun(x, m, s, argc, argv, rv);
}

void dispatch_putback(void) { g_tyx_newest = nullptr; }
