// The text editor window without a display: its window object has no window,
// so the rectangle, the text, files, paste, find, closing, the font
// preferences and the owner protocol are seen through the editor itself.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "files/text/compression_internal.h"
#include "support/console.h"
#include "support/scratchdir.h"
#include "tablewindows/console_fixture.h"
#include "tablewindows/jed_internal.h"
#include "view/frame/findcomponent.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/binbuf.h"
#include "tyx/jfont.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/path.h"
#include "tyx/preferences.h"
#include "tyx/symbols.h"

namespace {

using namespace tyx::tablewindows;
using twtest::S;

// Reads in binary mode, so line endings and encoded bytes come back exactly as they lie on disk. A
// file that can't be opened gives an empty string, since the stream iterator is then at its end
// from the start.
std::string bytes_of(const std::string &file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An owner that stores the text on save, and records what it was sent.
struct test_owner {
    object ob;
    t_atom_long saves;
    t_atom_long answer; // what edsave answers
    std::string *closed;
};

// Counts the call and answers with the test's own value, carried in the returned pointer. With an
// answer of 1 the editor writes no file of its own, yet takes the new name and becomes clean.
void *owner_edsave(test_owner *x, char **text, t_atom_long size, const char *, intptr_t)
{
    x->saves++;
    EXPECT_EQ(std::string(*text, static_cast<size_t>(size)).size(), static_cast<size_t>(size));
    return reinterpret_cast<void *>(static_cast<intptr_t>(x->answer));
}

void owner_edclose(test_owner *x, char **text, t_atom_long size)
{
    // The string belongs to the test and must outlive the editor, because this message arrives
    // while the editor is being freed. A test that doesn't care about the closing text sets the
    // pointer to null.
    if (x->closed)
        *x->closed = std::string(*text, static_cast<size_t>(size));
}

// Four different numbers, so that a swapped or missing side shows in the comparison. The non-zero
// return tells the editor that the owner has answered and that its rectangle counts.
void *owner_getwindowrect(test_owner *, void *, double *r)
{
    r[0] = 1;
    r[1] = 2;
    r[2] = 3;
    r[3] = 4;
    return reinterpret_cast<void *>(1);
}

// Takes "selectall" whole.
t_max_err owner_selectall(test_owner *, symbol *, t_atom_long, atom *, atom *rv)
{
    // The answer may not be wanted, in which case rv is null. The 7 differs from the 1 that the
    // editor gives for its own "copy", so a test can tell who handled the command.
    if (rv)
        atom_setlong(rv, 7);
    return 0;
}

// The class has no new or free method: tests allocate an owner with object_alloc, set the fields
// its messages will read, and free it themselves after the editor that uses it.
mclass *owner_class()
{
    static tyxtest::PerStart<mclass *> made;
    return made.get([] {
        mclass *c = class_new("jedtest_owner", nullptr, nullptr, sizeof(test_owner), nullptr, 0);
        class_addmethod(c, TYX_METHOD(owner_edsave), "edsave", A_CANT, 0);
        class_addmethod(c, TYX_METHOD(owner_edclose), "edclose", A_CANT, 0);
        class_addmethod(c, TYX_METHOD(owner_getwindowrect), "getwindowrect", A_CANT, 0);
        class_addmethod(c, TYX_METHOD(owner_selectall), "selectall", A_GIMMEBACK, 0);
        class_register(S("nobox"), c);
        return c;
    });
}

class Jed : public testing::Test {
protected:
    void SetUp() override
    {
        tyx_test_start();
        juce::MessageManager::getInstance();
        tyxtest::rows();
    }
    // Frees whatever is still in the list. A test that frees an editor itself must also take it
    // out of the list, or it would be freed a second time here.
    void TearDown() override
    {
        for (t_jed *x : made)
            object_free(x);
    }
    t_jed *track(t_jed *x)
    {
        // A null editor is not stored, so a test can track the result of a call first and assert
        // on it afterwards.
        if (x)
            made.push_back(x);
        return x;
    }
    t_jed *editor(object *owner = nullptr)
    {
        return track(static_cast<t_jed *>(object_new(S("nobox"), S("jed"), owner, 0)));
    }
    // The folder of a file and its name in it.
    int16_t folder(const std::string &file, char *name)
    {
        // The name buffer must hold TYX_FILENAME_CHARS characters. The check is an EXPECT because
        // a fatal assertion can't be used in a function that returns a value; after a failure the
        // caller goes on with whatever path holds.
        int16_t path = 0;
        EXPECT_EQ(path_frompathname(file.c_str(), &path, name), 0) << file;
        return path;
    }
    std::vector<double> rect(t_jed *x, const char *attr)
    {
        // The sides start at -1 because 0 is an expected value: an attribute that isn't filled in
        // then shows as -1 and can't pass for a rectangle at the origin.
        double r[4] = {-1, -1, -1, -1};
        object_attr_getdouble_array(x, S(attr), 4, r);
        return {r[0], r[1], r[2], r[3]};
    }
    void clip(const std::string &text)
    {
        object *c = static_cast<object *>(object_new(S("nobox"), S("clipboard")));
        // A failure here leaves only this helper, not the test that called it, which goes on with
        // the clipboard as it was.
        ASSERT_NE(c, nullptr);
        object_method(c, S("setdata"), static_cast<t_atom_long>(text.size()),
                      static_cast<t_atom_long>(1), text.c_str());
        object_free(c);
    }
    t_atom_long command(t_jed *x, const char *name)
    {
        atom rv;
        // Starts at 0, so a command that nobody answers reads as 0, distinct from the 1 of "copy"
        // and the owner's 7.
        atom_setlong(&rv, 0);
        object_method_typed(x, S(name), 0, nullptr, &rv);
        return atom_getlong(&rv);
    }

    ScratchDir dir;
    std::vector<t_jed *> made;
};

TEST_F(Jed, WindowRectIsTheStoredOneWithoutAWindowAndTheOwnersWhenItAnswers)
{
    t_jed *x = editor();
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(rect(x, "windowrect"), (std::vector<double>{0, 0, 640, 480}));
    EXPECT_EQ(rect(x, "rect"), (std::vector<double>{0, 0, 640, 480}));
    // Fewer than four values change nothing.
    atom three[3];
    for (int i = 0; i < 3; i++)
        atom_setfloat(three + i, 9);
    object_attr_setvalueof(x, S("rect"), 3, three);
    EXPECT_EQ(rect(x, "rect"), (std::vector<double>{0, 0, 640, 480}));

    auto *owner = static_cast<test_owner *>(object_alloc(owner_class()));
    // Freeing the editor sends "edclose" to the owner, and that handler reads this field, so it
    // has to be null and not merely unset.
    owner->closed = nullptr;
    t_jed *owned = editor(&owner->ob);
    // The owner's answer replaces only "windowrect". The stored "rect" keeps its default, which
    // shows that asking the owner doesn't write its numbers into the editor.
    EXPECT_EQ(rect(owned, "windowrect"), (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(rect(owned, "rect"), (std::vector<double>{0, 0, 640, 480}));
    // The editor goes before its owner, which it still calls while closing. It was the last one
    // tracked, so pop_back removes just this entry and leaves the first editor to TearDown.
    object_free(owned);
    made.pop_back();
    object_free(owner);
}

TEST_F(Jed, ABinaryPatcherOpensUntitledUnderItsOwnSuffixAndKeepsATextName)
{
    t_binbuf *b = binbuf_new();
    atom a[2];
    atom_setsym(a, S("hello"));
    atom_setlong(a + 1, 42);
    binbuf_append(b, nullptr, 2, a);
    struct {
        const char *file;
        bool named;
    } cases[] = {{"p.tyb", false}, {"p.pat", true}, {"p", true}};
    for (const auto &k : cases) {
        char name[TYX_FILENAME_CHARS] = "";
        // The empty file is there so that the full name can be split into folder and name;
        // binbuf_write then fills it with the same two atoms for each case, and only the suffix
        // differs.
        std::string full = dir.write(k.file, "");
        int16_t path = folder(full, name);
        ASSERT_EQ(binbuf_write(b, name, path, 1), 0) << k.file;
        t_jed *x = track(jed_openfile(name, path));
        ASSERT_NE(x, nullptr) << k.file;
        // The contents must be readable text for all three names, the binary one included; only
        // the naming below depends on the suffix.
        EXPECT_NE(jed_text(x).find("hello 42"), std::string::npos) << jed_text(x);
        if (k.named) {
            EXPECT_STREQ(x->filename->s_name, k.file);
            EXPECT_STREQ(x->title->s_name, k.file);
            // The full name leads back to the file.
            char back[TYX_FILENAME_CHARS] = "";
            EXPECT_EQ(folder(object_attr_getsym(x, S("filepath"))->s_name, back), path);
            EXPECT_STREQ(back, k.file);
        } else {
            EXPECT_STREQ(x->filename->s_name, "");
            // Searching backwards from position 0 can match only at the very start, so this reads
            // as "begins with Untitled" and leaves open what follows the word.
            EXPECT_EQ(std::string(x->title->s_name).rfind("Untitled", 0), 0u) << x->title->s_name;
            EXPECT_STREQ(object_attr_getsym(x, S("filepath"))->s_name, "");
        }
        EXPECT_EQ(x->dirty, 0);
    }
    freeobject(reinterpret_cast<object *>(b));
}

TEST_F(Jed, MacRomanTextIsReadAndSavedBackAsUtf8)
{
    // "café" and a bullet in Mac Roman, with a line ending of the old kind.
    std::string file = dir.write("old.txt", "caf\x8E \xA5\rnext");
    char name[TYX_FILENAME_CHARS] = "";
    int16_t path = folder(file, name);
    t_jed *x = track(jed_openfile(name, path));
    ASSERT_NE(x, nullptr);
    // Nine bytes cover the converted part: three for "caf", two for the accented letter, one for
    // the space and three for the bullet. The line ending comes after them and is not pinned.
    EXPECT_EQ(jed_text(x).substr(0, 9), "caf\xC3\xA9 \xE2\x80\xA2");
    // The save goes to a second name in the same folder. The editor then takes that name and is
    // clean, as after opening a file.
    ASSERT_EQ(jed_saveto(x, "new.txt", path), 0);
    std::string saved = bytes_of(dir / "new.txt");
    EXPECT_EQ(saved.substr(0, 9), "caf\xC3\xA9 \xE2\x80\xA2");
    EXPECT_NE(saved.find("next"), std::string::npos);
    EXPECT_STREQ(x->filename->s_name, "new.txt");
    EXPECT_EQ(x->dirty, 0);
}

TEST_F(Jed, AFileThatCannotBeReadOpensNothingAndSaysSo)
{
    char name[TYX_FILENAME_CHARS] = "";
    // Writing another file yields a valid folder, so the open below fails for the missing name and
    // not for a bad path.
    int16_t path = folder(dir.write("here.txt", "x"), name);
    EXPECT_EQ(jed_openfile("missing.txt", path), nullptr);
    EXPECT_TRUE(tyxtest::posted(tyxtest::ERROR, "missing.txt: can't open, error 2"));
}

TEST_F(Jed, SetTextLeavesItCleanInsertAndPasteDirtyIt)
{
    t_jed *x = editor();
    // The message's error code comes back as a pointer, so success, which is 0, is compared with
    // null.
    ASSERT_EQ(object_method(x, S("settext"), "one", S("utf-8")), nullptr);
    EXPECT_EQ(jed_text(x), "one");
    EXPECT_EQ(x->dirty, 0);
    // Insertion happens at the caret, so it is put at 3, the end of "one"; the inserted " two"
    // then gives "one two".
    x->editor->setCaretPosition(3);
    ASSERT_EQ(object_method(x, S("inserttext"), " two", S("utf-8")), nullptr);
    EXPECT_EQ(jed_text(x), "one two");
    EXPECT_EQ(x->dirty, 1);

    t_jed *y = editor();
    jed_settext(y, "a", nullptr);
    clip("pasted");
    y->editor->setCaretPosition(1);
    command(y, "paste");
    EXPECT_EQ(jed_text(y), "apasted");
    EXPECT_EQ(y->dirty, 1);
}

// A long unbroken run would cost the toolkit's wrapping the square of its
// length on every layout: such a text scrolls sideways, and is laid out to
// the window's width even before the window is shown.
TEST_F(Jed, WordsWrapUnlessTheTextHoldsAVeryLongUnbrokenRun)
{
    t_jed *x = editor();
    // No window has been shown yet. The width must already be 640 here, because wrapping is laid
    // out against it as soon as a text is set.
    EXPECT_EQ(x->editor->getWidth(), 640);
    EXPECT_TRUE(x->editor->wraps());
    const std::string minified(64000, 'a');
    ASSERT_EQ(jed_settext(x, minified.c_str(), S("utf-8")), 0);
    EXPECT_FALSE(x->editor->wraps());
    EXPECT_EQ(jed_text(x).size(), minified.size());
    // Setting an ordinary text turns wrapping on again: the choice is made anew for each text and
    // doesn't stick after a long one.
    jed_settext(x, "a few words, and a url https://example.org/a/b/c", S("utf-8"));
    EXPECT_TRUE(x->editor->wraps());
    // Many runs just past a few lines add up as one long one does.
    std::string runs;
    for (int i = 0; i < 80; ++i)
        runs += std::string(300, 'b') + "\n";
    // Taken by the square of its length, one run of 300 costs 90,000, but 80 of them cost
    // 7,200,000. The limit must therefore look at the whole text and not just at its longest run.
    EXPECT_TRUE(JedTextEditor::wrapsCheaply(juce::String(std::string(300, 'b'))));
    EXPECT_FALSE(JedTextEditor::wrapsCheaply(juce::String(runs)));

    clip(minified);
    x->editor->setCaretPosition(0);
    command(x, "paste");
    EXPECT_FALSE(x->editor->wraps());
    // The pasted run goes in front of the 48 characters already there, giving 64,048. Pasting has
    // to make the wrapping choice again, just as setting the text does.
    EXPECT_EQ(jed_text(x).size(), minified.size() + 48);
}

TEST_F(Jed, ANullCharsetIsUtf8WhenValidElseMacRoman)
{
    t_jed *x = editor();
    // The first two inputs reach the same word by both routes: C3 AF is valid UTF-8, while a lone
    // 95 is not, so that text is read as Mac Roman. In the last, E0 A0 80 is the lowest character
    // that needs three bytes and is kept, while E0 9F BF would encode a smaller one and becomes
    // the replacement character EF BF BD.
    struct {
        const char *in, *out;
    } cases[] = {{"na\xC3\xAFve", "na\xC3\xAFve"},
                 {"na\x95ve", "na\xC3\xAFve"},
                 {"", ""},
                 // An overlong form passes the check but is never the quote it hides.
                 {"a\xE0\x80\xA2!", "a\xEF\xBF\xBD!"},
                 {"\xE0\xA0\x80\xE0\x9F\xBF", "\xE0\xA0\x80\xEF\xBF\xBD"}};
    // One editor takes the texts in turn, so the empty case also shows that setting "" removes the
    // text before it.
    for (const auto &k : cases) {
        EXPECT_EQ(jed_settext(x, k.in, nullptr), 0);
        EXPECT_EQ(jed_text(x), k.out);
    }
}

TEST_F(Jed, CompressedPatcherTextPastesAsItsJson)
{
    const std::string json = "{\"patcher\": {\"boxes\": []}}";
    t_handle h = sysmem_newhandle(0);
    ASSERT_EQ(compression_compressjson(json.c_str(), json.size(), h), 0);
    // The length runs to the first zero byte, or to the handle's size if there is none, so the
    // read stays inside the handle. The string is a copy, which lets the handle be freed next.
    std::string packed(*h, strnlen(*h, static_cast<size_t>(sysmem_handlesize(h))));
    sysmem_freehandle(h);
    // If packing had left the text as it was, a plain paste would pass the test without unpacking
    // anything.
    ASSERT_NE(packed, json);
    clip(packed);
    t_jed *x = editor();
    command(x, "paste");
    EXPECT_EQ(jed_text(x), json);
}

TEST_F(Jed, SearchesWrapAndFindPreviousSkipsTheMatchAtTheCaret)
{
    const juce::String text = "Alpha beta ALPHA gamma";
    // The matches of "alpha" start at 0 and 11, whatever the case of the letters. Going forward, a
    // match that starts at the caret counts. Going back, one that ends at the caret is skipped:
    // from 16 the match at 11 to 16 is passed over for 0, and from 5 the search wraps to 11. A
    // sole match is still found, as "gamma" from 22 gives 17. An absent or empty find text gives
    // -1.
    struct {
        const char *find;
        int caret;
        bool next;
        int at;
    } cases[] = {
        {"alpha", 0, true, 0},    {"alpha", 1, true, 11},   {"alpha", 20, true, 0}, // wraps
        {"delta", 5, true, -1},   {"", 0, true, -1},        {"alpha", 16, false, 0},
        {"alpha", 5, false, 11},  {"gamma", 22, false, 17}, {"beta", 10, false, 6},
        {"alpha", 22, false, 11},
    };
    for (const auto &k : cases) {
        int at = k.next ? jed_search_next(text, k.find, k.caret)
                        : jed_search_prev(text, k.find, k.caret);
        EXPECT_EQ(at, k.at) << k.find << " from " << k.caret << (k.next ? " next" : " prev");
    }
}

// A find bar of the test's own through the editor's hook: a text field.
struct test_findbar {
    static juce::Component *make(object *) { return new juce::TextEditor("find"); }
    static void activate(juce::Component *bar, bool show) { bar->setVisible(show); }
    static juce::String findtext(juce::Component *bar)
    {
        // The cast relies on make being the source of each bar that is handed to these functions.
        return static_cast<juce::TextEditor *>(bar)->getText();
    }
};

TEST_F(Jed, FindNextAndPreviousMoveTheCaretPastTheMatchAndHighlightIt)
{
    t_jed *bare = editor();
    jed_settext(bare, "abc abc", S("utf-8"));
    // Without a find bar the find text is empty: nothing is found.
    bare->editor->setCaretPosition(2);
    object_method(bare, S("findnextclicked"));
    EXPECT_EQ(bare->editor->getCaretPosition(), 2);

    // The hook is in place only while this one editor is made, so later editors don't get the
    // test's field. The editor must keep the three functions for itself: its find commands below
    // run after the hook has been emptied.
    jed_setfindbar({test_findbar::make, test_findbar::activate, test_findbar::findtext});
    t_jed *x = editor();
    jed_setfindbar({});
    auto *bar = static_cast<juce::TextEditor *>(x->frame->getFindComponent());
    ASSERT_NE(bar, nullptr);
    // No window lays the frame out, so the test gives it a size. Of the height of 200 the shown
    // bar takes 26 at the top, which leaves 174 for the text.
    x->frame->setBounds(0, 0, 300, 200);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(x->editor->getY(), 0);
    command(x, "find");
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->getHeight(), 26);
    EXPECT_EQ(x->editor->getBounds(), juce::Rectangle<int>(0, 26, 300, 174));

    jed_settext(x, "one Two one two", S("utf-8"));
    // The false keeps the field from sending a change message, so the search starts only with the
    // click below. Case is ignored: "TWO" matches "Two" at 4 and "two" at 12.
    bar->setText("TWO", false);
    x->editor->setCaretPosition(0);
    object_method(x, S("findnextclicked"));
    EXPECT_EQ(x->editor->getHighlightedRegion(), juce::Range<int>(4, 7));
    // The caret stands at the end of the match. The next search starts from 7 and so goes on to 12
    // instead of finding the same word again.
    EXPECT_EQ(x->editor->getCaretPosition(), 7);
    object_method(x, S("findreturnkeypressed"));
    EXPECT_EQ(x->editor->getHighlightedRegion(), juce::Range<int>(12, 15));
    command(x, "findnext"); // wraps
    EXPECT_EQ(x->editor->getHighlightedRegion(), juce::Range<int>(4, 7));
    // 15 is the end of the match at 12, which a backward search from there skips, so it lands on
    // 4.
    x->editor->setCaretPosition(15);
    object_method(x, S("findprevclicked"));
    EXPECT_EQ(x->editor->getHighlightedRegion(), juce::Range<int>(4, 7));
    object_method(x, S("finddoneclicked"));
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(x->editor->getBounds(), juce::Rectangle<int>(0, 0, 300, 200));
}

// The bar the start-up gives every editor is the patcher window's find bar,
// without its select-all button, telling the editor; its text is searched.
TEST_F(Jed, TheEditorsFindBarIsThePatcherWindowsWithoutSelectAll)
{
    t_jed *x = editor();
    // The cast gives null for a component of another class, so the assertion also checks which bar
    // was installed.
    auto *bar = dynamic_cast<tyx::view::FindComponent *>(x->frame->getFindComponent());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getFindMaster(), &x->ob);
    EXPECT_FALSE(bar->getSelectAllVisible());
    x->frame->setBounds(0, 0, 300, 200);
    command(x, "find");
    EXPECT_TRUE(bar->isVisible());
    jed_settext(x, "one Two one two", S("utf-8"));
    bar->setFindText("two");
    x->editor->setCaretPosition(0);
    object_method(x, S("findnextclicked"));
    EXPECT_EQ(x->editor->getHighlightedRegion(), juce::Range<int>(4, 7));
}

TEST_F(Jed, AScratchEditorClosesUnasked)
{
    t_jed *x = editor();
    // -1 is neither of the expected answers, so a handler that leaves the value alone fails the
    // check. A clean editor answers 0, and a dirty one marked as scratch answers 3.
    int16_t answer = -1;
    object_method(x, S("okclose"), "prompt", &answer);
    EXPECT_EQ(answer, 0);
    object_attr_setchar(x, S("scratch"), 1);
    jed_setdirty(x, true);
    object_method(x, S("okclose"), "prompt", &answer);
    EXPECT_EQ(answer, 3);
}

TEST_F(Jed, TheFontSizePreferenceHoldsWholePoints)
{
    atom a;
    atom_setfloat(&a, 10.5);
    // The preferences are set before the editors that should follow them are made. The size 10.5
    // becomes 10, not 11, and the font's height is that whole size times the font scale. The font
    // name is checked on a second, new editor.
    preferences_setatoms("jed_fontsize", 1, &a);
    t_jed *x = editor();
    EXPECT_EQ(x->fontsize, 10);
    EXPECT_NEAR(x->editor->getFont().getHeight(), 10 * jgraphics_getfontscale(), 0.01);
    atom_setsym(&a, S("Courier"));
    preferences_setatoms("jed_fontname", 1, &a);
    EXPECT_EQ(editor()->fontname, S("Courier"));
}

TEST_F(Jed, AnOwnerThatStoresTheTextGetsNoFileButTheNameAndACleanEditor)
{
    auto *owner = static_cast<test_owner *>(object_alloc(owner_class()));
    std::string closed;
    owner->closed = &closed;
    owner->saves = 0;
    owner->answer = 1;
    t_jed *x = editor(&owner->ob);
    jed_settext(x, "kept", S("utf-8"));
    // Setting the text leaves the editor clean, so it is made dirty by hand; otherwise the check
    // for a clean editor after the save would prove nothing.
    jed_setdirty(x, true);
    char name[TYX_FILENAME_CHARS] = "";
    int16_t path = folder(dir.write("x", ""), name);
    EXPECT_EQ(object_method(x, S("saveto"), "stored.txt", static_cast<intptr_t>(path)), nullptr);
    EXPECT_EQ(owner->saves, 1);
    EXPECT_FALSE(std::filesystem::exists(dir / "stored.txt"));
    EXPECT_STREQ(x->filename->s_name, "stored.txt");
    EXPECT_STREQ(x->title->s_name, "stored.txt");
    EXPECT_EQ(x->dirty, 0);
    // The owner takes the commands it answers; the others are the editor's.
    EXPECT_EQ(command(x, "selectall"), 7);
    // Had the editor run its own "selectall" as well, the four letters of "kept" would be
    // highlighted.
    EXPECT_EQ(x->editor->getHighlightedRegion().getLength(), 0);
    EXPECT_EQ(command(x, "copy"), 1);
    // Closing hands the owner the final text, so the editor is freed while both the owner and the
    // string exist. It is the only tracked editor, so clearing the list is enough to keep TearDown
    // from freeing it again.
    object_free(x);
    made.clear();
    EXPECT_EQ(closed, "kept");
    object_free(owner);
}

TEST_F(Jed, AFailedSaveKeepsNameTitleAndDirty)
{
    char name[TYX_FILENAME_CHARS] = "";
    int16_t path = folder(dir.write("a.txt", "text"), name);
    t_jed *x = track(jed_openfile(name, path));
    ASSERT_NE(x, nullptr);
    jed_inserttext(x, "more ", S("utf-8"));
    ASSERT_EQ(x->dirty, 1);
    // The number of errors is checked exactly below, so the rows gathered up to here are taken
    // first and dropped.
    tyxtest::rows();
    EXPECT_NE(jed_saveto(x, "no/such/folder.txt", path), 0);
    EXPECT_STREQ(x->filename->s_name, "a.txt");
    EXPECT_STREQ(x->title->s_name, "a.txt");
    EXPECT_EQ(x->dirty, 1);
    auto errors = tyxtest::row_texts(tyxtest::ERROR);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("no/such/folder.txt: error ", 0), 0u) << errors[0];
    // The failed save must not touch the file that was opened: it still lacks the inserted "more
    // ".
    EXPECT_EQ(bytes_of(dir / "a.txt"), "text");
}

TEST_F(Jed, CutCopyClearAndTheirEnableRules)
{
    t_jed *x = editor();
    jed_settext(x, "hello world", S("utf-8"));
    EXPECT_EQ(object_commandenabled(x, S("cut")), 0);
    EXPECT_EQ(object_commandenabled(x, S("selectall")), 1);
    // The range 0 to 6 takes "hello " with its space. Cutting leaves "world" and puts those six
    // characters on the clipboard, which explains the trailing space after each paste below.
    x->editor->setHighlightedRegion({0, 6});
    EXPECT_EQ(object_commandenabled(x, S("cut")), 1);
    command(x, "cut");
    EXPECT_EQ(jed_text(x), "world");
    EXPECT_EQ(x->dirty, 1);
    EXPECT_EQ(object_commandenabled(x, S("paste")), 1);
    // Ctrl+V and Shift+Insert paste through the editor's own command.
    x->editor->setCaretPosition(5);
    // True means that the key was used up. The paste lands at the caret, here at the end of the
    // text and next at its start.
    EXPECT_TRUE(x->editor->keyPressed(juce::KeyPress('v', juce::ModifierKeys::commandModifier, 0)));
    EXPECT_EQ(jed_text(x), "worldhello ");
    x->editor->setCaretPosition(0);
    EXPECT_TRUE(x->editor->keyPressed(
        juce::KeyPress(juce::KeyPress::insertKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_EQ(jed_text(x), "hello worldhello ");
    command(x, "selectall");
    command(x, "clr");
    EXPECT_EQ(jed_text(x), "");
}

TEST_F(Jed, AMessageBufferOpensAsItsText)
{
    t_binbuf *b = binbuf_new();
    atom a[2];
    atom_setsym(a, S("print"));
    atom_setfloat(a + 1, 1.5);
    binbuf_append(b, nullptr, 2, a);
    // Text taken from a buffer has no file behind it: the file name is empty, and the editor still
    // counts as clean.
    t_jed *x = track(jed_binbuf(b));
    ASSERT_NE(x, nullptr);
    EXPECT_NE(jed_text(x).find("print 1.5"), std::string::npos) << jed_text(x);
    EXPECT_STREQ(x->filename->s_name, "");
    EXPECT_EQ(x->dirty, 0);
    freeobject(reinterpret_cast<object *>(b));
}

TEST_F(Jed, TheCommandsAndTheClipboardMakeUntitledEditors)
{
    // The object bound to the symbol "tyx" takes the command that a menu would send. The new
    // editor is then fetched with jed_latest, as the message hands none back.
    object *options = gensym("tyx")->s_thing;
    ASSERT_NE(options, nullptr);
    object_method_typed(options, S("newtext"), 0, nullptr, nullptr);
    t_jed *x = jed_latest();
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(std::string(x->title->s_name).rfind("Untitled", 0), 0u) << x->title->s_name;
    EXPECT_NE(x->visible, 0);
    EXPECT_EQ(jed_text(x), "");

    clip("plain words");
    object *c = static_cast<object *>(object_new(S("nobox"), S("clipboard")));
    object_method(c, S("newfrom"));
    object_free(c);
    t_jed *y = jed_latest();
    // Without this check a "newfrom" that made nothing would leave the first editor as the latest
    // one.
    ASSERT_NE(y, x);
    EXPECT_EQ(jed_text(y), "plain words");
    // Text from the clipboard exists in no file yet, so this editor starts dirty, unlike one
    // opened from a file or a message buffer.
    EXPECT_EQ(y->dirty, 1);
    EXPECT_EQ(std::string(y->title->s_name).rfind("Untitled", 0), 0u) << y->title->s_name;
    EXPECT_NE(y->title, x->title);
}

} // namespace
