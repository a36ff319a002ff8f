// Boxes for the overlay tests: "viewtest_sig" is a box with one inlet and
// a signal outlet whose probe answers the atoms set in probe_answer() and
// logs "startprobe" and "endprobe"; the fixture parts make them, cords
// between them, and drive the overlays' clock by hand.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "tyx/jbox.h"
#include "patcher/jbox_internal.h"
#include "tyx/inout.h"
#include "view/overlay/overlayclock.h"
#include "view_fixture.h"

namespace viewtest {

struct sigbox {
    t_jbox b;
};

// What a test and the box handlers share: the test fills answer, and the handlers read it and
// append their names to log in the order they are called.
struct probe_state {
    std::vector<atom> answer;
    std::vector<std::string> log;
};
inline probe_state &probe()
{
    // A static in an inline function is one object for the whole program, so its contents outlive
    // a test until start() empties them.
    static probe_state s;
    return s;
}

// The symbol is the name of the class being made, looked up in the same "box" namespace that
// sigbox_class() registers it in.
inline void *sigbox_new(symbol *s, t_atom_long argc, atom *argv)
{
    auto *x = static_cast<sigbox *>(object_alloc(class_findbyname(S("box"), s)));
    if (!x || jbox_new(&x->b, boxflag_drawfirstin, argc, argv) != 0) {
        object_free(x);
        return nullptr;
    }
    jbox_setinlet(&x->b, &x->b.b_ob);
    outlet_new(x, "signal");
    jbox_ready(&x->b);
    return x;
}
inline void sigbox_free(sigbox *x) { jbox_free(&x->b); }
inline void sigbox_signal(sigbox *) {}
inline void sigbox_startprobe(sigbox *) { probe().log.push_back("startprobe"); }
inline void sigbox_endprobe(sigbox *) { probe().log.push_back("endprobe"); }
// On entry count holds the room in the atoms array, on return the number written. It is all or
// nothing: with two atoms set and a count of 1, nothing is written and err and count stay as they
// came; with a count of 4, both are copied, count becomes 2 and err 0. The call is logged either
// way.
inline void sigbox_probevalue(sigbox *, t_atom_long, t_atom_long, t_atom_long *err,
                              t_atom_long *count, atom **atoms)
{
    probe().log.push_back("probevalue");
    const auto n = static_cast<t_atom_long>(probe().answer.size());
    if (*count < n || !*atoms)
        return;
    for (t_atom_long i = 0; i < n; ++i)
        (*atoms)[i] = probe().answer[static_cast<size_t>(i)];
    *count = n;
    *err = 0;
}

// Its ports' help: the inlet does not trigger.
inline void sigbox_assist(sigbox *, void *, t_atom_long kind, t_atom_long, char *text)
{
    // At most 63 characters and the terminator are written; kind 1 is the inlet, and any other
    // kind gets the outlet's text.
    std::snprintf(text, 64, "%s", kind == 1 ? "signal in" : "signal out");
}
inline void sigbox_inletinfo(sigbox *, void *, t_atom_long, char *flag) { *flag = 1; }

inline void sigbox_class()
{
    static tyxtest::PerStart<bool> made;
    made.get([] {
        mclass *c = class_new("viewtest_sig", TYX_METHOD(sigbox_new), TYX_METHOD(sigbox_free),
                              sizeof(sigbox), nullptr, A_GIMME, 0);
        c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
        jbox_initclass(c, 0);
        class_addmethod(c, TYX_METHOD(sigbox_signal), "signal", A_CANT, 0);
        class_addmethod(c, TYX_METHOD(sigbox_startprobe), "signal_startprobe", A_CANT, 0);
        class_addmethod(c, TYX_METHOD(sigbox_endprobe), "signal_endprobe", A_CANT, 0);
        class_addmethod(c, TYX_METHOD(sigbox_probevalue), "signal_probevalue", A_CANT, 0);
        class_addmethod(c, TYX_METHOD(sigbox_assist), "assist", A_CANT, 0);
        class_addmethod(c, TYX_METHOD(sigbox_inletinfo), "inletinfo", A_CANT, 0);
        class_register(S("box"), c);
        return true;
    });
}

// A patcher of 600 by 400 with a view sized to it, on the hand-driven clock.
class OverlayParts {
public:
    // Must come before sig() and cord(), which use the patcher kept here and the class made here.
    void start(Views *, t_jpatcher *patcher)
    {
        sigbox_class();
        probe() = {};
        p = patcher;
        tyx::view::overlayclock_set_manual(true, 1000);
    }
    // No destructor does this, so a test that called start() has to call stop() to take the clock
    // off manual.
    void stop() { tyx::view::overlayclock_set_manual(false); }
    object *sig(double x, double y, double w = 40, double h = 20, const char *more = "")
    {
        char words[256];
        // With the defaults, sig(10, 20) gives "@patching_rect 10 20 40 20"; the words in more
        // follow, cut off if the whole passes 255 characters.
        std::snprintf(words, sizeof words, "@tyxclass viewtest_sig @patching_rect %g %g %g %g %s",
                      x, y, w, h, more);
        // Passed through "%s" so that a percent sign in the words is not read as a format.
        return static_cast<object *>(newobject_sprintf(p, "%s", words));
    }
    object *cord(object *src, object *dst)
    {
        // The order matters: patcher, source box, its outlet, destination box, its inlet. Both
        // indexes are 0, the first port.
        atom a[5];
        atom_setobj(a, p);
        atom_setobj(a + 1, src);
        atom_setlong(a + 2, 0);
        atom_setobj(a + 3, dst);
        atom_setlong(a + 4, 0);
        return static_cast<object *>(object_new_typed(S("nobox"), S("jpatchline"), 5, a));
    }
    static void advance(juce::uint32 ms) { tyx::view::overlayclock_advance(ms); }
    t_jpatcher *p = nullptr;
};

} // namespace viewtest
