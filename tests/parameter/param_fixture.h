// param_tester boxes in a patcher of their own, the deferred registrations
// run on demand, and a listener that writes down every notification it gets
// ("param_add osc", "free", ...) from the records and hubs it is attached to.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "boxes/objectbox_fixture.h"
#include "parameter/paramattrs_internal.h"
#include "parameter/paramhub_internal.h"
#include "parameter/paramlinks_internal.h"
#include "parameter/paramrecord_internal.h"
#include "parameter/paramtable_internal.h"
#include "parameter/paramtester_internal.h"
#include "sched/qelem_internal.h"
#include "support/console.h"
#include "tyx/registry.h"

namespace paramtest {

using patchertest::S;

struct listener {
    object ob;
    std::vector<std::string> *log;
};

inline std::string name_of(void *data)
{
    auto *r = tyx::parameter::as_record(data);
    return r ? r->longname->s_name : "";
}

inline void listener_notify(listener *x, symbol *, symbol *msg, void *sender, void *data)
{
    std::string line = msg->s_name;
    if (msg == S("param_add") || msg == S("param_remove"))
        line += " " + name_of(data);
    else if (msg == S("param_modify"))
        line += " " + name_of(static_cast<void **>(data)[0]) + " " +
                static_cast<symbol *>(static_cast<void **>(data)[1])->s_name;
    else if (msg == S("attr_modified"))
        line += " " + std::string(static_cast<symbol *>(object_method(data, S("getname")))->s_name);
    x->log->push_back(line);
    // A client lets go of what goes away.
    if (msg == S("free"))
        object_detach_byptr(x, sender);
}

// Symbol atoms of the words.
inline std::vector<atom> syms(std::vector<const char *> words)
{
    std::vector<atom> out(words.size());
    for (size_t i = 0; i < words.size(); ++i)
        atom_setsym(&out[i], S(words[i]));
    return out;
}

class ParamTest : public patchertest::PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        listener_class =
            class_new("param_test_listener", nullptr, nullptr, sizeof(listener), nullptr, 0);
        class_addmethod(listener_class, TYX_METHOD(listener_notify), "notify", A_CANT, 0);
        p = patchertest::empty_patcher();
        settle();
        console_takerows();
    }
    void TearDown() override
    {
        if (p)
            object_free(p);
        settle();
        for (listener *l : listeners)
            object_free(l);
        class_free(listener_class);
        PatcherTest::TearDown();
    }

    // A param_tester box of the patcher (or of another one); its object.
    object *tester(t_jpatcher *in = nullptr, const char *more = nullptr)
    {
        t_jbox *b = patchertest::object_box(in ? in : p, "param_tester", more);
        return b ? b->b_object : nullptr;
    }
    // A tester in parameter mode with its names unlinked and that long name.
    object *named(const char *longname, t_jpatcher *in = nullptr)
    {
        object *o = tester(in);
        enable(o);
        set(valueof(o), "parameter_linknames", 0);
        object_attr_setsym(valueof(o), S("parameter_longname"), S(longname));
        return o;
    }
    static void enable(object *o, bool on = true) { set(o, "parameter_enable", on ? 1 : 0); }
    static void set(void *x, const char *attr, double v)
    {
        atom a;
        atom_setfloat(&a, static_cast<float>(v));
        object_attr_setvalueof(x, S(attr), 1, &a);
    }
    static void set_atoms(void *x, const char *attr, std::vector<atom> av)
    {
        object_attr_setvalueof(x, S(attr), static_cast<t_atom_long>(av.size()), av.data());
    }
    static double get(void *x, const char *attr) { return object_attr_getfloat(x, S(attr)); }
    // The registrations waiting in the queue run.
    static void settle() { sched_dequeue(); }

    static void *valueof(object *o) { return object_attr_get(o, S("valueof")); }
    static t_param_object *rec(object *o) { return tyx::parameter::record_of(o); }
    t_param_hub *hub(t_jpatcher *of = nullptr)
    {
        void *h = nullptr;
        object_obex_lookup(of ? of : p, S("_parameter_hub"), &h);
        return static_cast<t_param_hub *>(h);
    }
    hashtab *table(t_jpatcher *of = nullptr)
    {
        return tyx::parameter::table_of(param_object_patcher_to_hashtab_name(&(of ? of : p)->ob));
    }
    // The hub's list as long names, "-" for an empty slot.
    std::vector<std::string> listed()
    {
        std::vector<std::string> out;
        if (t_param_hub *h = hub())
            for (int32_t i = 0; i < h->count; ++i)
                out.push_back(h->list[i] ? h->list[i]->longname->s_name : "-");
        return out;
    }
    // A listener attached to a record or a hub, writing into log.
    void listen(void *to)
    {
        auto *l = static_cast<listener *>(object_alloc(listener_class));
        l->log = &log;
        listeners.push_back(l);
        object_attach_byptr_register(l, to, S("nobox"));
    }
    // An object box holds its object: freeing the box frees the object.
    void free_box(object *o)
    {
        void *b = nullptr;
        object_obex_lookup(o, S("#B"), &b);
        jpatcher_deleteobj(p, static_cast<t_jbox *>(b));
    }

    t_jpatcher *p = nullptr;
    std::vector<std::string> log;
    mclass *listener_class = nullptr;
    std::vector<listener *> listeners;
};

} // namespace paramtest
