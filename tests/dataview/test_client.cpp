// The client protocol: what each cell request sends the client and answers,
// the "if answered" rules and their fallbacks, the column-held message
// names, the size of a client that follows its container, the text of rows,
// the cell and header hints and the font panel's target.
#include "dataview_fixture.h"

using namespace dvtest;

namespace {

using Lines = std::vector<std::string>;

// Shared ground for the client tests: a model with one column, "name", and the rows r0, r1 and r2.
// Tests start with the recording client cl and switch to bare, which has none of the optional
// methods tried here, when they want to see a fallback.
class ClientTest : public DataViewTest {
protected:
    // The base SetUp has to run first, since it provides the model dv that the column and rows are
    // added to.
    void SetUp() override
    {
        DataViewTest::SetUp();
        name = reinterpret_cast<t_jcolumn *>(jdataview_addcolumn(dv, S("name"), nullptr, 0));
        for (int r = 0; r < 3; ++r)
            jdataview_addrow(dv, R(r));
        bare = static_cast<object *>(bare_new());
        made.push_back(bare);
        // take_log returns the recorded lines and empties the record, so each test's expected list
        // starts with its own calls and not with those made here.
        take_log();
    }
    // The jcolumn setters take a plain object, while name stays typed so that tests can read
    // fields such as its id directly.
    object *col(t_jcolumn *c) { return reinterpret_cast<object *>(c); }
    t_jcolumn *name = nullptr;
    object *bare = nullptr;
};

// Four requests are made but the log holds one line: a null row, a null column name and a missing
// client each end in -1 before any client is called.
TEST_F(ClientTest, CellTextIsAskedOnlyOfAClientWithARowAndAColumn)
{
    // The filler shows whether the buffer was written. The second request fails, yet leaves ""
    // rather than "stale", so a caller that ignores the -1 doesn't show old text.
    char text[32] = "stale";
    EXPECT_EQ(jdataview_getcelltext(dv, S("name"), R(1), text, sizeof text), 0);
    EXPECT_STREQ(text, "name:r1");
    std::strcpy(text, "stale");
    EXPECT_EQ(jdataview_getcelltext(dv, S("name"), nullptr, text, sizeof text), -1);
    EXPECT_STREQ(text, "") << "emptied first";
    EXPECT_EQ(jdataview_getcelltext(dv, nullptr, R(1), text, sizeof text), -1);
    jdataview_setclient(dv, nullptr);
    EXPECT_EQ(jdataview_getcelltext(dv, S("name"), R(1), text, sizeof text), -1);
    EXPECT_EQ(take_log(), (Lines{"client getcelltext name r1"}));
    EXPECT_TRUE(tyxtest::rows().empty());
}

// The same kinds of call are made twice. With bare they must leave neither a log line nor a posted
// error, which shows that the model looks for the method before sending. With cl each one arrives,
// in call order.
TEST_F(ClientTest, MessagesAnsweredOnlyIfTheClientHasThemGoNowhereElse)
{
    jdataview_setclient(dv, bare);
    // Starting at 9 makes the 0 below meaningful: the length is written even when the answer is
    // -1.
    t_atom_long length = 9;
    EXPECT_EQ(jdataview_getcelltextlength(dv, S("name"), R(0), &length), -1);
    EXPECT_EQ(length, 0);
    jdataview_selected(dv, S("name"), R(0));
    jdataview_selectedrow(dv, R(0));
    jdataview_doubleclick(dv, S("name"), R(0));
    jdataview_contextualclick(dv, S("name"), R(0));
    EXPECT_EQ(jdataview_getcelleditable(dv, S("name"), R(0)), 1) << "editable by default";
    EXPECT_EQ(jdataview_colorbycell(dv), 0);
    EXPECT_TRUE(take_log().empty());
    EXPECT_TRUE(tyxtest::rows().empty()) << "no \"doesn't understand\"";

    jdataview_setclient(dv, cl);
    jdataview_selected(dv, S("name"), R(0));
    jdataview_selectedrow(dv, R(1));
    jdataview_doubleclick(dv, S("name"), R(2));
    jdataview_contextualclick(dv, S("name"), R(0));
    // The default answer is 1, so turning the client's own flag off proves that the 0 on the next
    // line came from the client.
    reinterpret_cast<client *>(cl)->editable = 0;
    EXPECT_EQ(jdataview_getcelleditable(dv, S("name"), R(1)), 0);
    EXPECT_EQ(take_log(), (Lines{"client selected name r0", "client selectedrow r1",
                                 "client doubleclick name r2", "client contextualclick name r0",
                                 "client getcelleditable name r1"}));
}

// The third argument is the row's position and decides the fallback colour: position 0 gives green
// 1 and position 1 gives green 0.95. A client that answers getrowcolor overrides both, here with
// 0.25.
TEST_F(ClientTest, RowColoursComeFromTheClientOrAlternateByParity)
{
    t_jrgba c;
    jdataview_getrowcolor(dv, R(0), 0, &c);
    EXPECT_EQ(c.green, 0.25);
    EXPECT_EQ(take_log(), (Lines{"client getrowcolor r0 0"}));
    jdataview_setclient(dv, bare);
    jdataview_getrowcolor(dv, R(0), 0, &c);
    EXPECT_EQ(c.green, 1) << "row colour 1 at an even position";
    jdataview_getrowcolor(dv, R(1), 1, &c);
    // 0.95 has no exact binary form, so this compares within a few rounding steps; 0.25 and 1 are
    // exact and can use plain equality.
    EXPECT_DOUBLE_EQ(c.green, 0.95) << "row colour 2 at an odd one";
}

// Here the message names are data held by the column, not fixed names. A request on a column that
// holds no name, or on a column that doesn't exist, reaches no client, so only the calls made
// after the matching setter show up in the log.
TEST_F(ClientTest, AColumnsOwnMessagesGoOnlyWhenItHoldsThem)
{
    atom five;
    atom_setlong(&five, 5);
    jdataview_setcellvalue(dv, S("name"), R(1), 1, &five); // no value message yet
    // One setter stores three names, for the value and for the begin and end of a change. From
    // here on the setcellvalue that was silent above is delivered with its single atom, logged as
    // "1 5".
    jcolumn_setvaluemsg(col(name), S("setvalue"), S("beginvalue"), S("endvalue"));
    jdataview_setcellvalue(dv, S("name"), R(1), 1, &five);
    jdataview_setcellvalue(dv, S("other"), R(1), 1, &five);
    jdataview_begincellchange(dv, S("name"), R(1));
    // inchange goes from 0 to 1 at the begin and back to 0 at the end. The begin on a missing
    // column must leave it at 0, or the model would count a change that reached no column.
    EXPECT_EQ(model()->inchange, 1);
    jdataview_endcellchange(dv, S("name"), R(1));
    EXPECT_EQ(model()->inchange, 0);
    jdataview_begincellchange(dv, S("other"), R(1)); // no such column
    EXPECT_EQ(model()->inchange, 0);

    // Filler again: had the calls written nothing, the sums below would be 10 and 14. Getting 1
    // and 0 shows that defaults are stored even when the column holds no message: red 0 with alpha
    // 1, and both styles 0.
    t_jrgba c = {5, 5, 5, 5};
    t_atom_long style = 7, second = 7;
    jdataview_getcelltextcolor(dv, S("name"), R(0), &c);
    jdataview_getcelltextstyle(dv, S("name"), R(0), &style, &second);
    EXPECT_EQ(c.red + c.alpha, 1) << "black first";
    EXPECT_EQ(style + second, 0);
    jcolumn_setcelltextcolormsg(col(name), S("textcolor"));
    jcolumn_setcelltextstylemsg(col(name), S("textstyle"));
    jdataview_getcelltextcolor(dv, S("name"), R(0), &c);
    jdataview_getcelltextstyle(dv, S("name"), R(0), &style, &second);
    EXPECT_EQ(c.red + c.alpha, 2);
    EXPECT_EQ(style, 2);
    EXPECT_EQ(take_log(),
              (Lines{"client value name r1 1 5", "client begin name r1", "client end name r1",
                     "client textcolor name r0", "client textstyle name r0"}));
}

// This request names the column by id and the row by position, unlike the others, which pass a
// column name and a row pointer. Position 1 is therefore translated to r1 before the client sees
// it.
TEST_F(ClientTest, ACellComponentIsAskedByColumnIdAndPosition)
{
    t_atom_long options = 0;
    EXPECT_EQ(jdataview_getcellcomponent(dv, name->id, 1, &options), 0) << "no message held";
    jcolumn_setrowcomponentmsg(col(name), S("component"));
    // The model has a single column, so an id 100 higher matches nothing in it. Like the missing
    // message above and position 7 below, it gives 0 without a call.
    EXPECT_EQ(jdataview_getcellcomponent(dv, name->id + 100, 1, &options), 0);
    EXPECT_EQ(jdataview_getcellcomponent(dv, name->id, 7, &options), 0) << "no row there";
    EXPECT_EQ(jdataview_getcellcomponent(dv, name->id, 1, &options), 5);
    // The client answers through two channels: 5 is its return value and 9 is what it wrote to
    // options.
    EXPECT_EQ(options, 9);
    EXPECT_EQ(take_log(), (Lines{"client component name r1"}));
}

// The caller passes the message name itself, so no setter is needed on the column. Id and position
// are turned into "name" and r2, and the trailing 1 is handed through. The second name, which the
// client doesn't have, leaves no line and draws nothing.
TEST_F(ClientTest, APaintedCellGetsItsSizeAsDoubles)
{
    object *pv = new_pv();
    made.push_back(pv);
    jdataview_clientpaintcell(dv, S("paintcell"), pv, name->id, 2, 40, 18, 1);
    jdataview_clientpaintcell(dv, S("nopaint"), pv, name->id, 2, 40, 18, 1);
    EXPECT_EQ(take_log(), (Lines{"client paint name r2 40 18 1"}));
}

// The client's level is 3, so a spacing of 2.5 gives 3 * 2.5 = 7.5. With spacing 0, which a new
// column has, the product is 0 whatever the level, and asking would be wasted. A column name that
// isn't found gives 0 too.
TEST_F(ClientTest, AnIndentIsTheClientsLevelTimesTheSpacing)
{
    EXPECT_EQ(jdataview_getcellindent(dv, S("name"), R(0)), 0);
    EXPECT_EQ(jdataview_getcellindent(dv, S("none"), R(0)), 0);
    EXPECT_TRUE(take_log().empty()) << "spacing 0: the client is not asked";
    jcolumn_setindentspacing(col(name), 2.5);
    EXPECT_EQ(jdataview_getcellindent(dv, S("name"), R(0)), 7.5);
    EXPECT_EQ(take_log(), (Lines{"client getcellindentlevel name r0"}));
}

// Three outcomes are told apart by the return value: 0 when neither autosize flag is on, the
// client's own answer (5) when it has containersizechange, and 1 when the model works out the size
// itself.
TEST_F(ClientTest, AContainerSizeIsTheClientsOrFollowsTheAutosizeFlags)
{
    double w = -1, h = -1;
    EXPECT_EQ(jdataview_containersize(dv, 300, 200, &w, &h), 0);
    // Both values start at -1, so a sum of -2 means neither was written.
    EXPECT_EQ(w + h, -2) << "both flags off: nothing changes";
    jdataview_setautosizeright(dv, 1);
    EXPECT_EQ(jdataview_containersize(dv, 300, 200, &w, &h), 5);
    // The client's width, 150, differs from the container's 300, so the model can't have filled it
    // in. The "1 0" logged next are the right and bottom flags.
    EXPECT_EQ(w, 150);
    EXPECT_EQ(take_log(), (Lines{"client containersizechange 300 200 1 0"}));
    jdataview_setclient(dv, bare);
    // Reset so that the height can be checked again: only the right flag is on, so the fallback
    // copies 300 into the width and must leave the height at -1.
    w = h = -1;
    EXPECT_EQ(jdataview_containersize(dv, 300, 200, &w, &h), 1);
    EXPECT_EQ(w, 300);
    EXPECT_EQ(h, -1);
}

// Within a row the visible, non-empty cells are joined by the separator, and each row ends in a
// carriage return, the last one included. "secret" is skipped because it is hidden; "empty" adds
// neither text nor a second tab, so r0 becomes name:r0, tab, value:r0, return.
TEST_F(ClientTest, TheTextOfRowsJoinsTheVisibleCellsOfEachRow)
{
    jdataview_addcolumn_hidden(dv, S("secret"), nullptr, 0);
    jdataview_addcolumn(dv, S("empty"), nullptr, 0);
    jdataview_addcolumn(dv, S("value"), nullptr, 0);
    // The list ends at the null pointer; no count is passed. r1 is left out on purpose, to show
    // that only the listed rows are read.
    void *rows[] = {R(0), R(2), nullptr};
    char *text = nullptr;
    jdataview_gettextinrows(dv, rows, "\t", &text);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "name:r0\tvalue:r0\rname:r2\tvalue:r2\r");
    // The text is allocated by the call and belongs to the caller, who has to release it with
    // sysmem_freeptr.
    sysmem_freeptr(text);

    // Rows whose visible cells are all empty give no text at all.
    object *only = jdataview_new();
    jdataview_setclient(only, cl);
    jdataview_addcolumn(only, S("empty"), nullptr, 0);
    jdataview_addcolumn_hidden(only, S("name"), nullptr, 0);
    // Just a recognisable non-null address, never read or freed. It tells "left alone" apart from
    // "set to null", so a caller must initialise its pointer before the call.
    char *untouched = reinterpret_cast<char *>(&rows);
    text = untouched;
    jdataview_gettextinrows(only, rows, "\t", &text);
    EXPECT_EQ(text, untouched);
    jdataview_gettextinrows(only, nullptr, "\t", &text);
    EXPECT_EQ(text, untouched);
    object_free(only);
}

// The client answers the row object request with itself. A null row is refused before the client
// is asked, and the two file requests give 0 and null without a log line, so one line remains.
TEST_F(ClientTest, TheRowObjectAndTheFileTypesAreTheClients)
{
    EXPECT_EQ(jdataview_getrowobject(dv, R(1)), cl);
    EXPECT_EQ(jdataview_getrowobject(dv, nullptr), nullptr);
    t_atom_long count = 0;
    t_fourcc *types = nullptr;
    char alloc = 0;
    EXPECT_EQ(jdataview_getcellfiletypes(dv, S("name"), R(1), &count, &types, &alloc), 0);
    EXPECT_EQ(jdataview_getcellfilterval(dv, S("name"), R(1)), nullptr);
    EXPECT_EQ(take_log(), (Lines{"client getrowobject r1"}));
}

// ---- hints and the font panel through the shell's hooks

std::vector<std::string> &hints()
{
    // One list for the whole run, reached through a function because the lambdas below capture
    // nothing and have no object to write to. HintTest::SetUp empties it before each test.
    static std::vector<std::string> h;
    return h;
}

const clue_calls k_recording_clue = {
    [](t_atom_long user, const char *head, const char *text) {
        hints().push_back("text " + std::to_string(user) + " " + head + " / " + text);
    },
    [](const char *cat, const char *name) {
        hints().push_back(std::string("message ") + cat + " " + name);
    },
    [] { hints().push_back("clear"); }};

// Needs no fields beyond the object header: both of its methods write to the shared log and keep
// nothing.
struct panel_obj {
    object ob;
};

// Records whether an object and a view arrived, not their addresses, which differ from run to run
// and couldn't be compared with a fixed string.
void *panel_set(panel_obj *, t_atom_long argc, atom *argv, object *view)
{
    log().push_back("panel set " + std::to_string(argc) + (atom_getobj(argv) ? " obj" : " -") +
                    (view ? " view" : " noview"));
    return nullptr;
}

void *panel_show(panel_obj *)
{
    log().push_back("panel show");
    return nullptr;
}

// Global because the lambda passed to set_fontpanel captures nothing. SetUp points it at a new
// panel for every test.
object *g_panel = nullptr;

// Adds the recording hint hooks and a fake font panel to the client setup. The hooks are installed
// again for each test, which matters because one of the tests removes them.
class HintTest : public ClientTest {
protected:
    void SetUp() override
    {
        ClientTest::SetUp();
        hints().clear();
        set_clue_calls(k_recording_clue);
        // The holder is static so that the class can outlast a single test, while the panel object
        // is allocated afresh each time.
        static tyxtest::PerStart<mclass *> made_class;
        mclass *c = made_class.get([] {
            mclass *k = class_new("dvtest_panel", nullptr, nullptr, sizeof(panel_obj), nullptr, 0);
            class_addmethod(k, TYX_METHOD(panel_set), "set", A_CANT, 0);
            class_addmethod(k, TYX_METHOD(panel_show), "show", A_CANT, 0);
            class_register(S("nobox"), k);
            return k;
        });
        g_panel = static_cast<object *>(object_alloc(c));
        made.push_back(g_panel);
    }
};

// The column's name picks the client's reply: "name" gives a headline and text, "stored" a
// category and name, "silent" nothing. Of four enters three reach the client, as "nocolumn" isn't
// in the model, and two show a hint. Leaving the cell clears it.
TEST_F(HintTest, ACellHintIsShownAsTheClientGivesIt)
{
    for (const char *c : {"silent", "stored"})
        jcolumn_setcellcluemsg(jdataview_addcolumn(dv, S(c), nullptr, 0), S("cellhint"));
    jcolumn_setcellcluemsg(col(name), S("cellhint"));
    jdataview_cellenter(dv, S("name"), R(0));
    jdataview_cellenter(dv, S("stored"), R(1));
    jdataview_cellenter(dv, S("silent"), R(1));
    jdataview_cellenter(dv, S("nocolumn"), R(1));
    jdataview_cellexit(dv, S("name"), R(0));
    EXPECT_EQ(hints(), (Lines{"text 1 Heading / Body", "message tabcat tabname", "clear"}));
    EXPECT_EQ(take_log(), (Lines{"client cellhint name r0", "client cellhint stored r1",
                                 "client cellhint silent r1"}));
}

// Six calls cover the choices in turn: stored hint, stored hint, nothing, the client's text,
// clear, clear. The client is asked only in the middle three; the state 2 and the null column both
// clear without a question.
TEST_F(HintTest, AColumnHeaderHintFallsBackToTheModelsOwn)
{
    object *plain = jdataview_addcolumn(dv, S("plain"), nullptr, 0);
    object *headonly = jdataview_addcolumn(dv, S("headonly"), nullptr, 0);
    jdataview_columnheadermouse(dv, col(name), 0); // no hint message: the stored hint
    // The header message is held by the model, not by each column, so this one call changes the
    // outcome for all three columns.
    jdataview_setcolumnheadercluemsg(dv, S("headerhint"));
    jdataview_columnheadermouse(dv, plain, 1);    // no headline: the stored hint
    jdataview_columnheadermouse(dv, headonly, 1); // no text: nothing new
    jdataview_columnheadermouse(dv, col(name), 0);
    jdataview_columnheadermouse(dv, col(name), 2);
    jdataview_columnheadermouse(dv, nullptr, 0);
    EXPECT_EQ(hints(), (Lines{"message jdataview columnheader", "message jdataview columnheader",
                              "text 0 Col / Tip", "clear", "clear"}));
    EXPECT_EQ(take_log(), (Lines{"client headerhint plain 1", "client headerhint headonly 1",
                                 "client headerhint name 0"}));
}

// Removing the hooks also removes the recorder, so the real point is that both calls get through
// with no hook to call.
TEST_F(HintTest, WithoutTheShellsHintStoreNothingIsShown)
{
    set_clue_calls({});
    jcolumn_setcellcluemsg(col(name), S("cellhint"));
    jdataview_cellenter(dv, S("name"), R(0));
    jdataview_columnheadermouse(dv, col(name), 0);
    EXPECT_TRUE(hints().empty());
}

// The client is asked for its target even when there is no panel to give it to. With a panel, the
// flag 0 only sets the target, and 1 also shows the panel afterwards. bare offers no target, so
// the last call neither sets nor shows anything, despite the flag.
TEST_F(HintTest, TheFontPanelIsGivenTheClientsFontTarget)
{
    jdataview_updatefontpanelforclient(dv, 0); // no font panel: the target is still freed
    set_fontpanel([] { return g_panel; });
    jdataview_updatefontpanelforclient(dv, 0);
    jdataview_updatefontpanelforclient(dv, 1);
    jdataview_setclient(dv, bare);
    jdataview_updatefontpanelforclient(dv, 1);
    EXPECT_EQ(take_log(),
              (Lines{"client getfonttarget", "client getfonttarget", "panel set 1 obj view",
                     "client getfonttarget", "panel set 1 obj view", "panel show"}));
}

} // namespace
