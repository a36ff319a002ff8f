// The patcher dictionary: a patcher file read, written and read again gives
// the same dictionary, the same stacking and the same cords, also through
// JSON text; defaults are not written unless "imprint" asks; wrapped and
// unwrapped forms read alike; pasting into a patcher whose ids are taken
// reconnects the cords; the partial forms copy what they are asked for.
#include <algorithm>
#include <cstring>

#include "cords_fixture.h"
#include "kernel/dictionaries/dictionary_internal.h"
#include "files/json/jsonreader_internal.h"
#include "files/json/jsonwriter_internal.h"
#include "files/loading/loader_internal.h"
#include "support/dictionaries.h"
#include "tyx/atomarray.h"
#include "tyx/jpatcher.h"

using namespace patchertest;

namespace {

// A patcher file: three boxes with ports front to back, a box of a class
// nobody has, four cords (one bent, one hidden and coloured, one to the
// placeholder, one pending) and patcher keys of its own.
const char *const k_file = R"({
  "patcher" : {
    "fileversion" : 1,
    "rect" : [ 10.0, 20.0, 500.0, 400.0 ],
    "gridsize" : [ 10.0, 10.0 ],
    "title" : "round trip",
    "boxes" : [
      { "box" : { "tyxclass" : "pc_box", "id" : "obj-1", "patching_rect" : [ 10.0, 10.0, 40.0, 20.0 ],
                  "numinlets" : 2, "numoutlets" : 2 } },
      { "box" : { "tyxclass" : "pc_box", "id" : "obj-2", "patching_rect" : [ 10.0, 80.0, 40.0, 20.0 ],
                  "numinlets" : 2, "numoutlets" : 1, "hidden" : 1 } },
      { "box" : { "tyxclass" : "lost_scope", "id" : "obj-3", "patching_rect" : [ 90.0, 80.0, 60.0, 60.0 ],
                  "buffer" : [ 1, 2, 3 ], "mode" : "fast" } },
      { "box" : { "tyxclass" : "pc_box", "id" : "obj-4", "patching_rect" : [ 10.0, 160.0, 40.0, 20.0 ],
                  "numinlets" : 1, "numoutlets" : 0 } }
    ],
    "lines" : [
      { "patchline" : { "source" : [ "obj-1", 0 ], "destination" : [ "obj-2", 1 ],
                        "midpoints" : [ 20.0, 50.0, 30.0, 60.0 ] } },
      { "patchline" : { "source" : [ "obj-1", 1 ], "destination" : [ "obj-3", 2 ], "hidden" : 1,
                        "color" : [ 1.0, 0.0, 0.0, 1.0 ] } },
      { "patchline" : { "source" : [ "obj-2", 0 ], "destination" : [ "obj-4", 0 ] } },
      { "patchline" : { "source" : [ "obj-2", 0 ], "destination" : [ "obj-99", 0 ] } }
    ]
  }
})";

t_jpatcher *load(const char *text)
{
    return static_cast<t_jpatcher *>(
        jpatcher_load_frombuffer("roundtrip.tyxpat", 0, text, std::strlen(text), 0, nullptr));
}

dictionary *written(t_jpatcher *p)
{
    dictionary *d = dictionary_new();
    EXPECT_EQ(jpatcher_appendtodictionary(p, d), 0);
    return d;
}

dictionary *inner(dictionary *d, const char *key)
{
    object *o = nullptr;
    dictionary_getdictionary(d, S(key), &o);
    return reinterpret_cast<dictionary *>(o);
}

std::vector<dictionary *> elements(dictionary *d, const char *key, const char *wrapper)
{
    std::vector<dictionary *> out;
    object *arr = nullptr;
    if (dictionary_getatomarray(d, S(key), &arr) != 0 || !arr)
        return out;
    t_atom_long n = 0;
    atom *av = nullptr;
    atomarray_getatoms(reinterpret_cast<atomarray *>(arr), &n, &av);
    for (t_atom_long i = 0; i < n; ++i)
        out.push_back(inner(reinterpret_cast<dictionary *>(atom_getobj(av + i)), wrapper));
    return out;
}

std::string words(dictionary *d, const char *key)
{
    t_atom_long n = 0;
    atom *av = nullptr;
    if (!dictionary_hasentry(d, S(key)) || dictionary_getatoms(d, S(key), &n, &av) != 0)
        return "<none>";
    std::string out;
    for (t_atom_long i = 0; i < n; ++i) {
        if (i)
            out += ' ';
        char *text = nullptr;
        t_atom_long size = 0;
        atom_gettext(1, av + i, &size, &text, 0);
        out += text ? text : "";
        if (text)
            sysmem_freeptr(text);
    }
    return out;
}

std::vector<std::string> keys_in_order(dictionary *d)
{
    std::vector<std::string> out;
    for (dictionary_entry *e : tyxtest::entries_of(d))
        out.push_back(dictionary_entry_getkey(e)->s_name);
    return out;
}

// The cords of a written patcher as "source -> destination".
std::vector<std::string> cords_of(dictionary *pd)
{
    std::vector<std::string> out;
    for (dictionary *l : elements(pd, "lines", "patchline"))
        out.push_back(words(l, "source") + " -> " + words(l, "destination"));
    return out;
}

std::vector<std::string> ids_of(dictionary *pd)
{
    std::vector<std::string> out;
    for (dictionary *b : elements(pd, "boxes", "box"))
        out.push_back(words(b, "id"));
    return out;
}

// The dictionary as JSON text and read back.
dictionary *through_json(dictionary *d)
{
    jsonwriter *w = jsonwriter_new();
    EXPECT_EQ(jsonwriter_writedictionary(w, d), 0);
    t_handle h = nullptr;
    jsonwriter_getoutput(w, &h);
    std::string text = h && *h ? *h : "";
    object_free(w);
    atom out;
    EXPECT_EQ(jsonreader_parsedocument("text", text.c_str(), text.size(), &out), 0) << text;
    return reinterpret_cast<dictionary *>(atom_getobj(&out));
}

} // namespace

TEST_F(CordTest, AFileReadWrittenAndReadAgainIsTheSameDictionary)
{
    t_jpatcher *first = load(k_file);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(console_texts(), std::vector<std::string>{"error lost_scope: no such object"});
    EXPECT_EQ(jpatcher_getcount(first), 4);
    EXPECT_EQ(line_count(first), 4) << "three connected, one pending";
    dictionary *d1 = written(first);
    dictionary *pd1 = inner(d1, "patcher");
    ASSERT_NE(pd1, nullptr);

    // Stacking: the box written first is the front-most again, and so
    // written first; the cords come back in their order.
    EXPECT_EQ(ids_of(pd1), (std::vector<std::string>{"obj-1", "obj-2", "obj-3", "obj-4"}));
    EXPECT_EQ(cords_of(pd1), (std::vector<std::string>{"obj-1 0 -> obj-2 1", "obj-1 1 -> obj-3 2",
                                                       "obj-2 0 -> obj-4 0", "obj-2 0 ->  0"}));
    EXPECT_EQ(words(pd1, "title"), "\"round trip\"");
    EXPECT_EQ(words(pd1, "gridsize"), "10. 10.");
    std::vector<dictionary *> lines = elements(pd1, "lines", "patchline");
    EXPECT_EQ(words(lines[0], "midpoints"), "19.5 50. 30. 60.")
        << "the first bend point, 0.5 from the outlet's column, took it";
    EXPECT_EQ(words(lines[1], "hidden"), "1");
    EXPECT_EQ(words(lines[1], "color"), "1. 0. 0. 1.");
    EXPECT_EQ(words(lines[2], "color"), "<none>") << "the default colour is not written";
    std::vector<dictionary *> boxes = elements(pd1, "boxes", "box");
    EXPECT_EQ(words(boxes[2], "tyxclass"), "lost_scope");
    EXPECT_EQ(words(boxes[2], "buffer"), "1 2 3");
    EXPECT_EQ(words(boxes[2], "mode"), "fast");
    EXPECT_EQ(words(boxes[2], "numinlets"), "3") << "the placeholder grew its inlets";
    EXPECT_EQ(words(boxes[1], "hidden"), "1");
    EXPECT_EQ(words(boxes[0], "hidden"), "<none>");

    // Read again, written again: the same; and the same through JSON text.
    // (Reading adds the defaults of the box classes to the dictionary it
    // reads, so a copy is read.)
    dictionary *copy = dictionary_clone(d1);
    atom a;
    atom_setobj(&a, inner(copy, "patcher"));
    auto *second = static_cast<t_jpatcher *>(object_new_typed(S("nobox"), S("jpatcher"), 1, &a));
    console_takerows();
    dictionary *d2 = written(second);
    EXPECT_EQ(tyxtest::dictionary_difference(d1, d2), "");
    dictionary *again = through_json(d2);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(tyxtest::dictionary_difference(d2, again), "");

    // The cords carry: obj-1's outlet 0 reaches obj-2.
    t_jbox *one = jpatcher_getboxfromid(second, S("obj-1"));
    outlet_bang(static_cast<outlet *>(jbox_getoutlet(one, 0)));
    EXPECT_EQ(arrivals(), std::vector<std::string>{"obj-2"});
    object_free(again);
    object_free(d2);
    object_free(second);
    object_free(copy);
    object_free(d1);
    object_free(first);
}

// A box of a class without font and colour attributes whose attributes hold
// their defaults writes only the attributes without defaults; "imprint"
// writes them all.
TEST_F(CordTest, DefaultsAreNotWrittenUnlessImprinted)
{
    t_jbox *b = pc_box(p, 5, 6, 1, 1, "obj-7");
    dictionary *d = dictionary_new();
    jbox_appendtodictionary(b, d);
    std::vector<std::string> keys = keys_in_order(d);
    EXPECT_EQ(keys.front(), "tyxclass");
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "numinlets", "numoutlets", "outlettype",
                                              "patching_rect", "tyxclass"}));
    EXPECT_EQ(words(d, "patching_rect"), "5. 6. 40. 20.");
    object_free(d);
    p->imprint = 1;
    d = dictionary_new();
    jbox_appendtodictionary(b, d);
    for (const char *key :
         {"presentation_rect", "hidden", "background", "ignoreclick", "presentation"})
        EXPECT_NE(words(d, key), "<none>") << key;
    EXPECT_EQ(words(d, "hidden"), "0") << "a one-value attribute is a plain number";
    object_free(d);
}

// An empty patcher writes empty "boxes" and "lines"; one saving its defaults
// writes neither. The patcher's own keys come in their order.
TEST_F(CordTest, AnEmptyPatcherWritesEmptyArrays)
{
    dictionary *d = written(p);
    dictionary *pd = inner(d, "patcher");
    ASSERT_NE(pd, nullptr);
    EXPECT_EQ(keys_in_order(pd),
              (std::vector<std::string>{
                  "fileversion", "rect", "bglocked", "defrect", "openrect", "openinpresentation",
                  "default_fontsize", "default_fontface", "default_fontname", "gridonopen",
                  "gridsize", "gridsnaponopen", "toolbarvisible", "boxanimatetime", "imprint",
                  "enablehscroll", "enablevscroll", "boxes", "lines"}));
    EXPECT_EQ(words(pd, "boxes"), "");
    EXPECT_EQ(words(pd, "lines"), "");
    object_free(d);
    p->savingdefault = 1;
    d = written(p);
    pd = inner(d, "patcher");
    EXPECT_EQ(words(pd, "boxes"), "<none>");
    EXPECT_EQ(words(pd, "lines"), "<none>");
    object_free(d);
    EXPECT_EQ(jpatcher_appendtodictionary(p, nullptr), -1);
    EXPECT_EQ(jpatcher_get_currentfileversion(), 1);
    EXPECT_EQ(jpatcher_get_fileversion(p), 1);
    EXPECT_EQ(jpatcher_get_fileversion(nullptr), 0);
}

// A patcher dictionary without its "patcher" wrapper, and box dictionaries
// without their "box" wrapper, read as the wrapped forms do.
TEST_F(CordTest, UnwrappedFormsReadAlike)
{
    pcbox_class();
    dictionary *wrapped = nullptr;
    {
        atom out;
        ASSERT_EQ(jsonreader_parsedocument("f", k_file, std::strlen(k_file), &out), 0);
        wrapped = reinterpret_cast<dictionary *>(atom_getobj(&out));
    }
    t_jpatcher *a = empty_patcher();
    t_jpatcher *b = empty_patcher();
    jpatcher_pastefromdictionary(a, wrapped);
    jpatcher_pastefromdictionary(b, inner(wrapped, "patcher"));
    dictionary *da = written(a), *db = written(b);
    EXPECT_EQ(tyxtest::dictionary_difference(da, db), "");
    EXPECT_EQ(jpatcher_getcount(a), 4);

    // {"box": {...}} and {...} in "boxes" make the same box.
    dictionary *plain = dictionary_sprintf("@tyxclass pc_box @id obj-50 @patching_rect 1 2 40 20");
    dictionary *entry = dictionary_new();
    dictionary_appenddictionary(
        entry, S("box"),
        reinterpret_cast<object *>(dictionary_sprintf("@tyxclass pc_box @id "
                                                      "obj-50 @patching_rect 1 "
                                                      "2 40 20")));
    t_jpatcher *c = empty_patcher(), *e = empty_patcher();
    atom at;
    atom_setobj(&at, plain);
    jpatcher_newobject(c, S("newobject"), 1, &at, nullptr);
    atom_setobj(&at, entry);
    jpatcher_newobject(e, S("newobject"), 1, &at, nullptr);
    dictionary *dc = written(c), *de = written(e);
    EXPECT_EQ(tyxtest::dictionary_difference(dc, de), "");
    EXPECT_EQ(jpatcher_getcount(c), 1);
    for (object *o : {reinterpret_cast<object *>(da), reinterpret_cast<object *>(db),
                      reinterpret_cast<object *>(dc), reinterpret_cast<object *>(de),
                      reinterpret_cast<object *>(plain), reinterpret_cast<object *>(entry),
                      reinterpret_cast<object *>(wrapped), &a->ob, &b->ob, &c->ob, &e->ob})
        object_free(o);
}

// Pasting a copy into the patcher it came from: every id is taken, so the
// pasted boxes get new ones, and the pasted cords connect the pasted boxes,
// not the originals.
TEST_F(CordTest, PastingWhereTheIdsAreTakenReconnectsToTheNewIds)
{
    t_jbox *a = pc_box(p, 0, 0, 1, 1, "obj-1");
    t_jbox *b = pc_box(p, 0, 50, 1, 0, "obj-2");
    ASSERT_NE(cord(p, a, 0, b, 0), nullptr);
    dictionary *copy = written(p);
    jpatcher_pastefromdictionary(p, copy);
    EXPECT_EQ(jpatcher_getcount(p), 4);
    EXPECT_EQ(line_count(p), 2);
    auto *pasted = static_cast<t_jpatchline *>(linklist_getindex(p->lines, 0));
    EXPECT_NE(pasted->box1, a);
    EXPECT_NE(pasted->box2, b);
    EXPECT_EQ(pasted->connected, 1);
    EXPECT_NE(pasted->box1->b_id, S("obj-1"));
    EXPECT_EQ(p->namechanges, nullptr) << "the log ends with the paste";
    outlet_bang(static_cast<outlet *>(jbox_getoutlet(pasted->box1, 0)));
    EXPECT_EQ(arrivals(), std::vector<std::string>{pasted->box2->b_id->s_name});
    object_free(copy);
}

// The partial forms: the boxes and cords named by references, in the order
// the whole writer would give; the cords of one box bagged and made again.
TEST_F(CordTest, PartialFormsCopyWhatTheyAreAskedFor)
{
    t_jbox *a = pc_box(p, 0, 0, 1, 2, "obj-1");
    t_jbox *b = pc_box(p, 0, 50, 2, 1, "obj-2");
    t_jbox *c = pc_box(p, 0, 100, 1, 0, "obj-3");
    cord(p, a, 0, b, 0);
    t_jpatchline *ab1 = cord(p, a, 1, b, 1);
    cord(p, b, 0, c, 0);

    dictionary *moniker = dictionary_sprintf("@type jbox @id obj-1");
    dictionary *cordmoniker =
        dictionary_sprintf("@type jpatchline @box1 obj-1 @outletnum 1 @box2 obj-2 @inletnum 1");
    atom refs[3];
    atom_setsym(refs, S("obj-3"));
    atom_setobj(refs + 1, moniker);
    atom_setobj(refs + 2, cordmoniker);
    dictionary *d = dictionary_new();
    EXPECT_EQ(jpatcher_appendboxestodictionary(p, d, 3, refs), 0);
    EXPECT_EQ(jpatcher_appendlinestodictionary(p, d, 3, refs), 0);
    EXPECT_EQ(ids_of(d), (std::vector<std::string>{"obj-1", "obj-3"}));
    EXPECT_EQ(cords_of(d), std::vector<std::string>{"obj-1 1 -> obj-2 1"});
    atom *entries = nullptr;
    EXPECT_EQ(jpatcher_linestodictionaries(p, 3, refs, &entries), 0);
    ASSERT_NE(entries, nullptr);
    EXPECT_EQ(atom_getobj(entries), nullptr);
    EXPECT_EQ(atom_getobj(entries + 1), nullptr);
    EXPECT_NE(atom_getobj(entries + 2), nullptr);
    object_free(atom_getobj(entries + 2));
    sysmem_freeptr(entries);
    EXPECT_EQ(jpatcher_appendboxestodictionary(p, nullptr, 0, nullptr), -1);

    // Bag b's three cords, free them, make them again.
    t_atom_long n = 0;
    EXPECT_EQ(jpatcher_baglines(p, b, &n, &entries), 0);
    EXPECT_EQ(n, 3);
    jpatcher_freeconnectedlines(p, b);
    EXPECT_EQ(line_count(p), 0);
    EXPECT_EQ(jpatcher_restorelines(p, n, entries), 0);
    EXPECT_EQ(line_count(p), 3);
    EXPECT_NE(jpatcher_getpatchline(p, a, 1, b, 1), nullptr);
    for (t_atom_long i = 0; i < n; ++i)
        object_free(atom_getobj(entries + i));
    sysmem_freeptr(entries);
    EXPECT_EQ(jpatcher_restorelines(p, 0, nullptr), -1);
    (void)ab1;
    object_free(d);
    object_free(moniker);
    object_free(cordmoniker);
}

// An old file's font size is converted once; a patcher read from any
// dictionary holds the current file version afterwards.
TEST_F(CordTest, AReadPatcherHoldsTheCurrentFileVersion)
{
    t_jpatcher *old = patcher_from("@fileversion 0 @default_fontsize 9");
    EXPECT_EQ(jpatcher_get_fileversion(old), 1);
    EXPECT_NEAR(old->default_fontsize, 1.333333333333 * 9 / 1.2, 1e-6);
    dictionary *d = written(old);
    EXPECT_EQ(words(inner(d, "patcher"), "fileversion"), "1");
    object_free(d);
    object_free(old);
}

// A box attribute that takes a patcher argument shows the argument's value
// and saves the "#" form; read back with the same arguments and saved again,
// it still saves the "#" form.
TEST_F(CordTest, AnArgumentInAnAttributeSurvivesASecondSave)
{
    t_jpatcher *abstraction = patcher_from("@arguments 0 1 1");
    t_jbox *b = box_from(abstraction, "@tyxclass pc_box @patching_rect 0 0 40 20 @hidden #2");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->b_hidden, 1) << "the value of the second argument";
    dictionary *first = dictionary_new();
    jbox_appendtodictionary(b, first);
    EXPECT_EQ(words(first, "hidden"), "#2");
    EXPECT_EQ(words(first, "frozen_box_attributes"), "hidden");

    dictionary *copy = dictionary_clone(first);
    dictionary_deleteentry(copy, S("id"));
    atom a, made;
    atom_setobj(&a, copy);
    jpatcher_newobject(abstraction, S("newobject"), 1, &a, &made);
    auto *again = static_cast<t_jbox *>(atom_getobj(&made));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->b_hidden, 1);
    dictionary *second = dictionary_new();
    jbox_appendtodictionary(again, second);
    EXPECT_EQ(words(second, "hidden"), "#2");
    EXPECT_EQ(words(second, "frozen_box_attributes"), "hidden");
    for (dictionary *d : {first, second, copy})
        object_free(d);
    object_free(abstraction);
}

namespace {

t_jpatcher *g_inside = nullptr;

void holder_jsave(t_jbox *, dictionary *d) { jpatcher_appendtodictionary(g_inside, d); }

} // namespace

// An open subpatcher window inside a box writes "visible" 1, so that it
// reopens; the outermost patcher of a write never does, nor a subpatcher
// whose view is not visible.
TEST_F(CordTest, AnOpenSubpatcherWritesThatItIsVisible)
{
    mclass *c = box_class("pc_subholder", 0);
    if (!class_mess(c, S("jsave")))
        class_addmethod(c, TYX_METHOD(holder_jsave), "jsave", A_CANT, 0);
    t_jbox *holder = box_from(p, "@tyxclass pc_subholder @id obj-1");
    ASSERT_NE(holder, nullptr);
    g_inside = empty_patcher();
    g_inside->box = &holder->b_ob;
    fakeview *v = add_view(g_inside, true, true);
    add_view(p, true, true);

    dictionary *d = written(p);
    std::vector<dictionary *> boxes = elements(inner(d, "patcher"), "boxes", "box");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(words(inner(boxes[0], "patcher"), "visible"), "1");
    EXPECT_EQ(words(inner(d, "patcher"), "visible"), "<none>") << "the outermost";
    object_free(d);

    d = written(g_inside);
    EXPECT_EQ(words(inner(d, "patcher"), "visible"), "<none>") << "outermost of its own write";
    object_free(d);

    v->visible = 0;
    d = written(p);
    boxes = elements(inner(d, "patcher"), "boxes", "box");
    EXPECT_EQ(words(inner(boxes[0], "patcher"), "visible"), "<none>");
    object_free(d);
    g_inside->box = nullptr;
    object_free(g_inside);
    g_inside = nullptr;
}

// Two destinations at one place are called in the order of their cords; the
// patcher read back from its dictionary calls them in the same order.
TEST_F(CordTest, CallingOrderSurvivesASaveAndALoad)
{
    t_jbox *src = pc_box(p, 0, 0, 1, 1, "src");
    t_jbox *a = pc_box(p, 100, 100, 1, 0, "a");
    t_jbox *b = pc_box(p, 100, 100, 1, 0, "b");
    ASSERT_NE(cord(p, src, 0, a, 0), nullptr);
    ASSERT_NE(cord(p, src, 0, b, 0), nullptr);
    outlet_bang(static_cast<outlet *>(jbox_getoutlet(src, 0)));
    std::vector<std::string> before = arrivals();
    ASSERT_EQ(before.size(), 2u);

    dictionary *d = written(p);
    dictionary *copy = dictionary_clone(d);
    atom at;
    atom_setobj(&at, inner(copy, "patcher"));
    auto *loaded = static_cast<t_jpatcher *>(object_new_typed(S("nobox"), S("jpatcher"), 1, &at));
    arrivals().clear();
    outlet_bang(static_cast<outlet *>(jbox_getoutlet(jpatcher_getboxfromid(loaded, S("src")), 0)));
    EXPECT_EQ(arrivals(), before);
    dictionary *again = written(loaded);
    EXPECT_EQ(cords_of(inner(again, "patcher")), cords_of(inner(d, "patcher")));
    for (dictionary *x : {d, copy, again})
        object_free(x);
    object_free(loaded);
}

// A box takes its font size from its patcher's default, but never below the
// least size its "fontsize" takes, so that what it saves reads back the same.
TEST_F(CordTest, ABoxFontSizeFromThePatcherIsFourAtLeast)
{
    t_jpatcher *tiny = patcher_from("@fileversion 1 @default_fontsize 2");
    box_class("pc_fontbox", boxflag_fontattr);
    t_jbox *b = box_from(tiny, "@tyxclass pc_fontbox @patching_rect 0 0 40 20");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->b_fontsize, 4);
    dictionary *d = dictionary_new();
    jbox_appendtodictionary(b, d);
    t_jbox *again = box_from(tiny, "@tyxclass pc_fontbox @fontsize 2");
    EXPECT_EQ(again->b_fontsize, 4);
    object_free(d);
    object_free(tiny);
}
