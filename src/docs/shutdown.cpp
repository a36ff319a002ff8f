// The documentation and web layer's shut-down: every part put back (see
// putback.h).
#include "docs/putback.h"

#include <initializer_list>

#include "docs/jweb_history_internal.h"
#include "docs/jweb_internal.h"

void docs_shutdown()
{
    for (void (*putback)() : {tyx::docs::jweb_putback, tyx::docs::jweb_history_putback})
        putback();
}
