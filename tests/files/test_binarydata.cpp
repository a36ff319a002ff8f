// Binary data in dictionaries: the three-atom entry, the 6-bit text form and
// its refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/dictionaries/atomarray_internal.h"
#include "support/start.h"
#include "tyx/atomarray.h"
#include "tyx/atoms.h"
#include "tyx/binarydata.h"
#include "tyx/dictionary.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/stringobject.h"
#include "tyx/symbols.h"

namespace {

class BinaryData : public ::testing::Test {
protected:
    void SetUp() override
    {
        tyx_test_start();
        d = dictionary_new();
        ASSERT_NE(d, nullptr);
    }
    void TearDown() override { object_free(d); }
    // Stores the bytes under the one key "blob" and returns the entry found there. The tests do
    // not free it, and should not keep it past the next store, which replaces it. The checks here
    // are EXPECTs because ASSERT macros cannot be used in a function that returns a value; callers
    // test for null themselves.
    atomarray *store(const std::vector<unsigned char> &bytes, const char *type = "png")
    {
        EXPECT_EQ(binarydata_appendtodictionary(bytes.data(), (t_ptr_size)bytes.size(),
                                                gensym("blob"), gensym(type), d),
                  0);
        object *o = nullptr;
        EXPECT_EQ(dictionary_getatomarray(d, gensym("blob"), &o), 0);
        return reinterpret_cast<atomarray *>(o);
    }
    // Reads the third atom as a string object without looking at its type or at the count, so the
    // array must already be known to have three atoms.
    static std::string text_of(atomarray *a)
    {
        return string_getptr(reinterpret_cast<t_string *>(a->av[2].a_w.w_obj));
    }
    dictionary *d = nullptr;
};

TEST_F(BinaryData, BytesAreStoredAsCountTypeAndText)
{
    // Six bits go into a character: one byte needs two characters, and three bytes, 24 bits, fill
    // four exactly.
    struct {
        std::vector<unsigned char> bytes;
        const char *text;
    } cases[] = {
        {{0x00}, ".."},
        {{0xFF}, "+C"},
        {{0x01, 0x02, 0x03}, "AHv."},
        {{0xFF, 0xFF, 0xFF}, "++++"},
    };
    for (const auto &c : cases) {
        atomarray *a = store(c.bytes);
        ASSERT_NE(a, nullptr);
        ASSERT_EQ(a->ac, 3);
        EXPECT_EQ(atom_getlong(&a->av[0]), (t_atom_long)c.bytes.size());
        EXPECT_EQ(atom_getsym(&a->av[1]), gensym("png"));
        EXPECT_EQ(text_of(a), c.text);
        char *out = nullptr;
        t_ptr_size n = 0;
        symbol *type = nullptr;
        ASSERT_EQ(atomarray_decodebinarydata(a, &out, &n, &type), 0);
        EXPECT_EQ(std::vector<unsigned char>(out, out + n), c.bytes);
        // Symbols are compared by address, which works because gensym gives the same symbol for
        // the same name.
        EXPECT_EQ(type, gensym("png"));
        // The decoded bytes belong to the caller.
        sysmem_freeptr(out);
    }
    EXPECT_EQ(dictionary_getentrycount(d), 1); // each store replaced the last
}

TEST_F(BinaryData, EveryByteValueRoundTrips)
{
    // Three passes give 768 bytes. The first holds the values 0 to 255 in order; the others step
    // by 2 and 3 and wrap in the cast, so i = 200 in the second pass gives 400 - 256 = 144.
    // Neighbouring bytes thus meet in varied combinations.
    std::vector<unsigned char> all;
    for (int r = 0; r < 3; r++)
        for (int i = 0; i < 256; i++)
            all.push_back((unsigned char)(i * (r + 1)));
    atomarray *a = store(all, "raw");
    // The length is the bit count over six, rounded up, with no padding: here (6144 + 5) / 6 =
    // 1024, and for a single byte 13 / 6 = 2.
    EXPECT_EQ(text_of(a).size(), (8 * all.size() + 5) / 6);
    char *out = nullptr;
    t_ptr_size n = 0;
    symbol *type = nullptr;
    ASSERT_EQ(atomarray_decodebinarydata(a, &out, &n, &type), 0);
    EXPECT_EQ(std::vector<unsigned char>(out, out + n), all);
    sysmem_freeptr(out);
}

// An entry made by hand: count, type and text.
atomarray *entry(t_atom_long count, const char *text)
{
    // Building the atoms directly lets the count disagree with the text, which an entry made by
    // binarydata_appendtodictionary would not do.
    atom a[3];
    atom_setlong(&a[0], count);
    atom_setsym(&a[1], gensym("t"));
    atom_setobj(&a[2], string_new(text));
    return atomarray_new(3, a);
}

void free_entry(atomarray *a)
{
    // The string goes first, since its pointer is read out of the array that the next call frees.
    object_free(a->av[2].a_w.w_obj);
    object_free(a);
}

TEST_F(BinaryData, DecodingRefusesBadEntries)
{
    // A count of 3 needs four characters, so "AH" is too short and the tail of "AHv.zzzz" is not
    // read. A space or line break among the needed characters is refused, not skipped. Counts of
    // zero and below fail even with good text.
    struct {
        t_atom_long count;
        const char *text;
        t_max_err result;
    } cases[] = {
        {3, "AHv.", 0},
        {3, "AHv.zzzz", 0},       // extra characters are dropped
        {3, "AH", -1},            // a text too short for its count
        {2147483647, "AAAA", -1}, // nor is such a count allocated
        {3, "AH v.", -1},
        {3, "AHv\n.", -1},
        {0, "AHv.", -1},
        {-2, "AHv.", -1},
    };
    for (const auto &c : cases) {
        atomarray *a = entry(c.count, c.text);
        // The outputs start with values that are neither null nor zero, so the checks below prove
        // that a refusal clears them.
        char *out = (char *)1;
        t_ptr_size n = 9;
        symbol *type = gensym("x");
        EXPECT_EQ(atomarray_decodebinarydata(a, &out, &n, &type), c.result) << c.text;
        if (c.result) {
            EXPECT_EQ(out, nullptr);
            EXPECT_EQ(n, 0);
            EXPECT_EQ(type, nullptr);
        } else {
            EXPECT_EQ(n, 3);
            EXPECT_EQ((unsigned char)out[0], 1);
            sysmem_freeptr(out);
        }
        free_entry(a);
    }

    // Too few atoms, or no object third.
    atom two[2];
    atom_setlong(&two[0], 1);
    atom_setsym(&two[1], gensym("t"));
    atomarray *shortarr = atomarray_new(2, two);
    char *out = nullptr;
    t_ptr_size n = 0;
    symbol *type = nullptr;
    EXPECT_EQ(atomarray_decodebinarydata(shortarr, &out, &n, &type), -1);
    // The third atom is a symbol here, so the count of atoms is right and only the type is wrong.
    atom three[3] = {two[0], two[1], two[1]};
    atomarray *noobj = atomarray_new(3, three);
    EXPECT_EQ(atomarray_decodebinarydata(noobj, &out, &n, &type), -1);
    EXPECT_EQ(atomarray_decodebinarydata(nullptr, &out, &n, &type), -1);
    object_free(shortarr);
    object_free(noobj);

    unsigned char byte = 1;
    // Zero bytes are refused on storing too, in step with the decoder, which refuses a count of 0.
    EXPECT_EQ(binarydata_appendtodictionary(&byte, 0, gensym("k"), gensym("t"), d), -1);
    EXPECT_EQ(binarydata_appendtodictionary(&byte, 1, gensym("k"), gensym("t"), nullptr), -1);
}

} // namespace
