// The life of a box: made from its box dictionary into a patcher, its id and
// scripting name, "#" arguments and frozen values, made ready, written back,
// freed; and what happens when the dictionary is not what it should be.
#include "patcher/patcher_fixture.h"

#include "kernel/messages/dispatch_internal.h"
#include "support/recorder.h"
#include "tyx/post.h"
#include "tyx/registry.h"
#include "tyx/stringobject.h"

using namespace patchertest;

namespace {

class BoxLife : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        box_class("bl_box", boxflag_textbuf);
        box_class("bl_text", boxflag_textfield | boxflag_textbuf);
        box_class("bl_twoargs", 0, false);
    }
};

symbol *varname_of(t_jbox *b) { return object_attr_getsym(b, S("varname")); }

std::string entry_text(dictionary *d, const char *key)
{
    t_atom_long n = 0;
    atom *av = nullptr;
    if (dictionary_getatoms(d, S(key), &n, &av) != 0)
        return "(none)";
    std::string out;
    for (t_atom_long i = 0; i < n; ++i) {
        if (i)
            out += ' ';
        out += tyxtest::atom_text(av[i]);
    }
    return out;
}

} // namespace

// A box made in a patcher is linked at the back, takes the id it asks for,
// is registered, hears its own notifications and is announced to the views.
TEST_F(BoxLife, ABoxIsMadeIntoItsPatcher)
{
    t_jpatcher *p = empty_patcher();
    add_view(p);
    t_jbox *first = box_from(p, "@tyxclass bl_box @id obj-7 @patching_rect 10 20 60 22");
    t_jbox *second = box_from(p, "@tyxclass BL_BOX @patching_rect 10 60 60 22");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr) << "the class is found whatever the letter case";
    EXPECT_EQ(boxes_of(p), (std::vector<t_jbox *>{second, first})) << "a new box goes to the back";
    EXPECT_EQ(first->b_id, S("obj-7"));
    EXPECT_EQ(second->b_id, S("obj-1"));
    EXPECT_EQ(first->b_patcher, &p->ob);
    EXPECT_EQ(jpatcher_getboxfromid(p, S("obj-7")), first);
    EXPECT_EQ(rect_of(first, "patching_rect"), (std::vector<double>{10, 20, 60, 22}));
    symbol *ns = nullptr, *name = nullptr;
    EXPECT_EQ(object_findregisteredbyptr(&ns, &name, first), 0);
    EXPECT_EQ(ns, S("box"));
    EXPECT_EQ(heard_about(first, "boxnotify").back(), "newobject") << "announced when ready";
    EXPECT_EQ(S("g_tyx_newest_box")->s_thing, &second->b_ob);
    EXPECT_EQ(p->newestbox, &second->b_ob);
    object_free(p);
}

// A requested id another box has gives the box a new id, and the paste's
// name-change log maps the one asked for to the one given.
TEST_F(BoxLife, ATakenIdIsReplacedAndLogged)
{
    t_jpatcher *p = empty_patcher();
    box_from(p, "@tyxclass bl_box @id obj-1");
    jpatcher_beginlognamechanges(p);
    t_jbox *b = box_from(p, "@tyxclass bl_box @id obj-1");
    EXPECT_EQ(b->b_id, S("obj-2"));
    EXPECT_EQ(jpatcher_getnamechange(p, S("obj-1")), S("obj-2"));
    EXPECT_EQ(jpatcher_getnamechange(p, S("obj-9")), S("obj-9")) << "no entry: the name itself";
    jpatcher_endlognamechanges(p);
    EXPECT_EQ(jpatcher_getnamechange(p, S("obj-1")), S("obj-1")) << "no log: the name itself";
    object_free(p);
}

TEST_F(BoxLife, RectanglesFromTheDictionary)
{
    t_jpatcher *p = empty_patcher();
    dictionary *d = dictionary_sprintf("@tyxclass bl_box @rect 1 2 30 40");
    atom a, made;
    atom_setobj(&a, d);
    jpatcher_newobject(p, S("newobject"), 1, &a, &made);
    auto *b = static_cast<t_jbox *>(atom_getobj(&made));
    EXPECT_EQ(rect_of(b, "patching_rect"), (std::vector<double>{1, 2, 30, 40}));
    EXPECT_EQ(entry_text(d, "patching_rect"), "1 2 30 40")
        << "\"rect\" is added as \"patching_rect\"";
    EXPECT_EQ(dictionary_hasentry(d, S("#P")), 0) << "the patcher rides in it only while made";
    object_free(d);

    // A presentation rectangle without size is not taken.
    b = box_from(p, "@tyxclass bl_box @patching_rect 0 0 50 20 @presentation_rect 5 5 0 10");
    EXPECT_EQ(rect_of(b, "presentation_rect"), (std::vector<double>{0, 0, 0, 0}));
    b = box_from(p, "@tyxclass bl_box @patching_rect 0 0 50 20 @presentation 1 "
                    "@presentation_rect 5 5 60 30");
    EXPECT_EQ(rect_of(b, "presentation_rect"), (std::vector<double>{5, 5, 60, 30}));
    object_free(p);
}

// With patcher arguments 1 and 2 (the patcher's "arguments" hold "#0", the
// number unique to the patcher, before them), a "#2" shows 2 in the running
// box and is saved as "#2" again, listed among the frozen attributes.
TEST_F(BoxLife, PoundArgumentsAreShownReplacedAndSavedFrozen)
{
    t_jpatcher *p = patcher_from("@arguments 1001 1 2");
    dictionary *d =
        dictionary_sprintf("@tyxclass bl_box @patching_rect 10 #2 50 20 @text \"add #1\"");
    atom a, made;
    atom_setobj(&a, d);
    jpatcher_newobject(p, S("newobject"), 1, &a, &made);
    auto *b = static_cast<t_jbox *>(atom_getobj(&made));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(rect_of(b, "patching_rect"), (std::vector<double>{10, 2, 50, 20}));
    EXPECT_EQ(object_attr_attr_getlong(b, S("patching_rect"), S("frozen")), 1);
    EXPECT_EQ(dictionary_hasentry(d, S("replaced_args")), 0) << "only while the box is made";
    EXPECT_EQ(entry_text(d, "patching_rect"), "10 #2 50 20") << "the dictionary keeps what it gave";
    object_free(d);
    t_atom_long n = 0;
    atom *av = nullptr;
    ASSERT_EQ(object_attr_getvalueof(b, S("frozen_text"), &n, &av), 0);
    EXPECT_STREQ(string_getptr(static_cast<t_string *>(atom_getobj(av))), "add #1");
    sysmem_freeptr(av);

    dictionary *saved = dictionary_new();
    jbox_appendtodictionary(b, saved);
    EXPECT_EQ(entry_text(saved, "patching_rect"), "10 #2 50 20");
    EXPECT_EQ(entry_text(saved, "text"), "add #1");
    EXPECT_EQ(entry_text(saved, "frozen_box_attributes"), "patching_rect");
    object_free(saved);
    object_free(p);
}

// The JSON reader gives text values as string objects: a "#2" held as one is
// replaced as a name is (the attribute frozen, its value as written), and a
// box with no "#" anywhere keeps every value as given, with nothing frozen.
TEST_F(BoxLife, PoundArgumentsHeldAsStringsAreReplacedAndPlainBoxesKeepTheirValues)
{
    t_jpatcher *p = patcher_from("@arguments 1001 1 2");
    dictionary *d = dictionary_sprintf("@tyxclass bl_box @patching_rect 10 20 50 20");
    dictionary_appendstring(d, S("hint"), "#2");
    atom a, made;
    atom_setobj(&a, d);
    jpatcher_newobject(p, S("newobject"), 1, &a, &made);
    auto *b = static_cast<t_jbox *>(atom_getobj(&made));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(object_attr_attr_getlong(b, S("hint"), S("frozen")), 1);
    object_free(d);

    t_jbox *plain = box_from(p, "@tyxclass bl_box @patching_rect 10 60 50 20 @hint plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(object_attr_getsym(plain, S("hint")), S("plain"));
    EXPECT_EQ(rect_of(plain, "patching_rect"), (std::vector<double>{10, 60, 50, 20}));
    EXPECT_EQ(object_attr_attr_getlong(plain, S("hint"), S("frozen")), 0);
    EXPECT_EQ(object_attr_attr_getlong(plain, S("patching_rect"), S("frozen")), 0);
    object_free(p);
}

// A box dictionary with many entries: its attributes are found wherever they
// stand among them.
TEST_F(BoxLife, AttributesAreFoundAmongManyEntries)
{
    t_jpatcher *p = empty_patcher();
    std::string text = "@tyxclass bl_box";
    for (int i = 0; i < 40; ++i)
        text += " @extra" + std::to_string(i) + " " + std::to_string(i);
    text += " @hint last @patching_rect 1 2 30 40";
    t_jbox *b = box_from(p, text.c_str());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(object_attr_getsym(b, S("hint")), S("last"));
    EXPECT_EQ(rect_of(b, "patching_rect"), (std::vector<double>{1, 2, 30, 40}));
    object_free(p);
}

// An attribute the box dictionary does not give comes from the class's
// prototype (its attribute's default); one it gives is the dictionary's. A
// class made from its dictionary finds the defaults copied into it; one that
// takes the patcher first gets the dictionary as it was written.
TEST_F(BoxLife, AttributesTheDictionaryLacksComeFromTheClassPrototype)
{
    for (bool fromdictionary : {true, false}) {
        SCOPED_TRACE(fromdictionary ? "made from its dictionary" : "patcher first");
        const char *name = fromdictionary ? "bl_hinted" : "bl_hinted_args";
        if (!class_findbyname(S("box"), S(name))) {
            mclass *c = class_new(name, TYX_METHOD(tbox_new), TYX_METHOD(tbox_free), sizeof(tbox),
                                  nullptr, A_GIMME, 0);
            if (fromdictionary)
                c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
            jbox_initclass(c, boxflag_textbuf);
            class_attr_addattr_parse(c, "hint", "default", S("symbol"), 0, "fromprototype");
            box_flags()[S(name)] = boxflag_textbuf;
            ASSERT_EQ(class_register(S("box"), c), 0);
        }
        t_jpatcher *p = empty_patcher();
        std::string cls = std::string("@tyxclass ") + name;
        t_jbox *plain = box_from(p, (cls + " @patching_rect 0 0 50 20").c_str());
        t_jbox *given = box_from(p, (cls + " @patching_rect 0 40 50 20 @hint given").c_str());
        t_jbox *other = box_from(p, "@tyxclass bl_box @patching_rect 0 80 50 20");
        ASSERT_NE(plain, nullptr);
        ASSERT_NE(given, nullptr);
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(object_attr_getsym(plain, S("hint")), S("fromprototype"));
        EXPECT_EQ(object_attr_getsym(given, S("hint")), S("given"));
        EXPECT_NE(object_attr_getsym(other, S("hint")), S("fromprototype"))
            << "another class's prototype is its own";
        EXPECT_EQ(rect_of(given, "patching_rect"), (std::vector<double>{0, 40, 50, 20}));
        object_free(p);
    }
}

TEST_F(BoxLife, ScriptingNamesAreMadeUnique)
{
    t_jpatcher *p = empty_patcher();
    t_jbox *a = box_from(p, "@tyxclass bl_box @varname osc");
    t_jbox *b = box_from(p, "@tyxclass bl_box @varname osc");
    t_jbox *c = box_from(p, "@tyxclass bl_box @varname osc");
    EXPECT_EQ(varname_of(a), S("osc"));
    EXPECT_EQ(varname_of(b), S("osc[1]"));
    EXPECT_EQ(varname_of(c), S("osc[2]"));
    EXPECT_EQ(jpatcher_getnamedbox(p, S("osc[1]")), b);

    t_jbox *d = box_from(p, "@tyxclass bl_box @varname lfo[7]");
    t_jbox *e = box_from(p, "@tyxclass bl_box @varname lfo[7]");
    EXPECT_EQ(varname_of(d), S("lfo[7]"));
    EXPECT_EQ(varname_of(e), S("lfo[1]")) << "the stem before the bracket is counted again";

    // Renaming: the old name goes from the table, the new one comes.
    heard().clear();
    add_view(p);
    object_attr_setsym(a, S("varname"), S("saw"));
    EXPECT_EQ(jpatcher_getnamedbox(p, S("saw")), a);
    EXPECT_EQ(jpatcher_getnamedbox(p, S("osc")), nullptr);
    EXPECT_EQ(heard_about(a, "boxnotify"),
              (std::vector<std::string>{"varname_unset", "varname_set"}));
    heard().clear();
    object_attr_setsym(a, S("varname"), S("saw"));
    EXPECT_TRUE(heard_about(a, "boxnotify").empty()) << "the same name changes nothing";

    // Freed, a box takes its name with it.
    object_free(b);
    EXPECT_EQ(jpatcher_getnamedbox(p, S("osc[1]")), nullptr);
    object_free(p);
}

TEST_F(BoxLife, BoxDumpPostsItsNameClassAndGroup)
{
    t_jpatcher *p = empty_patcher();
    t_jbox *b = box_from(p, "@tyxclass bl_box @background 1");
    console_takerows();
    object_method(b, S("boxdump"));
    EXPECT_TRUE(
        tyxtest::posted(tyxtest::POST, "jbox: varname=[] tyxclass=[bl_box] background=[1]"));
    object_free(p);
}

// A box of a class made from dictionaries finds its patcher in the dictionary
// or not at all: without one it is given up and the error says why.
TEST_F(BoxLife, ADictionaryWithoutItsPatcherMakesNoBox)
{
    dictionary *d = dictionary_sprintf("@tyxclass bl_box @patching_rect 0 0 20 20");
    atom a;
    atom_setobj(&a, d);
    void *b = object_new_typed(S("box"), S("bl_box"), 1, &a);
    EXPECT_EQ(b, nullptr);
    EXPECT_TRUE(tyxtest::posted(tyxtest::ERROR, "no patcher in box dictionary constructor"));
    object_free(d);
}

// A class that takes the patcher and the dictionary as two arguments.
TEST_F(BoxLife, OtherClassesTakeThePatcherFirst)
{
    t_jpatcher *p = empty_patcher();
    t_jbox *b = box_from(p, "@tyxclass bl_twoargs @patching_rect 3 4 50 20 @hint \"look here\"");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->b_patcher, &p->ob);
    EXPECT_STREQ(b->b_hint, "look here");
    EXPECT_EQ(rect_of(b, "patching_rect"), (std::vector<double>{3, 4, 50, 20}));
    object_free(p);
}

// A class nobody knows gets a placeholder box with the same dictionary, and
// the error names the class; without "tyxclass" or a dictionary the request
// fails.
TEST_F(BoxLife, AnUnknownClassGetsAPlaceholder)
{
    t_jpatcher *p = empty_patcher();
    dictionary *d = dictionary_sprintf("@tyxclass nosuchthing @patching_position 10 20");
    atom a, made;
    atom_setobj(&a, d);
    EXPECT_EQ(jpatcher_newobject(p, S("newobject"), 1, &a, &made), 0);
    auto *b = static_cast<t_jbox *>(atom_getobj(&made));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(object_classname(b), S("juibogus"));
    EXPECT_EQ(b->b_bogus, 1);
    EXPECT_EQ(entry_text(d, "patching_rect"), "10 20 100 20");
    EXPECT_EQ(rect_of(b, "patching_rect"), (std::vector<double>{10, 20, 100, 20}));
    EXPECT_TRUE(tyxtest::posted(tyxtest::ERROR, "nosuchthing: no such object"));
    object_free(d);

    d = dictionary_sprintf("@patching_rect 0 0 10 10");
    atom_setobj(&a, d);
    EXPECT_NE(jpatcher_newobject(p, S("newobject"), 1, &a, &made), 0) << "no \"tyxclass\"";
    object_free(d);
    atom_setlong(&a, 5);
    EXPECT_EQ(jpatcher_newobject(p, S("newobject"), 1, &a, &made), -1) << "no dictionary";
    EXPECT_EQ(jpatcher_getcount(p), 1);
    object_free(p);
}

// The construction bindings are put back around each box: "#P" (also when
// boxes are made inside a patcher still being built from old text), and the
// newest object, which the box part leaves as it found it.
TEST_F(BoxLife, ConstructionBindingsAreRestored)
{
    auto *importing =
        static_cast<t_jpatcher *>(object_new_typed(S("nobox"), S("jpatcher"), 0, nullptr));
    t_jpatcher *p = empty_patcher();
    EXPECT_EQ(S("#P")->s_thing, &importing->ob);
    box_from(p, "@tyxclass bl_box");
    EXPECT_EQ(S("#P")->s_thing, &importing->ob);

    mclass *c = class_findbyname(S("box"), S("bl_twoargs"));
    auto *raw = static_cast<t_jbox *>(object_alloc(c));
    g_tyx_newest = &p->ob;
    atom a;
    atom_setobj(&a, p);
    EXPECT_EQ(jbox_new(raw, 0, 1, &a), 0);
    EXPECT_EQ(g_tyx_newest, &p->ob);
    object_free(raw);
    object_method(importing, S("pop"));
    object_free(importing);
    object_free(p);
}

TEST_F(BoxLife, InstanceAndFrozenAttributesFromTheDictionary)
{
    t_jpatcher *p = empty_patcher();
    dictionary *d = dictionary_sprintf("@tyxclass bl_box @hidden 1 @patching_rect 0 0 40 20");
    dictionary *ia = dictionary_sprintf("@depth 3 4");
    dictionary_appenddictionary(d, S("instance_attributes"), reinterpret_cast<object *>(ia));
    atom names[1];
    atom_setsym(names, S("hidden"));
    dictionary_appendatoms(d, S("frozen_box_attributes"), 1, names);
    atom a, made;
    atom_setobj(&a, d);
    jpatcher_newobject(p, S("newobject"), 1, &a, &made);
    object_free(d);
    auto *b = static_cast<t_jbox *>(atom_getobj(&made));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(object_attr_attr_getlong(b, S("depth"), S("instanceattr")), 1);
    t_atom_long n = 0;
    atom *av = nullptr;
    ASSERT_EQ(object_attr_getvalueof(b, S("depth"), &n, &av), 0);
    EXPECT_EQ(n, 2);
    sysmem_freeptr(av);
    EXPECT_EQ(object_attr_attr_getlong(b, S("hidden"), S("frozen")), 1)
        << "frozen with the value it had when ready";

    object_attr_setlong(b, S("hidden"), 0);
    dictionary *saved = dictionary_new();
    jbox_appendtodictionary(b, saved);
    EXPECT_EQ(entry_text(saved, "hidden"), "1") << "a frozen attribute saves its frozen value";
    object *inst = nullptr;
    ASSERT_EQ(dictionary_getdictionary(saved, S("instance_attributes"), &inst), 0);
    EXPECT_EQ(entry_text(reinterpret_cast<dictionary *>(inst), "depth"), "3 4");
    object_free(saved);
    object_free(p);
}

// The saved attributes: those marked "save" that differ from their default,
// all of them with the patcher's "imprint".
TEST_F(BoxLife, SavingSkipsDefaultsUnlessImprinted)
{
    t_jpatcher *p = empty_patcher();
    t_jbox *b = box_from(p, "@tyxclass bl_box @patching_rect 0 0 40 20");
    dictionary *saved = dictionary_new();
    jbox_appendtodictionary(b, saved);
    EXPECT_EQ(entry_text(saved, "tyxclass"), "bl_box");
    for (const char *key : {"patching_rect", "id", "numinlets", "numoutlets"})
        EXPECT_TRUE(dictionary_hasentry(saved, S(key))) << key;
    for (const char *key : {"hidden", "background", "presentation", "presentation_rect", "varname"})
        EXPECT_FALSE(dictionary_hasentry(saved, S(key))) << key;
    object_free(saved);

    object_attr_setlong(p, S("imprint"), 1);
    saved = dictionary_new();
    jbox_appendtodictionary(b, saved);
    for (const char *key : {"hidden", "background", "presentation", "presentation_rect"})
        EXPECT_TRUE(dictionary_hasentry(saved, S(key))) << key;
    object_free(saved);
    object_free(p);
}

// Freeing: the views hear of it, the box leaves its patcher and takes its text
// field and text with it.
TEST_F(BoxLife, FreeingABoxTellsTheViewsAndUnlinksIt)
{
    t_jpatcher *p = empty_patcher();
    t_jbox *keep = box_from(p, "@tyxclass bl_box");
    t_jbox *b = box_from(p, "@tyxclass bl_text @text \"hello there\" @patching_rect 0 0 200 20");
    ASSERT_NE(b->b_textfield, nullptr);
    EXPECT_EQ(textfield_text(b), "hello there");
    EXPECT_EQ(reinterpret_cast<faketextfield *>(b->b_textfield)->ready, 1);
    add_view(p);
    jpatcher_deleteobj(p, b);
    EXPECT_EQ(heard_about(b, "boxnotify").front(), "free");
    EXPECT_EQ(boxes_of(p), std::vector<t_jbox *>{keep});
    object_free(p);
}

// The small messages of every box.
TEST_F(BoxLife, StandardMessagesReachTheHeldObject)
{
    t_jpatcher *p = empty_patcher();
    t_jbox *b = box_from(p, "@tyxclass bl_box");
    atom q, rv;
    atom_setsym(&q, S("notify"));
    object_method_typed(b, S("understands"), 1, &q, &rv);
    EXPECT_EQ(atom_getlong(&rv), 0) << "a box holding nothing understands nothing";
    hold(b, &tobj_new(1, 1)->ob);
    atom_setsym(&q, S("bang"));
    object_method_typed(b, S("understands"), 1, &q, &rv);
    EXPECT_EQ(atom_getlong(&rv), 1);
    atom_setsym(&q, S("nonsense"));
    object_method_typed(b, S("understands"), 1, &q, &rv);
    EXPECT_EQ(atom_getlong(&rv), 0);
    atom_setlong(&q, 0);
    object_method_typed(b, S("subpatcher"), 1, &q, &rv);
    EXPECT_EQ(atom_getobj(&rv), nullptr);
    EXPECT_EQ(object_attr_getsym(b, S("tyxclass")), S("tobj"));
    EXPECT_EQ(object_attr_getobj(b, S("object")), b->b_object);
    object_free(p);
}

// Values a box keeps for itself from its dictionary are plain atoms: a nested
// dictionary or array in an instance attribute stays the dictionary's, so
// writing the box and freeing both dictionaries frees each value once.
TEST_F(BoxLife, ObjectsInsideInstanceAttributesStayTheDictionarys)
{
    t_jpatcher *p = empty_patcher();
    dictionary *d = dictionary_sprintf("@tyxclass bl_box");
    dictionary *ia = dictionary_new();
    dictionary_appenddictionary(ia, S("nested"), reinterpret_cast<object *>(dictionary_new()));
    atom mixed[3];
    atom_setlong(mixed, 1);
    atom_setobj(mixed + 1, dictionary_new());
    atom_setlong(mixed + 2, 2);
    dictionary_appendatoms(ia, S("mixed"), 3, mixed);
    dictionary_appenddictionary(d, S("instance_attributes"), reinterpret_cast<object *>(ia));
    atom a, made;
    atom_setobj(&a, d);
    jpatcher_newobject(p, S("newobject"), 1, &a, &made);
    auto *b = static_cast<t_jbox *>(atom_getobj(&made));
    ASSERT_NE(b, nullptr);
    t_atom_long n = 0;
    atom *av = nullptr;
    ASSERT_EQ(object_attr_getvalueof(b, S("mixed"), &n, &av), 0);
    EXPECT_EQ(n, 2);
    sysmem_freeptr(av);
    dictionary *saved = dictionary_new();
    jbox_appendtodictionary(b, saved);
    object_free(saved);
    object_free(d);
    object_free(p);
}
