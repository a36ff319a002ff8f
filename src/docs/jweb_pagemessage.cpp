// Page messages: how a page in a web-page box sends messages to the patcher
// ("tyxmessage:", out of the box's outlet) and to the options object ("tyx:").
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "docs/jweb_internal.h"
#include "docs/webpolicy_internal.h"
#include "docs/webtext.h"
#include "tyx/atoms.h"
#include "tyx/dispatch.h"
#include "tyx/inout.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

namespace tyx::docs {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Digits, at most one ".", a "-" only first, and at least one digit.
bool is_number(const std::string &t, bool *dot)
{
    *dot = false;
    bool digit = false;
    for (size_t i = 0; i < t.size(); i++) {
        char c = t[i];
        if (is_digit(c))
            digit = true;
        else if (c == '.' && !*dot)
            *dot = true;
        else if (!(c == '-' && i == 0))
            return false;
    }
    return digit;
}

} // namespace

std::string utf8_cut(const std::string &text, size_t max)
{
    if (text.size() <= max)
        return text;
    size_t n = max;
    // Back over the continuation bytes of a character the cut would split.
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        n--;
    return text.substr(0, n);
}

std::vector<std::string> page_segments(const std::string &text)
{
    std::vector<std::string> out;
    const size_t n = text.size();
    if (n == 0)
        return out;
    size_t start = 0;
    for (size_t i = 1; i < n; i++)
        if (text[i] == '/' && text[i - 1] != '\\') {
            out.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    bool closing = text[n - 1] == '/' && (n == 1 || text[n - 2] != '\\');
    if (!closing)
        out.push_back(text.substr(start));
    return out;
}

std::string page_unescape(const std::string &segment)
{
    // A zero byte would end the symbol's name: it stays escaped.
    std::string out = webtext_unescaped(segment);
    return webtext_is_utf8(out.data(), out.size()) ? out : segment;
}

void make_atom(atom *a, const std::string &text)
{
    bool dot = false;
    if (text.size() == 1 && !is_digit(text[0])) {
        atom_setsym(a, gensym(text.c_str()));
    } else if (!text.empty() && is_number(text, &dot)) {
        if (dot) {
            double d = std::strtod(text.c_str(), nullptr);
            // Kept as the atom's 32-bit float; a number beyond its range is
            // its infinity.
            if (std::fabs(d) > FLT_MAX)
                d = std::copysign(std::numeric_limits<double>::infinity(), d);
            atom_setfloat(a, d);
        } else {
            // Beyond the integer's range the nearest end of it.
            long long v = std::strtoll(text.c_str(), nullptr, 10);
            v = std::clamp<long long>(v, std::numeric_limits<t_atom_long>::min(),
                                      std::numeric_limits<t_atom_long>::max());
            atom_setlong(a, static_cast<t_atom_long>(v));
        }
    } else {
        atom_setsym(a, gensym(text.c_str()));
    }
}

} // namespace tyx::docs

using namespace tyx::docs;

void jweb_tyxmessage(t_jweb *x, t_atom_long flag, const char *text, const char *origin)
{
    if (!x || !text)
        return;
    std::vector<std::string> segments = page_segments(utf8_cut(text, k_textmax));
    std::vector<atom> atoms(segments.size());
    for (size_t i = 0; i < segments.size(); i++)
        make_atom(&atoms[i], page_unescape(segments[i]));
    auto count = static_cast<int16_t>(atoms.size());
    if (flag) {
        outlet_anything(x->out, gensym("tyxmessage"), count, atoms.data());
        return;
    }
    if (atoms.empty())
        return;
    symbol *selector = atom_gettype(&atoms[0]) == A_SYM ? atom_getsym(&atoms[0]) : gensym("");
    if (origin) {
        std::string why =
            tyx_refusal(origin, selector, count - 1, atoms.data() + 1, trusted_folders());
        if (!why.empty()) {
            object_error(x, "refused \"tyx:%s\" from %s: %s", utf8_cut(text, 200).c_str(),
                         utf8_cut(origin, 200).c_str(), why.c_str());
            return;
        }
    }
    object *tyx = gensym("tyx")->s_thing;
    if (tyx)
        object_method_typed(tyx, selector, count - 1, atoms.data() + 1, nullptr);
}
