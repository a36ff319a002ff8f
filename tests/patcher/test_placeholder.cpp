// Placeholders: a box of a class that does not exist keeps the keys it does
// not know and writes them back with the missing class name; placeholders
// grow the ports saved cords name (within a bound), ignore every message, and
// answer help names.
#include "cords_fixture.h"
#include "kernel/dictionaries/dictionary_internal.h"
#include "support/dictionaries.h"

using namespace patchertest;

namespace {

dictionary *written(t_jbox *b)
{
    dictionary *d = dictionary_new();
    jbox_appendtodictionary(b, d);
    return d;
}

std::string text_of_entry(dictionary *d, const char *key)
{
    t_atom_long n = 0;
    atom *av = nullptr;
    if (dictionary_getatoms(d, S(key), &n, &av) != 0)
        return "<none>";
    std::string out;
    for (t_atom_long i = 0; i < n; ++i) {
        if (i)
            out += ' ';
        if (av[i].a_type == A_SYM)
            out += atom_getsym(av + i)->s_name;
        else if (av[i].a_type == A_OBJ)
            out += "<object>";
        else
            out += std::to_string(atom_getlong(av + i));
    }
    return out;
}

} // namespace

// The keys a placeholder does not know come back at the top level of its box
// dictionary, with the class it stands for; "arguments" and "#P" are not
// kept, and a nested dictionary comes back whole.
TEST_F(CordTest, APlaceholderKeepsWhatItDoesNotKnow)
{
    dictionary *d = dictionary_sprintf(
        "@tyxclass lost_slider @patching_rect 5 6 70 20 @range 1 2 3 @label volume "
        "@arguments 9 @id obj-3");
    dictionary *nested = dictionary_sprintf("@inner 7");
    dictionary_appenddictionary(d, S("saved_state"), reinterpret_cast<object *>(nested));
    atom a, made;
    atom_setobj(&a, d);
    ASSERT_EQ(jpatcher_newobject(p, S("newobject"), 1, &a, &made), 0);
    auto *b = static_cast<t_jbox *>(atom_getobj(&made));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(jbox_get_bogus(b), 1);
    EXPECT_EQ(object_attr_getsym(b, S("realclass")), S("lost_slider"));
    EXPECT_NE(object_attr_get(b, S("range")), nullptr);
    EXPECT_EQ(object_attr_get(b, S("arguments")), nullptr);
    EXPECT_EQ(object_attr_get(b, S("#P")), nullptr);
    EXPECT_EQ(console_texts(), std::vector<std::string>{"error lost_slider: no such object"});

    dictionary *w = written(b);
    EXPECT_EQ(text_of_entry(w, "tyxclass"), "lost_slider");
    EXPECT_EQ(text_of_entry(w, "range"), "1 2 3");
    EXPECT_EQ(text_of_entry(w, "label"), "volume");
    EXPECT_EQ(text_of_entry(w, "id"), "obj-3");
    EXPECT_EQ(text_of_entry(w, "arguments"), "<none>");
    EXPECT_EQ(text_of_entry(w, "realclass"), "<none>") << "it writes the class it stands for";
    object *kept = nullptr;
    ASSERT_EQ(dictionary_getdictionary(w, S("saved_state"), &kept), 0);
    EXPECT_EQ(tyxtest::dictionary_difference(reinterpret_cast<dictionary *>(kept), nested), "");
    object_free(w);
    object_free(d);
}

// A cord to inlet 5 of a placeholder box connects: the box grows inlets 0 to
// 5 and shows six; asking for inlet 2 afterwards adds nothing. The same for
// the placeholder object an object box holds, and for outlets. An index past
// the bound grows nothing and the cord is refused.
TEST_F(CordTest, PlaceholdersGrowThePortsTheirCordsName)
{
    t_jbox *src = pc_box(p, 0, 0, 1, 1, "obj-1");
    t_jbox *ph = box_from(p, "@tyxclass lost_meter @id obj-2 @patching_rect 0 100 50 50");
    ASSERT_NE(ph, nullptr);
    EXPECT_EQ(jbox_numinlets(ph), 0);
    t_jpatchline *l = cord_from(p, "@source obj-1 0 @destination obj-2 5");
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->connected, 1);
    EXPECT_EQ(jbox_numinlets(ph), 6);
    EXPECT_EQ(object_attr_getlong(ph, S("numinlets")), 6);
    void *two = jbogus_makeinlet(ph, 2);
    EXPECT_EQ(two, jbox_getinlet(ph, 2));
    EXPECT_EQ(jbox_numinlets(ph), 6);
    outlet_bang(static_cast<outlet *>(jbox_getoutlet(src, 0)));
    EXPECT_EQ(console_texts(), std::vector<std::string>{"error lost_meter: no such object"})
        << "a placeholder takes a message and says nothing";

    // From the placeholder's outlet 2 to a real box.
    t_jbox *dst = pc_box(p, 0, 200, 1, 0, "obj-3");
    ASSERT_NE(cord_from(p, "@source obj-2 2 @destination obj-3 0"), nullptr);
    EXPECT_EQ(jbox_numoutlets(ph), 3);

    // An object box whose text names nothing holds a placeholder object.
    box_class("pc_holder", 0);
    t_jbox *holder = box_from(p, "@tyxclass pc_holder @id obj-4");
    ASSERT_NE(holder, nullptr);
    hold(holder, static_cast<object *>(jbogus_new()));
    holder->b_bogus = 1;
    EXPECT_EQ(jbox_numinlets(holder), 0) << "it has no leftmost inlet of its own";
    t_jpatchline *toheld = cord(p, src, 0, holder, 3);
    ASSERT_NE(toheld, nullptr);
    EXPECT_EQ(jbox_numinlets(holder), 4);
    outlet_bang(static_cast<outlet *>(jbox_getoutlet(src, 0)));
    EXPECT_TRUE(console_texts().empty());

    // A file may name any index: growing stops at the bound.
    console_takerows();
    EXPECT_EQ(cord(p, src, 0, ph, kPlaceholderMaxPorts), nullptr);
    EXPECT_EQ(console_texts(),
              std::vector<std::string>{"error jpatchline_plugin: box missing inlet number " +
                                       std::to_string(kPlaceholderMaxPorts + 1)});
    EXPECT_EQ(jbox_numinlets(ph), 6);
    (void)dst;
}

// A placeholder box without a dictionary is not made; one made without
// "realclass" writes its own class name.
TEST_F(CordTest, APlaceholderNeedsItsDictionary)
{
    atom a;
    atom_setlong(&a, 3);
    EXPECT_EQ(object_new_typed(S("box"), S("juibogus"), 1, &a), nullptr);
    dictionary *d = dictionary_sprintf("@patching_rect 1 2 30 40");
    dictionary_appendobject_flags(d, S("#P"), &p->ob, 1);
    atom_setobj(&a, d);
    auto *b = static_cast<t_jbox *>(object_new_typed(S("box"), S("juibogus"), 1, &a));
    dictionary_chuckentry(d, S("#P"));
    ASSERT_NE(b, nullptr);
    dictionary *w = written(b);
    EXPECT_EQ(text_of_entry(w, "tyxclass"), "juibogus");
    char help[256] = "unchanged";
    object_method(b, S("helpname"), help);
    EXPECT_STREQ(help, "unchanged") << "no class to name";
    object_free(w);
    object_free(d);
}

// The help name of a placeholder object is the first word of its box's text,
// or "jbogus" when it has no box.
TEST_F(CordTest, APlaceholderObjectIsHelpedByItsTypedName)
{
    void *alone = jbogus_new();
    char help[256] = "";
    jbogus_helpname(alone, help);
    EXPECT_STREQ(help, "jbogus");
    object_free(alone);

    box_class("pc_textbox", boxflag_textfield);
    t_jbox *b = box_from(p, "@tyxclass pc_textbox @text \"typedname 1 2\"");
    ASSERT_NE(b, nullptr);
    void *o = jbogus_new();
    hold(b, static_cast<object *>(o));
    object_obex_store(o, S("#B"), &b->b_ob);
    jbogus_helpname(o, help);
    EXPECT_STREQ(help, "typedname");
}

// A placeholder does not keep the stacking directives it was made with: kept,
// they would restack the boxes on every read, against the written order.
TEST_F(CordTest, APlaceholderDoesNotKeepStackingDirectives)
{
    ASSERT_NE(box_from(p, "@tyxclass lost_knob @id obj-2 @orderbefore obj-9"), nullptr);
    ASSERT_NE(box_from(p, "@tyxclass lost_knob @id obj-3 @orderfront 1"), nullptr);
    jbox_bringtofront(pc_box(p, 0, 0, 1, 1, "obj-9"));
    dictionary *d = dictionary_new();
    jpatcher_appendtodictionary(p, d);
    object *pd = nullptr;
    dictionary_getdictionary(d, S("patcher"), &pd);
    dictionary *copy = dictionary_clone(reinterpret_cast<dictionary *>(pd));
    atom a;
    atom_setobj(&a, copy);
    auto *again = static_cast<t_jpatcher *>(object_new_typed(S("nobox"), S("jpatcher"), 1, &a));
    std::vector<symbol *> before, after;
    for (t_jbox *b : boxes_of(p))
        before.push_back(b->b_id);
    for (t_jbox *b : boxes_of(again))
        after.push_back(b->b_id);
    EXPECT_EQ(after, before);
    t_jbox *ph = jpatcher_getboxfromid(p, S("obj-2"));
    dictionary *w = written(ph);
    EXPECT_EQ(text_of_entry(w, "orderbefore"), "<none>");
    EXPECT_EQ(text_of_entry(w, "orderfront"), "<none>");
    for (dictionary *x : {d, copy, w})
        object_free(x);
    object_free(again);
}
