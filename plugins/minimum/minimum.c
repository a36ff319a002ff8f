/* minimum~: sample by sample the smaller of its two signals, or of one
 * signal and a stored number. The tests are single-precision less-than, so
 * a NaN on either side gives the second operand. */
#include <string.h>

#include "tyx/tyxapi.h"

#include "tyx/tyxaudio.h"

typedef struct {
    t_pxobject ob;
    float value; /* compared with the one signal; read once a vector */
} t_minimum;

static messlist *minimum_class;

/* w: input, output, object, n. */
static t_int *minimum_perform(t_int *w)
{
    const float *in = (const float *)w[1];
    float *out = (float *)w[2];
    t_minimum *x = (t_minimum *)w[3];
    int n = (int)w[4];
    if (TYX_DSP_LOAD(x->ob.z_disabled))
        return w + 5;
    float value = TYX_DSP_LOAD(x->value);
    for (int k = 0; k < n; k++)
        out[k] = value < in[k] ? value : in[k];
    return w + 5;
}

/* w: address of the disabled flag, left, right, output, n. */
static t_int *minimum_perform2(t_int *w)
{
    const int32_t *disabled = (const int32_t *)w[1];
    const float *left = (const float *)w[2];
    const float *right = (const float *)w[3];
    float *out = (float *)w[4];
    int n = (int)w[5];
    if (__atomic_load_n(disabled, __ATOMIC_RELAXED))
        return w + 6;
    for (int k = 0; k < n; k++)
        out[k] = left[k] < right[k] ? left[k] : right[k];
    return w + 6;
}

static void minimum_dsp(t_minimum *x, t_signal **sp, int16_t *connected)
{
    if (!connected[1])
        dsp_add(minimum_perform, 4, sp[0]->s_vec, sp[2]->s_vec, x, (t_int)sp[0]->s_n);
    else if (!connected[0])
        dsp_add(minimum_perform, 4, sp[1]->s_vec, sp[2]->s_vec, x, (t_int)sp[0]->s_n);
    else
        dsp_add(minimum_perform2, 5, &x->ob.z_disabled, sp[0]->s_vec, sp[1]->s_vec, sp[2]->s_vec,
                (t_int)sp[0]->s_n);
}

static void minimum_float(t_minimum *x, double f) { TYX_DSP_STORE(x->value, (float)f); }

static void minimum_int(t_minimum *x, t_atom_long n) { TYX_DSP_STORE(x->value, (float)n); }

static void minimum_assist(t_minimum *x, void *b, t_atom_long kind, t_atom_long index, char *s)
{
    (void)x;
    (void)b;
    if (kind == 1 && index == 0)
        strcpy(s, "(Signal) Signal to be compared with Right Inlet");
    else if (kind == 1 && index == 1)
        strcpy(s, "(Signal) Signal to be compared with Left Inlet");
    else if (kind == 2 && index == 0)
        strcpy(s, "(Signal) Minimum of Left and Right Signals");
}

static void *minimum_new(double value)
{
    t_minimum *x = (t_minimum *)newobject(minimum_class);
    if (!x)
        return 0;
    z_dsp_setup(&x->ob, 2);
    outlet_new(x, "signal");
    x->value = (float)value;
    return x;
}

int tyx_bundle_main(void *bundle)
{
    (void)bundle;
    setup(&minimum_class, (method)minimum_new, (method)z_dsp_free, sizeof(t_minimum), 0, A_DEFFLOAT,
          0);
    addmess((method)minimum_dsp, "dsp", A_CANT, 0);
    addfloat((method)minimum_float);
    addint((method)minimum_int);
    addmess((method)minimum_assist, "assist", A_CANT, 0);
    z_add_signalmethod();
    return 0;
}
