// The documentation and web layer's start-up step: what it registers into the
// patcher model, whose class set-up then makes its classes in its order.
#include "docs/docs_internal.h"

#include "docs/jweb_internal.h"
#include "patcher/patcher_hooks.h"

void docs_init()
{
    // The model's shut-down takes the set-up back, so each start-up
    // registers it again.
    tyx::patcher::set_class_setup(tyx::patcher::class_setup::jweb, jweb_initclass);
}
