/* universal: sends a message to every box of a named class in the patcher
 * that holds it, and with its argument 1 also to such boxes in every
 * subpatcher below, without cords. "toggle 1" sends "int" 1 to each toggle;
 * "send int 5 6" reaches the class "int", whose name the methods below take. */
#include <string.h>

#include "tyx/tyxapi.h"

typedef struct {
    object ob;
    void *patcher; /* being built when the object was made, or null */
    int32_t deep;
} t_universal;

typedef struct {
    t_universal *x;
    symbol *classname;
    t_atom_long argc;
    atom *argv;
} t_universal_data;

static mclass *universal_class;
static symbol *s_list, *s_int, *s_float, *s_patcher, *s_iterate;

/* The atoms to the object by their first: a lone number as "int" or
 * "float", numbers as "list", a symbol as the selector. */
static void universal_typedmess(void *obj, t_atom_long argc, atom *argv)
{
    switch (argv[0].a_type) {
    case A_LONG:
        typedmess(obj, argc == 1 ? s_int : s_list, (int16_t)argc, argv);
        break;
    case A_FLOAT:
        typedmess(obj, argc == 1 ? s_float : s_list, (int16_t)argc, argv);
        break;
    case A_SYM:
        typedmess(obj, argv[0].a_w.w_sym, (int16_t)(argc - 1), argv + 1);
        break;
    default:
        break;
    }
}

static t_atom_long universal_doit_cb(void *data, void *obj)
{
    t_universal_data *d = (t_universal_data *)data;
    if (object_classname(obj) == d->classname)
        universal_typedmess(obj, d->argc, d->argv);
    return 0;
}

static void universal_doit(t_universal *x, symbol *classname, t_atom_long argc, atom *argv)
{
    if (argc <= 0)
        return;
    t_universal_data d = {x, classname, argc, argv};
    void *result = 0; /* the box the walk stopped at: none, as the callback never stops it */
    object_method(x->patcher, s_iterate, universal_doit_cb, &d, (intptr_t)x->deep, &result);
}

static void universal_nothing(t_universal *x) { (void)x; }

static void universal_anything(t_universal *x, symbol *s, t_atom_long argc, atom *argv)
{
    universal_doit(x, s, argc, argv);
}

static void universal_send(t_universal *x, symbol *s, t_atom_long argc, atom *argv)
{
    (void)s;
    if (argc > 1 && argv[0].a_type == A_SYM)
        universal_doit(x, argv[0].a_w.w_sym, argc - 1, argv + 1);
}

static void universal_assist(t_universal *x, void *b, t_atom_long kind, t_atom_long index, char *s)
{
    (void)x;
    (void)b;
    (void)index;
    if (kind == 1)
        strcpy(s, "Class Name and Message");
}

static void *universal_new(t_atom_long n)
{
    t_universal *x = (t_universal *)object_alloc(universal_class);
    if (!x)
        return 0;
    x->deep = n != 0;
    x->patcher = s_patcher->s_thing;
    return x;
}

int tyx_bundle_main(void *bundle)
{
    (void)bundle;
    mclass *c = class_new("universal", (method)universal_new, 0, sizeof(t_universal), 0, A_DEFLONG);
    class_addmethod(c, (method)universal_nothing, "bang");
    class_addmethod(c, (method)universal_nothing, "float", A_FLOAT);
    class_addmethod(c, (method)universal_nothing, "int", A_LONG);
    class_addmethod(c, (method)universal_anything, "anything", A_GIMME);
    class_addmethod(c, (method)universal_nothing, "list", A_GIMME);
    class_addmethod(c, (method)universal_assist, "assist", A_CANT);
    class_addmethod(c, (method)universal_send, "send", A_GIMME);
    class_register(gensym("box"), c);
    universal_class = c;
    s_list = gensym("list");
    s_int = gensym("int");
    s_float = gensym("float");
    s_patcher = gensym("#P");
    s_iterate = gensym("iterate");
    return 0;
}
