// Atom texts and parsing. Numbers are formatted in the C locale; buffers that
// a function returns belong to the calling thread.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "kernel/atoms/atoms_internal.h"
#include "kernel/atoms/lexer_internal.h"
#include "platform/scratch.h"
#include "tyx/atoms.h"
#include "tyx/classes.h"
#include "tyx/lexer.h"
#include "tyx/strutil.h"
#include "tyx/symbols.h"

namespace {

const char *class_name_of(void *o)
{
    // A null object gets a visible word, and object_classname is not called for it.
    if (!o)
        return "NULL";
    symbol *s = object_classname(o);
    return (s && s->s_name) ? s->s_name : "";
}

const char *sym_name(const symbol *s) { return (s && s->s_name) ? s->s_name : ""; }

// Appends s to text, never letting text grow beyond size - 1 characters.
void append(char *text, size_t size, const char *s)
{
    // The length is measured again on each call, so text must be terminated before the first one.
    // A text that already fills the buffer is left alone.
    size_t cur = ::strnlen(text, size);
    if (cur + 1 >= size)
        return;
    // One byte is kept for the NUL: with size 8 and 5 characters present, at most 2 more are
    // copied.
    size_t n = ::strnlen(s, size - 1 - cur);
    std::memcpy(text + cur, s, n);
    text[cur + n] = '\0';
}

} // namespace

extern "C" {

// Numbers and dollar atoms are written to a buffer that the next call on the same thread
// overwrites, so copy the result before converting another atom. Other atoms return a constant, a
// symbol's name or a class name directly.
const char *atom_string(const atom *a)
{
    thread_local tyx::thread_scratch<TYX_ATOM_TEXTSIZE> t_buf;
    char *buf = t_buf.get();
    if (!a)
        return "(end)";
    switch (a->a_type) {
    case A_LONG:
        snprintf_zero(buf, t_buf.size, "%ld", static_cast<long>(a->a_w.w_long));
        return buf;
    case A_FLOAT:
        // Two decimals are meant for display and lose precision: 3.14159 gives 3.14.
        // appendatom_bounded and atomprint use "%f" instead.
        snprintf_zero(buf, t_buf.size, "%.2f", static_cast<double>(a->a_w.w_float));
        return buf;
    case A_SYM:
        return sym_name(a->a_w.w_sym);
    case A_OBJ:
        return class_name_of(a->a_w.w_obj);
    case A_SEMI:
        return ";";
    case A_COMMA:
        return ",";
    case A_DOLLAR:
        snprintf_zero(buf, t_buf.size, "$%ld", static_cast<long>(a->a_w.w_long));
        return buf;
    case A_DOLLSYM:
        snprintf_zero(buf, t_buf.size, "$%s", sym_name(a->a_w.w_sym));
        return buf;
    case A_NOTHING:
        return "(end)";
    default:
        return "?";
    }
}

void appendatom_bounded(const atom *a, char *text, size_t size)
{
    if (!a || !text || size == 0)
        return;
    // Large enough for a 64-bit long, which takes at most 20 characters, plus the dollar sign, the
    // space and the NUL.
    char num[64];
    switch (a->a_type) {
    case A_LONG:
        snprintf_zero(num, sizeof num, "%ld ", static_cast<long>(a->a_w.w_long));
        append(text, size, num);
        break;
    case A_FLOAT:
        // "%f" of a large float is long: format it where it fits.
        {
            char big[TYX_ATOM_TEXTSIZE / 64];
            snprintf_zero(big, sizeof big, "%f ", static_cast<double>(a->a_w.w_float));
            append(text, size, big);
        }
        break;
    case A_SYM:
        // The name goes in as it is, without quotes or escapes, so a symbol that contains a space
        // reads back as several atoms. atom_gettext is the form that quotes.
        append(text, size, sym_name(a->a_w.w_sym));
        append(text, size, " ");
        break;
    case A_OBJ:
        append(text, size, class_name_of(a->a_w.w_obj));
        append(text, size, " ");
        break;
    case A_DOLLAR:
        snprintf_zero(num, sizeof num, "$%ld ", static_cast<long>(a->a_w.w_long));
        append(text, size, num);
        break;
    case A_DOLLSYM:
        append(text, size, "$");
        append(text, size, sym_name(a->a_w.w_sym));
        append(text, size, " ");
        break;
    // Semicolon and comma atoms add nothing, so a list text built from this function loses its
    // separators.
    default:
        break;
    }
}

void appendatom(const atom *a, char *text) { appendatom_bounded(a, text, SIZE_MAX); }

void atoms_totext_bounded(char *text, size_t size, t_atom_long count, const atom *av)
{
    if (!text || size == 0)
        return;
    // Appending starts from the end of the existing text, so the buffer has to be emptied first.
    // With a null array the result is this empty text.
    text[0] = '\0';
    for (t_atom_long i = 0; av && i < count; ++i)
        appendatom_bounded(av + i, text, size);
    // the unbounded form passes SIZE_MAX; no text is longer than PTRDIFF_MAX
    size_t n = ::strnlen(text, size < size_t(PTRDIFF_MAX) ? size : size_t(PTRDIFF_MAX));
    // Each atom brought its own trailing space, and the last one goes. In a buffer of 4, the atoms
    // 12 and 34 first give "12 " with no room left for 34, and end as "12".
    if (n > 0 && text[n - 1] == ' ')
        text[n - 1] = '\0';
}

void atoms_totext(char *text, t_atom_long count, const atom *av)
{
    atoms_totext_bounded(text, SIZE_MAX, count, av);
}

void atomprint(const atom *a, char *text)
{
    if (!a || !text)
        return;
    switch (a->a_type) {
    case A_NOTHING:
        std::strcpy(text, "None");
        break;
    case A_LONG:
        std::sprintf(text, "%ld", static_cast<long>(a->a_w.w_long));
        break;
    case A_FLOAT: {
        char big[TYX_ATOM_TEXTSIZE / 64];
        // The bounded call limits only the local buffer; the copy below has no limit, so the
        // caller's text must be large enough.
        snprintf_zero(big, sizeof big, "%f", static_cast<double>(a->a_w.w_float));
        std::strcpy(text, big);
        break;
    }
    case A_SYM:
        std::strcpy(text, sym_name(a->a_w.w_sym));
        break;
    default:
        break;
    }
}

const char *attostr(t_atom_long type, word w)
{
    // This buffer is separate from the one in atom_string, so a result of either function survives
    // a call of the other, but not a second call of the same one on this thread.
    thread_local tyx::thread_scratch<TYX_ATOM_TEXTSIZE> t_buf;
    char *buf = t_buf.get();
    switch (type) {
    case A_LONG:
        snprintf_zero(buf, t_buf.size, "%ld", static_cast<long>(w.w_long));
        return buf;
    case A_SYM:
        return sym_name(w.w_sym);
    case A_OBJ:
        return class_name_of(w.w_obj);
    case A_SEMI:
        return ";";
    case A_COMMA:
        return ",";
    case A_DOLLAR:
        snprintf_zero(buf, t_buf.size, "$%ld", static_cast<long>(w.w_long));
        return buf;
    case A_DOLLSYM:
        snprintf_zero(buf, t_buf.size, "$%s", sym_name(w.w_sym));
        return buf;
    case A_NOTHING:
        return "(end)";
    default:
        return "?";
    }
}

t_max_err text_toatoms_bounded(const char *text, t_atom_long capacity, t_atom_long *count, atom *av)
{
    if (!count)
        return TYX_ERR_GENERIC;
    // A null text or array, or a capacity that is not positive, stores no atoms and sets count to
    // 0, and the result is still TYX_ERR_NONE. Only a null count is an error, so callers should
    // look at count.
    strtoatoms_bounded(text, capacity, count, av);
    return TYX_ERR_NONE;
}

t_max_err text_toatoms(const char *text, t_atom_long *count, atom *av)
{
    // The bound is a formality here: av must have room for as many atoms as the text holds.
    return text_toatoms_bounded(text, INT32_MAX, count, av);
}

// The same call as text_toatoms under a second name; keep the two alike.
t_max_err textToAtoms(const char *text, t_atom_long *count, atom *av)
{
    return text_toatoms_bounded(text, INT32_MAX, count, av);
}

} // extern "C"
