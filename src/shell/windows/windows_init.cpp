// The windows' start-up and shut-down (see jwind_internal.h).
#include "shell/windows/jwind_internal.h"

#include "patcher/patcher_hooks.h"
#include "shell/dialogs/boxeditor_internal.h"
#include "shell/windows/window_hooks.h"

namespace tyx::shell {

void windows_init()
{
    // The model's shut-down takes its hooks back: each start-up registers
    // them again.
    using tyx::patcher::class_setup;
    tyx::patcher::set_class_setup(class_setup::jwind, jwind_initclass);
    tyx::patcher::set_untitled_name(jwind_nextuntitled);
    tyx::patcher::set_box_editor(jdialog_boxeditorwindow);
}

void windows_putback()
{
    jwind_putback();
    windowhooks_putback();
}

} // namespace tyx::shell
