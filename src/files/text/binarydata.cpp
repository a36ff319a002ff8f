// Binary data in dictionaries, and the 6-bit text form it shares with
// compressed patcher text.
#include <array>
#include <cstring>

#include "files/text/binarydata_internal.h"
#include "kernel/dictionaries/atomarray_internal.h"
#include "tyx/atomarray.h"
#include "tyx/atoms.h"
#include "tyx/dispatch.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/stringobject.h"
#include "tyx/symbols.h"

namespace {

const char encodingTable[] = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+";

const std::array<unsigned char, 256> &decodingTable()
{
    static const std::array<unsigned char, 256> t = [] {
        std::array<unsigned char, 256> d{};
        d.fill(255);
        for (unsigned char i = 0; i < 64; i++)
            d[(unsigned char)encodingTable[i]] = i;
        return d;
    }();
    return t;
}

// Bits [p, p + width) of the buffer, least significant first; none past size.
unsigned get_bits(const unsigned char *b, size_t size, size_t p, unsigned width)
{
    unsigned v = 0;
    for (unsigned i = 0; i < width; i++) {
        size_t bit = p + i;
        if (bit / 8 >= size)
            break;
        v |= ((b[bit / 8] >> (bit % 8)) & 1u) << i;
    }
    return v;
}

void set_bits(unsigned char *b, size_t size, size_t p, unsigned width, unsigned v)
{
    for (unsigned i = 0; i < width; i++) {
        size_t bit = p + i;
        if (bit / 8 >= size)
            break;
        if ((v >> i) & 1u)
            b[bit / 8] = (unsigned char)(b[bit / 8] | (1u << (bit % 8)));
    }
}

} // namespace

namespace tyx::files {

void sixbit_encode(const unsigned char *bytes, size_t n, std::string &out)
{
    size_t chars = sixbit_length(n);
    out.reserve(out.size() + chars);
    for (size_t i = 0; i < chars; i++)
        out += encodingTable[get_bits(bytes, n, i * 6, 6)];
}

unsigned char sixbit_value(unsigned char c) { return decodingTable()[c]; }

bool sixbit_decode(const char *text, size_t length, unsigned char *bytes, size_t n)
{
    for (size_t i = 0; i < length; i++) {
        unsigned char v = sixbit_value((unsigned char)text[i]);
        if (v == 255)
            return false;
        if (i * 6 >= n * 8)
            continue; // bits past the bytes are dropped
        set_bits(bytes, n, i * 6, 6, v);
    }
    return true;
}

} // namespace tyx::files

extern "C" {

t_max_err binarydata_appendtodictionary(const void *bytes, t_ptr_size count, symbol *key,
                                        symbol *type, dictionary *d)
{
    // A count of 0 would make an entry that cannot be read back.
    if (!bytes || count <= 0 || count > 0x7FFFFFFF / 2 || !key || !d)
        return -1;
    std::string text;
    tyx::files::sixbit_encode(static_cast<const unsigned char *>(bytes), (size_t)count, text);
    char *block = static_cast<char *>(sysmem_newptr((t_atom_long)text.size() + 1));
    if (!block)
        return -1;
    memcpy(block, text.c_str(), text.size() + 1);
    t_string *s = string_new(nullptr);
    if (!s) {
        sysmem_freeptr(block);
        return -1;
    }
    object_method(s, gensym("setptr"), block);
    atom a[3];
    atom_setlong(&a[0], (t_atom_long)count);
    atom_setsym(&a[1], type ? type : gensym(""));
    atom_setobj(&a[2], s);
    atomarray *arr = atomarray_new(3, a);
    if (!arr) {
        object_free(s);
        return -1;
    }
    return dictionary_appendatomarray(d, key, reinterpret_cast<object *>(arr));
}

t_max_err atomarray_decodebinarydata(atomarray *x, char **bytes, t_ptr_size *count, symbol **type)
{
    if (bytes)
        *bytes = nullptr;
    if (count)
        *count = 0;
    if (type)
        *type = nullptr;
    if (!x || !bytes || !count || !type)
        return -1;
    t_atom_long n = 0;
    atom *av = nullptr;
    if (atomarray_getatoms(x, &n, &av) || n < 3 || !av)
        return -1;
    if (av[0].a_type != A_LONG || av[0].a_w.w_long <= 0 || av[2].a_type != A_OBJ ||
        !av[2].a_w.w_obj)
        return -1;
    const char *text = static_cast<const char *>(object_method(av[2].a_w.w_obj, gensym("getptr")));
    if (!text)
        return -1;
    t_atom_long size = av[0].a_w.w_long;
    // The writer gives every byte its characters: a count the text does not
    // hold comes from a damaged file, and a few bytes of it would otherwise
    // have the reader zero up to 2 GB.
    size_t length = strlen(text);
    if (tyx::files::sixbit_length((size_t)size) > length)
        return -1;
    auto *out = static_cast<unsigned char *>(sysmem_newptrclear(size));
    if (!out)
        return -1;
    if (!tyx::files::sixbit_decode(text, length, out, (size_t)size)) {
        sysmem_freeptr(out);
        return -1;
    }
    *bytes = reinterpret_cast<char *>(out);
    *count = size;
    *type = atom_getsym(&av[1]);
    return 0;
}

} // extern "C"
