// Atombufs: the text of a box as one counted block of atoms, replaced (never
// resized) by every edit.
#include "files/text/atombuf_internal.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "files/text/binbuf_internal.h"
#include "kernel/atoms/atoms_internal.h"
#include "kernel/console/post_internal.h"
#include "kernel/messages/eval_internal.h"
#include "platform/scratch.h"
#include "tyx/atoms.h"
#include "tyx/lexer.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

namespace {

// Stores a box's text as a counted block of atoms and converts it to and from text, binbufs and
// plain atom arrays. Functions that change the number of atoms take the address of the caller's
// pointer, build a new block and free the old one, so pointers into the old block end there.
// Others read the block or overwrite atoms in place. Readers walk it with an index that the caller
// keeps, starting at 0.
t_atombuf *make(t_atom_long n)
{
    if (n < 0)
        n = 0;
    // An empty buffer still gets room for one atom, though its count stays 0. A block over
    // 0x7FFFFFFF bytes is refused with null.
    size_t bytes = offsetof(t_atombuf, a_argv) + sizeof(atom) * static_cast<size_t>(n ? n : 1);
    if (bytes > 0x7FFFFFFF)
        return nullptr;
    auto *x = static_cast<t_atombuf *>(sysmem_newptrclear(static_cast<t_atom_long>(bytes)));
    if (x)
        x->a_argc = n;
    return x;
}

// Old atoms then new ones, or new then old; the new ones go through the
// symbol conversion of set.
void combine(t_atombuf **x, t_atom_long argc, const atom *argv, int where)
{
    if (!x)
        return;
    if (argc < 0 || !argv)
        argc = 0;
    // A where of 0 counts no old atoms, which turns the join into a replacement.
    t_atom_long old = (*x && where != 0) ? (*x)->a_argc : 0;
    t_atombuf *y = make(old + argc);
    // When allocation fails, the caller keeps the old buffer unchanged.
    if (!y)
        return;
    // With 3 old atoms and 2 new ones, appending puts the new ones at 3 and the old at 0;
    // prepending puts the new ones at 0 and the old at 2.
    atom *fresh = y->a_argv + (where < 0 ? 0 : old);
    atom *kept = y->a_argv + (where < 0 ? argc : 0);
    if (old)
        std::memcpy(kept, (*x)->a_argv, sizeof(atom) * static_cast<size_t>(old));
    if (argc)
        std::memcpy(fresh, argv, sizeof(atom) * static_cast<size_t>(argc));
    // Conversion works on the copies, so the caller's atoms stay as they were.
    for (t_atom_long i = 0; i < argc; ++i)
        tyx::files::binbuf_setconvert(&fresh[i]);
    // Freed last, because argv may point into the old block.
    atombuf_free(*x);
    *x = y;
}

bool is_patcher_name(const atom &a)
{
    // Symbols are unique per name, so comparing pointers is enough.
    return a.a_type == A_SYM && (a.a_w.w_sym == gensym("patcher") || a.a_w.w_sym == gensym("p"));
}

} // namespace

std::string tyx::files::atombuf_string(const t_atombuf *x)
{
    std::string out;
    bool first = true, aftersemi = false;
    for (t_atom_long i = 0; x && i < x->a_argc; ++i)
        atomtext_append(out, x->a_argv[i], first, aftersemi);
    return out;
}

extern "C" {

t_atombuf *atombuf_new(t_atom_long argc, const atom *argv)
{
    if (argc < 0)
        argc = 0;
    // Atoms are copied as they are, without the symbol conversion that combine applies. A count
    // with a null argv gives that many cleared atoms.
    t_atombuf *x = make(argc);
    if (x && argv && argc)
        std::memcpy(x->a_argv, argv, sizeof(atom) * static_cast<size_t>(argc));
    return x;
}

void atombuf_free(t_atombuf *x)
{
    if (x)
        sysmem_freeptr(x);
}

t_atom_long atombuf_count(const t_atombuf *x) { return x ? x->a_argc : 0; }

void atombuf_text(t_atombuf **x, char **text, t_atom_long len)
{
    if (!x)
        return;
    // The old buffer goes before any reading. Null or empty text therefore leaves an empty buffer,
    // not the previous one.
    atombuf_free(*x);
    *x = nullptr;
    static thread_local tyx::thread_scratch<TYX_LEXER_BUFSIZE> t_token;
    char *token = t_token.get();
    std::vector<atom> batch;
    batch.reserve(64);
    if (text && *text && len > 0) {
        const char *p = *text;
        t_atom_long pos = 0;
        atom a;
        bool reported = false;
        // A box holds the first 4096 atoms; the rest of a longer text is
        // reported and dropped.
        while (readatom(token, &p, &pos, len, &a)) {
            if (static_cast<t_atom_long>(batch.size()) < kAtombufMax) {
                batch.push_back(a);
            } else if (!reported) {
                bug("atombuf_text");
                reported = true;
            }
        }
    }
    *x = atombuf_new(static_cast<t_atom_long>(batch.size()), batch.data());
}

int16_t atombuf_totext(const t_atombuf *x, t_handle h, t_atom_long *size)
{
    if (size)
        *size = 0;
    if (!h || !size)
        return 1;
    // The handle is unlocked so that it can be resized, and its earlier lock state is put back at
    // the end.
    int16_t lock = sysmem_lockhandle(h, 0);
    std::string out = tyx::files::atombuf_string(x);
    int16_t result = 0;
    if (out.size() > 0x7FFFFFFF ||
        sysmem_resizehandle(h, static_cast<t_atom_long>(out.size())) != 0) {
        // On failure the handle shrinks to one byte and the size stays 0.
        sysmem_resizehandle(h, 1);
        result = 1;
    } else {
        // The text gets no terminating zero; the caller must go by the size.
        if (!out.empty())
            std::memcpy(*h, out.data(), out.size());
        *size = static_cast<t_atom_long>(out.size());
    }
    sysmem_lockhandle(h, lock);
    return result;
}

void *atombuf_eval(t_atombuf *x, t_atom_long argc, atom *argv, void *receiver)
{
    if (!x)
        return nullptr;
    atom args[kAtombufMaxArgs + 1];
    t_atom_long n = 0;
    if (argc > 0 && argv) {
        // Arguments past the twentieth are not passed on.
        if (argc > kAtombufMaxArgs)
            argc = kAtombufMaxArgs;
        // Slot 0 is a filler, so argument k sits at args[k]: three arguments make n 4. With no
        // arguments, a count of 0 and a null pointer are passed.
        atom_setlong(&args[0], 0);
        std::memcpy(args + 1, argv, sizeof(atom) * static_cast<size_t>(argc));
        n = argc + 1;
    }
    return aeval(x->a_argc, x->a_argv, n, n ? args : nullptr, receiver);
}

t_atom_long atombuf_replaceargs(t_atombuf *x, t_atom_long argc, atom *argv, char prefix,
                                t_atom_long flag)
{
    if (!x)
        return 0;
    t_atom_long changed = 0;
    // The loop goes on after the first change, since each atom may hold its own placeholder.
    for (t_atom_long i = 0; i < x->a_argc; ++i)
        if (atom_replacearg(&x->a_argv[i], argc, argv, prefix, flag, 0))
            changed = 1;
    return changed;
}

t_atom_long atombuf_replacepoundargs(t_atombuf *x, t_atom_long argc, atom *argv)
{
    return atombuf_replaceargs(x, argc, argv, '#', 0);
}

t_atom_long atombuf_next(const t_atombuf *x, t_atom_long *index, atom *a)
{
    // At the end or on a bad index the result is 1 and the index stays put. A null a still steps
    // over the atom.
    if (!x || !index || *index < 0 || *index >= x->a_argc)
        return 1;
    if (a)
        *a = x->a_argv[*index];
    ++*index;
    return 0;
}

void atombuf_firstatom(const t_atombuf *x, atom *a)
{
    if (!a)
        return;
    if (x && x->a_argc > 0)
        *a = x->a_argv[0];
    else
        *a = atom{};
}

t_atom_long atombuf_issym(const t_atombuf *x, symbol *s)
{
    return x && x->a_argc > 0 && x->a_argv[0].a_type == A_SYM && x->a_argv[0].a_w.w_sym == s;
}

t_atom_long atombuf_nextsymbol(const t_atombuf *x, t_atom_long *index, symbol **s)
{
    atom a;
    if (atombuf_next(x, index, &a))
        return 1;
    // The index has already moved past the atom here, so a result of 1 can mean a skipped
    // non-symbol as well as the end.
    if (a.a_type != A_SYM)
        return 1;
    if (s)
        *s = a.a_w.w_sym;
    return 0;
}

t_atom_long atombuf_nextint(const t_atombuf *x, t_atom_long *index, t_atom_long *v)
{
    atom a;
    if (atombuf_next(x, index, &a))
        return 1;
    // A float is refused, not converted, and the index has moved past it too.
    if (a.a_type != A_LONG)
        return 1;
    if (v)
        *v = a.a_w.w_long;
    return 0;
}

t_atom_long atombuf_nextargc(const t_atombuf *x, t_atom_long index)
{
    if (!x || index < 0 || index >= x->a_argc)
        return 0;
    return x->a_argc - index;
}

atom *atombuf_nextargv(t_atombuf *x, t_atom_long index)
{
    if (!x || index < 0 || index >= x->a_argc)
        return nullptr;
    // Points into the buffer itself, and goes with atombuf_nextargc, which gives the number of
    // atoms from there on.
    return x->a_argv + index;
}

t_atom_long atombuf_moveargc(const t_atombuf *x, t_atom_long *index)
{
    if (!x || !index || *index < 0 || *index >= x->a_argc)
        return 0;
    // For the atoms a b ; c and index 0 the result is 2 and the index becomes 3. The next call
    // finds no semicolon, returns 1 and leaves the index at 3.
    for (t_atom_long i = *index; i < x->a_argc; ++i)
        if (x->a_argv[i].a_type == A_SEMI) {
            t_atom_long n = i - *index;
            *index = i + 1;
            return n;
        }
    return x->a_argc - *index;
}

void atombuf_subst(t_atombuf *x, const atom *a, t_atom_long index)
{
    if (x && a && index >= 0 && index < x->a_argc)
        x->a_argv[index] = *a;
}

t_atom_long atombuf_match(const t_atombuf *x, t_atom_long argc, const atom *argv)
{
    if (!x || argc != x->a_argc)
        return 0;
    for (t_atom_long i = 0; i < argc; ++i) {
        const atom &a = x->a_argv[i], &b = argv[i];
        // Values are compared as raw bytes, so symbols match by pointer, and the integer 1 does
        // not match the float 1.0.
        if (a.a_type != b.a_type || std::memcmp(&a.a_w, &b.a_w, sizeof(word)) != 0)
            return 0;
    }
    return 1;
}

t_atom_long atombuf_misc(const t_atombuf *x)
{
    if (!x || x->a_argc <= 0)
        return 0;
    t_atom_long r = is_patcher_name(x->a_argv[0]) ? 1 : 0;
    // The last atom is not looked at, so a closing semicolon does not set bit 2: "p foo ;" gives 1
    // and "p ; foo" gives 3.
    for (t_atom_long i = 0; i + 1 < x->a_argc; ++i)
        if (x->a_argv[i].a_type == A_SEMI || x->a_argv[i].a_type == A_COMMA) {
            r |= 2;
            break;
        }
    return r;
}

void atombuf_append(t_atombuf **x, void *, t_atom_long argc, const atom *argv)
{
    combine(x, argc, argv, 1);
}
void atombuf_prepend(t_atombuf **x, void *, t_atom_long argc, const atom *argv)
{
    combine(x, argc, argv, -1);
}
void atombuf_replace(t_atombuf **x, void *, t_atom_long argc, const atom *argv)
{
    combine(x, argc, argv, 0);
}

void atombuf_set(t_atombuf *x, t_atom_long start, t_atom_long count)
{
    if (!x)
        return;
    // Both zero means the whole buffer; a count of 0 with another start converts nothing.
    if (start == 0 && count == 0)
        count = x->a_argc;
    if (start < 0)
        start = 0;
    for (t_atom_long i = start; i < start + count && i < x->a_argc; ++i)
        tyx::files::binbuf_setconvert(&x->a_argv[i]);
}

t_atombuf *atombuf_frombinbuf(t_binbuf *b, t_atom_long typeindex, t_atom_long valueoffset,
                              t_atom_long before)
{
    // The caller gives a position in the binbuf and, in before, the number of atoms to leave out
    // of the count: 10 atoms with 4 before it make room for 6.
    t_atom_long n = b ? binbuf_countatoms(b) - before : 0;
    if (n < 0)
        n = 0;
    t_atombuf *x = make(n);
    if (!x)
        return nullptr;
    t_atom_long k = 0;
    atom a;
    while (k < n && !binbuf_getatom(b, &typeindex, &valueoffset, &a))
        x->a_argv[k++] = a;
    // Reading may stop early, so the count is cut to the atoms really stored.
    x->a_argc = k;
    return x;
}

t_atom_long atombuf_gethandle(t_atom_long argc, const atom *argv, t_handle *h, t_atom_long *count,
                              symbol *sym)
{
    if (argc <= 0 || !argv || argv[0].a_type != A_SYM || argv[0].a_w.w_sym != sym)
        return 1;
    t_atom_long n = 0;
    // Takes the unbroken run of integers after the symbol. For "sym 1 2 3.5" n is 2, the rest
    // brings a warning, and the handle holds 8 bytes.
    while (1 + n < argc && argv[1 + n].a_type == A_LONG)
        ++n;
    if (1 + n < argc)
        warn("extra baggage after %s", sym && sym->s_name ? sym->s_name : "");
    // At least 4 bytes, so a message without numbers still yields a handle, with a count of 0.
    t_handle out = sysmem_newhandle(n > 0 ? n * 4 : 4);
    if (!out)
        return -1;
    for (t_atom_long k = 0; k < n; ++k) {
        int32_t v = argv[1 + k].a_w.w_long;
        std::memcpy(*out + 4 * k, &v, 4);
    }
    // The caller owns the handle it receives; without a place to put it, it is freed here and the
    // count is still reported.
    if (h)
        *h = out;
    else
        sysmem_freehandle(out);
    if (count)
        *count = n;
    return 0;
}

t_atom_long atombuf_save(const t_atombuf *x, atom *out, t_atom_long max)
{
    if (!x || !out || max <= 0)
        return 0;
    t_atom_long n = 0;
    char buf[32];
    for (t_atom_long i = 0; i < x->a_argc && n < max; ++i) {
        const atom &a = x->a_argv[i];
        switch (a.a_type) {
        case A_LONG:
        case A_FLOAT:
            out[n++] = a;
            break;
        case A_SYM: {
            const char *name = a.a_w.w_sym ? a.a_w.w_sym->s_name : "";
            std::string esc = tyx::files::atomtext_slash(name);
            // The original symbol is reused when escaping changes nothing.
            atom_setsym(&out[n++], esc == name ? a.a_w.w_sym : gensym(esc.c_str()));
            break;
        }
        case A_SEMI:
            atom_setsym(&out[n++], gensym(";"));
            break;
        case A_COMMA:
            atom_setsym(&out[n++], gensym(","));
            break;
        case A_DOLLAR:
            std::snprintf(buf, sizeof buf, "$%ld", static_cast<long>(a.a_w.w_long));
            atom_setsym(&out[n++], gensym(buf));
            break;
        case A_DOLLSYM: {
            std::string t("$");
            // Only the name is escaped, so the leading dollar sign stays bare.
            t += tyx::files::atomtext_slash(a.a_w.w_sym ? a.a_w.w_sym->s_name : "");
            atom_setsym(&out[n++], gensym(t.c_str()));
            break;
        }
        default:
            break; // nothing is written for an object or another type
        }
    }
    return n;
}

void atombuf_print(const t_atombuf *) {}

} // extern "C"
