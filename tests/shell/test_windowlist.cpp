// The services over all windows on a private X server: closing them all
// (stopped by a Cancel), the save question as a sheet on its window, the
// stacking order and the words that walk it, activation, the "All Windows
// Active" lock, and the loader finding the window of a file.
#include "windows_fixture.h"

#include "files/loading/loader_internal.h"
#include "support/alerts.h"
#include "support/scratchdir.h"
#include "tyx/path.h"

using namespace wintest;

namespace {

owner *titled(owner *o, const char *title)
{
    object_attr_setsym(o, S("title"), S(title));
    return o;
}

std::vector<std::string> closed(const std::vector<std::string> &log)
{
    std::vector<std::string> out;
    for (const auto &e : log)
        if (e.rfind("closed ", 0) == 0)
            out.push_back(e.substr(7));
    return out;
}

std::string title_of(t_jwind *w)
{
    return w ? object_attr_getsym(w, S("title"))->s_name : "(none)";
}

} // namespace

TEST_F(OnDisplay, CloseallClosesThoseWithACloseButtonFirstAndStopsAtACancel)
{
    owner *a = titled(make(0, 0, 200, 100), "a");
    owner *b = titled(make(0, 0, 200, 100), "b");
    owner *c = titled(make(0, 0, 200, 100), "c");
    owner *d = titled(make(0, 0, 200, 100), "d");
    object_attr_setchar(b->wind, S("hasclose"), 0);
    b->dirty = 1;
    a->dirty = 1;
    tyxtest::AlertRecorder alerts;
    alerts.answer = ADVISE_CANCEL;
    EXPECT_EQ(tyx::shell::jwind_closeall(), -1);
    EXPECT_EQ(closed(log), (std::vector<std::string>{"d", "c"})) << "last entry first; a refused";
    ASSERT_EQ(alerts.shown.size(), 1u);
    EXPECT_EQ(alerts.shown[0].kind, ALERT_SHEET) << "the question is a sheet on its window";
    EXPECT_EQ(alerts.shown[0].window, window_of(a)->getPeer()->getNativeHandle());
    EXPECT_EQ(alerts.shown[0].message, "Save changes to \"a\" before closing?");

    alerts.answer = ADVISE_SECOND;
    log.clear();
    EXPECT_EQ(tyx::shell::jwind_closeall(), 0);
    EXPECT_EQ(closed(log), (std::vector<std::string>{"a", "b"}))
        << "the one without a close button last";
    EXPECT_EQ(jwind_getcount(), 0);
    (void)c;
    (void)d;
}

TEST_F(OnDisplay, TheStackingWordsWalkTheWindowsInTurn)
{
    owner *a = titled(make(0, 0, 200, 100), "a");
    owner *b = titled(make(0, 0, 200, 100), "b");
    owner *c = titled(make(0, 0, 200, 100), "c");
    for (owner *o : {a, b, c})
        object_method(o->wind, S("vis"));
    EXPECT_EQ(title_of(jwind_gettopwindow()), "c");
    EXPECT_EQ(title_of(jwind_getbottomwindow()), "a");
    EXPECT_EQ(title_of(jwind_getnext(c->wind)), "b");
    EXPECT_EQ(title_of(jwind_getprev(a->wind)), "b");
    EXPECT_EQ(jwind_getnext(a->wind), nullptr);
    EXPECT_EQ(object_attr_getobj(c->wind, S("next")), b->wind);

    // "nextwindow" sends the window back and brings the next one forward,
    // so that repeated it visits each in turn.
    std::vector<std::string> fronts;
    for (int i = 0; i < 3; i++) {
        typedmess(jwind_gettopwindow(), S("nextwindow"), 0, nullptr);
        fronts.push_back(title_of(jwind_gettopwindow()));
    }
    EXPECT_EQ(fronts, (std::vector<std::string>{"b", "a", "c"}));
    // On the bottom-most window it brings the top-most forward.
    typedmess(jwind_getbottomwindow(), S("nextwindow"), 0, nullptr);
    EXPECT_EQ(title_of(jwind_gettopwindow()), "c");
    // "previouswindow" on the top one brings the bottom one up.
    typedmess(jwind_gettopwindow(), S("previouswindow"), 0, nullptr);
    EXPECT_EQ(title_of(jwind_gettopwindow()), "a");
    typedmess(a->wind, S("sendwindowtoback"), 0, nullptr);
    EXPECT_EQ(title_of(jwind_getbottomwindow()), "a");
    object_method(c->wind, S("sendbehind"), b->wind);
    EXPECT_EQ(title_of(jwind_getnext(b->wind)), "c");

    // The native handle finds its window object.
    void *handle = window_of(b)->getPeer()->getNativeHandle();
    EXPECT_EQ(jwind_fromsyswind(handle), b->wind);
    EXPECT_EQ(object_method(b->wind, S("getsyswind")), handle);
    mclass *cls = class_getifloaded(S("nobox"), S("jwind"));
    auto withhandle =
        reinterpret_cast<t_jwind *(*)(void *, void *)>(class_method(cls, S("withnativehandle")));
    EXPECT_EQ(withhandle(nullptr, handle), b->wind);
}

TEST_F(OnDisplay, WithOneWindowNextwindowChangesNothing)
{
    owner *a = titled(make(0, 0, 200, 100), "a");
    object_method(a->wind, S("vis"));
    juce::Rectangle<int> before = window_of(a)->getBounds();
    typedmess(a->wind, S("nextwindow"), 0, nullptr);
    EXPECT_EQ(jwind_gettopwindow(), a->wind);
    EXPECT_EQ(window_of(a)->getBounds(), before);
    EXPECT_TRUE(window_of(a)->isVisible());
}

TEST_F(OnDisplay, TheActiveWindowIsTheOptionsObjectsAndItsOwnerIsTold)
{
    owner *a = titled(make(0, 0, 200, 100), "a");
    owner *b = titled(make(0, 0, 200, 100), "b");
    // A window is active while its content has the focus.
    juce::Component ca, cb;
    ca.setWantsKeyboardFocus(true);
    cb.setWantsKeyboardFocus(true);
    a->component = &ca;
    b->component = &cb;
    object *options = S("tyx")->s_thing;
    object_method(a->wind, S("vis"));
    ASSERT_TRUE(wait_until([&] { return a->wind->active == 1; }));
    EXPECT_EQ(object_attr_getobj(options, S("activewindow")), a->wind);
    EXPECT_EQ(jwind_getactive(), a->wind);
    EXPECT_EQ(count("activate -1"), 1);
    object_method(b->wind, S("vis"));
    ASSERT_TRUE(wait_until([&] { return b->wind->active == 1 && a->wind->active == 0; }));
    EXPECT_EQ(object_attr_getobj(options, S("activewindow")), b->wind);
    EXPECT_EQ(count("activate 0"), 1);
    EXPECT_EQ(title_of(jwind_gettopwindow()), "b");
    // Hidden, the active window is no longer the options object's.
    object_method(b->wind, S("invis"));
    EXPECT_NE(object_attr_getobj(options, S("activewindow")), b->wind);
    free_owners();
}

TEST_F(OnDisplay, AllWindowsActiveStopsClicksBringingWindowsForward)
{
    owner *a = make(0, 0, 200, 100);
    object_method(a->wind, S("vis"));
    EXPECT_TRUE(window_of(a)->isBroughtToFrontOnMouseClick());
    log.clear();
    atom av[2];
    atom_setsym(av, S("allwindowsactive"));
    atom_setlong(av + 1, 1);
    typedmess(S("tyx")->s_thing, S("setoption"), 2, av);
    EXPECT_FALSE(window_of(a)->isBroughtToFrontOnMouseClick());
    EXPECT_EQ(count("invalidatetoolbar"), 1);
    object_method(a->wind, S("invis"));
    object_method(a->wind, S("vis"));
    EXPECT_FALSE(window_of(a)->isBroughtToFrontOnMouseClick()) << "shown again under the lock";
    atom_setlong(av + 1, 0);
    typedmess(S("tyx")->s_thing, S("setoption"), 2, av);
    EXPECT_TRUE(window_of(a)->isBroughtToFrontOnMouseClick());

    jwind_setlockactivewindow(1);
    EXPECT_EQ(jwind_getlockactivewindow(), 1);
    jwind_setlockactivewindow(0);
    EXPECT_EQ(jwind_canclose(a->wind), 1);
    object_attr_setchar(a->wind, S("hasclose"), 0);
    EXPECT_EQ(jwind_canclose(a->wind), 0);
}

TEST_F(OnDisplay, TheLoaderFindsThePatcherOfTheWindowShowingAFile)
{
    ScratchDir dir;
    std::string file = dir.write("shown.tyxpat", "{}");
    int16_t folder = 0;
    char leaf[TYX_FILENAME_CHARS];
    ASSERT_EQ(path_frompathname(file.c_str(), &folder, leaf), 0);
    EXPECT_EQ(loader_findtoplevelwindow("shown.tyxpat", folder), nullptr);
    owner *a = make(0, 0, 200, 100);
    owner *b = make(0, 0, 200, 100);
    char full[TYX_PATH_CHARS];
    ASSERT_EQ(path_topathname(folder, "shown.tyxpat", full), 0);
    b->filepath = S(full); // as a patcher's file path is written
    b->patcher = &a->ob;   // any object stands for the patcher
    EXPECT_EQ(loader_findtoplevelwindow("shown.tyxpat", folder), &a->ob);
    EXPECT_EQ(loader_findtoplevelwindow("other.tyxpat", folder), nullptr);

    // "iterate" visits the window objects from the last entry down and
    // stops at the first nonzero answer.
    mclass *cls = class_getifloaded(S("nobox"), S("jwind"));
    using visit_fn = t_atom_long (*)(object *, void *, t_jwind *);
    auto iterate = reinterpret_cast<t_atom_long (*)(void *, visit_fn, void *)>(
        class_method(cls, S("iterate")));
    std::vector<object *> seen;
    EXPECT_EQ(iterate(
                  nullptr,
                  [](object *o, void *data, t_jwind *) -> t_atom_long {
                      static_cast<std::vector<object *> *>(data)->push_back(o);
                      return 0;
                  },
                  &seen),
              0);
    EXPECT_EQ(seen, (std::vector<object *>{&b->ob, &a->ob}));
    EXPECT_EQ(iterate(
                  nullptr, [](object *, void *, t_jwind *) -> t_atom_long { return 7; }, nullptr),
              7);
}

// Done when: closing a dirty window by its close button asks the save
// question; Cancel keeps it, Don't Save closes it.
TEST_F(OnDisplay, TheCloseButtonAsksTheSaveQuestion)
{
    owner *a = titled(make(0, 0, 200, 100), "edited");
    object_method(a->wind, S("vis"));
    a->dirty = 1;
    tyxtest::AlertRecorder alerts;
    alerts.answer = ADVISE_CANCEL;
    window_of(a)->closeButtonPressed();
    ASSERT_EQ(alerts.shown.size(), 1u);
    EXPECT_EQ(alerts.shown[0].message, "Save changes to \"edited\" before closing?");
    EXPECT_TRUE(window_of(a)->isVisible());
    alerts.answer = ADVISE_SECOND;
    window_of(a)->closeButtonPressed();
    EXPECT_EQ(closed(log), std::vector<std::string>{"edited"});
    EXPECT_EQ(jwind_getcount(), 0);
}
