// Window objects as the tests drive them: a fake owner that answers the
// owner protocol as scripted and logs what the window asks of it, and a
// fixture with a private X server, the toolkit on it and a table of
// displays.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "graphics/input/displays_internal.h"
#include "kernel/objects/classes_internal.h"
#include "shell/windows/jwind_internal.h"
#include "shell/windows/toplevel_internal.h"
#include "support/console.h"
#include "support/perstart.h"
#include "support/start.h"
#include "support/displaywait.h"
#include "support/xserver.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/binbuf.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/registry.h"
#include "tyx/symbols.h"
#include "xwatch.h"

#include <gtest/gtest.h>

using tyxtest::wait_until;

namespace wintest {

inline symbol *S(const char *s) { return gensym(s); }

// The owner: its attributes are the window's owner attributes, its answers
// are set by the test, and everything the window sends it is logged.
struct owner {
    object ob;
    void *obex;
    double windowrect[4];
    symbol *title, *filepath, *savefilepath, *filename, *name;
    char dirty, visible, listwindow, hscroll, vscroll;
    double bgcolor[4];
    double rect[4];
    object *patcher;
    t_jwind *wind;
    juce::Component *component;
    t_atom_long refcountoverride, forbidclose, savetoresult;
    int16_t okanswer;
    std::vector<std::string> *log;
};

inline void log(owner *x, const std::string &s)
{
    if (x->log)
        x->log->push_back(s);
}

inline void owner_getcomponent(owner *x, juce::Component **out)
{
    if (out)
        *out = x->component;
}
inline t_atom_long owner_refcountoverride(owner *x) { return x->refcountoverride; }
inline t_atom_long owner_forbidclose(owner *x) { return x->forbidclose; }
inline void owner_okclose(owner *x, char *prompt, int16_t *answer)
{
    log(x, std::string("okclose ") + prompt);
    *answer = x->okanswer;
}
inline void owner_hidewindow(owner *x) { log(x, "hidewindow"); }
// The owner's "dirty" when it last closed.
inline char &closed_dirty()
{
    static char d = 0;
    return d;
}

inline void owner_close(owner *x)
{
    log(x, "close");
    log(x, std::string("closed ") + (x->title ? x->title->s_name : ""));
    closed_dirty() = x->dirty;
    object_free(x);
}
inline t_atom_long owner_saveto(owner *x, char *name, t_atom_long path, t_atom_long flag)
{
    log(x, "saveto " + std::string(name) + " " + std::to_string(path) + " " + std::to_string(flag));
    return x->savetoresult;
}
inline void owner_getdeftype(owner *, t_fourcc *type) { *type = 0x4A534F4E; }
inline void owner_gettypelist(owner *, t_atom_long *count, t_fourcc **types)
{
    *count = 1;
    *types = static_cast<t_fourcc *>(sysmem_newptr(sizeof(t_fourcc)));
    (*types)[0] = 0x4A534F4E;
}
inline void owner_getdefext(owner *, char *ext) { std::strcpy(ext, ".tyxpat"); }
inline void owner_activate(owner *x, t_atom_long a) { log(x, "activate " + std::to_string(a)); }
inline void owner_recreate_invis(owner *x) { log(x, "recreate_invis"); }
inline void owner_recreate_vis(owner *x) { log(x, "recreate_vis"); }
inline void owner_invalidatetoolbar(owner *x) { log(x, "invalidatetoolbar"); }
// The owners alive, so that a test's end frees those still open.
inline std::vector<owner *> &live_owners()
{
    static std::vector<owner *> v;
    return v;
}

inline void owner_free(owner *x)
{
    auto &v = live_owners();
    v.erase(std::remove(v.begin(), v.end(), x), v.end());
    if (x->wind)
        object_free(x->wind);
    x->wind = nullptr;
}

// The owner's "rect" is where a view would put its window.
inline t_max_err owner_rect_set(owner *x, void *, t_atom_long argc, atom *argv)
{
    for (int i = 0; i < 4 && i < argc; i++)
        x->rect[i] = atom_getfloat(argv + i);
    log(x, "rect");
    return TYX_ERR_NONE;
}

// Two classes: one with the optional "okclose" and "hidewindow", one
// without.
inline mclass *owner_class(bool optional)
{
    const char *name = optional ? "wintest_owner_ok" : "wintest_owner";
    if (mclass *c = class_getifloaded(S("nobox"), S(name)))
        return c;
    mclass *c = class_new(name, nullptr, TYX_METHOD(owner_free), sizeof(owner), nullptr, 0);
    class_obexoffset_set(c, static_cast<t_atom_long>(offsetof(owner, obex)));
    struct {
        const char *n;
        method f;
    } const m[] = {
        {"getcomponent", TYX_METHOD(owner_getcomponent)},
        {"refcountoverride", TYX_METHOD(owner_refcountoverride)},
        {"forbidclose", TYX_METHOD(owner_forbidclose)},
        {"close", TYX_METHOD(owner_close)},
        {"saveto", TYX_METHOD(owner_saveto)},
        {"getdeftype", TYX_METHOD(owner_getdeftype)},
        {"gettypelist", TYX_METHOD(owner_gettypelist)},
        {"getdefext", TYX_METHOD(owner_getdefext)},
        {"activate", TYX_METHOD(owner_activate)},
        {"recreate_invis", TYX_METHOD(owner_recreate_invis)},
        {"recreate_vis", TYX_METHOD(owner_recreate_vis)},
        {"invalidatetoolbar", TYX_METHOD(owner_invalidatetoolbar)},
    };
    for (const auto &e : m)
        class_addmethod(c, e.f, e.n, A_CANT, 0);
    if (optional) {
        class_addmethod(c, TYX_METHOD(owner_okclose), "okclose", A_CANT, 0);
        class_addmethod(c, TYX_METHOD(owner_hidewindow), "hidewindow", A_CANT, 0);
    }
    auto off = [](size_t o) { return static_cast<t_atom_long>(o); };
    symbol *f64 = S("float64"), *sy = S("symbol"), *ch = S("char");
    class_addattr(c, attr_offset_array_new("windowrect", f64, 4, 0, nullptr, nullptr, 0,
                                           off(offsetof(owner, windowrect))));
    class_addattr(c, attr_offset_array_new("rect", f64, 4, 0, nullptr, TYX_METHOD(owner_rect_set),
                                           0, off(offsetof(owner, rect))));
    class_addattr(c, attr_offset_array_new("bgcolor", f64, 4, 0, nullptr, nullptr, 0,
                                           off(offsetof(owner, bgcolor))));
    for (auto [n, o] : {std::pair{"title", offsetof(owner, title)},
                        {"filepath", offsetof(owner, filepath)},
                        {"savefilepath", offsetof(owner, savefilepath)},
                        {"filename", offsetof(owner, filename)},
                        {"name", offsetof(owner, name)}})
        class_addattr(c, attr_offset_new(n, sy, 0, nullptr, nullptr, off(o)));
    for (auto [n, o] : {std::pair{"dirty", offsetof(owner, dirty)},
                        {"visible", offsetof(owner, visible)},
                        {"listwindow", offsetof(owner, listwindow)},
                        {"hashorizscroll", offsetof(owner, hscroll)},
                        {"hasvertscroll", offsetof(owner, vscroll)}})
        class_addattr(c, attr_offset_new(n, ch, 0, nullptr, nullptr, off(o)));
    class_addattr(c, attr_offset_new("patcher", S("object"), 0, nullptr, nullptr,
                                     off(offsetof(owner, patcher))));
    class_register(S("nobox"), c);
    return c;
}

// Frees the owners still open (and their window objects).
inline void free_owners()
{
    while (!live_owners().empty())
        object_free(live_owners().back());
}

// A new owner and its window object; freed by its "close" or by the test.
inline owner *make_owner(std::vector<std::string> *log, double x, double y, double w, double h,
                         bool optional = false)
{
    auto *o = static_cast<owner *>(object_alloc(owner_class(optional)));
    o->windowrect[0] = x;
    o->windowrect[1] = y;
    o->windowrect[2] = w;
    o->windowrect[3] = h;
    for (symbol **s : {&o->title, &o->filepath, &o->savefilepath, &o->filename, &o->name})
        *s = S("");
    for (int i = 0; i < 4; i++)
        o->bgcolor[i] = 1;
    o->log = log;
    live_owners().push_back(o);
    object_register(S("nobox"), symbol_unique(), o);
    o->wind = static_cast<t_jwind *>(object_new(S("nobox"), S("jwind"), o));
    return o;
}

inline tyx::shell::TyxTopLevelWindow *window_of(owner *o)
{
    return o && o->wind ? o->wind->window : nullptr;
}

inline t_atom_long send(t_jwind *w, const char *sel)
{
    return static_cast<t_atom_long>(reinterpret_cast<intptr_t>(object_method(w, S(sel))));
}

// The legacy "window" message, as a thispatcher box's view hands it on.
inline void window_words(t_jwind *w, std::vector<atom> words)
{
    object_method(w, S("window"), S("window"), static_cast<intptr_t>(words.size()), words.data());
}

inline atom A(const char *s)
{
    atom a;
    atom_setsym(&a, S(s));
    return a;
}
inline atom L(t_atom_long v)
{
    atom a;
    atom_setlong(&a, v);
    return a;
}

// The displays' table the windows place themselves on (the toolkit's own
// are the server's whole screen).
inline std::vector<tyx::graphics::display_area> &display_table()
{
    static std::vector<tyx::graphics::display_area> t;
    return t;
}
inline void table_displays(std::vector<tyx::graphics::display_area> &out, bool)
{
    out = display_table();
}

// A private X server with the toolkit on it; the system started afresh.
class OnDisplay : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (x.display.empty())
            GTEST_SKIP() << "no X server to run against";
        atoms = std::make_unique<tyxtest::wmatoms>(x.display);
        ASSERT_TRUE(atoms->ok());
        setenv("DISPLAY", x.display.c_str(), 1);
        juce::DeletedAtShutdown::deleteAll();
        toolkit = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        watch = std::make_unique<xwatch::Watch>(x.display);
        ASSERT_TRUE(watch->ok());
        watch->intern({"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_MODAL", "_NET_WM_STATE_MAXIMIZED_HORZ",
                       "_NET_WM_STATE_MAXIMIZED_VERT"});
        tyx_test_start();
        tyxtest::rows();
        display_table() = {{{0, 0, 1280, 1024}, {0, 30, 1280, 994}}};
        tyx::graphics::displays_setsource(table_displays);
    }
    void TearDown() override
    {
        if (x.display.empty())
            return;
        free_owners();
        tyx::graphics::displays_setsource(nullptr);
        pump(50);
        // What the system keeps on the toolkit (the font chooser) goes
        // before the toolkit does.
        tyx_test_shutdown();
        watch.reset();
        toolkit.reset();
        unsetenv("DISPLAY");
    }
    owner *make(double x0, double y0, double w, double h, bool optional = false)
    {
        return make_owner(&log, x0, y0, w, h, optional);
    }

    // Runs the message loop for so many milliseconds.
    static void pump(int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil(ms); }
    int count(const std::string &entry) const
    {
        return static_cast<int>(std::count(log.begin(), log.end(), entry));
    }

    tyxtest::xserver x;
    std::unique_ptr<tyxtest::wmatoms> atoms;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> toolkit;
    std::unique_ptr<xwatch::Watch> watch;
    std::vector<std::string> log;
};

} // namespace wintest
