// The patcher's notifications: names coming into use and going out of it
// (the pvar boxes hear through the low-priority queue), the bulk update that
// re-lays cords once, the redraw sweep, the background set by message, what
// the attribute setters announce, the selection tinge across views, the
// temporary marks and the references that name what they mark, and the
// patcher placed in a box.
#include "cords_fixture.h"

#include "patcher/record/patcher_attrs.h"
#include "patcher/contents/patcher_marks.h"
#include "patcher/queries/patcher_queries.h"
#include "sched/qelem_internal.h"
#include "support/console.h"
#include "support/perstart.h"
#include "tyx/post.h"

using namespace patchertest;

namespace {

atom AL(t_atom_long v)
{
    atom a;
    atom_setlong(&a, v);
    return a;
}

atom AF(double v)
{
    atom a;
    atom_setfloat(&a, v);
    return a;
}

atom AO(void *o)
{
    atom a;
    atom_setobj(&a, o);
    return a;
}

atom AS(const char *s)
{
    atom a;
    atom_setsym(&a, gensym(s));
    return a;
}

// ---- a stand-in for the pvar boxes: it records what the patcher tells it

struct watcher {
    object ob;
    std::vector<std::string> *heard;
};

void watcher_connect(watcher *x, symbol *name)
{
    x->heard->push_back(std::string("connect ") + name->s_name);
}

void watcher_disconnect(watcher *x, symbol *name)
{
    x->heard->push_back(std::string("disconnect ") + name->s_name);
}

watcher *watcher_new(std::vector<std::string> *heard)
{
    static tyxtest::PerStart<mclass *> made; // a class of each run of the system
    mclass *c = made.get([] {
        mclass *k = class_new("pn_watcher", nullptr, nullptr, sizeof(watcher), nullptr, 0);
        class_addmethod(k, TYX_METHOD(watcher_connect), "connectsym", A_CANT, 0);
        class_addmethod(k, TYX_METHOD(watcher_disconnect), "disconnectsym", A_CANT, 0);
        class_register(S("nobox"), k);
        return k;
    });
    auto *x = static_cast<watcher *>(object_alloc(c));
    x->heard = heard;
    return x;
}

// ---- a view that shows selections: its mode, its lock, its selection, and
// what it was asked to tinge and fade

struct tingeview {
    object ob;
    void *obex;
    char locked;
    char presentation;
    std::vector<atom> *selected;
    std::vector<std::string> *log;
    object *tinge; // what it answers to "tinge"
};

void tv_nothing(tingeview *, symbol *, t_atom_long, atom *) {}

t_max_err tv_tinge(tingeview *x, symbol *, t_atom_long argc, atom *argv, atom *rv)
{
    std::string line = "tinge";
    for (t_atom_long i = 0; i < argc; ++i)
        if (argv[i].a_type == A_OBJ) {
            line += " box";
        } else {
            line += ' ';
            line += std::to_string(atom_getlong(argv + i));
        }
    x->log->push_back(line);
    atom_setobj(rv, x->tinge);
    return 0;
}

void tv_fade(tingeview *x, symbol *, t_atom_long argc, atom *argv)
{
    x->log->push_back(argc == 1 && atom_getobj(argv) == x->tinge ? "fade own" : "fade other");
}

t_max_err tv_getselected(tingeview *x, void *, t_atom_long *count, atom **atoms)
{
    auto n = static_cast<t_atom_long>(x->selected->size());
    if (n == 0) {
        *count = 0;
        return 0;
    }
    atom_alloc_array(n, count, atoms, nullptr);
    for (t_atom_long i = 0; i < n; ++i)
        (*atoms)[i] = (*x->selected)[static_cast<size_t>(i)];
    return 0;
}

tingeview *tingeview_new(t_jpatcher *p, bool locked, bool presentation, std::vector<atom> *selected,
                         std::vector<std::string> *log)
{
    static tyxtest::PerStart<mclass *> made; // a class of each run of the system
    mclass *c = made.get([] {
        mclass *k = class_new("pn_tingeview", nullptr, nullptr, sizeof(tingeview), nullptr, 0);
        class_obexoffset_set(k, offsetof(tingeview, obex));
        for (const char *sel : {"boxnotify", "linenotify", "patchernotify"})
            class_addmethod(k, TYX_METHOD(tv_nothing), sel, A_GIMME, 0);
        class_addmethod(k, TYX_METHOD(tv_tinge), "tinge", A_GIMMEBACK, 0);
        class_addmethod(k, TYX_METHOD(tv_fade), "fadetinge", A_GIMME, 0);
        class_addattr(k, attr_offset_new("locked", S("char"), 0, nullptr, nullptr,
                                         offsetof(tingeview, locked)));
        class_addattr(k, attr_offset_new("presentation", S("char"), 0, nullptr, nullptr,
                                         offsetof(tingeview, presentation)));
        class_addattr(k, attr_offset_array_new("selectedboxes", S("atom"), 1024, 0,
                                               TYX_METHOD(tv_getselected), nullptr, 0, 0));
        class_register(S("nobox"), k);
        return k;
    });
    auto *v = static_cast<tingeview *>(object_alloc(c));
    v->locked = locked;
    v->presentation = presentation;
    v->selected = selected;
    v->log = log;
    v->tinge = &v->ob;
    jpatcher_linkview(p, &v->ob);
    return v;
}

class PatcherNotify : public CordTest {};

std::vector<std::string> heard_names(void *object, const char *selector)
{
    return heard_about(object, selector);
}

} // namespace

// A rename is announced as the old name going out of use, then the new one
// coming in; the table follows at once, the pvar boxes only when the
// low-priority queue runs.
TEST_F(PatcherNotify, ARenameIsAnUnsetThenASet)
{
    add_view(p);
    std::vector<std::string> told;
    watcher *w = watcher_new(&told);
    jpatcher_addpvar(p, &w->ob);
    t_jbox *b = box_from(p, "@tyxclass pc_box @varname a");
    ASSERT_NE(b, nullptr);
    sched_dequeue();
    told.clear();
    heard().clear();

    object_attr_setsym(b, S("varname"), S("b"));
    EXPECT_EQ(heard_names(b, "boxnotify"),
              (std::vector<std::string>{"varname_unset", "varname_set"}));
    EXPECT_EQ(jpatcher_getnamedbox(p, S("b")), b);
    EXPECT_EQ(jpatcher_getnamedbox(p, S("a")), nullptr);
    EXPECT_TRUE(told.empty()) << "the pvar boxes hear after the views";
    sched_dequeue();
    EXPECT_EQ(told, (std::vector<std::string>{"disconnect a", "connect b"}));

    // Freeing the box gives its name up; a withdrawn watcher hears nothing.
    told.clear();
    object_free(b);
    sched_dequeue();
    EXPECT_EQ(told, std::vector<std::string>{"disconnect b"});
    EXPECT_EQ(jpatcher_getnamedbox(p, S("b")), nullptr);
    jpatcher_deletepvar(p, &w->ob);
    told.clear();
    box_from(p, "@tyxclass pc_box @varname c");
    sched_dequeue();
    EXPECT_TRUE(told.empty());
    object_free(w);
}

// Queued name changes go with their patcher.
TEST_F(PatcherNotify, QueuedNameWorkGoesWithItsPatcher)
{
    std::vector<std::string> told;
    watcher *w = watcher_new(&told);
    t_jpatcher *q = empty_patcher();
    jpatcher_addpvar(q, &w->ob);
    box_from(q, "@tyxclass pc_box @varname gone");
    object_free(q);
    sched_dequeue();
    EXPECT_TRUE(told.empty());
    object_free(w);
}

// While a bulk update runs, moved boxes are only marked; the finish re-lays
// each cord with a moved end once. Without one, every move re-lays.
TEST_F(PatcherNotify, ABulkUpdateReLaysTheCordsOnce)
{
    add_view(p);
    t_jbox *a = pc_box(p, 0, 0, 1, 1);
    t_jbox *b = pc_box(p, 0, 50, 1, 1);
    t_jbox *c = pc_box(p, 0, 100, 1, 1);
    t_jbox *still = pc_box(p, 300, 0, 1, 1);
    t_jpatchline *ab = cord(p, a, 0, b, 0);
    t_jpatchline *bc = cord(p, b, 0, c, 0);
    t_jpatchline *other = cord(p, still, 0, pc_box(p, 300, 50, 1, 0), 0);
    ASSERT_TRUE(ab && bc && other);
    auto changes = [](t_jpatchline *l) {
        auto v = heard_about(l, "linenotify");
        return std::count(v.begin(), v.end(), "linechanged");
    };
    auto move_all = [&] {
        for (t_jbox *box : {a, b, c})
            object_attr_setparse(box, S("patching_position"), "10 10");
    };

    heard().clear();
    jpatcher_beginbulkupdate(p);
    move_all();
    EXPECT_EQ(changes(ab) + changes(bc), 0) << "nothing while it runs";
    jpatcher_finishbulkupdate(p);
    EXPECT_EQ(changes(ab), 1);
    EXPECT_EQ(changes(bc), 1);
    EXPECT_EQ(changes(other), 0);
    EXPECT_EQ(p->bulkupdate, 0);
    EXPECT_EQ(p->tempbit, 0);

    heard().clear();
    for (t_jbox *box : {a, b, c})
        object_attr_setparse(box, S("patching_position"), "20 20");
    EXPECT_EQ(changes(ab), 2) << "both its ends moved";
    EXPECT_EQ(changes(bc), 2);
}

// A box that asked to be redrawn is announced once by the sweep, and its
// request is cleared.
TEST_F(PatcherNotify, TheSweepAnnouncesPendingRedrawsOnce)
{
    add_view(p);
    t_jbox *a = pc_box(p, 0, 0, 1, 1);
    t_jbox *b = pc_box(p, 0, 50, 1, 1);
    jpatcher_redrawsweep(p); // what making them asked for
    heard().clear();
    a->b_redrawstate = 2;
    jpatcher_redrawsweep(p);
    EXPECT_EQ(heard_about(a, "boxnotify"), std::vector<std::string>{"redraw"});
    EXPECT_TRUE(heard_about(b, "boxnotify").empty());
    EXPECT_EQ(a->b_redrawstate, 0);
    jpatcher_redrawsweep(p);
    EXPECT_EQ(heard_about(a, "boxnotify").size(), 1u);
}

// The background by message: "brgb" takes 0 to 255, missing values 0;
// "brgba" as the attribute takes its numbers. Both redraw.
TEST_F(PatcherNotify, TheBackgroundByMessage)
{
    add_view(p);
    struct Case {
        const char *message;
        std::vector<atom> atoms;
        std::vector<double> expect;
    } cases[] = {
        {"brgb", {AL(255), AL(0)}, {1, 0, 0, 1}},
        {"brgb", {AL(0), AL(51), AL(255)}, {0, 0.2, 1, 1}},
        {"brgb", {}, {0, 0, 0, 1}},
        {"brgba", {AF(0.5)}, {0.5, 0, 0, 1}},
        {"brgba", {AF(0.1), AF(0.2), AF(0.3), AF(0.4)}, {0.1, 0.2, 0.3, 0.4}},
    };
    for (Case &c : cases) {
        heard().clear();
        object_method_typed(p, S(c.message), static_cast<t_atom_long>(c.atoms.size()),
                            c.atoms.data(), nullptr);
        std::vector<double> got = doubles(p, "bgcolor", 4);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(got[i], c.expect[i], 1e-6) << c.message << " " << i;
        EXPECT_EQ(heard_about(p, "patchernotify"), std::vector<std::string>{"redraw"});
    }
}

// What each attribute setter announces to the views, and when it announces
// nothing.
TEST_F(PatcherNotify, SettersAnnounceWhatTheyChange)
{
    add_view(p);
    t_jpatchline *l = cord(p, pc_box(p, 0, 0, 1, 1), 0, pc_box(p, 0, 50, 1, 0), 0);
    ASSERT_NE(l, nullptr);
    struct Case {
        const char *attr;
        const char *value;
        std::vector<std::string> patcher; // what the patcher announced of itself
        bool lines;                       // every cord changed
    } cases[] = {
        {"bgcolor", "0.5", {"bgcolor"}, false},
        {"editing_bgcolor", "0.1 0.2 0.3 1", {"bgcolor"}, false},
        {"edit_framecolor", "0 0 0 1", {"redraw"}, false},
        {"locked_iocolor", "0 0 0 1", {"redraw"}, false},
        {"unlocked_iocolor", "0 0 0 1", {"redraw"}, false},
        {"default_plcolor", "1 0 0 1", {}, true},
        {"default_sigplcolor", "1 0 0 1", {}, true},
        {"gridsize", "9", {"snaptogrid"}, false},
        {"gridsize", "9", {}, false},
        {"gridsize", "1", {}, false},
        {"bglocked", "1", {"bglocked"}, false},
        {"enablehscroll", "0", {"enablehscroll"}, false},
        {"enablevscroll", "0", {"enablevscroll"}, false},
        {"toolbarvisible", "0", {}, false},
        {"title", "a new title", {"title"}, false},
    };
    for (const Case &c : cases) {
        heard().clear();
        object_attr_setparse(p, S(c.attr), c.value);
        EXPECT_EQ(heard_about(p, "patchernotify"), c.patcher) << c.attr << " " << c.value;
        EXPECT_EQ(heard_about(l, "linenotify"),
                  c.lines ? std::vector<std::string>{"linechanged"} : std::vector<std::string>{})
            << c.attr;
    }
    EXPECT_EQ(object_attr_getsym(p, S("title")), S("a new title"));
    EXPECT_EQ(object_attr_getlong(p, S("enablehscroll")), 0);
    EXPECT_EQ(object_attr_setvalueof(p, S("enablehscroll"), 0, nullptr), -1) << "needs a value";
}

// One view's selection is shown in every other view that is unlocked and in
// the other presentation mode; kept tinges fade together.
TEST_F(PatcherNotify, ASelectionIsTingedInTheOtherViews)
{
    std::vector<std::string> senderlog, tingedlog, lockedlog, samelog;
    t_jbox *a = pc_box(p, 0, 0, 1, 1);
    std::vector<atom> selection = {AO(a)}, none;
    tingeview *sender = tingeview_new(p, false, false, &selection, &senderlog);
    tingeview *tinged = tingeview_new(p, false, true, &none, &tingedlog);
    tingeview *locked = tingeview_new(p, true, true, &none, &lockedlog);
    tingeview *same = tingeview_new(p, false, false, &none, &samelog);

    linklist *pairs = jpatcher_checktinge(p, &sender->ob, 4, 0, 1);
    ASSERT_NE(pairs, nullptr);
    EXPECT_EQ(tingedlog, std::vector<std::string>{"tinge box 1"});
    EXPECT_TRUE(lockedlog.empty());
    EXPECT_TRUE(samelog.empty());
    EXPECT_TRUE(senderlog.empty());
    jpatcher_fadetinges(pairs);
    EXPECT_EQ(tingedlog, (std::vector<std::string>{"tinge box 1", "fade own"}));

    // Not kept: tinged, nothing returned. Nothing selected: nothing tinged.
    EXPECT_EQ(jpatcher_checktinge(p, &sender->ob, 4, 0, 0), nullptr);
    EXPECT_EQ(tingedlog.back(), "tinge box 0");
    selection.clear();
    size_t before = tingedlog.size();
    EXPECT_EQ(jpatcher_checktinge(p, &sender->ob, 4, 0, 1), nullptr);
    EXPECT_EQ(tingedlog.size(), before);
    for (tingeview *v : {sender, tinged, locked, same}) {
        jpatcher_unlinkview(p, &v->ob);
        object_free(v);
    }
}

// What a view tells its patcher: its selection is tinged in the other views
// (not while boxes are dragged); the tinges of a move are kept until it ends;
// a view of another patcher, or a patcher with one view, is not listened to.
TEST_F(PatcherNotify, ViewsTellThePatcherWhatToTinge)
{
    std::vector<std::string> senderlog, tingedlog;
    t_jbox *a = pc_box(p, 0, 0, 1, 1);
    std::vector<atom> selection = {AO(a)}, none;
    tingeview *sender = tingeview_new(p, false, false, &selection, &senderlog);
    void *selected = object_attr_get(sender, S("selectedboxes"));
    ASSERT_NE(selected, nullptr);
    auto tell = [&](object *from, const char *msg, void *data = nullptr) {
        jpatcher_notify(p, S("notify"), S(msg), from, data);
    };
    tell(&sender->ob, "attr_modified", selected);
    EXPECT_TRUE(tingedlog.empty()) << "one view: no echo to show";

    tingeview *tinged = tingeview_new(p, false, true, &none, &tingedlog);
    tell(&sender->ob, "attr_modified", selected);
    EXPECT_EQ(tingedlog, std::vector<std::string>{"tinge box 0"});
    tell(&sender->ob, "attr_modified", object_attr_get(sender, S("locked")));
    EXPECT_EQ(tingedlog.size(), 1u) << "another attribute";

    tell(&sender->ob, "startdrag");
    EXPECT_EQ(p->dragging, 1);
    tell(&sender->ob, "attr_modified", selected);
    EXPECT_EQ(tingedlog.size(), 1u) << "not while dragging";
    tell(&sender->ob, "enddrag");
    EXPECT_EQ(p->dragging, 0);
    EXPECT_EQ(tingedlog.back(), "tinge box 0");

    tingedlog.clear();
    tell(&sender->ob, "startmoveboxes");
    EXPECT_EQ(tingedlog, std::vector<std::string>{"tinge box 1"}) << "kept";
    tell(&sender->ob, "endmoveboxes");
    EXPECT_EQ(tingedlog, (std::vector<std::string>{"tinge box 1", "fade own"}));
    tell(&sender->ob, "endmoveboxes");
    EXPECT_EQ(tingedlog.size(), 2u) << "nothing left to fade";

    t_jpatcher *elsewhere = empty_patcher();
    std::vector<std::string> otherlog;
    tingeview *stranger = tingeview_new(elsewhere, false, false, &selection, &otherlog);
    tell(&stranger->ob, "attr_modified", object_attr_get(stranger, S("selectedboxes")));
    tell(&sender->ob, "no such notification");
    EXPECT_EQ(tingedlog.size(), 2u);
    jpatcher_unlinkview(elsewhere, &stranger->ob);
    object_free(stranger);
    object_free(elsewhere);
    for (tingeview *v : {sender, tinged}) {
        jpatcher_unlinkview(p, &v->ob);
        object_free(v);
    }
}

// Nested marking passes each have their own bit; popping back leaves the
// outer pass's marks as they were.
TEST_F(PatcherNotify, NestedMarksLeaveEachOtherAlone)
{
    t_jbox *a = pc_box(p, 0, 0, 1, 1, "mark-a");
    t_jbox *b = pc_box(p, 0, 0, 1, 1, "mark-b");
    EXPECT_EQ(jpatcher_box_checktemp(p, a), 0) << "no pass, no mark";
    jpatcher_box_pushtemp(p);
    jpatcher_box_cleartemp(p);
    atom ida = AS("mark-a");
    jpatcher_box_marktemp(p, 1, &ida);
    EXPECT_EQ(jpatcher_box_checktemp(p, a), 1);

    jpatcher_box_pushtemp(p);
    jpatcher_box_cleartemp(p);
    EXPECT_EQ(jpatcher_box_checktemp(p, a), 0) << "the inner pass starts clear";
    std::vector<atom> refs = {AO(b), AS("no-such-box"), AL(3)};
    jpatcher_box_marktemp(p, static_cast<t_atom_long>(refs.size()), refs.data());
    EXPECT_EQ(jpatcher_box_checktemp(p, b), 1);
    jpatcher_box_poptemp(p);

    EXPECT_EQ(jpatcher_box_checktemp(p, a), 1) << "the outer mark survives";
    EXPECT_EQ(jpatcher_box_checktemp(p, b), 0);
    jpatcher_box_poptemp(p);
    EXPECT_EQ(p->tempbit, 0);

    console_takerows();
    jpatcher_box_marktemp(p, 1, &ida);
    auto rows = tyxtest::rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].kind, 3);
    EXPECT_EQ(rows[0].text, "jpatcher_box_marktemp: not inside jpatcher_box_pushtemp!");
}

// References name boxes by id, themselves, or by a moniker dictionary; a
// moniker names a box, its object, or a cord between two ports. Cords are
// marked through monikers.
TEST_F(PatcherNotify, MonikersNameBoxesObjectsAndCords)
{
    t_jbox *a = pc_box(p, 0, 0, 1, 1, "ref-a");
    t_jbox *b = pc_box(p, 0, 50, 1, 1, "ref-b");
    t_jpatchline *l = cord(p, a, 0, b, 0);
    ASSERT_NE(l, nullptr);
    struct Case {
        const char *moniker;
        void *expect;
    } cases[] = {
        {"@type jbox @id ref-a", a},
        {"@type jbox @id ref-a @isfirstin 1", a->b_object},
        {"@type jbox @id nothing", nullptr},
        {"@type jpatchline @box1 ref-a @outletnum 0 @box2 ref-b @inletnum 0", l},
        {"@type jpatchline @box1 ref-a @outletnum 0 @box2 ref-b @inletnum 1", nullptr},
        {"@type jpatchline @box1 ref-a", nullptr},
        {"@type other", nullptr},
        {"@id ref-a", nullptr},
    };
    for (const Case &c : cases) {
        dictionary *d = dictionary_sprintf("%s", c.moniker);
        EXPECT_EQ(jpatcher_objectformoniker(p, d), c.expect) << c.moniker;
        atom ref = AO(d);
        EXPECT_EQ(jpatcher_boxfromatom(p, &ref), c.expect) << c.moniker;
        object_free(d);
    }
    atom id = AS("ref-b");
    EXPECT_EQ(jpatcher_boxfromatom(p, &id), b);
    atom self = AO(l);
    EXPECT_EQ(jpatcher_boxfromatom(p, &self), l);
    atom number = AL(1);
    EXPECT_EQ(jpatcher_boxfromatom(p, &number), nullptr);

    dictionary *d = dictionary_sprintf("@type jpatchline @box1 ref-a @outletnum 0 @box2 ref-b "
                                       "@inletnum 0");
    std::vector<atom> refs = {AO(d), AS("ref-a")};
    jpatcher_patchline_marktemp(p, 2, refs.data());
    EXPECT_NE(l->tempmarks, 0u);
    jpatcher_patchline_cleartemp(p);
    EXPECT_EQ(l->tempmarks, 0u);
    object_free(d);
}

// A patcher placed in a box learns it, and its boxes hear of it; one held by
// another box refuses unless it may be modified; it takes the editing state
// of the box's patcher.
TEST_F(PatcherNotify, APatcherIsPlacedInOneBox)
{
    t_jbox *holder = pc_box(p, 0, 0, 1, 1);
    t_jbox *other = pc_box(p, 0, 50, 1, 1);
    t_jpatcher *sub = empty_patcher();
    add_view(sub);
    p->noedit = 1;
    heard().clear();
    object_method(sub, S("imbed"), holder);
    EXPECT_EQ(sub->box, &holder->b_ob);
    EXPECT_EQ(heard_about(sub, "patchernotify"), std::vector<std::string>{"imbed"});
    EXPECT_EQ(sub->noedit, 1);
    void *answer = nullptr;
    object_method(sub, S("getvnewobj"), &answer);
    EXPECT_EQ(answer, holder);

    console_takerows();
    object_method(sub, S("imbed"), other);
    EXPECT_EQ(sub->box, &holder->b_ob);
    auto rows = tyxtest::rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text, "patcher: already in a box");
    sub->allowmod = 1;
    object_method(sub, S("imbed"), other);
    EXPECT_EQ(sub->box, &other->b_ob);
    object_free(sub);
}
