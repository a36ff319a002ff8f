// Parameter messages from any text, to three param_tester boxes of one
// patcher: each line starts with a digit that picks a box (0-2), then either
// a message for its object ("parameter_enable 1", "parameter_longname osc",
// "getparameter_order", "int 5", "valueof 3.5", "dblclick" ...) or one of
// "settle" (the waiting registrations run), "free" (the box goes and a new
// one takes its place) and "again" (every box's parameter mode off and on).
// Then the patcher and its hub go. No text may crash, hang or leak.
// coverage: src/parameter/paramrecord.cpp src/parameter/paramtable.cpp
// coverage: src/parameter/paramattrs.cpp src/parameter/paramhub.cpp
// coverage: src/parameter/parammethods.cpp
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_world.h"
#include "kernel/atoms/atoms_internal.h"
#include "kernel/console/consolecapture.h"
#include "patcher/jpatcher_internal.h"
#include "sched/qelem_internal.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/dictionary.h"
#include "tyx/dispatch.h"
#include "tyx/obex.h"

namespace {

std::vector<atom> parse(const std::string &text)
{
    std::vector<atom> av(256);
    t_atom_long n = 0;
    text_toatoms_bounded(text.c_str(), t_atom_long(av.size()), &n, av.data());
    av.resize(size_t(n));
    return av;
}

t_jbox *tester_box(t_jpatcher *p)
{
    dictionary *d = dictionary_new();
    dictionary_appendsym(d, gensym("tyxclass"), gensym("newobj"));
    dictionary_appendstring(d, gensym("text"), "param_tester");
    atom a, made;
    atom_setobj(&a, d);
    atom_setobj(&made, nullptr);
    jpatcher_newobject(p, gensym("newobject"), 1, &a, &made);
    object_free(d);
    return static_cast<t_jbox *>(atom_getobj(&made));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_start_world();
    if (size > 1 << 14)
        return 0;
    dictionary *pd = dictionary_new();
    atom pa;
    atom_setobj(&pa, pd);
    auto *p =
        static_cast<t_jpatcher *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 1, &pa));
    object_free(pd);
    if (!p)
        return 0;
    t_jbox *boxes[3] = {tester_box(p), tester_box(p), tester_box(p)};
    std::string text(reinterpret_cast<const char *>(data), size);
    int lines = 0;
    for (size_t at = 0; at < text.size() && lines < 96; ++lines) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        if (line.empty() || line[0] < '0' || line[0] > '9')
            continue;
        t_jbox *&b = boxes[(line[0] - '0') % 3];
        std::string rest = line.substr(1);
        if (rest == " settle") {
            sched_dequeue();
        } else if (rest == " free") {
            if (b)
                jpatcher_deleteobj(p, b);
            b = tester_box(p);
        } else if (rest == " again") {
            for (t_jbox *each : boxes)
                if (each && each->b_object) {
                    object_attr_setlong(each->b_object, gensym("parameter_enable"), 0);
                    object_attr_setlong(each->b_object, gensym("parameter_enable"), 1);
                }
        } else if (b && b->b_object) {
            std::vector<atom> av = parse(rest);
            if (!av.empty() && av[0].a_type == A_SYM)
                typedmess(b->b_object, av[0].a_w.w_sym, int16_t(av.size() - 1), av.data() + 1);
            else if (!av.empty())
                typedmess(b->b_object, gensym(av[0].a_type == A_LONG ? "int" : "float"), 1,
                          av.data());
        }
        console_takerows();
    }
    sched_dequeue();
    object_free(p);
    sched_dequeue();
    console_takerows();
    return 0;
}
