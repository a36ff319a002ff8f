// The inspector windows without a display: the per-object window shaped by
// a test class's answers to the inspector messages (and the defaults of a
// class that answers none), its font link, its going with its object; the
// shared window following a stand-in view's selection, its drag and its
// remembered tabs; and the tab box driven by its messages.
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "shell/tab/tab_internal.h"
#include "kernel/objects/classes_internal.h"
#include "shell/defaults/defaults_internal.h"
#include "support/console.h"
#include "support/perstart.h"
#include "support/start.h"
#include "tablewindows/inspectorwindow_internal.h"
#include "tablewindows/tablewindows_internal.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dictionary.h"
#include "tyx/jdataview.h"
#include "tyx/jbox.h"
#include "tyx/jpatcher.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/registry.h"
#include "tyx/symbols.h"

namespace {

using namespace tyx::tablewindows;

// Registers small classes of its own to play the inspected object, the patcher view, the front
// window and a listening client, then drives the inspector windows by messages and attribute
// changes alone. The class called thing answers the inspector messages with values unlike the
// defaults, so a value found in the window shows which answer it came from; plain answers none. A
// spy attached to an inspector box writes down what it hears, and "free" in its list is how a test
// knows that the box was replaced. Spies have to be freed before the objects they listen to, which
// the fixture's TearDown sees to.
symbol *S(const char *s) { return gensym(s); }

// ---- a class answering every inspector message

struct thing {
    // The object header comes first, so that a pointer to the struct is also a pointer to its
    // object.
    object ob;
    // The fields from here to shade are read and written by offset through the attributes in
    // thing_class(), so a change of type here needs the matching change in the type names there.
    t_atom_long speed, first;
    symbol *caption, *tfont;
    double tsize;
    char tface;
    double shade[4];
    object *editor; // the inspector box "inspector_editor" gave
};

// Differs in all four numbers from the 100, 100, 300, 400 that a class without this answer gets.
void thing_rect(thing *, double *x, double *y, double *w, double *h)
{
    *x = 10;
    *y = 20;
    *w = 333;
    *h = 222;
}
void thing_title(thing *, symbol **s) { *s = S("Thing Window"); }
// A name holding a quote stays one name.
void thing_toolbarid(thing *, symbol **s) { *s = S("thing\"bar @title x"); }
// With the window 222 high, a strip of 30 puts the inspector box at y 30 with a height of 192.
void thing_tabheight(thing *, double *h) { *h = 30; }
// Hands back attribute text for the tab box, which must win over the window's own choice of the
// same attribute.
void thing_tabextras(thing *, char **text)
{
    // Static, because the caller reads the text after this function has returned; an array and not
    // a literal, because the caller takes a plain char pointer.
    static char extras[] = "@round 4";
    *text = extras;
}
// Becomes the inspector box's "frgba".
void thing_color(thing *, double *r, double *g, double *b, double *a)
{
    *r = 0.5;
    *g = 0.6;
    *b = 0.7;
    *a = 1;
}
// Keeps the box it is handed, so that the test can compare it with the window's inspector.
void thing_editor(thing *x, object *insp) { x->editor = insp; }
void thing_clueclass(thing *, symbol **s) { *s = S("thingclue"); }
// Gives the names of the font attributes and not their values; the window then reads and writes
// the object through these names.
void thing_fontattr(thing *, symbol **n, symbol **s, symbol **f)
{
    *n = S("tfont");
    *s = S("tsize");
    *f = S("tface");
}

mclass *thing_class()
{
    // Static, so the holder outlives the call and later calls get the class it already made.
    static tyxtest::PerStart<mclass *> made;
    return made.get([] {
        mclass *c = class_new("iwtest_thing", nullptr, nullptr, sizeof(thing), nullptr, 0);
        const struct {
            method m;
            const char *name;
        } cant[] = {
            {TYX_METHOD(thing_rect), "inspector_rect"},
            {TYX_METHOD(thing_title), "inspector_title"},
            {TYX_METHOD(thing_toolbarid), "inspector_toolbarid"},
            {TYX_METHOD(thing_tabheight), "inspector_tabheight"},
            {TYX_METHOD(thing_tabextras), "inspector_tabextras"},
            {TYX_METHOD(thing_color), "inspector_color"},
            {TYX_METHOD(thing_editor), "inspector_editor"},
            {TYX_METHOD(thing_clueclass), "inspector_clueclass"},
            {TYX_METHOD(thing_fontattr), "inspector_fontattr"},
        };
        // A_CANT registers an answer without argument types, so the signatures above must agree
        // with what the inspector passes; nothing checks them at the call.
        for (const auto &m : cant)
            class_addmethod(c, m.m, m.name, A_CANT, 0);
        // The categories become the tabs. With Color added below, the expected strip is All, Zeta,
        // Behavior, Color, Font, Text.
        const struct {
            const char *name, *type, *category;
            size_t offset;
        } attrs[] = {
            {"speed", "long", "Behavior", offsetof(thing, speed)},
            {"first", "long", "Zeta", offsetof(thing, first)},
            {"caption", "symbol", "Text", offsetof(thing, caption)},
            {"tfont", "symbol", "Font", offsetof(thing, tfont)},
            {"tsize", "float64", "Font", offsetof(thing, tsize)},
            {"tface", "char", "Font", offsetof(thing, tface)},
        };
        for (const auto &a : attrs) {
            // Null for both getter and setter: the value is read and written straight at the
            // field's offset.
            class_addattr(c, attr_offset_new(a.name, S(a.type), 0, nullptr, nullptr,
                                             static_cast<t_atom_long>(a.offset)));
            // Set after class_addattr, since it looks the attribute up in the class by name.
            class_attr_addattr_parse(c, a.name, "category", S("symbol"), 0, a.category);
        }
        // Moves the whole category of this attribute to the front. By byte order alone "Zeta"
        // would be the last tab.
        class_attr_addattr_parse(c, "first", "category_first", S("long"), 0, "1");
        // One attribute over the four doubles of shade; its size must stay equal to the array's
        // length.
        class_addattr(c, attr_offset_array_new("shade", S("float64"), 4, 0, nullptr, nullptr, 0,
                                               static_cast<t_atom_long>(offsetof(thing, shade))));
        class_attr_addattr_parse(c, "shade", "category", S("symbol"), 0, "Color");
        class_attr_addattr_parse(c, "shade", "style", S("symbol"), 0, "rgba");
        class_register(S("nobox"), c);
        return c;
    });
}

// The class has no constructor, so the fields are filled in here. The thing is not put among the
// fixture's owned objects: the test that makes it frees it, and its window goes with it.
thing *new_thing()
{
    auto *x = static_cast<thing *>(object_alloc(thing_class()));
    x->speed = 3;
    x->first = 0;
    x->caption = S("hello");
    x->tfont = S("Courier");
    x->tsize = 17;
    x->tface = 1;
    for (int i = 0; i < 4; i++)
        x->shade[i] = 1;
    // Null until the "inspector_editor" message arrives, so a match in the test proves that the
    // message was sent.
    x->editor = nullptr;
    return x;
}

// ---- a class answering none

struct plain {
    // First, for the same reason as in thing.
    object ob;
    t_atom_long level;
};

// No inspector methods, and an attribute without a category, so its window has "All" as its only
// tab.
mclass *plain_class()
{
    static tyxtest::PerStart<mclass *> made;
    return made.get([] {
        mclass *c = class_new("iwtest_plain", nullptr, nullptr, sizeof(plain), nullptr, 0);
        class_addattr(c, attr_offset_new("level", S("long"), 0, nullptr, nullptr,
                                         static_cast<t_atom_long>(offsetof(plain, level))));
        class_register(S("nobox"), c);
        return c;
    });
}

// ---- what the shared window hears: a stand-in view

struct standin_view {
    // Stands in for a view through one attribute, "selectedboxes", held in a fixed array of 8.
    object ob;
    t_atom_long count;
    atom boxes[8];
};

// The getter hands out a copy of the selection, in memory arranged by atom_alloc_array, so the
// caller never holds the view's own array.
t_max_err selection_get(standin_view *x, void *, t_atom_long *argc, atom **argv)
{
    char alloc = 0;
    // An empty selection is a success with a count of 0; argv is left as the caller passed it, so
    // callers must go by the count.
    if (!x->count) {
        *argc = 0;
        return 0;
    }
    // Nothing is copied if there was no room to be had; the caller sees an error and not a short
    // list.
    if (atom_alloc_array(x->count, argc, argv, &alloc) != 0)
        return -1;
    for (t_atom_long i = 0; i < x->count; i++)
        (*argv)[i] = x->boxes[i];
    *argc = x->count;
    return 0;
}

// Copies at most 8 atoms: given 10, it keeps the first 8 and drops the rest. With a count of 0
// argv is never read, so it may be null, as the data of an empty vector can be.
t_max_err selection_set(standin_view *x, void *, t_atom_long argc, atom *argv)
{
    x->count = argc < 8 ? argc : 8;
    for (t_atom_long i = 0; i < x->count; i++)
        x->boxes[i] = argv[i];
    return 0;
}

// The getter and setter are given as functions because the value has a varying length, which a
// plain offset could not express.
mclass *view_class()
{
    static tyxtest::PerStart<mclass *> made;
    return made.get([] {
        mclass *c = class_new("iwtest_view", nullptr, nullptr, sizeof(standin_view), nullptr, 0);
        class_addattr(c, attribute_new("selectedboxes", S("atom"), 0, TYX_METHOD(selection_get),
                                       TYX_METHOD(selection_set)));
        class_register(S("nobox"), c);
        return c;
    });
}

// A stand-in of the patcher view's class, for the front window to name
// (headless there is no such class), and a window that names it.
mclass *patcherview_class()
{
    static tyxtest::PerStart<mclass *> made;
    // The return type is written out because the lambda returns both nullptr and a class pointer,
    // from which none can be deduced.
    return made.get([]() -> mclass * {
        if (class_getifloaded(S("nobox"), S("patcherview")))
            return nullptr;
        mclass *c = class_new("patcherview", nullptr, nullptr, sizeof(standin_view), nullptr, 0);
        class_addattr(c, attribute_new("selectedboxes", S("atom"), 0, TYX_METHOD(selection_get),
                                       TYX_METHOD(selection_set)));
        class_register(S("nobox"), c);
        return c;
    });
}

struct standin_window {
    object ob;
    // The object the window claims to show. The test changes it to turn the same window from one
    // with a patcher view into one without.
    object *assoc;
};

// The answer to "getassoc", through which the front window leads to its view.
void *window_getassoc(standin_window *x) { return x->assoc; }

mclass *window_class()
{
    static tyxtest::PerStart<mclass *> made;
    return made.get([] {
        mclass *c =
            class_new("iwtest_window", nullptr, nullptr, sizeof(standin_window), nullptr, 0);
        class_addmethod(c, TYX_METHOD(window_getassoc), "getassoc", A_CANT, 0);
        class_register(S("nobox"), c);
        return c;
    });
}

// ---- a client that records what an object tells it

struct spy {
    // First, as in the other structs.
    object ob;
    // A pointer to a list the fixture owns. The struct comes from object_alloc, which runs no C++
    // constructors, so a vector held by value would never be set up; the list also stays readable
    // after the spy is gone.
    std::vector<std::pair<std::string, std::string>> *heard;
    void *target; // until it goes, so that a spy freed first detaches
};

// Writes down one pair for each notification: the message and, where the data is an attribute, its
// name. Other messages, "free" among them, get an empty name.
void spy_notify(spy *x, symbol *, symbol *msg, void *sender, void *data)
{
    symbol *name = inspector_attrname(data);
    x->heard->push_back({msg->s_name, name ? name->s_name : ""});
    // The sender is compared too, so that only the end of the watched object clears the target;
    // spy_free() then has nothing to detach from.
    if (msg == S("free") && sender == x->target)
        x->target = nullptr;
}

// Detaches only while the target still lives. Without this, an object that outlived its spy would
// go on notifying freed memory.
void spy_free(spy *x)
{
    if (x->target)
        object_detach_byptr(x, x->target);
}

mclass *spy_class()
{
    static tyxtest::PerStart<mclass *> made;
    return made.get([] {
        // Unlike the other classes here it has a free function, since a spy must let go of what it
        // listens to.
        mclass *c = class_new("iwtest_spy", nullptr, TYX_METHOD(spy_free), sizeof(spy), nullptr, 0);
        class_addmethod(c, TYX_METHOD(spy_notify), "notify", A_CANT, 0);
        class_register(S("nobox"), c);
        return c;
    });
}

// Holds what the tests share: spies with their lists, objects to free at the end, and short ways
// to read tabs, rectangles and colours or to play the view's part.
class InspectorWindows : public testing::Test {
protected:
    void SetUp() override
    {
        tyx_test_start();
        juce::MessageManager::getInstance();
    }
    // Spies first, while the objects they are attached to still exist, then the objects in the
    // order they were added. The lists are members and go after this, so a notification sent
    // during the freeing still has somewhere to go.
    void TearDown() override
    {
        for (spy *s : spies)
            object_free(s);
        for (object *o : owned)
            object_free(o);
    }
    // Hears what the object tells its clients.
    std::vector<std::pair<std::string, std::string>> &listen(void *o)
    {
        auto *s = static_cast<spy *>(object_alloc(spy_class()));
        s->heard = new std::vector<std::pair<std::string, std::string>>;
        // The outer vector holds pointers, so when it grows the lists themselves stay where they
        // are, and a reference returned earlier remains good. One test keeps two of them at once.
        heardlists.emplace_back(s->heard);
        spies.push_back(s);
        s->target = o;
        object_attach_byptr_register(s, o, S("nobox"));
        return *s->heard;
    }
    // An empty name matches a notification with whatever name; a given one must match as well as
    // the message.
    static bool heard(const std::vector<std::pair<std::string, std::string>> &h, const char *msg,
                      const char *name = "")
    {
        for (const auto &e : h)
            if (e.first == msg && (!name[0] || e.second == name))
                return true;
        return false;
    }
    // The tab names in strip order. A failed read gives an empty list, the same as a strip without
    // tabs.
    static std::vector<std::string> tabs(object *tab)
    {
        std::vector<std::string> out;
        t_atom_long n = 0;
        // Null with a count of 0 asks the attribute call to provide the memory, which is then this
        // function's to free.
        atom *av = nullptr;
        if (object_attr_getvalueof(tab, S("tabs"), &n, &av) == 0)
            for (t_atom_long i = 0; i < n; i++)
                out.push_back(atom_getsym(av + i)->s_name);
        if (av)
            sysmem_freeptr(av);
        return out;
    }
    static t_rect rect_of(object *patcher)
    {
        t_rect r = {0, 0, 0, 0};
        jpatcher_get_rect(patcher, &r);
        return r;
    }
    static std::vector<double> colour(void *o, const char *name)
    {
        // Attribute values pass through single precision: compared to 1/1000.
        double c[4] = {-1, -1, -1, -1};
        // The four values start at -1, which no expected colour holds, so a read that failed
        // cannot pass for one.
        object_attr_getdouble_array(o, S(name), 4, c);
        std::vector<double> out;
        // For example 0.95 comes back as about 0.94999999; times 1000 it rounds to 950, and
        // divided again it equals the 0.95 the tests write.
        for (double v : c)
            out.push_back(std::round(v * 1000) / 1000);
        return out;
    }
    // The patcher is freed by TearDown. Boxes made in it are not listed as owned and are left to
    // the patcher.
    object *patcher_of_boxes()
    {
        auto *p = static_cast<object *>(object_new_typed(S("nobox"), S("jpatcher"), 0, nullptr));
        owned.push_back(p);
        return p;
    }
    // The text is set between quotes in the box's description, so it must not hold a quote itself.
    // The y keeps boxes of one patcher apart.
    static object *box(object *p, const char *text, double y)
    {
        std::string t = std::string("@tyxclass newobj @text \"") + text + "\" @patching_rect 20 " +
                        std::to_string(y) + " 80 20";
        // Passed through "%s" so that a percent sign in the text is not read as a format.
        return static_cast<object *>(newobject_sprintf(p, "%s", t.c_str()));
    }
    standin_view *new_view()
    {
        auto *v = static_cast<standin_view *>(object_alloc(view_class()));
        // The count is set here since the class has no constructor, and both the getter and a
        // first open() depend on it.
        v->count = 0;
        owned.push_back(&v->ob);
        return v;
    }
    // Sets the selection through the attribute and not by writing the fields, because the
    // attribute change is what the shared window hears.
    static void select(standin_view *v, std::vector<object *> boxes)
    {
        std::vector<atom> a(boxes.size());
        for (size_t i = 0; i < boxes.size(); i++)
            atom_setobj(&a[i], boxes[i]);
        object_attr_setvalueof(v, S("selectedboxes"), static_cast<t_atom_long>(a.size()), a.data());
    }
    // Opens the window on the boxes given, without touching the view's own selection; the two can
    // differ, and in several tests the view has nothing selected at this point.
    static void open(standin_view *v, std::vector<object *> boxes, const char *selector)
    {
        std::vector<atom> a(boxes.size());
        for (size_t i = 0; i < boxes.size(); i++)
            atom_setobj(&a[i], boxes[i]);
        inspectorwindow_open(&v->ob, S(selector), static_cast<t_atom_long>(a.size()), a.data());
    }
    // Picks a tab by name with a message, so no mouse or display is needed.
    static void choose(object *tab, const char *name)
    {
        atom a;
        atom_setsym(&a, S(name));
        object_method_typed(tab, S("symbol"), 1, &a, nullptr);
    }
    // "(none)" stands for a missing tab box or name, which keeps it apart from "", the answer of a
    // tab box with no active tab.
    static std::string activetab(object *tab)
    {
        symbol *s = tab ? object_attr_getsym(tab, S("activetabname")) : nullptr;
        return s ? s->s_name : "(none)";
    }

    std::vector<spy *> spies;
    // One list for each spy, kept here so that a test can still read it after the object and its
    // spy are gone.
    std::vector<std::unique_ptr<std::vector<std::pair<std::string, std::string>>>> heardlists;
    // A test that frees one of these itself must take it out first, or TearDown frees it a second
    // time.
    std::vector<object *> owned;
};

// ---- per-object windows

TEST_F(InspectorWindows, AnObjectsAnswersShapeItsWindow)
{
    thing *t = new_thing();
    // The object to inspect is the argument of the window object's constructor.
    auto *w = static_cast<t_singleinspector *>(object_new(S("nobox"), S("singleinspector"), t));
    ASSERT_NE(w, nullptr);
    // Asking again for the same object gives the window back instead of making a second.
    EXPECT_EQ(object_new(S("nobox"), S("singleinspector"), t), w) << "one window per object";
    ASSERT_NE(w->patcher, nullptr);
    t_rect r = rect_of(w->patcher);
    EXPECT_EQ((std::vector<double>{r.x, r.y, r.width, r.height}),
              (std::vector<double>{10, 20, 333, 222}));
    EXPECT_EQ(object_attr_getsym(w->patcher, S("title")), S("Thing Window"));
    EXPECT_EQ(object_attr_getsym(w->patcher, S("toolbarid")), S("thing\"bar @title x"));
    EXPECT_EQ(object_attr_getlong(w->patcher, S("locked")), 1);
    ASSERT_NE(w->inspector, nullptr);
    // The box's object header is what "inspector_editor" was handed.
    EXPECT_EQ(t->editor, &w->inspector->b.b_ob);
    EXPECT_EQ(colour(w->inspector, "frgba"), (std::vector<double>{0.5, 0.6, 0.7, 1}));
    EXPECT_EQ(w->inspector->clueclass, S("thingclue"));
    EXPECT_EQ(w->inspector->cluelookupattr, 1);
    EXPECT_EQ(w->inspector->notifytarget, &w->ob);
    t_rect ir = {0, 0, 0, 0};
    jbox_get_patching_rect(&w->inspector->b, &ir);
    EXPECT_EQ(ir.y, 30) << "below the tab strip of the class's height";
    EXPECT_EQ(ir.height, 222 - 30);
    ASSERT_NE(w->tab, nullptr);
    // The category marked to come first goes first; the others in byte order.
    EXPECT_EQ(tabs(w->tab),
              (std::vector<std::string>{"All", "Zeta", "Behavior", "Color", "Font", "Text"}));
    EXPECT_EQ(object_attr_getfloat(w->tab, S("round")), 4) << "the class's extras stand";
    EXPECT_EQ(activetab(w->tab), "All");
    // The window mirrors the object's font attributes.
    EXPECT_EQ(object_attr_getsym(w, S("fontname")), S("Courier"));
    EXPECT_EQ(object_attr_getfloat(w, S("fontsize")), 17);
    // Set through the attribute call, so that the object's listeners are told; the window then
    // reads 21 without being touched itself.
    object_attr_setfloat(t, S("tsize"), 21);
    EXPECT_EQ(object_attr_getfloat(w, S("fontsize")), 21);
    // The window is not freed here, because it goes along with the object it inspects.
    object_free(t);
    // The pointer is used as a key to look up and is not followed.
    EXPECT_EQ(singleinspector_find(&t->ob), nullptr) << "the window went with its object";
}

TEST_F(InspectorWindows, AClassThatAnswersNothingGetsTheDefaults)
{
    auto *p = static_cast<plain *>(object_alloc(plain_class()));
    auto *w = static_cast<t_singleinspector *>(object_new(S("nobox"), S("singleinspector"), p));
    ASSERT_NE(w, nullptr);
    t_rect r = rect_of(w->patcher);
    EXPECT_EQ((std::vector<double>{r.x, r.y, r.width, r.height}),
              (std::vector<double>{100, 100, 300, 400}));
    EXPECT_EQ(object_attr_getsym(w->patcher, S("toolbarid")), S(""));
    ASSERT_NE(w->inspector, nullptr);
    EXPECT_EQ(colour(w->inspector, "frgba"), (std::vector<double>{0.95, 0.95, 0.95, 1}));
    EXPECT_EQ(tabs(w->tab), (std::vector<std::string>{"All"}));
    // Freeing the window's patcher frees the window; the object stays.
    object_free(w->patcher);
    // Freed from the patcher's side this time. The object must no longer lead to a window, yet is
    // still there to be freed below.
    EXPECT_EQ(singleinspector_find(&p->ob), nullptr);
    object_free(p);
}

TEST_F(InspectorWindows, TheChosenCategoryIsRememberedForTheClass)
{
    thing *a = new_thing(), *b = new_thing();
    auto *w = static_cast<t_singleinspector *>(object_new(S("nobox"), S("singleinspector"), a));
    ASSERT_NE(w->tab, nullptr);
    choose(w->tab, "Font");
    EXPECT_EQ(w->category, S("Font"));
    auto *wb = static_cast<t_singleinspector *>(object_new(S("nobox"), S("singleinspector"), b));
    // The window on b was made after the choice in the window on a; the two objects share only
    // their class.
    EXPECT_EQ(activetab(wb->tab), "Font");
    object_free(a);
    object_free(b);
}

TEST_F(InspectorWindows, TheFontPanelsChoiceReachesTheObject)
{
    thing *t = new_thing();
    auto *w = static_cast<t_singleinspector *>(object_new(S("nobox"), S("singleinspector"), t));
    // These three change the window's own copies; "fontinfochanged" is what carries them to the
    // object.
    object_attr_setsym(w, S("fontname"), S("Helvetica"));
    object_attr_setfloat(w, S("fontsize"), 0);
    object_attr_setchar(w, S("fontface"), 2);
    object_method(w, S("fontinfochanged"));
    EXPECT_EQ(t->tfont, S("Helvetica"));
    // The window's size of 0 is not passed on, so the 17 from new_thing() stands while the name
    // and face change.
    EXPECT_EQ(t->tsize, 17) << "a size of 0 is left alone";
    EXPECT_EQ(t->tface, 2);
    object_free(t);
}

// ---- the options object and the object defaults answer for their windows

TEST_F(InspectorWindows, ThePreferencesWindowIsShapedByTheOptionsObject)
{
    // The options object is found through the symbol it is bound to.
    auto *options = static_cast<object *>(S("tyx")->s_thing);
    ASSERT_NE(options, nullptr);
    object_method_typed(options, S("preferences"), 0, nullptr, nullptr);
    // The message returns nothing to hold on to, so the window is looked up by the object it
    // inspects.
    t_singleinspector *w = singleinspector_find(options);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(object_attr_getsym(w->patcher, S("title")), S("Preferences"));
    t_rect r = rect_of(w->patcher);
    EXPECT_EQ((std::vector<double>{r.x, r.y, r.width, r.height}),
              (std::vector<double>{100, 100, 640, 360}));
    ASSERT_NE(w->inspector, nullptr);
    EXPECT_EQ(w->inspector->clueclass, S("tyx"));
    EXPECT_EQ(w->inspector->name_width, 336);
    EXPECT_EQ(colour(w->inspector, "brgba"), (std::vector<double>{0.96, 0.96, 0.96, 1}));
    std::vector<std::string> names = tabs(w->tab);
    // Stops the test before names[0] is read from a list that might be empty.
    ASSERT_GT(names.size(), 3u);
    EXPECT_EQ(names[0], "All");
    for (const char *c : {"Font", "Patching", "Scheduler"})
        EXPECT_NE(std::find(names.begin(), names.end(), c), names.end()) << c;
    EXPECT_GT(jdataview_getnumrows(w->inspector->dv), 10);
    // Choosing a tab filters the rows of the same table, so the count is taken again after it.
    choose(w->tab, "Scheduler");
    t_atom_long scheduler = jdataview_getnumrows(w->inspector->dv);
    EXPECT_GT(scheduler, 3);
    EXPECT_LT(scheduler, 20) << "only the category's rows";
    // Frees the window only; the options object stays, and the lookup by it must then find
    // nothing.
    object_free(w);
    EXPECT_EQ(singleinspector_find(options), nullptr);
}

TEST_F(InspectorWindows, TheObjectDefaultsAndAPatcherAnswerForTheirWindows)
{
    object *p = patcher_of_boxes();
    object_attr_setsym(p, S("name"), S("arranged"));
    struct {
        object *o;
        // A null title means that the title is not checked for that case.
        const char *title, *toolbar, *clue;
        std::vector<double> rect;
    } cases[] = {
        {static_cast<object *>(defaults_getinstance()),
         "Object Defaults",
         "defaultswindow",
         "defaults",
         {100, 100, 300, 400}},
        {p, nullptr, "", "inspector", {100, 100, 560, 500}},
    };
    for (const auto &k : cases) {
        ASSERT_NE(k.o, nullptr);
        auto *w =
            static_cast<t_singleinspector *>(object_new(S("nobox"), S("singleinspector"), k.o));
        ASSERT_NE(w, nullptr);
        if (k.title) {
            EXPECT_EQ(object_attr_getsym(w->patcher, S("title")), S(k.title));
        }
        EXPECT_EQ(object_attr_getsym(w->patcher, S("toolbarid")), S(k.toolbar));
        t_rect r = rect_of(w->patcher);
        EXPECT_EQ((std::vector<double>{r.x, r.y, r.width, r.height}), k.rect) << k.toolbar;
        ASSERT_NE(w->inspector, nullptr);
        EXPECT_EQ(w->inspector->clueclass, S(k.clue));
        // An object has one window at a time, so it must go for the later object_new on the
        // patcher to build a fresh one.
        object_free(w);
    }
    auto *w = static_cast<t_singleinspector *>(object_new(S("nobox"), S("singleinspector"), p));
    ASSERT_NE(w->inspector, nullptr);
    // The patcher brings its own text colour and a wider name column, though its clue class above
    // is the plain "inspector".
    EXPECT_EQ(colour(w->inspector, "frgba"), (std::vector<double>{0.953, 0.929, 0.922, 1}));
    EXPECT_EQ(w->inspector->name_width, 260);
    object_free(w);
}

// ---- the shared window

TEST_F(InspectorWindows, TheSharedWindowFollowsTheSelection)
{
    // There is one controller for the shared window, got and not made, so the tests neither own
    // nor free it.
    t_inspectorcontroller *c = inspectorcontroller_get();
    ASSERT_NE(c, nullptr);
    object *p = patcher_of_boxes();
    object *b1 = box(p, "print one", 20), *b2 = box(p, "print two", 60);
    ASSERT_TRUE(b1 && b2);
    standin_view *v = new_view();
    open(v, {b1}, "inspector");
    ASSERT_NE(c->inspector, nullptr);
    ASSERT_NE(c->patcher, nullptr);
    // The title uses the word "print" and not the box's full text "print one".
    EXPECT_EQ(object_attr_getsym(c->patcher, S("title")), S("print inspector"));
    EXPECT_EQ(c->view, &v->ob);
    // A rebuild frees the old inspector box, so from here on "free" in this list means that the
    // window was rebuilt.
    auto &first = listen(&c->inspector->b.b_ob);
    // The same boxes again: the window only comes forward.
    open(v, {b1}, "inspector");
    EXPECT_FALSE(heard(first, "free")) << "no new inspector box";

    // The view's mouse held down: changes wait for the mouse-up.
    object_notify(v, S("startdrag"), nullptr);
    // The view holds b2 now, but the window is to stay on b1 until the drag ends.
    select(v, {b2});
    EXPECT_FALSE(heard(first, "free"));
    object_notify(v, S("enddrag"), nullptr);
    // The box is gone, but its list belongs to the fixture and can still be read.
    EXPECT_TRUE(heard(first, "free"));
    ASSERT_NE(c->inspector, nullptr);
    EXPECT_EQ(objectlist_getfirst(c->inspected), b2);
    // A new box needs a new spy; the first one lost its target with the old box.
    auto &second = listen(&c->inspector->b.b_ob);
    // The attribute is set again and so notifies again; the controller has to compare the boxes to
    // see that nothing changed.
    select(v, {b2});
    EXPECT_FALSE(heard(second, "free")) << "the same selection rebuilds nothing";

    // Nothing selected: an empty window titled "inspector".
    select(v, {});
    // The inspector and tab boxes go, while the window's patcher stays open to take the next
    // selection.
    EXPECT_EQ(c->inspector, nullptr);
    EXPECT_EQ(c->tab, nullptr);
    EXPECT_EQ(objectlist_count(c->inspected), 0);
    EXPECT_EQ(object_attr_getsym(c->patcher, S("title")), S("inspector"));

    // The view goes: the window points at nothing and never reaches it.
    select(v, {b1});
    ASSERT_NE(c->inspector, nullptr);
    // Taken off the list because it is freed on the next line; TearDown would otherwise free it
    // again.
    owned.erase(std::find(owned.begin(), owned.end(), &v->ob));
    object_free(v);
    EXPECT_EQ(c->view, nullptr);
    EXPECT_EQ(c->inspector, nullptr);
    atom rv;
    // Starts at 0 so that the -1 must come from the command's answer.
    atom_setlong(&rv, 0);
    object_method_typed(c, S("undo"), 0, nullptr, &rv);
    EXPECT_EQ(atom_getlong(&rv), -1) << "undo without an active view";
}

TEST_F(InspectorWindows, TheSharedWindowFollowsTheFrontWindow)
{
    mclass *pvclass = patcherview_class();
    if (!pvclass)
        GTEST_SKIP() << "the patcher view's class is the real one here";
    t_inspectorcontroller *c = inspectorcontroller_get();
    object *p = patcher_of_boxes();
    object *b1 = box(p, "print one", 20), *b2 = box(p, "print two", 60);
    standin_view *first = new_view();
    open(first, {b1}, "inspector");
    ASSERT_NE(c->patcher, nullptr);
    auto *front = static_cast<standin_view *>(object_alloc(pvclass));
    front->count = 0;
    owned.push_back(&front->ob);
    // Selected before the window comes to the front, so the controller has to read the selection
    // when it takes the view up and cannot wait for a change.
    select(front, {b2});
    auto *w = static_cast<standin_window *>(object_alloc(window_class()));
    owned.push_back(&w->ob);
    w->assoc = &front->ob;
    auto *options = static_cast<object *>(S("tyx")->s_thing);
    // Setting this attribute on the options object is what tells the controller of a new front
    // window.
    object_attr_setobj(options, S("activewindow"), w);
    EXPECT_EQ(c->view, &front->ob) << "the front window's view becomes the active view";
    EXPECT_EQ(objectlist_getfirst(c->inspected), b2);
    // A front window showing no patcher: the window points at nothing.
    w->assoc = &first->ob;
    // The same window again, now leading to a view of class "iwtest_view". It has the same
    // selection attribute, so the class name is what makes it no patcher.
    object_attr_setobj(options, S("activewindow"), w);
    EXPECT_EQ(c->view, nullptr);
    EXPECT_EQ(objectlist_count(c->inspected), 0);
    object_attr_setobj(options, S("activewindow"), nullptr);
}

TEST_F(InspectorWindows, TheSharedWindowsCommandsNeedAnInspectorAndARow)
{
    t_inspectorcontroller *c = inspectorcontroller_get();
    object *p = patcher_of_boxes();
    object *b = box(p, "print one", 20);
    standin_view *v = new_view();
    // These need only an inspector box to act on; the ones in the next list also need a selected
    // row.
    const char *const boxcommands[] = {"addattr", "attr_reveal", "showattrs"};
    const char *const rowcommands[] = {"removeattr", "revert", "freeze", "unfreeze",
                                       "cut",        "copy",   "paste"};
    for (const char *cmd : boxcommands)
        EXPECT_EQ(object_commandenabled(c, S(cmd)), 0) << cmd << " without an inspector";
    open(v, {b}, "inspector");
    ASSERT_NE(c->inspector, nullptr);
    for (const char *cmd : boxcommands)
        EXPECT_EQ(object_commandenabled(c, S(cmd)), 1) << cmd;
    // No table shows the rows, so none is selected.
    for (const char *cmd : rowcommands)
        EXPECT_EQ(object_commandenabled(c, S(cmd)), 0) << cmd << " without a selected row";
    object *attrname = jdataview_getnamedcolumn(c->inspector->dv, S("attrname"));
    ASSERT_NE(attrname, nullptr);
    // "showattrs" is a toggle, so the test compares with the state before and not with a fixed
    // value: one call changes it, the second brings it back.
    t_atom_long before = jcolumn_getvisible(attrname);
    atom rv;
    object_method_typed(c, S("showattrs"), 0, nullptr, &rv);
    EXPECT_NE(jcolumn_getvisible(attrname), before);
    object_method_typed(c, S("showattrs"), 0, nullptr, &rv);
    EXPECT_EQ(jcolumn_getvisible(attrname), before);
    // "updatecommand" answers twice, by its return value and through this variable, and both are
    // checked.
    t_atom_long done = 0;
    EXPECT_EQ(
        reinterpret_cast<intptr_t>(object_method(c, S("updatecommand"), S("attr_reveal"), &done)),
        1);
    EXPECT_EQ(done, 1);
}

TEST_F(InspectorWindows, TheSharedWindowReopensOnTheRememberedTab)
{
    t_inspectorcontroller *c = inspectorcontroller_get();
    object *p = patcher_of_boxes();
    object *b1 = box(p, "print one", 20), *b2 = box(p, "print two", 60);
    standin_view *v = new_view();
    open(v, {b1}, "inspector");
    ASSERT_NE(c->tab, nullptr);
    std::vector<std::string> names = tabs(c->tab);
    // Checked first, because the choices below rely on both tabs being there for a "print" box.
    ASSERT_NE(std::find(names.begin(), names.end(), "Font"), names.end());
    ASSERT_NE(std::find(names.begin(), names.end(), "Behavior"), names.end());
    EXPECT_EQ(names[0], "All");
    choose(c->tab, "Font");
    EXPECT_EQ(c->category, S("Font"));
    // Both boxes: the class's last category becomes "Behavior"; the box
    // alone keeps its own.
    open(v, {b1, b2}, "inspector");
    // Two boxes of one class give the same title as one of them alone.
    EXPECT_EQ(object_attr_getsym(c->patcher, S("title")), S("print inspector"));
    choose(c->tab, "Behavior");
    // Opening on no boxes takes the tabs away, so the next open has to build them and look up the
    // remembered name.
    open(v, {}, "inspector");
    // The boxes come in the other order here, and the remembered tab must be found all the same.
    open(v, {b2, b1}, "inspector");
    EXPECT_EQ(activetab(c->tab), "Behavior");
    open(v, {b1}, "inspector");
    // The choice kept for this box alone wins over "Behavior", the later choice for its class.
    EXPECT_EQ(activetab(c->tab), "Font");
    // Naming mode opens on "All" whatever was remembered.
    open(v, {b2}, "nameinspector");
    // "Behavior" is what the class last had, so "All" shows that naming mode passes over the
    // memory.
    EXPECT_EQ(activetab(c->tab), "All");
}

TEST_F(InspectorWindows, TheInspectorBoxIsMadeFromObjectsOnly)
{
    object *p = patcher_of_boxes();
    object *b = box(p, "print one", 20);
    const double stripe[4] = {0.9, 0.9, 0.9, 1};
    atom a;
    atom_setobj(&a, b);
    // The null first argument means no window object stands behind the box; the patcher is enough
    // to make one.
    t_jinspector *made = inspector_makeinspector(nullptr, p, 1, &a, stripe, 22, 1, false);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->b.b_varname, S("insp"));
    tyxtest::rows();
    // Nothing but numbers: no objects, so no rows, and no crash.
    atom n;
    // The very address of the box, but typed as a number: it must be judged by the atom's type and
    // not followed as a pointer.
    atom_setlong(&n, reinterpret_cast<intptr_t>(b));
    t_jinspector *none = inspector_makeinspector(nullptr, p, 1, &n, stripe, 22, 1, false);
    // Both outcomes are accepted, no box at all or a box whose list of inspected objects is empty.
    if (none) {
        EXPECT_EQ(objectlist_count(none->inspectees), 0);
    }
    // Without a patcher there is nowhere to put the box, so the call gives null and posts an
    // error.
    EXPECT_EQ(inspector_makeinspector(nullptr, nullptr, 1, &a, stripe, 22, 1, false), nullptr);
    EXPECT_TRUE(tyxtest::posted(tyxtest::ERROR, "could not make inspector"));
}

// ---- the tab box

TEST_F(InspectorWindows, TheTabBoxIsDrivenByNameAndIndex)
{
    object *p = patcher_of_boxes();
    // "Two Words" is quoted so that it stays one tab; the count of 3 below depends on it.
    auto *tab = static_cast<object *>(newobject_sprintf(
        p, "@tyxclass tab @patching_rect 0 0 300 22 @tabs All Font \"Two Words\" @mode 1 "
           "@round 18 @valign 2 @inspectormode 1 @htabcolor .6 .6 .6 1."));
    ASSERT_NE(tab, nullptr);
    // The record gives direct access to the tab box's fields, which the checks below read next to
    // its attributes.
    tyx::shell::t_tab *t = tyx::shell::tab_record(tab);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(object_attr_getlong(tab, S("numtabs")), 3);
    EXPECT_EQ(t->round, 18);
    EXPECT_EQ(t->valign, 2);
    EXPECT_NEAR(t->htabcolor.red, .6, 1e-6);
    auto &h = listen(tab);
    // One message to the tab box and what must follow. With three tabs, indexes 0 to 2 choose one
    // and -1 chooses none, giving ""; 7, -2 and the unknown name change nothing and notify nobody.
    // The last step picks "All" while it is already active and still expects a notification.
    struct step {
        const char *message;
        // Null for a step that goes by index; otherwise the index is ignored.
        const char *sym;
        t_atom_long index;
        bool notifies;
        const char *active;
    } steps[] = {
        {"int", nullptr, 2, true, "Two Words"}, {"symbol", "Font", 0, true, "Font"},
        {"symbol", "Nope", 0, false, "Font"},   {"int", nullptr, 7, false, "Font"},
        {"int", nullptr, -2, false, "Font"},    {"int", nullptr, -1, true, ""}, // none active
        {"symbol", "All", 0, true, "All"},      {"int", nullptr, 0, true, "All"},
    };
    for (const step &s : steps) {
        // Emptied so that a notification left from the step before cannot satisfy this one.
        h.clear();
        atom a;
        if (s.sym)
            atom_setsym(&a, S(s.sym));
        else
            atom_setlong(&a, s.index);
        object_method_typed(tab, S(s.message), 1, &a, nullptr);
        EXPECT_EQ(heard(h, "attr_modified", "activetab"), s.notifies)
            << s.message << " " << (s.sym ? s.sym : std::to_string(s.index));
        EXPECT_EQ(activetab(tab), s.active);
    }
    // The tab's index, then red, green, blue and alpha. The loop fills in 0.25, 0.5, 0.75 and 1,
    // so green is 0.5.
    atom c[5];
    atom_setlong(c, 1);
    for (int i = 1; i < 5; i++)
        atom_setfloat(c + i, 0.25 * i);
    object_method_typed(tab, S("tab_bgcolor"), 5, c, nullptr);
    EXPECT_EQ(t->tabbg[1].green, 0.5);
    // A negative alpha marks a tab that has no colour of its own.
    EXPECT_LT(t->tabbg[0].alpha, 0) << "the other tabs keep the tab colour";
    // An index past the last tab, which is 2.
    atom_setlong(c, 9);
    object_method_typed(tab, S("tab_bgcolor"), 5, c, nullptr);
    // Filling the strip: the tabs reach across it, left to right.
    std::vector<tyx::shell::tab_span> spans = tyx::shell::tab_layout(t, 300);
    // An assertion, since the lines below index the spans up to 2.
    ASSERT_EQ(spans.size(), 3u);
    EXPECT_EQ(spans[0].x, 0);
    // The widths are fractions, so their sum is compared with a small tolerance.
    EXPECT_NEAR(spans[2].x + spans[2].width, 300, 0.01);
    // One unit inside the second tab's left edge, so it belongs to tab 1 and not to its neighbour.
    EXPECT_EQ(tyx::shell::tab_hit(t, 300, spans[1].x + 1), 1);
    // One unit past the strip's width of 300 hits no tab.
    EXPECT_EQ(tyx::shell::tab_hit(t, 300, 301), -1);
}

} // namespace
