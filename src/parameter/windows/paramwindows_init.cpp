// The parameter windows' start-up and shut-down: the classes of the
// "Parameter Objects" window and of the device window enter the patcher
// model's order of classes through its class set-ups.
#include "parameter/windows/paramwindows_internal.h"

#include <initializer_list>

#include "parameter/windows/sarnwind_internal.h"
#include "parameter/windows/paramwindow_internal.h"
#include "patcher/patcher_hooks.h"

namespace tyx::parameter {

void paramwindows_init()
{
    using tyx::patcher::class_setup;
    tyx::patcher::set_class_setup(class_setup::sarnwind, sarnwind_initclass);
    static const tyx::patcher::class_name k_hub[] = {{"box", "param_hub_windata"},
                                                     {"nobox", "param_hub_window"}};
    tyx::patcher::set_class_setup(class_setup::param_hub_window, param_hub_window_startup);
    tyx::patcher::set_class_deferred(class_setup::param_hub_window,
                                     {param_hub_window_initclass, k_hub, 2});
}

void paramwindows_shutdown()
{
    using tyx::patcher::class_setup;
    tyx::patcher::set_class_setup(class_setup::sarnwind, nullptr);
    tyx::patcher::set_class_setup(class_setup::param_hub_window, nullptr);
    tyx::patcher::set_class_deferred(class_setup::param_hub_window, {});
    for (void (*putback)() : {paramwindow_putback, paramwindata_putback, sarnwind_putback})
        putback();
}

} // namespace tyx::parameter
