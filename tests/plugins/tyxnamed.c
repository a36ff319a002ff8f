/* A test bundle whose class is not named after its file: "main" renames the
 * class it installs, so the file's name becomes an alias of it. */
#include "tyx/tyxapi.h"

static messlist *tyxnamed_class;

static void *tyxnamed_new(void) { return newobject(tyxnamed_class); }

static void tyxnamed_bang(object *x) { post("tyxnamed: %s", object_classname(x)->s_name); }

int tyx_bundle_main(void *bundle)
{
    (void)bundle;
    setup(&tyxnamed_class, (method)tyxnamed_new, 0, sizeof(object), 0, 0);
    class_setname("tyxnamed", 0);
    addbang((method)tyxnamed_bang);
    return 0;
}
