// The entries every family hands to the new-object receiver: each box name
// with the argument codes its constructor is called with and the class it
// makes; and the classes made by name through their own constructor entry.
#include "boxes/boxes_fixture.h"

using namespace boxtest;

namespace {

// Compares a hand-written table of box names with the live registry, then builds a box from each
// row's text and checks the class that results. Reading the codes and making the box are separate
// checks, so an entry with the right codes that leads to another class still fails. Two further
// tests cover what the table can't show: the order of the operator entries, and creation by class
// name without going through box text.
class RegistryEntries : public BoxesTest {};

struct EntryCase {
    // The key looked up in registry_table(). It differs from makes where a box has a short name or
    // shares a class: "t" makes a "trigger", "list" makes a "pack".
    const char *name;
    // The codes without their closing zero, so an empty list, as for "key", means the entry's
    // types begin with zero.
    std::vector<int> codes;
    const char *text;  // a box made through the entry
    const char *makes; // its class name
};

// Rows are found by name, so their order here is free. A name listed twice would break the size
// comparison in the test.
const EntryCase k_entries[] = {
    {"i", {A_DEFLONG}, "i", "int"},
    {"int", {A_DEFLONG}, "int 3", "int"},
    {"f", {A_DEFFLOAT}, "f", "float"},
    {"float", {A_DEFFLOAT}, "float 2.5", "float"},
    {"pack", {A_GIMME}, "pack 1 2", "pack"},
    {"unpack", {A_GIMME}, "unpack", "unpack"},
    {"swap", {A_GIMME}, "swap", "swap"},
    {"fswap", {A_GIMME}, "fswap 1", "swap"},
    {"trigger", {A_GIMME}, "trigger b", "trigger"},
    {"t", {A_GIMME}, "t b", "trigger"},
    {"list", {A_GIMME}, "list 1 2", "pack"},
    {"change", {A_GIMME}, "change", "change"},
    {"+", {A_GIMME}, "+ 1", "+"},
    {"-", {A_GIMME}, "- 1.5", "-"},
    {"*", {A_GIMME}, "*", "*"},
    {"/", {A_GIMME}, "/ 2", "/"},
    {">", {A_GIMME}, ">", ">"},
    {">=", {A_GIMME}, ">=", ">="},
    {"<", {A_GIMME}, "<", "<"},
    {"<=", {A_GIMME}, "<=", "<="},
    {"==", {A_GIMME}, "==", "=="},
    {"!=", {A_GIMME}, "!=", "!="},
    {"&", {A_GIMME}, "&", "&"},
    {"|", {A_GIMME}, "|", "|"},
    {"&&", {A_GIMME}, "&&", "&&"},
    {"||", {A_GIMME}, "||", "||"},
    {"%", {A_GIMME}, "%", "%"},
    {"<<", {A_GIMME}, "<<", "<<"},
    {">>", {A_GIMME}, ">>", ">>"},
    {"gate", {A_DEFLONG, A_DEFLONG}, "gate 2", "gate"},
    {"random", {A_DEFLONG, A_DEFLONG}, "random 10", "random"},
    {"switch", {A_DEFLONG, A_DEFLONG}, "switch", "switch"},
    {"abs", {A_GIMME}, "abs", "abs"},
    {"bangbang", {A_DEFLONG}, "bangbang", "bangbang"},
    {"b", {A_DEFLONG}, "b 3", "bangbang"},
    {"select", {A_GIMME}, "select 1 2", "select"},
    {"sel", {A_GIMME}, "sel", "select"},
    {"key", {}, "key", "key"},
    {"keyup", {}, "keyup", "keyup"},
    {"accum", {A_GIMME}, "accum", "accum"},
    {"bag", {A_DEFSYM}, "bag", "bag"},
    {"messfilt", {A_GIMME}, "messfilt a", "route"},
    {"route", {A_GIMME}, "route a", "route"},
    {"value", {A_GIMME}, "value regentry", "value"},
    {"v", {A_GIMME}, "v regentry", "value"},
    {"send", {A_SYM}, "send regentry", "send"},
    {"s", {A_SYM}, "s regentry", "send"},
    {"receive", {A_DEFSYM}, "receive regentry", "receive"},
    {"r", {A_DEFSYM}, "r", "receive"},
    {"grab", {A_DEFLONG, A_DEFSYM}, "grab 2", "grab"},
    {"pvar", {A_GIMME}, "pvar regentry 2", "pvar"},
    {"notein", {A_GIMME}, "notein", "notein"},
    {"ctlin", {A_GIMME}, "ctlin 7", "ctlin"},
    {"polyin", {A_GIMME}, "polyin", "polyin"},
    {"pgmin", {A_GIMME}, "pgmin", "pgmin"},
    {"touchin", {A_GIMME}, "touchin 2", "touchin"},
    {"bendin", {A_GIMME}, "bendin", "bendin"},
    {"noteout", {A_GIMME}, "noteout", "noteout"},
    {"ctlout", {A_GIMME}, "ctlout 7 1", "ctlout"},
    {"polyout", {A_GIMME}, "polyout", "polyout"},
    {"pgmout", {A_GIMME}, "pgmout", "pgmout"},
    {"touchout", {A_GIMME}, "touchout", "touchout"},
    {"bendout", {A_GIMME}, "bendout 3", "bendout"},
    {"midiin", {A_GIMME}, "midiin", "midiin"},
    {"sysexin", {A_GIMME}, "sysexin", "sysexin"},
    {"rtin", {A_GIMME}, "rtin", "rtin"},
    {"midiout", {A_GIMME}, "midiout", "midiout"},
    {"midiformat", {A_DEFLONG}, "midiformat 2", "midiformat"},
    {"midiparse", {}, "midiparse", "midiparse"},
    {"stripnote", {}, "stripnote", "stripnote"},
    {"sustain", {A_DEFLONG, A_DEFLONG}, "sustain", "sustain"},
    {"setclock", {A_GIMME}, "setclock regentry", "setclock"},
    {"seq", {A_DEFSYM}, "seq", "seq"},
    {"follow", {A_GIMME}, "follow", "follow"},
};

TEST_F(RegistryEntries, EveryNameWithItsCodesAndClass)
{
    // The loop below finds only rows that the registry lacks. Comparing the sizes also catches a
    // registry entry that has no row here.
    EXPECT_EQ(registry_table().size(), std::size(k_entries));
    for (const EntryCase &c : k_entries) {
        SCOPED_TRACE(c.name);
        auto it = registry_table().find(c.name);
        // An assertion, not an expectation, because the iterator is dereferenced next. A missing
        // name therefore ends the test and the later rows are not tried.
        ASSERT_NE(it, registry_table().end());
        std::vector<int> codes;
        // Copies codes up to the first zero: "gate" yields two A_DEFLONG and stops. The zero
        // itself is left out so that the result can equal the row's list.
        for (char t : it->second.types) {
            if (!t)
                break;
            codes.push_back(t);
        }
        EXPECT_EQ(codes, c.codes);
        Box b(c.text);
        ASSERT_TRUE(b);
        EXPECT_EQ(b.classname(), c.makes);
        EXPECT_TRUE(object_class(b.get())->c_flags & CLASS_FLAG_BOX);
        EXPECT_NE(zgetfn(b.get(), gensym("sendbox")), nullptr) << "every box class has sendbox";
    }
}

TEST_F(RegistryEntries, TheOperatorsComeInRegistryOrder)
{
    // The call writes the number of entries through this pointer, and the entries themselves come
    // back as a plain array.
    size_t n = 0;
    const tyx::boxes::registry_entry *e = tyx::boxes::operators_registry_entries(&n);
    const char *order[] = {"+",  "-", "*", "/",  ">",  ">=", "<",  "<=", "==",
                           "!=", "&", "|", "&&", "||", "%",  "<<", ">>"};
    // Must stop the test on a mismatch, since n bounds the loop over both arrays and a larger n
    // would read past the end of order.
    ASSERT_EQ(n, std::size(order));
    for (size_t i = 0; i < n; ++i)
        EXPECT_STREQ(e[i].name, order[i]);
}

// Creation by class name reaches the same constructor as the box name, once
// the class exists: the operators' from start-up, the others' from their
// first box on.
TEST_F(RegistryEntries, ClassesMakeTheirBoxesByName)
{
    // Shared by the cases, each passing the first argc of them. For "gate" the leading 4 becomes
    // four outlets, for "trigger" two arguments give two outlets, and "pack" has one outlet
    // whatever the two values are.
    atom args[2] = {{A_LONG, 0, {4}}, {A_LONG, 0, {1}}};
    const struct {
        const char *classname;
        // Null means that no box is made beforehand, which tests that the class is already there.
        const char *first; // the first box of the class, made by its box name
        int argc;
        int outlets;
    } k[] = {{"int", "i", 1, 1},
             {"pack", "pack", 2, 1},
             {"trigger", "t", 2, 2},
             {"gate", "gate", 2, 4},
             {"+", nullptr, 1, 1}};
    for (const auto &c : k) {
        SCOPED_TRACE(c.classname);
        // This wrapper's scope ends with the if, so the creation below relies on the class that
        // the first box brought in, not on the wrapper.
        if (c.first)
            Box first(c.first);
        // Hands the arguments over as atoms under the class name, so neither the box text nor the
        // registry's short name, such as "t", takes part.
        Box b(object_new_typed(gensym("box"), gensym(c.classname), c.argc, args));
        ASSERT_TRUE(b);
        EXPECT_EQ(b.classname(), c.classname);
        EXPECT_EQ(outlet_count(b.get()), c.outlets);
    }
}

} // namespace
