// Patcher windows' frames as the tests make them: views in "jwind" windows
// of a patcher whose toolbar is a definition of the test's interface file,
// with icon images along the search path, the toolbar's poll on a clock the
// test ticks, and a spy find master.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

#include "files/paths/path_internal.h"
#include "shell/menus/command_internal.h"
#include "shell/menus/toolbar_internal.h"
#include "support/scratchdir.h"
#include "tyx/path.h"
#include "view/frame/findcomponent.h"
#include "view/frame/patcherframe.h"
#include "view/frame/toolbar.h"
#include "view_fixture.h"

namespace viewtest {

// The poll's clock: started and stopped as asked, ticked by the test.
struct FakeClock : tyx::view::ToolbarPollClock {
    void start(int ms) override
    {
        interval = ms;
        running = true;
    }
    void stop() override { running = false; }
    bool isRunning() const override { return running; }
    int interval = 0;
    bool running = false;
    static FakeClock *&last()
    {
        static FakeClock *c = nullptr;
        return c;
    }
    static std::unique_ptr<tyx::view::ToolbarPollClock> make()
    {
        auto c = std::make_unique<FakeClock>();
        last() = c.get();
        return c;
    }
};

// A find master of the test's: logs every message, answers "showfind" as
// set.
struct spymaster {
    object ob;
    t_atom_long show;
};
inline std::vector<std::string> &spy_log()
{
    static std::vector<std::string> log;
    return log;
}
inline void spy_showfind(spymaster *m, t_atom_long *out)
{
    spy_log().push_back("showfind");
    if (out)
        *out = m->show;
}
inline void *spy_enableselectall(spymaster *)
{
    spy_log().push_back("find_enableselectall");
    return nullptr;
}
inline void spy_labelclick(spymaster *, double x, double y)
{
    spy_log().push_back("label " + std::to_string(static_cast<int>(x)) + " " +
                        std::to_string(static_cast<int>(y)));
}
inline object *spy_master(t_atom_long show)
{
    static tyxtest::PerStart<mclass *> once;
    mclass *c = once.get([] {
        mclass *k =
            class_new("frametest_master", nullptr, nullptr, sizeof(spymaster), nullptr, A_GIMME, 0);
        class_addmethod(k, TYX_METHOD(spy_showfind), "showfind", A_CANT, 0);
        class_addmethod(k, TYX_METHOD(spy_enableselectall), "find_enableselectall", A_CANT, 0);
        class_addmethod(k, TYX_METHOD(+[](spymaster *) { spy_log().push_back("findtextchanged"); }),
                        "findtextchanged", A_CANT, 0);
        class_addmethod(
            k, TYX_METHOD(+[](spymaster *) { spy_log().push_back("findreturnkeypressed"); }),
            "findreturnkeypressed", A_CANT, 0);
        class_addmethod(k, TYX_METHOD(+[](spymaster *) { spy_log().push_back("finddoneclicked"); }),
                        "finddoneclicked", A_CANT, 0);
        class_addmethod(
            k, TYX_METHOD(+[](spymaster *) { spy_log().push_back("findselectallclicked"); }),
            "findselectallclicked", A_CANT, 0);
        class_addmethod(k, TYX_METHOD(+[](spymaster *) { spy_log().push_back("findnextclicked"); }),
                        "findnextclicked", A_CANT, 0);
        class_addmethod(k, TYX_METHOD(+[](spymaster *) { spy_log().push_back("findprevclicked"); }),
                        "findprevclicked", A_CANT, 0);
        class_addmethod(k, TYX_METHOD(spy_labelclick), "findresults1clicked", A_CANT, 0);
        class_addmethod(k, TYX_METHOD(spy_labelclick), "findresults2clicked", A_CANT, 0);
        class_register(S("nobox"), k);
        return k;
    });
    auto *m = static_cast<spymaster *>(object_alloc(c));
    m->show = show;
    return &m->ob;
}

// What the view's "tinge" was sent, in place of the view's own.
struct tinge_call {
    t_atom_long n;
    std::vector<object *> objects;
    t_atom_long scroll, animate, hold;
};
inline std::vector<tinge_call> &tinges()
{
    static std::vector<tinge_call> calls;
    return calls;
}
inline void *spy_tinge(object *, t_atom_long n, atom *argv, t_atom_long scroll, t_atom_long animate,
                       t_atom_long hold)
{
    tinge_call c{n, {}, scroll, animate, hold};
    for (t_atom_long i = 0; i < n; ++i)
        c.objects.push_back(static_cast<object *>(atom_getobj(argv + i)));
    tinges().push_back(c);
    return nullptr;
}

class Frames : public Views {
protected:
    void SetUp() override
    {
        Views::SetUp();
        spy_log().clear();
        tinges().clear();
        before_ = tyx::view::set_toolbar_clock(FakeClock::make);
        FakeClock::last() = nullptr;
    }
    void TearDown() override
    {
        Views::TearDown();
        tyx::view::set_toolbar_clock(before_);
    }
    // Reads an interface file of the text, with the folder on the search path.
    t_atom_long load(const std::string &json)
    {
        dir.write("frametest.json", json);
        int16_t path = tyx::files::path_registerposix(dir.path());
        path_addsearchpath(path, 0);
        return jmenu_interface_fromfile("frametest.json", path);
    }
    // A small PNG of one colour in the test's folder.
    void icon(const std::string &name, juce::Colour c)
    {
        juce::Image im(juce::Image::ARGB, 16, 16, true);
        juce::Graphics(im).fillAll(c);
        juce::File f(juce::String(dir / name));
        f.deleteFile();
        juce::FileOutputStream out(f);
        juce::PNGImageFormat().writeImageToStream(im, out);
    }
    // The test's toolbar "ftb": a separator, "one", a spacer, "two" (flag 64,
    // a toggled icon and caption) and two items with nothing to show.
    void toolbar_definition()
    {
        icon("one.png", juce::Colours::red);
        icon("two.png", juce::Colours::blue);
        icon("twodown.png", juce::Colours::green);
        ASSERT_EQ(load(R"({"interface": {
            "commands": [
              {"message": "ftone", "label": "One", "target": "window", "icon": "one.png", "caption": "First"},
              {"message": "fttwo", "label": "Two", "target": "window", "icon": "two.png",
               "downicon": "twodown.png", "downcaption": "Second on", "flags": 64},
              {"message": "ftbare", "label": "Bare", "target": "window"}],
            "toolbars": [{"id": "ftb", "commands": ["-", "ftone", " ", "fttwo", "ftbare", "ftnothing"]},
                         {"id": "ftempty", "commands": ["ftbare", "ftnothing"]}]}})"),
                  0);
    }
    static tyx::view::PatcherFrameComponent *frame(object *v)
    {
        return tyx::view::patcherframe_get(record(v));
    }
    // The "tinge" of the views replaced by the spy.
    static void spy_on_tinge()
    {
        class_addmethod(class_findbyname(S("nobox"), S("patcherview")), TYX_METHOD(spy_tinge),
                        "tinge", A_CANT, 0);
    }
    ScratchDir dir;
    tyx::view::toolbar_clock_maker before_ = nullptr;
};

} // namespace viewtest
