/* tyxramp~: a ramp that starts again with each chain, defined with setup.
 * Sample k since the chain was built is start + step * k. The creation
 * argument is the step; "ft1" (the middle inlet) sets the start, "ft2" (the
 * right inlet) the step. Its float inlets are made right to left. */
#include "tyx/tyxapi.h"

#include "tyx/tyxaudio.h"

typedef struct {
    t_pxobject ob;
    float start; /* read by the perform routine once a vector */
    float step;
    int32_t count; /* the perform routine's own */
} t_tyxramp;

static messlist *tyxramp_class;

/* w: object, output, n */
static t_int *tyxramp_perform(t_int *w)
{
    t_tyxramp *x = (t_tyxramp *)w[1];
    float *out = (float *)w[2];
    int n = (int)w[3];
    if (TYX_DSP_LOAD(x->ob.z_disabled))
        return w + 4;
    float start = TYX_DSP_LOAD(x->start), step = TYX_DSP_LOAD(x->step);
    for (int i = 0; i < n; i++)
        out[i] = start + step * (float)x->count++;
    return w + 4;
}

static void tyxramp_dsp(t_tyxramp *x, t_signal **sp, int16_t *connected)
{
    (void)connected;
    x->count = 0;
    dsp_add(tyxramp_perform, 3, x, sp[1]->s_vec, (t_int)sp[1]->s_n);
}

static void tyxramp_ft1(t_tyxramp *x, double f) { TYX_DSP_STORE(x->start, (float)f); }

static void tyxramp_ft2(t_tyxramp *x, double f) { TYX_DSP_STORE(x->step, (float)f); }

static void tyxramp_free(t_tyxramp *x) { z_dsp_free(&x->ob); }

static void *tyxramp_new(double step)
{
    t_tyxramp *x = (t_tyxramp *)newobject(tyxramp_class);
    if (!x)
        return 0;
    z_dsp_setup(&x->ob, 1);
    outlet_new(x, "signal");
    floatin(x, 2);
    floatin(x, 1);
    x->step = (float)step;
    return x;
}

int tyx_bundle_main(void *bundle)
{
    (void)bundle;
    setup(&tyxramp_class, (method)tyxramp_new, (method)tyxramp_free, sizeof(t_tyxramp), 0,
          A_DEFFLOAT, 0);
    addmess((method)tyxramp_dsp, "dsp", A_CANT, 0);
    addftx((method)tyxramp_ft1, 1);
    addftx((method)tyxramp_ft2, 2);
    z_add_signalmethod();
    return 0;
}
