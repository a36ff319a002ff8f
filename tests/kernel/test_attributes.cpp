// Attribute objects: value types and their conversions, the default get and
// set methods of the three classes, the get convention, filters, the text of
// a value and the dollar template.
#include "kernel/attr_fixture.h"

#include <cmath>
#include <cstring>

#include "kernel/attributes/attr_internal.h"
#include "support/failpoints.h"

using namespace attrtest;

namespace {

// Reads an attribute by its own "get".
std::vector<atom> read(void *attr, void *obj)
{
    // Count 0 with a null pointer makes "get" allocate the array, which is freed below once the
    // atoms are copied. An empty value leaves both as they are, and the vector is then built from
    // an empty range.
    t_atom_long n = 0;
    atom *av = nullptr;
    object_method(attr, gensym("get"), obj, &n, &av);
    std::vector<atom> out(av, av + n);
    if (av)
        sysmem_freeptr(av);
    return out;
}

// Sets an attribute by its own "set" and reads it back by its own "get".
std::vector<atom> through(void *attr, void *obj, std::vector<atom> in)
{
    // The result of "set" is not looked at: a write that was refused shows in what is read back.
    // The count is cast so that it is passed at pointer width.
    object_method(attr, gensym("set"), obj, static_cast<intptr_t>(in.size()), in.data());
    return read(attr, obj);
}

bool same(const atom &a, const atom &b)
{
    if (a.a_type != b.a_type)
        return false;
    switch (a.a_type) {
    case A_LONG:
        return a.a_w.w_long == b.a_w.w_long;
    case A_FLOAT:
        return a.a_w.w_float == b.a_w.w_float;
    case A_SYM:
        return a.a_w.w_sym == b.a_w.w_sym;
    default:
        return a.a_w.w_obj == b.a_w.w_obj;
    }
}

} // namespace

TEST_F(AttrTest, ValuesConvertByTheirType)
{
    // Its address serves as a pointer to compare; nothing reads it as an object.
    int dummy;
    // A "char" keeps the low eight bits, so 300 gives 300 - 256 = 44 and -1 gives 255. Floats lose
    // their fraction in whole-number types. A value of the wrong kind gives the empty symbol or a
    // null object.
    struct Case {
        const char *type;
        atom in, out;
    } cases[] = {
        {"char", L(300), L(44)},
        {"char", L(-1), L(255)},
        {"char", F(65.7f), L(65)},
        {"long", F(3.7f), L(3)},
        {"long", L(-5), L(-5)},
        {"float32", L(2), F(2.0f)},
        {"float64", F(0.1f), F(0.1f)}, // read back as the 32-bit float nearest 0.1
        {"symbol", S("foo"), S("foo")},
        {"symbol", L(3), S("")},
        {"object", O(&dummy), O(&dummy)},
        {"object", L(1), O(nullptr)},
        {"pointer", O(&dummy), O(&dummy)},
        {"atom", S("x"), S("x")},
        {"atom", F(1.5f), F(1.5f)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.type) + " from " + atoms_text(1, &c.in));
        // With null for both methods the attribute uses its default get and set, and since it
        // holds the value itself, no object is needed.
        void *attr = attribute_new("v", gensym(c.type), 0, nullptr, nullptr);
        ASSERT_NE(attr, nullptr);
        std::vector<atom> got = through(attr, nullptr, {c.in});
        ASSERT_EQ(got.size(), 1u);
        EXPECT_TRUE(same(got[0], c.out)) << atoms_text(1, got.data());
        object_free(attr);
    }

    // In an object's field a "float64" keeps the atom's float widened.
    thing *x = make_thing();
    atom tenth = F(0.1f);
    EXPECT_EQ(object_attr_setvalueof(x, k("float64"), 1, &tenth), 0);
    // The widened float is compared both ways, because 0.1f as a double is a slightly different
    // number from 0.1.
    EXPECT_EQ(x->f64, static_cast<double>(0.1f));
    EXPECT_NE(x->f64, 0.1);
    object_free(x);
}

TEST_F(AttrTest, TypeSizesAndUnknownTypes)
{
    struct Case {
        const char *type;
        t_atom_long size;
    } cases[] = {{"char", 1},
                 {"long", 4},
                 {"float32", 4},
                 {"float64", 8},
                 {"symbol", sizeof(void *)},
                 {"object", sizeof(void *)},
                 {"pointer", sizeof(void *)},
                 {"atom", sizeof(atom)}};
    for (const Case &c : cases)
        EXPECT_EQ(attribute_sizeof(gensym(c.type)), c.size) << c.type;
    // Checked before the unknown types are tried, to show that the known ones post nothing.
    EXPECT_EQ(rows(), std::vector<Row>{});

    EXPECT_EQ(attribute_sizeof(gensym("bogus")), 0);
    EXPECT_EQ(attribute_sizeof(nullptr), 0);
    EXPECT_EQ(rows(), (std::vector<Row>{{POST, "attribute: unknown type 'bogus'"},
                                        {POST, "attribute: unknown type 'NULL'"}}));

    // A value of an unknown type reads as long 0 and takes no writes.
    void *attr = attribute_new("v", gensym("bogus"), 0, nullptr, nullptr);
    ASSERT_NE(attr, nullptr);
    std::vector<atom> got = through(attr, nullptr, {L(5)});
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(same(got[0], L(0)));
    object_free(attr);
    // Using the unknown type may have posted more; those rows are taken off without being checked.
    console_takerows();
}

TEST_F(AttrTest, AnAttributeOfItsOwnValue)
{
    // No type: one zeroed atom.
    void *attr = attribute_new("v", nullptr, 0, nullptr, nullptr);
    ASSERT_NE(attr, nullptr);
    // An attribute made without a type answers "atom".
    EXPECT_EQ(object_method(attr, gensym("gettype")), gensym("atom"));
    // The size counts atoms, not bytes, and comes back in a pointer.
    EXPECT_EQ(reinterpret_cast<intptr_t>(object_method(attr, gensym("getsize"))), 1);
    std::vector<atom> got = through(attr, nullptr, {});
    EXPECT_TRUE(got.empty()) << "set with no atoms empties it";

    // Empty: count 0 and a null array, even where a pointer came in with
    // count 0 (that is no caller's array).
    atom spare;
    // The pointer is set to a real atom on purpose: the count of 0 decides, so "get" must
    // overwrite it with null.
    t_atom_long n = 0;
    atom *av = &spare;
    object_method(attr, gensym("get"), nullptr, &n, &av);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(av, nullptr);

    // A caller's array of 2 for a value of 5: 2 filled, 2 reported.
    through(attr, nullptr, {L(1), L(2), L(3), L(4), L(5)});
    // The value grew from none to five atoms by being set, with no call to "size".
    EXPECT_EQ(reinterpret_cast<intptr_t>(object_method(attr, gensym("getsize"))), 5);
    atom two[2] = {};
    // Here the count is the room in the caller's array, so "get" fills that array and must not
    // replace the pointer.
    n = 2;
    av = two;
    object_method(attr, gensym("get"), nullptr, &n, &av);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(av, two);
    EXPECT_EQ(atoms_text(2, two), "1 2");

    // Resizing keeps what fits and zeroes the rest (zeroed atoms hold nothing).
    object_method(attr, gensym("size"), static_cast<intptr_t>(7));
    std::vector<atom> grown = read(attr, nullptr);
    ASSERT_EQ(grown.size(), 7u);
    // The text covers the five old atoms; the two new ones are checked by their type, since zeroed
    // atoms are A_NOTHING and not long 0.
    EXPECT_EQ(atoms_text(5, grown.data()), "1 2 3 4 5");
    EXPECT_EQ(grown[5].a_type, A_NOTHING);
    EXPECT_EQ(grown[6].a_type, A_NOTHING);
    object_method(attr, gensym("size"), static_cast<intptr_t>(2));
    std::vector<atom> shrunk = read(attr, nullptr);
    EXPECT_EQ(atoms_text(static_cast<t_atom_long>(shrunk.size()), shrunk.data()), "1 2");
    object_free(attr);
}

TEST_F(AttrTest, OffsetAttributesUseTheFirstAtom)
{
    thing *x = make_thing();
    // The field has room for one value, so the 8 and 9 are ignored and the set still succeeds.
    atom three[] = {L(7), L(8), L(9)};
    EXPECT_EQ(object_attr_setvalueof(x, k("long"), 3, three), 0);
    EXPECT_EQ(x->l, 7);
    void *attr = object_attr_get(x, k("long"));
    // The method is called directly to see its own result: setting with no atoms is refused with
    // -2 and the field keeps its 7.
    EXPECT_EQ(attr_offset_set(x, static_cast<t_attr_offset *>(attr), 0, three), -2);
    EXPECT_EQ(x->l, 7);
    EXPECT_EQ(reinterpret_cast<intptr_t>(object_method(attr, gensym("getsize"))), 1);
    EXPECT_EQ(value_of(x, "long"), "7");
    object_free(x);
}

TEST_F(AttrTest, OffsetArraysWithAndWithoutACountField)
{
    thing *x = make_thing();
    // Both arrays start as nines, so that places cleared and places left alone can be told apart.
    for (int i = 0; i < 4; ++i)
        x->arr[i] = x->held[i] = 9;
    atom two[] = {L(1), L(2)};

    // No count field: the rest of the array is cleared; always four read back.
    EXPECT_EQ(object_attr_setvalueof(x, k("arr"), 2, two), 0);
    EXPECT_EQ(x->arr[2], 0);
    EXPECT_EQ(x->arr[3], 0);
    EXPECT_EQ(value_of(x, "arr"), "1 2 0 0");

    // A count field: it holds 2, the rest stays, two read back.
    EXPECT_EQ(object_attr_setvalueof(x, k("held"), 2, two), 0);
    EXPECT_EQ(x->heldcount, 2);
    // The third place still holds its old 9, but the count of 2 keeps it out of what is read back.
    EXPECT_EQ(x->held[2], 9);
    EXPECT_EQ(value_of(x, "held"), "1 2");

    // More than the maximum: four taken.
    atom six[] = {L(1), L(2), L(3), L(4), L(5), L(6)};
    object_attr_setvalueof(x, k("held"), 6, six);
    // The count field gets the number stored, 4, and not the 6 that were passed.
    EXPECT_EQ(x->heldcount, 4);
    EXPECT_EQ(value_of(x, "held"), "1 2 3 4");

    // A count field that says more than the array holds never reads past it.
    x->heldcount = 99;
    EXPECT_EQ(value_of(x, "held"), "1 2 3 4");
    // A negative count is read as 0, which gives an empty value.
    x->heldcount = -3;
    EXPECT_EQ(value_of(x, "held"), "");
    object_free(x);
}

TEST_F(AttrTest, MethodTypesComeFromTheFlags)
{
    // When several flags are set, usurp wins over defer: defer-low with usurp gives A_USURP, and
    // defer with usurp-low gives A_USURP_LOW. The get and set flags do not affect each other, and
    // no flag means A_GIMME.
    struct Case {
        t_atom_long flags, get, set;
    } cases[] = {
        {0, A_GIMME, A_GIMME},
        {ATTR_FLAG_GET_DEFER, A_DEFER, A_GIMME},
        {ATTR_FLAG_GET_USURP, A_USURP, A_GIMME},
        {ATTR_FLAG_GET_DEFER_LOW, A_DEFER_LOW, A_GIMME},
        {ATTR_FLAG_GET_DEFER | ATTR_FLAG_GET_USURP_LOW, A_USURP_LOW, A_GIMME},
        {ATTR_FLAG_GET_DEFER_LOW | ATTR_FLAG_GET_USURP, A_USURP, A_GIMME},
        {ATTR_FLAG_SET_DEFER_LOW, A_GIMME, A_DEFER_LOW},
        {ATTR_FLAG_SET_DEFER | ATTR_FLAG_SET_USURP_LOW, A_GIMME, A_USURP_LOW},
    };
    for (const Case &c : cases) {
        auto *attr = static_cast<t_attr *>(attribute_new("v", nullptr, c.flags, nullptr, nullptr));
        EXPECT_EQ(attr_getmethodtype(attr, gensym("get")), c.get) << std::hex << c.flags;
        EXPECT_EQ(attr_getmethodtype(attr, gensym("set")), c.set) << std::hex << c.flags;
        // Any other method name gets A_GIMME, whatever the flags say.
        EXPECT_EQ(attr_getmethodtype(attr, gensym("other")), A_GIMME);
        object_free(attr);
    }
    EXPECT_EQ(attr_getmethodtype(nullptr, gensym("get")), A_GIMME);
}

TEST_F(AttrTest, CommonMethodsAnswerForANullAttribute)
{
    EXPECT_EQ(attr_getname(nullptr), gensym(""));
    EXPECT_EQ(attr_gettype(nullptr), gensym(""));
    EXPECT_EQ(attr_getflags(nullptr), 0);
    EXPECT_EQ(attr_canget(nullptr), 0);
    EXPECT_EQ(attr_usercanset(nullptr), 0);
    EXPECT_EQ(attr_getmethod(nullptr, gensym("get")), nullptr);
    // Installing a filter on a null attribute gives -2, while the plain getters above fall back to
    // an empty symbol, 0 or null.
    EXPECT_EQ(attr_filterset(nullptr, nullptr), -2);

    // One flag forbids setting altogether, the other reading by the user. The answers must stay
    // separate: attr_canset is 0 while attr_usercanset is still 1, and the other way round for
    // reading.
    auto *attr = static_cast<t_attr *>(attribute_new(
        "v", gensym("long"), ATTR_FLAG_NOSET | ATTR_FLAG_USER_NOGET, nullptr, nullptr));
    EXPECT_EQ(attr_canget(attr), 1);
    EXPECT_EQ(attr_canset(attr), 0);
    EXPECT_EQ(attr_usercanget(attr), 0);
    EXPECT_EQ(attr_usercanset(attr), 1);
    EXPECT_EQ(attr_settype(attr, gensym("")), 0);
    // An empty type name is not stored as such but becomes "atom".
    EXPECT_EQ(attr_gettype(attr), gensym("atom"));
    EXPECT_EQ(attr_setname(attr, nullptr), 0);
    EXPECT_EQ(attr_getname(attr), gensym(""));
    // The method in place is noted first, because a null method must be ignored and must not clear
    // it.
    method before = attr_getmethod(attr, gensym("set"));
    attr_setmethod(attr, gensym("set"), nullptr); // changes nothing
    EXPECT_EQ(attr_getmethod(attr, gensym("set")), before);
    EXPECT_EQ(attr_getmethod(attr, gensym("other")), nullptr);
    EXPECT_NE(object_getmethod(attr, gensym("class_attribute")), nullptr);
    object_free(attr);
}

TEST_F(AttrTest, ClipFiltersConfiguredByMessage)
{
    void *f = attr_filter_clip_new();
    ASSERT_NE(f, nullptr);
    atom vals[] = {F(1.7f), L(-3), F(0.5f)};
    // The first "filter" picks the method and the second is the symbol handed to it as an
    // argument. The atoms are rewritten in place: 1.7 is clipped to 1, -3 to 0, and the long comes
    // out as a float.
    object_method(f, gensym("filter"), gensym("filter"), static_cast<intptr_t>(3), vals);
    EXPECT_EQ(atoms_text(3, vals), "1. 0. 0.5"); // the defaults clip to 0..1

    // Configured like any object: "long", scale 10, no clipping.
    atom a = S("long");
    typedmess(f, gensym("type"), 1, &a);
    a = L(1);
    typedmess(f, gensym("usescale"), 1, &a);
    a = F(10);
    typedmess(f, gensym("scale"), 1, &a);
    a = L(0);
    typedmess(f, gensym("usemin"), 1, &a);
    // Sends the same atom again, so both limits are switched off; otherwise the negative value
    // below would be raised to 0.
    typedmess(f, gensym("usemax"), 1, &a);
    EXPECT_EQ(value_of(f, "scale"), "10.");
    atom more[] = {F(0.25f), F(-0.35f)};
    object_method(f, gensym("filter"), gensym("filter"), static_cast<intptr_t>(2), more);
    // 0.25 times 10 is 2.5 and -0.35 times 10 is -3.5. As "long" both are cut toward zero, to 2
    // and -3.
    EXPECT_EQ(atoms_text(2, more), "2 -3");
    object_free(f);
}

namespace {

// Starts at -1, so that a set method that was not called differs from one called with no atoms.
t_atom_long g_setcount = -1;

// Stands in for the attribute's set method and keeps just the count, to show what is left after
// the filter has run.
t_max_err counting_set(void *, void *, t_atom_long count, atom *)
{
    g_setcount = count;
    return 0;
}

// Doubles each atom in place, as a filter procedure is expected to do, and turns any type into a
// long.
t_max_err doubling_proc(void *, void *, t_atom_long count, atom *av)
{
    for (t_atom_long i = 0; i < count; ++i)
        atom_setlong(av + i, 2 * atom_getlong(av + i));
    return 0;
}

} // namespace

TEST_F(AttrTest, ASetFilterSeesAtMost256AtomsAndLeavesTheCallersAlone)
{
    void *attr = attribute_new("v", gensym("long"), 0, nullptr, (method)counting_set);
    ASSERT_EQ(attr_addfilterset_clip(attr, 0, 100, 1, 1), 0);
    // 300 atoms exceed the limit of 256, and 500 lies above the upper bound of 100, so both the
    // cut and a rewrite of the caller's atoms would show.
    std::vector<atom> many(300, L(500));
    object_method(attr, gensym("set"), nullptr, static_cast<intptr_t>(300), many.data());
    EXPECT_EQ(g_setcount, 256);
    // The filter has to work on a copy of the atoms for this to hold.
    EXPECT_EQ(many[0].a_w.w_long, 500) << "the caller's atoms are not rewritten";
    object_free(attr);
}

TEST_F(AttrTest, ProcedureFiltersAndRefusedFilters)
{
    thing *x = make_thing();
    void *attr = object_attr_get(x, k("long"));
    // Until here the pointer is to the attribute as it was before x had its own. It must be looked
    // up again, or the filter would be put on the wrong one.
    ASSERT_EQ(object_attr_enforcelocal(x, k("long")), 0);
    attr = object_attr_get(x, k("long")); // this object's own copy
    ASSERT_EQ(attr_addfilterget_proc(attr, (method)doubling_proc), 0);
    object_attr_setlong(x, k("long"), 21);
    // The get filter acts on reading alone: the field holds 21 and 42 is what the getter returns.
    EXPECT_EQ(x->l, 21);
    EXPECT_EQ(object_attr_getlong(x, k("long")), 42);

    // An object without "filter" is refused and the filter in place stays.
    thing *notafilter = make_thing();
    EXPECT_EQ(attr_filterget(static_cast<t_attr *>(attr), notafilter), -1);
    EXPECT_EQ(object_attr_getlong(x, k("long")), 42);
    // A null filter takes the present one out, which counts as success, unlike an object that
    // cannot filter.
    EXPECT_EQ(attr_filterget(static_cast<t_attr *>(attr), nullptr), 0);
    EXPECT_EQ(object_attr_getlong(x, k("long")), 21);
    object_free(notafilter);

    // Another object of the class reads its own value, unfiltered.
    thing *y = make_thing();
    object_attr_setlong(y, k("long"), 21);
    EXPECT_EQ(object_attr_getlong(y, k("long")), 21);
    object_free(y);
    object_free(x);
}

TEST_F(AttrTest, ValueTexts)
{
    void *attr = attribute_new("v", gensym("long"), 0, nullptr, nullptr);
    // Four one-digit longs keep the limits easy to follow: "1 2" is two atoms and also three
    // characters.
    through(attr, nullptr, {L(1), L(2), L(3), L(4)});
    thing *owner = make_thing(); // the text needs an object, whatever it is
    // A limit of 0 means no limit. The ellipsis appears when something was left out, so four atoms
    // with a limit of four have none, while two atoms or three characters both give "1 2 ...".
    struct Case {
        t_atom_long maxatoms, maxchars;
        const char *want;
    } cases[] = {{2, 0, "1 2 ..."}, {0, 0, "1 2 3 4"}, {4, 0, "1 2 3 4"}, {0, 3, "1 2 ..."}};
    for (const Case &c : cases) {
        t_atom_long size = 0;
        // A null pointer with size 0 asks for a new block, which is freed at the end of each pass.
        char *text = nullptr;
        EXPECT_EQ(attr_gettext(static_cast<t_attr *>(attr), owner, &size, &text, c.maxatoms,
                               c.maxchars, 0),
                  0);
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text, c.want) << c.maxatoms << " " << c.maxchars;
        sysmem_freeptr(text);
    }
    // Into a caller's buffer, cut, with what room there is for the ellipsis.
    char buf[6];
    char *p = buf;
    // On entry this is the room in the buffer. Of "1 2 ..." five characters fit beside the closing
    // NUL, so the ellipsis is cut to a single dot.
    t_atom_long size = sizeof buf;
    attr_gettext(static_cast<t_attr *>(attr), owner, &size, &p, 2, 0, 0);
    EXPECT_STREQ(buf, "1 2 .");
    object_free(attr);

    // Characters, not bytes, are counted; symbols ignore the atom limit.
    void *word = attribute_new("w", gensym("symbol"), 0, nullptr, nullptr);
    // The second character takes two bytes in UTF-8, so a limit of two characters keeps three
    // bytes. Counting bytes would split it.
    through(word, nullptr, {S("h\xc3\xa9llo"), S("b")});
    char *text = nullptr;
    size = 0;
    // The atom limit of 1 has no effect on symbols; the limit of 2 characters makes the cut.
    attr_gettext(static_cast<t_attr *>(word), owner, &size, &text, 1, 2, 0);
    EXPECT_STREQ(text, "h\xc3\xa9 ...");
    sysmem_freeptr(text);
    object_free(word);

    // Types without a text write nothing.
    void *obj = attribute_new("o", gensym("object"), 0, nullptr, nullptr);
    text = nullptr;
    size = 0;
    EXPECT_EQ(attr_gettext(static_cast<t_attr *>(obj), owner, &size, &text, 0, 0, 0), 0);
    EXPECT_EQ(text, nullptr);
    // Without an owner the call fails with -1, whereas a type that has no text returns 0 and
    // leaves the pointer null.
    EXPECT_EQ(attr_gettext(static_cast<t_attr *>(obj), nullptr, &size, &text, 0, 0, 0), -1);
    object_free(obj);
    object_free(owner);
}

TEST_F(AttrTest, DollarTemplates)
{
    // One dollar atom stands for each value, from a least of one, so that an empty value gives
    // "$1", to a most of nine, so that 20 values stop at "$9".
    struct Case {
        int values;
        const char *want;
    } cases[] = {{3, "$1 $2 $3"}, {20, "$1 $2 $3 $4 $5 $6 $7 $8 $9"}, {0, "$1"}, {1, "$1"}};
    for (const Case &c : cases) {
        void *attr = attribute_new("v", gensym("long"), 0, nullptr, nullptr);
        through(attr, nullptr, std::vector<atom>(static_cast<size_t>(c.values), L(1)));
        t_atom_long n = 0;
        atom *av = nullptr;
        EXPECT_EQ(attr_getformat(static_cast<t_attr *>(attr), nullptr, &n, &av), 0);
        EXPECT_EQ(atoms_text(n, av), c.want) << c.values;
        sysmem_freeptr(av);
        object_free(attr);
    }
    // A caller's array too short for the template is left alone.
    void *attr = attribute_new("v", gensym("long"), 0, nullptr, nullptr);
    through(attr, nullptr, {L(1), L(2), L(3)});
    // The sevens show that a refused call writes nothing, not even the two atoms that would fit.
    atom two[2] = {L(7), L(7)};
    t_atom_long n = 2;
    atom *av = two;
    EXPECT_EQ(attr_getformat(static_cast<t_attr *>(attr), nullptr, &n, &av), -1);
    EXPECT_EQ(atoms_text(2, two), "7 7");
    object_free(attr);
}

TEST_F(AttrTest, AClonedAttributeOwnsItsValueFiltersAndAttributes)
{
    // The temporary vector lives until the end of the whole statement, so its data stays valid
    // during the call.
    void *attr =
        attribute_new_atoms("v", gensym("long"), 0, 2, std::vector<atom>{L(5), L(300)}.data());
    // The filter is put on after the value was given, so the test sets a new value on the copy to
    // see it at work.
    ASSERT_EQ(attr_addfilterset_clip(attr, 0, 100, 1, 1), 0);
    atom label = S("Volume");
    // The label is an attribute of the attribute itself, and the copy must take it along too.
    object_addattr(attr, attribute_new_atoms("label", gensym("symbol"), 0, 1, &label));
    void *copy = object_clone(attr);
    ASSERT_NE(copy, nullptr);
    object_free(attr); // the copy must not share anything with it
    EXPECT_EQ(value_of(copy, "label"), "Volume");
    std::vector<atom> got = through(copy, nullptr, {L(500)});
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].a_w.w_long, 100) << "the cloned set filter still clips";
    object_free(copy);
}

TEST_F(AttrTest, OutOfMemoryEmptiesTheValueAndSaysSo)
{
    TYX_NEEDS_FAILPOINTS();
    void *attr =
        attribute_new_atoms("v", gensym("long"), 0, 2, std::vector<atom>{L(1), L(2)}.data());
    atom three[] = {L(1), L(2), L(3)};
    t_max_err err;
    {
        tyxtest::Failing f(tyxtest::site::alloc, 1);
        err = attribute_method_set(nullptr, static_cast<t_attr_attribute *>(attr), 3, three);
    }
    EXPECT_EQ(err, TYX_ERR_OUT_OF_MEMORY);
    // The old 1 2 is not kept when the set fails: the value is empty and its size is 0.
    EXPECT_EQ(reinterpret_cast<intptr_t>(object_method(attr, gensym("getsize"))), 0);
    // The attribute must still take a new value after the failure, which also gives the failing
    // "get" below something to allocate for.
    through(attr, nullptr, {L(4)});
    t_atom_long n = 0;
    atom *av = nullptr;
    {
        tyxtest::Failing f(tyxtest::site::alloc, 1);
        err = attribute_method_get(nullptr, static_cast<t_attr_attribute *>(attr), &n, &av);
    }
    EXPECT_EQ(err, TYX_ERR_OUT_OF_MEMORY);
    // Both outputs are cleared on failure, so the caller has no array to read or free.
    EXPECT_EQ(n, 0);
    EXPECT_EQ(av, nullptr);
    object_free(attr);
}

TEST_F(AttrTest, EveryAllocationFailingLeavesObjectsWholeAndNothingLeaks)
{
    TYX_NEEDS_FAILPOINTS();
    // The body runs with the allocation numbered nth failing and returns whether that failure took
    // place. A false result means the run made fewer allocations than nth.
    long allocations = tyxtest::each_allocation_failing([&](long nth) {
        bool failed;
        {
            tyxtest::Failing f(tyxtest::site::alloc, nth);
            thing *x = make_thing({S("@long"), L(5), S("@arr"), L(1), L(2)});
            // Creation may itself fail and return null; whatever it had allocated by then must be
            // freed without the test's help.
            if (x) {
                // From here on results are not checked, because any of these calls may be the one
                // that fails. What matters is that the next call still finds a whole object.
                object_addattr_parse(x, "extra", gensym("long"), 0, "1 2 3");
                object_attr_freeze(x, k("long"), 1);
                object_attr_setdisabled(x, k("arr"), 1);
                attr_addfilter_clip_scale(object_attr_get(x, k("long")), 2, 0, 100, 1, 1);
                object_attr_setlong(x, k("long"), 7);
                symbol *lines[256];
                t_atom_long n = 0;
                object_obex_quickref_extended(x, 11, &n, lines);
                // A clone that failed is null and there is nothing to free. The source is freed
                // either way.
                if (void *copy = object_clone(x))
                    object_free(copy);
                object_free(x);
            }
            // Has to be read before the scope closes, since f is gone after it.
            failed = f.failed() > 0;
        }
        // Failures may post messages, and these are dropped so that they do not pile up from one
        // pass to the next.
        console_takerows();
        return failed;
    });
    // Guards against a test that passes by doing nothing: if creation stopped early for another
    // reason, the number would be small.
    EXPECT_GT(allocations, 20);
}
