// The new-object receiver "#N": one classic class whose methods are the
// built-in boxes' constructors, made from one table in the order the
// receiver answers them (the kernel finds a selector of a list this long by
// hash), and an "anything" entry first that hands every other name to the
// loader.
#include "boxes/documentboxes_internal.h"
#include "boxes/classregistry_internal.h"

#include <cstring>
#include <string>
#include <unordered_map>

#include "boxes/bindingboxes_internal.h"
#include "boxes/controlboxes_internal.h"
#include "boxes/databoxes_internal.h"
#include "boxes/expr_internal.h"
#include "boxes/keyboxes_internal.h"
#include "boxes/listboxes_internal.h"
#include "boxes/loadqueue_internal.h"
#include "boxes/midi/midiboxes_internal.h"
#include "boxes/objectbox_internal.h"
#include "boxes/operators_internal.h"
#include "boxes/putback.h"
#include "boxes/routingboxes_internal.h"
#include "boxes/seq/midiseq_internal.h"
#include "boxes/tester/tester_internal.h"
#include "boxes/timing/setclock_internal.h"
#include "boxes/valuebox_internal.h"
#include "patcher/builtins_internal.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/symbols.h"

namespace {

using tyx::boxes::registry_entry;

// The receiver's box names in the order it answers them. A name whose family
// is not built yet stands here without a constructor: until it comes, the
// name reaches the loader like any other it does not know.
const char *const k_order[] = {
    "anything", "vpatcher", "vpreset", "picture", "comlet", "loadbang", "closebang", "freebang",
    "active", "print", "i", "int", "f", "float", "pack", "unpack", "swap", "fswap", "trigger", "t",
    "list", "change",
    // the seventeen operators
    "+", "-", "*", "/", ">", ">=", "<", "<=", "==", "!=", "&", "|", "&&", "||", "%", "<<", ">>",
    "gate", "random", "switch", "send", "s", "receive", "r", "value", "v", "abs", "bangbang", "b",
    "select", "sel", "expr",
    // the MIDI boxes
    "pgmin", "pgmout", "bendin", "bendout", "touchin", "touchout", "ctlin", "ctlout", "notein",
    "noteout", "midiout", "midiin", "sysexin", "rtin", "tcin", "polyin", "polyout",
    //
    "vtable", "key", "keyup", "midiformat", "midiparse", "accum", "seq", "follow", "stripnote",
    "sustain", "bag", "setclock", "if", "opened", "grab", "pcontrol", "thispatcher", "messfilt",
    "route", "error", "pvar"};

constexpr size_t kEntries = sizeof k_order / sizeof k_order[0];
static_assert(kEntries == 92, "the receiver answers 92 box names");

// The old text's boxes are the patcher's own creators ("#P newex" and the
// like).

void *anything_new(symbol *s, t_atom_long argc, atom *argv)
{
    auto n = static_cast<int16_t>(argc > INT16_MAX ? INT16_MAX : argc < 0 ? 0 : argc);
    return newload(s, n, argv);
}

// The old text form's patcher: "#N vpatcher left top right bottom".
void *vpatcher_make(t_atom_long left, t_atom_long top, t_atom_long right, t_atom_long bottom,
                    t_atom_long unused)
{
    return vpatcher_new(left, top, right, bottom, unused);
}

const registry_entry k_own[] = {
    {"anything", TYX_METHOD(anything_new), {A_GIMME, 0}},
    {"vpatcher",
     TYX_METHOD(vpatcher_make),
     {A_DEFLONG, A_DEFLONG, A_DEFLONG, A_DEFLONG, A_DEFLONG, 0}},
    {"vtable", TYX_METHOD(vtable_new), {A_GIMME, 0}},
    // The port boxes' comment line of the old text form: no object, and
    // nothing said.
    {"comlet", TYX_METHOD(comlet_new), {A_GIMME, 0}},
    // The preset box's slot list of the old text form; the next preset box
    // takes it.
    {"vpreset", TYX_METHOD(vpreset_new), {0}},
};

template <class F> void add_family(std::unordered_map<std::string, registry_entry> &t, F lister)
{
    size_t n = 0;
    const registry_entry *e = lister(&n);
    for (size_t i = 0; i < n; ++i)
        t.emplace(e[i].name, e[i]);
}

const registry_entry *built_entries()
{
    static registry_entry entries[kEntries];
    static bool filled = false;
    if (filled)
        return entries;
    std::unordered_map<std::string, registry_entry> known;
    for (const registry_entry &e : k_own)
        known.emplace(e.name, e);
    add_family(known, tyx::boxes::controlboxes_registry_entries);
    add_family(known, tyx::boxes::operators_registry_entries);
    add_family(known, tyx::boxes::databoxes_registry_entries);
    add_family(known, tyx::boxes::listboxes_registry_entries);
    add_family(known, tyx::boxes::routingboxes_registry_entries);
    add_family(known, tyx::boxes::keyboxes_registry_entries);
    add_family(known, tyx::boxes::valuebox_registry_entries);
    add_family(known, tyx::boxes::sendreceive_registry_entries);
    add_family(known, tyx::boxes::grab_registry_entries);
    add_family(known, tyx::boxes::pvar_registry_entries);
    add_family(known, tyx::boxes::midichannel_registry_entries);
    add_family(known, tyx::boxes::midistream_registry_entries);
    add_family(known, tyx::boxes::midifilters_registry_entries);
    add_family(known, tyx::boxes::setclock_registry_entries);
    add_family(known, tyx::boxes::seq_registry_entries);
    add_family(known, tyx::boxes::documentboxes_registry_entries);
    int nexpr = 0;
    const registry_entry *ex = expr_registry_entries(&nexpr);
    for (int i = 0; i < nexpr; ++i)
        known.emplace(ex[i].name, ex[i]);
    for (size_t i = 0; i < kEntries; ++i) {
        auto it = known.find(k_order[i]);
        entries[i] = it != known.end() ? it->second : registry_entry{k_order[i], nullptr, {0}};
    }
    filled = true;
    return entries;
}

// The new-object receiver "#N" and its class's holder, made at start-up; the
// built-in classes' shut-down puts them back.
struct receiver_state {
    messlist *holder = nullptr;
    object *instance = nullptr;
};
receiver_state s_receiver;

} // namespace

namespace tyx::boxes {

const registry_entry *classregistry_entries(size_t *count)
{
    if (count)
        *count = kEntries;
    return built_entries();
}

} // namespace tyx::boxes

extern "C" {

void c_qnew(void *)
{
    c_new("#N", nullptr, static_cast<t_atom_long>(sizeof(object)), 0, 0);
    const registry_entry *e = built_entries();
    for (size_t i = 0; i < kEntries; ++i) {
        if (!e[i].fn)
            continue;
        const char *t = e[i].types;
        c_addmess(e[i].fn, gensym(e[i].name), t[0], t[1], t[2], t[3], t[4], t[5], t[6], 0);
    }
}

messlist *qnew_getclass(void) { return s_receiver.holder; }

void *vtable_new(symbol *, t_atom_long argc, atom *argv)
{
    auto n = static_cast<int16_t>(argc > INT16_MAX ? INT16_MAX : argc < 0 ? 0 : argc);
    return newload(gensym("table"), n, argv);
}

void qnew_init(void)
{
    if (s_receiver.instance)
        return;
    // The one instance lives as long as the process, bound to "#N".
    s_receiver.instance = static_cast<object *>(obj_new(&s_receiver.holder, c_qnew));
    gensym("#N")->s_thing = s_receiver.instance;
    loadqueue_register();
    tyx::boxes::setclock_register_hooks();
    tyx::boxes::documentboxes_register_hooks();
    tyx::patcher::set_newobj_initclass(jnewobj_initclass);
    tyx::patcher::set_tester_initclass(jgraphics_tester_initclass);
}

} // extern "C"

// The receiver goes; its class goes with the kernel's other classes.
void classregistry_putback()
{
    if (s_receiver.instance)
        freeobject(s_receiver.instance);
    tyx::putback(s_receiver);
}
