// Boxes made from their text and wired up without a patcher: a test table of
// every family's constructor entries stands in for the new-object receiver,
// each outlet of a box feeds a probe that writes what comes out into one log
// ("1: int 7" is an int out of outlet 1, in the order things came out), and
// messages enter an inlet through an outlet of no box connected to it, as
// they would through a cord.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "boxes/bindingboxes_internal.h"
#include "boxes/databoxes_internal.h"
#include "boxes/keyboxes_internal.h"
#include "boxes/listboxes_internal.h"
#include "boxes/midi/midiboxes_internal.h"
#include "boxes/operators_internal.h"
#include "boxes/routingboxes_internal.h"
#include "boxes/seq/midiseq_internal.h"
#include "boxes/timing/setclock_internal.h"
#include "boxes/valuebox_internal.h"
#include "kernel/atoms/atoms_internal.h"
#include "kernel/messages/dispatch_internal.h"
#include "kernel/messages/inout_internal.h"
#include "kernel/symbols/symbols_internal.h"
#include "support/console.h"
#include "support/perstart.h"
#include "support/start.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/inout.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

namespace boxtest {

using Log = std::vector<std::string>;

// ---- the stand-in for the new-object receiver

inline const std::map<std::string, tyx::boxes::registry_entry> &registry_table()
{
    static const std::map<std::string, tyx::boxes::registry_entry> table = [] {
        std::map<std::string, tyx::boxes::registry_entry> t;
        using lister = const tyx::boxes::registry_entry *(*)(size_t *);
        for (lister f :
             {tyx::boxes::operators_registry_entries, tyx::boxes::databoxes_registry_entries,
              tyx::boxes::listboxes_registry_entries, tyx::boxes::routingboxes_registry_entries,
              tyx::boxes::keyboxes_registry_entries, tyx::boxes::valuebox_registry_entries,
              tyx::boxes::sendreceive_registry_entries, tyx::boxes::grab_registry_entries,
              tyx::boxes::pvar_registry_entries, tyx::boxes::midichannel_registry_entries,
              tyx::boxes::midistream_registry_entries, tyx::boxes::midifilters_registry_entries,
              tyx::boxes::setclock_registry_entries, tyx::boxes::seq_registry_entries}) {
            size_t n = 0;
            const tyx::boxes::registry_entry *e = f(&n);
            for (size_t i = 0; i < n; ++i)
                if (std::strcmp(e[i].name, "tcin") != 0) // a known name that makes no box
                    t.emplace(e[i].name, e[i]);
        }
        return t;
    }();
    return table;
}

inline std::vector<atom> parse(const char *text)
{
    std::vector<atom> av(256);
    t_atom_long n = 0;
    text_toatoms_bounded(text, t_atom_long(av.size()), &n, av.data());
    av.resize(size_t(n));
    return av;
}

// Makes a box from its text as the new-object receiver would: the first word
// names the entry, the rest are the arguments, converted by the kernel's
// typed call. Null when the constructor refuses (or the name is unknown).
inline void *make_box(const char *text)
{
    std::vector<atom> av = parse(text);
    if (av.empty() || av[0].a_type != A_SYM)
        return nullptr;
    auto it = registry_table().find(av[0].a_w.w_sym->s_name);
    if (it == registry_table().end())
        return nullptr;
    messlist m{};
    m.m_sym = av[0].a_w.w_sym;
    m.m_fun = it->second.fn;
    std::memcpy(m.m_type, it->second.types, sizeof m.m_type);
    return typedmess_construct(&m, m.m_sym, t_atom_long(av.size() - 1), av.data() + 1);
}

// ---- probes

struct probe_obj {
    object ob;
    int index;
    Log *log;
};

// Floats with nine digits; every NaN is "nan", whatever its sign bit.
inline std::string num(double f)
{
    if (std::isnan(f))
        return "nan";
    char b[48];
    std::snprintf(b, sizeof b, "%.9g", f);
    return b;
}

// The values written one after another, as one text.
template <class... T> std::string cat(const T &...v)
{
    std::ostringstream o;
    (o << ... << v);
    return o.str();
}

inline std::string atom_text(const atom &a)
{
    switch (a.a_type) {
    case A_LONG:
        return std::to_string(a.a_w.w_long);
    case A_FLOAT:
        return num(a.a_w.w_float);
    case A_SYM:
        return a.a_w.w_sym->s_name;
    case A_OBJ:
        return "(obj)";
    default: {
        // Appended rather than joined to a literal: the optimiser's restrict
        // check misreads a literal joined to a temporary.
        std::string t("?");
        t += std::to_string(a.a_type);
        return t;
    }
    }
}

inline void probe_note(probe_obj *x, const std::string &what)
{
    std::string t = std::to_string(x->index);
    t += ": ";
    t += what;
    x->log->push_back(t);
}
inline void probe_bang(probe_obj *x) { probe_note(x, "bang"); }
inline void probe_int(probe_obj *x, t_atom_long n)
{
    std::string t("int ");
    t += std::to_string(n);
    probe_note(x, t);
}
inline void probe_float(probe_obj *x, double f)
{
    std::string t("float ");
    t += num(f);
    probe_note(x, t);
}
inline void probe_any(probe_obj *x, symbol *s, t_atom_long argc, atom *argv)
{
    std::string line = s->s_name;
    for (t_atom_long i = 0; i < argc; ++i) {
        line += ' ';
        line += atom_text(argv[i]);
    }
    probe_note(x, line);
}

inline mclass *probe_class()
{
    static tyxtest::PerStart<mclass *> made;
    mclass *c = made.get([] {
        mclass *k = class_new("test_probe", nullptr, nullptr, sizeof(probe_obj), nullptr, 0);
        class_addmethod(k, TYX_METHOD(probe_bang), "bang", 0);
        class_addmethod(k, TYX_METHOD(probe_int), "int", A_LONG, 0);
        class_addmethod(k, TYX_METHOD(probe_float), "float", A_FLOAT, 0);
        class_addmethod(k, TYX_METHOD(probe_any), "list", A_GIMME, 0);
        class_addmethod(k, TYX_METHOD(probe_any), "anything", A_GIMME, 0);
        return k;
    });
    return c;
}

// A probe on its own, bound to a name while it lives (for "send" tests).
class Named {
public:
    explicit Named(const char *name) : name_(gensym(name))
    {
        p_ = static_cast<probe_obj *>(object_alloc(probe_class()));
        p_->index = 0;
        p_->log = &log;
        name_->s_thing = &p_->ob;
    }
    ~Named()
    {
        if (name_->s_thing == &p_->ob)
            name_->s_thing = nullptr;
        freeobject(p_);
    }
    Named(const Named &) = delete;
    Named &operator=(const Named &) = delete;
    void *object() const { return p_; }
    Log log;

private:
    symbol *name_;
    probe_obj *p_;
};

// ---- a box under test

class Box {
public:
    explicit Box(const char *text) : Box(make_box(text)) {}
    explicit Box(void *made) : obj_(made)
    {
        if (!obj_)
            return;
        for (t_atom_long k = 0, n = outlet_count(obj_); k < n; ++k) {
            auto *p = static_cast<probe_obj *>(object_alloc(probe_class()));
            p->index = int(k);
            p->log = &log_;
            probes_.push_back(p);
            outlet_add(outlet_nth(obj_, k), p);
        }
    }
    ~Box()
    {
        if (obj_)
            freeobject(obj_);
        for (outlet *f : feeders_)
            if (f)
                freeobject(f);
        for (probe_obj *p : probes_)
            freeobject(p);
    }
    Box(const Box &) = delete;
    Box &operator=(const Box &) = delete;

    void *get() const { return obj_; }
    explicit operator bool() const { return obj_ != nullptr; }

    // The box is gone (freed by what it sent): nothing more to free.
    void forget() { obj_ = nullptr; }

    // The outlet of no box that feeds inlet n, made on first use.
    outlet *feeder(int n)
    {
        if (feeders_.size() <= size_t(n))
            feeders_.resize(size_t(n) + 1, nullptr);
        if (!feeders_[size_t(n)]) {
            outlet *f = c_outlet_new(nullptr, nullptr);
            outlet_add(f, inlet_nth(obj_, n));
            feeders_[size_t(n)] = f;
        }
        return feeders_[size_t(n)];
    }

    // Sends the message written as text into inlet n: numbers as int, float
    // or list, "bang", "list ..." as a list, anything else as a message.
    Box &send(const char *text, int n = 0)
    {
        std::vector<atom> av = parse(text);
        outlet *f = feeder(n);
        if (av.empty())
            return *this;
        const atom &a = av[0];
        int16_t argc = int16_t(av.size());
        if (a.a_type == A_LONG || a.a_type == A_FLOAT) {
            if (argc == 1 && a.a_type == A_LONG)
                outlet_int(f, a.a_w.w_long);
            else if (argc == 1)
                outlet_float(f, a.a_w.w_float);
            else
                outlet_list(f, ps_list, argc, av.data());
        } else if (a.a_type == A_SYM && a.a_w.w_sym == ps_bang && argc == 1) {
            outlet_bang(f);
        } else if (a.a_type == A_SYM && a.a_w.w_sym == ps_list) {
            outlet_list(f, ps_list, int16_t(argc - 1), av.data() + 1);
        } else if (a.a_type == A_SYM) {
            outlet_anything(f, a.a_w.w_sym, int16_t(argc - 1), av.data() + 1);
        }
        return *this;
    }
    Box &send_float(double v, int n = 0)
    {
        outlet_float(feeder(n), v);
        return *this;
    }

    // What came out since the last take.
    Log take()
    {
        Log out;
        out.swap(log_);
        return out;
    }

    std::string assist(int io, int index)
    {
        char text[512] = "(untouched)";
        object_method(obj_, gensym("assist"), nullptr, intptr_t(io), intptr_t(index), text);
        return text;
    }
    // The answer to "inletinfo" for an inlet: 1 cold, 0 hot, kUntouched when
    // the box left the caller's answer alone (as the standard answer does for
    // the leftmost inlet).
    static constexpr int kUntouched = -1;
    int inletinfo(int index)
    {
        char cold = kUntouched;
        object_method(obj_, gensym("inletinfo"), nullptr, intptr_t(index), &cold);
        return cold;
    }
    std::string classname() const { return object_classname(obj_)->s_name; }

private:
    void *obj_;
    Log log_;
    std::vector<probe_obj *> probes_;
    std::vector<outlet *> feeders_;
};

// The fixture: subsystems started, no rows left over from before.
class BoxesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tyx_test_start();
        console_takerows();
    }
};

} // namespace boxtest
