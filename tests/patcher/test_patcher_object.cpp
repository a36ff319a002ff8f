// The patcher object: defaults, the rectangles, font sizes of older files,
// ids, the construction bindings, relations, and the attributes it answers.
#include "patcher/patcher_fixture.h"

#include <vector>

#include "kernel/messages/dispatch_internal.h"
#include "support/perstart.h"

using namespace patchertest;

namespace {

std::vector<object *> &queued()
{
    static tyxtest::PerStart<std::vector<object *>> q;
    return q.current();
}

void queue_add(object *p) { queued().push_back(p); }

class PatcherObject : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        queued().clear();
        tyx::patcher::set_loadqueue_add(queue_add);
    }
    void TearDown() override
    {
        tyx::patcher::set_loadqueue_add(nullptr);
        PatcherTest::TearDown();
    }
};

} // namespace

// Made from creation arguments, a patcher is locked, invisible, in the old
// format and importing until "pop", with the old box messages going to it
// through "#P" all that time.
TEST_F(PatcherObject, FromNoArgumentsItIsImportingUntilPop)
{
    object *before = S("#P")->s_thing;
    auto *p = static_cast<t_jpatcher *>(object_new_typed(S("nobox"), S("jpatcher"), 0, nullptr));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(doubles(p, "defrect", 4), (std::vector<double>{0, 0, 640, 506}));
    EXPECT_EQ(object_attr_getlong(p, S("locked")), 1);
    EXPECT_EQ(p->importing, 1);
    EXPECT_EQ(p->oldformat, 1);
    EXPECT_EQ(S("#P")->s_thing, &p->ob);
    EXPECT_TRUE(queued().empty());

    object_method(p, S("pop"));
    EXPECT_EQ(S("#P")->s_thing, before);
    EXPECT_EQ(p->importing, 0);
    EXPECT_EQ(p->oldfont->id, -1);
    EXPECT_EQ(queued(), std::vector<object *>{&p->ob}) << "a finished patcher waits for its load";
    EXPECT_EQ(g_tyx_newest, p);
    object_free(p);
}

TEST_F(PatcherObject, CreationArgumentsGiveTheRectangleWithTheToolbarAdded)
{
    atom av[6];
    atom_setlong(av, 10);
    atom_setlong(av + 1, 20);
    atom_setfloat(av + 2, 300);
    atom_setfloat(av + 3, 200);
    atom_setlong(av + 4, 1);
    atom_setlong(av + 5, 0);
    auto *p = static_cast<t_jpatcher *>(object_new_typed(S("nobox"), S("jpatcher"), 6, av));
    EXPECT_EQ(doubles(p, "defrect", 4), (std::vector<double>{10, 20, 300, 226}));
    object_method(p, S("pop"));
    object_free(p);
}

// A patcher made from a dictionary is complete when it is made: "#P" is as it
// was and the patcher waits for its load.
TEST_F(PatcherObject, FromADictionaryItIsCompleteAtOnce)
{
    object *before = S("#P")->s_thing;
    t_jpatcher *p = patcher_from("@rect 1 2 3 4");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(S("#P")->s_thing, before);
    EXPECT_EQ(p->oldformat, 0);
    EXPECT_EQ(p->importing, 0);
    EXPECT_EQ(p->fileversion, 1);
    EXPECT_EQ(doubles(p, "defrect", 4), (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(queued(), std::vector<object *>{&p->ob});
    object_free(p);
}

// A fixed window location replaces the position only when both its
// coordinates are given, the size only when both its dimensions are.
TEST_F(PatcherObject, OpenRectReplacesWhatItGivesWhole)
{
    struct Case {
        const char *openrect;
        std::vector<double> defrect;
    } cases[] = {
        {"100 0 300 200", {50, 60, 300, 200}},
        {"100 80 0 200", {100, 80, 640, 480}},
        {"100 80 300 200", {100, 80, 300, 200}},
        {"0 0 0 0", {50, 60, 640, 480}},
    };
    for (const Case &c : cases) {
        std::string text = std::string("@defrect 50 60 640 480 @openrect ") + c.openrect;
        t_jpatcher *p = patcher_from(text.c_str());
        EXPECT_EQ(doubles(p, "defrect", 4), c.defrect) << c.openrect;
        object_free(p);
    }
}

// Font sizes of files older than version 1 were in the units of another
// screen: the font's own proportions convert them (the tests' fonts have a
// line 1.2 times the character height).
TEST_F(PatcherObject, OlderFilesConvertTheirDefaultFontSize)
{
    struct Case {
        const char *attributes;
        double size;
    } cases[] = {
        {"@default_fontsize 12", 12 * 1.333333333333 / 1.2},
        {"@default_fontsize 9", 9 * 1.333333333333 / 1.2},
        {"@fileversion 1 @default_fontsize 12", 12},
        {"@fileversion 0 @default_fontsize 12", 12 * 1.333333333333 / 1.2},
    };
    for (const Case &c : cases) {
        t_jpatcher *p = patcher_from(c.attributes);
        EXPECT_DOUBLE_EQ(p->default_fontsize, c.size) << c.attributes;
        EXPECT_DOUBLE_EQ(object_attr_getfloat(p, S("fontsize")),
                         static_cast<float>(p->default_fontsize))
            << "fontsize and default_fontsize are one value";
        object_free(p);
    }
    // A font that cannot be made leaves the size as it is.
    tyx::patcher::set_font_ratio([](symbol *, double) { return 0.0; });
    t_jpatcher *p = patcher_from("@default_fontsize 12");
    EXPECT_DOUBLE_EQ(p->default_fontsize, 12);
    object_free(p);
}

TEST_F(PatcherObject, NewPatchersTakeTheDefaultFontAndColours)
{
    t_jpatcher *p = empty_patcher();
    EXPECT_EQ(p->default_fontname, S("Arial"));
    EXPECT_EQ(p->default_fontsize, 12);
    EXPECT_EQ(doubles(p, "bgcolor", 4), (std::vector<double>{1, 1, 1, 1}));
    EXPECT_EQ(doubles(p, "default_plcolor", 4), (std::vector<double>{0, 0, 0, 1}));
    EXPECT_EQ(doubles(p, "locked_iocolor", 4), (std::vector<double>{0.45f, 0.45f, 0.45f, 1}))
        << "colours come through single precision";
    EXPECT_EQ(doubles(p, "gridsize", 2), (std::vector<double>{15, 15}));
    EXPECT_EQ(p->nextboxid, 1);
    EXPECT_EQ(p->inlettargetwidth, 9);
    EXPECT_EQ(p->inletinset, 5);
    EXPECT_EQ(p->inletscaleratio, 0.85);
    object_free(p);
}

// "gridsize" read from a dictionary is stored as given when it holds exactly
// two values, below the attribute's own lower limit too.
TEST_F(PatcherObject, GridSizeFromADictionaryNeedsTwoValues)
{
    t_jpatcher *p = patcher_from("@gridsize 1 1");
    EXPECT_EQ(doubles(p, "gridsize", 2), (std::vector<double>{1, 1}));
    object_free(p);
    p = patcher_from("@gridsize 4 5 6");
    EXPECT_EQ(doubles(p, "gridsize", 2), (std::vector<double>{15, 15}));
    object_free(p);
}

TEST_F(PatcherObject, AttributeSettersFollowTheirRules)
{
    t_jpatcher *p = empty_patcher();
    struct Case {
        const char *attr;
        const char *value;
        const char *read;
        std::vector<double> expect;
    } cases[] = {
        {"gridsize", "7.9", "gridsize", {7, 7}},
        {"gridsize", "1", "gridsize", {7, 7}},
        {"gridsize", "0.5 20", "gridsize", {7, 20}},
        {"bgcolor", "0.5", "bgcolor", {0.5, 0, 0, 1}},
        {"bgcolor", "0.25 0.5 0.75 0.5", "bgcolor", {0.25, 0.5, 0.75, 0.5}},
        {"boxanimatetime", "20000", "boxanimatetime", {10000}},
        {"boxanimatetime", "-5", "boxanimatetime", {0}},
        {"toolbarheight", "-3", "toolbarheight", {0}},
        {"locked", "0", "locked", {1}},
        {"dirty", "1", "dirty", {0}},
    };
    for (const Case &c : cases) {
        object_attr_setparse(p, S(c.attr), c.value);
        EXPECT_EQ(doubles(p, c.read, static_cast<int>(c.expect.size())), c.expect)
            << c.attr << " " << c.value;
    }
    // "dirty" and "clean" go through the setter, which changes nothing.
    object_method(p, S("dirty"));
    EXPECT_EQ(object_attr_getlong(p, S("dirty")), 0);
    object_free(p);
}

TEST_F(PatcherObject, ItNamesItsClassAndItsParent)
{
    t_jpatcher *p = empty_patcher();
    EXPECT_EQ(object_attr_getsym(p, S("tyxclass")), S("jpatcher"));
    EXPECT_EQ(object_attr_getsym(p, S("parentclass")), S(""));
    EXPECT_EQ(jpatcher_getparentpatcher(p), nullptr);
    EXPECT_EQ(jpatcher_gettoppatcher(p), p);
    object_free(p);
}

// Ids count from the first patcher made, whatever it is made from; a freed
// patcher's id finds nothing.
TEST_F(PatcherObject, PatcherIdsAreNumberedInOrder)
{
    t_jpatcher *a = empty_patcher();
    auto *b = static_cast<t_jpatcher *>(object_new_typed(S("nobox"), S("jpatcher"), 0, nullptr));
    object_method(b, S("pop"));
    int na = std::atoi(a->patcherid->s_name + 4), nb = std::atoi(b->patcherid->s_name + 4);
    EXPECT_EQ(std::string(a->patcherid->s_name, 4), "pat-");
    EXPECT_EQ(nb, na + 1);
    EXPECT_EQ(jpatcher_frompatcherid(a->patcherid), a);
    EXPECT_EQ(jpatcher_frompatcherid(b->patcherid), b);
    symbol *gone = a->patcherid;
    object_free(a);
    EXPECT_EQ(jpatcher_frompatcherid(gone), nullptr);
    // Reading a dictionary again keeps the id.
    symbol *kept = b->patcherid;
    dictionary *d = dictionary_sprintf("@title again");
    jpatcher_fromdictionary(b, d);
    object_free(d);
    EXPECT_EQ(b->patcherid, kept);
    EXPECT_EQ(b->title, S("again"));
    object_free(b);
}

// A patcher still importing when freed leaves "#P" alone unless it is bound
// to this very patcher.
TEST_F(PatcherObject, FreeingWhileImportingOnlyUnbindsItself)
{
    auto *outer =
        static_cast<t_jpatcher *>(object_new_typed(S("nobox"), S("jpatcher"), 0, nullptr));
    auto *inner =
        static_cast<t_jpatcher *>(object_new_typed(S("nobox"), S("jpatcher"), 0, nullptr));
    EXPECT_EQ(S("#P")->s_thing, &inner->ob);
    object_free(outer);
    EXPECT_EQ(S("#P")->s_thing, &inner->ob) << "the outer one is not bound now";
    object_free(inner);
    EXPECT_EQ(S("#P")->s_thing, nullptr);
}

TEST_F(PatcherObject, GlobalNamesAreMadeUnique)
{
    t_jpatcher *a = patcher_from("@globalpatchername synth");
    t_jpatcher *b = patcher_from("@globalpatchername synth");
    EXPECT_EQ(a->globalpatchername, S("synth"));
    EXPECT_EQ(b->globalpatchername, S("synth[1]"));
    void *found = nullptr;
    hashtab_lookup(jpatcher_globalnametable(), S("synth[1]"), &found);
    EXPECT_EQ(found, b);
    object_free(a);
    t_jpatcher *c = patcher_from("@globalpatchername synth");
    EXPECT_EQ(c->globalpatchername, S("synth")) << "a freed patcher releases its name";
    object_free(b);
    object_free(c);
}

TEST_F(PatcherObject, ArgumentsBecomeAnInvisibleAttribute)
{
    t_jpatcher *p = patcher_from("@arguments 1 two 3.5");
    t_atom_long n = 0;
    atom *av = nullptr;
    ASSERT_EQ(object_attr_getvalueof(p, S("arguments"), &n, &av), 0);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(atom_getlong(av), 1);
    EXPECT_EQ(atom_getsym(av + 1), S("two"));
    EXPECT_EQ(atom_getfloat(av + 2), 3.5f);
    sysmem_freeptr(av);
    EXPECT_EQ(object_attr_attr_getlong(p, S("arguments"), S("invisible")), 1);
    object_free(p);
}

// The file name: a patcher suffix comes off for the name; a new-format
// patcher keeps the whole name as its file name, an old-format one as its
// full file name.
TEST_F(PatcherObject, FileNamesGiveTheName)
{
    t_jpatcher *p = empty_patcher();
    jpatcher_filename(p, S("song.tyxpat"), 0);
    EXPECT_EQ(p->name, S("song"));
    EXPECT_EQ(p->filename, S("song.tyxpat"));
    EXPECT_EQ(object_attr_getsym(p, S("filename")), S("song.tyxpat"));
    EXPECT_EQ(jpatcher_getfilepath(p), S("song.tyxpat")) << "no folder: the name alone";
    object_free(p);

    auto *old = static_cast<t_jpatcher *>(object_new_typed(S("nobox"), S("jpatcher"), 0, nullptr));
    object_method(old, S("pop"));
    jpatcher_filename(old, S("tune.tyxpat"), 0);
    EXPECT_EQ(old->name, S("tune"));
    EXPECT_EQ(old->fullfilename, S("tune.tyxpat"));
    EXPECT_EQ(old->filename, S(""));
    object_free(old);

    // Without a file name the title stands in.
    t_jpatcher *t = patcher_from("@title Mixer");
    EXPECT_EQ(object_attr_getsym(t, S("filename")), S("Mixer"));
    EXPECT_EQ(object_attr_getsym(t, S("fulltitle")), S("Mixer"));
    object_free(t);
}

// With a view, the rectangle and presentation mode are the view's; without
// one, the patcher's own fields. Views hear of changes.
TEST_F(PatcherObject, RectAndPresentationFollowTheFirstView)
{
    t_jpatcher *p = empty_patcher();
    object_attr_setparse(p, S("rect"), "5 6 700 500");
    EXPECT_EQ(doubles(p, "defrect", 4), (std::vector<double>{5, 6, 700, 500}));
    object_attr_setlong(p, S("presentation"), 1);
    EXPECT_EQ(p->presentation, 1);

    fakeview *v = add_view(p);
    object_attr_setparse(p, S("rect"), "1 2 3 4");
    EXPECT_EQ(std::vector<double>(v->rect, v->rect + 4), (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(doubles(p, "defrect", 4), (std::vector<double>{5, 6, 700, 500}));
    object_attr_setlong(p, S("presentation"), 1);
    EXPECT_EQ(v->presentation, 1);
    EXPECT_EQ(object_attr_getlong(p, S("presentation")), 1);
    EXPECT_EQ(object_attr_setparse(p, S("rect"), "1 2"), -1) << "a rectangle needs four numbers";

    object_attr_setparse(p, S("title"), "Main mix");
    EXPECT_EQ(p->title, S("Main mix"));
    EXPECT_EQ(heard_about(p, "patchernotify"), std::vector<std::string>{"title"});
    object_free(p);
    EXPECT_EQ(heard_about(p, "patchernotify"), (std::vector<std::string>{"title", "free"}))
        << "the views hear the patcher go, and go with it";
}

TEST_F(PatcherObject, ViewsAreFoundByKind)
{
    t_jpatcher *p = empty_patcher();
    fakeview *hidden = add_view(p, true, false);
    fakeview *plain = add_view(p, false, true);
    fakeview *window = add_view(p, true, true);
    EXPECT_EQ(jpatcher_getnumviews(p), 3);
    EXPECT_EQ(jpatcher_getnumwindowviews(p), 2);
    EXPECT_EQ(jpatcher_getview(p, 0), &hidden->ob);
    EXPECT_EQ(jpatcher_getview(p, 1), &plain->ob);
    EXPECT_EQ(jpatcher_getview(p, 3), &window->ob);
    object_free(p);
}
