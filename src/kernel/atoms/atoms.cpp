// Atoms: setters, getters with conversion, argument getters, object kinds,
// result arrays, comparison and argument replacement.
#include "tyx/atoms.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "kernel/atoms/atoms_internal.h"
#include "kernel/atoms/numconvert.h"
#include "kernel/atoms/numtext.h"
#include "kernel/console/post_internal.h"
#include "kernel/symbols/symbols_internal.h"
#include "platform/scratch.h"
#include "tyx/classes.h"
#include "tyx/obex.h"
#include "tyx/stringobject.h"
#include "tyx/memory.h"
#include "tyx/post.h"
#include "tyx/strutil.h"
#include "tyx/symbols.h"

namespace {

// ps_ may be null, and the symbol is then looked up by name.
symbol *empty_symbol() { return ps_ ? ps_ : gensym(""); }

using tyx::numbers::float_to_long;

// The number a symbol atom's text reads as; 0, with a warning, when the text
// is no number.
template <typename T> T symbol_number(const atom *a, T (*read)(const char *, const char **))
{
    const char *name = (a->a_w.w_sym && a->a_w.w_sym->s_name) ? a->a_w.w_sym->s_name : "";
    const char *end;
    T v = read(name, &end);
    // The text is refused only when nothing at all was read from it; what follows a number is not
    // checked here.
    if (end == name) {
        warn("%s: bad number", name);
        return 0;
    }
    return v;
}

// The magic field is read through the pointer, so x must be null or point to readable memory of at
// least an object's size.
bool is_valid_object(const void *x)
{
    return x && static_cast<const object *>(x)->o_magic == TYX_OBJECT_MAGIC;
}

bool object_atom_of_class(const atom *a, symbol *name)
{
    // The magic is tested before the class is compared, so a pointer to something that is no
    // object gives false here instead of reaching the class lookup.
    if (!a || a->a_type != A_OBJ || !is_valid_object(a->a_w.w_obj))
        return false;
    return name && object_classname_compare(a->a_w.w_obj, name);
}

// The text of a string object (null when it holds none).
const char *string_object_text(void *string)
{
    return string_getptr(static_cast<t_string *>(string));
}

} // namespace

extern "C" {

t_max_err atom_setlong(atom *a, t_atom_long v)
{
    if (!a)
        return TYX_ERR_INVALID_PTR;
    a->a_type = A_LONG;
    a->a_w.w_long = v;
    return TYX_ERR_NONE;
}

t_max_err atom_setfloat(atom *a, double v)
{
    if (!a)
        return TYX_ERR_INVALID_PTR;
    a->a_type = A_FLOAT;
    // Atoms hold single precision, so a double is rounded: 16777217.0 is stored as 16777216.
    a->a_w.w_float = static_cast<float>(v);
    return TYX_ERR_NONE;
}

t_max_err atom_setsym(atom *a, symbol *s)
{
    if (!a)
        return TYX_ERR_INVALID_PTR;
    a->a_type = A_SYM;
    a->a_w.w_sym = s;
    return TYX_ERR_NONE;
}

// Only the pointer is stored. The object is not checked, and whatever the atom held before is
// overwritten without being freed, so a caller that owns the old object must release it.
t_max_err atom_setobj(atom *a, void *o)
{
    if (!a)
        return TYX_ERR_INVALID_PTR;
    a->a_type = A_OBJ;
    a->a_w.w_obj = static_cast<object *>(o);
    return TYX_ERR_NONE;
}

t_atom_long atom_gettype(const atom *a)
{
    return a ? a->a_type : static_cast<t_atom_long>(A_NOTHING);
}

// A symbol is converted by parsing its name, with a console warning if that fails. Use atom_toint
// where a symbol should quietly count as 0.
t_atom_long atom_getlong(const atom *a)
{
    if (!a)
        return 0;
    switch (a->a_type) {
    case A_LONG:
        return a->a_w.w_long;
    case A_FLOAT:
        return float_to_long(a->a_w.w_float);
    case A_SYM:
        return symbol_number(a, numtext_long);
    default:
        return 0;
    }
}

t_atom_float atom_getfloat(const atom *a)
{
    if (!a)
        return 0;
    switch (a->a_type) {
    case A_LONG:
        return static_cast<t_atom_float>(a->a_w.w_long);
    case A_FLOAT:
        return a->a_w.w_float;
    case A_SYM:
        return symbol_number(a, numtext_float);
    default:
        return 0;
    }
}

// Nothing is converted: a number, an object or a null atom gives the empty symbol, so callers can
// read the name of the result without testing for null.
symbol *atom_getsym(const atom *a)
{
    if (a && a->a_type == A_SYM && a->a_w.w_sym)
        return a->a_w.w_sym;
    return empty_symbol();
}

void *atom_getobj(const atom *a) { return (a && a->a_type == A_OBJ) ? a->a_w.w_obj : nullptr; }

// A long is taken as a value from 0 to 255 already, a float as a fraction of 255. The long 1 stays
// 1, the float 1.0 gives 255, and 0.5 gives 127.5, truncated to 127.
t_atom_long atom_getcharfix(const atom *a)
{
    if (!a)
        return 0;
    double v;
    if (a->a_type == A_LONG)
        v = a->a_w.w_long;
    else if (a->a_type == A_FLOAT)
        v = std::trunc(static_cast<double>(a->a_w.w_float) * 255.0);
    else
        return 0;
    // NaN and values out of range must be gone before the cast below, since converting them to an
    // integer type may be undefined. Infinity ends up as 255.
    if (std::isnan(v) || v < 0)
        return 0;
    if (v > 255)
        return 255;
    return static_cast<t_atom_long>(v);
}

// Unlike atom_getlong, this does not parse symbols: they give 0 without a warning.
t_atom_long atom_toint(const atom *a)
{
    if (!a)
        return 0;
    if (a->a_type == A_LONG)
        return a->a_w.w_long;
    if (a->a_type == A_FLOAT)
        return float_to_long(a->a_w.w_float);
    return 0;
}

double atom_tofloat(const atom *a)
{
    if (!a)
        return 0;
    if (a->a_type == A_LONG)
        return a->a_w.w_long;
    if (a->a_type == A_FLOAT)
        return a->a_w.w_float;
    return 0;
}

// A negative index is refused like one past the end.
#define ARG_CHECK(out, index, count, av)                                                           \
    if (!(out) || (count) <= 0 || (index) < 0 || (index) >= (count) || !(av))                      \
        return TYX_ERR_GENERIC;

// On an error out is left untouched, so a default the caller put there survives a missing
// argument. The same holds for the three getters below. An argument of another type is no error:
// it goes through atom_getlong's conversion, which may give 0.
t_max_err atom_arg_getlong(t_atom_long *out, t_atom_long index, t_atom_long count, const atom *av)
{
    ARG_CHECK(out, index, count, av)
    *out = atom_getlong(av + index);
    return TYX_ERR_NONE;
}

t_max_err atom_arg_getfloat(float *out, t_atom_long index, t_atom_long count, const atom *av)
{
    ARG_CHECK(out, index, count, av)
    *out = atom_getfloat(av + index);
    return TYX_ERR_NONE;
}

t_max_err atom_arg_getdouble(double *out, t_atom_long index, t_atom_long count, const atom *av)
{
    ARG_CHECK(out, index, count, av)
    *out = atom_getfloat(av + index);
    return TYX_ERR_NONE;
}

// An argument that is no symbol still succeeds and yields the empty symbol, so the return value
// does not tell the caller that the type was wrong.
t_max_err atom_arg_getsym(symbol **out, t_atom_long index, t_atom_long count, const atom *av)
{
    ARG_CHECK(out, index, count, av)
    *out = atom_getsym(av + index);
    return TYX_ERR_NONE;
}

#undef ARG_CHECK

t_atom_long atomisstring(const atom *a) { return object_atom_of_class(a, TYX_SYM("string")); }

t_atom_long atomisatomarray(const atom *a) { return object_atom_of_class(a, TYX_SYM("atomarray")); }

t_atom_long atomisdictionary(const atom *a)
{
    return object_atom_of_class(a, TYX_SYM("dictionary"));
}

t_max_err atom_alloc(t_atom_long *count, atom **av, char *allocated)
{
    if (!count || !av)
        return TYX_ERR_GENERIC;
    // An array the caller already has is used as it is, with its count unchanged. Otherwise one
    // zeroed atom is allocated, and the allocated flag tells the caller that there is a block to
    // free.
    if (*count && *av) {
        if (allocated)
            *allocated = 0;
        return TYX_ERR_NONE;
    }
    atom *a = static_cast<atom *>(sysmem_newptrclear(static_cast<t_atom_long>(sizeof(atom))));
    if (!a) {
        *count = 0;
        return TYX_ERR_OUT_OF_MEMORY;
    }
    *av = a;
    *count = 1;
    if (allocated)
        *allocated = 1;
    return TYX_ERR_NONE;
}

t_max_err atom_alloc_array(t_atom_long n, t_atom_long *count, atom **av, char *allocated)
{
    if (!count || !av)
        return TYX_ERR_GENERIC;
    if (*count && *av) {
        if (allocated)
            *allocated = 0;
        // A larger array is accepted, but count drops to n on return: an array of 8 asked for 3
        // reports 3. The caller must remember the real capacity itself.
        if (*count < n)
            return TYX_ERR_GENERIC;
    } else {
        // A request for no atoms still allocates one, so success always gives a usable pointer,
        // while the count reported is 0.
        t_atom_long want = n > 0 ? n : 1;
        // Dividing the limit instead of multiplying want keeps the test itself from overflowing.
        if (want > 0x7FFFFFFF / static_cast<t_atom_long>(sizeof(atom)))
            return TYX_ERR_OUT_OF_MEMORY;
        atom *a =
            static_cast<atom *>(sysmem_newptrclear(want * static_cast<t_atom_long>(sizeof(atom))));
        if (!a)
            return TYX_ERR_OUT_OF_MEMORY;
        *av = a;
        if (allocated)
            *allocated = 1;
    }
    *count = n > 0 ? n : 0;
    return TYX_ERR_NONE;
}

t_max_err copyatoms(t_atom_long n, const atom *src, t_atom_long *count, atom **av)
{
    if (!count || !av)
        return TYX_ERR_GENERIC;
    if (n < 0 || (n > 0 && !src))
        return TYX_ERR_GENERIC;
    if (*count && *av) {
        // The caller's array limits the copy without an error: with a count of 4 and n of 10, four
        // atoms are copied and count stays 4, so compare count with n to notice the cut. The
        // ranges may overlap, hence memmove.
        t_atom_long m = *count < n ? *count : n;
        if (m > 0)
            std::memmove(*av, src, static_cast<size_t>(m) * sizeof(atom));
        *count = m;
        return TYX_ERR_NONE;
    }
    t_atom_long want = n > 0 ? n : 1;
    atom *a = nullptr;
    // A request that is too large leaves a null and so shares the error path of a failed
    // allocation.
    if (want <= 0x7FFFFFFF / static_cast<t_atom_long>(sizeof(atom)))
        a = static_cast<atom *>(sysmem_newptr(want * static_cast<t_atom_long>(sizeof(atom))));
    if (!a) {
        *count = 0;
        return TYX_ERR_GENERIC;
    }
    if (n > 0)
        std::memcpy(a, src, static_cast<size_t>(n) * sizeof(atom));
    *av = a;
    *count = n;
    return TYX_ERR_NONE;
}

// Returns the caller's array when it is large enough, else a new block, or null when needed is too
// large. The new block is not initialised and receives nothing from the array. Pair each call with
// atom_dynamic_end.
atom *atom_dynamic_start(const atom *array, t_atom_long capacity, t_atom_long needed)
{
    if (needed <= capacity || needed <= 0)
        return const_cast<atom *>(array);
    if (needed > 0x7FFFFFFF / static_cast<t_atom_long>(sizeof(atom)))
        return nullptr;
    return static_cast<atom *>(sysmem_newptr(needed * static_cast<t_atom_long>(sizeof(atom))));
}

void atom_dynamic_end(const atom *array, atom *result)
{
    // Comparing the pointers is how a new block is recognised, so array must be the same one that
    // was given to atom_dynamic_start.
    if (result && result != array)
        sysmem_freeptr(result);
}

t_atom_long atom_equal(const atom *a, const atom *b)
{
    if (!a || !b)
        return 0;
    // Symbols are compared by pointer, which relies on gensym returning one symbol per name.
    if (a->a_type == A_SYM && b->a_type == A_SYM)
        return a->a_w.w_sym == b->a_w.w_sym;
    if (a->a_type == A_LONG && b->a_type == A_LONG)
        return a->a_w.w_long == b->a_w.w_long;
    // Mixed pairs are compared in single precision: the long 16777217 equals the float 16777216,
    // although the two longs differ. Equality is therefore not transitive across types.
    if (a->a_type == A_LONG && b->a_type == A_FLOAT)
        return static_cast<float>(a->a_w.w_long) == b->a_w.w_float;
    if (a->a_type == A_FLOAT && b->a_type == A_LONG)
        return a->a_w.w_float == static_cast<float>(b->a_w.w_long);
    if (a->a_type == A_FLOAT && b->a_type == A_FLOAT)
        return a->a_w.w_float == b->a_w.w_float;
    return 0;
}

// With marker '#' and the arguments 5 and foo, counted from 0, the symbol #1 becomes the atom foo
// itself and #1bar becomes the symbol foobar.
t_atom_long atom_replacearg(atom *a, t_atom_long count, const atom *args, char marker,
                            t_atom_long keepunresolved, t_atom_long keepoldstring)
{
    if (!a)
        return 0;
    if (!args)
        count = 0;

    const char *text = nullptr;
    void *oldstring = nullptr;
    if (a->a_type == A_SYM && a->a_w.w_sym)
        text = a->a_w.w_sym->s_name;
    else if (atomisstring(a) && (text = string_object_text(a->a_w.w_obj)))
        oldstring = a->a_w.w_obj;

    // The value of argument n as a whole atom (the two-character case).
    auto replace_whole = [&](t_atom_long n) {
        // The argument is copied as an atom, so a number stays a number here, whereas replace_text
        // always makes text.
        if (n >= 0 && n < count) {
            atom copy = args[n];
            *a = copy;
        } else if (keepunresolved) {
            char name[32];
            snprintf_zero(name, sizeof name, "#%ld", static_cast<long>(n));
            atom_setsym(a, gensym(name));
        } else {
            atom_setlong(a, 0);
        }
    };
    // A new symbol: argument n's text followed by the rest of the name.
    auto replace_text = [&](t_atom_long n, const char *rest) {
        static thread_local tyx::thread_scratch<TYX_ATOM_TEXTSIZE> t_buf;
        char *buf = t_buf.get();
        // The argument's text comes from atom_string, so a float is written with two decimals: 0.5
        // before x gives 0.50x.
        if (n >= 0 && n < count)
            strncpy_zero(buf, atom_string(args + n), t_buf.size);
        else if (keepunresolved)
            snprintf_zero(buf, t_buf.size, "#%ld", static_cast<long>(n));
        else
            strncpy_zero(buf, "0", t_buf.size);
        strncat_zero(buf, rest, t_buf.size);
        // A string stays a string.
        if (oldstring)
            atom_setobj(a, string_new(buf));
        else
            atom_setsym(a, gensym(buf));
    };

    if (text) {
        // A NUL marker never matches: it would match the end of an empty name.
        if (marker != '\0' && text[0] == marker && text[1] >= '0' && text[1] <= '9') {
            // Only one digit belongs to the reference: #12 is argument 1 followed by the text 2.
            t_atom_long n = text[1] - '0';
            if (text[2] == '\0')
                replace_whole(n);
            else
                replace_text(n, text + 2);
            // This must come after the replacement, because text and the rest passed to
            // replace_text point into the old string. With keepoldstring set, the caller still has
            // to free that string.
            if (oldstring && !keepoldstring)
                object_free(oldstring);
            return 1;
        }
        return 0;
    }
    if (marker == '$') {
        if (a->a_type == A_DOLLAR) {
            replace_whole(a->a_w.w_long);
            return 1;
        }
        if (a->a_type == A_DOLLSYM && a->a_w.w_sym && a->a_w.w_sym->s_name) {
            const char *name = a->a_w.w_sym->s_name;
            // The lexer stores a dollar symbol without its $, so the digit is the first character:
            // $1abc arrives as 1abc.
            if (name[0] >= '0' && name[0] <= '9') {
                replace_text(name[0] - '0', name + 1);
                return 1;
            }
        }
    }
    return 0;
}

} // extern "C"
