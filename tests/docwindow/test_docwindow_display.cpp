// The documentation window in its window on a private X server: "showdoc"
// opens it on the fixture's reference page at the place of its kind of page,
// under its search field, drawn through its stylesheet; a second "showdoc"
// reuses it, and a window of its own is another; only a documentation page
// reads the stylesheet beside it; the related pages' menu opens the chosen
// page in it and the page's patcher opens in a window of its own; a search
// typed into the field shows its result page from the private folder; a
// resized window moves its boxes, and a closed one keeps its place for the
// next of its kind.
#include <sys/stat.h>

#include "docwindow_display.h"
#include "docs/jweb_internal.h"
#include "files/paths/path_internal.h"
#include "graphics/menus/popupmenu_internal.h"
#include "patcher/jpatcher_internal.h"
#include "support/console.h"
#include "tyx/attr.h"
#include "tyx/dispatch.h"
#include "tyx/jbox.h"
#include "tyx/linklist.h"

using namespace docwindowtest;

namespace {

void showdoc(const char *message, const char *page, const char *style = nullptr)
{
    atom a[2];
    atom_setsym(a, S(page));
    if (style)
        atom_setsym(a + 1, S(style));
    object_method_typed(S("tyx")->s_thing, S(message), style ? 2 : 1, a, nullptr);
}

// The page the web box last went to, as the web view reported it.
std::string visited(const t_docwindow *w)
{
    auto *web = reinterpret_cast<const t_jweb *>(w->webbox);
    if (!web->stack || linklist_getsize(web->stack) == 0)
        return "";
    auto *s = static_cast<symbol *>(linklist_getindex(web->stack, 0));
    return s ? s->s_name : "";
}

std::string title_of(object *view)
{
    symbol *t = object_attr_getsym(view, S("title"));
    return t ? t->s_name : "";
}

std::vector<double> view_rect(object *view)
{
    double r[4] = {0, 0, 0, 0};
    object_attr_getdouble_array(view, S("rect"), 4, r);
    return {r, r + 4};
}

std::vector<double> box_rect(object *box)
{
    t_rect r = {0, 0, 0, 0};
    jbox_get_patching_rect(reinterpret_cast<t_jbox *>(box), &r);
    return {r.x, r.y, r.width, r.height};
}

template <typename T> T *find_child(juce::Component *c)
{
    for (juce::Component *child : c->getChildren()) {
        if (auto *t = dynamic_cast<T *>(child))
            return t;
        if (T *t = find_child<T>(child))
            return t;
    }
    return nullptr;
}

// An open top-level patcher of that file, looked for among the patchers' ids.
object *toplevel_patcher(const char *filename)
{
    for (int i = 0; i < 1000; i++) {
        std::string id = "pat-" + std::to_string(i);
        t_jpatcher *p = jpatcher_frompatcherid(S(id.c_str()));
        if (p && !jpatcher_getparentpatcher(p) &&
            object_attr_getsym(p, S("filename")) == S(filename))
            return &p->ob;
    }
    return nullptr;
}

// The menu of the related pages as the popup shows it, and the item picked.
struct menu_script {
    std::vector<std::string> items;
    int choose = 0;
};
menu_script &script()
{
    static menu_script s;
    return s;
}
int scripted(t_jpopupmenu *menu, const juce::PopupMenu::Options &)
{
    script().items.clear();
    for (juce::PopupMenu::MenuItemIterator it(*menu); it.next();)
        script().items.push_back(it.getItem().text.toStdString());
    return script().choose;
}

// A command as the window's toolbar and menus reach it through its view's
// owner.
void command(t_docwindow *w, const char *name)
{
    atom rv;
    object_method_typed(w, S(name), 0, nullptr, &rv);
}

class DocWindowOnScreen : public OnScreen {
protected:
    // "showdoc" of the fixture's page, the window on the screen once the web
    // view has reported the page.
    t_docwindow *show(const char *page, const char *style, const std::string &want)
    {
        showdoc("showdoc", page, style);
        t_docwindow *w = tyx::docs::docwindow_shared();
        EXPECT_NE(w, nullptr);
        if (!w || !w->view)
            return nullptr;
        EXPECT_TRUE(wait_for([&] { return visited(w) == url(want); })) << visited(w);
        return w;
    }
};

TEST_F(DocWindowOnScreen, ShowdocOpensTheWindowOnThePageAndReusesIt)
{
    size_t before = grab->shown(100).size();
    t_docwindow *w = show("metro.tyxref.xml", nullptr, "docs/refpages/tyx-ref/metro.tyxref.xml");
    ASSERT_NE(w, nullptr);
    object *view = w->view;
    EXPECT_EQ(object_attr_getchar(view, S("visible")), 1);
    EXPECT_EQ(object_attr_getobj(view, S("owner")), &w->ob);
    // A document's place, the page drawn through its stylesheet, the
    // window's title from the page.
    EXPECT_EQ(view_rect(view), (std::vector<double>{100, 100, 500, 400}));
    EXPECT_TRUE(wait_for([&] { return title_of(view) == "Documentation: metro reference"; }))
        << title_of(view);
    EXPECT_TRUE(wait_for([&] { return pixel(view, 250, 200) == 0x2060c0; }))
        << std::hex << pixel(view, 250, 200);
    EXPECT_TRUE(wait_for([&] { return pixel(view, 10, 30) == 0x2060c0; }))
        << std::hex << pixel(view, 10, 30);
    EXPECT_NE(pixel(view, 250, 10), 0x2060c0u) << "the search field over the page";
    EXPECT_GT(grab->shown(100).size(), before);
    // The search field along the top, the page under it.
    auto *editor = find_child<juce::TextEditor>(component(view));
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isShowing());
    EXPECT_EQ(editor->getTextToShowWhenEmpty().toStdString(), "Search Documentation");
    juce::Rectangle<int> field = component(view)->getLocalArea(editor, editor->getLocalBounds());
    EXPECT_LE(field.getBottom(), 24);
    EXPECT_GE(field.getWidth(), 490);
    EXPECT_EQ(box_rect(w->webbox), (std::vector<double>{0, 24, 500, 376}));

    // Another page in the same window; a window of its own, as "opendoc"
    // makes, is another.
    size_t one = grab->shown(100).size();
    showdoc("showdoc", "print.tyxref.xml");
    EXPECT_EQ(tyx::docs::docwindow_shared(), w);
    EXPECT_EQ(w->view, view);
    EXPECT_TRUE(wait_for([&] {
        return visited(w) == url("docs/refpages/tyx-ref/print.tyxref.xml");
    })) << visited(w);
    EXPECT_TRUE(wait_for([&] { return title_of(view) == "Documentation: print reference"; }))
        << title_of(view);
    EXPECT_EQ(grab->shown(100).size(), one);
    t_docwindow *own = own_window("metro.tyxref.xml");
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own->view, view);
    EXPECT_EQ(tyx::docs::docwindow_shared(), w);
    EXPECT_TRUE(wait_for([&] { return grab->shown(100).size() > one; }));
    EXPECT_TRUE(console_takerows().empty());
}

TEST_F(DocWindowOnScreen, OnlyADocumentationPageReadsItsStylesheet)
{
    const char *xsl = "<?xml version=\"1.0\"?><xsl:stylesheet version=\"1.0\" "
                      "xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\"><xsl:output "
                      "method=\"html\"/><xsl:template match=\"/q\"><html><head><title>styled"
                      "</title></head><body/></html></xsl:template></xsl:stylesheet>";
    const char *xml = "<?xml version=\"1.0\"?><?xml-stylesheet href=\"./s.xsl\" "
                      "type=\"text/xsl\"?><q/>";
    struct {
        const char *folder;
        bool styled;
    } cases[] = {{"elsewhere", false}, {"docs/vignettes/core", true}};
    for (const auto &k : cases) {
        scratch.mkdir(k.folder);
        scratch.write(std::string(k.folder) + "/s.xsl", xsl);
        std::string page = "file://" + scratch.write(std::string(k.folder) + "/p.xml", xml);
        showdoc("showdoc", page.c_str());
        t_docwindow *w = tyx::docs::docwindow_shared();
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(wait_for([&] { return visited(w) == page; })) << visited(w);
        // Unstyled, the page has no title and the window shows its address.
        std::string want = "Documentation: " + (k.styled ? std::string("styled") : page);
        EXPECT_TRUE(wait_for([&] { return title_of(w->view) == want; }))
            << k.folder << ": " << title_of(w->view);
    }
    // A documentation page that goes to a page elsewhere by itself leaves it
    // as unstyled as if it had been loaded.
    std::string elsewhere = "file://" + (scratch / "elsewhere/p.xml");
    std::string go =
        "file://" + scratch.write("docs/vignettes/core/go.html",
                                  "<html><head><title>go</title></head><body>"
                                  "<script>setTimeout(function () { location.href = '" +
                                      elsewhere + "'; }, 50);</script></body></html>");
    showdoc("showdoc", go.c_str());
    t_docwindow *w = tyx::docs::docwindow_shared();
    EXPECT_TRUE(wait_for([&] { return visited(w) == elsewhere; })) << visited(w);
    EXPECT_TRUE(wait_for([&] { return title_of(w->view) == "Documentation: " + elsewhere; }))
        << title_of(w->view);
}

TEST_F(DocWindowOnScreen, RelatedPagesAndThePagesPatcher)
{
    t_docwindow *w =
        show("metro.tyxref.xml", "reference", "docs/refpages/tyx-ref/metro.tyxref.xml");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(view_rect(w->view), (std::vector<double>{500, 100, 400, 500}));
    // The help patcher of the reference page, in a window of its own.
    command(w, "browser_patch");
    object *help = toplevel_patcher("metro.tyxhelp");
    ASSERT_NE(help, nullptr);
    patchers.push_back(help);
    // It shows once the loader has brought it to the front.
    EXPECT_TRUE(wait_for([&] {
        object *v = jpatcher_get_firstview(help);
        return v && component(v)->isShowing();
    }));
    bool printed = false;
    for (const ConsoleRow &r : console_takerows())
        printed = printed || (r.name == "metrohelp" && r.text == "bang");
    EXPECT_TRUE(printed);

    // The folder's pages in order, the private one left out; the one chosen
    // shows in the window.
    auto was = tyx::graphics::popupmenu_setpresenter(scripted);
    script() = menu_script{{}, 3};
    command(w, "browser_related");
    tyx::graphics::popupmenu_setpresenter(was);
    EXPECT_EQ(script().items, (std::vector<std::string>{"a & b \"amp\"", "metro", "print"}));
    EXPECT_TRUE(wait_for([&] {
        return visited(w) == url("docs/refpages/tyx-ref/print.tyxref.xml");
    })) << visited(w);
    EXPECT_EQ(tyx::docs::docwindow_shared(), w);
}

TEST_F(DocWindowOnScreen, ATypedSearchShowsItsResultPage)
{
    t_docwindow *w = show("metro.tyxref.xml", nullptr, "docs/refpages/tyx-ref/metro.tyxref.xml");
    ASSERT_NE(w, nullptr);
    auto *editor = find_child<juce::TextEditor>(component(w->view));
    ASSERT_NE(editor, nullptr);
    editor->grabKeyboardFocus();
    editor->insertTextAtCaret("metro");
    editor->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    std::string folder = tyx::files::tempfolder_posix() + "/tyx/docwindow/search/results";
    std::string page = "file://" + folder + "/searchresults1.html";
    EXPECT_TRUE(wait_for([&] { return visited(w) == page; })) << visited(w);
    EXPECT_TRUE(wait_for([&] { return title_of(w->view) == "Documentation: Search Results"; }))
        << title_of(w->view);
    struct stat st = {};
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // The page is drawn in the box: some of its text shows on the white.
    auto painted = [&] {
        for (int y = 30; y < 200; y += 2)
            for (int x = 5; x < 300; x += 2)
                if (pixel(w->view, x, y) != 0xffffff)
                    return true;
        return false;
    };
    EXPECT_TRUE(wait_for(painted));
    EXPECT_TRUE(console_takerows().empty());
}

TEST_F(DocWindowOnScreen, AResizedWindowMovesItsBoxesAndAClosedOneKeepsItsPlace)
{
    t_docwindow *w = show("tut1.tyxtut.xml", "tutorial", "docs/tutorials/tyx-tut/tut1.tyxtut.xml");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(view_rect(w->view), (std::vector<double>{600, 100, 300, 500}));
    juce::Component *window = component(w->view)->getTopLevelComponent();
    window->setBounds(50, 60, 500, 300);
    std::vector<double> now;
    ASSERT_TRUE(wait_for([&] {
        now = view_rect(w->view);
        return now[2] == 500 && w->rect[2] == 500;
    })) << now[2];
    double h = now[3];
    EXPECT_EQ(box_rect(w->searchentry), (std::vector<double>{0, 0, 500, 24}));
    EXPECT_EQ(box_rect(w->webbox), (std::vector<double>{0, 24, 500, h - 24}));

    // Closed by its window, it goes; the next tutorial window takes its place.
    object *holder = nullptr;
    object_method(w->view, S("getholder"), &holder);
    ASSERT_NE(holder, nullptr);
    object_method_typed(holder, S("close"), 0, nullptr, nullptr);
    EXPECT_TRUE(wait_for([&] { return tyx::docs::docwindow_shared() == nullptr; }));
    w = show("tut2.tyxtut.xml", "tutorial", "docs/tutorials/tyx-tut/tut2.tyxtut.xml");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(view_rect(w->view), now);
}

} // namespace
