// The parameter record: its registration under a unique long name and a
// place no other record holds, its order and type setters, and placeholders:
// taken over by a record of the same name, freed only once their owner is
// gone.
#include "param_fixture.h"

#include <algorithm>
#include <set>

using namespace paramtest;

namespace {

// Objects are made in a patcher, their records register in its table by long name, and the results
// are read back from the record, the table and the hub's list. Registration waits until settle()
// runs, so what is set before it is what the record registers with, and what is set after it acts
// on a record that already has neighbours. A record whose owner leaves parameter mode or is freed
// can stay in the table as a placeholder, which the later tests follow to its takeover or its end.
// In a case here, the name wanted at one index belongs to the name registered at the same index.
struct NamesCase {
    const char *what;
    std::vector<const char *> wanted;
    std::vector<const char *> registered;
};

void PrintTo(const NamesCase &c, std::ostream *os) { *os << c.what; }

class Names : public ParamTest, public ::testing::WithParamInterface<NamesCase> {};

TEST_P(Names, EachRecordRegistersUnderANameNoOtherHas)
{
    std::vector<object *> made;
    for (const char *name : GetParam().wanted) {
        made.push_back(named(name));
        settle(); // one registration after another
    }
    // Names are read after the last registration, so an earlier record that lost its name to a
    // later one would show as well.
    std::vector<std::string> got;
    for (object *o : made)
        got.push_back(rec(o)->longname->s_name);
    EXPECT_EQ(got,
              std::vector<std::string>(GetParam().registered.begin(), GetParam().registered.end()));
    // One entry for each object: no record has overwritten another under the same key.
    EXPECT_EQ(hashtab_getsize(table()), t_atom_long(made.size()));
}

// A taken name gets the first free number counted from 1. With osc, osc[1] and osc[3] in the
// table, a second osc[3] falls back to the base osc, finds [1] taken and becomes osc[2].
INSTANTIATE_TEST_SUITE_P(
    Registration, Names,
    ::testing::Values(
        NamesCase{"three_of_one_name", {"osc", "osc", "osc"}, {"osc", "osc[1]", "osc[2]"}},
        // The base is cut at the first "[": osc[3] taken gives osc[1].
        NamesCase{"bracketed_collides", {"osc[3]", "osc[3]"}, {"osc[3]", "osc[1]"}},
        NamesCase{"bracketed_after_others",
                  {"osc", "osc", "osc[3]", "osc[3]"},
                  {"osc", "osc[1]", "osc[3]", "osc[2]"}},
        NamesCase{"different_names", {"vol", "pan"}, {"vol", "pan"}}),
    [](const auto &info) { return info.param.what; });

TEST_F(ParamTest, SeveralNameChangesBeforeTheRegistrationGiveOneUnderTheLast)
{
    object *o = named("first");
    // No settle() comes between the changes, so the registration is still pending and the earlier
    // names never reach the table.
    object_attr_setsym(valueof(o), S("parameter_longname"), S("second"));
    object_attr_setsym(valueof(o), S("parameter_longname"), S("third"));
    settle();
    EXPECT_EQ(hashtab_getsize(table()), 1);
    // Starts as null so that a failed lookup cannot pass for a found record.
    void *held = nullptr;
    hashtab_lookup(table(), S("third"), &held);
    EXPECT_EQ(held, rec(o));
    EXPECT_EQ(rec(o)->shortname, S("third")); // an empty short name follows
}

TEST_F(ParamTest, AnOwnerOutsideAnyPatcherRegistersNowhere)
{
    object *o = static_cast<object *>(object_new_typed(S("box"), S("param_tester"), 0, nullptr));
    ASSERT_TRUE(o);
    enable(o);
    settle();
    // No table name and an order of -1 mark a record that is not registered, even after settle()
    // has given it the chance.
    EXPECT_EQ(rec(o)->tablename, S(""));
    EXPECT_EQ(rec(o)->order, -1);
    // There is no patcher to free this box, so the test does it.
    object_free(o);
}

// Orders are places in the list: whatever comes and goes, no two records of
// a table share one.
std::set<int32_t> orders_of(hashtab *t, size_t *count)
{
    // A set merges equal orders while the count does not: records at 0, 1 and 1 would give a count
    // of 3 and a set of two.
    std::set<int32_t> out;
    std::vector<t_param_object *> records = tyx::parameter::table_records(t);
    *count = records.size();
    for (t_param_object *r : records)
        out.insert(r->order);
    return out;
}

TEST_F(ParamTest, OrdersStayUniqueWhenRecordsComeWithOrdersGoAndComeBack)
{
    // A record that brings its order (as a loaded box does) keeps it; the
    // new ones take the places no record holds.
    object *a = tester();
    enable(a);
    set(valueof(a), "parameter_order", 1);
    object *b = tester();
    enable(b);
    object *c = tester();
    enable(c);
    settle();
    // The first record brought 1 with it, so the next takes 0, the lowest free place, and the
    // third skips the taken 1 and gets 2.
    EXPECT_EQ(rec(a)->order, 1);
    EXPECT_EQ(rec(b)->order, 0);
    EXPECT_EQ(rec(c)->order, 2);

    // b leaves parameter mode and a new record takes its name over: b leaves
    // the table; back in parameter mode it registers anew, in a free place.
    enable(b, false);
    object *d = tester();
    enable(d);
    set(valueof(d), "parameter_linknames", 0);
    object_attr_setsym(valueof(d), S("parameter_longname"), rec(b)->longname);
    settle();
    // Taking over the name brings the place with it: the new record stands at 0, where b stood.
    EXPECT_EQ(rec(d)->order, 0);
    enable(b);
    settle();
    // b lost its old place with its name; 0, 1 and 2 are held, so 3 is the first free one.
    EXPECT_EQ(rec(b)->order, 3);

    size_t n = 0;
    std::set<int32_t> orders = orders_of(table(), &n);
    EXPECT_EQ(n, 4u);
    EXPECT_EQ(orders, (std::set<int32_t>{0, 1, 2, 3}));
    std::vector<std::string> list = listed();
    EXPECT_EQ(list.size(), 4u);
    // "-" stands for a place without a record, so none may appear while the orders run from 0 to 3
    // without a gap.
    EXPECT_EQ(std::count(list.begin(), list.end(), "-"), 0);
}

TEST_F(ParamTest, AGapInTheOrdersClosesAtTheNextGatheringAndNoRecordIsLeftOut)
{
    object *a = tester();
    enable(a);
    set(valueof(a), "parameter_order", 5);
    object *b = tester();
    enable(b);
    settle();
    // b takes 0 and a keeps the 5 it brought, so the list has six places, four of them empty.
    EXPECT_EQ(listed(), (std::vector<std::string>{rec(b)->longname->s_name, "-", "-", "-", "-",
                                                  rec(a)->longname->s_name}));
    set(valueof(b), "parameter_order", 1); // two records: the places are 0 and 1
    // With the gap closed, b would stand at 0 and a at 1; moving b to 1 shifts a down to 0.
    EXPECT_EQ(rec(b)->order, 1);
    EXPECT_EQ(rec(a)->order, 0);
    EXPECT_EQ(listed(),
              (std::vector<std::string>{rec(a)->longname->s_name, rec(b)->longname->s_name}));
    // Closing the gap is ordinary work and must post no error.
    EXPECT_EQ(tyxtest::rows_of_kind(tyxtest::ERROR).size(), 0u);
}

struct MoveCase {
    const char *what;
    int from;
    // The order asked for, which may lie outside 0 to 5.
    int to;
    std::vector<int> orders; // of the records that held 0..5, after the move
};

void PrintTo(const MoveCase &c, std::ostream *os) { *os << c.what; }

class Moves : public ParamTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(Moves, TheRecordsBetweenTheTwoPlacesShiftByOne)
{
    std::vector<object *> six;
    for (int i = 0; i < 6; ++i)
        six.push_back(named(("p" + std::to_string(i)).c_str()));
    settle();
    // The expected orders are indexed by starting place, so the test stops here unless record i
    // really starts at i.
    for (int i = 0; i < 6; ++i)
        ASSERT_EQ(rec(six[size_t(i)])->order, i);
    set(valueof(six[size_t(GetParam().from)]), "parameter_order", GetParam().to);
    std::vector<int> got;
    for (object *o : six)
        got.push_back(rec(o)->order);
    EXPECT_EQ(got, GetParam().orders);
    // The hub's list follows.
    std::vector<std::string> expected(6);
    // Turns the orders round into a list: the record that started at i belongs at place got[i].
    // For four_to_one, {0, 2, 3, 4, 1, 5} gives p0, p4, p1, p2, p3, p5.
    for (int i = 0; i < 6; ++i)
        expected[size_t(got[size_t(i)])] = "p" + std::to_string(i);
    EXPECT_EQ(listed(), expected);
}

// Moving 4 to 1 pushes 1, 2 and 3 up by one; moving 1 to 4 pulls 2, 3 and 4 down. An order of 9 is
// clipped to 5, so only the last record gives way, and -2 is clipped to 0, so the first three move
// up.
INSTANTIATE_TEST_SUITE_P(Order, Moves,
                         ::testing::Values(MoveCase{"four_to_one", 4, 1, {0, 2, 3, 4, 1, 5}},
                                           MoveCase{"one_to_four", 1, 4, {0, 4, 1, 2, 3, 5}},
                                           MoveCase{
                                               "beyond_the_end_clips", 4, 9, {0, 1, 2, 3, 5, 4}},
                                           MoveCase{"below_zero_clips", 3, -2, {1, 2, 3, 0, 4, 5}},
                                           MoveCase{"same_place", 2, 2, {0, 1, 2, 3, 4, 5}}),
                         [](const auto &info) { return info.param.what; });

TEST_F(ParamTest, AnUnregisteredRecordStoresTheOrderItIsGiven)
{
    // Without settle() the record is in no table yet, so there are no neighbours to shift and no
    // count to clip against.
    object *o = tester();
    enable(o);
    set(valueof(o), "parameter_order", 42);
    EXPECT_EQ(rec(o)->order, 42);
}

struct TypeCase {
    // The number handed to the setter; the next field is the type the record ends up with.
    int given;
    int type;
    double lmin, lmax; // the host range that goes with it
};

void PrintTo(const TypeCase &c, std::ostream *os) { *os << "type " << c.given; }

class Types : public ParamTest, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(Types, TheTypeIsClippedAndTheHostRangeFollowsIt)
{
    // The range and the items are set before the type, so both are there for the host range to be
    // taken from.
    object *o = tester();
    enable(o);
    set(valueof(o), "parameter_mmin", 10);
    set(valueof(o), "parameter_mmax", 20);
    set_atoms(rec(o), "parameter_enum", syms({"low", "mid", "high"}));
    set(valueof(o), "parameter_type", GetParam().given);
    EXPECT_EQ(rec(o)->type, GetParam().type);
    EXPECT_EQ(rec(o)->lmin, GetParam().lmin);
    EXPECT_EQ(rec(o)->lmax, GetParam().lmax);
}

// Types run from 0 to 2, so 3 and 7 end as the enum and -1 as the float. The enum ignores 10 to 20
// and counts its items: three of them give 0 to 2.
INSTANTIATE_TEST_SUITE_P(
    Record, Types,
    ::testing::Values(TypeCase{7, PARAM_TYPE_ENUM, 0, 2}, TypeCase{-1, PARAM_TYPE_FLOAT, 10, 20},
                      TypeCase{0, PARAM_TYPE_FLOAT, 10, 20}, TypeCase{1, PARAM_TYPE_INT, 10, 20},
                      TypeCase{2, PARAM_TYPE_ENUM, 0, 2}, TypeCase{3, PARAM_TYPE_ENUM, 0, 2}));

TEST_F(ParamTest, EnumItemsAreCopiesAndNoneGiveNoAtoms)
{
    object *o = tester();
    enable(o);
    t_atom_long n = 0;
    atom *av = nullptr;
    // Asking for items before any are set succeeds with a count of 0.
    EXPECT_EQ(object_attr_getvalueof(rec(o), S("parameter_enum"), &n, &av), 0);
    EXPECT_EQ(n, 0);
    atom items[2];
    atom_setsym(items, S("a"));
    atom_setsym(items + 1, S("b"));
    object_attr_setvalueof(rec(o), S("parameter_enum"), 2, items);
    // The caller's array changes after the set; the record must still answer "a", which it can
    // only do from its own copy.
    atom_setsym(items, S("changed"));
    EXPECT_EQ(object_attr_getvalueof(rec(o), S("parameter_enum"), &n, &av), 0);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(atom_getsym(av), S("a"));
    EXPECT_EQ(atom_getsym(av + 1), S("b"));
    // The atoms of the last get belong to the caller, who frees them.
    sysmem_freeptr(av);
}

// ---- placeholders

struct TakeoverCase {
    const char *what;
    bool owner_freed; // else the owner only left parameter mode
};

void PrintTo(const TakeoverCase &c, std::ostream *os) { *os << c.what; }

class Takeover : public ParamTest, public ::testing::WithParamInterface<TakeoverCase> {};

TEST_P(Takeover, ANewRecordOfThePlaceholdersNameGetsItsSettings)
{
    object *old = named("osc");
    object *other = named("vol");
    settle();
    // Kept by pointer, because once the owner is freed the record can no longer be reached through
    // it.
    t_param_object *placeholder = rec(old);
    set(valueof(old), "parameter_order", 1); // osc after vol
    set(valueof(old), "parameter_mmin", -4);
    set(valueof(old), "parameter_mmax", 4);
    object_attr_setsym(valueof(old), S("parameter_shortname"), S("o"));
    object_attr_setsym(valueof(old), S("parameter_units"), S("Hz"));
    set(valueof(old), "parameter_steps", 8);
    // Two items are given before the type turns to enum, so the host range becomes 0 to 1.
    set_atoms(valueof(old), "parameter_enum", syms({"sine", "saw"}));
    set(valueof(old), "parameter_type", PARAM_TYPE_ENUM);
    listen(placeholder);

    if (GetParam().owner_freed)
        free_box(old);
    else
        enable(old, false);
    // Readable even when the owner has been freed, since the table keeps the record alive as a
    // placeholder.
    EXPECT_EQ(placeholder->bogus, 1);
    void *held = nullptr;
    hashtab_lookup(table(), S("osc"), &held);
    EXPECT_EQ(held, placeholder); // it stays in the table with its settings

    object *fresh = named("osc");
    settle();
    t_param_object *r = rec(fresh);
    EXPECT_EQ(r->longname, S("osc"));
    EXPECT_EQ(r->bogus, 0);
    // The place is inherited too: osc had been moved behind vol, and a newcomer without a takeover
    // would have got 2.
    EXPECT_EQ(r->order, 1);
    EXPECT_EQ(r->type, PARAM_TYPE_ENUM);
    EXPECT_EQ(r->enum_count, 2);
    EXPECT_EQ(atom_getsym(r->enum_items + 1), S("saw"));
    EXPECT_EQ(r->mmin, -4);
    EXPECT_EQ(r->mmax, 4);
    // The host range follows the inherited enum of two items, not the -4 to 4 that came along with
    // it.
    EXPECT_EQ(r->lmin, 0);
    EXPECT_EQ(r->lmax, 1);
    EXPECT_EQ(r->shortname, S("o"));
    EXPECT_EQ(r->units, S("Hz"));
    EXPECT_EQ(r->steps, 8);
    hashtab_lookup(table(), S("osc"), &held);
    EXPECT_EQ(held, r);
    // The new record replaces the placeholder under its key, so the table still holds just osc and
    // vol.
    EXPECT_EQ(hashtab_getsize(table()), 2);
    EXPECT_EQ(listed(), (std::vector<std::string>{"vol", "osc"}));

    // The placeholder is freed at the takeover if its owner is already gone. Its pointer is then
    // dead, which is why the checks on it below run only for the owner that still lives.
    bool freed = std::find(log.begin(), log.end(), "free") != log.end();
    EXPECT_EQ(freed, GetParam().owner_freed);
    if (!GetParam().owner_freed) {
        // The owner still keeps it, out of the table and out of the list.
        EXPECT_EQ(rec(old), placeholder);
        EXPECT_EQ(placeholder->tablename, S(""));
        EXPECT_EQ(placeholder->order, -1);
        // Back in parameter mode it is a record of its own under a new name.
        enable(old);
        settle();
        EXPECT_EQ(placeholder->bogus, 0);
        // Its old name now belongs to the new record, so it registers as osc[1] and takes 2, the
        // place after vol at 0 and osc at 1.
        EXPECT_EQ(placeholder->longname, S("osc[1]"));
        EXPECT_EQ(placeholder->order, 2);
        EXPECT_EQ(listed(), (std::vector<std::string>{"vol", "osc", "osc[1]"}));
    }
    (void)other;
}

INSTANTIATE_TEST_SUITE_P(Placeholder, Takeover,
                         ::testing::Values(TakeoverCase{"owner_freed", true},
                                           TakeoverCase{"mode_off", false}),
                         [](const auto &info) { return info.param.what; });

TEST_F(ParamTest, ALivePlaceholderBackInParameterModeIsNotTakenOver)
{
    object *o = named("osc");
    settle();
    t_param_object *r = rec(o);
    // Parameter mode goes off and on again before a rival appears, so the record is live once more
    // and keeps its name; the rival has to take osc[1].
    enable(o, false);
    enable(o);
    settle();
    EXPECT_EQ(r->bogus, 0);
    object *rival = named("osc");
    settle();
    EXPECT_EQ(rec(o), r);
    EXPECT_EQ(r->longname, S("osc"));
    EXPECT_EQ(rec(rival)->longname, S("osc[1]"));
}

TEST_F(ParamTest, APlaceholderNoRecordTakesOverStaysUntilItsPatcherGoes)
{
    object *o = named("osc");
    settle();
    listen(rec(o));
    // The table's name is derived from the patcher, so it is fetched while the patcher exists and
    // used for a lookup after it has gone.
    symbol *name = param_object_patcher_to_hashtab_name(&p->ob);
    free_box(o);
    settle();
    // The only news is the change to a placeholder; a "free" here would mean the record went with
    // its box.
    EXPECT_EQ(log, (std::vector<std::string>{"attr_modified parameter_bogus"}));
    EXPECT_TRUE(tyx::parameter::table_of(name));

    // Freeing the patcher ends the placeholder, whose "free" is the last line heard, and the table
    // goes as well.
    object_free(p);
    p = nullptr;
    EXPECT_EQ(log.back(), "free");
    EXPECT_FALSE(tyx::parameter::table_of(name));
}

TEST_F(ParamTest, ThePatchersRecordsAndTableGoWithIt)
{
    object *a = named("a");
    object *b = named("b");
    settle();
    // Leaves one live record and one placeholder in the table, so that the patcher has both kinds
    // to clear away.
    enable(b, false); // a placeholder whose owner still lives
    listen(rec(a));
    listen(rec(b));
    symbol *name = param_object_patcher_to_hashtab_name(&p->ob);
    object_free(p);
    p = nullptr;
    // Two records are listened to and two frees are heard: none is left behind and none is freed
    // twice.
    EXPECT_EQ(std::count(log.begin(), log.end(), "free"), 2);
    EXPECT_FALSE(tyx::parameter::table_of(name));
}

TEST_F(ParamTest, ARecordInNoTableGoesWithItsOwner)
{
    // Neither enabled nor settled, so the record is in no table, and with no name or place to hold
    // it does not stay on as a placeholder.
    object *o = tester();
    listen(rec(o));
    free_box(o);
    EXPECT_EQ(log.back(), "free");
}

} // namespace
