// Binbufs as text: atoms lexed from text in batches, and atoms written back
// as the text the lexer reads (escapes, quotes, corrected float texts).
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "files/text/binbuf_internal.h"
#include "files/text/charset_internal.h"
#include "kernel/atoms/numtext.h"
#include "platform/scratch.h"
#include "tyx/atoms.h"
#include "tyx/charset.h"
#include "tyx/classes.h"
#include "tyx/lexer.h"
#include "tyx/post.h"
#include "tyx/strutil.h"
#include "tyx/symbols.h"

namespace {

bool is_space(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The escaped text, quoted when it holds white space, looks like a number or
// is empty, so that it reads back as the same one symbol.
void requote(std::string &out, const std::string &esc)
{
    bool quote = esc.empty() || numtext_token(esc.data(), esc.size(), nullptr) != NUMTEXT_NONE;
    for (size_t k = 0; !quote && k < esc.size(); ++k)
        quote = is_space(static_cast<unsigned char>(esc[k]));
    if (!quote) {
        out += esc;
        return;
    }
    out += '"';
    for (size_t k = 0; k < esc.size(); ++k) {
        char c = esc[k];
        if (c == '\\' && k + 1 < esc.size()) {
            char n = esc[++k];
            if (n == '\\' || n == '"')
                out += '\\';
            out += n;
            continue;
        }
        out += c;
    }
    out += '"';
}

// Cuts the decimals of a "%f" text after position keep (0: none kept).
void cut_decimals(std::string &t, size_t point, size_t keep) { t.resize(point + 1 + keep); }

int16_t read_text(t_binbuf *x, t_handle h, t_atom_long size, bool append)
{
    using namespace tyx::files;
    if (!x)
        return 1;
    if (!append)
        binbuf_clear(x);
    g_binbuf_error = 0;
    if (!h || !*h || size <= 0)
        return 0;
    t_atom_long have = sysmem_handlesize(h);
    if (size > have)
        size = have;
    const char *text = *h;
    char *converted = nullptr;
    if (!charset_isvalidutf8(text, size, nullptr)) {
        t_ptr_size n = 0;
        converted = charset_macromantoutf8(text, size, &n);
        if (!converted) {
            error("binbuf: can't read text, out of memory");
            return 1;
        }
        // Curly single quotes were the old files' quotation marks.
        t_ptr_size w = 0;
        for (t_ptr_size r = 0; r < n; ++r) {
            if (r + 2 < n && static_cast<unsigned char>(converted[r]) == 0xE2 &&
                static_cast<unsigned char>(converted[r + 1]) == 0x80 &&
                (static_cast<unsigned char>(converted[r + 2]) == 0x98 ||
                 static_cast<unsigned char>(converted[r + 2]) == 0x99)) {
                converted[w++] = '"';
                r += 2;
                continue;
            }
            converted[w++] = converted[r];
        }
        text = converted;
        size = w > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<t_atom_long>(w);
    }
    static thread_local tyx::thread_scratch<TYX_LEXER_BUFSIZE> t_token;
    char *token = t_token.get();
    std::vector<atom> batch(kBinbufBatch);
    t_atom_long pos = 0, n = 0;
    int16_t result = 0;
    for (;;) {
        bool more = readatom(token, &text, &pos, size, &batch[n]) != 0;
        if (more) {
            if (append && (batch[n].a_type == A_SEMI || batch[n].a_type == A_COMMA))
                atom_setsym(&batch[n], gensym(batch[n].a_type == A_SEMI ? ";" : ","));
            ++n;
        }
        if ((!more && n) || n == kBinbufBatch) {
            if (binbuf_addatoms(x, n, batch.data(), true, true)) {
                binbuf_clear(x);
                result = 1;
                break;
            }
            n = 0;
        }
        if (!more)
            break;
    }
    if (converted)
        sysmem_freeptr(converted);
    return result;
}

} // namespace

namespace tyx::files {

std::string atomtext_slash(const char *name)
{
    if (!name)
        return std::string();
    // A leading "$1" to "$9" is escaped as a whole, and the separators,
    // backslashes and quotes inside are escaped too, or "$1;x" would come
    // back as three atoms.
    bool dollar = name[0] == '$' && name[1] >= '1' && name[1] <= '9';
    if (!std::strpbrk(name, ";,\\\""))
        return dollar ? std::string("\\") + name : std::string(name);
    std::string out = dollar ? "\\" : "";
    for (const char *p = name; *p; ++p) {
        if (*p == ';' || *p == ',' || *p == '\\' || *p == '"')
            out += '\\';
        out += *p;
    }
    return out;
}

std::string atomtext_float(double v, bool correct)
{
    char buf[512];
    snprintf_zero(buf, sizeof buf, "%f", v);
    std::string t = buf;
    size_t point = t.find('.');
    if (point == std::string::npos)
        return t; // inf, nan
    while (t.size() > point + 1 && t.back() == '0')
        t.pop_back();
    double ip = std::trunc(v);
    if (!correct || ip == -1 || ip == 0 || ip == 1 || t.size() - point - 1 <= 4)
        return t;
    char d0 = t[point + 1], d1 = t[point + 2], d2 = t[point + 3], d3 = t[point + 4];
    if (d1 == '9' && d2 == '9') {
        if (d0 == '9') {
            snprintf_zero(buf, sizeof buf, "%.0f.", ip + (v < 0 ? -1 : 1));
            return buf;
        }
        t[point + 1] = static_cast<char>(d0 + 1);
        cut_decimals(t, point, 1);
    } else if (d1 != '9' && d2 == '9' && (d3 == '8' || d3 == '9')) {
        t[point + 2] = static_cast<char>(d1 + 1);
        cut_decimals(t, point, 2);
    } else if (d2 == '0' && d3 == '0') {
        if (d1 == '0')
            cut_decimals(t, point, d0 == '0' ? 0 : 1);
        else
            cut_decimals(t, point, 2);
    } else if (d1 == '0' && d2 == '0') {
        cut_decimals(t, point, d0 == '0' ? 0 : 1);
    }
    return t;
}

void atomtext_append(std::string &out, const atom &a, bool &first, bool &aftersemi)
{
    if (a.a_type == A_SEMI) {
        out += ";\r";
        first = false;
        aftersemi = true;
        return;
    }
    if (a.a_type == A_COMMA) {
        out += ',';
        first = false;
        aftersemi = false;
        return;
    }
    if (!first && !aftersemi)
        out += ' ';
    first = false;
    aftersemi = false;
    char buf[64];
    switch (a.a_type) {
    case A_LONG: {
        // As "%ld" writes it, without the formatter's cost for each number.
        auto end = std::to_chars(buf, buf + sizeof buf, static_cast<long>(a.a_w.w_long)).ptr;
        out.append(buf, end);
        break;
    }
    case A_FLOAT:
        out += atomtext_float(a.a_w.w_float, g_tyx_floatcorrect != 0);
        break;
    case A_SYM:
        requote(out, atomtext_slash(a.a_w.w_sym ? a.a_w.w_sym->s_name : ""));
        break;
    case A_OBJ: {
        symbol *c = a.a_w.w_obj ? object_classname(a.a_w.w_obj) : nullptr;
        out += '(';
        out += (c && c->s_name) ? c->s_name : "";
        out += ')';
        break;
    }
    case A_DOLLAR:
        snprintf_zero(buf, sizeof buf, "$%ld", static_cast<long>(a.a_w.w_long));
        out += buf;
        break;
    case A_DOLLSYM:
        // A "$" symbol cannot be quoted, so its white space is escaped.
        out += '$';
        for (char c : atomtext_slash(a.a_w.w_sym ? a.a_w.w_sym->s_name : "")) {
            if (is_space(static_cast<unsigned char>(c)))
                out += '\\';
            out += c;
        }
        break;
    default:
        out += "???";
        break;
    }
}

} // namespace tyx::files

using namespace tyx::files;

extern "C" {

int16_t binbuf_text(t_binbuf *x, t_handle text, t_atom_long size)
{
    return read_text(x, text, size, false);
}

int16_t binbuf_addtext(t_binbuf *x, t_handle text, t_atom_long size)
{
    return read_text(x, text, size, true);
}

int16_t binbuf_totext(t_binbuf *x, t_handle h, t_atom_long *size)
{
    if (size)
        *size = 0;
    if (!x || !h || !size)
        return 1;
    std::string out;
    bool first = true, aftersemi = false;
    t_atom_long i = 0, v = 0;
    atom a;
    while (!binbuf_getatom(x, &i, &v, &a)) {
        // The text stays UTF-8: read back, a text that is not is taken as Mac
        // Roman as a whole, which would change every other name in it too. A
        // name that is not UTF-8 is written as its Mac Roman reading.
        if ((a.a_type == A_SYM || a.a_type == A_DOLLSYM) && a.a_w.w_sym &&
            !charset_isvalidutf8(a.a_w.w_sym->s_name, 0, nullptr))
            if (symbol *u = charset_macromantoutf8_sym(a.a_w.w_sym))
                a.a_w.w_sym = u;
        atomtext_append(out, a, first, aftersemi);
    }
    if (out.size() > 0x7FFFFFFF ||
        sysmem_resizehandle(h, static_cast<t_atom_long>(out.size())) != 0) {
        sysmem_resizehandle(h, 1);
        return 1;
    }
    if (!out.empty())
        std::memcpy(*h, out.data(), out.size());
    *size = static_cast<t_atom_long>(out.size());
    return 0;
}

} // extern "C"
