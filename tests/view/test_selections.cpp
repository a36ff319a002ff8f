// The selections of a locked view without a window: the boxes and cords
// its attributes set and list, in order; a mode switch empties them; the
// presentation keeps only its boxes; a box being edited refuses; a list
// too small for the selection writes nothing; the picture of a selected box
// keeps its selection; and one box's text edited at a time.
#include <string>
#include <vector>

#include "patcher/cords/patcher_cords.h"
#include "tyx/jpatcher.h"
#include "tyx/jsurface.h"
#include "tyx/memory.h"
#include "view/box/boxcomponent.h"
#include "view_fixture.h"

using namespace viewtest;
using tyx::view::BoxComponent;
using tyx::view::PatcherComponent;

namespace {

// Each test starts from the same small patcher: three boxes, a cord and one view of it. Tests
// write a selection through the view's attributes with select(), read it back with listed(), and
// compare that with the box component's own flag through marked(), so the list and the drawn state
// are checked separately.
class Selections : public Views {
protected:
    void SetUp() override
    {
        Views::SetUp();
        p = patcher("@rect 0 0 400 300");
        // The boxes stand at x = 20, 80 and 140, each 40 wide, so none overlap. Only b[1] gets
        // "@presentation 0", which makes it the one that presentation mode must leave out.
        for (int i = 0; i < 3; ++i) {
            char words[160];
            std::snprintf(words, sizeof words,
                          "@tyxclass newobj @text \"t b\" @patching_rect %d 20 40 20 "
                          "@presentation %d",
                          20 + 60 * i, i == 1 ? 0 : 1);
            b[i] = box(p, words);
        }
        jpatcher_connectobj(p, reinterpret_cast<t_jbox *>(b[0]), 0,
                            reinterpret_cast<t_jbox *>(b[1]), 0, 0, 0, 0);
        // The patcher holds a single cord here, so the first line is the one just connected.
        cord = jpatcher_get_firstline(reinterpret_cast<object *>(p));
        v = view(p, "viewtest_holder");
        pc = component(v);
        pc->setSize(400, 300);
    }
    // The objects an attribute of the view lists.
    std::vector<object *> listed(const char *attr)
    {
        // A zero count with a null pointer has the getter allocate the atoms. The array then
        // belongs to this method, which copies the object pointers out before freeing it.
        t_atom_long n = 0;
        atom *a = nullptr;
        std::vector<object *> out;
        if (object_attr_getvalueof(v, S(attr), &n, &a) != 0)
            return out;
        for (t_atom_long i = 0; i < n; ++i)
            out.push_back(static_cast<object *>(atom_getobj(a + i)));
        if (a)
            sysmem_freeptr(a);
        return out;
    }
    // Returns void because a fatal ASSERT needs it; a failure leaves only this helper, and the
    // calling test runs on.
    void select(const char *attr, std::vector<object *> objects)
    {
        std::vector<atom> a(objects.size());
        for (size_t i = 0; i < objects.size(); ++i)
            atom_setobj(&a[i], objects[i]);
        ASSERT_EQ(object_attr_setvalueof(v, S(attr), static_cast<t_atom_long>(a.size()), a.data()),
                  0);
    }
    // The result of the lookup is used unchecked, so the box must have a component in this view.
    bool marked(object *o) { return pc->boxComponentFromBox(o)->isSelected(); }
    t_jpatcher *p = nullptr;
    object *b[3] = {};
    object *cord = nullptr, *v = nullptr;
    PatcherComponent *pc = nullptr;
};

TEST_F(Selections, TheAttributesSetAndListTheSelectionInOrderAndAModeSwitchEmptiesIt)
{
    // The boxes are given against their creation order, so a list sorted by position or age would
    // fail.
    select("selectedboxes", {b[2], b[0]});
    EXPECT_EQ(listed("selectedboxes"), (std::vector<object *>{b[2], b[0]}));
    // The font target follows the selected boxes; once nothing is selected, it is the patcher
    // itself.
    EXPECT_EQ(listed("fonttarget"), (std::vector<object *>{b[2], b[0]}));
    EXPECT_TRUE(marked(b[2]));
    EXPECT_FALSE(marked(b[1]));
    select("selectedlines", {cord});
    EXPECT_EQ(listed("selectedlines"), std::vector<object *>{cord});
    EXPECT_EQ(pc->lineselectcount(), 1);

    object_attr_setchar(v, S("presentation"), 1);
    EXPECT_TRUE(listed("selectedboxes").empty());
    EXPECT_TRUE(listed("selectedlines").empty());
    EXPECT_FALSE(marked(b[2]));
    EXPECT_EQ(listed("fonttarget"), std::vector<object *>{reinterpret_cast<object *>(p)});

    // In presentation only the presentation's boxes are taken.
    select("selectedboxes", {b[0], b[1], b[2]});
    EXPECT_EQ(listed("selectedboxes"), (std::vector<object *>{b[0], b[2]}));
    object_attr_setchar(v, S("presentation"), 0);
    EXPECT_TRUE(listed("selectedboxes").empty());

    // What names nothing of the patcher is passed over.
    atom stray[2];
    atom_setsym(stray, S("nobody"));
    atom_setobj(stray + 1, b[1]);
    // The unknown name is no error: the call still returns 0 and the box after it is selected.
    EXPECT_EQ(object_attr_setvalueof(v, S("selectedboxes"), 2, stray), 0);
    EXPECT_EQ(listed("selectedboxes"), std::vector<object *>{b[1]});
}

TEST_F(Selections, AListTooSmallWritesNothingAndLeadingAndTrailingAtomsAreEmpty)
{
    select("selectedboxes", {b[0], b[1], b[2]});
    atom small[2];
    atom_setlong(small, 5);
    atom_setlong(small + 1, 6);
    atom *to = small;
    t_atom_long n = 2;
    // Three boxes do not fit in two atoms, so the call fails with both the atoms and the count as
    // they were.
    EXPECT_EQ(pc->getSelectedBoxes(&n, &to, 0, 0), -1);
    EXPECT_EQ(atom_getlong(small), 5);
    EXPECT_EQ(n, 2);
    n = 0;
    atom *made = nullptr;
    // One leading atom, three boxes and two trailing atoms make 6: the boxes take indexes 1 to 3,
    // and the symbols 0, 4 and 5.
    ASSERT_EQ(pc->getSelectedBoxes(&n, &made, 1, 2), 0);
    ASSERT_EQ(n, 6);
    EXPECT_EQ(atom_gettype(made), A_SYM);
    EXPECT_EQ(atom_getobj(made + 1), b[0]);
    EXPECT_EQ(atom_getobj(made + 3), b[2]);
    EXPECT_EQ(atom_gettype(made + 5), A_SYM);
    sysmem_freeptr(made);
}

TEST_F(Selections, ABoxBeingEditedRefusesAndASecondEditEndsTheFirst)
{
    BoxComponent *first = pc->boxComponentFromBox(b[0]);
    BoxComponent *second = pc->boxComponentFromBox(b[1]);
    ASSERT_TRUE(pc->beginEditBox(b[0], nullptr));
    EXPECT_EQ(listed("editbox"), std::vector<object *>{b[0]});
    EXPECT_EQ(listed("fonttarget"), std::vector<object *>{b[0]});
    // Setting the list succeeds although b[0] is being edited; that box is dropped and b[2] is
    // kept.
    select("selectedboxes", {b[0], b[2]});
    EXPECT_EQ(listed("selectedboxes"), std::vector<object *>{b[2]});

    // No endEditBox() comes before this, so the second edit itself has to close the first.
    ASSERT_TRUE(pc->beginEditBox(b[1], nullptr));
    EXPECT_FALSE(first->isEditing());
    EXPECT_TRUE(second->isEditing());
    EXPECT_EQ(listed("editbox"), std::vector<object *>{b[1]});
    pc->endEditBox();
    EXPECT_FALSE(second->isEditing());
    EXPECT_TRUE(listed("editbox").empty());
}

TEST_F(Selections, ThePictureOfASelectedBoxLeavesItSelected)
{
    select("selectedboxes", {b[1]});
    t_rect r = {0, 0, 40, 20};
    void *im = object_method(v, S("getboximage"), b[1], &r);
    ASSERT_NE(im, nullptr);
    // The surface is the caller's to destroy.
    jgraphics_surface_destroy(static_cast<t_jsurface *>(im));
    EXPECT_TRUE(marked(b[1]));
    EXPECT_EQ(listed("selectedboxes"), std::vector<object *>{b[1]});
}

} // namespace
