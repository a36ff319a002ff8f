// The patcher view's start-up step: what it registers into the patcher
// model, whose class set-up then makes the view's classes in its order.
#include "view/view_internal.h"

#include "patcher/patcher_hooks.h"
#include "view/drag/jdrag_internal.h"
#include "view/textfield_internal.h"

void view_init()
{
    // The model's shut-down takes the hooks back, so each start-up registers
    // them again.
    tyx::patcher::set_textfield_initclass(textfield_initclass);
    tyx::patcher::set_class_setup(tyx::patcher::class_setup::jdrag, jdrag_initclass);
    jdrag_registerhooks();
}
