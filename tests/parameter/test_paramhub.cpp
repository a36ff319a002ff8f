// The parameter hub: made with the first registration of a top-level
// patcher, listing the records by order, telling its clients what happens to
// them, once for each record, and going with its patcher.
#include "param_fixture.h"

using namespace paramtest;

namespace {

TEST_F(ParamTest, RecordsRegisteredInTurnAreListedInOrderAndAnnouncedOnce)
{
    object *a = named("osc");
    settle();
    ASSERT_TRUE(hub());
    listen(hub());
    named("vol");
    named("pan");
    settle();
    EXPECT_EQ(listed(), (std::vector<std::string>{"osc", "vol", "pan"}));
    EXPECT_EQ(object_attr_getlong(hub(), S("count")), 3);
    EXPECT_EQ(std::count(log.begin(), log.end(), "param_add vol"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "param_add pan"), 1);

    // A record that registers again, under a new name, is listed once and
    // told of as a change of its name.
    log.clear();
    object_attr_setsym(valueof(a), S("parameter_longname"), S("carrier"));
    settle();
    EXPECT_EQ(listed(), (std::vector<std::string>{"carrier", "vol", "pan"}));
    EXPECT_EQ(std::count(log.begin(), log.end(), "param_add carrier"), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "param_modify carrier parameter_longname"), 2);
    EXPECT_EQ(hashtab_getsize(table()), 3);

    // The count cannot be set from outside.
    object_attr_setlong(hub(), S("count"), 9);
    EXPECT_EQ(object_attr_getlong(hub(), S("count")), 3);
}

TEST_F(ParamTest, AChangedOrderGathersTheListAgainAndIsToldAsAChange)
{
    named("osc");
    object *b = named("vol");
    named("pan");
    settle();
    listen(hub());
    set(valueof(b), "parameter_order", 0);
    EXPECT_EQ(listed(), (std::vector<std::string>{"vol", "osc", "pan"}));
    EXPECT_EQ(log, (std::vector<std::string>{"param_modify vol parameter_order"}));
}

TEST_F(ParamTest, ARecordDroppedFromTheListForSharingAnOrderIsLetGo)
{
    object *a = named("osc");
    object *b = named("vol");
    object *c = named("pan");
    settle();
    listen(hub());
    // Two records of one order (the registration never gives one): the one
    // the list meets second, or the one the added record displaces, leaves
    // the list and the hub stops listening to it, so that the patcher, freed
    // with the hub first, frees it with nothing left to tell.
    rec(c)->order = rec(b)->order;
    param_hub_add_parameter(hub(), rec(a));
    EXPECT_EQ(listed(), (std::vector<std::string>{"osc", "vol", "-"}));
    rec(b)->order = rec(a)->order;
    param_hub_add_parameter(hub(), rec(b));
    EXPECT_EQ(listed(), (std::vector<std::string>{"vol", "-", "-"}));
    EXPECT_EQ(log, (std::vector<std::string>{"param_remove pan", "param_remove osc"}));
    object_free(p);
    p = nullptr;
}

TEST_F(ParamTest, APlaceholderIsToldAsAChangeAndItsRemovalAsARemoval)
{
    object *a = named("osc");
    named("vol");
    settle();
    listen(hub());
    free_box(a);
    EXPECT_EQ(log, (std::vector<std::string>{"param_modify osc parameter_bogus"}));
    EXPECT_EQ(listed(), (std::vector<std::string>{"osc", "vol"}));
    log.clear();
    named("osc");
    settle();
    EXPECT_EQ(listed(), (std::vector<std::string>{"osc", "vol"}));
    EXPECT_EQ(std::count(log.begin(), log.end(), "param_remove osc"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "param_add osc"), 1);
}

TEST_F(ParamTest, TheHubGoesWithItsPatcher)
{
    named("osc");
    settle();
    t_param_hub *h = hub();
    ASSERT_TRUE(h);
    listen(h);
    t_jbox *holder = patchertest::object_box(p, "p inner");
    named("inner", reinterpret_cast<t_jpatcher *>(holder->b_object));
    settle();
    EXPECT_EQ(hub(), h); // one hub for the top-level patcher
    EXPECT_EQ(listed().size(), 2u);
    object_free(p);
    p = nullptr;
    EXPECT_EQ(log.back(), "free");
}

TEST_F(ParamTest, SummoningWithoutAHubSaysSoAndWithOneAsksForNoWindowClassItLacks)
{
    object *o = tester();
    object_method(o, S("dblclick"));
    EXPECT_EQ(tyxtest::row_texts(tyxtest::ERROR),
              (std::vector<std::string>{"parameter: missing parameter hub."}));
    enable(o);
    settle();
    // The window's class is the parameters' windows', a layer above: alone,
    // the parameters show none and say nothing (tests/paramwindows).
    object_method(o, S("dblclick"));
    object_method(o, S("dblclick"));
    EXPECT_TRUE(tyxtest::row_texts(tyxtest::ERROR).empty());
    EXPECT_EQ(hub()->window, nullptr);
}

} // namespace
