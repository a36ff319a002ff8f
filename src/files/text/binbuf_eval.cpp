// Evaluating a binbuf: its compiled storage run as messages, with the
// argument list padded to ten and a fresh $0 number per evaluation.
#include <memory>
#include <new>

#include "files/text/binbuf_internal.h"
#include "files/text/construction_internal.h"
#include "files/text/loadeval.h"
#include "kernel/messages/eval_internal.h"
#include "tyx/atoms.h"
#include "tyx/lockout.h"
#include "tyx/obex.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

namespace {

// The argument list of padded evaluation.
constexpr int16_t kPadded = 10;

void *run(t_binbuf *x, t_atom_long nargs, atom *args, void *receiver, t_atom_long stacksize,
          const eval_observer *observer = nullptr)
{
    if (!x || !x->b_storage)
        return nullptr;
    atom small[256];
    std::unique_ptr<atom[]> big;
    atom *stack = small;
    if (stacksize > 256) {
        big.reset(new (std::nothrow) atom[static_cast<size_t>(stacksize)]);
        if (!big) {
            error("binbuf: out of memory for evaluation");
            return nullptr;
        }
        stack = big.get();
    }
    // The value area is found through the binbuf itself, so that a message
    // that grows this binbuf's type area is followed.
    return eval_tracked_observed(x->b_storage, &x->b_typesize, nargs, args, receiver, stack,
                                 stacksize, observer);
}

} // namespace

extern "C" {

void argpad(int16_t argc, atom *argv, int16_t *newcount, atom *padded)
{
    if (!padded)
        return;
    atom_setlong(&padded[0], g_tyx_dollzerocount++);
    for (int i = 1; i < kPadded; ++i) {
        if (argv && i <= argc)
            padded[i] = argv[i - 1];
        else
            atom_setlong(&padded[i], 0);
    }
    if (newcount)
        *newcount = kPadded;
}

void *binbuf_eval(t_binbuf *x, int16_t argc, atom *argv, void *receiver)
{
    atom args[kPadded];
    int16_t n = 0;
    argpad(argc, argv, &n, args);
    return run(x, n, args, receiver, TYX_EVAL_STACK);
}

void *binbuf_eval_dynamic(t_binbuf *x, int16_t argc, atom *argv, void *receiver,
                          t_atom_long stacksize)
{
    if (!x)
        return nullptr;
    atom args[kPadded];
    int16_t n = 0;
    argpad(argc, argv, &n, args);
    if (stacksize <= 0)
        stacksize = x->b_used + 20;
    return run(x, n, args, receiver, stacksize);
}

void *binbuf_make(t_binbuf *x, int16_t argc, atom *argv, void *receiver)
{
    int16_t was = lockout_set(1);
    void *r = run(x, argc, argv, receiver, TYX_EVAL_STACK);
    lockout_set(was);
    return r;
}

void binbuf_make_construction(t_binbuf *x, int16_t argc, atom *argv, object *into)
{
    tyx::files::LoadEval watch(true);
    int16_t was = lockout_set(1);
    run(x, argc, argv, nullptr, TYX_EVAL_STACK, watch.observer());
    lockout_set(was);
    if (into)
        watch.spare(into);
    // The text's own patchers that no box took go with the rest.
    if (void *last = watch.finish())
        object_free(last);
}

void *binbuf_loadeval_construction(t_binbuf *x, int16_t argc, atom *argv)
{
    tyx::files::LoadEval watch(true);
    run(x, argc, argv, nullptr, TYX_EVAL_STACK, watch.observer());
    return watch.finish();
}

void *binbuf_loadeval(t_binbuf *x, int16_t argc, atom *argv, void *receiver)
{
    // Table data is no patcher: this edition makes no table object of it.
    if (binbuf_issym(x, gensym("table")))
        return nullptr;
    tyx::files::LoadEval watch;
    run(x, argc, argv, receiver, TYX_EVAL_STACK, watch.observer());
    return watch.finish();
}

t_atom_long binbuf_chkload(t_binbuf *x)
{
    static const char *const kFirst[] = {"tyx", "new", "#N", "table"};
    for (const char *s : kFirst)
        if (binbuf_issym(x, gensym(s)))
            return 1;
    return 0;
}

void *binbuf_bang(t_binbuf *x) { return binbuf_eval(x, 0, nullptr, nullptr); }

void *binbuf_int(t_binbuf *x, t_atom_long n)
{
    atom a;
    atom_setlong(&a, n);
    return binbuf_eval(x, 1, &a, nullptr);
}

void *binbuf_float(t_binbuf *x, double f)
{
    atom a;
    atom_setfloat(&a, f);
    return binbuf_eval(x, 1, &a, nullptr);
}

void *binbuf_fixfix(t_binbuf *x, t_atom_long a, t_atom_long b)
{
    atom av[2];
    atom_setlong(&av[0], a);
    atom_setlong(&av[1], b);
    return binbuf_eval(x, 2, av, nullptr);
}

} // extern "C"
