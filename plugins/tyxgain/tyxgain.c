/* tyxgain~: a signal multiplied by a gain, defined with class_new. Two signal
 * inlets: the left is the signal; the right, when a signal is connected,
 * is the gain sample by sample, else the gain is the number last received
 * (the creation argument at first). A number at either inlet sets the gain. */
#include "tyx/tyxapi.h"

#include "tyx/tyxaudio.h"

typedef struct {
    t_pxobject ob;
    double gain; /* read by the perform routine once a vector */
} t_tyxgain;

static mclass *tyxgain_class;

/* w: object, input, output, n */
static t_int *tyxgain_perform(t_int *w)
{
    t_tyxgain *x = (t_tyxgain *)w[1];
    const float *in = (const float *)w[2];
    float *out = (float *)w[3];
    int n = (int)w[4];
    if (TYX_DSP_LOAD(x->ob.z_disabled))
        return w + 5;
    float g = (float)TYX_DSP_LOAD(x->gain);
    for (int i = 0; i < n; i++)
        out[i] = in[i] * g;
    return w + 5;
}

/* w: object, input, gain input, output, n */
static t_int *tyxgain_perform2(t_int *w)
{
    t_tyxgain *x = (t_tyxgain *)w[1];
    const float *in = (const float *)w[2];
    const float *g = (const float *)w[3];
    float *out = (float *)w[4];
    int n = (int)w[5];
    if (TYX_DSP_LOAD(x->ob.z_disabled))
        return w + 6;
    for (int i = 0; i < n; i++)
        out[i] = in[i] * g[i];
    return w + 6;
}

static void tyxgain_dsp(t_tyxgain *x, t_signal **sp, int16_t *connected)
{
    if (connected[1])
        dsp_add(tyxgain_perform2, 5, x, sp[0]->s_vec, sp[1]->s_vec, sp[2]->s_vec,
                (t_int)sp[0]->s_n);
    else
        dsp_add(tyxgain_perform, 4, x, sp[0]->s_vec, sp[2]->s_vec, (t_int)sp[0]->s_n);
}

static void tyxgain_float(t_tyxgain *x, double f) { TYX_DSP_STORE(x->gain, f); }

static void tyxgain_int(t_tyxgain *x, t_atom_long n) { TYX_DSP_STORE(x->gain, (double)n); }

static void *tyxgain_new(double gain)
{
    t_tyxgain *x = (t_tyxgain *)object_alloc(tyxgain_class);
    if (!x)
        return 0;
    z_dsp_setup(&x->ob, 2);
    outlet_new(x, "signal");
    x->gain = gain;
    return x;
}

int tyx_bundle_main(void *bundle)
{
    (void)bundle;
    mclass *c = class_new("tyxgain~", (method)tyxgain_new, (method)z_dsp_free, sizeof(t_tyxgain), 0,
                          A_DEFFLOAT);
    class_addmethod(c, (method)tyxgain_dsp, "dsp", A_CANT);
    class_addmethod(c, (method)tyxgain_float, "float", A_FLOAT);
    class_addmethod(c, (method)tyxgain_int, "int", A_LONG);
    class_dspinit(c);
    class_register(gensym("box"), c);
    tyxgain_class = c;
    return 0;
}
