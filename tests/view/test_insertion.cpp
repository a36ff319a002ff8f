// What a view does for others: a box's text edited on request (begun,
// selected, the caret placed, ended, begun with a text), files dropped on
// it handed to its owner, the messages it answers by doing nothing, and
// new objects placed through the patcher's editing controller.
#include <algorithm>
#include <string>
#include <vector>

#include "patcher/jbox_internal.h"
#include "patcher/jpatcher_internal.h"
#include "tyx/jbox.h"
#include "tyx/post.h"
#include "view/box/boxcomponent.h"
#include "view/box/textfieldcomponent.h"
#include "view/patcherview/patcherview_insert.h"
#include "patcher/queries/patcher_queries.h"
#include "view_fixture.h"

using namespace viewtest;
using tyx::view::BoxComponent;

namespace {

// An owner that takes drops and saves, logging what it was handed.
struct owner {
    object ob;
};
// Shared by the owner methods, which are plain functions and have no test object to write to. The
// static outlives a single test, so SetUp clears it, and a test that checks several deliveries
// clears it between them.
std::vector<std::string> &owner_log()
{
    static std::vector<std::string> log;
    return log;
}
// Logs the paths in the order given and answers 7, a value that differs from the 0 of a refused
// drop, so a test can tell that the owner's own answer came back through the view.
t_atom_long owner_dropfiles(owner *, t_atom_long argc, atom *argv)
{
    for (t_atom_long i = 0; i < argc; ++i)
        owner_log().push_back(atom_getsym(argv + i)->s_name);
    return 7;
}
// Answers 0, which a test can tell from the -1 the view gives when there is no owner to save. The
// folder number goes into the log beside the name, to show that both arguments arrive unchanged.
t_atom_long owner_saveto(owner *, const char *name, t_atom_long folder, t_atom_long)
{
    owner_log().push_back(std::string("saveto ") + name + " " + std::to_string(folder));
    return 0;
}
// The class is built and registered inside a static holder, and each call allocates a new instance
// from it. Whoever puts the instance into a view's record must see that it is freed; TearDown does
// so for an owner still in place when the test ends.
object *make_owner()
{
    static tyxtest::PerStart<mclass *> once;
    mclass *c = once.get([] {
        mclass *k = class_new("viewtest_dropowner", nullptr, nullptr, sizeof(owner), nullptr, 0);
        class_addmethod(k, TYX_METHOD(owner_dropfiles), "dropfiles", A_CANT, 0);
        class_addmethod(k, TYX_METHOD(owner_saveto), "saveto", A_CANT, 0);
        class_register(S("nobox"), k);
        return k;
    });
    return static_cast<object *>(object_alloc(c));
}

// object_method hands its result back as a pointer. Going through intptr_t keeps the sign, so a
// method's -1 compares equal to -1.
t_atom_long answer(void *r) { return static_cast<t_atom_long>(reinterpret_cast<intptr_t>(r)); }

// Gives each test a locked patcher p holding one object box b, and a view v of it. Tests send v
// messages or call the insertion functions on its record, then look at the box's editor, the boxes
// added besides b, or the owner's log. The box's text, "print hello", is 11 characters long, and
// the ranges and caret positions in the tests count on that.
class Insertion : public Views {
protected:
    void SetUp() override
    {
        Views::SetUp();
        owner_log().clear();
        p = patcher("@rect 0 0 400 300 @locked 1");
        b = box(p, "@tyxclass newobj @text \"print hello\" @patching_rect 20 20 100 22");
        ASSERT_NE(b, nullptr);
        v = view(p, "viewtest_holder");
        component(v)->setSize(400, 300);
    }
    void TearDown() override
    {
        // v is still null if SetUp stopped at its assertion, as TearDown runs even then. The owner
        // is freed before the base class tears down, while the record can still be reached through
        // v, and the pointer is cleared so that nothing later follows it.
        if (v && record(v)->owner) {
            object_free(record(v)->owner);
            record(v)->owner = nullptr;
        }
        Views::TearDown();
    }
    BoxComponent *piece(object *box) { return component(v)->boxComponentFromBox(box); }
    // Null unless the box has a component in this view and is being edited, so the tests also use
    // the result to ask whether an edit has begun.
    juce::TextEditor *editor(object *box)
    {
        BoxComponent *c = piece(box);
        return c && c->isEditing() ? c->getTextfieldComponent()->getTextEditor() : nullptr;
    }
    // Sends the message as a count and an array of atoms, the way a typed message arrives. A
    // direct object_method call passes its arguments raw instead, and some tests use both forms.
    // The vector is taken by value because the call wants atoms it may write to.
    void typed(const char *selector, std::vector<atom> args)
    {
        object_method_typed(v, S(selector), static_cast<t_atom_long>(args.size()), args.data(),
                            nullptr);
    }
    static atom obj(object *o)
    {
        atom a;
        atom_setobj(&a, o);
        return a;
    }
    static atom num(t_atom_long n)
    {
        atom a;
        atom_setlong(&a, n);
        return a;
    }
    static atom word(const char *s)
    {
        atom a;
        atom_setsym(&a, S(s));
        return a;
    }
    // The boxes of the patcher besides the test's own.
    std::vector<t_jbox *> others()
    {
        // Keeps the order of the patcher's own list. Tests that insert two boxes rely on this to
        // find the first one made at index 0.
        std::vector<t_jbox *> out;
        for (object *x = jpatcher_get_firstobject(reinterpret_cast<object *>(p)); x;
             x = jbox_get_nextobject(reinterpret_cast<t_jbox *>(x)))
            if (x != b)
                out.push_back(reinterpret_cast<t_jbox *>(x));
        return out;
    }
    // The method gives the text back through the two out arguments. The pointer starts as null and
    // a null result reads as an empty string, so a box without text doesn't crash the comparison.
    static std::string text_of(t_jbox *x)
    {
        t_atom_long size = 0;
        char *t = nullptr;
        object_method(jbox_get_textfield(x), S("gettextptr"), &t, &size);
        return t ? t : "";
    }
    t_jpatcher *p = nullptr;
    object *b = nullptr, *v = nullptr;
};

TEST_F(Insertion, BeginEditBoxOpensTheNamedBoxAndTheRegionAndCaretFollow)
{
    typed("begineditbox", {obj(b)});
    juce::TextEditor *e = editor(b);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->getText(), "print hello") << "no initial text: the box's own";
    // The end is exclusive: in "print hello", 6 to 11 covers "hello".
    typed("seteditboxhighlightedregion", {num(6), num(11)});
    EXPECT_EQ(e->getHighlightedRegion(), juce::Range<int>(6, 11));
    typed("seteditboxhighlightedregion", {num(2)});
    EXPECT_EQ(e->getHighlightedRegion(), juce::Range<int>(6, 11)) << "one atom does nothing";
    typed("seteditboxcaretposition", {num(3)});
    EXPECT_EQ(e->getCaretPosition(), 3);
    typed("seteditboxcaretposition", {});
    EXPECT_EQ(e->getCaretPosition(), 3) << "no atom does nothing";
    typed("endeditbox", {});
    EXPECT_FALSE(piece(b)->isEditing());
}

// The editing controller sends its next new box raw: the count, the atoms.
TEST_F(Insertion, BeginEditBoxAlsoTakesTheControllersRawCall)
{
    // The count is cast to t_atom_long so that the raw argument has the width the method reads; a
    // bare 1 would be passed as an int.
    atom a = obj(b);
    object_method(v, S("begineditbox"), static_cast<t_atom_long>(1), &a);
    EXPECT_NE(editor(b), nullptr);
}

TEST_F(Insertion, BeginEditBoxNamingNoBoxOfThePatcherDoesNothing)
{
    // A real box, but in another patcher: a valid object pointer alone must not be enough to start
    // an edit in this view.
    t_jpatcher *elsewhere = patcher("@rect 0 0 100 100");
    object *foreign = box(elsewhere, "@tyxclass newobj @text print @patching_rect 0 0 50 22");
    ASSERT_NE(foreign, nullptr);
    // In turn: no argument, a name no box has, a number, and the foreign box. Both the component's
    // state and the view's "editbox" attribute are checked, since either could be left set by a
    // half-begun edit.
    for (const std::vector<atom> &args :
         {std::vector<atom>{}, {word("nosuchbox")}, {num(12345)}, {obj(foreign)}}) {
        typed("begineditbox", args);
        EXPECT_FALSE(piece(b)->isEditing());
        EXPECT_EQ(object_attr_getobj(v, S("editbox")), nullptr);
    }
    typed("seteditboxhighlightedregion", {num(0), num(3)});
    typed("seteditboxcaretposition", {num(1)});
    typed("endeditbox", {});
    EXPECT_FALSE(piece(b)->isEditing()) << "with no box edited the others do nothing";
}

TEST_F(Insertion, InsertBoxTextBeginsTheEditWithTheText)
{
    object_method(v, S("insertboxtext"), b, "metro 100");
    juce::TextEditor *e = editor(b);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->getText(), "metro 100");
    // The caret stands after the last of the nine characters.
    EXPECT_EQ(e->getCaretPosition(), 9);
    // The null is cast so that a full pointer is passed. The edit begun above is still open and
    // has to keep its text.
    object_method(v, S("insertboxtext"), static_cast<object *>(nullptr), "x");
    EXPECT_EQ(e->getText(), "metro 100") << "no box, nothing";
}

// "selectbox" to the patcher: its first view edits the box with all of its
// text selected.
TEST_F(Insertion, SelectBoxEditsTheBoxWithAllOfItsTextSelected)
{
    atom id;
    atom_setsym(&id, jbox_get_id(reinterpret_cast<t_jbox *>(b)));
    // Sent to the patcher and not to the view, with the box named by its id; the edit is then
    // looked for in v.
    object_method_typed(p, S("selectbox"), 1, &id, nullptr);
    juce::TextEditor *e = editor(b);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->getHighlightedRegion(), juce::Range<int>(0, 11));
}

TEST_F(Insertion, DroppedFilesGoToAnOwnerThatTakesThemElseTheDropIsRefused)
{
    // The same drop is tried with no owner, with one that lacks the method, and with one that has
    // it. The owner's method receives the count and the paths but not the drop point.
    atom paths[2] = {word("/tmp/a.txt"), word("/tmp/b c.txt")};
    t_pt at = {10, 20};
    EXPECT_EQ(answer(object_method(v, S("dropfiles"), &at, static_cast<t_atom_long>(2), paths)), 0)
        << "no owner";
    record(v)->owner = static_cast<object *>(object_new(S("nobox"), S("dictionary")));
    EXPECT_EQ(answer(object_method(v, S("dropfiles"), &at, static_cast<t_atom_long>(2), paths)), 0)
        << "an owner without \"dropfiles\"";
    // The test put this owner in by hand, so it frees it before replacing it. The next one is left
    // for TearDown.
    object_free(record(v)->owner);
    record(v)->owner = make_owner();
    EXPECT_EQ(answer(object_method(v, S("dropfiles"), &at, static_cast<t_atom_long>(2), paths)), 7);
    EXPECT_EQ(owner_log(), (std::vector<std::string>{"/tmp/a.txt", "/tmp/b c.txt"}));
    owner_log().clear();
    // The patcher component's typed form: x, y, the count, the paths; a
    // count past the paths given is held to them.
    typed("dropfiles", {num(10), num(20), num(5), paths[1]});
    EXPECT_EQ(owner_log(), std::vector<std::string>{"/tmp/b c.txt"});
    owner_log().clear();
    // A point with no count after it: nothing may reach the owner.
    typed("dropfiles", {num(10), num(20)});
    EXPECT_TRUE(owner_log().empty());
}

TEST_F(Insertion, PrototypeMessagesDoNothingAndASaveIsTheOwnersOrRefused)
{
    for (const char *m : {"saveboxprototype", "listprototypes", "listboxprototype",
                          "applyboxprototype", "listboxcontextitems", "boxcontextitems"}) {
        // Without this check a message the view doesn't know would pass for one it answers by
        // doing nothing.
        ASSERT_NE(zgetfn(v, S(m)), nullptr) << m;
        object_method(v, S(m), b);
    }
    EXPECT_EQ(others().size(), 0u);
    EXPECT_EQ(answer(object_method(v, S("saveto"), "x.tyxpat", static_cast<t_atom_long>(3),
                                   static_cast<t_atom_long>(0))),
              -1)
        << "the view saves nothing itself and says so";
    record(v)->owner = make_owner();
    EXPECT_EQ(answer(object_method(v, S("saveto"), "x.txt", static_cast<t_atom_long>(3),
                                   static_cast<t_atom_long>(0))),
              0);
    EXPECT_EQ(owner_log(), std::vector<std::string>{"saveto x.txt 3"});
}

// ---- new objects

// A class name is one name: text after it that looks like attributes is
// part of it, so it names no class, and the new box's class is that name.
TEST_F(Insertion, AClassNameWithSpacesQuotesAndAttributesStaysOneName)
{
    t_rect r = {30, 60, 120, 22};
    tyxtest::rows();
    // The second name carries quotes, which would end a quoted string early if the name were
    // pasted into a box description, and let "@text" through as an attribute.
    for (const char *name : {"newobj @text injected", "newobj\" @text \"injected"}) {
        tyx::view::patcherview_insertobjwithrect(record(v), name, &r);
        std::vector<tyxtest::Row> posted = tyxtest::rows();
        // Searches for the row instead of comparing the whole list, so other posts don't fail the
        // test.
        EXPECT_NE(std::find(posted.begin(), posted.end(),
                            tyxtest::Row{tyxtest::ERROR, std::string(name) + ": no such object"}),
                  posted.end())
            << name;
    }
    // Boxes may have been made for the unknown names; what matters is that none of them has the
    // class "newobj".
    for (t_jbox *x : others())
        EXPECT_NE(object_classname(x), S("newobj")) << "no object box made with that text";
}

TEST_F(Insertion, InsertObjWithRectMakesTheBoxThereAndEditsIt)
{
    t_rect r = {30, 60, 120, 22};
    tyx::view::patcherview_insertobjwithrect(record(v), "newobj", &r);
    std::vector<t_jbox *> made = others();
    ASSERT_EQ(made.size(), 1u);
    t_rect got = {0, 0, 0, 0};
    jbox_get_patching_rect(made[0], &got);
    EXPECT_DOUBLE_EQ(got.x, 30);
    EXPECT_DOUBLE_EQ(got.y, 60);
    EXPECT_NE(editor(reinterpret_cast<object *>(made[0])), nullptr)
        << "the new box is edited at once";
}

TEST_F(Insertion, InsertObjTakesTheBoxTextAndItsPointUnlessTheTextPlacesIt)
{
    // These words name no class and hold no attributes, so they become the text of the box, "print
    // 5", and the box goes to the point given, (200, 150).
    atom words[2] = {word("print"), num(5)};
    tyx::view::patcherview_insertobj(record(v), 2, words, 200, 150);
    // This list starts with a class name and carries its own position, so (5, 6) wins over the
    // (200, 150) passed in the call.
    atom placed[6] = {word("newobj"), word("@text"), word("print"), word("@patching_position"),
                      num(5),         num(6)};
    tyx::view::patcherview_insertobj(record(v), 6, placed, 200, 150);
    std::vector<t_jbox *> made = others();
    ASSERT_EQ(made.size(), 2u);
    t_rect got = {0, 0, 0, 0};
    jbox_get_patching_rect(made[0], &got);
    EXPECT_EQ(text_of(made[0]), "print 5");
    EXPECT_DOUBLE_EQ(got.x, 200);
    EXPECT_DOUBLE_EQ(got.y, 150);
    jbox_get_patching_rect(made[1], &got);
    EXPECT_EQ(text_of(made[1]), "print");
    EXPECT_DOUBLE_EQ(got.x, 5);
    EXPECT_DOUBLE_EQ(got.y, 6);
}

TEST_F(Insertion, InsertTextObjEditsANewObjectBoxWithTheInitialText)
{
    // One atom holding a space, which has to reach the editor as the text "metro 5".
    atom initial = word("metro 5");
    tyx::view::patcherview_inserttextobj(record(v), 1, &initial, 80, 90);
    std::vector<t_jbox *> made = others();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(object_classname(made[0]), S("newobj"));
    juce::TextEditor *e = editor(reinterpret_cast<object *>(made[0]));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->getText(), "metro 5");
    EXPECT_EQ(jpatcher_getnewobjectssize(p), 0) << "the new-object log is ended";
}

// New objects land at the insertion point, which is then reset.
TEST_F(Insertion, NewObjectsLandAtTheInsertionPoint)
{
    dictionary *d =
        dictionary_sprintf("@tyxclass newobj @text \"print a\" @patching_rect 1 2 60 22");
    dictionary *w = dictionary_new();
    // The view expects each new object's description under a "box" key. Only the wrapper w is
    // freed at the end, after the call, which leaves it to the caller.
    dictionary_appenddictionary(w, S("box"), reinterpret_cast<object *>(d));
    // The flag is what makes the two coordinates count. The box's own origin (1, 2) is replaced by
    // (140, 70), while its width of 60 stays.
    record(v)->insertpointset = 1;
    record(v)->insertx = 140;
    record(v)->inserty = 70;
    atom a = obj(reinterpret_cast<object *>(w));
    tyx::view::patcherview_newobjects(record(v), S("newobjects"), 1, &a);
    std::vector<t_jbox *> made = others();
    ASSERT_EQ(made.size(), 1u);
    t_rect got = {0, 0, 0, 0};
    jbox_get_patching_rect(made[0], &got);
    EXPECT_DOUBLE_EQ(got.x, 140);
    EXPECT_DOUBLE_EQ(got.y, 70);
    EXPECT_DOUBLE_EQ(got.width, 60);
    // Cleared after use, or the next objects would land on the same point.
    EXPECT_EQ(record(v)->insertpointset, 0);
    object_free(w);
}

TEST_F(Insertion, WithoutThePalettesThePaletteAndNavigatorDoNothing)
{
    // The hooks are global to the program, so the test takes them out itself and doesn't rely on
    // what ran before. The point passed to insertrecent lies far outside the canvas, yet no
    // insertion point may be stored.
    tyx::view::set_palette_hooks(nullptr);
    tyx::view::patcherview_insertobjectpalette(record(v), 0, nullptr, 40, 40);
    tyx::view::patcherview_insertrecent(record(v), 0, nullptr, -10, 9999);
    tyx::view::patcherview_navigate(record(v));
    EXPECT_EQ(record(v)->palettepatcherview, nullptr);
    EXPECT_EQ(record(v)->navigatorview, nullptr);
    EXPECT_EQ(record(v)->insertpointset, 0);
}

// A palette registered: made once with the class's rectangle; the recent
// objects' point is brought inside the visible canvas.
TEST_F(Insertion, APaletteRegisteredIsAskedForWithThePointInsideTheCanvas)
{
    // Static so that the lambda below can count without capturing, which it must not do if it is
    // to convert to a plain function pointer. It is set to 0 again for the case where the test is
    // repeated in one run.
    static int started = 0;
    started = 0;
    tyx::view::palette_hooks hooks{};
    // Reports failure and leaves both out pointers alone, so no palette comes of it. The insertion
    // point is expected to be stored all the same.
    hooks.objectpalette_startup = [](const t_rect *, object **, object **) {
        ++started;
        return false;
    };
    tyx::view::set_palette_hooks(&hooks);
    t_rect vis = {0, 0, 0, 0};
    object_method(v, S("getvisiblecanvasrect"), &vis);
    // The point is 10 left of the visible canvas and 5 below it. The left edge is brought to the
    // canvas's own, and the height to 50 above the bottom: with a canvas 300 high at (0, 0), (-10,
    // 305) becomes (0, 250).
    tyx::view::patcherview_insertrecent(record(v), 0, nullptr, vis.x - 10, vis.y + vis.height + 5);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(record(v)->insertpointset, 1);
    EXPECT_DOUBLE_EQ(record(v)->insertx, vis.x);
    EXPECT_DOUBLE_EQ(record(v)->inserty, vis.y + vis.height - 50);
    // The hooks were passed by address and live in this function, so they are taken out before it
    // returns. The checks above are all EXPECTs, so a failed one doesn't skip this line.
    tyx::view::set_palette_hooks(nullptr);
}

TEST_F(Insertion, ADelegateKeyMessageNeedsAName)
{
    // Takes the rows posted so far out of the way, since the comparison below wants exactly one
    // row, the error.
    tyxtest::rows();
    tyx::view::patcherview_delegate(record(v), 0, nullptr, 0, 0);
    EXPECT_EQ(
        tyxtest::rows(),
        (std::vector<tyxtest::Row>{
            {tyxtest::ERROR, "badly defined delegate key message -- must have a message name"}}));
}

} // namespace
