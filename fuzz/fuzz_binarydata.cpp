// Binary data in dictionaries: any JSON text read as a dictionary, and every
// entry that is an array decoded as binary data. What decodes, stored again
// under a key of a new dictionary, decodes to the same bytes and type; the
// 6-bit text of the input itself, decoded and encoded again, gives the same
// bytes.
// coverage: src/files/text/binarydata.cpp
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "files/json/jsonreader_internal.h"
#include "files/text/binarydata_internal.h"
#include "fuzz_support.h"
#include "kernel/dictionaries/atomarray_internal.h"
#include "kernel/dictionaries/dictionary_internal.h"
#include "tyx/atoms.h"
#include "tyx/binarydata.h"
#include "tyx/dictionary.h"

namespace {

void decode(object *arr)
{
    char *bytes = nullptr;
    t_ptr_size n = 0;
    symbol *type = nullptr;
    if (atomarray_decodebinarydata(reinterpret_cast<atomarray *>(arr), &bytes, &n, &type) != 0) {
        if (bytes || n || type)
            __builtin_trap(); // a refusal leaves nothing behind
        return;
    }
    if (!bytes || n <= 0 || !type)
        __builtin_trap();
    dictionary *d = dictionary_new();
    symbol *key = gensym("data");
    if (binarydata_appendtodictionary(bytes, n, key, type, d) == 0) {
        object *again = nullptr;
        if (dictionary_getatomarray(d, key, &again) != 0 || !again)
            __builtin_trap();
        char *bytes2 = nullptr;
        t_ptr_size n2 = 0;
        symbol *type2 = nullptr;
        if (atomarray_decodebinarydata(reinterpret_cast<atomarray *>(again), &bytes2, &n2,
                                       &type2) != 0 ||
            n2 != n || type2 != type || std::memcmp(bytes, bytes2, size_t(n)) != 0)
            __builtin_trap();
        sysmem_freeptr(bytes2);
    }
    object_free(d);
    sysmem_freeptr(bytes);
}

void each_entry(dictionary *d)
{
    t_atom_long n = 0;
    symbol **keys = nullptr;
    if (dictionary_getkeys(d, &n, &keys) != 0)
        return;
    for (t_atom_long i = 0; i < n; ++i) {
        object *arr = nullptr;
        if (dictionary_getatomarray(d, keys[i], &arr) == 0 && arr)
            decode(arr);
        object *inner = nullptr;
        if (dictionary_getdictionary(d, keys[i], &inner) == 0 && inner)
            each_entry(reinterpret_cast<dictionary *>(inner));
    }
    dictionary_freekeys(d, n, keys);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_start();
    if (size > 1 << 16)
        return 0;
    const char *text = reinterpret_cast<const char *>(data);

    // The text as 6-bit characters: decoded bytes encode to the same text
    // less the bits past the last byte.
    std::vector<unsigned char> bytes(size * 6 / 8 + 1);
    if (tyx::files::sixbit_decode(text, size, bytes.data(), size * 6 / 8)) {
        std::string out;
        tyx::files::sixbit_encode(bytes.data(), size * 6 / 8, out);
        std::vector<unsigned char> again(size * 6 / 8 + 1);
        if (!tyx::files::sixbit_decode(out.data(), out.size(), again.data(), size * 6 / 8) ||
            again != bytes)
            __builtin_trap();
    }

    jsonreader *r = jsonreader_new();
    atom top{};
    top.a_type = A_NOTHING;
    if (jsonreader_parse_len(r, text, static_cast<t_ptr_size>(size), &top) == 0 &&
        top.a_type == A_OBJ && top.a_w.w_obj) {
        if (atomisdictionary(&top))
            each_entry(reinterpret_cast<dictionary *>(top.a_w.w_obj));
        else if (atomisatomarray(&top))
            decode(top.a_w.w_obj);
    }
    tyx::values::free_owned(&top);
    object_free(r);
    console_takerows();
    return 0;
}
