// The documentation and web layer's shut-down: every part put back (see
// putback.h).
#include "docs/putback.h"

#include <initializer_list>

#include "docs/docwindow_internal.h"
#include "docs/jweb_history_internal.h"
#include "docs/jweb_internal.h"
#include "docs/refpage_internal.h"
#include "docs/searchentry_internal.h"
#include "docs/searchpage_internal.h"

void docs_shutdown()
{
    for (void (*putback)() :
         {tyx::docs::jweb_putback, tyx::docs::jweb_history_putback, tyx::docs::refpage_putback,
          tyx::docs::docwindow_putback, tyx::docs::searchentry_putback, tyx::docs::sqlite_putback})
        putback();
}
