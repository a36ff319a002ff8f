// What a box with a text field hears of the input in its piece: its key
// filter before the editor takes a key (swallowing it or changing it), the
// caret's index, character and word of a press in the editor, and every
// move of its piece on screen.
#include <string>
#include <vector>

#include "patcher/jbox_internal.h"
#include "tyx/jbox.h"
#include "view/box/boxcomponent.h"
#include "view/box/textfieldcomponent.h"
#include "view_fixture.h"

using namespace viewtest;
using tyx::view::BoxComponent;

namespace {

// The t_jbox has to stay the first member, since the same pointer is used both as the box object
// and as a texty.
struct texty {
    t_jbox b;
};
std::vector<std::string> &heard()
{
    static std::vector<std::string> h;
    return h;
}
void *texty_new(symbol *s, t_atom_long argc, atom *argv)
{
    auto *x = static_cast<texty *>(object_alloc(class_findbyname(S("box"), s)));
    // The text field flag is given here for the box and again to jbox_initclass for the class;
    // keep the two in step.
    if (!x || jbox_new(&x->b, boxflag_textfield, argc, argv) != 0) {
        object_free(x);
        return nullptr;
    }
    jbox_ready(&x->b);
    return x;
}
void texty_free(texty *x) { jbox_free(&x->b); }
// 'q' is swallowed, 'a' typed as 'b'; the rest goes through.
void *texty_keyfilter(texty *, object *, t_atom_long *code, t_atom_long *, t_atom_long *ch)
{
    // Null tells the caller to drop the key, so nothing is inserted for it.
    if (*ch == 'q')
        return nullptr;
    if (*ch == 'a') {
        *ch = 'b';
        *code = 'b';
    }
    // Any non-null pointer lets the key through, with whatever code and character were written
    // back through the arguments.
    return reinterpret_cast<void *>(1);
}
void texty_mousedownonchar(texty *, t_atom_long index, t_atom_long ch, const char *word)
{
    // The cast makes the character print as a letter, not as a number: index 5, 'e' and "hello"
    // give "5 e hello".
    heard().push_back(std::to_string(index) + " " + static_cast<char>(ch) + " " + word);
}
void texty_moved(texty *, object *) { heard().push_back("moved"); }

void texty_class()
{
    static tyxtest::PerStart<bool> made;
    made.get([] {
        mclass *c = class_new("viewtest_texty", TYX_METHOD(texty_new), TYX_METHOD(texty_free),
                              sizeof(texty), nullptr, A_GIMME, 0);
        c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
        jbox_initclass(c, boxflag_textfield);
        // A_CANT methods get no argument type checking, so each handler's parameters must match by
        // hand what the sender passes.
        class_addmethod(c, TYX_METHOD(texty_keyfilter), "keyfilter", A_CANT, 0);
        class_addmethod(c, TYX_METHOD(texty_mousedownonchar), "mousedownonchar", A_CANT, 0);
        class_addmethod(c, TYX_METHOD(texty_moved), "boxscreenrectchanged", A_CANT, 0);
        class_register(S("box"), c);
        return true;
    });
}

class BoxInput : public Views {
protected:
    void SetUp() override
    {
        Views::SetUp();
        texty_class();
        // The list is static and outlives the fixture, so entries from an earlier test would
        // otherwise remain.
        heard().clear();
        p = patcher("@rect 0 0 400 300");
        b = box(p, "@tyxclass viewtest_texty @patching_rect 20 20 160 22");
        ASSERT_NE(b, nullptr);
        v = view(p, "viewtest_holder");
        component(v)->setSize(400, 300);
        c = component(v)->boxComponentFromBox(b);
        ASSERT_NE(c, nullptr);
    }
    juce::TextEditor *editor() { return c->getTextfieldComponent()->getTextEditor(); }
    t_jpatcher *p = nullptr;
    object *b = nullptr, *v = nullptr;
    BoxComponent *c = nullptr;
};

TEST_F(BoxInput, TheKeyFilterSwallowsOrChangesAKeyBeforeTheEditorTakesIt)
{
    ASSERT_TRUE(c->beginEdit(nullptr));
    // Of the four keys x and y pass, q is dropped and a arrives as b, which leaves "xby".
    for (char k : {'x', 'q', 'a', 'y'})
        editor()->keyPressed(juce::KeyPress(k, {}, static_cast<juce::juce_wchar>(k)));
    EXPECT_EQ(editor()->getText(), "xby");
    c->endEdit();
}

TEST_F(BoxInput, APressInTheEditorTellsTheBoxTheCaretsCharacterAndWord)
{
    ASSERT_TRUE(c->beginEdit(nullptr));
    c->insertText("set hello");
    juce::TextEditor *e = editor();
    // In "set hello" index 5 is the e of hello. Index 3 is the space, which has an empty word,
    // hence three blanks after the 3. Index 9 lies past the end and reports the last character, o,
    // and its word.
    struct row {
        int index;
        const char *expect;
    } rows[] = {{5, "5 e hello"}, {1, "1 e set"}, {3, "3   "}, {9, "9 o hello"}};
    for (const row &r : rows) {
        heard().clear();
        // The middle of the character's left edge: the caret lands before it.
        juce::Rectangle<int> at = e->getCaretRectangleForCharIndex(r.index);
        juce::Point<float> pt(static_cast<float>(at.getX()), static_cast<float>(at.getCentreY()));
        juce::MouseInputSource src = juce::Desktop::getInstance().getMainMouseSource();
        juce::Time now = juce::Time::getCurrentTime();
        e->mouseDown(juce::MouseEvent(src, pt, {}, 0, 0, 0, 0, 0, e, e, now, pt, now, 1, false));
        EXPECT_EQ(heard(), std::vector<std::string>{r.expect}) << r.index;
    }
    c->endEdit();
}

TEST_F(BoxInput, EveryMoveOfThePieceIsToldToTheBox)
{
    // Drops whatever was heard during set-up, so that only the change of rectangle below can fill
    // the list.
    heard().clear();
    object_attr_setdouble_array(b, S("patching_rect"), 4,
                                std::vector<double>{60, 60, 160, 22}.data());
    EXPECT_FALSE(heard().empty());
    heard().clear();
    // The patching_rect stays the same here; only the piece's place on screen changes.
    component(v)->ZoomTo(2);
    EXPECT_FALSE(heard().empty()) << "the zoom moves it too";
}

} // namespace
