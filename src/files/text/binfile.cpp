// Binary patcher files: a little-endian version word, then one tag byte per
// atom (kind in the high four bits, a small value or a byte count in the low
// four), values in little-endian order, and symbols numbered in order of
// first appearance, each one's text following its first appearance.
#include "files/text/binfile_internal.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "files/fileops/fileops_internal.h"
#include "files/fileops/toolfile_internal.h"
#include "files/putback.h"
#include "files/text/atombuf_internal.h"
#include "files/text/binbuf_internal.h"
#include "files/text/charset_internal.h"
#include "files/text/loadeval.h"
#include "kernel/console/post_internal.h"
#include "kernel/messages/eval_internal.h"
#include "platform/putback.h"
#include "tyx/atoms.h"
#include "tyx/charset.h"
#include "tyx/classes.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

namespace {

// Tag kinds (high four bits).
enum {
    K_LONG = 1,
    K_FLOAT = 2,
    K_SYM = 3,
    S_LONG = 5,
    S_SYM = 7,
    S_DOLLSYM = 9,
    K_SEMI = 10,
    K_COMMA = 11,
    K_DOLLAR = 12,
    K_DOLLSYM = 13
};

// Symbol texts are kept up to this many bytes.
constexpr size_t kSymbolText = 4095;

struct Writer {
    t_toolfile *stream = nullptr;
    std::unordered_map<symbol *, t_atom_long> table;
    t_atom_long serial = 0;
    std::string tempname, finalname;
    int16_t path = 0;
    bool writing = false;
} s_writer;

struct Reader {
    t_toolfile *stream = nullptr;
    std::vector<symbol *> table;
    bool reading = false;
} s_reader;

// The finished temporary file replaces the target's contents and goes; after
// a failure it stays, holding what was written.
int16_t replace_target()
{
    const char *temp = s_writer.tempname.c_str();
    int16_t err =
        path_overwritefile(temp, s_writer.path, s_writer.finalname.c_str(), kBinaryPatcherType);
    if (!err)
        path_deletefile(temp, s_writer.path);
    return err;
}

bool valid_version(const unsigned char *h)
{
    return (h[0] == 2 || h[0] == 3) && !h[1] && !h[2] && !h[3];
}

void put(unsigned char c) { toolfile_putc(s_writer.stream, c); }

// The small form S and a value 0..15 in one byte; else kind K, a byte count
// and the value in 1, 2 or 4 little-endian bytes.
void pack(int kind, int small, t_atom_long v)
{
    if (v >= 0 && v <= 15) {
        put(static_cast<unsigned char>(small * 16 + v));
    } else if (v >= 16 && v <= 255) {
        put(static_cast<unsigned char>(kind * 16 + 1));
        put(static_cast<unsigned char>(v));
    } else if (v >= -32768 && v <= 32767) {
        put(static_cast<unsigned char>(kind * 16 + 2));
        put(static_cast<unsigned char>(v & 0xFF));
        put(static_cast<unsigned char>((v >> 8) & 0xFF));
    } else {
        uint32_t u = static_cast<uint32_t>(v);
        put(static_cast<unsigned char>(kind * 16 + 4));
        for (int i = 0; i < 4; ++i)
            put(static_cast<unsigned char>((u >> (8 * i)) & 0xFF));
    }
}

void put_symbol(int kind, int small, symbol *s)
{
    if (!s)
        s = gensym("");
    auto it = s_writer.table.find(s);
    if (it != s_writer.table.end()) {
        pack(kind, small, it->second);
        return;
    }
    t_atom_long index = static_cast<t_atom_long>(s_writer.table.size());
    s_writer.table.emplace(s, index);
    pack(kind, small, index);
    toolfile_fwrite(s_writer.stream, s->s_name,
                    static_cast<t_atom_long>(std::strlen(s->s_name)) + 1);
}

// Byte sources of the decoder: memory, or a stream.
struct MemoryBytes {
    const unsigned char *p, *end;
    int get() { return p < end ? *p++ : -1; }
};
struct StreamBytes {
    t_toolfile *t;
    int get() { return static_cast<int>(toolfile_getc(t)); }
};

// A value of n little-endian bytes: 1 unsigned, 2 sign-extended, 4; false
// when the data ends inside it.
template <class B> bool get_value(B &b, int n, t_atom_long &v)
{
    uint32_t u = 0;
    for (int i = 0; i < n; ++i) {
        int c = b.get();
        if (c < 0)
            return false;
        u |= static_cast<uint32_t>(c) << (8 * i);
    }
    if (n == 2)
        v = static_cast<int16_t>(u);
    else if (n == 1)
        v = static_cast<t_atom_long>(u);
    else
        v = static_cast<int32_t>(u);
    return true;
}

// A long or an index with a byte count; false when the data ends.
template <class B> bool get_counted(B &b, int count, t_atom_long &v)
{
    if (count != 1 && count != 2 && count != 4) {
        error("bf_getlong: data size error %d", count);
        v = 0;
        return true;
    }
    return get_value(b, count, v);
}

// The symbol of an index: a new one (its text follows), a known one, or for
// an index that names none yet the first symbol, or the empty symbol when no
// symbol has been read at all.
template <class B>
symbol *get_symbol(B &b, std::vector<symbol *> &table, t_atom_long index, bool roman)
{
    if (index == static_cast<t_atom_long>(table.size())) {
        std::string text;
        for (int c = b.get(); c > 0; c = b.get())
            if (text.size() < kSymbolText)
                text += static_cast<char>(c);
        symbol *s = gensym(text.c_str());
        if (roman && s && !charset_isvalidutf8(s->s_name, 0, nullptr))
            s = charset_macromantoutf8_sym(s);
        table.push_back(s);
        return s;
    }
    if (index >= 0 && index < static_cast<t_atom_long>(table.size()))
        return table[static_cast<size_t>(index)];
    return table.empty() ? gensym("") : table[0];
}

// One atom: 0, or -1 with type 0 at the end of the data or on a bad tag.
template <class B> int decode_one(B &b, std::vector<symbol *> &table, bool roman, atom *a)
{
    *a = atom{};
    int tag = b.get();
    if (tag < 0)
        return -1;
    int kind = tag >> 4, low = tag & 15;
    t_atom_long v = 0;
    switch (kind) {
    case K_LONG:
        if (!get_counted(b, low, v))
            return -1;
        atom_setlong(a, v);
        return 0;
    case K_FLOAT: {
        if (low != 4)
            error("unknown floating-point size");
        if (!get_value(b, 4, v))
            return -1;
        uint32_t u = static_cast<uint32_t>(v);
        float f;
        std::memcpy(&f, &u, 4);
        a->a_type = A_FLOAT;
        a->a_w.w_float = f;
        return 0;
    }
    case K_SYM:
    case K_DOLLSYM:
        if (!get_counted(b, low, v))
            return -1;
        a->a_type = kind == K_SYM ? A_SYM : A_DOLLSYM;
        a->a_w.w_sym = get_symbol(b, table, v, roman);
        return 0;
    case S_LONG:
        atom_setlong(a, low);
        return 0;
    case S_SYM:
    case S_DOLLSYM:
        a->a_type = kind == S_SYM ? A_SYM : A_DOLLSYM;
        a->a_w.w_sym = get_symbol(b, table, low, roman);
        return 0;
    case K_SEMI:
        a->a_type = A_SEMI;
        return 0;
    case K_COMMA:
        a->a_type = A_COMMA;
        return 0;
    case K_DOLLAR:
        a->a_type = A_DOLLAR;
        a->a_w.w_long = low;
        return 0;
    default:
        error("bad file byte %d", tag);
        return -1;
    }
}

void free_stream(t_toolfile *&t)
{
    if (t)
        freeobject(t);
    t = nullptr;
}

} // namespace

namespace tyx::files {

int bf_decode(const unsigned char *bytes, t_atom_long size, const char *name, t_atom_long *count,
              atom **av)
{
    *count = 0;
    *av = nullptr;
    if (!bytes || size < 4 || !valid_version(bytes))
        return 1;
    MemoryBytes b{bytes + 4, bytes + size};
    std::vector<symbol *> table;
    t_atom_long cap = 1024, n = 0;
    atom *out = static_cast<atom *>(sysmem_newptr(cap * static_cast<t_atom_long>(sizeof(atom))));
    if (!out)
        return -1;
    atom a;
    while (decode_one(b, table, true, &a) == 0) {
        if (n == cap) {
            // Growth by at least 2048 atoms and by half the array, so that a
            // large file is not copied over and over.
            constexpr t_atom_long kMax = 0x7FFFFFFF / static_cast<t_atom_long>(sizeof(atom));
            t_atom_long more = cap / 2 > 2048 ? cap / 2 : 2048;
            if (cap > kMax - more)
                more = kMax - cap;
            atom *grown = more > 0
                              ? static_cast<atom *>(sysmem_resizeptr(
                                    out, (cap + more) * static_cast<t_atom_long>(sizeof(atom))))
                              : nullptr;
            if (!grown) {
                sysmem_freeptr(out);
                return -1;
            }
            out = grown;
            cap += more;
        }
        out[n++] = a;
    }
    (void)name;
    *count = n;
    *av = out;
    return 0;
}

} // namespace tyx::files

extern "C" {

int16_t bf_opentowrite(const char *name, int16_t path, int16_t binary)
{
    if (!binary) {
        bug("bf_opentowrite");
        return 1;
    }
    if (!name || !name[0]) {
        error("%s: error %d creating file", name ? name : "", 2);
        return 1;
    }
    if (s_writer.writing)
        bf_closewrite();
    s_writer = Writer{nullptr, {}, s_writer.serial, {}, name, path, false};
    // A new file under a temporary name, copied over the target only once it
    // is complete; a name already taken is never overwritten. The new file
    // takes the attributes of the one it replaces.
    path_setexistingfile(name, path);
    if (!std::strchr(name, '/')) {
        for (int tries = 0; tries < 100 && !s_writer.stream; ++tries) {
            char temp[64];
            int len = std::snprintf(temp, sizeof temp, "%s%ld", name,
                                    static_cast<long>(s_writer.serial++));
            if (len < 0 || len >= 32)
                break;
            s_writer.stream = toolfile_newexclusive(temp, path);
            if (s_writer.stream)
                s_writer.tempname = temp;
            else if (tyx::files::path_fileerror() != EEXIST)
                break;
        }
    }
    if (!s_writer.stream)
        s_writer.stream = toolfile_new(name, path, kBinaryPatcherType);
    path_setexistingfile(nullptr, 0);
    if (!s_writer.stream) {
        error("%s: error %d creating file", name, tyx::files::path_fileerror());
        return 1;
    }
    s_writer.writing = true;
    const unsigned char header[4] = {2, 0, 0, 0};
    toolfile_fwrite(s_writer.stream, header, 4);
    return 0;
}

void bf_putatom(const atom *a)
{
    if (!s_writer.writing || !s_writer.stream) {
        bug("no text yet");
        return;
    }
    if (!a)
        return;
    switch (a->a_type) {
    case A_LONG:
        pack(K_LONG, S_LONG, a->a_w.w_long);
        break;
    case A_FLOAT: {
        uint32_t u;
        std::memcpy(&u, &a->a_w.w_float, 4);
        put(0x24);
        for (int i = 0; i < 4; ++i)
            put(static_cast<unsigned char>((u >> (8 * i)) & 0xFF));
        break;
    }
    case A_SYM:
        put_symbol(K_SYM, S_SYM, a->a_w.w_sym);
        break;
    case A_DOLLSYM:
        put_symbol(K_DOLLSYM, S_DOLLSYM, a->a_w.w_sym);
        break;
    case A_SEMI:
        put(0xA0);
        break;
    case A_COMMA:
        put(0xB0);
        break;
    case A_DOLLAR:
        put(static_cast<unsigned char>(0xC0 + (a->a_w.w_long & 15)));
        break;
    default:
        bug("bf_putatom");
        break;
    }
}

int16_t bf_closewrite(void)
{
    if (!s_writer.writing)
        return 0;
    toolfile_flush(s_writer.stream);
    int16_t err = toolfile_error(s_writer.stream);
    free_stream(s_writer.stream);
    s_writer.table.clear();
    s_writer.writing = false;
    if (!err && !s_writer.tempname.empty())
        err = replace_target();
    return err;
}

int16_t bf_openfromtoolfile(t_toolfile *stream, int16_t binary)
{
    if (s_reader.reading)
        bf_closeread();
    if (!stream)
        return 1;
    s_reader.stream = stream;
    s_reader.table.clear();
    s_reader.table.reserve(1024);
    unsigned char header[4];
    if (!binary || toolfile_fread(stream, header, 4) != 4 || !valid_version(header)) {
        free_stream(s_reader.stream);
        return 1;
    }
    s_reader.reading = true;
    return 0;
}

int16_t bf_opentoread(const char *name, int16_t path, int16_t binary)
{
    t_toolfile *t = toolfile_new(name, path, 0);
    if (!t)
        return 1;
    return bf_openfromtoolfile(t, binary);
}

t_atom_long bf_getatom(atom *a)
{
    if (!a)
        return -1;
    if (!s_reader.reading || !s_reader.stream) {
        *a = atom{};
        bug("no text yet");
        return -1;
    }
    StreamBytes b{s_reader.stream};
    return decode_one(b, s_reader.table, false, a);
}

void bf_closeread(void)
{
    free_stream(s_reader.stream);
    s_reader.table.clear();
    s_reader.table.shrink_to_fit();
    s_reader.reading = false;
}

t_toolfile *bf_chktype(const char *name, int16_t path, int16_t *kind)
{
    t_toolfile *t = toolfile_new(name, path, 0);
    if (!t) {
        error("%s: error %d opening file", name ? name : "", tyx::files::path_fileerror());
        return nullptr;
    }
    unsigned char header[4] = {0, 0, 0, 0};
    t_atom_long n = toolfile_fread(t, header, 4);
    if (n < 0) {
        error("%s: error %d reading file", name ? name : "", -1);
        freeobject(t);
        return nullptr;
    }
    if (kind)
        *kind = (n == 4 && header[3] == 1) ? 0 : 1;
    toolfile_seek(t, 0);
    return t;
}

int16_t bf_newformat(const char *name, int16_t path, int16_t *kind)
{
    t_filehandle f = nullptr;
    if (path_opensysfile(name, path, &f, PATH_PERM_READ)) {
        error("%s: error %d opening file", name ? name : "", tyx::files::path_fileerror());
        return 1;
    }
    unsigned char header[4] = {0, 0, 0, 0};
    t_ptr_size n = 4;
    sysfile_read(f, &n, header);
    sysfile_close(f);
    if (kind)
        *kind = (n == 4 && header[3] == 1) ? 0 : 1;
    return 0;
}

void bin_chktype(t_handle h, int16_t *kind)
{
    if (!kind)
        return;
    *kind = 1;
    if (h && *h && sysmem_handlesize(h) >= 4 && (*h)[3] == 1)
        *kind = 0;
}

void *bf_fastload(const char *name, int16_t path, int16_t binary, int16_t argc, atom *argv)
{
    const char *label = name ? name : "";
    t_toolfile *t = toolfile_new(name, path, 0);
    if (!t) {
        error("%s: can't open, error %d", label, tyx::files::path_fileerror());
        return nullptr;
    }
    t_atom_long size = 0;
    const unsigned char *bytes = toolfile_burp(t) ? toolfile_remaining(t, &size) : nullptr;
    if (!bytes) {
        freeobject(t);
        error("%s: can't read, out of memory", label);
        return nullptr;
    }
    t_atom_long count = 0;
    atom *av = nullptr;
    int r = tyx::files::bf_decode(bytes, size, label, &count, &av);
    freeobject(t);
    if (r == 1 || !binary) {
        error("%s: can't open, bad header.", label);
        return nullptr;
    }
    if (r < 0) {
        error("%s: can't read, out of memory", label);
        return nullptr;
    }
    g_binbuf_format = 2;
    void *result = nullptr;
    t_handle table = nullptr;
    t_atom_long n = 0;
    // Table data is no patcher: this edition makes no table object of it.
    if (atombuf_gethandle(count, av, &table, &n, gensym("table")) == 0) {
        sysmem_freehandle(table);
    } else {
        tyx::files::LoadEval watch;
        aeval_observed(count, av, argc, argv, nullptr, watch.observer());
        result = watch.finish();
    }
    sysmem_freeptr(av);
    return result;
}

} // extern "C"

// Nothing is read or written across a shut-down.
void binfile_putback()
{
    tyx::putback(s_writer);
    tyx::putback(s_reader);
}
