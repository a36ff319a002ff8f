// The object box and the new-object receiver it sends its text to: the
// receiver's names in their order, what a text makes (an object with its
// ports, a subpatcher with the holding patcher's arguments, a placeholder,
// nothing), the console name, what it saves, and the box that is no longer
// the box being made once it is freed.
#include <cstring>
#include <vector>

#include "objectbox_fixture.h"

#include "boxes/classregistry_internal.h"
#include "boxes/objectbox_internal.h"
#include "files/loading/loader_internal.h"
#include "kernel/dictionaries/dictionary_internal.h"
#include "support/perstart.h"
#include "tyx/atomarray.h"
#include "tyx/binbuf.h"
#include "support/atoms.h"
#include "tyx/jbox.h"
#include "tyx/jvalues.h"
#include "tyx/memory.h"
#include "tyx/post.h"

using namespace patchertest;

namespace {

class ObjectBox : public PatcherTest {};

symbol *held_class(t_jbox *b)
{
    return b && b->b_object ? object_classname(b->b_object) : S("(none)");
}

symbol *postname(t_jbox *b)
{
    symbol *s = nullptr;
    object_method(b, S("postname"), &s);
    return s;
}

} // namespace

TEST_F(ObjectBox, TheReceiverAnswersItsNamesInTheirOrder)
{
    size_t n = 0;
    const tyx::boxes::registry_entry *e = tyx::boxes::classregistry_entries(&n);
    ASSERT_EQ(n, 92u);
    EXPECT_STREQ(e[0].name, "anything");
    EXPECT_STREQ(e[3].name, "picture");
    EXPECT_STREQ(e[22].name, "+");
    EXPECT_STREQ(e[91].name, "pvar");
    // Every name has its constructor.
    for (size_t i = 0; i < n; ++i)
        EXPECT_NE(e[i].fn, nullptr) << e[i].name;
    // The receiver's list: the header, then the built entries in that order.
    mclass *c = object_class(gensym("#N")->s_thing);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->c_sym, S("#N"));
    EXPECT_GT(c->c_messcount, 20) << "looked up by hash";
    size_t at = 1;
    for (size_t i = 0; i < n; ++i) {
        if (!e[i].fn)
            continue;
        ASSERT_LT(at, size_t(c->c_messcount));
        EXPECT_EQ(c->c_messlist[at].m_sym, S(e[i].name)) << i;
        ++at;
    }
    EXPECT_EQ(zgetfn(gensym("#N")->s_thing, S("bang")), nullptr) << "no box behaviour";
}

TEST_F(ObjectBox, TextsMakeTheirObjectsWithTheirPorts)
{
    t_jpatcher *p = empty_patcher();
    const struct {
        const char *text;
        const char *makes;
        t_atom_long inlets, outlets;
    } cases[] = {{"pack 0 0", "pack", 2, 1},
                 {"list 1 2", "pack", 2, 1},
                 {"t b i", "trigger", 1, 2},
                 {"fswap 1", "swap", 2, 2},
                 {"loadbang", "loadbang", 1, 1},
                 {"thispatcher", "thispatcher", 1, 2},
                 {"i", "int", 2, 1},
                 {"+ 1.5", "+", 2, 1},
                 {"s objbox_name", "send", 1, 0},
                 {"r objbox_name", "receive", 0, 1},
                 {"r", "receive", 1, 1},
                 {"v objbox_name", "value", 1, 1},
                 {"grab 2", "grab", 1, 3},
                 {"grab 2 objbox_name", "grab", 1, 2},
                 {"grab -1", "grab", 1, 1},
                 {"pvar objbox_box 3", "pvar", 1, 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        t_jbox *b = object_box(p, c.text);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(held_class(b), S(c.makes));
        EXPECT_EQ(b->b_bogus, 0);
        EXPECT_EQ(jbox_numinlets(b), c.inlets);
        EXPECT_EQ(jbox_numoutlets(b), c.outlets);
        EXPECT_EQ(postname(b), S(c.makes));
    }
    EXPECT_TRUE(tyxtest::rows().empty());
    object_free(p);
}

TEST_F(ObjectBox, ANameNothingAnswersLeavesAPlaceholderNamedAsTyped)
{
    t_jpatcher *p = empty_patcher();
    console_takerows();
    t_jbox *b = object_box(p, "objbox_unheard 1 2");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(held_class(b), S("jbogus"));
    EXPECT_EQ(b->b_bogus, 1);
    EXPECT_EQ(postname(b), S("objbox_unheard"));
    t_jboxdrawparams dp{};
    object_method(b, S("getdrawparams"), nullptr, &dp);
    t_jrgba bogus;
    jpatcher_get_boguscolor(&bogus);
    EXPECT_FLOAT_EQ(float(dp.d_bodycolor.red), float(bogus.red));
    EXPECT_EQ(tyxtest::row_texts(tyxtest::ERROR),
              std::vector<std::string>{"objbox_unheard: No such object"});
    // The same for the names of the receiver whose boxes are not built yet.
    EXPECT_EQ(held_class(object_box(p, "vtable 1")), S("jbogus"));
    EXPECT_EQ(tyxtest::row_texts(tyxtest::ERROR),
              std::vector<std::string>{"table: No such object"});
    object_free(p);
}

TEST_F(ObjectBox, NoEvaluationMakesNothingAndNoPlaceholder)
{
    t_jpatcher *p = empty_patcher();
    t_jbox *b = object_box(p, "pack 1 2", "@noeval 1");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->b_object, nullptr);
    EXPECT_EQ(b->b_bogus, 0);
    // Written and read again, it is still not evaluated.
    dictionary *saved = dictionary_new();
    jbox_appendtodictionary(b, saved);
    t_atom_long kept = 0;
    dictionary_getdeflong(saved, S("noeval"), &kept, 0);
    EXPECT_EQ(kept, 1);
    object_free(saved);
    t_jbox *empty = object_box(p, "");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->b_object, nullptr);
    EXPECT_TRUE(tyxtest::rows().empty());
    object_free(p);
}

// The background is white until set; a colour of its own is kept apart and
// read back whole, a partial one changing only what it gives; set back to
// white it stays the box's own.
TEST_F(ObjectBox, TheBackgroundIsWhiteUntilSet)
{
    t_jpatcher *p = empty_patcher();
    t_jbox *b = object_box(p, "pack 1 2");
    ASSERT_NE(b, nullptr);
    auto *x = reinterpret_cast<t_jnewobj *>(b);
    EXPECT_EQ(doubles(b, "bgcolor", 4), (std::vector<double>{1, 1, 1, 1}));
    EXPECT_EQ(x->bgcolor, nullptr);
    object_attr_setparse(b, S("bgcolor"), "1 1 1 1");
    EXPECT_EQ(x->bgcolor, nullptr) << "white is the default";
    object_attr_setparse(b, S("bgcolor"), "0.5 0.25");
    ASSERT_NE(x->bgcolor, nullptr);
    EXPECT_EQ(doubles(b, "bgcolor", 4), (std::vector<double>{0.5, 0.25, 1, 1}));
    t_jboxdrawparams params;
    object_method(b, S("getdrawparams"), nullptr, &params);
    EXPECT_EQ(params.d_bodycolor.red, 0.5);
    EXPECT_EQ(params.d_bodycolor.green, 0.25);
    object_attr_setparse(b, S("bgcolor"), "1 1");
    EXPECT_EQ(doubles(b, "bgcolor", 4), (std::vector<double>{1, 1, 1, 1}));
    object_free(p);
}

// "p" makes a subpatcher: empty and named from the text without a saved one,
// with the holding patcher's arguments either way.
TEST_F(ObjectBox, ASubpatcherSeesTheArgumentsOfThePatcherHoldingIt)
{
    t_jpatcher *p = patcher_from("@arguments 0 7 eight");
    ASSERT_NE(p, nullptr);
    t_jbox *b = object_box(p, "p inner");
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(jpatcher_is_patcher(b->b_object));
    auto *sub = reinterpret_cast<t_jpatcher *>(b->b_object);
    EXPECT_EQ(sub->name, S("inner"));
    EXPECT_EQ(sub->box, &b->b_ob);
    EXPECT_EQ(jpatcher_getcount(sub), 0);
    t_atom_long n = 0;
    atom *av = nullptr;
    ASSERT_EQ(object_attr_getvalueof(sub, S("arguments"), &n, &av), 0);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(atom_getlong(av + 1), 7);
    EXPECT_EQ(atom_getsym(av + 2), S("eight"));
    sysmem_freeptr(av);

    // A saved subpatcher comes back with its boxes.
    dictionary *saved = dictionary_fromtext("@tyxclass newobj @text \"p held\"");
    dictionary *inner = dictionary_new();
    dictionary *box = dictionary_fromtext("@tyxclass newobj @text \"pack 4 5\"");
    dictionary *wrap = dictionary_new();
    dictionary_appenddictionary(wrap, S("box"), reinterpret_cast<object *>(box));
    atom w;
    atom_setobj(&w, wrap);
    dictionary_appendatomarray(inner, S("boxes"), reinterpret_cast<object *>(atomarray_new(1, &w)));
    dictionary_appenddictionary(saved, S("patcher"), reinterpret_cast<object *>(inner));
    dictionary_appendobject_flags(saved, S("#P"), &p->ob, 1);
    atom a;
    atom_setobj(&a, saved);
    auto *held = static_cast<t_jbox *>(object_new_typed(S("box"), S("newobj"), 1, &a));
    dictionary_chuckentry(saved, S("#P"));
    EXPECT_FALSE(dictionary_hasentry(inner, S("arguments"))) << "taken out again";
    object_free(saved);
    ASSERT_NE(held, nullptr);
    ASSERT_TRUE(jpatcher_is_patcher(held->b_object));
    auto *hs = reinterpret_cast<t_jpatcher *>(held->b_object);
    ASSERT_EQ(jpatcher_getcount(hs), 1);
    EXPECT_EQ(held_class(jpatcher_getnthobject(hs, 0)), S("pack"));
    object_free(p);
}

// "#B" stays on the newest object box after it is made, for the loader's
// reports; freeing the box takes it away, so a later report names no freed
// box.
TEST_F(ObjectBox, AFreedBoxIsNoLongerTheBoxBeingMade)
{
    t_jpatcher *p = empty_patcher();
    t_jbox *b = object_box(p, "pack");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(S("#B")->s_thing, &b->b_ob);
    object_free(p);
    EXPECT_EQ(S("#B")->s_thing, nullptr);
    console_takerows();
    EXPECT_EQ(newload(S("objbox_after_free"), 0, nullptr), nullptr);
    std::vector<ConsoleRow> rows = console_takerows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].object, nullptr);
    EXPECT_EQ(rows[0].text, "objbox_after_free: No such object");
}

// What the box saves of the object it holds, and an abstraction that saves
// nothing but its name.
namespace {

struct saver {
    object ob;
};

void saver_save(saver *, t_binbuf *b)
{
    binbuf_vinsert(b, "sss", S("#N"), S("objbox_saver"), S("again"));
}

void *saver_new(symbol *, t_atom_long, atom *)
{
    static tyxtest::PerStart<mclass *> made;
    mclass *c = made.get([] {
        mclass *k = class_new("objbox_saver", TYX_METHOD(saver_new), nullptr, sizeof(saver),
                              nullptr, A_GIMME, 0);
        class_addmethod(k, TYX_METHOD(saver_save), "save", A_CANT, 0);
        class_register(S("box"), k);
        return k;
    });
    return object_alloc(c);
}

} // namespace

TEST_F(ObjectBox, TheHeldObjectsSaveMessagesAreWritten)
{
    object_free(saver_new(nullptr, 0, nullptr)); // the class exists
    t_jpatcher *p = empty_patcher();
    t_jbox *b = object_box(p, "objbox_saver");
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(held_class(b), S("objbox_saver"));
    dictionary *d = dictionary_new();
    object_method(b, S("jsave"), d);
    EXPECT_TRUE(dictionary_hasentry(d, S("save")));
    object_free(d);
    object_free(p);
}

TEST_F(ObjectBox, CompletionWithoutTheDocumentationDatabaseAnswersNothing)
{
    t_jpatcher *p = empty_patcher();
    t_jbox *b = object_box(p, "pack");
    t_atom_long count = 5;
    symbol **names = reinterpret_cast<symbol **>(&count);
    jnewobj_autocompletion_query(reinterpret_cast<t_jnewobj *>(b), "pa%_'", &count, &names);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(names, nullptr);
    object_free(p);
}

// Without the documentation's database the names come from the box classes
// loaded: those that begin with the text exactly, letter case counting, in
// order of name.
TEST_F(ObjectBox, CompletionWithoutTheDatabaseAnswersTheLoadedBoxClassesOfThePrefix)
{
    t_jpatcher *p = empty_patcher();
    t_jbox *b = object_box(p, "pack");
    struct Case {
        const char *text;
        const char *among; // a name that must be answered, or null for none
    } cases[] = {{"pa", "pack"},   {"pr", "preset"},   {"p", "pack"},   {"Pa", nullptr},
                 {"pa%", nullptr}, {"pack_", nullptr}, {"zzq", nullptr}};
    for (const Case &c : cases) {
        t_atom_long count = -1;
        symbol **names = nullptr;
        jnewobj_autocompletion_query(reinterpret_cast<t_jnewobj *>(b), c.text, &count, &names);
        if (!c.among) {
            EXPECT_EQ(count, 0) << c.text;
            EXPECT_EQ(names, nullptr) << c.text;
            continue;
        }
        ASSERT_GT(count, 0) << c.text;
        ASSERT_NE(names, nullptr);
        bool found = false;
        for (t_atom_long i = 0; i < count; ++i) {
            EXPECT_EQ(std::strncmp(names[i]->s_name, c.text, std::strlen(c.text)), 0)
                << names[i]->s_name;
            if (i > 0) {
                EXPECT_LT(std::strcmp(names[i - 1]->s_name, names[i]->s_name), 0) << c.text;
            }
            found = found || names[i] == S(c.among);
        }
        EXPECT_TRUE(found) << c.among;
        sysmem_freeptr(names);
    }
    object_free(p);
}

// "color" n gives the box colour of the interface's index n + 1, announced
// as the attribute's change.
TEST_F(ObjectBox, ColorPicksTheNextBoxColour)
{
    t_jpatcher *p = empty_patcher();
    t_jbox *b = object_box(p, "pack");
    struct Case {
        t_atom_long n;
        t_atom_long index;
    } cases[] = {{0, 1}, {2, 3}, {15, 16}, {16, 1}, {-1, 1}};
    for (const Case &c : cases) {
        object_method_typed(b, S("color"), 1, std::vector<atom>{tyxtest::L(c.n)}.data(), nullptr);
        t_jrgba got, want;
        ASSERT_EQ(jbox_get_color(b, &got), 0);
        set_jrgba_from_boxcolor_index(c.index, &want);
        EXPECT_NEAR(got.red, want.red, 1e-6) << c.n;
        EXPECT_NEAR(got.green, want.green, 1e-6) << c.n;
        EXPECT_NEAR(got.blue, want.blue, 1e-6) << c.n;
    }
    object_free(p);
}

// A text naming a user-interface class (letter case aside) replaces the
// object box by a box of that class at its place; the text's attribute
// arguments become the new box's attributes.
TEST_F(ObjectBox, AUserInterfaceClassReplacesTheBox)
{
    box_class("objbox_uiclass", 0);
    t_jpatcher *p = empty_patcher();
    t_jbox *b = object_box(p, "ObjBox_UIclass @hidden 1",
                           "@patching_rect 30 40 100 22 @varname knob @id obj-9");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(object_classname(b), S("objbox_uiclass"));
    EXPECT_EQ(jpatcher_getcount(p), 1) << "the object box is gone";
    std::vector<double> r = rect_of(b, "patching_rect");
    ASSERT_GE(r.size(), 2u);
    EXPECT_EQ(r[0], 30);
    EXPECT_EQ(r[1], 40);
    EXPECT_EQ(b->b_hidden, 1);
    EXPECT_EQ(b->b_varname, S("knob"));
    EXPECT_EQ(b->b_id, S("obj-9"));
    object_free(p);
}

// A box whose saved messages make nothing stays a placeholder that writes
// them back as they were read: a save and a load lose nothing.
TEST_F(ObjectBox, APlaceholderWritesBackWhatItCouldNotMake)
{
    t_jpatcher *p = empty_patcher();
    dictionary *d = dictionary_fromtext("@tyxclass newobj @text i");
    atom save[] = {{A_SYM, 0, {0}}, {A_SYM, 0, {0}}, {A_LONG, 0, {3}}, {A_SEMI, 0, {0}}};
    atom_setsym(save, S("#N"));
    atom_setsym(save + 1, S("objbox_saved_nothing"));
    dictionary_appendatoms(d, S("save"), 4, save);
    atom a, made;
    atom_setobj(&a, d);
    jpatcher_newobject(p, S("newobject"), 1, &a, &made);
    object_free(d);
    auto *b = static_cast<t_jbox *>(atom_getobj(&made));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->b_bogus, 1);
    dictionary *out = dictionary_new();
    object_method(b, S("jsave"), out);
    t_atom_long n = 0;
    atom *av = nullptr;
    ASSERT_EQ(dictionary_getatoms(out, S("save"), &n, &av), 0);
    ASSERT_EQ(n, 4);
    EXPECT_EQ(atom_getsym(av + 1), S("objbox_saved_nothing"));
    object_free(out);
    object_free(p);
    console_takerows();
}

// An object box is framed in the object defaults' border colour unless its
// dictionary names one, and the frame is drawn in the box's colour.
TEST_F(ObjectBox, TheBorderTakesTheDefaultColourUnlessTheBoxNamesOne)
{
    t_jpatcher *p = empty_patcher();
    const struct {
        const char *more;
        t_jrgba want;
    } cases[] = {
        {nullptr, {0.8, 0.84, 0.71, 1}},
        {"@color 0.1 0.2 0.3 1.", {0.1, 0.2, 0.3, 1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.more ? c.more : "no colour");
        t_jbox *b = object_box(p, "t b", c.more);
        ASSERT_NE(b, nullptr);
        t_jrgba got = {};
        ASSERT_EQ(jbox_get_color(b, &got), 0);
        t_jboxdrawparams dp{};
        jbox_getdrawparams(b, nullptr, &dp);
        for (auto [have, want] : {std::pair{got.red, c.want.red},
                                  {got.green, c.want.green},
                                  {got.blue, c.want.blue},
                                  {got.alpha, c.want.alpha},
                                  {dp.d_bordercolor.green, c.want.green}})
            EXPECT_NEAR(have, want, 1e-6);
        EXPECT_GT(dp.d_bordersize, 0);
    }
    object_free(p);
}
