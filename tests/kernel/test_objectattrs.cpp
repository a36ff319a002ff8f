// Attributes through objects: an object made by name with "@name"
// arguments, set by message, read back with "get<name>" and notifying its
// clients; instance and class attributes; the object box passing on what it
// lacks; the prototype; the quick reference.
#include "kernel/attr_fixture.h"

#include <algorithm>

#include "kernel/objects/classes_hooks.h"
#include "kernel/messages/dispatch_internal.h"
#include "kernel/dictionaries/dictionary_internal.h"
#include "support/perstart.h"
#include "tyx/dictionary.h"
#include "tyx/registry.h"

using namespace attrtest;

namespace {

// Turns each waiting notice into its message and the name of its data, as in "attr_modified long",
// with "-" when there is no data. It also empties the list, so a second call shows just what came
// in between.
std::vector<std::string> notice_lines()
{
    std::vector<std::string> out;
    for (const auto &n : notices())
        out.push_back(n.msg + " " + (n.data ? name_of(n.data) : "-"));
    notices().clear();
    return out;
}

// Sends a message the way a user's message arrives, as typed atoms. The arguments are taken by
// value because typedmess is given a pointer to atoms it may write; their number has to fit an
// int16_t.
void send(void *x, const char *sel, std::vector<atom> args = {})
{
    typedmess(x, gensym(sel), static_cast<int16_t>(args.size()), args.data());
}

} // namespace

TEST_F(AttrTest, MadeByNameSetByMessageReadByGetAndNoticed)
{
    // Values before the first "@" word are ordinary arguments, so 3 goes to the constructor. Each
    // "@name" then takes the values up to the next one: 5 for "long", and "foo bar" for "sym",
    // which keeps foo.
    thing *x = make_thing({L(3), S("@long"), L(5), S("@sym"), S("foo"), S("bar")});
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->ordinary, 3);
    EXPECT_EQ(x->l, 5);
    EXPECT_EQ(x->sym, gensym("foo")) << "a symbol attribute keeps its first value";

    listener *client = new_listener();
    // The listener is attached after the object is made, so the values set by the creation
    // arguments do not show up among the notices below.
    ASSERT_EQ(object_attach_byptr_register(client, x, gensym("nobox")), 0);
    send(x, "long", {L(7)});
    EXPECT_EQ(x->l, 7);
    send(x, "arr", {L(1), L(2), L(3)});
    EXPECT_EQ(notice_lines(),
              (std::vector<std::string>{"attr_modified long", "attr_modified arr"}));

    send(x, "getlong");
    send(x, "getarr");
    send(x, "getsym");
    // Three values were sent to "arr", which has four elements, so the last is still 0 when it is
    // read back.
    EXPECT_EQ(dumped(), (std::vector<std::string>{"long 7", "arr 1 2 3 0", "sym foo"}));
    EXPECT_TRUE(notice_lines().empty()) << "reading notifies nobody";

    // Raw calls reach the same accessors; a set still notifies.
    atom nine = L(9);
    // A raw call carries its own count and atom pointer. The count is cast because the variadic
    // call does not convert it to the width the accessor reads.
    object_method(x, gensym("long"), static_cast<intptr_t>(1), &nine);
    EXPECT_EQ(x->l, 9);
    EXPECT_EQ(notice_lines(), std::vector<std::string>{"attr_modified long"});

    // Detached while both objects are alive, and just then freed.
    object_detach_byptr(client, x);
    object_free(client);
    object_free(x);
}

TEST_F(AttrTest, WhatTheUserMayNotSeeOrSetIsRefused)
{
    // Two arguments are refused, one for an attribute hidden from the user and one for a name that
    // does not exist. The message is the same for both, so it does not tell which case it was.
    thing *x = make_thing({S("@secret"), L(4), S("@nosuch"), L(5), S("@long"), L(6)});
    EXPECT_EQ(x->private_, 0);
    EXPECT_EQ(x->l, 6) << "the arguments after a bad one are still applied";
    EXPECT_EQ(rows(), (std::vector<Row>{
                          {ERROR, "at_thing: \"secret\" is not a valid attribute argument"},
                          {ERROR, "at_thing: \"nosuch\" is not a valid attribute argument"}}));

    // An attribute that exists but is closed to the user answers 0, exactly like one that does not
    // exist.
    EXPECT_EQ(object_attr_usercanset(x, k("nosuch")), 0);
    EXPECT_EQ(object_attr_usercanset(x, k("secret")), 0);
    EXPECT_EQ(object_attr_usercanget(x, k("long")), 1);
    // By message the hidden attribute looks like an unknown selector, for setting and for getting.
    // The rows checked below are the two new ones alone, since reading the earlier ones took them
    // away.
    send(x, "secret", {L(1)});
    send(x, "getsecret");
    EXPECT_EQ(x->private_, 0);
    EXPECT_TRUE(dumped().empty());
    EXPECT_EQ(rows(), (std::vector<Row>{{ERROR, "doesn't understand \"secret\""},
                                        {ERROR, "doesn't understand \"getsecret\""}}));
    // The kernel itself still reads and writes it.
    EXPECT_EQ(object_attr_setlong(x, k("secret"), 8), 0);
    EXPECT_EQ(object_attr_getlong(x, k("secret")), 8);
    object_free(x);
}

TEST_F(AttrTest, InstanceAttributesComeFirstAndAreListedOnce)
{
    thing *x = make_thing();
    atom v = L(11);
    // This attribute has the name of a class attribute but holds its value, 11, in itself. The
    // next one has a name the class lacks, so both shadowing and adding are covered.
    ASSERT_EQ(object_addattr(x, attribute_new_atoms("long", gensym("long"), 0, 1, &v)), 0);
    ASSERT_EQ(object_addattr(x, attribute_new_atoms("extra", gensym("long"), 0, 1, &v)), 0);
    EXPECT_NE(object_attr_get(x, k("long")), class_attr_get(thing_class(), k("long")));
    EXPECT_EQ(value_of(x, "long"), "11") << "the instance's own value";
    // The field behind the class's attribute is untouched, because the instance's attribute is not
    // tied to a place in the object.
    EXPECT_EQ(x->l, 0);

    t_atom_long n = 0;
    symbol **names = nullptr;
    ASSERT_EQ(object_attr_getnames(x, &n, &names), 0);
    std::vector<std::string> listed;
    for (t_atom_long i = 0; i < n; ++i)
        listed.push_back(names[i]->s_name);
    // The array of names is the caller's to free; the symbols it points at are not.
    sysmem_freeptr(names);
    // Both the instance and the class have a "long", and the list must name it once.
    EXPECT_EQ(std::count(listed.begin(), listed.end(), "long"), 1);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), "extra"), 1);
    EXPECT_EQ(listed.size(), 12u); // the class's eleven and "extra"

    // The second instance knows nothing of them.
    thing *y = make_thing();
    EXPECT_EQ(object_attr_get(y, k("extra")), nullptr);
    EXPECT_EQ(object_attr_get(y, k("long")), class_attr_get(thing_class(), k("long")));
    object_free(y);

    // Fetched before the chuck, because afterwards the object can no longer give it out and the
    // test has to free it.
    void *extra = object_attr_get(x, k("extra"));
    EXPECT_EQ(object_chuckattr(x, k("extra")), 0);
    EXPECT_EQ(object_attr_get(x, k("extra")), nullptr);
    EXPECT_EQ(name_of(extra), "extra") << "chucked, not destroyed";
    object_free(extra);
    // Deleting the instance's "long" uncovers the class's own. The second delete gives -1: the
    // class's attribute is still found by a lookup but cannot be deleted through an instance.
    EXPECT_EQ(object_deleteattr(x, k("long")), 0);
    EXPECT_EQ(object_attr_get(x, k("long")), class_attr_get(thing_class(), k("long")));
    EXPECT_EQ(object_deleteattr(x, k("long")), -1);
    object_free(x);
}

namespace {

struct fakebox {
    object ob;
    object *inner;
};

// Checks the class name before the cast, because an object of another class has no inner field to
// read. Null means that there is nothing to pass on to.
object *inner_of(object *box)
{
    return object_classname(box) == gensym("newobj") ? reinterpret_cast<fakebox *>(box)->inner
                                                     : nullptr;
}

// The name has to be "newobj": inner_of recognises the box by it.
mclass *fakebox_class()
{
    static tyxtest::PerStart<mclass *> made;
    mclass *c = made.get(
        [&] { return class_new("newobj", nullptr, nullptr, sizeof(fakebox), nullptr, 0); });
    return c;
}

} // namespace

TEST_F(AttrTest, AnObjectBoxPassesOnWhatItLacksAndHearsOfIt)
{
    // Replaces a hook shared by the whole program. The previous one is kept and set again at the
    // end, so that later tests do not run with inner_of.
    auto before = tyx::hooks::set_box_object(inner_of);
    thing *x = make_thing();
    auto *box = static_cast<fakebox *>(object_alloc(fakebox_class()));
    box->inner = &x->ob;
    listener *client = new_listener();
    ASSERT_EQ(object_attach_byptr_register(client, box, gensym("nobox")), 0);

    atom v = L(12);
    // The box has no "long" of its own, so the value is written into the inner object, whose field
    // becomes 12.
    EXPECT_EQ(object_attr_setvalueof(box, k("long"), 1, &v), 0);
    EXPECT_EQ(x->l, 12);
    ASSERT_EQ(notices().size(), 1u);
    // The notice names the box as its sender although the value lives in the inner object, so a
    // client attached to the box hears of the change.
    EXPECT_EQ(notices()[0].sender, box);
    // This also empties the list, which the check after the failed set relies on.
    EXPECT_EQ(notice_lines(), std::vector<std::string>{"attr_modified long"});
    EXPECT_EQ(value_of(box, "long"), "12");
    EXPECT_EQ(object_attr_setvalueof(box, k("nosuch"), 1, &v), -1);
    EXPECT_TRUE(notices().empty());

    object_detach_byptr(client, box);
    object_free(client);
    object_free(box);
    object_free(x);
    tyx::hooks::set_box_object(before);
}

TEST_F(AttrTest, GettersMayBeAddedAsMethodsAndValuesAskedWhole)
{
    // The class borrows the layout of thing, so thing_dumpout and the offsets of l and private_
    // are valid for its instances.
    mclass *c = class_new("at_wrapped", nullptr, nullptr, sizeof(thing), nullptr, 0);
    class_addmethod(c, (method)thing_dumpout, "dumpout", A_CANT, 0);
    EXPECT_EQ(class_dumpout_wrap(c), -1) << "no attributes yet";
    class_addattr(
        c, attr_offset_new("shown", gensym("long"), 0, nullptr, nullptr, offsetof(thing, l)));
    // With this flag the user may not read the attribute, so the wrapping makes no "gethidden" for
    // it.
    class_addattr(c, attr_offset_new("hidden", gensym("long"), ATTR_FLAG_USER_NOGET, nullptr,
                                     nullptr, offsetof(thing, private_)));
    // Adds a "get" method for the attributes present at this moment, which is why both are added
    // first. The same call on the class without attributes gave -1.
    EXPECT_EQ(class_dumpout_wrap(c), 0);
    EXPECT_NE(class_mess(c, k("getshown")), nullptr);
    EXPECT_EQ(class_mess(c, k("gethidden")), nullptr);
    class_register(gensym("nobox"), c);
    auto *x = static_cast<thing *>(object_alloc(c));
    x->l = 4;
    send(x, "getshown");
    EXPECT_EQ(dumped(), std::vector<std::string>{"shown 4"});

    // An object without "getvalueof" answers with its class name.
    t_atom_long n = 0;
    atom *av = nullptr;
    EXPECT_EQ(object_getvalueof(x, &n, &av), 0);
    EXPECT_EQ(atoms_text(n, av), "\"object (at_wrapped)\"");
    // The atoms were allocated by object_getvalueof and are released by its caller.
    sysmem_freeptr(av);
    // A missing place for the count gives -2. So does setting a value on an object that, like this
    // one, has no method for it.
    EXPECT_EQ(object_getvalueof(x, nullptr, &av), -2);
    atom one = L(1);
    EXPECT_EQ(object_setvalueof(x, 0, &one), -2);
    object_free(x);
}

TEST_F(AttrTest, DefaultsMakeThePrototypeAndReachNewInstances)
{
    // A dictionary-made class with two attributes, one with a default.
    struct dmade {
        // The extension sits at a fixed offset, which the class is told below; the two numbers are
        // reached as attributes through their own offsets.
        object ob;
        void *obex;
        t_atom_long level;
        t_atom_long other;
    };
    // Static, so that the constructor below can use it without capturing anything; a lambda with
    // captures could not become a plain function pointer.
    static object *s_patcher_seen = nullptr;
    // The constructor of a class made from a dictionary: it takes the dictionary out of its
    // arguments, notes the patcher found there, allocates the object and lets the dictionary's
    // entries set the attributes.
    static auto make = [](symbol *, t_atom_long argc, atom *argv) -> void * {
        auto *d = static_cast<dictionary *>(object_dictionaryarg(argc, argv));
        // Cleared on each call, so a patcher seen later was found in this call's dictionary and is
        // not left from an earlier one.
        s_patcher_seen = nullptr;
        dictionary_getobject(d, gensym("#P"), &s_patcher_seen);
        mclass *mc = class_findbyname(gensym("nobox"), gensym("at_defaulted"));
        auto *x = static_cast<dmade *>(object_alloc(mc));
        attr_dictionary_process(x, d);
        return x;
    };
    // The plus sign turns the lambda into an ordinary function pointer, which can then be cast to
    // method.
    mclass *c =
        class_new("at_defaulted", (method) + make, nullptr, sizeof(dmade), nullptr, A_GIMME, 0);
    // With this flag the constructor is handed a dictionary even when the creator gave plain
    // arguments; without it, object_dictionaryarg would find none in "@other 3".
    c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
    class_obexoffset_set(c, offsetof(dmade, obex));
    class_addattr(
        c, attr_offset_new("level", gensym("long"), 0, nullptr, nullptr, offsetof(dmade, level)));
    class_addattr(
        c, attr_offset_new("other", gensym("long"), 0, nullptr, nullptr, offsetof(dmade, other)));
    atom def = L(64);
    ASSERT_EQ(class_attr_addattr_atoms(c, "level", "default", gensym("long"), 0, 1, &def), 0);
    ASSERT_EQ(class_register(gensym("nobox"), c), 0);

    // The prototype collects the attributes that have a default, so it holds "level" with 64 and
    // has no entry for "other".
    dictionary *proto = dictionary_prototypefromclass(c);
    t_atom_long v = 0;
    EXPECT_EQ(dictionary_getlong(proto, k("level"), &v), 0);
    EXPECT_EQ(v, 64);
    EXPECT_EQ(dictionary_hasentry(proto, k("other")), 0);

    // No dictionary given: a clone of the prototype, with the arguments and the
    // patcher being built in it (the patcher only referred to).
    thing *patcher = make_thing();
    // The patcher being built is announced through the symbol. It is put into the dictionary as a
    // reference, so it must survive when the dictionary is freed.
    gensym("#P")->s_thing = &patcher->ob;
    atom args[] = {S("@other"), L(3)};
    auto *x =
        static_cast<dmade *>(object_new_typed(gensym("nobox"), gensym("at_defaulted"), 2, args));
    gensym("#P")->s_thing = nullptr;
    ASSERT_NE(x, nullptr);
    // The 64 comes from the cloned prototype and the 3 from the "@other" argument added to the
    // clone.
    EXPECT_EQ(x->level, 64);
    EXPECT_EQ(x->other, 3);
    EXPECT_EQ(s_patcher_seen, &patcher->ob);
    EXPECT_EQ(patcher->l, 0) << "the patcher outlived the dictionary";
    object_free(patcher);
    object_free(x);

    // A dictionary given: the defaults it lacks are added, its own kept.
    dictionary *d = dictionary_new();
    dictionary_appendlong(d, k("other"), 5);
    atom da = O(d);
    // The caller's own dictionary is completed in place: it gains "level" from the defaults and
    // keeps its 5 for "other". It stays the caller's, who frees it after the object.
    x = static_cast<dmade *>(object_new_typed(gensym("nobox"), gensym("at_defaulted"), 1, &da));
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->level, 64);
    EXPECT_EQ(x->other, 5);
    EXPECT_EQ(dictionary_hasentry(d, k("level")), 1);
    object_free(x);
    object_free(d);

    dictionary *clone = class_cloneprototype(c);
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone, proto);
    // One entry, "level". The "@other" value and the patcher of the earlier creation went into a
    // clone and did not leak into the prototype.
    EXPECT_EQ(dictionary_getentrycount(clone), 1);
    object_free(clone);
    clone = class_cloneprototype(thing_class()); // no defaults: empty
    EXPECT_EQ(dictionary_getentrycount(clone), 0);
    object_free(clone);
}

TEST_F(AttrTest, QuickReferenceLines)
{
    // The call gets an array without its size, so the array must be large enough for the lines
    // written; 256 is ample here. The count comes back in n.
    auto lines = [](void *x, t_atom_long flags) {
        symbol *out[256];
        t_atom_long n = 0;
        object_obex_quickref_extended(x, flags, &n, out);
        std::vector<std::string> v;
        for (t_atom_long i = 0; i < n; ++i)
            v.push_back(out[i]->s_name);
        return v;
    };
    // Without attributes: the messages first.
    mclass *plain = class_new("at_plain", nullptr, nullptr, sizeof(object), nullptr, 0);
    class_addmethod(plain, (method)nullfn, "int", A_LONG, 0);
    class_addmethod(plain, (method)nullfn, "set", A_DEFLONG, A_DEFFLOAT, A_SYM, 0);
    class_addmethod(plain, (method)nullfn, "bang", 0);
    class_addmethod(plain, (method)nullfn, "hidden", A_CANT, 0);
    class_register(gensym("nobox"), plain);
    void *p = object_alloc(plain);
    // The messages come out in name order and not in the order added, with their argument types
    // spelled out. "hidden" is left out because it is A_CANT, and flags of 3 put an empty line in
    // front that flags of 1 do not.
    EXPECT_EQ(lines(p, 3), (std::vector<std::string>{"", "Messages:", "    bang ", "    int [int]",
                                                     "    set [int [0], float [0.0], symbol]"}));
    EXPECT_EQ(lines(p, 1).front(), "Messages:");
    object_free(p);

    thing *x = make_thing({S("@long"), L(5), S("@arr"), L(1), L(2)});
    std::vector<std::string> got = lines(x, 1);
    // Captures got by reference, so after each new assignment to it the same check looks at the
    // new lines.
    auto has = [&](const std::string &line) {
        return std::find(got.begin(), got.end(), line) != got.end();
    };
    EXPECT_EQ(got.front(), "Attributes:");
    EXPECT_TRUE(has("    arr [int array[4]] (val = 1 2 0 0)"));
    EXPECT_TRUE(has("    long [int] (val = 5)"));
    EXPECT_TRUE(has("    float64 [float] (val = 0.)"));
    EXPECT_TRUE(has("    sym [symbol] (val = )"));
    EXPECT_TRUE(has("    secret [int] (get)")) << "shown with flag 1 though the user cannot set it";
    EXPECT_TRUE(has("Messages:"));
    // The lines are in name order, and without flag 1 the unsettable one goes.
    auto arr = std::find(got.begin(), got.end(), "    arr [int array[4]] (val = 1 2 0 0)");
    auto lng = std::find(got.begin(), got.end(), "    long [int] (val = 5)");
    EXPECT_LT(arr, lng);
    got = lines(x, 0);
    EXPECT_FALSE(has("    secret [int] (get)"));

    // An invisible attribute is left out; an enumerated one names its entry.
    atom one = L(1);
    // The properties are added through x and not through the class, so this changes what the quick
    // reference shows for x.
    object_attr_addattr_atoms(x, "long", "invisible", gensym("long"), 0, 1, &one);
    atom style = S("enumindex");
    object_attr_addattr_atoms(x, "char", "style", gensym("symbol"), 0, 1, &style);
    atom vals[] = {S("off"), S("on"), S("auto")};
    object_attr_addattr_atoms(x, "char", "enumvals", gensym("atom"), 0, 3, vals);
    // The value is an index that starts at 0, so 2 picks the third entry of off, on, auto.
    object_attr_setlong(x, k("char"), 2);
    got = lines(x, 1);
    EXPECT_FALSE(has("    long [int] (val = 5)"));
    EXPECT_TRUE(has("    char [int] (val = 2 [auto])"));
    object_free(x);
}

namespace {

// A class that offers its attributes through its own hooks: "attr_get" finds
// an attribute it keeps aside, "attr_gettarget" says the value lives in
// another object, "attr_getnames" lists the one name.
struct hooked {
    // The instance has no field for the attribute's value; aside is the attribute it hands out and
    // holder the object whose field that attribute reads and writes.
    object ob;
    void *aside;
    thing *holder;
};

// Answers for "long" alone; null for other names means that the object has no such attribute.
void *hooked_attr_get(hooked *x, symbol *name)
{
    return name == gensym("long") ? x->aside : nullptr;
}
void *hooked_gettarget(hooked *x, symbol *) { return x->holder; }
// Allocates the array with sysmem_newptr because the caller releases it with sysmem_freeptr, as it
// does with a list made by the kernel.
t_max_err hooked_getnames(hooked *, t_atom_long *count, symbol ***names)
{
    *names = static_cast<symbol **>(sysmem_newptr(sizeof(symbol *)));
    (*names)[0] = gensym("long");
    *count = 1;
    return 0;
}

} // namespace

TEST_F(AttrTest, AClassMayAnswerForItsAttributesThroughItsOwnHooks)
{
    mclass *c = class_new("at_hooked", nullptr, nullptr, sizeof(hooked), nullptr, 0);
    class_addmethod(c, (method)hooked_attr_get, "attr_get", A_CANT, 0);
    class_addmethod(c, (method)hooked_gettarget, "attr_gettarget", A_CANT, 0);
    class_addmethod(c, (method)hooked_getnames, "attr_getnames", A_CANT, 0);
    class_register(gensym("nobox"), c);
    auto *x = static_cast<hooked *>(object_alloc(c));
    x->holder = make_thing();
    // Borrowed from the class of thing, where it stands for an offset inside a thing. Applied to x
    // itself it would reach the wrong memory, so the target hook has to name the holder.
    x->aside = class_attr_get(thing_class(), k("long"));

    EXPECT_EQ(object_attr_get(x, k("long")), x->aside);
    EXPECT_EQ(object_attr_get(x, k("other")), nullptr);
    EXPECT_EQ(object_attr_gettarget(x, k("long")), x->holder);
    atom v = L(33);
    EXPECT_EQ(object_attr_setvalueof(x, k("long"), 1, &v), 0);
    EXPECT_EQ(x->holder->l, 33) << "written into the object the hook named";
    EXPECT_EQ(value_of(x, "long"), "33");
    t_atom_long n = 0;
    symbol **names = nullptr;
    EXPECT_EQ(object_attr_getnames(x, &n, &names), 0);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(names[0], k("long"));
    sysmem_freeptr(names);
    // The accessor of a selector is found among class and instance attributes.
    void *attr = nullptr;
    // Starts at -1, a value the call does not give, so the 1 below and the 0 after the failed
    // search are both known to have been written.
    t_atom_long isget = -1;
    EXPECT_NE(object_attr_method(x->holder, k("getlong"), &attr, &isget), nullptr);
    EXPECT_EQ(isget, 1);
    EXPECT_EQ(attr, class_attr_get(thing_class(), k("long")));
    // A failed search also clears its outputs: attr, still set from the search before, becomes
    // null.
    EXPECT_EQ(class_attr_method(thing_class(), k("nosuch"), &attr, &isget), nullptr);
    EXPECT_EQ(attr, nullptr);
    EXPECT_EQ(isget, 0);
    // The class has no free method, so freeing x would leave the holder behind.
    object_free(x->holder);
    object_free(x);
}

// Every sticky property reaches each method added while it stands, however
// many the table holds (a few are read on the stack, more into an array).
TEST_F(AttrTest, StickyPropertiesReachEveryMethodAddedMeanwhile)
{
    // The counts run from one to twenty, so that both ways of reading the table are used. The
    // class name contains the count, which gives each round a class of its own.
    for (int count : {1, 7, 8, 9, 20}) {
        SCOPED_TRACE(count);
        std::string name = "at_sticky_" + std::to_string(count);
        mclass *c = class_new(name.c_str(), nullptr, nullptr, sizeof(object), nullptr, 0);
        ASSERT_NE(c, nullptr);
        symbol *table = k("sticky_method");
        for (int i = 0; i < count; ++i) {
            std::string key = "mark" + std::to_string(i);
            std::string text = std::to_string(100 + i);
            // Each property gets its own value, so a mix-up would show: for i = 3 the name is
            // "mark3" and the text "103" is parsed into the long 103.
            ASSERT_EQ(class_sticky(c, table, k(key.c_str()),
                                   attribute_new_parse(key.c_str(), k("long"), 0, text.c_str())),
                      0);
        }
        // The function is just something to register; the test looks at the method object made for
        // it and does not call it. Added while the table is full, it takes on the properties.
        class_addmethod(c, reinterpret_cast<method>(object_free), "marked", A_CANT, 0);
        // A null key clears the whole table, so the method added next gets none of the marks.
        class_sticky_clear(c, table, nullptr);
        class_addmethod(c, reinterpret_cast<method>(object_free), "plain", A_CANT, 0);

        void *marked = class_getmethod_object(c, k("marked"));
        ASSERT_NE(marked, nullptr);
        for (int i = 0; i < count; ++i) {
            std::string key = "mark" + std::to_string(i);
            ASSERT_NE(object_attr_get(marked, k(key.c_str())), nullptr) << key;
            // Each mark is read back from the method object as an attribute, with the value it was
            // given above.
            EXPECT_EQ(object_attr_getlong(marked, k(key.c_str())), 100 + i) << key;
        }
        void *plain = class_getmethod_object(c, k("plain"));
        ASSERT_NE(plain, nullptr);
        EXPECT_EQ(object_attr_get(plain, k("mark0")), nullptr);
        class_free(c);
    }
}
