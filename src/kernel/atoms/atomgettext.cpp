// The text of an atom list for the console, the inspector, box texts and
// attribute values: numbers, quoted and escaped symbols, objects by their own
// text or class name, separators.
#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/atoms/strutil_internal.h"
#include "kernel/attributes/attr_internal.h"
#include "kernel/objects/obex_internal.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/memory.h"
#include "tyx/symbols.h"

namespace {

// High resolution wins when both precision flags are set. The largest float has 39 digits before
// the point, so even "%.10f" fits buf with room to spare.
void append_float(std::string &out, float f, t_atom_long flags)
{
    char buf[512];
    const char *fmt = (flags & ATOM_TEXT_HIGH_RES)       ? "%.10f"
                      : (flags & ATOM_TEXT_TWO_DECIMALS) ? "%.2f"
                                                         : "%f";
    std::snprintf(buf, sizeof buf, fmt, static_cast<double>(f));
    if (!(flags & ATOM_TEXT_KEEP_ZEROS))
        truncate_zeros(buf);
    out += buf;
}

// A symbol's name (prefix "$" for a dollar symbol), quoted and escaped by the
// flags.
void append_name(std::string &out, const char *name, const char *prefix, t_atom_long flags)
{
    // Plain output needs the plain flag without the quote flag; with both set, the name is quoted
    // and escaped.
    if ((flags & ATOM_TEXT_PLAIN_SYMBOLS) && !(flags & ATOM_TEXT_QUOTE_SYMBOLS)) {
        out += prefix;
        out += name;
        return;
    }
    // Inside quotes only the quote and the backslash need an escape, so the name a, b becomes "a,
    // b", while a,b has no space and becomes a\,b below. The prefix goes inside the quotes.
    if (std::strchr(name, ' ')) {
        out += '"';
        out += prefix;
        for (const char *p = name; *p; ++p) {
            if (*p == '"' || *p == '\\')
                out += '\\';
            out += *p;
        }
        out += '"';
        return;
    }
    out += prefix;
    for (const char *p = name; *p; ++p) {
        // The loop ends before the NUL, which strchr would otherwise find in the set. Escaping $
        // keeps a plain symbol named $1 from being read back by the lexer as an argument; a dollar
        // symbol's own $ comes from the prefix and stays bare.
        if (std::strchr("\"\\,;$", *p))
            out += '\\';
        out += *p;
    }
}

void append_object(std::string &out, void *o)
{
    static symbol *const s_getvaluetext = gensym("getvaluetext");
    if (!object_isobject(o)) {
        out += "<unknown>";
        return;
    }
    // Both start empty, so an object that fills in neither falls through to its class name. A text
    // it does fill in is freed here after the copy, so it must be a sysmem block.
    t_atom_long size = 0;
    char *text = nullptr;
    object_method(o, s_getvaluetext, &size, &text);
    if (size > 0 && text) {
        out += text;
        sysmem_freeptr(text);
        return;
    }
    out += object_classname(o)->s_name;
}

void append_atom(std::string &out, const atom &a, t_atom_long flags)
{
    char buf[64];
    switch (a.a_type) {
    case A_LONG:
        std::snprintf(buf, sizeof buf, "%ld", static_cast<long>(a.a_w.w_long));
        out += buf;
        return;
    case A_FLOAT:
        append_float(out, a.a_w.w_float, flags);
        return;
    case A_SYM:
        if (a.a_w.w_sym)
            append_name(out, a.a_w.w_sym->s_name, "", flags);
        else
            out += "<unknown>";
        return;
    case A_OBJ:
        append_object(out, a.a_w.w_obj);
        return;
    case A_SEMI:
        out += ";";
        return;
    case A_COMMA:
        out += ",";
        return;
    case A_DOLLAR:
        std::snprintf(buf, sizeof buf, "$%ld", static_cast<long>(a.a_w.w_long));
        out += buf;
        return;
    case A_DOLLSYM:
        append_name(out, a.a_w.w_sym ? a.a_w.w_sym->s_name : "", "$", flags);
        return;
    default:
        out += "<unknown>";
        return;
    }
}

t_max_err deliver(const std::string &s, t_atom_long *size, char **text, bool empty)
{
    // The caller's own buffer is used when both size and text are set. The text is cut to fit
    // without an error, and size keeps its value: "12 34" in a buffer of 4 becomes "12 ".
    if (*size > 0 && *text) {
        size_t n =
            s.size() < static_cast<size_t>(*size - 1) ? s.size() : static_cast<size_t>(*size - 1);
        std::memcpy(*text, s.data(), n);
        (*text)[n] = '\0';
        return 0;
    }
    // The new block passes to the caller, and its size counts the NUL: "12" gives 3. If the
    // allocation fails, size and text stay as they were.
    auto bytes = static_cast<t_atom_long>(s.size() + 1);
    auto *block = static_cast<char *>(sysmem_newptr(bytes));
    if (!block)
        return TYX_ERR_OUT_OF_MEMORY;
    std::memcpy(block, s.c_str(), s.size() + 1);
    *text = block;
    // An empty list gives a one-byte block and the size 0.
    *size = empty ? 0 : bytes;
    return 0;
}

} // namespace

t_max_err atom_gettext(t_atom_long count, const atom *atoms, t_atom_long *size, char **text,
                       t_atom_long flags)
{
    if (!size || !text || count < 0)
        return -1;
    // This comes before the test of atoms, so an empty list may have a null array.
    if (count == 0)
        return deliver("", size, text, true);
    if (!atoms)
        return -1;
    std::string out;
    out.reserve(static_cast<size_t>(count) * 64 + 64 < 65536 ? static_cast<size_t>(count) * 64 + 64
                                                             : 65536);
    const char *sep = (flags & ATOM_TEXT_COMMAS) ? ", " : " ";
    for (t_atom_long i = 0; i < count; ++i) {
        append_atom(out, atoms[i], flags);
        // No separator goes before a comma atom: 1, comma, 2 gives "1, 2" with the plain space
        // separator.
        if (i + 1 < count && atoms[i + 1].a_type != A_COMMA)
            out += sep;
    }
    return deliver(out, size, text, false);
}
