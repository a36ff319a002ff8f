// "selectbox" with a box's id on a private X server: in a locked patcher
// already shown, and in one not shown yet, whose kept command the next
// "vis" replays, the box's text is opened for editing with all of it
// selected.
#include <chrono>
#include <functional>

#include "display_fixture.h"
#include "tyx/jbox.h"
#include "view/box/boxcomponent.h"
#include "view/box/textfieldcomponent.h"

using namespace viewtest;

namespace {

// The condition, once it holds, within a generous time.
bool within(const std::function<bool()> &holds, int seconds = 20)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!holds()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        settle(1);
    }
    return true;
}

class SelectBoxOnDisplay : public ViewsOnDisplay {
protected:
    void SetUp() override
    {
        ViewsOnDisplay::SetUp();
        if (x.display.empty())
            return;
        p = patcher("@rect 60 80 320 240 @locked 1");
        ASSERT_NE(p, nullptr);
        b = box(p, "@tyxclass newobj @text \"print start\" @patching_rect 30 40 100 22");
        ASSERT_NE(b, nullptr);
    }
    void selectbox()
    {
        atom id;
        atom_setsym(&id, jbox_get_id(reinterpret_cast<t_jbox *>(b)));
        object_method_typed(p, S("selectbox"), 1, &id, nullptr);
    }
    // Whether the box's text is being edited with all of it selected, in a
    // locked view on screen.
    bool edited_all_selected()
    {
        object *v = jpatcher_get_firstview(reinterpret_cast<object *>(p));
        if (!v || !object_attr_getchar(v, S("visible")) || !object_attr_getchar(v, S("locked")))
            return false;
        tyx::view::BoxComponent *c = component(v)->boxComponentFromBox(b);
        if (!c || !c->isEditing() || !c->isShowing())
            return false;
        juce::TextEditor *e = c->getTextfieldComponent()->getTextEditor();
        return e->isShowing() && e->getText() == "print start" &&
               e->getHighlightedRegion() == juce::Range<int>(0, 11);
    }
    t_jpatcher *p = nullptr;
    object *b = nullptr;
};

TEST_F(SelectBoxOnDisplay, ABoxOfAShownPatcherIsEditedWithAllItsTextSelected)
{
    object_method(p, S("vis"));
    ASSERT_TRUE(within([&] {
        object *v = jpatcher_get_firstview(reinterpret_cast<object *>(p));
        return v && component(v)->isShowing();
    }));
    selectbox();
    EXPECT_TRUE(within([&] { return edited_all_selected(); }));
}

TEST_F(SelectBoxOnDisplay, SentBeforeThePatcherIsShownItIsCarriedOutAtVis)
{
    selectbox();
    EXPECT_EQ(jpatcher_get_firstview(reinterpret_cast<object *>(p)), nullptr);
    object_method(p, S("vis"));
    EXPECT_TRUE(within([&] { return edited_all_selected(); }));
}

} // namespace
