/* buffer~: the sample buffer the audio framework defines, in a bundle of its
 * own so that the loader finds it by name like any other class. */
#include "tyx/tyxapi.h"

#include "tyx/tyxbuffer.h"

int tyx_bundle_main(void *bundle)
{
    (void)bundle;
    buffer_setup();
    return 0;
}
