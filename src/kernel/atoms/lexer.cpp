// The text lexer: one token per call, all state in the caller's position.
// Token text goes into the caller's buffer and is cut at its size, whatever
// the token is made of (plain, quoted or escaped characters).
#include "tyx/lexer.h"

#include <atomic>
#include <cstring>

#include "kernel/atoms/lexer_internal.h"
#include "kernel/atoms/numtext.h"
#include "kernel/objects/putback.h"
#include "platform/putback.h"
#include "platform/scratch.h"
#include "tyx/atoms.h"
#include "tyx/symbols.h"

namespace {

// The old-rules switch, read on every call from any thread.
std::atomic<t_atom_long> s_cmdlex_oldreadatom{0};

constexpr unsigned char kOldOpen = 0xD4;  // left single curly quote (Mac Roman)
constexpr unsigned char kOldClose = 0xD5; // right single curly quote

bool is_space(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }

void set_type(atom *a, int16_t type)
{
    a->a_type = type;
    a->a_pad = 0;
}

// Makes the atom of a collected token; false for an empty token.
bool classify(const char *buf, size_t n, bool quoted, bool dollar, bool old_rules, atom *out)
{
    if (quoted && !old_rules) {
        atom_setsym(out, gensym(buf));
        return true;
    }
    if (n == 0)
        return false;
    if (dollar && n >= 2 && is_digit(static_cast<unsigned char>(buf[1]))) {
        if (n == 2) {
            set_type(out, A_DOLLAR);
            out->a_w.w_long = buf[1] - '0';
            return true;
        }
        unsigned char third = static_cast<unsigned char>(buf[2]);
        if (third < '1' || third > '9') {
            set_type(out, A_DOLLSYM);
            out->a_w.w_sym = gensym(buf + 1);
            return true;
        }
    }
    bool hex = false;
    switch (numtext_token(buf, n, &hex)) {
    case NUMTEXT_LONG: {
        const char *end;
        atom_setlong(out, hex ? numtext_hex(buf, &end) : numtext_long(buf, &end));
        return true;
    }
    case NUMTEXT_FLOAT: {
        const char *end;
        // "-." reads no number: it is the float 0.
        atom_setfloat(out, numtext_float(buf, &end));
        return true;
    }
    default:
        atom_setsym(out, gensym(buf));
        return true;
    }
}

// One token: 1 an atom stored, 0 no token left, -1 a token that came out
// empty (old rules: a lone closing mark, or an opening mark cut at once by a
// separator) with more text after it.
int lex_one(char *buf, size_t bufsize, const char *const *text, t_atom_long *pos, t_atom_long len,
            atom *out)
{
    const unsigned char *t = reinterpret_cast<const unsigned char *>(*text);
    const bool old_rules = s_cmdlex_oldreadatom.load(std::memory_order_relaxed) != 0;
    const size_t limit = bufsize - 1;
    t_atom_long p = *pos < 0 ? 0 : *pos;
    buf[0] = '\0';

    while (p < len && is_space(t[p]))
        ++p;
    if (p >= len) {
        *pos = p;
        return 0;
    }
    if (t[p] == ';' || t[p] == ',') {
        set_type(out, t[p] == ';' ? A_SEMI : A_COMMA);
        out->a_w.w_long = 0;
        *pos = p + 1;
        return 1;
    }
    const bool dollar = t[p] == '$';

    size_t n = 0;
    bool inq = false;        // a quotation is open
    bool quoted = false;     // a quotation has closed in this token
    size_t qstart = 0;       // old rules: where the open quotation's text begins
    unsigned char qopen = 0; // old rules: the character that opened it
    bool qspace = false;     // old rules: the open quotation holds white space
    bool at_limit = false;
    bool at_separator = false;

    while (p < len) {
        unsigned char c = t[p];
        if (c == '\\') {
            if (p + 1 >= len) { // a trailing backslash is dropped
                ++p;
                continue;
            }
            if (n >= limit) {
                at_limit = true;
                break;
            }
            buf[n++] = static_cast<char>(t[p + 1]);
            p += 2;
            continue;
        }
        if (!old_rules) {
            if (c == '"') {
                // A full token ends here: the quotation this quote opens is
                // the next token's. A closing quote still closes its own.
                if (!inq && n >= limit) {
                    at_limit = true;
                    break;
                }
                if (inq)
                    quoted = true;
                inq = !inq;
                ++p;
                continue;
            }
            if (!inq && (is_space(c) || c == ';' || c == ',')) {
                at_separator = true;
                break;
            }
        } else {
            if (c == ';' || c == ',') { // ends the token even inside a quotation
                at_separator = true;
                break;
            }
            if (!inq && (c == '"' || c == kOldOpen)) {
                inq = true;
                qstart = n;
                qopen = c;
                qspace = false;
                ++p;
                continue;
            }
            if (inq && (c == '"' || c == kOldClose)) {
                inq = false;
                quoted = true;
                ++p;
                if (!qspace && n + 2 <= limit) {
                    // No white space inside: the marks stay in the token.
                    std::memmove(buf + qstart + 1, buf + qstart, n - qstart);
                    buf[qstart] = static_cast<char>(qopen);
                    ++n;
                    buf[n++] = static_cast<char>(c);
                }
                continue;
            }
            if (!inq && c == kOldClose) { // a closing mark with nothing open
                ++p;
                continue;
            }
            if (!inq && is_space(c)) {
                at_separator = true;
                break;
            }
            if (inq && is_space(c))
                qspace = true;
        }
        if (n >= limit) {
            at_limit = true;
            break;
        }
        buf[n++] = static_cast<char>(c);
        ++p;
    }

    if (old_rules && inq && !quoted && (at_separator || at_limit) && p > 0 && t[p - 1] == '"' &&
        n < limit)
        buf[n++] = ' ';
    // A quoted run cut at the limit is still quoted text.
    if (!old_rules && inq && at_limit)
        quoted = true;
    buf[n] = '\0';
    *pos = p;
    // A NUL byte ends the token's text for every test, as it ends its symbol.
    n = ::strnlen(buf, n);
    if (classify(buf, n, quoted, dollar, old_rules, out))
        return 1;
    return p < len ? -1 : 0;
}

} // namespace

extern "C" int16_t readatom_bounded(char *buf, size_t bufsize, const char *const *text,
                                    t_atom_long *pos, t_atom_long len, atom *out)
{
    if (!buf || bufsize < 2 || !text || !*text || !pos || !out)
        return 0;
    // An empty token is no end of the text: stopping there would lose the rest.
    int r = lex_one(buf, bufsize, text, pos, len, out);
    while (r < 0)
        r = lex_one(buf, bufsize, text, pos, len, out);
    return static_cast<int16_t>(r);
}

extern "C" int16_t readatom(char *buf, const char *const *text, t_atom_long *pos, t_atom_long len,
                            atom *out)
{
    return readatom_bounded(buf, TYX_LEXER_BUFSIZE, text, pos, len, out);
}

extern "C" void strtoatoms_bounded(const char *s, t_atom_long capacity, t_atom_long *count,
                                   atom *av)
{
    if (!count)
        return;
    *count = 0;
    if (!s || !av || capacity <= 0)
        return;
    static thread_local tyx::thread_scratch<TYX_LEXER_BUFSIZE> t_buf;
    char *buf = t_buf.get();
    size_t slen = std::strlen(s);
    t_atom_long len = slen > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<t_atom_long>(slen);
    t_atom_long pos = 0;
    while (*count < capacity && readatom(buf, &s, &pos, len, av + *count))
        ++*count;
}

extern "C" void strtoatoms(const char *s, int16_t *count, atom *av)
{
    if (!count)
        return;
    t_atom_long n = 0;
    strtoatoms_bounded(s, 32767, &n, av);
    *count = static_cast<int16_t>(n);
}

extern "C" t_atom_long cmdlex_setoldreadatom(t_atom_long on)
{
    return s_cmdlex_oldreadatom.exchange(on, std::memory_order_relaxed);
}

void lexer_putback(void) { tyx::putback(s_cmdlex_oldreadatom); }
