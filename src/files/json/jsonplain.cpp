// Plain JSON, the forms the reader takes as they stand: strings of
// printable ASCII without escapes, numbers in their strict form, the three
// literals, spaces, tabs and line breaks. A scan checks that a text is
// plain, and a patcher's element left as text is passed over with it; a
// plain text is built straight into its values, as the byte by byte reading
// would make them, without its stack of entries. Anything else goes to that
// reading, which finds any error where it stands.
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "files/json/jsonreader_internal.h"
#include "kernel/dictionaries/atomarray_internal.h"
#include "kernel/dictionaries/dictionary_internal.h"
#include "tyx/atoms.h"
#include "tyx/obex.h"

namespace {

// The bytes a plain string holds as they stand: printable ASCII but the
// quote and the backslash.
constexpr std::array<bool, 256> make_string_bytes()
{
    std::array<bool, 256> t{};
    for (int c = 0x20; c <= 0x7E; ++c)
        t[c] = c != '"' && c != '\\';
    return t;
}
constexpr std::array<bool, 256> kStringByte = make_string_bytes();

// A recursive descent over the plain forms only: whatever it does not know
// it refuses, so that it never takes a text the reader would refuse.
struct plain_scan {
    const unsigned char *t;
    t_ptr_size n, p;
    t_atom_long lines = 0;     // line breaks passed, CR LF counting once
    t_ptr_size lastbreak = -1; // index of the last of them
    // The key a reading would have completed last (its text's first byte
    // and length), or none (-1) when an empty object closed after it.
    t_ptr_size lastkey = -1, lastkeylength = 0;

    static bool white(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    static bool ends_scalar(unsigned char c)
    {
        return white(c) || c == ',' || c == ']' || c == '}';
    }
    static bool digit(unsigned char c) { return c >= '0' && c <= '9'; }

    // Past white space, the only place a line break may stand; false at the
    // end of the text.
    bool ws()
    {
        for (; p < n && white(t[p]); ++p) {
            if (t[p] == '\r' || t[p] == '\n') {
                if (t[p] == '\r' || p == 0 || t[p - 1] != '\r')
                    ++lines;
                lastbreak = p;
            }
        }
        return p < n;
    }
    bool string()
    {
        ++p;
        while (p < n && kStringByte[t[p]])
            ++p;
        if (p >= n || t[p] != '"')
            return false;
        ++p;
        return true;
    }
    bool digits()
    {
        t_ptr_size from = p;
        while (p < n && digit(t[p]))
            ++p;
        return p > from;
    }
    bool number()
    {
        if (t[p] == '-' && ++p >= n)
            return false;
        bool zero = t[p] == '0';
        if (zero)
            ++p;
        else if (!digits())
            return false;
        bool fraction = p < n && t[p] == '.';
        if (fraction && (++p, !digits()))
            return false;
        // The reader refuses an exponent right after a lone zero (0e5).
        if (p < n && (t[p] == 'e' || t[p] == 'E')) {
            if (zero && !fraction)
                return false;
            if (++p < n && (t[p] == '+' || t[p] == '-'))
                ++p;
            if (!digits())
                return false;
        }
        return p < n && ends_scalar(t[p]);
    }
    bool literal(const char *word)
    {
        size_t k = std::strlen(word);
        if (n - p < static_cast<t_ptr_size>(k) || std::memcmp(t + p, word, k) != 0)
            return false;
        p += static_cast<t_ptr_size>(k);
        return p < n && ends_scalar(t[p]);
    }
    bool value(int32_t depthleft)
    {
        switch (t[p]) {
        case '{':
            return depthleft > 0 && members(depthleft - 1);
        case '[':
            return depthleft > 0 && elements(depthleft - 1);
        case '"':
            return string();
        case 't':
            return literal("true");
        case 'f':
            return literal("false");
        case 'n':
            return literal("null");
        default:
            return (t[p] == '-' || digit(t[p])) && number();
        }
    }
    // Past an opening bracket and the white space after it, or past a value
    // and what follows it: 1 past the closing bracket, 0 past a comma and the
    // white space after it (at the next member or element), -1 at anything
    // else. An opening bracket takes no comma.
    int step(char close, bool opening)
    {
        if (opening)
            ++p;
        if (!ws())
            return -1;
        if (t[p] == close) {
            ++p;
            return 1;
        }
        if (opening)
            return 0;
        if (t[p] != ',')
            return -1;
        ++p;
        return ws() ? 0 : -1;
    }
    // At an opening brace; past its closing one.
    bool members(int32_t depthleft)
    {
        int at = step('}', true);
        if (at == 1)
            lastkey = -1; // an empty object ends with no key
        for (; at != 1; at = step('}', false)) {
            if (at < 0)
                return false;
            t_ptr_size key = p + 1;
            if (t[p] != '"' || !string())
                return false;
            lastkey = key;
            lastkeylength = p - 1 - key;
            if (!ws() || t[p] != ':')
                return false;
            ++p;
            if (!ws() || !value(depthleft))
                return false;
        }
        return true;
    }
    bool elements(int32_t depthleft)
    {
        for (int at = step(']', true); at != 1; at = step(']', false))
            if (at < 0 || !value(depthleft))
                return false;
        return true;
    }
};

// Builds the values of a text the scan has passed, as the byte by byte
// reading makes them: false only when a value cannot be made (memory).
struct plain_build {
    jsonreader *r;
    const char *t;
    t_ptr_size n, p;
    // The elements of the arrays being built, inner ones above outer ones:
    // one block for the whole text rather than one grown for each array.
    std::vector<atom> held = {};

    void ws()
    {
        while (p < n && plain_scan::white(static_cast<unsigned char>(t[p])))
            ++p;
    }
    // The bytes from..from+length into the token, ended with a NUL.
    bool token(t_ptr_size from, t_ptr_size length)
    {
        if (!jsonreader_growtoken(r, length + 8))
            return false;
        std::memcpy(r->token, t + from, static_cast<size_t>(length));
        r->token[length] = '\0';
        return true;
    }
    // A string's text (at its opening quote) into the token; its length.
    t_ptr_size string()
    {
        t_ptr_size from = ++p;
        while (t[p] != '"')
            ++p;
        t_ptr_size length = p++ - from;
        return token(from, length) ? length : -1;
    }
    // The value at p into out; made is false for a literal, which gives no
    // atom.
    bool value(atom *out, bool *made)
    {
        *made = true;
        switch (t[p]) {
        case '{':
            return members(out);
        case '[':
            return elements(out);
        case '"':
            return string() >= 0 && jsonreader_stringatom(r->token, false, out);
        case 't':
        case 'n':
            p += 4;
            *made = false;
            return true;
        case 'f':
            p += 5;
            *made = false;
            return true;
        default:
            break;
        }
        t_ptr_size from = p;
        bool integral = true;
        while (p < n && !plain_scan::ends_scalar(static_cast<unsigned char>(t[p]))) {
            integral = integral && t[p] != '.' && t[p] != 'e' && t[p] != 'E';
            ++p;
        }
        if (!token(from, p - from))
            return false;
        *out = jsonreader_numberatom(r->token, p - from, integral);
        return true;
    }
    bool members(atom *out)
    {
        dictionary *d = dictionary_new_readonly();
        if (!d)
            return false;
        atom_setobj(out, d);
        ++p;
        ws();
        if (t[p] == '}') {
            ++p;
            return true;
        }
        for (;;) {
            t_ptr_size length = string();
            symbol *key = length >= 0 ? jsonreader_keysymbol(r, r->token, length) : nullptr;
            if (!key)
                return false;
            ws();
            ++p; // the colon
            ws();
            atom v{};
            bool made = false;
            if (!value(&v, &made)) {
                tyx::values::free_owned(&v);
                return false;
            }
            if (dictionary_appendatom(d, key, &v) != 0) {
                tyx::values::free_owned(&v);
                return false;
            }
            ws();
            if (t[p++] == '}')
                return true;
            ws();
        }
    }
    bool elements(atom *out)
    {
        const size_t base = held.size();
        auto drop = [this, base] {
            for (size_t i = base; i < held.size(); ++i)
                tyx::values::free_owned(&held[i]);
            held.resize(base);
        };
        ++p;
        ws();
        while (t[p] != ']') {
            atom v{};
            bool made = false;
            if (!value(&v, &made)) {
                tyx::values::free_owned(&v);
                drop();
                return false;
            }
            if (made)
                held.push_back(v);
            ws();
            if (t[p] == ',') {
                ++p;
                ws();
            }
        }
        ++p;
        auto count = static_cast<t_atom_long>(held.size() - base);
        atomarray *arr = atomarray_new(count, held.data() + base);
        if (!arr || atomarray_getsize(arr) != count) {
            if (arr)
                object_free(arr);
            drop();
            return false;
        }
        held.resize(base);
        atom_setobj(out, arr);
        return true;
    }
};

} // namespace

t_ptr_size json_plain_end(const char *text, t_ptr_size open, t_ptr_size length, int32_t depthleft,
                          json_plainseen *seen)
{
    if (!text || !seen || open < 0 || open >= length || depthleft < 0 ||
        (text[open] != '{' && text[open] != '['))
        return -1;
    plain_scan s{reinterpret_cast<const unsigned char *>(text), length, open};
    if (!(text[open] == '{' ? s.members(depthleft) : s.elements(depthleft)))
        return -1;
    seen->lines = s.lines;
    seen->lastbreak = s.lastbreak;
    seen->lastkey = s.lastkey;
    seen->lastkeylength = s.lastkeylength;
    return s.p - 1;
}

int json_parseplain(jsonreader *r, const char *text, t_ptr_size length, atom *out)
{
    plain_scan lead{reinterpret_cast<const unsigned char *>(text), length, 0};
    lead.ws();
    t_ptr_size at = lead.p;
    json_plainseen seen{};
    t_ptr_size end = json_plain_end(text, at, length, kJsonMaxDepth - 1, &seen);
    if (end < 0)
        return 0;
    // Only white space may follow, up to the end or a NUL (which ends the text).
    t_ptr_size stop = end + 1;
    plain_scan tail{reinterpret_cast<const unsigned char *>(text), length, stop};
    tail.ws();
    if (tail.p < length && text[tail.p] != '\0')
        return 0;
    plain_build b{r, text, length, at};
    atom value{};
    bool made = false;
    if (!b.value(&value, &made)) {
        tyx::values::free_owned(&value);
        return -1;
    }
    *out = value;
    // The counters as the byte by byte reading leaves them at the stop.
    t_atom_long lines = lead.lines + seen.lines + tail.lines;
    t_ptr_size lastbreak = std::max({lead.lastbreak, seen.lastbreak, tail.lastbreak});
    r->line += lines;
    if (lastbreak >= 0) {
        r->breakpos = lastbreak;
        r->column = static_cast<t_atom_long>(tail.p - lastbreak);
    } else {
        r->column += static_cast<t_atom_long>(tail.p);
    }
    if (tail.p < length)
        ++r->column; // the NUL that ended the text counts as read
    r->position = tail.p;
    return 1;
}

int json_buildplain(jsonreader *r, const char *text, t_ptr_size length, atom *out)
{
    if (!r || !text || !out || length < 2 || (text[0] != '{' && text[0] != '[') ||
        text[length - 1] != (text[0] == '{' ? '}' : ']'))
        return -1;
    plain_build b{r, text, length, 0};
    atom value{};
    bool made = false;
    if (!b.value(&value, &made) || b.p != length) {
        tyx::values::free_owned(&value);
        return -1;
    }
    *out = value;
    r->column += static_cast<t_atom_long>(length);
    r->position = length;
    return 1;
}
