/* drisk~: a granular player. Each grain is a stretch of one channel of a
 * buffer~, read from the frame the left signal gives at the rate the right
 * signal gives, resampled (none, linear or cubic) into a grain buffer when
 * the grain starts and then played out; a silence of a set length follows
 * each grain. The right outlet ramps from 0 towards 1 over each grain, for
 * an envelope the patch makes. One small random generator, shared by every
 * instance, varies the position, the grain length and the silence.
 *
 * The buffer is found by name at each chain build, "set" and "test", and
 * held while bound; its "free" notice unbinds it, so the audio thread never
 * reads a buffer that has gone. A buffer of no frames plays silence, a
 * channel past the buffer's last reads the last. */
#include <math.h>
#include <stdint.h>
#include <string.h>

#include "tyx/tyxapi.h"

#include "tyx/tyxaudio.h"
#include "tyx/tyxbuffer.h"

#define DRISK_GRAIN_MAX 48000

typedef struct {
    t_pxobject ob;
    t_buffer_obj *buffer; /* bound, or null; read by the audio thread */
    symbol *bufname;
    int32_t channel; /* 0-based */
    float *grain;    /* DRISK_GRAIN_MAX samples */
    int32_t dur;
    int32_t rnd;
    int32_t del;
    int32_t del_rnd;
    int32_t offset;
    int32_t countdown; /* samples of silence still to play */
    int32_t length;    /* of the current grain */
    int32_t position;  /* the next sample of the current grain */
    double initial_phase;
    int32_t quantize;
    int32_t src_quantize; /* stored; nothing reads it */
    int32_t interp;       /* 0 none, 1 linear, 2 cubic */
    int32_t zerox;
    t_buffer_obj *attached; /* the buffer whose "free" notice it hears */
} t_drisk;

static messlist *drisk_class;
static symbol *s_buffer, *s_free, *s_ns;
static uint32_t srgn = 1073, mcgn = 12345;

/* A random choice in 0 .. n - 1; n <= 1 gives 0 and moves nothing. */
static int32_t choose(int32_t n)
{
    if (n <= 1)
        return 0;
    srgn ^= srgn >> 15;
    srgn ^= srgn << 17;
    mcgn *= 69069u;
    uint32_t r = (srgn ^ mcgn) >> 1;
    return (int32_t)(r % (uint32_t)n);
}

static int32_t clampl(t_atom_long n, int32_t lo, int32_t hi)
{
    return n < lo ? lo : n > hi ? hi : (int32_t)n;
}

/* i modulo f, in 0 .. f - 1 (f > 0). */
static int64_t wrap(int64_t i, int64_t f)
{
    int64_t r = i % f;
    return r < 0 ? r + f : r;
}

/* What the audio thread reads from the buffer for one vector or one grain. */
typedef struct {
    const float *samples;
    int64_t frames;
    int64_t chans;
    int64_t chan;
} t_view;

/* The bound buffer's samples when they may be read: 0 otherwise. */
static int drisk_view(t_drisk *x, t_view *v)
{
    t_buffer_obj *b = TYX_BUFFER_LOAD(x->buffer);
    if (!b || !TYX_BUFFER_LOAD(b->b_valid))
        return 0;
    v->samples = TYX_BUFFER_LOAD(b->b_samples);
    v->frames = TYX_BUFFER_LOAD(b->b_frames);
    v->chans = TYX_BUFFER_LOAD(b->b_nchans);
    if (!v->samples || v->frames <= 0 || v->chans <= 0)
        return 0;
    int64_t c = TYX_DSP_LOAD(x->channel);
    v->chan = c < 0 ? 0 : c >= v->chans ? v->chans - 1 : c;
    return 1;
}

/* Frame f (any integer) of the channel, taken modulo the frame count. */
static inline float sample_at(const t_view *v, int64_t f)
{
    return v->samples[wrap(f, v->frames) * v->chans + v->chan];
}

/* Unbinds and stops hearing the old buffer, then binds the new one. */
static void drisk_bind(t_drisk *x, t_buffer_obj *b)
{
    if (x->attached && x->attached != b) {
        object_detach_byptr(x, x->attached);
        x->attached = 0;
    }
    if (b && !x->attached) {
        object_attach_byptr_register(x, b, s_ns);
        x->attached = b;
    }
    TYX_BUFFER_STORE(x->buffer, b);
}

/* The buffer~ behind the name, bound; else said and unbound. */
static void drisk_find(t_drisk *x)
{
    object *thing = x->bufname ? x->bufname->s_thing : 0;
    if (thing && object_classname(thing) == s_buffer) {
        drisk_bind(x, (t_buffer_obj *)thing);
    } else {
        error("drisk~: no buffer~ %s", x->bufname ? x->bufname->s_name : "");
        drisk_bind(x, 0);
    }
}

/* A freed buffer tells its clients before it goes. */
static void drisk_notify(t_drisk *x, symbol *s, symbol *msg, void *sender, void *data)
{
    (void)s;
    (void)data;
    if (msg == s_free && sender == x->attached) {
        TYX_BUFFER_STORE(x->buffer, (t_buffer_obj *)0);
        x->attached = 0;
    }
}

/* The index of the cleanest zero crossing at or after i within half a
 * grain, or i when there is none. */
static int64_t drisk_zerox(t_drisk *x, const t_view *v, int64_t i)
{
    float q = 0.0f, u = 0.0f, best = -1.0f;
    int64_t at = i;
    int32_t span = TYX_DSP_LOAD(x->dur) / 2;
    for (int32_t k = 0; k < span; k++) {
        float s = sample_at(v, i + k);
        float score = q * s;
        if (score <= 0.0f && u * s < 0.0f && score > best) {
            best = score;
            at = i + k;
        }
        u = q;
        q = s;
    }
    return at;
}

/* Makes a grain at index i and rate p into the grain buffer; its length. */
static int32_t drisk_make_grain(t_drisk *x, const t_view *v, int64_t i, float p)
{
    if (p <= 0.25f)
        p = 0.25f;
    else if (p >= 4.0f)
        p = 4.0f;
    if (TYX_DSP_LOAD(x->zerox))
        i = drisk_zerox(x, v, i);
    int64_t j = wrap(i + choose(TYX_DSP_LOAD(x->offset)), v->frames);
    int32_t quantize = TYX_DSP_LOAD(x->quantize);
    int64_t start = quantize * (j / quantize);
    int64_t len = (int64_t)TYX_DSP_LOAD(x->dur) + choose(TYX_DSP_LOAD(x->rnd));
    if (len > DRISK_GRAIN_MAX)
        len = DRISK_GRAIN_MAX;
    int64_t silence = (int64_t)TYX_DSP_LOAD(x->del) + choose(TYX_DSP_LOAD(x->del_rnd));
    x->countdown = silence > INT32_MAX ? INT32_MAX : (int32_t)silence;
    float *g = x->grain;
    if (isnan(p)) {
        /* No position follows from a rate that is no number: silence. */
        memset(g, 0, sizeof(float) * (size_t)len);
        return (int32_t)len;
    }
    int32_t interp = TYX_DSP_LOAD(x->interp);
    int64_t f = start;
    float frac = 0.0f;
    int32_t step = 0;
    for (int64_t k = 0; k < len; k++) {
        f = wrap(f + step, v->frames);
        float y1 = sample_at(v, f);
        if (interp == 0) {
            g[k] = y1;
        } else if (interp == 1) {
            float y2 = sample_at(v, f + 1);
            g[k] = y1 + frac * (y2 - y1);
        } else {
            float y0 = sample_at(v, f - 1), y2 = sample_at(v, f + 1), y3 = sample_at(v, f + 2);
            float k1 = 0.5f * (y2 - y0);
            float k2 = y0 - 2.5f * y1 + 2.0f * y2 - 0.5f * y3;
            float k3 = 0.5f * (y3 - y0) + 1.5f * (y1 - y2);
            g[k] = ((k3 * frac + k2) * frac + k1) * frac + y1;
        }
        float a = p + frac;
        step = (int32_t)a;
        frac = a - (float)step;
    }
    return (int32_t)len;
}

/* The frame a grain starts at: the index signal rounded, within int range. */
static int64_t drisk_index(float in)
{
    float v = in + 0.5f;
    if (!(v > -2147483648.0f && v < 2147483648.0f))
        return 0;
    return (int64_t)v;
}

/* w: object, index vector, pitch vector, left out, right out, n. */
static t_int *drisk_perform(t_int *w)
{
    t_drisk *x = (t_drisk *)w[1];
    const float *index = (const float *)w[2];
    const float *pitch = (const float *)w[3];
    float *left = (float *)w[4];
    float *right = (float *)w[5];
    int n = (int)w[6];
    t_view v;
    if (TYX_DSP_LOAD(x->ob.z_disabled) || !drisk_view(x, &v))
        return w + 7;
    int k = 0;
    int32_t pos = x->position, len = x->length;
    for (;;) {
        for (; pos < len && k < n; k++, pos++) {
            left[k] = x->grain[pos];
            right[k] = (float)pos / (float)len;
        }
        for (; x->countdown > 0 && k < n; k++, x->countdown--)
            left[k] = right[k] = 0.0f;
        if (k >= n)
            break;
        pos = 0;
        len = drisk_make_grain(x, &v, drisk_index(index[k]), pitch[k]);
    }
    x->position = pos;
    x->length = len;
    return w + 7;
}

static void drisk_dsp(t_drisk *x, t_signal **sp, int16_t *connected)
{
    (void)connected;
    drisk_find(x);
    int32_t dur = x->dur;
    memset(x->grain, 0, sizeof(float) * (size_t)dur);
    x->length = dur;
    x->position = (int32_t)(dur * x->initial_phase);
    dsp_add(drisk_perform, 6, x, sp[0]->s_vec, sp[1]->s_vec, sp[2]->s_vec, sp[3]->s_vec,
            (t_int)sp[0]->s_n);
}

static void drisk_set(t_drisk *x, symbol *s)
{
    object *thing = s ? s->s_thing : 0;
    if (thing && object_classname(thing) == s_buffer) {
        x->bufname = s;
        drisk_bind(x, (t_buffer_obj *)thing);
    } else {
        error("drisk~: no buffer~ %s", s ? s->s_name : "");
        drisk_bind(x, 0);
    }
}

static void drisk_reset(t_drisk *x, double f)
{
    x->initial_phase = f < 0.0 ? 0.0 : f > 1.0 ? 1.0 : f;
}

static void drisk_dur(t_drisk *x, t_atom_long n) { TYX_DSP_STORE(x->dur, clampl(n, 128, 48000)); }
static void drisk_rnd(t_drisk *x, t_atom_long n) { TYX_DSP_STORE(x->rnd, clampl(n, 0, 48000)); }
static void drisk_del(t_drisk *x, t_atom_long n) { TYX_DSP_STORE(x->del, clampl(n, 0, INT32_MAX)); }
static void drisk_del_rnd(t_drisk *x, t_atom_long n)
{
    TYX_DSP_STORE(x->del_rnd, clampl(n, 0, INT32_MAX));
}
static void drisk_offset(t_drisk *x, t_atom_long n)
{
    TYX_DSP_STORE(x->offset, clampl(n, 0, INT32_MAX));
}
static void drisk_quantize(t_drisk *x, t_atom_long n)
{
    TYX_DSP_STORE(x->quantize, clampl(n, 1, 2205));
}
static void drisk_src_quantize(t_drisk *x, t_atom_long n)
{
    TYX_DSP_STORE(x->src_quantize, clampl(n, 1, 2205));
}
static void drisk_zeroxmsg(t_drisk *x, t_atom_long n) { TYX_DSP_STORE(x->zerox, n ? 1 : 0); }
static void drisk_interp(t_drisk *x, t_atom_long n)
{
    if (n >= 0 && n <= 2)
        TYX_DSP_STORE(x->interp, (int32_t)n);
}

static void drisk_chan(t_drisk *x, t_atom_long n)
{
    t_buffer_obj *b = x->buffer;
    if (!b)
        return;
    int32_t chans = TYX_BUFFER_LOAD(b->b_nchans);
    TYX_DSP_STORE(x->channel, clampl(n, 1, chans < 1 ? 1 : chans) - 1);
}

static void drisk_bang(t_drisk *x)
{
    post("initial phase  = %.2g", x->initial_phase);
    post("quantize  = %ld", (long)x->quantize);
    post("use zerox  = %ld", (long)x->zerox);
}

static void drisk_analyze(t_drisk *x)
{
    t_view v;
    if (!drisk_view(x, &v))
        return;
    float q = 0.0f, u = 0.0f, peak = 0.0f, slow = -1.0f, fast = 0.0f;
    for (int64_t f = 0; f < v.frames; f++) {
        float s = v.samples[f * v.chans + v.chan];
        if (s * s > peak) {
            post("peak: %ld [%.3g]", (long)f, s);
            peak = 1.0f;
        }
        float score = q * s;
        if (score <= 0.0f && u * s < 0.0f) {
            post("xing: %ld [%.3g %.3g %.3g]", (long)f, u, q, s);
            if (score > slow) {
                post("new slow xing = %.3g", score);
                slow = score;
            }
            if (score < fast) {
                post("new fast xing = %.3g", score);
                fast = score;
            }
        }
        peak = peak * 0.999f;
        u = q;
        q = s;
    }
}

/* 128 steps of linear interpolation at rate r from frame 0. A negative rate
 * walks back through the frames, modulo their count; a rate that is no
 * number stops the walk. */
static void drisk_test(t_drisk *x, double r)
{
    drisk_find(x);
    post("Entering test: %g", r);
    t_buffer_obj *b = x->buffer;
    if (!b)
        return;
    post("buffer = %lx", (unsigned long)(uintptr_t)b);
    t_view v;
    if (!drisk_view(x, &v))
        return;
    int64_t f = 0;
    float frac = 0.0f;
    for (int i = 0; i < 128; i++) {
        float cur = sample_at(&v, f), next = sample_at(&v, f + 1);
        post("%g %g %g --> %g", frac, cur, next, cur + frac * (next - cur));
        float a = (float)(r + frac);
        if (isnan(a))
            return;
        float step = truncf(a);
        frac = a - step;
        f = wrap(f + (int64_t)fmodf(step, (float)v.frames), v.frames);
    }
}

static void drisk_nothing(t_drisk *x, double f)
{
    (void)x;
    (void)f;
}

static void drisk_assist(t_drisk *x, void *b, t_atom_long kind, t_atom_long index, char *s)
{
    (void)x;
    (void)b;
    if (kind == 1 && index == 0)
        strcpy(s, "(signal) index");
    else if (kind == 1 && index == 1)
        strcpy(s, "(signal) pitch");
}

static void *drisk_new(symbol *name, t_atom_long chan)
{
    t_drisk *x = (t_drisk *)newobject(drisk_class);
    if (!x)
        return 0;
    z_dsp_setup(&x->ob, 2);
    outlet_new(x, "signal");
    outlet_new(x, "signal");
    x->grain = (float *)sysmem_newptrclear((t_atom_long)(sizeof(float) * DRISK_GRAIN_MAX));
    if (!x->grain) {
        freeobject(x);
        return 0;
    }
    x->bufname = name;
    x->channel = (chan < 1 ? 1 : chan) - 1;
    x->dur = 2048;
    x->length = 2048;
    x->quantize = 44;
    x->src_quantize = 440;
    x->interp = 2;
    return x;
}

static void drisk_free(t_drisk *x)
{
    z_dsp_free(&x->ob);
    if (x->attached)
        object_detach_byptr(x, x->attached);
    if (x->grain)
        sysmem_freeptr(x->grain);
}

int tyx_bundle_main(void *bundle)
{
    (void)bundle;
    setup(&drisk_class, (method)drisk_new, (method)drisk_free, sizeof(t_drisk), 0, A_SYM, A_DEFLONG,
          0);
    addmess((method)drisk_dsp, "dsp", A_CANT, 0);
    addbang((method)drisk_bang);
    addmess((method)drisk_set, "set", A_SYM, 0);
    addfloat((method)drisk_nothing);
    addint((method)drisk_nothing);
    addmess((method)drisk_assist, "assist", A_CANT, 0);
    addmess((method)drisk_analyze, "analyze", 0);
    addmess((method)drisk_reset, "reset", A_FLOAT, 0);
    addmess((method)drisk_dur, "dur", A_LONG, 0);
    addmess((method)drisk_rnd, "rnd", A_LONG, 0);
    addmess((method)drisk_del, "del", A_LONG, 0);
    addmess((method)drisk_del_rnd, "del_rnd", A_LONG, 0);
    addmess((method)drisk_offset, "offset", A_LONG, 0);
    addmess((method)drisk_quantize, "quantize", A_LONG, 0);
    addmess((method)drisk_zeroxmsg, "zerox", A_LONG, 0);
    addmess((method)drisk_interp, "interp", A_LONG, 0);
    addmess((method)drisk_src_quantize, "src_quantize", A_LONG, 0);
    addmess((method)drisk_chan, "chan", A_LONG, 0);
    addmess((method)drisk_test, "test", A_FLOAT, 0);
    addmess((method)drisk_notify, "notify", A_CANT, 0);
    z_add_signalmethod();
    s_buffer = gensym("buffer~");
    s_free = gensym("free");
    s_ns = gensym("buffer~");
    srgn = 1073;
    mcgn = 12345;
    return 0;
}
