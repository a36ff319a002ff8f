// Box class set-up: which attributes and messages a flag word gives a class,
// and the attributes' access flags, defaults and limits.
#include "patcher/patcher_fixture.h"

#include <cstddef>

using namespace patchertest;

namespace {

bool has_attr(mclass *c, const char *name) { return class_attr_get(c, S(name)) != nullptr; }

bool has_method(mclass *c, const char *name) { return class_mess(c, S(name)) != nullptr; }

// object_method returns a pointer type, so the flag word comes back inside a pointer and is taken
// out through intptr_t. The attribute must exist, as the lookup is not checked.
t_atom_long flags_of(mclass *c, const char *name)
{
    return static_cast<t_atom_long>(
        reinterpret_cast<intptr_t>(object_method(class_attr_get(c, S(name)), S("getflags"))));
}

// Joins the values with spaces, symbols as they are and numbers in %g form, so 10 prints as "10".
// A missing meta attribute gives an empty string, which the tests use to show that it is not set.
std::string meta_text(mclass *c, const char *attr, const char *meta)
{
    t_atom_long n = 0;
    atom *av = nullptr;
    std::string out;
    if (class_attr_attr_getvalueof(c, S(attr), S(meta), &n, &av) == 0)
        for (t_atom_long i = 0; i < n; ++i) {
            if (i)
                out += ' ';
            char buf[64];
            if (av[i].a_type == A_SYM)
                out += atom_getsym(av + i)->s_name;
            else {
                std::snprintf(buf, sizeof buf, "%g", static_cast<double>(atom_getfloat(av + i)));
                out += buf;
            }
        }
    // The value array belongs to the caller, so it is freed here whenever one was handed over,
    // even if the call reported an error.
    if (av)
        sysmem_freeptr(av);
    return out;
}

} // namespace

class BoxClass : public PatcherTest {};

TEST_F(BoxClass, TheFlagWordChoosesFontColourAndTextParts)
{
    // The text field flag brings the font attributes with it, though the font flag is not set,
    // while "color" depends on its own flag alone. The last row shows that two flags add up.
    struct Case {
        const char *name;
        t_atom_long flags;
        bool fonts, color, textmessages, bfixwidth;
    } cases[] = {
        {"bc_plain", 0, false, false, false, false},
        {"bc_fontattr", boxflag_fontattr, true, false, false, false},
        {"bc_textfield", boxflag_textfield, true, false, true, false},
        {"bc_color", boxflag_color, false, true, false, false},
        {"bc_fixwidth", boxflag_fixwidth, false, false, false, true},
        {"bc_textfixwidth", boxflag_textfield | boxflag_fixwidth, true, false, true, true},
    };
    for (const Case &k : cases) {
        mclass *c = box_class(k.name, k.flags);
        for (const char *font : {"fontname", "fontface", "fontsize", "textcolor"})
            EXPECT_EQ(has_attr(c, font), k.fonts) << k.name << " " << font;
        EXPECT_EQ(has_attr(c, "color"), k.color) << k.name;
        for (const char *m : {"reline", "settext", "bfont", "fontchanged", "measuretext"})
            EXPECT_EQ(has_method(c, m), k.textmessages) << k.name << " " << m;
        EXPECT_EQ(has_method(c, "bfixwidth"), k.bfixwidth) << k.name;
        // These are present whatever the flag word says, even when it is 0.
        for (const char *always : {"patching_rect", "varname", "id", "numinlets", "outlettype",
                                   "presentation", "annotation"})
            EXPECT_TRUE(has_attr(c, always)) << k.name << " " << always;
        for (const char *m : {"message", "understands", "boxdump", "notify", "bringtofront"})
            EXPECT_TRUE(has_method(c, m)) << k.name << " " << m;
        EXPECT_TRUE(class_is_ui(c)) << k.name;
        // The class has to record where b_obex lies within t_jbox; the check ties the recorded
        // offset to the struct's real layout.
        EXPECT_EQ(c->c_obexoffset, static_cast<int32_t>(offsetof(t_jbox, b_obex)));
    }
}

// A class whose boxes ignore clicks cannot have them take clicks, and shows
// no annotation.
TEST_F(BoxClass, IgnoreClickClassesFixTheAttribute)
{
    mclass *plain = box_class("bc_plain", 0);
    // The mask covers several bits at once. The plain class must have none of them set, and the
    // class that ignores clicks must have them all.
    EXPECT_EQ(flags_of(plain, "ignoreclick") & 0x302, 0);
    EXPECT_EQ(meta_text(plain, "ignoreclick", "default"), "0");
    EXPECT_EQ(meta_text(plain, "ignoreclick", "invisible"), "");
    EXPECT_EQ(meta_text(plain, "annotation", "disabled"), "");

    mclass *deaf = box_class("bc_ignoreclick", boxflag_ignoreclick);
    EXPECT_EQ(flags_of(deaf, "ignoreclick") & 0x302, 0x302);
    EXPECT_EQ(meta_text(deaf, "ignoreclick", "default"), "1");
    EXPECT_EQ(meta_text(deaf, "ignoreclick", "invisible"), "1");
    EXPECT_EQ(meta_text(deaf, "annotation", "disabled"), "1");
}

// Every standard attribute is marked as the box's; the four private ones
// carry the mark on their "jboxattr" instead of on themselves.
TEST_F(BoxClass, StandardAttributesCarryTheBoxMark)
{
    mclass *c = box_class("bc_textfixwidth", boxflag_textfield | boxflag_fixwidth);
    // The flags column holds the low 16 bits only. The box mark lies above them: "patching_rect"
    // has 0 there and still carries the mark. That is why the loop tests the two apart.
    struct Case {
        const char *name;
        t_atom_long flags;
        bool markonself;
    } cases[] = {
        {"rect", 0x101, true},
        {"patching_rect", 0, true},
        {"tyxclass", 0x302, true},
        {"mousedragdelta", 0x300, true},
        {"opaque", 0x300, false},
        {"editactive", 0x300, false},
        {"useimagebuffer", 0x300, false},
        {"prototypename", 0x300, false},
    };
    for (const Case &k : cases) {
        t_atom_long f = flags_of(c, k.name);
        EXPECT_EQ(f & 0xFFFF, k.flags) << k.name;
        EXPECT_EQ((f & ATTR_FLAG_BOXAPPLIED) != 0, k.markonself) << k.name;
        // This holds for every row, whether or not the mark is on the attribute itself, so
        // "jboxattr" is the test that finds them all.
        EXPECT_EQ(meta_text(c, k.name, "jboxattr"), "1") << k.name;
    }
    EXPECT_EQ(meta_text(c, "patching_size", "min"), "10 10");
    EXPECT_EQ(meta_text(c, "patching_size", "alias"), "patching_rect");
    EXPECT_EQ(meta_text(c, "varname", "filterval"), ".:");
    EXPECT_EQ(meta_text(c, "presentation_rect", "default"), "0 0 0 0");
    EXPECT_EQ(meta_text(c, "fontsize", "paint"), "1");
}

// "rect", "position" and "size" are only set: presentation first, then the
// patching rectangle. A font size below 4 becomes 4.
TEST_F(BoxClass, SetOnlyAttributesSetBothRectanglesAndFontSizesHaveAFloor)
{
    box_class("bc_fontattr", boxflag_fontattr);
    t_jpatcher *p = empty_patcher();
    t_jbox *b = box_from(p, "@tyxclass bc_fontattr @patching_rect 10 10 50 20");
    ASSERT_NE(b, nullptr);
    // One text of four values reaches both rectangles, though the box was made with a patching
    // rectangle only.
    object_attr_setparse(b, S("rect"), "5 6 70 30");
    EXPECT_EQ(rect_of(b, "patching_rect"), (std::vector<double>{5, 6, 70, 30}));
    EXPECT_EQ(rect_of(b, "presentation_rect"), (std::vector<double>{5, 6, 70, 30}));
    // The two halves are set by separate attributes: 5 6 becomes 1 2 and 70 30 becomes 40 25, in
    // both rectangles.
    object_attr_setparse(b, S("position"), "1 2");
    object_attr_setparse(b, S("size"), "40 25");
    EXPECT_EQ(rect_of(b, "patching_rect"), (std::vector<double>{1, 2, 40, 25}));
    EXPECT_EQ(rect_of(b, "presentation_rect"), (std::vector<double>{1, 2, 40, 25}));

    // The field is read directly, to see what the setter stored: 2 is raised to 4, while 200
    // passes unchanged.
    object_attr_setfloat(b, S("fontsize"), 2);
    EXPECT_EQ(b->b_fontsize, 4);
    object_attr_setfloat(b, S("fontsize"), 200);
    EXPECT_EQ(b->b_fontsize, 200) << "no upper limit";
    // The patcher was made in this test and is freed at the end; its box b must not be used after
    // this.
    object_free(p);
}
