// The documentation search's result page: the XHTML text listing the
// matches by kind, each with an excerpt around the match. The page is
// trusted to send the documentation's commands, so nothing from the database
// reaches it unescaped: names, file names and excerpts are HTML-escaped
// (before any markup of our own is added) and the file names of help-patcher
// links percent-encoded, "/" as %2F so that a link stays one message.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "docs/searchpage_internal.h"
#include "files/text/charset_internal.h"
#include "tyx/memory.h"

namespace tyx::docs {

namespace {

// A text as characters: the byte offset where each starts (one past the
// last at the end).
struct chars {
    std::string bytes;
    std::vector<size_t> at;
    size_t count() const { return at.size() - 1; }
    std::string range(size_t from, size_t to) const
    {
        return bytes.substr(at[from], at[to] - at[from]);
    }
    char32_t ascii(size_t i) const
    {
        return at[i + 1] - at[i] == 1 ? static_cast<unsigned char>(bytes[at[i]]) : 0;
    }
};

bool valid_utf8(const std::string &s)
{
    return charset_isvalidutf8(s.data(), static_cast<t_ptr_size>(s.size()), nullptr) != 0;
}

chars split(const std::string &utf8)
{
    chars c;
    c.bytes = utf8;
    size_t i = 0;
    while (i < utf8.size()) {
        c.at.push_back(i);
        uint32_t cp = 0;
        size_t len = 1;
        if (!charset_utf8_decode(reinterpret_cast<const unsigned char *>(utf8.data()) + i,
                                 utf8.size() - i, &cp, &len))
            len = 1;
        i += len;
    }
    c.at.push_back(utf8.size());
    return c;
}

// Text that is not UTF-8 is taken as Mac Roman and converted.
std::string as_utf8(const std::string &text, bool *wasmacroman)
{
    *wasmacroman = false;
    if (valid_utf8(text))
        return text;
    *wasmacroman = true;
    t_ptr_size n = 0;
    char *converted = charset_macromantoutf8(text.data(), static_cast<t_ptr_size>(text.size()), &n);
    std::string out = converted ? std::string(converted, n) : std::string();
    sysmem_freeptr(converted);
    // A converter that gave nothing usable leaves the plain characters.
    if (!valid_utf8(out)) {
        out.clear();
        for (char c : text)
            if (static_cast<unsigned char>(c) < 0x80)
                out += c;
    }
    return out;
}

// The text as the page may hold it: UTF-8 (other text read as Mac Roman),
// with the characters XML has no place for (controls but tab, line feed
// and carriage return; U+FFFE and U+FFFF) as spaces.
std::string page_text(const std::string &raw, bool *wasmacroman)
{
    std::string utf8 = as_utf8(raw, wasmacroman);
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        uint32_t cp = 0;
        size_t len = 1;
        if (!charset_utf8_decode(reinterpret_cast<const unsigned char *>(utf8.data()) + i,
                                 utf8.size() - i, &cp, &len))
            cp = 0, len = 1;
        bool bad =
            (cp < 0x20 && cp != '\t' && cp != '\n' && cp != '\r') || cp == 0xFFFE || cp == 0xFFFF;
        if (bad)
            out += ' ';
        else
            out.append(utf8, i, len);
        i += len;
    }
    return out;
}

// Mac Roman's typographic space, dash and quotes (202, 209 to 213), once
// converted, made plain.
std::string plain_typography(const std::string &utf8)
{
    static const struct {
        const char *from, *to;
    } k_map[] = {{"\xC2\xA0", " "},      {"\xE2\x80\x94", "-"}, {"\xE2\x80\x9C", "\""},
                 {"\xE2\x80\x9D", "\""}, {"\xE2\x80\x98", "'"}, {"\xE2\x80\x99", "'"}};
    std::string out = utf8;
    for (const auto &m : k_map)
        for (size_t at = out.find(m.from); at != std::string::npos;
             at = out.find(m.from, at + std::strlen(m.to)))
            out.replace(at, std::strlen(m.from), m.to);
    return out;
}

// The first character index at or after from where the search matches, or
// npos.
size_t find_at(const chars &d, const std::string &s, size_t from)
{
    if (s.empty())
        return std::string::npos;
    for (size_t i = from; i < d.count(); ++i)
        if (d.bytes.compare(d.at[i], s.size(), s) == 0)
            return i;
    return std::string::npos;
}

// The excerpt's characters [from, to) with tabs and line feeds as spaces,
// escaped, each match in <strong>; " ..." when it is marked long.
std::string render(const chars &d, size_t from, size_t to, const std::string &s, bool longmark,
                   bool macroman)
{
    std::string raw = d.range(from, to);
    if (macroman)
        raw = plain_typography(raw);
    for (char &c : raw)
        if (c == '\t' || c == '\n')
            c = ' ';
    if (longmark)
        raw += " ...";
    chars e = split(raw);
    std::string out;
    size_t i = 0;
    while (i < e.count()) {
        size_t m = find_at(e, s, i);
        if (m == std::string::npos) {
            out += html_escape(e.range(i, e.count()));
            break;
        }
        out += html_escape(e.range(i, m));
        size_t end = m;
        while (end < e.count() && e.at[end] < e.at[m] + s.size())
            ++end;
        out += "<strong>" + html_escape(e.range(m, end)) + "</strong>";
        i = end;
    }
    return out;
}

std::string head_line()
{
    const char *const parts[] = {
        "<!DOCTYPE html PUBLIC '-//W3C//DTD XHTML 1.0 Transitional//EN' "
        "'http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd'>",
        "<html xmlns='http://www.w3.org/1999/xhtml'>",
        "<head>",
        "<meta http-equiv='Content-Type' content='text/html; charset=UTF-8' />",
        "<title>Search Results</title>",
        "<link rel='stylesheet' href='../../../_q81_common.css' type='text/css' />",
        "</head>",
        "<body>"};
    const int tabs[] = {7, 7, 8, 8, 8, 8, 7};
    std::string out = parts[0];
    for (int i = 0; i < 7; ++i)
        out.append(static_cast<size_t>(tabs[i]), '\t').append(parts[i + 1]);
    return out;
}

// The escaped text cut (at characters) so that it fits in room bytes.
std::string fit_escaped(const std::string &text, size_t room)
{
    chars c = split(text);
    std::string out;
    for (size_t i = 0; i < c.count(); ++i) {
        std::string piece = html_escape(c.range(i, i + 1));
        if (out.size() + piece.size() > room)
            break;
        out += piece;
    }
    return out;
}

void record_list(const std::vector<search_record> &records, const std::string &search,
                 std::vector<std::string> &lines)
{
    lines.push_back("\t<ul>");
    for (const search_record &r : records) {
        if (r.url.empty())
            continue;
        std::string open = "\t\t<li><a href=\"" + html_escape(r.url) + "\">";
        const std::string close = "</a>";
        if (open.size() + close.size() > k_searchline_max)
            continue; // an address too long for a line links nowhere
        bool ignored = false;
        lines.push_back(open +
                        fit_escaped(page_text(r.name, &ignored),
                                    k_searchline_max - open.size() - close.size()) +
                        close);
        const std::string p = "\t\t<p>", endp = "</p></li>";
        lines.push_back(
            p + searchpage_excerpt(r.text, search, k_searchline_max - p.size() - endp.size()) +
            endp);
    }
    lines.push_back("\t</ul>");
}

void help_list(const std::vector<search_record> &records, std::vector<std::string> &lines)
{
    lines.push_back("\t<ul>");
    for (const search_record &r : records) {
        std::string file = percent_encode(r.filename);
        std::string open = "\t\t<li><a href=\"tyx:openfilefront/" + file + "/" + file + "\">";
        const std::string close = "</a></li>";
        if (open.size() + close.size() > k_searchline_max)
            continue;
        bool ignored = false;
        lines.push_back(open +
                        fit_escaped(page_text(r.name, &ignored),
                                    k_searchline_max - open.size() - close.size()) +
                        close);
    }
    lines.push_back("\t</ul>");
}

} // namespace

std::string html_escape(const std::string &text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string percent_encode(const std::string &segment)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : segment) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                     c == '-' || c == '.' || c == '_' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string file_url(const std::string &posix)
{
    std::string out = "file://";
    size_t i = 0;
    while (i < posix.size()) {
        size_t slash = posix.find('/', i);
        if (slash == std::string::npos)
            slash = posix.size();
        out += percent_encode(posix.substr(i, slash - i));
        if (slash < posix.size())
            out += '/';
        i = slash + 1;
    }
    return out;
}

std::string utf8_prefix(const std::string &text, size_t max)
{
    if (text.size() <= max)
        return text;
    size_t n = max;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    return text.substr(0, n);
}

std::string searchpage_excerpt(const std::string &text, const std::string &search, size_t max)
{
    bool macroman = false;
    chars d = split(page_text(text, &macroman));
    size_t n = d.count();
    if (n == 0)
        return "";
    size_t p = find_at(d, search, 0);
    if (p == std::string::npos)
        p = 0;
    // Back to the capital letter that starts the sentence, when it is near.
    size_t start = p;
    for (size_t back = 0; back < 50 && back <= p; ++back) {
        char32_t c = d.ascii(p - back);
        if (c >= 'A' && c <= 'Z') {
            start = p - back;
            break;
        }
    }
    size_t end = n;
    if (end - start >= 150 && n - p > 150)
        for (size_t i = p + 150; i < n; ++i)
            if (d.ascii(i) == ' ') {
                end = i;
                break;
            }
    bool longmark = end - start > 150;
    std::string out = render(d, start, end, search, longmark, macroman);
    if (out.size() <= max)
        return out;
    // Kept to the line: characters go from the end, never markup. The
    // longest excerpt that fits is found by halving.
    size_t lo = start, hi = end;
    std::string best;
    while (lo < hi) {
        size_t mid = lo + (hi - lo + 1) / 2;
        std::string tried = render(d, start, mid, search, true, macroman);
        if (tried.size() <= max) {
            best = tried;
            lo = mid;
        } else {
            hi = mid - 1;
        }
    }
    return best;
}

std::vector<std::string> searchpage_lines(const search_results &results, const std::string &search)
{
    static const char *const headings[SEARCH_KINDS] = {"Vignettes", "Tutorials", "Reference Pages",
                                                       "Help Patchers"};
    std::vector<std::string> lines;
    lines.push_back(head_line());
    lines.push_back("<div class='basestyle'>");
    lines.push_back("<div class='searchresults'>");
    lines.push_back("\t<div class='bodytext'>");
    size_t total = 0;
    for (const auto &list : results.lists)
        total += list.size();
    char buf[128];
    std::snprintf(buf, sizeof buf, "\t\t %zu total search results", total);
    lines.push_back(buf);
    lines.push_back("\t</div>");
    for (int k = 0; k < SEARCH_KINDS; ++k) {
        const std::vector<search_record> &list = results.lists[k];
        if (list.empty())
            continue;
        std::snprintf(buf, sizeof buf, "\t<div class='header2'>%s (%zu results)</div>", headings[k],
                      list.size());
        lines.push_back(buf);
        if (k == SEARCH_HELP)
            help_list(list, lines);
        else
            record_list(list, search, lines);
    }
    lines.push_back("</div></div></body></html>");
    return lines;
}

} // namespace tyx::docs
