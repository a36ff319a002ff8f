// What a box shows besides its geometry: its font attributes (and the size
// an older file gives), lines re-laid for a count, widths fitted to the text,
// widths kept when the font changes, the legacy font numbers, redraws of a
// box's peers, hints, annotations and display flags, and the text another
// thread fills.
#include <atomic>
#include <chrono>
#include <thread>

#include "patcher/accessors_internal.h"
#include "patcher/patcher_hooks.h"
#include "queries_fixture.h"
#include "tyx/binbuf.h"
#include "tyx/critical.h"

using namespace patchertest;

namespace {

class BoxText : public CordTest {
protected:
    void SetUp() override
    {
        CordTest::SetUp();
        box_class("bt_text", boxflag_textfield);
        box_class("bt_fix", boxflag_textfield | boxflag_fixwidth);
        view = add_view(p);
    }
    // A text box of that width, not re-laid for a line count when made.
    t_jbox *text_box(const char *text, double width, const char *cls = "bt_text")
    {
        std::string d = std::string("@tyxclass ") + cls + " @text \"" + text +
                        "\" @linecount 0 @patching_rect 0 0 " + std::to_string(width) + " 22";
        return box_from(p, d.c_str());
    }
    fakeview *view = nullptr;
};

t_atom_long s_fixwidth = 0;
t_atom_long preferences(symbol *name)
{
    return name == gensym("fixwidthonfontchange") ? s_fixwidth : 0;
}

} // namespace

TEST_F(BoxText, FontFaceAndSize)
{
    t_jbox *b = text_box("abc", 100);
    struct Case {
        const char *value;
        t_atom_long face;
    } faces[] = {{"bold", 1}, {"italic", 2}, {"bold_italic", 3}, {"heavy", 0}, {"2", 2},
                 {"1.5", 2},  {"3", 3}};
    for (const Case &c : faces) {
        object_attr_setparse(b, S("fontface"), c.value);
        EXPECT_EQ(object_attr_getlong(b, S("fontface")), c.face) << c.value;
    }
    jpatcher_redrawsweep(p);
    heard().clear();
    jbox_set_fontsize(b, 12);
    EXPECT_EQ(jbox_get_fontsize(b), 12);
    EXPECT_EQ(heard_about(b, "boxnotify"), std::vector<std::string>{"fontchanged"});
    EXPECT_EQ(b->b_redrawstate, 2) << "and redrawn at the next sweep";
    // A patcher read from an older file takes the size at that file's
    // measure: through the font's height to character height ratio (1.2).
    p->fileversion = 0;
    jbox_set_fontsize(b, 12);
    EXPECT_NEAR(jbox_get_fontsize(b), 12 * 1.333333333333 / 1.2, 1e-5);
    p->fileversion = 1;
    jbox_set_fontname(b, S("Courier"));
    EXPECT_EQ(jbox_get_fontname(b), S("Courier"));
}

// "reline" lays the text out for a line count: automatic (0) widens a
// two-line text by a fifth only when that puts it on one line; a count
// searches the width a pixel at a time, and gives up outside the smallest
// width and 1200.
TEST_F(BoxText, RelineLaysTheTextOutForALineCount)
{
    struct Case {
        const char *text;
        double width;
        t_atom_long lines;
        double want_width, want_height;
        bool changed; // "textchanged" announced
    } cases[] = {
        {"abcdefghij", 70, 0, 78, 22, false}, // 8 a line, 10 at 84: one line
        {"abcdefghij", 50, 0, 50, 36, false}, // 6 a line, 7 at 60: still two
        {"abcdefghij", 50, 3, 42, 50, true},  // four a line at 42
        {"abcdefghij", 50, 1, 78, 22, true},  // ten a line at 78
        {"abcdefghij", 50, 2, 50, 36, false}, // two lines already
        {"abcdefghij", 50, 20, 50, 36, true}, // no width gives 20: kept
        {"", 50, 3, 50, 22, false},           // no lines at all
    };
    for (const Case &c : cases) {
        t_jbox *b = text_box(c.text, c.width);
        heard().clear();
        object_method(b, S("reline"), S("patching_rect"),
                      reinterpret_cast<void *>(static_cast<intptr_t>(c.lines)));
        std::vector<double> r = rect_of(b, "patching_rect");
        EXPECT_EQ(r[2], c.want_width) << c.text << " " << c.width << " " << c.lines;
        EXPECT_EQ(r[3], c.want_height) << c.text << " " << c.width << " " << c.lines;
        std::vector<std::string> heardnow = heard_about(b, "boxnotify");
        bool announced =
            std::find(heardnow.begin(), heardnow.end(), "textchanged") != heardnow.end();
        EXPECT_EQ(announced, c.changed) << c.text << " " << c.lines;
        object_free(b);
    }
}

// The search for a line count finds what a walk a pixel at a time finds
// (the walk is written out here, step for step), width and height, for
// every text length, start width and count, and it does so in a few layouts
// where the walk takes hundreds: a long text in a narrow box asked for one
// line would otherwise be laid out once a pixel.
TEST_F(BoxText, RelineFindsTheWalksWidthInAFewLayouts)
{
    // Sets the rectangle as the walk would, and counts its layouts.
    auto walk = [](t_jbox *b, t_atom_long lines) {
        long before = layouts_made();
        std::vector<double> r = rect_of(b, "patching_rect");
        double tw = 0, th = 0, mw = 0, mh = 0;
        t_atom_long n = 0;
        jbox_layout(b, r[2], r[3], &tw, &th, &n, &mw, &mh);
        double h = std::max(r[3], mh);
        if (n == lines || n == 0) {
            if (tw > r[2])
                jbox_setrect(b, S("patching_rect"), r[0], r[1], tw, h);
            return layouts_made() - before;
        }
        double step = lines < n ? 1 : -1, t = std::max(mw, tw), width = 0;
        for (;;) {
            jbox_layout(b, t, h, &tw, &th, &n, &mw, &mh);
            if (n == lines) {
                width = t;
                break;
            }
            if (t < mw || t > 1200) {
                width = std::max(mw, r[2]);
                break;
            }
            t += step;
        }
        long walked = layouts_made() - before;
        jbox_setrect(b, S("patching_rect"), r[0], r[1], width, th);
        return walked;
    };
    long most = 0, longest_walk = 0;
    for (size_t len : {1, 2, 5, 13, 40, 97, 250}) {
        std::string text(len, 'x');
        for (double width : {20.0, 50.0, 133.0, 700.0}) {
            for (t_atom_long lines : {1, 2, 3, 7, 40}) {
                t_jbox *walked_box = text_box(text.c_str(), width);
                long walked = walk(walked_box, lines);
                std::vector<double> want = rect_of(walked_box, "patching_rect");
                object_free(walked_box);
                t_jbox *b = text_box(text.c_str(), width);
                long before = layouts_made();
                object_method(b, S("reline"), S("patching_rect"),
                              reinterpret_cast<void *>(static_cast<intptr_t>(lines)));
                most = std::max(most, layouts_made() - before);
                longest_walk = std::max(longest_walk, walked);
                std::vector<double> r = rect_of(b, "patching_rect");
                EXPECT_EQ(r, want) << len << " characters, " << width << ", " << lines;
                object_free(b);
            }
        }
    }
    EXPECT_GT(longest_walk, 1000) << "the cases include walks of a thousand pixels";
    EXPECT_LE(most, 30) << "layouts in one search, checks of the rectangle set included";
}

// "bfixwidth" wraps at 600 at most, and never leaves the box narrower than
// its ports need.
TEST_F(BoxText, FixWidthWrapsAt600AndKeepsThePortsRoom)
{
    t_jbox *wide = text_box(std::string(100, 'w').c_str(), 50, "bt_fix");
    object_method_typed(wide, S("bfixwidth"), 0, nullptr, nullptr);
    EXPECT_EQ(rect_of(wide, "patching_rect")[2], 84 * 7 + 8 + 2) << "84 characters a line";
    EXPECT_EQ(rect_of(wide, "patching_rect")[3], 2 * 14 + 8);

    t_jbox *ported = text_box("a", 50, "bt_fix");
    hold(ported, &tobj_new(2, 1)->ob);
    object_method_typed(ported, S("bfixwidth"), 0, nullptr, nullptr);
    EXPECT_EQ(rect_of(ported, "patching_rect")[2], 2 * 5 + 3 * 9 + 2 * 4.5)
        << "the width three inlets need, not the text's 17";

    t_jbox *empty = text_box("", 50, "bt_fix");
    object_method_typed(empty, S("bfixwidth"), 0, nullptr, nullptr);
    EXPECT_EQ(rect_of(empty, "patching_rect")[2], 50) << "nothing to fit";
}

// With the preference, a font change keeps each rectangle's line count and
// the share of its width the text fills; without, the text reflows.
TEST_F(BoxText, AFontChangeKeepsTheLinesWhenAsked)
{
    layout_follows_font() = true;
    auto old = tyx::patcher::set_preference_flag(preferences);
    for (t_atom_long fix : {0, 1}) {
        s_fixwidth = fix;
        t_jbox *b = text_box("abcdefghij", 50);
        jbox_set_fontsize(b, 12);
        ASSERT_EQ(rect_of(b, "patching_rect")[3], 36) << "two lines";
        jbox_set_fontsize(b, 24);
        std::vector<double> r = rect_of(b, "patching_rect");
        if (fix) {
            EXPECT_EQ(r[2], 78) << "wide enough for the two lines";
            EXPECT_EQ(r[3], 36);
        } else {
            EXPECT_EQ(r[2], 50);
            EXPECT_EQ(r[3], 64) << "four lines";
        }
        object_free(b);
    }
    tyx::patcher::set_preference_flag(old);
}

// The old form's font numbers name fonts of the legacy table.
TEST_F(BoxText, OldFontNumbers)
{
    tyx::patcher::legacy_fonts fonts = {
        [](t_atom_long n) { return n == 4 ? gensym("Monaco") : gensym(""); }, nullptr};
    auto old = tyx::patcher::set_legacy_fonts(fonts);
    t_jbox *b = text_box("abc", 100);
    symbol *before = jbox_get_fontname(b);
    double size = 14;
    object_method(b, S("bfont"), &size, reinterpret_cast<void *>(static_cast<intptr_t>(99)));
    EXPECT_EQ(jbox_get_fontname(b), before) << "a number without a name";
    EXPECT_EQ(jbox_get_fontsize(b), 14);
    size = 0;
    object_method(b, S("bfont"), &size, reinterpret_cast<void *>(static_cast<intptr_t>(4)));
    EXPECT_EQ(jbox_get_fontname(b), S("Monaco"));
    EXPECT_EQ(jbox_get_fontsize(b), 14) << "a size of 0 is no size";
    tyx::patcher::set_legacy_fonts(old);
}

// A redraw of the peers reaches every other box of the class, and nothing
// while the patcher is being freed.
TEST_F(BoxText, PeersAreRedrawnUnlessThePatcherGoes)
{
    t_jbox *a = text_box("a", 50), *b = text_box("b", 50), *other = pc_box(p, 0, 0, 1, 1);
    jpatcher_redrawsweep(p);
    jbox_redrawpeers(a);
    EXPECT_EQ(a->b_redrawstate, 0);
    EXPECT_EQ(b->b_redrawstate, 2);
    EXPECT_EQ(other->b_redrawstate, 0);
    jpatcher_redrawsweep(p);
    p->freed = 1;
    jbox_redrawpeers(a);
    EXPECT_EQ(b->b_redrawstate, 0);
    p->freed = 0;
}

TEST_F(BoxText, HintsAnnotationsAndFlags)
{
    t_jbox *b = text_box("abc", 100);
    EXPECT_EQ(object_attr_getsym(b, S("hint")), S(""));
    EXPECT_STREQ(jbox_get_hintstring(b), "");
    object_attr_setsym(b, S("hint"), S("turn me"));
    EXPECT_STREQ(jbox_get_hintstring(b), "turn me");
    object_attr_setsym(b, S("hint"), S(""));
    EXPECT_EQ(object_attr_getsym(b, S("hint")), S("turn me")) << "an empty hint is no hint";
    jbox_set_hintstring(b, nullptr);
    EXPECT_EQ(b->b_hint, nullptr);

    heard().clear();
    object_attr_setsym(b, S("annotation"), S("a note"));
    EXPECT_STREQ(jbox_get_annotation(b), "a note");
    object_attr_setlong(b, S("ignoreclick"), 1);
    EXPECT_EQ(object_attr_attr_getlong(b, S("annotation"), S("disabled")), 1);
    object_attr_setlong(b, S("ignoreclick"), 0);
    EXPECT_EQ(object_attr_attr_getlong(b, S("annotation"), S("disabled")), 0);
    object_attr_setlong(b, S("opaque"), 5);
    EXPECT_EQ(b->b_opaque, 1);
    object_attr_setlong(b, S("hidden"), 7);
    EXPECT_EQ(jbox_get_hidden(b), 1);
    EXPECT_EQ(
        heard_about(b, "boxnotify"),
        (std::vector<std::string>{"annotation", "ignoreclick", "ignoreclick", "opaque", "hidden"}));

    // A box that paints from an image is redrawn when its text is set.
    object_attr_setlong(b, S("useimagebuffer"), 1);
    jpatcher_redrawsweep(p);
    jbox_settext(b, "new text");
    EXPECT_EQ(textfield_text(b), "new text");
    EXPECT_EQ(b->b_redrawstate, 2);
    jpatcher_redrawsweep(p);

    heard().clear();
    jbox_show_caption(b);
    jbox_hide_caption(b);
    EXPECT_EQ(heard_about(b, "boxnotify"),
              (std::vector<std::string>{"showcaption", "hidecaption"}));
}

// A box whose text another thread fills under the default critical region
// copies it into its text field inside the same region: never half-written.
TEST_F(BoxText, ASafeCopyWaitsForTheWriter)
{
    box_class("bt_buf", boxflag_textfield | boxflag_textbuf);
    t_jbox *b = box_from(p, "@tyxclass bt_buf @text \"old words\" @linecount 0");
    ASSERT_NE(b, nullptr);
    ASSERT_NE(b->b_textbuf, nullptr);
    ASSERT_EQ(b->b_textbuf->a_argc, 2);
    std::atomic<bool> inside{false};
    std::thread writer([&] {
        critical_enter(nullptr);
        inside = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        atom_setsym(b->b_textbuf->a_argv, gensym("new"));
        atom_setsym(b->b_textbuf->a_argv + 1, gensym("text"));
        critical_exit(nullptr);
    });
    while (!inside)
        std::this_thread::yield();
    jbox_updatetextfield_safe(b, 1);
    writer.join();
    EXPECT_EQ(textfield_text(b), "new text");
}
