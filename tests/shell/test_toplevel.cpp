// Window objects on a private X server with a fake owner: the owner's
// content in a cascaded window, its title and modified mark, recreation of
// the native window for changes of style (once for a batch), the buttons,
// the layers, maximise and minimise as the requests made of the window
// manager, and windows moved back onto a display.
#include "windows_fixture.h"

#include "kernel/messages/inout_internal.h"
#include "tyx/inout.h"

using namespace wintest;
using tyx::shell::TyxTopLevelWindow;

namespace {

// A fake owner is made with a rectangle, its window is driven by methods, attributes or legacy
// words, and the result is read from the JUCE component, its native peer or the X properties and
// messages seen by a watcher. Legacy words collect as pending changes until "exec" applies them
// together, while attributes take effect at once. A style change may recreate the native window,
// so peers and handles are fetched again after one. Cascade slots are counted across windows, and
// a test whose owner shows a local component must free the owners before that component goes out
// of scope.
juce::Point<int> cascade(int slot) { return {25 * slot + 25, 30 + 25 * slot + 25}; }

} // namespace

TEST_F(OnDisplay, AWindowRectWithoutPositionKeepsTheCascadeAndOneWithItIsExact)
{
    // A rectangle at 0, 0 counts as having no position, so the window takes a cascade slot; just
    // its size, 400 by 300, is used.
    owner *a = make(0, 0, 400, 300);
    TyxTopLevelWindow *w = window_of(a);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isOnDesktop());
    EXPECT_FALSE(w->isVisible()) << "made hidden";
    // The window's top left is the cascade's; the owner's rectangle, its
    // content's, lies below the menu bar.
    EXPECT_EQ(w->getPosition(), cascade(0));
    EXPECT_GT(w->getMenuBarHeight(), 0);
    EXPECT_EQ(w->getOwnerRect(),
              juce::Rectangle<int>(cascade(0).x, cascade(0).y + w->getMenuBarHeight(), 400, 300));
    // Slot 0 puts the window at 25, 55, since 30 + 25 * 0 + 25 is 55. The owner's rectangle starts
    // lower by the height of the menu bar.
    EXPECT_EQ(w->getCascadeSlot(), 0);

    // With 22 as its top the rectangle does have a position, though its left is 0, and it is then
    // the exact place of the content.
    owner *b = make(0, 22, 400, 300);
    EXPECT_EQ(window_of(b)->getOwnerRect(), juce::Rectangle<int>(0, 22, 400, 300));
    EXPECT_EQ(window_of(b)->getCascadeSlot(), 127) << "placed by its owner, it holds no slot";
}

TEST_F(OnDisplay, SevenWindowsTakeTheSixSlotsThenTheFirstAndAMovedOneFreesItsSlot)
{
    std::vector<owner *> made;
    // The first six windows fill slots 0 to 5 with one each. With no slot empty, the seventh
    // shares slot 0.
    for (int i = 0; i < 7; i++)
        made.push_back(make(0, 0, 200, 100));
    std::vector<int> slots;
    for (owner *o : made)
        slots.push_back(window_of(o)->getCascadeSlot());
    EXPECT_EQ(slots, (std::vector<int>{0, 1, 2, 3, 4, 5, 0}));
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(window_of(made[static_cast<size_t>(i)])->getPosition(), cascade(i)) << i;

    // Slot 3 given back by a move: the next window takes it.
    window_of(made[3])->setTopLeftPosition(600, 600);
    EXPECT_EQ(window_of(made[3])->getCascadeSlot(), 127);
    // At this point slot 0 holds two windows, slots 1, 2, 4 and 5 one each and slot 3 none, so the
    // empty slot wins. Its place is 100, 130.
    owner *next = make(0, 0, 200, 100);
    EXPECT_EQ(window_of(next)->getCascadeSlot(), 3);
    EXPECT_EQ(window_of(next)->getPosition(), cascade(3));
    // The counts belong to the class, not to one window, so a slot not given back would shift the
    // cascade of windows made later in the same process.
    free_owners();
    for (int s = 0; s < 6; s++)
        EXPECT_EQ(TyxTopLevelWindow::cascadeCount(s), 0) << "every slot given back";
}

// Done when: the owner's component shows in a cascaded window whose title
// carries the modified mark while the owner is dirty.
TEST_F(OnDisplay, TheOwnersComponentShowsAndTheTitleMarkFollowsDirty)
{
    owner *o = make(0, 0, 400, 300);
    // The component is a local that the owner merely points to. The window must let go of it and
    // never delete it.
    juce::Component content;
    o->component = &content;
    object_attr_setsym(o, S("title"), S("Patcher One"));
    TyxTopLevelWindow *w = window_of(o);
    EXPECT_EQ(w->getName(), "Patcher One");
    // The owner's component is put into the window when it is shown; the checks below read its
    // bounds only after this.
    object_method(o->wind, S("vis"));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->getContentComponent(), &content);
    const int bar = w->getMenuBarHeight();
    EXPECT_EQ(content.getBounds(), juce::Rectangle<int>(0, bar, 400, 300));
    EXPECT_EQ(w->getPosition(), cascade(0));

    // The star is added to the displayed name alone. The stored title stays as it was, so clearing
    // dirty brings back the plain name.
    object_attr_setchar(o, S("dirty"), 1);
    EXPECT_EQ(w->getName(), "*Patcher One");
    object_attr_setchar(o, S("dirty"), 0);
    EXPECT_EQ(w->getName(), "Patcher One");

    // The window's height takes in the menu bar, so bar is added to leave the content exactly 320.
    w->setSize(500, 320 + bar);
    EXPECT_EQ(content.getBounds(), juce::Rectangle<int>(0, bar, 500, 320))
        << "it fills the window below the menu bar";
    // Hiding takes the component out of the window and leaves it without a parent, so its owner
    // can show it again or destroy it.
    object_method(o->wind, S("invis"));
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->getContentComponent(), nullptr) << "detached, not deleted";
    EXPECT_EQ(content.getParentComponent(), nullptr);
    // The owners go while content still exists; after the end of this scope o->component would
    // point to a dead object.
    free_owners();
}

TEST_F(OnDisplay, GetrectSetrectAndTheGeometryAttributes)
{
    owner *o = make(40, 50, 300, 200);
    t_rect r = {0, 0, 0, 0};
    EXPECT_NE(object_method(o->wind, S("getrect"), &r), nullptr);
    EXPECT_EQ(std::vector<double>({r.x, r.y, r.width, r.height}),
              std::vector<double>({40, 50, 300, 200}));
    // A missing rectangle is answered with null, where a filled one gives a non-null result.
    EXPECT_EQ(object_method(o->wind, S("getrect"), nullptr), nullptr);
    // Fractions are cut off, not rounded: 60.9 becomes 60 and 250.7 becomes 250.
    t_rect n = {60.9, 70.2, 250.7, 150.1};
    EXPECT_NE(object_method(o->wind, S("setrect"), &n), nullptr);
    EXPECT_EQ(window_of(o)->getOwnerRect(), juce::Rectangle<int>(60, 70, 250, 150));
    double v[4] = {0, 0, 0, 0};
    EXPECT_EQ(object_attr_getdouble_array(o->wind, S("rect"), 4, v), 4);
    EXPECT_EQ(std::vector<double>(v, v + 4), std::vector<double>({60, 70, 250, 150}));
    // A single value is too few for the width and height, and the setter reports it with a
    // non-zero result.
    atom size[1];
    atom_setfloat(size, 10);
    EXPECT_NE(object_attr_setvalueof(o->wind, S("size"), 1, size), 0) << "two values needed";
    // Setting the size leaves the position alone: 60, 70 from the setrect above must still stand.
    double wh[2] = {320, 240};
    object_attr_setdouble_array(o->wind, S("size"), 2, wh);
    EXPECT_EQ(window_of(o)->getOwnerRect(), juce::Rectangle<int>(60, 70, 320, 240));
    EXPECT_EQ(object_attr_getobj(o->wind, S("assoc")), o);
}

// Done when: the legacy words resize the window with one recreation.
TEST_F(OnDisplay, TheLegacyWordsMakeOneRecreationAndSetTheOwnersRect)
{
    owner *o = make(0, 0, 400, 300);
    object_method(o->wind, S("vis"));
    // Showing the window may have logged calls of its own; clearing here makes the counts below
    // cover the legacy words alone.
    log.clear();
    window_words(o->wind, {A("flags"), A("nogrow"), A("nozoom")});
    window_words(o->wind, {A("title")});
    // The four numbers are left, top, right and bottom, unlike the owner's rectangle. 100, 100,
    // 500, 400 gives a width of 500 - 100 = 400 and a height of 400 - 100 = 300.
    window_words(o->wind, {A("size"), L(100), L(100), L(500), L(400)});
    EXPECT_TRUE(log.empty()) << "nothing applies before exec";
    window_words(o->wind, {A("exec")});
    // Two flags, a title and a size were pending, yet the native window is rebuilt once: one call
    // before it goes and one after it is back.
    EXPECT_EQ(count("recreate_invis"), 1);
    EXPECT_EQ(count("recreate_vis"), 1);
    EXPECT_EQ(std::vector<double>(o->rect, o->rect + 4), std::vector<double>({100, 100, 400, 300}));
    EXPECT_EQ(object_attr_getchar(o->wind, S("hasgrow")), 0);
    EXPECT_EQ(object_attr_getchar(o->wind, S("haszoom")), 0);
    EXPECT_EQ(object_attr_getchar(o->wind, S("hastitlebar")), 1);
    // The peer is asked for after the exec, since the recreation replaced the earlier one. Its
    // flags show that the style reached the native window and not just the attributes.
    juce::ComponentPeer *peer = window_of(o)->getPeer();
    ASSERT_NE(peer, nullptr);
    EXPECT_EQ(peer->getStyleFlags() & juce::ComponentPeer::windowHasMaximiseButton, 0);
    EXPECT_NE(peer->getStyleFlags() & juce::ComponentPeer::windowHasCloseButton, 0);

    // An exec with nothing pending recreates nothing.
    log.clear();
    window_words(o->wind, {A("exec")});
    EXPECT_EQ(count("recreate_invis"), 0);
}

TEST_F(OnDisplay, ZoomRestoresOrMaximisesThroughTheWindowManagersRequest)
{
    owner *o = make(0, 0, 400, 300);
    object_method(o->wind, S("vis"));
    // This read is thrown away to empty the watcher, so the next one holds just the messages that
    // the zoom causes.
    watch->messages();
    window_words(o->wind, {A("zoom"), L(1)});
    window_words(o->wind, {A("exec")});
    EXPECT_EQ(object_attr_getchar(o->wind, S("zoomed")), 1);
    auto sent = watch->messages();
    // In a _NET_WM_STATE message the first value 1 means add. Both directions must be named in the
    // one message, or the window would be asked to grow along one axis only.
    auto maximise = std::find_if(sent.begin(), sent.end(), [](const xwatch::Message &m) {
        return m.type == "_NET_WM_STATE" && m.data[0] == 1 &&
               m.names == std::vector<std::string>{"_NET_WM_STATE_MAXIMIZED_HORZ",
                                                   "_NET_WM_STATE_MAXIMIZED_VERT"};
    });
    EXPECT_NE(maximise, sent.end()) << "maximise asked of the window manager";
    window_words(o->wind, {A("zoom")});
    window_words(o->wind, {A("exec")});
    EXPECT_EQ(object_attr_getchar(o->wind, S("zoomed")), 0) << "zoom alone restores";

    // "minimize" asks the window manager to iconify.
    watch->messages();
    typedmess(o->wind, S("minimize"), 0, nullptr);
    // The request travels through the X server, so events are pumped for a while before the
    // watcher is read.
    pump(50);
    auto iconify = watch->messages();
    EXPECT_TRUE(std::any_of(iconify.begin(), iconify.end(), [](const xwatch::Message &m) {
        return m.type == "WM_CHANGE_STATE" && m.data[0] == 3; // IconicState
    }));
}

TEST_F(OnDisplay, ConstrainSetsTheLimitsAndSavewindowWritesFiveMessages)
{
    owner *o = make(10, 20, 400, 300);
    t_binbuf *b = binbuf_new();
    object_method(o->wind, S("savewindow"), b, S("#Q"));
    // The handle starts empty and binbuf_totext fills it, reporting the length in size. The string
    // below is built from that length and does not count on a closing zero.
    t_handle h = sysmem_newhandle(0);
    t_atom_long size = 0;
    ASSERT_EQ(binbuf_totext(b, h, &size), 0);
    std::string text(*h, static_cast<size_t>(size));
    // The size line holds edges, not extents: left 10, top 20, right 10 + 400 = 410, bottom 20 +
    // 300 = 320. Messages end in a carriage return, and "exec" comes last so that the words before
    // it apply together when read back.
    EXPECT_EQ(text, "#Q window flags grow close zoom nofloat menu minimize;\r"
                    "#Q window constrain 2 2 32768 32768;\r"
                    "#Q window size 10 20 410 320;\r"
                    "#Q window title;\r"
                    "#Q window exec;\r");
    sysmem_freehandle(h);
    freeobject(b);

    juce::ComponentBoundsConstrainer *c = window_of(o)->getConstrainer();
    // Minimums below 1 are raised to 1, so 0 and -5 both become 1. The maximums not given take
    // 32768.
    window_words(o->wind, {A("constrain"), L(0), L(-5)});
    EXPECT_EQ(std::vector<int>({c->getMinimumWidth(), c->getMinimumHeight(), c->getMaximumWidth(),
                                c->getMaximumHeight()}),
              std::vector<int>({1, 1, 32768, 32768}));
    window_words(o->wind, {A("constrain"), L(50), L(60), L(900), L(800)});
    // Without numbers the word goes back to the defaults, 2 by 2 up to 32768 by 32768, and drops
    // the limits set just before.
    window_words(o->wind, {A("constrain")});
    EXPECT_EQ(std::vector<int>({c->getMinimumWidth(), c->getMinimumHeight(), c->getMaximumWidth(),
                                c->getMaximumHeight()}),
              std::vector<int>({2, 2, 32768, 32768}));
}

TEST_F(OnDisplay, BadLegacyWordsSayOnlyWhatIsBad)
{
    owner *o = make(0, 0, 400, 300);
    // Reading the rows here discards whatever making the window posted, so the empty list below
    // speaks for the unknown word alone.
    tyxtest::rows();
    window_words(o->wind, {A("nosuchword"), L(1)});
    EXPECT_EQ(tyxtest::row_texts(), std::vector<std::string>{})
        << "a word that names nothing does nothing";
    // The first atom has to be a symbol naming the word. A number in its place and an empty
    // message end in the same error.
    window_words(o->wind, {L(3)});
    EXPECT_TRUE(tyxtest::posted(tyxtest::ERROR, "patcher: window: bad arguments"));
    window_words(o->wind, {});
    EXPECT_TRUE(tyxtest::posted(tyxtest::ERROR, "patcher: window: bad arguments"));
    // More than 20 flags: the extra ones are dropped.
    std::vector<atom> many = {A("flags")};
    for (int i = 0; i < 25; i++)
        many.push_back(A("grow"));
    window_words(o->wind, many);
    // The count stops at the capacity although 25 flags were sent, and the exec below brings it to
    // 0 so that the next batch starts empty.
    EXPECT_EQ(o->wind->pendingflagcount, kJwindPendingFlags);
    window_words(o->wind, {A("exec")});
    EXPECT_EQ(o->wind->pendingflagcount, 0);
}

TEST_F(OnDisplay, PlainBorderOffBringsBackExactlyTheFlaggedButtons)
{
    owner *o = make(0, 0, 400, 300);
    object_method(o->wind, S("vis"));
    // The peer is looked up on each call because a style change can replace it; a pointer kept
    // across one would dangle.
    auto flags = [&] { return window_of(o)->getPeer()->getStyleFlags(); };
    const int buttons = juce::ComponentPeer::windowHasCloseButton |
                        juce::ComponentPeer::windowHasMaximiseButton |
                        juce::ComponentPeer::windowHasMinimiseButton;
    EXPECT_EQ(flags() & buttons, buttons);
    // The close button is turned off on its own first, so that the return of the title bar can
    // show whether this choice was remembered.
    object_attr_setchar(o->wind, S("hasclose"), 0);
    EXPECT_EQ(flags() & buttons, buttons & ~juce::ComponentPeer::windowHasCloseButton);
    log.clear();
    // Without a title bar the native window has no buttons either, but the button attributes keep
    // their values for when it comes back.
    object_attr_setchar(o->wind, S("hastitlebar"), 0);
    EXPECT_EQ(count("recreate_invis"), 1);
    EXPECT_EQ(flags() & (buttons | juce::ComponentPeer::windowHasTitleBar), 0);
    EXPECT_EQ(object_attr_getchar(o->wind, S("hastitlebar")), 0);
    EXPECT_TRUE(window_of(o)->isVisible()) << "visible again after the recreation";
    object_attr_setchar(o->wind, S("hastitlebar"), 1);
    // Maximise and minimise return and close does not, since hasclose is still 0.
    EXPECT_EQ(flags() & (buttons | juce::ComponentPeer::windowHasTitleBar),
              juce::ComponentPeer::windowHasTitleBar |
                  juce::ComponentPeer::windowHasMaximiseButton |
                  juce::ComponentPeer::windowHasMinimiseButton);
}

TEST_F(OnDisplay, FloatingAndTopmostPutTheWindowInTheLayerAbove)
{
    owner *o = make(0, 0, 400, 300);
    // The native handle is fetched on each call: after a recreation the window has another X id,
    // and the old one would answer for a window that is gone.
    auto state = [&] {
        auto handle = reinterpret_cast<uintptr_t>(window_of(o)->getPeer()->getNativeHandle());
        return watch->atoms(handle, "_NET_WM_STATE");
    };
    auto above = [&] {
        auto s = state();
        return std::find(s.begin(), s.end(), "_NET_WM_STATE_ABOVE") != s.end();
    };
    EXPECT_FALSE(above());
    window_words(o->wind, {A("flags"), A("float")});
    window_words(o->wind, {A("exec")});
    EXPECT_EQ(object_attr_getchar(o->wind, S("floating")), 1);
    EXPECT_TRUE(window_of(o)->isAlwaysOnTop());
    EXPECT_TRUE(above());
    // Floating is turned off before topmost is tried, so the second time the window is above it
    // can come from topmost alone.
    object_attr_setchar(o->wind, S("floating"), 0);
    EXPECT_FALSE(above());
    object_method(o->wind, S("topmost"), static_cast<intptr_t>(1));
    EXPECT_TRUE(above());
    EXPECT_EQ(object_attr_getchar(o->wind, S("floating")), 0) << "topmost is no style";
}

TEST_F(OnDisplay, FullScreenRemovesTheTitleBarAndLeavingBringsItBack)
{
    owner *o = make(0, 0, 400, 300);
    object_method(o->wind, S("vis"));
    object_attr_setchar(o->wind, S("fullscreen"), 1);
    TyxTopLevelWindow *w = window_of(o);
    EXPECT_EQ(object_attr_getchar(o->wind, S("fullscreen")), 1);
    EXPECT_EQ(w->getPeer()->getStyleFlags() & juce::ComponentPeer::windowHasTitleBar, 0);
    // 1280 by 1024 is the size of the test display. The bounds start at 0, 0, so neither the menu
    // bar nor the cascade position offsets the window.
    EXPECT_EQ(w->getBounds(), juce::Rectangle<int>(0, 0, 1280, 1024)) << "the whole display";
    object_attr_setchar(o->wind, S("fullscreen"), 0);
    EXPECT_NE(w->getPeer()->getStyleFlags() & juce::ComponentPeer::windowHasTitleBar, 0);
    // Both the position and the content's size from before full screen must be restored, not just
    // the frame.
    EXPECT_EQ(w->getPosition(), cascade(0));
    EXPECT_EQ(w->getOwnerRect(),
              juce::Rectangle<int>(cascade(0).x, cascade(0).y + w->getMenuBarHeight(), 400, 300));
}

TEST_F(OnDisplay, AWindowOffTheDisplayMovesBackOntoIt)
{
    // The table of displays is replaced by one display of 1024 by 768, so that the edges used
    // below are known numbers.
    display_table() = {{{0, 0, 1024, 768}, {0, 0, 1024, 768}}};
    owner *o = make(100, 900, 300, 200);
    object_method(o->wind, S("moveifoffdisplay"));
    // The title bar (20 high without a frame) ends half the window's height
    // above the display's bottom.
    EXPECT_EQ(window_of(o)->getPosition(),
              juce::Point<int>(100, 768 - window_of(o)->getHeight() / 2));

    // The window hangs 50 over the left edge. Only x is corrected, from -50 to 0, and y stays 300.
    owner *p = make(-50, 300, 300, 200);
    object_method(p->wind, S("moveifoffdisplay"));
    EXPECT_EQ(window_of(p)->getOwnerRect().getPosition(), juce::Point<int>(0, 300));

    owner *q = make(200, 300, 300, 200);
    object_method(q->wind, S("moveifoffdisplay"));
    EXPECT_EQ(window_of(q)->getOwnerRect().getPosition(), juce::Point<int>(200, 300))
        << "on the display: stays";

    // Unlike the word above, this one moves a window that is already on the display, to the fixed
    // place 100, 100.
    object_method(q->wind, S("movetomainscreen"));
    EXPECT_EQ(window_of(q)->getPosition(), juce::Point<int>(100, 100));
}

TEST_F(OnDisplay, ABackgroundWithAlphaPaintsOpaqueUnlessThePlainBorderAllowsIt)
{
    owner *o = make(0, 0, 100, 80);
    // The first three components are 0.2 and the last, the alpha, is 0.5.
    for (int i = 0; i < 4; i++)
        o->bgcolor[i] = i == 3 ? 0.5 : 0.2;
    TyxTopLevelWindow *w = window_of(o);
    auto painted_alpha = [&] {
        // The image starts fully transparent, so any alpha found in it was put there by paint.
        juce::Image image(juce::Image::ARGB, 10, 10, true);
        juce::Graphics g(image);
        w->paint(g);
        return image.getPixelAt(5, 5).getFloatAlpha();
    };
    EXPECT_FLOAT_EQ(painted_alpha(), 1.0f);
    EXPECT_TRUE(w->getBackgroundColour().isOpaque());
    // Dropping the title bar is what lets the alpha through: the same colour was painted opaque a
    // moment ago.
    object_attr_setchar(o->wind, S("hastitlebar"), 0);
    // A pixel holds its alpha in 8 bits, and 0.5 falls between 127 / 255 and 128 / 255, hence the
    // tolerance.
    EXPECT_NEAR(painted_alpha(), 0.5f, 0.01f);
    EXPECT_EQ(w->getOwnerBackgroundColor(), juce::Colour::fromFloatRGBA(0.2f, 0.2f, 0.2f, 0.5f));
}

namespace {
// A receiver for outlet messages. The object header has to be the first member, because the kernel
// treats a pointer to the struct as a pointer to an object. The vector belongs to the test and
// must outlive the receiver.
struct answers {
    object ob;
    std::vector<std::string> *got;
};
// Turns any message into one line of text, the selector followed by its arguments: the selector
// window with the symbols flags and grow gives "window flags grow". An atom that is neither a long
// nor a symbol adds a space and no text.
void answers_anything(answers *x, symbol *s, t_atom_long argc, atom *argv)
{
    std::string t = s->s_name;
    for (t_atom_long i = 0; i < argc; i++) {
        t += " ";
        if (argv[i].a_type == A_LONG)
            t += std::to_string(argv[i].a_w.w_long);
        else if (argv[i].a_type == A_SYM)
            t += argv[i].a_w.w_sym->s_name;
    }
    x->got->push_back(t);
}
} // namespace

// The "get" words answer out of the thispatcher box's outlet, and nothing
// without one.
TEST_F(OnDisplay, TheGetWordsAnswerOutOfTheThispatcherOutlet)
{
    owner *o = make(0, 0, 400, 300);
    window_words(o->wind, {A("getflags")}); // no outlet bound: nothing
    mclass *c = class_new("wintest_answers", nullptr, nullptr, sizeof(answers), nullptr, 0);
    class_addmethod(c, TYX_METHOD(answers_anything), "anything", A_GIMME, 0);
    // The object is allocated directly, with no constructor behind it, so got has to be set before
    // the first message can arrive.
    auto *rec = static_cast<answers *>(object_alloc(c));
    std::vector<std::string> got;
    rec->got = &got;
    outlet *out = c_outlet_new(nullptr, nullptr);
    outlet_add(out, rec);
    // The window finds the outlet through this symbol's s_thing, which is shared by the whole
    // process. It must be cleared again before the outlet is freed, or later words would send into
    // freed memory.
    S("g_thispatcher_out")->s_thing = reinterpret_cast<object *>(out);
    window_words(o->wind, {A("getflags")});
    window_words(o->wind, {A("gettitle")});
    object_attr_setchar(o->wind, S("floating"), 1);
    // Taking away the title bar changes several answers at once: close, zoom and minimize turn
    // into their "no" forms and the title into notitle, while grow stays.
    object_attr_setchar(o->wind, S("hastitlebar"), 0);
    window_words(o->wind, {A("getflags")});
    window_words(o->wind, {A("gettitle")});
    S("g_thispatcher_out")->s_thing = nullptr;
    // The outlet goes before the object it is connected to, and the class goes last because that
    // object is an instance of it.
    freeobject(out);
    object_free(rec);
    class_free(c);
    EXPECT_EQ(got, (std::vector<std::string>{
                       "window flags grow close zoom nofloat minimize", "window title",
                       "window flags grow noclose nozoom float nominimize", "window notitle"}));
}

// With a window manager running, the requests are honoured: the window is
// maximised, then iconified and restored, as the manager reports it.
TEST_F(OnDisplay, AWindowManagerHonoursMaximiseAndMinimise)
{
    tyxtest::windowmanager wm(x.display);
    if (!wm.ok())
        GTEST_SKIP() << "no window manager to run";
    owner *o = make(100, 100, 400, 300);
    juce::Component content;
    // The focus can settle in the window only if something in it accepts the keyboard, and the
    // wait below depends on the window becoming active.
    content.setWantsKeyboardFocus(true);
    o->component = &content;
    object_method(o->wind, S("vis"));
    // A window manager under a loaded machine may take its time, and pass
    // over the request for the focus made before it managed the window.
    ASSERT_TRUE(tyxtest::ask_focus(*window_of(o), [&] { return o->wind->active == 1; }));
    // The handle is read once here, so nothing below may recreate the native window while
    // has_state is still in use.
    auto handle = reinterpret_cast<uintptr_t>(window_of(o)->getPeer()->getNativeHandle());
    auto has_state = [&](const char *atom) {
        auto s = watch->atoms(handle, "_NET_WM_STATE");
        return std::find(s.begin(), s.end(), atom) != s.end();
    };
    object_attr_setchar(o->wind, S("zoomed"), 1);
    // The property is polled because the manager acts in its own time; reading it straight after
    // the request could still show the old state.
    EXPECT_TRUE(wait_until([&] { return has_state("_NET_WM_STATE_MAXIMIZED_VERT"); }, 10000));
    object_attr_setchar(o->wind, S("zoomed"), 0);
    EXPECT_TRUE(wait_until([&] { return !has_state("_NET_WM_STATE_MAXIMIZED_VERT"); }, 10000));
    typedmess(o->wind, S("minimize"), 0, nullptr);
    // Here the window's own attribute is polled: it turns 1 once the manager's report of the
    // iconified state has come back, and 0 again after the restore.
    EXPECT_TRUE(
        wait_until([&] { return object_attr_getchar(o->wind, S("minimized")) == 1; }, 10000));
    typedmess(o->wind, S("restore"), 0, nullptr);
    EXPECT_TRUE(
        wait_until([&] { return object_attr_getchar(o->wind, S("minimized")) == 0; }, 10000));
    // The owners are freed while content is still alive, since it is a local that the window
    // shows.
    free_owners();
}
