/* A test bundle whose executable cannot be loaded: it needs a function that no
 * library defines, and the loader binds every symbol at once. */
#include "tyx/tyxapi.h"

void tyxbroken_missing_function(void);

int tyx_bundle_main(void *bundle)
{
    (void)bundle;
    tyxbroken_missing_function();
    return 0;
}
