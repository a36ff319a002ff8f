// Atom lists from plain arrays, text, buffers of atoms and other objects'
// values, and plain arrays from atom lists.
#include <atomic>
#include <cstring>

#include "kernel/attributes/attr_internal.h"
#include "kernel/objects/hooks.h"
#include "kernel/objects/putback.h"
#include "platform/putback.h"
#include "platform/scratch.h"
#include "tyx/atoms.h"
#include "tyx/lexer.h"
#include "tyx/memory.h"
#include "tyx/symbols.h"

namespace {

// The most atoms a text is parsed into when the array is made to fit.
constexpr t_atom_long kParseMax = 1048576;

// What the file layer registered; the kernel's shut-down puts it back.
struct binbuf_hook {
    std::atomic<binbuf_atoms_reader> reader{nullptr};
};
binbuf_hook s_binbufhook;

// Converts the smaller of the two counts; -1 when the destination is shorter.
template <class F> t_max_err convert_n(t_atom_long dst, t_atom_long src, bool ok, F each)
{
    if (ok && dst > 0 && src > 0) {
        t_atom_long n = dst < src ? dst : src;
        for (t_atom_long i = 0; i < n; ++i)
            each(i);
    }
    return dst < src ? -1 : 0;
}

// The output array by the caller's-array convention, for n atoms: the
// caller's (at most its capacity) or a new one. False when none could be had.
bool output_for(t_atom_long n, t_atom_long *count, atom **atoms)
{
    if (*count > 0 && *atoms) {
        if (n < *count)
            *count = n;
        return true;
    }
    *count = 0;
    *atoms = nullptr;
    if (n <= 0)
        return true;
    *atoms = static_cast<atom *>(sysmem_newptrclear(n * static_cast<t_atom_long>(sizeof(atom))));
    if (!*atoms)
        return false;
    *count = n;
    return true;
}

// Reads at most max atoms of the text into out (null: only counts them).
t_atom_long parse_into(const char *text, t_atom_long max, atom *out)
{
    thread_local tyx::thread_scratch<TYX_LEXER_BUFSIZE> t_buf;
    char *buf = t_buf.get();
    auto len = static_cast<t_atom_long>(std::strlen(text));
    t_atom_long pos = 0, n = 0;
    atom a;
    while (n < max && readatom(buf, &text, &pos, len, &a)) {
        if (out)
            out[n] = a;
        ++n;
    }
    return n;
}

} // namespace

binbuf_atoms_reader binbuf_setatomsreader(binbuf_atoms_reader reader)
{
    return s_binbufhook.reader.exchange(reader, std::memory_order_acq_rel);
}

// ---- plain arrays into atoms

t_max_err atom_setchar_array(t_atom_long count, atom *atoms, t_atom_long n,
                             const unsigned char *vals)
{
    return convert_n(count, n, atoms && vals,
                     [&](t_atom_long i) { atom_setlong(atoms + i, vals[i]); });
}

t_max_err atom_setlong_array(t_atom_long count, atom *atoms, t_atom_long n, const t_atom_long *vals)
{
    return convert_n(count, n, atoms && vals,
                     [&](t_atom_long i) { atom_setlong(atoms + i, vals[i]); });
}

t_max_err atom_setfloat_array(t_atom_long count, atom *atoms, t_atom_long n, const float *vals)
{
    return convert_n(count, n, atoms && vals,
                     [&](t_atom_long i) { atom_setfloat(atoms + i, vals[i]); });
}

t_max_err atom_setdouble_array(t_atom_long count, atom *atoms, t_atom_long n, const double *vals)
{
    return convert_n(count, n, atoms && vals,
                     [&](t_atom_long i) { atom_setfloat(atoms + i, vals[i]); });
}

t_max_err atom_setsym_array(t_atom_long count, atom *atoms, t_atom_long n, symbol *const *vals)
{
    return convert_n(count, n, atoms && vals,
                     [&](t_atom_long i) { atom_setsym(atoms + i, vals[i]); });
}

t_max_err atom_setatom_array(t_atom_long count, atom *atoms, t_atom_long n, const atom *vals)
{
    return convert_n(count, n, atoms && vals, [&](t_atom_long i) { atoms[i] = vals[i]; });
}

t_max_err atom_setobj_array(t_atom_long count, atom *atoms, t_atom_long n, void *const *vals)
{
    return convert_n(count, n, atoms && vals,
                     [&](t_atom_long i) { atom_setobj(atoms + i, vals[i]); });
}

// ---- atoms into plain arrays

t_max_err atom_getchar_array(t_atom_long count, const atom *atoms, t_atom_long n,
                             unsigned char *vals)
{
    return convert_n(n, count, atoms && vals, [&](t_atom_long i) {
        vals[i] = static_cast<unsigned char>(atom_getlong(atoms + i) & 0xFF);
    });
}

t_max_err atom_getlong_array(t_atom_long count, const atom *atoms, t_atom_long n, t_atom_long *vals)
{
    return convert_n(n, count, atoms && vals,
                     [&](t_atom_long i) { vals[i] = atom_getlong(atoms + i); });
}

t_max_err atom_getfloat_array(t_atom_long count, const atom *atoms, t_atom_long n, float *vals)
{
    return convert_n(n, count, atoms && vals,
                     [&](t_atom_long i) { vals[i] = atom_getfloat(atoms + i); });
}

t_max_err atom_getdouble_array(t_atom_long count, const atom *atoms, t_atom_long n, double *vals)
{
    return convert_n(n, count, atoms && vals,
                     [&](t_atom_long i) { vals[i] = atom_getfloat(atoms + i); });
}

t_max_err atom_getsym_array(t_atom_long count, const atom *atoms, t_atom_long n, symbol **vals)
{
    return convert_n(n, count, atoms && vals,
                     [&](t_atom_long i) { vals[i] = atom_getsym(atoms + i); });
}

t_max_err atom_getatom_array(t_atom_long count, const atom *atoms, t_atom_long n, atom *vals)
{
    return convert_n(n, count, atoms && vals, [&](t_atom_long i) { vals[i] = atoms[i]; });
}

t_max_err atom_getobj_array(t_atom_long count, const atom *atoms, t_atom_long n, void **vals)
{
    return convert_n(n, count, atoms && vals,
                     [&](t_atom_long i) { vals[i] = atom_getobj(atoms + i); });
}

// ---- atoms from sources

t_max_err atom_setparse(t_atom_long *count, atom **atoms, const char *text)
{
    if (!count || !atoms)
        return TYX_ERR_INVALID_PTR;
    bool given = *count > 0 && *atoms;
    if (!text || !*text) {
        *count = 0;
        if (!given)
            *atoms = nullptr;
        return 0;
    }
    if (given) {
        *count = parse_into(text, *count, *atoms);
        return 0;
    }
    // A short text is read once, into a small array, and copied; a longer
    // one twice: once to count, once into an array of exactly that size.
    constexpr t_atom_long kShort = kParseMax < 16 ? kParseMax : 16;
    atom shortlist[kShort];
    t_atom_long n = parse_into(text, kShort, shortlist);
    if (n < kShort) {
        if (output_for(n, count, atoms) && *atoms)
            std::memcpy(*atoms, shortlist, static_cast<size_t>(n) * sizeof(atom));
        return 0;
    }
    n = parse_into(text, kParseMax, nullptr);
    if (!output_for(n, count, atoms))
        return 0; // no memory: an empty list
    if (*atoms)
        *count = parse_into(text, n, *atoms);
    return 0;
}

t_max_err atom_setbinbuf(t_atom_long *count, atom **atoms, binbuf *buf)
{
    if (!count || !atoms)
        return TYX_ERR_INVALID_PTR;
    binbuf_atoms_reader reader = s_binbufhook.reader.load(std::memory_order_acquire);
    t_atom_long n = (buf && reader) ? reader(buf, 0, nullptr) : 0;
    if (n <= 0) {
        bool given = *count > 0 && *atoms;
        *count = 0;
        if (!given)
            *atoms = nullptr;
        return 0;
    }
    if (!output_for(n, count, atoms))
        return -1;
    *count = reader(buf, *count, *atoms);
    return 0;
}

t_max_err atom_setattrval(t_atom_long *count, atom **atoms, symbol *attrname, void *source)
{
    if (!count || !atoms)
        return TYX_ERR_INVALID_PTR;
    if (!source) {
        bool given = *count > 0 && *atoms;
        *count = 0;
        if (!given)
            *atoms = nullptr;
        return 0;
    }
    return object_attr_getvalueof(source, attrname, count, atoms);
}

t_max_err atom_setobjval(t_atom_long *count, atom **atoms, void *source)
{
    if (!count || !atoms)
        return TYX_ERR_INVALID_PTR;
    if (!source) {
        bool given = *count > 0 && *atoms;
        *count = 0;
        if (!given)
            *atoms = nullptr;
        return 0;
    }
    return object_getvalueof(source, count, atoms);
}

void atomconvert_putback(void) { tyx::putback(s_binbufhook); }
