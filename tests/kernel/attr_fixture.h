// Shared by the attribute tests: a box-like class "at_thing" made by name
// whose fields are attributes of every type (set by "@name" arguments at
// creation), which records what goes out through its "dumpout"; a client that
// records notifications; and small helpers for reading values.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "kernel/attributes/attr_internal.h"
#include "kernel/containers_fixture.h"
#include "support/atoms.h"
#include "support/console.h"
#include "support/fixture.h"
#include "support/perstart.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/memory.h"
#include "tyx/typedcalls.h"

namespace attrtest {

using namespace tyxtest;
using containers_test::listener;
using containers_test::new_listener;
using containers_test::notices;

inline symbol *k(const char *s) { return gensym(s); }

struct thing {
    object ob;
    void *obex;
    char c;
    t_atom_long l;
    float f32;
    double f64;
    symbol *sym;
    void *obj;
    atom a;
    t_atom_long arr[4];   // "arr": no count field, always four
    t_atom_long held[4];  // "held": as many as "heldcount" says
    int32_t heldcount;    //
    t_atom_long private_; // "secret": the user may neither see nor change it
    t_atom_long ordinary; // the first ordinary creation argument
    t_atom_long clipped;  // "clipped": held between 0 and 10 by a set filter
};

// What went out through "dumpout": the selector and the atoms as text.
inline std::vector<std::string> &dumped()
{
    static std::vector<std::string> v;
    return v;
}

inline std::string atoms_text(t_atom_long n, const atom *av)
{
    t_atom_long size = 0;
    char *text = nullptr;
    atom_gettext(n, av, &size, &text, 0);
    std::string s = text ? text : "";
    if (text)
        sysmem_freeptr(text);
    return s;
}

inline void thing_dumpout(thing *, symbol *s, t_atom_long n, atom *av)
{
    std::string line = s->s_name;
    if (n)
        line.append(" ").append(atoms_text(n, av));
    dumped().push_back(line);
}

mclass *thing_class();

inline void *thing_new(symbol *, t_atom_long argc, atom *argv)
{
    auto *x = static_cast<thing *>(object_alloc(thing_class()));
    if (!x)
        return nullptr;
    x->sym = gensym("");
    t_atom_long ordinary = attr_args_offset(static_cast<int16_t>(argc), argv);
    if (ordinary > 0)
        x->ordinary = atom_getlong(argv);
    attr_args_process(x, static_cast<int16_t>(argc), argv);
    return x;
}

inline mclass *thing_class()
{
    static tyxtest::PerStart<mclass *> made;
    mclass *c = made.get([] {
        tyx_test_start();
        mclass *m =
            class_new("at_thing", (method)thing_new, nullptr, sizeof(thing), nullptr, A_GIMME, 0);
        class_obexoffset_set(m, offsetof(thing, obex));
        class_addmethod(m, (method)thing_dumpout, "dumpout", A_CANT, 0);
        class_addmethod(m, (method)object_clone_generic, "object_clone", A_CANT, 0);
        auto at = [m](const char *name, const char *type, size_t offset, t_atom_long flags = 0) {
            class_addattr(m, attr_offset_new(name, gensym(type), flags, nullptr, nullptr,
                                             static_cast<t_atom_long>(offset)));
        };
        at("char", "char", offsetof(thing, c));
        at("long", "long", offsetof(thing, l));
        at("float32", "float32", offsetof(thing, f32));
        at("float64", "float64", offsetof(thing, f64));
        at("sym", "symbol", offsetof(thing, sym));
        at("obj", "object", offsetof(thing, obj));
        at("atom", "atom", offsetof(thing, a));
        at("secret", "long", offsetof(thing, private_),
           ATTR_FLAG_USER_NOGET | ATTR_FLAG_USER_NOSET);
        class_addattr(m, attr_offset_array_new("arr", gensym("long"), 4, 0, nullptr, nullptr, 0,
                                               offsetof(thing, arr)));
        class_addattr(m, attr_offset_array_new("held", gensym("long"), 4, 0, nullptr, nullptr,
                                               offsetof(thing, heldcount), offsetof(thing, held)));
        at("clipped", "long", offsetof(thing, clipped));
        attr_addfilterset_clip(class_attr_get(m, gensym("clipped")), 0, 10, 1, 1);
        class_register(gensym("nobox"), m);
        return m;
    });
    return c;
}

// An "at_thing" made by name from the atoms.
inline thing *make_thing(std::vector<atom> args = {})
{
    thing_class();
    return static_cast<thing *>(object_new_typed(gensym("nobox"), gensym("at_thing"),
                                                 static_cast<t_atom_long>(args.size()),
                                                 args.empty() ? nullptr : args.data()));
}

// The value of an object's attribute as text, "" when it cannot be read.
inline std::string value_of(void *x, const char *name)
{
    t_atom_long n = 0;
    atom *av = nullptr;
    std::string s = "(none)";
    if (object_attr_getvalueof(x, gensym(name), &n, &av) == 0)
        s = atoms_text(n, av);
    if (av)
        sysmem_freeptr(av);
    return s;
}

// The attribute object's own "getname".
inline std::string name_of(void *attr)
{
    auto *s = static_cast<symbol *>(object_method(attr, gensym("getname")));
    return s ? s->s_name : "(null)";
}

class AttrTest : public KernelTest {
protected:
    void SetUp() override
    {
        KernelTest::SetUp();
        thing_class();
        dumped().clear();
        notices().clear();
    }
};

} // namespace attrtest
