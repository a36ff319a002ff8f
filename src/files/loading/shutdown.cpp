// The loader's shut-down: every part put back (see putback.h).
#include "files/loading/putback.h"

#include <initializer_list>

void loader_shutdown()
{
    for (void (*putback)() :
         {prototypes_putback, loaderjson_putback, bundleload_putback, classload_putback,
          loader_putback, onecopy_putback, xpcollload_putback, loaderhooks_putback})
        putback();
}
