// The binbuf object and its storage: growth, insertion with the symbol
// conversions, cursors, deletion and the small queries.
#include "files/text/binbuf_internal.h"

#include <cstring>
#include <mutex>
#include <vector>

#include "files/putback.h"
#include "kernel/atoms/atoms_internal.h"
#include "kernel/console/post_internal.h"
#include "kernel/messages/eval_internal.h"
#include "kernel/objects/hooks.h"
#include "platform/putback.h"
#include "tyx/atoms.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/obex.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

extern "C" {
// Keeps lists of atoms packed in one memory handle: a type byte per atom, a 0 after the last,
// padding up to b_typesize, then the values back to back. The adding functions here meet in
// binbuf_addatoms, which makes room in both areas with one resize. Before that, insert rewrites
// "#" symbols, while set and append rewrite "$", ";", "," and backslash forms. Reading goes
// through binbuf_getatom with two cursors, a type index and a byte offset into the values, that
// must move together. The class is made by the first binbuf_new.
t_atom_long g_binbuf_error = 0;
// Set by binbuf_read: 0 after a text file, 2 after a binary one, 1 when an old-format file was
// refused. A text file that fails to load leaves the earlier value.
char g_binbuf_format = 0;
// The next "$0" number: argpad puts it in slot 0 of the padded arguments and adds one, so padded
// evaluations get 1000, 1001 and so on.
t_atom_long g_tyx_dollzerocount = 1000;
char g_tyx_floatcorrect = 1;
}

namespace {

// The class, made on first use; the file layer's shut-down puts it back.
struct binbuf_class_state {
    mclass *cls = nullptr;
    std::once_flag once{};
};
binbuf_class_state s_binbufs;

void binbuf_free(t_binbuf *x)
{
    if (x && x->b_storage) {
        sysmem_freehandle(x->b_storage);
        x->b_storage = nullptr;
    }
}

// The kernel's view of a buffer: how many atoms it holds (out null), or the
// first capacity of them in order.
t_atom_long read_atoms(void *buf, t_atom_long capacity, atom *out)
{
    auto *x = static_cast<t_binbuf *>(buf);
    if (!out)
        return binbuf_countatoms(x);
    t_atom_long typeindex = 0, valueoffset = 0, n = 0;
    // Stops early at an atom binbuf_getatom refuses, so the result can be below capacity.
    while (n < capacity && binbuf_getatom(x, &typeindex, &valueoffset, out + n) == 0)
        ++n;
    return n;
}

void make_class()
{
    // A failed class_new still uses up the flag: later calls do not retry, and binbuf_new returns
    // null until the state is put back.
    std::call_once(s_binbufs.once, [] {
        mclass *c =
            class_new("binbuf", nullptr, TYX_METHOD(binbuf_free), sizeof(t_binbuf), nullptr, 0);
        if (!c)
            return;
        c->c_tiny = 1;
        class_addmethod(c, TYX_METHOD(binbuf_set), "set", A_GIMME, 0);
        class_addmethod(c, TYX_METHOD(binbuf_append), "append", A_GIMME, 0);
        s_binbufs.cls = c;
        binbuf_setatomsreader(read_atoms);
    });
}

// Only atoms of these types are kept; anything else (the codes of method
// signatures, type 0) would break the type area, whose 0 marks the end.
bool storable(int type) { return type != A_NOTHING && eval_valuesize(type) >= 0; }

// The pointer holds until the next resize, which may move the block; fetch it again after one.
unsigned char *data(t_binbuf *x) { return reinterpret_cast<unsigned char *>(*x->b_storage); }

// Rounds up to a multiple of 4: 5 gives 8, 8 stays 8.
t_atom_long round4(t_atom_long n) { return (n + 3) & ~static_cast<t_atom_long>(3); }

// The value bytes of the atoms before type index i.
t_atom_long value_offset_of(t_binbuf *x, t_atom_long i)
{
    const unsigned char *d = data(x);
    t_atom_long off = 0;
    for (t_atom_long k = 0; k < i; ++k)
        off += eval_valuesize(d[k]);
    return off;
}

// The bytes written for a type must match its eval_valuesize, by which the callers advance. memcpy
// is needed because values are not aligned: a pointer stored after a single long starts 4 bytes
// into the value area.
void write_value(unsigned char *p, const atom &a)
{
    switch (a.a_type) {
    case A_LONG:
    case A_DOLLAR: {
        int32_t v = a.a_w.w_long;
        std::memcpy(p, &v, 4);
        break;
    }
    case A_FLOAT: {
        // Floats are stored widened to an 8-byte double; binbuf_getatom narrows them again.
        double v = a.a_w.w_float;
        std::memcpy(p, &v, 8);
        break;
    }
    case A_SYM:
    case A_DOLLSYM:
        std::memcpy(p, &a.a_w.w_sym, sizeof(void *));
        break;
    case A_OBJ:
        std::memcpy(p, &a.a_w.w_obj, sizeof(void *));
        break;
    default:
        break;
    }
}

// Symbol conversion on insert: "#N" is the "$" argument N, "#N" and a
// non-digit the "$" symbol of the text after "#".
void insert_convert(atom *a)
{
    if (a->a_type != A_SYM || !a->a_w.w_sym)
        return;
    const char *n = a->a_w.w_sym->s_name;
    if (n[0] != '#' || n[1] < '0' || n[1] > '9')
        return;
    // "#3" becomes A_DOLLAR 3 and "#1foo" the A_DOLLSYM "1foo"; "#12", with two digits, stays a
    // plain symbol.
    if (!n[2]) {
        a->a_type = A_DOLLAR;
        a->a_w.w_long = n[1] - '0';
    } else if (n[2] < '0' || n[2] > '9') {
        a->a_type = A_DOLLSYM;
        a->a_w.w_sym = gensym(n + 1);
    }
}

} // namespace

namespace tyx::files {

// Enlarges the handle ahead of need and leaves b_used alone. The room lasts only while atoms are
// added with spare set, since binbuf_addatoms otherwise cuts the handle to the exact size.
void binbuf_presize(t_binbuf *x, t_atom_long bytes)
{
    if (x && x->b_storage && sysmem_handlesize(x->b_storage) < bytes)
        sysmem_resizehandle(x->b_storage, bytes);
}

// Appends the storable atoms and skips the others. With quarter, a type area that must grow gets
// about a quarter extra, so later adds shift the values less often; with spare, a handle larger
// than needed is left as it is. Having nothing to add counts as success. When memory runs out the
// result is -1, and b_count, b_typesize and b_used are unchanged.
t_max_err binbuf_addatoms(t_binbuf *x, t_atom_long n, const atom *av, bool quarter, bool spare)
{
    if (!x || !x->b_storage || n <= 0 || !av)
        return 0;
    t_atom_long keep = 0;
    t_atom_long values = 0;
    for (t_atom_long i = 0; i < n; ++i)
        if (storable(av[i].a_type)) {
            ++keep;
            values += eval_valuesize(av[i].a_type);
        }
    if (!keep)
        return 0;
    // The extra 1 is the closing 0. With 3 atoms held and 1 added, round4(5) asks for 8 type
    // bytes; from a type area of 4, the values then move up by 4.
    t_atom_long needed = round4(x->b_count + keep + 1);
    t_atom_long growth = 0;
    if (x->b_typesize < needed) {
        // For a need of 40 the quarter is 10, cut to 8 to keep the multiple of 4, which makes 48.
        t_atom_long size =
            quarter ? needed + ((needed / 4) & ~static_cast<t_atom_long>(3)) : needed;
        growth = size - x->b_typesize;
    }
    t_atom_long used = x->b_used + growth + values;
    t_atom_long have = sysmem_handlesize(x->b_storage);
    // Without spare, a difference in either direction resizes, so the handle ends up exactly as
    // long as its contents.
    bool resize = spare ? used >= have : used != have;
    if (resize && sysmem_resizehandle(x->b_storage, used) != 0) {
        warn("couldn't grow binbuf to %ld", static_cast<long>(used));
        g_binbuf_error = 1;
        return -1;
    }
    // Fetched only now, because the resize may have moved the block.
    unsigned char *d = data(x);
    if (growth) {
        // The old values must slide up before new type bytes are written, which would otherwise
        // land on them. Source and target can overlap, hence memmove.
        std::memmove(d + x->b_typesize + growth, d + x->b_typesize,
                     static_cast<size_t>(x->b_used - x->b_typesize));
        x->b_typesize += growth;
    }
    t_atom_long t = x->b_count;
    unsigned char *v = d + x->b_used + growth;
    for (t_atom_long i = 0; i < n; ++i) {
        if (!storable(av[i].a_type))
            continue;
        d[t++] = static_cast<unsigned char>(av[i].a_type);
        write_value(v, av[i]);
        v += eval_valuesize(av[i].a_type);
    }
    x->b_count = t;
    x->b_used = used;
    // This byte was counted in needed, so the closing 0 cannot fall on the first value.
    d[t] = 0;
    return 0;
}

// Converts one symbol of set or append text in place: "$3" becomes A_DOLLAR 3, "$1x" the A_DOLLSYM
// "1x", and "$0" is left alone. These tests run while backslashes are still present, so an escaped
// "\;" passes them by and ends as the plain symbol ";".
void binbuf_setconvert(atom *a)
{
    if (a->a_type != A_SYM || !a->a_w.w_sym)
        return;
    const char *n = a->a_w.w_sym->s_name;
    if (n[0] == ';') {
        a->a_type = A_SEMI;
        a->a_w.w_long = 0;
        return;
    }
    if (n[0] == ',') {
        a->a_type = A_COMMA;
        a->a_w.w_long = 0;
        return;
    }
    if (n[0] == '$' && n[1] >= '1' && n[1] <= '9') {
        if (!n[2]) {
            a->a_type = A_DOLLAR;
            a->a_w.w_long = n[1] - '0';
            return;
        }
        if (n[2] < '1' || n[2] > '9') {
            a->a_type = A_DOLLSYM;
            a->a_w.w_sym = gensym(n + 1);
            n = a->a_w.w_sym->s_name;
        }
    }
    if (!std::strchr(n, '\\'))
        return;
    // A backslash goes and the character after it stays, so "a\,b" gives "a,b" and a doubled
    // backslash gives one. A single one at the very end is dropped.
    std::string out;
    for (const char *p = n; *p; ++p) {
        if (*p == '\\') {
            if (!p[1])
                break;
            ++p;
        }
        out += *p;
    }
    a->a_w.w_sym = gensym(out.c_str());
}

// Appends after the n atoms already in av and returns the new total, stopping at most with the
// remaining arguments unread. The caller must pass exactly the types fetched here, a double for
// "f" for instance. An unknown letter takes no argument.
t_atom_long atoms_from_types(atom *av, t_atom_long n, t_atom_long most, const char *types,
                             va_list ap)
{
    for (const char *p = types; p && *p && n < most; ++p) {
        switch (*p) {
        case 'l':
            atom_setlong(&av[n++], va_arg(ap, t_atom_long));
            break;
        case 'f':
            atom_setfloat(&av[n++], va_arg(ap, double));
            break;
        case 's':
            atom_setsym(&av[n++], va_arg(ap, symbol *));
            break;
        case 'o':
            atom_setobj(&av[n++], va_arg(ap, void *));
            break;
        default:
            break;
        }
    }
    return n;
}

} // namespace tyx::files

using namespace tyx::files;

extern "C" {

t_binbuf *binbuf_new(void)
{
    make_class();
    if (!s_binbufs.cls)
        return nullptr;
    auto *x = static_cast<t_binbuf *>(object_alloc(s_binbufs.cls));
    if (!x)
        return nullptr;
    // Four zero bytes are the empty form: room for three types and the closing 0 before the type
    // area has to grow.
    x->b_storage = sysmem_newhandleclear(4);
    if (!x->b_storage) {
        freeobject(x);
        return nullptr;
    }
    x->b_typesize = 4;
    x->b_count = 0;
    x->b_used = 4;
    return x;
}

// Empties the binbuf but keeps the handle at its size; binbuf_clear also cuts it back to 4 bytes.
void binbuf_zero(t_binbuf *x)
{
    if (!x || !x->b_storage)
        return;
    x->b_count = 0;
    x->b_typesize = 4;
    x->b_used = 4;
    data(x)[0] = 0;
}

void binbuf_clear(t_binbuf *x)
{
    if (!x || !x->b_storage)
        return;
    sysmem_resizehandle(x->b_storage, 4);
    binbuf_zero(x);
}

// Adds one message and ends it with a semicolon. The conversion rewrites the caller's argv, and
// atoms beyond kBinbufBatch are dropped with a warning. An empty message adds nothing, not even
// the semicolon.
t_max_err binbuf_insert(t_binbuf *x, void *, t_atom_long argc, atom *argv)
{
    if (!x || argc <= 0 || !argv)
        return 0;
    if (argc > kBinbufBatch) {
        warn("message too long");
        argc = kBinbufBatch;
    }
    for (t_atom_long i = 0; i < argc; ++i)
        insert_convert(&argv[i]);
    // The message and its semicolon go in as one growth step.
    std::vector<atom> line(argv, argv + argc);
    line.push_back(atom{});
    line.back().a_type = A_SEMI;
    return binbuf_addatoms(x, argc + 1, line.data(), true, false);
}

// Replaces the contents, with no semicolon added. A negative count or a null list counts as empty
// and leaves an empty binbuf.
void binbuf_set(t_binbuf *x, symbol *, int16_t argc, atom *argv)
{
    if (!x)
        return;
    if (argc < 0 || !argv)
        argc = 0;
    for (int i = 0; i < argc; ++i)
        binbuf_setconvert(&argv[i]);
    binbuf_clear(x);
    binbuf_addatoms(x, argc, argv, false, false);
}

// Unlike binbuf_insert, adds no semicolon, so a message stays open until a ";" symbol arrives. The
// caller's argv is rewritten here too.
void binbuf_append(t_binbuf *x, symbol *, int16_t argc, atom *argv)
{
    if (!x || argc <= 0 || !argv)
        return;
    for (int i = 0; i < argc; ++i)
        binbuf_setconvert(&argv[i]);
    binbuf_addatoms(x, argc, argv, true, false);
}

// The symbol takes the same conversions as appended text: ";" adds a separator, not a symbol.
void binbuf_addsym(t_binbuf *x, symbol *s)
{
    atom a;
    atom_setsym(&a, s);
    binbuf_append(x, nullptr, 1, &a);
}

// Writes "tyx v2 ;", an opening that binbuf_chkload accepts by its first symbol.
void binbuf_version(t_binbuf *x)
{
    atom av[2];
    atom_setsym(&av[0], gensym("tyx"));
    atom_setsym(&av[1], gensym("v2"));
    binbuf_insert(x, nullptr, 2, av);
}

t_atom_long binbuf_countatoms(t_binbuf *x) { return x ? x->b_count : 0; }

// Adds 32-bit values as longs, with n cut to the whole values the handle holds. 300 values go in
// as 128, 128 and 44; if a batch fails, the earlier ones stay.
void binbuf_inshandle(t_binbuf *x, t_handle h, t_atom_long n)
{
    if (!x || !h || !*h || n <= 0)
        return;
    t_atom_long have = sysmem_handlesize(h) / 4;
    if (n > have)
        n = have;
    atom batch[128];
    for (t_atom_long i = 0; i < n;) {
        t_atom_long k = 0;
        for (; k < 128 && i < n; ++k, ++i) {
            int32_t v;
            std::memcpy(&v, *h + 4 * i, 4);
            atom_setlong(&batch[k], v);
        }
        if (binbuf_addatoms(x, k, batch, true, false))
            return;
    }
}

// Reads the atom at the cursors and moves both past it: after a long at (0, 0) they are (1, 4). At
// the end, or at a damaged entry, it returns 1 with the atom zeroed and the cursors where they
// were.
int16_t binbuf_getatom(t_binbuf *x, t_atom_long *typeindex, t_atom_long *valueoffset, atom *a)
{
    if (!a)
        return 1;
    *a = atom{};
    if (!x || !x->b_storage || !typeindex || !valueoffset)
        return 1;
    t_atom_long i = *typeindex, v = *valueoffset;
    if (i < 0 || i >= x->b_count)
        return 1;
    const unsigned char *d = data(x);
    int type = d[i];
    t_atom_long vs = eval_valuesize(type);
    // The offset counts from the value area, not the block, so cursors stay good when an add in
    // between enlarges the type area.
    t_atom_long base = x->b_typesize + v;
    if (type == A_NOTHING || vs < 0 || v < 0 || base + vs > x->b_used)
        return 1;
    a->a_type = static_cast<int16_t>(type);
    switch (type) {
    case A_LONG:
    case A_DOLLAR: {
        int32_t w;
        std::memcpy(&w, d + base, 4);
        a->a_w.w_long = w;
        break;
    }
    case A_FLOAT: {
        double w;
        std::memcpy(&w, d + base, 8);
        a->a_w.w_float = static_cast<float>(w);
        break;
    }
    case A_SYM:
    case A_DOLLSYM:
        std::memcpy(&a->a_w.w_sym, d + base, sizeof(void *));
        break;
    case A_OBJ:
        std::memcpy(&a->a_w.w_obj, d + base, sizeof(void *));
        break;
    default:
        break;
    }
    *typeindex = i + 1;
    *valueoffset = v + vs;
    return 0;
}

// An atom of another type also returns 1, but the cursors have then moved past it; a caller that
// wants to try again must keep its own copy of them.
int16_t binbuf_getlong(t_binbuf *x, t_atom_long *typeindex, t_atom_long *valueoffset,
                       t_atom_long *v)
{
    atom a;
    if (binbuf_getatom(x, typeindex, valueoffset, &a) || a.a_type != A_LONG)
        return 1;
    if (v)
        *v = a.a_w.w_long;
    return 0;
}

int16_t binbuf_getsemi(t_binbuf *x, t_atom_long *typeindex, t_atom_long *valueoffset)
{
    atom a;
    if (binbuf_getatom(x, typeindex, valueoffset, &a))
        return 1;
    return a.a_type == A_SEMI ? 0 : 1;
}

// With an empty binbuf the atom comes back zeroed, which makes the symbol tests in binbuf_issym
// and binbuf_misc fail.
void binbuf_firstatom(t_binbuf *x, atom *a)
{
    t_atom_long i = 0, v = 0;
    binbuf_getatom(x, &i, &v, a);
}

t_atom_long binbuf_issym(t_binbuf *x, symbol *s)
{
    if (!x)
        return 0;
    atom a;
    binbuf_firstatom(x, &a);
    return a.a_type == A_SYM && a.a_w.w_sym == s;
}

// Returns two flags added together: 1 when the first symbol is "patcher" or "p", 2 when a
// semicolon or comma occurs. "p ;" gives 3.
t_atom_long binbuf_misc(t_binbuf *x)
{
    if (!x)
        return 0;
    t_atom_long r = 0;
    atom a;
    binbuf_firstatom(x, &a);
    if (a.a_type == A_SYM && (a.a_w.w_sym == gensym("patcher") || a.a_w.w_sym == gensym("p")))
        r |= 1;
    const unsigned char *d = data(x);
    for (t_atom_long i = 0; i < x->b_count; ++i)
        if (d[i] == A_SEMI || d[i] == A_COMMA) {
            r |= 2;
            break;
        }
    return r;
}

// Returns 0 with a new handle that the caller must free. On 1, h and count are not written.
int16_t binbuf_gethandle(t_binbuf *x, t_handle *h, t_atom_long *count, symbol *sym)
{
    if (!x || !h || !count || !binbuf_issym(x, sym))
        return 1;
    // The cursors start just past the leading symbol that binbuf_issym has checked.
    t_atom_long i = 1, v = eval_valuesize(A_SYM);
    t_atom_long n = 0;
    const unsigned char *d = data(x);
    while (i + n < x->b_count && d[i + n] == A_LONG)
        ++n;
    // The semicolon from binbuf_insert is enough to cause this warning; the longs before it are
    // still returned.
    if (i + n < x->b_count)
        warn("extra baggage after table");
    // With no longs the handle still gets 4 bytes, and the count of 0 tells that they hold
    // nothing.
    t_handle out = sysmem_newhandle(n * 4 > 0 ? n * 4 : 4);
    if (!out) {
        debug_printf("%s", "no space for table");
        return 1;
    }
    for (t_atom_long k = 0; k < n; ++k) {
        t_atom_long val = 0;
        binbuf_getlong(x, &i, &v, &val);
        int32_t w = val;
        std::memcpy(*out + 4 * k, &w, 4);
    }
    *h = out;
    *count = n;
    return 0;
}

// Removes the atoms from firsttype up to, but not including, endtype. Indices out of range are
// clipped, and an empty range changes nothing.
void binbuf_delete(t_binbuf *x, t_atom_long firsttype, t_atom_long endtype, t_atom_long,
                   t_atom_long)
{
    if (!x || !x->b_storage)
        return;
    // The value offsets follow from the type indices; cursors that do not
    // match each other cannot then tear the storage apart.
    if (firsttype < 0)
        firsttype = 0;
    if (endtype > x->b_count)
        endtype = x->b_count;
    if (firsttype >= endtype)
        return;
    // Both offsets are summed from the type bytes, so they must be taken before those bytes move.
    t_atom_long fval = value_offset_of(x, firsttype);
    t_atom_long eval = value_offset_of(x, endtype);
    t_atom_long removed = endtype - firsttype;
    // Rounded down to even, the shrink never exceeds the types removed, so the rest and their
    // closing 0 still fit. Cutting 2 of 3 longs takes a type area of 4 to 2, with 1 type left.
    t_atom_long shrink = removed & ~static_cast<t_atom_long>(1);
    t_atom_long values = x->b_used - x->b_typesize;
    unsigned char *d = data(x);
    std::memmove(d + firsttype, d + endtype, static_cast<size_t>(x->b_count - endtype));
    x->b_count -= removed;
    t_atom_long newtype = x->b_typesize - shrink;
    // Values before the cut move down by the shrink, those after it by the
    // shrink and the removed bytes.
    std::memmove(d + newtype, d + x->b_typesize, static_cast<size_t>(fval));
    // Must come after the move above: its target may cover values before the cut that would not
    // have been moved yet.
    std::memmove(d + newtype + fval, d + x->b_typesize + eval, static_cast<size_t>(values - eval));
    x->b_typesize = newtype;
    x->b_used = newtype + values - (eval - fval);
    if (x->b_used < 4)
        x->b_used = 4;
    d[x->b_count] = 0;
    sysmem_resizehandle(x->b_storage, x->b_used);
}

// Copies from the cursors to the end into a new binbuf the caller owns. The cursors are passed by
// value and so do not move for the caller; a null x gives an empty binbuf.
t_binbuf *binbuf_copyfrom(t_binbuf *x, t_atom_long typeindex, t_atom_long valueoffset)
{
    t_binbuf *y = binbuf_new();
    if (!y || !x)
        return y;
    atom batch[256];
    t_atom_long n = 0;
    atom a;
    while (!binbuf_getatom(x, &typeindex, &valueoffset, &a)) {
        batch[n++] = a;
        if (n == 256) {
            binbuf_addatoms(y, n, batch, true, false);
            n = 0;
        }
    }
    binbuf_addatoms(y, n, batch, true, false);
    return y;
}

void binbuf_print(t_binbuf *x)
{
    post("prbuf:");
    if (!x)
        return;
    t_atom_long i = 0, v = 0, k = 0;
    char line[TYX_POST_BUFSIZE] = "";
    atom a;
    while (!binbuf_getatom(x, &i, &v, &a)) {
        appendatom_bounded(&a, line, sizeof line);
        // Ten atoms print as a line of eight and, after the loop, a line of two.
        if (++k % 8 == 0) {
            post("%s", line);
            line[0] = '\0';
        }
    }
    if (line[0])
        post("%s", line);
}

// Builds at most 32 atoms, ignoring further letters, and inserts them as one message with its
// semicolon.
t_max_err binbuf_valistinsert(t_binbuf *x, const char *fmt, va_list ap)
{
    if (!x || !fmt)
        return -1;
    atom av[32];
    t_atom_long n = atoms_from_types(av, 0, 32, fmt, ap);
    return binbuf_insert(x, nullptr, n, av);
}

t_max_err binbuf_vinsert(t_binbuf *x, const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    t_max_err r = binbuf_valistinsert(x, fmt, ap);
    va_end(ap);
    return r;
}

} // extern "C"

// The values repeat the initializers of these globals and must change together with them.
void binbuf_putback()
{
    g_binbuf_error = 0;
    g_binbuf_format = 0;
    g_tyx_dollzerocount = 1000;
    g_tyx_floatcorrect = 1;
    tyx::putback(s_binbufs);
}
