/* cycle~: a wavetable oscillator. It reads a 512-point table with linear
 * interpolation: one cycle of a cosine built in, or 513 frames of the first
 * channel of a buffer~ from a frame offset. The left inlet is the frequency
 * in Hz, the right the phase offset in cycles; each takes a number or a
 * signal.
 *
 * The table is held as 512 entries of a value and a slope, the slope scaled
 * so that a 23-bit fraction of the phase times it lands on the next point.
 * The phase runs as a double biased by 3 * 2^19: the low 32 bits of its
 * pattern are then the phase's fraction in units of 2^-32, whose top 9 bits
 * pick the entry and whose low 23 bits interpolate, with no floor or modulo
 * per sample. */
#include <math.h>
#include <sched.h>
#include <stdio.h>
#include <string.h>

#include "tyx/tyxapi.h"

#include "tyx/tyxaudio.h"
#include "tyx/tyxbuffer.h"

#define CYCLE_POINTS 512

typedef struct {
    float value;
    float slope;
} t_slope_entry;

typedef struct {
    symbol *name;
    t_slope_entry entries[CYCLE_POINTS];
    int32_t stamp;     /* the event number when the entries were computed */
    int16_t refcount;  /* 1 when made */
    int16_t permanent; /* the built-in table, never freed */
} t_slopetab;

typedef struct {
    t_pxobject ob;
    float freq;             /* Hz; read once a vector */
    double sampleperiod;    /* 1 / the sample rate */
    double phase;           /* cycles, 0 <= phase < 1 between vectors */
    t_slope_entry *entries; /* of the current table, or null; swapped whole */
    float phaseoffset;      /* cycles; read once a vector */
    float appliedoffset;    /* the offset already in the running phase */
    t_slopetab *table;      /* the current table, or null */
    symbol *bufname;        /* the empty symbol: the built-in cosine */
    int32_t offset;         /* the first frame of the buffer read */
    int32_t reading;        /* 1 while a perform routine reads the entries */
} t_cycle;

static messlist *cycle_class;
static t_slopetab cycle_sintab; /* "sin0", made by main */
static symbol *s_empty, *s_buffer;

/* The table's entries from its 513 points. */
static void slopetab_fill(t_slopetab *t, const float *points)
{
    for (int i = 0; i < CYCLE_POINTS; i++) {
        float d = points[i + 1] - points[i];
        t->entries[i].value = points[i];
        t->entries[i].slope = (float)((double)d * (1.0 / 8388607.0));
    }
    t->stamp = (int32_t)evnum_get();
}

/* Point i is frame offset + i of the first channel; frames outside the
 * buffer (past its end, or before its start for a negative offset given at
 * creation) read as 0. */
static t_slopetab *slopetab_new(t_buffer_obj *b, int32_t offset, symbol *bufname)
{
    t_slopetab *t = (t_slopetab *)t_getbytes(sizeof(t_slopetab));
    if (!t)
        return 0;
    char name[256];
    snprintf(name, sizeof name, "__%s%ld", bufname->s_name, (long)offset);
    t->name = gensym(name);
    t->refcount = 1;
    t->permanent = 0;
    const float *samples = TYX_BUFFER_LOAD(b->b_samples);
    int64_t frames = TYX_BUFFER_LOAD(b->b_frames);
    int64_t chans = TYX_BUFFER_LOAD(b->b_nchans);
    float points[CYCLE_POINTS + 1];
    for (int i = 0; i <= CYCLE_POINTS; i++) {
        int64_t f = (int64_t)offset + i;
        points[i] = samples && chans > 0 && f >= 0 && f < frames ? samples[f * chans] : 0.0f;
    }
    slopetab_fill(t, points);
    return t;
}

/* Drops a reference: a table that is not permanent goes at 0. */
static void slopetab_release(t_slopetab *t)
{
    if (!t || t->permanent)
        return;
    if (--t->refcount <= 0)
        t_freebytes(t, sizeof(t_slopetab));
}

/* The table read from the next vector on. The entries are stored with
 * release order; the old table goes only once no routine that may have
 * loaded its entries still runs. */
static void cycle_settable(t_cycle *x, t_slopetab *t)
{
    t_slopetab *old = x->table;
    x->table = t;
    __atomic_store_n(&x->entries, t ? t->entries : (t_slope_entry *)0, __ATOMIC_SEQ_CST);
    while (__atomic_load_n(&x->reading, __ATOMIC_SEQ_CST))
        sched_yield();
    if (old != t)
        slopetab_release(old);
}

/* The table for the name: 1, or 0 when there is none (nothing is said). */
static int cycle_setup(t_cycle *x, symbol *name)
{
    x->bufname = name;
    if (name == s_empty) {
        cycle_settable(x, &cycle_sintab);
        return 1;
    }
    object *thing = name->s_thing;
    if (thing && object_classname(thing) == s_buffer &&
        TYX_BUFFER_LOAD(((t_buffer_obj *)thing)->b_valid)) {
        t_slopetab *t = slopetab_new((t_buffer_obj *)thing, x->offset, name);
        if (t) {
            cycle_settable(x, t);
            return 1;
        }
    }
    cycle_settable(x, 0);
    return 0;
}

/* The phase fraction of a biased phase, in units of 2^-32. */
static inline uint32_t cycle_bits(double s)
{
    uint64_t u;
    memcpy(&u, &s, sizeof u);
    return (uint32_t)u;
}

#define CYCLE_BIAS 1572864.0

/* w: frequency vector, phase vector, output, object, n. */
static inline t_int *cycle_run(t_int *w, int freq_signal, int phase_signal)
{
    const float *fin = (const float *)w[1];
    const float *pin = (const float *)w[2];
    float *out = (float *)w[3];
    t_cycle *x = (t_cycle *)w[4];
    int n = (int)w[5];
    if (TYX_DSP_LOAD(x->ob.z_disabled))
        return w + 6;
    __atomic_store_n(&x->reading, 1, __ATOMIC_SEQ_CST);
    const t_slope_entry *tab = __atomic_load_n(&x->entries, __ATOMIC_SEQ_CST);
    if (tab) {
        double sp = x->sampleperiod;
        double phase = x->phase;
        if (!phase_signal) {
            float po = TYX_DSP_LOAD(x->phaseoffset);
            if (po != x->appliedoffset) {
                phase += (double)(po - x->appliedoffset);
                x->appliedoffset = po;
            }
        }
        double d = (double)TYX_DSP_LOAD(x->freq) * sp;
        double s = CYCLE_BIAS + phase;
        for (int k = 0; k < n; k++) {
            uint32_t b = cycle_bits(phase_signal ? s + (double)pin[k] : s);
            const t_slope_entry *e = &tab[b >> 23];
            out[k] = e->value + (float)(b & 0x7fffff) * e->slope;
            s += freq_signal ? (double)fin[k] * sp : d;
        }
        x->phase = (double)cycle_bits(s) * (1.0 / 4294967296.0);
    }
    __atomic_store_n(&x->reading, 0, __ATOMIC_RELEASE);
    return w + 6;
}

static t_int *cycle_perform(t_int *w) { return cycle_run(w, 0, 0); }
static t_int *cycle1_perform(t_int *w) { return cycle_run(w, 0, 1); }
static t_int *cycle2_perform(t_int *w) { return cycle_run(w, 1, 0); }
static t_int *cycle3_perform(t_int *w) { return cycle_run(w, 1, 1); }

static void cycle_dsp(t_cycle *x, t_signal **sp, int16_t *connected)
{
    if (!cycle_setup(x, x->bufname))
        return;
    x->phase = 0;
    x->appliedoffset = 0;
    x->sampleperiod = 1.0 / sp[0]->s_sr;
    t_perfroutine r = connected[0] ? (connected[1] ? cycle3_perform : cycle2_perform)
                                   : (connected[1] ? cycle1_perform : cycle_perform);
    dsp_add(r, 5, sp[0]->s_vec, sp[1]->s_vec, sp[2]->s_vec, x, (t_int)sp[0]->s_n);
}

static void cycle_number(t_cycle *x, double f)
{
    if (proxy_getinlet(x))
        TYX_DSP_STORE(x->phaseoffset, (float)f);
    else
        TYX_DSP_STORE(x->freq, (float)f);
}

static void cycle_float(t_cycle *x, double f) { cycle_number(x, f); }

static void cycle_int(t_cycle *x, t_atom_long n) { cycle_number(x, (double)n); }

/* "set" on the main thread: atoms name, offset. */
static void cycle_doset(t_cycle *x, symbol *s, int16_t argc, atom *argv)
{
    (void)s;
    symbol *name = argc > 0 && argv[0].a_type == A_SYM ? argv[0].a_w.w_sym : s_empty;
    t_atom_long offset = argc > 1 ? atom_getlong(&argv[1]) : 0;
    x->offset = offset < 0 ? 0 : offset;
    cycle_setup(x, name);
}

static void cycle_set(t_cycle *x, symbol *name, t_atom_long offset)
{
    atom a[2];
    atom_setsym(&a[0], name);
    atom_setlong(&a[1], offset);
    defer(x, (method)cycle_doset, 0, 2, a);
}

static void cycle_dblclick(t_cycle *x)
{
    object *thing = x->bufname ? x->bufname->s_thing : 0;
    if (thing && object_classname(thing) == s_buffer)
        object_method(thing, gensym("dblclick"));
}

static void cycle_assist(t_cycle *x, void *b, t_atom_long kind, t_atom_long index, char *s)
{
    (void)x;
    (void)b;
    if (kind == 1 && index == 0)
        strcpy(s, "(signal/float) Frequency");
    else if (kind == 1 && index == 1)
        strcpy(s, "(signal/float) Phase (0-1)");
    else if (kind == 2 && index == 0)
        strcpy(s, "(signal) Output");
}

static double cycle_number_of(const atom *a)
{
    return a->a_type == A_LONG || a->a_type == A_FLOAT ? atom_getfloat(a) : 0.0;
}

static void *cycle_new(symbol *sel, t_atom_long argc, atom *argv)
{
    (void)sel;
    t_cycle *x = (t_cycle *)newobject(cycle_class);
    if (!x)
        return 0;
    z_dsp_setup(&x->ob, 2);
    float freq = 0, phaseoffset = 0;
    int32_t offset = 0;
    symbol *name = s_empty;
    int taken = 0;
    t_atom_long i = 0;
#define CYCLE_TAKE_NAME()                                                                          \
    if (!taken && i < argc && argv[i].a_type == A_SYM) {                                           \
        name = argv[i++].a_w.w_sym;                                                                \
        taken = 1;                                                                                 \
    }
    CYCLE_TAKE_NAME();
    if (i < argc)
        freq = (float)cycle_number_of(&argv[i++]);
    CYCLE_TAKE_NAME();
    if (i < argc)
        phaseoffset = (float)cycle_number_of(&argv[i++]);
    CYCLE_TAKE_NAME();
    if (i < argc) {
        const atom *a = &argv[i++];
        /* A float is truncated toward 0, within the range of the offset. */
        float f = a->a_type == A_FLOAT ? a->a_w.w_float : 0.0f;
        offset = a->a_type == A_LONG     ? a->a_w.w_long
                 : a->a_type != A_FLOAT  ? 0
                 : !(f > -2147483648.0f) ? (f < 0 ? INT32_MIN : 0)
                 : f >= 2147483648.0f    ? INT32_MAX
                                         : (int32_t)f;
    }
    CYCLE_TAKE_NAME();
#undef CYCLE_TAKE_NAME
    outlet_new(x, "signal");
    x->freq = freq;
    x->phaseoffset = phaseoffset;
    x->offset = offset;
    x->bufname = name;
    return x;
}

static void cycle_free(t_cycle *x)
{
    z_dsp_free(&x->ob);
    cycle_settable(x, 0);
}

/* One cycle of a cosine and its closing point. */
static void cycle_makesintab(void)
{
    float points[CYCLE_POINTS + 1];
    for (int i = 0; i <= CYCLE_POINTS; i++)
        points[i] = (float)cos(i * 0.01227184630308513);
    cycle_sintab.name = gensym("sin0");
    cycle_sintab.refcount = 1;
    cycle_sintab.permanent = 1;
    slopetab_fill(&cycle_sintab, points);
}

int tyx_bundle_main(void *bundle)
{
    (void)bundle;
    setup(&cycle_class, (method)cycle_new, (method)cycle_free, sizeof(t_cycle), 0, A_GIMME, 0);
    addmess((method)cycle_dsp, "dsp", A_CANT, 0);
    addmess((method)cycle_set, "set", A_DEFSYM, A_DEFLONG, 0);
    addfloat((method)cycle_float);
    addint((method)cycle_int);
    addmess((method)cycle_assist, "assist", A_CANT, 0);
    addmess((method)cycle_dblclick, "dblclick", A_CANT, 0);
    z_add_signalmethod();
    cycle_makesintab();
    s_empty = gensym("");
    s_buffer = gensym("buffer~");
    return 0;
}
