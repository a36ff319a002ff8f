// What the expression tests share: expressions parsed from text and shown as
// their prefix node lists, evaluation to a printable value, a small table
// object of the class "tabledata" bound to a name, and boxes made by calling
// their constructors with atoms parsed from text.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "boxes/expr_internal.h"
#include "support/console.h"
#include "support/fixture.h"
#include "support/perstart.h"
#include "tyx/atoms.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/inout.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/registry.h"
#include "tyx/symbols.h"
#include "tyx/typedcalls.h"

namespace tyxtest {

// ---- expressions

struct ExprDeleter {
    void operator()(expr *x) const { freeobject(x); }
};
using ExprPtr = std::unique_ptr<expr, ExprDeleter>;

// A bare expression object (no inlets, no outlet) with its input slots clear.
inline ExprPtr new_expr()
{
    auto *x = static_cast<expr *>(object_alloc(expr_class()));
    return ExprPtr(x);
}

inline std::string node_text(const ex_ex &n)
{
    char b[64];
    switch (n.kind) {
    case EX_INT:
        std::snprintf(b, sizeof b, "%d", n.v_int);
        return b;
    case EX_FLOAT:
        std::snprintf(b, sizeof b, "%gf", double(n.v_flt));
        return b;
    case EX_OP:
        if (n.v_int == OP_NEG)
            return "neg";
        return ex_optext(n.v_int) ? ex_optext(n.v_int) : "?op";
    case EX_TABLE:
        return std::string(n.v_sym->s_name).append("[]");
    case EX_FUNC:
        return std::string(n.v_func->name).append("()");
    case EX_SYM:
        return std::string("\"").append(n.v_sym->s_name).append("\"");
    case EX_SYMIN:
        std::snprintf(b, sizeof b, "\"$s%d\"", int(n.v_index + 1));
        return b;
    case EX_IIN:
        std::snprintf(b, sizeof b, "$i%d", int(n.v_index + 1));
        return b;
    case EX_FIN:
        std::snprintf(b, sizeof b, "$f%d", int(n.v_index + 1));
        return b;
    case EX_SIN:
        std::snprintf(b, sizeof b, "$s%d[]", int(n.v_index + 1));
        return b;
    case EX_VIN:
        std::snprintf(b, sizeof b, "$~%d", int(n.v_index + 1));
        return b;
    default:
        std::snprintf(b, sizeof b, "?%d", n.kind);
        return b;
    }
}

// The node list in prefix order, nodes separated by blanks.
inline std::string prefix(const expr *x)
{
    std::string out;
    for (const ex_ex *n = x->nodes; n && n->kind != EX_END; ++n) {
        if (!out.empty())
            out += ' ';
        out += node_text(*n);
    }
    return out;
}

// A result as text: "3", "3.5f", "sym t".
inline std::string value_text(const ex_ex &r)
{
    char b[64];
    switch (r.kind) {
    case EX_INT:
        std::snprintf(b, sizeof b, "%d", r.v_int);
        return b;
    case EX_FLOAT:
        std::snprintf(b, sizeof b, "%.7gf", double(r.v_flt));
        return b;
    case EX_SYM:
        return std::string("sym ").append(r.v_sym ? r.v_sym->s_name : "(none)");
    default:
        std::snprintf(b, sizeof b, "kind %d", r.kind);
        return b;
    }
}

// Parses and evaluates once: the value's text, or "fails".
inline std::string evaluate(const char *text)
{
    ExprPtr x = new_expr();
    if (ex_new(x.get(), text))
        return "no parse";
    ex_ex r{};
    if (!ex_eval(x.get(), x->nodes, &r))
        return "fails";
    return value_text(r);
}

// ---- atoms from text

struct Atoms {
    t_atom_long argc = 0;
    atom *argv = nullptr;
    explicit Atoms(const char *text) { atom_setparse(&argc, &argv, text); }
    ~Atoms()
    {
        if (argv)
            sysmem_freeptr(argv);
    }
    Atoms(const Atoms &) = delete;
    Atoms &operator=(const Atoms &) = delete;
};

// A box made by its constructor from the text's atoms, freed with the holder.
class Box {
public:
    using constructor = void *(*)(symbol *, t_atom_long, atom *);
    Box(constructor make, const char *name, const char *text)
    {
        Atoms a(text);
        obj_ = make(gensym(name), a.argc, a.argv);
    }
    ~Box()
    {
        if (obj_)
            freeobject(obj_);
    }
    Box(const Box &) = delete;
    Box &operator=(const Box &) = delete;
    void *get() const { return obj_; }
    explicit operator bool() const { return obj_ != nullptr; }

private:
    void *obj_ = nullptr;
};

// Sends a message given as text: a selector and its atoms, or numbers (one
// number as "int" or "float", more as "list", as they arrive by typed send).
inline void send_text(void *receiver, const char *text)
{
    Atoms a(text);
    if (a.argc <= 0)
        return;
    if (a.argv[0].a_type == A_SYM)
        typedmess(receiver, a.argv[0].a_w.w_sym, int16_t(a.argc - 1), a.argv + 1);
    else if (a.argc == 1)
        typedmess(receiver, gensym(a.argv[0].a_type == A_FLOAT ? "float" : "int"), 1, a.argv);
    else
        typedmess(receiver, gensym("list"), int16_t(a.argc), a.argv);
}

// An outlet of no box, connected to a receiver (a box or one of its inlets),
// to send through as a patch cord would.
class Cord {
public:
    explicit Cord(void *receiver) : out_(outlet_new(nullptr, nullptr))
    {
        outlet_add(out_, receiver);
    }
    ~Cord() { freeobject(out_); }
    Cord(const Cord &) = delete;
    Cord &operator=(const Cord &) = delete;
    outlet *get() const { return out_; }

private:
    outlet *out_;
};

// ---- a table: the class "tabledata" answering "gettabhandle" and "getsize"

struct table_obj {
    object ob;
    t_atom_long *data; // the handle's block
    t_atom_long size;
};

inline void table_gettabhandle(table_obj *x, t_atom_long ***out) { *out = &x->data; }
inline void table_getsize(table_obj *x, t_atom_long *out) { *out = x->size; }

inline mclass *table_class()
{
    static tyxtest::PerStart<mclass *> made;
    mclass *c = made.get([] {
        mclass *k = class_new("tabledata", nullptr, nullptr, sizeof(table_obj), nullptr, 0);
        class_addmethod(k, TYX_METHOD(table_gettabhandle), "gettabhandle", A_CANT, 0);
        class_addmethod(k, TYX_METHOD(table_getsize), "getsize", A_CANT, 0);
        class_register(gensym("nobox"), k);
        return k;
    });
    return c;
}

// A client told of the table's changes.
struct watch_obj {
    object ob;
    int *changes;
};

inline void watch_notify(watch_obj *x, symbol *, symbol *msg, void *, void *)
{
    if (msg == gensym("modified"))
        ++*x->changes;
}

inline mclass *watch_class()
{
    static tyxtest::PerStart<mclass *> made;
    mclass *c = made.get([] {
        mclass *k = class_new("test_tablewatch", nullptr, nullptr, sizeof(watch_obj), nullptr, 0);
        class_addmethod(k, TYX_METHOD(watch_notify), "notify", A_CANT, 0);
        class_register(gensym("nobox"), k);
        return k;
    });
    return c;
}

// A table bound to a name while it lives; changes counts what it is told.
class FakeTable {
public:
    FakeTable(const char *name, std::vector<t_atom_long> values) : values_(std::move(values))
    {
        tyx_test_start(); // a fixture's member is made before the fixture's set-up
        obj_ = static_cast<table_obj *>(object_alloc(table_class()));
        obj_->data = values_.data();
        obj_->size = t_atom_long(values_.size());
        name_ = gensym(name);
        name_->s_thing = &obj_->ob;
        watch_ = static_cast<watch_obj *>(object_alloc(watch_class()));
        watch_->changes = &changes;
        object_attach_byptr_register(watch_, obj_, gensym("nobox"));
    }
    ~FakeTable()
    {
        object_detach_byptr(watch_, obj_);
        if (name_->s_thing == &obj_->ob)
            name_->s_thing = nullptr;
        freeobject(obj_);
        freeobject(watch_);
    }
    FakeTable(const FakeTable &) = delete;
    FakeTable &operator=(const FakeTable &) = delete;

    const std::vector<t_atom_long> &values() const { return values_; }
    int changes = 0;

private:
    std::vector<t_atom_long> values_;
    table_obj *obj_;
    watch_obj *watch_;
    symbol *name_;
};

} // namespace tyxtest
