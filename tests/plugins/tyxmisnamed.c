/* A test bundle whose class_new name differs from its file's name: the class
 * it registers is "tyxother", so nothing answers to "tyxmisnamed". */
#include "tyx/tyxapi.h"

static mclass *tyxmisnamed_class;

static void *tyxmisnamed_new(void) { return object_alloc(tyxmisnamed_class); }

int tyx_bundle_main(void *bundle)
{
    (void)bundle;
    tyxmisnamed_class = class_new("tyxother", (method)tyxmisnamed_new, 0, sizeof(object), 0, 0);
    class_register(gensym("box"), tyxmisnamed_class);
    return 0;
}
