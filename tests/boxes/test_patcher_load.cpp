// What a loaded patcher does with its boxes: the load sequence's passes and
// their order across nested patchers, once per tick; and the object box's
// box, which makes its object by name from its text with the patcher's
// arguments and shows the object's ports.
#include "patcher/patcher_fixture.h"

#include "support/perstart.h"
#include "tyx/post.h"

#include <array>

using namespace patchertest;

namespace {

// Objects of a chosen class name that note each "loadbang" they get, with
// the pass, as "<name> <pass>".
struct ldobj {
    object ob;
    const char *tag;
};

std::vector<std::string> &load_log()
{
    static std::vector<std::string> v;
    return v;
}

void ldobj_loadbang(ldobj *x, t_atom_long pass)
{
    std::string entry = x->tag;
    entry += ' ';
    entry += std::to_string(pass);
    load_log().push_back(entry);
}

object *ldobj_new(const char *classname, const char *tag)
{
    static tyxtest::PerStart<std::map<std::string, mclass *>> made;
    mclass *&c = made.current()[classname];
    if (!c) {
        c = class_new(classname, nullptr, nullptr, sizeof(ldobj), nullptr, 0);
        class_addmethod(c, TYX_METHOD(ldobj_loadbang), "loadbang", A_CANT, 0);
        class_register(S("nobox"), c);
    }
    auto *x = static_cast<ldobj *>(object_alloc(c));
    x->tag = tag;
    return &x->ob;
}

// A box in the patcher holding an object (or a patcher), freed with it.
t_jbox *box_holding(t_jpatcher *p, object *o)
{
    t_jbox *b = box_from(p, "@tyxclass ld_box @patching_rect 0 0 60 22");
    hold(b, o);
    return b;
}

t_atom_long s_serial = 1;
t_atom_long test_serial() { return s_serial; }

class PatcherLoad : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        box_class("ld_box", 0);
        load_log().clear();
        s_serial = 1;
        tyx::patcher::set_serialno(test_serial);
    }
    void TearDown() override
    {
        tyx::patcher::set_serialno(nullptr);
        PatcherTest::TearDown();
    }
};

} // namespace

// Boxes are visited from the back-most (made last) to the front-most: presets
// first, then every ordinary box, then the load boxes.
TEST_F(PatcherLoad, PresetsThenOrdinaryBoxesThenLoadBoxes)
{
    t_jpatcher *p = empty_patcher();
    box_holding(p, ldobj_new("loadbang", "loadbang-a"));
    box_holding(p, ldobj_new("ld_plain", "plain-a"));
    box_holding(p, ldobj_new("preset", "preset"));
    box_holding(p, ldobj_new("loadmess", "loadmess"));
    box_holding(p, ldobj_new("ld_plain", "plain-b"));
    box_holding(p, ldobj_new("patcherargs", "patcherargs"));
    box_from(p, "@tyxclass ld_box"); // a box holding nothing is passed over
    object_method(p, S("loadbang"));
    EXPECT_EQ(load_log(),
              (std::vector<std::string>{"preset 0", "plain-b 1", "plain-a 1", "patcherargs 2",
                                        "loadmess 2", "loadbang-a 2"}));
    object_free(p);
}

// A subpatcher reached in pass 1 runs its own passes there and then, so its
// load boxes fire before those of the patcher holding it; within one tick a
// patcher runs its sequence once, in the next tick again.
TEST_F(PatcherLoad, SubpatchersLoadInPassOneAndEachPatcherOncePerTick)
{
    t_jpatcher *outer = empty_patcher();
    t_jpatcher *inner = empty_patcher();
    box_holding(inner, ldobj_new("loadbang", "inner"));
    box_holding(outer, ldobj_new("loadbang", "outer"));
    box_holding(outer, &inner->ob);
    box_holding(outer, ldobj_new("ld_plain", "plain"));
    object_method(outer, S("loadbang"));
    EXPECT_EQ(load_log(), (std::vector<std::string>{"plain 1", "inner 2", "outer 2"}));

    load_log().clear();
    object_method(inner, S("loadbang"));
    object_method(outer, S("loadbang"));
    EXPECT_TRUE(load_log().empty()) << "the same tick";

    ++s_serial;
    object_method(inner, S("loadbang"));
    EXPECT_EQ(load_log(), (std::vector<std::string>{"inner 2"}));
    object_free(outer);
}

// The object box: the text's first word names the class, "#1" to "#9" take
// the patcher's arguments after its own number, the box shows the object's
// ports, and "#B" names the box while the object is made and after, until
// the box goes.
namespace {

struct nbobj {
    object ob;
};

std::vector<std::string> &made_log()
{
    static std::vector<std::string> v;
    return v;
}

void *nbobj_new(symbol *, t_atom_long argc, atom *argv)
{
    static tyxtest::PerStart<mclass *> made;
    mclass *c = made.get([&] { return class_findbyname(S("box"), S("ld_three")); });
    auto *x = static_cast<nbobj *>(object_alloc(c));
    std::string args;
    for (t_atom_long i = 0; i < argc; ++i) {
        if (i)
            args += ' ';
        symbol *word = atom_getsym(argv + i);
        if (word->s_name[0])
            args += word->s_name;
        else
            args += std::to_string(atom_getlong(argv + i));
    }
    object *tagged = S("#B")->s_thing;
    if (tagged && object_classname(tagged) == S("newobj"))
        args += " #B";
    made_log().push_back(args);
    inlet_new(x, nullptr);
    inlet_new(x, nullptr);
    outlet_new(x, nullptr);
    outlet_new(x, nullptr);
    outlet_new(x, nullptr);
    return x;
}

void nbobj_bang(nbobj *) {}

t_jbox *object_box(t_jpatcher *p, const char *text)
{
    dictionary *d = dictionary_new();
    dictionary_appendsym(d, S("tyxclass"), S("newobj"));
    dictionary_appendsym(d, S("text"), S(text));
    atom a, made;
    atom_setobj(&a, d);
    jpatcher_newobject(p, S("newobject"), 1, &a, &made);
    object_free(d);
    return static_cast<t_jbox *>(atom_getobj(&made));
}

} // namespace

TEST_F(PatcherLoad, TheObjectBoxMakesItsObjectByName)
{
    if (!class_findbyname(S("box"), S("ld_three"))) {
        mclass *c = class_new("ld_three", TYX_METHOD(nbobj_new), nullptr, sizeof(nbobj), nullptr,
                              A_GIMME, 0);
        class_addmethod(c, TYX_METHOD(nbobj_bang), "bang", 0);
        class_register(S("box"), c);
    }
    made_log().clear();
    t_jpatcher *p = patcher_from("@arguments 7 five six");
    ASSERT_NE(p, nullptr);
    t_jbox *b = object_box(p, "ld_three #1 #2 x");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(made_log(), (std::vector<std::string>{"five six x #B"}));
    EXPECT_EQ(S("#B")->s_thing, &b->b_ob) << "the binding stays on the newest box";
    ASSERT_NE(b->b_object, nullptr);
    EXPECT_EQ(object_classname(b->b_object), S("ld_three"));
    EXPECT_EQ(jbox_numinlets(b), 3) << "the object's own inlet and its two others";
    EXPECT_EQ(jbox_numoutlets(b), 3);

    // A name nothing provides leaves a placeholder, reported.
    console_takerows();
    t_jbox *empty = object_box(p, "ld_nothing_of_this_name 1");
    ASSERT_NE(empty, nullptr);
    ASSERT_NE(empty->b_object, nullptr);
    EXPECT_EQ(object_classname(empty->b_object), S("jbogus"));
    EXPECT_EQ(empty->b_bogus, 1);
    EXPECT_EQ(jbox_numinlets(empty), 0);
    EXPECT_EQ(tyxtest::row_texts(tyxtest::ERROR),
              std::vector<std::string>{"ld_nothing_of_this_name: No such object"});
    EXPECT_EQ(jpatcher_getcount(p), 2);
    object_free(p);
    EXPECT_EQ(S("#B")->s_thing, nullptr) << "a freed box is no longer the box being made";
}

// The free sequence asks each box's object for its subpatchers, whether the
// object answers "subpatcher" as a typed method or a plain one, and frees
// theirs first; a patcher sends its free bang once.
namespace {

struct holder {
    object ob;
    t_jpatcher *sub;
};

void *holder_typed(holder *x, symbol *, t_atom_long argc, atom *argv, atom *rv)
{
    if (rv)
        atom_setobj(rv, argc > 0 && atom_getlong(argv) == 0 ? &x->sub->ob : nullptr);
    return nullptr;
}

void *holder_plain(holder *x, t_atom_long index, void *) { return index == 0 ? x->sub : nullptr; }

void holder_free(holder *x) { object_free(x->sub); }

void ldobj_freebang(ldobj *x) { load_log().push_back(std::string(x->tag)); }

object *holder_new(bool typed, t_jpatcher *sub)
{
    static tyxtest::PerStart<std::array<mclass *, 2>> classes;
    mclass *&c = classes.current()[typed];
    if (!c) {
        c = class_new(typed ? "ld_typedholder" : "ld_plainholder", nullptr, TYX_METHOD(holder_free),
                      sizeof(holder), nullptr, 0);
        if (typed)
            class_addmethod(c, TYX_METHOD(holder_typed), "subpatcher", A_GIMMEBACK, 0);
        else
            class_addmethod(c, TYX_METHOD(holder_plain), "subpatcher", A_CANT, 0);
        class_register(S("nobox"), c);
    }
    auto *x = static_cast<holder *>(object_alloc(c));
    x->sub = sub;
    return &x->ob;
}

object *freebang_new(const char *tag)
{
    static tyxtest::PerStart<mclass *> made;
    mclass *c = made.get([] {
        mclass *k = class_new("ld_freebang", nullptr, nullptr, sizeof(ldobj), nullptr, 0);
        class_addmethod(k, TYX_METHOD(ldobj_freebang), "freebang", 0);
        class_register(S("nobox"), k);
        return k;
    });
    auto *x = static_cast<ldobj *>(object_alloc(c));
    x->tag = tag;
    return &x->ob;
}

} // namespace

TEST_F(PatcherLoad, FreeBangsReachSubpatchersFirst)
{
    for (bool typed : {true, false}) {
        load_log().clear();
        t_jpatcher *outer = empty_patcher();
        t_jpatcher *inner = empty_patcher();
        box_holding(inner, freebang_new("inner"));
        box_holding(outer, freebang_new("outer"));
        box_holding(outer, holder_new(typed, inner));
        object_free(outer);
        EXPECT_EQ(load_log(), (std::vector<std::string>{"inner", "outer"}))
            << (typed ? "typed" : "plain");
    }
}
