// Boxes with ports for the cord tests: "pc_box" boxes hold an object with
// the inlets and outlets their dictionary's "numinlets" and "numoutlets" ask
// for (the leftmost inlet counted), whose outlets may be typed by
// "pc_outlettype"; every message an inlet of one receives is recorded with
// the box's id, so that the order of a fan-out shows.
#pragma once

#include <string>
#include <vector>

#include "patcher/cords/patchcord_internal.h"
#include "patcher/cords/patcher_cords.h"
#include "patcher/record/patcher_dict.h"
#include "patcher/modelboxes/placeholder_internal.h"
#include "patcher_fixture.h"
#include "support/console.h"
#include "support/perstart.h"

namespace patchertest {

inline std::vector<std::string> &arrivals()
{
    static std::vector<std::string> a;
    return a;
}

struct pcobj {
    object ob;
    t_jbox *box;
};

inline void pcobj_bang(pcobj *x) { arrivals().push_back(x->box ? x->box->b_id->s_name : "?"); }

// Signal cords may end at any "pc_box": its object takes the type, and
// answers the probes of a signal cord it feeds (a value of 0.5 at outlet n
// as n + 0.5).
inline void pcobj_signal(pcobj *) {}
inline void pcobj_startprobe(pcobj *) { arrivals().push_back("startprobe"); }
inline void pcobj_endprobe(pcobj *) { arrivals().push_back("endprobe"); }
inline void pcobj_probevalue(pcobj *, t_atom_long, t_atom_long outlet, t_atom_long *err,
                             t_atom_long *count, atom **atoms)
{
    if (*count < 1 || !*atoms)
        return;
    atom_setfloat(*atoms, static_cast<double>(outlet) + 0.5);
    *count = 1;
    *err = 0;
}

inline void pcobj_int(pcobj *x, t_atom_long n)
{
    arrivals().push_back(std::string(x->box ? x->box->b_id->s_name : "?") + " " +
                         std::to_string(n));
}

inline mclass *pcobj_class()
{
    static tyxtest::PerStart<mclass *> made;
    mclass *c = made.get([] {
        mclass *k = class_new("pcobj", nullptr, nullptr, sizeof(pcobj), nullptr, 0);
        class_addmethod(k, TYX_METHOD(pcobj_bang), "bang", 0);
        class_addmethod(k, TYX_METHOD(pcobj_int), "int", A_LONG, 0);
        class_addmethod(k, TYX_METHOD(pcobj_signal), "signal", A_CANT, 0);
        class_addmethod(k, TYX_METHOD(pcobj_startprobe), "signal_startprobe", A_CANT, 0);
        class_addmethod(k, TYX_METHOD(pcobj_endprobe), "signal_endprobe", A_CANT, 0);
        class_addmethod(k, TYX_METHOD(pcobj_probevalue), "signal_probevalue", A_CANT, 0);
        class_register(S("nobox"), k);
        return k;
    });
    return c;
}

struct pcbox {
    t_jbox b;
    pcobj *held;
};

inline void *pcbox_new(symbol *, t_atom_long argc, atom *argv)
{
    auto *d = static_cast<dictionary *>(object_dictionaryarg(argc, argv));
    auto *x = static_cast<pcbox *>(object_alloc(class_findbyname(S("box"), S("pc_box"))));
    if (!x || !d)
        return nullptr;
    if (jbox_new(&x->b, boxflag_drawfirstin, argc, argv) != 0) {
        jbox_free(&x->b);
        object_free(x);
        return nullptr;
    }
    t_atom_long ins = 1, outs = 1;
    dictionary_getlong(d, S("numinlets"), &ins);
    dictionary_getlong(d, S("numoutlets"), &outs);
    symbol *type = nullptr;
    dictionary_getsym(d, S("pc_outlettype"), &type);
    x->held = static_cast<pcobj *>(object_alloc(pcobj_class()));
    x->held->box = &x->b;
    // As an object box does: the object names its box.
    object_obex_store(x->held, S("#B"), &x->b.b_ob);
    for (t_atom_long i = 1; i < ins; ++i)
        inlet_new(x->held, nullptr);
    for (t_atom_long i = 0; i < outs; ++i)
        outlet_new(x->held, type && type->s_name[0] ? type->s_name : nullptr);
    jbox_setinlet(&x->b, &x->held->ob);
    jbox_ready(&x->b);
    return x;
}

inline void pcbox_free(pcbox *x)
{
    jbox_free(&x->b);
    if (x->held)
        object_free(x->held);
}

inline mclass *pcbox_class()
{
    static tyxtest::PerStart<mclass *> made;
    mclass *c = made.get([] {
        mclass *k = class_new("pc_box", TYX_METHOD(pcbox_new), TYX_METHOD(pcbox_free),
                              sizeof(pcbox), nullptr, A_GIMME, 0);
        k->c_flags |= CLASS_FLAG_NEWDICTIONARY;
        jbox_initclass(k, 0);
        class_register(S("box"), k);
        return k;
    });
    return c;
}

// A "pc_box" at that place with those ports and, when given, that id.
inline t_jbox *pc_box(t_jpatcher *p, double x, double y, int ins, int outs,
                      const char *id = nullptr, const char *outlettype = nullptr)
{
    pcbox_class();
    std::string text = "@tyxclass pc_box @patching_rect " + std::to_string(x) + " " +
                       std::to_string(y) + " 40 20 @numinlets " + std::to_string(ins) +
                       " @numoutlets " + std::to_string(outs);
    if (id)
        text += std::string(" @id ") + id;
    if (outlettype)
        text += std::string(" @pc_outlettype ") + outlettype;
    return box_from(p, text.c_str());
}

// A cord from its four ends, made as the patcher makes it.
inline t_jpatchline *cord(t_jpatcher *p, t_jbox *src, t_atom_long outletnum, t_jbox *dst,
                          t_atom_long inletnum)
{
    atom a[5];
    atom_setobj(a, p);
    atom_setobj(a + 1, src);
    atom_setlong(a + 2, outletnum);
    atom_setobj(a + 3, dst);
    atom_setlong(a + 4, inletnum);
    return static_cast<t_jpatchline *>(object_new_typed(S("nobox"), S("jpatchline"), 5, a));
}

// A cord from the text of its cord dictionary.
inline t_jpatchline *cord_from(t_jpatcher *p, const char *text)
{
    dictionary *d = dictionary_sprintf("%s", text);
    atom a[2];
    atom_setobj(a, p);
    atom_setobj(a + 1, d);
    auto *l = static_cast<t_jpatchline *>(object_new_typed(S("nobox"), S("jpatchline"), 2, a));
    object_free(d);
    return l;
}

inline t_atom_long line_count(t_jpatcher *p) { return p->lines ? linklist_getsize(p->lines) : 0; }

// The console's rows as "<error or post> <text>".
inline std::vector<std::string> console_texts()
{
    std::vector<std::string> out;
    for (const tyxtest::Row &r : tyxtest::rows())
        out.push_back(std::string(r.kind == tyxtest::ERROR ? "error " : "post ") + r.text);
    console_takerows();
    return out;
}

class CordTest : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        pcbox_class();
        arrivals().clear();
        p = empty_patcher();
        console_takerows();
    }
    void TearDown() override
    {
        object_free(p);
        PatcherTest::TearDown();
    }
    t_jpatcher *p = nullptr;
};

} // namespace patchertest
