// Editing a box's text in place, in a view without a window: the editor
// opened by the box's piece with the key that began it, Return and Tab as
// the text field wants them, the text reaching the box as typed and the
// box remade only when the edit changed it.
#include <string>

#include "patcher/jbox_internal.h"
#include "patcher/jpatcher_internal.h"
#include "tyx/jbox.h"
#include "view/box/boxcomponent.h"
#include "view/box/textfieldcomponent.h"
#include "view/textfield_internal.h"
#include "view_fixture.h"

using namespace viewtest;
using tyx::view::BoxComponent;

namespace {

class BoxEdit : public Views {
protected:
    void SetUp() override
    {
        Views::SetUp();
        p = patcher("@rect 0 0 400 300");
        b = box(p, "@tyxclass newobj @text \"print a\" @patching_rect 20 20 80 22");
        ASSERT_NE(b, nullptr);
        v = view(p, "viewtest_holder");
        component(v)->setSize(400, 300);
        c = component(v)->boxComponentFromBox(b);
        ASSERT_NE(c, nullptr);
        id = jbox_get_id(reinterpret_cast<t_jbox *>(b));
    }
    // The box of the test's id: an edit may make it anew.
    void again()
    {
        b = reinterpret_cast<object *>(jpatcher_getboxfromid(p, id));
        ASSERT_NE(b, nullptr);
        c = component(v)->boxComponentFromBox(b);
        ASSERT_NE(c, nullptr);
    }
    t_textfield *field()
    {
        return reinterpret_cast<t_textfield *>(jbox_get_textfield(reinterpret_cast<t_jbox *>(b)));
    }
    std::string boxtext() { return field()->text; }
    juce::TextEditor *editor() { return c->getTextfieldComponent()->getTextEditor(); }
    // The editor tells its listeners of a change through the message loop.
    static void pump() { juce::MessageManager::getInstance()->runDispatchLoopUntil(20); }
    void press(int code, juce::ModifierKeys mods = {}, juce::juce_wchar ch = 0)
    {
        ASSERT_TRUE(c->isEditing());
        editor()->keyPressed(juce::KeyPress(code, mods, ch));
    }
    t_jpatcher *p = nullptr;
    object *b = nullptr, *v = nullptr;
    BoxComponent *c = nullptr;
    symbol *id = nullptr;
};

// A typed letter that begins the edit replaces the whole text; Return ends
// the edit and the box is made anew from its text.
TEST_F(BoxEdit, TheKeyThatBeginsTheEditReplacesTheTextAndReturnEndsIt)
{
    juce::KeyPress x('x', {}, 'x');
    ASSERT_TRUE(c->beginEdit(&x));
    EXPECT_EQ(textfield_editview(field()), v) << "the text field knows its editing view";
    EXPECT_EQ(editor()->getText(), "x");
    pump();
    EXPECT_EQ(boxtext(), "x") << "the box hears the text as it is typed";
    c->insertText("print b");
    pump();
    press(juce::KeyPress::returnKey);
    again();
    EXPECT_FALSE(c->isEditing());
    EXPECT_EQ(textfield_editview(field()), nullptr);
    EXPECT_EQ(boxtext(), "print b");
    object *held = jbox_get_object(reinterpret_cast<t_jbox *>(b));
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(object_classname(held), S("print"));
}

TEST_F(BoxEdit, AnEditThatChangedNothingLeavesTheBoxAsItWas)
{
    object *held = jbox_get_object(reinterpret_cast<t_jbox *>(b));
    ASSERT_TRUE(c->beginEdit(nullptr));
    EXPECT_EQ(editor()->getText(), "print a");
    press(juce::KeyPress::returnKey);
    EXPECT_FALSE(c->isEditing());
    EXPECT_EQ(jbox_get_object(reinterpret_cast<t_jbox *>(b)), held) << "not made anew";
}

// Return ends the edit unless the text field wants it, shift turning that
// round; Tab ends it unless the text field wants it.
TEST_F(BoxEdit, ReturnAndTabEndTheEditAsTheTextFieldWants)
{
    struct row {
        bool wantsreturn, wantstab;
        int key;
        bool shift;
        bool ends;
    } rows[] = {
        {false, false, juce::KeyPress::returnKey, false, true},
        {false, false, juce::KeyPress::returnKey, true, false},
        {true, false, juce::KeyPress::returnKey, false, false},
        {true, false, juce::KeyPress::returnKey, true, true},
        {false, false, juce::KeyPress::tabKey, false, true},
        {false, true, juce::KeyPress::tabKey, false, false},
    };
    for (const row &r : rows) {
        field()->wantsreturn = r.wantsreturn;
        field()->wantstab = r.wantstab;
        ASSERT_TRUE(c->beginEdit(nullptr));
        c->setTextCaretPosition(7);
        press(r.key, r.shift ? juce::ModifierKeys::shiftModifier : juce::ModifierKeys());
        again();
        EXPECT_EQ(c->isEditing(), !r.ends) << r.key << " shift " << r.shift;
        if (c->isEditing()) {
            EXPECT_EQ(editor()->getText(),
                      r.key == juce::KeyPress::tabKey ? "print a\t" : "print a\n");
            c->insertText("print a");
            pump();
            c->endEdit();
        }
        again();
    }
}

} // namespace
