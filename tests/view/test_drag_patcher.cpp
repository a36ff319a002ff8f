// Drags onto a real patcher model: the boxes a drop makes (beside a
// remembered box, then at the drop point), the box dictionaries built by
// entries so that what an item holds stays its text, the patcher's own drop
// actions and the embedded patcher's "Set Patcher" reached through the drag.
#include <string>
#include <vector>

#include "drag_fixture.h"
#include "patcher/jbox_internal.h"
#include "patcher/jpatcher_internal.h"
#include "patcher/windows/patcher_drag.h"
#include "support/console.h"
#include "tyx/dictionary.h"
#include "tyx/jbox.h"
#include "tyx/jpatcher.h"
#include "tyx/textfield.h"
#include "view/textfield_internal.h"

using namespace dragtest;

namespace {

// The message box is not among this system's classes yet: a box of that
// name with a text field stands in for it.
struct standin {
    // Kept as the first member: the box helpers below cast between object, t_jbox and this struct
    // by address alone.
    t_jbox b;
};

void *standin_new(symbol *s, t_atom_long argc, atom *argv)
{
    // The name the box is created under doubles as the key of its class, looked up in the "box"
    // namespace where message_class registers it.
    auto *x = static_cast<standin *>(object_alloc(class_findbyname(S("box"), s)));
    if (!x || jbox_new(&x->b, boxflag_textfield, argc, argv) != 0) {
        object_free(x);
        return nullptr;
    }
    // Comes last, once jbox_new has succeeded; a box that failed has already returned null above.
    jbox_ready(&x->b);
    return x;
}

void standin_free(standin *x) { jbox_free(&x->b); }

void message_class()
{
    // SetUp calls this before each test, so the registration goes through a static holder instead
    // of being repeated here; the bool is only a value to hold.
    static tyxtest::PerStart<bool> made;
    made.get([] {
        mclass *c = class_new("message", TYX_METHOD(standin_new), TYX_METHOD(standin_free),
                              sizeof(standin), nullptr, A_GIMME, 0);
        // The flag and the box setup are put on the class before it is registered and can be found
        // by name.
        c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
        jbox_initclass(c, boxflag_textfield);
        class_register(S("box"), c);
        return true;
    });
}

// Makes a patcher from an empty dictionary passed as its single argument. The dictionary is
// released here after the call; the patcher belongs to the caller, which in the fixture is
// TearDown.
t_jpatcher *new_patcher()
{
    dictionary *pd = dictionary_new();
    atom a;
    atom_setobj(&a, pd);
    auto *p = static_cast<t_jpatcher *>(object_new_typed(S("nobox"), S("jpatcher"), 1, &a));
    object_free(pd);
    return p;
}

// Makes a box in the patcher from attribute text. The text goes in through "%s", so a percent sign
// in it is not read as a format. The new box comes back through the result atom, and the tests
// leave freeing it to the patcher.
t_jbox *new_box(t_jpatcher *p, const char *attributes)
{
    dictionary *d = dictionary_sprintf("%s", attributes);
    atom a, made;
    atom_setobj(&a, d);
    jpatcher_newobject(p, S("newobject"), 1, &a, &made);
    object_free(d);
    return static_cast<t_jbox *>(atom_getobj(&made));
}

// Gives only the left and top of the box, as a vector so that a place can be compared in one
// expectation; the size is left out.
std::vector<double> patching_rect(object *box)
{
    t_rect r{};
    jbox_get_rect_for_view(reinterpret_cast<t_jbox *>(box), nullptr, &r);
    return {r.x, r.y};
}

// A missing box, field or text all give an empty string, so a box that was not made fails the
// comparison instead of crashing the test.
std::string box_text(object *box)
{
    object *tf = box ? jbox_get_textfield(reinterpret_cast<t_jbox *>(box)) : nullptr;
    const char *text = tf ? textfield_getptr(reinterpret_cast<t_textfield *>(tf)) : nullptr;
    return text ? text : "";
}

class DragOnPatcher : public DragTest {
protected:
    void SetUp() override
    {
        DragTest::SetUp();
        message_class();
        p = new_patcher();
        ASSERT_NE(p, nullptr);
        v = view_new(&p->ob);
        tyxtest::rows();
    }
    void TearDown() override
    {
        // The view goes before the patcher it was made on, and the base fixture is taken down
        // last.
        object_free(v);
        object_free(p);
        free_items();
        DragTest::TearDown();
    }
    t_jpatcher *p = nullptr;
    view *v = nullptr;
};

} // namespace

TEST_F(DragOnPatcher, ABoxIsMadeBesideTheRememberedBoxOnceThenAtTheDropPoint)
{
    t_jbox *beside = new_box(p, "@tyxclass message @patching_rect 200 300 50 22");
    ASSERT_NE(beside, nullptr);
    object *d = drag_of({item_new("a", "textfile")});
    receiver *r = receiver_new();
    // The fractional point shows how the place is rounded: 40.7 becomes 40 in the second box
    // below, so the fraction is cut off, not rounded to 41.
    jdrag_process_drop(d, &r->ob, &v->ob, S("dropaction"), 40.7, 60.2);
    jdrag_setboxlocation(d, &beside->b_ob);
    dictionary *dict = dictionary_sprintf("@tyxclass message @text one");
    // Both calls share one dictionary, and each writes its own position into it. The first uses
    // the remembered box at (200, 300) and lands 40 above it, at (200, 260); that uses the memory
    // up, so the second falls back to the drop point.
    object *first = jdrag_createobject(d, &v->ob, dict);
    object *second = jdrag_createobject(d, &v->ob, dict);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(patching_rect(first), (std::vector<double>{200, 260}));
    EXPECT_EQ(patching_rect(second), (std::vector<double>{40, 60}));
    // The dictionary stays the caller's, with the last position in it.
    t_atom_long n = 0;
    atom *av = nullptr;
    ASSERT_EQ(dictionary_getatoms(dict, S("patching_position"), &n, &av), 0);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(atom_getfloat(av), 40);
    // The remembered box and the two made from the drag.
    EXPECT_EQ(jpatcher_getcount(p), 3);
    object_free(dict);
    // Without a view, or a view of no patcher, nothing is made.
    dictionary *other = dictionary_sprintf("@tyxclass message");
    EXPECT_EQ(jdrag_createobject(d, nullptr, other), nullptr);
    view *nowhere = view_new(nullptr);
    EXPECT_EQ(jdrag_createobject(d, &nowhere->ob, other), nullptr);
    object_free(nowhere);
    object_free(other);
    EXPECT_EQ(jpatcher_getcount(p), 3);
    object_free(r);
    object_free(d);
}

TEST_F(DragOnPatcher, ANewBoxsTextIsAnEntryAndNoAttributeIsReadOutOfIt)
{
    object *d = drag_of({item_new("a", "textfile")});
    receiver *r = receiver_new();
    jdrag_process_drop(d, &r->ob, &v->ob, S("dropaction"), 10, 20);
    atom av[3];
    // A quote, spaces and an attribute in one symbol: were the box's text parsed as attribute
    // words, the box would land at (500, 500) and not at the drop point (10, 20).
    atom_setsym(av, S("we\"ird @patching_rect 500 500 9 9"));
    atom_setfloat(av + 1, 1.23456);
    atom_setlong(av + 2, 7);
    object *msg = jdrag_createmessage(d, &v->ob, S("set"), 3, av);
    ASSERT_NE(msg, nullptr);
    EXPECT_EQ(object_classname(msg), S("message"));
    EXPECT_EQ(patching_rect(msg), (std::vector<double>{10, 20}));
    std::string text = box_text(msg);
    EXPECT_EQ(text.rfind("set ", 0), 0u) << text;
    EXPECT_NE(text.find("1.23"), std::string::npos) << text; // two decimals
    EXPECT_EQ(text.find("1.234"), std::string::npos) << text;
    EXPECT_NE(text.find("@patching_rect 500"), std::string::npos) << text;

    object *obj = jdrag_createnewobj(d, &v->ob, "print", "hello");
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(object_classname(obj), S("newobj"));
    EXPECT_EQ(box_text(obj), "print hello");
    EXPECT_EQ(patching_rect(obj), (std::vector<double>{10, 20}));
    // Empty arguments add no trailing space after the class name, while an empty class name makes
    // no box at all.
    object *bare = jdrag_createnewobj(d, &v->ob, "print", "");
    EXPECT_EQ(box_text(bare), "print");
    EXPECT_EQ(jdrag_createnewobj(d, &v->ob, "", "x"), nullptr);
    object_free(r);
    object_free(d);
}

TEST_F(DragOnPatcher, ThePatchersDropActionsMakeTheirBoxesThroughTheDrag)
{
    // What an unlocked patcher offers for an audio file, chosen from the
    // drop menu: the message box that opens the file.
    std::string name = "loop @embed 1.aif";
    object *d = drag_of({item_new(name.c_str(), "audiofile")});
    // Asked directly and without a view, the patcher makes its offer; jpatcher_acceptsdrag at the
    // end, given the locked view, refuses the same drag.
    EXPECT_EQ(jpatcher_offerdrag(p, d), 1);
    ASSERT_EQ(jdrag_actioncount(d), 3);
    EXPECT_EQ(jdrag_getaction(d, 0)->description, "Create a message box with 'open " + name + "'");
    EXPECT_EQ(jdrag_getaction(d, 0)->datum, S("open"));
    option(true);
    // Menu answers count from one, so 1 picks action 0, the "open" message.
    menu().answer = 1;
    // The coordinates travel through an untyped call, so they are widened to pointer size first.
    object_method(p, S("dragdrop"), d, v, nullptr, reinterpret_cast<void *>(intptr_t(70)),
                  reinterpret_cast<void *>(intptr_t(80)));
    EXPECT_EQ(menu().shown, 1);
    ASSERT_EQ(jpatcher_getcount(p), 1);
    object *box = &jpatcher_getnthobject(p, 0)->b_ob;
    EXPECT_EQ(object_classname(box), S("message"));
    EXPECT_EQ(patching_rect(box), (std::vector<double>{70, 80}));
    // The box's text quotes the file name, which keeps its spaces and "@embed" within one word;
    // the description above shows the name bare.
    EXPECT_EQ(box_text(box), "open \"" + name + "\"");
    // Locked, the patcher itself takes no drag.
    EXPECT_EQ(jpatcher_acceptsdrag(p, d, &v->ob), 0);
    object_free(d);
}

TEST_F(DragOnPatcher, AnEmbeddedPatcherTakesADroppedPatcherFileAsItsPatcher)
{
    t_jbox *b = new_box(p, "@tyxclass bpatcher @embed 1");
    ASSERT_NE(b, nullptr);
    object *d = drag_of({item_new("nosuchpatcher.tyxpat", "patcher")});
    object *other = drag_of({item_new("x.png", "imagefile")});
    // The result comes back as a pointer-sized value, of which only the low 32 bits are compared.
    // An image is declined and leaves the drag without actions.
    EXPECT_EQ(reinterpret_cast<intptr_t>(object_method(b, S("acceptsdrag_unlocked"), other, v)) &
                  0xffffffff,
              0);
    EXPECT_EQ(jdrag_actioncount(other), 0);
    EXPECT_EQ(reinterpret_cast<intptr_t>(object_method(b, S("acceptsdrag_unlocked"), d, v)) &
                  0xffffffff,
              1);
    ASSERT_EQ(jdrag_actioncount(d), 1);
    EXPECT_EQ(jdrag_getaction(d, 0)->description, "Set Patcher");
    // The drop sends "drag_replace" with the drag, the item and the view.
    jdrag_process_drop(d, &b->b_ob, &v->ob, S("dropaction"), 5, 5);
    EXPECT_EQ(object_attr_getsym(b, S("name")), S("nosuchpatcher.tyxpat"));
    tyxtest::rows();
    object_free(d);
    object_free(other);
}

namespace {

// An object an object box holds, which records the files it is told to
// open.
struct reader {
    // First in the struct, since object_alloc's result is used directly as the reader.
    object ob;
    std::vector<std::string> *opened;
};

// The list lives outside the readers so that a test can see what was opened without reaching into
// the object. It lasts as long as the process, so a test clears it before use.
std::vector<std::string> &opened()
{
    static std::vector<std::string> o;
    return o;
}

void *reader_new(symbol *, t_atom_long, atom *)
{
    static tyxtest::PerStart<mclass *> made;
    mclass *c = made.get([] { return class_findbyname(S("box"), S("dragtestreader")); });
    return object_alloc(c);
}

void reader_open(reader *, symbol *s) { opened().push_back(s->s_name); }

void reader_class()
{
    static tyxtest::PerStart<bool> made;
    made.get([] {
        mclass *c = class_new("dragtestreader", TYX_METHOD(reader_new), nullptr, sizeof(reader),
                              nullptr, A_GIMME, 0);
        class_addmethod(c, TYX_METHOD(reader_open), "open", A_SYM, 0);
        class_register(S("box"), c);
        return true;
    });
}

} // namespace

TEST_F(DragOnPatcher, AnObjectBoxReadsADroppedItemIntoItsObject)
{
    // Has to come before the box is made, because the box finds the class for its text by name.
    reader_class();
    opened().clear();
    t_jbox *b = new_box(p, "@tyxclass newobj @text dragtestreader");
    ASSERT_NE(b, nullptr);
    object *inner = jbox_get_object(b);
    ASSERT_NE(inner, nullptr);
    // Makes sure the box really holds the reader and not some other object.
    ASSERT_EQ(object_classname(inner), S("dragtestreader"));
    object *d = drag_of({item_new("loop one.aif", "audiofile")});
    // The action is added for the inner object, yet the drop below is sent to the box, which
    // passes it on. The name arrives as one symbol, space included.
    EXPECT_EQ(jdrag_object_add(d, inner, S("open")), 1);
    // The drop reaches the box with the drag, the item and the selector.
    jdrag_process_drop(d, &b->b_ob, &v->ob, S("dropaction"), 5, 5);
    EXPECT_EQ(opened(), std::vector<std::string>{"loop one.aif"});
    object_free(d);
}
