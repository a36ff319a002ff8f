// What a box's piece shows and hears while something is over it, in a view
// without a window: the box's annotation in the hint window, else the
// reference of its class (the object's name and digest, and its arguments
// while an object box's text is edited), and the application's drags
// dropped on the box.
#include <string>
#include <vector>

#include "patcher/jbox_internal.h"
#include "tyx/jbox.h"
#include "view/box/boxcomponent.h"
#include "view/clue_internal.h"
#include "view/drag/jdrag_internal.h"
#include "view_fixture.h"

using namespace viewtest;
using tyx::view::BoxComponent;

namespace {

struct written {
    t_atom_long user;
    std::string headline, text;
};
std::vector<written> &clues()
{
    static std::vector<written> w;
    return w;
}
void write_clue(t_atom_long user, const char *headline, const char *text)
{
    clues().push_back({user, headline, text});
}

// The reference the test's documentation has: "print" only, its arguments
// as the test sets them; every name asked is kept.
struct reference_state {
    dictionary *print = nullptr;
    std::vector<std::string> asked;
};
reference_state &refs()
{
    static reference_state r;
    return r;
}
dictionary *lookup(symbol *name)
{
    refs().asked.push_back(name->s_name);
    return name == S("print") ? refs().print : nullptr;
}

juce::MouseEvent event_at(juce::Component *c, juce::Point<float> at)
{
    juce::MouseInputSource src = juce::Desktop::getInstance().getMainMouseSource();
    juce::Time now = juce::Time::getCurrentTime();
    return juce::MouseEvent(src, at, {}, 0, 0, 0, 0, 0, c, c, now, at, now, 1, false);
}

class BoxHover : public Views {
protected:
    void SetUp() override
    {
        Views::SetUp();
        clues().clear();
        refs() = reference_state();
        was_ = tyx::view::set_clue_writer(write_clue);
        tyx::view::set_class_reference(lookup);
        p = patcher("@rect 0 0 400 300");
    }
    void TearDown() override
    {
        tyx::view::set_class_reference(nullptr);
        tyx::view::set_clue_writer(was_);
        if (refs().print)
            object_free(refs().print);
        Views::TearDown();
    }
    BoxComponent *show(const char *words)
    {
        b = box(p, words);
        if (!b)
            return nullptr;
        if (!v) {
            v = view(p, "viewtest_holder");
            component(v)->setSize(400, 300);
        }
        return component(v)->boxComponentFromBox(b);
    }
    struct arg {
        const char *key, *fullname, *type;
        t_atom_long optional;
    };
    // The reference of "print": its object name, its digest and, unless
    // null, its arguments (a null type leaves the type out).
    void reference(const char *objname, const std::vector<arg> *args)
    {
        dictionary *d = dictionary_new();
        dictionary_appendsym(d, S("q81object"), S(objname));
        dictionary_appendstring(d, S("digest"), "Says what it gets");
        if (args) {
            dictionary *all = dictionary_new();
            for (const arg &a : *args) {
                dictionary *one = dictionary_new();
                dictionary_appendsym(one, S("fullname"), S(a.fullname));
                if (a.type)
                    dictionary_appendsym(one, S("type"), S(a.type));
                dictionary_appendlong(one, S("optional"), a.optional);
                dictionary_appenddictionary(all, S(a.key), reinterpret_cast<object *>(one));
            }
            dictionary_appenddictionary(d, S("objargs"), reinterpret_cast<object *>(all));
        }
        refs().print = d;
    }
    // The last clue written while the mouse came over the piece.
    written enter(BoxComponent *c)
    {
        clues().clear();
        c->mouseEnter(event_at(c, {5, 5}));
        return clues().empty() ? written{-9, "", ""} : clues().back();
    }
    tyx::view::clue_writer_fn was_ = nullptr;
    t_jpatcher *p = nullptr;
    object *b = nullptr, *v = nullptr;
};

TEST_F(BoxHover, AnAnnotationIsTheUsersTextHeadedByTheClassAndScriptingName)
{
    BoxComponent *c = show("@tyxclass newobj @text \"print a\" @patching_rect 20 20 80 22 "
                           "@varname shout @annotation \"Tells the console\"");
    ASSERT_NE(c, nullptr);
    written w = enter(c);
    EXPECT_EQ(w.user, 1);
    EXPECT_EQ(w.headline, "print (shout)");
    EXPECT_EQ(w.text, "Tells the console");
    EXPECT_TRUE(refs().asked.empty()) << "an annotation needs no reference";
    clues().clear();
    c->mouseExit(event_at(c, {5, 5}));
    ASSERT_EQ(clues().size(), 1u);
    EXPECT_EQ(clues()[0].user, -1) << "leaving the box empties the hint window";
}

// Without an annotation an object box names its class in its text; the
// reference's name and digest head the hint as the system's text, with the
// arguments below while the box's text is edited.
TEST_F(BoxHover, WithoutAnAnnotationTheClassReferenceOfTheTextsFirstWordShows)
{
    std::vector<arg> args = {{"name", "Identifier", "symbol", 1}, {"count", "Count", nullptr, 0}};
    reference("print", &args);
    BoxComponent *c = show("@tyxclass newobj @text \"print a\" @patching_rect 20 20 80 22");
    ASSERT_NE(c, nullptr);
    written w = enter(c);
    ASSERT_EQ(refs().asked, std::vector<std::string>{"print"});
    EXPECT_EQ(w.user, 0);
    EXPECT_EQ(w.headline, "print (Says what it gets)");
    EXPECT_EQ(w.text, "");
    ASSERT_TRUE(c->beginEdit(nullptr));
    w = enter(c);
    // In the dictionary's order of keys.
    EXPECT_TRUE(w.text == "Arguments: Identifier (symbol) [optional], count" ||
                w.text == "Arguments: count, Identifier (symbol) [optional]")
        << w.text;
    // The text typed while the hint shows brings it back.
    clues().clear();
    c->textfieldComponentNotifyTextChanged("print b");
    ASSERT_FALSE(clues().empty());
    EXPECT_EQ(clues().back().headline, "print (Says what it gets)");
    c->endEdit();
}

TEST_F(BoxHover, AReferenceWithoutArgumentsOrForAPatcherSaysSo)
{
    std::vector<arg> none;
    reference("jpatcher", &none);
    BoxComponent *c = show("@tyxclass newobj @text \"print a\" @patching_rect 20 20 80 22");
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(c->beginEdit(nullptr));
    written w = enter(c);
    symbol *d = object_attr_getsym(b, S("description"));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(w.headline, std::string(d->s_name) + " (Says what it gets)")
        << "a patcher is named by the box's description";
    EXPECT_EQ(w.text, "Arguments: none");
    c->endEdit();
}

TEST_F(BoxHover, AClassWithoutAReferenceLeavesTheHintWindowAsItWas)
{
    BoxComponent *c = show("@tyxclass newobj @text \"  print a\" @patching_rect 20 20 80 22");
    ASSERT_NE(c, nullptr);
    written w = enter(c);
    EXPECT_EQ(w.user, -9) << "nothing written";
    EXPECT_EQ(refs().asked, std::vector<std::string>{"print"}) << "the first word, not the spaces";
    // Without the documentation's lookup nothing is asked at all.
    tyx::view::set_class_reference(nullptr);
    reference("print", nullptr);
    EXPECT_EQ(enter(c).user, -9);
}

// ---- drops of the application's drags

struct catcher {
    t_jbox b;
};
std::vector<std::string> &caught()
{
    static std::vector<std::string> h;
    return h;
}
void *catcher_new(symbol *s, t_atom_long argc, atom *argv)
{
    auto *x = static_cast<catcher *>(object_alloc(class_findbyname(S("box"), s)));
    if (!x || jbox_new(&x->b, 0, argc, argv) != 0) {
        object_free(x);
        return nullptr;
    }
    jbox_ready(&x->b);
    return x;
}
void catcher_free(catcher *x) { jbox_free(&x->b); }
t_atom_long catcher_acceptsdrag(catcher *, object *, object *) { return 1; }
void catcher_dragdrop(catcher *, object *, object *view, void *, t_atom_long x, t_atom_long y)
{
    caught().push_back(std::string(view ? "view " : "no view ") + std::to_string(x) + " " +
                       std::to_string(y));
}

TEST_F(BoxHover, AnApplicationDragDroppedOnABoxReachesTheBoxWithTheView)
{
    static tyxtest::PerStart<bool> made;
    made.get([] {
        mclass *k = class_new("viewtest_catcher", TYX_METHOD(catcher_new), TYX_METHOD(catcher_free),
                              sizeof(catcher), nullptr, A_GIMME, 0);
        k->c_flags |= CLASS_FLAG_NEWDICTIONARY;
        jbox_initclass(k, 0);
        class_addmethod(k, TYX_METHOD(catcher_acceptsdrag), "acceptsdrag", A_CANT, 0);
        class_addmethod(k, TYX_METHOD(catcher_dragdrop), "dragdrop", A_CANT, 0);
        class_register(S("box"), k);
        return true;
    });
    caught().clear();
    BoxComponent *c = show("@tyxclass viewtest_catcher @patching_rect 20 20 60 40");
    ASSERT_NE(c, nullptr);
    auto *target = dynamic_cast<juce::DragAndDropTarget *>(c);
    ASSERT_NE(target, nullptr) << "a box's piece is a drop target";
    object *d = jdrag_new();
    juce::String token = jdrag_tostring(d);
    juce::DragAndDropTarget::SourceDetails at(token, nullptr, {7, 9});
    ASSERT_TRUE(target->isInterestedInDragSource(at));
    target->itemDropped(at);
    EXPECT_EQ(caught(), std::vector<std::string>{"view 7 9"});
}

} // namespace
