// Drag and drop without a display: the tokens that name drags (and the
// texts that name none), a drag freed when its drag is over, drops through a
// receiver with and without the Option key, the hint a drag over a receiver
// writes, the role test, item names in the shared buffer, and the actions
// boxes and objects offer.
#include <cstdio>
#include <string>

#include "drag_fixture.h"
#include "tyx/memory.h"

using namespace dragtest;

namespace {

juce::DragAndDropTarget::SourceDetails details(const juce::String &token, int x = 0, int y = 0)
{
    return juce::DragAndDropTarget::SourceDetails(token, nullptr, {x, y});
}

} // namespace

TEST_F(DragTest, ATokenNamesItsLiveDragAndNoOtherTextNamesOne)
{
    object *d = drag_of({item_new("a.txt", "textfile")});
    std::string token = jdrag_tostring(d);
    EXPECT_EQ(token.rfind("jdrag:", 0), 0u) << token;
    EXPECT_EQ(jdrag_fromstring(token.c_str()), d);
    char address[64];
    std::snprintf(address, sizeof address, "%llx",
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(d)));
    std::string number = token.substr(6);
    for (const std::string &text :
         {std::string(address), "0x" + std::string(address), std::string("jdrag:"),
          std::string("jdrag:abc"), std::string("jdrag:0"), std::string("jdrag:-") + number,
          std::string("jdrag:+") + number, std::string("jdrag:0") + number, token + "x",
          token + " ", " " + token, std::string("jdrag:99999999999999999999999"),
          std::string("JDRAG:") + number, std::string("")})
        EXPECT_EQ(jdrag_fromstring(text.c_str()), nullptr) << text;
    EXPECT_EQ(jdrag_fromstring(nullptr), nullptr);
    // What is no drag has no token, and the functions taking a drag refuse it.
    item *stranger = item_new("x", "textfile");
    EXPECT_STREQ(jdrag_tostring(&stranger->ob), "");
    EXPECT_EQ(jdrag_add(&stranger->ob, nullptr, S("first"), "x", nullptr), -1);
    EXPECT_EQ(jdrag_matchdragrole(&stranger->ob, S("textfile"), 0), 0);
    EXPECT_STREQ(jdrag_getitemstring(&stranger->ob, 0, 0, 0), "");
    object_free(stranger);

    object_free(d);
    EXPECT_EQ(jdrag_fromstring(token.c_str()), nullptr); // a freed drag's token
    // Numbers are not given out again.
    object *next = jdrag_new();
    EXPECT_NE(jdrag_tostring(next), token);
    object_free(next);
    free_items();
}

TEST_F(DragTest, ATokenNamingNoDragMakesEveryTargetOperationDoNothing)
{
    receiver *r = receiver_new();
    r->r->offer = {{"first", "one"}};
    Target t(&r->ob, nullptr);
    object *d = drag_of({item_new("a", "textfile")});
    std::string dead = jdrag_tostring(d);
    object_free(d);
    for (const juce::String &token : {juce::String(dead), juce::String("jdrag:"),
                                      juce::String("garbage"), juce::String("deadbeef")}) {
        auto sd = details(token, 5, 6);
        EXPECT_FALSE(t.isInterestedInDragSource(sd));
        t.itemDragEnter(sd);
        t.itemDragMove(sd);
        t.itemDragExit(sd);
        t.itemDropped(sd);
    }
    EXPECT_TRUE(r->r->heard.empty());
    EXPECT_TRUE(hints().empty());
    // A plain recipient has no receiver and is no target.
    tyx::view::DragRecipient plain;
    object *live = drag_of({item_new("b", "textfile")});
    EXPECT_FALSE(plain.isInterestedInDragSource(details(jdrag_tostring(live))));
    object_free(live);
    object_free(r);
    free_items();
}

TEST_F(DragTest, ADragIsFreedWhenItsDropIsOverOrItsDragEndsWithoutOne)
{
    receiver *r = receiver_new();
    r->r->offer = {{"first", "Read %s"}};
    view *v = view_new(nullptr);
    Target t(&r->ob, &v->ob);
    object *d = drag_of({item_new("a", "textfile")});
    juce::String token = jdrag_tostring(d);
    ASSERT_TRUE(t.isInterestedInDragSource(details(token)));
    t.itemDragEnter(details(token, 3, 4));
    t.itemDropped(details(token, 7, 8));
    EXPECT_EQ(jdrag_fromstring(token.toRawUTF8()), nullptr);
    EXPECT_EQ(r->r->heard, (std::vector<std::string>{"acceptsdrag", "dragenter 3 4", "dragdrop 7 8",
                                                     "first 0 first"}));

    // A drag dropped nowhere ends at its container.
    struct Source : juce::Component, tyx::view::DragContainer {
        void end(const juce::String &token) { dragOperationEnded(details(token)); }
    } source;
    object *lost = drag_of({item_new("b", "textfile")});
    juce::String lostToken = jdrag_tostring(lost);
    source.end(lostToken);
    EXPECT_EQ(jdrag_fromstring(lostToken.toRawUTF8()), nullptr);
    source.end(lostToken); // twice: nothing left to free
    object_free(v);
    object_free(r);
    free_items();
}

// The drop's choice of action: one, two and three actions, with the Option
// key and without, a menu chosen from or dismissed.
TEST_F(DragTest, ADropPerformsTheActionTheOptionKeyAndTheMenuChoose)
{
    const std::vector<std::pair<std::string, std::string>> one = {{"first", "Read %s"}},
                                                           two = {{"first", "Read %s"},
                                                                  {"second", "Open %s"}},
                                                           three = {{"first", "Read %s"},
                                                                    {"second", "Open %s"},
                                                                    {"third", "Make 100% of %s"}};
    const std::string multiple = "Multiple actions possible, menu will appear when item dropped";
    struct {
        const char *what;
        std::vector<std::pair<std::string, std::string>> offer;
        bool option;
        int menuanswer;        // -1: no menu is shown
        std::string performed; // the selector sent, or "" for none
        std::string hint;      // the text under "Drag textfile to dragtestreceiver"
    } cases[] = {
        {"one action, no key", one, false, -1, "first", "Read %s"},
        {"one action, Option", one, true, -1, "first", "Read %s"},
        {"two actions, no key", two, false, -1, "first", "Read %s"},
        {"two actions, Option", two, true, -1, "second", "Open %s"},
        {"three actions, no key", three, false, -1, "first", "Read %s"},
        {"three actions, Option, third chosen", three, true, 3, "third", multiple},
        {"three actions, Option, menu dismissed", three, true, 0, "", multiple},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        hints().clear();
        menu() = menu_record{};
        menu().answer = c.menuanswer;
        receiver *r = receiver_new();
        r->r->offer = c.offer;
        view *v = view_new(nullptr);
        Target t(&r->ob, &v->ob);
        t.setBounds(0, 0, 100, 100);
        object *d = drag_of({item_new("notes.txt", "textfile"), item_new("more.txt", "textfile")});
        juce::String token = jdrag_tostring(d);
        option(c.option);
        ASSERT_TRUE(t.isInterestedInDragSource(details(token)));
        t.itemDragMove(details(token, 10, 20));
        ASSERT_FALSE(hints().empty());
        EXPECT_EQ(hints().back().headline, "Drag textfile to dragtestreceiver");
        EXPECT_EQ(hints().back().text, c.hint);
        t.setRecipientComponent(&t);
        t.itemDropped(details(token, 30, 40));
        std::vector<std::string> sent;
        for (const std::string &h : r->r->heard)
            if (h.rfind("first", 0) == 0 || h.rfind("second", 0) == 0 || h.rfind("third", 0) == 0)
                sent.push_back(h);
        if (c.performed.empty()) {
            EXPECT_TRUE(sent.empty());
        } else {
            // Once for each item, with its index and the action's datum.
            EXPECT_EQ(sent, (std::vector<std::string>{c.performed + " 0 " + c.performed,
                                                      c.performed + " 1 " + c.performed}));
        }
        EXPECT_EQ(menu().shown, c.menuanswer >= 0 ? 1 : 0);
        if (c.menuanswer >= 0) {
            // "%s" is the first item's name; any other "%" stays.
            EXPECT_EQ(menu().items, (std::vector<std::string>{"Read notes.txt", "Open notes.txt",
                                                              "Make 100% of notes.txt"}));
        }
        option(false);
        object_free(v);
        object_free(r);
        free_items();
    }
}

TEST_F(DragTest, LeavingATargetEmptiesTheHintAndTheReceiverIsToldOfEachEvent)
{
    receiver *r = receiver_new();
    r->r->offer = {{"first", "Read it"}};
    Target t(&r->ob, nullptr);
    object *d = drag_of({item_new("a", nullptr)}); // an item without a role
    juce::String token = jdrag_tostring(d);
    ASSERT_TRUE(t.isInterestedInDragSource(details(token)));
    t.itemDragMove(details(token, 1, 2));
    ASSERT_EQ(hints().size(), 1u);
    EXPECT_EQ(hints()[0].headline, "Drag item to dragtestreceiver");
    t.itemDragExit(details(token));
    ASSERT_EQ(hints().size(), 2u);
    EXPECT_EQ(hints()[1].headline, "");
    EXPECT_EQ(hints()[1].text, "");
    EXPECT_EQ(r->r->heard, (std::vector<std::string>{"acceptsdrag", "dragmove 1 2", "dragexit"}));
    // Each question starts from no actions: the actions are the receiver's
    // under the pointer.
    ASSERT_TRUE(t.isInterestedInDragSource(details(token)));
    ASSERT_TRUE(t.isInterestedInDragSource(details(token)));
    EXPECT_EQ(jdrag_actioncount(d), 1);
    // A receiver that offers nothing takes no drop, and a drag without
    // actions moves silently.
    r->r->offer.clear();
    EXPECT_FALSE(t.isInterestedInDragSource(details(token)));
    hints().clear();
    t.itemDragMove(details(token, 1, 2));
    EXPECT_TRUE(hints().empty());
    object_free(d);
    object_free(r);
    free_items();
}

TEST_F(DragTest, TheDropPointAndTheSelectDroppedFlagReachTheDrag)
{
    receiver *r = receiver_new();
    r->r->offer = {{"first", "Read it"}};
    r->r->drops = false;
    Target t(&r->ob, nullptr);
    t.setBounds(0, 0, 200, 200);
    item *first = item_new("a", "textfile");
    object *d = drag_of({first});
    // The drop point in the recipient component's coordinates is the drag's
    // place on the screen (the component is on no screen: the same point).
    t.setRecipientComponent(&t);
    jdrag_clearactions(d);
    ASSERT_TRUE(t.isInterestedInDragSource(details(jdrag_tostring(d))));
    t.tyx::view::DragRecipient::itemDropped(jdrag_tostring(d), nullptr, 12, 34);
    EXPECT_EQ(jdrag_cast(d)->d->globalx, 12);
    EXPECT_EQ(jdrag_cast(d)->d->globaly, 34);
    // A drop stores its location, truncated; the source is told the drop
    // selects what it makes and may clear it.
    first->clears = true;
    jdrag_process_drop(d, &r->ob, nullptr, S("dropaction"), 55.9, -3.5);
    double x = 0, y = 0;
    jdrag_getlocation(d, 7, &x, &y); // one location for every index
    EXPECT_EQ(x, 55);
    EXPECT_EQ(y, -3);
    EXPECT_EQ(first->selectdropped, 1);
    EXPECT_EQ(jdrag_cast(d)->d->selectdropped, 0);
    object_free(d);
    object_free(r);
    free_items();
}

TEST_F(DragTest, TheRoleTestVisitsEveryItemOrAnyItem)
{
    struct {
        const char *what;
        std::vector<const char *> roles; // nullptr: an item without the attribute
        t_atom_long every, any;
    } cases[] = {
        {"no items", {}, 0, 0},
        {"one of the role", {"file"}, 1, 1},
        {"all of the role", {"file", "file"}, 1, 1},
        {"one of another", {"file", "folder"}, 0, 1},
        {"the first of another", {"folder", "file"}, 0, 1},
        {"none of it", {"folder", "patcher"}, 0, 0},
        {"without roles", {nullptr, nullptr}, 0, 0},
        {"an empty role", {""}, 0, 0},
        {"one without, one of it", {nullptr, "file"}, 0, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        object *d = jdrag_new();
        for (const char *role : c.roles) {
            item *i = item_new("x", role);
            jdrag_addsource(d, &i->ob, nullptr);
            made.push_back(&i->ob);
        }
        EXPECT_EQ(jdrag_matchdragrole(d, S("file"), 0), c.every);
        EXPECT_EQ(jdrag_matchdragrole(d, S("file"), 1), c.any);
        // The untyped method answers the same.
        EXPECT_EQ(static_cast<t_atom_long>(reinterpret_cast<intptr_t>(
                      object_method(d, S("matchdragrole"), S("file"), nullptr))),
                  c.every);
        object_free(d);
        free_items();
    }
}

TEST_F(DragTest, ItemNamesShareOneBufferAndIndexesOutOfRangeGiveNothing)
{
    item *nameless = item_new(nullptr, "file");
    std::string longname(3000, 'n');
    object *d = drag_of({item_new("first name", "file"), item_new("second", "file"), nameless,
                         item_new(longname.c_str(), "file")});
    const char *a = jdrag_getitemstring(d, 0, 0, 0);
    EXPECT_STREQ(a, "first name");
    const char *b = jdrag_getitemstring(d, 1, 0, 0);
    EXPECT_EQ(a, b); // the same buffer: the second call overwrote the first
    EXPECT_STREQ(a, "second");
    EXPECT_STREQ(jdrag_getitemstring(d, 0, 1, 0), "\"first name\"");
    EXPECT_STREQ(jdrag_getitemstring(d, 0, 1, 1), "\"\\\"first name\\\"\"");
    EXPECT_STREQ(jdrag_getitemstring(d, 1, 1, 0), "second");
    EXPECT_EQ(std::string(jdrag_getitemstring(d, 3, 0, 0)), std::string(2047, 'n'));
    for (t_atom_long i : {-1, 2, 4, 100})
        EXPECT_STREQ(jdrag_getitemstring(d, i, 0, 0), "") << i;
    EXPECT_EQ(jdrag_getobject(d, 1), made[1]);
    EXPECT_EQ(object_method(d, S("getobject"), reinterpret_cast<void *>(intptr_t(1))), made[1]);
    EXPECT_EQ(jdrag_getobject(d, -1), nullptr);
    EXPECT_EQ(jdrag_getobject(d, 4), nullptr);
    EXPECT_EQ(jdrag_itemcount(d), 4);

    t_atom_long n = 0;
    atom *names = nullptr;
    ASSERT_EQ(jdrag_attribute_getnames(d, &n, &names), 0);
    ASSERT_EQ(n, 4);
    EXPECT_EQ(atom_getsym(names), S("first name"));
    EXPECT_EQ(atom_getsym(names + 2), S(""));
    sysmem_freeptr(names);
    object_free(d);
    free_items();
}

TEST_F(DragTest, AnItemSymbolIsItsFileNameWithoutAPatcherSuffix)
{
    object *d = drag_of({item_new("/no/such/folder/synth.tyxpat", "patcher"),
                         item_new("plain.tyxpat", "patcher"), item_new("photo.png", "imagefile")});
    EXPECT_EQ(jdrag_getitemsymbol(d, 0), S("synth"));
    EXPECT_EQ(jdrag_getitemsymbol(d, 1), S("plain"));
    EXPECT_EQ(jdrag_getitemsymbol(d, 2), S("photo.png"));
    EXPECT_EQ(jdrag_getitemsymbol(d, 3), nullptr);
    object_free(d);
    free_items();
}

TEST_F(DragTest, BoxesAndObjectsOfferToReadTheItemWithTheirSelector)
{
    object *d = drag_of({item_new("loop.aif", "audiofile")});
    receiver *r = receiver_new(); // outside any box and patcher
    EXPECT_EQ(jdrag_object_add(d, &r->ob, S("open")), 1);
    EXPECT_EQ(jdrag_box_add(d, &r->ob, S("replace")), 2);
    const t_dropaction *a = jdrag_getaction(d, 0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->description, "Read loop.aif into this object");
    EXPECT_EQ(a->selector, S("drag_newobj_message"));
    EXPECT_EQ(a->datum, S("open"));
    EXPECT_EQ(a->receiver, &r->ob);
    a = jdrag_getaction(d, 1);
    EXPECT_EQ(a->description, "Read loop.aif into this object (using message replace)");
    EXPECT_EQ(a->selector, S("drag_jbox_message"));
    EXPECT_EQ(a->datum, S("replace"));
    EXPECT_EQ(jdrag_getaction(d, 2), nullptr);
    EXPECT_EQ(jdrag_getaction(d, -1), nullptr);
    // A description is cut to 2047 bytes.
    std::string huge(5000, 'z');
    EXPECT_EQ(jdrag_box_add(d, &r->ob, S(huge.c_str())), 3);
    EXPECT_EQ(jdrag_getaction(d, 2)->description.size(), 2047u);
    EXPECT_EQ(jdrag_add(d, &r->ob, S("first"), nullptr, nullptr), 4);
    EXPECT_EQ(jdrag_getaction(d, 3)->description, "");
    object_free(r);
    object_free(d);
    free_items();
}
