/* A test bundle that defines its class through the older install interface:
 * setup with a constructor taking an optional long, then int, float, ft1,
 * bang and a "loadbang" method. Its "main" says which class the loader is
 * loading (the thing of "#I") and its bang says what the object holds. */
#include "tyx/tyxapi.h"

typedef struct {
    object ob;
    t_atom_long value;
    double number;
    double right;
} t_tyxold;

static messlist *tyxold_class;

static void *tyxold_new(t_atom_long n)
{
    t_tyxold *x = (t_tyxold *)newobject(tyxold_class);
    if (!x)
        return 0;
    x->value = n;
    post("tyxold: new %ld", (long)n);
    return x;
}

static void tyxold_int(t_tyxold *x, t_atom_long n) { x->value = n; }

static void tyxold_float(t_tyxold *x, double f) { x->number = f; }

static void tyxold_ft1(t_tyxold *x, double f) { x->right = f; }

static void tyxold_bang(t_tyxold *x)
{
    post("tyxold: %ld %.2f %.2f", (long)x->value, x->number, x->right);
}

static void tyxold_loadbang(t_tyxold *x) { post("tyxold: loadbang %ld", (long)x->value); }

int tyx_bundle_main(void *bundle)
{
    symbol *loading = (symbol *)gensym("#I")->s_thing;
    (void)bundle;
    post("tyxold: loading %s", loading ? loading->s_name : "(nothing)");
    setup(&tyxold_class, (method)tyxold_new, 0, sizeof(t_tyxold), 0, A_DEFLONG, 0);
    addint((method)tyxold_int);
    addfloat((method)tyxold_float);
    addftx((method)tyxold_ft1, 1);
    addbang((method)tyxold_bang);
    addmess((method)tyxold_loadbang, "loadbang", 0);
    return 0;
}
