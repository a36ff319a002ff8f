// Name paths resolved from a patcher: through subpatchers, to an attribute of
// the last box's object, up through "parent", from a global patcher name, and
// into the numbered instances of a box holding several patchers (a stand-in
// "poly~"); splitting names into paths; renaming a global name.
#include <functional>

#include "patcher/record/patcher_attrs.h"
#include "patcher/queries/patcher_namepaths.h"
#include "patcher_fixture.h"
#include "tyx/jpatcher.h"

using namespace patchertest;

namespace {

// Three patchers of one box: the instances, their parent through their
// associated object.
struct fakepoly {
    // First member, so that a pointer to the struct is also a pointer to its object header; the
    // casts between fakepoly and object in the fixture depend on this.
    object ob;
    t_jpatcher *instances[3];
    t_jpatcher *owner; // the patcher of the box that holds it
};

// Index counts from 0 and travels inside the pointer argument itself, so it is read back as an
// integer and not dereferenced. Anything outside 0 to 2 gives null, which is how a path to an
// instance that does not exist ends in nothing.
void *fakepoly_subpatcher(fakepoly *x, void *index, void *)
{
    auto i = reinterpret_cast<intptr_t>(index);
    return i >= 0 && i < 3 ? x->instances[i] : nullptr;
}

// The way up: an instance has no box of its own, so "parent" from inside it has to reach the owner
// through this method of its associated object.
void fakepoly_parentpatcher(fakepoly *x, t_jpatcher **out) { *out = x->owner; }

// The class offers just the two methods needed to walk the tree, one down to an instance and one
// up to the owner. Both are A_CANT because they take raw pointers, not typed atoms.
mclass *fakepoly_class()
{
    static tyxtest::PerStart<mclass *> made_c;
    mclass *c = made_c.get([] {
        mclass *k = class_new("poly~", nullptr, nullptr, sizeof(fakepoly), nullptr, 0);
        class_addmethod(k, TYX_METHOD(fakepoly_subpatcher), "subpatcher", A_CANT, 0);
        class_addmethod(k, TYX_METHOD(fakepoly_parentpatcher), "parentpatcher", A_CANT, 0);
        class_register(S("nobox"), k);
        return k;
    });
    return c;
}

// An object with an attribute a path may name.
struct knob {
    object ob;
    double cutoff;
};

// Registers one float64 attribute, "cutoff", located by its offset in the struct. It gives the
// last component of "synth::filter::cutoff" something to match.
mclass *knob_class()
{
    static tyxtest::PerStart<mclass *> made_c;
    mclass *c = made_c.get([] {
        mclass *k = class_new("np_knob", nullptr, nullptr, sizeof(knob), nullptr, 0);
        class_addattr(k, attr_offset_new("cutoff", S("float64"), 0, nullptr, nullptr,
                                         offsetof(knob, cutoff)));
        class_register(S("nobox"), k);
        return k;
    });
    return c;
}

// Builds one tree for the tests: top holds plain, synth and voices; synth holds the patcher sub
// with filter and osc; voices holds three instances, each with a box named gain. The patcher
// remote stands outside the tree and is reachable only by its global name.
class NamePaths : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        // The class must exist before the first call of named(), which makes its boxes from
        // "@tyxclass np_box".
        box_class("np_box", 0);
        top = empty_patcher();
        remote = patcher_from("@globalpatchername remote");
        named(remote, "knob");
        plain = named(top, "plain");
        t_jbox *synth = named(top, "synth");
        sub = empty_patcher();
        hold_patcher(synth, sub);
        filter = named(sub, "filter");
        // Only filter gets an object with the attribute; osc stays without one, so
        // "synth::osc::cutoff" must fail while "synth::filter::cutoff" succeeds.
        hold(filter, static_cast<object *>(object_alloc(knob_class())));
        osc = named(sub, "osc");
        voices = named(top, "voices");
        auto *poly = static_cast<fakepoly *>(object_alloc(fakepoly_class()));
        poly->owner = top;
        for (int i = 0; i < 3; ++i) {
            poly->instances[i] = empty_patcher();
            // Links the instance to the poly object and, through its parentpatcher method, to top.
            // The "instance 2" case with "parent::plain" relies on this link.
            poly->instances[i]->assoc = &poly->ob;
            gains[i] = named(poly->instances[i], "gain");
        }
        hold(voices, &poly->ob);
        instances = poly->instances;
    }
    void TearDown() override
    {
        // Fetched through the voices box, so this has to come before top is freed.
        auto *poly = reinterpret_cast<fakepoly *>(voices->b_object);
        // The instances first: they ask their associated object as they go.
        for (t_jpatcher *i : poly->instances)
            object_free(i);
        object_free(top);
        object_free(remote);
        PatcherTest::TearDown();
    }
    t_jbox *named(t_jpatcher *in, const char *name)
    {
        std::string text = std::string("@tyxclass np_box @varname ") + name;
        return box_from(in, text.c_str());
    }
    // Ties box and inner patcher in both directions: the inner patcher's box pointer serves the
    // way up, b_object the way down. The held field of the test box is set to the same patcher, so
    // the two must be kept in step.
    void hold_patcher(t_jbox *b, t_jpatcher *inner)
    {
        inner->box = &b->b_ob;
        reinterpret_cast<tbox *>(b)->held = &inner->ob;
        b->b_object = &inner->ob;
    }
    // Turns a patcher pointer into a label the case table can compare. It only compares addresses,
    // so even an invalid pointer is harmless here and comes out as "?". Instances are labelled
    // from 1: instances[2] is "instance 3".
    std::string where(t_jpatcher *x)
    {
        if (!x)
            return "null";
        if (x == top)
            return "top";
        if (x == sub)
            return "sub";
        if (x == remote)
            return "remote";
        for (int i = 0; i < 3; ++i)
            if (x == instances[i])
                return "instance " + std::to_string(i + 1);
        return "?";
    }
    std::string which(void *b)
    {
        if (!b)
            return "null";
        symbol *name = jbox_get_varname(static_cast<t_jbox *>(b));
        return name ? name->s_name : "?";
    }
    t_jpatcher *top = nullptr, *sub = nullptr, *remote = nullptr;
    // Points into the array inside the poly object, not at a copy, so it is valid only while that
    // object lives.
    t_jpatcher **instances = nullptr;
    t_jbox *plain = nullptr, *filter = nullptr, *osc = nullptr, *voices = nullptr;
    t_jbox *gains[3] = {};
};

} // namespace

TEST_F(NamePaths, PathsResolveToABoxAnAttributeAndAPatcher)
{
    // The columns after the path are the box found, the attribute named, the patcher where the
    // search ended, and what jpatcher_resolvepatcher gives. For "voices.3::gain" the number counts
    // from 1, so it lands in instances[2]; without a number the first instance is taken. On plain,
    // which holds no patchers, the ".2" makes no difference, whereas an unknown instance such as
    // "voices.0" fails the whole path.
    struct Case {
        const char *from;
        const char *path;
        std::string box, attr, in, patcher;
    } cases[] = {
        {"top", "plain", "plain", "null", "top", "null"},
        {"top", "synth::filter", "filter", "null", "sub", "null"},
        {"top", "synth:filter", "filter", "null", "sub", "null"},
        {"top", "synth::filter::cutoff", "filter", "cutoff", "sub", "null"},
        {"top", "synth::filter::nothing", "null", "null", "null", "null"},
        {"top", "synth::osc::cutoff", "null", "null", "null", "null"},
        {"top", "plain::cutoff", "null", "null", "null", "null"},
        {"top", "synth", "synth", "null", "top", "sub"},
        {"top", "::remote::knob", "knob", "null", "remote", "null"},
        {"top", "global::remote::knob", "knob", "null", "remote", "null"},
        {"top", "::remote", "null", "null", "remote", "remote"},
        {"top", "::elsewhere::knob", "null", "null", "null", "null"},
        {"sub", "parent::plain", "plain", "null", "top", "null"},
        {"sub", "parent", "null", "null", "top", "top"},
        {"top", "parent::plain", "null", "null", "null", "null"},
        {"top", "voices.3::gain", "gain", "null", "instance 3", "null"},
        {"top", "voices::gain", "gain", "null", "instance 1", "null"},
        {"top", "voices.2", "voices", "null", "instance 2", "instance 2"},
        {"top", "voices.0::gain", "null", "null", "null", "null"},
        {"top", "voices.x::gain", "null", "null", "null", "null"},
        {"top", "plain.2", "plain", "null", "top", "null"},
        {"instance 2", "parent::plain", "plain", "null", "top", "null"},
        {"top", "nothing::plain", "null", "null", "null", "null"},
        {"top", "", "null", "null", "null", "null"},
        {"top", "::", "null", "null", "null", "null"},
    };
    for (const Case &c : cases) {
        // Any start other than "top" or "sub" means the second instance, so a new start label
        // needs its own branch here.
        t_jpatcher *from = std::string(c.from) == "top"   ? top
                           : std::string(c.from) == "sub" ? sub
                                                          : instances[1];
        symbol *attr = nullptr;
        // A value that is neither null nor a real patcher: if the call left it unwritten, where()
        // would answer "?" and the rows expecting "null" would fail.
        object *in = reinterpret_cast<object *>(1);
        object *b = jpatcher_resolvebox_ex(&from->ob, S(c.path), &attr, &in);
        EXPECT_EQ(which(b), c.box) << c.path;
        EXPECT_EQ(attr ? attr->s_name : "null", c.attr) << c.path;
        EXPECT_EQ(where(reinterpret_cast<t_jpatcher *>(in)), c.in) << c.path;
        // The short form, asked without an attribute pointer, must find the same box, including
        // for paths that end in an attribute.
        EXPECT_EQ(jpatcher_resolvebox(&from->ob, S(c.path), nullptr), b) << c.path;
        EXPECT_EQ(
            where(reinterpret_cast<t_jpatcher *>(jpatcher_resolvepatcher(&from->ob, S(c.path)))),
            c.patcher)
            << c.path;
    }
    // The object of the box found: the one it holds, or the box itself.
    EXPECT_EQ(jpatcher_resolveobj(&top->ob, S("synth::filter"), nullptr), filter->b_object);
    EXPECT_EQ(jpatcher_resolveobj(&top->ob, S("plain"), nullptr), &plain->b_ob);
    // A null starting patcher or a null name gives null, not a failure.
    EXPECT_EQ(jpatcher_resolvebox(nullptr, S("plain"), nullptr), nullptr);
    EXPECT_EQ(jpatcher_resolvepatcher(nullptr, S("synth")), nullptr);
    EXPECT_EQ(jpatcher_resolveobj(&top->ob, nullptr, nullptr), nullptr);
}

TEST_F(NamePaths, NamesSplitIntoPaths)
{
    // Longer than a single component may be: of the 600 characters 511 are kept, and the rest are
    // dropped without becoming a component of their own, so "b" still comes second.
    std::string long_name(600, 'x');
    std::string many;
    // Makes 300 components, more than one path can hold; the count returned below stops at 255.
    for (int i = 0; i < 300; ++i)
        many += "e::";
    // One colon or a run of them separates just as two do, a trailing separator adds no empty
    // component, and a leading "::" becomes the component "global", so "::x::y" has three parts.
    struct Case {
        std::string name;
        std::vector<std::string> path;
    } cases[] = {
        {"a::b::c", {"a", "b", "c"}},
        {"::x::y", {"global", "x", "y"}},
        {"a:::b", {"a", "b"}},
        {"a::", {"a"}},
        {"a:b", {"a", "b"}},
        {"", {}},
        {long_name + "::b", {std::string(511, 'x'), "b"}},
    };
    for (const Case &c : cases) {
        symbol **path = nullptr;
        t_atom_long n = jpatcher_namepath_symarray_new(S(c.name.c_str()), &path);
        std::vector<std::string> got;
        // The array ends with a null entry, which the returned count leaves out. The test on path
        // itself covers an empty name, for which there may be no array.
        for (t_atom_long i = 0; path && path[i]; ++i)
            got.push_back(path[i]->s_name);
        EXPECT_EQ(got, c.path) << c.name.substr(0, 20);
        EXPECT_EQ(n, static_cast<t_atom_long>(c.path.size()));
        jpatcher_namepath_symarray_free(path);
    }
    symbol **path = nullptr;
    EXPECT_EQ(jpatcher_namepath_symarray_new(S(many.c_str()), &path), 255);
    jpatcher_namepath_symarray_free(path);
    // Here path still holds the address freed just above, so the null expected next shows that the
    // call clears it even when there is no name to split.
    EXPECT_EQ(jpatcher_namepath_symarray_new(nullptr, &path), 0);
    EXPECT_EQ(path, nullptr);
}

// A patcher that takes another global name gives up its old one; asking for
// none leaves it without an entry.
TEST_F(NamePaths, GlobalNamesAreGivenUp)
{
    // The fixture's remote already holds this name, so the newcomer is given the first numbered
    // variant, "remote[1]".
    t_jpatcher *other = patcher_from("@globalpatchername remote");
    EXPECT_EQ(other->globalpatchername, S("remote[1]"));
    EXPECT_EQ(jpatcher_uniqueglobalpatchername(other, S("remote")), S("remote[1]"))
        << "its own name counts as free for it";
    EXPECT_EQ(jpatcher_uniqueglobalpatchername(other, S("fresh")), S("fresh"));
    // Renaming has to do two things in the lookup: enter the new name and drop the old one, which
    // the next two lines check separately.
    object_attr_setsym(remote, S("globalpatchername"), S("renamed"));
    EXPECT_EQ(jpatcher_resolvepatcher(&top->ob, S("::renamed")), &remote->ob);
    EXPECT_EQ(jpatcher_resolvepatcher(&top->ob, S("::remote")), nullptr) << "released";
    // Setting the attribute with no atoms clears the name: the field becomes the empty symbol and
    // "::remote[1]" no longer leads anywhere.
    object_attr_setvalueof(other, S("globalpatchername"), 0, nullptr);
    EXPECT_EQ(jpatcher_resolvepatcher(&top->ob, S("::remote[1]")), nullptr);
    EXPECT_EQ(other->globalpatchername, S(""));
    // Made by this test alone, so TearDown does not know of it.
    object_free(other);
}
