// Typed dispatch: lookup with its fallbacks, conversion of atoms to declared
// argument types, the calls through typed thunks, gimme and gimmeback, the
// new-object receiver, raw calls by name and the small function lookups.
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "classes_fixture.h"
#include "kernel/messages/dispatch_internal.h"
#include "tyx/post.h"

using namespace classes_test;

namespace {

// The header must be the first member: fixture code casts between tester and object pointers, and
// the "%p" texts compare the two addresses.
struct tester {
    object ob;
    t_atom_long value;
};

// What the last method call received, as text; "" when nothing was called.
std::string g_call;

// The attribute lets the compiler check the arguments against the format, which is parameter 1,
// with the values starting at parameter 2.
void record(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
// Each call replaces g_call instead of adding to it. Text beyond the 511 characters that fit in
// the buffer is cut off by vsnprintf.
void record(const char *fmt, ...)
{
    char buf[512];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    g_call = buf;
}

void *m_l(tester *, t_atom_long a)
{
    record("l %d", a);
    return nullptr;
}
// Declared to the class as A_LONG like m_l, but reads a whole machine word. If -5 arrived with
// only its low 32 bits set, a 64-bit build would print 4294967295 - 4 = 4294967291 here.
void *m_p(tester *, intptr_t a)
{
    record("p %" PRIdPTR, a);
    return nullptr;
}
void *m_f(tester *, double a)
{
    record("f %g", a);
    return nullptr;
}
void *m_s(tester *, symbol *a)
{
    record("s %s", a->s_name);
    return nullptr;
}
void *m_o(tester *, object *a)
{
    record("o %p", static_cast<void *>(a));
    return nullptr;
}
void *m_lf(tester *, t_atom_long a, double b)
{
    record("lf %d %g", a, b);
    return nullptr;
}
void *m_def(tester *, t_atom_long a, double b, symbol *c)
{
    record("def %d %g '%s'", a, b, c->s_name);
    return nullptr;
}
// The conversion table expects this method never to be entered: a double counts as two words, so
// seven take 14 and exceed the 13 that fit.
void *m_7f(tester *, double a, double b, double c, double d, double e, double f, double g)
{
    record("7f %g %g %g %g %g %g %g", a, b, c, d, e, f, g);
    return nullptr;
}
// The largest list of its kind that passes: six doubles at two words each and one long make 12 + 1
// = 13 words.
void *m_6fl(tester *, double a, double b, double c, double d, double e, double f, t_atom_long g)
{
    record("6fl %g %g %g %g %g %g %d", a, b, c, d, e, f, g);
    return nullptr;
}
// With the receiver this makes eight integer arguments, more than x86-64 System V passes in
// registers. The last one is read as a full word, so a negative value also checks sign extension
// on the stack.
void *m_7l(tester *, t_atom_long a, t_atom_long b, t_atom_long c, t_atom_long d, t_atom_long e,
           t_atom_long f, intptr_t g)
{
    record("7l %d %d %d %d %d %d %" PRIdPTR, a, b, c, d, e, f, g);
    return nullptr;
}
// Alternates integer-class and floating arguments, which many calling conventions place in
// separate registers. A thunk that confused the two sequences would print values in the wrong
// positions.
void *m_mix(tester *, double a, t_atom_long b, symbol *c, double d, t_atom_long e, object *f,
            double g)
{
    record("mix %g %d %s %g %d %s %g", a, b, c->s_name, d, e, f ? "obj" : "null", g);
    return nullptr;
}
// Records the count and the type of the first atom, or -1 for an empty list, where argv may be
// null and must not be read. The count is also returned, so that a test can show that the typed
// call ignores it.
void *m_gimme(tester *, symbol *s, t_atom_long argc, atom *argv)
{
    record("gimme %s %d %d", s->s_name, argc, argc ? argv[0].a_type : -1);
    return reinterpret_cast<void *>(static_cast<intptr_t>(argc));
}
// Gives the square both in the result atom and as the return value, so one call shows that both
// ways back work: 6 gives 36 twice. An empty list fails before rv is touched.
t_max_err m_gimmeback(tester *, symbol *, t_atom_long argc, atom *argv, atom *rv)
{
    if (argc < 1)
        return -1;
    t_atom_long v = argv[0].a_w.w_long;
    rv->a_type = A_LONG;
    rv->a_w.w_long = v * v;
    return v * v;
}
// Returns the sum as well as recording it, because raw calls hand back the method's own result: 2
// and 3 give 5.
void *m_cant(tester *x, t_atom_long a, t_atom_long b)
{
    record("cant %d %d", a, b);
    return reinterpret_cast<void *>(static_cast<intptr_t>(a + b));
}
void *m_anything(tester *, symbol *s, t_atom_long argc, atom *)
{
    record("anything %s %d", s->s_name, argc);
    return nullptr;
}

// A fresh class of tester instances under a name no other test uses.
mclass *tester_class(const std::string &stem, method freefun = nullptr)
{
    return class_new(unique_name(stem).c_str(), nullptr, freefun, sizeof(tester), nullptr, 0);
}

struct DispatchTest : ::testing::Test {
    mclass *c = nullptr;
    tester *x = nullptr;
    std::string cname;

    // Every test gets its own class and one instance. Methods are added before class_register, and
    // each list of argument types ends with a 0.
    void SetUp() override
    {
        tyx_test_start();
        cname = unique_name("tester");
        c = class_new(cname.c_str(), nullptr, nullptr, sizeof(tester), nullptr, 0);
        class_addmethod(c, TYX_METHOD(m_l), "l", A_LONG, 0);
        class_addmethod(c, TYX_METHOD(m_p), "p", A_LONG, 0);
        class_addmethod(c, TYX_METHOD(m_f), "f", A_FLOAT, 0);
        class_addmethod(c, TYX_METHOD(m_s), "s", A_SYM, 0);
        class_addmethod(c, TYX_METHOD(m_o), "o", A_OBJ, 0);
        class_addmethod(c, TYX_METHOD(m_lf), "lf", A_LONG, A_FLOAT, 0);
        // All three types are optional, so the message may stop anywhere. Missing values arrive as
        // 0, 0 and an empty symbol.
        class_addmethod(c, TYX_METHOD(m_def), "def", A_DEFLONG, A_DEFFLOAT, A_DEFSYM, 0);
        class_addmethod(c, TYX_METHOD(m_7f), "7f", A_FLOAT, A_FLOAT, A_FLOAT, A_FLOAT, A_FLOAT,
                        A_FLOAT, A_FLOAT, 0);
        class_addmethod(c, TYX_METHOD(m_6fl), "6fl", A_FLOAT, A_FLOAT, A_FLOAT, A_FLOAT, A_FLOAT,
                        A_FLOAT, A_LONG, 0);
        class_addmethod(c, TYX_METHOD(m_7l), "7l", A_LONG, A_LONG, A_LONG, A_LONG, A_LONG, A_LONG,
                        A_LONG, 0);
        class_addmethod(c, TYX_METHOD(m_mix), "mix", A_FLOAT, A_LONG, A_SYM, A_FLOAT, A_LONG, A_OBJ,
                        A_DEFFLOAT, 0);
        class_addmethod(c, TYX_METHOD(m_gimme), "gimme", A_GIMME, 0);
        // Uses the same function as "gimme" although a long is declared in front. The function
        // still receives selector, count and list, and not the converted long as an extra
        // argument.
        class_addmethod(c, TYX_METHOD(m_gimme), "lgimme", A_LONG, A_GIMME, 0);
        class_addmethod(c, TYX_METHOD(m_gimmeback), "back", A_GIMMEBACK, 0);
        class_addmethod(c, TYX_METHOD(m_cant), "cant", A_CANT, 0);
        ASSERT_EQ(class_register(nullptr, c), 0);
        x = reinterpret_cast<tester *>(make_instance(c));
        // Throws away whatever was posted while the class was being set up, so that each test
        // compares only its own rows.
        rows();
        g_call.clear();
    }
    // Tests that zero the instance's magic number have to restore it before they end, because the
    // instance is freed here.
    void TearDown() override { freeobject(x); }
};

struct Case {
    const char *name;
    const char *selector;
    std::vector<atom> atoms;
    std::string call;        // what the method received; "" when it was not called
    std::vector<Row> posted; // with "CLASS" standing for the test class's name
};

// Each search starts again from the beginning of the text, so the loop ends only if cname does not
// contain "CLASS" itself.
std::string subst(std::string text, const std::string &cname)
{
    for (size_t p; (p = text.find("CLASS")) != std::string::npos;)
        text.replace(p, 5, cname);
    return text;
}

} // namespace

TEST_F(DispatchTest, ConversionTable)
{
    symbol *bound = gensym("dispatch_bound_name");
    symbol *unbound = gensym("dispatch_unbound_name");
    symbol *garbage = gensym("dispatch_garbage_name");
    unbound->s_thing = nullptr;
    // A zero-filled header carries no valid magic number, which makes this a symbol binding that
    // points at memory but not at a live object.
    object dead{};
    bound->s_thing = &x->ob;
    garbage->s_thing = &dead;
    char optr[64];
    // The address is known only at run time, so the expected text is built here, in the same
    // format that m_o uses.
    std::snprintf(optr, sizeof optr, "o %p", static_cast<void *>(x));

    // Failed conversions are reported in two styles. For a long or an object the row is an ERROR
    // without the class name; for a float or a symbol it is a plain POST that starts with the
    // class name. Symbols beginning with "#" are no failure and convert to 0.
    const std::vector<Case> cases = {
        {"long", "l", {L(5)}, "l 5", {}},
        {"negative long", "l", {L(-5)}, "l -5", {}},
        {"long sign-extended for a word-sized callee", "p", {L(-5)}, "p -5", {}},
        {"float truncates toward zero", "l", {F(3.7f)}, "l 3", {}},
        {"negative float truncates toward zero", "l", {F(-3.7f)}, "l -3", {}},
        {"huge float saturates", "l", {F(1e20f)}, "l 2147483647", {}},
        {"#symbol as long", "l", {S("#x")}, "l 0", {}},
        {"symbol as long", "l", {S("foo")}, "", {{ERROR, "bad arguments for message \"l\""}}},
        {"missing long", "l", {}, "", {{ERROR, "missing arguments for message \"l\""}}},
        {"extra atoms warned, still called",
         "l",
         {L(1), L(2)},
         "l 1",
         {{WARNING, "CLASS: extra arguments for message \"l\""}}},
        {"float", "f", {F(1.5f)}, "f 1.5", {}},
        {"long widened to double", "f", {L(2)}, "f 2", {}},
        {"#symbol as float", "f", {S("#1")}, "f 0", {}},
        {"symbol as float",
         "f",
         {S("foo")},
         "",
         {{POST, "CLASS: bad arguments for message \"f\""}}},
        {"symbol", "s", {S("foo")}, "s foo", {}},
        {"long as symbol", "s", {L(1)}, "", {{POST, "CLASS: bad arguments for message \"s\""}}},
        {"object", "o", {O(x)}, optr, {}},
        {"object through a bound symbol", "o", {S("dispatch_bound_name")}, optr, {}},
        {"unbound symbol as object",
         "o",
         {S("dispatch_unbound_name")},
         "",
         {{ERROR, "dispatch_unbound_name: no such object"}}},
        {"symbol bound to a dead object",
         "o",
         {S("dispatch_garbage_name")},
         "",
         {{BUG, "dispatch_garbage_name: garbage object"}}},
        {"long as object", "o", {L(1)}, "", {{ERROR, "bad arguments for message \"o\""}}},
        {"long, float from float, long", "lf", {F(3.7f), L(2)}, "lf 3 2", {}},
        {"defaults when missing", "def", {}, "def 0 0 ''", {}},
        {"defaults after given atoms", "def", {L(4)}, "def 4 0 ''", {}},
        {"seven floats are too long",
         "7f",
         {F(1), F(2), F(3), F(4), F(5), F(6), F(7)},
         "",
         {{ERROR, "message too long (\"7f\")"}}},
        {"six floats and a long fit in 13 words",
         "6fl",
         {F(1), F(2), F(3), F(4), F(5), F(6), L(7)},
         "6fl 1 2 3 4 5 6 7",
         {}},
        {"seven longs, the last ones on the stack",
         "7l",
         {L(1), L(2), L(3), L(4), L(5), L(6), L(-7)},
         "7l 1 2 3 4 5 6 -7",
         {}},
        {"interleaved integers and doubles keep their order",
         "mix",
         {F(1.5f), L(2), S("a"), F(4.5f), L(5), O(x)},
         "mix 1.5 2 a 4.5 5 obj 0",
         {}},
        {"gimme gets the whole list", "gimme", {L(1), S("foo")}, "gimme gimme 2 1", {}},
        {"gimme after a converted long still gets every atom",
         "lgimme",
         {L(1), L(2)},
         "gimme lgimme 2 1",
         {}},
        {"cant refuses atoms", "cant", {L(1)}, "", {{BUG, "unknown message argument type"}}},
        {"cant without atoms is missing arguments",
         "cant",
         {},
         "",
         {{ERROR, "missing arguments for message \"cant\""}}},
        {"unknown selector", "nosuch", {L(1)}, "", {{ERROR, "doesn't understand \"nosuch\""}}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        g_call.clear();
        std::vector<atom> av = k.atoms;
        // An empty list is passed as a null pointer with count 0, so the rows with missing
        // arguments also cover a null argv.
        typedmess(x, gensym(k.selector), static_cast<int16_t>(av.size()),
                  av.empty() ? nullptr : av.data());
        EXPECT_EQ(g_call, k.call);
        std::vector<Row> expected;
        for (const Row &r : k.posted)
            expected.push_back({r.kind, subst(r.text, cname)});
        // rows() hands over what was posted since it was last called, so each case sees only its
        // own messages, and a case with an empty list proves that nothing was posted.
        EXPECT_EQ(rows(), expected);
    }
    // Symbols outlive the test, while the dead object is a local and x is freed in TearDown. Both
    // bindings have to go, or later lookups would follow stale pointers.
    bound->s_thing = nullptr;
    garbage->s_thing = nullptr;
}

// Reads the full console rows, because the shorter rows used elsewhere compare kind and text and
// would not show which object an error is tied to.
TEST_F(DispatchTest, TaggedErrorsNameTheReceiver)
{
    atom a = S("foo");
    typedmess(x, gensym("l"), 1, &a);
    std::vector<ConsoleRow> posted = console_takerows();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].object, x);
}

TEST_F(DispatchTest, CorruptReceiverIsRefusedWithoutCall)
{
    // The saved number is put back before the test ends, since TearDown frees the same object. A
    // null receiver takes the same path as a damaged one and posts the same text.
    uint32_t magic = x->ob.o_magic;
    x->ob.o_magic = 0;
    atom a = L(1);
    EXPECT_EQ(typedmess(x, gensym("l"), 1, &a), nullptr);
    EXPECT_EQ(typedmess(nullptr, gensym("l"), 1, &a), nullptr);
    x->ob.o_magic = magic;
    EXPECT_EQ(g_call, "");
    EXPECT_EQ(rows(), (std::vector<Row>{{BUG, "typedmess: l: corrupt object"},
                                        {BUG, "typedmess: l: corrupt object"}}));
}

TEST_F(DispatchTest, TypedCallWithCachedEntry)
{
    // The entry is looked up once and then handed to typedmess_fun, which converts and calls
    // without needing the receiver's method table searched by name again.
    messlist *m = typedmess_lookup(x, gensym("lf"), 0);
    ASSERT_NE(m, nullptr);
    atom av[2] = {L(7), F(0.25f)};
    typedmess_fun(x, m, gensym("lf"), 2, av);
    EXPECT_EQ(g_call, "lf 7 0.25");
}

TEST_F(DispatchTest, AnythingCatchesUnknownSelectorsUnlessExact)
{
    // A separate class is needed because an "anything" method on the fixture's class would swallow
    // the unknown selectors that other tests expect to fail.
    mclass *ac = tester_class("anyclass");
    class_addmethod(ac, TYX_METHOD(m_anything), "anything", A_GIMME, 0);
    class_addmethod(ac, TYX_METHOD(m_l), "l", A_LONG, 0);
    ASSERT_EQ(class_register(nullptr, ac), 0);
    object *y = make_instance(ac);
    atom av[2] = {L(1), L(2)};
    typedmess(y, gensym("zzz"), 2, av);
    EXPECT_EQ(g_call, "anything zzz 2");
    EXPECT_EQ(rows(), std::vector<Row>{});
    // With 1 as the last argument the lookup accepts only a method of that very name. The
    // "anything" method that caught "zzz" a moment ago is passed over, and the error is posted.
    EXPECT_EQ(typedmess_lookup(y, gensym("zzz"), 1), nullptr);
    EXPECT_EQ(rows(), (std::vector<Row>{{ERROR, "doesn't understand \"zzz\""}}));
    // Without a selector nothing is called, not even "anything".
    g_call.clear();
    EXPECT_EQ(typedmess(y, nullptr, 2, av), nullptr);
    EXPECT_EQ(g_call, "");
    EXPECT_EQ(rows(), (std::vector<Row>{{ERROR, "doesn't understand \"\""}}));
    // The class's own method wins over "anything".
    typedmess(y, gensym("l"), 1, av);
    EXPECT_EQ(g_call, "l 1");
    freeobject(y);
}

// One selector leads to two functions. Typed messages take the wrapper, m_l, and raw calls take
// the untyped method, m_cant.
TEST_F(DispatchTest, CantMethodReachedThroughItsTypedWrapper)
{
    mclass *wc = tester_class("wrapped");
    class_addmethod(wc, TYX_METHOD(m_cant), "w", A_CANT, 0);
    ASSERT_EQ(class_addtypedwrapper(wc, TYX_METHOD(m_l), "w", A_LONG, 0), 0);
    ASSERT_EQ(class_register(nullptr, wc), 0);
    object *y = make_instance(wc);
    atom a = L(4);
    typedmess(y, gensym("w"), 1, &a);
    EXPECT_EQ(g_call, "l 4");
    // Raw calls still reach the cant method itself.
    EXPECT_EQ(reinterpret_cast<intptr_t>(object_method(y, gensym("w"), (intptr_t)2, (intptr_t)3)),
              5);
    freeobject(y);
}

TEST_F(DispatchTest, GimmebackAndTypedfunResults)
{
    // The result atom starts at 99 so that a call that fails to write it shows up in the checks
    // that follow.
    atom rv = L(99);
    atom a = L(6);
    EXPECT_EQ(object_method_typed(x, gensym("back"), 1, &a, &rv), 36);
    EXPECT_EQ(rv.a_type, A_LONG);
    EXPECT_EQ(rv.a_w.w_long, 36);
    // Without a result atom a gimmeback method is not called.
    EXPECT_EQ(object_method_typed(x, gensym("back"), 1, &a, nullptr), -1);
    // A gimme method answers 0 whatever it returns; the result atom is cleared.
    rv = L(99);
    // m_gimme returns its count, 1, as a pointer. Getting 0 here shows that this value is dropped
    // and not mistaken for an error code.
    EXPECT_EQ(object_method_typed(x, gensym("gimme"), 1, &a, &rv), 0);
    EXPECT_EQ(g_call, "gimme gimme 1 1");
    EXPECT_EQ(rv.a_type, A_NOTHING);
    // Cant methods and missing entries give -1.
    g_call.clear();
    EXPECT_EQ(object_method_typed(x, gensym("cant"), 1, &a, nullptr), -1);
    // A null method entry is refused with -1 even though the selector "l" exists on the object:
    // the entry decides, not the name.
    EXPECT_EQ(object_method_typedfun(x, nullptr, gensym("l"), 1, &a, &rv), -1);
    EXPECT_EQ(g_call, "");
    // Any other entry is the typed call, answering 0.
    EXPECT_EQ(object_method_typed(x, gensym("l"), 1, &a, nullptr), 0);
    EXPECT_EQ(g_call, "l 6");
}

TEST_F(DispatchTest, LongListsReachGimmeMethodsWhole)
{
    // More atoms than a short count holds: nothing may be cut off the list.
    std::vector<atom> av(40000, L(1));
    const struct {
        const char *selector;
        const char *call;
    } cases[] = {
        {"gimme", "gimme gimme 40000 1"},
        {"lgimme", "gimme lgimme 40000 1"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.selector);
        g_call.clear();
        // The count is passed as a t_atom_long here, unlike the int16_t of typedmess. Squeezed
        // into 16 signed bits, 40000 would turn into 40000 - 65536 = -25536.
        EXPECT_EQ(object_method_typed(x, gensym(k.selector), static_cast<t_atom_long>(av.size()),
                                      av.data(), nullptr),
                  0);
        EXPECT_EQ(g_call, k.call);
    }
    EXPECT_EQ(rows(), std::vector<Row>{});
}

// Without a selector the atoms decide. A list that starts with a number goes to "list" with all
// its atoms, a leading symbol becomes the selector and is taken off the list, so foo 1 arrives as
// one atom, and an empty list gives -1.
TEST_F(DispatchTest, TypedWithNullSelector)
{
    mclass *lc = tester_class("lister");
    class_addmethod(lc, TYX_METHOD(m_gimme), "list", A_GIMME, 0);
    class_addmethod(lc, TYX_METHOD(m_gimme), "foo", A_GIMME, 0);
    ASSERT_EQ(class_register(nullptr, lc), 0);
    object *y = make_instance(lc);
    atom nums[2] = {L(1), L(2)};
    EXPECT_EQ(object_method_typed(y, nullptr, 2, nums, nullptr), 0);
    EXPECT_EQ(g_call, "gimme list 2 1");
    atom named[2] = {S("foo"), L(1)};
    EXPECT_EQ(object_method_typed(y, nullptr, 2, named, nullptr), 0);
    EXPECT_EQ(g_call, "gimme foo 1 1");
    g_call.clear();
    EXPECT_EQ(object_method_typed(y, nullptr, 0, nullptr, nullptr), -1);
    EXPECT_EQ(g_call, "");
    freeobject(y);
}

namespace {

t_atom_long g_ctor_arg = 0;
struct made {
    object ob;
};
// Constructors receive no receiver or class argument, so they take the class to instantiate from
// here. It must be set before any of them runs.
mclass *g_made_class = nullptr;

// Takes the message arguments only. Although it is added to a class like a method, the dispatcher
// must not pass the receiver, or n would be filled from the pointer.
void *ctor_long(t_atom_long n)
{
    g_ctor_arg = n;
    return make_instance(g_made_class);
}
// Stores -1 for an empty list, so that a missing argument cannot be confused with a real 0.
void *ctor_gimme(symbol *s, t_atom_long argc, atom *argv)
{
    g_ctor_arg = argc ? argv[0].a_w.w_long : -1;
    return make_instance(g_made_class);
}

} // namespace

// An object bound to "#N" has its methods called as constructors: the receiver is left out of the
// arguments, and the object that comes back is noted in g_tyx_newest.
TEST_F(DispatchTest, ConstructorThroughNewObjectReceiver)
{
    g_made_class =
        class_new(unique_name("made").c_str(), nullptr, nullptr, sizeof(made), nullptr, 0);
    mclass *nc = class_new(unique_name("newobjreceiver").c_str(), nullptr, nullptr, sizeof(object),
                           nullptr, 0);
    class_addmethod(nc, TYX_METHOD(ctor_long), "madebox", A_LONG, 0);
    class_addmethod(nc, TYX_METHOD(ctor_gimme), "madegimme", A_GIMME, 0);
    ASSERT_EQ(class_register(nullptr, nc), 0);
    object *receiver = make_instance(nc);
    symbol *pound_n = gensym("#N");
    // "#N" is shared by the whole process, so the earlier binding is kept and put back at the end.
    object *saved = pound_n->s_thing;
    pound_n->s_thing = receiver;

    atom a = L(7);
    void *made1 = typedmess(receiver, gensym("madebox"), 1, &a);
    ASSERT_NE(made1, nullptr);
    EXPECT_EQ(g_tyx_newest, made1);
    EXPECT_EQ(g_ctor_arg, 7);

    atom b = L(8);
    void *made2 = typedmess(receiver, gensym("madegimme"), 1, &b);
    ASSERT_NE(made2, nullptr);
    EXPECT_EQ(g_tyx_newest, made2);
    EXPECT_EQ(g_ctor_arg, 8);

    // Class lookup in "box" treats a name the receiver answers as built in.
    EXPECT_EQ(class_findbyname(gensym("box"), gensym("madebox")), nullptr);

    // The constructor entry of a class, called as the receiver would.
    void *made3 = typedmess_construct(typedmess_lookup(receiver, gensym("madebox"), 1),
                                      gensym("madebox"), 1, &a);
    // Calling the constructor entry directly updates g_tyx_newest just as sending the message did.
    EXPECT_EQ(g_tyx_newest, made3);

    // Done before the receiver is freed, so that "#N" never points at a freed object.
    pound_n->s_thing = saved;
    freeobject(made1);
    freeobject(made2);
    freeobject(made3);
    freeobject(receiver);
}

namespace {

// Starts at -1, which tells a constructor that was never called from one that got an empty list.
t_atom_long g_ctor_count = -1;
void *ctor_counting(symbol *, t_atom_long argc, atom *)
{
    g_ctor_count = argc;
    return make_instance(g_made_class);
}

} // namespace

// Covers the other way to a constructor: here it belongs to the class itself, given to class_new
// together with its argument types, and is reached by class name through object_new_typed.
TEST_F(DispatchTest, GimmeConstructorsGetLongListsWhole)
{
    std::string name = unique_name("longmade");
    // ctor_counting makes its instance from g_made_class, so the new class must be stored there
    // before the object is created.
    g_made_class = class_new(name.c_str(), TYX_METHOD(ctor_counting), nullptr, sizeof(made),
                             nullptr, A_GIMME, 0);
    ASSERT_EQ(class_register(nullptr, g_made_class), 0);
    std::vector<atom> av(40000, L(1));
    void *made = object_new_typed(nullptr, gensym(name.c_str()),
                                  static_cast<t_atom_long>(av.size()), av.data());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(g_ctor_count, 40000);
    freeobject(made);
}

namespace {

void *m_raw_add(tester *, intptr_t a, intptr_t b) { return reinterpret_cast<void *>(a + b); }
// Hands back the last of sixteen words, which arrives correctly only if all the words before it
// were passed on in their places.
void *m_raw_last(tester *, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
                 intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
                 intptr_t p16)
{
    return reinterpret_cast<void *>(p16);
}

object *g_decorated_target = nullptr;
// Answers whatever the test has put into g_decorated_target, so one class can play a decorator
// that forwards and one that points at itself.
void *m_decorator(tester *, symbol *) { return g_decorated_target; }

} // namespace

TEST_F(DispatchTest, RawCallsOnObexClasses)
{
    mclass *rc = tester_class("raw");
    class_addmethod(rc, TYX_METHOD(m_raw_add), "add", A_CANT, 0);
    class_addmethod(rc, TYX_METHOD(m_raw_last), "last", A_CANT, 0);
    ASSERT_EQ(class_register(nullptr, rc), 0);
    object *y = make_instance(rc);

    EXPECT_EQ(
        reinterpret_cast<intptr_t>(object_method(y, gensym("add"), (intptr_t)40, (intptr_t)2)), 42);
    // The last argument is cast to a full word because m_raw_last reads it as one, and the sign of
    // -16 has to survive.
    EXPECT_EQ(reinterpret_cast<intptr_t>(object_method(y, gensym("last"), 1, 2, 3, 4, 5, 6, 7, 8, 9,
                                                       10, 11, 12, 13, 14, 15, (intptr_t)-16)),
              -16);
    // Typed methods are reached too, whatever their type codes.
    EXPECT_EQ(object_method(y, gensym("classname")), object_classname(y));
    EXPECT_EQ(object_method(y, gensym("nosuch")), nullptr);
    EXPECT_EQ(rows(), std::vector<Row>{});

    // The default value of an object without "getvalueof".
    t_atom_long count = 0;
    atom *array = nullptr;
    // A null result means success here: count becomes 1 and array points at one symbol atom, whose
    // text is "object (" plus the class name and ")". The caller owns the array and frees it with
    // sysmem_freeptr.
    EXPECT_EQ(object_method(y, gensym("getvalueof"), &count, &array), nullptr);
    ASSERT_EQ(count, 1);
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->a_type, A_SYM);
    EXPECT_EQ(std::string(array->a_w.w_sym->s_name),
              "object (" + std::string(class_nameget(rc)->s_name) + ")");
    sysmem_freeptr(array);
    // With nowhere to put the count and the array, the default answers -2 instead of writing.
    EXPECT_EQ(reinterpret_cast<intptr_t>(object_method(y, gensym("getvalueof"), nullptr, nullptr)),
              -2);
    freeobject(y);
}

TEST_F(DispatchTest, DecoratorForwardsWhatTheObjectLacks)
{
    mclass *dc = tester_class("decorated");
    class_addmethod(dc, TYX_METHOD(m_decorator), "decorator", A_CANT, 0);
    ASSERT_EQ(class_register(nullptr, dc), 0);
    object *y = make_instance(dc);
    g_decorated_target = &x->ob;
    // y has no "cant" method, so the call goes on to x with its arguments intact: the result is 2
    // + 3, and g_call shows that m_cant ran.
    EXPECT_EQ(reinterpret_cast<intptr_t>(object_method(y, gensym("cant"), 2, 3)), 5);
    EXPECT_EQ(g_call, "cant 2 3");
    // A decorator that answers the object itself stops.
    g_decorated_target = y;
    // Forwarding to the same object would ask the decorator again without end, so the call gives
    // up and returns null.
    EXPECT_EQ(object_method(y, gensym("cant"), 2, 3), nullptr);
    g_decorated_target = nullptr;
    freeobject(y);
}

// Raw calls refuse with warnings, where typed messages post a BUG row. A null object and one with
// a wrong magic number get the same wording, and in no case is a method entered.
TEST_F(DispatchTest, RawCallRefusals)
{
    EXPECT_EQ(object_method(x, nullptr), nullptr);
    EXPECT_EQ(object_method(nullptr, gensym("add")), nullptr);
    uint32_t magic = x->ob.o_magic;
    x->ob.o_magic = 0;
    EXPECT_EQ(object_method(x, gensym("cant"), 1, 2), nullptr);
    x->ob.o_magic = magic;
    EXPECT_EQ(g_call, "");
    EXPECT_EQ(rows(), (std::vector<Row>{{WARNING, "trying to call NULL method"},
                                        {WARNING, "method add called on invalid object"},
                                        {WARNING, "method cant called on invalid object"}}));
}

namespace {

int g_freed = 0;
// Serves as a class's free function. The count shows how many times an instance was really freed.
void count_free(object *) { ++g_freed; }

// A class made through the install interface has no kind mark in its header.
mclass *unmarked_class(const char *stem, method freefun)
{
    mclass *c = tester_class(stem, freefun);
    // Entry 0 of the message list is the class header, not a method, and its type bytes hold the
    // kind mark. Clearing them turns a normal class into an unmarked one.
    std::memset(c->c_messlist[0].m_type, 0, sizeof c->c_messlist[0].m_type);
    return c;
}

} // namespace

TEST_F(DispatchTest, RawCallsOnUnmarkedClasses)
{
    mclass *uc = unmarked_class("unmarked", TYX_METHOD(count_free));
    class_addmethod(uc, TYX_METHOD(m_raw_add), "add", A_CANT, 0);
    object *y = make_instance(uc);
    EXPECT_EQ(reinterpret_cast<intptr_t>(object_method(y, gensym("add"), (intptr_t)1, (intptr_t)2)),
              3);
    // Unmarked classes get no default value: the call returns null and no output pointers are
    // needed, unlike on the marked class tested above.
    EXPECT_EQ(object_method(y, gensym("getvalueof")), nullptr);
    // The built-in "free" depends on the mark as well: freeobject here, but object_free on a
    // marked class. A missing method likewise gives null here instead of method_false.
    EXPECT_EQ(object_getmethod(y, gensym("free")), TYX_METHOD(freeobject));
    EXPECT_EQ(object_getmethod(y, gensym("nosuch")), nullptr);
    g_freed = 0;
    // This call frees y and runs its free function exactly once, so y must not be used or freed
    // afterwards. The class goes last, when it has no instance left.
    EXPECT_EQ(object_method(y, gensym("free")), nullptr);
    EXPECT_EQ(g_freed, 1);
    class_free(uc);
}

namespace {

// The order matters to the test below: index 0 is the function that carries raw calls, and the
// incomplete extension is built by leaving out just that one.
const char *const kKroSelectors[] = {
    "exp_kro_object_method",      "exp_kro_object_getmethod",   "exp_kro_object_findregistered",
    "exp_tyx_kro_obex_kroob_get", "exp_tyx_kro_method_is_attr", "exp_tyx_kro_obex_attrlist_get",
    "exp_kro_mop_ioproc_tosym",   "exp_tyx_kro_classex_get",    "exp_tyx_defer_method",
    "exp_tyx_kro_usurp_method",
};
symbol *g_kro_selector = nullptr;
// Multiplies its first word by 10, a result that m_raw_add would not give for the same arguments,
// so the number alone tells which way a call went.
void *kro_object_method(object *, symbol *s, intptr_t w1)
{
    g_kro_selector = s;
    return reinterpret_cast<void *>(w1 * 10);
}

} // namespace

// Goes through three states in order: no extension object, one that lacks a function, and a
// complete one. The first two must still reach the object's own "add" and return 1 + 2 = 3.
TEST_F(DispatchTest, KroObjectsUseTheBridgeOnlyOnceBound)
{
    mclass *kc = tester_class("kro");
    class_addmethod(kc, TYX_METHOD(m_raw_add), "add", A_CANT, 0);
    uint32_t kro = TYX_CLASS_MARK_KRO;
    // The mark is copied bytewise into the type bytes of the class header, which avoids writing an
    // integer through a pointer of another type.
    std::memcpy(kc->c_messlist[0].m_type, &kro, sizeof kro);
    object *k = make_instance(kc);

    // Without the extension: dispatched like other objects.
    EXPECT_EQ(reinterpret_cast<intptr_t>(object_method(k, gensym("add"), (intptr_t)1, (intptr_t)2)),
              3);

    // An extension object lacking one of its functions does not bind.
    mclass *partial = tester_class("krovel");
    // Starting at 1 leaves out index 0, so this object has nine of the ten functions.
    for (int i = 1; i < 10; ++i)
        class_addmethod(partial, TYX_METHOD(nullfn), kKroSelectors[i], A_CANT, 0);
    object *partial_bridge = make_instance(partial);
    gensym("krovel")->s_thing = partial_bridge;
    EXPECT_EQ(reinterpret_cast<intptr_t>(object_method(k, gensym("add"), (intptr_t)1, (intptr_t)2)),
              3);

    mclass *full = tester_class("krovel");
    class_addmethod(full, TYX_METHOD(kro_object_method), kKroSelectors[0], A_CANT, 0);
    for (int i = 1; i < 10; ++i)
        class_addmethod(full, TYX_METHOD(nullfn), kKroSelectors[i], A_CANT, 0);
    object *bridge = make_instance(full);
    gensym("krovel")->s_thing = bridge;
    // The bridge answers 4 * 10 = 40, while the object's own method would have given 4 + 2 = 6.
    // The selector it received is still the original "add".
    EXPECT_EQ(reinterpret_cast<intptr_t>(object_method(k, gensym("add"), (intptr_t)4, (intptr_t)2)),
              40);
    EXPECT_EQ(g_kro_selector, gensym("add"));
    // Unbound before the bridge objects are freed, so the symbol is not left pointing at one of
    // them. Instances are freed before their classes.
    gensym("krovel")->s_thing = nullptr;
    freeobject(partial_bridge);
    freeobject(bridge);
    freeobject(k);
    class_free(partial);
    class_free(full);
    class_free(kc);
}

TEST_F(DispatchTest, FunctionLookups)
{
    EXPECT_EQ(getfn(x, gensym("l")), TYX_METHOD(m_l));
    EXPECT_EQ(egetfn(x, gensym("l")), TYX_METHOD(m_l));
    EXPECT_EQ(zgetfn(x, gensym("l")), TYX_METHOD(m_l));
    EXPECT_EQ(rows(), std::vector<Row>{});

    // The three lookups differ only in how they treat an unknown name: getfn posts an error and
    // returns nullfn, egetfn returns nullfn silently, and zgetfn returns null, so only its result
    // can be tested for absence.
    EXPECT_EQ(getfn(x, gensym("nosuch")), TYX_METHOD(nullfn));
    EXPECT_EQ(rows(), (std::vector<Row>{{ERROR, "doesn't understand \"nosuch\""}}));
    EXPECT_EQ(egetfn(x, gensym("nosuch")), TYX_METHOD(nullfn));
    EXPECT_EQ(zgetfn(x, gensym("nosuch")), nullptr);
    EXPECT_EQ(rows(), std::vector<Row>{});

    uint32_t magic = x->ob.o_magic;
    x->ob.o_magic = 0;
    EXPECT_EQ(getfn(x, gensym("l")), TYX_METHOD(nullfn));
    EXPECT_EQ(egetfn(x, gensym("l")), TYX_METHOD(nullfn));
    // For a damaged object even zgetfn returns nullfn instead of null, so a non-null result from
    // it does not prove that the method exists.
    EXPECT_EQ(zgetfn(x, gensym("l")), TYX_METHOD(nullfn));
    EXPECT_EQ(getml(x, gensym("l"))->m_fun, TYX_METHOD(m_l)); // no check at all
    x->ob.o_magic = magic;
    EXPECT_EQ(rows(), (std::vector<Row>{{BUG, "getfn (l): corrupt object"},
                                        {BUG, "egetfn (l): corrupt object"},
                                        {BUG, "zgetfn (l): corrupt object"}}));
    EXPECT_EQ(getml(x, gensym("nosuch")), nullptr);

    // object_getmethod on a class marked "obex".
    EXPECT_EQ(object_getmethod(x, gensym("l")), TYX_METHOD(m_l));
    EXPECT_EQ(object_getmethod(x, gensym("free")), TYX_METHOD(object_free));
    // On a marked class a missing method comes back as method_false, a function that can be called
    // and returns null. Callers therefore cannot detect absence by comparing with null.
    EXPECT_EQ(object_getmethod(x, gensym("nosuch")), TYX_METHOD(method_false));
    EXPECT_EQ(object_getmethod(nullptr, gensym("l")), TYX_METHOD(method_false));

    EXPECT_EQ(method_true(nullptr), reinterpret_cast<void *>(1));
    EXPECT_EQ(method_false(nullptr), nullptr);
    EXPECT_EQ(nullfn(nullptr), nullptr);
}
