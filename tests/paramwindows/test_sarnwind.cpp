// The device window inside a fake host: a plain toolkit window whose X
// window is given as "windowhandle". The device component becomes an X
// child of it, placed by the device rectangles; the host moves it, the
// rectangles never move the host; a handle that names no window is said
// once and shows nothing. A patcher view asked for one shows its patcher
// there.
#include "display_fixture.h"

#include "kernel/objects/classes_internal.h"
#include "parameter/windows/sarnwind_internal.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dictionary.h"
#include "tyx/dispatch.h"
#include "tyx/jgeometry.h"
#include "tyx/obex.h"
#include "tyx/registry.h"
#include "tyx/symbols.h"

using namespace paramtest;

namespace {

symbol *S(const char *s) { return gensym(s); }

// The patcher view's part: its content component and its window rectangle.
struct device_owner {
    // The object header has to come first: the fixture treats a device_owner pointer as an object,
    // and a later test compares w->assoc with the address of this member.
    object ob;
    void *obex;
    // Four doubles, matching the float64 array of four that owner_class declares at this offset;
    // changing the type or the count here means changing the attribute too.
    double windowrect[4];
    juce::Component *content;
    int closes;
};

// Registered as A_CANT, so the arguments arrive as raw pointers. The component is handed out
// through out and stays owned by the fixture.
void owner_getcomponent(device_owner *x, juce::Component **out)
{
    if (out)
        *out = x->content;
}
void owner_close(device_owner *x) { x->closes++; }

// The lookup makes repeated calls cheap and harmless: class_new runs just when no class of that
// name is found, so each test's SetUp can call this.
mclass *owner_class()
{
    if (mclass *c = class_getifloaded(S("nobox"), S("paramtest_deviceowner")))
        return c;
    mclass *c =
        class_new("paramtest_deviceowner", nullptr, nullptr, sizeof(device_owner), nullptr, 0);
    class_obexoffset_set(c, static_cast<t_atom_long>(offsetof(device_owner, obex)));
    class_addmethod(c, TYX_METHOD(owner_getcomponent), "getcomponent", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(owner_close), "close", A_CANT, 0);
    class_addattr(
        c, attr_offset_array_new("windowrect", S("float64"), 4, 0, nullptr, nullptr, 0,
                                 static_cast<t_atom_long>(offsetof(device_owner, windowrect))));
    class_register(S("nobox"), c);
    return c;
}

// Sets no size of its own; the bounds the tests read from it are those the device window gave it.
struct Content : juce::Component {
    void paint(juce::Graphics &g) override { g.fillAll(juce::Colours::red); }
};

// Builds three things in order: the host component, whose X window must exist before its handle
// can be read; the owner, which lends out content; and the sarnwind made for that owner. Tests
// then set rectangles, call show and compare the toolkit's bounds with what the X server reports.
class DeviceWindow : public ParamOnDisplay {
protected:
    void SetUp() override
    {
        ParamOnDisplay::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be tested here before any window is made.
        if (IsSkipped() || HasFatalFailure())
            return;
        host = std::make_unique<juce::Component>();
        host->setOpaque(true);
        host->setBounds(100, 120, 500, 400);
        host->addToDesktop(0);
        host->setVisible(true);
        // getPeer() is null for a component that is not on the desktop, and the handle below is
        // read through it.
        ASSERT_TRUE(wait_until([this] { return host->getPeer() != nullptr; }));
        pump(50);
        hosthandle = host->getPeer()->getNativeHandle();
        owner = static_cast<device_owner *>(object_alloc(owner_class()));
        // The class has a null new method, so the fields that the methods and the attribute read
        // are filled in by hand.
        owner->content = &content;
        owner->closes = 0;
        for (double &v : owner->windowrect)
            v = 0;
        // A unique symbol keeps this name from clashing with anything else registered in the same
        // namespace.
        object_register(S("nobox"), symbol_unique(), owner);
        w = static_cast<t_sarnwind *>(object_new(S("nobox"), S("sarnwind"), owner));
        ASSERT_TRUE(w);
        ASSERT_TRUE(w->component);
    }
    // Takes things down in reverse: the device first, since it refers to the owner and is a child
    // of the host's X window, then the owner, then the host. The null checks cover a SetUp that
    // stopped early.
    void before_shutdown() override
    {
        if (w)
            object_free(w);
        w = nullptr;
        if (owner)
            object_free(owner);
        owner = nullptr;
        host.reset();
    }
    // Eight values: the device's x, y, width and height in the host, then the x, y, width and
    // height of the part to show, counted from the device's own corner. The component sits at the
    // sum of both corners with the part's size; the content keeps the full device size, shifted
    // back by the part's corner.
    void rects(std::vector<t_atom_long> r)
    {
        std::vector<atom> av(r.size());
        for (size_t i = 0; i < r.size(); i++)
            atom_setlong(&av[i], r[i]);
        object_attr_setvalueof(w, S("devicerects"), static_cast<t_atom_long>(av.size()), av.data());
    }
    void show()
    {
        // The handle is an X window id carried in an object pointer, so it must not be
        // dereferenced. It is set before "vis", which without a handle only warns.
        object_attr_setobj(w, S("windowhandle"), static_cast<object *>(hosthandle));
        object_method(w, S("vis"));
        pump(50);
    }
    // Asked for afresh each time, because the device has a peer only while it is on the desktop;
    // otherwise the result is null.
    void *device_handle()
    {
        juce::ComponentPeer *peer = w->component->getPeer();
        return peer ? peer->getNativeHandle() : nullptr;
    }
    // The host's X children that are shown.
    size_t host_children() { return x_geometry(hosthandle).children.size(); }

    std::unique_ptr<juce::Component> host;
    // Valid only as long as the host keeps its peer.
    void *hosthandle = nullptr;
    Content content;
    device_owner *owner = nullptr;
    t_sarnwind *w = nullptr;
};

TEST_F(DeviceWindow, TheWholeDeviceShowsAtItsPlaceAsAChildOfTheHost)
{
    rects({10, 20, 300, 200, 0, 0, 300, 200});
    show();
    ASSERT_TRUE(w->component->isOnDesktop());
    EXPECT_EQ(w->component->getBounds(), juce::Rectangle<int>(10, 20, 300, 200));
    EXPECT_EQ(content.getBounds(), juce::Rectangle<int>(0, 0, 300, 200));
    EXPECT_EQ(content.getParentComponent(), w->component);
    ASSERT_TRUE(wait_until([this] { return x_geometry(device_handle()).ok; }));
    xgeometry g = x_geometry(device_handle());
    // The server's own answer that the device is a child window and not a top-level one. Its x and
    // y below are therefore relative to the host, which itself stands at 100, 120.
    EXPECT_EQ(g.parent, reinterpret_cast<uintptr_t>(hosthandle));
    EXPECT_EQ(g.x, 10);
    EXPECT_EQ(g.y, 20);
    EXPECT_EQ(g.width, 300);
    EXPECT_EQ(g.height, 200);
    t_rect r{};
    EXPECT_TRUE(object_method(w, S("getrect"), &r));
    EXPECT_EQ(r.x, 10);
    EXPECT_EQ(r.width, 300);
}

TEST_F(DeviceWindow, APartOfTheDeviceShowsItsContentFromThatCornerOn)
{
    rects({10, 20, 300, 200, 50, 40, 100, 80});
    show();
    // 10 + 50 and 20 + 40 give the corner 60, 60, and the size is the part's 100 by 80. The
    // content starts at -50, -40, so the device's point 50, 40 falls on the component's corner.
    EXPECT_EQ(w->component->getBounds(), juce::Rectangle<int>(60, 60, 100, 80));
    EXPECT_EQ(content.getBounds(), juce::Rectangle<int>(-50, -40, 300, 200));
    ASSERT_TRUE(wait_until([this] {
        xgeometry g = x_geometry(device_handle());
        return g.ok && g.x == 60 && g.y == 60;
    }));
    xgeometry g = x_geometry(device_handle());
    EXPECT_EQ(g.width, 100);
    EXPECT_EQ(g.height, 80);
    // Fewer than eight values change nothing.
    rects({1, 2, 3, 4});
    EXPECT_EQ(w->component->getBounds(), juce::Rectangle<int>(60, 60, 100, 80));
}

TEST_F(DeviceWindow, TheHostMovesTheDeviceAndTheRectanglesNeverMoveTheHost)
{
    rects({10, 20, 300, 200, 50, 40, 100, 80});
    show();
    ASSERT_TRUE(wait_until([this] { return x_geometry(device_handle()).ok; }));
    xgeometry hostg = x_geometry(hosthandle);
    xgeometry g = x_geometry(device_handle());
    // The difference of two screen positions, so the check does not depend on where the host ended
    // up.
    EXPECT_EQ(g.screenx - hostg.screenx, 60);
    EXPECT_EQ(g.screeny - hostg.screeny, 60);

    host->setTopLeftPosition(300, 250);
    ASSERT_TRUE(wait_until([this] {
        xgeometry h = x_geometry(hosthandle);
        return h.screenx == 300 && h.screeny == 250;
    }));
    ASSERT_TRUE(wait_until([this] {
        xgeometry d = x_geometry(device_handle());
        // The new host corner 300, 250 plus the unchanged offset of 60, 60. No rectangle is set in
        // between; the child follows its parent.
        return d.screenx == 360 && d.screeny == 310;
    }));

    // The device moves in the host; the host stays.
    rects({0, 0, 300, 200, 0, 0, 120, 90});
    ASSERT_TRUE(wait_until([this] {
        xgeometry d = x_geometry(device_handle());
        return d.ok && d.x == 0 && d.y == 0 && d.width == 120;
    }));
    // Leaves time for a wrong move of the host to show up before its position is checked.
    pump(50);
    xgeometry h = x_geometry(hosthandle);
    EXPECT_EQ(h.screenx, 300);
    EXPECT_EQ(h.screeny, 250);
    EXPECT_EQ(h.width, 500);
    EXPECT_EQ(host->getBounds(), juce::Rectangle<int>(300, 250, 500, 400));
}

TEST_F(DeviceWindow, VisTwiceLeavesOneChildAndInvisTakesItAway)
{
    rects({10, 20, 300, 200, 0, 0, 300, 200});
    // The host may already have children of its own, so the test counts from this number and not
    // from zero.
    size_t before = host_children();
    show();
    ASSERT_TRUE(wait_until([&] { return host_children() == before + 1; }));
    show();
    pump(50);
    EXPECT_EQ(host_children(), before + 1);
    EXPECT_EQ(content.getParentComponent(), w->component);
    object_method(w, S("invis"));
    ASSERT_TRUE(wait_until([&] { return host_children() == before; }));
    // "invis" also detaches the content, not just the X window, so the component no longer holds a
    // child it does not own.
    EXPECT_EQ(content.getParentComponent(), nullptr);
    EXPECT_FALSE(w->component->isOnDesktop());
    EXPECT_TRUE(tyxtest::row_texts(tyxtest::WARNING).empty());
}

TEST_F(DeviceWindow, AHandleThatNamesNoWindowIsSaidOnceAndShowsNothing)
{
    rects({10, 20, 300, 200, 0, 0, 300, 200});
    // No handle at all.
    object_method(w, S("vis"));
    EXPECT_EQ(tyxtest::row_texts(tyxtest::WARNING).size(), 1u);
    EXPECT_FALSE(w->component->isOnDesktop());
    // A number no window of the server has.
    object_attr_setobj(w, S("windowhandle"), reinterpret_cast<object *>(uintptr_t{0x7ffffff1}));
    object_method(w, S("vis"));
    pump(50);
    // Reading the rows also takes them away, so this counts only the warnings since the previous
    // read; the last check of this test relies on that too.
    std::vector<std::string> warnings = tyxtest::row_texts(tyxtest::WARNING);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("not a window"), std::string::npos) << warnings[0];
    EXPECT_FALSE(w->component->isOnDesktop());
    // The run goes on: the real host still takes the device.
    show();
    EXPECT_TRUE(w->component->isOnDesktop());
    EXPECT_TRUE(tyxtest::row_texts(tyxtest::WARNING).empty());
}

TEST_F(DeviceWindow, TheWindowProtocolReachesTheOwner)
{
    EXPECT_EQ(object_method(w, S("getassoc")), static_cast<void *>(owner));
    object_method_typed(w, S("close"), 0, nullptr, nullptr);
    // The typed "close" sent to the device is passed on to the owner exactly once.
    EXPECT_EQ(owner->closes, 1);
    // The owner is not the host's to set.
    object_attr_setobj(w, S("assoc"), nullptr);
    EXPECT_EQ(w->assoc, &owner->ob);
    t_rect r = {5, 6, 70, 80};
    EXPECT_TRUE(object_method(w, S("setrect"), &r));
    // "setrect" places the component directly, here with no device rectangles set and no host
    // handle.
    EXPECT_EQ(w->component->getBounds(), juce::Rectangle<int>(5, 6, 70, 80));
    // The typed form refuses anything but an object.
    atom a;
    atom_setlong(&a, 3);
    // Both calls give null, one for a number and one for no argument, so there is nothing to free.
    EXPECT_EQ(object_new_typed(S("nobox"), S("sarnwind"), 1, &a), nullptr);
    EXPECT_EQ(object_new_typed(S("nobox"), S("sarnwind"), 0, nullptr), nullptr);
}

// A patcher view asked for a device window shows its patcher inside the
// host: the view's component is the device's content, at the device's
// rectangles, and the device an X child of the host.
TEST_F(DeviceWindow, APatcherViewShowsItsPatcherInsideTheHostAtItsRectangles)
{
    auto *d = dictionary_sprintf("@rect 0 0 300 200 @bgcolor 0. 0.5 0. 1.");
    atom a;
    atom_setobj(&a, d);
    auto *p = static_cast<object *>(object_new_typed(S("nobox"), S("jpatcher"), 1, &a));
    // The dictionary still belongs to the caller after the patcher is made from it.
    object_free(d);
    ASSERT_TRUE(p);
    atom args[2];
    atom_setobj(args, p);
    // The second argument names the class of the window that holds the view; the check of the
    // holder's class below must pass before it is cast.
    atom_setsym(args + 1, S("sarnwind"));
    auto *view = static_cast<object *>(object_new_typed(S("nobox"), S("patcherview"), 2, args));
    ASSERT_TRUE(view) << "the view's class is made with a display";
    object *holder = nullptr;
    object_method(view, S("getholder"), &holder);
    ASSERT_TRUE(holder);
    ASSERT_EQ(object_classname(holder), S("sarnwind"));
    auto *device = reinterpret_cast<t_sarnwind *>(holder);
    std::vector<atom> av(8);
    t_atom_long r[8] = {10, 20, 300, 200, 50, 40, 100, 80};
    for (size_t i = 0; i < 8; i++)
        atom_setlong(&av[i], r[i]);
    object_attr_setvalueof(holder, S("devicerects"), 8, av.data());
    // Set on the view's own holder; the fixture's w is a separate device that stays unshown in
    // this test.
    object_attr_setobj(holder, S("windowhandle"), static_cast<object *>(hosthandle));
    // Sent to the view, not to the device, so this covers the view passing the request on to its
    // holder.
    object_method(view, S("vis"));
    pump(50);

    juce::Component *content = nullptr;
    object_method(view, S("getcomponent"), &content);
    ASSERT_TRUE(content);
    EXPECT_EQ(content->getParentComponent(), device->component);
    EXPECT_EQ(content->getBounds(), juce::Rectangle<int>(-50, -40, 300, 200));
    EXPECT_EQ(device->component->getBounds(), juce::Rectangle<int>(60, 60, 100, 80));
    ASSERT_TRUE(wait_until([device] {
        juce::ComponentPeer *peer = device->component->getPeer();
        return peer && x_geometry(peer->getNativeHandle()).ok;
    }));
    xgeometry g = x_geometry(device->component->getPeer()->getNativeHandle());
    EXPECT_EQ(g.parent, reinterpret_cast<uintptr_t>(hosthandle));
    EXPECT_EQ(g.x, 60);
    EXPECT_EQ(g.width, 100);
    // The patcher goes while the host window still exists, as before_shutdown drops the host only
    // after the test body.
    object_free(p);
    pump(10);
}

} // namespace
