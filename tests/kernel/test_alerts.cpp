// Alerts: the buttons and answers of each kind, the no-cancel switch, the
// save-changes question on a window and without one, texts that are never a
// format, and the console line that stands in when nothing presents alerts.
#include "support/alerts.h"
#include "support/fixture.h"

#include "support/perstart.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/obex.h"

#include <string>
#include <vector>

using tyxtest::AlertRecorder;
using tyxtest::ShownButton;

namespace {

class Alerts : public tyxtest::KernelTest {};

using Buttons = std::vector<ShownButton>;

// One row of the table: the three labels passed in, then the buttons and cancel result the alert
// must carry. A null label and an empty one differ for the cancel button: null leaves it out, ""
// shows it as "Cancel".
struct ExplainCase {
    const char *defaultbutton, *cancelbutton, *otherbutton;
    Buttons buttons;
    int cancelresult;
};

} // namespace

TEST_F(Alerts, AdviseExplainShowsTheButtonsItIsGiven)
{
    // A button's number follows its role, not its place: default 1, cancel 2, other 3. So "Later"
    // keeps 3 in the last row although it is only the second button there. The cancel result is 2
    // with a cancel button and 0 without one.
    const ExplainCase cases[] = {
        {nullptr, nullptr, nullptr, {{"OK", 1, ""}}, 0},
        {"Go", nullptr, nullptr, {{"Go", 1, ""}}, 0},
        {"OK", "", nullptr, {{"OK", 1, ""}, {"Cancel", 2, ""}}, 2},
        {"OK", "Stop", "Later", {{"OK", 1, ""}, {"Stop", 2, ""}, {"Later", 3, ""}}, 2},
        {"OK", nullptr, "Later", {{"OK", 1, ""}, {"Later", 3, ""}}, 0},
    };
    for (const ExplainCase &c : cases) {
        // A recorder for each row, so shown holds this row's alert alone and index 0 is the right
        // one.
        AlertRecorder rec;
        EXPECT_EQ(advise_explain("Message", "Why", c.defaultbutton, c.cancelbutton, c.otherbutton),
                  1);
        ASSERT_EQ(rec.shown.size(), 1u);
        EXPECT_EQ(rec.shown[0].kind, ALERT_NOTE);
        EXPECT_EQ(rec.shown[0].message, "Message");
        EXPECT_EQ(rec.shown[0].explanation, "Why");
        EXPECT_EQ(rec.shown[0].buttons, c.buttons);
        EXPECT_EQ(rec.shown[0].defaultresult, 1);
        EXPECT_EQ(rec.shown[0].cancelresult, c.cancelresult);
    }
    AlertRecorder rec;
    rec.answer = 3;
    EXPECT_EQ(advise_explain("m", "", "OK", "", "Other"), 3) << "the button pressed is the answer";
}

TEST_F(Alerts, AdviseAsksYesCancelNoAndNoCancelCountsForOneQuestion)
{
    AlertRecorder rec;
    // Here Cancel answers 3 and No answers 2, unlike advise_explain, where cancel is 2. The list
    // is in the order shown, so the numbers run 1, 3, 2.
    const Buttons three = {{"Yes", 1, ""}, {"Cancel", 3, ""}, {"No", 2, ""}};
    const Buttons two = {{"Yes", 1, ""}, {"No", 2, ""}};
    EXPECT_EQ(advise("Replace %s?", "it"), 1);
    // Must come directly before the question it is meant for: "First" uses it up, and "Second" has
    // its Cancel button again.
    wind_nocancel();
    rec.answer = 2;
    EXPECT_EQ(advise("First"), 2);
    rec.answer = 3;
    EXPECT_EQ(advise("Second"), 3);
    ASSERT_EQ(rec.shown.size(), 3u);
    EXPECT_EQ(rec.shown[0].message, "Replace it?");
    EXPECT_EQ(rec.shown[0].kind, ALERT_CAUTION);
    EXPECT_EQ(rec.shown[0].buttons, three);
    EXPECT_EQ(rec.shown[1].buttons, two) << "after wind_nocancel: no cancel choice";
    EXPECT_EQ(rec.shown[1].cancelresult, 0);
    EXPECT_EQ(rec.shown[2].buttons, three) << "the switch was used up by one question";
    EXPECT_EQ(rec.shown[2].cancelresult, 3);
}

namespace {

struct fakewindow {
    object ob;
    void *syswind;
};

void *fakewindow_getsyswind(fakewindow *x) { return x->syswind; }

// The class is not registered under a name; instances are made straight from the returned pointer
// with object_alloc.
mclass *fakewindow_class()
{
    static tyxtest::PerStart<mclass *> made;
    mclass *c = made.get([] {
        mclass *k =
            class_new("alerts_fakewindow", nullptr, nullptr, sizeof(fakewindow), nullptr, 0);
        class_addmethod(k, TYX_METHOD(fakewindow_getsyswind), "getsyswind", A_CANT, 0);
        return k;
    });
    return c;
}

} // namespace

TEST_F(Alerts, WindAdviseIsASheetOnAPlatformWindowElseTheCautionQuestion)
{
    // Only the address matters: it is compared below with the window the sheet was shown on.
    int platformwindow = 0;
    auto *w = static_cast<fakewindow *>(object_alloc(fakewindow_class()));
    w->syswind = &platformwindow;
    auto *bare = static_cast<fakewindow *>(object_alloc(fakewindow_class()));
    bare->syswind = nullptr;

    AlertRecorder rec;
    rec.answer = 2;
    EXPECT_EQ(wind_advise(w, "Save changes to \"%s\" before closing?", "a.tyxpat"), 2);
    rec.answer = 3;
    EXPECT_EQ(wind_advise(bare, "Save?"), 3);
    // An answer of 0 comes back as 1, the number of the Save button.
    rec.answer = 0;
    EXPECT_EQ(wind_advise(nullptr, "Save?"), 1);
    ASSERT_EQ(rec.shown.size(), 3u);

    EXPECT_EQ(rec.shown[0].kind, ALERT_SHEET);
    EXPECT_EQ(rec.shown[0].window, &platformwindow);
    EXPECT_EQ(rec.shown[0].message, "Save changes to \"a.tyxpat\" before closing?");
    // Same labels and numbers as the caution question below; only the sheet fills each button's
    // third field.
    const Buttons sheet = {{"Save", 1, "sS"}, {"Cancel", 3, "cC."}, {"Don't Save", 2, "dD"}};
    EXPECT_EQ(rec.shown[0].buttons, sheet);
    EXPECT_EQ(rec.shown[0].cancelresult, 3);

    const Buttons caution = {{"Save", 1, ""}, {"Cancel", 3, ""}, {"Don't Save", 2, ""}};
    // Alert 1 had a window whose syswind is null, alert 2 no window at all; both must end in the
    // same question without a window.
    for (int i : {1, 2}) {
        EXPECT_EQ(rec.shown[size_t(i)].kind, ALERT_CAUTION);
        EXPECT_EQ(rec.shown[size_t(i)].window, nullptr);
        EXPECT_EQ(rec.shown[size_t(i)].buttons, caution);
    }
    freeobject(w);
    freeobject(bare);
}

// Formatted once, cut at 255 characters, and passed on as text: a percent
// sign in an argument stays a percent sign.
TEST_F(Alerts, OuchstringFormatsOnceAndCutsAt255)
{
    AlertRecorder rec;
    // A second formatting pass would look for arguments that were never passed, and %n would even
    // write through one.
    ouchstring("%s", "50%d %s %n");
    ouchstring("%s", std::string(400, 'x').c_str());
    memouch();
    ASSERT_EQ(rec.shown.size(), 3u);
    EXPECT_EQ(rec.shown[0].message, "50%d %s %n");
    EXPECT_EQ(rec.shown[0].explanation, "");
    EXPECT_EQ(rec.shown[0].buttons, (Buttons{{"OK", 1, ""}}));
    EXPECT_EQ(rec.shown[1].message, std::string(255, 'x'));
    EXPECT_EQ(rec.shown[2].message, "Out of memory");
    // Message, explanation and button label are each cut on their own, from 300 characters to 255.
    EXPECT_EQ(advise_explain(std::string(300, 'm').c_str(), std::string(300, 'e').c_str(),
                             std::string(300, 'b').c_str(), nullptr, nullptr),
              1);
    EXPECT_EQ(rec.shown[3].message.size(), 255u);
    EXPECT_EQ(rec.shown[3].explanation.size(), 255u);
    EXPECT_EQ(rec.shown[3].buttons[0].text.size(), 255u);
}

// With nothing to present alerts (no display) an alert is one error line and
// takes its default answer.
TEST_F(Alerts, WithoutAPresenterAnAlertIsAConsoleLineWithTheDefaultAnswer)
{
    // The presenter is shared by the whole process, so the old one is put back before the rows are
    // compared.
    alert_presenter saved = alert_setpresenter(nullptr);
    EXPECT_EQ(advise("Discard %d changes?", 3), 1);
    // Message and explanation are joined by one space into a single row; the button label is not
    // printed.
    EXPECT_EQ(advise_explain("Stack overflow.", "Choose Resume.", "OK", "", nullptr), 1);
    ouchstring("%s", "100% done");
    readerror("a%sb.txt");
    alert_setpresenter(saved);
    // The whole list is compared, so an extra row or a different order fails too.
    EXPECT_EQ(tyxtest::rows(), (std::vector<tyxtest::Row>{
                                   {tyxtest::ERROR, "Discard 3 changes?"},
                                   {tyxtest::ERROR, "Stack overflow. Choose Resume."},
                                   {tyxtest::ERROR, "100% done"},
                                   {tyxtest::ERROR, "a%sb.txt: read failed"},
                               }));
}
