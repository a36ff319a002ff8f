/* A test bundle without an entry point: it exports a function of another
 * name. */
#include "tyx/tyxapi.h"

__attribute__((visibility("default"))) int tyxnomain_entry(void)
{
    post("tyxnomain: never called");
    return 0;
}
