// Attributes of attributes, disabled and invisible marks, freezing, commands,
// arguments of the containing patcher, and the kernel's own test class.
#include "kernel/attr_fixture.h"

#include "kernel/dictionaries/dictionary_internal.h"
#include "kernel/objects/registry_internal.h"
#include "support/perstart.h"
#include "tyx/dictionary.h"
#include "tyx/registry.h"

using namespace attrtest;

namespace {

// Returns the message names received since the last call and empties the shared log, so each call
// covers only its own stretch of a test. Calling it and dropping the result is how a test starts a
// fresh stretch.
std::vector<std::string> notice_msgs()
{
    std::vector<std::string> out;
    for (const auto &n : notices())
        out.push_back(n.msg);
    notices().clear();
    return out;
}

} // namespace

TEST_F(AttrTest, AttributesMadeWithAFirstValue)
{
    // Made with no atoms. The "symbol" type still answers get with one atom, the empty symbol,
    // while the "long" type further down answers with none.
    void *empty_sym = attribute_new_atoms("s", gensym("symbol"), 0, 0, nullptr);
    EXPECT_EQ(value_of(empty_sym, "s"), "(none)") << "an attribute is not its own attribute";
    t_atom_long n = 0;
    // Count and pointer start at 0 and null so that the getter allocates the atoms. The caller
    // then owns them and gives them back with sysmem_freeptr.
    atom *av = nullptr;
    object_method(empty_sym, gensym("get"), nullptr, &n, &av);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(av[0].a_w.w_sym, gensym(""));
    sysmem_freeptr(av);
    object_free(empty_sym);

    void *empty_long = attribute_new_atoms("l", gensym("long"), 0, 0, nullptr);
    n = 0;
    av = nullptr;
    object_method(empty_long, gensym("get"), nullptr, &n, &av);
    EXPECT_EQ(n, 0);
    object_free(empty_long);

    thing *x = make_thing();
    EXPECT_EQ(object_addattr_parse(x, "parsed", gensym("long"), 0, "1 2 3"), 0);
    EXPECT_EQ(value_of(x, "parsed"), "1 2 3");
    // The format has one letter for each value that follows: l takes the 4 and s takes the symbol
    // w.
    EXPECT_EQ(object_addattr_format(x, "formatted", gensym("atom"), 0, "ls", 4, gensym("w")), 0);
    EXPECT_EQ(value_of(x, "formatted"), "4 w");
    EXPECT_EQ(object_attr_setparse(x, k("parsed"), "9"), 0);
    EXPECT_EQ(value_of(x, "parsed"), "9");
    // Puts three values back after the single 9, so that the copy on the next line has a list to
    // read from.
    EXPECT_EQ(object_attr_setformat(x, k("parsed"), "lll", 1, 2, 3), 0);
    // Copies the value of "parsed" into "long" on the same object. The list is 1 2 3 and the field
    // holds one number, so x->l ends as 1.
    EXPECT_EQ(object_attr_setattrval(x, k("long"), k("parsed"), x), 0);
    EXPECT_EQ(x->l, 1);
    // A null object gives -2, which is distinct from the -1 that an unknown attribute name gives
    // elsewhere in these tests.
    EXPECT_EQ(object_addattr_parse(nullptr, "n", gensym("long"), 0, "1"), -2);
    object_free(x);
}

TEST_F(AttrTest, MarksGoOnALocalCopyOnly)
{
    thing *x = make_thing();
    thing *y = make_thing();
    listener *client = new_listener();
    object_attach_byptr_register(client, x, gensym("nobox"));
    // The class's attribute as x sees it before any mark is set. The pointer comparisons below
    // need it taken now, because the first mark replaces it for x.
    void *shared = object_attr_get(x, k("long"));

    EXPECT_EQ(object_attr_setdisabled(x, k("long"), 1), 0);
    EXPECT_EQ(notice_msgs(), std::vector<std::string>{"attr_setdisabled"});
    EXPECT_NE(object_attr_get(x, k("long")), shared) << "x has its own copy now";
    EXPECT_EQ(object_attr_attr_getlong(x, k("long"), k("disabled")), 1);
    EXPECT_EQ(object_attr_get(y, k("long")), shared);
    EXPECT_EQ(object_attr_attr_get(y, k("long"), k("disabled")), nullptr);
    EXPECT_EQ(class_attr_attr_get(thing_class(), k("long"), k("disabled")), nullptr);

    EXPECT_EQ(object_attr_setdisabled(x, k("long"), 0), 0);
    EXPECT_EQ(object_attr_attr_getlong(x, k("long"), k("disabled")), 0);
    EXPECT_EQ(object_attr_setinvisible(x, k("sym"), 1), 0);
    EXPECT_EQ(object_attr_attr_getlong(x, k("sym"), k("invisible")), 1);
    EXPECT_EQ(object_attr_attr_get(y, k("sym"), k("invisible")), nullptr);
    // Clearing a mark is told to clients just as setting it is: the first entry comes from the
    // call that passed 0.
    EXPECT_EQ(notice_msgs(), (std::vector<std::string>{"attr_setdisabled", "attr_setinvisible"}));
    EXPECT_EQ(object_attr_setdisabled(x, k("nosuch"), 1), -1);

    // A mark the class's attribute carries is overridden for this object only.
    atom on = L(1);
    // This mark sits on the attribute that all instances share, so x and y would both read 1. The
    // call on x then gives x a copy that reads 0, and y still reads 1.
    ASSERT_EQ(
        class_attr_addattr_atoms(thing_class(), "float32", "disabled", gensym("char"), 0, 1, &on),
        0);
    EXPECT_EQ(object_attr_setdisabled(x, k("float32"), 0), 0);
    EXPECT_EQ(object_attr_attr_getlong(x, k("float32"), k("disabled")), 0);
    EXPECT_EQ(object_attr_attr_getlong(y, k("float32"), k("disabled")), 1);
    // With nowhere to put the count and the atoms the call fails, even though the mark exists.
    EXPECT_EQ(
        class_attr_attr_getvalueof(thing_class(), k("float32"), k("disabled"), nullptr, nullptr),
        -1);
    // The mark belongs to the class, so freeing x and y would not undo it. It is set back to 0
    // here.
    atom off = L(0);
    class_attr_attr_setvalueof(thing_class(), k("float32"), k("disabled"), 1, &off);
    // Detached while both objects still exist. The client must not be freed while x could still
    // send it messages.
    object_detach_byptr(client, x);
    object_free(client);
    object_free(y);
    object_free(x);
}

TEST_F(AttrTest, EnforcingALocalCopy)
{
    thing *x = make_thing();
    EXPECT_EQ(object_attr_enforcelocal(x, k("long")), 0);
    void *local = object_attr_get(x, k("long"));
    // A second call succeeds without making another copy. A pointer held from the first call
    // therefore stays good.
    EXPECT_EQ(object_attr_enforcelocal(x, k("long")), 0);
    EXPECT_EQ(object_attr_get(x, k("long")), local) << "already local: kept";
    EXPECT_EQ(object_attr_enforcelocal(x, k("nosuch")), -1);
    // Only the unknown name leaves a row on the console; the two successful calls above are
    // silent.
    EXPECT_EQ(rows(),
              (std::vector<Row>{
                  {ERROR, "object_attr_enforcelocal: could not enforce nosuch in at_thing"}}));
    // The local copy still reaches the object's field.
    object_attr_setlong(x, k("long"), 3);
    EXPECT_EQ(x->l, 3);
    EXPECT_EQ(class_attr_addattr(thing_class(), k("nosuch"), nullptr), -1);
    EXPECT_EQ(object_attr_addattr(x, k("nosuch"), nullptr), -1);
    // Whatever the two refused adds put on the console is dropped here, not compared.
    console_takerows();
    object_free(x);
}

TEST_F(AttrTest, Freezing)
{
    thing *x = make_thing({S("@long"), L(5)});
    thing *y = make_thing();
    listener *client = new_listener();
    object_attach_byptr_register(client, x, gensym("nobox"));

    // Never frozen: unfreezing fails and tells nobody.
    EXPECT_EQ(object_attr_freeze(x, k("long"), 0), -1);
    EXPECT_TRUE(notice_msgs().empty());
    t_atom_long n = 0;
    atom *av = nullptr;
    // The argument after the name chooses the source. With 1 only a frozen value will do, so the
    // call fails; with 0 the live value is returned, here the 5 given at creation.
    EXPECT_EQ(object_attr_getvalueof_frozen(x, k("long"), 1, &n, &av), -1);
    EXPECT_EQ(object_attr_getvalueof_frozen(x, k("long"), 0, &n, &av), 0);
    EXPECT_EQ(atoms_text(n, av), "5");
    sysmem_freeptr(av);
    EXPECT_EQ(object_attr_copyfrozenvalue(x, k("long")), -1);

    EXPECT_EQ(object_attr_freeze(x, k("long"), 1), 0);
    EXPECT_EQ(notice_msgs(), std::vector<std::string>{"attr_freeze"});
    // The first freeze kept 5. The value moves to 6, the second freeze replaces 5 with 6, and the
    // value moves on to 7. Live is now 7 and frozen is 6, so the read below can tell them apart.
    object_attr_setlong(x, k("long"), 6);
    EXPECT_EQ(object_attr_freeze(x, k("long"), 1), 0); // again: the latest value
    object_attr_setlong(x, k("long"), 7);
    // av still holds the pointer freed above, so both are cleared before the getter is asked to
    // allocate again.
    n = 0;
    av = nullptr;
    EXPECT_EQ(object_attr_getvalueof_frozen(x, k("long"), 1, &n, &av), 0);
    EXPECT_EQ(atoms_text(n, av), "6");
    sysmem_freeptr(av);
    // Drops the notices from the two sets and the second freeze, so that the next comparison sees
    // only what the copy causes.
    notice_msgs();

    // Writes the frozen 6 over the live 7. It counts as an ordinary change: the field is updated
    // and clients hear attr_modified.
    EXPECT_EQ(object_attr_copyfrozenvalue(x, k("long")), 0);
    EXPECT_EQ(x->l, 6);
    EXPECT_EQ(notice_msgs(), std::vector<std::string>{"attr_modified"});
    EXPECT_EQ(object_attr_attr_get(y, k("long"), k("frozen")), nullptr) << "x's alone";

    // As a dictionary keeps it: the frozen value.
    dictionary *d = dictionary_new();
    // Changing the live value leaves the frozen one alone, so the dictionary gets 6 under "frozen"
    // and 8 under "now".
    object_attr_setlong(x, k("long"), 8);
    dictionary_appendattribute_frozen(d, k("frozen"), k("long"), 1, x);
    dictionary_appendattribute(d, k("now"), k("long"), x);
    t_atom_long v = 0;
    dictionary_getlong(d, k("frozen"), &v);
    EXPECT_EQ(v, 6);
    dictionary_getlong(d, k("now"), &v);
    EXPECT_EQ(v, 8);
    object_free(d);

    // Unfreezing succeeds this time because there is a frozen value to drop. Asking for the frozen
    // value alone then fails again, as it did at the start.
    EXPECT_EQ(object_attr_freeze(x, k("long"), 0), 0);
    EXPECT_EQ(object_attr_getvalueof_frozen(x, k("long"), 1, &n, &av), -1);
    EXPECT_EQ(object_attr_freeze(x, k("nosuch"), 1), -1);
    object_detach_byptr(client, x);
    object_free(client);
    object_free(y);
    object_free(x);
}

namespace {

// One entry for each handled command, in call order: the name, a space, then the arguments, as in
// "paste 1".
std::vector<std::string> g_commands;

// Returns 5 but stores 1 in rv, so a test can tell the handler's own return value from its result
// atom. rv may be null.
t_max_err cmd_handler(void *, symbol *s, t_atom_long argc, atom *argv, atom *rv)
{
    g_commands.push_back(std::string(s->s_name) + " " + atoms_text(argc, argv));
    if (rv)
        atom_setlong(rv, 1);
    return 5;
}

t_atom_long cmd_enabler(void *, symbol *s) { return s == gensym("copy") ? 1 : 0; }

} // namespace

TEST_F(AttrTest, CommandsOfAClass)
{
    mclass *c = class_new("at_commands", nullptr, nullptr, sizeof(object), nullptr, 0);
    // "copy" gets a handler and an enabler, "paste" only a handler, and "cut" is not added, which
    // gives the lookups below three different cases.
    EXPECT_EQ(class_addcommand(c, (method)cmd_handler, (method)cmd_enabler, nullptr, "copy"), 0);
    EXPECT_EQ(class_addcommand(c, (method)cmd_handler, nullptr, nullptr, "paste"), 0);
    class_register(gensym("nobox"), c);
    void *x = object_alloc(c);

    method m = nullptr;
    EXPECT_EQ(object_getcommand(x, k("copy"), &m), 0);
    EXPECT_EQ(m, (method)cmd_handler);
    EXPECT_EQ(object_getenabler(x, k("paste"), &m), -1);
    EXPECT_EQ(object_getcommand(x, k("cut"), &m), -1);
    EXPECT_EQ(object_commandenabled(x, k("copy")), 1);
    EXPECT_EQ(object_commandenabled(x, k("paste")), 0) << "no enabler";
    atom one = L(1);
    atom rv;
    EXPECT_EQ(object_handlecommand(x, k("paste"), 1, &one, &rv), 5);
    // An unknown command answers 0 here, not -1, and the handler does not run: the log checked
    // below has no entry for it.
    EXPECT_EQ(object_handlecommand(x, k("cut"), 1, &one, &rv), 0);
    // The command is a method too.
    EXPECT_EQ(object_method_typed(x, k("copy"), 1, &one, &rv), 5);
    EXPECT_EQ(rv.a_w.w_long, 1);
    EXPECT_EQ(g_commands, (std::vector<std::string>{"paste 1", "copy 1"}));

    // Without tables at all.
    void *plain = object_alloc(thing_class());
    EXPECT_EQ(object_getcommand(plain, k("copy"), &m), -1);
    EXPECT_EQ(object_commandenabled(plain, k("copy")), 0);
    object_free(plain);
    object_free(x);
}

namespace {

// The smallest object that can carry attributes of its own: the header followed by an obex
// pointer.
struct patcher {
    object ob;
    void *obex;
};

// The class is built in the callback given to PerStart, so registering at_patcher is not repeated
// by each call to this function.
mclass *patcher_class()
{
    static tyxtest::PerStart<mclass *> made;
    mclass *c = made.get([] {
        mclass *m = class_new("at_patcher", nullptr, nullptr, sizeof(patcher), nullptr, 0);
        // Tells the kernel where the obex pointer lies in the struct. Attributes added to a single
        // instance, such as "arguments" below, are kept through it.
        class_obexoffset_set(m, offsetof(patcher, obex));
        class_register(gensym("nobox"), m);
        return m;
    });
    return c;
}

} // namespace

TEST_F(AttrTest, ArgumentsOfTheContainingPatcher)
{
    thing *x = make_thing();
    atom list[] = {S("#1"), S("#2-x"), S("#3"), L(4)};
    EXPECT_EQ(object_replaceargs(x, 4, list, '#', 0), -1);
    EXPECT_EQ(atoms_text(4, list), "#1 #2-x #3 4") << "outside any patcher nothing changes";

    auto *p = static_cast<patcher *>(object_alloc(patcher_class()));
    // Arguments are counted from 0, so "zero" is number 0. #1 becomes 10, #2-x becomes b-x with
    // its tail kept, #3 is past the end and becomes 0, and the plain 4 is left alone.
    atom args[] = {S("zero"), L(10), S("b")};
    object_addattr_atoms(p, "arguments", gensym("atom"), 0, 3, args);
    // The entry under #P is how object_replaceargs gets from x to its patcher; before it was
    // stored the same call returned -1.
    object_obex_store(x, gensym("#P"), p);
    EXPECT_EQ(object_replaceargs(x, 4, list, '#', 0), 0);
    EXPECT_EQ(atoms_text(4, list), "10 b-x 0 4");
    // With a last argument of 1, a placeholder that has no matching argument keeps its text where
    // the call above wrote 0.
    atom kept[] = {S("#3")};
    object_replaceargs(x, 1, kept, '#', 1);
    EXPECT_EQ(atoms_text(1, kept), "#3");
    object_free(x);
    object_free(p);
}

TEST_F(AttrTest, TheObexTester)
{
    // The atoms before the first @ word are plain arguments; from there on each @ word names an
    // attribute and the atoms after it are its values.
    atom args[] = {S("name"), S("@attrint"), L(7), S("@attrintarray"), L(1), L(2)};
    void *x = object_new_typed(gensym("nobox"), gensym("obex_tester"), 6, args);
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(value_of(x, "attrsym"), "name") << "its first argument, through stdargs";
    EXPECT_EQ(value_of(x, "attrint"), "7");
    // Two values were given for four slots, and the remaining slots read 0.
    EXPECT_EQ(value_of(x, "attrintarray"), "1 2 0 0");
    EXPECT_EQ(value_of(x, "attratomarray"), "<unknown> <unknown> <unknown> <unknown>");
    // object_attr_get returns the attribute as an object, so its label and category are read in
    // the same way as a value of x.
    EXPECT_EQ(value_of(object_attr_get(x, k("attrint")), "label"), "Int");
    EXPECT_EQ(value_of(object_attr_get(x, k("attrfloat")), "category"), "Tester");

    // The atom holds 300, which does not fit in a char. The low eight bits are kept: 300 - 256 =
    // 44.
    atom three = L(300);
    typedmess(x, k("attrchar"), 1, &three);
    EXPECT_EQ(object_attr_getlong(x, k("attrchar")), 44);
    typedmess(x, k("bang"), 0, nullptr);
    typedmess(x, k("int"), 0, nullptr);
    typedmess(x, k("float"), 1, &three);
    typedmess(x, k("myhiddenmess"), 1, &three);
    typedmess(x, k("whatever"), 0, nullptr);
    // For the last two rows the number is the count of arguments, 1 and 0, and not the 300 that
    // was sent.
    EXPECT_EQ(rows(), (std::vector<Row>{{POST, "obex tester bang"},
                                        {POST, "obex tester int 0"},
                                        {POST, "obex tester float 300.00"},
                                        {POST, "obex tester myhiddenmess 1"},
                                        {POST, "obex tester whatever 0"}}));
    atom rv;
    atom four = L(4);
    // The return value is a status and the answer comes back in rv. Without an argument the status
    // is -1.
    EXPECT_EQ(object_method_typed(x, k("gimmeback"), 1, &four, &rv), 0);
    EXPECT_EQ(rv.a_w.w_long, 16);
    EXPECT_EQ(object_method_typed(x, k("gimmeback"), 0, nullptr, &rv), -1);
    console_takerows();
    object_free(x);

    // Made from a dictionary only.
    EXPECT_EQ(object_new(gensym("nobox"), gensym("obex_tester")), nullptr);
}

TEST_F(AttrTest, ARegistrationKeepsItsCountAsAnAttribute)
{
    thing *x = make_thing();
    // A unique name keeps this registration from meeting one made elsewhere, which would upset the
    // count.
    symbol *name = symbol_unique();
    ASSERT_EQ(object_register(gensym("nobox"), name, x), x);
    object_register(gensym("nobox"), name, x);
    reg_object *r = registry_record(gensym("nobox"), name);
    ASSERT_NE(r, nullptr);
    // Registering the same object twice under one name keeps a single record and raises its count
    // to 2.
    EXPECT_EQ(object_attr_getlong(r, k("refcount")), 2);
    EXPECT_EQ(object_attr_usercanget(r, k("refcount")), 0);
    EXPECT_EQ(object_attr_usercanset(r, k("refcount")), 0);
    // Two frees match the count of 2: the first gives back one registration, and x must still
    // exist for the second.
    object_free(x);
    object_free(x);
}

namespace {

std::vector<std::string> g_typed;

// The second parameter is a double although the method object declares A_FLOAT. std::to_string
// prints six decimals, so 0.5 is logged as "0.500000".
void typed_target(void *, t_atom_long n, double f)
{
    g_typed.push_back(std::to_string(n) + " " + std::to_string(f));
}

} // namespace

TEST_F(AttrTest, ASetterThatCallsAMethodObject)
{
    thing *x = make_thing();
    void *attr = attribute_new("pair", gensym("atom"), 0, nullptr, (method)attr_typedfun_set);
    object_addattr(x, attr);
    atom two[] = {L(3), F(0.5f)};
    // The failure is reported on the console only; the set itself still returns 0.
    EXPECT_EQ(object_attr_setvalueof(x, k("pair"), 2, two), 0);
    EXPECT_EQ(rows(), (std::vector<Row>{{ERROR, "attr_typedfun_set: no method object"}}));

    // The list of argument types ends with 0.
    void *mob = method_object_new((method)typed_target, "pairs", A_LONG, A_FLOAT, 0);
    atom m = O(mob);
    // The method object goes on the attribute, not on x, because the setter looks for "typedfun"
    // on the attribute it is setting.
    object_addattr(attr, attribute_new_atoms("typedfun", gensym("object"), 0, 1, &m));
    EXPECT_EQ(object_attr_setvalueof(x, k("pair"), 2, two), 0);
    EXPECT_EQ(g_typed, std::vector<std::string>{"3 0.500000"});
    EXPECT_EQ(attr_typedfun_set(x, nullptr, 0, nullptr), -2);
    // x goes first, with the attribute that refers to mob. The method object stays the test's own
    // to free.
    object_free(x);
    object_free(mob);
}
