// The clipboard object on its in-memory backend: the forms its text is told
// apart by, the box counts, the copy text, old text wrapped in the
// clipboard's own patcher, and no picture flavour.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "patcher/editing/clipboard_internal.h"
#include "patcher/putback.h"
#include "support/console.h"
#include "support/start.h"
#include "tyx/atoms.h"
#include "tyx/binbuf.h"
#include "tyx/classes.h"
#include "tyx/dictionary.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

namespace {

// Drives the clipboard object purely by message name and checks its answers for each form of text.
// The fixture makes a new object for each test and clears the clipboard on both sides of it, so
// text put by one test is not seen by the next. Tests put text or a dictionary in and then read it
// back as a type, a count, a binbuf, a dictionary or a new patcher.
symbol *S(const char *s) { return gensym(s); }

class Clipboard : public ::testing::Test {
protected:
    void SetUp() override
    {
        tyx_test_start();
        clip = static_cast<object *>(object_new(S("nobox"), S("clipboard")));
        ASSERT_NE(clip, nullptr);
        object_method(clip, S("clear"));
    }
    // Runs even when the assertion in SetUp has failed, so clip may still be null here.
    void TearDown() override
    {
        if (clip) {
            object_method(clip, S("clear"));
            object_free(clip);
        }
    }
    // The size passed leaves out the terminating zero. The casts give the numbers the width of
    // t_atom_long, as nothing converts them on the way through object_method.
    void put(const std::string &text)
    {
        object_method(clip, S("setdata"), static_cast<t_atom_long>(text.size()),
                      static_cast<t_atom_long>(1), text.c_str());
    }
    // The answer comes back in the pointer itself, not behind it, so it is converted through
    // intptr_t and never dereferenced.
    long has(t_atom_long type)
    {
        return static_cast<long>(
            reinterpret_cast<intptr_t>(object_method(clip, S("hasdatatype"), type)));
    }
    long count()
    {
        return static_cast<long>(reinterpret_cast<intptr_t>(object_method(clip, S("objectcount"))));
    }
    object *clip = nullptr;
};

TEST_F(Clipboard, TextFormsAreToldApartAndCounted)
{
    struct Case {
        const char *text;
        t_atom_long type; // the form, or 256
        long count;
    };
    // The expected count tells none, one and several apart and stops at 2: three boxes give 2 in
    // both the JSON and the old form. The row with copycount 1 has no newex line at all and still
    // counts 1, while the setfont row, with neither, counts 0.
    const Case cases[] = {
        {"hello", 256, 0},
        {"{\"boxes\": [{\"box\": {\"id\": \"obj-1\"}}]}", 4, 1},
        {"\n  {\"boxes\": [{\"box\": {}}, {\"box\": {}}, {\"box\": {}}]}", 4, 2},
        {"{\"attributes\": {\"x\": 1}}", 16, 0},
        {"{\"attributes\": {}, \"boxes\": []}", 4, 0}, // boxes win over attributes
        {"  \r\n#P newex 10 10 40 196617 + 1;\r#P connect 0 0 1 0;", 2, 1},
        {"#P newex 1 1 1 1 a;\r#P newex 1 1 1 1 b;\r#P newex 1 1 1 1 c;", 2, 2},
        {"tyx v2;\r#N vpatcher 1 1 2 2;\r#P window clipboard copycount 1;\r#P pop;", 2, 1},
        {"#N vpatcher 1 1 2 2;\r#P window setfont Arial 9.;\r#P pop;", 2, 0},
    };
    for (const Case &c : cases) {
        put(c.text);
        EXPECT_EQ(tyx::patcher::clipboard_texttype(c.text), c.type) << c.text;
        EXPECT_EQ(has(1), 1) << c.text;
        // Exactly one of the three forms may answer. For "hello" the form is 256, so all three
        // must say 0 although has(1) is still 1.
        for (t_atom_long t : {2, 4, 16})
            EXPECT_EQ(has(t), t == c.type ? 1 : 0) << c.text << " as " << t;
        EXPECT_EQ(has(8), 0) << "no picture flavour";
        EXPECT_EQ(count(), c.count) << c.text;
    }
    object_method(clip, S("clear"));
    EXPECT_EQ(has(1), 0);
    // Starts as its own address, which is not null, so the null found afterwards must have been
    // written by the call.
    void *image = &image;
    EXPECT_NE(object_method(clip, S("getimage"), &image), nullptr);
    EXPECT_EQ(image, nullptr);
}

TEST_F(Clipboard, OldTextWithoutTheVersionIsWrappedInTheClipboardsPatcher)
{
    put("#P newex 10 10 40 196617 + 1;\r");
    t_binbuf *b = binbuf_new();
    // Starts at 1 so that the 0 checked below can only come from tobinbuf.
    t_atom_long flag = 1;
    ASSERT_EQ(object_method(clip, S("tobinbuf"), b, &flag), nullptr);
    EXPECT_EQ(flag, 0);
    t_handle h = sysmem_newhandle(0);
    t_atom_long size = 0;
    binbuf_totext(b, h, &size);
    // Stops at the first zero byte but never reads past size, so the comparison holds whether or
    // not size counts a terminator.
    std::string text(*h, strnlen(*h, static_cast<size_t>(size)));
    EXPECT_EQ(text, "tyx v2;\r#N vpatcher 100 100 700 500;\r#P newex 10 10 40 196617 + 1;\r"
                    "#P pop;\r");
    sysmem_freehandle(h);
    freeobject(b);
}

TEST_F(Clipboard, CopyTextComesBackWithoutItsQuotes)
{
    // The text runs up to the "#E" line, less the one line end before it.
    put("#N vpatcher 1 1 2 2;\r#P window clipboard copytext \"+ 1\"\r#E;\r#P pop;");
    t_handle h = sysmem_newhandle(0);
    // The handle starts empty and is filled by the call, so *h is read only afterwards.
    object_method(clip, S("getcopytext"), h);
    EXPECT_STREQ(*h, "+ 1");
    sysmem_freehandle(h);
}

TEST_F(Clipboard, ADictionaryGoesAndComesBackPlainOrCompressed)
{
    for (t_atom_long compress : {0, 1}) {
        dictionary *d = dictionary_new();
        dictionary_appendsym(d, S("boxes"), S("none"));
        ASSERT_EQ(object_method(clip, S("fromdictionary_compress"), d, compress), nullptr);
        // Given up before the read back, so the result has to come from what the clipboard kept.
        // The dictionary read back is a separate one and is freed on its own.
        object_free(d);
        EXPECT_EQ(has(4), 1) << compress;
        dictionary *back = nullptr;
        ASSERT_EQ(object_method(clip, S("todictionary"), &back), nullptr) << compress;
        ASSERT_NE(back, nullptr);
        symbol *v = nullptr;
        EXPECT_EQ(dictionary_getsym(back, S("boxes"), &v), 0);
        EXPECT_EQ(v, S("none"));
        object_free(back);
    }
    // JSON cut off in the middle has to give an error and leave the caller's pointer null.
    put("{\"boxes\": [");
    dictionary *none = nullptr;
    EXPECT_NE(object_method(clip, S("todictionary"), &none), nullptr);
    EXPECT_EQ(none, nullptr);
}

// A new window from old text on the clipboard builds the patcher and runs
// its load bangs; a line to any other receiver is refused with a warning.
TEST_F(Clipboard, NewFromOldTextRefusesOtherReceivers)
{
    // In the connect line box 1 is the loadbang, although it is written first, and box 0 is the
    // print: boxes are numbered back from the last. Were it the other way round, no bang would
    // reach the print.
    put("#P newex 10 10 60 196617 loadbang;\r#P newex 10 40 60 196617 print made;\r"
        "#P connect 1 0 0 0;\rtyx quit;\r");
    // Takes the rows already waiting, so that the search below sees only what newfrom caused.
    tyxtest::rows();
    object_method(clip, S("newfrom"));
    std::vector<ConsoleRow> rows = console_takerows();
    EXPECT_TRUE(tyxtest::has_row(rows, tyxtest::WARNING, "patcher text: message to tyx refused"));
    EXPECT_TRUE(tyxtest::has_row(rows, tyxtest::POST, "bang")) << rows.size();
    jpatcher_freeall(); // the window's patcher
}

} // namespace
