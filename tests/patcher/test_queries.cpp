// What a patcher answers about its boxes and cords: monikers written and read
// back, operations that mark boxes inside a caller's marking pass, the cords
// between boxes, walks over boxes and subpatchers, the filters of box lists,
// edit permission, and the patcher's small answers.
#include <functional>

#include "patcher/patcher_hooks.h"
#include "patcher/contents/patcher_marks.h"
#include "patcher/queries/patcher_queries.h"
#include "queries_fixture.h"
#include "support/atoms.h"
#include "tyx/hashtab.h"

using namespace patchertest;

namespace {

// The tests work on two patchers. `arranged` has five boxes, and box(1) to box(5) carry the ids
// obj-1 to obj-5. `p` starts without boxes and takes the ones a test makes for itself.
class Queries : public ArrangedTest {
protected:
    // The atoms hold plain pointers to the boxes, in the order asked for. The list comes back by
    // value, so a test can hand its data() to calls that rewrite a list in place.
    std::vector<atom> refs(std::initializer_list<int> which)
    {
        std::vector<atom> out;
        for (int n : which) {
            atom a;
            atom_setobj(&a, box(n));
            out.push_back(a);
        }
        return out;
    }
    // Number order, not stacking order: back to front the boxes lie 4, 5, 3, 2, 1. A filter that
    // answers in this order has therefore kept the caller's order.
    std::vector<atom> all() { return refs({1, 2, 3, 4, 5}); }
};

// An empty list gives an empty text, so the cases can compare a count and its contents in one
// string.
std::string ids(t_atom_long n, const atom *av)
{
    std::string out;
    for (t_atom_long i = 0; i < n; ++i) {
        if (!out.empty())
            out += ' ';
        out += id_of(atom_getobj(av + i));
    }
    return out;
}

// A box holding a patcher of its own, made empty; freed with the box.
t_jbox *holder_of(t_jpatcher *p, t_jpatcher **sub)
{
    box_class("qu_holder", 0);
    // No id is given here, so a test that needs the holder's id has to read it from b_id.
    t_jbox *h = box_from(p, "@tyxclass qu_holder @patching_rect 0 0 60 20");
    *sub = empty_patcher();
    (*sub)->box = &h->b_ob;
    // Three links tie the pair together. The subpatcher's `box` leads up to its holder, `b_object`
    // leads down for walks and queries, and `held` is the test box's own record of what it holds.
    // The cast is valid only because box_class makes boxes laid out as tbox.
    reinterpret_cast<tbox *>(h)->held = &(*sub)->ob;
    h->b_object = &(*sub)->ob;
    return h;
}

} // namespace

// A moniker names a box, the object in it, or a cord; read back it names the
// same thing again. Anything else has none.
TEST_F(Queries, MonikersRoundTrip)
{
    // Box 1's outlet 0 to box 5's inlet 0. The loop below then covers two plain boxes, the object
    // inside a box, and a cord.
    t_jpatchline *l = line(1, 0, 5, 0);
    void *things[] = {box(1), box(5)->b_object, l, box(4)};
    for (void *o : things) {
        dictionary *m = jpatcher_monikerforobject(arranged, o);
        ASSERT_NE(m, nullptr);
        // The comparison is by pointer: the moniker must lead back to the very same object, not to
        // an equal one.
        EXPECT_EQ(jpatcher_objectformoniker(arranged, m), o);
        atom a;
        atom_setobj(&a, m);
        // Despite its name, this call returns whatever the moniker in the atom names, here also
        // the held object and the cord.
        EXPECT_EQ(jpatcher_boxfromatom(arranged, &a), o);
        // Each moniker is a new dictionary that belongs to the caller.
        object_free(m);
    }
    // A box and the object in it share one id, so "isfirstin" has to tell them apart: 1 means the
    // object inside the box named by "id".
    dictionary *inside = jpatcher_monikerforobject(arranged, box(5)->b_object);
    t_atom_long first = 0;
    symbol *id = nullptr;
    dictionary_getlong(inside, S("isfirstin"), &first);
    dictionary_getsym(inside, S("id"), &id);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(id, S("obj-5"));
    object_free(inside);

    dictionary *plain = dictionary_new();
    EXPECT_EQ(jpatcher_monikerforobject(arranged, plain), nullptr) << "no box, no id";
    EXPECT_EQ(jpatcher_monikerforobject(arranged, nullptr), nullptr);
    EXPECT_EQ(jpatcher_monikerforobject(nullptr, box(1)), nullptr);
    object_free(plain);
    // Bad monikers name nothing.
    for (const char *bad : {"@type jbox @id 7",
                            "@type jpatchline @box1 obj-1 @outletnum x "
                            "@box2 obj-5 @inletnum 0",
                            "@type 3", ""}) {
        // Several of these fail by type: the id is the number 7 where a symbol belongs, the outlet
        // number is the symbol x, and the type is the number 3. The text goes through "%s" so that
        // it is never read as a format itself.
        dictionary *d = dictionary_sprintf("%s", bad);
        EXPECT_EQ(jpatcher_objectformoniker(arranged, d), nullptr) << bad;
        object_free(d);
    }
}

// Every operation that marks boxes does so with a bit of its own: a caller's
// marks survive it, and the mark bit is back where it was.
TEST_F(Queries, OperationsKeepTheirCallersMarks)
{
    // The operations work on boxes 2 and 5 while the caller marks box 1. With no box in common, an
    // operation that used the caller's bit would show up as a mark on 2 or 5, or as a missing one
    // on 1.
    std::vector<atom> some = refs({2, 5});
    std::vector<atom> boxes_ = all();
    struct Case {
        const char *what;
        std::function<void()> run;
    } cases[] = {
        {"fully connected",
         [&] {
             t_atom_long n = 0;
             atom *av = nullptr;
             jpatcher_getfullyconnectedlines(arranged, 2, some.data(), &n, &av);
             if (av)
                 sysmem_freeptr(av);
         }},
        {"exclude",
         [&] {
             // jpatcher_excludeboxes shortens the list in place, so it gets a copy and `boxes_`
             // stays whole.
             std::vector<atom> list = boxes_;
             t_atom_long n = static_cast<t_atom_long>(list.size());
             jpatcher_excludeboxes(arranged, 2, some.data(), &n, list.data());
         }},
        {"sort", [&] { jpatcher_sortboxes_byzorder(arranged, 1, 2, some.data()); }},
        {"span",
         [&] {
             t_rect r;
             jpatcher_boxspan(arranged, nullptr, 2, some.data(), &r);
         }},
        {"bring to front", [&] { jpatcher_bringtofront(arranged, S("x"), 2, some.data()); }},
    };
    for (const Case &c : cases) {
        // The order matters: push takes a bit for this pass, clear wipes what earlier passes left
        // in that bit, and only then is box 1 marked.
        jpatcher_box_pushtemp(arranged);
        jpatcher_box_cleartemp(arranged);
        atom a;
        atom_setobj(&a, box(1));
        jpatcher_box_marktemp(arranged, 1, &a);
        // Read after the push, so this is the caller's own bit. The operation pushes and pops
        // inside it and has to end on the same one.
        t_atom_long bit = arranged->tempbit;
        c.run();
        EXPECT_EQ(arranged->tempbit, bit) << c.what;
        for (int n = 1; n <= 5; ++n)
            EXPECT_EQ(jpatcher_box_checktemp(arranged, box(n)), n == 1 ? 1 : 0) << c.what << n;
        jpatcher_box_poptemp(arranged);
        // With the one push undone no bit is in use, so the next case starts from the same state.
        EXPECT_EQ(arranged->tempbit, 0);
    }
}

// A fully connected cord has both ends in the list. A semi-connected one has at least one end
// there, so the fully connected ones count again: {1, 2, 5} gives 3 and 3, not 3 and 0. Box 2
// alone gives 0 and 2, since two cords touch it and neither has both ends on it, and no cord
// touches box 3 or 4.
TEST_F(Queries, CordsBetweenBoxes)
{
    struct Case {
        std::vector<int> boxes;
        size_t fully, semi;
    } cases[] = {
        {{1, 5}, 1, 3},
        {{1, 2, 5}, 3, 3},
        {{3, 4}, 0, 0},
        {{2}, 0, 2},
    };
    for (const Case &c : cases) {
        std::vector<atom> r;
        for (int n : c.boxes) {
            atom a;
            atom_setobj(&a, box(n));
            r.push_back(a);
        }
        // Starting from -1 shows that the call writes its count even when it finds nothing, as for
        // {3, 4}.
        t_atom_long n = -1;
        atom *av = nullptr;
        EXPECT_EQ(jpatcher_getfullyconnectedlines(arranged, static_cast<t_atom_long>(r.size()),
                                                  r.data(), &n, &av),
                  0);
        EXPECT_EQ(n, static_cast<t_atom_long>(c.fully));
        // An answer without cords comes with a null list, so there is not always something to
        // free.
        if (av)
            sysmem_freeptr(av);
        // The same `av` is used again after being freed, so this call must write it in every case,
        // with null for an empty answer. Otherwise the old block would be freed twice.
        EXPECT_EQ(jpatcher_getsemiconnectedlines(arranged, static_cast<t_atom_long>(r.size()),
                                                 r.data(), &n, &av),
                  0);
        EXPECT_EQ(n, static_cast<t_atom_long>(c.semi));
        if (av)
            sysmem_freeptr(av);
    }
    // In cord-list order, and refused without an output.
    std::vector<atom> both = refs({1, 2, 5});
    t_atom_long n = 0;
    atom *av = nullptr;
    ASSERT_EQ(jpatcher_getfullyconnectedlines(arranged, 3, both.data(), &n, &av), 0);
    ASSERT_EQ(n, 3);
    // The boxes were given as 1, 2, 5, yet the cord to box 5 comes before the one to box 2: the
    // order is that of the patcher's cord list, not of the argument.
    EXPECT_EQ(atom_getobj(av), line(1, 0, 5, 0));
    EXPECT_EQ(atom_getobj(av + 2), line(1, 1, 2, 0));
    sysmem_freeptr(av);
    EXPECT_EQ(jpatcher_getsemiconnectedlines(arranged, 3, both.data(), nullptr, &av), -1);
    EXPECT_EQ(jpatcher_getfullyconnectedlines(arranged, 0, nullptr, &n, &av), 0);
    EXPECT_EQ(n, 0);
    // `av` still held the freed list from above, so null here proves that an empty request
    // overwrites it.
    EXPECT_EQ(av, nullptr);
}

// The walk over boxes: objects or boxes, with or without the boxes that hold
// none, into subpatchers after their box; a stop inside one names the box
// that holds it.
TEST_F(Queries, IterateWalksBoxesAndSubpatchers)
{
    // The boxes are made in the order a, h, e and the walk meets them as e, h, a: the newest comes
    // first.
    t_jbox *a = pc_box(p, 0, 0, 1, 1, "it-a");
    t_jpatcher *sub = nullptr;
    t_jbox *h = holder_of(p, &sub);
    box_class("qu_empty", 0);
    t_jbox *e = box_from(p, "@tyxclass qu_empty @id it-e");
    t_jbox *c = pc_box(sub, 0, 0, 1, 1, "it-c");
    ASSERT_TRUE(a && h && e && c);
    struct Walk {
        std::vector<std::string> seen;
        std::string stop_at;
    } walk;
    // The walk takes a plain function and a data pointer, so the lambda captures nothing and
    // reaches its record through `data`. A result other than 0 ends the walk.
    auto fn = [](void *data, void *item) -> t_atom_long {
        auto *w = static_cast<Walk *>(data);
        std::string name;
        // Boxes and patchers are recognised first, and what remains is cast to pcobj without a
        // check. That holds while the boxes of this test hold only patchers and the objects pc_box
        // makes.
        if (t_jbox *b = jpatcher_asbox(item))
            name = b->b_id->s_name;
        else if (jpatcher_is_patcher(item))
            name = "patcher";
        else
            name = "obj:" + id_of(static_cast<pcobj *>(item)->box);
        w->seen.push_back(name);
        return name == w->stop_at ? 1 : 0;
    };
    std::string hid = h->b_id->s_name;
    // The flags are bits. 1 goes down into subpatchers, 2 leaves out boxes that hold no object,
    // and 4 hands over boxes instead of their objects. Without 4 a box that holds nothing is
    // handed over itself, which is why "it-e" appears under flags 0. With 4 set, bit 2 has no
    // effect: 2 | 4 sees the same three boxes as 4.
    struct Case {
        t_atom_long flags;
        std::string stop;
        std::vector<std::string> seen;
        std::string stopped;
    } cases[] = {
        {0, "", {"it-e", "patcher", "obj:it-a"}, "null"},
        {2, "", {"patcher", "obj:it-a"}, "null"},
        {4, "", {"it-e", hid, "it-a"}, "null"},
        {2 | 4, "", {"it-e", hid, "it-a"}, "null"},
        {1 | 4, "", {"it-e", hid, "it-c", "it-a"}, "null"},
        {1, "", {"it-e", "patcher", "obj:it-c", "obj:it-a"}, "null"},
        {1 | 4, "it-c", {"it-e", hid, "it-c"}, hid},
        {4, "it-e", {"it-e"}, "it-e"},
    };
    for (const Case &k : cases) {
        walk = {{}, k.stop};
        // Set to a real box beforehand, so that "null" in the table means the walk wrote null and
        // did not just leave the variable alone.
        t_jbox *stopped = a; // overwritten
        jpatcher_iterate(p, fn, &walk, k.flags, &stopped);
        EXPECT_EQ(walk.seen, k.seen) << k.flags;
        // In the case that stops at "it-c", a box of the subpatcher, the answer is the holder in
        // `p`: the caller gets a box of the patcher it asked about.
        EXPECT_EQ(id_of(stopped), k.stopped) << k.flags;
    }

    // The walk over patchers: the first answer, and below only when it is 0.
    std::vector<t_jpatcher *> visited;
    struct Trav {
        std::vector<t_jpatcher *> *visited;
        t_atom_long answer;
    } trav = {&visited, 0};
    auto tfn = [](void *patcher, void *data) -> t_atom_long {
        auto *t = static_cast<Trav *>(data);
        t->visited->push_back(static_cast<t_jpatcher *>(patcher));
        return t->answer;
    };
    // A value that is not null, so the null expected after a full walk must have been written by
    // the call.
    void *out = reinterpret_cast<void *>(99);
    jpatcher_traverse(p, tfn, &trav, &out);
    EXPECT_EQ(visited, (std::vector<t_jpatcher *>{p, sub}));
    EXPECT_EQ(out, nullptr);
    visited.clear();
    trav.answer = 5;
    jpatcher_traverse(p, tfn, &trav, &out);
    EXPECT_EQ(visited, std::vector<t_jpatcher *>{p});
    // The answer is a number carried in a pointer. The 5 given for `p` ends the walk before `sub`
    // is reached and comes back through `out`.
    EXPECT_EQ(reinterpret_cast<intptr_t>(out), 5);

    p->visited = sub->visited = 1;
    jpatcher_traverseclear(p);
    EXPECT_EQ(p->visited + sub->visited, 0);

    std::vector<void *> lines;
    t_jpatchline *l = cord(p, a, 0, c == nullptr ? a : e, 0);
    (void)l;
    // The three pointers after the function come back as its last three arguments; only the first
    // is used here, for the list being filled.
    jpatcher_applytolines(
        p,
        [](void *line, void *list, void *, void *) {
            static_cast<std::vector<void *> *>(list)->push_back(line);
        },
        &lines, nullptr, nullptr);
    EXPECT_EQ(lines.size(), static_cast<size_t>(line_count(p)));
}

// Filters keep the boxes that pass, in order.
TEST_F(Queries, FiltersOfBoxLists)
{
    struct Case {
        const char *what;
        std::function<t_max_err(t_atom_long *, atom *)> filter;
        std::string kept;
    } cases[] = {
        {"inside a rectangle",
         [&](t_atom_long *n, atom *av) {
             // As x, y, width and height this covers 90 to 240 across and 45 to 55 down. Touching
             // a box is enough; it need not lie wholly inside.
             const t_rect r = {90, 45, 150, 10};
             return jpatcher_rectintersectsboxrect(arranged, &r, S("patching_rect"), n, av);
         },
         "obj-1 obj-2 obj-3"},
        {"under a point",
         [&](t_atom_long *n, atom *av) {
             const t_pt q = {85, 55};
             return jpatcher_ptintersectsboxrect(arranged, &q, S("patching_rect"), n, av);
         },
         "obj-1 obj-2"},
        {"in presentation, under a point",
         [&](t_atom_long *n, atom *av) {
             // The attribute name chooses which of a box's rectangles is tested, so the same call
             // serves both layouts.
             const t_pt q = {10, 10};
             return jpatcher_ptintersectsboxrect(arranged, &q, S("presentation_rect"), n, av);
         },
         "obj-5"},
        {"not excluded",
         [&](t_atom_long *n, atom *av) {
             // The boxes to leave out may be given as objects or as id symbols, mixed in one list:
             // here box 2 and the symbol obj-4.
             std::vector<atom> out = refs({2});
             out.push_back(tyxtest::S("obj-4"));
             return jpatcher_excludeboxes(arranged, 2, out.data(), n, av);
         },
         "obj-1 obj-3 obj-5"},
        {"may take a cord from obj-1's outlet 1",
         [&](t_atom_long *n, atom *av) {
             // Box 1 itself drops out, and so does box 2, which already has a cord from this
             // outlet. Box 5 stays although box 1 is connected to it, because that cord leaves
             // outlet 0.
             return jpatcher_outletcanconnect(arranged, box(1), 1, n, av);
         },
         "obj-3 obj-4 obj-5"},
        {"may send a cord to obj-5's inlet 1",
         [&](t_atom_long *n, atom *av) {
             // The same rule from the other end: box 1 stays, since its cord to box 5 goes to
             // inlet 0 and not to inlet 1.
             return jpatcher_inletcanconnect(arranged, box(5), 1, n, av);
         },
         "obj-1 obj-3 obj-4"},
    };
    for (const Case &c : cases) {
        // Each filter overwrites the list and its count, so every case starts from a new one.
        std::vector<atom> list = all();
        t_atom_long n = static_cast<t_atom_long>(list.size());
        EXPECT_EQ(c.filter(&n, list.data()), 0) << c.what;
        EXPECT_EQ(ids(n, list.data()), c.kept) << c.what;
    }
    t_atom_long n = 0;
    // Having nothing to exclude, or no rectangle to test with, is an error and not an empty
    // answer.
    EXPECT_EQ(jpatcher_excludeboxes(arranged, 0, nullptr, &n, nullptr), -1);
    EXPECT_EQ(jpatcher_rectintersectsboxrect(arranged, nullptr, S("patching_rect"), &n, nullptr),
              -1);
}

// queryattr: the value must have as many atoms; op 0 compares every atom,
// -1 and 1 one number; invert turns the outcome; errors fail the box.
TEST_F(Queries, QueryAttr)
{
    // Boxes 1 and 5 have two inlets, the others fewer. Op -1 is strictly less, but op 1 is greater
    // or equal: against 2 it keeps the very boxes that op 0 finds equal to 2. Op 0 also compares
    // types, so the float 2 matches no whole-number attribute. A failure is not inverted: op 7
    // with invert 1 still keeps nothing.
    struct Case {
        const char *attr;
        t_atom_long op, invert;
        std::vector<atom> values;
        std::string kept;
        const char *error;
    } cases[] = {
        {"numinlets", 0, 0, {tyxtest::L(2)}, "obj-1 obj-5", nullptr},
        {"numinlets", 0, 1, {tyxtest::L(2)}, "obj-2 obj-3 obj-4", nullptr},
        {"numinlets", -1, 0, {tyxtest::L(2)}, "obj-2 obj-3 obj-4", nullptr},
        {"numinlets", 1, 0, {tyxtest::L(2)}, "obj-1 obj-5", nullptr},
        {"numinlets", 1, 1, {tyxtest::L(2)}, "obj-2 obj-3 obj-4", nullptr},
        {"numinlets", 0, 0, {tyxtest::L(2), tyxtest::L(2)}, "", nullptr},
        {"varname", 0, 0, {tyxtest::S("front")}, "obj-1", nullptr},
        {"numinlets", 0, 0, {tyxtest::F(2)}, "", nullptr},
        {"patching_rect",
         1,
         0,
         {tyxtest::L(1), tyxtest::L(1), tyxtest::L(1), tyxtest::L(1)},
         "",
         "jpatcher_queryattr: can't test array attr in this way"},
        {"varname",
         -1,
         0,
         {tyxtest::L(1)},
         "",
         "jpatcher_queryattr: not meaningful on this data type"},
        {"numinlets", 7, 1, {tyxtest::L(1)}, "", "jpatcher_queryattr: unknown attr_op"},
    };
    for (Case &c : cases) {
        std::vector<atom> list = all();
        t_atom_long n = static_cast<t_atom_long>(list.size());
        // Empties the console of the previous case's messages, since a case without an error must
        // leave it empty.
        console_takerows();
        // The call returns 0 even when the test itself makes no sense; the trouble shows only as
        // an empty list and a console message.
        EXPECT_EQ(jpatcher_queryattr(arranged, S(c.attr), c.op, c.invert,
                                     static_cast<t_atom_long>(c.values.size()), c.values.data(), &n,
                                     list.data()),
                  0);
        EXPECT_EQ(ids(n, list.data()), c.kept) << c.attr << " " << c.op;
        auto rows = tyxtest::rows();
        if (c.error) {
            // Only the first row is compared, so the message may come more than once, for instance
            // once for each box.
            ASSERT_FALSE(rows.empty()) << c.error;
            EXPECT_EQ(rows[0].kind, tyxtest::ERROR);
            EXPECT_EQ(rows[0].text, c.error);
        } else {
            EXPECT_TRUE(rows.empty()) << c.attr;
        }
    }
}

TEST_F(Queries, BoxesNamesOrderAndClasses)
{
    t_atom_long n = 0;
    atom *av = nullptr;
    ASSERT_EQ(jpatcher_getboxes(arranged, &n, &av), 0);
    EXPECT_EQ(ids(n, av), "obj-4 obj-5 obj-3 obj-2 obj-1") << "back to front";
    sysmem_freeptr(av);
    EXPECT_EQ(jpatcher_getboxes(p, &n, &av), 0);
    EXPECT_EQ(n, 0);
    // The pointer freed just above has been replaced by null: a patcher without boxes gives no
    // array to free.
    EXPECT_EQ(av, nullptr);
    EXPECT_EQ(jpatcher_getboxes(arranged, nullptr, &av), -1);

    symbol **names = nullptr;
    // Only boxes with a name are listed, three of the five. The array is the caller's to free, the
    // symbols in it are not.
    ASSERT_EQ(jpatcher_getboxnames(arranged, &n, &names), 0);
    std::vector<std::string> got;
    for (t_atom_long i = 0; i < n; ++i)
        got.push_back(names[i]->s_name);
    // Sorted first, so the test does not depend on the order in which names are returned.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::string>{"behind", "end", "front"}));
    sysmem_freeptr(names);

    // The second argument gives the direction: 1 puts the front box first, 0 the back box, which
    // is the order of jpatcher_getboxes.
    std::vector<atom> list = refs({1, 4, 2});
    jpatcher_sortboxes_byzorder(arranged, 1, 3, list.data());
    EXPECT_EQ(ids(3, list.data()), "obj-1 obj-2 obj-4");
    jpatcher_sortboxes_byzorder(arranged, 0, 3, list.data());
    EXPECT_EQ(ids(3, list.data()), "obj-4 obj-2 obj-1");
    std::vector<atom> foreign = refs({1});
    foreign.push_back(tyxtest::O(pc_box(p, 0, 0, 1, 1)));
    jpatcher_sortboxes_byzorder(arranged, 0, 2, foreign.data());
    EXPECT_EQ(atom_getobj(foreign.data()), box(1)) << "a box of another patcher keeps the order";

    // The atoms are a name and a number. Number 2 finds obj-5, while 6 is more than the patcher's
    // five boxes.
    std::vector<atom> second = {tyxtest::S("pcobj"), tyxtest::L(2)};
    EXPECT_EQ(id_of(jpatcher_nthintobox(arranged, 2, second.data())), "obj-5");
    second[1] = tyxtest::L(6);
    EXPECT_EQ(jpatcher_nthintobox(arranged, 2, second.data()), nullptr);
    second[1] = tyxtest::S("two");
    EXPECT_EQ(jpatcher_nthintobox(arranged, 2, second.data()), nullptr) << "a wrong atom type";
}

TEST_F(Queries, PatcherDictionaryQuery)
{
    dictionary *d = nullptr;
    // The query works on the dictionary as read from the file; no patcher is made from it.
    ASSERT_EQ(dictionary_read("arranged.tyxpat", data_folder(), &d), 0);
    // Both key lists end with a null. A box must have every required key to be found, while the
    // extra keys are copied only where it has them.
    symbol *required[] = {S("varname"), nullptr};
    symbol *extra[] = {S("hidden"), S("presentation_rect"), nullptr};
    t_atom_long n = 0;
    atom *av = nullptr;
    ASSERT_EQ(jpatcher_dictionary_query(d, nullptr, required, extra, &n, &av), 0);
    ASSERT_EQ(n, 3);
    std::vector<std::string> found;
    for (t_atom_long i = 0; i < n; ++i) {
        auto *m = static_cast<dictionary *>(atom_getobj(av + i));
        symbol *name = nullptr;
        dictionary_getsym(m, S("varname"), &name);
        // The count includes "varname" itself, so 1 means that neither extra key was there and 2
        // that one was.
        found.push_back(std::string(name->s_name) + " " +
                        std::to_string(dictionary_getentrycount(m)));
        // Each dictionary found is the caller's and is freed on its own; freeing the array below
        // does not free them.
        object_free(m);
    }
    sysmem_freeptr(av);
    EXPECT_EQ(found, (std::vector<std::string>{"front 1", "behind 1", "end 2"}));
    // No box has both keys. The second entry found for "end" above was therefore its
    // "presentation_rect", not "hidden".
    symbol *none[] = {S("varname"), S("hidden"), nullptr};
    ASSERT_EQ(jpatcher_dictionary_query(d, nullptr, none, nullptr, &n, &av), 0);
    EXPECT_EQ(n, 0);
    // A dictionary with no boxes to search is refused with -1, unlike a search that finds none,
    // which returns 0.
    dictionary *empty = dictionary_new();
    EXPECT_EQ(jpatcher_dictionary_query(empty, nullptr, required, extra, &n, &av), -1);
    object_free(empty);
    object_free(d);
}

// "noedit" goes down to every subpatcher; giving editing back stops at
// patchers with a file of their own; "allowmod" gives it back from the
// nearest patcher up that has a file, and warns of unsaved changes there.
TEST_F(Queries, EditPermission)
{
    t_jpatcher *sub = nullptr, *abstraction = nullptr, *inner = nullptr;
    holder_of(p, &sub);
    holder_of(p, &abstraction);
    holder_of(abstraction, &inner);
    // The tree is `p` with `sub` and `abstraction` below it, and `inner` below `abstraction`. Only
    // `abstraction` gets a file name, which is what makes it a border for the calls below.
    abstraction->filename = S("abstraction.tyxpat");
    // One digit each for p, sub, abstraction and inner, in that order; 1 means editing is refused.
    auto flags = [&] {
        return std::to_string(p->noedit) + std::to_string(sub->noedit) +
               std::to_string(abstraction->noedit) + std::to_string(inner->noedit);
    };
    jpatcher_setnoedit(p, 0);
    EXPECT_EQ(flags(), "0000");
    // Through the attribute editing can only be taken away. Giving it back needs
    // jpatcher_applyedit or jpatcher_allowmod.
    EXPECT_EQ(object_attr_setlong(p, S("noedit"), 0), -1) << "refused";
    EXPECT_EQ(object_attr_setlong(p, S("noedit"), 1), 0);
    EXPECT_EQ(flags(), "1111");
    jpatcher_applyedit(p);
    // `inner` has no file of its own but stays at 1, because the descent ends at `abstraction`
    // above it.
    EXPECT_EQ(flags(), "0011");
    // Sets all four to 1 again, so the next line shows exactly which ones allowmod gives back.
    jpatcher_noedit(p);
    jpatcher_allowmod(inner);
    EXPECT_EQ(flags(), "1100") << "from the abstraction down";
    EXPECT_EQ(abstraction->allowmod, 1);
    jpatcher_allowmod(sub);
    // `abstraction` and `inner` were already 0 from the step before, so only `p` and `sub` change
    // here.
    EXPECT_EQ(flags(), "0000") << "no file up the chain: from the top";
    EXPECT_EQ(p->allowmod, 1);

    // The message source is shared beyond this test, so the previous one is kept and put back at
    // the end.
    auto old = tyx::patcher::set_clue_message([](symbol *cls, symbol *key) -> const char * {
        return cls == gensym("jpatcher") && key == gensym("allowmodwarning") ? "unsaved!" : nullptr;
    });
    console_takerows();
    jpatcher_allowmod(inner);
    EXPECT_TRUE(tyxtest::rows().empty()) << "nothing unsaved";
    // The field is written directly because the "dirty" attribute's setter changes nothing. It is
    // set on `abstraction` while the call names `inner`: the unsaved changes that count are those
    // of the patcher with the file.
    abstraction->dirty = 1;
    jpatcher_allowmod(inner);
    auto rows = tyxtest::rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text, "unsaved!") << "no window view: on the console";
    abstraction->dirty = 0;
    tyx::patcher::set_clue_message(old);
}

TEST_F(Queries, SmallAnswers)
{
    t_jpatcher *sub = nullptr;
    t_jbox *h = holder_of(p, &sub);
    // Preset to something other than null, so that what the calls write can be seen.
    void *slot = reinterpret_cast<void *>(1);
    // The parent is both returned and written to the slot. For a top patcher the answer is null,
    // and the slot may be left out.
    EXPECT_EQ(jpatcher_getvnewobjparent(sub, &slot), p);
    EXPECT_EQ(slot, p);
    EXPECT_EQ(jpatcher_getvnewobjparent(p, nullptr), nullptr);
    // Null although `sub` does sit in `p`; jpatcher_getvnewobjparent above is the call that finds
    // it.
    EXPECT_EQ(jpatcher_getparent(sub, &slot), nullptr);
    EXPECT_EQ(jpatcher_getlocked(sub, &slot), nullptr) << "0, although locked";
    jpatcher_setcompiledflag(sub, 3);
    // The flag is a number carried in a pointer.
    EXPECT_EQ(reinterpret_cast<intptr_t>(jpatcher_getcompiledflag(sub, nullptr)), 3);
    EXPECT_EQ(jpatcher_getfreed(sub, nullptr), nullptr);
    jpatcher_setassoc(sub, &h->b_ob);
    EXPECT_EQ(jpatcher_getassoc(sub, &slot), &h->b_ob);
    jpatcher_setassoc(sub, nullptr);

    t_rect r;
    jpatcher_inspector_rect(p, &r.x, &r.y, &r.width, &r.height);
    EXPECT_EQ(text_of(r), "100 100 560 500");
    t_jrgba c;
    jpatcher_inspector_color(p, &c.red, &c.green, &c.blue, &c.alpha);
    EXPECT_EQ(c.red, 243 / 255.0);
    symbol *title = nullptr;
    jpatcher_inspector_title(arranged, &title);
    EXPECT_EQ(title, S("arranged inspector"));
    symbol *fontattr[3] = {nullptr, nullptr, nullptr};
    jpatcher_inspector_fontattr(p, fontattr, fontattr + 1, fontattr + 2);
    EXPECT_EQ(fontattr[0], S("default_fontname"));
    EXPECT_EQ(fontattr[2], S("default_fontface"));
    // ".tyxpat" has seven characters and needs an eighth byte for its end. With room for 8 it fits
    // exactly; with 7 the result is an empty text, not a shortened one.
    char ext[8] = "xxxxxxx";
    jpatcher_extension(p, ext, 8);
    EXPECT_STREQ(ext, ".tyxpat");
    jpatcher_extension(p, ext, 7);
    EXPECT_STREQ(ext, "");

    object *listener = &h->b_ob;
    jpatcher_addboxlistener(&p->ob, listener);
    jpatcher_addboxlistener(&p->ob, &sub->ob);
    // The result tells whether any listener is left, not whether this one was removed. It is 1
    // while `sub` still listens, even on the second try, and 0 once the list is gone.
    EXPECT_EQ(jpatcher_removeboxlistener(&p->ob, listener), 1);
    EXPECT_EQ(jpatcher_removeboxlistener(&p->ob, listener), 1) << "not listening any more";
    EXPECT_EQ(jpatcher_removeboxlistener(&p->ob, &sub->ob), 0);
    EXPECT_EQ(p->boxlisteners, nullptr) << "the list goes with the last";
    EXPECT_EQ(jpatcher_removeboxlistener(&p->ob, listener), 0);
    jpatcher_addboxlistener(&p->ob, listener); // freed with the patcher

    EXPECT_EQ(jpatcher_uniqueboxname(&arranged->ob, S("free")), S("free"));
    EXPECT_EQ(jpatcher_uniqueboxname(&arranged->ob, S("front")), S("front[1]"));
    // With both "front" and "front[1]" taken, the number goes up until a name is free.
    jbox_set_varname(box(3), S("front[1]"));
    EXPECT_EQ(jpatcher_uniqueboxname(&arranged->ob, S("front")), S("front[2]"));

    jpatcher_setoffset(p, 15, 30);
    t_pt off;
    jpatcher_getoffset(p, &off);
    EXPECT_EQ(text_of({off.x, off.y}), "15 30");
    jpatcher_setoffset(p, 0, 0);
    EXPECT_EQ(jpatcher_getnewobjectssize(p), 0);
    // Boxes are counted only from here on: the size is 0 before, and the one box made next brings
    // it to 1.
    jpatcher_beginlognewobjects(p);
    pc_box(p, 0, 0, 1, 1);
    EXPECT_EQ(jpatcher_getnewobjectssize(p), 1);
    jpatcher_endlognewobjects(p);

    atom src[3] = {tyxtest::L(1), tyxtest::S("two"), tyxtest::F(3)};
    atom *copy = nullptr;
    ASSERT_EQ(atom_copyargv(3, src, &copy), 0);
    EXPECT_EQ(atom_getsym(copy + 1), S("two"));
    // The count goes in as the old size, 3, and comes out as the new one. The array may move, so
    // its address is passed too.
    t_atom_long count = 3;
    ASSERT_EQ(jpatcher_atomrealloc(5, &count, &copy), 0);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(atom_getfloat(copy + 2), 3) << "kept";
    sysmem_freeptr(copy);
    EXPECT_EQ(atom_copyargv(1, nullptr, &copy), -1);
}

// The box font of the old text form: a font number names a font of the
// legacy table; the patcher's own old font, when set, decides.
TEST_F(Queries, TheOldBoxFont)
{
    // The first function gives a font number its name, and only 4 has one. The second turns a
    // stored size into the real one: 9 becomes 10, other sizes stay.
    tyx::patcher::legacy_fonts fonts = {
        [](t_atom_long n) { return n == 4 ? gensym("Monaco") : gensym(""); },
        [](double index) { return index == 9 ? 10.0 : index; }};
    auto old = tyx::patcher::set_legacy_fonts(fonts);
    // The old font's id decides. With -1 it is unset: the caller's size 12 stays and the number
    // picks the name. With 0 only its size counts, giving Monaco 10. With 7 or -100 its name and
    // size both win, and the number is ignored.
    struct Case {
        int16_t id;
        const char *own;
        t_atom_long number;
        std::string want;
    } cases[] = {
        {-1, "", 4, "Monaco 12"},         {-1, "", 5, " 12"},
        {7, "Geneva", 4, "Geneva 10"},    {0, "Geneva", 4, "Monaco 10"},
        {-100, "Geneva", 5, "Geneva 10"},
    };
    for (const Case &c : cases) {
        p->oldfont->id = c.id;
        p->oldfont->name = S(c.own);
        p->oldfont->size = 9;
        // Size goes both ways: it holds the caller's default and is replaced only when the old
        // font is set.
        double size = 12;
        symbol *name = nullptr;
        jpatcher_getboxfont(&p->ob, c.number, &size, &name);
        EXPECT_EQ(std::string(name ? name->s_name : "null") + " " + text_of({size}), c.want)
            << c.id;
    }
    double size = 1;
    symbol *name = nullptr;
    jpatcher_getboxfont(nullptr, 4, &size, &name);
    EXPECT_EQ(name, nullptr);
    tyx::patcher::set_legacy_fonts(old);
    // -1 is what a finished patcher has here after "pop", so the old font counts as unset again.
    p->oldfont->id = -1;
}
