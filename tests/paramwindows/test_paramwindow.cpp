// The "Parameter Objects" window headless: its patcher and data box, its
// columns, the cells as a table reads and edits them (every edit through
// the record's own setters), the rows following the hub, the rectangle kept
// for the run, and the window's life with its hub.
#include "paramwindow_fixture.h"

#include "tyx/jpatcher.h"
#include "tyx/patcherview.h"

using namespace paramtest;

namespace {

TEST_F(ParamWindowTest, TheWindowIsALockedPatcherWithATableOfTheRecordsInOrder)
{
    named("osc");
    named("vol");
    named("pan");
    settle();
    t_param_hub_window *w = window();
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->patcher && w->databox);
    EXPECT_EQ(w->view, nullptr) << "headless the patcher shows in no view";
    EXPECT_EQ(object_attr_getlong(w->patcher, S("locked")), 1);
    EXPECT_EQ(object_attr_getsym(w->patcher, S("title")), S("Parameter Objects"));
    EXPECT_EQ(object_classname(w->databox), S("param_hub_windata"));
    object *viewer = nullptr;
    object_method(w, S("getviewer"), &viewer);
    EXPECT_EQ(viewer, w->databox);
    // The box fills the window's rectangle, the one every first window has.
    t_rect r;
    jbox_get_patching_rect(reinterpret_cast<t_jbox *>(w->databox), &r);
    EXPECT_EQ(r.width, 700);
    EXPECT_EQ(r.height, 300);
    EXPECT_EQ(row_names(), (std::vector<std::string>{"osc", "vol", "pan"}));

    // The columns in order, with their captions, widths and sorting.
    const struct {
        const char *name, *caption;
        t_atom_long width;
        t_atom_long sortable;
    } columns[] = {
        {"parameter_order", "Order", 50, 1},
        {"parameter_longname", "Name", 120, 1},
        {"parameter_shortname", "Short Name", 50, 1},
        {"parameter_type", "Type", 50, 1},
        {"parameter_range", "Range", 60, 1},
        {"parameter_mval", "Value", 50, 1},
        {"parameter_lmin", "SaMin.", 40, 0},
        {"parameter_lmax", "SaMax.", 40, 0},
        {"parameter_lval", "SaValue", 50, 1},
        {"parameter_initial_enable", "", 20, 1},
        {"parameter_initial", "Initial Val.", 50, 1},
        {"parameter_scalemode", "Scaling", 50, 1},
        {"parameter_scaleval", "Exponent", 50, 1},
        {"parameter_steps", "Steps", 50, 1},
        {"parameter_speedlim", "Speedlim", 50, 1},
        {"parameter_units", "Units", 50, 1},
        {"parameter_info", "Info", 50, 1},
    };
    ASSERT_EQ(jdataview_getnumcolumns(dv()), 17);
    for (t_atom_long i = 0; i < 17; ++i) {
        object *c = jdataview_getnthcolumn(dv(), i);
        EXPECT_EQ(jcolumn_getname(c), S(columns[i].name));
        EXPECT_EQ(jcolumn_getlabel(c), S(columns[i].caption)) << columns[i].name;
        EXPECT_EQ(jcolumn_getwidth(c), columns[i].width) << columns[i].name;
        EXPECT_EQ(jcolumn_getsortable(c), columns[i].sortable) << columns[i].name;
    }
    object *check = jdataview_getnamedcolumn(dv(), S("parameter_initial_enable"));
    EXPECT_EQ(jcolumn_getminwidth(check), 20);
    EXPECT_EQ(jcolumn_getmaxwidth(check), 20);
    EXPECT_EQ(jcolumn_getmaxwidth(jdataview_getnamedcolumn(dv(), S("parameter_info"))), -1);
    EXPECT_EQ(jcolumn_getvaluemsg(jdataview_getnamedcolumn(dv(), S("parameter_range"))),
              S("range_setvalue"));
    EXPECT_EQ(jdataview_getheight(dv()), 18);
}

TEST_F(ParamWindowTest, AnIntRangeShowsIntegersAndTakesTwoNumbersInEitherOrder)
{
    object *o = named("osc");
    settle();
    t_param_object *r = rec(o);
    edit(o, "parameter_type", "Int");
    ASSERT_EQ(r->type, PARAM_TYPE_INT);
    r->mmin = 0.7;
    r->mmax = 127.9;
    EXPECT_EQ(text(o, "parameter_range"), "0 127");
    EXPECT_EQ(text(o, "parameter_type"), "Int");
    edit(o, "parameter_range", "10 1");
    EXPECT_EQ(r->mmin, 1);
    EXPECT_EQ(r->mmax, 10);
    // One number is not a range.
    edit(o, "parameter_range", "5");
    edit(o, "parameter_range", "");
    EXPECT_EQ(r->mmin, 1);
    EXPECT_EQ(r->mmax, 10);
    // A Float range keeps its fractions, the smaller first.
    edit(o, "parameter_type", "Float");
    edit(o, "parameter_range", "2.5 -0.5");
    EXPECT_FLOAT_EQ(static_cast<float>(r->mmin), -0.5f);
    EXPECT_FLOAT_EQ(static_cast<float>(r->mmax), 2.5f);
    EXPECT_EQ(text(o, "parameter_range"), "-0.5 2.5");
}

TEST_F(ParamWindowTest, ChoosingEnumAndTypingItemsSetsTheHostRange)
{
    object *o = named("osc");
    settle();
    t_param_object *r = rec(o);
    edit(o, "parameter_type", "Enum");
    EXPECT_EQ(r->type, PARAM_TYPE_ENUM);
    EXPECT_EQ(r->lmin, 0);
    EXPECT_EQ(r->lmax, -1);
    EXPECT_EQ(text(o, "parameter_range"), "");
    edit(o, "parameter_range", "low mid high");
    EXPECT_EQ(r->enum_count, 3);
    EXPECT_EQ(r->lmin, 0);
    EXPECT_EQ(r->lmax, 2);
    EXPECT_EQ(text(o, "parameter_range"), "low mid high");
    EXPECT_EQ(text(o, "parameter_lmax"), "2.");
    // Any other word for the type or the scaling is the first choice.
    edit(o, "parameter_type", "Fraction");
    EXPECT_EQ(r->type, PARAM_TYPE_FLOAT);
    edit(o, "parameter_scalemode", "Logarithmic");
    EXPECT_EQ(r->scalemode, PARAM_SCALE_LOGARITHMIC);
    EXPECT_EQ(text(o, "parameter_scalemode"), "Logarithmic");
    edit(o, "parameter_scalemode", "2");
    EXPECT_EQ(r->scalemode, PARAM_SCALE_LINEAR);
    edit(o, "parameter_scalemode", "Exponential");
    EXPECT_EQ(r->scalemode, PARAM_SCALE_EXPONENTIAL);
    edit(o, "parameter_scalemode", "\"Linear (No Scaling)\"");
    EXPECT_EQ(r->scalemode, PARAM_SCALE_LINEAR);
    EXPECT_EQ(text(o, "parameter_scalemode"), "Linear (No Scaling)");
    // A value outside the names shows no text.
    r->scalemode = 7;
    EXPECT_EQ(text(o, "parameter_scalemode"), "");
}

TEST_F(ParamWindowTest, TheOtherColumnsEditTheirAttributeThroughTheRecord)
{
    object *o = named("osc");
    settle();
    t_param_object *r = rec(o);
    edit(o, "parameter_shortname", "os");
    edit(o, "parameter_units", "Hz");
    edit(o, "parameter_info", "pitch");
    edit(o, "parameter_steps", "12");
    edit(o, "parameter_speedlim", "40");
    edit(o, "parameter_initial_enable", "1");
    edit(o, "parameter_initial", "0.25");
    edit(o, "parameter_scaleval", "2");
    EXPECT_EQ(r->shortname, S("os"));
    EXPECT_EQ(r->units, S("Hz"));
    EXPECT_EQ(r->info, S("pitch"));
    EXPECT_EQ(r->steps, 12);
    EXPECT_EQ(r->speedlim, 40);
    EXPECT_EQ(r->initial_enable, 1);
    EXPECT_DOUBLE_EQ(r->initial, 0.25);
    EXPECT_DOUBLE_EQ(r->scaleval, 2);
    EXPECT_EQ(text(o, "parameter_units"), "Hz");
    EXPECT_EQ(text(o, "parameter_steps"), "12");
    // The name through the record's setter: the registration follows it.
    edit(o, "parameter_longname", "carrier");
    settle();
    EXPECT_EQ(r->longname, S("carrier"));
    EXPECT_EQ(row_names(), (std::vector<std::string>{"carrier"}));
    // The value is the owner's.
    edit(o, "parameter_mval", "64");
    EXPECT_EQ(object_attr_getfloat(o, S("valueof")), 64);
    EXPECT_EQ(text(o, "parameter_mval"), "64.");
}

TEST_F(ParamWindowTest, TheSaMinAndSaMaxCellsArePlainTextAndSaValueIsEditable)
{
    object *o = named("osc");
    settle();
    EXPECT_EQ(kind(o, "parameter_lmin"), 0);
    EXPECT_EQ(kind(o, "parameter_lmax"), 0);
    EXPECT_EQ(kind(o, "parameter_lval"), 2);
    EXPECT_EQ(kind(o, "parameter_type"), 5);
    EXPECT_EQ(kind(o, "parameter_scalemode"), 5);
    EXPECT_EQ(kind(o, "parameter_initial_enable"), 1);
    EXPECT_EQ(kind(o, "parameter_longname"), 2);
    // An edit aimed at them changes nothing; SaValue's reaches the record.
    double lmax = rec(o)->lmax;
    edit(o, "parameter_lmax", "3");
    EXPECT_EQ(rec(o)->lmax, lmax);
    edit(o, "parameter_lval", "0.5");
    EXPECT_NEAR(rec(o)->lval, 0.5, 1e-6);
}

TEST_F(ParamWindowTest, MenusAndValuesOfTheCells)
{
    object *o = named("osc");
    settle();
    atom items[16];
    t_atom_long n = 16;
    char *enabled = nullptr;
    jdataview_getcellmenu(dv(), S("parameter_scalemode"), rec(o), &n, items, &enabled);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(atom_getsym(items), S("Linear (No Scaling)"));
    EXPECT_EQ(atom_getsym(items + 2), S("Logarithmic"));
    ASSERT_TRUE(enabled);
    EXPECT_TRUE(enabled[0] && enabled[1] && enabled[2]);
    sysmem_freeptr(enabled);
    n = 16;
    enabled = nullptr;
    jdataview_getcellmenu(dv(), S("parameter_type"), rec(o), &n, items, &enabled);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(atom_getsym(items + 1), S("Int"));
    sysmem_freeptr(enabled);
    n = 16;
    jdataview_getcellmenu(dv(), S("parameter_units"), rec(o), &n, items, &enabled);
    EXPECT_EQ(n, 0);
    // Never more items than the room given.
    atom two[2];
    n = 2;
    enabled = nullptr;
    jdataview_getcellmenu(dv(), S("parameter_type"), rec(o), &n, two, &enabled);
    EXPECT_EQ(n, 2);
    sysmem_freeptr(enabled);

    // Values: never more atoms than the caller has room for.
    edit(o, "parameter_type", "Int");
    rec(o)->mmin = 3.9;
    rec(o)->mmax = 8.2;
    n = 16;
    jdataview_getcellvalue(dv(), S("parameter_range"), rec(o), &n, items);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(atom_gettype(items), A_LONG);
    EXPECT_EQ(atom_getlong(items + 1), 8);
    atom one[1];
    n = 1;
    jdataview_getcellvalue(dv(), S("parameter_range"), rec(o), &n, one);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(atom_getlong(one), 3);
    n = 16;
    jdataview_getcellvalue(dv(), S("parameter_type"), rec(o), &n, items);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(atom_getsym(items), S("Int"));
    EXPECT_EQ(jdataview_getrowobject(dv(), rec(o)), reinterpret_cast<object *>(rec(o)));
}

TEST_F(ParamWindowTest, RowsFollowTheHubAndAPlaceholderRowIsDisabledUntilTakenOver)
{
    object *a = named("osc");
    named("vol");
    settle();
    ASSERT_TRUE(window());
    named("pan");
    settle();
    EXPECT_EQ(row_names(), (std::vector<std::string>{"osc", "vol", "pan"}));

    // The owner goes: its record stays as a placeholder, its row disabled.
    free_box(a);
    EXPECT_EQ(row_names(), (std::vector<std::string>{"osc", "vol", "pan"}));
    EXPECT_EQ(enable_log(), (std::vector<std::string>{"rowenabled 0 0"}));

    // A new record of that name takes the placeholder over: the old row
    // goes, the new record's row comes.
    named("osc");
    settle();
    EXPECT_EQ(row_names(), (std::vector<std::string>{"vol", "pan", "osc"}));
    EXPECT_NE(jdataview_id2row(dv(), 2), nullptr);

    // A window opened on a placeholder shows its row disabled at once.
    object *v = named("vol");
    (void)v;
    close_window();
    enable_log().clear();
    object *pan = nullptr;
    for (t_atom_long i = 0; i < hub()->count; ++i)
        if (hub()->list[i] && hub()->list[i]->longname == S("pan"))
            pan = hub()->list[i]->owner;
    ASSERT_TRUE(pan);
    free_box(pan);
    ASSERT_TRUE(window());
    EXPECT_EQ(enable_log().size(), 1u);
}

TEST_F(ParamWindowTest, ARecordRegisteringAgainUnderANewNameKeepsOneRow)
{
    object *a = named("osc");
    named("vol");
    settle();
    ASSERT_TRUE(window());
    object_attr_setsym(valueof(a), S("parameter_longname"), S("carrier"));
    settle();
    EXPECT_EQ(row_names(), (std::vector<std::string>{"carrier", "vol"}));
    // And the hub's announcement of it as new would not add a second one.
    object_notify(hub(), S("param_add"), rec(a));
    EXPECT_EQ(jdataview_getnumrows(dv()), 2);
}

TEST_F(ParamWindowTest, ShowingTwiceKeepsOneWindowAndSummoningFindsIt)
{
    object *o = named("osc");
    settle();
    t_param_hub_window *w = window();
    ASSERT_TRUE(w);
    object_method(hub(), S("show_window"));
    object_method(o, S("dblclick"));
    object_method(o, S("dblclick"));
    settle();
    EXPECT_EQ(reinterpret_cast<t_param_hub_window *>(hub()->window), w);
    EXPECT_EQ(jdataview_getnumrows(dv()), 1);
    EXPECT_TRUE(tyxtest::row_texts(tyxtest::ERROR).empty());
}

TEST_F(ParamWindowTest, ClosingKeepsTheRectangleForTheNextWindowAndLetsGoOfTheHub)
{
    object *o = named("osc");
    settle();
    t_param_hub_window *w = window();
    ASSERT_TRUE(w);
    // The rectangle a closed view leaves (the display tests close one).
    tyx::parameter::set_window_saverect({50, 60, 800, 400});
    close_window();
    EXPECT_EQ(hub()->window, nullptr);
    // The closed window's box hears the hub no more.
    named("vol");
    settle();
    object_attr_setsym(valueof(o), S("parameter_shortname"), S("o"));

    w = window();
    ASSERT_TRUE(w);
    double defrect[4] = {};
    object_attr_getdouble_array(w->patcher, S("defrect"), 4, defrect);
    EXPECT_EQ(std::vector<double>(defrect, defrect + 4), (std::vector<double>{50, 60, 800, 400}));
    t_rect kept = tyx::parameter::window_saverect();
    EXPECT_EQ(kept.width, 800);
    EXPECT_EQ(row_names(), (std::vector<std::string>{"osc", "vol"}));
}

TEST(ParamWindowRestart, TheRectangleStartsAgainWithTheSystem)
{
    tyx_test_start();
    tyx::parameter::set_window_saverect({50, 60, 800, 400});
    tyx_test_shutdown();
    tyx_test_start();
    t_rect r = tyx::parameter::window_saverect();
    EXPECT_EQ(r.x, 100);
    EXPECT_EQ(r.y, 100);
    EXPECT_EQ(r.width, 700);
    EXPECT_EQ(r.height, 300);
}

TEST_F(ParamWindowTest, FreeingThePatcherFreesTheHubAndItsWindow)
{
    named("osc");
    settle();
    t_param_hub_window *w = window();
    ASSERT_TRUE(w);
    object *wp = w->patcher;
    ASSERT_TRUE(wp);
    object_free(p);
    p = nullptr;
    settle();
    // The window's patcher went with it (the leak checker would say so
    // otherwise); nothing is left to find by the hub's name.
    EXPECT_TRUE(tyxtest::row_texts(tyxtest::ERROR).empty());
}

} // namespace

namespace {

TEST(ParamWindowShutDown, AWindowOpenAtTheShutDownGoesWithTheSystem)
{
    tyx_test_start();
    t_jpatcher *p = patchertest::empty_patcher();
    t_jbox *b = patchertest::object_box(p, "param_tester");
    ASSERT_TRUE(b);
    atom a;
    atom_setlong(&a, 1);
    object_attr_setvalueof(b->b_object, S("parameter_enable"), 1, &a);
    sched_dequeue();
    void *hub = nullptr;
    object_obex_lookup(p, S("_parameter_hub"), &hub);
    ASSERT_TRUE(hub);
    object_method(hub, S("show_window"));
    ASSERT_TRUE(static_cast<t_param_hub *>(hub)->window);
    // The patcher and its window are left to the shut-down.
    tyx_test_shutdown();
    EXPECT_FALSE(tyx_test_up());
}

} // namespace
