// The routing boxes: gate and switch steering their data inlets, route and
// messfilt matching tables, and both select classes.
#include "boxes/boxes_fixture.h"
#include "support/console.h"

using namespace boxtest;

namespace {

// Drives the routing boxes through tables of scripts: run() makes a box from its text, sends the
// messages in order and compares the whole output log once at the end. Because a box keeps its
// state between the messages of one script, the order inside a row matters, while rows don't
// affect one another. After the tables, the tests look at inlet and outlet counts, hot and cold
// inlets, and the assistance texts, some of which depend on the box's current state or arguments.
class RoutingBoxes : public BoxesTest {};

// Messages into inlets ("@1 x" into inlet 1) and what came out.
struct Script {
    const char *box;
    // Sent in this order to a single box, so an early message can open, close or set what a later
    // one meets.
    std::vector<const char *> in;
    // Everything the box sends over the whole script, each line starting with the outlet's index
    // from 0. An empty log states that nothing came out.
    Log out;
};

void run(const Script &s)
{
    SCOPED_TRACE(s.box);
    Box b(s.box);
    ASSERT_TRUE(b);
    for (const char *m : s.in) {
        SCOPED_TRACE(m);
        // The inlet is one digit and the text starts at the fourth character: "@1 foo 3" sends
        // "foo 3" to inlet 1. Inlets from 10 up can't be written this way.
        if (m[0] == '@')
            b.send(m + 3, m[1] - '0');
        else
            b.send(m);
    }
    // Taken only after the last message, so the comparison covers the order of outputs across
    // messages too.
    EXPECT_EQ(b.take(), s.out);
}

TEST_F(RoutingBoxes, GatePassesItsRightInletOutOfTheOpenOutlet)
{
    // Numbers in the left inlet are cut to whole ones and limited: 2.9 opens outlet 2, 5 on a
    // two-outlet gate opens 2, and -3 opens 1. A negative creation argument differs, as "gate 2
    // -1" starts closed. A bang reports the open outlet, counted from 1, through outlet 0. "gate
    // 3" also starts closed, so its first 7 is lost.
    const Script k[] = {
        {"gate 2 1", {"@1 foo 3", "@1 1 2", "bang"}, {"0: foo 3", "0: list 1 2", "0: int 1"}},
        {"gate 2 1", {"5", "@1 7", "bang"}, {"1: int 7", "0: int 2"}},
        {"gate 2 1", {"-3", "@1 bang", "bang"}, {"0: bang", "0: int 1"}},
        {"gate 3", {"@1 7", "2.9", "@1 8", "0", "@1 9", "bang"}, {"1: int 8", "0: int 0"}},
        {"gate", {"1", "@1 2.5"}, {"0: float 2.5"}},
        {"gate 2 9", {"@1 4"}, {"1: int 4"}},
        {"gate 2 -1", {"@1 4"}, {}},
    };
    for (const Script &s : k)
        run(s);
    // The outlet count is held between 1 and 100: 0 is raised to 1 and 500 is cut to 100. The
    // inlets stay at two.
    const struct {
        const char *box;
        int outlets;
    } n[] = {{"gate", 1}, {"gate 0", 1}, {"gate 100", 100}, {"gate 500", 100}};
    for (const auto &c : n) {
        Box g(c.box);
        EXPECT_EQ(outlet_count(g.get()), c.outlets) << c.box;
        EXPECT_EQ(inlet_count(g.get()), 2) << c.box;
    }
    Box g("gate 2 2");
    EXPECT_EQ(g.inletinfo(0), 1) << "the control inlet is cold";
    EXPECT_EQ(g.inletinfo(1), 0) << "the data inlet is hot";
    EXPECT_EQ(g.assist(1, 0), " 0 Closes gate, Non-zero Opens Gate Outlet");
    EXPECT_EQ(g.assist(1, 1), " Incoming Gated Messages");
    // The text counts outlets from 1 while the argument counts from 0, and its ending follows the
    // gate's present state.
    EXPECT_EQ(g.assist(2, 1), "Gate Output 2 (Currently Open)");
    EXPECT_EQ(g.assist(2, 0), "Gate Output 1 (Currently Closed)");
}

TEST_F(RoutingBoxes, SwitchPassesTheOpenInletOutOfItsOutlet)
{
    // Negative numbers don't act as in gate: -2 opens input 2, and so does the smallest int on a
    // two-input switch. Sending 1 twice leaves input 1 open instead of toggling it. Opening input
    // 3 closes input 1, so the "x" that follows is lost.
    const Script k[] = {
        {"switch 1", {"-2", "@1 5", "@2 9", "bang"}, {"0: int 9", "0: int 2"}},
        {"switch 3 1", {"@1 a 1", "@2 b", "3", "@1 x", "@3 1.5"}, {"0: a 1", "0: float 1.5"}},
        {"switch 2", {"@1 1", "1", "1", "@1 2", "0", "@1 3", "bang"}, {"0: int 2", "0: int 0"}},
        {"switch 2 1", {"@1 list 1 2"}, {"0: list 1 2"}},
        {"switch 2", {"-2147483648", "@2 6"}, {"0: int 6"}},
    };
    for (const Script &s : k)
        run(s);
    // The count includes the control inlet. There are at least two data inlets and at most 100,
    // hence 3 for a plain "switch" and 101 for "switch 200".
    const struct {
        const char *box;
        int inlets;
    } n[] = {{"switch", 3}, {"switch 2", 3}, {"switch 3", 4}, {"switch 200", 101}};
    for (const auto &c : n) {
        Box s(c.box);
        EXPECT_EQ(inlet_count(s.get()), c.inlets) << c.box;
    }
    Box s("switch 2 2");
    EXPECT_EQ(s.inletinfo(0), 1);
    EXPECT_EQ(s.inletinfo(2), 0);
    EXPECT_EQ(s.assist(1, 0), "0 Turns switch Off, Non-zero Selects Input");
    EXPECT_EQ(s.assist(1, 2), "Switch Input 2 (Currently Open)");
    EXPECT_EQ(s.assist(1, 1), "Switch Input 1 (Currently Closed)");
    EXPECT_EQ(s.assist(2, 0), "Output if Open Input Receives Anything");
}

TEST_F(RoutingBoxes, RouteTable)
{
    // Equal arguments both fire, outlet 0 first. The type counts for a number on its own but not
    // at the head of a list: with "route 1 foo" a lone 1. is rejected, yet with "route 1" the list
    // "1. 5" matches. The matched item is removed and the rest is sent by its form: nothing left
    // gives a bang, one number an int or float, a leading symbol becomes the selector. Without
    // arguments the box matches 0.
    const Script k[] = {
        {"route 1 foo", {"1 2 3"}, {"0: list 2 3"}},
        {"route 1 foo", {"foo"}, {"1: bang"}},
        {"route 1 foo", {"1."}, {"2: float 1"}},
        {"route 1 foo", {"1"}, {"0: bang"}},
        {"route 1 foo", {"2"}, {"2: int 2"}},
        {"route 1 1", {"1"}, {"0: bang", "1: bang"}},
        // the rest of a matched list
        {"route 1", {"1 bar 2"}, {"0: bar 2"}},
        {"route 1", {"1 2"}, {"0: int 2"}},
        {"route 1", {"1 2.5"}, {"0: float 2.5"}},
        {"route 1", {"list 1"}, {"0: bang"}},
        {"route 1", {"1. 5"}, {"0: int 5"}},
        {"route 2.5", {"2.5", "2.5 7", "list 2.5"}, {"0: bang", "0: int 7", "0: bang"}},
        {"route 3.", {"3 1", "3"}, {"0: int 1", "1: int 3"}},
        {"route list", {"1 2", "list x 1", "5"}, {"0: list 1 2", "1: list x 1", "1: int 5"}},
        {"route int float", {"4", "4.5", "4 5"}, {"0: int 4", "1: float 4.5", "2: list 4 5"}},
        {"route foo", {"list foo 3 4"}, {"0: list 3 4"}},
        // a message by its selector
        {"route foo",
         {"foo 3", "foo bar 1", "foo 1 2", "baz 1"},
         {"0: int 3", "0: bar 1", "0: list 1 2", "1: baz 1"}},
        {"route bang", {"bang"}, {"0: bang"}},
        {"route foo", {"bang"}, {"1: bang"}},
        {"route", {"0", "0 4", "foo"}, {"0: bang", "0: int 4", "1: foo"}},
    };
    for (const Script &s : k)
        run(s);
    Box r("route 1 foo 2.5");
    EXPECT_EQ(r.assist(1, 0), "Number or list to be Routed");
    EXPECT_EQ(r.assist(2, 0), "Outputs if Input Matches 1");
    EXPECT_EQ(r.assist(2, 1), "Outputs if Input Matches foo");
    // A float argument is shown with six decimals. The reject outlet's index equals the number of
    // arguments, here 3.
    EXPECT_EQ(r.assist(2, 2), "Outputs if Input Matches 2.500000");
    EXPECT_EQ(r.assist(2, 3), "Input if Input Doesn't Match");
}

TEST_F(RoutingBoxes, MessfiltRoutesBySelectorRightToLeft)
{
    // Equal selectors fire from the highest outlet down, the reverse of route. A number as an
    // argument matches nothing here but still takes up an outlet, so in "messfilt 3 foo" the foo
    // is outlet 1 and the reject outlet 2.
    const Script k[] = {
        {"messfilt int int", {"4"}, {"1: int 4", "0: int 4"}},
        {"messfilt foo list",
         {"foo 1 2", "1 2", "foo bar", "foo"},
         {"0: list 1 2", "1: list 1 2", "0: bar", "0: bang"}},
        {"messfilt float bang", {"2.5", "bang", "3"}, {"0: float 2.5", "1: bang", "2: int 3"}},
        {"messfilt foo", {"baz 1 2", "list 1 x"}, {"1: baz 1 2", "1: list 1 x"}},
        {"messfilt 3 foo", {"3", "foo 3"}, {"2: int 3", "1: int 3"}},
    };
    for (const Script &s : k)
        run(s);
    // Twelve names are given and the first ten kept, so j is the last to match, on outlet 9, and
    // "k 1" leaves whole through outlet 10.
    Box m("messfilt a b c d e f g h i j k l");
    EXPECT_EQ(m.classname(), "route");
    EXPECT_EQ(outlet_count(m.get()), 11) << "ten slots and the reject outlet";
    m.send("j 1").send("k 1");
    EXPECT_EQ(m.take(), (Log{"9: int 1", "10: k 1"}));
    EXPECT_EQ(m.assist(1, 0), "Message to be Routed");
    EXPECT_EQ(m.assist(2, 1), "Message Arguments if Message is b");
    // The apostrophe is the curly character here, while route's text has the plain one. The
    // comparison is exact, so the two must not be made alike.
    EXPECT_EQ(m.assist(2, 10), "Input Message if Message Doesn\u2019t Match");
}

TEST_F(RoutingBoxes, SelectTable)
{
    // An incoming float is cut before it meets an int argument, so 2.7 matches 2, but it is
    // compared whole with a float argument. When rejected it leaves unchanged, as 3.5 does. In the
    // single-value class a list sets the right value first: "3 5" stores 5, rejects 3 against it,
    // and the next 5 matches.
    const Script k[] = {
        // several values: the first match only
        {"select 1 2",
         {"2.7", "2", "1", "3", "3.5"},
         {"1: bang", "1: bang", "0: bang", "2: int 3", "2: float 3.5"}},
        {"select 5 6", {"bang"}, {"2: symbol bang"}},
        {"sel bang 6", {"bang"}, {"0: bang"}},
        {"sel foo bar foo",
         {"symbol bar", "symbol foo", "symbol baz"},
         {"1: bang", "0: bang", "3: symbol baz"}},
        {"sel foo bar", {"foo 1 2", "baz 1"}, {"0: bang", "2: baz 1"}},
        {"sel 1.5 2", {"1.5", "2.5", "2"}, {"0: bang", "1: bang", "1: bang"}},
        {"sel 1.5 2", {"1"}, {"2: int 1"}},
        // one value: the single-value class, whose right inlet sets it
        {"sel 3", {"3", "4", "3.9", "@1 4", "4"}, {"0: bang", "1: int 4", "0: bang", "0: bang"}},
        {"sel 3", {"3 5", "5"}, {"1: int 3", "0: bang"}},
        {"select",
         {"0", "0.5", "symbol foo", "foo 1"},
         {"0: bang", "0: bang", "1: symbol foo", "1: foo 1"}},
        {"sel #1", {"0"}, {"0: bang"}},
    };
    for (const Script &s : k)
        run(s);
    Box several("sel 1 2"), one("sel 3"), none("sel");
    EXPECT_EQ(several.classname(), "select");
    EXPECT_EQ(one.classname(), "select");
    // Two classes share the name "select", so the class pointers have to be compared to tell them
    // apart. No argument gives the single-value class, like one argument.
    EXPECT_NE(object_class(several.get()), object_class(one.get()));
    EXPECT_EQ(object_class(none.get()), object_class(one.get()));
    EXPECT_EQ(inlet_count(one.get()), 2);
    EXPECT_EQ(inlet_count(several.get()), 1);
    EXPECT_EQ(one.inletinfo(1), 1);
    EXPECT_EQ(several.assist(2, 1), "bang if Input Matches 2");
    EXPECT_EQ(several.assist(2, 2), "Input if Input Doesn\u2019t Match");
    EXPECT_EQ(one.assist(1, 1), "Set Number to Match");
    EXPECT_EQ(one.assist(2, 0), "bang if Input Matches 3");
    EXPECT_EQ(one.assist(2, 1), "Input if Input Doesn't Match");
    Box f("sel 1.5 x");
    EXPECT_EQ(f.assist(2, 0), "bang if Input Matches 1.500000");
}

// An argument longer than the assistance buffer is cut, in both classes
// that name their arguments.
TEST_F(RoutingBoxes, AssistanceCutsALongArgument)
{
    const std::string name(700, 'x');
    // The extra "y" gives sel a second value and so the class with several values.
    const struct {
        std::string box;
        std::string prefix;
    } k[] = {{"route " + name, "Outputs if Input Matches "},
             {"sel " + name + " y", "bang if Input Matches "}};
    for (const auto &c : k) {
        SCOPED_TRACE(c.prefix);
        Box b(c.box.c_str());
        ASSERT_TRUE(b);
        std::string text = b.assist(2, 0);
        EXPECT_EQ(text.substr(0, c.prefix.size()), c.prefix);
        EXPECT_EQ(text.find_first_not_of('x', c.prefix.size()), std::string::npos);
        // With its closing zero the text takes 512 bytes. The route prefix has 25 characters,
        // which leaves 486 of the 700 x's.
        EXPECT_EQ(text.size(), 511u);
    }
}

// The single-value class has no "bang": a bang through an outlet finds no
// method and is reported, as for any box.
TEST_F(RoutingBoxes, SingleValueSelectDoesNotUnderstandBang)
{
    Box one("sel 3");
    // The result is dropped on purpose: it empties the console rows, so that the exact comparison
    // below sees only what the bang causes.
    tyxtest::rows();
    outlet_bang(one.feeder(0));
    EXPECT_EQ(one.take(), Log{});
    EXPECT_EQ(tyxtest::rows(),
              (std::vector<tyxtest::Row>{{tyxtest::ERROR, "doesn't understand \"bang\""}}));
}

} // namespace
