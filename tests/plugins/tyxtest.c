/* The test bundle: its entry point reaches the application only through the
 * TyxAPI framework. It binds the thing of the symbol "tyxtest_bundle" to the
 * bundle reference it is given, so that the test can see which symbol its
 * gensym returned, and posts a line with an integer and a double, so that the
 * test can see variadic arguments arrive whole, and the logical time, which
 * the interface calls clock_gettime and the headers clock_getlogicaltime.
 * Last it gives a dictionary an attribute of its own from text and posts the
 * value read back, so that the test sees the attribute calls arrive. */
#include "tyx/tyxapi.h"

int tyx_bundle_main(void *bundle)
{
    symbol *s = gensym("tyxtest_bundle");
    if (!s)
        return -1;
    s->s_thing = (struct object *)bundle;
    post("tyxtest: %s %d %.2f", s->s_name, 42, 2.5);
    post("tyxtest: time %.3f", clock_getlogicaltime());
    dictionary *d = dictionary_new();
    if (!d)
        return -1;
    if (object_addattr_parse(d, "tyxtest", gensym("long"), 0, "42 43") == 0)
        post("tyxtest: attribute %ld", (long)object_attr_getlong(d, gensym("tyxtest")));
    object_free(d);
    return 0;
}
