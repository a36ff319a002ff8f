// The patcher view's start-up step: what it registers into the patcher
// model, whose class set-up then makes the view's classes in its order.
#include "view/view_internal.h"

#include "patcher/patcher_hooks.h"
#include "view/textfield_internal.h"

void view_init()
{
    // The model's shut-down takes the hook back, so each start-up registers
    // it again.
    tyx::patcher::set_textfield_initclass(textfield_initclass);
}
