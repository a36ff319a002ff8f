// Message evaluation over atom arrays and compiled streams: receivers named
// by symbols and arguments, separators, "$" substitution and its errors.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kernel/messages/eval_internal.h"
#include "support/atoms.h"
#include "support/console.h"
#include "support/fixture.h"
#include "support/recorder.h"

using namespace tyxtest;

namespace {

atom Dollar(t_atom_long n)
{
    atom a{};
    a.a_type = A_DOLLAR;
    a.a_w.w_long = n;
    return a;
}
atom DollSym(const char *s)
{
    atom a{};
    a.a_type = A_DOLLSYM;
    a.a_w.w_sym = gensym(s);
    return a;
}
atom Sep(int type)
{
    atom a{};
    a.a_type = static_cast<int16_t>(type);
    return a;
}
const atom SEMI = Sep(A_SEMI), COMMA = Sep(A_COMMA);

class Eval : public KernelTest {};

struct Case {
    const char *what;
    std::vector<atom> atoms;
    bool given; // the recorder is the caller's receiver
    std::vector<std::string> log;
    std::vector<Row> rows;
};

} // namespace

TEST_F(Eval, AtomArrays)
{
    Recorder r({"ev_r"});
    Recorder other({"ev_other"});
    // Names can hold other things than objects: a variable's address, a flag.
    static int variable = 0;
    gensym("ev_variable")->s_thing = reinterpret_cast<object *>(&variable);
    gensym("ev_flag")->s_thing = reinterpret_cast<object *>(intptr_t(1));
    atom obj = O(r.object());
    // $0 is 1005; arguments 1 to 3 follow.
    std::vector<atom> args = {L(1005), S("ev_other"), L(5), F(2.5f)};
    const Case cases[] = {
        {"list then bang",
         {S("ev_r"), L(1), L(2), SEMI, S("ev_r"), S("bang")},
         false,
         {"list 1 2", "bang"},
         {}},
        {"int to the given receiver", {L(5)}, true, {"int 5"}, {}},
        {"list to the given receiver", {L(5), L(6)}, true, {"list 5 6"}, {}},
        {"float", {F(1.5f)}, true, {"float 1.5"}, {}},
        {"comma keeps the receiver",
         {S("ev_r"), S("set"), L(1), COMMA, S("bang")},
         false,
         {"set 1", "bang"},
         {}},
        {"semicolon forgets the given one",
         {L(1), SEMI, L(2)},
         true,
         {"int 1"},
         {{ERROR, "2: not a symbol"}}},
        {"arguments", {S("set"), Dollar(2), Dollar(3)}, true, {"set 5 2.5"}, {}},
        {"argument out of range",
         {S("set"), Dollar(4), Dollar(0)},
         true,
         {"set $4 $0"},
         {{ERROR, "\"$\" variable out of range (4)"}, {ERROR, "\"$\" variable out of range (0)"}}},
        {"dollar symbols",
         {S("set"), DollSym("0-x"), DollSym("2-y")},
         true,
         {"set 1005-x 5-y"},
         {}},
        {"dollar symbol out of range",
         {S("set"), DollSym("7-x")},
         true,
         {"set 7-x"},
         {{ERROR, "\"$\" symbol variable out of range"}}},
        {"pound placeholders",
         {S("set"), S("#i1"), S("#f9"), S("#i0"), S("#x1")},
         true,
         {"set 0 0 #i0 #x1"},
         {}},
        {"receiver from an argument", {Dollar(1), S("bang")}, false, {}, {}},
        {"argument receiver not a symbol",
         {Dollar(2), S("bang"), SEMI, S("ev_r"), S("bang")},
         false,
         {"bang"},
         {{ERROR, "5: not a symbol"}}},
        {"argument receiver out of range",
         {Dollar(9), S("bang"), COMMA, S("x")},
         false,
         {},
         {{ERROR, "$9: argument out of range"}, {ERROR, "x: no such object"}}},
        {"dollar-symbol receiver",
         {DollSym("0-nobody"), S("bang")},
         false,
         {},
         {{ERROR, "1005-nobody: no such object"}}},
        {"unbound receiver skipped to the semicolon",
         {S("ev_nobody"), S("foo"), L(1), SEMI, S("ev_r"), S("bang")},
         false,
         {"bang"},
         {{ERROR, "ev_nobody: no such object"}}},
        {"a name bound to no object names no receiver",
         {S("ev_variable"), S("bang"), SEMI, S("ev_flag"), L(1), SEMI, S("ev_r"), S("bang")},
         false,
         {"bang"},
         {{ERROR, "ev_variable: no such object"}, {ERROR, "ev_flag: no such object"}}},
        {"a number names no receiver",
         {L(3), S("foo"), SEMI, S("ev_r"), L(4)},
         false,
         {"int 4"},
         {{ERROR, "3: not a symbol"}}},
        {"an object atom is a bad argument",
         {S("set"), obj, SEMI, S("ev_r"), S("bang")},
         true,
         {"bang"},
         {{ERROR, "bad argument (4)"}}},
        {"empty message sends nothing",
         {S("ev_r"), SEMI, S("ev_r"), S("bang")},
         false,
         {"bang"},
         {}},
        {"type 0 ends the input",
         {S("ev_r"), S("bang"), Sep(A_NOTHING), S("ev_r"), S("set")},
         false,
         {"bang"},
         {}},
    };
    for (const Case &c : cases) {
        r.log.clear();
        other.log.clear();
        std::vector<atom> in = c.atoms;
        aeval(static_cast<t_atom_long>(in.size()), in.data(), static_cast<t_atom_long>(args.size()),
              args.data(), c.given ? r.object() : nullptr);
        EXPECT_EQ(r.log, c.log) << c.what;
        EXPECT_EQ(rows(), c.rows) << c.what;
    }
    gensym("ev_variable")->s_thing = nullptr;
    gensym("ev_flag")->s_thing = nullptr;
    // The argument receiver case sent its bang to the other recorder.
    std::vector<atom> in = {Dollar(1), S("bang")};
    aeval(2, in.data(), 4, args.data(), nullptr);
    EXPECT_EQ(other.log, std::vector<std::string>{"bang"});
}

// The result is the last message's only when it went to the new-object
// receiver, whose methods make objects and answer them (the loading tests
// take that road); a message to any other receiver answers null, whatever
// its method left behind (the recorder's methods return their object, as a
// method that returns nothing may seem to), and so does one not sent.
TEST_F(Eval, ResultIsTheObjectTheLastMessageMade)
{
    Recorder r({"ev_res"});
    std::vector<atom> in = {S("ev_res"), S("bang")};
    EXPECT_EQ(aeval(2, in.data(), 0, nullptr, nullptr), nullptr);
    EXPECT_EQ(r.log, std::vector<std::string>{"bang"});
    in = {S("ev_res"), S("bang"), SEMI, S("ev_nobody2"), S("x")};
    EXPECT_EQ(aeval(5, in.data(), 0, nullptr, nullptr), nullptr);
    EXPECT_TRUE(posted(ERROR, "ev_nobody2: no such object"));
    EXPECT_EQ(aeval(0, in.data(), 0, nullptr, nullptr), nullptr);
}

TEST_F(Eval, LongInputGetsAStackOfItsOwn)
{
    Recorder r;
    std::vector<atom> in(1000, L(1));
    in[0] = S("set");
    aeval(1000, in.data(), 0, nullptr, r.object());
    ASSERT_EQ(r.log.size(), 1u);
    EXPECT_EQ(r.log[0].size(), std::string("set").size() + 2 * 999);
}

namespace {

// A compiled stream of the atoms: type bytes, a 0, values from `offset` on.
t_handle compile(const std::vector<atom> &av, t_atom_long offset)
{
    t_atom_long bytes = offset;
    for (const atom &a : av)
        bytes += eval_valuesize(a.a_type);
    t_handle h = sysmem_newhandleclear(bytes);
    t_atom_long v = offset;
    for (size_t i = 0; i < av.size(); ++i) {
        (*h)[i] = static_cast<char>(av[i].a_type);
        const atom &a = av[i];
        if (a.a_type == A_LONG || a.a_type == A_DOLLAR)
            std::memcpy(*h + v, &a.a_w.w_long, 4);
        else if (a.a_type == A_FLOAT) {
            double d = a.a_w.w_float;
            std::memcpy(*h + v, &d, 8);
        } else if (eval_valuesize(a.a_type) == sizeof(void *))
            std::memcpy(*h + v, &a.a_w.w_sym, sizeof(void *));
        v += eval_valuesize(a.a_type);
    }
    return h;
}

} // namespace

TEST_F(Eval, CompiledStreams)
{
    Recorder r({"ev_cs"});
    std::vector<atom> in = {S("ev_cs"), S("set"),   Dollar(1), F(0.25f), COMMA, Dollar(5),
                            SEMI,       S("ev_cs"), L(1),      L(2),     L(3)};
    t_atom_long offset = 16;
    t_handle h = compile(in, offset);
    std::vector<atom> args = {L(1000), S("a1")};
    EXPECT_EQ(eval(h, offset, 2, args.data(), nullptr), nullptr) << "no object made";
    EXPECT_EQ(r.log, (std::vector<std::string>{"set a1 0.25", "$5", "list 1 2 3"}));
    // The compiled form's texts carry no number.
    EXPECT_EQ(rows(), (std::vector<Row>{{ERROR, "\"$\" variable out of range"}}));

    // A full stack drops that message and goes on with the next.
    r.log.clear();
    atom stack[2];
    eval_internal(h, offset, 2, args.data(), nullptr, stack, 2);
    EXPECT_EQ(r.log, (std::vector<std::string>{"$5"}));
    std::vector<Row> got = rows();
    EXPECT_EQ(std::count(got.begin(), got.end(), Row{ERROR, "Message stack overflow"}), 2);
    sysmem_freehandle(h);
}

TEST_F(Eval, CompiledStreamCutShortEndsQuietly)
{
    Recorder r({"ev_cut"});
    std::vector<atom> in = {S("ev_cut"), S("bang"), SEMI, S("ev_cut"), S("set"), L(1)};
    t_handle h = compile(in, 8);
    // The value area ends inside the last atoms: they are never read.
    sysmem_resizehandle(h, 8 + 2 * static_cast<t_atom_long>(sizeof(void *)));
    eval(h, 8, 0, nullptr, nullptr);
    EXPECT_EQ(r.log, std::vector<std::string>{"bang"});
    // An unknown type byte ends the stream.
    (*h)[1] = 77;
    eval(h, 8, 0, nullptr, nullptr);
    EXPECT_TRUE(posted(ERROR, "77: bad argument"));
    sysmem_freehandle(h);
}

TEST_F(Eval, Ispound)
{
    atom a = S("#1"), b = S("#x"), c = S("#"), d = L(1);
    EXPECT_TRUE(ispound(&a));
    EXPECT_FALSE(ispound(&b));
    EXPECT_FALSE(ispound(&c));
    EXPECT_FALSE(ispound(&d));
    EXPECT_FALSE(ispound(nullptr));
}
