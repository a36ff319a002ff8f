// A receiver that records every message it gets as one line of text
// ("int 5", "list 1 2", "set 1", "bang"), bound to names for evaluation
// tests; unbinding happens when the recorder goes.
#pragma once

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "support/perstart.h"
#include "tyx/atoms.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

namespace tyxtest {

// Messages sent to the object become lines of text in a vector that belongs to the surrounding
// Recorder; the object holds only a pointer to it. Each handler appends one line, and arguments of
// list-like messages go through atom_text. The constructor gets the class for the current run of
// the system, allocates the object, connects the log and only then binds the names. The destructor
// unbinds before it frees.
struct recorder_obj {
    object ob;
    std::vector<std::string> *log;
};

// %g keeps six significant digits and drops trailing zeros, so a float atom 1.0 gives "1", just as
// a long 1 does.
inline std::string atom_text(const atom &a)
{
    char buf[64];
    switch (a.a_type) {
    case A_LONG:
        std::snprintf(buf, sizeof buf, "%d", a.a_w.w_long);
        return buf;
    case A_FLOAT:
        std::snprintf(buf, sizeof buf, "%g", a.a_w.w_float);
        return buf;
    case A_SYM:
        return a.a_w.w_sym->s_name;
    case A_OBJ:
        return "(obj)";
    default:
        std::snprintf(buf, sizeof buf, "?%d", a.a_type);
        return buf;
    }
}

// Serves both "list" and "anything", so the selector opens the line: set with 1 gives "set 1".
inline void *recorder_any(recorder_obj *x, symbol *s, int16_t argc, atom *argv)
{
    std::string line = s->s_name;
    for (int i = 0; i < argc; ++i) {
        line += ' ';
        line += atom_text(argv[i]);
    }
    x->log->push_back(line);
    return x;
}
inline void *recorder_int(recorder_obj *x, t_atom_long n)
{
    x->log->push_back("int " + std::to_string(n));
    return x;
}
inline void *recorder_float(recorder_obj *x, double f)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "float %g", f);
    x->log->push_back(buf);
    return x;
}
inline void *recorder_bang(recorder_obj *x)
{
    x->log->push_back("bang");
    return x;
}

inline mclass *recorder_class()
{
    // Outlives a single test, but the class pointer is remade after each system start, since
    // shut-down frees the classes.
    static tyxtest::PerStart<mclass *> made;
    return made.get([] {
        mclass *c = class_new("test_recorder", nullptr, nullptr, sizeof(recorder_obj), nullptr, 0);
        class_addmethod(c, TYX_METHOD(recorder_int), "int", A_LONG, 0);
        class_addmethod(c, TYX_METHOD(recorder_float), "float", A_FLOAT, 0);
        class_addmethod(c, TYX_METHOD(recorder_bang), "bang", 0);
        class_addmethod(c, TYX_METHOD(recorder_any), "list", A_GIMME, 0);
        class_addmethod(c, TYX_METHOD(recorder_any), "anything", A_GIMME, 0);
        return c;
    });
}

// A recorder bound to each of the names while it lives.
class Recorder {
public:
    explicit Recorder(std::vector<const char *> names = {})
    {
        obj_ = static_cast<recorder_obj *>(object_alloc(recorder_class()));
        obj_->log = &log;
        for (const char *n : names) {
            symbol *s = gensym(n);
            // Replaces any earlier binding of the name, which is not restored later.
            s->s_thing = &obj_->ob;
            names_.push_back(s);
        }
    }
    ~Recorder()
    {
        // A name since bound to another receiver keeps that binding.
        for (symbol *s : names_)
            if (s->s_thing == &obj_->ob)
                s->s_thing = nullptr;
        freeobject(obj_);
    }
    // A copy would free the same object twice.
    Recorder(const Recorder &) = delete;
    Recorder &operator=(const Recorder &) = delete;

    void *object() const { return obj_; }
    std::vector<std::string> log;

private:
    recorder_obj *obj_;
    std::vector<symbol *> names_;
};

} // namespace tyxtest
