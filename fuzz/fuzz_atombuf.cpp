// Atombufs, the text of a box: the first line of the input is the box text,
// the second the arguments of its patcher. The text becomes an atombuf whose
// text written reads again as as many atoms; its "#" and "$" arguments are
// replaced, it is walked message by message, edited, saved as box atoms and
// evaluated into a receiver that takes anything.
// coverage: src/files/text/atombuf.cpp
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "files/text/atombuf_internal.h"
#include "fuzz_support.h"
#include "tyx/atoms.h"
#include "tyx/binbuf.h"
#include "tyx/classes.h"

namespace {

void *sink_any(void *x, symbol *, intptr_t, atom *) { return x; }

object *sink()
{
    static object *o = [] {
        mclass *c = class_new("fuzz_atombuf_sink", nullptr, nullptr, sizeof(object), nullptr, 0);
        class_addmethod(c, TYX_METHOD(sink_any), "anything", A_GIMME, 0);
        return static_cast<object *>(object_alloc(c));
    }();
    return o;
}

t_atombuf *from_text(const std::string &text)
{
    t_atombuf *x = nullptr;
    char *p = const_cast<char *>(text.c_str());
    atombuf_text(&x, &p, static_cast<t_atom_long>(text.size()));
    return x;
}

void walk(t_atombuf *x)
{
    t_atom_long n = atombuf_count(x);
    for (t_atom_long at = 0; at < n;) {
        t_atom_long was = at, argc = atombuf_nextargc(x, at);
        if (argc != n - at || !atombuf_nextargv(x, at))
            __builtin_trap();
        if (atombuf_moveargc(x, &at) > argc || at < was)
            __builtin_trap(); // a message longer than the rest, or a step back
        if (at == was)
            break; // the last message, without a semicolon
    }
    t_atom_long i = 0, v = 0;
    symbol *s = nullptr;
    atom a;
    while (atombuf_next(x, &i, &a) == 0)
        ;
    for (i = 0; i < n;)
        if (atombuf_nextsymbol(x, &i, &s) && atombuf_nextint(x, &i, &v))
            ;
    atombuf_firstatom(x, &a);
    if (a.a_type == A_SYM)
        atombuf_issym(x, a.a_w.w_sym);
    atombuf_misc(x);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_start();
    if (size > 1 << 16)
        return 0;
    std::string input(reinterpret_cast<const char *>(data), size);
    size_t line = input.find('\n');
    std::string text = input.substr(0, line);
    std::string argtext = line == std::string::npos ? "" : input.substr(line + 1);

    t_atombuf *x = from_text(text);
    t_atombuf *args = from_text(argtext);
    if (!x || !args)
        __builtin_trap();
    t_atom_long n = atombuf_count(x);

    t_handle h = sysmem_newhandle(0);
    t_atom_long tsize = 0;
    if (atombuf_totext(x, h, &tsize) == 0) {
        std::string written(*h, size_t(tsize));
        t_atombuf *again = from_text(written);
        // Written text reads again as the same number of atoms, unless a name
        // was longer than the lexer takes.
        if (n < kAtombufMax && atombuf_count(again) != n && written.size() < 30000)
            __builtin_trap();
        atombuf_free(again);
    }
    sysmem_freehandle(h);

    walk(x);
    std::vector<atom> saved(size_t(n) + 1);
    if (atombuf_save(x, saved.data(), n + 1) > n)
        __builtin_trap();
    if (!atombuf_match(x, n, x->a_argv))
        __builtin_trap();
    atombuf_replacepoundargs(x, args->a_argc, args->a_argv);
    atombuf_replaceargs(x, args->a_argc, args->a_argv, '$', 1);
    atombuf_eval(x, args->a_argc, args->a_argv, sink());
    if (n > 0)
        atombuf_subst(x, &args->a_argv[0], n / 2);
    atombuf_set(x, 0, 0);

    t_handle values = nullptr;
    t_atom_long nvalues = 0;
    if (n > 0 && x->a_argv[0].a_type == A_SYM &&
        atombuf_gethandle(n, x->a_argv, &values, &nvalues, x->a_argv[0].a_w.w_sym) == 0)
        sysmem_freehandle(values);

    atombuf_append(&x, nullptr, args->a_argc, args->a_argv);
    atombuf_prepend(&x, nullptr, args->a_argc, args->a_argv);
    if (atombuf_count(x) != n + 2 * args->a_argc)
        __builtin_trap();
    walk(x);
    atombuf_replace(&x, nullptr, args->a_argc, args->a_argv);

    // From a binbuf of the same text, skipping as many atoms as the
    // arguments count.
    t_handle th = sysmem_newhandle(static_cast<t_atom_long>(text.size()));
    if (!text.empty())
        std::memcpy(*th, text.data(), text.size());
    t_binbuf *b = binbuf_new();
    binbuf_text(b, th, static_cast<t_atom_long>(text.size()));
    t_atombuf *fromb = atombuf_frombinbuf(b, 0, 0, args->a_argc);
    atombuf_free(fromb);
    freeobject(b);
    sysmem_freehandle(th);

    atombuf_free(x);
    atombuf_free(args);
    console_takerows();
    return 0;
}
