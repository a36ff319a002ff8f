// The file object: opening by name, lines at CR, LF and block edges, numbers
// in both byte orders, characters and strings, and a closed object.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/fileops/obfile_internal.h"
#include "files_fixture.h"
#include "kernel/dictionaries/atomarray_internal.h"
#include "support/console.h"
#include "tyx/atomarray.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/dispatch.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

namespace {

// Tests reach the object by message and attribute name, as a caller would, and look into its
// fields where no message shows the state. Objects made here belong to the fixture and must not be
// freed by a test.
class Obfile : public ::testing::Test {
protected:
    void SetUp() override
    {
        tyx_test_start();
        console_takerows();
        // A fatal failure in SetUp makes the framework skip the test body, so no test runs without
        // its folder.
        ASSERT_FALSE(dir.path().empty());
    }
    void TearDown() override
    {
        // Freeing here also covers a test that left early at a failed ASSERT. It happens before
        // the fixture's members, the folder among them, are destroyed.
        for (t_obfile *x : made)
            object_free(x);
        console_takerows();
    }
    // An object made by name with the file's full name and the access word.
    t_obfile *make(const std::string &file, const char *access = "read",
                   std::vector<const char *> types = {})
    {
        // The argument list is the name, the access word, then the file types: one type makes
        // three atoms, with the type at index 2.
        std::vector<atom> av(2 + types.size());
        atom_setsym(&av[0], gensym(file.c_str()));
        atom_setsym(&av[1], gensym(access));
        for (size_t i = 0; i < types.size(); i++)
            atom_setsym(&av[2 + i], gensym(types[i]));
        auto *x = static_cast<t_obfile *>(
            object_new_typed(gensym("nobox"), gensym("obfile"), (t_atom_long)av.size(), av.data()));
        // This has to be EXPECT, since the ASSERT forms return without a value and do not compile
        // in a function that returns one.
        EXPECT_NE(x, nullptr);
        made.push_back(x);
        return x;
    }
    // The file name is the same on each call, so within one test a later call writes to the file
    // of an earlier one.
    t_obfile *with_bytes(const std::string &bytes, const char *access = "read")
    {
        return make(dir.write("data.bin", bytes), access);
    }
    // Sends one message and gives back its answer. The check for 0 covers only the delivery of the
    // message: a write to a closed object passes it and reports its failure as a count of 0 in the
    // returned atom.
    static atom call(t_obfile *x, const char *sel, std::vector<atom> args = {})
    {
        atom rv;
        rv.a_type = 99; // "left as it was"
        rv.a_w.w_long = 0;
        EXPECT_EQ(object_method_typed(x, gensym(sel), (t_atom_long)args.size(), args.data(), &rv),
                  0);
        return rv;
    }
    static atom n(t_atom_long v)
    {
        atom a;
        atom_setlong(&a, v);
        return a;
    }
    static atom s(const char *v)
    {
        atom a;
        atom_setsym(&a, gensym(v));
        return a;
    }
    // The longs of a reader's atom array (freed).
    static std::vector<long> longs(atom rv)
    {
        // Takes over the array and frees it, so an answer can be passed here only once. An answer
        // that is no object becomes the single value -999, which makes the comparison fail instead
        // of reading a bad pointer.
        std::vector<long> out;
        if (rv.a_type != A_OBJ)
            return {-999};
        auto *a = reinterpret_cast<atomarray *>(rv.a_w.w_obj);
        for (t_atom_long i = 0; i < a->ac; i++)
            out.push_back(atom_getlong(&a->av[i]));
        object_free(a);
        return out;
    }
    static t_atom_long position(t_obfile *x) { return object_attr_getlong(x, gensym("position")); }
    ScratchDir dir;
    std::vector<t_obfile *> made;
};

TEST_F(Obfile, ReadlineStopsAtEachKindOfBreak)
{
    // pos is the file position after the read, so it includes the break: "ab\r\ncd" gives "ab" and
    // position 4. With a limit of 4, "abcdef" gives four characters and no break is consumed. A
    // zero byte ends the symbol but not the line, so the last row gives "a" and still moves to 4.
    struct {
        std::string bytes;
        t_atom_long max;
        const char *line;
        t_atom_long pos;
    } cases[] = {
        {"ab\r\ncd", 512, "ab", 4}, {"ab\ncd", 512, "ab", 3},
        {"ab\rcd", 512, "ab", 3},   {"ab\n", 512, "ab", 3},
        {"abcdef", 4, "abcd", 4},   {"abc", 512, "abc", 3},
        {"\nx", 512, "", 1},        {std::string("a\0b\n", 4), 512, "a", 4},
    };
    for (const auto &c : cases) {
        t_obfile *x = with_bytes(c.bytes);
        ASSERT_EQ(x->isopen, 1);
        atom rv = call(x, "readline", {n(c.max)});
        EXPECT_EQ(rv.a_type, A_SYM) << c.bytes;
        EXPECT_EQ(atom_getsym(&rv), gensym(c.line)) << c.bytes;
        EXPECT_EQ(position(x), c.pos) << c.bytes;
    }
}

TEST_F(Obfile, ACarriageReturnEndingABlockLeavesItsLineFeed)
{
    t_obfile *x = with_bytes("abc\r\nnext");
    // The block of four bytes is "abc\r". The carriage return is its last byte, so the line feed
    // at position 4 is not seen as part of the same break. The next read meets that line feed
    // first and returns an empty line, and the one after returns "next".
    atom rv = call(x, "readline", {n(4)});
    EXPECT_EQ(atom_getsym(&rv), gensym("abc"));
    EXPECT_EQ(position(x), 4);
    rv = call(x, "readline");
    EXPECT_EQ(atom_getsym(&rv), gensym(""));
    rv = call(x, "readline");
    EXPECT_EQ(atom_getsym(&rv), gensym("next"));
    rv = call(x, "readline"); // at the end of the file: nothing
    EXPECT_EQ(rv.a_type, A_NOTHING);
}

TEST_F(Obfile, Int16InBothByteOrders)
{
    // 258 is 0x0102, so the high byte 1 comes first in big order and last in little order. The
    // "native" row expects the little order, which holds on a little-endian machine.
    struct {
        const char *order;
        std::string bytes;
    } cases[] = {{"big", "\x01\x02"}, {"little", "\x02\x01"}, {"native", "\x02\x01"}};
    for (const auto &c : cases) {
        std::string p = dir.write("n.bin", "");
        t_obfile *x = make(p, "readwrite");
        object_attr_setsym(x, gensym("byteorder"), gensym(c.order));
        // The cast binds the returned atom to a reference so that its address can be taken. The
        // atom lives until the end of the whole statement, long enough for atom_getlong.
        EXPECT_EQ(atom_getlong(&(const atom &)call(x, "writeint16", {n(258)})), 1);
        // The object is closed first so that the file is compared in its finished state.
        object_method(x, gensym("close"));
        EXPECT_EQ(read_file(p), c.bytes) << c.order;

        // The length is given because the text ends in a zero byte. FF FF is -1 in either order,
        // while 80 00 is 0x8000, or -32768, in big order and 0x0080, or 128, in little order.
        dir.write("m.bin", std::string("\xFF\xFF\x80\x00", 4));
        t_obfile *y = make(dir / "m.bin");
        object_attr_setsym(y, gensym("byteorder"), gensym(c.order));
        std::vector<long> want = {-1, std::string(c.order) == "big" ? -32768L : 128L};
        EXPECT_EQ(longs(call(y, "readint16", {n(2)})), want) << c.order;
    }
}

TEST_F(Obfile, NumbersReadWholeValuesAndConsumeTheRest)
{
    // Five bytes hold two whole 16-bit values and one byte over. A request for three returns the
    // two values and also consumes the odd byte, so the position is 5 and the next read finds
    // nothing.
    t_obfile *x = with_bytes(std::string("\x01\x00\x02\x00\x03", 5));
    EXPECT_EQ(longs(call(x, "readint16", {n(3)})), (std::vector<long>{1, 2}));
    EXPECT_EQ(position(x), 5);
    atom rv = call(x, "readint16", {n(1)}); // nothing left: no array
    EXPECT_NE(rv.a_type, A_OBJ);
}

TEST_F(Obfile, FloatsAndInt32RoundTripUnderEitherOrder)
{
    for (const char *order : {"big", "little"}) {
        std::string p = dir.write("f.bin", "");
        t_obfile *x = make(p, "readwrite");
        object_attr_setsym(x, gensym("byteorder"), gensym(order));
        atom f;
        atom_setfloat(&f, 1.5);
        EXPECT_EQ(atom_getlong(&(const atom &)call(x, "writefloat32", {f})), 1);
        EXPECT_EQ(atom_getlong(&(const atom &)call(x, "writefloat64", {f, f})), 2);
        EXPECT_EQ(atom_getlong(&(const atom &)call(x, "writeint32", {n(-70000)})), 1);
        // Reading starts again from the front on the same open object. The reads below must follow
        // the order of the writes, since each goes on from where the last one stopped.
        object_attr_setlong(x, gensym("position"), 0);
        atom r = call(x, "readfloat32", {n(1)});
        auto *a = reinterpret_cast<atomarray *>(r.a_w.w_obj);
        ASSERT_EQ(a->ac, 1);
        EXPECT_FLOAT_EQ(atom_getfloat(&a->av[0]), 1.5f);
        object_free(a);
        r = call(x, "readfloat64", {n(2)});
        a = reinterpret_cast<atomarray *>(r.a_w.w_obj);
        ASSERT_EQ(a->ac, 2);
        EXPECT_FLOAT_EQ(atom_getfloat(&a->av[1]), 1.5f);
        object_free(a);
        EXPECT_EQ(longs(call(x, "readint32", {n(1)})), (std::vector<long>{-70000}));
        object_method(x, gensym("close"));
        std::string bytes = read_file(p);
        // One single takes 4 bytes, two doubles 16 and one 32-bit integer 4, which makes 24 with
        // no padding between them.
        ASSERT_EQ(bytes.size(), 24u);
        // 1.5 as a single is 3F C0 00 00.
        EXPECT_EQ(bytes.substr(0, 4), std::string(order) == "big" ? std::string("\x3F\xC0\0\0", 4)
                                                                  : std::string("\0\0\xC0\x3F", 4));
    }
    // Swapping the bytes twice must restore the value. Both numbers are exact in binary, so no
    // rounding enters the comparison.
    EXPECT_FLOAT_EQ(swapf32(swapf32(3.25f)), 3.25f);
    EXPECT_DOUBLE_EQ(swapf64(swapf64(-7.125)), -7.125);
}

TEST_F(Obfile, LinesCharactersAndStringsWritten)
{
    // An unknown word such as "other" gives the same line feed as "native".
    struct {
        const char *brk;
        std::string bytes;
    } cases[] = {{"dos", "ab\r\n"},
                 {"mac", "ab\r"},
                 {"unix", "ab\n"},
                 {"native", "ab\n"},
                 {"other", "ab\n"}};
    for (const auto &c : cases) {
        std::string p = dir.write("l.txt", "");
        t_obfile *x = make(p, "write");
        object_attr_setsym(x, gensym("linebreak"), gensym(c.brk));
        // The count is of the text without its break: 2 for "ab", even where the dos break makes
        // the file four bytes long.
        EXPECT_EQ(atom_getlong(&(const atom &)call(x, "writeline", {s("ab")})), 2);
        object_method(x, gensym("close"));
        EXPECT_EQ(read_file(p), c.bytes) << c.brk;
    }
    std::string p = dir.write("c.txt", "");
    t_obfile *x = make(p, "write");
    // Each symbol gives only its first character, and the number 5 gives a zero byte but is still
    // counted: "h", "w" and zero make 3.
    EXPECT_EQ(atom_getlong(&(const atom &)call(x, "writechars", {s("hello"), s("w"), n(5)})), 3);
    EXPECT_EQ(atom_getlong(&(const atom &)call(x, "writestring", {s("xyz")})), 3);
    // Only the low eight bits are written, so 0x141 becomes 0x41, the letter A.
    EXPECT_EQ(atom_getlong(&(const atom &)call(x, "writebytes", {n(0x141), n(0)})), 2);
    object_method(x, gensym("close"));
    EXPECT_EQ(read_file(p), std::string("hw\0xyzA\0", 8));

    t_obfile *y = make(p);
    atom chars = call(y, "readchars", {n(3)});
    auto *a = reinterpret_cast<atomarray *>(chars.a_w.w_obj);
    ASSERT_EQ(a->ac, 3);
    EXPECT_EQ(atom_getsym(&a->av[0]), gensym("h"));
    EXPECT_EQ(atom_getsym(&a->av[2]), gensym("")); // the zero byte
    object_free(a);
    // The five bytes are x, y, z, A and zero, and the symbol ends at the zero.
    atom str = call(y, "readstring", {n(5)});
    EXPECT_EQ(atom_getsym(&str), gensym("xyzA"));
    object_attr_setlong(y, gensym("position"), 0);
    EXPECT_EQ(longs(call(y, "readbytes", {n(2)})), (std::vector<long>{'h', 'w'}));
}

TEST_F(Obfile, CreatingAMissingFileUnderItsFullName)
{
    // The name carries its volume, and the file does not exist yet. Opening for writing creates
    // it, and the object then keeps only the last part as its filename.
    std::string full = std::string(TYX_BOOT_VOLUME_NAME) + ":" + dir.path() + "/made.txt";
    t_obfile *x = make(full, "write");
    ASSERT_EQ(x->isopen, 1);
    EXPECT_EQ(x->filename, gensym("made.txt"));
    EXPECT_EQ(x->filetype, gensym("TEXT")); // an empty type asks for "TEXT"
    call(x, "writestring", {s("ok")});
    object_method(x, gensym("close"));
    EXPECT_EQ(read_file(dir / "made.txt"), "ok");
    EXPECT_EQ(object_attr_getsym(x, gensym("foldername"))->s_name[0] != 0, true);

    // A word other than the three opens for reading and writing, and creates.
    t_obfile *y = make(dir / "other.txt", "update");
    EXPECT_EQ(y->isopen, 1);
    EXPECT_EQ(y->access, gensym("update"));
    // The attribute is stricter than the constructor: the same unknown word was kept when the
    // object was made, but setting it here stores "read".
    object_attr_setsym(y, gensym("access"), gensym("update"));
    EXPECT_EQ(y->access, gensym("read"));
}

TEST_F(Obfile, ReadingAMissingFileFailsAndStaysClosed)
{
    t_obfile *x = make(dir / "absent.txt");
    EXPECT_EQ(x->isopen, 0);
    // The method's error code comes back in a pointer-sized value, so it is cast through intptr_t
    // before the comparison.
    EXPECT_NE((t_max_err)(intptr_t)object_method(x, gensym("open")), 0);
    // The object exists although its file does not, so each message must cope with being closed:
    // reads give no array or line, writes count 0, and position and eof are -1.
    atom rv = call(x, "readbytes", {n(4)});
    EXPECT_NE(rv.a_type, A_OBJ);
    rv = call(x, "readline");
    EXPECT_EQ(rv.a_type, A_NOTHING);
    EXPECT_EQ(atom_getlong(&(const atom &)call(x, "writebytes", {n(1)})), 0);
    EXPECT_EQ(atom_getlong(&(const atom &)call(x, "writeint16", {n(1)})), 0);
    EXPECT_EQ(position(x), -1);
    EXPECT_EQ(object_attr_getlong(x, gensym("eof")), -1);
    object_attr_setlong(x, gensym("position"), 5); // ignored
}

TEST_F(Obfile, TypeCodesAndCharacterSymbols)
{
    // A code packs four characters with the first in the highest byte. Short symbols are filled
    // with spaces, so "abc" is 61 62 63 20, and longer ones are cut, so "abcdef" is 61 62 63 64.
    // The empty symbol stands for "TEXT".
    struct {
        const char *sym;
        t_fourcc code;
    } cases[] = {{"", 0x54455854},
                 {"TEXT", 0x54455854},
                 {"abc", 0x61626320},
                 {"abcdef", 0x61626364},
                 {"a", 0x61202020}};
    for (const auto &c : cases)
        EXPECT_EQ(sym2type(gensym(c.sym)), c.code) << c.sym;
    EXPECT_EQ(type2sym(0x61626320), gensym("abc "));
    EXPECT_EQ(byte2symchar('q'), gensym("q"));
    // A zero byte has no character of its own and becomes the empty symbol. In the other direction
    // a null symbol gives 0.
    EXPECT_EQ(byte2symchar(0), gensym(""));
    EXPECT_EQ(symchar2byte(gensym("zed")), 'z');
    EXPECT_EQ(symchar2byte(nullptr), 0);

    // A three-letter type is asked for, and recorded, with a space.
    t_obfile *x = make(dir / "typed.dat", "write", {"abc"});
    EXPECT_EQ(x->isopen, 1);
    EXPECT_EQ(x->filetype, gensym("abc "));
    EXPECT_EQ(x->typecount, 1);
}

TEST_F(Obfile, AttributesFilterTheirWords)
{
    t_obfile *x = with_bytes("12345");
    // An unknown word does not stay in the attribute: the byte order reads "native" afterwards.
    object_attr_setsym(x, gensym("byteorder"), gensym("sideways"));
    EXPECT_EQ(x->byteorder, gensym("native"));
    object_attr_setsym(x, gensym("linebreak"), gensym("mac"));
    EXPECT_EQ(x->linebreak, gensym("mac"));
    EXPECT_EQ(object_attr_getlong(x, gensym("eof")), 5);
    EXPECT_EQ(object_attr_getlong(x, gensym("isopen")), 1);
    object_attr_setlong(x, gensym("position"), 3);
    EXPECT_EQ(position(x), 3);
    // Setting the name does not reopen.
    object_attr_setsym(x, gensym("filename"), gensym("elsewhere"));
    EXPECT_EQ(object_attr_getlong(x, gensym("isopen")), 1);
    object_method(x, gensym("close"));
    EXPECT_EQ(x->isopen, 0);
}

// A set of the open flag, by message or by call, left the open file behind:
// the close and the free saw a closed object and never closed it.
TEST_F(Obfile, TheReadOnlyAttributesRefuseEverySet)
{
    t_obfile *x = with_bytes("12345");
    // Kept for the last check, because a set of foldername that got through could change the
    // folder id without touching the open flag.
    int16_t folder = x->path;
    atom zero, word;
    atom_setlong(&zero, 0);
    atom_setsym(&word, gensym("d"));
    EXPECT_NE(object_attr_setvalueof(x, gensym("isopen"), 1, &word), 0);
    // A set sent as a message has its result ignored here. What counts is that the fields checked
    // below have not changed.
    object_method_typed(x, gensym("isopen"), 1, &zero, nullptr);
    object_method_typed(x, gensym("foldername"), 1, &word, nullptr);
    EXPECT_NE(object_attr_setvalueof(x, gensym("foldername"), 1, &word), 0);
    EXPECT_EQ(x->isopen, 1);
    EXPECT_NE(x->fh, nullptr);
    EXPECT_EQ(x->path, folder);
    console_takerows();
}

} // namespace
