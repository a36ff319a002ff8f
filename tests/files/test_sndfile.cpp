// Sound-file headers: AIFF, AIFC, WAVE and NeXT/Sun headers written byte for
// byte and read back, the 80-bit sample rate, the readers' tables, and files
// whose chunks lie about their sizes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "files/fileops/sysfile_internal.h"
#include "files/sound/sndfile_internal.h"
#include "files_fixture.h"
#include "support/console.h"
#include "tyx/memory.h"
#include "tyx/path.h"

using tyxtest::ERROR;
using tyxtest::row_texts;

namespace {

// Packs four characters into one number with the first in the top byte, so fc("AIFF") is
// 0x41494646. The parameter is an array of five, so a literal of another length does not compile.
// The casts to unsigned char keep a character of 0x80 or more from spreading its sign over the
// bytes above it.
constexpr t_fourcc fc(const char (&c)[5])
{
    return ((t_fourcc)(unsigned char)c[0] << 24) | ((t_fourcc)(unsigned char)c[1] << 16) |
           ((t_fourcc)(unsigned char)c[2] << 8) | (t_fourcc)(unsigned char)c[3];
}

// Each cast to char keeps the low eight bits of the shifted value, so be32(446) gives 00 00 01 BE.
std::string be32(uint32_t v) { return {(char)(v >> 24), (char)(v >> 16), (char)(v >> 8), (char)v}; }
std::string be16(uint32_t v) { return {(char)(v >> 8), (char)v}; }
std::string le32(uint32_t v) { return {(char)v, (char)(v >> 8), (char)(v >> 16), (char)(v >> 24)}; }
std::string le16(uint32_t v) { return {(char)v, (char)(v >> 8)}; }
// The sample rate as the library itself encodes it. The header tests build their expected bytes
// with this, so they prove where the field stands; only SampleRatesAsEightyBitNumbers checks the
// encoding against fixed bytes.
std::string rate(t_atom_long sr)
{
    unsigned char b[10];
    sndfile_ext80_write(sr, b);
    // The length is given because an encoded rate is mostly zero bytes, which would end a plain C
    // string early.
    return std::string((const char *)b, 10);
}

class Sndfile : public ::testing::Test {
protected:
    void SetUp() override
    {
        tyx_test_start();
        // Takes the rows already there, since the tests compare the error rows as a whole list.
        console_takerows();
        ASSERT_FALSE(dir.path().empty());
        // The readers take a file name and a folder number, not a path. This empty file exists so
        // that path_frompathname has a file in the scratch folder to resolve, which gives that
        // number.
        dir.write(".anchor", "");
        char name[TYX_FILENAME_CHARS];
        ASSERT_EQ(path_frompathname((dir / ".anchor").c_str(), &folder, name), 0);
    }
    // The header written for these values, as bytes.
    std::string header(t_fourcc type, t_atom_long size, t_atom_long ch, t_atom_long ss,
                       t_atom_long sr, t_fourcc comp, t_max_err want = 0)
    {
        // Each call starts from an empty file, so the bytes returned are the writer's alone, and a
        // refused type shows as an empty string.
        std::string p = dir.write("h.bin", "");
        t_filehandle f = nullptr;
        EXPECT_EQ(tyx::files::sysfile_openposix(p, tyx::files::PERM_RDWR, &f), 0);
        EXPECT_EQ(sndfile_writeheader(f, type, size, ch, ss, sr, comp), want);
        // Closed before the file is read back by its path.
        sysfile_close(f);
        return read_file(p);
    }
    // Puts the bytes in the scratch folder and runs the reader on them. The record is zeroed
    // first, so a null mark or inst afterwards means that the reader set none, and nothing is
    // carried over when a test uses one record for several files.
    t_max_err info(const std::string &bytes, t_fourcc type, t_sndfileinfo *i,
                   const char *name = "s.snd")
    {
        dir.write(name, bytes);
        memset(i, 0, sizeof *i);
        return soundfile_info(name, folder, type, i);
    }
    ScratchDir dir;
    int16_t folder = 0;
};

TEST_F(Sndfile, SampleRatesAsEightyBitNumbers)
{
    // The exponent 0x400E less the bias 16383 is 15, and 44100 lies between 2^15 and 2^16. The
    // mantissa is left-aligned with its leading one stored, so it begins with 0xAC44, which is
    // 44100 itself.
    EXPECT_EQ(rate(44100), std::string("\x40\x0E\xAC\x44\0\0\0\0\0\0", 10));
    EXPECT_EQ(rate(0), std::string(10, '\0'));
    EXPECT_EQ(rate(1), std::string("\x3F\xFF\x80\0\0\0\0\0\0\0", 10));
    // The sign is the top bit of the first byte, apart from the exponent.
    EXPECT_EQ(rate(-8000)[0] & 0x80, 0x80);
    // Round trips from a mantissa of one bit up to the 31 bits of 0x7FFFFFFF, with zero, which has
    // no leading one, and a negative rate.
    for (t_atom_long sr : {0, 1, 3, 8000, 22050, 44100, 48000, 96000, 192000, -44100, 0x7FFFFFFF}) {
        std::string b = rate(sr);
        EXPECT_EQ(sndfile_ext80_read((const unsigned char *)b.data()), sr) << sr;
    }
    // The exponent's largest value reads as 1; values past 32 bits are cut.
    const unsigned char inf[10] = {0x7F, 0xFF, 0x80};
    EXPECT_EQ(sndfile_ext80_read(inf), 1);
    // 0x403F less 16383 is 64, so this is 2^64. The bytes not listed are zero.
    const unsigned char huge[10] = {0x40, 0x3F, 0x80};
    EXPECT_EQ(sndfile_ext80_read(huge), 0x7FFFFFFF);
    const unsigned char half[10] = {0x3F, 0xFE, 0x80}; // 0.5 truncates to 0
    EXPECT_EQ(sndfile_ext80_read(half), 0);
}

TEST_F(Sndfile, AiffHeaderByteForByte)
{
    // The sizes follow from 400 data bytes: FORM counts all after its own 8 bytes, 54 + 400 - 8 =
    // 446; the frames are 400 / (2 * 2) = 100; SSND adds its two 4-byte fields, 408.
    std::string want = "FORM" + be32(446) + "AIFF" + "COMM" + be32(18) + be16(2) + be32(100) +
                       be16(16) + rate(44100) + "SSND" + be32(408) + be32(0) + be32(0);
    ASSERT_EQ(want.size(), 54u);
    EXPECT_EQ(header(fc("AIFF"), 400, 2, 2, 44100, fc("NONE")), want);
}

TEST_F(Sndfile, AifcHeaderByteForByte)
{
    // Asking for AIFF with a compressed code gives the AIFC form. FORM is 72 + 400 - 8 = 464, and
    // COMM is 18 bytes plus the code and two zero bytes, 24. The frames are counted from the
    // one-byte samples, 400, while the bits field says 16.
    std::string want = "FORM" + be32(464) + "AIFC" + "FVER" + be32(4) + be32(0xA2805140) + "COMM" +
                       be32(24) + be16(1) + be32(400) + be16(16) + rate(8000) + "ulaw" +
                       std::string(2, '\0') + "SSND" + be32(408) + be32(0) + be32(0);
    ASSERT_EQ(want.size(), 72u);
    EXPECT_EQ(header(fc("AIFF"), 400, 1, 1, 8000, fc("ULAW")), want);
    // Codes without a lower-case form go out as they are.
    EXPECT_EQ(header(fc("AIFF"), 0, 1, 2, 8000, fc("sowt")).substr(50, 4), "sowt");
}

TEST_F(Sndfile, WaveHeadersByteForByte)
{
    // RIFF counts 48 + 400 - 8 = 440. The fmt chunk is 20 bytes, the 16 common ones and two zero
    // fields. A frame is 2 * 2 = 4 bytes, which makes 44100 * 4 = 176400 bytes a second.
    std::string two = "RIFF" + le32(440) + "WAVE" + "fmt " + le32(20) + le16(1) + le16(2) +
                      le32(44100) + le32(176400) + le16(4) + le16(16) + le16(0) + le16(0) + "data" +
                      le32(400);
    ASSERT_EQ(two.size(), 48u);
    EXPECT_EQ(header(fc("WAVE"), 400, 2, 2, 44100, fc("NONE")), two);

    // Four channels take the extensible form: tag 0xFFFE, a fmt chunk of 44 bytes and a channel
    // mask of 15, one low bit for each channel. The real format, 3 for floating point, moves into
    // the first bytes of the 16-byte identifier.
    std::string four =
        "RIFF" + le32(464) + "WAVE" + "fmt " + le32(44) + le16(0xFFFE) + le16(4) + le32(48000) +
        le32(768000) + le16(16) + le16(32) + le16(24) + le16(0) + le16(32) + le16(0) + le32(15) +
        std::string("\x03\0\0\0\0\0\x10\0\x80\0\0\xAA\0\x38\x9B\x71", 16) + "data" + le32(400);
    ASSERT_EQ(four.size(), 72u);
    EXPECT_EQ(header(fc("WAVE"), 400, 4, 4, 48000, fc("FL32")), four);

    // The format tag of each code.
    struct {
        t_fourcc comp;
        uint16_t tag;
    } tags[] = {
        {fc("FL32"), 3}, {fc("FL64"), 3}, {fc("ALAW"), 6}, {fc("ULAW"), 7}, {fc("????"), 1}};
    for (const auto &t : tags) {
        // One channel keeps the plain form, where the tag is the first field of the fmt chunk, at
        // 12 + 8 = 20.
        std::string h = header(fc("WAVE"), 0, 1, 1, 8000, t.comp);
        EXPECT_EQ(h.substr(20, 2), le16(t.tag)) << t.tag;
    }
}

TEST_F(Sndfile, NextHeaderAndRefusedTypes)
{
    EXPECT_EQ(header(fc("ULAW"), 1000, 1, 1, 8000, fc("ULAW")),
              ".snd" + be32(24) + be32(1000) + be32(1) + be32(8000) + be32(1));
    // With NONE the encoding number follows the sample size, and a floating-point code has a
    // number of its own: four bytes are 5 as integers and 6 as FL32. The field is at 12, after the
    // magic, the data offset and the size.
    struct {
        t_atom_long ss;
        t_fourcc comp;
        uint32_t enc;
    } encs[] = {{2, fc("NONE"), 3}, {3, fc("NONE"), 4}, {4, fc("NONE"), 5},
                {1, fc("NONE"), 2}, {4, fc("FL32"), 6}, {8, fc("FL64"), 7}};
    for (const auto &e : encs)
        EXPECT_EQ(header(fc("ULAW"), 0, 2, e.ss, 44100, e.comp).substr(12, 4), be32(e.enc));
    // The writer refuses these two types before it writes a byte. The reader does take AIFC, so
    // the types of the two sides are not the same set.
    EXPECT_EQ(header(fc("AIFC"), 400, 2, 2, 44100, fc("NONE"), -1), "");
    EXPECT_EQ(header(fc("WAV "), 400, 2, 2, 44100, fc("NONE"), -1), "");
    // No channels: no frames, and no division by zero.
    EXPECT_EQ(header(fc("AIFF"), 400, 0, 2, 44100, fc("NONE")).substr(22, 4), be32(0));
}

TEST_F(Sndfile, ReadsWhatItWrote)
{
    // What is written and what is read differ in two places. A compressed AIFF is read as AIFC,
    // since that is the form it was given, and 8-bit WAVE samples written as NONE come back as
    // UNSN. A WAVE of more than two channels has its data at 72 instead of 48.
    struct {
        t_fourcc type, readas;
        t_atom_long ch, ss, sr;
        t_fourcc comp, readcomp;
        int32_t big, offset;
    } cases[] = {
        {fc("AIFF"), fc("AIFF"), 2, 2, 44100, fc("NONE"), fc("NONE"), 1, 54},
        {fc("AIFF"), fc("AIFC"), 1, 8, 96000, fc("FL64"), fc("FL64"), 1, 72},
        {fc("AIFF"), fc("AIFC"), 2, 1, 8000, fc("ALAW"), fc("ALAW"), 1, 72},
        {fc("WAVE"), fc("WAVE"), 2, 3, 48000, fc("NONE"), fc("NONE"), 0, 48},
        {fc("WAVE"), fc("WAVE"), 1, 1, 22050, fc("NONE"), fc("UNSN"), 0, 48},
        {fc("WAVE"), fc("WAVE"), 6, 4, 48000, fc("FL32"), fc("FL32"), 0, 72},
        {fc("WAVE"), fc("WAVE"), 8, 2, 44100, fc("NONE"), fc("NONE"), 0, 72},
        {fc("WAVE"), fc("WAVE"), 4, 1, 8000, fc("ULAW"), fc("ULAW"), 0, 72},
        {fc("ULAW"), fc("NxTS"), 2, 2, 44100, fc("NONE"), fc("NONE"), 1, 24},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.offset);
        // 240 whole frames in each format, so the frame count expected below is the same for every
        // case.
        t_atom_long size = 240 * c.ch * c.ss;
        std::string bytes =
            header(c.type, size, c.ch, c.ss, c.sr, c.comp) + std::string((size_t)size, '\x11');
        t_sndfileinfo i;
        ASSERT_EQ(info(bytes, c.readas, &i), 0);
        EXPECT_EQ(i.sr, c.sr);
        EXPECT_EQ(i.nchans, c.ch);
        EXPECT_EQ(i.sampsize, c.ss);
        EXPECT_EQ(i.length, size);
        EXPECT_EQ(i.comptype, c.readcomp);
        EXPECT_EQ(i.bigendian, c.big);
        EXPECT_EQ(i.offset, c.offset);
        EXPECT_EQ(i.framesize, c.ch * c.ss);
        EXPECT_EQ(i.frames, 240);
        // The file type reported is the one the caller asked for.
        EXPECT_EQ(i.filetype, c.readas);
        EXPECT_STREQ(i.name, "s.snd");
        // No case has a marker or instrument chunk, so there is nothing to free.
        EXPECT_EQ(i.inst, nullptr);
        EXPECT_EQ(i.mark, nullptr);
    }
    EXPECT_TRUE(row_texts(ERROR).empty());
}

std::string aifc(const char *comp, uint16_t bits, uint32_t ssnd)
{
    // COMM is 22 bytes here, 18 and the code, so comp must be four characters long. The frame
    // count is left at 0.
    std::string comm = "COMM" + be32(22) + be16(2) + be32(0) + be16(bits) + rate(44100) + comp;
    return "FORM" + be32(0) + "AIFC" + comm + "SSND" + be32(ssnd) + be32(0) + be32(0);
}

TEST_F(Sndfile, AiffTablesAndTheDataChunk)
{
    // An SSND chunk of 1,000,008 bytes, the data itself not in the file.
    std::string aiff = "FORM" + be32(0) + "AIFF" + "COMM" + be32(18) + be16(2) + be32(0) +
                       be16(16) + rate(44100) + "SSND" + be32(1000008) + be32(0) + be32(0);
    t_sndfileinfo i;
    // The call succeeds with only the 54 header bytes on disk, so length is the chunk's claim,
    // 1,000,008 less the 8 bytes of its two fields. The frames come from that, 1,000,000 / 4, and
    // not from COMM, which says 0.
    ASSERT_EQ(info(aiff, fc("AIFF"), &i), 0);
    EXPECT_EQ(i.length, 1000000);
    EXPECT_EQ(i.framesize, 4);
    EXPECT_EQ(i.frames, 250000);
    EXPECT_EQ(i.bigendian, 1);
    // 38 is FORM's 12 bytes and COMM's 8 + 18; 16 is SSND's header with its two fields.
    EXPECT_EQ(i.offset, 38 + 16);

    // The code can overrule the bits field: in24 with 16 bits gives 3 bytes and ulaw gives 1,
    // while NONE and sowt take their size from the bits. Of these codes sowt alone turns the byte
    // order to little-endian.
    struct {
        const char *comp;
        uint16_t bits;
        t_fourcc want;
        int32_t size, big;
    } cases[] = {
        {"sowt", 16, fc("NONE"), 2, 0}, {"NONE", 24, fc("NONE"), 3, 1},
        {"in24", 16, fc("NONE"), 3, 1}, {"IN32", 16, fc("NONE"), 4, 1},
        {"fl32", 32, fc("FL32"), 4, 1}, {"FL64", 64, fc("FL64"), 8, 1},
        {"ulaw", 16, fc("ULAW"), 1, 1}, {"ALAW", 16, fc("ALAW"), 1, 1},
    };
    for (const auto &c : cases) {
        ASSERT_EQ(info(aifc(c.comp, c.bits, 8), fc("AIFC"), &i), 0) << c.comp;
        EXPECT_EQ(i.comptype, c.want) << c.comp;
        EXPECT_EQ(i.sampsize, c.size) << c.comp;
        EXPECT_EQ(i.bigendian, c.big) << c.comp;
    }
    EXPECT_TRUE(row_texts(ERROR).empty());
    // An unknown code is no failure: it is handed back unchanged and the console gets an error
    // row.
    ASSERT_EQ(info(aifc("GSM ", 16, 8), fc("AIFC"), &i), 0);
    EXPECT_EQ(i.comptype, fc("GSM "));
    EXPECT_EQ(row_texts(ERROR), (std::vector<std::string>{"Unsupported AIFF format"}));
}

TEST_F(Sndfile, MarkersAndInstrumentComeBackInHostOrder)
{
    // A name is a length byte and its characters, filled up to an even total: "one" takes 4 bytes,
    // "ab" takes 3 and a zero. The digits a and b stand in a literal apart from \x02, as the hex
    // escape would otherwise take them in.
    std::string marks = be16(2) + be16(1) + be32(100) + "\x03" + "one" + be16(2) + be32(70000) +
                        "\x02" + "ab" + std::string(1, '\0');
    // Twenty bytes: six single-byte fields, the gain 0xFFFE, then a loop with play mode 1 from
    // marker 1 to marker 2, and an empty second loop.
    std::string inst = std::string(6, '\x01') + be16(0xFFFE) + be16(1) + be16(1) + be16(2) +
                       be16(0) + be16(0) + be16(0);
    std::string aiff = "FORM" + be32(0) + "AIFF" + "MARK" + be32((uint32_t)marks.size()) + marks +
                       "INST" + be32(20) + inst + "COMM" + be32(18) + be16(1) + be32(0) + be16(8) +
                       rate(8000) + "SSND" + be32(8) + be32(0) + be32(0);
    t_sndfileinfo i;
    ASSERT_EQ(info(aiff, fc("AIFF"), &i), 0);
    ASSERT_NE(i.mark, nullptr);
    ASSERT_NE(i.inst, nullptr);
    auto *m = static_cast<unsigned char *>(i.mark);
    // The block is at least 272 bytes, though this chunk holds only 22.
    EXPECT_GE(sysmem_ptrsize(m), 272);
    uint32_t size;
    uint16_t count, id;
    uint32_t pos;
    // The blocks keep the file's layout behind an 8-byte chunk header, so fields such as the
    // position at 22 are not aligned for their type and are copied out.
    memcpy(&size, m + 4, 4);
    memcpy(&count, m + 8, 2);
    EXPECT_EQ(size, marks.size());
    EXPECT_EQ(count, 2);
    memcpy(&id, m + 10, 2);
    memcpy(&pos, m + 12, 4);
    EXPECT_EQ(id, 1);
    EXPECT_EQ(pos, 100u);
    // The first marker takes 10 bytes, 2 for its number, 4 for its position and 4 for its name, so
    // the second begins at 20.
    memcpy(&id, m + 20, 2);
    memcpy(&pos, m + 22, 4);
    EXPECT_EQ(id, 2);
    EXPECT_EQ(pos, 70000u);
    auto *in = static_cast<unsigned char *>(i.inst);
    int16_t gain;
    // Eight bytes of chunk header and six single-byte fields come before the gain.
    memcpy(&gain, in + 14, 2);
    EXPECT_EQ(gain, -2);
    uint16_t end;
    memcpy(&end, in + 20, 2);
    EXPECT_EQ(end, 2);
    // Both blocks belong to the caller once the reader has returned.
    sysmem_freeptr(i.mark);
    sysmem_freeptr(i.inst);
}

TEST_F(Sndfile, ChunksThatLieAboutTheirSizesEndTheWalk)
{
    // A complete COMM chunk. Where it can be reached before the damage the reader may still
    // succeed, even with no SSND chunk.
    std::string comm = "COMM" + be32(18) + be16(1) + be32(0) + be16(16) + rate(8000);
    struct {
        const char *what;
        // A std::string, because the headers are full of zero bytes.
        std::string bytes;
        t_fourcc type;
        t_max_err result;
    } cases[] = {
        // A size that would move backwards as a signed number.
        {"huge chunk", "FORM" + be32(0) + "AIFF" + "JUNK" + be32(0xFFFFFFFF) + comm, fc("AIFF"),
         -1},
        {"huge after", "FORM" + be32(0) + "AIFF" + comm + "JUNK" + be32(0xFFFFFFF0), fc("AIFF"), 0},
        // Markers claiming more than the chunk holds stay inside it.
        {"marker count", "FORM" + be32(0) + "AIFF" + "MARK" + be32(4) + be16(5000) + be16(0) + comm,
         fc("AIFF"), 0},
        {"mark past end", "FORM" + be32(0) + "AIFF" + comm + "MARK" + be32(100000) + be16(1),
         fc("AIFF"), -1},
        {"short ssnd", "FORM" + be32(0) + "AIFF" + comm + "SSND" + be32(4) + be32(0), fc("AIFF"),
         -1},
        {"other form", "FORM" + be32(0) + "WAVE" + comm, fc("AIFF"), -1},
        {"short", "FORM" + be32(0), fc("AIFF"), -1},
        {"wave short", "RIFF" + le32(36) + "WA", fc("WAVE"), -1},
        {"wave big fmt", "RIFF" + le32(0) + "WAVE" + "fmt " + le32(60) + std::string(60, '\0'),
         fc("WAVE"), -1},
        {"wave huge", "RIFF" + le32(0) + "WAVE" + "LIST" + le32(0xFFFFFFFF), fc("WAVE"), -1},
        {"next short", ".snd" + be32(24), fc("NxTS"), -1},
        {"next magic", "snd." + std::string(20, '\1'), fc("NxTS"), -1},
        {"next offset", ".snd" + be32(1u << 30) + be32(0) + be32(3) + be32(8000) + be32(1),
         fc("NxTS"), -1},
        {"empty", "", fc("WAVE"), -1},
        // A frame of more bytes than 32 bits count.
        {"next channels", ".snd" + be32(24) + be32(0) + be32(3) + be32(8000) + be32(0xFFFFFFFF),
         fc("NxTS"), -1},
    };
    for (const auto &c : cases) {
        t_sndfileinfo i;
        EXPECT_EQ(info(c.bytes, c.type, &i), c.result) << c.what;
        if (c.result) {
            EXPECT_EQ(i.mark, nullptr) << c.what;
        }
        // A success may still hand over a marker block, as the case with 5000 claimed markers can.
        if (i.mark)
            sysmem_freeptr(i.mark);
        // Taken for successes too, so that no row is left for the next case's exact comparison.
        auto errors = row_texts(ERROR);
        if (c.result) {
            EXPECT_EQ(errors, (std::vector<std::string>{
                                  "sfgetinfo: s.snd is not a sound file it can read (short or "
                                  "damaged header)"}))
                << c.what;
        }
    }
}

TEST_F(Sndfile, NextWaveAndSoundDesignerSpecialCases)
{
    // A NeXT/Sun size not given: the rest of the file.
    std::string next = ".snd" + be32(28) + be32(0xFFFFFFFF) + be32(2) + be32(8000) + be32(1) +
                       std::string(4 + 100, '\0');
    t_sndfileinfo i;
    ASSERT_EQ(info(next, fc("NxTS"), &i), 0);
    // The file holds 24 header bytes and 104 more. The data offset of 28 passes over the first
    // four, which leaves 100.
    EXPECT_EQ(i.length, 100);
    EXPECT_EQ(i.offset, 28);
    EXPECT_EQ(i.sampsize, 1);
    ASSERT_EQ(info(".snd" + be32(24) + be32(0) + be32(9) + be32(8000) + be32(1), fc("ULAW"), &i),
              -1);
    // Encoding 9 was refused with an error row, which must not appear in the list compared below.
    console_takerows();

    // WAVE tag 1 with 8-bit samples is unsigned; an unknown tag is "????".
    auto wave = [](uint16_t tag, uint16_t bits) {
        // The shortest fmt chunk, 16 bytes with no extension, and a data chunk of odd length.
        return "RIFF" + le32(0) + "WAVE" + "fmt " + le32(16) + le16(tag) + le16(1) + le32(8000) +
               le32(8000) + le16(1) + le16(bits) + "data" + le32(3) + "abc";
    };
    ASSERT_EQ(info(wave(1, 8), fc("WAVE"), &i), 0);
    EXPECT_EQ(i.comptype, fc("UNSN"));
    EXPECT_EQ(i.length, 3);
    ASSERT_EQ(info(wave(0x55, 16), fc(".WAV"), &i), 0);
    EXPECT_EQ(i.comptype, fc("????"));
    EXPECT_EQ(row_texts(ERROR),
              (std::vector<std::string>{"wave_parse: unknown WAVE_FORMAT_EXTENSIBLE SubFormat"}));

    // An extensible identifier written the other way round is still known.
    std::string guid("\0\0\0\x03\0\0\x00\x10\x80\0\0\xAA\0\x38\x9B\x71", 16);
    // The first four bytes of guid hold the 3 with its high byte first. With 64 bits to a sample
    // that makes FL64 and not FL32.
    std::string ext = "RIFF" + le32(0) + "WAVE" + "fmt " + le32(44) + le16(0xFFFE) + le16(3) +
                      le32(8000) + le32(0) + le16(0) + le16(64) + le16(24) + le16(0) + le16(64) +
                      le16(0) + le32(7) + guid + "data" + le32(0);
    ASSERT_EQ(info(ext, fc("WAVE"), &i), 0);
    EXPECT_EQ(i.comptype, fc("FL64"));

    // Sound Designer II: no resources on this platform, so the defaults.
    ASSERT_EQ(info(std::string(1000, '\0'), fc("Sd2f"), &i), 0);
    // These values do not come from the file, which is all zero bytes. The whole file counts as
    // data, from offset 0.
    EXPECT_EQ(i.sr, 44100);
    EXPECT_EQ(i.nchans, 1);
    EXPECT_EQ(i.sampsize, 2);
    EXPECT_EQ(i.length, 1000);
    EXPECT_EQ(i.offset, 0);

    // A type no reader knows, and a file that is not there.
    EXPECT_EQ(info("abc", fc("MP3 "), &i), -1);
    // An unknown type is refused without a message, unlike a damaged file of a known type.
    EXPECT_TRUE(row_texts(ERROR).empty());
    EXPECT_NE(sndfile_info("missing.aif", folder, fc("AIFF"), &i), 0);
}

} // namespace
