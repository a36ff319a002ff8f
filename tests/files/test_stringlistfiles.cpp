// Assistance strings from string lists built in or read from string-list
// files: lines, their ends and their cut, text that is not a list, and a
// conversion that writes shown as text.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "files/dialogs/extras_internal.h"
#include "files/text/stringlistfiles_internal.h"
#include "support/console.h"
#include "support/fixture.h"
#include "support/scratchdir.h"
#include "tyx/connection.h"

namespace {

// Adds no state of its own. Each test uses list numbers that no other test here uses, so their
// lists do not meet.
class StringListFiles : public tyxtest::KernelTest {};

// A built-in list: "Left: %s", "Right: %ld", "Out %d"
const unsigned char k_builtin[] = {0,   3,   8,   'L', 'e', 'f', 't', ':', ' ', '%',
                                   's', 10,  'R', 'i', 'g', 'h', 't', ':', ' ', '%',
                                   'l', 'd', 6,   'O', 'u', 't', ' ', '%', 'd'};

std::string getstring(int16_t id, int16_t n, t_max_err *err)
{
    char buf[256];
    // The fill shows whether sysres_getstring ends its text and clears the buffer on failure: an
    // untouched buffer would not compare equal to "". The 256 bytes hold the longest string, 255,
    // and its zero byte.
    std::memset(buf, 'x', sizeof buf);
    *err = sysres_getstring(id, n, buf);
    return buf;
}

} // namespace

TEST_F(StringListFiles, StringListsByNumberFromOne)
{
    // The list's bytes are a count with its high byte first, 0 3, and then each string behind a
    // length byte: 8 for "Left: %s", 10 for "Right: %ld", 6 for "Out %d".
    sysres_addstring(k_builtin, 7001);
    // Numbers start at 1 and 0 is read as 1. One past the end gives an error and an empty string.
    struct {
        int16_t n;
        t_max_err err;
        const char *text;
    } cases[] = {{0, 0, "Left: %s"}, {1, 0, "Left: %s"}, {3, 0, "Out %d"}, {4, -1, ""}};
    for (const auto &c : cases) {
        t_max_err err;
        EXPECT_EQ(getstring(7001, c.n, &err), c.text) << c.n;
        EXPECT_EQ(err, c.err) << c.n;
    }
    t_max_err err;
    EXPECT_EQ(getstring(7999, 1, &err), "");
    EXPECT_EQ(err, -1);
}

TEST_F(StringListFiles, AssistanceStringsAreFormattedFromTheList)
{
    sysres_addstring(k_builtin, 7002);
    char text[ASSIST_STRING_MAX];
    // Inlet strings start at 1 and outlet strings at 3, and the inlet or outlet number is added:
    // inlet 1 reads string 2, outlet 0 string 3, and outlet 1 string 4, which does not exist.
    assist_string(7002, 1, 0, 1, 3, text, "bang");
    EXPECT_STREQ(text, "Left: bang");
    // The argument must have the width its conversion reads, so %ld gets a t_atom_long where %d
    // below gets a plain int.
    assist_string(7002, 1, 1, 1, 3, text, t_atom_long(42));
    EXPECT_STREQ(text, "Right: 42");
    assist_string(7002, 2, 0, 1, 3, text, 5);
    EXPECT_STREQ(text, "Out 5");
    assist_string(7002, 2, 1, 1, 3, text, 5); // past the list
    EXPECT_STREQ(text, "");
}

TEST_F(StringListFiles, StringListFilesAreReadLineByLine)
{
    ScratchDir dir;
    std::string path = dir.path() + "/assist.txt";
    std::string long_line(300, 'a');
    {
        // Binary mode keeps the CR LF as written, and the block closes the stream so that the
        // bytes are on disk before they are read.
        std::ofstream f(path, std::ios::binary);
        f << "Bang: %s\r\nnumber %d\n\n" << long_line << "\nlast without end";
    }
    ASSERT_EQ(sysres_readfile(7003, path.c_str()), 0);
    t_max_err err;
    EXPECT_EQ(getstring(7003, 1, &err), "Bang: %s");
    EXPECT_EQ(getstring(7003, 2, &err), "number %d");
    EXPECT_EQ(getstring(7003, 3, &err), "");
    // An empty line is a string of its own; only the error code tells it from a number past the
    // end.
    EXPECT_EQ(err, 0);
    EXPECT_EQ(getstring(7003, 4, &err), std::string(255, 'a'));
    EXPECT_EQ(getstring(7003, 5, &err), "last without end");
    EXPECT_EQ(getstring(7003, 6, &err), "");
    EXPECT_EQ(err, -1);
    EXPECT_TRUE(
        tyxtest::posted(tyxtest::POST, "string list " + path + ": line 4 cut to 255 bytes"));

    // the cut never splits a character
    std::string accents;
    // 400 bytes of two-byte characters. A cut at 255 would fall inside the 128th, so 127 whole
    // ones are kept, 254 bytes.
    for (int i = 0; i < 200; i++)
        accents += "\xC3\xA9";
    ASSERT_EQ(sysres_addtext(7004, accents.data(), accents.size(), "accents"), 0);
    std::string got = getstring(7004, 1, &err);
    EXPECT_EQ(got.size(), 254u);
    console_takerows();

    // a string with a conversion that writes is shown, not run
    const char writes[] = "count %n here";
    ASSERT_EQ(sysres_addtext(7005, writes, sizeof writes - 1, "writes"), 0);
    char text[ASSIST_STRING_MAX];
    // No argument is passed for %n, so formatting it would write through a pointer that was not
    // given.
    assist_string(7005, 1, 0, 1, 1, text);
    EXPECT_STREQ(text, "count %n here");
}

TEST_F(StringListFiles, TextThatIsNotAStringListIsRefused)
{
    // The list that each refused text below tries to replace under the same number.
    sysres_addtext(7006, "kept", 4, "good");
    struct {
        std::string text;
        std::string error;
    } cases[] = {
        {std::string("a\0b", 3), "string list bad: line 1 is not UTF-8 text"},
        {"ok\n\xC3", "string list bad: line 2 is not UTF-8 text"},
        {"\xC0\xAF", "string list bad: line 1 is not UTF-8 text"},     // over-long
        {"\xED\xA0\x80", "string list bad: line 1 is not UTF-8 text"}, // a surrogate
        {std::string(32768, '\n'), "string list bad: more than 32767 strings"},
    };
    for (const auto &c : cases) {
        // The length is passed beside the bytes because the first case has a zero byte inside. The
        // last case has 32768 lines, one more than an int16_t number can reach.
        EXPECT_EQ(sysres_addtext(7006, c.text.data(), c.text.size(), "bad"), -1);
        EXPECT_EQ(tyxtest::row_texts(tyxtest::ERROR), (std::vector<std::string>{c.error}));
        t_max_err err;
        EXPECT_EQ(getstring(7006, 1, &err), "kept"); // the list before stays
    }
    EXPECT_EQ(sysres_readfile(7006, "/nonexistent/tyx/strings.txt"), -1);
    EXPECT_EQ(tyxtest::row_texts(tyxtest::ERROR),
              (std::vector<std::string>{
                  "string list /nonexistent/tyx/strings.txt: can't open the file"}));
    sysres_addtext(7007, "", 0, "empty");
    t_max_err err;
    // Empty text makes a list with no strings, not a list of one empty string.
    EXPECT_EQ(getstring(7007, 1, &err), "");
    EXPECT_EQ(err, -1);
}
