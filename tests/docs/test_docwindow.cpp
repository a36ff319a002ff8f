// The documentation window without a screen: the shared window and windows
// of their own, the places of the kinds of page and their preferences, the
// locked patcher and its two boxes, the browser commands and when they are
// enabled, the related pages (their order, the menu, the page's patcher),
// the search field, and the options object's documentation messages.
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <string>
#include <vector>

#include "docfolders.h"
#include "docs/jweb_internal.h"
#include "docs/searchentry_internal.h"
#include "graphics/menus/popupmenu_internal.h"
#include "kernel/objects/nametab_internal.h"
#include "patcher/accessors_internal.h"
#include "patcher/jpatcher_internal.h"
#include "shell/menus/toolbar_internal.h"
#include "shell/services/keystate_internal.h"
#include "tyx/attr.h"
#include "tyx/dispatch.h"
#include "tyx/helpfiles.h"
#include "tyx/jpatcher.h"
#include "tyx/preferences.h"
#include "tyx/registry.h"

namespace {

using docstest::S;

// A null style is handed on as a null symbol, which is not the same as the empty symbol, so the
// object can tell "no style given" from a style. A nonzero own asks for a separate window and not
// the shared one.
t_docwindow *new_window(const char *page, const char *style, t_atom_long own)
{
    return static_cast<t_docwindow *>(
        object_new(S("nobox"), S("docwindow"), S(page), style ? S(style) : nullptr, own));
}

// Copies the four numbers into a vector, so a check compares the whole place at once and a failure
// prints it in full.
std::vector<double> rect_of(const t_docwindow *x) { return {x->rect, x->rect + 4}; }

t_rect box_rect(object *box)
{
    // Starts from zeros, so the checks do not read stray memory if the getter leaves the rectangle
    // alone.
    t_rect r = {0, 0, 0, 0};
    jbox_get_patching_rect(reinterpret_cast<t_jbox *>(box), &r);
    return r;
}

// A stand-in for the window's view: its rectangle, the owner it is given,
// and the "rawfind" messages its find bar hears.
struct rectview {
    // Must stay the first field: the tests pass the address of a rectview as an object and cast
    // back.
    object ob;
    void *obex;
    // In the order x, y, width, height, as the window's own rect is.
    double rect[4];
    // Set by give_view. It is an attribute as well as a field, so a closing window can clear it by
    // name without knowing this struct.
    object *owner;
};

std::vector<std::string> &finds_heard()
{
    // One list for the views of the whole run, since the message handler has no test to write to.
    // It outlasts a test, so a test that reads it clears it first.
    static std::vector<std::string> heard;
    return heard;
}

// Writes the message as one line, its words parted by spaces: two symbols give "rawfind metro
// again", no arguments give a bare "rawfind". The arguments are read as symbols, so numbers would
// not do here.
void rectview_rawfind(rectview *, symbol *s, t_atom_long argc, atom *argv)
{
    std::string line = s->s_name;
    for (t_atom_long i = 0; i < argc; i++) {
        line += ' ';
        line += atom_getsym(argv + i)->s_name;
    }
    finds_heard().push_back(line);
}

mclass *rectview_class()
{
    static tyxtest::PerStart<mclass *> made;
    return made.get([] {
        mclass *c = class_new("docs_rectview", nullptr, nullptr, sizeof(rectview), nullptr, 0);
        class_obexoffset_set(c, offsetof(rectview, obex));
        // The attribute lies directly over the rect array with no getter or setter of its own, so
        // what give_view copies in is what a reader of "rect" gets, and setting it by name changes
        // the same four numbers.
        class_addattr(c, attr_offset_array_new("rect", S("float64"), 4, 0, nullptr, nullptr, 0,
                                               offsetof(rectview, rect)));
        class_addattr(c, attr_offset_new("owner", S("object"), 0, nullptr, nullptr,
                                         offsetof(rectview, owner)));
        class_addmethod(c, reinterpret_cast<method>(rectview_rawfind), "rawfind", A_GIMME, 0);
        class_register(S("nobox"), c);
        return c;
    });
}

// Keeps the windows and views a test makes and frees them at the end. Windows from make and views
// from give_view are listed by themselves; a shared window that a message made has to be pushed
// onto the list by the test.
class DocWindow : public docstest::DocFolders {
protected:
    void TearDown() override
    {
        // Windows go before the views, because a window holds a pointer to its view and is
        // attached to it. The patcher and search path of the base fixture go last.
        for (t_docwindow *w : windows)
            if (w)
                object_free(w);
        windows.clear();
        for (rectview *v : rectviews)
            object_free(v);
        rectviews.clear();
        DocFolders::TearDown();
    }
    t_docwindow *make(const char *page, const char *style = nullptr, t_atom_long own = 1)
    {
        t_docwindow *w = new_window(page, style, own);
        // A window already in the list is not added again, since TearDown would then free it
        // twice.
        if (std::find(windows.begin(), windows.end(), w) == windows.end())
            windows.push_back(w);
        return w;
    }
    // The window closes: its patcher goes, and the window with it.
    void close(t_docwindow *w)
    {
        // Taken off the list before the patcher is freed: that frees the window too, and TearDown
        // would otherwise free it again. The window must be in the list, as erasing the end of a
        // vector is undefined.
        windows.erase(std::find(windows.begin(), windows.end(), w));
        object_free(w->patcher);
    }
    // The window is given a view of that rectangle.
    void give_view(t_docwindow *w, std::vector<double> r)
    {
        auto *v = static_cast<rectview *>(object_alloc(rectview_class()));
        std::copy(r.begin(), r.end(), v->rect);
        rectviews.push_back(v);
        w->view = &v->ob;
        object_attach_byptr_register(w, w->view, S("nobox"));
        v->owner = &w->ob;
    }
    std::vector<t_docwindow *> windows;
    std::vector<rectview *> rectviews;
};

TEST_F(DocWindow, ShowdocSharesOneWindowAndOpendocMakesNewOnes)
{
    object *tyx = S("tyx")->s_thing;
    atom a;
    atom_setsym(&a, S("metro.tyxref.xml"));
    object_method_typed(tyx, S("showdoc"), 1, &a, nullptr);
    t_docwindow *shared = tyx::docs::docwindow_shared();
    ASSERT_NE(shared, nullptr);
    // The message made this window and not make, so it is listed here to be freed with the others.
    windows.push_back(shared);
    // Symbols are unique for their text, so comparing the pointers compares the addresses of the
    // pages.
    EXPECT_EQ(shared->url, S(url("docs/refpages/tyx-ref/metro.tyxref.xml").c_str()));
    atom_setsym(&a, S("print.tyxref.xml"));
    object_method_typed(tyx, S("showdoc"), 1, &a, nullptr);
    // A second "showdoc" keeps the same window and changes its page.
    EXPECT_EQ(tyx::docs::docwindow_shared(), shared);
    EXPECT_EQ(shared->url, S(url("docs/refpages/tyx-ref/print.tyxref.xml").c_str()));

    // "opendoc" makes a window of its own each time, and the shared one stays.
    object_method_typed(tyx, S("opendoc"), 1, &a, nullptr);
    object_method_typed(tyx, S("opendoc"), 1, &a, nullptr);
    EXPECT_EQ(tyx::docs::docwindow_shared(), shared);
    t_docwindow *own = make("print.tyxref.xml", nullptr, 1);
    EXPECT_NE(own, shared);
    EXPECT_NE(make("print.tyxref.xml", nullptr, 1), own);
    // With Option held, "showdoc" makes one too.
    auto held = [](tyx::shell::keymap *m) { tyx::shell::keymap_set(m, tyx::shell::KEY_OPTION, 1); };
    // Replaces the source of the key states with one that reports Option as down. The old source
    // is put back straight after the message, so the later "showdoc" goes to the shared window
    // again.
    auto was = tyx::shell::keystate_setsource(held);
    object_method_typed(tyx, S("showdoc"), 1, &a, nullptr);
    tyx::shell::keystate_setsource(was);
    EXPECT_EQ(tyx::docs::docwindow_shared(), shared);
    // A page that cannot be found is blank; a style as the second word.
    atom two[2];
    atom_setsym(two, S("nosuchpage.xml"));
    atom_setsym(two + 1, S("tutorial"));
    object_method_typed(tyx, S("showdoc"), 2, two, nullptr);
    EXPECT_EQ(shared->url, S(""));
    EXPECT_EQ(shared->style, S("tutorial"));
    // A missing page leaves an empty address but posts nothing to the console.
    EXPECT_TRUE(console_takerows().empty());
}

TEST_F(DocWindow, ThePagesOfTheOptionsObject)
{
    object *tyx = S("tyx")->s_thing;
    struct {
        const char *message, *page;
    } cases[] = {
        {"docintro", "docintro.tyxvig.xml"},   {"docnew", "docnew.tyxvig.xml"},
        {"shortcuts", "shortcuts.tyxvig.xml"}, {"keycommands", "keycommands.tyxvig.xml"},
        {"tyxindex", "tyxindex.tyxtut.xml"},   {"vroindex", "vroindex.tyxtut.xml"},
        {"kroindex", "kroindex.tyxtut.xml"},
    };
    for (const auto &k : cases) {
        object_method_typed(tyx, S(k.message), 0, nullptr, nullptr);
        t_docwindow *w = tyx::docs::docwindow_shared();
        ASSERT_NE(w, nullptr) << k.message;
        // The first message makes the shared window and the later ones reuse it, so it is listed
        // once.
        if (windows.empty())
            windows.push_back(w);
        // The file is looked for along the search path: none of these is in
        // the fixture, so each window is blank but for the introduction.
        std::string want = std::string(k.message) == "docintro"
                               ? url("docs/vignettes/core/docintro.tyxvig.xml")
                               : std::string();
        EXPECT_EQ(w->url, S(want.c_str())) << k.message;
    }
    object_method_typed(tyx, S("doctesting"), 0, nullptr, nullptr);
    std::string version = tyx::docs::docwindow_shared()->url->s_name;
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // address begins with that text. What follows it depends on the version and is left unchecked,
    // apart from the ending.
    EXPECT_EQ(version.rfind("https://orvanta.com/version/version_", 0), 0u) << version;
    EXPECT_EQ(version.substr(version.size() - 5), ".html");
}

TEST_F(DocWindow, TheLockedPatcherAndItsBoxes)
{
    t_docwindow *w = make("metro.tyxref.xml", "reference");
    ASSERT_NE(w->patcher, nullptr);
    EXPECT_EQ(object_attr_getlong(w->patcher, S("locked")), 1);
    EXPECT_EQ(object_attr_getsym(w->patcher, S("title")), S("Documentation"));
    EXPECT_EQ(object_attr_getsym(w->patcher, S("toolbarid")), S("docwindow"));
    // The first place of the reference kind. The box places below follow from its width of 400 and
    // height of 500.
    EXPECT_EQ(rect_of(w), (std::vector<double>{500, 100, 400, 500}));
    ASSERT_NE(w->webbox, nullptr);
    EXPECT_EQ(object_classname(w->webbox), S("jweb"));
    // The page lies under a strip 24 high kept for the search field: 500 - 24 leaves a height of
    // 476, at the full width.
    t_rect r = box_rect(w->webbox);
    EXPECT_EQ(std::vector<double>({r.x, r.y, r.width, r.height}),
              (std::vector<double>{0, 24, 400, 476}));
    EXPECT_EQ(object_attr_getsym(w->webbox, S("patcher_title_prefix")), S("Documentation"));
    EXPECT_EQ(object_attr_getlong(w->webbox, S("enablefind")), 1);
    ASSERT_NE(w->searchentry, nullptr);
    EXPECT_EQ(object_classname(w->searchentry), S("searchentry"));
    // The field sits one unit inside that strip on each side: 400 - 2 is 398 wide and 24 - 2 is 22
    // high.
    r = box_rect(w->searchentry);
    EXPECT_EQ(std::vector<double>({r.x, r.y, r.width, r.height}),
              (std::vector<double>{1, 1, 398, 22}));
    EXPECT_EQ(object_attr_getsym(w->searchentry, S("emptytext")), S("Search Documentation"));
    // 11.6 has no exact binary form, so the size is compared within a small tolerance.
    EXPECT_NEAR(jbox_get_fontsize(reinterpret_cast<t_jbox *>(w->searchentry)), 11.6, 1e-5);
    EXPECT_EQ(object_attr_getlong(w->searchentry, S("repetitious")), 1);
    EXPECT_EQ(object_attr_getlong(w->searchentry, S("output_on_keypress")), 0);
    EXPECT_EQ(w->view, nullptr); // no window on a screen here
    // The window goes when its patcher does.
    close(w);
    EXPECT_TRUE(console_takerows().empty());
}

TEST_F(DocWindow, EachKindOfPageKeepsItsPlace)
{
    t_docwindow *w = make("tut1.tyxtut.xml", "tutorial");
    EXPECT_EQ(rect_of(w), (std::vector<double>{600, 100, 300, 500}));
    EXPECT_EQ(tyx::docs::docstyle_usecount(S("tutorial")), 1);
    // On closing, the window stores its view's rectangle as the place of its kind of page, and the
    // next tutorial window opens there. The 30.5 shows that fractions are kept.
    give_view(w, {30.5, 40, 320, 480});
    close(w);
    // The view outlives the window while its patcher frees it, and no
    // longer names the window that went as its owner.
    EXPECT_EQ(rectviews.back()->owner, nullptr);
    w = make("tut2.tyxtut.xml", "tutorial");
    EXPECT_EQ(rect_of(w), (std::vector<double>{30.5, 40, 320, 480}));
    // The preference gives the place as four numbers, and sets it.
    t_atom_long n = 0;
    // Starting from a null pointer and a zero count lets the call supply the atoms. They belong to
    // the caller, who frees them below.
    atom *a = nullptr;
    preferences_getatoms("docwindow_tutrect", &n, &a);
    ASSERT_EQ(n, 4);
    // The numbers are x, y, width, height, so the second is the 40 of the view that closed.
    EXPECT_EQ(atom_getfloat(a + 1), 40);
    sysmem_freeptr(a);
    atom r[4];
    // Gives 10, 20, 30, 40 as whole-number atoms, which the window then reads as doubles.
    for (int i = 0; i < 4; ++i)
        atom_setlong(r + i, (i + 1) * 10);
    preferences_setatoms("docwindow_refrect", 4, r);
    EXPECT_EQ(rect_of(make("metro.tyxref.xml", "reference")),
              (std::vector<double>{10, 20, 30, 40}));
    // A kind not in the table takes the document's place and keeps its own
    // as "search".
    t_docwindow *odd = make("metro.tyxref.xml", "oddkind");
    EXPECT_EQ(rect_of(odd), (std::vector<double>{100, 100, 500, 400}));
    // Closing the odd kind stores 5, 6, 700, 800 under "search". The document's place, from which
    // the window started, stays at 100, 100, 500, 400, as the last check shows.
    give_view(odd, {5, 6, 700, 800});
    close(odd);
    EXPECT_EQ(rect_of(make("x", "search")), (std::vector<double>{5, 6, 700, 800}));
    EXPECT_EQ(rect_of(make("x", "document")), (std::vector<double>{100, 100, 500, 400}));
}

TEST_F(DocWindow, AResizedViewMovesTheBoxes)
{
    t_docwindow *w = make("metro.tyxref.xml");
    give_view(w, {0, 0, 100, 100});
    const double now[4] = {0, 0, 640, 300};
    atom r[4];
    for (int i = 0; i < 4; ++i)
        atom_setfloat(r + i, now[i]);
    // Set through the attribute and not in the struct, because it is the notice of the change that
    // makes the window copy the rectangle and lay out its boxes.
    object_attr_setvalueof(w->view, S("rect"), 4, r);
    EXPECT_EQ(rect_of(w), (std::vector<double>{0, 0, 640, 300}));
    // The strip keeps its height of 24, so the page gets 300 - 24 = 276.
    t_rect b = box_rect(w->webbox);
    EXPECT_EQ(std::vector<double>({b.x, b.y, b.width, b.height}),
              (std::vector<double>{0, 24, 640, 276}));
    // After a resize the field fills the whole strip, 640 by 24, without the margin of one it has
    // in a new window.
    b = box_rect(w->searchentry);
    EXPECT_EQ(std::vector<double>({b.x, b.y, b.width, b.height}),
              (std::vector<double>{0, 0, 640, 24}));
}

// Asks the window as a menu or toolbar would: the answer is whether the command is enabled, and
// handled tells whether the window knows the command at all. A command it does not know fails
// here, so a 0 from this function means known but disabled.
t_atom_long enabled(t_docwindow *w, const char *command)
{
    t_atom_long handled = 0;
    // The method is fetched by name and called through its real signature, since the test needs
    // both the returned number and the one written through the pointer.
    auto fn = reinterpret_cast<t_atom_long (*)(void *, symbol *, t_atom_long *)>(
        object_getmethod(w, S("updatecommand")));
    t_atom_long answer = fn(w, S(command), &handled);
    EXPECT_EQ(handled, 1) << command;
    return answer;
}

// Sends the command as a message with no arguments, the way a click or a menu item reaches the
// window. The returned atom is not looked at.
void command(t_docwindow *w, const char *name)
{
    atom rv;
    object_method_typed(w, S(name), 0, nullptr, &rv);
}

TEST_F(DocWindow, TheBrowserCommandsAndWhenTheyAreEnabled)
{
    t_docwindow *w = make("metro.tyxref.xml");
    for (const char *edit : {"cut", "copy", "paste", "selectall"})
        EXPECT_EQ(enabled(w, edit), 0) << edit;
    EXPECT_EQ(enabled(w, "find"), 1);
    EXPECT_EQ(enabled(w, "browser_home"), 1);
    EXPECT_EQ(enabled(w, "browser_back"), 0);

    // Back once the box has been to two pages.
    auto *web = reinterpret_cast<t_jweb *>(w->webbox);
    // Reports the pages straight to the box, so its history grows without loading anything. Two
    // entries leave the box on the second: one to go back to and none ahead.
    tyx::docs::jweb_callbacks().history(web, "file:///one.html");
    tyx::docs::jweb_callbacks().history(web, "file:///two.html");
    EXPECT_EQ(enabled(w, "browser_back"), 1);
    EXPECT_EQ(enabled(w, "browser_fwd"), 0);

    // From here to the end of the test the options object is a recorder, so "launchbrowser" is
    // written down and no browser opens.
    docstest::TyxStandIn tyx;
    // The page on the maker's site, over https.
    object_attr_setsym(w->webbox, S("url"),
                       S(url("docs/refpages/tyx-ref/metro.tyxref.xml").c_str()));
    EXPECT_EQ(enabled(w, "browser_web"), 1);
    // The address is built from the part of the page's path that starts at its "docs" folder, with
    // the ending "tyxref.xml" turned into "html".
    command(w, "browser_web");
    command(w, "browser_home");
    EXPECT_EQ(tyx.heard(),
              (std::vector<std::string>{"launchbrowser https://orvanta.com/docs/refpages/tyx-ref/"
                                        "metro.html",
                                        "docintro"}));
    tyx.heard().clear();
    // A page over http has no such page: disabled, and nothing done.
    object_attr_setsym(w->webbox, S("url"), S("http://orvanta.com/docs/metro.tyxref.xml"));
    EXPECT_EQ(enabled(w, "browser_web"), 0);
    command(w, "browser_web");
    EXPECT_TRUE(tyx.heard().empty());
    EXPECT_EQ(tyx::docs::docwindow_webaddress("file:///x/elsewhere/a.html"), "");
    // The folder "my docs" is not taken for the documentation folder: the address begins at the
    // "docs" inside it.
    EXPECT_EQ(tyx::docs::docwindow_webaddress("file:///my docs/docs/vignettes/core/a.tyxvig.xml"),
              "https://orvanta.com/docs/vignettes/core/a.html");
}

TEST_F(DocWindow, FindOpensTheFindBarOfItsView)
{
    finds_heard().clear();
    t_docwindow *w = make("metro.tyxref.xml");
    command(w, "find");
    EXPECT_TRUE(finds_heard().empty()) << "no view, no find bar";
    give_view(w, {0, 0, 400, 300});
    atom a[2];
    atom_setsym(a, S("metro"));
    atom_setsym(a + 1, S("again"));
    atom rv;
    // The words after "find" go on to the view as they are; without words the view gets a bare
    // "rawfind", as the next command shows.
    object_method_typed(w, S("find"), 2, a, &rv);
    command(w, "find");
    EXPECT_EQ(finds_heard(), (std::vector<std::string>{"rawfind metro again", "rawfind"}));
}

// A window object standing for the documentation window's: its owner is
// what "getassoc" answers, as the view's owner answers for the view.
struct assocwindow {
    object ob;
    object *assoc;
};

object *assocwindow_getassoc(assocwindow *x) { return x->assoc; }

TEST_F(DocWindow, TheToolbarOfTheInterfaceFileReachesItsCommands)
{
    // The menus must be set up before the interface file is read, and the toolbar can be looked up
    // only once the file has been loaded.
    jmenu_init();
    int16_t path = tyx::files::path_registerposix(TYX_TEST_INTERFACES);
    ASSERT_EQ(jmenu_interface_fromfile("tyxinterface.json", path), 0);
    t_jtoolbar *bar = jtoolbar_lookup(S("docwindow"));
    ASSERT_NE(bar, nullptr);
    t_docwindow *w = make("metro.tyxref.xml", "reference");
    std::vector<std::string> names;
    for (_jtoolbaritem *item : *bar->items) {
        names.push_back(item->name->s_name);
        // The status starts at -1, which is neither enabled nor disabled, so an item that does not
        // fill it in fails the comparison with the window's own answer.
        t_atom_long checked = 0, on = -1;
        jtoolbaritem_getstatus(item, &w->ob, &checked, &on);
        EXPECT_EQ(on, enabled(w, item->name->s_name)) << item->name->s_name;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"browser_back", "browser_fwd", "browser_home",
                                               "browser_related", "browser_patch", "browser_web"}));
    // A click on Home reaches the window through its window object.
    static tyxtest::PerStart<mclass *> made;
    mclass *c = made.get([] {
        mclass *k =
            class_new("docs_assocwindow", nullptr, nullptr, sizeof(assocwindow), nullptr, 0);
        class_addmethod(k, reinterpret_cast<method>(assocwindow_getassoc), "getassoc", A_CANT, 0);
        return k;
    });
    // The click is given this object and not the documentation window, so "docintro" is heard only
    // if the toolbar asks it for "getassoc" and sends the command to the answer.
    auto *window = static_cast<assocwindow *>(object_alloc(c));
    window->assoc = &w->ob;
    docstest::TyxStandIn tyx;
    for (_jtoolbaritem *item : *bar->items)
        if (item->name == S("browser_home"))
            jtoolbaritem_processclick(item, &window->ob, 0, 0, 0);
    EXPECT_EQ(tyx.heard(), (std::vector<std::string>{"docintro"}));
    object_free(window);
}

// ---- related pages

TEST(RelatedPages, TheNameOfAnElement)
{
    // The answer is 0 for a name found and -1 for none: another element, no name, an empty or
    // unquoted one, or text that ends too soon. The private mark counts only when it comes after
    // the name, and a value of "0" does not set it. With an empty name the mark is still read,
    // although the answer is -1.
    struct {
        const char *text, *key, *want;
        t_atom_long answer;
        char isprivate;
    } cases[] = {
        {"<q81object name=\"metro\">", "q81object", "metro", 0, 0},
        {"<?xml?><q81object title=\"T\" name=\"a &amp; b &quot;c&quot; &lt;d&gt;\">", "q81object",
         "a & b \"c\" <d>", 0, 0},
        {"<q81object name=\"s\" private=\"1\">", "q81object", "s", 0, 1},
        {"<q81object name=\"s\" private = \"2\" >", "q81object", "s", 0, 1},
        {"<q81object name=\"s\" private=\"0\">", "q81object", "s", 0, 0},
        {"<q81object private=\"1\" name=\"s\">", "q81object", "s", 0, 0},
        {"<q81object name=\"\" private=\"1\">", "q81object", "", -1, 1},
        {"<chapter name=\"x\">", "q81object", "", -1, 0},
        {"<q81object name=\"x\"", "q81object", "", -1, 0},
        {"<q81object title=\"x\">", "q81object", "", -1, 0},
        {"<q81object name=x>", "q81object", "", -1, 0},
        {"<q81object name=\"x", "q81object", "", -1, 0},
    };
    for (const auto &k : cases) {
        char out[64];
        // Starts at 9, a value the function does not give, so the check below proves that the mark
        // is written even when no name is found.
        char priv = 9;
        EXPECT_EQ(getxmlkeystr(k.text, k.key, out, sizeof out, &priv), k.answer) << k.text;
        EXPECT_STREQ(out, k.want) << k.text;
        EXPECT_EQ(priv, k.isprivate) << k.text;
    }
}

TEST(RelatedPages, TheKeyOfAPageAndTheOrderOfPages)
{
    // The key is the two folders after "docs", joined by a bar. Pages with the same key are
    // related, so a page directly in "docs", or one that is not a local file, has no key.
    symbol *key = docwindow_related_parsekey("file:///d/docs/refpages/tyx-ref/metro.tyxref.xml");
    EXPECT_EQ(key, S("refpages|tyx-ref"));
    EXPECT_EQ(
        docwindow_related_parsekey("http://orvanta.com/docs/refpages/tyx-ref/metro.tyxref.xml"),
        nullptr);
    EXPECT_EQ(docwindow_related_parsekey("file:///d/docs/page.html"), nullptr);
    using tyx::docs::related_before;
    using tyx::docs::related_page;
    // The pages share one path, so the title alone decides their order.
    auto page = [](const char *title) { return related_page{S("p"), title ? S(title) : nullptr}; };
    // The number in the title is compared as a number: 2 comes before 10, where plain text order
    // would put "10" first.
    EXPECT_TRUE(related_before(page("Tutorial 2: Messages"), page("Tutorial 10: Timing")));
    EXPECT_FALSE(related_before(page("Tutorial 10: Timing"), page("Tutorial 2: Messages")));
    EXPECT_FALSE(related_before(page("Tutorial 1: B"), page("Tutorial 1: A")));
    // A page without a title comes before one that has a title.
    EXPECT_TRUE(related_before(page(nullptr), page("a")));
    EXPECT_FALSE(related_before(page("a"), page(nullptr)));
    EXPECT_TRUE(related_before(page("apple"), page("banana")));
    // The words before the number count first: "Lesson" precedes "Tutorial" although 3 is more
    // than 1.
    EXPECT_TRUE(related_before(page("Lesson 3: x"), page("Tutorial 1: y")));
}

// What the scripted menu saw, and the item it chooses.
struct MenuScript {
    std::vector<std::string> items;
    // The number of an item as shown in the menu, counted from 1; 0 stands for a menu closed
    // without a choice.
    int choose = 0;
};
MenuScript &menu_script()
{
    // Held in a static because the presenter is a plain function and has no way to be handed a
    // test's data.
    static MenuScript s;
    return s;
}

// Takes the place of showing the menu: it notes the items as "<number> <text>" and answers at
// once. Clearing first means the list holds the latest menu and not the sum of several.
int scripted(t_jpopupmenu *menu, const juce::PopupMenu::Options &)
{
    MenuScript &s = menu_script();
    s.items.clear();
    for (juce::PopupMenu::MenuItemIterator it(*menu); it.next();)
        s.items.push_back(std::to_string(it.getItem().itemID) + " " +
                          it.getItem().text.toStdString());
    return s.choose;
}

class Related : public DocWindow {
protected:
    void SetUp() override
    {
        DocWindow::SetUp();
        // The script outlasts a test, so the items and the choice of an earlier one are dropped
        // here.
        menu_script() = MenuScript{};
        was = tyx::graphics::popupmenu_setpresenter(scripted);
    }
    void TearDown() override
    {
        // The real presenter is put back before the windows are freed, so later tests do not get
        // the scripted one.
        tyx::graphics::popupmenu_setpresenter(was);
        DocWindow::TearDown();
    }
    tyx::graphics::menu_presenter was = nullptr;
};

TEST_F(Related, TheMenuListsTheFolderInOrderAndShowsTheChosenPage)
{
    t_docwindow *w = make("tut10.tyxtut.xml", "tutorial");
    EXPECT_EQ(enabled(w, "browser_related"), 1);
    docstest::TyxStandIn tyx;
    // Item 3 is "Tutorial 10" because the pages are sorted by number, so choosing it must ask for
    // tut10 and not for the third file by name.
    menu_script().choose = 3;
    command(w, "browser_related");
    EXPECT_EQ(menu_script().items,
              (std::vector<std::string>{"1 Tutorial 1: Basics", "2 Tutorial 2: Messages",
                                        "3 Tutorial 10: Timing"}));
    EXPECT_EQ(tyx.heard(), (std::vector<std::string>{"showdoc tut10.tyxtut.xml"}));
    tyx.heard().clear();

    // Reference pages by their names, the private one left out.
    object_attr_setsym(w->webbox, S("url"),
                       S(url("docs/refpages/tyx-ref/print.tyxref.xml").c_str()));
    // With nothing chosen the menu is still listed, but no page is asked for.
    menu_script().choose = 0;
    command(w, "browser_related");
    EXPECT_EQ(menu_script().items,
              (std::vector<std::string>{"1 a & b \"amp\"", "2 metro", "3 print"}));
    EXPECT_TRUE(tyx.heard().empty());

    // A page outside the folders has none.
    object_attr_setsym(w->webbox, S("url"),
                       S("http://orvanta.com/docs/refpages/tyx-ref/x.tyxref.xml"));
    // Emptied by hand because the presenter does it only when a menu is shown; still empty
    // afterwards means that no menu came up.
    menu_script().items.clear();
    command(w, "browser_related");
    EXPECT_TRUE(menu_script().items.empty());
    EXPECT_EQ(enabled(w, "browser_patch"), 0);
}

// Whether a print box of that name printed its loadbang.
bool printed(const char *name)
{
    for (const ConsoleRow &r : console_takerows())
        if (r.name == name && r.text == "bang")
            return true;
    return false;
}

TEST_F(Related, ThePatcherOfAPage)
{
    t_docwindow *w = make("metro.tyxref.xml", "reference");
    EXPECT_EQ(enabled(w, "browser_patch"), 1);
    // Opening the patcher sets off its loadbang, and the name of the print box in the console
    // tells which patcher was opened.
    command(w, "browser_patch");
    EXPECT_TRUE(printed("metrohelp"));

    // The commands follow the address the web box holds now, so changing that attribute is enough
    // to move the window to another page.
    object_attr_setsym(w->webbox, S("url"),
                       S(url("docs/tutorials/tyx-tut/tut1.tyxtut.xml").c_str()));
    EXPECT_EQ(enabled(w, "browser_patch"), 1);
    command(w, "browser_patch");
    EXPECT_TRUE(printed("tutorialone"));
    // A vignette has no patcher.
    object_attr_setsym(w->webbox, S("url"), S(url("docs/vignettes/core/intro.tyxvig.xml").c_str()));
    EXPECT_EQ(enabled(w, "browser_patch"), 0);
}

TEST_F(Related, TheReferencePageOfAClassOpensInTheWindow)
{
    classname_openrefpage("metro");
    t_docwindow *w = tyx::docs::docwindow_shared();
    ASSERT_NE(w, nullptr);
    windows.push_back(w);
    EXPECT_EQ(w->url, S(url("docs/refpages/tyx-ref/metro.tyxref.xml").c_str()));
    EXPECT_EQ(w->style, S("reference"));
    // By the documentation name of the class.
    nametab_add(S("metro~"), S("metrofile"), S("metro"));
    // Opens another page in between, so that the check after the next call cannot pass on the
    // address left from the first "metro".
    classname_openrefpage("print");
    classname_openrefpage("metro~");
    EXPECT_EQ(w->url, S(url("docs/refpages/tyx-ref/metro.tyxref.xml").c_str()));
    classname_openrefpage("jpatcher");
    EXPECT_EQ(w->url, S(url("docs/patcher.tyxref.xml").c_str()));
    // An object's page is that of its class.
    object_openrefpage(patcher);
    EXPECT_EQ(w->url, S(url("docs/patcher.tyxref.xml").c_str()));
}

// ---- the search field

struct heard_text {
    object ob;
    // Points at a vector of the test, which must outlive this object; the object does not free it.
    std::vector<std::string> *texts;
};

void heard_notify(heard_text *x, symbol *, symbol *msg, void *, void *data)
{
    // The data is taken as a symbol only for this message. Other notices from the box can carry
    // something else and are ignored.
    if (msg == S("searchtext"))
        x->texts->push_back(static_cast<symbol *>(data)->s_name);
}

TEST_F(DocWindow, TheSearchFieldTellsItsClientsTheTextEntered)
{
    static tyxtest::PerStart<mclass *> made;
    mclass *c = made.get([] {
        mclass *k = class_new("docs_heardtext", nullptr, nullptr, sizeof(heard_text), nullptr, 0);
        class_addmethod(k, reinterpret_cast<method>(heard_notify), "notify", A_CANT, 0);
        class_register(S("nobox"), k);
        return k;
    });
    std::vector<std::string> texts;
    auto *client = static_cast<heard_text *>(object_alloc(c));
    client->texts = &texts;
    auto *box = static_cast<t_searchentry *>(newobject_sprintf(
        patcher, "@tyxclass searchentry @emptytext \"Search here\" @repetitious 0"));
    ASSERT_NE(box, nullptr);
    // Attached to the box, the client hears its notices; this must come before the text is
    // entered.
    object_attach_byptr_register(client, box, S("box"));

    // In a view, the field is a text editor over the box.
    juce::Component parent;
    parent.setSize(400, 300);
    docstest::testview *view = add_view(&parent);
    // Makes the box build its editor and give it to the view, from which the next line fetches it.
    // The cast gives null if the component is not a text editor.
    object_method(box, S("newpatcherview"), view);
    auto *editor = dynamic_cast<juce::TextEditor *>(
        static_cast<juce::Component *>(object_method(view, S("getcontainedcomponent"), box)));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->getTextToShowWhenEmpty().toStdString(), "Search here");
    // Runs the message loop for 30 milliseconds, so that what the editor has posted reaches the
    // box before the check.
    auto pump = [] { juce::MessageManager::getInstance()->runDispatchLoopUntil(30); };
    // The false keeps the editor from reporting the change, so the text reaches the client through
    // the Return key alone.
    editor->setText("metro", false);
    editor->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    pump();
    // Return on unchanged text: with repetitious off it is not told again, and with it on, further
    // down, the same key adds a second entry.
    editor->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    pump();
    EXPECT_EQ(texts, (std::vector<std::string>{"metro"})) << "told once without repetitious";
    object_attr_setlong(box, S("repetitious"), 1);
    editor->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    pump();
    EXPECT_EQ(texts.size(), 2u);
    // At each change, with output_on_keypress.
    object_attr_setlong(box, S("output_on_keypress"), 1);
    // The true reports the change, and with output_on_keypress on the client hears "tempo" without
    // a Return.
    editor->setText("tempo", true);
    pump();
    EXPECT_EQ(texts.back(), "tempo");

    // Detached before it is freed, because the box lives on until its patcher goes and would still
    // have the client on its list.
    object_detach_byptr(client, box);
    object_free(client);
}

} // namespace
