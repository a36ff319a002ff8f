// The faces read from each font file, kept between runs: opening every
// installed font with FreeType took most of a launch (some 140 files, the
// Type 1 ones slowest). A file whose path, size, modification time and inode
// are as they were gives back the faces read from it last time; any other is
// read again. A cache that does not read as one is ignored whole.
// ("fontfiles.json", the first form of the cache, is left to the builds
// that read it.)
#include "graphics/text/fontcache_internal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace tyx::graphics::text {

namespace {

// A line a file, its faces on the lines after it, and a last line that says
// the cache was written whole:
//   "tyx fontfiles 2"
//   path TAB size TAB modified TAB inode TAB count of faces
//   TAB index TAB family TAB style TAB "m" (monospaced) or "-"
//   "end"
// A backslash, tab or line break inside a name is written "\\", "\t", "\n".
// Read as bytes, without a general parser: the cache is read at the first
// text measured, which a patcher's load does.
constexpr const char *kHeader = "tyx fontfiles 2";

void put_escaped(std::string &out, const juce::String &s)
{
    for (const char *p = s.toRawUTF8(); *p; ++p) {
        switch (*p) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        default:
            out += *p;
        }
    }
}

// The fields of one line, read left to right.
class line_reader {
public:
    line_reader(const char *begin, const char *end) : p_(begin), end_(end) {}
    bool done() const { return p_ == end_; }
    // The next field up to a tab or the line's end, unescaped.
    bool text(std::string &out)
    {
        out.clear();
        while (p_ != end_ && *p_ != '\t') {
            const char *run = p_;
            while (p_ != end_ && *p_ != '\t' && *p_ != '\\')
                ++p_;
            out.append(run, p_);
            if (p_ == end_ || *p_ == '\t')
                break;
            char c = *p_++;
            if (c == '\\') {
                if (p_ == end_)
                    return false;
                char e = *p_++;
                c = e == '\\' ? '\\' : e == 't' ? '\t' : e == 'n' ? '\n' : 0;
                if (!c)
                    return false;
            }
            out += c;
        }
        return true;
    }
    bool tab()
    {
        if (p_ == end_ || *p_ != '\t')
            return false;
        ++p_;
        return true;
    }
    bool number(juce::int64 &out)
    {
        bool negative = p_ != end_ && *p_ == '-';
        if (negative)
            ++p_;
        if (p_ == end_ || *p_ < '0' || *p_ > '9')
            return false;
        uint64_t v = 0;
        const uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
        while (p_ != end_ && *p_ >= '0' && *p_ <= '9') {
            uint64_t d = static_cast<uint64_t>(*p_++ - '0');
            if (v > (limit - d) / 10)
                return false;
            v = v * 10 + d;
        }
        out = negative ? static_cast<juce::int64>(0 - v) : static_cast<juce::int64>(v);
        return true;
    }

private:
    const char *p_, *end_;
};

juce::String utf8(const std::string &s)
{
    return juce::String::fromUTF8(s.data(), static_cast<int>(s.size()));
}

bool read_face(line_reader r, const juce::String &path, font_file &f)
{
    juce::int64 index = 0;
    std::string family, style, mono;
    if (!r.tab() || !r.number(index) || index < 0 || index > 0xffff || !r.tab() ||
        !r.text(family) || !r.tab() || !r.text(style) || !r.tab() || !r.text(mono) || !r.done() ||
        (mono != "m" && mono != "-"))
        return false;
    f.path = path;
    f.index = static_cast<int>(index);
    f.family = utf8(family);
    f.style = utf8(style);
    f.monospaced = mono == "m";
    return true;
}

} // namespace

void font_identity_from(const struct stat &st, font_identity &id)
{
    id.size = static_cast<juce::int64>(st.st_size);
    id.modified = static_cast<juce::int64>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    id.inode = static_cast<juce::int64>(st.st_ino);
}

bool font_identity_of(const juce::String &path, font_identity &id)
{
    struct stat st;
    if (::stat(path.toRawUTF8(), &st) != 0)
        return false;
    font_identity_from(st, id);
    return true;
}

fontcache fontcache_parse(const char *data, size_t size)
{
    // Names are whole UTF-8 text: no zero byte, nothing the text type would
    // read otherwise than written.
    if (!data || size > INT_MAX || std::memchr(data, 0, size) ||
        !juce::CharPointer_UTF8::isValidString(data, static_cast<int>(size)))
        return {};
    const char *p = data, *end = data + size;
    auto next_line = [&](const char *&b, const char *&e) {
        if (p == end)
            return false;
        b = p;
        e = static_cast<const char *>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        if (!e)
            return false; // every line ends in a line break, the last one too
        p = e + 1;
        return true;
    };
    const char *b = nullptr, *e = nullptr;
    if (!next_line(b, e) || std::string(b, e) != kHeader)
        return {};
    fontcache out;
    for (;;) {
        if (!next_line(b, e))
            return {};
        if (std::string(b, e) == "end")
            return p == end ? out : fontcache{};
        line_reader r(b, e);
        std::string path;
        cached_font_file entry;
        juce::int64 count = 0;
        if (!r.text(path) || !r.tab() || !r.number(entry.id.size) || !r.tab() ||
            !r.number(entry.id.modified) || !r.tab() || !r.number(entry.id.inode) || !r.tab() ||
            !r.number(count) || !r.done() || count < 0 || count > 0xffff)
            return {};
        juce::String name = utf8(path);
        entry.faces.resize(static_cast<size_t>(count));
        for (font_file &f : entry.faces)
            if (!next_line(b, e) || !read_face(line_reader(b, e), name, f))
                return {};
        // Written in the map's order, so each file goes in at the end; a
        // path given twice keeps its last entry.
        out.insert_or_assign(out.end(), std::move(name), std::move(entry));
    }
}

fontcache fontcache_parse(const juce::String &text)
{
    const char *s = text.toRawUTF8();
    return fontcache_parse(s, std::strlen(s));
}

juce::String fontcache_text(const fontcache &cache)
{
    std::string out = kHeader;
    out += '\n';
    auto field = [&out](auto number) {
        out += '\t';
        out += std::to_string(number);
    };
    for (const auto &[path, entry] : cache) {
        put_escaped(out, path);
        field(entry.id.size);
        field(entry.id.modified);
        field(entry.id.inode);
        field(entry.faces.size());
        out += '\n';
        for (const font_file &f : entry.faces) {
            field(f.index);
            out += '\t';
            put_escaped(out, f.family);
            out += "\t";
            put_escaped(out, f.style);
            out += f.monospaced ? "\tm\n" : "\t-\n";
        }
    }
    out += "end\n";
    return juce::String::fromUTF8(out.data(), static_cast<int>(out.size()));
}

juce::File fontcache_file()
{
    juce::String home = juce::String(juce::CharPointer_UTF8(std::getenv("XDG_CACHE_HOME")));
    if (home.trim().isEmpty() || !juce::File::isAbsolutePath(home)) {
        const char *h = std::getenv("HOME");
        if (!h || !*h)
            return {};
        home = juce::String(juce::CharPointer_UTF8(h)) + "/.cache";
    }
    return juce::File(home).getChildFile("Tyx Folder").getChildFile("fontfiles.list");
}

fontcache fontcache_read(const juce::File &file)
{
    if (file == juce::File())
        return {};
    int fd = ::open(file.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    std::string bytes;
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= (64 << 20)) {
        bytes.resize(static_cast<size_t>(st.st_size));
        size_t got = 0;
        while (got < bytes.size()) {
            ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n <= 0)
                break;
            got += static_cast<size_t>(n);
        }
        bytes.resize(got);
    }
    ::close(fd);
    return fontcache_parse(bytes.data(), bytes.size());
}

void fontcache_write(const juce::File &file, const fontcache &cache)
{
    if (file == juce::File() || !file.getParentDirectory().createDirectory())
        return;
    // Written beside and moved over, so that a launch reading it meanwhile
    // finds the old one or the new one whole.
    juce::File temp = file.getSiblingFile(file.getFileName() + "." +
                                          juce::String(static_cast<int>(getpid())) + ".tmp");
    if (temp.replaceWithText(fontcache_text(cache), false, false, "\n") && !temp.moveFileTo(file))
        temp.deleteFile();
}

} // namespace tyx::graphics::text
