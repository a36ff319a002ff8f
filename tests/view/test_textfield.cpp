// The text field of a box: made by the patcher model for each box that asks
// for one, its buffer and capacity, what it tells the views and the owner
// once ready, how it measures in the box's real font, and its layout and
// painting in a drawing context over an image.
#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../patcher/patcher_fixture.h"
#include "tyx/jpath.h"
#include "tyx/jsurface.h"
#include "tyx/textfield.h"
#include "graphics/text/faces_internal.h"
#include "graphics/text/fonts_internal.h"
#include "graphics/text/switches_internal.h"
#include "view/textfield_internal.h"

using namespace patchertest;

namespace {

// The toolkit's shared typefaces the measuring made are freed at the end of
// the program, as the application's shut-down frees them.
struct toolkit_environment : testing::Environment {
    void TearDown() override { juce::DeletedAtShutdown::deleteAll(); }
};
testing::Environment *const g_toolkit_environment =
    testing::AddGlobalTestEnvironment(new toolkit_environment);

// A box class that counts the "textchanged" messages its text field sends.
struct counting_box {
    t_jbox b;
    int textchanged;
};

void counting_textchanged(counting_box *x) { ++x->textchanged; }

void *counting_new(symbol *s, t_atom_long argc, atom *argv)
{
    mclass *c = class_findbyname(S("box"), s);
    auto *x = static_cast<counting_box *>(object_alloc(c));
    if (!x || jbox_new(&x->b, boxflag_textfield, argc, argv) != 0) {
        object_free(x);
        return nullptr;
    }
    jbox_ready(&x->b);
    return x;
}

void counting_free(counting_box *x) { jbox_free(&x->b); }

// Made from box dictionaries ("tf_counting"), or from nothing, outside any
// patcher ("tf_loose").
void counting_class()
{
    static tyxtest::PerStart<bool> made;
    made.get([] {
        for (const char *name : {"tf_counting", "tf_loose"}) {
            mclass *c = class_new(name, TYX_METHOD(counting_new), TYX_METHOD(counting_free),
                                  sizeof(counting_box), nullptr, A_GIMME, 0);
            if (name == std::string("tf_counting"))
                c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
            jbox_initclass(c, boxflag_textfield);
            class_addmethod(c, TYX_METHOD(counting_textchanged), "textchanged", A_CANT, 0);
            class_register(S("box"), c);
        }
        return true;
    });
}

class TextField : public ::testing::Test {
protected:
    void SetUp() override
    {
        tyx_test_start();
        view_class();
        window_class();
        counting_class();
        p = empty_patcher();
        view = add_view(p);
        heard().clear();
        console_takerows();
    }
    void TearDown() override
    {
        tyx::patcher::set_view_jgraphics(nullptr);
        object_free(p);
        heard().clear();
    }
    // A box of the text at that width (not re-laid for a line count).
    t_jbox *box(const char *text, double width = 200, const char *more = "")
    {
        std::string d = std::string("@tyxclass tf_counting @text \"") + text +
                        "\" @linecount 0 @patching_rect 0 0 " + std::to_string(width) + " 22 " +
                        more;
        t_jbox *b = box_from(p, d.c_str());
        EXPECT_NE(b, nullptr);
        return b;
    }
    static t_textfield *tf(t_jbox *b) { return reinterpret_cast<t_textfield *>(b->b_textfield); }
    static int owner_heard(t_jbox *b) { return reinterpret_cast<counting_box *>(b)->textchanged; }
    // How often the views heard "textchanged" for the box.
    static long views_told(t_jbox *b)
    {
        std::vector<std::string> h = heard_about(b, "boxnotify");
        return std::count(h.begin(), h.end(), "textchanged");
    }
    t_atom_long capacity(t_jbox *b)
    {
        char *text = nullptr;
        t_atom_long size = -1;
        EXPECT_EQ(object_method(b->b_textfield, S("gettextptr"), &text, &size), nullptr);
        return size;
    }
    struct measure {
        double width, height;
        t_atom_long lines;
        double linewidth, lineheight;
    };
    static measure layout(t_jbox *b, double width)
    {
        measure m = {width, 0, 0, 0, 0};
        textfield_getlayoutinfo(tf(b), 1, &m.width, &m.height, &m.lines, &m.linewidth,
                                &m.lineheight);
        return m;
    }
    t_jpatcher *p = nullptr;
    fakeview *view = nullptr;
};

TEST_F(TextField, EveryTextBoxHasOneWithItsStartingValues)
{
    t_jbox *b = box("");
    ASSERT_NE(b->b_textfield, nullptr);
    object *t = b->b_textfield;
    EXPECT_EQ(object_classname(t), S("textfield"));
    EXPECT_EQ(textfield_get_owner(t), &b->b_ob);
    EXPECT_EQ(capacity(b), 31) << "the capacity, not the text's length";
    EXPECT_EQ(doubles(t, "textcolor", 4), (std::vector<double>{0, 0, 0, 1}));
    EXPECT_EQ(doubles(t, "textmargins", 4), (std::vector<double>{4, 3, 4, 3}));
    EXPECT_EQ(object_attr_getsym(t, S("emptytext")), S(""));
    EXPECT_EQ(object_attr_getobj(t, S("editview")), nullptr);
    struct {
        const char *name;
        t_atom_long value;
    } flags[] = {
        {"editwhenunlocked", 0}, {"editonclick", 1}, {"selectallonedit", 1}, {"noactivate", 0},
        {"readonly", 0},         {"wordwrap", 1},    {"useellipsis", 0},     {"autoscroll", 0},
        {"wantsreturn", 1},      {"wantstab", 0},    {"autofixwidth", 0},    {"isediting", 0},
        {"underline", 0},        {"dontsave", 0},    {"visible", 1},         {"ready", 1}};
    for (const auto &f : flags)
        EXPECT_EQ(object_attr_getlong(t, S(f.name)), f.value) << f.name;
    // The owner, the editing view and readiness are set by code alone.
    for (const char *name : {"owner", "editview", "ready"})
        EXPECT_EQ(object_attr_usercanset(t, S(name)), 0) << name;
    EXPECT_EQ(object_attr_usercanset(t, S("wordwrap")), 1);
}

// A field keeps its colour, margins, empty text and editing view apart only
// once one of them changes: each field's values stay its own, a partial
// value changes only what it gives, and the empty text read back is "" until
// set.
TEST_F(TextField, ItsLookIsItsOwnOnceChanged)
{
    t_jbox *a = box("print a"), *b = box("print b");
    EXPECT_EQ(tf(a)->look, nullptr) << "a new field shows the defaults";
    object_attr_setparse(a->b_textfield, S("textmargins"), "1 2");
    EXPECT_NE(tf(a)->look, nullptr);
    EXPECT_EQ(doubles(a->b_textfield, "textmargins", 4), (std::vector<double>{1, 2, 4, 3}));
    EXPECT_EQ(doubles(a->b_textfield, "textcolor", 4), (std::vector<double>{0, 0, 0, 1}));
    EXPECT_EQ(object_attr_getsym(a->b_textfield, S("emptytext")), S(""));
    EXPECT_EQ(doubles(b->b_textfield, "textmargins", 4), (std::vector<double>{4, 3, 4, 3}));
    EXPECT_EQ(layout(a, 1000).linewidth, layout(b, 1000).linewidth - 3) << "left 1, not 4";

    // Leaving the editor without one open, or the empty text as it was,
    // makes nothing.
    textfield_seteditview(tf(b), nullptr);
    object_attr_setsym(b->b_textfield, S("emptytext"), S(""));
    EXPECT_EQ(tf(b)->look, nullptr);
    object_attr_setsym(b->b_textfield, S("emptytext"), S("type"));
    EXPECT_EQ(object_attr_getsym(b->b_textfield, S("emptytext")), S("type"));
    EXPECT_EQ(object_attr_getsym(a->b_textfield, S("emptytext")), S(""));
    object *v = &a->b_ob; // any object stands for the view here
    textfield_seteditview(tf(b), v);
    EXPECT_EQ(object_attr_getobj(b->b_textfield, S("editview")), v);
    EXPECT_EQ(object_attr_getlong(b->b_textfield, S("isediting")), 1);
    textfield_seteditview(tf(b), nullptr);
    EXPECT_EQ(object_attr_getobj(b->b_textfield, S("editview")), nullptr);
    EXPECT_EQ(object_attr_getlong(b->b_textfield, S("isediting")), 0);
}

// The buffer grows to a longer text exactly and never shrinks for a shorter
// one; every change but the same text again tells the views and the owner.
TEST_F(TextField, TheBufferGrowsToFitAndEveryChangeIsTold)
{
    t_jbox *b = box("");
    const std::string forty(40, 'x'), ten(10, 'y'), long_tail(35, 'z');
    struct Step {
        const char *what;
        std::string arg;
        std::string text;
        t_atom_long capacity;
        bool told;
    } steps[] = {
        {"settext", forty, forty, 40, true},
        {"settext", ten, ten, 40, true},
        {"settext", ten, ten, 40, false},
        {"appendtext", "", ten, 40, true},
        {"appendtext", long_tail, ten + long_tail, 45, true},
        {"prependtext", "ab", "ab" + ten + long_tail, 47, true},
        {"resizetextbuffer", "3", "aby", 3, false},
        {"settext", "", "", 3, true},
        {"prependtext", "", "", 3, true},
    };
    for (const Step &s : steps) {
        heard().clear();
        int before = owner_heard(b);
        std::string what = s.what + std::string(" \"") + s.arg + "\"";
        t_max_err err = s.what == std::string("settext") ? textfield_settext(tf(b), s.arg.c_str())
                        : s.what == std::string("appendtext")
                            ? textfield_appendtext(tf(b), s.arg.c_str())
                        : s.what == std::string("prependtext")
                            ? textfield_prependtext(tf(b), s.arg.c_str())
                            : textfield_resizetextbuffer(tf(b), std::stoi(s.arg));
        EXPECT_EQ(err, 0) << what;
        EXPECT_EQ(std::string(textfield_getptr(tf(b))), s.text) << what;
        EXPECT_EQ(capacity(b), s.capacity) << what;
        EXPECT_EQ(views_told(b), s.told ? 1 : 0) << what;
        EXPECT_EQ(owner_heard(b) - before, s.told ? 1 : 0) << what;
    }
    // Null arguments are refused.
    EXPECT_EQ(textfield_settext(tf(b), nullptr), -1);
    EXPECT_EQ(::textfield_settext(nullptr, "a"), -1);
    EXPECT_EQ(textfield_appendtext(tf(b), nullptr), -1);
    EXPECT_EQ(textfield_resizetextbuffer(nullptr, 4), -1);
    EXPECT_EQ(textfield_gettextptr(tf(b), nullptr, nullptr), -1);
    EXPECT_EQ(textfield_getptr(nullptr), nullptr);
}

// Made by hand: without an owner there is no field; with one it stays
// silent until ready, its text taken from a dictionary's "text".
TEST_F(TextField, ItNeedsAnOwnerAndIsSilentUntilReady)
{
    atom none[1];
    atom_setlong(none, 3);
    for (t_atom_long argc : {0, 1}) {
        EXPECT_EQ(object_new_typed(S("nobox"), S("textfield"), argc, none), nullptr);
        EXPECT_EQ(tyxtest::rows(),
                  (std::vector<tyxtest::Row>{
                      {tyxtest::ERROR, "textfield_new: first parameter needs to be the owner."}}));
    }
    t_jbox *b = box("");
    dictionary *d = dictionary_new();
    dictionary_appendstring(d, S("text"), "from the dictionary");
    atom args[2];
    atom_setobj(args, b);
    atom_setobj(args + 1, d);
    auto *t = static_cast<t_textfield *>(object_new_typed(S("nobox"), S("textfield"), 2, args));
    object_free(d);
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(textfield_getptr(t), "from the dictionary");
    int before = owner_heard(b);
    heard().clear();
    textfield_settext(t, "still silent");
    object_attr_setlong(t, S("underline"), 1);
    EXPECT_TRUE(heard_about(b, "boxnotify").empty());
    EXPECT_EQ(owner_heard(b), before);
    object_attr_setlong(t, S("ready"), 1);
    textfield_settext(t, "heard");
    object_attr_setlong(t, S("underline"), 0);
    EXPECT_EQ(views_told(b), 1);
    EXPECT_EQ(heard_about(b, "boxnotify").back(), "underline");
    EXPECT_EQ(owner_heard(b), before + 1);
    object_free(t);
}

// The display attributes reach the views under their own names; the others
// are the field's own business.
TEST_F(TextField, DisplayAttributesAreAnnouncedToTheViews)
{
    t_jbox *b = box("abc");
    struct Case {
        const char *attr;
        const char *value;
        bool announced;
    } cases[] = {
        {"textcolor", "1 0 0 1", true},  {"textmargins", "2 2 2 2", true},
        {"noactivate", "1", true},       {"readonly", "1", true},
        {"wordwrap", "0", true},         {"useellipsis", "1", true},
        {"autoscroll", "1", true},       {"wantsreturn", "0", true},
        {"wantstab", "1", true},         {"underline", "1", true},
        {"editonclick", "0", false},     {"autofixwidth", "1", false},
        {"selectallonedit", "0", false}, {"emptytext", "hello", false},
        {"visible", "0", false},         {"dontsave", "1", false},
    };
    for (const Case &c : cases) {
        heard().clear();
        object_attr_setparse(b->b_textfield, S(c.attr), c.value);
        EXPECT_EQ(heard_about(b, "boxnotify"),
                  c.announced ? std::vector<std::string>{c.attr} : std::vector<std::string>{})
            << c.attr;
    }
    // The box's "textcolor" is its text field's.
    heard().clear();
    object_attr_setparse(b, S("textcolor"), "0 0 1 1");
    EXPECT_EQ(doubles(b->b_textfield, "textcolor", 4), (std::vector<double>{0, 0, 1, 1}));
    EXPECT_EQ(heard_about(b, "boxnotify").front(), "textcolor");
    EXPECT_TRUE(tyxtest::rows().empty());
}

// An owner outside any patcher has no views to tell: an announced attribute
// says so, one that is not announced needs no patcher.
TEST_F(TextField, AnOwnerWithoutAPatcherIsReported)
{
    auto *b = static_cast<t_jbox *>(counting_new(S("tf_loose"), 0, nullptr));
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(jbox_get_patcher(b), nullptr);
    console_takerows();
    object_attr_setlong(b->b_textfield, S("editonclick"), 0);
    textfield_settext(tf(b), "changed");
    EXPECT_TRUE(tyxtest::rows().empty());
    EXPECT_EQ(owner_heard(b), 1) << "the owner hears of its text all the same";
    object_attr_setlong(b->b_textfield, S("wordwrap"), 0);
    EXPECT_EQ(tyxtest::rows(),
              (std::vector<tyxtest::Row>{{tyxtest::ERROR, "textfield_notify: no patcher."}}));
    object_free(b);
}

// Measured in the box's real font: relations, not widths, since the fonts
// installed decide those.
TEST_F(TextField, MeasuresThroughTheBoxFont)
{
    t_jbox *shorter = box("print a");
    t_jbox *longer = box("print abcdefghijklmnopqrstuvwxyz");
    measure s = layout(shorter, 1000), l = layout(longer, 1000);
    EXPECT_GT(l.width, s.width);
    EXPECT_EQ(s.lines, 1);
    EXPECT_EQ(l.lines, 1);
    // Whole units inside the margins; the smallest size is one "M" and the
    // margins, which the width never falls below.
    EXPECT_EQ(s.width - 8, std::floor(s.width - 8));
    EXPECT_EQ(s.height - 6, std::floor(s.height - 6));
    // One "M" in whole units, and the margins.
    EXPECT_EQ(s.linewidth - 8, std::floor(s.linewidth - 8));
    EXPECT_EQ(s.lineheight - 6, std::floor(s.lineheight - 6));
    EXPECT_GT(s.linewidth, 8);
    EXPECT_EQ(s.height, s.lineheight);

    // Wrapped at a narrow width: more lines, taller.
    measure narrow = layout(longer, 60);
    EXPECT_GT(narrow.lines, 1);
    EXPECT_GT(narrow.height, l.height);
    // Without word wrap the width does not matter.
    object_attr_setlong(longer->b_textfield, S("wordwrap"), 0);
    EXPECT_EQ(layout(longer, 60).lines, 1);
    EXPECT_EQ(layout(longer, 60).width, l.width);

    // A bigger font: taller and wider.
    jbox_set_fontsize(shorter, 24);
    measure big = layout(shorter, 1000);
    EXPECT_GT(big.height, s.height);
    EXPECT_GT(big.width, s.width);
    EXPECT_GT(big.lineheight, s.lineheight);
}

// Boxes of one font and text share a measure, which holds only while the
// text would measure the same: another family behind the box's font name,
// or another text engine, measures again.
TEST_F(TextField, AMeasureIsTakenAgainOnlyWhileTheFontsStayAsTheyWere)
{
    if (!tyx::graphics::text::installed_families().contains("Liberation Mono"))
        GTEST_SKIP() << "no Liberation Mono installed";
    t_jbox *a = box("iiii"), *b = box("iiii");
    measure ma = layout(a, 1000), mb = layout(b, 1000);
    EXPECT_EQ(mb.width, ma.width);
    EXPECT_EQ(mb.linewidth, ma.linewidth);
    // "Arial" is not installed here: it comes out as the fallback family.
    juce::String was = tyx::graphics::text::fallback_family();
    jfont_set_juce_fallback_fontname("Liberation Mono");
    measure mono = layout(a, 1000);
    EXPECT_GT(mono.width, ma.width) << "a narrow text is wider in a fixed-width family";
    jfont_set_juce_fallback_fontname(was.toRawUTF8());
    EXPECT_EQ(layout(b, 1000).width, ma.width);

    // The engine switched, and switched back: each time anew.
    const int engine = jgraphics_getnativetextrendering();
    uint32_t before = tyx::graphics::text::text_generation();
    jgraphics_setnativetextrendering(engine ? 0 : 1);
    uint32_t switched = tyx::graphics::text::text_generation();
    EXPECT_NE(switched, before);
    jgraphics_setnativetextrendering(engine);
    EXPECT_NE(tyx::graphics::text::text_generation(), switched);
}

// While an editor is open, a text ending in a new line measures its empty
// last line too.
TEST_F(TextField, WhileEditingATrailingNewLineCountsAsALine)
{
    t_jbox *abc = box("abc");
    measure one = layout(abc, 1000);
    for (const char *text : {"abc\n", "abc\r"}) {
        textfield_settext(tf(abc), text);
        textfield_seteditview(tf(abc), &view->ob);
        EXPECT_EQ(object_attr_getlong(abc->b_textfield, S("isediting")), 1);
        EXPECT_EQ(object_attr_getobj(abc->b_textfield, S("editview")), &view->ob);
        measure editing = layout(abc, 1000);
        EXPECT_EQ(editing.lines, 2) << text;
        EXPECT_GT(editing.height, one.height) << text;
        textfield_seteditview(tf(abc), nullptr);
        EXPECT_EQ(object_attr_getlong(abc->b_textfield, S("isediting")), 0);
    }
}

// A count no width gives (a text broken into more lines than asked) keeps
// the box's width but never leaves it narrower than its text, as a count
// already met does: a box read without its count, and written with the
// count it has, reads back as it was.
TEST_F(TextField, ACountNoWidthGivesStillLeavesTheBoxAsWideAsItsText)
{
    for (const char *text : {";\ra", "abcdef\rx", "x\rabcdefgh\ry"}) {
        t_jbox *b = box("abc", 20);
        jbox_settext(b, text);
        jbox_reline(b, S("patching_rect"), 1);
        t_rect r = b->b_patching_rect;
        measure m = layout(b, r.width);
        EXPECT_GT(m.lines, 1) << text;
        EXPECT_GE(r.width, m.width) << text;
        jbox_reline(b, S("patching_rect"), m.lines);
        EXPECT_EQ(b->b_patching_rect.width, r.width) << text;
        EXPECT_EQ(b->b_patching_rect.height, r.height) << text;
        object_free(b);
    }
}

// A context over an image, for the layout and the painting.
class TextFieldDrawing : public TextField {
protected:
    void SetUp() override
    {
        TextField::SetUp();
        surface = jgraphics_image_surface_create(JGRAPHICS_FORMAT_ARGB32, 300, 60);
        g = jgraphics_create(surface);
        jgraphics_set_source_rgba(g, 1, 1, 1, 1);
        jgraphics_paint(g);
    }
    void TearDown() override
    {
        jgraphics_destroy(g);
        jgraphics_surface_destroy(surface);
        TextField::TearDown();
    }
    t_atom_long lines_in(t_jbox *b)
    {
        t_jtextlayout *l = nullptr;
        EXPECT_EQ(textfield_layout_in(tf(b), g, &view->ob, &l), 0);
        t_atom_long n = 0;
        jtextlayout_measure(l, 0, -1, 0, nullptr, nullptr, &n);
        jtextlayout_destroy(l);
        return n;
    }
    // The pixels painted other than white, and whether all were grey.
    std::pair<int, bool> painted()
    {
        int n = 0;
        bool grey = true;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 300; ++x) {
                t_jrgba c;
                jgraphics_image_surface_get_pixel(surface, x, y, &c);
                if (c.red < 0.99 || c.green < 0.99 || c.blue < 0.99) {
                    ++n;
                    grey = grey && std::abs(c.red - c.green) < 0.02 &&
                           std::abs(c.green - c.blue) < 0.02 && c.red > 0.4;
                }
            }
        return {n, grey};
    }
    t_jsurface *surface = nullptr;
    t_jgraphics *g = nullptr;
};

TEST_F(TextFieldDrawing, LayoutFollowsTheWrapFlags)
{
    const char *text = "a text far too long to stand on one line of so narrow a box";
    struct Case {
        char wordwrap, useellipsis;
        bool oneline;
    } cases[] = {{1, 0, false}, {0, 0, true}, {1, 1, true}, {0, 1, true}};
    t_jbox *b = box(text, 80, "@linecount 0");
    for (const Case &c : cases) {
        object_attr_setlong(b->b_textfield, S("wordwrap"), c.wordwrap);
        object_attr_setlong(b->b_textfield, S("useellipsis"), c.useellipsis);
        t_atom_long n = lines_in(b);
        if (c.oneline)
            EXPECT_EQ(n, 1) << int(c.wordwrap) << int(c.useellipsis);
        else
            EXPECT_GT(n, 1);
    }
    // An empty field lays out its empty text.
    t_jbox *empty = box("", 200, "");
    object_attr_setsym(empty->b_textfield, S("emptytext"), S("type here"));
    t_jtextlayout *l = nullptr;
    ASSERT_EQ(textfield_layout_in(tf(empty), g, &view->ob, &l), 0);
    EXPECT_EQ(jtextlayout_getnumchars(l), 9);
    jtextlayout_destroy(l);
    EXPECT_EQ(textfield_layout_in(tf(empty), g, &view->ob, nullptr), -1);
}

// The view's context is the patcher view's; without one there is no layout
// and nothing is painted.
TEST_F(TextFieldDrawing, AViewWithoutAContextGetsNoLayout)
{
    t_jbox *b = box("abc");
    t_jtextlayout *l = reinterpret_cast<t_jtextlayout *>(&view->ob);
    EXPECT_EQ(static_cast<t_max_err>(reinterpret_cast<intptr_t>(
                  object_method(b->b_textfield, S("newtextlayout"), &view->ob, &l))),
              -1);
    EXPECT_EQ(l, nullptr);
    object_method(b->b_textfield, S("paint"), &view->ob);
    EXPECT_EQ(painted().first, 0);

    tyx::patcher::set_view_jgraphics(view_graphics);
    view->graphics = g;
    ASSERT_EQ(textfield_newtextlayout(tf(b), &view->ob, &l), 0);
    EXPECT_EQ(jtextlayout_getnumchars(l), 3);
    jtextlayout_destroy(l);
    view->graphics = nullptr;
}

TEST_F(TextFieldDrawing, PaintsInItsColourOrTheEmptyTextInGrey)
{
    tyx::patcher::set_view_jgraphics(view_graphics);
    view->graphics = g;
    t_jbox *b = box("Hello");
    // Not in the view that is editing it.
    textfield_seteditview(tf(b), &view->ob);
    textfield_paint(tf(b), &view->ob);
    EXPECT_EQ(painted().first, 0);
    textfield_seteditview(tf(b), nullptr);
    textfield_paint(tf(b), &view->ob);
    EXPECT_GT(painted().first, 0);

    struct Case {
        const char *emptytext;
        bool shows;
    } cases[] = {{"", false}, {"type here", true}};
    for (const Case &c : cases) {
        jgraphics_set_source_rgba(g, 1, 1, 1, 1);
        jgraphics_paint(g);
        t_jbox *empty = box("");
        object_attr_setsym(empty->b_textfield, S("emptytext"), S(c.emptytext));
        object_attr_setparse(empty->b_textfield, S("textcolor"), "1 0 0 1");
        textfield_paint(tf(empty), &view->ob);
        auto [count, allgrey] = painted();
        EXPECT_EQ(count > 0, c.shows) << c.emptytext;
        EXPECT_TRUE(allgrey) << "the empty text is grey, not the text colour";
    }
    // In the text colour once there is text.
    jgraphics_set_source_rgba(g, 1, 1, 1, 1);
    jgraphics_paint(g);
    object_attr_setparse(b->b_textfield, S("textcolor"), "1 0 0 1");
    textfield_paint(tf(b), &view->ob);
    EXPECT_FALSE(painted().second);
    view->graphics = nullptr;
}

} // namespace
