// Reading the directory of a collective file. Every integer is big-endian; a
// chunk is a four-character id, its size (the 8 header bytes included) and
// its content. The header chunk at 0 holds the directory's offset; the
// directory is a "dlst" chunk of one "dire" chunk per entry, each made of
// sub-chunks that fill the entry's fields.
//
// The file is outside input: a chunk never reaches past its parent or the end
// of the file, and a chunk that claims fewer than its own 8 bytes (which would
// never move the reader on) makes the directory unreadable.
#include <cstring>
#include <memory>
#include <new>

#include "files/collectives/xpcoll_internal.h"
#include "files/fileops/fileformat_internal.h"
#include "files/putback.h"
#include "platform/putback.h"
#include "tyx/fileformat.h"
#include "tyx/post.h"

namespace tyx::files {

namespace {

bool g_debug = false;

constexpr t_fourcc id(const char (&c)[5]) { return TYX_FOURCC(c[0], c[1], c[2], c[3]); }

uint32_t be32(const unsigned char *p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

std::string idtext(t_fourcc t)
{
    char s[5];
    fileformat_typetostring(t, s);
    return s;
}

// Reads exactly n bytes at the current position.
bool read_exact(t_filehandle f, void *buf, t_ptr_size n)
{
    t_ptr_size got = n;
    return sysfile_read(f, &got, buf) == 0 && got == n;
}

// A string sub-chunk: up to the first NUL, never past the content.
std::string text_of(const unsigned char *p, uint32_t n)
{
    const void *nul = std::memchr(p, 0, n);
    size_t len = nul ? static_cast<size_t>(static_cast<const unsigned char *>(nul) - p) : n;
    return std::string(reinterpret_cast<const char *>(p), len);
}

// Fills the entry from the sub-chunks of one "dire" chunk; false for a
// malformed sub-chunk.
bool read_entry(const unsigned char *p, uint32_t n, xpcoll_dirent &e)
{
    uint32_t at = 0;
    while (at + 8 <= n) {
        t_fourcc sub = be32(p + at);
        uint32_t size = be32(p + at + 4);
        if (size < 8 || size > n - at)
            return false;
        const unsigned char *c = p + at + 8;
        uint32_t len = size - 8;
        bool word = len >= 4;
        uint32_t v = word ? be32(c) : 0;
        switch (sub) {
        case id("type"):
            if (word)
                e.type = v == id("xcfm") ? TYX_TYPE_PLUGINFILE : v;
            break;
        case id("fnam"):
            e.filename = text_of(c, len);
            break;
        case id("sz32"):
            if (word)
                e.size = v;
            break;
        case id("of32"):
            if (word)
                e.offset = v;
            break;
        case id("vers"):
            if (word)
                e.version = int32_t(v);
            break;
        case id("rsrc"):
            if (word)
                e.rsrctype = v;
            break;
        case id("rsid"):
            if (word)
                e.rsrcid = int32_t(v);
            break;
        case id("rnam"):
            e.rsrcname = text_of(c, len);
            break;
        case id("auth"):
            e.author = text_of(c, len);
            break;
        case id("crea"):
            if (word)
                e.creator = v;
            break;
        case id("cvrs"):
            if (word)
                e.creatorversion = int32_t(v);
            break;
        case id("comp"):
            if (word)
                e.compression = int32_t(v);
            break;
        case id("dcpt"):
            e.decryptor = text_of(c, len);
            break;
        case id("flag"):
            if (word)
                e.flags = v;
            break;
        case id("cksm"):
            if (word)
                e.checksum = int32_t(v);
            break;
        default: // other sub-chunks are skipped
            break;
        }
        at += size;
    }
    return true;
}

void trace_entry(const xpcoll_dirent &e)
{
    cpost("--- chunk type %s:\n", idtext(e.type).c_str());
    cpost("  filename: %s\n", e.filename.c_str());
    cpost("  size: %ld\n", long(e.size));
    cpost("  offset: %ld\n", long(e.offset));
    cpost("-------\n");
}

} // namespace

void xpcoll_debug(bool on) { g_debug = on; }

int xpcoll_readdirectory(t_filehandle f, const void *owner, const char *label,
                         std::vector<xpcoll_dirent> &out)
{
    const char *what = label ? label : "";
    const void *who = owner;
    t_ptr_size eof = 0;
    if (!f || sysfile_geteof(f, &eof) != 0)
        return -1;
    if (sysfile_setpos(f, SYSFILE_FROMSTART, 0) != 0) {
        if (g_debug)
            cpost("xpcoll %lx (%s) error %d seeking to zero\n", (unsigned long)(uintptr_t)who, what,
                  -1);
        return -1;
    }
    unsigned char head[16];
    if (!read_exact(f, head, 16) || be32(head) != id("ty@c") || be32(head + 4) < 16) {
        if (g_debug)
            cpost("xpcoll %lx (%s) error %d getting header\n", (unsigned long)(uintptr_t)who, what,
                  -1);
        return -1;
    }
    // The offset is 64 bits wide; its low 32 bits are used.
    uint32_t dir = be32(head + 12);
    if (g_debug)
        cpost("xpcoll %lx (%s) reading directory: starts at offset %ld\n",
              (unsigned long)(uintptr_t)who, what, long(dir));
    unsigned char chunk[8];
    if (int64_t(dir) + 8 > int64_t(eof) || sysfile_setpos(f, SYSFILE_FROMSTART, dir) != 0 ||
        !read_exact(f, chunk, 8)) {
        if (g_debug)
            cpost("xpcoll %lx (%s) error %d seeking to %ld\n", (unsigned long)(uintptr_t)who, what,
                  -1, long(dir));
        return -1;
    }
    uint32_t size = be32(chunk + 4);
    if (be32(chunk) != id("dlst")) {
        if (g_debug)
            cpost("the first chunk is %s, not dlst, bailing\n", idtext(be32(chunk)).c_str());
        return -1;
    }
    if (size < 8 || int64_t(dir) + size > int64_t(eof)) {
        if (g_debug)
            cpost("xpcoll %lx (%s) error %d getting directory chunk\n",
                  (unsigned long)(uintptr_t)who, what, -1);
        return -1;
    }
    uint32_t n = size - 8;
    std::unique_ptr<unsigned char[]> body(new (std::nothrow) unsigned char[n ? n : 1]);
    if (!body || !read_exact(f, body.get(), n)) {
        if (g_debug)
            cpost("xpcoll %lx (%s) error %d getting directory chunk\n",
                  (unsigned long)(uintptr_t)who, what, -1);
        return -1;
    }
    std::vector<xpcoll_dirent> entries;
    uint32_t at = 0;
    while (at + 8 <= n) {
        t_fourcc cid = be32(body.get() + at);
        uint32_t csize = be32(body.get() + at + 4);
        if (csize < 8 || csize > n - at)
            return -1;
        if (cid == id("dire")) {
            xpcoll_dirent e;
            if (!read_entry(body.get() + at + 8, csize - 8, e))
                return -1;
            if (g_debug)
                trace_entry(e);
            entries.push_back(std::move(e));
        }
        at += csize;
    }
    if (g_debug)
        cpost("---- end of directory for %lx (%s)\n", (unsigned long)(uintptr_t)who, what);
    out = std::move(entries);
    return 0;
}

} // namespace tyx::files

void xpcolldirectory_putback() { tyx::putback(tyx::files::g_debug); }
