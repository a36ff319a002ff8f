// A patcher of two boxes joined by one cord, in a system started with the
// table windows (so with the watchpoints' hooks): the cord's outlet is
// driven directly, as the source box would send; the destination is a
// "print" box that takes any message. Preference files go to a folder of
// the test's own.
#pragma once

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <string>
#include <vector>

#include "patcher/cords/display_internal.h"
#include "patcher/cords/patchcord_internal.h"
#include "patcher/cords/patcher_cords.h"
#include "dataview/jdataview_internal.h"
#include "patcher/jpatcher_internal.h"
#include "sched/qelem_internal.h"
#include "support/console.h"
#include "support/prefsfolder.h"
#include "support/start.h"
#include "tablewindows/wiretap_internal.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/dictionary.h"
#include "tyx/inout.h"
#include "tyx/jbox.h"
#include "tyx/jpatcher.h"
#include "tyx/jpatchline.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/schedule.h"
#include "tyx/symbols.h"
#include "tyx/typedcalls.h"

namespace wptest {

using namespace tyx::tablewindows;

inline symbol *S(const char *s) { return gensym(s); }

inline atom L(t_atom_long v)
{
    atom a;
    atom_setlong(&a, v);
    return a;
}
inline atom F(double v)
{
    atom a;
    atom_setfloat(&a, v);
    return a;
}
inline atom Y(const char *s)
{
    atom a;
    atom_setsym(&a, gensym(s));
    return a;
}

// The atoms as the kernel writes them.
inline std::string text_of(t_atom_long n, const atom *a)
{
    if (n <= 0)
        return "";
    t_atom_long size = 0;
    char *t = nullptr;
    if (atom_gettext(n, a, &size, &t, 0) != 0 || !t)
        return "?";
    std::string s(t);
    sysmem_freeptr(t);
    return s;
}

inline std::string last_of(t_wiretap *w)
{
    t_atom_long n = 0;
    atom *a = nullptr;
    if (wiretap_getlast(w, &n, &a) != 0)
        return "?";
    std::string s = text_of(n, a);
    if (a)
        sysmem_freeptr(a);
    return s;
}

// Runs what waits on the main thread's queues.
inline void run_queues()
{
    // The system queue waits its flush interval of timer time, which stands
    // still here.
    const double was = sysqelem_getflushinterval();
    sysqelem_setflushinterval(-1);
    for (int i = 0; i < 3; i++) {
        sysqelem_dequeue();
        sched_dequeue();
    }
    sysqelem_setflushinterval(was);
}

// The toolkit the text editor windows need, gone with the last test.
struct toolkit_environment : testing::Environment {
    void TearDown() override
    {
        if (tyx_test_up())
            tyx_test_shutdown();
        juce::DeletedAtShutdown::deleteAll();
        juce::MessageManager::deleteInstance();
    }
};
inline testing::Environment *const g_toolkit_environment =
    testing::AddGlobalTestEnvironment(new toolkit_environment);

class Watchpoints : public testing::Test {
protected:
    void SetUp() override
    {
        tyx_test_start();
        juce::MessageManager::getInstance();
        p = new_patcher();
        ASSERT_NE(p, nullptr);
        l = connect(p, "t b", "print wt");
        ASSERT_NE(l, nullptr);
        console_takerows();
    }
    void TearDown() override
    {
        if (p)
            object_free(p);
        p = nullptr;
        console_takerows();
    }
    static object *new_patcher()
    {
        return static_cast<object *>(object_new_typed(S("nobox"), S("jpatcher"), 0, nullptr));
    }
    // A box of the text in the patcher, at a height of its own.
    static t_jbox *box(object *in, const char *text)
    {
        static int y = 0;
        y = (y + 40) % 400;
        char buf[256];
        std::snprintf(buf, sizeof buf, "@tyxclass newobj @text \"%s\" @patching_rect 20 %d 80 20",
                      text, y);
        return reinterpret_cast<t_jbox *>(newobject_sprintf(in, "%s", buf));
    }
    // A cord from a new box's outlet 0 to another new box's inlet 0.
    static t_jpatchline *connect(object *in, const char *from, const char *to)
    {
        t_jbox *a = box(in, from), *b = box(in, to);
        if (!a || !b)
            return nullptr;
        jpatcher_connectobj(reinterpret_cast<t_jpatcher *>(in), a, 0, b, 0, 0, 0, 0);
        object *found = nullptr;
        for (object *c = jpatcher_get_firstline(in); c; c = jpatchline_get_nextline(c))
            if (reinterpret_cast<t_jpatchline *>(c)->box1 == a)
                found = c;
        return reinterpret_cast<t_jpatchline *>(found);
    }
    static t_wiretap *tap(t_jpatchline *c)
    {
        return reinterpret_cast<t_wiretap *>(c ? jpatchline_wiretap(c) : nullptr);
    }
    static t_wiretap *add(t_jpatchline *c, t_atom_long flags = 1)
    {
        jpatchline_addwiretap(c, 0, flags);
        return tap(c);
    }
    outlet *out() const { return l->outlet_; }

    tyxtest::PrefsFolder prefs;
    object *p = nullptr;
    t_jpatchline *l = nullptr;
};

} // namespace wptest
