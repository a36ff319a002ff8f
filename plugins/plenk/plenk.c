/* plenk: maps numbers linearly from an input range to an output range,
 * clipped to the input range first. A number or a list in the left inlet is
 * mapped and sent out; the four inlets to its right set the input minimum,
 * input maximum, output minimum and output maximum without output. A range
 * given high to low is stored low to high, so the mapping never inverts. */
#include <string.h>

#include "tyx/tyxapi.h"

#define PLENK_LOCAL_ATOMS 256

typedef struct {
    object ob;
    double inmin, inmax, outmin, outmax;
    double scale; /* 1 / (inmax - inmin), or 0 when they are equal */
    int32_t recalc;
    outlet *out;
} t_plenk;

static messlist *plenk_class;

static void plenk_recalc(t_plenk *x)
{
    if (x->inmin > x->inmax) {
        double t = x->inmin;
        x->inmin = x->inmax;
        x->inmax = t;
    }
    if (x->outmin > x->outmax) {
        double t = x->outmin;
        x->outmin = x->outmax;
        x->outmax = t;
    }
    x->scale = x->inmax != x->inmin ? 1.0 / (x->inmax - x->inmin) : 0.0;
    x->recalc = 0;
}

static double plenk_map(t_plenk *x, double v)
{
    if (x->inmin > v)
        v = x->inmin;
    else if (x->inmax < v)
        v = x->inmax;
    if (x->outmax == x->outmin || x->inmin == x->inmax)
        return x->outmin;
    return x->outmin + (x->outmax - x->outmin) * (v - x->inmin) * x->scale;
}

static void plenk_float(t_plenk *x, double f)
{
    if (x->recalc)
        plenk_recalc(x);
    outlet_float(x->out, plenk_map(x, f));
}

static void plenk_int(t_plenk *x, t_atom_long n) { plenk_float(x, (double)n); }

static void plenk_list(t_plenk *x, symbol *s, t_atom_long argc, atom *argv)
{
    if (argc <= 0)
        return;
    if (argc > 32767) /* the most atoms a message carries */
        argc = 32767;
    if (x->recalc)
        plenk_recalc(x);
    atom local[PLENK_LOCAL_ATOMS];
    memset(local, 0, sizeof local);
    atom *out = atom_dynamic_start(local, PLENK_LOCAL_ATOMS, argc);
    if (!out)
        return;
    for (t_atom_long i = 0; i < argc; i++) {
        double v =
            argv[i].a_type == A_LONG || argv[i].a_type == A_FLOAT ? atom_getfloat(&argv[i]) : 0.0;
        atom_setfloat(&out[i], plenk_map(x, v));
    }
    outlet_list(x->out, s, (int16_t)argc, out);
    atom_dynamic_end(local, out);
}

static void plenk_ft1(t_plenk *x, double f)
{
    x->inmin = f;
    x->recalc = 1;
}
static void plenk_ft2(t_plenk *x, double f)
{
    x->inmax = f;
    x->recalc = 1;
}
static void plenk_ft3(t_plenk *x, double f)
{
    x->outmin = f;
    x->recalc = 1;
}
static void plenk_ft4(t_plenk *x, double f)
{
    x->outmax = f;
    x->recalc = 1;
}

static void plenk_assist(t_plenk *x, void *b, t_atom_long kind, t_atom_long index, char *s)
{
    (void)x;
    (void)b;
    static const char *const ins[] = {"Input to be scaled", "Input Minimum", "Input Maximum",
                                      "Output Minimum", "Output Maximum"};
    if (kind == 1 && index >= 0 && index < 5)
        strcpy(s, ins[index]);
    else
        strcpy(s, "Scaled Output");
}

static void plenk_inletinfo(t_plenk *x, void *b, t_atom_long index, char *flag)
{
    (void)x;
    (void)b;
    if (index != 0)
        *flag = 1;
}

/* A bound from a creation atom: a number through single precision, else 0. */
static double plenk_bound(t_atom_long argc, const atom *argv, t_atom_long i)
{
    if (i >= argc)
        return 0.0;
    if (argv[i].a_type == A_LONG)
        return (double)(float)argv[i].a_w.w_long;
    if (argv[i].a_type == A_FLOAT)
        return (double)(float)argv[i].a_w.w_float;
    return 0.0;
}

static void *plenk_new(symbol *s, t_atom_long argc, atom *argv)
{
    (void)s;
    t_plenk *x = (t_plenk *)newobject(plenk_class);
    if (!x)
        return 0;
    x->out = outlet_new(x, 0);
    floatin(x, 4);
    floatin(x, 3);
    floatin(x, 2);
    floatin(x, 1);
    x->inmin = plenk_bound(argc, argv, 0);
    x->inmax = plenk_bound(argc, argv, 1);
    x->outmin = plenk_bound(argc, argv, 2);
    x->outmax = plenk_bound(argc, argv, 3);
    x->recalc = 1;
    plenk_recalc(x);
    return x;
}

int tyx_bundle_main(void *bundle)
{
    (void)bundle;
    setup(&plenk_class, (method)plenk_new, 0, sizeof(t_plenk), 0, A_GIMME, 0);
    addfloat((method)plenk_float);
    addint((method)plenk_int);
    addftx((method)plenk_ft1, 1);
    addftx((method)plenk_ft2, 2);
    addftx((method)plenk_ft3, 3);
    addftx((method)plenk_ft4, 4);
    addmess((method)plenk_list, "list", A_GIMME, 0);
    addmess((method)plenk_assist, "assist", A_CANT, 0);
    addmess((method)plenk_inletinfo, "inletinfo", A_CANT, 0);
    return 0;
}
