// File handles: text reading and writing, windows inside larger files,
// memory handles, positions and the owner told at close.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "files/fileops/sysfile_internal.h"
#include "files_fixture.h"
#include "support/console.h"
#include "support/failpoints.h"
#include "support/perstart.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/obex.h"
#include "tyx/sysfile.h"

using namespace tyx::files;
using tyxtest::ERROR;
using tyxtest::Row;
using tyxtest::rows;

namespace {

class Sysfile : public ::testing::Test {
protected:
    void SetUp() override
    {
        tyx_test_start();
        ASSERT_FALSE(dir.path().empty());
    }
    // EXPECT and not ASSERT, because an ASSERT cannot be used in a function that returns a value;
    // after a failure the caller goes on with whatever handle there is.
    t_filehandle open(const std::string &p, int perm = PERM_READ)
    {
        t_filehandle f = nullptr;
        EXPECT_EQ(sysfile_openposix(p, perm, &f), 0) << p;
        return f;
    }
    // Reads a whole file as text with the flags; "<error>" on failure.
    std::string readtext(const std::string &bytes, t_atom_long flags)
    {
        t_filehandle f = open(dir.write("t.txt", bytes));
        t_handle h = sysmem_newhandle(0);
        // The 0 is the byte limit and stands for no limit.
        t_max_err r = sysfile_readtextfile(f, h, 0, flags);
        // The length is the handle's size, so a zero byte that the reader adds is part of the
        // result and can be compared.
        std::string s = r ? "<error>" : std::string(*h, (size_t)sysmem_handlesize(h));
        sysmem_freehandle(h);
        sysfile_close(f);
        return s;
    }
    ScratchDir dir;
};

TEST_F(Sysfile, LineBreaksReadTheSame)
{
    // With no line-break flag the bytes pass unchanged. The expected text is a std::string with a
    // length where TEXT_NULL_TERMINATE adds a zero byte: "end\r" becomes four bytes and the zero,
    // and empty input still gets its zero.
    struct {
        const char *in;
        t_atom_long flags;
        std::string out;
    } cases[] = {
        {"a\rb\nc\r\nd", TEXT_LB_LF, "a\nb\nc\nd"},
        {"a\rb\nc\r\nd", TEXT_LB_CR, "a\rb\rc\rd"},
        {"a\rb\nc\r\nd", TEXT_LB_CRLF, "a\r\nb\r\nc\r\nd"},
        {"a\rb\nc\r\nd", TEXT_LB_NATIVE | TEXT_LB_CR, "a\nb\nc\nd"}, // the first bit set wins
        {"a\r\r\nb", TEXT_LB_LF, "a\n\nb"},                          // CR then CR LF: two breaks
        {"a\n\rb", TEXT_LB_LF, "a\n\nb"},
        {"a\rb\nc\r\nd", 0, "a\rb\nc\r\nd"},
        {"end\r", TEXT_LB_LF | TEXT_NULL_TERMINATE, std::string("end\n\0", 5)},
        {"", TEXT_LB_LF | TEXT_NULL_TERMINATE, std::string("\0", 1)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(readtext(c.in, c.flags), c.out) << c.in << " flags " << c.flags;
}

TEST_F(Sysfile, LineBreakAcrossReadPieces)
{
    // The reader works in pieces of 1024 bytes, so here the CR is the last byte of the first piece
    // and the LF the first of the second. A reader that forgot the CR between pieces would give
    // two breaks.
    std::string in(1023, 'x');
    in += "\r\n";
    in += "y";
    EXPECT_EQ(readtext(in, TEXT_LB_LF), std::string(1023, 'x') + "\ny");
}

TEST_F(Sysfile, EncodingsArriveAsUtf8)
{
    // A leading UTF-8 mark belongs to the file and not to the text, so it is dropped unless
    // TEXT_RAW is set.
    EXPECT_EQ(readtext("\xEF\xBB\xBFhi\r\n", TEXT_LB_LF), "hi\n");
    EXPECT_EQ(readtext("\xEF\xBB\xBFhi", TEXT_RAW), "\xEF\xBB\xBFhi") << "raw keeps the mark";
    // A lone 0x8E is not valid UTF-8, so the bytes are read as Mac Roman, where it is an accented
    // e, two bytes in UTF-8.
    EXPECT_EQ(readtext("caf\x8E", 0), "caf\xC3\xA9") << "Mac Roman";
    // UTF-16 with its byte-order mark and CR LF: converted before the line
    // breaks are touched, so no stray zero bytes remain
    std::string u16("\xFF\xFEh\0i\0\r\0\n\0!\0", 12);
    EXPECT_EQ(readtext(u16, TEXT_LB_LF), "hi\n!");
}

TEST_F(Sysfile, TextReadingHonoursTheLimit)
{
    t_filehandle f = open(dir.write("t.txt", "abcdef"));
    t_handle h = sysmem_newhandle(0);
    // The limit counts bytes of the file; the zero comes on top, so the handle holds four bytes.
    ASSERT_EQ(sysfile_readtextfile(f, h, 3, TEXT_NULL_TERMINATE), 0);
    EXPECT_EQ(std::string(*h, 4), std::string("abc\0", 4));
    sysmem_freehandle(h);
    sysfile_close(f);
}

TEST_F(Sysfile, WritingTextCutsLongerOldContents)
{
    std::string p = dir.write("w.txt", std::string(100, 'z'));
    t_filehandle f = open(p, PERM_RDWR);
    const char text[] = "one\ntwo\rthree\r\n";
    t_handle h = sysmem_newhandle(sizeof text); // with its zero byte, which is not written
    memcpy(*h, text, sizeof text);
    // The new text is 17 bytes and the file held 100. Without cutting the file at the end of the
    // text, the rest of the z's would follow it.
    ASSERT_EQ(sysfile_writetextfile(f, h, TEXT_LB_CRLF), 0);
    sysfile_close(f);
    EXPECT_EQ(read_file(p), "one\r\ntwo\r\nthree\r\n");

    f = open(p, PERM_RDWR);
    // With no flags the mixed breaks go out as they are. They are still in the handle, so the
    // conversion above did not change the caller's text. The 15 bytes again replace a longer 17.
    ASSERT_EQ(sysfile_writetextfile(f, h, 0), 0);
    sysfile_close(f);
    EXPECT_EQ(read_file(p), "one\ntwo\rthree\r\n");
    sysmem_freehandle(h);
}

// A text that begins with a byte-order mark (U+FEFF as its first character)
// is written with one more, which the reader takes for the file's own.
TEST_F(Sysfile, ATextBeginningWithAByteOrderMarkReadsBackWhole)
{
    // Once with the text passed on as it is and once through the line-break conversion; both must
    // add the extra mark.
    for (t_atom_long flags : {t_atom_long(0), t_atom_long(TEXT_LB_LF)}) {
        std::string p = dir.write("bom.txt", "");
        t_filehandle f = open(p, PERM_RDWR);
        const std::string text = "\xEF\xBB\xBFh";
        t_handle h = sysmem_newhandle(static_cast<t_atom_long>(text.size()));
        memcpy(*h, text.data(), text.size());
        ASSERT_EQ(sysfile_writetextfile(f, h, flags), 0);
        sysfile_close(f);
        sysmem_freehandle(h);
        // The file now begins with two marks. Reading drops the first, and the second comes back
        // as the text's own first character.
        EXPECT_EQ(readtext(read_file(p), TEXT_LB_LF), text) << flags;
    }
    EXPECT_EQ(readtext("\xEF\xBB\xBFh", TEXT_LB_LF), "h") << "one mark is the file's";
}

TEST_F(Sysfile, WindowReadsStopAtItsEnd)
{
    t_filehandle f = open(dir.write("big", "0123456789ABCDEF"));
    // Starts at byte 4 and is 6 bytes long. From here on positions and the end are counted from
    // the window's start.
    ASSERT_EQ(sysfile_subfile(f, 4, 6), 0); // "456789"
    t_ptr_size eof = 0, pos = -1;
    sysfile_geteof(f, &eof);
    EXPECT_EQ(eof, 6);
    char buf[32] = {};
    t_ptr_size n = 4;
    ASSERT_EQ(sysfile_read(f, &n, buf), 0);
    EXPECT_EQ(std::string(buf, (size_t)n), "4567");
    sysfile_getpos(f, &pos);
    EXPECT_EQ(pos, 4);
    n = 10;
    // Two bytes are left of the ten asked for. In a window a short read is a success, and
    // TYX_ERR_EOF comes only when nothing is left, as in the read after this one.
    EXPECT_EQ(sysfile_read(f, &n, buf), 0);
    EXPECT_EQ(std::string(buf, (size_t)n), "89") << "cut at the window's end";
    n = 10;
    EXPECT_EQ(sysfile_read(f, &n, buf), TYX_ERR_EOF);
    EXPECT_EQ(n, 0);

    // Two before the end is 6 - 2 = 4 in the window, which is byte 4 + 4 = 8 of the whole file,
    // the position that sysfile_getrawpos gives.
    ASSERT_EQ(sysfile_setpos(f, SYSFILE_FROMLEOF, -2), 0);
    sysfile_getpos(f, &pos);
    EXPECT_EQ(pos, 4);
    t_ptr_size raw = 0;
    sysfile_getrawpos(f, &raw);
    EXPECT_EQ(raw, 8);
    // A position past the end is pulled back to it, so the window cannot be left this way.
    ASSERT_EQ(sysfile_setpos(f, SYSFILE_FROMSTART, 100), 0);
    sysfile_getpos(f, &pos);
    EXPECT_EQ(pos, 6);

    char *all = nullptr;
    // Gives the whole window though the position stands at its end. The block is the caller's to
    // free.
    ASSERT_EQ(sysfile_readtoptr(f, &all), 0);
    EXPECT_EQ(std::string(all, 6), "456789");
    sysmem_freeptr(all);

    // windows belong to a larger file: never written or cut through the handle
    n = 1;
    EXPECT_EQ(sysfile_write(f, &n, "x"), -1);
    EXPECT_EQ(sysfile_seteof(f, 2), -1);
    sysfile_close(f);
    EXPECT_EQ(read_file(dir / "big"), "0123456789ABCDEF");
}

TEST_F(Sysfile, PlainFileReadsWritesAndEnds)
{
    std::string p = dir.write("f", "hello");
    t_filehandle f = open(p, PERM_RDWR);
    char buf[16];
    t_ptr_size n = 16;
    // Unlike a window, a plain file reports TYX_ERR_EOF for a short read that did bring bytes, so
    // callers must look at n as well as at the result.
    EXPECT_EQ(sysfile_read(f, &n, buf), TYX_ERR_EOF) << "fewer bytes than asked";
    EXPECT_EQ(n, 5);
    n = 3;
    // The read left the position at 5, so these three bytes are added at the end, 5 + 3 = 8.
    ASSERT_EQ(sysfile_write(f, &n, "!!!"), 0);
    t_ptr_size eof = 0;
    sysfile_geteof(f, &eof);
    EXPECT_EQ(eof, 8);
    ASSERT_EQ(sysfile_seteof(f, 2), 0);
    sysfile_close(f);
    EXPECT_EQ(read_file(p), "he");
}

TEST_F(Sysfile, MemoryPositions)
{
    char bytes[3] = {'a', 'b', 'c'};
    t_filehandle f = nullptr;
    // The handle reads this array in place, so the array must outlive it.
    ASSERT_EQ(sysfile_openptrsize(bytes, 3, 0, &f), 0);
    struct {
        int32_t mode;
        // Each case first goes to start, then moves by offset in the given mode. Results are held
        // between 0 and the size, 3: from 1 a move by -9 ends at 0 and a move by 9 at 3.
        t_ptr_size start, offset, pos;
    } cases[] = {
        {SYSFILE_FROMLEOF, 0, -5, 0},
        {SYSFILE_FROMLEOF, 0, 7, 3},
        {SYSFILE_FROMLEOF, 0, -1, 2},
        {SYSFILE_FROMSTART, 0, -4, 0},
        {SYSFILE_FROMSTART, 0, 9, 3},
        {SYSFILE_FROMSTART, 0, 2, 2},
        {SYSFILE_FROMMARK, 1, 1, 2},
        {SYSFILE_FROMMARK, 1, -9, 0},
        {SYSFILE_FROMMARK, 1, 9, 3},
        {SYSFILE_FROMMARK, 3, -1, 3}, // at the end it does not move
        {7, 1, 1, 1},                 // an unknown mode does nothing
    };
    for (const auto &c : cases) {
        // An absolute move first, so that no case depends on where the one before it ended.
        sysfile_setpos(f, SYSFILE_FROMSTART, c.start);
        sysfile_setpos(f, c.mode, c.offset);
        t_ptr_size pos = -1;
        sysfile_getpos(f, &pos);
        EXPECT_EQ(pos, c.pos) << "mode " << c.mode << " from " << c.start << " by " << c.offset;
    }
    sysfile_close(f);
}

TEST_F(Sysfile, MemoryHandlesReadTheCallersBytes)
{
    char *bytes = (char *)sysmem_newptr(5);
    memcpy(bytes, "hello", 5);
    t_filehandle f = nullptr;
    ASSERT_EQ(sysfile_openptrsize(bytes, 5, 0, &f), 0);
    char buf[8] = {};
    t_ptr_size n = 8;
    // A memory handle gives 0 for a short read, where a plain file gives TYX_ERR_EOF; the count in
    // n is what tells the caller.
    ASSERT_EQ(sysfile_read(f, &n, buf), 0);
    EXPECT_EQ(std::string(buf, (size_t)n), "hello");
    n = 8;
    EXPECT_EQ(sysfile_read(f, &n, buf), 0) << "a read at the end gives 0 bytes and 0";
    EXPECT_EQ(n, 0);
    // The end can move down inside the caller's memory but not up past it, since the handle cannot
    // make the block grow.
    EXPECT_EQ(sysfile_seteof(f, 6), -1) << "beyond the memory";
    ASSERT_EQ(sysfile_seteof(f, 2), 0);
    t_ptr_size pos = 0;
    sysfile_getpos(f, &pos);
    EXPECT_EQ(pos, 2) << "pulled back to the new end";
    n = 1;
    EXPECT_EQ(sysfile_write(f, &n, "x"), -1);
    // Closing frees only the file handle. The block is compared and freed by the test afterwards.
    sysfile_close(f);
    EXPECT_EQ(std::string(bytes, 5), "hello") << "the caller's memory stays";
    sysmem_freeptr(bytes);

    t_handle h = sysmem_newhandle(4);
    memcpy(*h, "\xEF\xBB\xBFz", 4);
    ASSERT_EQ(sysfile_openhandle(h, 0, &f), 0);
    t_handle text = sysmem_newhandle(0);
    // Text reading drops the leading mark in memory too, leaving only the z.
    ASSERT_EQ(sysfile_readtextfile(f, text, 0, 0), 0);
    EXPECT_EQ(std::string(*text, (size_t)sysmem_handlesize(text)), "z");
    t_handle copy = nullptr;
    // The copy has all four bytes, mark included, even though the text read before it had already
    // gone through the memory.
    ASSERT_EQ(sysfile_readtohandle(f, &copy), 0);
    EXPECT_EQ(sysmem_handlesize(copy), 4);
    sysfile_close(f);
    EXPECT_EQ(memcmp(*h, "\xEF\xBB\xBFz", 4), 0);
    sysmem_freehandle(copy);
    sysmem_freehandle(text);
    sysmem_freehandle(h);
}

TEST_F(Sysfile, SpoolCopyEndsWhenTheSourceRunsOut)
{
    std::string src(3000, 'q');
    t_filehandle in = nullptr;
    ASSERT_EQ(sysfile_openptrsize(src.data(), (t_ptr_size)src.size(), 0, &in), 0);
    std::string outp = dir.write("out", "");
    t_filehandle out = open(outp, PERM_RDWR);
    // Asked for far more than there is, the copy stops at the source's 3000 bytes and still counts
    // as a success.
    ASSERT_EQ(sysfile_spoolcopy(in, out, 1000000), 0);
    sysfile_close(out);
    EXPECT_EQ(read_file(outp), src);

    // Copying starts at the source's present position, so 3000 - 10 = 2990 bytes are left to copy.
    sysfile_setpos(in, SYSFILE_FROMSTART, 10);
    out = open(outp, PERM_RDWR);
    // Empties the file first, so that the size checked below is the second copy's and not what the
    // first left.
    sysfile_seteof(out, 0);
    ASSERT_EQ(sysfile_spoolcopy(in, out, 0), 0) << "0 copies up to the source's end";
    sysfile_close(out);
    EXPECT_EQ(read_file(outp).size(), 2990u);
    sysfile_close(in);
}

// The object header comes first, so that a pointer to Owner is also a pointer to the object the
// kernel knows.
struct Owner {
    object ob;
    int closes;
};

// The count lets the tests tell one call from two.
void *owner_fclose(Owner *x)
{
    x->closes++;
    return nullptr;
}

TEST_F(Sysfile, OwnerHearsFcloseOnce)
{
    static tyxtest::PerStart<mclass *> made;
    mclass *c = made.get([] {
        mclass *k = class_new("sysfile_test_owner", nullptr, nullptr, sizeof(Owner), nullptr, 0);
        class_addmethod(k, TYX_METHOD(owner_fclose), "fclose", A_CANT, 0);
        return k;
    });
    auto *x = (Owner *)object_alloc(c);
    ASSERT_NE(x, nullptr);
    // Set by hand, because the class has no creation function that would do it.
    x->closes = 0;
    char byte = 0;
    t_filehandle f = nullptr;
    ASSERT_EQ(sysfile_openptrsize(&byte, 1, 0, &f), 0);
    // The handle only tells this object of its close. It does not own it, as the object is used
    // for a second handle and freed by the test.
    sysfile_setobject(f, x);
    EXPECT_EQ(sysfile_close(f), 0);
    EXPECT_EQ(x->closes, 1);

    // The same again with a file on disk: one more call, so the count goes from 1 to 2.
    f = open(dir.write("f", "x"));
    sysfile_setobject(f, x);
    EXPECT_EQ(sysfile_close(f), 0);
    EXPECT_EQ(x->closes, 2);
    object_free(x);

    // An owner that cannot hear it is told so on the console.
    static tyxtest::PerStart<mclass *> deaf_made;
    mclass *deaf = deaf_made.get(
        [] { return class_new("sysfile_test_deaf", nullptr, nullptr, sizeof(Owner), nullptr, 0); });
    auto *y = (Owner *)object_alloc(deaf);
    ASSERT_NE(y, nullptr);
    ASSERT_EQ(sysfile_openptrsize(&byte, 1, 0, &f), 0);
    sysfile_setobject(f, y);
    // Leaves the row posted by the close as the only one to compare.
    console_takerows();
    // The missing method is reported on the console, but the close itself still succeeds.
    EXPECT_EQ(sysfile_close(f), 0);
    EXPECT_EQ(rows(), (std::vector<Row>{{ERROR, "doesn't understand \"fclose\""}}));
    object_free(y);
}

TEST_F(Sysfile, BadArgumentsAreRefused)
{
    t_ptr_size n = 1;
    char buf[1];
    EXPECT_EQ(sysfile_read(nullptr, &n, buf), -1);
    EXPECT_EQ(sysfile_close(nullptr), -1);
    EXPECT_EQ(sysfile_openptrsize(nullptr, 4, 0, nullptr), -1);
    t_filehandle f = nullptr;
    EXPECT_EQ(sysfile_openposix(dir / "missing", PERM_READ, &f), -1);
    // A failed open leaves the caller's variable null, so a later check of it is meaningful.
    EXPECT_EQ(f, nullptr);
    EXPECT_EQ(sysfile_openposix(dir.path(), PERM_READ, &f), -1) << "a folder is no file";
}

using tyxtest::Failing;
using tyxtest::site;

// What a reader gives: its result, and what it handed back ("-" for nothing).
struct Outcome {
    t_max_err result;
    std::string data;
};

// Reads through f; `to` names a scratch file a copy may write to.
using Reader = Outcome (*)(t_filehandle f, const std::string &to);

Outcome read_text(t_filehandle f, t_atom_long flags)
{
    // Filled beforehand, so that a failed read which empties or half fills the caller's handle
    // shows in the data.
    t_handle h = sysmem_newhandle(4);
    memcpy(*h, "kept", 4);
    t_max_err r = sysfile_readtextfile(f, h, 0, flags);
    // The text is copied out before the handle is freed.
    Outcome o{r, std::string(*h, (size_t)sysmem_handlesize(h))};
    sysmem_freehandle(h);
    return o;
}

// A read that the file system or the memory refuses is an error from every
// reader, never a success with what came before it; what the reader had
// made is given back, and a text reader's handle keeps what it had.
TEST_F(Sysfile, RefusedReadsAreErrors)
{
    TYX_NEEDS_FAILPOINTS();
    const std::string bytes(3000, 'r'); // three pieces for the readers that read in pieces
    std::string in = dir.write("in", bytes);
    // The nth call at the place named by where fails, counted from the moment the Failing object
    // is made. Calls made by the reader's own setting up count too.
    struct Case {
        const char *name;
        site where;
        long nth;
        Reader read;
        std::string left; // what the reader hands back when it fails
    } cases[] = {
        {"read", site::file_read, 1,
         [](t_filehandle f, const std::string &) {
             // Hands back the count and not the bytes, as a failed read must report that it read
             // 0.
             char buf[3000];
             t_ptr_size n = sizeof buf;
             t_max_err r = sysfile_read(f, &n, buf);
             return Outcome{r, std::to_string(n)};
         },
         "0"},
        {"readtoptr", site::file_read, 1,
         [](t_filehandle f, const std::string &) {
             char *p = nullptr;
             t_max_err r = sysfile_readtoptr(f, &p);
             // A failed read must leave the pointer null; a block handed over together with an
             // error would show here as data.
             Outcome o{r, p ? std::string(p, 3000) : "-"};
             sysmem_freeptr(p);
             return o;
         },
         "-"},
        {"readtoptr without memory", site::alloc, 1,
         [](t_filehandle f, const std::string &) {
             // The first allocation is the one for the block that is returned, so it is refused
             // before any byte is read.
             char *p = nullptr;
             t_max_err r = sysfile_readtoptr(f, &p);
             Outcome o{r, p ? std::string(p, 3000) : "-"};
             sysmem_freeptr(p);
             return o;
         },
         "-"},
        {"readtohandle", site::file_read, 1,
         [](t_filehandle f, const std::string &) {
             t_handle h = nullptr;
             t_max_err r = sysfile_readtohandle(f, &h);
             Outcome o{r, h ? std::string(*h, (size_t)sysmem_handlesize(h)) : "-"};
             // Freed only if it was made, since on failure there is no handle.
             if (h)
                 sysmem_freehandle(h);
             return o;
         },
         "-"},
        {"readtextfile, first piece", site::file_read, 1,
         [](t_filehandle f, const std::string &) { return read_text(f, 0); }, "kept"},
        {"readtextfile, last piece", site::file_read, 3,
         [](t_filehandle f, const std::string &) { return read_text(f, 0); }, "kept"},
        {"readtextfile with line breaks", site::file_read, 2,
         [](t_filehandle f, const std::string &) { return read_text(f, TEXT_LB_LF); }, "kept"},
        {"readtextfile without memory", site::alloc, 3, // after the two of the caller's handle
         [](t_filehandle f, const std::string &) { return read_text(f, TEXT_RAW); }, "kept"},
        {"spoolcopy", site::file_read, 2,
         [](t_filehandle f, const std::string &to) {
             // The first piece of 1024 bytes is in the output before the second read fails, so the
             // copy is an error but leaves that much behind.
             t_filehandle out = nullptr;
             EXPECT_EQ(sysfile_openposix(to, PERM_RDWR, &out), 0);
             t_max_err r = sysfile_spoolcopy(f, out, 0);
             sysfile_close(out);
             return Outcome{r, std::to_string(read_file(to).size())};
         },
         "1024"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string to = dir.write("out", "");
        t_filehandle f = open(in);
        Outcome o;
        {
            // The failure lasts only for this block, so the second read below runs without it.
            Failing fail(c.where, c.nth);
            o = c.read(f, to);
            // Shows that the chosen call was really reached. Without it, a case whose number is
            // too high would go by unnoticed.
            EXPECT_EQ(fail.failed(), 1);
        }
        EXPECT_EQ(o.result, -1);
        EXPECT_EQ(o.data, c.left);
        // and the same reader reads the whole file once it can
        sysfile_setpos(f, SYSFILE_FROMSTART, 0);
        // The same handle is used again after its position is reset, so a refused read must leave
        // it in working order.
        Outcome whole = c.read(f, to);
        EXPECT_EQ(whole.result, 0);
        // The plain read and the spool copy report a count, 3000, and the other readers the bytes
        // themselves.
        EXPECT_TRUE(whole.data == bytes || whole.data == "3000") << whole.data.substr(0, 20);
        sysfile_close(f);
    }
}

// A write that the file system refuses is an error from every writer.
TEST_F(Sysfile, RefusedWritesAreErrors)
{
    TYX_NEEDS_FAILPOINTS();
    // Static, so that the lambdas can use it without a capture; with one they would not convert to
    // the plain function pointer in Case. It is 1500 + 1 + 1499 = 3000 bytes, which takes several
    // pieces, and the break in the middle gives the conversion something to change.
    static const std::string bytes = std::string(1500, 'w') + "\n" + std::string(1499, 'w');
    struct Case {
        const char *name;
        long nth;
        t_max_err (*write)(t_filehandle f);
    } cases[] = {
        {"write", 1,
         [](t_filehandle f) {
             t_ptr_size n = (t_ptr_size)bytes.size();
             t_max_err r = sysfile_write(f, &n, bytes.data());
             // On failure the count must come back as 0, not as the number asked for.
             EXPECT_EQ(n, r ? 0 : (t_ptr_size)bytes.size());
             return r;
         }},
        {"writetextfile", 1,
         [](t_filehandle f) {
             t_handle h = sysmem_newhandle((t_atom_long)bytes.size());
             memcpy(*h, bytes.data(), bytes.size());
             t_max_err r = sysfile_writetextfile(f, h, 0);
             sysmem_freehandle(h);
             return r;
         }},
        {"writetextfile with line breaks, second piece", 2,
         [](t_filehandle f) {
             t_handle h = sysmem_newhandle((t_atom_long)bytes.size());
             memcpy(*h, bytes.data(), bytes.size());
             // The conversion writes in pieces, so here the first is already in the file when the
             // second is refused. The error must still reach the caller.
             t_max_err r = sysfile_writetextfile(f, h, TEXT_LB_CRLF);
             sysmem_freehandle(h);
             return r;
         }},
        {"spoolcopy, second piece", 2,
         [](t_filehandle f) {
             t_filehandle in = nullptr;
             // The source is in memory, so the only file written to is the one under test. The
             // cast drops const for the call; a handle opened this way refuses writes.
             EXPECT_EQ(sysfile_openptrsize((char *)bytes.data(), (t_ptr_size)bytes.size(), 0, &in),
                       0);
             t_max_err r = sysfile_spoolcopy(in, f, 0);
             sysfile_close(in);
             return r;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_filehandle f = open(dir.write("out", ""), PERM_RDWR);
        {
            Failing fail(site::file_write, c.nth);
            EXPECT_EQ(c.write(f), -1);
            EXPECT_EQ(fail.failed(), 1);
        }
        // A writer that failed at its second piece has left the first in the file and the position
        // behind it. Both are reset so that the second try starts from an empty file.
        sysfile_seteof(f, 0);
        sysfile_setpos(f, SYSFILE_FROMSTART, 0);
        // The same writer on the same handle succeeds once nothing refuses it, so the error does
        // not stick to the handle.
        EXPECT_EQ(c.write(f), 0);
        sysfile_close(f);
    }
}

} // namespace
