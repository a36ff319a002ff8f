// Built-in boxes given any creation arguments and any messages: the first
// line of the input is the box text (the box name, then its arguments), each
// further line a digit naming an inlet and a message for it. The box is made
// through its constructor entry, every outlet feeds a receiver that takes
// anything, the messages go in as through cords, and the box is freed: no
// input may crash, hang or leak.
// coverage: src/boxes/operators.cpp src/boxes/databoxes.cpp src/boxes/listboxes.cpp
// coverage: src/boxes/routingboxes.cpp src/boxes/keyboxes.cpp src/boxes/valuebox.cpp
// coverage: src/boxes/controlboxes.cpp src/boxes/if_box.cpp src/boxes/expr_box.cpp
// coverage: src/boxes/timing/setclock.cpp
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "boxes/classregistry_internal.h"
#include "boxes/keyboxes_internal.h"
#include "boxes/operators_internal.h"
#include "fuzz_support.h"
#include "kernel/atoms/atoms_internal.h"
#include "kernel/messages/dispatch_internal.h"
#include "kernel/messages/inout_internal.h"
#include "kernel/messages/proxy_internal.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/inout.h"

namespace {

void *sink_any(void *x, symbol *, intptr_t, atom *) { return x; }
void *sink_int(void *x, intptr_t) { return x; }
void *sink_float(void *x, double) { return x; }
void *sink_bang(void *x) { return x; }

mclass *sink_class()
{
    static mclass *c = [] {
        mclass *k = class_new("fuzz_sink", nullptr, nullptr, sizeof(object), nullptr, 0);
        class_addmethod(k, TYX_METHOD(sink_bang), "bang", 0);
        class_addmethod(k, TYX_METHOD(sink_int), "int", A_LONG, 0);
        class_addmethod(k, TYX_METHOD(sink_float), "float", A_FLOAT, 0);
        class_addmethod(k, TYX_METHOD(sink_any), "list", A_GIMME, 0);
        class_addmethod(k, TYX_METHOD(sink_any), "anything", A_GIMME, 0);
        return k;
    }();
    return c;
}

// The entry of a built-in box of any family. "anything" and "vtable" load
// by name what the search path holds, which is no part of a box; "seq" and
// "follow" read and write files by name, and have a harness of their own
// that gives them a folder to do it in (fuzz_seq).
const tyx::boxes::registry_entry *find_entry(const char *name)
{
    if (!std::strcmp(name, "anything") || !std::strcmp(name, "vtable") ||
        !std::strcmp(name, "seq") || !std::strcmp(name, "follow"))
        return nullptr;
    size_t n = 0;
    const tyx::boxes::registry_entry *e = tyx::boxes::classregistry_entries(&n);
    for (size_t i = 0; i < n; ++i)
        if (e[i].fn && std::strcmp(e[i].name, name) == 0)
            return &e[i];
    return nullptr;
}

std::vector<atom> parse(const std::string &text)
{
    std::vector<atom> av(256);
    t_atom_long n = 0;
    text_toatoms_bounded(text.c_str(), t_atom_long(av.size()), &n, av.data());
    av.resize(size_t(n));
    return av;
}

void send(outlet *f, std::vector<atom> &av)
{
    if (av.empty())
        return;
    const atom &a = av[0];
    int16_t argc = int16_t(av.size());
    if (a.a_type == A_LONG && argc == 1)
        outlet_int(f, a.a_w.w_long);
    else if (a.a_type == A_FLOAT && argc == 1)
        outlet_float(f, a.a_w.w_float);
    else if (a.a_type == A_LONG || a.a_type == A_FLOAT)
        outlet_list(f, ps_list, argc, av.data());
    else if (a.a_type == A_SYM && a.a_w.w_sym == ps_bang && argc == 1)
        outlet_bang(f);
    else if (a.a_type == A_SYM)
        outlet_anything(f, a.a_w.w_sym, int16_t(argc - 1), av.data() + 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_start();
    static bool started = [] {
        proxy_init();
        obj2_init();
        key_initclass();
        keyup_initclass();
        return true;
    }();
    (void)started;
    if (size > 1 << 14)
        return 0;
    std::string text(reinterpret_cast<const char *>(data), size);
    std::vector<std::string> lines;
    for (size_t at = 0; at <= text.size() && lines.size() < 64;) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    std::vector<atom> made = parse(lines[0]);
    if (made.empty() || made[0].a_type != A_SYM)
        return 0;
    const tyx::boxes::registry_entry *e = find_entry(made[0].a_w.w_sym->s_name);
    if (!e)
        return 0;
    messlist m{};
    m.m_sym = made[0].a_w.w_sym;
    m.m_fun = e->fn;
    std::memcpy(m.m_type, e->types, sizeof m.m_type);
    void *x = typedmess_construct(&m, m.m_sym, t_atom_long(made.size() - 1), made.data() + 1);
    if (!x) {
        console_takerows();
        return 0;
    }
    std::vector<void *> sinks;
    for (t_atom_long k = 0, n = outlet_count(x); k < n; ++k) {
        sinks.push_back(object_alloc(sink_class()));
        outlet_add(outlet_nth(x, k), sinks.back());
    }
    std::vector<outlet *> feeders(size_t(inlet_count(x)), nullptr);
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string &line = lines[i];
        if (line.empty() || line[0] < '0' || line[0] > '9')
            continue;
        size_t inlet = size_t(line[0] - '0');
        if (inlet >= feeders.size())
            continue;
        if (!feeders[inlet]) {
            feeders[inlet] = c_outlet_new(nullptr, nullptr);
            outlet_add(feeders[inlet], inlet_nth(x, t_atom_long(inlet)));
        }
        std::vector<atom> av = parse(line.substr(1));
        send(feeders[inlet], av);
    }
    freeobject(x);
    for (outlet *f : feeders)
        if (f)
            freeobject(f);
    for (void *s : sinks)
        freeobject(s);
    console_takerows();
    return 0;
}
