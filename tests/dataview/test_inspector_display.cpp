// The inspector's table in a patcher window on a private X server: an
// inspector box in a patcher of its own, its table inside the box, over a test box of another patcher, lists the
// box's attributes of one category in their order, painted in the
// category's colour; a drag with the real pointer in a value cell changes
// the box, and one undo of the box's patcher puts the value back.
#include "display_fixture.h"
#include "inspector_fixture.h"

using namespace dvtest;

namespace {

class InspectorOnDisplay : public TableOnDisplay {
protected:
    void SetUp() override
    {
        TableOnDisplay::SetUp();
        if (IsSkipped())
            return;
        insptest_class();
        p = patchertest::empty_patcher();
        q = patchertest::patcher_from("@rect 40 40 420 220");
        patchers.push_back(q);
    }
    void TearDown() override
    {
        if (x.display.empty())
            return;
        // The inspector's window first, then the inspected box's patcher.
        for (t_jpatcher *w : patchers)
            object_free(w);
        patchers.clear();
        if (p)
            object_free(p);
        p = nullptr;
        TableOnDisplay::TearDown();
    }
    t_jpatcher *p = nullptr, *q = nullptr;
};

TEST_F(InspectorOnDisplay, ATestBoxsAttributesAreListedByCategoryAndADragIsUndoneInOneStep)
{
    t_jbox *b = patchertest::box_from(p, "@tyxclass insptest @patching_rect 10 10 50 20");
    ASSERT_NE(b, nullptr);
    dictionary *d = dictionary_sprintf(
        "@tyxclass inspector @boxtarget 1 @catcolors 1 @patching_rect 10 10 400 200");
    atom obj;
    atom_setobj(&obj, b);
    dictionary_appendatoms(d, gensym("inspectees"), 1, &obj);
    atom a, made;
    atom_setobj(&a, d);
    atom_setobj(&made, nullptr);
    jpatcher_newobject(q, gensym("newobject"), 1, &a, &made);
    object *held = nullptr;
    dictionary_getatomarray(d, gensym("inspectees"), &held);
    dictionary_chuckentry(d, gensym("inspectees"));
    if (held)
        object_free(held);
    object_free(d);
    t_jinspector *x = tyx::inspector::inspector_of(atom_getobj(&made));
    ASSERT_NE(x, nullptr);
    atom tabs[3];
    atom_setsym(tabs, gensym("All"));
    atom_setsym(tabs + 1, gensym("Behavior"));
    atom_setsym(tabs + 2, gensym("Special"));
    jinspector_setcategories(x, 3, tabs);

    // The inspector's patcher in a window: the table in the inspector's box.
    DataViewComponent *c = show_box(q, reinterpret_cast<t_jbox *>(atom_getobj(&made)));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getWidth(), 400);
    object_method(x, gensym("selectcategory"), gensym("Behavior"));
    settle(10);

    // The Behavior rows in their order, by their labels.
    int name = static_cast<int>(jdataview_colname2id(x->dv, gensym("name")));
    std::vector<std::string> labels;
    for (int r = 0; r < c->getTable()->getNumRows(); ++r) {
        char t[64] = "";
        c->getCellText(r, name, t, sizeof t);
        labels.push_back(t);
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"gamma", "alpha", "Aardvark", "Badger",
                                                "Ignore Click", "beta", "delta"}));
    juce::Image shotted = shot(c);
    juce::TableHeaderComponent &h = c->getTable()->getHeader();
    juce::Rectangle<int> namecol = h.getColumnPosition(h.getIndexOfColumnId(name, true));
    int y0 = c->getTable()->getY() + h.getHeight() + c->getTable()->getRowHeight() / 2;
    juce::Colour behavior = juce::Colour::fromFloatRGBA(239 / 255.f, 227 / 255.f, 241 / 255.f, 1);
    EXPECT_TRUE(near(shotted.getPixelAt(namecol.getRight() - 3, y0 + 1), behavior, 6))
        << describe(shotted.getPixelAt(namecol.getRight() - 3, y0 + 1));

    // A drag up in the value cell of "gamma", a number.
    object_method(x, gensym("selectcategory"), gensym("Special"));
    settle(10);
    int at = -1;
    for (int r = 0; r < c->getTable()->getNumRows(); ++r) {
        char t[64] = "";
        c->getCellText(r, name, t, sizeof t);
        if (std::string(t) == "level")
            at = r;
    }
    ASSERT_GE(at, 0);
    int value = static_cast<int>(jdataview_colname2id(x->dv, gensym("value")));
    juce::Component *cell = c->getCellComponent(at, value);
    ASSERT_NE(cell, nullptr);
    t_jpatchercontroller *ctl = tyxtest::controller_of(p);
    EXPECT_EQ(jpatchercontroller_canundo(ctl), 0);
    juce::Point<int> down = cell->getScreenBounds().getCentre();
    input->move(down.x, down.y);
    settle(3);
    input->button(true);
    settle(3);
    for (int dy = 2; dy <= 10; dy += 2) {
        input->move(down.x, down.y - dy);
        settle(2);
    }
    input->button(false);
    settle(5);
    double after = object_attr_getfloat(b, gensym("level"));
    EXPECT_GT(after, 0.5) << "the drag reached the box";
    EXPECT_EQ(b->b_editactive, 0);
    ASSERT_EQ(jpatchercontroller_canundo(ctl), 1);
    EXPECT_EQ(std::string(jpatchercontroller_topundoname(ctl)),
              jpatchercontroller_localized(gensym("attrchange")));
    jpatchercontroller_undo(ctl);
    EXPECT_DOUBLE_EQ(object_attr_getfloat(b, gensym("level")), 0.5);
    EXPECT_EQ(jpatchercontroller_canundo(ctl), 0) << "one step";
    settle(5);
    char t[64] = "";
    c->getCellText(at, value, t, sizeof t);
    EXPECT_EQ(std::string(t).substr(0, 3), "0.5") << "the cell shows the value put back";
}

} // namespace
