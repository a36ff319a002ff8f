/* wendle~: a counter that adds an increment every sample and wraps the
 * count into min .. max, output as a signal. The increment is the left
 * signal or, without one, the number last sent there; the middle and right
 * inlets set min and max. "mode" 0 with a signal increment swaps the
 * modular wrap for a bound check in the increment's direction. */
#include <math.h>
#include <string.h>

#include "tyx/tyxapi.h"

#include "tyx/tyxaudio.h"

typedef struct {
    t_pxobject ob;
    double min, max;  /* read once a vector */
    double increment; /* without a signal; read once a vector */
    int32_t mode;
    void *proxy1, *proxy2;
    int32_t inletnum; /* the proxies report their number here */
    double count;
} t_wendle;

static messlist *wendle_class;

/* x wrapped into lo .. hi: r = hi - lo; lo when r is 0. */
static double wendle_wrap(double x, double lo, double hi)
{
    double r = hi - lo;
    if (r == 0)
        return lo;
    double t = (x - lo) / r;
    double f1 = t - trunc(t);
    double u = (f1 * r + r) / r;
    double f2 = u - trunc(u);
    return lo + r * f2;
}

/* w: object, output, n. */
static t_int *wendle_performfloat(t_int *w)
{
    t_wendle *x = (t_wendle *)w[1];
    float *out = (float *)w[2];
    int n = (int)w[3];
    if (TYX_DSP_LOAD(x->ob.z_disabled))
        return w + 4;
    double min = TYX_DSP_LOAD(x->min), max = TYX_DSP_LOAD(x->max);
    double incr = TYX_DSP_LOAD(x->increment), count = TYX_DSP_LOAD(x->count);
    double r = max - min;
    if (r > 0) {
        for (int k = 0; k < n; k++) {
            count = wendle_wrap(count + incr, min, max);
            out[k] = (float)count;
        }
    } else {
        for (int k = 0; k < n; k++)
            out[k] = (float)min;
        count = min;
    }
    TYX_DSP_STORE(x->count, count);
    return w + 4;
}

/* w: object, increment vector, output, n. */
static t_int *wendle_performsignal(t_int *w)
{
    t_wendle *x = (t_wendle *)w[1];
    const float *in = (const float *)w[2];
    float *out = (float *)w[3];
    int n = (int)w[4];
    if (TYX_DSP_LOAD(x->ob.z_disabled))
        return w + 5;
    float count = (float)TYX_DSP_LOAD(x->count);
    float min = (float)TYX_DSP_LOAD(x->min), max = (float)TYX_DSP_LOAD(x->max);
    if (TYX_DSP_LOAD(x->mode)) {
        for (int k = 0; k < n; k++) {
            count = count + in[k];
            count = (float)wendle_wrap(count, min, max);
            out[k] = count;
        }
    } else {
        /* The direction is the increment's sign: rising past max starts at
         * min again, falling below min starts at max. */
        for (int k = 0; k < n; k++) {
            count = count + in[k];
            if (in[k] > 0 && count >= max)
                count = min;
            else if (in[k] < 0 && count < min)
                count = max;
            out[k] = count;
        }
    }
    TYX_DSP_STORE(x->count, (double)count);
    return w + 5;
}

static void wendle_dsp(t_wendle *x, t_signal **sp, int16_t *connected)
{
    if (connected[0])
        dsp_add(wendle_performsignal, 4, x, sp[0]->s_vec, sp[1]->s_vec, (t_int)sp[0]->s_n);
    else
        dsp_add(wendle_performfloat, 3, x, sp[1]->s_vec, (t_int)sp[0]->s_n);
}

static void wendle_float(t_wendle *x, double f)
{
    switch (x->inletnum) {
    case 0:
        TYX_DSP_STORE(x->increment, f);
        break;
    case 1:
        TYX_DSP_STORE(x->min, f);
        TYX_DSP_STORE(x->count, wendle_wrap(TYX_DSP_LOAD(x->count), f, x->max));
        break;
    case 2:
        TYX_DSP_STORE(x->max, f);
        TYX_DSP_STORE(x->count, wendle_wrap(TYX_DSP_LOAD(x->count), x->min, f));
        break;
    }
}

static void wendle_int(t_wendle *x, t_atom_long n) { wendle_float(x, (double)n); }

static void wendle_set(t_wendle *x, double f)
{
    TYX_DSP_STORE(x->count, wendle_wrap(f, x->min, x->max));
}

static void wendle_mode(t_wendle *x, t_atom_long n) { TYX_DSP_STORE(x->mode, n); }

static void wendle_bang(t_wendle *x)
{
    post("min = %g", x->min);
    post("max = %g", x->max);
    post("count = %g", TYX_DSP_LOAD(x->count));
    post("mode = %ld", (long)x->mode);
}

static void wendle_assist(t_wendle *x, void *b, t_atom_long kind, t_atom_long index, char *s)
{
    (void)x;
    (void)b;
    static const char *const ins[] = {"(signal) incr", "(int/float) min", "(int/float) max"};
    if (kind == 1 && index >= 0 && index < 3)
        strcpy(s, ins[index]);
    else if (kind == 2 && index == 0)
        strcpy(s, "(signal) count");
}

static void *wendle_new(double min, double max)
{
    t_wendle *x = (t_wendle *)newobject(wendle_class);
    if (!x)
        return 0;
    z_dsp_setup(&x->ob, 1);
    outlet_new(x, "signal");
    x->proxy2 = proxy_new(x, 2, &x->inletnum);
    x->proxy1 = proxy_new(x, 1, &x->inletnum);
    /* Its input and output vectors are never to be the same memory. */
    x->ob.z_misc ^= 1;
    x->min = min;
    x->max = max;
    x->mode = 1;
    x->count = min;
    return x;
}

static void wendle_free(t_wendle *x)
{
    z_dsp_free(&x->ob);
    freeobject(x->proxy1);
    freeobject(x->proxy2);
}

int tyx_bundle_main(void *bundle)
{
    (void)bundle;
    setup(&wendle_class, (method)wendle_new, (method)wendle_free, sizeof(t_wendle), 0, A_DEFFLOAT,
          A_DEFFLOAT, 0);
    z_add_signalmethod();
    addmess((method)wendle_dsp, "dsp", A_CANT, 0);
    addbang((method)wendle_bang);
    addfloat((method)wendle_float);
    addint((method)wendle_int);
    addmess((method)wendle_assist, "assist", A_CANT, 0);
    addmess((method)wendle_set, "set", A_FLOAT, 0);
    addmess((method)wendle_mode, "mode", A_LONG, 0);
    return 0;
}
