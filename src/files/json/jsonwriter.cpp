// The JSON writer.
#include "files/json/jsonwriter_internal.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "files/putback.h"
#include "kernel/dictionaries/atomarray_internal.h"
#include "kernel/dictionaries/dictionary_internal.h"
#include "kernel/containers/stringobject_internal.h"
#include "platform/putback.h"
#include "tyx/atoms.h"
#include "tyx/classes.h"
#include "tyx/obex.h"
#include "tyx/post.h"
#include "tyx/stringobject.h"
#include "kernel/containers/linklist_internal.h"

namespace {

// The class, made at start-up; the file layer's shut-down puts it back.
struct jsonwriter_class {
    // Null until the class is registered, which is how jsonwriter_initclass knows whether its work
    // is still to be done.
    mclass *cls = nullptr;
};
jsonwriter_class s_jsonwriters;

constexpr t_atom_long kMaxIndent = 512;

// Appends n bytes, doubling the handle when it is too small.
void put(jsonwriter *x, const char *text, size_t n)
{
    if (!x->output || n == 0)
        return;
    // The extra 1 is for the terminator, which length leaves out. With capacity 1 and length 0, a
    // two-byte piece needs 3, so the handle grows to 6 and the next three bytes fit without
    // another resize.
    t_atom_long need = x->length + static_cast<t_atom_long>(n) + 1;
    if (x->capacity < need) {
        // The bound keeps 2 * need at or below 0x7FFFFFFE, within a signed 32-bit size. If the
        // bound or the resize fails, the piece is dropped, and length, capacity and the text
        // already written stay as they were.
        if (need > 0x3FFFFFFF || sysmem_resizehandle(x->output, 2 * need) != 0)
            return;
        x->capacity = 2 * need;
    }
    // Read from the handle after the resize, since growing may move the block that the handle
    // points to.
    char *p = *x->output;
    std::memcpy(p + x->length, text, n);
    x->length += static_cast<t_atom_long>(n);
    p[x->length] = '\0';
}

void put(jsonwriter *x, const char *text) { put(x, text, std::strlen(text)); }

void write_float(jsonwriter *x, double v)
{
    if (!std::isfinite(v)) {
        object_warn(nullptr, "detected out-of-range float value (inf or nan) when writing JSON "
                             "file, replacing with 0");
        put(x, "0.", 2);
        return;
    }
    char buf[64];
    // std::to_chars ignores the locale, so the search below can rely on '.', and it writes no
    // terminator, so the length has to come from res.ptr.
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6);
    size_t len = static_cast<size_t>(res.ptr - buf);
    if (const char *point = static_cast<const char *>(std::memchr(buf, '.', len))) {
        size_t after = static_cast<size_t>(point - buf) + 1;
        // The loop stops one digit past the point: 1.250000 becomes 1.25, while 3.000000 becomes
        // 3.0 and so still reads as a float, not as an integer.
        while (len > after + 1 && buf[len - 1] == '0')
            --len;
    }
    put(x, buf, len);
}

void write_long(jsonwriter *x, t_atom_long v)
{
    char buf[16];
    auto res = std::to_chars(buf, buf + sizeof buf, static_cast<long>(v));
    put(x, buf, static_cast<size_t>(res.ptr - buf));
}

t_max_err write_dictionary_method(jsonwriter *x, dictionary *d)
{
    return jsonwriter_writedictionary(x, d);
}

t_max_err write_atomarray_method(jsonwriter *x, atomarray *a)
{
    return jsonwriter_writeatomarray(x, a);
}

t_max_err write_atom_method(jsonwriter *x, atom *a) { return jsonwriter_writeatom(x, a); }

// Wraps the void function so that the message has a result to return.
t_max_err detach_method(jsonwriter *x, t_atom_long flag)
{
    jsonwriter_detachoutput(x, flag);
    return 0;
}

void writer_free(jsonwriter *x)
{
    // A detached output belongs to whoever took it from jsonwriter_getoutput, and that holder must
    // free it.
    if (x->output && !x->detach)
        sysmem_freehandle(x->output);
    x->output = nullptr;
}

} // namespace

void jsonwriter_initclass(void)
{
    if (s_jsonwriters.cls)
        return;
    mclass *c = class_new("jsonwriter", (method)jsonwriter_new, (method)writer_free,
                          sizeof(jsonwriter), nullptr, A_CANT, 0);
    if (!c)
        return;
    class_addmethod(c, (method)write_dictionary_method, "writedictionary", A_CANT, 0);
    class_addmethod(c, (method)write_atomarray_method, "writeatomarray", A_CANT, 0);
    class_addmethod(c, (method)write_atom_method, "writeatom", A_CANT, 0);
    class_addmethod(c, (method)jsonwriter_getoutput, "getoutput", A_CANT, 0);
    class_addmethod(c, (method)detach_method, "detachoutput", A_CANT, 0);
    class_register(nullptr, c);
    // Stored only after registration, so a failed class_new leaves it null and the next call tries
    // again.
    s_jsonwriters.cls = c;
}

jsonwriter *jsonwriter_new(void)
{
    if (!s_jsonwriters.cls)
        jsonwriter_initclass();
    auto *x = static_cast<jsonwriter *>(object_alloc(s_jsonwriters.cls));
    if (!x)
        return nullptr;
    // The fields are set before the output is checked, because object_free on the failure path
    // runs writer_free, which reads output and detach.
    x->indent = 0;
    x->length = 0;
    x->entryflag = 0;
    x->detach = 0;
    // One byte holds the terminator of the empty text; capacity has to agree with this size, as
    // put trusts it when deciding whether to grow.
    x->output = sysmem_newhandle(1);
    x->capacity = 1;
    if (!x->output) {
        object_free(x);
        return nullptr;
    }
    (*x->output)[0] = '\0';
    return x;
}

void jsonwriter_write(jsonwriter *x, const char *text)
{
    if (x && text)
        put(x, text);
}

void jsonwriter_writeindent(jsonwriter *x)
{
    static const std::string tabs(static_cast<size_t>(kMaxIndent), '\t');
    if (!x || x->indent <= 0)
        return;
    // Only the TABs written are capped, to the length of the static string; indent itself goes on
    // counting, so deeper levels still step back correctly.
    put(x, tabs.data(), static_cast<size_t>(x->indent < kMaxIndent ? x->indent : kMaxIndent));
}

// Null text still gives the indentation and the line feed.
void jsonwriter_writeline(jsonwriter *x, const char *text)
{
    if (!x)
        return;
    jsonwriter_writeindent(x);
    jsonwriter_write(x, text);
    put(x, "\n", 1);
}

// Copies unescaped stretches in one piece, with run marking the start of the stretch not yet
// written. For a"b it writes a, then the two-character escape, moves run to b, and writes b on
// reaching the terminator. Null text gives an empty pair of quotes.
void jsonwriter_writestring(jsonwriter *x, const char *text)
{
    if (!x)
        return;
    put(x, "\"", 1);
    if (text) {
        const char *run = text;
        for (const char *p = text;; ++p) {
            const char *esc = nullptr;
            switch (*p) {
            case '"':
                esc = "\\\"";
                break;
            case '\\':
                esc = "\\\\";
                break;
            case '\b':
                esc = "\\b";
                break;
            case '\t':
                esc = "\\t";
                break;
            case '\n':
                esc = "\\n";
                break;
            case '\r':
                esc = "\\r";
                break;
            default:
                break;
            }
            if (!esc && *p)
                continue;
            // Empty when two escapes are adjacent or the text ends in one; put ignores a zero
            // length.
            put(x, run, static_cast<size_t>(p - run));
            // The terminator also lands here, so that the last stretch is written before the loop
            // ends.
            if (!*p)
                break;
            put(x, esc, 2);
            run = p + 1;
        }
    }
    put(x, "\"", 1);
}

void jsonwriter_writeentry(dictionary_entry *entry, jsonwriter *x)
{
    if (!entry || !x)
        return;
    // The separator is written ahead of each entry but the first, so no comma follows the last one
    // and the walk need not know which entry that is.
    if (x->entryflag)
        put(x, ",\n", 2);
    else
        x->entryflag = 1;
    jsonwriter_writeindent(x);
    jsonwriter_writestring(x, entry->key ? entry->key->s_name : "");
    put(x, " : ", 3);
    jsonwriter_writeatom(x, &entry->value);
}

// Writes the braces and, one level deeper, the entries. It recurses through jsonwriter_writeentry
// and jsonwriter_writeatom for nested dictionaries. A null or empty dictionary gives the two brace
// lines with an empty line between them.
t_max_err jsonwriter_writedictionary(jsonwriter *x, dictionary *d)
{
    if (!x)
        return 0;
    jsonwriter_writeline(x, "{");
    // The flag belongs to one nesting level. Without saving it, an inner empty dictionary would
    // leave it 0 and the outer dictionary's next entry would lose its comma.
    int32_t saved = x->entryflag;
    ++x->indent;
    x->entryflag = 0;
    if (d && d->entries) {
        // Writing changes nothing: the entries are walked under the list's
        // lock (none for a read-only dictionary) instead of visited one call
        // at a time.
        linklist_critical_enter(d->entries);
        for (llelem *n = d->entries->l_head; n; n = n->next)
            jsonwriter_writeentry(static_cast<dictionary_entry *>(n->thing), x);
        linklist_critical_exit(d->entries);
    }
    --x->indent;
    x->entryflag = saved;
    // Ends the last entry's line, which jsonwriter_writeentry leaves open for a possible comma.
    put(x, "\n", 1);
    jsonwriter_writeline(x, "}");
    return 0;
}

// Results of the elements are not passed on: 0 comes back even when an element was written as
// null. A null array is written like an empty one.
t_max_err jsonwriter_writeatomarray(jsonwriter *x, atomarray *a)
{
    if (!x)
        return 0;
    t_atom_long n = a ? a->ac : 0;
    put(x, "[ ", 2);
    // Shows only when an element is a dictionary, whose lines begin with these TABs.
    ++x->indent;
    for (t_atom_long i = 0; i < n; ++i) {
        if (i > 0)
            put(x, ", ", 2);
        jsonwriter_writeatom(x, a->av + i);
    }
    --x->indent;
    put(x, " ]", 2);
    return 0;
}

t_max_err jsonwriter_writeatom(jsonwriter *x, const atom *a)
{
    if (!x || !a)
        return -1;
    // Holds the quoted escape of a lone separator (8 characters) or a "$" followed by a 64-bit
    // number (at most 21), each with its terminator.
    char text[32];
    switch (a->a_type) {
    case A_NOTHING:
        put(x, "null", 4);
        return 0;
    case A_LONG:
        write_long(x, a->a_w.w_long);
        return 0;
    case A_FLOAT:
        write_float(x, static_cast<double>(a->a_w.w_float));
        return 0;
    case A_SYM: {
        symbol *s = a->a_w.w_sym;
        const char *name = (s && s->s_name) ? s->s_name : nullptr;
        if (!name) {
            put(x, "\"\"", 2);
        } else if ((name[0] == ';' || name[0] == ',' || name[0] == '$') && name[1] == '\0') {
            std::snprintf(text, sizeof text, "\"\\u%.4x\"", static_cast<unsigned>(name[0]));
            put(x, text);
        } else {
            jsonwriter_writestring(x, name);
        }
        return 0;
    }
    case A_OBJ:
        if (atom_holds_dictionary(a))
            return jsonwriter_writedictionary(x, reinterpret_cast<dictionary *>(a->a_w.w_obj));
        if (atom_holds_atomarray(a))
            return jsonwriter_writeatomarray(x, reinterpret_cast<atomarray *>(a->a_w.w_obj));
        if (atom_holds_string(a)) {
            jsonwriter_writestring(x, string_getptr(reinterpret_cast<t_string *>(a->a_w.w_obj)));
            return 0;
        }
        // No JSON form: null keeps the text readable.
        put(x, "null", 4);
        return -1;
    // Separator atoms are written as the bare character, which keeps them distinct from a symbol
    // of the same text, written as an escape above.
    case A_SEMI:
        jsonwriter_writestring(x, ";");
        return -1;
    case A_COMMA:
        jsonwriter_writestring(x, ",");
        return -1;
    case A_DOLLAR:
        std::snprintf(text, sizeof text, "$%ld", static_cast<long>(a->a_w.w_long));
        jsonwriter_writestring(x, text);
        return -1;
    // The "$" is put back in front of the symbol's text, so the symbol 1-in is written as "$1-in".
    // The temporary string lives until the call returns.
    case A_DOLLSYM: {
        symbol *s = a->a_w.w_sym;
        if (!s || !s->s_name)
            put(x, "\"\"", 2);
        else
            jsonwriter_writestring(x, (std::string("$") + s->s_name).c_str());
        return -1;
    }
    default:
        post("jsonwriter_writeatom: unsupported atom type: %d", static_cast<int>(a->a_type));
        put(x, "null", 4);
        return -1;
    }
}

t_max_err jsonwriter_getoutput(jsonwriter *x, t_handle *h)
{
    if (!x || !h)
        return -1;
    // If shrinking fails the larger handle is still handed out and capacity keeps its value. After
    // a successful shrink the next put has to grow the handle again.
    if (x->output && sysmem_resizehandle(x->output, x->length + 1) == 0)
        x->capacity = x->length + 1;
    *h = x->output;
    return 0;
}

void jsonwriter_detachoutput(jsonwriter *x, t_atom_long flag)
{
    if (x)
        x->detach = flag ? 1 : 0;
}

// Once cls is null again, the next jsonwriter_new registers the class anew.
void jsonwriter_putback() { tyx::putback(s_jsonwriters); }
