// The options object as the tests reach it: messages sent to the thing of
// tyx, and a receiver bound to a name that records the replies of getters.
#pragma once

#include <string>
#include <vector>

#include "shell/options_internal.h"
#include "support/console.h"
#include "support/perstart.h"
#include "support/start.h"
#include "tyx/atoms.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

#include <gtest/gtest.h>

namespace shelltest {

// One message a receiver got: its selector and its atoms as text.
struct Reply {
    std::string sel;
    std::vector<std::string> args;
    bool operator==(const Reply &o) const { return sel == o.sel && args == o.args; }
};

inline void PrintTo(const Reply &r, std::ostream *os)
{
    *os << r.sel;
    for (const auto &a : r.args)
        *os << " " << a;
}

inline std::string atom_text(const atom &a)
{
    char buf[64];
    switch (a.a_type) {
    case A_LONG:
        std::snprintf(buf, sizeof buf, "%ld", static_cast<long>(a.a_w.w_long));
        return buf;
    case A_FLOAT:
        std::snprintf(buf, sizeof buf, "%g", static_cast<double>(a.a_w.w_float));
        return buf;
    case A_SYM:
        return a.a_w.w_sym->s_name;
    default:
        return "?";
    }
}

struct receiver {
    object r_ob;
    std::vector<Reply> *r_got;
};

inline void receiver_anything(receiver *x, symbol *s, t_atom_long argc, atom *argv)
{
    Reply r{s->s_name, {}};
    for (t_atom_long i = 0; i < argc; i++)
        r.args.push_back(atom_text(argv[i]));
    x->r_got->push_back(r);
}

inline mclass *receiver_class()
{
    static tyxtest::PerStart<mclass *> made;
    mclass *c = made.get([] {
        mclass *k = class_new("shelltest_receiver", nullptr, nullptr, sizeof(receiver), nullptr, 0);
        class_addmethod(k, TYX_METHOD(receiver_anything), "anything", A_GIMME, 0);
        class_register(gensym("nobox"), k);
        return k;
    });
    return c;
}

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
inline atom S(const char *s)
{
    atom a;
    atom_setsym(&a, gensym(s));
    return a;
}

class Options : public ::testing::Test {
protected:
    void SetUp() override
    {
        tyx_test_start();
        x = options_object();
        ASSERT_NE(x, nullptr);
        r = static_cast<receiver *>(object_alloc(receiver_class()));
        r->r_got = &got;
        gensym(kReply)->s_thing = &r->r_ob;
        tyxtest::rows();
    }
    void TearDown() override
    {
        gensym(kReply)->s_thing = nullptr;
        object_free(r);
    }
    // Sends the message to the object bound to tyx.
    void send(const char *sel, std::vector<atom> args = {})
    {
        typedmess(gensym("tyx")->s_thing, gensym(sel), static_cast<int16_t>(args.size()),
                  args.empty() ? nullptr : args.data());
    }
    // Sends a getter naming the bound receiver; the replies it got.
    std::vector<Reply> ask(const char *getter)
    {
        got.clear();
        send(getter, {S(kReply)});
        return got;
    }

    static constexpr const char *kReply = "shelltest_reply";
    t_tyx *x = nullptr;
    receiver *r = nullptr;
    std::vector<Reply> got;
};

} // namespace shelltest
