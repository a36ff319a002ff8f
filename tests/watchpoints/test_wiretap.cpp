// Watchpoints on real cords: what a message is recorded as, the ids, the
// history ring and its texts, the break-only mode, remove-all and the
// options object's enabler, and a saved cord's watchpoint loaded again.
#include "watchpoints/watchpoints_fixture.h"

#include "patcher/record/patcher_dict.h"
#include "tyx/preferences.h"

using namespace wptest;

namespace {

struct Sent {
    const char *what;
    std::vector<atom> args;
    std::string recorded;
    t_atom_long atoms; // how many went into the history
};

void send(outlet *o, const Sent &c)
{
    std::vector<atom> a = c.args;
    const std::string what = c.what;
    if (what == "bang")
        outlet_bang(o);
    else if (what == "int")
        outlet_int(o, atom_getlong(a.data()));
    else if (what == "float")
        outlet_float(o, atom_getfloat(a.data()));
    else if (what == "list")
        outlet_list(o, nullptr, static_cast<int16_t>(a.size()), a.data());
    else
        outlet_anything(o, gensym(c.what), static_cast<int16_t>(a.size()), a.data());
}

t_atom_long enabler(const char *command)
{
    object *options = S("tyx")->s_thing;
    if (!options)
        return -2;
    return static_cast<t_atom_long>(
        reinterpret_cast<intptr_t>(object_method(options, S("updatecommand"), S(command))));
}

} // namespace

// Each message as it is recorded: a number-led message loses its selector
// ("set 5" is 5), any other keeps it; the count and the history follow.
TEST_F(Watchpoints, EachMessageIsRecordedByItsSelectorAndArguments)
{
    const Sent cases[] = {
        {"set", {L(5)}, "5", 1},       {"foo", {Y("bar")}, "foo bar", 2},
        {"float", {F(0.5)}, "0.5", 1}, {"bang", {}, "bang", 1},
        {"int", {L(-3)}, "-3", 1},     {"list", {L(1), F(2.5), Y("x")}, "1 2.5 x", 3},
        {"foo", {}, "foo", 1},         {"set", {Y("a"), L(2)}, "set a 2", 3},
    };
    t_wiretap *w = add(l);
    ASSERT_NE(w, nullptr);
    t_atom_long count = 0, atoms = 0;
    for (const Sent &c : cases) {
        send(out(), c);
        count++;
        atoms += c.atoms;
        EXPECT_EQ(last_of(w), c.recorded) << c.what;
        EXPECT_EQ(wiretap_getcount(w), count) << c.what;
        EXPECT_EQ(wiretap_historycount(w), atoms) << c.what;
    }
    // The receiver still got every message after the watchpoint.
    EXPECT_GE(tyxtest::row_texts().size(), 1u);
    // The attribute reads the same copy.
    t_atom_long n = 0;
    atom *a = nullptr;
    ASSERT_EQ(object_attr_getvalueof(w, S("lastmessage"), &n, &a), 0);
    EXPECT_EQ(text_of(n, a), "set a 2");
    sysmem_freeptr(a);
}

TEST_F(Watchpoints, BreakOnlyRecordsNothingAndWatchAgainRecords)
{
    t_wiretap *w = add(l, 2);
    ASSERT_NE(w, nullptr);
    outlet_int(out(), 7);
    EXPECT_EQ(wiretap_getcount(w), 0);
    EXPECT_EQ(last_of(w), "");
    EXPECT_EQ(object_attr_getlong(w, S("flags")), 2);
    // The cord's "addwiretap" on a cord with one changes only its mode.
    jpatchline_addwiretap(l, 0, 3);
    EXPECT_EQ(tap(l), w);
    outlet_int(out(), 8);
    EXPECT_EQ(wiretap_getcount(w), 1);
    EXPECT_EQ(last_of(w), "8");
    jpatchline_disablewiretap(l);
    outlet_int(out(), 9);
    EXPECT_EQ(wiretap_getcount(w), 1);
    // Removed: the connection carries no monitor any more.
    jpatchline_removewiretap(l);
    EXPECT_EQ(tap(l), nullptr);
    EXPECT_EQ(wiretap_count(), 0);
    outlet_int(out(), 10);
}

TEST_F(Watchpoints, IdsAreTheLowestFreeOrTheOneAskedFor)
{
    t_jpatchline *l2 = connect(p, "t b", "t b");
    t_jpatchline *l3 = connect(p, "t b", "t b");
    ASSERT_TRUE(l2 && l3);
    EXPECT_EQ(add(l)->id, 1);
    EXPECT_EQ(add(l2)->id, 2);
    jpatchline_removewiretap(l);
    EXPECT_EQ(add(l3)->id, 1) << "the freed id is the lowest free";
    jpatchline_removewiretap(l3);
    jpatchline_addwiretap(l3, 7, 1);
    EXPECT_EQ(tap(l3)->id, 7) << "a free id asked for is kept";
    jpatchline_addwiretap(l, 7, 1);
    EXPECT_EQ(tap(l)->id, 1) << "a taken one is not";
    // The list runs in id order.
    EXPECT_EQ(wiretap_nth(0), tap(l));
    EXPECT_EQ(wiretap_nth(1), tap(l2));
    EXPECT_EQ(wiretap_nth(2), tap(l3));
    EXPECT_EQ(wiretap_count(), 3);
}

// With all 1000 ids taken a watchpoint gets 0 and still records; freeing
// it releases no id.
TEST_F(Watchpoints, WithEveryIdTakenTheNextIsZeroAndWorks)
{
    std::vector<t_wiretap *> taken;
    for (t_atom_long i = 0; i < kWiretapIds; i++)
        taken.push_back(wiretap_new(nullptr, nullptr, nullptr, nullptr, p, nullptr, 0, 0));
    ASSERT_EQ(taken.back()->id, kWiretapIds);
    t_wiretap *w = add(l);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->id, 0);
    outlet_int(out(), 4);
    EXPECT_EQ(last_of(w), "4");
    jpatchline_removewiretap(l);
    object_free(taken[9]);
    taken.erase(taken.begin() + 9);
    t_wiretap *again = wiretap_new(nullptr, nullptr, nullptr, nullptr, p, nullptr, 0, 0);
    EXPECT_EQ(again->id, 10);
    object_free(again);
    for (t_wiretap *t : taken)
        object_free(t);
    EXPECT_EQ(wiretap_count(), 0);
}

TEST(WiretapHistory, TheRingOverwritesTheOldestAndItsTextsReadBack)
{
    tyx_test_start();
    t_history *h = history_new(0);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->capacity, 2048);
    char text[256] = "x";
    atom one = L(1);
    history_appendatom(h, &one);
    history_textrecent(h, 0, sizeof text, text);
    EXPECT_STREQ(text, "") << "one atom: nothing before the newest";
    for (t_atom_long i = 2; i <= 4; i++) {
        atom a = L(i);
        history_appendatom(h, &a);
    }
    history_textrecent(h, 0, sizeof text, text);
    EXPECT_STREQ(text, "3 2 1");
    history_textrecent(h, 1, sizeof text, text);
    EXPECT_STREQ(text, "3");
    history_textrecent(h, 0, 4, text);
    EXPECT_STREQ(text, "3 2") << "cut to the size";
    // 2048 atoms in all, then one more: the first is gone.
    for (t_atom_long i = 5; i <= 2049; i++) {
        atom a = L(i);
        history_appendatom(h, &a);
    }
    EXPECT_EQ(history_getcount(h), 2048);
    atom got;
    ASSERT_EQ(history_getatom(h, 0, &got), 0);
    EXPECT_EQ(atom_getlong(&got), 2) << "the second atom ever recorded";
    ASSERT_EQ(history_getatom(h, 2047, &got), 0);
    EXPECT_EQ(atom_getlong(&got), 2049);
    EXPECT_EQ(history_getatom(h, 2048, &got), -1);
    EXPECT_EQ(history_getatom(h, -1, &got), -1);
    // Sixteen at most, and the asked number beyond.
    history_textrecent(h, 40, sizeof text, text);
    EXPECT_EQ(std::string(text).rfind("2048 2047", 0), 0u);
    EXPECT_EQ(std::string(text).substr(std::string(text).size() - 4), "2033");
    history_clear(h);
    EXPECT_EQ(history_getcount(h), 0);
    object_free(h);

    // A full ring whose start is not 0: oldest first, the runs joined by one
    // space, in a new block or cut into the caller's.
    t_history *small = history_new(4);
    for (t_atom_long i = 1; i <= 6; i++) {
        atom a = L(i);
        history_appendatom(small, &a);
    }
    EXPECT_EQ(small->start, 2);
    t_atom_long size = 0;
    char *all = nullptr;
    ASSERT_EQ(history_totext(small, 0, &size, &all), 0);
    ASSERT_NE(all, nullptr);
    EXPECT_STREQ(all, "3 4 5 6");
    EXPECT_EQ(size, 8);
    sysmem_freeptr(all);
    char buf[4];
    char *into = buf;
    size = sizeof buf;
    ASSERT_EQ(history_totext(small, 0, &size, &into), 0);
    EXPECT_STREQ(buf, "3 4");
    object_free(small);
}

TEST_F(Watchpoints, RemoveAllLeavesEveryWatchpointAndTheEnablerCountsThem)
{
    ASSERT_NE(S("tyx")->s_thing, nullptr);
    EXPECT_EQ(enabler("removeallwiretaps"), 0) << "no watchpoints";
    add(l);
    EXPECT_EQ(enabler("removeallwiretaps"), 1);
    object_method(S("tyx")->s_thing, S("removeallwiretaps"));
    EXPECT_EQ(wiretap_count(), 1);
    EXPECT_NE(tap(l), nullptr);
}

// With "savewatchpoints" on, a saved cord's watchpoint comes back with its
// id and mode; off, the cord saves none.
TEST_F(Watchpoints, ASavedWatchpointIsLoadedWithItsId)
{
    t_jpatchline *l2 = connect(p, "t b", "t b");
    add(l2);
    add(l, 2);
    jpatchline_removewiretap(l2); // l keeps 2, id 1 is free again
    ASSERT_EQ(tap(l)->id, 2);
    object *options = S("tyx")->s_thing;
    ASSERT_NE(options, nullptr);
    auto saved = [&]() {
        dictionary *d = dictionary_new();
        jpatcher_appendtodictionary(reinterpret_cast<t_jpatcher *>(p), d);
        return d;
    };
    dictionary *off = saved();
    object_attr_setlong(options, S("savewatchpoints"), 1);
    dictionary *on = saved();
    object_attr_setlong(options, S("savewatchpoints"), 0);
    object_free(p);
    p = nullptr;
    EXPECT_EQ(wiretap_count(), 0);

    auto load = [](dictionary *d) {
        dictionary *inner = nullptr;
        if (dictionary_getdictionary(d, S("patcher"), reinterpret_cast<object **>(&inner)) != 0)
            inner = d;
        atom a;
        atom_setobj(&a, inner);
        return static_cast<object *>(object_new_typed(S("nobox"), S("jpatcher"), 1, &a));
    };
    object *none = load(off);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(wiretap_count(), 0) << "not saved with the option off";
    object_free(none);
    p = load(on);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(wiretap_count(), 1);
    EXPECT_EQ(wiretap_nth(0)->id, 2);
    EXPECT_EQ(wiretap_nth(0)->mode, 2);
    object_free(off);
    object_free(on);
}
