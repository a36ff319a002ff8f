// A box's tip in a view: its hint while the view is locked, nothing once
// its class's "hint_disabled" is set, nothing in an unlocked view.
#include "patcher/jbox_internal.h"
#include "tyx/jbox.h"
#include "view/box/boxcomponent.h"
#include "view_fixture.h"

using namespace viewtest;

namespace {

// The t_jbox has to stay the first member: the box is handed about as a plain object pointer and
// cast back to this type, so both must share one address.
struct tipbox {
    t_jbox b;
    char hint_disabled;
};

void *tipbox_new(symbol *s, t_atom_long argc, atom *argv)
{
    auto *x = static_cast<tipbox *>(object_alloc(class_findbyname(S("box"), s)));
    if (!x || jbox_new(&x->b, 0, argc, argv) != 0) {
        object_free(x);
        return nullptr;
    }
    jbox_ready(&x->b);
    return x;
}
void tipbox_free(tipbox *x) { jbox_free(&x->b); }

void tipbox_class()
{
    // Each test calls this function, but the class is made and registered once per start of the
    // system; it must exist before a box names it in "@tyxclass".
    static tyxtest::PerStart<bool> made;
    made.get([] {
        mclass *c = class_new("viewtest_tipbox", TYX_METHOD(tipbox_new), TYX_METHOD(tipbox_free),
                              sizeof(tipbox), nullptr, A_GIMME, 0);
        c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
        jbox_initclass(c, 0);
        // The attribute is bound to the field by its byte offset, so object_attr_setchar on the
        // box writes the char directly and no setter is needed here.
        class_addattr(c, attr_offset_new("hint_disabled", S("char"), 0, nullptr, nullptr,
                                         offsetof(tipbox, hint_disabled)));
        class_register(S("box"), c);
        return true;
    });
}

class BoxTips : public Views {};

TEST_F(BoxTips, ABoxShowsItsHintUnlessDisabledAndOnlyInALockedView)
{
    tipbox_class();
    t_jpatcher *p = patcher("@rect 0 0 300 200");
    object *b = box(p, "@tyxclass viewtest_tipbox @patching_rect 10 10 40 20 @hint hello");
    ASSERT_NE(b, nullptr);
    object *v = view(p, "viewtest_holder");
    tyx::view::BoxComponent *c = component(v)->boxComponentFromBox(b);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getTooltip(), "hello");
    // The same component is asked again after each change, so a tip worked out once and kept would
    // fail here.
    object_attr_setchar(b, S("hint_disabled"), 1);
    EXPECT_EQ(c->getTooltip(), "");
    object_attr_setchar(b, S("hint_disabled"), 0);
    EXPECT_EQ(c->getTooltip(), "hello");
    tyx::view::patcherview_test_unlock(v);
    EXPECT_EQ(c->getTooltip(), "") << "an unlocked view edits: no tips";
}

} // namespace
