// The web-page box without a display: its attributes and loading, what the
// bridge's reports do to it, its window title, drops and drags, the find
// bar, the placeholder it paints, and its component in a view whose window
// does not exist yet (so no web view is made).
#include <cmath>
#include <fstream>

#include "docs/jweb_paint.h"
#include "docs_fixture.h"
#include "patcher/jbox_internal.h"
#include "sched/qelem_internal.h"
#include "support/scratchdir.h"
#include "tyx/jpatcher.h"
#include "tyx/jsurface.h"
#include "tyx/jvalues.h"

using namespace docstest;
using tyx::docs::MyWebComponent;

namespace {

// A method's answer of a flag or count.
t_atom_long answered(void *r) { return static_cast<t_atom_long>(reinterpret_cast<intptr_t>(r)); }

// Symbols are unique per name, so an atom made here holds the very pointer that S gives for the
// same text, and code under test may compare the two by address.
atom A(const char *s)
{
    atom a;
    atom_setsym(&a, S(s));
    return a;
}

// Answers x, y, width and height as a vector, so one EXPECT_EQ compares all four and prints them
// when they differ.
std::vector<double> rect_of(t_jbox *b)
{
    t_rect r = {0, 0, 0, 0};
    jbox_getrect(b, S("patching_rect"), &r);
    return {r.x, r.y, r.width, r.height};
}

// The box is made by make() and not in SetUp, because each test wants its own attributes and the
// openweb tests at the end want no box at all. Until make() runs, x and out are null.
class WebBox : public DocsTest {
protected:
    void make(const std::string &attributes = "")
    {
        x = new_web(patcher, attributes);
        ASSERT_NE(x, nullptr);
        out = std::make_unique<Outlet>(x);
    }
    void TearDown() override
    {
        // The outlet was built on the box, so it is let go before the base class tears down what
        // the test made.
        out.reset();
        DocsTest::TearDown();
    }
    // Sends a message as a patcher would, with its arguments as atoms. Without arguments the count
    // is 0 and the data pointer is not to be read.
    void send(const char *selector, std::vector<atom> args = {})
    {
        object_method_typed(x, S(selector), static_cast<t_atom_long>(args.size()), args.data(),
                            nullptr);
    }
    t_jweb *x = nullptr;
    std::unique_ptr<Outlet> out;
};

TEST_F(WebBox, AttributesStartAsTheClassSays)
{
    make();
    EXPECT_EQ(rect_of(&x->j_box), (std::vector<double>{0, 0, 320, 240}));
    EXPECT_STREQ(x->url->s_name, "");
    EXPECT_STREQ(x->title->s_name, "");
    EXPECT_EQ(x->scrollbars, 0);
    EXPECT_EQ(x->autosize, 0);
    EXPECT_EQ(x->res_report, 0);
    EXPECT_EQ(x->push, 1);
    // Null means that no address is waiting. The empty symbol is something else: an empty address
    // that does wait, as the test of addresses shows after "read".
    EXPECT_EQ(x->pendingurl, nullptr);
    EXPECT_EQ(object_attr_getlong(x, S("scrollbars")), 0);
}

TEST_F(WebBox, ABoxWithoutADictionaryIsNotMade)
{
    EXPECT_EQ(object_new(S("box"), S("jweb")), nullptr);
}

TEST_F(WebBox, AddressesWaitForTheFirstView)
{
    make("@url file:///tmp/saved.html @scrollbars 7");
    // The saved address is asked for at once and kept for the first view.
    EXPECT_STREQ(x->url->s_name, "file:///tmp/saved.html");
    // The pointers can be compared because both sides are symbols.
    EXPECT_EQ(x->pendingurl, S("file:///tmp/saved.html"));
    EXPECT_EQ(x->scrollbars, 1); // any value but 0 turns it on
    send("read");
    EXPECT_EQ(x->pendingurl, S("")); // "about:blank" once shown
    object_attr_setsym(x, S("url"), S(""));
    EXPECT_EQ(x->pendingurl, S("")); // the empty address set is ignored
    object_attr_setsym(x, S("url"), S("orvanta"));
    EXPECT_EQ(x->pendingurl, S("orvanta"));
    // Three addresses were asked for in turn, yet none counts as a previous one, since no view has
    // shown any of them.
    EXPECT_EQ(x->prevurl, S(""));
}

TEST_F(WebBox, TitlesAndResourcesLeaveTheOutlet)
{
    make();
    // The reports are called directly, in place of a web view, so the box's handling is tested
    // without one.
    reports().title(x, "metro");
    reports().resource(x, 3, 1, 0); // not reported unless asked for
    object_attr_setlong(x, S("res_report"), 1);
    reports().resource(x, 3, 2, 1);
    std::string longtitle(2000, 't');
    reports().title(x, longtitle.c_str());
    // Three messages for four reports: the resource 3 1 0 came while res_report was 0 and left
    // nothing behind, not even for later. The title of 2000 letters leaves as its first 1023.
    EXPECT_EQ(out->take(), (std::vector<std::string>{"title metro", "resource 3 2 1",
                                                     "title " + std::string(1023, 't')}));
}

TEST_F(WebBox, ThePageTitleCanBeTheWindowTitle)
{
    make("@patcher_title 1 @patcher_title_prefix Documentation");
    testview *v = add_view();
    reports().title(x, "metro");
    // Prefix and title are joined by a colon and a space. With the prefix empty, as below, the
    // separator goes too and the title stands alone.
    EXPECT_STREQ(v->title->s_name, "Documentation: metro");
    EXPECT_STREQ(object_attr_getsym(patcher, S("title"))->s_name, "Documentation: metro");
    object_attr_setsym(x, S("patcher_title_prefix"), S(""));
    reports().title(x, "seq");
    EXPECT_STREQ(v->title->s_name, "seq");
    object_attr_setlong(x, S("patcher_title"), 0);
    reports().title(x, "other");
    // With patcher_title off, the report of "other" neither changes the window title nor clears
    // it: "seq", the last one set, stays.
    EXPECT_STREQ(v->title->s_name, "seq");
}

TEST_F(WebBox, OneDroppedFileIsRead)
{
    make();
    ScratchDir scratch;
    std::string file = scratch.write("drop test.html", "<html></html>");
    EXPECT_EQ(answered(object_method(x, S("candropfiles"))), 1);
    // The same array serves both drops: passed with a count of 2 it is refused, and with a count
    // of 1 further down only its first file is seen.
    atom two[2] = {A(file.c_str()), A(file.c_str())};
    t_pt at = {0, 0};
    EXPECT_EQ(answered(object_method(x, S("dropfiles"), nullptr, &at, 2, two)), 0);
    atom number;
    atom_setlong(&number, 3);
    EXPECT_EQ(answered(object_method(x, S("dropfiles"), nullptr, &at, 1, &number)), 0);
    // A refused drop must also leave nothing in the queue. Running the queue before looking at the
    // url proves that; without this line a read still waiting would go unnoticed.
    sched_dequeue();
    EXPECT_STREQ(x->url->s_name, "");
    EXPECT_EQ(answered(object_method(x, S("dropfiles"), nullptr, &at, 1, two)), 1);
    // Read from the main thread's queue, where an open dialog could wait.
    sched_dequeue();
    // The url is a file address and no plain path, so the space in "drop test.html" appears as
    // %20.
    EXPECT_EQ(std::string(x->url->s_name), "file://" + scratch.path() + "/drop%20test.html");
}

// A drag of one item of one role, recording what the box asks of it.
struct testdrag {
    // The object header has to be the first member: the struct is allocated as an object, and
    // messages find its class through that header.
    object ob;
    symbol *role;
    symbol *item;
    // Borrowed from the test, which has to keep the vector alive until the drag is freed.
    std::vector<std::string> *added;
};

// Answers 1 through rv when the role asked about is the drag's own, otherwise 0, also when no
// argument came. The return value is only the error code; the A_GIMMEBACK methods hand their
// answer back in the atom.
t_max_err drag_match(testdrag *d, symbol *, t_atom_long argc, atom *argv, atom *rv)
{
    atom_setlong(rv, argc > 0 && atom_getsym(argv) == d->role ? 1 : 0);
    return 0;
}

// Gives the item's text whatever arguments come, as this drag holds just one item.
t_max_err drag_item(testdrag *d, symbol *, t_atom_long, atom *, atom *rv)
{
    atom_setsym(rv, d->item);
    return 0;
}

// Records one offered action as a single string, its arguments joined by "|": the symbols
// "drag_drag" and "Load x" become "drag_drag|Load x". Each argument is read as a symbol, so a
// number must not be passed.
t_max_err drag_add(testdrag *d, symbol *, t_atom_long argc, atom *argv, atom *)
{
    std::string s;
    for (t_atom_long i = 0; i < argc; i++) {
        if (i)
            s += '|';
        s += atom_getsym(argv + i)->s_name;
    }
    d->added->push_back(s);
    return 0;
}

// Makes a drag that the caller frees with object_free. The class has no constructor, so the fields
// are filled in here by hand, and the object comes from object_alloc on the class pointer.
testdrag *new_drag(const char *role, const char *item, std::vector<std::string> *added)
{
    // Held in a static so that later drags can use the class again; the lambda is what builds it.
    static tyxtest::PerStart<mclass *> cls;
    mclass *c = cls.get([] {
        mclass *k = class_new("docs_testdrag", nullptr, nullptr, sizeof(testdrag), nullptr, 0);
        class_addmethod(k, TYX_METHOD(drag_match), "matchdragrole", A_GIMMEBACK, 0);
        class_addmethod(k, TYX_METHOD(drag_item), "getitemstring", A_GIMMEBACK, 0);
        class_addmethod(k, TYX_METHOD(drag_add), "add", A_GIMMEBACK, 0);
        return k;
    });
    auto *d = static_cast<testdrag *>(object_alloc(c));
    d->role = S(role);
    d->item = S(item);
    d->added = added;
    return d;
}

TEST_F(WebBox, DragsOfPatchersAndObjectsAreRefused)
{
    make();
    for (const char *role : {"patcher", "helpfile", "object", "prototype", "clipping"}) {
        // A new vector for each role, so that the check for emptiness speaks of this role alone.
        std::vector<std::string> added;
        testdrag *d = new_drag(role, "x", &added);
        EXPECT_EQ(answered(object_method(x, S("acceptsdrag_locked"), d, nullptr)), 0) << role;
        EXPECT_EQ(answered(object_method(x, S("acceptsdrag_unlocked"), d, nullptr)), 0) << role;
        EXPECT_TRUE(added.empty());
        object_free(d);
    }
    std::vector<std::string> added;
    testdrag *d = new_drag("webpage", "/tmp/page.html", &added);
    EXPECT_EQ(answered(object_method(x, S("acceptsdrag_locked"), d, nullptr)), 1);
    // An accepted drag is offered one action: the message to send when it is dropped, then the
    // text shown for it. The next test sends that drag_drag message itself.
    EXPECT_EQ(added, std::vector<std::string>{"drag_drag|Load /tmp/page.html in web browser"});
    object_free(d);
}

TEST_F(WebBox, ADroppedTutorialOrVignetteLoadsItsPage)
{
    make();
    // Each drag carries the same item, the path "basics" without an ending, and the role decides
    // which file is loaded: for a tutorial ".tyxtut.xml" is added, for a vignette ".tyxvig.xml",
    // for a web page nothing.
    const std::pair<const char *, const char *> cases[] = {
        {"tutorial", "basics.tyxtut.xml"},
        {"vignette", "basics.tyxvig.xml"},
        {"webpage", "basics"},
    };
    ScratchDir scratch;
    for (const auto &[role, file] : cases) {
        // The files stay from one round to the next. When the vignette is dropped the tutorial's
        // file is there as well, so finding the first file that exists would not be enough to
        // pass.
        scratch.write(file, "<html></html>");
        std::vector<std::string> added;
        testdrag *d = new_drag(role, (scratch / "basics").c_str(), &added);
        object_method(x, S("drag_drag"), d, 0);
        // The drop only queues the load; the url changes when the queue runs.
        sched_dequeue();
        EXPECT_EQ(std::string(x->url->s_name), "file://" + scratch / file) << role;
        object_free(d);
    }
}

TEST_F(WebBox, TheFindBarsTextIsTheFindMastersAndDoneGoesBack)
{
    make("@enablefind 1");
    testview *v = add_view();
    // The view's find bar works for the box once the view shows it.
    object_method(x, S("patcherview_vis"), v);
    // The find master is the object at the head of the box, hence the address of b_ob and not of
    // the box's own struct type.
    EXPECT_EQ(v->findmaster, &x->j_box.b_ob);
    *v->findtext = "metro";
    object_method(x, S("findtextchanged"));
    ASSERT_NE(x->findtext, nullptr);
    EXPECT_STREQ(x->findtext, "metro");
    // Starts at -1, so that a 1 or 0 below proves the method wrote its answer.
    t_atom_long answer = -1;
    object_method(x, S("showfind"), &answer);
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(x->findtext, nullptr); // asked again, the bar starts empty
    EXPECT_EQ(answered(object_method(x, S("find_enableselectall"))), 0);
    object_method(x, S("finddoneclicked"));
    EXPECT_EQ(*v->heard, std::vector<std::string>{"finddoneclicked"});
    // Freed, the box leaves the view no find master.
    object_free(x);
    // Cleared because the box is gone; the fixture's x must not be left pointing at freed memory.
    x = nullptr;
    out.reset();
    EXPECT_EQ(v->findmaster, nullptr);
}

TEST_F(WebBox, WithoutFindTheBarIsRefused)
{
    make();
    t_atom_long answer = -1;
    object_method(x, S("showfind"), &answer);
    EXPECT_EQ(answer, 0);
}

TEST_F(WebBox, ThePlaceholderShowsWhereNoPageDoes)
{
    make("@patching_rect 0 0 120 60");
    // The surface is as large as the box's rectangle, 120 by 60, so pixel positions below are
    // positions within the box.
    t_jsurface *s = jgraphics_image_surface_create(JGRAPHICS_FORMAT_ARGB32, 120, 60);
    t_jgraphics *g = jgraphics_create(s);
    tyx::docs::jweb_paint_placeholder(x, g, 120, 60);
    jgraphics_destroy(g);
    // The fill is expected in palette colour 21; the opaque black given here is only a starting
    // value.
    t_jrgba want = {0, 0, 0, 1}, edge, inside, text_row;
    set_jrgba_from_palette_index(21, &want);
    jgraphics_image_surface_get_pixel(s, 0, 0, &edge);
    // The point 110, 50 lies inside the inset edge but far from the text, so it shows the plain
    // fill.
    jgraphics_image_surface_get_pixel(s, 110, 50, &inside);
    EXPECT_EQ(edge.alpha, 0); // inset by one
    EXPECT_NEAR(inside.red, want.red, 0.01);
    EXPECT_NEAR(inside.green, want.green, 0.01);
    EXPECT_NEAR(inside.blue, want.blue, 0.01);
    EXPECT_NEAR(inside.alpha, 1, 0.01);
    // "jweb" is written across the middle of the first line.
    bool text = false;
    for (int px = 40; px < 80 && !text; px++)
        for (int py = 12; py < 28 && !text; py++) {
            // The letters' exact pixels depend on the font, so the area from 40 to 79 across and
            // 12 to 27 down is searched for any one pixel that differs. The differences of red,
            // green and blue are added: 0.15 in each makes 0.45, which counts as text, while 0.05
            // in each makes 0.15 and does not.
            jgraphics_image_surface_get_pixel(s, px, py, &text_row);
            text = std::fabs(text_row.red - want.red) + std::fabs(text_row.green - want.green) +
                       std::fabs(text_row.blue - want.blue) >
                   0.3;
        }
    EXPECT_TRUE(text);
    jgraphics_surface_destroy(s);
}

TEST_F(WebBox, ItsBorderAndBodyAreNotDrawn)
{
    make();
    t_jboxdrawparams p = {};
    // Both colours start opaque, so an alpha of 0 afterwards can only be the box's doing.
    p.d_bordercolor = {1, 0, 0, 1};
    p.d_bodycolor = {0, 1, 0, 1};
    jbox_getdrawparams(&x->j_box, nullptr, &p);
    EXPECT_EQ(p.d_bordercolor.alpha, 0);
    EXPECT_EQ(p.d_bodycolor.alpha, 0);
    EXPECT_EQ(p.d_inletheight, 3);
}

TEST_F(WebBox, AViewWithoutAComponentGetsNoWebView)
{
    make();
    // No canvas is given here, so the view has no component that could hold the box's own.
    testview *v = add_view();
    object_method(x, S("newpatcherview"), v);
    EXPECT_EQ(linklist_getsize(x->components), 0);
    EXPECT_EQ(v->contained, nullptr);
}

// A view whose component is not on the screen: the box's component is made
// and held by the view, without a web view until a window shows it.
class WebBoxInView : public WebBox {
protected:
    // The toolkit has to be running before any JUCE component is made, so it comes first and the
    // canvas last.
    void SetUp() override
    {
        toolkit = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        WebBox::SetUp();
        canvas = std::make_unique<juce::Component>();
        canvas->setBounds(0, 0, 400, 300);
    }
    void TearDown() override
    {
        // The reverse of the set-up: the box and views go while the canvas still exists, and the
        // toolkit goes only when no component is left.
        WebBox::TearDown();
        canvas.reset();
        toolkit.reset();
    }
    // Reads the view's field anew at each call, so it follows what the view holds now. It needs v
    // to be set, which each test does with add_view().
    MyWebComponent *component() { return MyWebComponent::fromPointer(v->contained); }
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> toolkit;
    std::unique_ptr<juce::Component> canvas;
    testview *v = nullptr;
};

TEST_F(WebBoxInView, EachViewHoldsOneComponentOfTheBox)
{
    make("@patching_rect 10 10 200 100");
    v = add_view(canvas.get());
    object_method(x, S("newpatcherview"), v);
    ASSERT_EQ(linklist_getsize(x->components), 1);
    ASSERT_NE(component(), nullptr);
    EXPECT_EQ(component()->getParentComponent(), canvas.get());
    // The canvas starts at 0, 0, so the patching rectangle is also the component's place in it.
    EXPECT_EQ(component()->getBounds(), juce::Rectangle<int>(10, 10, 200, 100));
    EXPECT_TRUE(component()->isVisible()); // the view is locked
    EXPECT_FALSE(component()->hasNativeView());
    EXPECT_EQ(component()->getView(), &v->ob);
    // The edit commands have nothing to do.
    for (const char *can : {"cancut", "cancopy", "canpaste", "canselectall"}) {
        t_atom_long flag = -1;
        object_method(x, S(can), &flag);
        EXPECT_EQ(flag, 0) << can;
    }
    // The view drops the component: the box forgets it.
    view_dropcontained(v);
    // The count is back to 0, which matters because a pointer left in the list would lead to a
    // deleted component.
    EXPECT_EQ(linklist_getsize(x->components), 0);
}

TEST_F(WebBoxInView, AnUnlockedViewShowsThePlaceholder)
{
    make("@patching_rect 10 10 200 100");
    v = add_view(canvas.get());
    // Setting the field tells the box nothing. It reads the state when its component is made, and
    // later only learns of a change through patcherview_notify_locked.
    v->locked = 0;
    object_method(x, S("newpatcherview"), v);
    ASSERT_NE(component(), nullptr);
    EXPECT_FALSE(component()->isVisible());
    v->locked = 1;
    object_method(x, S("patcherview_notify_locked"), v);
    EXPECT_TRUE(component()->isVisible());
}

TEST_F(WebBoxInView, AutosizeFollowsTheVisibleCanvasDownToItsLeast)
{
    make("@patching_rect 10 10 200 100");
    v = add_view(canvas.get());
    object_method(x, S("newpatcherview"), v);
    object_attr_setlong(x, S("autosize"), 1);
    // Switching autosize on records the margins of that moment. The canvas is 400 by 300 and the
    // box ends at 210 and 110, which leaves 400 - 210 = 190 on the right and 300 - 110 = 190
    // below.
    EXPECT_EQ(x->rightmargin, 190);
    EXPECT_EQ(x->bottommargin, 190);
    // The window grows: the box keeps its margins.
    v->canvas = {0, 0, 600, 500};
    // The view's canvas is set first, because setSize is what makes the box measure again. The
    // width becomes 600 - 10 - 190 = 400 and the height 500 - 10 - 190 = 300.
    canvas->setSize(600, 500);
    EXPECT_EQ(rect_of(&x->j_box), (std::vector<double>{10, 10, 400, 300}));
    // Made smaller than the margins allow, it stays 80 by 60.
    v->canvas = {0, 0, 250, 200};
    // The margins would leave 250 - 10 - 190 = 50 across and 200 - 10 - 190 = 0 down, both under
    // the least size, so 80 and 60 are used.
    canvas->setSize(250, 200);
    EXPECT_EQ(rect_of(&x->j_box), (std::vector<double>{10, 10, 80, 60}));
    // Without autosize the box keeps its size.
    object_attr_setlong(x, S("autosize"), 0);
    v->canvas = {0, 0, 700, 700};
    canvas->setSize(700, 700);
    EXPECT_EQ(rect_of(&x->j_box), (std::vector<double>{10, 10, 80, 60}));
}

TEST_F(WebBoxInView, ABoxFreedBeforeItsViewLeavesTheComponentHarmless)
{
    make();
    v = add_view(canvas.get());
    object_method(x, S("newpatcherview"), v);
    // Kept before the box is freed, to call the component directly afterwards.
    MyWebComponent *c = component();
    ASSERT_NE(c, nullptr);
    out.reset();
    object_free(x);
    x = nullptr;
    // The component outlives the box until its view goes; it reaches no box.
    c->navigate(nullptr);
    c->recordMargins();
    // The component is still a child of the canvas, so a resize is one more way by which it could
    // try to reach the freed box.
    canvas->setSize(100, 100);
    // The test now does the view's part: it forgets the box, deletes the component and clears the
    // pointer, so that nothing deletes it a second time. A JUCE component leaves its parent when
    // deleted, so the canvas keeps no trace of it.
    v->containedbox = nullptr;
    delete c;
    v->contained = nullptr;
}

} // namespace

namespace {

// The patcher the options object's "openweb" made: the one titled "Web Page".
object *web_page_window()
{
    // Patchers are looked up by their ids, pat-1 to pat-63, and ids without a patcher are passed
    // over. The first one with the title is the answer, null if there is none.
    for (int i = 1; i < 64; i++) {
        std::string id = "pat-" + std::to_string(i);
        t_jpatcher *p = jpatcher_frompatcherid(gensym(id.c_str()));
        if (p && object_attr_getsym(p, gensym("title")) == gensym("Web Page"))
            return reinterpret_cast<object *>(p);
    }
    return nullptr;
}

TEST_F(WebBox, OpenwebMakesALockedWindowOfOneBoxThatFillsIt)
{
    // The options object is reached through the symbol it is bound to. No box is made by this
    // test; the window under test comes from the message alone.
    object *tyx = S("tyx")->s_thing;
    ASSERT_NE(tyx, nullptr);
    // A word starting with "@" would begin an attribute if the address were put into a line of
    // text and parsed, and the spaces would split it.
    atom a = A("https://orvanta.com/a page @with words");
    object_method_typed(tyx, S("openweb"), 1, &a, nullptr);
    object *p = web_page_window();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(object_attr_getlong(p, S("locked")), 1);
    auto *tp = reinterpret_cast<t_jpatcher *>(p);
    // Exactly one object, which also makes the fetch of object 0 below valid.
    ASSERT_EQ(jpatcher_getcount(tp), 1);
    auto *w = reinterpret_cast<t_jweb *>(jpatcher_getnthobject(tp, 0));
    EXPECT_EQ(object_classname(w), S("jweb"));
    // The address stays one address, "@" and spaces and all.
    EXPECT_STREQ(w->url->s_name, "https://orvanta.com/a page @with words");
    EXPECT_EQ(w->scrollbars, 1);
    EXPECT_EQ(w->autosize, 1);
    EXPECT_EQ(rect_of(&w->j_box), (std::vector<double>{0, 0, 600, 700}));
    EXPECT_TRUE(tyxtest::row_texts(tyxtest::ERROR).empty());
    // The window is not part of the fixture's patcher, so the test frees it. Left open, it would
    // be found by the next search for this title.
    object_free(p);
}

TEST_F(WebBox, OpenwebWithoutAnAddressSaysSo)
{
    object_method_typed(S("tyx")->s_thing, S("openweb"), 0, nullptr, nullptr);
    // The whole list is compared, so the message must appear once and be the only error.
    EXPECT_EQ(tyxtest::row_texts(tyxtest::ERROR),
              std::vector<std::string>{"tyx showweb needs URL/filename"});
    EXPECT_EQ(web_page_window(), nullptr);
}

} // namespace
