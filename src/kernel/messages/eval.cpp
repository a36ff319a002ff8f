// Message evaluation over an atom array (aeval) and over a compiled stream in
// a handle (eval): one evaluator, two sources of atoms.
#include "kernel/messages/eval_internal.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "tyx/atoms.h"
#include "tyx/dispatch.h"
#include "tyx/post.h"
#include "kernel/objects/hooks.h"
#include "kernel/objects/obex_internal.h"
#include "tyx/symbols.h"
#include "kernel/symbols/symbols_internal.h"

namespace {

// typedmess counts its atoms in 16 bits.
constexpr t_atom_long kMaxMessage = 32767;

const char *name_of(const symbol *s) { return (s && s->s_name) ? s->s_name : ""; }

void stack_overflow() { post_alert("Message stack overflow"); }

// Atoms of an array, up to its count or its first atom of type 0.
struct ArraySource {
    const atom *av;
    t_atom_long n;
    t_atom_long i = 0;
    static constexpr bool compiled = false;

    bool peek(atom &a) const
    {
        if (!av || i >= n || av[i].a_type == A_NOTHING)
            return false;
        a = av[i];
        return true;
    }
    void next() { ++i; }
};

// Atoms of a compiled stream. The handle's data is read afresh on every peek,
// so a message that changes or moves the buffer is seen; a position that the
// change left outside the data ends the stream.
struct StreamSource {
    t_handle h;
    const t_atom_long *voff;
    t_atom_long ti = 0; // index of the next type byte
    t_atom_long vi = 0; // offset of its value in the value area
    t_atom_long step = 0;
    static constexpr bool compiled = true;

    bool peek(atom &a)
    {
        if (!h || !*h)
            return false;
        t_atom_long size = sysmem_handlesize(h);
        if (ti < 0 || ti >= size)
            return false;
        const unsigned char *d = reinterpret_cast<const unsigned char *>(*h);
        int type = d[ti];
        if (type == A_NOTHING)
            return false;
        t_atom_long vs = eval_valuesize(type);
        if (vs < 0) {
            // Without its size no later value can be found: the stream ends.
            error("%d: bad argument", type);
            return false;
        }
        t_atom_long base = *voff + vi;
        if (*voff <= ti || base < 0 || base + vs > size)
            return false;
        a = atom{};
        a.a_type = static_cast<int16_t>(type);
        switch (type) {
        case A_LONG:
        case A_DOLLAR: {
            int32_t v;
            std::memcpy(&v, d + base, 4);
            a.a_w.w_long = v;
            break;
        }
        case A_FLOAT: {
            double v;
            std::memcpy(&v, d + base, 8);
            a.a_w.w_float = static_cast<float>(v);
            break;
        }
        case A_SYM:
        case A_DOLLSYM:
            std::memcpy(&a.a_w.w_sym, d + base, sizeof(void *));
            break;
        case A_OBJ:
            std::memcpy(&a.a_w.w_obj, d + base, sizeof(void *));
            break;
        default:
            break;
        }
        step = vs;
        return true;
    }
    void next()
    {
        ++ti;
        vi += step;
        step = 0;
    }
};

int16_t argc16(t_atom_long nargs)
{
    return static_cast<int16_t>(nargs > kMaxMessage ? kMaxMessage : nargs);
}

// The object bound to a name. Some names hold other things (the address of
// a variable, a flag): a text naming one of them reaches no object.
object *bound_object(const symbol *s)
{
    object *o = s ? s->s_thing : nullptr;
    return o && object_isobject(o) ? o : nullptr;
}

// The receiver an atom names, or null after posting why there is none.
object *receiver_of(const atom &a, t_atom_long nargs, atom *args)
{
    switch (a.a_type) {
    case A_SYM:
        if (object *o = bound_object(a.a_w.w_sym))
            return o;
        error("%s: no such object", name_of(a.a_w.w_sym));
        return nullptr;
    case A_DOLLAR: {
        t_atom_long n = a.a_w.w_long;
        if (n < 1 || n >= nargs || !args) {
            error("$%ld: argument out of range", static_cast<long>(n));
            return nullptr;
        }
        const atom &arg = args[n];
        if (arg.a_type != A_SYM) {
            error("%s: not a symbol", atom_string(&arg));
            return nullptr;
        }
        if (object *o = bound_object(arg.a_w.w_sym))
            return o;
        error("%s: no such object", name_of(arg.a_w.w_sym));
        return nullptr;
    }
    case A_DOLLSYM: {
        symbol *s = getdollsym(a.a_w.w_sym, argc16(nargs), args);
        if (!s) {
            error("$%s: argument out of range", name_of(a.a_w.w_sym));
            return nullptr;
        }
        if (object *o = bound_object(s))
            return o;
        error("%s: no such object", name_of(s));
        return nullptr;
    }
    default:
        error("%s: not a symbol", atom_string(&a));
        return nullptr;
    }
}

// "#i1" to "#i9" stand for a long 0 and "#f1" to "#f9" for a float 0.
bool pound_placeholder(const symbol *s, atom &out)
{
    const char *n = name_of(s);
    if (n[0] != '#' || (n[1] != 'i' && n[1] != 'f') || n[2] < '1' || n[2] > '9' || n[3])
        return false;
    if (n[1] == 'i')
        atom_setlong(&out, 0);
    else
        atom_setfloat(&out, 0);
    return true;
}

// One atom of a message with its arguments filled in; false when the message
// must be dropped.
template <class Src> bool convert(const atom &a, t_atom_long nargs, atom *args, atom &out)
{
    switch (a.a_type) {
    case A_LONG:
    case A_FLOAT:
        out = a;
        return true;
    case A_SYM:
        if (!pound_placeholder(a.a_w.w_sym, out))
            out = a;
        return true;
    case A_DOLLAR: {
        t_atom_long n = a.a_w.w_long;
        if (n >= 1 && n < nargs && args) {
            out = args[n];
            return true;
        }
        if (Src::compiled)
            error("\"$\" variable out of range");
        else
            error("\"$\" variable out of range (%d)", static_cast<int>(n));
        char text[32];
        std::snprintf(text, sizeof text, "$%ld", static_cast<long>(n));
        atom_setsym(&out, gensym(text));
        return true;
    }
    case A_DOLLSYM: {
        symbol *s = getdollsym(a.a_w.w_sym, argc16(nargs), args);
        if (!s) {
            error("\"$\" symbol variable out of range");
            s = a.a_w.w_sym;
        }
        atom_setsym(&out, s);
        return true;
    }
    default:
        if (Src::compiled)
            error("%s: bad argument", atom_string(&a));
        else
            error("bad argument (%d)", static_cast<int>(a.a_type));
        return false;
    }
}

void *send(object *r, atom *stack, t_atom_long n)
{
    static symbol *const s_int = gensym("int");
    static symbol *const s_float = gensym("float");
    static symbol *const s_list = gensym("list");
    switch (stack[0].a_type) {
    case A_SYM:
        return typedmess(r, stack[0].a_w.w_sym, static_cast<int16_t>(n - 1), stack + 1);
    case A_LONG:
        return typedmess(r, n == 1 ? s_int : s_list, static_cast<int16_t>(n), stack);
    case A_FLOAT:
        return typedmess(r, n == 1 ? s_float : s_list, static_cast<int16_t>(n), stack);
    default:
        error("badly formed message");
        return nullptr;
    }
}

// Asks the observer's filter about the receiver named by a, with the
// message's first atoms (up to the next separator, at most eight) as the
// source holds them: the filter sees the text, not the "$" values.
template <class Src>
bool allowed(Src &src, const atom &a, t_atom_long nargs, atom *args, const eval_observer *observer)
{
    symbol *name = nullptr;
    if (a.a_type == A_SYM) {
        name = a.a_w.w_sym;
    } else if (a.a_type == A_DOLLAR && a.a_w.w_long >= 1 && a.a_w.w_long < nargs && args &&
               args[a.a_w.w_long].a_type == A_SYM) {
        name = args[a.a_w.w_long].a_w.w_sym;
    }
    atom head[8];
    t_atom_long n = 0;
    Src probe = src;
    probe.next();
    atom b;
    while (n < 8 && probe.peek(b) && b.a_type != A_SEMI && b.a_type != A_COMMA) {
        head[n++] = b;
        probe.next();
    }
    return name && observer->allow(observer->context, name, n, head) != 0;
}

template <class Src> void *run(Src &src, t_atom_long nargs, atom *args, void *receiver, atom *stack,
                               t_atom_long stacksize, const eval_observer *observer)
{
    if (nargs < 0 || !args)
        nargs = 0;
    if (stacksize > kMaxMessage + 1)
        stacksize = kMaxMessage + 1;
    static symbol *const s_newobj = gensym("#N");
    void *result = nullptr;
    object *r = static_cast<object *>(receiver);
    atom a;
    while (src.peek(a)) {
        if (a.a_type == A_SEMI) {
            src.next();
            r = nullptr;
            continue;
        }
        if (a.a_type == A_COMMA) {
            src.next();
            continue;
        }
        if (!r) {
            if (observer && observer->allow && !allowed(src, a, nargs, args, observer)) {
                src.next();
                while (src.peek(a) && a.a_type != A_SEMI)
                    src.next();
                continue;
            }
            r = receiver_of(a, nargs, args);
            src.next();
            if (!r) // the rest of this message goes
                while (src.peek(a) && a.a_type != A_SEMI && a.a_type != A_COMMA)
                    src.next();
            continue;
        }
        t_atom_long n = 0;
        bool dropped = !stack || stacksize <= 0;
        while (src.peek(a) && a.a_type != A_SEMI && a.a_type != A_COMMA) {
            if (!dropped) {
                if (n >= stacksize) {
                    stack_overflow();
                    dropped = true;
                } else if (!convert<Src>(a, nargs, args, stack[n])) {
                    dropped = true;
                } else {
                    ++n;
                }
            }
            src.next();
        }
        if (!dropped && n > 0) {
            result = send(r, stack, n);
            // The new-object receiver's methods make objects and answer them;
            // any other method may return nothing, which leaves its answer as
            // whatever the call left behind. Such a message answers null.
            if (r != s_newobj->s_thing)
                result = nullptr;
            if (observer && observer->sent)
                observer->sent(observer->context, r, result);
        }
    }
    return result;
}

} // namespace

extern "C" {

void *aeval(t_atom_long count, atom *av, t_atom_long nargs, atom *args, void *receiver)
{
    return aeval_observed(count, av, nargs, args, receiver, nullptr);
}

void *aeval_observed(t_atom_long count, atom *av, t_atom_long nargs, atom *args, void *receiver,
                     const eval_observer *observer)
{
    if (count <= 0 || !av)
        return nullptr;
    atom small[257];
    std::unique_ptr<atom[]> big;
    atom *stack = small;
    t_atom_long size = 257;
    if (count + 1 > size) {
        size = count + 1;
        big.reset(new (std::nothrow) atom[static_cast<size_t>(size)]);
        if (!big) {
            error("aeval: out of memory");
            return nullptr;
        }
        stack = big.get();
    }
    ArraySource src{av, count};
    return run(src, nargs, args, receiver, stack, size, observer);
}

void *eval_tracked(t_handle h, const t_atom_long *valueoffset, t_atom_long nargs, atom *args,
                   void *receiver, atom *stack, t_atom_long stacksize)
{
    return eval_tracked_observed(h, valueoffset, nargs, args, receiver, stack, stacksize, nullptr);
}

void *eval_tracked_observed(t_handle h, const t_atom_long *valueoffset, t_atom_long nargs,
                            atom *args, void *receiver, atom *stack, t_atom_long stacksize,
                            const eval_observer *observer)
{
    if (!h || !valueoffset)
        return nullptr;
    StreamSource src{h, valueoffset};
    return run(src, nargs, args, receiver, stack, stacksize, observer);
}

void *eval_internal(t_handle h, t_atom_long valueoffset, t_atom_long nargs, atom *args,
                    void *receiver, atom *stack, t_atom_long stacksize)
{
    return eval_tracked(h, &valueoffset, nargs, args, receiver, stack, stacksize);
}

void *eval(t_handle h, t_atom_long valueoffset, t_atom_long nargs, atom *args, void *receiver)
{
    std::unique_ptr<atom[]> stack(new (std::nothrow) atom[TYX_EVAL_STACK]);
    if (!stack) {
        error("eval: out of memory");
        return nullptr;
    }
    return eval_internal(h, valueoffset, nargs, args, receiver, stack.get(), TYX_EVAL_STACK);
}

t_atom_long ispound(const atom *a)
{
    if (!a || a->a_type != A_SYM || !a->a_w.w_sym || !a->a_w.w_sym->s_name)
        return 0;
    const char *n = a->a_w.w_sym->s_name;
    return n[0] == '#' && n[1] >= '0' && n[1] <= '9';
}

} // extern "C"
