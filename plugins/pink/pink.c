/* pink~: pink noise (power falling 3 dB an octave) in -1 .. 1 by summing
 * twelve random rows, row k drawn again every 2^(k+1) samples, and one
 * fresh white value each sample. Its inlet takes a signal it ignores. All
 * instances draw from one generator. */
#include <string.h>

#include "tyx/tyxapi.h"

#include "tyx/tyxaudio.h"

#define PINK_ROWS 30
#define PINK_USED 12

typedef struct {
    t_pxobject ob;
    int32_t rows[PINK_ROWS];
    int32_t sum; /* of the used rows */
    int32_t index;
    int32_t mask; /* 2^PINK_USED - 1 */
    float scale;  /* 1 / (13 * 2^23): thirteen 24-bit values into -1 .. 1 */
} t_pink;

static mclass *pink_class;
static int32_t randSeed = 1974;

/* The next seed, as a signed 24-bit value. */
static inline int32_t pink_draw(uint32_t *seed)
{
    *seed = *seed * 196314165u + 907633515u;
    return (int32_t)*seed >> 8;
}

/* w: object, output, n. */
static t_int *pink_perform(t_int *w)
{
    t_pink *x = (t_pink *)w[1];
    float *out = (float *)w[2];
    int n = (int)w[3];
    if (TYX_DSP_LOAD(x->ob.z_disabled))
        return w + 4;
    uint32_t seed = (uint32_t)randSeed;
    int32_t sum = x->sum, index = x->index;
    const int32_t mask = x->mask;
    const float scale = x->scale;
    int32_t rows[PINK_USED];
    for (int r = 0; r < PINK_USED; r++)
        rows[r] = x->rows[r];
    for (int k = 0; k < n; k++) {
        index = (index + 1) & mask;
        if (index) {
            int z = __builtin_ctz((unsigned)index);
            int32_t v = pink_draw(&seed);
            sum = (int32_t)((uint32_t)sum + (uint32_t)v - (uint32_t)rows[z]);
            rows[z] = v;
        }
        int32_t white = pink_draw(&seed);
        out[k] = (float)(int32_t)((uint32_t)sum + (uint32_t)white) * scale;
    }
    for (int r = 0; r < PINK_USED; r++)
        x->rows[r] = rows[r];
    x->sum = sum;
    x->index = index;
    randSeed = (int32_t)seed;
    return w + 4;
}

static void pink_dsp(t_pink *x, t_signal **sp, int16_t *connected)
{
    (void)connected;
    dsp_add(pink_perform, 3, x, sp[1]->s_vec, (t_int)sp[1]->s_n);
}

static void pink_assist(t_pink *x, void *b, t_atom_long kind, t_atom_long index, char *s)
{
    (void)x;
    (void)b;
    (void)index;
    if (kind == 1)
        strcpy(s, "(signal) Ignore This Inlet");
    else if (kind == 2)
        strcpy(s, "(signal) The Noise");
}

static void *pink_new(void)
{
    t_pink *x = (t_pink *)object_alloc(pink_class);
    if (!x)
        return 0;
    z_dsp_setup(&x->ob, 1);
    outlet_new(x, "signal");
    x->mask = (1 << PINK_USED) - 1;
    x->scale = (float)(1.0 / (13.0 * 8388608.0));
    return x;
}

int tyx_bundle_main(void *bundle)
{
    (void)bundle;
    mclass *c = class_new("pink~", (method)pink_new, (method)z_dsp_free, sizeof(t_pink), 0, 0);
    class_addmethod(c, (method)pink_dsp, "dsp", A_CANT);
    class_addmethod(c, (method)pink_assist, "assist", A_CANT);
    class_dspinit(c);
    /* Reference pages leave the "signal" method out. */
    hashtab *methods = (hashtab *)class_extra_lookup(c, gensym("methods"));
    void *m = 0;
    if (methods && hashtab_lookup(methods, gensym("signal"), &m) == 0 && m)
        object_addattr_parse(m, "undocumented", gensym("long"), 0, "1");
    class_register(gensym("box"), c);
    pink_class = c;
    randSeed = 1974;
    return 0;
}
