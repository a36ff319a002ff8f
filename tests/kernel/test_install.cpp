// The older class install interface: a class defined by setup and one call per
// method, installed and made by name; refusals leave the install stack as they
// found it; inlet methods out of range; plug-in installs with their file's
// name as an alias; a reinstall through the same holder; built-in box classes
// found in the new-object receiver's list.
#include <string>
#include <vector>

#include "classes_fixture.h"
#include "kernel/objects/classes_hooks.h"
#include "kernel/objects/classes_internal.h"
#include "kernel/objects/install_internal.h"
#include "tyx/atoms.h"

using namespace classes_test;

namespace {

// Runs the older setup-style installation end to end and checks the class, its message list and
// the reported rows that come out of it. The handlers append text to one shared log, so a dispatch
// is checked by comparing strings. Setup functions take no useful argument and work through
// globals: a test fills in the class name and nulls the holder before it asks for an object. The
// remaining tests drive the steps by hand, and there c_setup comes first, then setup or c_new,
// then the method-adding calls, then c_install. Several tests also check that the install depth is
// back where it was.
class InstallTest : public tyxtest::KernelTest {};

// The object header stands first, so one pointer serves both as the generic object and as this
// struct. The setups pass sizeof(oldthing) as the instance size.
struct oldthing {
    object ob;
    t_atom_long n;
    double f, ft;
    std::vector<std::string> *calls;
};

std::vector<std::string> g_calls;
// Filled through its address during the install. thing_new makes its instances from it, so it has
// to be set before the constructor runs.
messlist *g_thing_class = nullptr;
std::string g_thing_name;

// Instances come from g_thing_class, whichever class names this function as its constructor. Tests
// with a holder of their own therefore call newobject(holder) instead.
void *thing_new(t_atom_long n)
{
    auto *x = static_cast<oldthing *>(newobject(g_thing_class));
    // A null from newobject is passed on to the caller and not written through.
    if (x)
        x->n = n;
    return x;
}
void thing_int(oldthing *x, t_atom_long n) { g_calls.push_back("int " + std::to_string(n)); }
void thing_float(oldthing *x, double f)
{
    // Scaled by ten to keep one decimal in an integer: 2.5 is logged as "float 25".
    g_calls.push_back("float " + std::to_string(int(f * 10)));
}
void thing_bang(oldthing *x) { g_calls.push_back("bang " + std::to_string(x->n)); }
void thing_in2(oldthing *x, t_atom_long n) { g_calls.push_back("in2 " + std::to_string(n)); }
// Truncated without scaling, so 2.5 is logged as "ft3 2".
void thing_ft3(oldthing *x, double f) { g_calls.push_back("ft3 " + std::to_string(int(f))); }
// Serves both as the list method and as the catch-all, so it logs the selector it was given to
// tell the two apart.
void thing_list(oldthing *x, symbol *s, t_atom_long argc, atom *)
{
    g_calls.push_back(std::string(s->s_name) + " " + std::to_string(argc));
}
// Declared with A_LONG and A_SYM, so the values arrive unpacked and not as an atom array.
void thing_pair(oldthing *x, t_atom_long a, symbol *b)
{
    g_calls.push_back("pair " + std::to_string(a) + " " + b->s_name);
}

// Reads g_thing_name when it runs, so a test has to set the name before it calls box_obj_new or
// obj_new.
void thing_setup(void *)
{
    class_setname(g_thing_name.c_str(), nullptr);
    // A_DEFLONG makes the integer optional, which lets the same constructor serve creation with no
    // argument and with 7. The type list ends with 0.
    setup(&g_thing_class, TYX_METHOD(thing_new), nullptr, sizeof(oldthing), nullptr, A_DEFLONG, 0);
    addint(TYX_METHOD(thing_int));
    addfloat(TYX_METHOD(thing_float));
    addbang(TYX_METHOD(thing_bang));
    // The inlet number becomes part of the selector: 2 here answers "in2", and 3 in the next call
    // answers "ft3".
    addinx(TYX_METHOD(thing_in2), 2);
    addftx(TYX_METHOD(thing_ft3), 3);
    addlist(TYX_METHOD(thing_list));
    addanything(TYX_METHOD(thing_list));
    addmess(TYX_METHOD(thing_pair), "pair", A_LONG, A_SYM, 0);
}

// The body does not matter here. Its address fills the menu argument that the other setups leave
// null, and that is what marks the class as an old user interface one.
void *menu_function(void *) { return nullptr; }

messlist *g_refused_class = nullptr;
void refused_setup(void *)
{
    class_setname("install_refused", nullptr);
    setup(&g_refused_class, TYX_METHOD(thing_new), nullptr, sizeof(oldthing),
          TYX_METHOD(menu_function), 0);
}

} // namespace

TEST_F(InstallTest, AnOldClassIsInstalledInBoxAndItsMethodsAreDispatched)
{
    // A fresh name keeps this class apart from the one ClassNoinletMarksTheClassAWordPointsAt
    // registers through the same setup function.
    g_thing_name = unique_name("oldthing");
    g_thing_class = nullptr;
    auto *first = static_cast<oldthing *>(box_obj_new(&g_thing_class, thing_setup));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(install_depth(), 0);
    mclass *c = class_getifloaded(gensym("box"), gensym(g_thing_name.c_str()));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(object_class(first), c);
    // Masking with both flags and comparing with both demands that the two are set together; a
    // plain truth test would pass with one.
    EXPECT_EQ(c->c_flags & (CLASS_FLAG_BOX | CLASS_FLAG_NOATTRIBUTES),
              CLASS_FLAG_BOX | CLASS_FLAG_NOATTRIBUTES);
    EXPECT_EQ(g_thing_class, c->c_messlist) << "the holder holds the list, its header the class";
    EXPECT_EQ(tyx::classes::header_mark(c->c_messlist), 0u);
    EXPECT_EQ(class_namespace(c), gensym("box"));
    EXPECT_NE(class_mess(c, gensym("sendbox")), nullptr) << "box classes get sendbox";
    freeobject(first);

    // Made by name with its argument, then sent every kind of message.
    atom seven = L(7);
    auto *x = static_cast<oldthing *>(
        object_new_typed(gensym("box"), gensym(g_thing_name.c_str()), 1, &seven));
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->n, 7);
    g_calls.clear();
    atom two[] = {L(3), S("word")};
    // 2.5 is exact in binary, so the scaled and truncated log values are exact too.
    atom f = F(2.5f);
    typedmess(x, gensym("bang"), 0, nullptr);
    // With a count of 1 the handler gets L(3) and the symbol after it in the array is left out.
    typedmess(x, gensym("int"), 1, two);
    typedmess(x, gensym("float"), 1, &f);
    typedmess(x, gensym("in2"), 1, two);
    typedmess(x, gensym("ft3"), 1, &f);
    typedmess(x, gensym("list"), 2, two);
    // No method is named "other", so this reaches the catch-all with its own selector.
    typedmess(x, gensym("other"), 2, two);
    typedmess(x, gensym("pair"), 2, two);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"bang 7", "int 3", "float 25", "in2 3", "ft3 2",
                                                 "list 2", "other 2", "pair 3 word"}));
    freeobject(x);
}

TEST_F(InstallTest, AnOldUserInterfaceClassIsRefusedEveryTimeAndTheStackIsLeftAsItWas)
{
    t_atom_long depth = install_depth();
    g_refused_class = nullptr;
    EXPECT_EQ(obj_new(&g_refused_class, refused_setup), nullptr);
    EXPECT_EQ(install_depth(), depth);
    EXPECT_EQ(g_refused_class, nullptr);
    // The holder is still null after the refusal, so the setup runs again and a second identical
    // row is reported.
    EXPECT_EQ(obj_new(&g_refused_class, refused_setup), nullptr) << "set up and refused again";
    std::vector<Row> said = rows();
    Row refusal{ERROR, "install_refused: old user interface objects not supported"};
    EXPECT_EQ(said, (std::vector<Row>{refusal, refusal}));
    EXPECT_EQ(class_getifloaded(gensym("box"), gensym("install_refused")), nullptr);
}

TEST_F(InstallTest, SetupWithoutAConstructorEntryIsAnInternalError)
{
    std::string name = unique_name("install_nonewmess");
    static messlist *holder = nullptr;
    c_setup(nullptr, gensym(name.c_str()), 0, nullptr);
    setup(&holder, TYX_METHOD(thing_new), nullptr, sizeof(oldthing), nullptr, 0);
    EXPECT_EQ(rows(), (std::vector<Row>{{BUG, "extern class install: no newmess defined"}}));
    c_install(nullptr); // nothing was set up: no holder, nothing made
    EXPECT_EQ(holder, nullptr);
    EXPECT_EQ(install_depth(), 0);
}

TEST_F(InstallTest, InletMethodsOutOfRangeAreReportedAndTakenAsTheFirst)
{
    // 12, 0 and -1 lie outside 1 to 9 and fall back to inlet 1, while 9 and 1 are the two ends of
    // the range and keep their number.
    struct {
        int16_t n;
        const char *selector;
    } cases[] = {{12, "in1"}, {0, "in1"}, {-1, "in1"}, {9, "in9"}, {1, "in1"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.n);
        static messlist *holder;
        holder = nullptr;
        messlist record{};
        // Each round registers another class, so each needs its own name.
        std::string name = unique_name("install_inlets");
        c_setup(&record, gensym(name.c_str()), 0, nullptr);
        setup(&holder, TYX_METHOD(thing_new), nullptr, sizeof(oldthing), nullptr, 0);
        addinx(TYX_METHOD(thing_in2), c.n);
        addftx(TYX_METHOD(thing_ft3), c.n);
        mclass *cls = c_install(nullptr);
        ASSERT_NE(cls, nullptr);
        // Skips the "in" of the selector to reuse its digit: "in9" gives "9", hence "ft9".
        std::string ft = std::string("ft") + (c.selector + 2);
        messlist *in = class_mess(cls, gensym(c.selector));
        ASSERT_NE(in, nullptr);
        EXPECT_EQ(in->m_type[0], A_LONG);
        ASSERT_NE(class_mess(cls, gensym(ft.c_str())), nullptr);
        EXPECT_EQ(class_mess(cls, gensym(ft.c_str()))->m_type[0], A_FLOAT);
        bool out_of_range = c.n < 1 || c.n > 9;
        Row report{ERROR, "inlet method out of range"};
        std::vector<Row> expected;
        // Two rows, one from addinx and one from addftx, since both were given the same bad
        // number.
        if (out_of_range)
            expected = {report, report};
        EXPECT_EQ(rows(), expected);
    }
}

TEST_F(InstallTest, InstallingTwiceThroughOneHolderKeepsTheClassAndReplacesItsList)
{
    std::string name = unique_name("install_twice");
    static messlist *holder;
    holder = nullptr;
    messlist first{}, second{};
    c_setup(&first, gensym(name.c_str()), 0, nullptr);
    setup(&holder, TYX_METHOD(thing_new), nullptr, sizeof(oldthing), nullptr, 0);
    addint(TYX_METHOD(thing_int));
    mclass *c = c_install(nullptr);
    ASSERT_NE(c, nullptr);
    // Made from the first list and kept across the reinstall, to show that older instances follow
    // the class to its new list.
    auto *before = static_cast<oldthing *>(newobject(holder));
    ASSERT_NE(before, nullptr);

    c_setup(&second, gensym(name.c_str()), 0, nullptr);
    setup(&holder, TYX_METHOD(thing_new), nullptr, sizeof(oldthing), nullptr, 0);
    addbang(TYX_METHOD(thing_bang));
    EXPECT_EQ(c_install(nullptr), c);
    EXPECT_EQ(tyx::classes::header_class(holder), c);
    EXPECT_EQ(c->c_messlist, holder);
    EXPECT_NE(class_mess(c, gensym("bang")), nullptr);
    // The second list replaces the first and is not merged with it, so a method added only the
    // first time is gone.
    EXPECT_EQ(class_mess(c, gensym("int")), nullptr);
    EXPECT_NE(class_mess(c, gensym("sendbox")), nullptr)
        << "the new list of a box class has it too";
    // The object made before still reaches its class.
    g_calls.clear();
    typedmess(before, gensym("bang"), 0, nullptr);
    // This object came from newobject and never went through thing_new, so the 0 is the value n
    // has in a new instance.
    EXPECT_EQ(g_calls, std::vector<std::string>{"bang 0"});
    freeobject(before);
}

// A built-in box class: its constructor is the entry of its name in the
// new-object receiver's list, from the receiver's fourth method on.
TEST_F(InstallTest, ABuiltinBoxFoundInTheNewObjectReceiverTakesItsConstructor)
{
    std::string name = unique_name("install_builtin");
    mclass *rc = class_new(unique_name("install_receiver").c_str(), nullptr, nullptr,
                           sizeof(object), nullptr, 0);
    // The receiver's list: "classname", two more, then the built-in's name.
    class_addmethod(rc, TYX_METHOD(thing_new), "m2", A_CANT, 0);
    class_addmethod(rc, TYX_METHOD(thing_new), "m3", A_CANT, 0);
    class_addmethod(rc, TYX_METHOD(thing_new), name.c_str(), A_DEFLONG, 0);
    ASSERT_EQ(class_register(gensym("nobox"), rc), 0);
    object *receiver = make_instance(rc);
    symbol *pound_n = gensym("#N");
    // The binding of #N is shared by the whole process, so the old one is kept to be put back.
    object *was = pound_n->s_thing;
    pound_n->s_thing = receiver;

    static messlist *holder;
    holder = nullptr;
    messlist record{};
    c_setup(&record, gensym(name.c_str()), 0, nullptr);
    c_new(name.c_str(), nullptr, sizeof(oldthing), 0, 0);
    mclass *c = c_install(&holder);
    // Restored after c_install, which needs the receiver bound, but before the first assertion
    // that can leave the test early.
    pound_n->s_thing = was;
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->c_flags & CLASS_FLAG_BOX);
    // Pointer equality: the class refers to the receiver's own entry, not to a copy of it.
    EXPECT_EQ(c->c_newmess, class_mess(rc, gensym(name.c_str())));
    EXPECT_EQ(class_getifloaded(gensym("box"), gensym(name.c_str())), c);
    freeobject(receiver);
}

TEST_F(InstallTest, CNewMakesAClassOfNoBoxWithTheHeaderAndInletFlagsGiven)
{
    std::string name = unique_name("install_cnew");
    static messlist *holder;
    holder = nullptr;
    c_setup(nullptr, gensym(name.c_str()), 0, nullptr);
    // The last two arguments are expected back in c_tiny and c_noinlet. The instance size is built
    // on the short header to match.
    c_new(name.c_str(), nullptr, sizeof(short_object) + 8, 1, 1);
    mclass *c = c_install(&holder);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(class_getifloaded(gensym("nobox"), gensym(name.c_str())), c);
    EXPECT_EQ(c->c_tiny, 1);
    EXPECT_EQ(c->c_noinlet, 1);
    EXPECT_FALSE(c->c_flags & CLASS_FLAG_BOX);
    void *x = newobject(holder);
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(object_class(x), c);
    freeobject(x);
}

TEST_F(InstallTest, ClassNoinletMarksTheClassAWordPointsAt)
{
    g_thing_name = unique_name("oldthing");
    g_thing_class = nullptr;
    void *x = obj_new(&g_thing_class, thing_setup);
    ASSERT_NE(x, nullptr);
    mclass *c = object_class(x);
    EXPECT_EQ(c->c_noinlet, 0);
    // The holder points at a message list, so the class has to be reached through that list before
    // it can be marked.
    class_noinlet(g_thing_class);
    EXPECT_EQ(c->c_noinlet, 1);
    class_noinlet(nullptr); // nothing to mark
    freeobject(x);
}
