// The component an embedded patcher box gives each view that shows it: made
// when the view starts showing the box and listed for that view, gone from
// the list when it stops; it lets the clicks through for drag-scrolling and
// draws the border over its children.
#include <gtest/gtest.h>

#include "patcher/modelboxes/bpatcher_internal.h"
#include "view/bpatchercomponent.h"
#include "patcher/jpatcher_internal.h"
#include "support/perstart.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dictionary.h"
#include "tyx/dispatch.h"
#include "tyx/jbox.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

namespace {

symbol *S(const char *s) { return gensym(s); }

// A view that keeps the component it is given for the box.
struct holdingview {
    object ob;
    void *component;
};

void *view_set(holdingview *x, void *, void *c)
{
    x->component = c;
    return nullptr;
}

void *view_get(holdingview *x, void *) { return x->component; }

holdingview *view_new()
{
    static tyxtest::PerStart<mclass *> cls; // a class of each run of the system
    mclass *made = cls.get([] {
        mclass *k = class_new("bpc_view", nullptr, nullptr, sizeof(holdingview), nullptr, 0);
        class_addmethod(k, TYX_METHOD(view_set), "setcontainedcomponent", A_CANT, 0);
        class_addmethod(k, TYX_METHOD(view_get), "getcontainedcomponent", A_CANT, 0);
        class_register(S("nobox"), k);
        return k;
    });
    auto *x = static_cast<holdingview *>(object_alloc(made));
    x->component = nullptr;
    return x;
}

TEST(BPatcherComponent, AViewGetsOneComponentForTheBoxUntilItStopsShowingIt)
{
    juce::ScopedJuceInitialiser_GUI toolkit;
    tyx_test_start();
    tyx::view::bpatchercomponent_register();
    dictionary *pd = dictionary_new();
    atom a;
    atom_setobj(&a, pd);
    auto *p = static_cast<t_jpatcher *>(object_new_typed(S("nobox"), S("jpatcher"), 1, &a));
    object_free(pd);
    ASSERT_NE(p, nullptr);
    dictionary *d = dictionary_sprintf("@tyxclass bpatcher @embed 1 @border 1 @lockeddragscroll 1");
    atom made;
    atom_setobj(&a, d);
    jpatcher_newobject(p, S("newobject"), 1, &a, &made);
    object_free(d);
    auto *box = static_cast<t_jbpatcher *>(atom_getobj(&made));
    ASSERT_NE(box, nullptr);
    holdingview *view = view_new();
    object_method(box, S("newpatcherview"), view);
    auto *c =
        static_cast<juce::Component *>(jbpatcher_getcomponentforparentpatcherview(box, &view->ob));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c, view->component);
    auto *bc = dynamic_cast<tyx::view::BPatcherComponent *>(c);
    ASSERT_NE(bc, nullptr);
    EXPECT_EQ(bc->getOwner(), box);
    c->setBounds(0, 0, 40, 30);
    // The component takes no click itself: only the inner view would.
    EXPECT_FALSE(c->hitTest(5, 5));
    // The border: a one-pixel black frame over whatever the inner view drew.
    juce::Image image(juce::Image::ARGB, 40, 30, true);
    {
        juce::Graphics g(image);
        bc->paintOverChildren(g);
    }
    EXPECT_EQ(image.getPixelAt(0, 0).getARGB(), juce::Colours::black.getARGB());
    EXPECT_EQ(image.getPixelAt(20, 15).getAlpha(), 0);
    object_method(box, S("freepatcherview"), view);
    EXPECT_EQ(jbpatcher_getcomponentforparentpatcherview(box, &view->ob), nullptr);
    delete c; // the view's, as a view's component is
    object_free(p);
    object_free(view);
}

} // namespace
