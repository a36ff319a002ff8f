// Building atom lists from a format of letters and the arguments after it,
// and reading atom lists into pointers by the same letters.
#include <cstdarg>
#include <cstring>

#include "kernel/attributes/attr_internal.h"
#include "tyx/atoms.h"
#include "tyx/memory.h"
#include "tyx/symbols.h"

namespace {

// The work array when the result is made to fit.
constexpr t_atom_long kWork = 2048;

symbol *text_symbol(const char *s) { return gensym(s ? s : "<NULL>"); }

// Fills a list from the format; out has room for cap atoms. The count made.
t_atom_long build(atom *out, t_atom_long cap, const char *fmt, va_list args)
{
    t_atom_long n = 0;
    auto room = [&] { return cap - n; };
    // A letter that gives several atoms writes straight into what is left of
    // the output, by the caller's-array convention, cut to the room.
    auto many = [&](auto source) {
        t_atom_long c = room();
        atom *at = out + n;
        atom *p = at;
        source(&c, &p);
        if (p != at) { // a source that made its own array regardless
            if (p) {
                t_atom_long k = c < room() ? c : room();
                if (k > 0)
                    std::memcpy(at, p, static_cast<size_t>(k) * sizeof(atom));
                sysmem_freeptr(p);
                c = k;
            } else {
                c = 0;
            }
        }
        if (c > 0)
            n += c < room() ? c : room();
    };
    auto cut = [&](t_atom_long c) { return c < 0 ? 0 : (c < room() ? c : room()); };

    for (const char *f = fmt; *f && n < cap; ++f) {
        switch (*f) {
        case 'c':
        case 'l':
            atom_setlong(out + n++, va_arg(args, int));
            break;
        case 'f':
        case 'd':
            atom_setfloat(out + n++, va_arg(args, double));
            break;
        case 's':
            atom_setsym(out + n++, va_arg(args, symbol *));
            break;
        case 'o':
            atom_setobj(out + n++, va_arg(args, void *));
            break;
        case 'a': {
            const atom *a = va_arg(args, const atom *);
            if (a)
                out[n++] = *a;
            else
                atom_setlong(out + n++, 0);
            break;
        }
        case 'z':
            atom_setsym(out + n++, text_symbol(va_arg(args, const char *)));
            break;
        case '@': {
            symbol *name = va_arg(args, symbol *);
            void *source = va_arg(args, void *);
            many([&](t_atom_long *c, atom **p) { atom_setattrval(c, p, name, source); });
            break;
        }
        case 'v': {
            void *source = va_arg(args, void *);
            many([&](t_atom_long *c, atom **p) { atom_setobjval(c, p, source); });
            break;
        }
        case 'b': {
            auto *buf = va_arg(args, binbuf *);
            many([&](t_atom_long *c, atom **p) { atom_setbinbuf(c, p, buf); });
            break;
        }
        case 'p': {
            const char *text = va_arg(args, const char *);
            many([&](t_atom_long *c, atom **p) { atom_setparse(c, p, text); });
            break;
        }
        case 'C': {
            t_atom_long c = va_arg(args, int);
            auto *v = va_arg(args, const unsigned char *);
            c = cut(c);
            atom_setchar_array(c, out + n, c, v);
            n += v ? c : 0;
            break;
        }
        case 'L': {
            t_atom_long c = va_arg(args, int);
            auto *v = va_arg(args, const t_atom_long *);
            c = cut(c);
            atom_setlong_array(c, out + n, c, v);
            n += v ? c : 0;
            break;
        }
        case 'F': {
            t_atom_long c = va_arg(args, int);
            auto *v = va_arg(args, const float *);
            c = cut(c);
            atom_setfloat_array(c, out + n, c, v);
            n += v ? c : 0;
            break;
        }
        case 'D': {
            t_atom_long c = va_arg(args, int);
            auto *v = va_arg(args, const double *);
            c = cut(c);
            atom_setdouble_array(c, out + n, c, v);
            n += v ? c : 0;
            break;
        }
        case 'S': {
            t_atom_long c = va_arg(args, int);
            auto *v = va_arg(args, symbol *const *);
            c = cut(c);
            atom_setsym_array(c, out + n, c, v);
            n += v ? c : 0;
            break;
        }
        case 'O': {
            t_atom_long c = va_arg(args, int);
            auto *v = va_arg(args, void *const *);
            c = cut(c);
            atom_setobj_array(c, out + n, c, v);
            n += v ? c : 0;
            break;
        }
        case 'A': {
            t_atom_long c = va_arg(args, int);
            auto *v = va_arg(args, const atom *);
            c = cut(c);
            atom_setatom_array(c, out + n, c, v);
            n += v ? c : 0;
            break;
        }
        case 'Z': {
            t_atom_long c = cut(va_arg(args, int));
            auto *v = va_arg(args, const char *const *);
            for (t_atom_long i = 0; i < c; ++i)
                atom_setsym(out + n++, text_symbol(v ? v[i] : nullptr));
            break;
        }
        default:
            break; // not a letter of the format: no argument taken
        }
    }
    return n;
}

} // namespace

t_max_err atom_setformat_va(t_atom_long *count, atom **atoms, const char *fmt, va_list args)
{
    if (!count || !atoms)
        return TYX_ERR_INVALID_PTR;
    if (!fmt)
        fmt = "";
    va_list ap;
    va_copy(ap, args);
    if (*count > 0 && *atoms) {
        *count = build(*atoms, *count, fmt, ap);
        va_end(ap);
        return 0;
    }
    atom work[kWork];
    t_atom_long n = build(work, kWork, fmt, ap);
    va_end(ap);
    *count = 0;
    *atoms = nullptr;
    if (n == 0)
        return 0;
    auto *block = static_cast<atom *>(sysmem_newptr(n * static_cast<t_atom_long>(sizeof(atom))));
    if (!block)
        return TYX_ERR_OUT_OF_MEMORY;
    std::memcpy(block, work, static_cast<size_t>(n) * sizeof(atom));
    *atoms = block;
    *count = n;
    return 0;
}

t_max_err atom_setformat(t_atom_long *count, atom **atoms, const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    t_max_err err = atom_setformat_va(count, atoms, fmt, ap);
    va_end(ap);
    return err;
}

t_max_err atom_getformat_va(t_atom_long count, const atom *atoms, const char *fmt, va_list args)
{
    if (!atoms || !fmt || count <= 0)
        return 0;
    va_list ap;
    va_copy(ap, args);
    t_atom_long i = 0;
    auto left = [&] { return count - i; };
    auto cut = [&](t_atom_long c) { return c < 0 ? 0 : (c < left() ? c : left()); };
    for (const char *f = fmt; *f && i < count; ++f) {
        const atom *a = atoms + i;
        switch (*f) {
        case 'c':
            if (auto *p = va_arg(ap, char *))
                *p = static_cast<char>(atom_getlong(a) & 0xFF);
            ++i;
            break;
        case 'l':
            if (auto *p = va_arg(ap, t_atom_long *))
                *p = atom_getlong(a);
            ++i;
            break;
        case 'f':
            if (auto *p = va_arg(ap, float *))
                *p = atom_getfloat(a);
            ++i;
            break;
        case 'd':
            if (auto *p = va_arg(ap, double *))
                *p = atom_getfloat(a);
            ++i;
            break;
        case 's':
            if (auto *p = va_arg(ap, symbol **))
                *p = atom_getsym(a);
            ++i;
            break;
        case 'o':
            if (auto *p = va_arg(ap, void **))
                *p = atom_getobj(a);
            ++i;
            break;
        case 'a':
            if (auto *p = va_arg(ap, atom *))
                *p = *a;
            ++i;
            break;
        case 'z':
            if (auto *p = va_arg(ap, const char **)) {
                symbol *s = atom_getsym(a);
                *p = s ? s->s_name : "";
            }
            ++i;
            break;
        case 'C': {
            t_atom_long c = cut(va_arg(ap, int));
            atom_getchar_array(c, a, c, va_arg(ap, unsigned char *));
            i += c;
            break;
        }
        case 'L': {
            t_atom_long c = cut(va_arg(ap, int));
            atom_getlong_array(c, a, c, va_arg(ap, t_atom_long *));
            i += c;
            break;
        }
        case 'F': {
            t_atom_long c = cut(va_arg(ap, int));
            atom_getfloat_array(c, a, c, va_arg(ap, float *));
            i += c;
            break;
        }
        case 'D': {
            t_atom_long c = cut(va_arg(ap, int));
            atom_getdouble_array(c, a, c, va_arg(ap, double *));
            i += c;
            break;
        }
        case 'S': {
            t_atom_long c = cut(va_arg(ap, int));
            atom_getsym_array(c, a, c, va_arg(ap, symbol **));
            i += c;
            break;
        }
        case 'O': {
            t_atom_long c = cut(va_arg(ap, int));
            atom_getobj_array(c, a, c, va_arg(ap, void **));
            i += c;
            break;
        }
        case 'A': {
            t_atom_long c = cut(va_arg(ap, int));
            atom_getatom_array(c, a, c, va_arg(ap, atom *));
            i += c;
            break;
        }
        case 'Z': {
            t_atom_long c = cut(va_arg(ap, int));
            auto *v = va_arg(ap, const char **);
            for (t_atom_long k = 0; k < c; ++k)
                if (v) {
                    symbol *s = atom_getsym(a + k);
                    v[k] = s ? s->s_name : "";
                }
            i += c;
            break;
        }
        default:
            break;
        }
    }
    va_end(ap);
    return 0;
}

t_max_err atom_getformat(t_atom_long count, const atom *atoms, const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    t_max_err err = atom_getformat_va(count, atoms, fmt, ap);
    va_end(ap);
    return err;
}
