/* A plug-in client of a data view: its object makes a model through the
 * framework, makes itself the model's client, adds two columns (the second
 * ahead of the first) and three rows, and answers the model's "getcelltext"
 * with "<column> <row number>". Its "getmodel" answers the model, which it
 * frees with itself. */
#include <stdio.h>

#include "tyx/tyxapi.h"

typedef struct {
    object ob;
    object *model;
    int rows[3];
} t_tyxdvclient;

static mclass *tyxdvclient_class;

static void *tyxdvclient_new(void)
{
    t_tyxdvclient *x = (t_tyxdvclient *)object_alloc(tyxdvclient_class);
    if (!x)
        return NULL;
    x->model = jdataview_new();
    if (!x->model) {
        object_free(x);
        return NULL;
    }
    jdataview_setclient(x->model, (object *)x);
    object *name = jdataview_addcolumn(x->model, gensym("name"), NULL, 0);
    jdataview_addcolumn(x->model, gensym("value"), gensym("name"), 0);
    jcolumn_setwidth(name, 80);
    for (int i = 0; i < 3; i++) {
        x->rows[i] = i + 1;
        jdataview_addrow(x->model, &x->rows[i]);
    }
    return x;
}

static void tyxdvclient_free(t_tyxdvclient *x)
{
    if (x->model)
        object_free(x->model);
}

static void *tyxdvclient_getcelltext(t_tyxdvclient *x, symbol *column, void *row, char *text,
                                     t_atom_long size)
{
    snprintf(text, (size_t)size, "%s %d", column->s_name, *(int *)row);
    return NULL;
}

static void *tyxdvclient_getmodel(t_tyxdvclient *x) { return x->model; }

int tyx_bundle_main(void *bundle)
{
    (void)bundle;
    tyxdvclient_class = class_new("tyxdvclient", (method)tyxdvclient_new, (method)tyxdvclient_free,
                                  sizeof(t_tyxdvclient), 0, 0);
    class_addmethod(tyxdvclient_class, (method)tyxdvclient_getcelltext, "getcelltext", A_CANT, 0);
    class_addmethod(tyxdvclient_class, (method)tyxdvclient_getmodel, "getmodel", A_CANT, 0);
    class_register(gensym("box"), tyxdvclient_class);
    return 0;
}
