/* The test bundle: its entry point reaches the application only through the
 * TyxAPI framework. It binds the thing of the symbol "tyxtest_bundle" to the
 * bundle reference it is given, so that the test can see which symbol its
 * gensym returned, and posts a line with an integer and a double, so that the
 * test can see variadic arguments arrive whole, and the logical time, which
 * the interface calls clock_gettime and the headers clock_getlogicaltime. */
#include "tyx/tyxapi.h"

int tyx_bundle_main(void *bundle)
{
    symbol *s = gensym("tyxtest_bundle");
    if (!s)
        return -1;
    s->s_thing = (struct object *)bundle;
    post("tyxtest: %s %d %.2f", s->s_name, 42, 2.5);
    post("tyxtest: time %.3f", clock_getlogicaltime());
    return 0;
}
