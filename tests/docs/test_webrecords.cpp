// The reader of the web-view program's records: whole records in any
// pieces, and every way the bytes can be wrong.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "docs/webrecords_internal.h"

using tyx::docs::web_record;
using tyx::docs::web_record_reader;

namespace {

// Writes the number with its lowest byte first, whatever the order of the machine: 258 gives the
// bytes 2, 1, 0, 0.
std::string u32(uint32_t v)
{
    std::string s(4, '\0');
    for (int i = 0; i < 4; i++)
        s[static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}

// A field is its length in four bytes, then its bytes: "abc" takes 7 bytes, and the empty text is
// four zero bytes.
std::string field(const std::string &bytes)
{
    return u32(static_cast<uint32_t>(bytes.size())) + bytes;
}
// A number is a field of length 4. The cast to unsigned keeps the bits, so -1 goes out as four
// bytes of 255.
std::string num(int32_t v) { return field(u32(static_cast<uint32_t>(v))); }

// The length at the front counts the kind and the fields but not itself, hence the 1 added. A 'T'
// record of "metro" has the length 1 + 4 + 5 = 10 and takes 14 bytes in all.
std::string record(char kind, const std::string &fields)
{
    return u32(static_cast<uint32_t>(fields.size() + 1)) + kind + fields;
}

// Feeds the bytes in pieces of the given size, 0 meaning all at once, and takes the finished
// records after each piece. Records and problems are gathered in the order in which they were
// found.
std::vector<web_record> read_all(const std::string &bytes, std::vector<std::string> &problems,
                                 size_t piece = 0)
{
    web_record_reader r;
    std::vector<web_record> out;
    if (piece == 0)
        piece = bytes.size() ? bytes.size() : 1;
    for (size_t i = 0; i < bytes.size(); i += piece) {
        r.feed(bytes.data() + i, std::min(piece, bytes.size() - i));
        for (web_record &rec : r.take(problems))
            out.push_back(std::move(rec));
    }
    return out;
}

TEST(WebRecords, EachKindReadsInAnyPieces)
{
    std::string bytes = record('T', field("metro")) + record('H', field("file:///a.html")) +
                        record('E', field("")) + record('S', num(3) + num(2) + num(-1)) +
                        record('L', num(1) + field("play/1") + field("http://x/")) +
                        record('F', num(2) + num(5));
    // Pieces of 1, 3 and 7 bytes split lengths, numbers and texts at many places; the result must
    // not depend on where.
    for (size_t piece : {size_t(0), size_t(1), size_t(3), size_t(7)}) {
        std::vector<std::string> problems;
        std::vector<web_record> got = read_all(bytes, problems, piece);
        ASSERT_EQ(got.size(), 6u) << piece;
        EXPECT_TRUE(problems.empty());
        EXPECT_EQ(got[0].kind, 'T');
        EXPECT_EQ(got[0].texts, std::vector<std::string>{"metro"});
        EXPECT_EQ(got[1].texts, std::vector<std::string>{"file:///a.html"});
        EXPECT_EQ(got[2].texts, std::vector<std::string>{""});
        EXPECT_EQ(got[3].numbers, (std::vector<int32_t>{3, 2, -1}));
        EXPECT_EQ(got[4].numbers, std::vector<int32_t>{1});
        EXPECT_EQ(got[4].texts, (std::vector<std::string>{"play/1", "http://x/"}));
        EXPECT_EQ(got[5].numbers, (std::vector<int32_t>{2, 5}));
    }
}

TEST(WebRecords, BadRecordsAreLeftOutAndTheRestRead)
{
    // Each entry has a correct outer length, so the reader can step over it; the fault lies
    // inside. The claimed field of 100 bytes has only 3 after it, while "ab" is too short even for
    // a field's length and so counts as a missing field. The 63 is the character code of "?".
    const std::pair<std::string, const char *> bad[] = {
        {record('T', field("\xFF\xFE")), "a text that is not UTF-8"},
        {record('T', field("a\xC3")), "a text that is not UTF-8"},
        {record('T', field("\xED\xA0\x80")), "a text that is not UTF-8"}, // a surrogate
        {record('T', field("\xC0\xAF")), "a text that is not UTF-8"},     // overlong
        {record('T', ""), "a record with too few fields"},
        {record('T', field("a") + field("b")), "a record with more fields than its kind has"},
        {record('T', u32(100) + "abc"), "a field longer than its record"},
        {record('S', num(1) + num(2)), "a record with too few fields"},
        {record('S', num(1) + num(2) + field("abc")), "a number that is not 4 bytes"},
        {record('?', field("x")), "a record of unknown kind 63"},
        {u32(0), "an empty record"},
        {record('T', "ab"), "a record with too few fields"},
    };
    // Each bad record stands between two good ones, which shows that the reader finds the start of
    // the next record again.
    for (const auto &[bytes, why] : bad) {
        std::vector<std::string> problems;
        std::vector<web_record> got =
            read_all(record('T', field("before")) + bytes + record('T', field("after")), problems);
        ASSERT_EQ(got.size(), 2u) << why;
        EXPECT_EQ(got[0].texts[0], "before");
        EXPECT_EQ(got[1].texts[0], "after");
        EXPECT_EQ(problems, std::vector<std::string>{why});
    }
}

TEST(WebRecords, ALengthBeyondTheLimitBreaksTheStream)
{
    // The first length above the limit, and the largest that four bytes can hold, where adding to
    // it in 32 bits would wrap round to a small number.
    for (uint32_t length : {uint32_t(TYXWEB_RECORD_MAX + 1), uint32_t(0xFFFFFFFF)}) {
        web_record_reader r;
        std::string bytes =
            record('T', field("before")) + u32(length) + "T" + record('T', field("after"));
        r.feed(bytes.data(), bytes.size());
        std::vector<std::string> problems;
        std::vector<web_record> got = r.take(problems);
        // Unlike a bad record, a length that can't be believed leaves no way to tell where the
        // next record starts. So "after" is lost, while "before", complete by then, is still
        // delivered.
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].texts[0], "before");
        EXPECT_EQ(problems,
                  std::vector<std::string>{"a record of " + std::to_string(length) + " bytes"});
        EXPECT_TRUE(r.broken());
        // Nothing after it is kept or read.
        r.feed(bytes.data(), bytes.size());
        EXPECT_TRUE(r.take(problems).empty());
        // Bytes fed to a broken reader are dropped and not stored, so it can't grow.
        EXPECT_EQ(r.pending(), 0u);
    }
}

TEST(WebRecords, AMegabyteTitleReadsWhole)
{
    std::string title(1 << 20, 'x');
    // The three bytes of one character replace three letters, so the title keeps its 1048576 bytes
    // and the UTF-8 check has more than plain letters to pass.
    title.replace(100, 3, "\xE2\x82\xAC");
    std::vector<std::string> problems;
    // With the 9 bytes in front of the title the record needs 17 pieces, so the first 16 calls to
    // take() find nothing complete.
    std::vector<web_record> got = read_all(record('T', field(title)), problems, 65536);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].texts[0], title);
    EXPECT_TRUE(problems.empty());
}

TEST(WebRecords, AnUnfinishedRecordWaits)
{
    web_record_reader r;
    std::string bytes = record('H', field("file:///x"));
    r.feed(bytes.data(), bytes.size() - 1);
    std::vector<std::string> problems;
    EXPECT_TRUE(r.take(problems).empty());
    // Pending counts the raw bytes held, the record's own length included: here 17 of 18.
    EXPECT_EQ(r.pending(), bytes.size() - 1);
    r.feed(bytes.data() + bytes.size() - 1, 1);
    EXPECT_EQ(r.take(problems).size(), 1u);
    EXPECT_EQ(r.pending(), 0u);
}

TEST(WebCommands, CommandsAreFramedAsTheProgramReadsThem)
{
    tyx::docs::web_command c(TYXWEB_CMD_FIND);
    // The calls chain, and the fields are written in the order of the calls, which must be the
    // order in which the program reads them.
    c.text("metro").number(1).number(-2);
    EXPECT_EQ(c.bytes(), record('F', field("metro") + num(1) + num(-2)));
    tyx::docs::web_command r(TYXWEB_CMD_RELOAD);
    // A command without fields is still a whole record: the length 1 and the kind, 5 bytes.
    EXPECT_EQ(r.bytes(), record('R', ""));
}

} // namespace
