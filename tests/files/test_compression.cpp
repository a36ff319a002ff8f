// Compressed patcher text: the framed 6-bit form of zlib-compressed JSON,
// round trips through re-wrapped text, and the limit on unpacking.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "files/text/binarydata_internal.h"
#include "files/text/compression_internal.h"
#include "files_fixture.h"
#include "support/console.h"
#include "support/failpoints.h"
#include "support/start.h"
#include "tyx/memory.h"

using tyxtest::ERROR;
using tyxtest::row_texts;

namespace {

const std::string kBegin = "----------begin_tyx5_patcher----------\r";
const std::string kEnd = "-----------end_tyx5_patcher-----------\r";

class Compression : public ::testing::Test {
protected:
    void SetUp() override
    {
        tyx_test_start();
        console_takerows();
        h = sysmem_newhandle(0);
    }
    void TearDown() override { sysmem_freehandle(h); }
    std::string compress(const std::string &json)
    {
        EXPECT_EQ(compression_compressjson(json.data(), (t_ptr_size)json.size(), h), 0);
        // The text ends at its NUL, which is the handle's last byte.
        EXPECT_EQ((size_t)sysmem_handlesize(h), strlen(*h) + 1);
        return std::string(*h);
    }
    // The JSON of a compressed text, or "<-1>".
    std::string decompress(const std::string &text)
    {
        t_max_err r = compression_decompressjson(text.data(), (t_ptr_size)text.size(), h);
        if (r) {
            // Joined step by step: the optimiser's restrict check misreads a
            // literal joined to a temporary.
            std::string failed = "<";
            failed += std::to_string(r);
            failed += ">";
            return failed;
        }
        EXPECT_EQ((*h)[sysmem_handlesize(h) - 1], 0);
        return std::string(*h, (size_t)sysmem_handlesize(h) - 1);
    }
    // The body lines between the marker lines.
    static std::vector<std::string> body(const std::string &text)
    {
        std::vector<std::string> lines;
        size_t at = kBegin.size();
        while (at < text.size()) {
            size_t cr = text.find('\r', at);
            std::string line = text.substr(at, cr - at);
            if (line + "\r" == kEnd)
                break;
            lines.push_back(line);
            at = cr + 1;
        }
        return lines;
    }
    t_handle h = nullptr;
};

const char kPatcher[] =
    "{\n\t\"patcher\" : \t{\n\t\t\"boxes\" : [ ],\n\t\t\"lines\" : [ ]\n\t}\n\n}\n";

TEST_F(Compression, TheEmptyTextIsOneLineOfItsStream)
{
    std::string text = compress("");
    ASSERT_EQ(text.rfind(kBegin, 0), 0u);
    ASSERT_GE(text.size(), kEnd.size());
    EXPECT_EQ(text.substr(text.size() - kEnd.size()), kEnd);
    auto lines = body(text);
    ASSERT_EQ(lines.size(), 1u);
    // zlib's empty stream is 8 bytes: the count, a point and (8 * 8 + 5) / 6 characters.
    EXPECT_EQ(lines[0].rfind("8.", 0), 0u);
    EXPECT_EQ(lines[0].size(), 2u + 11u);
    // Four bytes more than length / 60 + length + 89 would have given.
    EXPECT_EQ(sysmem_handlesize(h), 93);
    EXPECT_EQ(decompress(text), "");
}

TEST_F(Compression, TheHandleHoldsTheWholeText)
{
    // Short or poorly compressible texts need more than their length
    // suggests: the handle is sized from what is written.
    std::mt19937 rng(7);
    for (size_t n : {0u, 1u, 13u, 60u, 200u, 5000u}) {
        std::string json;
        for (size_t i = 0; i < n; i++)
            json += (char)(33 + rng() % 90);
        std::string text = compress(json);
        EXPECT_EQ(text.substr(text.size() - kEnd.size()), kEnd) << n;
        EXPECT_EQ(decompress(text), json) << n;
    }
}

TEST_F(Compression, BodyLinesAreSixtyCharactersEach)
{
    // Find a text whose code fills its last line: 132 bytes of stream give
    // "132." and 176 characters, three full lines.
    std::mt19937 rng(11);
    bool found = false;
    for (int tries = 0; tries < 2000 && !found; tries++) {
        std::string json;
        size_t n = 110 + rng() % 20;
        for (size_t i = 0; i < n; i++)
            json += (char)(33 + rng() % 90);
        std::string text = compress(json);
        auto lines = body(text);
        for (size_t i = 0; i + 1 < lines.size(); i++)
            ASSERT_EQ(lines[i].size(), 60u);
        ASSERT_FALSE(lines.empty());
        ASSERT_LE(lines.back().size(), 60u);
        if (lines.size() >= 2 && lines.back().size() == 60) {
            std::string want = kBegin;
            for (const auto &l : lines)
                want += l + "\r";
            EXPECT_EQ(text, want + kEnd);
            found = true;
        }
    }
    EXPECT_TRUE(found);
}

TEST_F(Compression, ReWrappedTextUnpacksToTheSameJson)
{
    std::string text = compress(kPatcher);
    auto lines = body(text);
    std::string wrapped = "pasted from a mail:\n  " + kBegin.substr(0, 38) + "\n";
    for (const auto &l : lines) {
        // Lines cut in two, indented, with trailing blanks and line feeds.
        size_t cut = l.size() / 2;
        wrapped += "    " + l.substr(0, cut) + "\n\t" + l.substr(cut) + "   \r\n";
    }
    wrapped += kEnd.substr(0, 38) + "\n";
    EXPECT_EQ(decompress(wrapped), kPatcher);
}

TEST_F(Compression, WithoutAnEndLineEverythingGivenIsRead)
{
    std::string text = compress(kPatcher);
    std::string cut = text.substr(0, text.size() - kEnd.size());
    EXPECT_EQ(decompress(cut), kPatcher);
}

TEST_F(Compression, TextWithoutTheBeginLineIsRefused)
{
    sysmem_resizehandle(h, 3);
    memcpy(*h, "old", 3);
    EXPECT_EQ(decompress("{ \"patcher\" : { } }"), "<-1>");
    EXPECT_EQ(std::string(*h, 3), "old");
    EXPECT_EQ(compression_decompressjson(nullptr, 100, h), -1);
}

TEST_F(Compression, RecognisedOnlyWithRoomAfterTheBeginLine)
{
    std::string begin = kBegin.substr(0, 38);
    struct {
        std::string text;
        t_atom_long is;
    } cases[] = {
        {begin, 0},
        {begin + "x", 1},
        {"junk " + begin + "\r8.", 1},
        {"short", 0},
        {std::string("ab\0", 3) + begin + "xx", 0}, // a NUL ends the search
    };
    for (const auto &c : cases)
        EXPECT_EQ(compression_istextcompressedjson(c.text.data(), (t_ptr_size)c.text.size()), c.is)
            << c.text;
    EXPECT_EQ(compression_istextcompressedjson(nullptr, 100), 0);
}

TEST_F(Compression, DamagedDataGivesWhatCameBeforeTheDamage)
{
    std::string json = std::string(3000, 'a') + kPatcher;
    std::string text = compress(json);
    auto lines = body(text);
    ASSERT_GE(lines.size(), 2u);
    // The second half of the code is lost.
    std::string damaged = kBegin + lines[0].substr(0, 40) + "\r" + kEnd;
    std::string out = decompress(damaged);
    EXPECT_NE(out, "<-1>");
    EXPECT_LT(out.size(), json.size());
    EXPECT_EQ(out, json.substr(0, out.size()));
    // A count larger than the code can fill is cut to what it can.
    EXPECT_NE(decompress(kBegin + "99999999999999." + lines[0] + "\r" + kEnd), "<-1>");
}

TEST_F(Compression, ABombStopsAtTheLimit)
{
    // 64 MiB of spaces compress to some 64 KiB.
    std::string big(64u << 20, ' ');
    std::string text = compress(big);
    EXPECT_LT(text.size(), 200000u);
    t_atom_long old = 0;
    compression_setlimit(1 << 20, &old);
    sysmem_resizehandle(h, 2);
    memcpy(*h, "ok", 2);
    EXPECT_EQ(compression_decompressjson(text.data(), (t_ptr_size)text.size(), h), -1);
    EXPECT_EQ(std::string(*h, 2), "ok");
    EXPECT_EQ(row_texts(ERROR),
              (std::vector<std::string>{"compressed patcher text unpacks to more than 1048576 "
                                        "bytes: not read"}));
    // Under the limit the same text reads.
    EXPECT_EQ(compression_setlimit(-1, nullptr), 1 << 20);
    compression_setlimit(65u << 20, nullptr);
    EXPECT_EQ(decompress(text).size(), big.size());
    compression_setlimit(old, nullptr);
}

TEST_F(Compression, TheCodeIsTheSixBitFormOfAZlibStream)
{
    std::string text = compress("{}");
    std::string code = body(text)[0];
    size_t dot = code.find('.');
    size_t n = std::stoul(code.substr(0, dot));
    std::string packed(n, '\0');
    ASSERT_TRUE(tyx::files::sixbit_decode(code.data() + dot + 1, code.size() - dot - 1,
                                          (unsigned char *)packed.data(), n));
    EXPECT_EQ(code.size() - dot - 1, tyx::files::sixbit_length(n));
    // zlib header of level 9 with a 15-bit window.
    EXPECT_EQ((unsigned char)packed[0], 0x78);
    EXPECT_EQ((unsigned char)packed[1], 0xDA);
    char out[8] = {};
    uLongf outn = sizeof out;
    ASSERT_EQ(uncompress((Bytef *)out, &outn, (const Bytef *)packed.data(), n), Z_OK);
    EXPECT_EQ(std::string(out, outn), "{}");
}

TEST_F(Compression, EveryAllocationFailingLeavesTheHandleWhole)
{
    TYX_NEEDS_FAILPOINTS();
    std::string text = compress(kPatcher);
    long n = tyxtest::each_allocation_failing([&](long nth) {
        t_handle out = sysmem_newhandle(0);
        t_max_err packed, unpacked;
        bool failed;
        {
            tyxtest::Failing f(tyxtest::site::alloc, nth);
            packed = compression_compressjson(kPatcher, (t_ptr_size)strlen(kPatcher), out);
            unpacked = compression_decompressjson(text.data(), (t_ptr_size)text.size(), h);
            failed = f.failed() > 0;
        }
        if (packed == 0) {
            EXPECT_EQ(std::string(*out), text);
        }
        if (unpacked == 0) {
            EXPECT_EQ(std::string(*h), kPatcher);
        }
        sysmem_freehandle(out);
        return failed;
    });
    EXPECT_GE(n, 1);
}

TEST_F(Compression, ReadsTextPackedElsewhere)
{
    // Made by another program from the same description of the form.
    std::string text = read_file(std::string(TYX_FILES_TEST_DATA) + "/compressed_patcher.txt");
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(compression_istextcompressedjson(text.data(), (t_ptr_size)text.size()), 1);
    EXPECT_EQ(decompress(text),
              "{\n\t\"patcher\" : \t{\n\t\t\"boxes\" : [ \t{\n\t\t\t\t\"box\" : "
              "\t{\n\t\t\t\t\t\"text\" : \"print hello\"\n\t\t\t\t}\n\t\t\t}\n ],\n\t\t"
              "\"lines\" : [ ]\n\t}\n\n}\n");
    // And what is packed here is the same text.
    EXPECT_EQ(compress(decompress(text)), text);
}

} // namespace
