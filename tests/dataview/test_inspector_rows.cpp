// The inspector's rows and what its cells answer: the names shared by the
// inspected objects (invisible ones left out, "unique" ones left out over two
// objects), their order within a category and across categories, the name
// column of a frozen attribute, a disabled attribute's grey name and
// disabled component, the row colours with category colours on and off,
// choosing a category, "editattr", menus held to the caller's buffer, the
// hints, the notifications it follows, a refused "inspectees", and the
// rows of an object box's inner object and a row dragged out as a box.
#include "inspector_fixture.h"
#include "shell/options_internal.h"
#include "kernel/attributes/attr_internal.h"
#include "patcher/cords/patcher_cords.h"
#include "support/console.h"
#include "support/scratchdir.h"
#include "tyx/dispatch.h"

using namespace dvtest;

namespace {

using Names = std::vector<std::string>;

TEST_F(InspectorTest, OneBoxGivesARowForEachVisibleAttributeAndTwoClassesOnlyTheSharedOnes)
{
    t_jbox *a = box("insptest");
    t_jbox *b = box("insptest2");
    ASSERT_TRUE(a && b);
    t_jinspector *one = inspector({&a->b_ob});
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->inner, nullptr) << "a box that is its own object has no inner rows";
    for (const char *n : {"alpha", "beta", "plain", "solo", "choice", "tint", "patching_rect"})
        EXPECT_NE(row(one, n), nullptr) << n;
    EXPECT_EQ(row(one, "secret"), nullptr) << "invisible";
    EXPECT_EQ(jdataview_getnumrows(one->dv), hashtab_getsize(one->ownattrs));

    // Only alpha, level and plain are checked as shared here. beta drops out because insptest2
    // lacks it, solo because "unique" attributes are left out once two objects are inspected.
    t_jinspector *two = inspector({&a->b_ob, &b->b_ob});
    ASSERT_NE(two, nullptr);
    EXPECT_NE(row(two, "alpha"), nullptr);
    EXPECT_NE(row(two, "level"), nullptr);
    EXPECT_NE(row(two, "plain"), nullptr);
    EXPECT_EQ(row(two, "beta"), nullptr) << "the second class lacks it";
    EXPECT_EQ(row(two, "solo"), nullptr) << "unique over two objects";
    // saved holds the starting value of a row. Two objects may start from different values, so it
    // stays null for them and code using it must allow for null.
    EXPECT_EQ(row(two, "alpha")->saved, nullptr) << "no starting value over two objects";
    EXPECT_NE(row(one, "alpha")->saved, nullptr);
}

TEST_F(InspectorTest, NamesOrderByOrderThenLabelThenNegativeOrderAndUncategorisedLast)
{
    t_jbox *a = box("insptest");
    t_jinspector *x = inspector({&a->b_ob});
    ASSERT_NE(x, nullptr);
    // The names are given out of order on purpose, so an order that merely survived from the input
    // cannot match the expected one.
    const char *given[] = {"plain", "zeta", "delta", "alpha", "eps", "beta", "gamma", "level"};
    std::vector<symbol *> names;
    for (const char *n : given)
        names.push_back(gensym(n));
    // The array is sorted in place. Positive orders come first (gamma 1, alpha 2), then rows
    // placed by label (eps "Aardvark", zeta "Badger"), then negative orders counting away from
    // zero (beta -1, delta -3). level follows in its own category and plain, having none, ends the
    // list.
    jinspector_sortattributes(x, x->inspectees, static_cast<t_atom_long>(names.size()),
                              names.data());
    Names got;
    for (symbol *s : names)
        got.push_back(s->s_name);
    // Behavior: 1, 2, Aardvark, Badger, -1, -3; then Special; then no
    // category ("zzz").
    EXPECT_EQ(got, (Names{"gamma", "alpha", "eps", "zeta", "beta", "delta", "level", "plain"}));
}

TEST_F(InspectorTest, TheToolColumnShowsInnerRowsFirstAndDescendingReversesTheWholeOrder)
{
    t_jbox *a = box("insptest");
    t_jinspector *x = inspector({&a->b_ob});
    ASSERT_NE(x, nullptr);
    DataViewComponent *c = table(x);
    ASSERT_NE(c, nullptr);
    // The box's own "ignoreclick" ("Ignore Click") is a Behavior too.
    object_method(x, gensym("selectcategory"), gensym("All"));
    pump();
    object_method(x, gensym("selectcategory"), gensym("Behavior"));
    pump();
    // ignoreclick is placed by its label: "Ignore Click" comes after zeta's "Badger" but before
    // beta, whose order of -1 puts it behind each labelled row.
    EXPECT_EQ(shown_names(x),
              (Names{"gamma", "alpha", "eps", "zeta", "ignoreclick", "beta", "delta"}));
    // A last argument of 0 asks for descending order. The groups are not reversed one by one:
    // delta (-3) moves to the very front and gamma (1) to the very end.
    jdataview_sortcolumn(x->dv, gensym("tool"), 0);
    pump();
    EXPECT_EQ(shown_names(x),
              (Names{"delta", "beta", "ignoreclick", "zeta", "eps", "alpha", "gamma"}));

    // The column was last sorted descending, yet choosing "All" goes back to ascending, so gamma
    // (order 1) is directly followed by alpha (order 2).
    object_method(x, gensym("selectcategory"), gensym("All"));
    pump();
    Names all = shown_names(x);
    ASSERT_FALSE(all.empty());
    // Gives the position of a name among the shown rows. A name that is not there gives
    // all.size(), one past the last position, because std::find then returns the end.
    auto at = [&](const char *n) { return std::find(all.begin(), all.end(), n) - all.begin(); };
    EXPECT_EQ(at("alpha"), at("gamma") + 1) << "\"All\" sorts ascending by the tool column";
    EXPECT_GT(at("tint"), at("delta")) << "\"Behavior\" before \"Color\"";
    EXPECT_GT(at("level"), at("tint")) << "\"Color\" before \"Special\"";
    EXPECT_GT(at("plain"), at("choice")) << "the uncategorised row under \"zzz\" after them";
    // "All" must leave no row out, so the number of shown names has to equal the number of own
    // attributes.
    EXPECT_EQ(static_cast<t_atom_long>(all.size()), hashtab_getsize(x->ownattrs));
    // The sort is kept in state shared outside this inspector, so it is cleared here rather than
    // left for the next one to pick up.
    tyx::inspector::state().sort = nullptr;

    t_attreditor *in = row(x, "alpha");
    // A copy of alpha's row with only the inner flag changed is enough to try the comparison. By
    // order alone alpha (2) comes after gamma (1), so the 1 below can only come from the flag.
    t_attreditor fake = *in;
    fake.inner = 1;
    EXPECT_EQ(attreditor_sort(&fake, row(x, "gamma")), 1) << "an inner row goes first";
    // The comparison answers 1 when its first row goes before its second and 0 otherwise, so
    // swapping the two rows must swap the answer.
    EXPECT_EQ(attreditor_sort(row(x, "gamma"), &fake), 0);
}

TEST_F(InspectorTest, ACategoryShowsOnlyItsRowsAndIsRememberedForTheClass)
{
    t_jbox *a = box("insptest");
    t_jinspector *x = inspector({&a->b_ob});
    ASSERT_NE(x, nullptr);
    object_method(x, gensym("selectcategory"), gensym("Special"));
    EXPECT_TRUE(row(x, "level")->shown);
    // A row outside the chosen category is still found by name. It stays in the inspector with
    // shown cleared and only leaves the view, which is why the view's row count drops to 6.
    EXPECT_FALSE(row(x, "alpha")->shown);
    EXPECT_EQ(jdataview_getnumrows(x->dv), 6) << "solo, level, frost, off, named, choice";
    // The choice is remembered twice: as a preference under the class name, and on the box itself
    // under "inspector_tab", where a lookup result of 0 means it was found.
    EXPECT_EQ(objectlist_tabpreference(gensym("insptest")), gensym("Special"));
    symbol *tab = nullptr;
    EXPECT_EQ(object_obex_lookup_symbol(a, gensym("inspector_tab"), &tab), 0);
    EXPECT_EQ(tab, gensym("Special"));
    // The class name also works as a category. This box has no inner object, so the name stands
    // for all its own rows.
    object_method(x, gensym("selectcategory"), gensym("insptest"));
    EXPECT_EQ(jdataview_getnumrows(x->dv), hashtab_getsize(x->ownattrs))
        << "the class name shows every row";
}

TEST_F(InspectorTest, AFrozenAttributeShowsItsFrozenValueInBracesInBlue)
{
    t_jbox *a = box("insptest", "@frost 7");
    t_jinspector *x = inspector({&a->b_ob});
    ASSERT_NE(x, nullptr);
    t_attreditor *r = row(x, "frost");
    EXPECT_EQ(cell_text(x, "name", r), "frost");
    // Freezing captures the 7 the box was made with. Setting 9 afterwards changes only the current
    // value, so the name column shows 7 in braces while the value column shows 9.
    ASSERT_EQ(object_attr_freeze(a, gensym("frost"), 1), 0);
    object_attr_setlong(a, gensym("frost"), 9);
    EXPECT_EQ(cell_text(x, "name", r), "frost {7}");
    // The length leaves out the terminator: "frost" has 5 characters, "7" has 1, and the space and
    // two braces add 3, giving the 9 characters of "frost {7}".
    EXPECT_EQ(cell_length(x, "name", r), 5 + 1 + 3) << "both lengths and 3";
    EXPECT_EQ(cell_text(x, "value", r), "9");
    EXPECT_EQ(cell_length(x, "value", r), 1);
    EXPECT_EQ(cell_text(x, "attrname", r), "frost");
    EXPECT_EQ(cell_text(x, "tool", r), "");
    // The colour starts at zero, so the blue checked below must have been written by the method.
    // Its return value of 1 says that it supplied a colour.
    t_jrgba colour = {0, 0, 0, 0};
    EXPECT_EQ(reinterpret_cast<intptr_t>(
                  object_method(x, gensym("name_textcolor"), gensym("name"), r, &colour)),
              1);
    EXPECT_NEAR(colour.blue, 157 / 255.0, 1e-9);
    // A bad length copies nothing past the buffer.
    char small[4] = "xyz";
    // The length passed is the size of the whole buffer, terminator included. Of the 9 characters
    // in "frost {7}" only 3 fit into 4 bytes beside the terminator.
    object_method(x, gensym("getcelltext"), gensym("name"), r, small,
                  reinterpret_cast<void *>(intptr_t(4)));
    EXPECT_STREQ(small, "fro");
}

TEST_F(InspectorTest, EachEditorStyleGivesItsComponentAndADisabledOneIsGreyAndOff)
{
    t_jbox *a = box("insptest");
    t_jinspector *x = inspector({&a->b_ob});
    ASSERT_NE(x, nullptr);
    // Each case pairs an attribute with the component kind and option bits its value cell must ask
    // for. off has the same kind and the same 512 as alpha, plus the 0x1000 that marks the
    // disabled one.
    struct {
        const char *name;
        t_atom_long kind, options;
    } cases[] = {{"level", 2, 256},
                 {"alpha", 2, 512},
                 {"tint", 4, 0},
                 {"choice", 5, 0},
                 {"off", 2, 0x1000 | 512}};
    for (const auto &k : cases) {
        // None of the expected kinds is -1, so a method that leaves kind unwritten fails the
        // check.
        t_atom_long kind = -1, options = 0;
        object_method(x, gensym("value_rowcomponent"), gensym("value"), row(x, k.name), &kind,
                      &options);
        EXPECT_EQ(kind, k.kind) << k.name;
        EXPECT_EQ(options, k.options) << k.name;
    }
    t_atom_long kind = -1, options = 0;
    object_method(x, gensym("tool_rowcomponent"), gensym("tool"), row(x, "level"), &kind, &options);
    EXPECT_EQ(kind, 5);
    EXPECT_EQ(options, 13);
    // kind still holds 5 from the tool column's call, so the 0 expected next has to be written by
    // this call.
    object_method(x, gensym("name_rowcomponent"), gensym("name"), row(x, "level"), &kind, &options);
    EXPECT_EQ(kind, 0) << "only an instance attribute's name is editable";
    t_jrgba grey = {0, 0, 0, 0};
    object_method(x, gensym("name_textcolor"), gensym("name"), row(x, "off"), &grey);
    EXPECT_NEAR(grey.red, 0.6, 1e-9);
}

TEST_F(InspectorTest, RowColoursFollowParityOrTheCategoryColours)
{
    t_jbox *a = box("insptest");
    t_jinspector *x = inspector({&a->b_ob});
    ASSERT_NE(x, nullptr);
    // Asks for the colour of a row's value cell, with the row's parity passed as a pointer-sized
    // number. The colour starts at -1, outside the range of a colour, so an unwritten component
    // cannot pass for a result.
    auto colour = [&](const char *name, t_atom_long odd) {
        t_jrgba c = {-1, -1, -1, -1};
        object_method(x, gensym("getcellcolor"), gensym("value"), row(x, name),
                      reinterpret_cast<void *>(intptr_t(odd)), &c);
        return c;
    };
    // Category colours are still off here, so the row's parity alone decides: 0.95 for an odd row
    // and 1.0 for an even one.
    EXPECT_NEAR(colour("alpha", 1).red, 0.95, 1e-9) << "frgba";
    EXPECT_NEAR(colour("alpha", 0).red, 1.0, 1e-9) << "brgba";
    object_attr_setchar(x, gensym("catcolors"), 1);
    atom tabs[4];
    atom_setsym(tabs, gensym("All"));
    atom_setsym(tabs + 1, gensym("Special"));
    atom_setsym(tabs + 2, gensym("Behavior"));
    atom_setsym(tabs + 3, gensym("Color"));
    // A colour index is not simply the place in this list. Special stands at place 1 but gets 6 as
    // the first name without a fixed index, while Behavior keeps 2.
    jinspector_setcategories(x, 4, tabs);
    EXPECT_NEAR(colour("alpha", 0).red, 239 / 255.0, 1e-9) << "Behavior keeps index 2";
    EXPECT_NEAR(colour("alpha", 1).green, 218 / 255.0, 1e-9) << "dark on odd rows";
    EXPECT_NEAR(colour("level", 0).blue, 198 / 255.0, 1e-9) << "the first other name gets 6";
    EXPECT_NEAR(colour("plain", 0).red, 1.0, 1e-9) << "no category: white";
    EXPECT_NEAR(colour("plain", 1).red, 0.94, 1e-9) << "and the stripe";
    // Past the tables, the last entry.
    EXPECT_NEAR(jinspector_categorycolor(40, 1).blue, 0.95, 1e-9);
    EXPECT_NEAR(jinspector_categorycolor(31, 0).red, 1.0, 1e-9);
}

TEST_F(InspectorTest, MenusAndValuesFillNoMoreThanTheCallersBuffer)
{
    t_jbox *a = box("insptest");
    t_jinspector *x = inspector({&a->b_ob});
    ASSERT_NE(x, nullptr);
    atom buf[5];
    // The fifth atom lies past the capacity of 4 given in n. It must still hold "guard" after each
    // call, which shows that nothing was written beyond the limit.
    atom_setsym(buf + 4, gensym("guard"));
    // n works both ways: on entry it is the room in the buffer, on return the number of atoms
    // written. It has to be set again before each call.
    t_atom_long n = 4;
    // A non-null start value shows that the method itself clears the pointer. It is only compared,
    // never read through.
    char *enabled = reinterpret_cast<char *>(1);
    object_method(x, gensym("getcellmenu"), gensym("value"), row(x, "choice"), &n, buf, &enabled);
    EXPECT_EQ(n, 4) << "a 4-atom buffer given sixteen values holds 4";
    EXPECT_EQ(atom_getsym(buf + 3), gensym("d"));
    EXPECT_EQ(atom_getsym(buf + 4), gensym("guard"));
    EXPECT_EQ(enabled, nullptr);
    // The limit is the n passed in, not the real size of the array: buf has room for more, but
    // only 2 atoms of the colour may be reported.
    n = 2;
    object_method(x, gensym("getcellvalue"), gensym("value"), row(x, "tint"), &n, buf);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(atom_getsym(buf + 4), gensym("guard"));
    atom big[16];
    n = 16;
    object_method(x, gensym("getcellvalue"), gensym("name"), row(x, "eps"), &n, big);
    ASSERT_EQ(n, 1);
    // The value of a name cell is the attribute's label, "Aardvark" for eps, which is also the
    // text that places the row when names are sorted.
    EXPECT_EQ(atom_getsym(big), gensym("Aardvark"));
    n = 16;
    // The tool column has no value to give, so n must come back as 0 and not keep the 16 passed
    // in.
    object_method(x, gensym("getcellvalue"), gensym("tool"), row(x, "eps"), &n, big);
    EXPECT_EQ(n, 0);
}

TEST_F(InspectorTest, HintsNameTheHintFileForHeadersAndTheToolColumn)
{
    t_jbox *a = box("insptest");
    t_jinspector *x = inspector({&a->b_ob}, "@cluelookupattr 1");
    ASSERT_NE(x, nullptr);
    const char *cls = nullptr, *key = nullptr;
    char lookup = 0;
    object *value = jdataview_getnamedcolumn(x->dv, gensym("value"));
    object_method(x, gensym("columnheaderclue"), value, reinterpret_cast<void *>(intptr_t(0)), &cls,
                  &key, &lookup);
    EXPECT_STREQ(cls, "inspector");
    // The key is built from the column's name and "header", so the "value" column gives
    // "valueheader".
    EXPECT_STREQ(key, "valueheader");
    EXPECT_EQ(lookup, 1);
    const char *title = nullptr, *text = nullptr;
    // flag starts at 1 because 0 is expected, and lookup is cleared so that the 1 from the
    // header's call does not carry over.
    char flag = 1;
    lookup = 0;
    object_method(x, gensym("cell_clue"), gensym("tool"), row(x, "alpha"), &title, &text, &lookup,
                  &flag);
    EXPECT_STREQ(title, "inspector");
    EXPECT_STREQ(text, "toolcell");
    EXPECT_EQ(flag, 0);
    lookup = 0;
    object_method(x, gensym("cell_clue"), gensym("value"), row(x, "alpha"), &title, &text, &lookup,
                  &flag);
    EXPECT_STREQ(text, "alpha") << "no reference text: the attribute looked up";
    EXPECT_EQ(lookup, 1);
}

TEST_F(InspectorTest, EditattrStartsEditingAKnownRowAndIgnoresAnUnknownName)
{
    t_jbox *a = box("insptest");
    t_jinspector *x = inspector({&a->b_ob});
    ASSERT_NE(x, nullptr);
    DataViewComponent *c = table(x);
    ASSERT_NE(c, nullptr);
    // The array of rows ends with a null pointer and belongs to the caller, who frees it. A row's
    // index in it serves as the row number when asking the table for a cell component.
    void **rows = jdataview_getallrows(x->dv);
    int at = -1;
    for (int i = 0; rows && rows[i]; ++i)
        if (rows[i] == row(x, "level"))
            at = i;
    sysmem_freeptr(rows);
    ASSERT_GE(at, 0);
    object *value = jdataview_getnamedcolumn(x->dv, gensym("value"));
    auto *cell = dynamic_cast<tyx::dataview::LabelCustomComponent *>(
        c->getCellComponent(at, static_cast<int>(jcolumn_getid(value))));
    ASSERT_NE(cell, nullptr);
    atom args[2];
    atom_setsym(args, gensym("nosuchattr"));
    // The second atom picks the kind of row: 1 for the box's own attribute, 0 for one of its inner
    // object. level exists only as an own row, so asking for it with 0 must do nothing.
    atom_setlong(args + 1, 1);
    object_method_typed(x, gensym("editattr"), 2, args, nullptr);
    // The same run precedes all three checks, so the two refusals are judged after as long a wait
    // as the call that does start editing.
    run(400);
    EXPECT_FALSE(cell->getLabel().isBeingEdited()) << "nothing is edited";
    atom_setlong(args + 1, 0);
    atom_setsym(args, gensym("level"));
    object_method_typed(x, gensym("editattr"), 2, args, nullptr);
    run(400);
    EXPECT_FALSE(cell->getLabel().isBeingEdited()) << "no inner row of that name";
    atom_setlong(args + 1, 1);
    object_method_typed(x, gensym("editattr"), 2, args, nullptr);
    run(400);
    EXPECT_TRUE(cell->getLabel().isBeingEdited());
}

TEST_F(InspectorTest, ChangesOfTheInspectedObjectReachTheRows)
{
    t_jbox *a = box("insptest");
    t_jinspector *x = inspector({&a->b_ob});
    ASSERT_NE(x, nullptr);
    ASSERT_NE(row(x, "alpha"), nullptr);
    // The change is made on the box and nothing is sent to the inspector, so the row can only go
    // through the notification. Rows leave and come back here, so each check looks the row up
    // again instead of keeping a pointer.
    object_attr_setinvisible(a, gensym("alpha"), 1);
    EXPECT_EQ(row(x, "alpha"), nullptr) << "hidden: out of its table";
    object_attr_setinvisible(a, gensym("alpha"), 0);
    ASSERT_NE(row(x, "alpha"), nullptr);
    EXPECT_TRUE(row(x, "alpha")->shown);
    object_attr_setdisabled(a, gensym("level"), 1);
    t_jrgba grey = {0, 0, 0, 0};
    object_method(x, gensym("name_textcolor"), gensym("name"), row(x, "level"), &grey);
    EXPECT_NEAR(grey.green, 0.6, 1e-9);

    object_addattr_parse(a, "extra", gensym("long"), 0, "3");
    object_method(x, gensym("attr_added"), gensym("extra"));
    ASSERT_NE(row(x, "extra"), nullptr);
    EXPECT_EQ(cell_text(x, "value", row(x, "extra")), "3");
    // The box still has "extra" at this point. The row goes because of the message alone, not
    // because the attribute is gone.
    object_method(x, gensym("attr_deleted"), gensym("extra"));
    EXPECT_EQ(row(x, "extra"), nullptr);

    // The inspected box goes: the table empties and stays so.
    object_free(a);
    EXPECT_EQ(jdataview_getnumrows(x->dv), 0);
    EXPECT_EQ(objectlist_count(x->inspectees), 0);
    // The buffer starts with text, so the empty string expected below means the method terminated
    // it and did not simply return early.
    char buf[16] = "kept";
    object_method(x, gensym("getcelltext"), gensym("value"), row(x, "level"), buf,
                  reinterpret_cast<void *>(intptr_t(sizeof buf)));
    EXPECT_STREQ(buf, "") << "a row of an empty list answers nothing";
}

TEST_F(InspectorTest, AnInspectorAskedToInspectANumberIsNotMade)
{
    dictionary *d = dictionary_sprintf("@tyxclass inspector @inspectees 12345");
    atom a, made;
    atom_setobj(&a, d);
    // The result starts as a null object, so reading it back is well defined even if the call
    // writes nothing.
    atom_setobj(&made, nullptr);
    tyxtest::rows();
    jpatcher_newobject(q, gensym("newobject"), 1, &a, &made);
    object_free(d);
    EXPECT_EQ(tyx::inspector::inspector_of(atom_getobj(&made)), nullptr);
    EXPECT_TRUE(tyxtest::posted(
        tyxtest::ERROR,
        "inspector: \"inspectees\" takes objects, not numbers or names: the inspector is not made"));
    // Nor through the attribute afterwards.
    t_jbox *b = box("insptest");
    t_jinspector *x = inspector({&b->b_ob});
    ASSERT_NE(x, nullptr);
    atom n;
    atom_setlong(&n, 12345);
    // The setter must report the refusal with a nonzero result and leave the earlier list in
    // place, so a bad value does not cost the inspector the box it has.
    EXPECT_NE(object_attr_setvalueof(x, gensym("inspectees"), 1, &n), 0);
    EXPECT_EQ(objectlist_getfirst(x->inspectees), &b->b_ob) << "the list stays";
    // Building a list from atoms leaves the number out instead of taking 12345 for an object's
    // address, which would crash on first use. The list still exists with a count of 0 and is
    // freed by the caller.
    t_objectlist *l = objectlist_new_fromatoms(1, &n);
    EXPECT_EQ(objectlist_count(l), 0) << "a number never becomes an object";
    object_free(l);
}

TEST_F(InspectorTest, APatcherFileWhoseInspectorNamesANumberLoadsWithTheErrorAndNoInspector)
{
    ScratchDir dir;
    std::string file = dir / "inspectnumber.tyxpat";
    FILE *f = std::fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs(
        "{\"patcher\": {\"rect\": [0, 0, 300, 200], \"boxes\": [{\"box\": {\"id\": \"obj-1\", "
        "\"tyxclass\": \"inspector\", \"patching_rect\": [10, 10, 200, 200], "
        "\"inspectees\": 12345}}], \"lines\": []}}",
        f);
    // Closing the file writes out what is still buffered, so it must come before the loading.
    std::fclose(f);
    tyxtest::rows();
    t_jpatcher *loaded = tyxtest::load_patcher_file(file);
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(tyxtest::posted(
        tyxtest::ERROR,
        "inspector: \"inspectees\" takes objects, not numbers or names: the inspector is not made"));
    // One refused box must not stop the patcher from loading, so the patcher is required to exist
    // and only its boxes are searched for an inspector.
    for (t_jbox *b : patchertest::boxes_of(loaded))
        EXPECT_EQ(tyx::inspector::inspector_of(b), nullptr);
    object_free(loaded);
}

// A small object to be held inside a box. The object header must stay the first field, because the
// allocated memory is used both as an object and as this struct.
struct inspinner {
    object ob;
    t_atom_long depth;
};

// Makes the class with the single attribute depth, read and written directly at its offset in the
// struct, so that setting the field in C shows up as the attribute's value. It is registered under
// "nobox", apart from the box classes.
mclass *inspinner_class()
{
    static tyxtest::PerStart<mclass *> made;
    return made.get([] {
        mclass *c = class_new("inspinner", nullptr, nullptr, sizeof(inspinner), nullptr, 0);
        class_addattr(c, attr_offset_new("depth", gensym("long"), 0, nullptr, nullptr,
                                         offsetof(inspinner, depth)));
        class_attr_addattr_parse(c, "depth", "category", gensym("symbol"), 0, "Behavior");
        class_register(gensym("nobox"), c);
        return c;
    });
}

TEST_F(InspectorTest, BoxesHoldingObjectsOfOneClassGiveInnerRowsFirstThatFollowTheObjects)
{
    patchertest::box_class("inspholder", 0);
    t_jbox *a = box("inspholder");
    t_jbox *b = box("inspholder");
    ASSERT_TRUE(a && b);
    auto *ia = static_cast<inspinner *>(object_alloc(inspinner_class()));
    auto *ib = static_cast<inspinner *>(object_alloc(inspinner_class()));
    // The two depths differ so that the text of the shared cell tells which object was asked: 4
    // means the first, 5 would mean the second.
    ia->depth = 4;
    ib->depth = 5;
    patchertest::hold(a, &ia->ob);
    patchertest::hold(b, &ib->ob);
    t_jinspector *x = inspector({&a->b_ob, &b->b_ob});
    ASSERT_NE(x, nullptr);
    ASSERT_NE(x->inner, nullptr);
    // The third argument asks for an inner row. Without it the same name is looked up among the
    // box's own rows, where depth must not appear.
    t_attreditor *depth = row(x, "depth", true);
    ASSERT_NE(depth, nullptr);
    EXPECT_TRUE(depth->inner);
    EXPECT_EQ(row(x, "depth"), nullptr) << "not an own row";
    EXPECT_EQ(cell_text(x, "value", depth), "4") << "the first object's value";
    EXPECT_EQ(objectlist_objectname(x->inspectees), gensym("inspinner"));
    // own starts at 1 and must come back 0: the second box's inner object counts as inspected, but
    // not as one of the inspected boxes themselves.
    char own = 1;
    EXPECT_EQ(jinspector_isclient(x, &ib->ob, &own), 1);
    EXPECT_EQ(own, 0);

    DataViewComponent *c = table(x);
    ASSERT_NE(c, nullptr);
    object_method(x, gensym("selectcategory"), gensym("All"));
    sched_dequeue();
    Names all = shown_names(x);
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.front(), "depth");
    // With inner objects present the class name is theirs, not the box's, so this category leaves
    // out the boxes' own rows. depth is one row for both objects, hence a count of 1.
    object_method(x, gensym("selectcategory"), gensym("inspinner"));
    EXPECT_EQ(jdataview_getnumrows(x->dv), 1) << "the class name shows the inner rows";

    // A change of an inner object redraws its cell; its going empties the
    // table.
    object_attr_setlong(ia, gensym("depth"), 8);
    EXPECT_EQ(cell_text(x, "value", depth), "8");
    // Freeing one of the two boxes is enough to empty the table, although the other box is still
    // there.
    object_free(a);
    EXPECT_EQ(jdataview_getnumrows(x->dv), 0);
}

TEST_F(InspectorTest, ARowDroppedOnABoxMakesAConnectedMessageBox)
{
    t_jbox *a = box("insptest");
    t_jinspector *x = inspector({&a->b_ob});
    ASSERT_NE(x, nullptr);
    t_attreditor *r = row(x, "level");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(object_method(r, gensym("getname")), gensym("level"));
    EXPECT_EQ(object_method(r, gensym("sendboxattr")), nullptr) << "not an object box";
    EXPECT_EQ(object_attr_getsym(r, gensym("dragrole")), gensym("attribute"));
    // The target holds an object with an inlet.
    patchertest::box_class("inspholder", 0);
    t_jbox *target = box("inspholder");
    patchertest::hold(target, &patchertest::tobj_new(1, 1)->ob);
    // The drop works on a pair of roles: the row carries the dragrole "attribute" and the target
    // the droprole "box".
    object_addattr_parse(target, "droprole", gensym("symbol"), 0, "box");
    size_t before = patchertest::boxes_of(p).size();
    ASSERT_EQ(before, 2u);
    using drop_fn = void (*)(object *, object *, object *, void *, double, double);
    // The last two arguments of the drop are doubles, so the method is fetched and called through
    // a pointer of its exact type instead of through object_method's untyped arguments.
    method m = zgetfn(&r->ob, gensym("dropaction"));
    ASSERT_NE(m, nullptr);
    reinterpret_cast<drop_fn>(m)(&r->ob, &target->b_ob, nullptr, nullptr, 5, 5);
    std::vector<t_jbox *> boxes = patchertest::boxes_of(p);
    ASSERT_EQ(boxes.size(), before + 1);
    t_jbox *made = nullptr;
    // The patcher held only a and target before the drop, so the one box that is neither of them
    // is the new one.
    for (t_jbox *b : boxes)
        if (b != a && b != target)
            made = b;
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(object_attr_getsym(made, gensym("realclass")), gensym("message"))
        << "a placeholder: the message box is not a class of this system";
    t_atom_long n = 0;
    atom *av = nullptr;
    object_attr_getvalueof(made, gensym("text"), &n, &av);
    // The text is a single symbol, "level $1", not two atoms. In a message box $1 stands for the
    // incoming value, so a number sent in goes on as a message setting level.
    ASSERT_EQ(n, 1);
    EXPECT_STREQ(atom_getsym(av)->s_name, "level $1");
    sysmem_freeptr(av);
    EXPECT_NE(jpatcher_getpatchline(p, made, 0, target, 0), nullptr) << "outlet 0 to inlet 0";
    ASSERT_TRUE(jpatchercontroller_canundo(controller()));
    // One undo has to take the box away again, bringing the count from 3 back to 2.
    jpatchercontroller_undo(controller());
    EXPECT_EQ(patchertest::boxes_of(p).size(), before) << "made through the controller";
}

} // namespace

namespace {

// A bare object that plays two parts: the font panel that is told its targets, and the window that
// is asked for its view.
struct fontrec {
    object ob;
};
// -1 means that "set" was not called, which a count of 0 could not be told apart from a call with
// no objects.
t_atom_long g_fontcount = -1;
object *g_fontfirst = nullptr;
object *g_fontview = nullptr;

// Stands in for the panel's "set" and records what it is given. Only the first object is kept, and
// argv is read only when there is at least one atom.
void *fontrec_set(fontrec *, t_atom_long argc, atom *argv, object *view)
{
    g_fontcount = argc;
    g_fontfirst = argc > 0 ? static_cast<object *>(atom_getobj(argv)) : nullptr;
    g_fontview = view;
    return nullptr;
}

// The view is handed back through the pointer argument, not the return value. The object names
// itself, so the check can compare the view with the window.
void *fontview_answer(fontrec *x, t_atom_long, atom *, object **view)
{
    *view = &x->ob;
    return nullptr;
}

mclass *fontrec_class()
{
    static tyxtest::PerStart<mclass *> made;
    return made.get([] {
        mclass *c = class_new("inspfontrec", nullptr, nullptr, sizeof(fontrec), nullptr, 0);
        class_addmethod(c, TYX_METHOD(fontrec_set), "set", A_CANT, 0);
        class_addmethod(c, TYX_METHOD(fontview_answer), "getfontview", A_CANT, 0);
        class_register(gensym("nobox"), c);
        return c;
    });
}

object *g_panel = nullptr;
object *recording_panel() { return g_panel; }

TEST_F(InspectorTest, TheFontPanelIsToldTheInspectedObjectsAndTheControllersView)
{
    t_jbox *a = box("insptest");
    t_jinspector *x = inspector({&a->b_ob});
    ASSERT_NE(x, nullptr);
    g_panel = static_cast<object *>(object_alloc(fontrec_class()));
    object *window = static_cast<object *>(object_alloc(fontrec_class()));
    made.push_back(g_panel);
    made.push_back(window);
    // The stub is put in as controller directly and taken out again at the end, so the inspector
    // is not left pointing at it.
    x->controller = window;
    // Setting the panel hook returns the one before it, which is put back right after the single
    // call under test and ahead of the checks.
    auto was = tyx::dataview::set_fontpanel(recording_panel);
    g_fontcount = -1;
    jinspector_updatefonttarget(x);
    tyx::dataview::set_fontpanel(was);
    EXPECT_EQ(g_fontcount, 1);
    EXPECT_EQ(g_fontfirst, &a->b_ob);
    EXPECT_EQ(g_fontview, window) << "the controller answers the view";
    x->controller = nullptr;
}

} // namespace

namespace {

TEST_F(InspectorTest, AnObjectBoxsOwnAttributeIsSentToTheBox)
{
    t_jbox *nb =
        patchertest::box_from(p, "@tyxclass newobj @text \"loadbang\" @patching_rect 10 10 60 20");
    ASSERT_NE(nb, nullptr);
    ASSERT_NE(jbox_get_object(nb), nullptr);
    t_jinspector *x = inspector({&nb->b_ob});
    ASSERT_NE(x, nullptr);
    t_attreditor *r = row(x, "patching_rect");
    ASSERT_NE(r, nullptr);
    t_atom_long yes = -1;
    // The answer comes through the pointer, and the start value of -1 is neither yes nor no.
    object_method(r, gensym("sendboxattr"), &yes);
    EXPECT_EQ(yes, 1) << "the box has it and its object has not";
    // The name comes from the object inside, "loadbang", and not from the newobj box that holds
    // it.
    EXPECT_EQ(objectlist_objectname(x->inspectees), gensym("loadbang"));
}

} // namespace

namespace {
std::vector<object *> g_shown;
// Copies the pointers out during the call, so the comparison does not depend on the array staying
// valid afterwards. A count of 0 leaves the record empty.
void record_shown(t_atom_long n, object **objs) { g_shown.assign(objs, objs + n); }
} // namespace

TEST_F(InspectorTest, ShowingAListRevealsEachOfItsObjectsThroughTheRegisteredShow)
{
    t_jbox *a = box("insptest");
    t_jbox *b = box("insptest2");
    ASSERT_TRUE(a && b);
    object *both[] = {&a->b_ob, &b->b_ob};
    t_objectlist *list = objectlist_new(2, both);
    ASSERT_NE(list, nullptr);
    objectlist_show(list); // nothing registered: nothing shown, nothing fails
    g_shown.clear();
    options_show_fn before = options_setshowobjects(record_shown);
    objectlist_show(list);
    EXPECT_EQ(g_shown, (std::vector<object *>{&a->b_ob, &b->b_ob}));
    g_shown.clear();
    t_objectlist *empty = objectlist_new(0, nullptr);
    // A list without objects and a null list must both pass through without showing anything, even
    // while a show function is registered.
    objectlist_show(empty);
    objectlist_show(nullptr);
    EXPECT_TRUE(g_shown.empty());
    // The registration outlives this test, so the earlier function is put back before it ends.
    options_setshowobjects(before);
    object_free(empty);
    object_free(list);
}
