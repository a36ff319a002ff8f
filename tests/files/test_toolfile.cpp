// Buffered byte streams on files and handles: buffering across 512-byte
// pieces, the end of the data, seeking, byte order and switching to memory.
#include "binbuf_fixture.h"
#include "files/fileops/toolfile_internal.h"

using namespace binbuf_test;

// Drives toolfile streams over scratch files and memory handles, checking each result against
// bytes the test prepared. Writers are freed before their result is read back, since the last
// partial buffer may not have arrived until then. Reads run on past the end, where single bytes
// give -1 and block reads give a short count.
class Toolfile : public BinbufTest {};

TEST_F(Toolfile, EmptyFileEndsAtOnceAndStaysEnded)
{
    dir.write("empty", "");
    t_toolfile *t = toolfile_new("empty", path, 0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(toolfile_getc(t), -1);
    EXPECT_EQ(toolfile_getc(t), -1);
    char buf[4];
    EXPECT_EQ(toolfile_fread(t, buf, 4), 0);
    freeobject(t);
    EXPECT_EQ(toolfile_new("missing", path, 0), nullptr);
}

TEST_F(Toolfile, FileWriteThenReadAcrossBuffers)
{
    std::string bytes;
    // The cast keeps the low eight bits: k = 37 gives 259, stored as 3. Many values lie above 127,
    // so single bytes are compared as unsigned char.
    for (int k = 0; k < 1500; ++k)
        bytes += static_cast<char>(k * 7);
    t_toolfile *w = toolfile_new("data", path, 0x54455854);
    ASSERT_NE(w, nullptr);
    // 700 bytes fill one 512-byte buffer and leave 188 in the next, so the single bytes that
    // follow start in mid-buffer.
    EXPECT_EQ(toolfile_fwrite(w, bytes.data(), 700), 700);
    for (int k = 700; k < 1500; ++k)
        EXPECT_EQ(toolfile_putc(w, static_cast<unsigned char>(bytes[k])), 0);
    EXPECT_EQ(toolfile_tell(w), 1500);
    EXPECT_EQ(toolfile_length(w), 1500);
    EXPECT_EQ(toolfile_error(w), 0);
    freeobject(w);
    EXPECT_EQ(read_file(dir / "data"), bytes);

    t_toolfile *r = toolfile_new("data", path, 0);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(toolfile_getc(r), 0);
    std::string got(1499, '\0');
    // The request exceeds the string's size; it fits because only 1499 bytes remain after the
    // getc.
    EXPECT_EQ(toolfile_fread(r, got.data(), 2000), 1499);
    EXPECT_EQ(got, bytes.substr(1));
    EXPECT_EQ(toolfile_getc(r), -1);
    // Seeking back after the end reads again.
    toolfile_seek(r, 1000);
    EXPECT_EQ(toolfile_tell(r), 1000);
    EXPECT_EQ(toolfile_getc(r), static_cast<unsigned char>(bytes[1000]));
    EXPECT_EQ(toolfile_length(r), 1500);
    // The rest in memory.
    ASSERT_NE(toolfile_burp(r), nullptr);
    t_atom_long left = 0;
    // Position 1001 of 1500 leaves 499 bytes. Asking for them doesn't move the position, as the
    // next getc shows.
    const unsigned char *p = toolfile_remaining(r, &left);
    ASSERT_EQ(left, 499);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(p), 499), bytes.substr(1001));
    EXPECT_EQ(toolfile_getc(r), static_cast<unsigned char>(bytes[1001]));
    freeobject(r);
}

TEST_F(Toolfile, MemoryStreams)
{
    t_handle h = sysmem_newhandle(10);
    t_toolfile *w = toolfile_tohandle(h);
    std::string bytes(1000, 'z');
    EXPECT_EQ(toolfile_fwrite(w, bytes.data(), 1000), 1000);
    EXPECT_EQ(sysmem_handlesize(h), 512); // one full buffer appended
    freeobject(w);
    EXPECT_EQ(sysmem_handlesize(h), 1000);

    const unsigned char be[] = {0x12, 0x34, 0x56, 0x78, 0x9A};
    sysmem_resizehandle(h, 5);
    std::memcpy(*h, be, 5);
    t_toolfile *r = toolfile_fromhandle(h, 5);
    int16_t s[2] = {0, 0};
    EXPECT_EQ(toolfile_shortfrombigendian(r, s, 2), 2);
    EXPECT_EQ(s[0], 0x1234);
    EXPECT_EQ(static_cast<uint16_t>(s[1]), 0x5678);
    EXPECT_EQ(toolfile_getc(r), 0x9A);
    EXPECT_EQ(toolfile_getc(r), -1);
    toolfile_seek(r, 0);
    int32_t l = 0;
    EXPECT_EQ(toolfile_longfrombigendian(r, &l, 1), 1);
    EXPECT_EQ(l, 0x12345678);
    toolfile_seek(r, 0);
    int32_t two[2] = {0, 0};
    EXPECT_EQ(toolfile_longfromlittleendian(r, two, 2), 1); // only one whole value
    // The lowest byte comes first, so 12 34 56 78 reads as 0x78563412; the fifth byte can't fill a
    // second value.
    EXPECT_EQ(static_cast<uint32_t>(two[0]), 0x78563412u);
    EXPECT_EQ(toolfile_length(r), 5);
    freeobject(r);
    sysmem_freehandle(h);
}
