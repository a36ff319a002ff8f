// The modal text dialogs and the progress window on a private X server, each
// modal loop driven by a call the message loop runs once the dialog is up:
// the text dialog and its process-wide text, the box editor's placement,
// keys, text and modal mark, and the defaults' "saveskin" asking for a name.
#include "windows_fixture.h"

#include "shell/dialogs/boxeditor_internal.h"
#include "shell/dialogs/progress_internal.h"
#include "shell/windows/window_hooks.h"
#include "support/scratchdir.h"
#include "tyx/path.h"
#include "tyx/windows.h"

#include <filesystem>

using namespace wintest;
using tyx::shell::ModalEditorWindow;

namespace {

// Once the next modal loop runs, does what the test says with its
// component.
void when_up(std::function<void(juce::Component *)> act)
{
    // The lambda is only queued here; the modal loop that the following dialog call starts is what
    // runs it. So when_up has to come before that call, which does not return until the loop ends.
    // That blocking also lets the tests capture locals by reference. A failed ASSERT returns from
    // the lambda alone, not from the test.
    juce::MessageManager::callAsync([act] {
        juce::Component *m = juce::ModalComponentManager::getInstance()->getModalComponent(0);
        ASSERT_NE(m, nullptr);
        act(m);
    });
}

void answer_text(const char *text, bool ok)
{
    // Copied into a string that the lambda owns, so the queued call does not depend on the
    // caller's pointer.
    std::string t = text;
    when_up([t, ok](juce::Component *m) {
        auto *alert = dynamic_cast<juce::AlertWindow *>(m);
        ASSERT_NE(alert, nullptr);
        ASSERT_NE(alert->getTextEditor("dialtext"), nullptr);
        // The text goes in before the modal state ends, since the dialog's caller sees the answer
        // as soon as the loop returns. Exit code 1 stands for OK and 0 for cancel, and the tests
        // expect the same numbers back from jdialog_showtext.
        alert->getTextEditor("dialtext")->setText(juce::String::fromUTF8(t.c_str()));
        alert->exitModalState(ok ? 1 : 0);
    });
}

// EXPECT and not ASSERT: the ASSERT macros return without a value, so they do not compile in a
// function that returns a pointer.
ModalEditorWindow *editor_of(juce::Component *m)
{
    auto *w = dynamic_cast<ModalEditorWindow *>(m);
    EXPECT_NE(w, nullptr);
    return w;
}

// A view that answers "patchercomponent" with its component.
struct fakeview {
    object ob;
    juce::Component *component;
};
// Answers through the out pointer and returns nothing. It is added as A_CANT, so its arguments are
// not checked as atoms and the signature has to match what the caller passes.
void fakeview_patchercomponent(fakeview *x, juce::Component **out) { *out = x->component; }

// A global because the hook given to set_boxcomponent is a lambda without captures. Setting it to
// null later plays a box without a component, with the hook still in place.
juce::Component *g_boxcomponent = nullptr;

} // namespace

TEST_F(OnDisplay, TheTextDialogAnswersTheTextOrCancel)
{
    // Not null to begin with, so the call has to overwrite whatever the caller's variable held.
    char *text = reinterpret_cast<char *>(1);
    answer_text("first text", true);
    EXPECT_EQ(jdialog_showtext("Settings Filename", "untitled", 0, &text), 1);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "first text");
    // The pointer of the first answer is kept to be read again after the second dialog. It must no
    // longer read "first text" then: the text is held for the whole process, and a caller who
    // needs it past the next dialog has to copy it.
    char *first = text;

    answer_text("second", true);
    EXPECT_EQ(jdialog_showtext("again", "", 0, &text), 1);
    EXPECT_STREQ(text, "second");
    EXPECT_STRNE(first, "first text") << "the held text is the last one";

    answer_text("ignored", false);
    EXPECT_EQ(jdialog_showtext("cancel me", "x", 0, &text), 0);
    // Cancelling writes null over the pointer, which still led to "second" from the call before.
    // The box editor differs: there a cancel leaves the caller's variable as it was.
    EXPECT_EQ(text, nullptr);

    // The initial text stands until the user changes it.
    when_up([](juce::Component *m) {
        auto *alert = dynamic_cast<juce::AlertWindow *>(m);
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->getTextEditorContents("dialtext"), "untitled");
        // A direct keyPressed call does not travel from the field up to its parents as a real key
        // does, so Return is given to the field and then to the alert. The cast calls through
        // Component, where the method is public, and being virtual it still runs the alert's own
        // override.
        alert->getTextEditor("dialtext")->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
        static_cast<juce::Component *>(alert)->keyPressed(
            juce::KeyPress(juce::KeyPress::returnKey));
    });
    EXPECT_EQ(jdialog_showtext("Return confirms", "untitled", 0, &text), 1);
    EXPECT_STREQ(text, "untitled");

    // The options object's "testdialog" reports the answer.
    tyxtest::rows();
    // The rows were emptied just before, so the comparison below covers only what "testdialog"
    // posts: the return value 1 and the text.
    answer_text("typed", true);
    atom av[2] = {A("Question"), A("start")};
    typedmess(S("tyx")->s_thing, S("testdialog"), 2, av);
    EXPECT_EQ(tyxtest::row_texts(), (std::vector<std::string>{"result is 1", "and text is typed"}));
}

// Done when: "saveskin" asks for a name and saves the defaults under it.
TEST_F(OnDisplay, SaveskinAsksForANameAndWritesTheSettingsFile)
{
    ScratchDir dir;
    std::filesystem::create_directories(dir / "default-settings");
    int16_t folder = 0;
    char leaf[TYX_FILENAME_CHARS];
    ASSERT_EQ(path_frompathname((dir / "default-settings").c_str(), &folder, leaf), 0);
    int16_t root = 0;
    ASSERT_EQ(path_frompathname(dir.path().c_str(), &root, leaf), 0);
    // "saveskin" is sent without a folder, so the scratch folder has to be registered before the
    // message goes out. The file is then expected in its "default-settings" subfolder.
    path_addpath(root, 1, 0);
    object *defs = S("defs")->s_thing;
    ASSERT_NE(defs, nullptr);
    std::string asked;
    when_up([&asked](juce::Component *m) {
        auto *alert = dynamic_cast<juce::AlertWindow *>(m);
        ASSERT_NE(alert, nullptr);
        // Read before setText replaces it, to show which name the dialog proposes.
        asked = alert->getTextEditorContents("dialtext").toStdString();
        alert->getTextEditor("dialtext")->setText("mine");
        alert->exitModalState(1);
    });
    typedmess(defs, S("saveskin"), 0, nullptr);
    EXPECT_EQ(asked, "untitled");
    // The name typed was "mine" alone; the suffix is added in saving.
    EXPECT_TRUE(std::filesystem::exists(dir / "default-settings/mine.tyxdefaults"));
    // Cancelled, nothing is written.
    when_up([](juce::Component *m) { m->exitModalState(0); });
    typedmess(defs, S("saveskin"), 0, nullptr);
    // The one entry counted is the file of the first, confirmed round. A second file would mean
    // that the cancelled round wrote something.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "default-settings"),
                            std::filesystem::directory_iterator()),
              1);
}

// A host window with a content component and, at 40, 60 inside it, a box for the editor to lie
// beside. Both components are plain members, so they outlive the window that shows them, which
// TearDown frees first.
class BoxEditor : public OnDisplay {
protected:
    void SetUp() override
    {
        OnDisplay::SetUp();
        // Without a display there is no window to make. The check is repeated here because a
        // return or skip inside the base SetUp does not leave this function; host then stays null.
        if (x.display.empty())
            return;
        host = make(100, 100, 500, 400);
        content.setWantsKeyboardFocus(true);
        content.addAndMakeVisible(box);
        box.setBounds(40, 60, 80, 20);
        host->component = &content;
        object_method(host->wind, S("vis"));
        // Activation comes back from the X server some time after "vis", so it is waited for.
        // Tests below compare the editor's transient mark with this window, which has to be the
        // active one by then.
        ASSERT_TRUE(wait_until([&] { return host->wind->active == 1; }));
    }
    void TearDown() override
    {
        // The hook is process-wide and would otherwise reach into the next test.
        tyx::shell::set_boxcomponent(nullptr);
        free_owners();
        OnDisplay::TearDown();
    }
    owner *host = nullptr;
    juce::Component content, box;
};

TEST_F(BoxEditor, TheEditorLiesBesideTheBoxAndFollowsItsWindow)
{
    juce::Point<int> corner = box.getScreenPosition();
    // The text comes first and the label second, the other way round from jdialog_boxeditorwindow,
    // which takes the label first.
    ModalEditorWindow w(&box, "text", "label", false);
    EXPECT_EQ(w.getBounds(), juce::Rectangle<int>(corner.x + 25, corner.y + 25, 418, 260));
    // No modal loop runs here: moving the host moves the box on the screen, and the editor has to
    // follow within the call. The corner is read again because the box is now somewhere else.
    window_of(host)->setTopLeftPosition(300, 200);
    corner = box.getScreenPosition();
    EXPECT_EQ(w.getPosition(), corner + juce::Point<int>(25, 25));
    // The box grows from 80 by 20 to 200 by 40 but keeps its top left corner, and that corner is
    // what the editor is placed by.
    box.setSize(200, 40);
    EXPECT_EQ(w.getPosition(), corner + juce::Point<int>(25, 25)) << "a resize alone moves nothing";

    // The layout of its content.
    tyx::shell::ModalEditorComponent *c = w.getEditorComponent();
    int cw = c->getWidth(), ch = c->getHeight();
    // The editor leaves 21 at the left, 22 at the right and 44 above, and ends 47 from the bottom.
    // The buttons start 36 from the bottom, which leaves a gap of 11. Cancel ends at cw - 82 and
    // OK starts at cw - 74, so 8 lie between them.
    EXPECT_EQ(c->getEditor().getBounds(), juce::Rectangle<int>(21, 44, cw - 43, ch - 91));
    EXPECT_EQ(c->getOKButton().getBounds(), juce::Rectangle<int>(cw - 74, ch - 36, 51, 18));
    EXPECT_EQ(c->getCancelButton().getBounds(), juce::Rectangle<int>(cw - 133, ch - 36, 51, 18));
    EXPECT_EQ(c->getLabel().getText(), "label");
}

TEST_F(BoxEditor, NearTheDisplaysEdgeTheEditorIsPushedBackOntoIt)
{
    // The host itself fits, ending at 1270 and 1020. The box lies at least 40 across and 60 down
    // in it, so the editor would start at 1065, 935 or beyond and end past 1483 and 1195. It is
    // over the edge both ways, and each axis is corrected: the expected corner is 862, 764.
    window_of(host)->setBounds(1000, 850, 270, 170);
    ModalEditorWindow w(&box, "", "", false);
    // The work area of the display table ends at 1280 across and 1024 down.
    EXPECT_EQ(w.getBounds(), juce::Rectangle<int>(1280 - 418, 1024 - 260, 418, 260));
}

TEST_F(BoxEditor, ReturnConfirmsOnlyWithTheFlagAndTheTextComesBack)
{
    // Taken before the dialog opens, while the host is still the active window.
    void *activehandle = window_of(host)->getPeer()->getNativeHandle();
    tyx::shell::set_boxcomponent([](juce::Component *, object *) { return g_boxcomponent; });
    g_boxcomponent = &box;
    // The class is used through its pointer alone, so it is not registered under a name.
    mclass *vc = class_new("wintest_view", nullptr, nullptr, sizeof(fakeview), nullptr, 0);
    class_addmethod(vc, TYX_METHOD(fakeview_patchercomponent), "patchercomponent", A_CANT, 0);
    auto *view = static_cast<fakeview *>(object_alloc(vc));
    view->component = &content;

    // Without the flag Return starts a new line: only OK confirms. While
    // the editor is up no window closes, and it is marked modal for the
    // window manager, transient for the active window.
    t_atom_long refused = 0;
    std::vector<std::string> state;
    unsigned long transient = 0;
    when_up([&](juce::Component *m) {
        ModalEditorWindow *w = editor_of(m);
        auto handle = reinterpret_cast<uintptr_t>(w->getPeer()->getNativeHandle());
        state = watch->atoms(handle, "_NET_WM_STATE");
        transient = watch->window(handle, "WM_TRANSIENT_FOR");
        // The close is tried from inside the modal loop, the only time it is refused. The answer
        // is kept and checked after the dialog is gone, together with the count of "close" calls
        // that reached the owner.
        refused = tyx::shell::jwind_close(host->wind);
        juce::TextEditor &ed = w->getEditorComponent()->getEditor();
        // Return and "two" both go in at the caret, so it is moved behind "one" first; the result
        // is "one", a line break and "two".
        ed.moveCaretToEnd();
        ed.keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
        EXPECT_TRUE(w->isCurrentlyModal()) << "Return did not confirm";
        ed.insertTextAtCaret("two");
        w->getEditorComponent()->buttonClicked(&w->getEditorComponent()->getOKButton());
    });
    char *out = nullptr;
    // Here 0 means confirmed and -1 cancelled, unlike jdialog_showtext with its 1 and 0.
    EXPECT_EQ(jdialog_boxeditorwindow(&host->ob, &view->ob, "Send message", "one", 0, &out), 0);
    ASSERT_NE(out, nullptr);
    EXPECT_STREQ(out, "one\ntwo");
    // The answer is a block of its own that the caller has to free, not the held text of
    // jdialog_showtext.
    sysmem_freeptr(out);
    EXPECT_EQ(refused, -1);
    EXPECT_EQ(count("close"), 0);
    EXPECT_NE(std::find(state.begin(), state.end(), "_NET_WM_STATE_MODAL"), state.end());
    EXPECT_EQ(transient, reinterpret_cast<uintptr_t>(activehandle));

    // With it Return confirms at once; an empty text is an empty string.
    when_up([](juce::Component *m) {
        ModalEditorWindow *w = editor_of(m);
        w->getEditorComponent()->getEditor().setText("");
        w->getEditorComponent()->getEditor().keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    });
    out = nullptr;
    EXPECT_EQ(jdialog_boxeditorwindow(&host->ob, &view->ob, "l", "x", 1, &out), 0);
    ASSERT_NE(out, nullptr);
    EXPECT_STREQ(out, "");
    sysmem_freeptr(out);

    // Escape cancels, leaving the answer untouched.
    when_up([](juce::Component *m) {
        editor_of(m)->getEditorComponent()->getEditor().keyPressed(
            juce::KeyPress(juce::KeyPress::escapeKey));
    });
    // The address of a local serves as a mark that no dialog could hand out. It must still be
    // there after the cancel, so a caller may free the answer only when the call returned 0.
    char sentinel = 0;
    out = &sentinel;
    EXPECT_EQ(jdialog_boxeditorwindow(&host->ob, &view->ob, "l", "x", 1, &out), -1);
    EXPECT_EQ(out, &sentinel);

    // No component for the box, or no view: nothing is shown.
    g_boxcomponent = nullptr;
    // No call is queued with when_up for these two: they have to return by themselves, as nothing
    // would end a modal loop if one started.
    EXPECT_EQ(jdialog_boxeditorwindow(&host->ob, &view->ob, "l", "x", 0, &out), -1);
    EXPECT_EQ(jdialog_boxeditorwindow(&host->ob, nullptr, "l", "x", 0, &out), -1);
    object_free(view);
}

TEST_F(OnDisplay, TheProgressWindowShowsAndCallsItsCancel)
{
    // Static so that the callback, a lambda without captures, can reach it. It is set to 0 apart
    // from its definition because a static is initialised only once, even if the test is repeated
    // in one process.
    static int s_cancelled;
    s_cancelled = 0;
    {
        tyx::shell::ModelessProgressDialog d("Working", false);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.getBounds(), juce::Rectangle<int>(150, 150, 480, 120));
        tyx::shell::ModelessProgressComponent *c = d.getComponent();
        EXPECT_EQ(c->getCancelButton(), nullptr);
        int w = c->getWidth(), h = c->getHeight();
        // From top to bottom the message ends at h - 65, the bar runs from h - 60 to h - 40, and
        // the Cancel button of the second dialog starts at 30 from the bottom, so none of them
        // overlap.
        EXPECT_EQ(c->getMessage().getBounds(), juce::Rectangle<int>(50, 10, w - 100, h - 75));
        EXPECT_EQ(c->getProgressBar().getBounds(), juce::Rectangle<int>(25, h - 60, w - 50, 20));
        d.setProgress(1.5);
        // A JUCE progress bar is full at 1.0; the component stores a larger value without clamping
        // it.
        EXPECT_DOUBLE_EQ(c->getProgress(), 1.5) << "kept as given";
        d.setMessage("half way");
        EXPECT_EQ(c->getMessage().getText(), "half way");
        EXPECT_TRUE(c->getMessage().isReadOnly());
    }
    tyx::shell::ModelessProgressDialog d("Working");
    tyx::shell::ModelessProgressComponent *c = d.getComponent();
    ASSERT_NE(c->getCancelButton(), nullptr);
    EXPECT_EQ(c->getCancelButton()->getBounds(),
              juce::Rectangle<int>(c->getWidth() - 100, c->getHeight() - 30, 50, 18));
    c->buttonClicked(c->getCancelButton());
    EXPECT_EQ(s_cancelled, 0) << "without a callback nothing happens";
    d.setCancelCallback([] { ++s_cancelled; });
    c->buttonClicked(c->getCancelButton());
    EXPECT_EQ(s_cancelled, 1);
    EXPECT_TRUE(d.isVisible()) << "the task closes it, not the button";
}
