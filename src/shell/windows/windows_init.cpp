// The windows' start-up and shut-down (see jwind_internal.h).
#include "shell/windows/jwind_internal.h"

#include "patcher/patcher_hooks.h"
#include "shell/clue/clue_internal.h"
#include "shell/dialogs/boxeditor_internal.h"
#include "shell/menus/command_internal.h"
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
    // A window object that goes is forgotten as the menus' target; the
    // commands' hints are the clue store's.
    set_menu_cleartarget(jmenu_cleartargetwind);
    set_command_clue(
        {[](symbol *cls, symbol *key, std::string *heading, std::string *text) {
             const char *h = nullptr, *t = nullptr;
             jclue_getmessage(cls ? cls->s_name : nullptr, key ? key->s_name : nullptr, &h, &t);
             if (!h && !t)
                 return false;
             if (heading)
                 *heading = h ? h : "";
             if (text)
                 *text = t ? t : "";
             return true;
         },
         [](const char *heading, const char *text) { jclue_writetext(0, heading, text); },
         [] { jclue_clear(); }});
}

void windows_putback()
{
    jwind_putback();
    windowhooks_putback();
}

} // namespace tyx::shell
