// The quick-reference and object-list popups through a scripted menu
// presenter: the entries they list (a message the inlet refuses disabled,
// the ids of classes by category), and the boxes a choice makes above the
// clicked box, connected to it and opened for editing where arguments are
// wanted. The boxes of classes outside the system come out as placeholders.
#include <functional>
#include <string>
#include <vector>

#include "graphics/menus/popupmenu_internal.h"
#include "kernel/objects/categories_internal.h"
#include "patcher/jbox_internal.h"
#include "patcher/jpatcher_internal.h"
#include "tyx/attr.h"
#include "tyx/inout.h"
#include "tyx/proxy.h"
#include "tyx/jbox.h"
#include "tyx/jpatchline.h"
#include "view/box/boxcomponent.h"
#include "view/box/textfieldcomponent.h"
#include "view/popups/popups.h"
#include "view_fixture.h"

using namespace viewtest;

namespace {

// A box with a text field standing in for the message box, and an object
// that takes "pair" with two numbers and "solo", has the attribute "level"
// and a right inlet for numbers only.
struct textbox {
    t_jbox b;
};
void *textbox_new(symbol *s, t_atom_long argc, atom *argv)
{
    auto *x = static_cast<textbox *>(object_alloc(class_findbyname(S("box"), s)));
    if (!x || jbox_new(&x->b, boxflag_textfield, argc, argv) != 0) {
        object_free(x);
        return nullptr;
    }
    // Its own object, with one outlet for the cord to the clicked box.
    x->b.b_object = &x->b.b_ob;
    outlet_new(x, nullptr);
    jbox_ready(&x->b);
    return x;
}
void textbox_free(textbox *x) { jbox_free(&x->b); }

struct target {
    object ob;
    double level;
};
void *target_new(symbol *, t_atom_long, atom *)
{
    auto *x = static_cast<target *>(object_alloc(class_findbyname(S("box"), S("viewtest_target"))));
    if (!x)
        return nullptr;
    x->level = 0.5;
    // The right inlet takes numbers only.
    intin(x, 1);
    return x;
}
void target_in1(target *, t_atom_long) {}
void target_pair(target *, t_atom_long, t_atom_long) {}
void target_solo(target *) {}

void classes()
{
    static tyxtest::PerStart<bool> made;
    made.get([] {
        if (!class_findbyname(S("box"), S("message"))) {
            mclass *c = class_new("message", TYX_METHOD(textbox_new), TYX_METHOD(textbox_free),
                                  sizeof(textbox), nullptr, A_GIMME, 0);
            c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
            jbox_initclass(c, boxflag_textfield);
            class_register(S("box"), c);
        }
        mclass *t = class_new("viewtest_target", TYX_METHOD(target_new), nullptr, sizeof(target),
                              nullptr, A_GIMME, 0);
        class_addmethod(t, TYX_METHOD(target_in1), "in1", A_LONG, 0);
        class_addmethod(t, TYX_METHOD(target_pair), "pair", A_LONG, A_LONG, 0);
        class_addmethod(t, TYX_METHOD(target_solo), "solo", 0);
        class_addattr(t, attr_offset_new("level", S("float64"), 0, nullptr, nullptr,
                                         offsetof(target, level)));
        class_register(S("box"), t);
        return true;
    });
}

// A stand-in for the view the menus are shown against: it converts a
// canvas point as the menus' layer calls it (by value) and logs what it is
// sent. (The patcher view's own conversion takes its point by pointer.)
struct standin {
    object ob;
};
std::vector<std::string> &sent()
{
    static std::vector<std::string> log;
    return log;
}
void standin_canvastoscreen(standin *, double, double, t_atom_long *sx, t_atom_long *sy)
{
    *sx = 10;
    *sy = 10;
}
void standin_insertboxtext(standin *, object *, const char *text)
{
    sent().push_back(std::string("insertboxtext ") + text);
}
void standin_typed(standin *, symbol *s, t_atom_long argc, atom *argv)
{
    std::string line = s->s_name;
    for (t_atom_long i = 0; i < argc; ++i)
        if (argv[i].a_type == A_LONG) {
            // Appended, not added to a literal (GCC 12's overlap warning).
            line += ' ';
            line += std::to_string(argv[i].a_w.w_long);
        }
    sent().push_back(line);
}
object *make_standin()
{
    static tyxtest::PerStart<mclass *> once;
    mclass *c = once.get([] {
        mclass *k =
            class_new("viewtest_standinview", nullptr, nullptr, sizeof(standin), nullptr, 0);
        class_addmethod(k, TYX_METHOD(standin_canvastoscreen), "canvastoscreen", A_CANT, 0);
        class_addmethod(k, TYX_METHOD(standin_insertboxtext), "insertboxtext", A_CANT, 0);
        for (const char *m :
             {"begineditbox", "seteditboxcaretposition", "seteditboxhighlightedregion"})
            class_addmethod(k, TYX_METHOD(standin_typed), m, A_GIMME, 0);
        class_register(S("nobox"), k);
        return k;
    });
    return static_cast<object *>(object_alloc(c));
}

struct Item {
    std::string text;
    int id;
    bool enabled;
};
void collect(const juce::PopupMenu &m, std::vector<Item> &out)
{
    for (juce::PopupMenu::MenuItemIterator it(m, true); it.next();) {
        const auto &i = it.getItem();
        if (!i.subMenu)
            out.push_back({i.text.toStdString(), i.itemID, i.isEnabled});
    }
}

// What the scripted presenter saw, and the id it chooses.
struct Script {
    std::vector<Item> items;
    std::function<int(const std::vector<Item> &)> choose;
    int shown = 0;
};
Script &script()
{
    static Script s;
    return s;
}
int scripted(t_jpopupmenu *menu, const juce::PopupMenu::Options &)
{
    Script &s = script();
    s.shown++;
    s.items.clear();
    collect(*menu, s.items);
    return s.choose ? s.choose(s.items) : 0;
}
int id_of(const std::vector<Item> &items, const std::string &text)
{
    for (const Item &i : items)
        if (i.text == text)
            return i.id;
    return 0;
}

class Popups : public Views {
protected:
    void SetUp() override
    {
        Views::SetUp();
        classes();
        script() = Script{};
        was = tyx::graphics::popupmenu_setpresenter(scripted);
        p = patcher("@rect 0 0 400 300 @locked 1");
        b = box(p, "@tyxclass newobj @text viewtest_target @patching_rect 100 100 80 22");
        ASSERT_NE(b, nullptr);
        v = view(p, "viewtest_holder");
        component(v)->setSize(400, 300);
        sent().clear();
        shown = make_standin();
    }
    void TearDown() override
    {
        object_free(shown);
        tyx::graphics::popupmenu_setpresenter(was);
        Views::TearDown();
    }
    object *made_box()
    {
        for (object *x = jpatcher_get_firstobject(reinterpret_cast<object *>(p)); x;
             x = jbox_get_nextobject(reinterpret_cast<t_jbox *>(x)))
            if (x != b)
                return x;
        return nullptr;
    }
    juce::TextEditor *editor(object *box)
    {
        tyx::view::BoxComponent *c = component(v)->boxComponentFromBox(box);
        return c && c->isEditing() ? c->getTextfieldComponent()->getTextEditor() : nullptr;
    }
    // The one cord of the patcher: from the box's outlet 0 to the inlet.
    bool connected(object *from, t_atom_long inlet)
    {
        object *line = jpatcher_get_firstline(reinterpret_cast<object *>(p));
        return line && jpatchline_get_box1(line) == from && jpatchline_get_outletnum(line) == 0 &&
               jpatchline_get_box2(line) == b && jpatchline_get_inletnum(line) == inlet;
    }
    t_jpatcher *p = nullptr;
    object *b = nullptr, *v = nullptr, *shown = nullptr;
    tyx::graphics::menu_presenter was = nullptr;
};

TEST_F(Popups, BangMakesAButton30UnitsAboveConnectedAndNotEdited)
{
    object *made = jbox_quickref_makeobject(b, v, 0, S("bang"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(object_attr_getsym(made, S("realclass")), S("button")) << "a placeholder";
    t_rect r = {0, 0, 0, 0};
    jbox_get_patching_rect(reinterpret_cast<t_jbox *>(made), &r);
    EXPECT_DOUBLE_EQ(r.x, 100);
    EXPECT_DOUBLE_EQ(r.y, 70);
    EXPECT_TRUE(connected(made, 0));
    EXPECT_EQ(object_attr_getobj(v, S("editbox")), nullptr);
}

TEST_F(Popups, AMessageWithTwoArgumentsIsEditedWithItsPlaceholdersSelected)
{
    object *made = jbox_quickref_makeobject(b, v, 0, S("pair"));
    ASSERT_NE(made, nullptr);
    juce::TextEditor *e = editor(made);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->getText(), "pair $1 $2");
    EXPECT_EQ(e->getHighlightedRegion(), juce::Range<int>(5, 10));
    EXPECT_TRUE(connected(made, 0));
}

TEST_F(Popups, AnAttributeValueGoesInAsTextWithTheCaretAtTheEnd)
{
    object *made = jbox_quickref_makeobject(b, v, 0, S("level"));
    ASSERT_NE(made, nullptr);
    juce::TextEditor *e = editor(made);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->getText(), "level 0.5");
    EXPECT_EQ(e->getCaretPosition(), 9);
    EXPECT_TRUE(e->getHighlightedRegion().isEmpty());
}

// A value that looks like attributes stays the message's text.
TEST_F(Popups, AQuoteOrAnAtInAnAttributeValueStaysInsideTheText)
{
    atom a;
    atom_setsym(&a, S("x\" @patching_rect 0 0 9 9 @text \"y"));
    object_attr_setvalueof(b, S("varname"), 1, &a);
    object *made = jbox_quickref_makeobject(b, v, 0, S("varname"));
    ASSERT_NE(made, nullptr);
    juce::TextEditor *e = editor(made);
    ASSERT_NE(e, nullptr);
    EXPECT_NE(e->getText().toStdString().find("@patching_rect 0 0 9 9 @text"), std::string::npos)
        << e->getText();
    t_rect r = {0, 0, 0, 0};
    jbox_get_patching_rect(reinterpret_cast<t_jbox *>(made), &r);
    EXPECT_NE(r.width, 9);
}

TEST_F(Popups, AMessageTheInletRefusesIsListedButDisabled)
{
    jbox_quickref_show(b, shown, 0, 1);
    ASSERT_EQ(script().shown, 1);
    bool seen = false;
    for (const Item &i : script().items)
        if (i.text.find("pair [int, int]") != std::string::npos) {
            seen = true;
            EXPECT_FALSE(i.enabled) << "the right inlet takes no \"pair\"";
        }
    EXPECT_TRUE(seen);
}

// A box that is its own object lists its own attributes under the plain
// headers.
TEST_F(Popups, ABoxOfItsOwnListsItsAttributesUnderThePlainHeaders)
{
    object *own = box(p, "@tyxclass message @text hi @patching_rect 20 200 60 22");
    ASSERT_NE(own, nullptr);
    jbox_quickref_show(own, shown, 0, 0);
    ASSERT_EQ(script().shown, 1);
    bool boxheaders = false, attributes = false;
    for (const Item &i : script().items) {
        boxheaders |= i.text.rfind("Box ", 0) == 0;
        attributes |= i.text == "Attributes:";
    }
    EXPECT_FALSE(boxheaders);
    EXPECT_TRUE(attributes);
}

TEST_F(Popups, ChoosingAnEntryMakesItsBoxAndOpensItsPlaceholders)
{
    script().choose = [](const std::vector<Item> &items) {
        for (const Item &i : items)
            if (i.text.find("pair [int, int]") != std::string::npos)
                return i.id;
        return 0;
    };
    jbox_quickref_show(b, shown, 0, 0);
    object *made = made_box();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(connected(made, 0));
    EXPECT_EQ(sent(), (std::vector<std::string>{"begineditbox", "seteditboxcaretposition 10",
                                                "seteditboxhighlightedregion 5 10"}));
}

// Ids leave room for 199 classes a category: the third class of the second
// category is 203, and a category with more lists 199 of them.
TEST_F(Popups, ObjectListIdsLeaveRoomFor199ClassesACategory)
{
    for (int i = 0; i < 205; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "aaa_many_%03d", i);
        finder_symaddclass(nullptr, S("aaa_many"), S(name), nullptr);
    }
    for (const char *c : {"aab_one", "aab_two", "aab_three"})
        finder_symaddclass(nullptr, S("aab_next"), S(c), nullptr);
    script().choose = [](const std::vector<Item> &items) { return id_of(items, "aab_two"); };
    jbox_objectlist_show(b, shown);
    ASSERT_EQ(script().shown, 1);
    std::vector<Item> &items = script().items;
    int many = 0;
    for (const Item &i : items)
        if (i.text.rfind("aaa_many_", 0) == 0) {
            ++many;
            EXPECT_LT(i.id, 200);
        }
    EXPECT_EQ(many, 199);
    t_atom_long n = 0;
    symbol **cats = nullptr;
    finder_getcategories(&n, &cats);
    ASSERT_GE(n, 2);
    EXPECT_EQ(cats[0], S("aaa_many")) << "categories sorted by name";
    EXPECT_EQ(cats[1], S("aab_next"));
    sysmem_freeptr(cats);
    // Sorted by name: one, three, two.
    EXPECT_EQ(id_of(items, "aab_two"), 203);
}

TEST_F(Popups, TheChosenClassGoesIntoTheEditedBox)
{
    finder_symaddclass(nullptr, S("aaa_first"), S("metro"), nullptr);
    script().choose = [](const std::vector<Item> &items) { return id_of(items, "metro"); };
    jbox_objectlist_show(b, shown);
    EXPECT_EQ(sent(), std::vector<std::string>{"insertboxtext metro"});
}

} // namespace
