// Transports: the classes, the tables of transports and clock sources, the
// global transport and its host sync record, the attributes and what clock
// sources tell a transport.

#include <cstddef>
#include <initializer_list>
#include <mutex>

#include "kernel/attributes/attr_internal.h"
#include "platform/putback.h"
#include "sched/clocks_internal.h"
#include "sched/itm_internal.h"
#include "sched/putback.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/post.h"
#include "tyx/registry.h"
#include "tyx/symbols.h"

#include <vector>

using namespace tyx::itm;

namespace {

// The classes, the tables of transports and clock sources, the global
// transport and the defaults, made at start-up; the scheduler's shut-down
// puts them back.
struct itm_state {
    std::once_flag once;
    mclass *itm_class = nullptr;
    mclass *source_class = nullptr;
    hashtab *transports = nullptr;
    hashtab *sources = nullptr;
    t_itm *global = nullptr;
    t_itm_clocksource *default_source = nullptr;
    symbol *default_source_name = nullptr;
};
itm_state s_itm;
std::recursive_mutex g_tables; // the two tables and the defaults

symbol *sym(const char *s) { return gensym(s); }
symbol *internal_name() { return sym("internal"); }

void internal_getticks(t_itm_clocksource *, t_itm *x, double *ticks)
{
    if (!ticks)
        return;
    if (x->it_running && x->it_held == 0)
        *ticks = (itm_gettime() - x->it_reftime) * x->it_tempo * itm_getresolution() / 60000.0 +
                 x->it_refticks;
    else
        *ticks = x->it_refticks;
}

t_atom_long internal_getstate(t_itm_clocksource *, t_itm *x) { return x->it_running; }

void zero_getticks(t_itm_clocksource *, t_itm *, double *ticks)
{
    if (ticks)
        *ticks = 0;
}

t_atom_long zero_getstate(t_itm_clocksource *, t_itm *) { return 0; }

void recompute(t_itm *x)
{
    const double res = itm_getresolution();
    x->it_ticksperms = x->it_tempo * res / 60000.0;
    x->it_mspertick = 60000.0 / (x->it_tempo * res);
}

void set_tempo(t_itm *x, double tempo)
{
    if (tempo == x->it_tempo)
        return;
    itm_sync(x); // at the old rate
    x->it_tempo = tempo;
    recompute(x);
    if (x->it_running) {
        poke_regular(x);
        poke_permanent(x);
    }
}

bool is_internal(t_itm_clocksource *cs) { return !cs || cs->cs_name == internal_name(); }

void set_source(t_itm *x, t_itm_clocksource *cs)
{
    if (!cs || cs == x->it_source)
        return;
    if (x->it_source && !is_internal(x->it_source))
        object_detach_byptr(x, x->it_source);
    if (!is_internal(cs))
        object_attach_byptr(x, cs);
    x->it_source = cs;
    x->it_sourcename = cs->cs_name;
    itm_seek(x, 0, 0);
    recompute(x);
}

// ---- attributes

t_max_err tempo_set(t_itm *x, void *, t_atom_long argc, atom *argv)
{
    if (argc < 1 || !argv)
        return -1;
    const auto v = static_cast<double>(static_cast<float>(atom_getfloat(argv)));
    if (!(v > 0)) {
        error("cannot set master clock tempo negative or zero");
        return -1;
    }
    set_tempo(x, v);
    return 0;
}

t_max_err clocksource_set(t_itm *x, void *, t_atom_long argc, atom *argv)
{
    symbol *name = argc >= 1 && argv ? atom_getsym(argv) : sym("");
    t_itm_clocksource *cs;
    if (name == sym("") || name == sym("default")) {
        std::lock_guard<std::recursive_mutex> lock(g_tables);
        cs = s_itm.default_source;
    } else {
        cs = itm_clocksource_getnamed(name, 1);
    }
    set_source(x, cs);
    return 0;
}

t_max_err externalsync_get(t_itm *x, void *, t_atom_long *argc, atom **argv)
{
    if (!argc || !argv)
        return -1;
    if (!(*argc && *argv)) {
        *argv = static_cast<atom *>(sysmem_newptr(sizeof(atom)));
        if (!*argv)
            return TYX_ERR_OUT_OF_MEMORY;
    }
    *argc = 1;
    const bool internal = !x->it_source || is_internal(x->it_source) ||
                          x->it_source->cs_getticks == internal_getticks;
    atom_setlong(*argv, internal ? 0 : 1);
    return 0;
}

// ---- what the clock source tells

void itm_notify(t_itm *x, symbol *, symbol *msg, void *sender, void *data)
{
    if (!sender || sender != x->it_source)
        return;
    if (msg == sym("updatestate")) {
        itm_sync(x);
        if (reinterpret_cast<intptr_t>(data) == 0) {
            x->it_running = 0;
            clock_unset(x->it_taskclock);
        } else {
            x->it_running = 1;
            const double pos = itm_getticks(x);
            itm_seek(x, pos, pos);
        }
    } else if (msg == sym("tempo") && data) {
        const double t = *static_cast<double *>(data);
        if (t > 0)
            set_tempo(x, t);
    } else if (msg == sym("seek") && data) {
        const auto *p = static_cast<double *>(data);
        itm_seek(x, p[0], p[1]);
    } else if (msg == sym("timesigchanged") && data) {
        const auto *p = static_cast<t_atom_long *>(data);
        itm_settimesignature(x, p[0], p[1]);
    }
}

void itm_debug(t_itm *x, t_atom_long on) { x->it_debug = on; }

// ---- the host sync record

void hostsync_sync(t_itm_hostsync *hs)
{
    if (!hs || !hs->hs_itm)
        return;
    t_itm *x = hs->hs_itm;
    const double res = itm_getresolution();
    const double ticks = itm_getticks(x);
    t_atom_long bar = 0, beat = 0;
    double units = 0;
    itm_tickstobarbeatunits(x, ticks, &bar, &beat, &units, 1);
    hs->hs_flags = 0;
    hs->hs_reserved1 = 0;
    hs->hs_reserved2 = 0;
    hs->hs_quarters = ticks / res;
    hs->hs_numerator = x->it_tsnum;
    hs->hs_denominator = x->it_tsden;
    hs->hs_quarterratio = x->it_tsden ? 4.0f / static_cast<float>(x->it_tsden) : 1.0f;
    hs->hs_beat = beat;
    hs->hs_bar = bar;
    hs->hs_beatunits = units / res;
    hs->hs_samplesperbeat = 2646000.0 / x->it_tempo;
    hs->hs_running = static_cast<int32_t>(itm_getstate(x));
    hs->hs_flags = 0x1e;
}

void preprocess(void *) {} // the audio framework's pre-process call: nothing to do here

void itm_free(t_itm *x)
{
    {
        std::lock_guard<std::recursive_mutex> lock(g_tables);
        void *v = nullptr;
        if (s_itm.transports && hashtab_lookup(s_itm.transports, x->it_name, &v) == 0 && v == x)
            hashtab_chuckkey(s_itm.transports, x->it_name);
        if (s_itm.global == x)
            s_itm.global = nullptr;
    }
    if (x->it_source && !is_internal(x->it_source))
        object_detach_byptr(x, x->it_source);
    if (x->it_taskclock)
        clock_free(x->it_taskclock);
    if (x->it_permclock)
        clock_free(x->it_permclock);
    for (int i = 0; i < 2; i++) {
        linklist *l = i ? x->it_permtasks : x->it_tasks;
        if (!l)
            continue;
        for (t_atom_long k = 0; auto *c = static_cast<t_itmclock *>(linklist_getindex(l, k)); k++)
            c->ic_itm = nullptr;
        linklist_chuck(l);
    }
    if (x->it_eventlists) {
        t_atom_long n = 0;
        symbol **keys = nullptr;
        hashtab_getkeys(x->it_eventlists, &n, &keys);
        for (t_atom_long i = 0; i < n; i++)
            itm_deleteeventlist(x, keys[i]);
        if (keys)
            sysmem_freeptr(keys);
        hashtab_chuck(x->it_eventlists);
    }
    if (x->it_sync)
        sysmem_freeptr(x->it_sync);
}

t_itm *itm_new(symbol *name)
{
    notevalues_make();
    auto *x = static_cast<t_itm *>(object_alloc(s_itm.itm_class));
    if (!x)
        return nullptr;
    x->it_name = name;
    x->it_tasks = linklist_new();
    x->it_permtasks = linklist_new();
    x->it_eventlists = hashtab_new(0);
    x->it_taskclock = clock_new(x, reinterpret_cast<method>(run_regular));
    x->it_permclock = clock_new(x, reinterpret_cast<method>(run_permanent));
    x->it_sync = static_cast<t_itm_hostsync *>(sysmem_newptrclear(sizeof(t_itm_hostsync)));
    if (!x->it_tasks || !x->it_permtasks || !x->it_eventlists || !x->it_taskclock ||
        !x->it_permclock || !x->it_sync) {
        object_free(x);
        return nullptr;
    }
    linklist_flags(x->it_tasks, OBJ_FLAG_REF);
    linklist_flags(x->it_permtasks, OBJ_FLAG_REF);
    hashtab_flags(x->it_eventlists, OBJ_FLAG_REF);
    x->it_sync->hs_quarterratio = 1.0f;
    x->it_sync->hs_sync = hostsync_sync;
    x->it_sync->hs_itm = x;
    x->it_tasklimit = 300;
    x->it_tempo = 120;
    recompute(x);
    x->it_tsnum = 4;
    x->it_tsden = 4;
    x->it_sr = 44100;
    x->it_poked = -1;
    x->it_permpoked = -1;
    x->it_origin_bar = 1;
    x->it_origin_beat = 1;
    {
        std::lock_guard<std::recursive_mutex> lock(g_tables);
        x->it_source = s_itm.default_source;
        x->it_sourcename = s_itm.default_source_name;
    }
    if (x->it_source && !is_internal(x->it_source))
        object_attach_byptr(x, x->it_source);
    object_register(sym("nobox"), symbol_unique(), x);
    return x;
}

t_itm_clocksource *source_new(symbol *name)
{
    auto *cs = static_cast<t_itm_clocksource *>(object_alloc(s_itm.source_class));
    if (!cs)
        return nullptr;
    cs->cs_name = name;
    cs->cs_getticks = zero_getticks;
    cs->cs_getstate = zero_getstate;
    object_register(sym("nobox"), symbol_unique(), cs);
    return cs;
}

void make_classes()
{
    mclass *c = class_new("itm", nullptr, TYX_METHOD(itm_free), sizeof(t_itm), nullptr, 0);
    if (c) {
        class_obexoffset_set(c, offsetof(t_itm, it_obex));
        class_addmethod(c, TYX_METHOD(itm_notify), "notify", A_CANT, 0);
        class_addmethod(c, TYX_METHOD(itm_debug), "debug", A_LONG, 0);
        class_addattr(
            c, attr_offset_new("sr", sym("long"), 0, nullptr, nullptr, offsetof(t_itm, it_sr)));
        class_addattr(c, attr_offset_new("tempo", sym("float64"), 0, nullptr, TYX_METHOD(tempo_set),
                                         offsetof(t_itm, it_tempo)));
        class_addattr(c,
                      attr_offset_new("clocksource", sym("symbol"), 0, nullptr,
                                      TYX_METHOD(clocksource_set), offsetof(t_itm, it_sourcename)));
        class_addattr(c, attr_offset_new("resetbarcount", sym("char"), 0, nullptr, nullptr,
                                         offsetof(t_itm, it_resetbarcount)));
        class_addattr(c, attribute_new("externalsync", sym("char"), ATTR_FLAG_NOSET,
                                       TYX_METHOD(externalsync_get), nullptr));
        class_register(sym("nobox"), c);
        s_itm.itm_class = c;
    }
    mclass *s =
        class_new("itm_clocksource", nullptr, nullptr, sizeof(t_itm_clocksource), nullptr, 0);
    if (s) {
        class_obexoffset_set(s, offsetof(t_itm_clocksource, cs_obex));
        class_register(sym("nobox"), s);
        s_itm.source_class = s;
    }
}

} // namespace

extern "C" {

void itm_initclass(void)
{
    std::call_once(s_itm.once, [] {
        for (const char *s :
             {"__masterclock__", "<default>", "internal", "default", "tempo", "timesigchanged",
              "updatestate", "seek", "##plugsync_host##", "dsp_setpreprocess"})
            gensym(s);
        itmclock_initclass();
        time_initclass();
        make_classes();
        // The tables are made, and the first source and transport below,
        // outside the tables' lock: making an object takes the object
        // registry's region, inside which freeing a transport takes the lock.
        hashtab *transports = hashtab_new(0), *sources = hashtab_new(0);
        if (transports)
            hashtab_flags(transports, OBJ_FLAG_REF);
        if (sources)
            hashtab_flags(sources, OBJ_FLAG_REF);
        {
            std::lock_guard<std::recursive_mutex> lock(g_tables);
            s_itm.transports = transports;
            s_itm.sources = sources;
        }
        itm_setresolution(480);
        t_itm_clocksource *internal = itm_clocksource_getnamed(internal_name(), 1);
        if (internal) {
            internal->cs_getticks = internal_getticks;
            internal->cs_getstate = internal_getstate;
        }
        itm_clocksource_setdefault(internal_name());
        t_itm *global = itm_getnamed(sym("__masterclock__"), 1);
        {
            std::lock_guard<std::recursive_mutex> lock(g_tables);
            s_itm.global = global;
        }
        if (global) {
            itm_reference(global);
            sym("##plugsync_host##")->s_thing = reinterpret_cast<object *>(global->it_sync);
            itm_reference(global);
        }
    });
}

void itm_clocksource_setdefault(symbol *name)
{
    t_itm_clocksource *cs = itm_clocksource_getnamed(name, 1);
    if (!cs)
        return;
    std::lock_guard<std::recursive_mutex> lock(g_tables);
    s_itm.default_source = cs;
    s_itm.default_source_name = cs->cs_name;
}

t_itm_clocksource *itm_clocksource_getnamed(symbol *name, t_atom_long create)
{
    if (!name || !s_itm.sources)
        return nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(g_tables);
        void *v = nullptr;
        if (hashtab_lookup(s_itm.sources, name, &v) == 0)
            return static_cast<t_itm_clocksource *>(v);
        if (!create || !s_itm.source_class)
            return nullptr;
    }
    // Made outside the tables' lock: registering takes the object registry's
    // region, inside which freeing a transport takes the lock.
    t_itm_clocksource *cs = source_new(name);
    if (!cs)
        return nullptr;
    void *v = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(g_tables);
        if (!s_itm.sources || hashtab_lookup(s_itm.sources, name, &v) != 0) {
            if (s_itm.sources)
                hashtab_storeflags(s_itm.sources, name, cs, OBJ_FLAG_REF);
            return cs;
        }
    }
    // Another thread made one of that name meanwhile: that one stands.
    object_free(cs);
    return static_cast<t_itm_clocksource *>(v);
}

void itm_getclocksources(t_atom_long *count, symbol ***names)
{
    if (count)
        *count = 0;
    if (names)
        *names = nullptr;
    std::lock_guard<std::recursive_mutex> lock(g_tables);
    if (s_itm.sources && count && names)
        hashtab_getkeys(s_itm.sources, count, names);
}

t_itm *itm_getnamed(symbol *name, t_atom_long create)
{
    if (!name || name == sym("") || name == sym("<default>"))
        name = sym("__masterclock__");
    {
        std::lock_guard<std::recursive_mutex> lock(g_tables);
        if (!s_itm.transports)
            return nullptr;
        void *v = nullptr;
        if (hashtab_lookup(s_itm.transports, name, &v) == 0)
            return static_cast<t_itm *>(v);
        if (!create || !s_itm.itm_class)
            return nullptr;
    }
    // Made outside the lock, as a clock source is.
    t_itm *x = itm_new(name);
    if (!x)
        return nullptr;
    void *v = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(g_tables);
        if (!s_itm.transports || hashtab_lookup(s_itm.transports, name, &v) != 0) {
            if (s_itm.transports)
                hashtab_storeflags(s_itm.transports, name, x, OBJ_FLAG_REF);
            return x;
        }
    }
    object_free(x);
    return static_cast<t_itm *>(v);
}

t_itm *itm_getfromarg(object *, symbol *name) { return itm_getnamed(name, 1); }

t_itm *itm_getglobal(void)
{
    std::lock_guard<std::recursive_mutex> lock(g_tables);
    return s_itm.global;
}

void itm_reference(t_itm *x)
{
    if (!x)
        return;
    x->it_users++;
    // The outside audio framework publishes its pre-process registration here.
    if (object *thing = sym("dsp_setpreprocess")->s_thing) {
        auto setpre =
            reinterpret_cast<void (*)(void (*)(void *), void *)>(reinterpret_cast<void *>(thing));
        setpre(preprocess, x);
    }
}

void itm_dereference(t_itm *x)
{
    if (x && x->it_users > 0)
        x->it_users--;
}

symbol *itm_getname(t_itm *x) { return x ? x->it_name : nullptr; }

} // extern "C"

namespace {

std::vector<void *> values_of(hashtab *t)
{
    std::vector<void *> values;
    if (t)
        hashtab_funall(
            t,
            [](hashtab_entry *e, void *out) -> t_atom_long {
                static_cast<std::vector<void *> *>(out)->push_back(e->value);
                return 0;
            },
            &values);
    return values;
}

} // namespace

// The transports go before the clock sources they may be attached to.
void itm_putback()
{
    std::vector<void *> transports, sources;
    {
        std::lock_guard<std::recursive_mutex> lock(g_tables);
        transports = values_of(s_itm.transports);
        sources = values_of(s_itm.sources);
    }
    for (void *x : transports)
        object_free(x);
    for (void *x : sources)
        object_free(x);
    // The tables are freed outside their lock: freeing takes the object
    // registry's region, inside which making a clock source takes the lock.
    hashtab *tables[2] = {nullptr, nullptr};
    {
        std::lock_guard<std::recursive_mutex> lock(g_tables);
        tables[0] = s_itm.transports;
        tables[1] = s_itm.sources;
        tyx::putback(s_itm);
    }
    for (hashtab *t : tables)
        if (t)
            object_free(t);
}
