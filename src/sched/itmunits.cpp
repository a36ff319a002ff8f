// Time units: conversions between ms, ticks and samples, bars.beats.units,
// the note-value table, and reading and writing times as atoms.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <climits>
#include <cstring>
#include <initializer_list>

#include "platform/putback.h"
#include "sched/itm_internal.h"
#include "sched/putback.h"
#include "tyx/atoms.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/quickmap.h"
#include "tyx/symbols.h"

using tyx::itm::clamp_long;

namespace {

// The resolution and the table of note values; the scheduler's shut-down puts
// them back.
struct units_state {
    double resolution = 480; // ticks per quarter note
    quickmap *notevalues = nullptr;
};
units_state s_units;

struct notevalue {
    const char *name;
    int ticks; // at 480 per quarter
};
// "128nd" is 22, not 22.5: the table holds whole ticks.
constexpr notevalue k_notevalues[] = {
    {"1nd", 2880}, {"1n", 1920}, {"2nd", 1440}, {"1nt", 1280}, {"2n", 960}, {"4nd", 720},
    {"2nt", 640},  {"4n", 480},  {"8nd", 360},  {"4nt", 320},  {"8n", 240}, {"16nd", 180},
    {"8nt", 160},  {"16n", 120}, {"32nd", 90},  {"16nt", 80},  {"32n", 60}, {"64nd", 45},
    {"32nt", 40},  {"64n", 30},  {"128nd", 22}, {"128n", 15}};

double tempo_of(t_itm *x) { return x ? x->it_tempo : 120.0; }
int32_t sr_of(t_itm *x) { return x ? x->it_sr : 44100; }
// A signature of no beats, or of a negative note value, counts one beat and
// the note value's size, so that bar arithmetic never divides by 0.
int32_t num_of(t_itm *x) { return x ? (x->it_tsnum > 0 ? x->it_tsnum : 1) : 4; }
int32_t den_of(t_itm *x)
{
    if (!x || !x->it_tsden)
        return 4;
    return x->it_tsden > 0 ? x->it_tsden : (x->it_tsden == INT32_MIN ? 1 : -x->it_tsden);
}

symbol *sym(const char *s) { return gensym(s); }

bool unit_is(symbol *u, const char *name) { return u && std::strcmp(u->s_name, name) == 0; }

// Every unit a value may name after its numbers.
bool is_unit_name(symbol *u)
{
    for (const char *n : {"ms", "ticks", "bbu", "hh:mm:ss", "hz", "samples", "bars.beats.units",
                          "notevalues", "seconds"})
        if (unit_is(u, n))
            return true;
    return false;
}

double beat_length(t_itm *x) { return 4.0 / den_of(x) * s_units.resolution; }

// Bars, beats and units counted from 0 (or, one-based, from 1) of a tick.
void absolute_bbu(t_itm *x, double t, bool onebased, t_atom_long &bars, t_atom_long &beats,
                  double &units)
{
    const double L = beat_length(x);
    const int32_t N = num_of(x);
    const double barlen = N * L;
    const double whole_bars = std::trunc(t / barlen);
    bars = clamp_long(whole_bars);
    const double whole_l = std::trunc(L);
    const double R = whole_l > 0 ? std::fmod(std::trunc(std::fabs(t)), whole_l) : 0;
    if (t >= 0) {
        beats = clamp_long(std::trunc((t - whole_bars * barlen) / L));
        units = R;
        if (onebased)
            bars = clamp_long(whole_bars + 1);
    } else {
        beats = clamp_long(std::trunc(N - (std::fabs(t) - std::fabs(whole_bars) * barlen) / L));
        units = R != 0 ? L - R : 0;
        if (onebased)
            bars = clamp_long(whole_bars - 1);
    }
    if (onebased)
        beats = clamp_long(double(beats) + 1);
}

double absolute_ticks(t_itm *x, t_atom_long bars, t_atom_long beats, double units, bool onebased)
{
    const double L = beat_length(x);
    const int32_t N = num_of(x);
    double e = beats;
    if (onebased && beats != 0)
        e -= 1;
    if (bars >= 0) {
        double b = bars;
        if (onebased && bars != 0)
            b -= 1;
        return (b * N + e) * L + units;
    }
    // Negative bars count back from 0: with one-based bars there is no bar 0.
    const double back = onebased ? -(static_cast<double>(bars) + 1) : std::fabs(double(bars));
    double ticks = -L * (back * N + std::max<double>(0, N - e));
    if (units != 0)
        ticks += units;
    return ticks;
}

// A symbol's value: a note value, hh:mm:ss, bars.beats.units, or 0.
struct parsed {
    double ticks = 0;
    double ms = 0;
    symbol *unit = nullptr;
    bool hms = false; // the value is ms
    bool bbu = false;
    t_atom_long triple[3] = {0, 0, 0};
};

void parse_symbol(t_itm *x, symbol *s, t_atom_long flags, parsed &p)
{
    const char *t = s ? s->s_name : "";
    if (std::strchr(t, 'n')) {
        p.ticks = tyx::itm::notevalue_ticks(s) * s_units.resolution / 480.0;
        p.unit = sym("notevalues");
    } else if (std::strchr(t, ':')) {
        long h = 0, m = 0, sec = 0, msec = 0;
        std::sscanf(t, "%ld:%ld:%ld.%ld", &h, &m, &sec, &msec);
        p.ms = ((static_cast<double>(h) * 60 + static_cast<double>(m)) * 60 +
                static_cast<double>(sec)) *
                   1000 +
               static_cast<double>(msec);
        p.hms = true;
        p.unit = sym("hh:mm:ss");
    } else if (std::strchr(t, '.')) {
        long b = 0, e = 0, u = 0;
        std::sscanf(t, "%ld.%ld.%ld", &b, &e, &u);
        p.triple[0] = static_cast<t_atom_long>(b);
        p.triple[1] = static_cast<t_atom_long>(e);
        p.triple[2] = static_cast<t_atom_long>(u);
        itm_barbeatunitstoticks(x, p.triple[0], p.triple[1], p.triple[2], &p.ticks,
                                (flags & TIME_FLAGS_LOCATION) ? 1 : 0);
        p.bbu = true;
        p.unit = sym("bbu");
    } else {
        p.unit = sym("bbu");
    }
    if (flags & TIME_FLAGS_FIXEDONLY) {
        if (!p.hms)
            p.ms = itm_tickstoms(x, p.ticks);
        p.ticks = itm_mstoticks(x, p.ms);
        p.unit = sym("ms");
    } else if (flags & TIME_FLAGS_TICKSONLY) {
        if (p.hms)
            p.ticks = itm_mstoticks(x, p.ms);
        p.ms = itm_tickstoms(x, p.ticks);
        p.unit = sym("ticks");
    } else if (p.hms) {
        p.ticks = itm_mstoticks(x, p.ms);
    } else {
        p.ms = itm_tickstoms(x, p.ticks);
    }
}

// One number with a unit named after it.
void parse_number_unit(t_itm *x, double v, symbol *unit, t_atom_long flags, parsed &p)
{
    const bool ticks_wanted = flags & TIME_FLAGS_TICKSONLY;
    const bool ms_wanted = !ticks_wanted && (flags & TIME_FLAGS_FIXEDONLY);
    p.unit = unit;
    if (unit_is(unit, "ms")) {
        p.ms = v;
        p.ticks = itm_mstoticks(x, v);
    } else if (unit_is(unit, "hz")) {
        p.ms = v == 0 ? 0 : 1000.0 / v;
        p.ticks = itm_mstoticks(x, p.ms);
    } else if (unit_is(unit, "ticks")) {
        p.ticks = v;
        p.ms = itm_tickstoms(x, v);
        if (ms_wanted)
            p.unit = sym("ms");
    } else if (unit_is(unit, "samples")) {
        p.ms = itm_sampstoms(x, v);
        p.ticks = itm_mstoticks(x, p.ms);
    } else if (unit_is(unit, "seconds")) {
        p.ms = v * 1000;
        p.ticks = itm_mstoticks(x, p.ms);
        if (!ticks_wanted)
            p.unit = sym("ms");
    } else if (ticks_wanted) {
        p.ticks = v;
        p.ms = itm_tickstoms(x, v);
    } else if (ms_wanted) {
        p.ms = 0;
        p.ticks = 0;
        p.unit = sym("ms");
    } else {
        p.ms = 0;
        p.ticks = 0;
    }
}

// Numbers read right-aligned: hours, minutes, seconds, ms for fixed times,
// else bars, beats, units.
void parse_list(t_itm *x, t_atom_long n, atom *av, t_atom_long flags, symbol *named, parsed &p)
{
    const bool fixed = (flags & TIME_FLAGS_FIXEDONLY) || (named && itm_isunitfixed(named));
    if (fixed) {
        double f[4] = {0, 0, 0, 0}; // hours, minutes, seconds, ms
        const t_atom_long k = n < 4 ? n : 4;
        // One number is seconds, two minutes and seconds, three add hours,
        // four add ms.
        const int first = k == 4 ? 0 : 3 - static_cast<int>(k);
        for (t_atom_long i = 0; i < k; i++)
            f[first + i] = atom_getfloat(av + i);
        p.ms = ((f[0] * 60 + f[1]) * 60 + f[2]) * 1000 + f[3];
        p.ticks = itm_mstoticks(x, p.ms);
        p.unit = named ? named : sym("hh:mm:ss");
        return;
    }
    t_atom_long v[3] = {0, 0, 0};
    const t_atom_long k = n < 3 ? n : 3;
    for (t_atom_long i = 0; i < k; i++)
        v[3 - k + i] = atom_getlong(av + i);
    for (int i = 0; i < 3; i++)
        p.triple[i] = v[i];
    itm_barbeatunitstoticks(x, v[0], v[1], v[2], &p.ticks, (flags & TIME_FLAGS_LOCATION) ? 1 : 0);
    p.ms = itm_tickstoms(x, p.ticks);
    p.bbu = true;
    p.unit = named ? named : sym("bars.beats.units");
}

} // namespace

namespace tyx::itm {

void notevalues_make()
{
    if (s_units.notevalues)
        return;
    quickmap *q = quickmap_new();
    if (!q)
        return;
    for (const notevalue &n : k_notevalues)
        quickmap_add(q, gensym(n.name), reinterpret_cast<void *>(static_cast<intptr_t>(n.ticks)));
    quickmap_readonly(q, 1);
    s_units.notevalues = q;
}

double notevalue_ticks(symbol *name)
{
    void *v = nullptr;
    if (!s_units.notevalues || quickmap_lookup_key1(s_units.notevalues, name, &v) != 0)
        return 0;
    return static_cast<double>(reinterpret_cast<intptr_t>(v));
}

symbol *notevalue_name(double ticks)
{
    void *v = nullptr;
    if (!s_units.notevalues || !(ticks >= 1 && ticks < 1e9))
        return nullptr;
    auto key = reinterpret_cast<void *>(static_cast<intptr_t>(std::trunc(ticks)));
    if (quickmap_lookup_key2(s_units.notevalues, key, &v) != 0)
        return nullptr;
    return static_cast<symbol *>(v);
}

} // namespace tyx::itm

extern "C" {

void itm_setresolution(double ticksperquarter)
{
    if (ticksperquarter > 0)
        s_units.resolution = ticksperquarter;
}

double itm_getresolution(void) { return s_units.resolution; }

// These two count 480 ticks per quarter whatever the resolution.
double itm_mstoticks(t_itm *x, double ms) { return tempo_of(x) / 60000.0 * ms * 480.0; }
double itm_tickstoms(t_itm *x, double ticks) { return 60000.0 / tempo_of(x) * ticks / 480.0; }

double itm_mstosamps(t_itm *x, double ms) { return sr_of(x) * ms * 0.001; }

double itm_sampstoms(t_itm *x, double samps)
{
    const int32_t sr = sr_of(x);
    return sr ? samps / (sr * 0.001) : 0;
}

double itm_sampstoticks(t_itm *x, double samps)
{
    const int32_t sr = sr_of(x);
    if (!sr)
        return 0;
    return samps / sr * tempo_of(x) / 60.0 * s_units.resolution;
}

double itm_tickstosamps(t_itm *x, double ticks)
{
    if (ticks == 0)
        return 0;
    return ticks / s_units.resolution * 60.0 / tempo_of(x) * sr_of(x);
}

// "seconds" counts as fixed like "ms": a value given in seconds keeps its
// length when the tempo changes, whatever unit the value is wanted in.
t_atom_long itm_isunitfixed(symbol *unit)
{
    for (const char *n : {"ms", "hz", "hh:mm:ss", "samples", "seconds"})
        if (unit_is(unit, n))
            return 1;
    return 0;
}

void itm_tickstobarbeatunits(t_itm *x, double ticks, t_atom_long *bars, t_atom_long *beats,
                             double *units, char relative)
{
    t_atom_long b = 0, e = 0;
    double u = 0;
    if (!relative || !x) {
        absolute_bbu(x, ticks, false, b, e, u);
    } else {
        absolute_bbu(x, std::fabs(ticks - x->it_origin_ticks), false, b, e, u);
        const double L = beat_length(x);
        u += x->it_origin_units;
        int64_t be = e, bb = b;
        if (u >= L && L > 0) {
            be += static_cast<int64_t>(u / L);
            u = std::fmod(u, L);
        }
        be += x->it_origin_beat;
        const int32_t N = num_of(x);
        if (be > N) {
            bb += (be - 1) / N;
            be = (be - 1) % N + 1;
        }
        bb += x->it_origin_bar;
        b = clamp_long(static_cast<double>(bb));
        e = clamp_long(static_cast<double>(be));
    }
    if (bars)
        *bars = b;
    if (beats)
        *beats = e;
    if (units)
        *units = u;
}

void itm_barbeatunitstoticks(t_itm *x, t_atom_long bars, t_atom_long beats, double units,
                             double *ticks, char relative)
{
    double t;
    if (!relative || !x) {
        t = absolute_ticks(x, bars, beats, units, false);
    } else {
        int64_t db = int64_t(bars) - x->it_origin_bar;
        int64_t de = int64_t(beats) - x->it_origin_beat;
        double du = units - x->it_origin_units;
        if (du < 0) {
            du += beat_length(x);
            de -= 1;
        }
        if (de < 0) {
            de += num_of(x);
            db -= 1;
        }
        t = x->it_origin_ticks +
            absolute_ticks(x, clamp_long(double(db)), clamp_long(double(de)), du, false);
        if (db < 0 || t < 0)
            t = absolute_ticks(x, bars, beats, units, true);
    }
    if (ticks)
        *ticks = t;
}

t_max_err itm_parse(t_itm *x, t_atom_long argc, atom *argv, t_atom_long flags, double *ticks,
                    double *ms, symbol **unit, t_atom_long *bbu, t_atom_long *bbuflag)
{
    if (argc <= 0 || !argv)
        return -1;
    parsed p;
    const atom *last = argv + argc - 1;
    symbol *named = nullptr;
    if (argc >= 2 && atom_gettype(last) == A_SYM && is_unit_name(atom_getsym(last)))
        named = atom_getsym(last);
    if (argc == 1) {
        if (atom_gettype(argv) == A_SYM) {
            parse_symbol(x, atom_getsym(argv), flags, p);
        } else {
            const double v = atom_getfloat(argv);
            if (flags & TIME_FLAGS_TICKSONLY) {
                p.ticks = v;
                p.ms = itm_tickstoms(x, v);
                p.unit = sym("ticks");
            } else {
                p.ms = v;
                p.ticks = itm_mstoticks(x, v);
                p.unit = sym("ms");
            }
        }
    } else if (named && atom_gettype(argv) == A_SYM) {
        parse_symbol(x, atom_getsym(argv), flags, p);
    } else if (named && argc == 2) {
        parse_number_unit(x, atom_getfloat(argv), named, flags, p);
    } else if (named) {
        parse_list(x, argc - 1, argv, flags, named, p);
    } else {
        parse_list(x, argc, argv, flags, nullptr, p);
    }
    if (flags & TIME_FLAGS_POSITIVE) {
        if (p.ticks < 0)
            p.ticks = 0;
        if (p.ms < 0)
            p.ms = 0;
    }
    if (ticks)
        *ticks = p.ticks;
    if (ms)
        *ms = p.ms;
    if (unit)
        *unit = p.unit;
    if (bbu)
        for (int i = 0; i < 3; i++)
            bbu[i] = p.triple[i];
    if (bbuflag)
        *bbuflag = p.bbu ? 1 : 0;
    return 0;
}

t_max_err itm_format(t_itm *x, double ms, double ticks, t_atom_long flags, symbol *unit,
                     t_atom_long *argc, atom **argv)
{
    if (!argc || !argv)
        return -1;
    t_atom_long n;
    if (unit_is(unit, "hh:mm:ss"))
        n = 5;
    else if (unit_is(unit, "bbu") || unit_is(unit, "bars.beats.units"))
        n = 4;
    else if (is_unit_name(unit))
        n = 2;
    else {
        *argc = 0;
        return -1;
    }
    const bool nounit = flags & TIME_FLAGS_NOUNITS;
    if (nounit)
        n -= 1;
    // The caller's array when it gave one with room, else a new one.
    atom *av = *argv;
    if (!(*argc && av)) {
        av = static_cast<atom *>(sysmem_newptrclear(static_cast<t_atom_long>(n * sizeof(atom))));
        if (!av) {
            *argc = 0;
            return TYX_ERR_OUT_OF_MEMORY;
        }
        *argv = av;
    } else if (*argc < n) {
        n = *argc;
    }
    atom out[5];
    t_atom_long k = 0;
    if (unit_is(unit, "hh:mm:ss")) {
        double rest = ms < 0 ? 0 : ms;
        const double h = std::trunc(rest / 3600000.0);
        rest -= h * 3600000.0;
        const double m = std::trunc(rest / 60000.0);
        rest -= m * 60000.0;
        const double s = std::trunc(rest / 1000.0);
        rest -= s * 1000.0;
        for (double v : {h, m, s, std::trunc(rest)})
            atom_setlong(out + k++, clamp_long(v));
    } else if (unit_is(unit, "bbu") || unit_is(unit, "bars.beats.units")) {
        t_atom_long b = 0, e = 0;
        double u = 0;
        itm_tickstobarbeatunits(x, ticks, &b, &e, &u, (flags & TIME_FLAGS_LOCATION) ? 1 : 0);
        atom_setlong(out + k++, b);
        atom_setlong(out + k++, e);
        atom_setlong(out + k++, clamp_long(std::trunc(u)));
    } else if (unit_is(unit, "ms")) {
        atom_setfloat(out + k++, static_cast<float>(ms));
    } else if (unit_is(unit, "ticks")) {
        atom_setfloat(out + k++, static_cast<float>(ticks));
    } else if (unit_is(unit, "hz")) {
        atom_setfloat(out + k++, ms != 0 ? static_cast<float>(1000.0 / ms) : 0.0f);
    } else if (unit_is(unit, "notevalues")) {
        if (symbol *name = tyx::itm::notevalue_name(ticks))
            atom_setsym(out + k++, name);
        else
            atom_setfloat(out + k++, 0.0f);
    } else if (unit_is(unit, "samples")) {
        atom_setfloat(out + k++, static_cast<float>(itm_mstosamps(x, ms)));
    } else { // "seconds"
        atom_setfloat(out + k++, static_cast<float>(ms / 1000.0));
    }
    if (!nounit)
        atom_setsym(out + k++, unit);
    for (t_atom_long i = 0; i < n && i < k; i++)
        av[i] = out[i];
    *argc = n < k ? n : k;
    return 0;
}

} // extern "C"

void itmunits_putback()
{
    if (s_units.notevalues)
        object_free(s_units.notevalues);
    tyx::putback(s_units);
}
