// Patcher views as the tests make them: a patcher made from its attributes,
// a view of it made by class name (with the window object, or with a
// holder class of the test's that logs what the view asks of its window),
// and a test piece that paints one colour at its canvas rectangle.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

#include "boxes/debugvalues_internal.h"
#include "kernel/objects/classes_internal.h"
#include "patcher/jpatcher_internal.h"
#include "sched/qelem_internal.h"
#include "support/console.h"
#include "support/perstart.h"
#include "support/start.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/defer.h"
#include "tyx/dictionary.h"
#include "tyx/dispatch.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"
#include "view/canvas/patchercomponent.h"
#include "view/patcherview/patcherview_internal.h"

#include <gtest/gtest.h>

namespace viewtest {

inline symbol *S(const char *s) { return gensym(s); }

// The holder: a window class of the test's own. It answers "getrect" and
// "setrect" with its rectangle, "paintsbackground" as set, "focusonvis"
// 0, and logs the rest.
struct holder {
    object ob;
    object *view;
    t_rect rect;
    t_atom_long paintsbackground;
    std::vector<std::string> *log;
};

inline std::vector<std::string> &holder_log()
{
    static std::vector<std::string> log;
    return log;
}

inline t_atom_long &holder_paints()
{
    static t_atom_long v = 0;
    return v;
}

inline void *holder_new(symbol *, t_atom_long argc, atom *argv)
{
    mclass *c = class_getifloaded(S("nobox"), S("viewtest_holder"));
    auto *h = static_cast<holder *>(object_alloc(c));
    h->view = argc > 0 ? static_cast<object *>(atom_getobj(argv)) : nullptr;
    h->rect = {0, 0, 0, 0};
    h->paintsbackground = holder_paints();
    holder_log().push_back("new " + std::to_string(argc));
    return h;
}
inline void *holder_getrect(holder *h, t_rect *r)
{
    *r = h->rect;
    return reinterpret_cast<void *>(1);
}
inline void *holder_setrect(holder *h, t_rect *r)
{
    h->rect = *r;
    return reinterpret_cast<void *>(1);
}
inline void *holder_paintsbackground(holder *h)
{
    return reinterpret_cast<void *>(static_cast<intptr_t>(h->paintsbackground));
}
inline void holder_vis(holder *) { holder_log().push_back("vis"); }
inline void holder_invis(holder *) { holder_log().push_back("invis"); }
inline void holder_retain(holder *) { holder_log().push_back("retain"); }

inline void holder_class()
{
    static tyxtest::PerStart<mclass *> once;
    once.get([] {
        mclass *c = class_new("viewtest_holder", TYX_METHOD(holder_new), nullptr, sizeof(holder),
                              nullptr, A_GIMME, 0);
        class_addmethod(c, TYX_METHOD(holder_getrect), "getrect", A_CANT, 0);
        class_addmethod(c, TYX_METHOD(holder_setrect), "setrect", A_CANT, 0);
        class_addmethod(c, TYX_METHOD(holder_paintsbackground), "paintsbackground", A_CANT, 0);
        class_addmethod(c, TYX_METHOD(holder_vis), "vis", A_CANT, 0);
        class_addmethod(c, TYX_METHOD(holder_invis), "invis", A_CANT, 0);
        class_addmethod(c, TYX_METHOD(holder_retain), "retain", A_CANT, 0);
        class_register(S("nobox"), c);
        return c;
    });
}

// A piece of one colour at its canvas rectangle; it counts the times its
// bounds were derived.
class Piece : public tyx::view::ZoomableComponent {
public:
    Piece(tyx::view::ZoomController *z, tyx::view::CanvasRect r, juce::Colour c)
        : ZoomableComponent(z), rect_(r), colour_(c)
    {}
    tyx::view::CanvasRect getBoundsCanvasRelative() override
    {
        ++derived;
        return rect_;
    }
    void paint(juce::Graphics &g, const juce::AffineTransform &) override { g.fillAll(colour_); }
    int derived = 0;

private:
    tyx::view::CanvasRect rect_;
    juce::Colour colour_;
};

// The views' toolkit goes at the end of the program, after the system that
// used it has shut down.
struct toolkit_at_end : ::testing::Environment {
    void TearDown() override
    {
        if (tyx_test_up())
            tyx_test_shutdown();
        juce::DeletedAtShutdown::deleteAll();
        juce::MessageManager::deleteInstance();
    }
};
inline ::testing::Environment *const g_toolkit_at_end =
    ::testing::AddGlobalTestEnvironment(new toolkit_at_end);

class Views : public ::testing::Test {
protected:
    void SetUp() override
    {
        tyx_test_start();
        juce::MessageManager::getInstance();
        patcherview_initclass();
        holder_class();
        holder_log().clear();
        holder_paints() = 0;
    }
    void TearDown() override
    {
        // What a test left alive goes with its patchers.
        for (symbol *id : ids)
            if (t_jpatcher *p = jpatcher_frompatcherid(id))
                object_free(p);
        sched_flush();
    }
    // A top-level patcher from attribute words ("@rect 0 0 300 200 ...").
    t_jpatcher *patcher(const char *attributes = "")
    {
        dictionary *d = dictionary_sprintf("%s", attributes);
        atom a;
        atom_setobj(&a, d);
        auto *p = static_cast<t_jpatcher *>(object_new_typed(S("nobox"), S("jpatcher"), 1, &a));
        object_free(d);
        if (p)
            ids.push_back(p->patcherid);
        return p;
    }
    // A box of the patcher from its box words.
    static object *box(t_jpatcher *p, const char *words)
    {
        return static_cast<object *>(newobject_sprintf(p, "%s", words));
    }
    // A view of the patcher in the window class (the window object without
    // one).
    static object *view(t_jpatcher *p, const char *windowclass = nullptr)
    {
        atom a[2];
        atom_setobj(a, p);
        if (windowclass)
            atom_setsym(a + 1, S(windowclass));
        return static_cast<object *>(
            object_new_typed(S("nobox"), S("patcherview"), windowclass ? 2 : 1, a));
    }
    static t_patcherview *record(object *v) { return reinterpret_cast<t_patcherview *>(v); }
    static tyx::view::PatcherComponent *component(object *v) { return record(v)->component; }
    static bool alive(symbol *id) { return jpatcher_frompatcherid(id) != nullptr; }
    static t_atom_long instances()
    {
        return tyx::boxes::debugvalue_getlong(S("patcherview_instances"), -1);
    }
    // The queued calls of the main thread run.
    static void sched_flush()
    {
        for (int i = 0; i < 4; ++i)
            sched_dequeue();
    }
    std::vector<symbol *> ids;
};

} // namespace viewtest
