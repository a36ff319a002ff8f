// The file object: a class of scripting objects that open a file by name and
// read or write it in bytes, characters, strings, lines and numbers.
#include <cstddef>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "files/fileops/obfile_internal.h"
#include "files/putback.h"
#include "kernel/attributes/attr_internal.h"
#include "platform/putback.h"
#include "tyx/atomarray.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

// Defines the "obfile" class, made once, whose objects hold one open file and move data between it
// and atoms. A new object opens its file at once; obfile_open closes what was open, finds or
// creates the file, and stores its name, type and folder for the next open. The read messages go
// through read_bytes and the write messages through write_bytes, so both share the file's one
// position and do nothing while it is closed. Transfer methods return 0 even then, and the outcome
// is seen in rv. Bytes are reversed only for big-endian files, which relies on the host order
// asserted here.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "native byte order is little-endian");

namespace {

// The class, made at start-up; the file layer's shut-down puts it back.
struct obfile_class {
    // Stays null if class_new fails, and obfile_new then gives null as well.
    mclass *cls = nullptr;
    std::once_flag once{};
};
obfile_class s_obfiles;
// gensym gives one symbol per name, so these words are compared by pointer.
symbol *s_native, *s_big, *s_little, *s_mac, *s_dos, *s_unix, *s_read, *s_write, *s_readwrite;
// One symbol for each byte value, filled by make_class; byte2symchar runs obfile_init before it
// looks in here.
symbol *symcharmap[256];

// Only "big" reverses bytes; "native" and "little" both leave them as stored.
bool is_big(t_obfile *x) { return x->byteorder == s_big; }

// The remaining bytes of the open file, at most want.
t_ptr_size room(t_obfile *x, t_atom_long want)
{
    if (want <= 0)
        return 0;
    t_ptr_size pos = 0, eof = 0;
    // When the position or the end cannot be told, the full count is asked for and the read itself
    // sets the limit.
    if (sysfile_getpos(x->fh, &pos) || sysfile_geteof(x->fh, &eof))
        return want;
    // At position 90 of a 100-byte file a wish for 20 gives 10; at or past the end it gives 0.
    t_ptr_size left = eof > pos ? eof - pos : 0;
    return want < left ? want : left;
}

// Reads up to n bytes at the position; false when nothing was read.
bool read_bytes(t_obfile *x, t_atom_long n, std::vector<unsigned char> &out)
{
    out.clear();
    if (!x->isopen || !x->fh)
        return false;
    // Limiting the count to what is left comes before the resize, so a huge count from a script
    // does not allocate a huge buffer for a small file.
    t_ptr_size want = room(x, n);
    if (want <= 0)
        return false;
    try {
        out.resize((size_t)want);
    } catch (...) {
        return false;
    }
    t_ptr_size got = want;
    sysfile_read(x->fh, &got, out.data());
    if (got <= 0)
        return false;
    // The buffer shrinks to the bytes read, since callers take its size as the count.
    out.resize((size_t)got);
    return true;
}

// Only the first argument counts; absent is the count used when there is none.
t_atom_long count_arg(t_atom_long argc, atom *argv, t_atom_long absent)
{
    return argc > 0 && argv ? atom_getlong(argv) : absent;
}

void give_array(atom *rv, std::vector<atom> &atoms)
{
    // Without an rv no array is made, as nobody would receive it.
    if (rv)
        atom_setobj(rv, atomarray_new((t_atom_long)atoms.size(), atoms.data()));
}

// A number of size bytes from the file's order into host order, and back.
template <typename T> T from_file(t_obfile *x, const unsigned char *p)
{
    unsigned char b[sizeof(T)];
    // The bytes 01 02 read as an int16 give 258 in big order and 513 otherwise. Copying through b
    // also lets p have any alignment.
    for (size_t i = 0; i < sizeof(T); i++)
        b[i] = is_big(x) ? p[sizeof(T) - 1 - i] : p[i];
    T v;
    memcpy(&v, b, sizeof v);
    return v;
}

// The mirror of from_file: the int16 258 is stored as 01 02 in big order and as 02 01 otherwise.
template <typename T> void to_file(t_obfile *x, T v, unsigned char *p)
{
    unsigned char b[sizeof(T)];
    memcpy(b, &v, sizeof v);
    for (size_t i = 0; i < sizeof(T); i++)
        p[i] = is_big(x) ? b[sizeof(T) - 1 - i] : b[i];
}

// Reads n numbers as one block, then has make turn each into an atom. When nothing is read, rv is
// left untouched.
template <typename T, typename Make>
t_max_err read_numbers(t_obfile *x, t_atom_long argc, atom *argv, atom *rv, Make make)
{
    t_atom_long n = count_arg(argc, argv, 0);
    // The bound keeps the byte count within 2^31 - 1; for int32 the largest n is 536870911.
    if (n <= 0 || n > 0x7FFFFFFF / (t_atom_long)sizeof(T))
        return 0;
    std::vector<unsigned char> b;
    if (!read_bytes(x, n * (t_atom_long)sizeof(T), b))
        return 0;
    // The division drops an incomplete number at the end: three int32 asked for with 10 bytes left
    // give two, and the position has still moved by 10.
    std::vector<atom> out(b.size() / sizeof(T));
    for (size_t i = 0; i < out.size(); i++)
        make(&out[i], from_file<T>(x, b.data() + i * sizeof(T)));
    give_array(rv, out);
    return 0;
}

// One atom per byte read, made by make; readbytes and readchars differ only
// in the atom.
template <typename Make>
t_max_err read_each_byte(t_obfile *x, t_atom_long argc, atom *argv, atom *rv, Make make)
{
    std::vector<unsigned char> b;
    if (!read_bytes(x, count_arg(argc, argv, 0), b))
        return 0;
    std::vector<atom> out(b.size());
    for (size_t i = 0; i < b.size(); i++)
        make(&out[i], b[i]);
    give_array(rv, out);
    return 0;
}

void give_written(atom *rv, t_atom_long n)
{
    if (rv)
        atom_setlong(rv, n);
}

// Returns the count that sysfile_write leaves, or 0 when the file is closed or there is nothing to
// write.
t_ptr_size write_bytes(t_obfile *x, const void *p, size_t n)
{
    if (!x->isopen || !x->fh || n == 0)
        return 0;
    t_ptr_size count = (t_ptr_size)n;
    sysfile_write(x->fh, &count, p);
    return count;
}

// Converts all the atoms first and writes them in one call; get narrows an atom to T.
template <typename T, typename Get>
t_max_err write_numbers(t_obfile *x, t_atom_long argc, atom *argv, atom *rv, Get get)
{
    if (!x->isopen || argc <= 0 || !argv) {
        give_written(rv, 0);
        return 0;
    }
    std::vector<unsigned char> b((size_t)argc * sizeof(T));
    for (t_atom_long i = 0; i < argc; i++)
        to_file<T>(x, get(&argv[i]), b.data() + (size_t)i * sizeof(T));
    t_ptr_size n = write_bytes(x, b.data(), b.size());
    // Counts whole numbers, not bytes: 10 bytes written as int32 report 2. A count of zero or
    // below is passed on undivided.
    give_written(rv, n > 0 ? (t_atom_long)(n / (t_ptr_size)sizeof(T)) : (t_atom_long)n);
    return 0;
}

// ---- transfer methods

t_max_err m_readbytes(t_obfile *x, symbol *, t_atom_long argc, atom *argv, atom *rv)
{
    return read_each_byte(x, argc, argv, rv, [](atom *a, unsigned char c) { atom_setlong(a, c); });
}

// A zero byte comes back as the empty symbol, the first entry of symcharmap.
t_max_err m_readchars(t_obfile *x, symbol *, t_atom_long argc, atom *argv, atom *rv)
{
    return read_each_byte(x, argc, argv, rv,
                          [](atom *a, unsigned char c) { atom_setsym(a, byte2symchar(c)); });
}

t_max_err m_readstring(t_obfile *x, symbol *, t_atom_long argc, atom *argv, atom *rv)
{
    std::vector<unsigned char> b;
    if (!read_bytes(x, count_arg(argc, argv, 0), b))
        return 0;
    std::string s(b.begin(), b.end());
    // The symbol ends at the first zero byte, though the position moves past everything read:
    // "ab", a zero and "cd" give "ab" and move it by 5.
    if (rv)
        atom_setsym(rv, gensym(s.c_str()));
    return 0;
}

// Reads a window of up to the given count, 512 by default, looks for the first break in it, and
// moves the position back to just after that break. LF, CR and CR LF all end a line, whatever the
// linebreak attribute says.
t_max_err m_readline(t_obfile *x, symbol *, t_atom_long argc, atom *argv, atom *rv)
{
    // Set before reading, so that the end of the file gives A_NOTHING while an empty line gives an
    // empty symbol.
    if (rv) {
        *rv = atom{};
        rv->a_type = A_NOTHING;
    }
    std::vector<unsigned char> b;
    if (!read_bytes(x, count_arg(argc, argv, 512), b))
        return 0;
    size_t n = b.size(), line = n, brk = 0;
    for (size_t i = 0; i < n; i++) {
        if (b[i] == '\n') {
            line = i;
            brk = 1;
            break;
        }
        if (b[i] == '\r') {
            line = i;
            brk = i + 1 < n && b[i + 1] == '\n' ? 2 : 1;
            break;
        }
    }
    // Gives back the bytes after the break: with 20 read, the line ending at 5 and a two-byte
    // break, the position moves by -13. Without a break the whole window is the line, and the next
    // call goes on from its end.
    if (brk)
        sysfile_setpos(x->fh, SYSFILE_FROMMARK, -(t_ptr_size)(n - line - brk));
    std::string s(b.begin(), b.begin() + (std::ptrdiff_t)line);
    if (rv)
        atom_setsym(rv, gensym(s.c_str()));
    return 0;
}

t_max_err m_readint16(t_obfile *x, symbol *, t_atom_long argc, atom *argv, atom *rv)
{
    return read_numbers<int16_t>(x, argc, argv, rv, [](atom *a, int16_t v) { atom_setlong(a, v); });
}

t_max_err m_readint32(t_obfile *x, symbol *, t_atom_long argc, atom *argv, atom *rv)
{
    return read_numbers<int32_t>(x, argc, argv, rv, [](atom *a, int32_t v) { atom_setlong(a, v); });
}

t_max_err m_readfloat32(t_obfile *x, symbol *, t_atom_long argc, atom *argv, atom *rv)
{
    return read_numbers<float>(x, argc, argv, rv, [](atom *a, float v) { atom_setfloat(a, v); });
}

t_max_err m_readfloat64(t_obfile *x, symbol *, t_atom_long argc, atom *argv, atom *rv)
{
    return read_numbers<double>(x, argc, argv, rv, [](atom *a, double v) { atom_setfloat(a, v); });
}

t_max_err m_writebytes(t_obfile *x, symbol *, t_atom_long argc, atom *argv, atom *rv)
{
    std::vector<unsigned char> b;
    // Only the low eight bits are written: 256 becomes 0 and -1 becomes 255.
    for (t_atom_long i = 0; i < argc && argv; i++)
        b.push_back((unsigned char)(atom_getlong(&argv[i]) & 0xFF));
    give_written(rv, (t_atom_long)write_bytes(x, b.data(), b.size()));
    return 0;
}

t_max_err m_writechars(t_obfile *x, symbol *, t_atom_long argc, atom *argv, atom *rv)
{
    std::vector<unsigned char> b;
    // Each symbol gives its first byte only. An empty one gives a zero byte, which readchars turns
    // back into the empty symbol.
    for (t_atom_long i = 0; i < argc && argv; i++)
        b.push_back(symchar2byte(atom_getsym(&argv[i])));
    give_written(rv, (t_atom_long)write_bytes(x, b.data(), b.size()));
    return 0;
}

t_max_err m_writestring(t_obfile *x, symbol *, t_atom_long argc, atom *argv, atom *rv)
{
    // Only the first argument is written, up to its terminating zero, which is not written itself.
    const char *s = argc > 0 && argv ? atom_getsym(argv)->s_name : "";
    give_written(rv, (t_atom_long)write_bytes(x, s, strlen(s)));
    return 0;
}

t_max_err m_writeline(t_obfile *x, symbol *, t_atom_long argc, atom *argv, atom *rv)
{
    const char *s = argc > 0 && argv ? atom_getsym(argv)->s_name : "";
    t_ptr_size n = write_bytes(x, s, strlen(s));
    if (x->isopen) {
        // "native" and "unix" both end the line with LF.
        const char *brk = x->linebreak == s_dos ? "\r\n" : x->linebreak == s_mac ? "\r" : "\n";
        write_bytes(x, brk, strlen(brk));
    }
    // The count reported is that of the text alone, without the break.
    give_written(rv, (t_atom_long)n);
    return 0;
}

t_max_err m_writeint16(t_obfile *x, symbol *, t_atom_long argc, atom *argv, atom *rv)
{
    return write_numbers<int16_t>(x, argc, argv, rv, [](const atom *a) {
        // Keeps the low 16 bits, so 70000 is written as 4464 and 65535 as the same bytes as -1.
        return (int16_t)(uint16_t)(atom_getlong(a) & 0xFFFF);
    });
}

t_max_err m_writeint32(t_obfile *x, symbol *, t_atom_long argc, atom *argv, atom *rv)
{
    return write_numbers<int32_t>(x, argc, argv, rv,
                                  [](const atom *a) { return (int32_t)atom_getlong(a); });
}

t_max_err m_writefloat32(t_obfile *x, symbol *, t_atom_long argc, atom *argv, atom *rv)
{
    return write_numbers<float>(x, argc, argv, rv,
                                [](const atom *a) { return (float)atom_getfloat(a); });
}

t_max_err m_writefloat64(t_obfile *x, symbol *, t_atom_long argc, atom *argv, atom *rv)
{
    return write_numbers<double>(x, argc, argv, rv,
                                 [](const atom *a) { return (double)atom_getfloat(a); });
}

// ---- attributes

t_max_err one_long(t_atom_long v, t_atom_long *count, atom **atoms)
{
    t_max_err e = tyx::attrs::result_array(1, count, atoms);
    if (e == 0 && *count > 0)
        atom_setlong(*atoms, v);
    return e;
}

t_max_err get_position(t_obfile *x, void *, t_atom_long *count, atom **atoms)
{
    t_ptr_size pos = -1;
    // -1 stands for a closed file or a failed call, since 0 is a valid position.
    if (!x->isopen || !x->fh || sysfile_getpos(x->fh, &pos))
        pos = -1;
    return one_long((t_atom_long)pos, count, atoms);
}

// A set on a closed file is ignored and still returns 0; the value is not kept for a later open.
t_max_err set_position(t_obfile *x, void *, t_atom_long count, atom *atoms)
{
    if (count > 0 && atoms && x->isopen && x->fh)
        sysfile_setpos(x->fh, SYSFILE_FROMSTART, atom_getlong(atoms));
    return 0;
}

t_max_err get_eof(t_obfile *x, void *, t_atom_long *count, atom **atoms)
{
    t_ptr_size eof = -1;
    if (!x->isopen || !x->fh || sysfile_geteof(x->fh, &eof))
        eof = -1;
    return one_long((t_atom_long)eof, count, atoms);
}

t_max_err set_eof(t_obfile *x, void *, t_atom_long count, atom *atoms)
{
    // The file itself is changed at once, and no field of the object records the new end.
    if (count > 0 && atoms && x->isopen && x->fh)
        sysfile_seteof(x->fh, atom_getlong(atoms));
    return 0;
}

t_max_err get_foldername(t_obfile *x, void *, t_atom_long *count, atom **atoms)
{
    char buf[TYX_PATH_CHARS];
    buf[0] = 0;
    // The name is built from the path id at each get, with an empty file name; if that fails, the
    // result is an empty symbol.
    if (path_topotentialname(x->path, "", buf, 0))
        buf[0] = 0;
    t_max_err e = tyx::attrs::result_array(1, count, atoms);
    if (e == 0 && *count > 0)
        atom_setsym(*atoms, gensym(buf));
    return e;
}

// The filtering setters: a word the object does not know becomes the first.
symbol *filtered(t_atom_long count, atom *atoms, symbol *dflt, std::initializer_list<symbol *> ok)
{
    // Reads the first atom unconditionally, so callers check count and atoms beforehand.
    symbol *s = atom_getsym(atoms);
    for (symbol *k : ok)
        if (s == k)
            return s;
    (void)count;
    // For access, "append" ends here and becomes "read"; the word "read" itself takes the same
    // way.
    return dflt;
}

// Changes only the word: a file already open keeps its permission until the next obfile_open.
t_max_err set_access(t_obfile *x, void *, t_atom_long count, atom *atoms)
{
    if (count > 0 && atoms)
        x->access = filtered(count, atoms, s_read, {s_write, s_readwrite});
    return 0;
}

// Takes effect with the next number read or written, as is_big looks at the field each time.
t_max_err set_byteorder(t_obfile *x, void *, t_atom_long count, atom *atoms)
{
    if (count > 0 && atoms)
        x->byteorder = filtered(count, atoms, s_native, {s_big, s_little});
    return 0;
}

t_max_err set_linebreak(t_obfile *x, void *, t_atom_long count, atom *atoms)
{
    if (count > 0 && atoms)
        x->linebreak = filtered(count, atoms, s_native, {s_dos, s_mac, s_unix});
    return 0;
}

t_atom_long off(size_t o) { return (t_atom_long)o; }

void make_class()
{
    s_native = gensym("native");
    s_big = gensym("big");
    s_little = gensym("little");
    s_mac = gensym("mac");
    s_dos = gensym("dos");
    s_unix = gensym("unix");
    s_read = gensym("read");
    s_write = gensym("write");
    s_readwrite = gensym("readwrite");
    // Set apart from the loop because a name made from byte 0 is simply empty.
    symcharmap[0] = gensym("");
    for (int i = 1; i < 256; i++) {
        char name[2] = {(char)i, 0};
        symcharmap[i] = gensym(name);
    }

    mclass *c = class_new("obfile", TYX_METHOD(obfile_new), TYX_METHOD(obfile_free),
                          (t_atom_long)sizeof(t_obfile), nullptr, A_GIMME, 0);
    // The once flag counts this as done, so a failed class_new is not tried again by later calls
    // of obfile_init.
    if (!c)
        return;
    class_obexoffset_set(c, off(offsetof(t_obfile, obex)));
    symbol *sym = gensym("symbol"), *lng = gensym("long");
    class_addattr(c, attr_offset_new("filename", sym, 0, nullptr, nullptr,
                                     off(offsetof(t_obfile, filename))));
    // The read-only attributes refuse every set, by message or by call: a
    // changed open flag would lose the open file, a written folder field the
    // folder it is in.
    const t_atom_long readonly = ATTR_FLAG_NOSET | ATTR_FLAG_USER_NOSET;
    class_addattr(c, attr_offset_new("foldername", sym, readonly, TYX_METHOD(get_foldername),
                                     TYX_METHOD(tyx::attrs::refuse_set),
                                     off(offsetof(t_obfile, path))));
    // No field backs position or eof, so their offset is 0 and both directions go through the
    // accessors.
    class_addattr(c, attr_offset_new("position", lng, 0, TYX_METHOD(get_position),
                                     TYX_METHOD(set_position), 0));
    class_addattr(c, attr_offset_new("eof", lng, 0, TYX_METHOD(get_eof), TYX_METHOD(set_eof), 0));
    class_addattr(c, attr_offset_new("isopen", lng, readonly, nullptr,
                                     TYX_METHOD(tyx::attrs::refuse_set),
                                     off(offsetof(t_obfile, isopen))));
    class_addattr(c, attr_offset_new("access", sym, 0, nullptr, TYX_METHOD(set_access),
                                     off(offsetof(t_obfile, access))));
    class_addattr(c, attr_offset_new("byteorder", sym, 0, nullptr, TYX_METHOD(set_byteorder),
                                     off(offsetof(t_obfile, byteorder))));
    class_addattr(c, attr_offset_new("linebreak", sym, 0, nullptr, TYX_METHOD(set_linebreak),
                                     off(offsetof(t_obfile, linebreak))));
    class_addattr(c, attr_offset_new("filetype", sym, 0, nullptr, nullptr,
                                     off(offsetof(t_obfile, filetype))));
    // typecount holds the length of the list in use, and OBFILE_MAXTYPES is the size of the array
    // behind it.
    class_addattr(c, attr_offset_array_new("typelist", sym, OBFILE_MAXTYPES, 0, nullptr, nullptr,
                                           off(offsetof(t_obfile, typecount)),
                                           off(offsetof(t_obfile, typelist))));

    class_addmethod(c, TYX_METHOD(obfile_open), "open", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(obfile_close), "close", 0);
    const struct {
        const char *name;
        method m;
    } transfers[] = {
        {"readbytes", TYX_METHOD(m_readbytes)},       {"readchars", TYX_METHOD(m_readchars)},
        {"readstring", TYX_METHOD(m_readstring)},     {"readline", TYX_METHOD(m_readline)},
        {"readint16", TYX_METHOD(m_readint16)},       {"readint32", TYX_METHOD(m_readint32)},
        {"readfloat32", TYX_METHOD(m_readfloat32)},   {"readfloat64", TYX_METHOD(m_readfloat64)},
        {"writebytes", TYX_METHOD(m_writebytes)},     {"writechars", TYX_METHOD(m_writechars)},
        {"writestring", TYX_METHOD(m_writestring)},   {"writeline", TYX_METHOD(m_writeline)},
        {"writeint16", TYX_METHOD(m_writeint16)},     {"writeint32", TYX_METHOD(m_writeint32)},
        {"writefloat32", TYX_METHOD(m_writefloat32)}, {"writefloat64", TYX_METHOD(m_writefloat64)},
    };
    // These methods share the signature with a trailing rv, through which A_GIMMEBACK messages
    // return their result.
    for (const auto &t : transfers)
        class_addmethod(c, t.m, t.name, A_GIMMEBACK, 0);
    class_register(gensym("nobox"), c);
    s_obfiles.cls = c;
}

} // namespace

extern "C" {

// Threads that come at the same time wait until make_class is done. make_class must not call
// byte2symchar, which would enter this same flag again.
void obfile_init(void) { std::call_once(s_obfiles.once, make_class); }

// Packs the first four bytes, the first one highest, padding with spaces: "AB" gives 0x41422020,
// and anything past the fourth byte is ignored.
t_fourcc sym2type(symbol *s)
{
    const char *n = s ? s->s_name : "";
    if (!n[0])
        return 0x54455854; // TEXT
    char c[4] = {' ', ' ', ' ', ' '};
    for (int i = 0; i < 4 && n[i]; i++)
        c[i] = n[i];
    // The casts to unsigned char keep bytes from 0x80 up from spreading their sign over the higher
    // bytes.
    return ((t_fourcc)(unsigned char)c[0] << 24) | ((t_fourcc)(unsigned char)c[1] << 16) |
           ((t_fourcc)(unsigned char)c[2] << 8) | (t_fourcc)(unsigned char)c[3];
}

// Padding spaces stay in the name, so 0x41422020 gives "AB" followed by two spaces. Type 0 gives
// the empty symbol, which sym2type reads as TEXT.
symbol *type2sym(t_fourcc type)
{
    char c[5] = {(char)(type >> 24), (char)(type >> 16), (char)(type >> 8), (char)type, 0};
    return gensym(c);
}

symbol *byte2symchar(unsigned char c)
{
    obfile_init();
    return symcharmap[c];
}

// The empty symbol gives 0, its terminator, just as null does.
unsigned char symchar2byte(symbol *s) { return s ? (unsigned char)s->s_name[0] : 0; }

// Reverses the bytes through memcpy: 1.0, which is 3F800000, becomes 0000803F.
float swapf32(float f)
{
    unsigned char b[4], r[4];
    memcpy(b, &f, 4);
    for (int i = 0; i < 4; i++)
        r[i] = b[3 - i];
    memcpy(&f, r, 4);
    return f;
}

double swapf64(double f)
{
    unsigned char b[8], r[8];
    memcpy(b, &f, 8);
    for (int i = 0; i < 8; i++)
        r[i] = b[7 - i];
    memcpy(&f, r, 8);
    return f;
}

void *obfile_new(symbol *, t_atom_long argc, atom *argv)
{
    obfile_init();
    if (!s_obfiles.cls)
        return nullptr;
    auto *x = static_cast<t_obfile *>(object_alloc(s_obfiles.cls));
    if (!x)
        return nullptr;
    // The fields must be set before obfile_open below, which reads the name, path, access and
    // types from them.
    x->filename = gensym("");
    x->path = 0;
    x->typecount = 0;
    for (auto &t : x->typelist)
        t = nullptr;
    x->filetype = gensym("");
    x->byteorder = s_native;
    x->linebreak = s_native;
    x->access = s_read;
    x->isopen = 0;
    x->fh = nullptr;
    if (argc > 0 && argv)
        x->filename = atom_getsym(&argv[0]);
    if (argc > 1 && argv)
        x->access = atom_getsym(&argv[1]); // as given: the setter's filter is not applied
    // From the third argument on come the file types. Those past OBFILE_MAXTYPES are dropped, and
    // the first also becomes the type given to a file that has to be created.
    if (argc > 2 && argv) {
        for (t_atom_long i = 2; i < argc && x->typecount < OBFILE_MAXTYPES; i++)
            x->typelist[x->typecount++] = atom_getsym(&argv[i]);
        x->filetype = x->typelist[0];
    }
    // The result is not looked at: the object is returned even when no file was opened, and isopen
    // tells which it was.
    obfile_open(x, nullptr, 0, nullptr);
    return x;
}

void obfile_free(t_obfile *x) { obfile_close(x); }

// Can be called repeatedly. The name, type and path stay, so a later open returns to the same
// file.
t_max_err obfile_close(t_obfile *x)
{
    if (x && x->isopen) {
        if (x->fh)
            sysfile_close(x->fh);
        x->fh = nullptr;
        x->isopen = 0;
    }
    return 0;
}

t_max_err obfile_open(t_obfile *x, symbol *, t_atom_long, atom *)
{
    if (!x)
        return -1;
    t_fourcc type = sym2type(x->filetype);
    int16_t path = x->path;
    // Closing comes before the name is checked, so an open with an empty name just closes the file
    // and returns 0.
    obfile_close(x);
    const char *fname = x->filename ? x->filename->s_name : "";
    if (!fname[0])
        return 0;
    size_t len = strlen(fname);
    // Guards the copy below: len + 1 bytes, terminator included, must fit in name.
    if (len >= TYX_PATH_CHARS) {
        object_error(x, "obfile: file name too long: %.64s...", fname);
        return -1;
    }
    t_fourcc types[OBFILE_MAXTYPES];
    for (t_atom_long i = 0; i < x->typecount; i++)
        types[i] = sym2type(x->typelist[i]);
    char name[TYX_PATH_CHARS];
    memcpy(name, fname, len + 1);

    int16_t missing = 0; // the lookup's result: 0 when found
    // A path kept from an earlier open skips the lookup; missing then stays 0, and a file absent
    // from that folder is not created.
    if (path == 0)
        missing = locatefile_extended(name, &path, &type, x->typecount ? types : nullptr,
                                      (int16_t)x->typecount);
    t_filehandle fh = nullptr;
    int16_t err;
    if (x->access == s_read) {
        // Reading never creates a file, so the lookup's own result is returned.
        if (missing)
            return missing;
        err = path_opensysfile(name, path, &fh, PATH_PERM_READ);
    } else {
        // A word other than "read" and "write" opens the file for both.
        int16_t perm = x->access == s_write ? PATH_PERM_WRITE : PATH_PERM_RDWR;
        if (!missing) {
            err = path_opensysfile(name, path, &fh, perm);
        } else {
            path = 0;
            const char *sep = nullptr;
            // Searches backwards for the last separator: "disk:/a/b.txt" splits into the folder
            // "disk:/a/" and the name "b.txt".
            for (const char *p = fname + len; p > fname; p--)
                if (p[-1] == ':' || p[-1] == '/' || p[-1] == '\\') {
                    sep = p - 1;
                    break;
                }
            if (sep) {
                std::string folder(fname, (size_t)(sep - fname + 1));
                char rest[TYX_PATH_CHARS];
                int16_t id = 0;
                if (path_frompathname(folder.c_str(), &id, rest) == 0)
                    path = id;
                // sep points into fname, not into name, so the buffer can be overwritten here.
                snprintf(name, sizeof name, "%s", sep + 1);
            } else {
                snprintf(name, sizeof name, "%s", fname);
            }
            err = path_createsysfile(name, path, type, &fh);
        }
    }
    // After a failure the object is closed, but its name, type and path are as they were before
    // the call.
    if (err)
        return err;
    x->fh = fh;
    x->isopen = fh ? 1 : 0;
    x->filetype = type2sym(type);
    // The name as the lookup or the split left it is stored together with its folder, so the next
    // open needs no lookup when path is not 0.
    x->filename = gensym(name);
    x->path = path;
    return 0;
}

} // extern "C"

// Only the class pointer and its once flag are handed over; the symbols and symcharmap are not
// part of s_obfiles.
void obfile_putback() { tyx::putback(s_obfiles); }
