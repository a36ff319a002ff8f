// The windows' and dialogs' hooks (see window_hooks.h).
#include "shell/windows/window_hooks.h"

#include <atomic>

#include "platform/putback.h"

namespace {

// Each slot is atomic by itself; nothing ties a change of one to the other.
struct window_hook_table {
    std::atomic<tyx::shell::menu_cleartarget_fn> menu_cleartarget{nullptr};
    std::atomic<tyx::shell::boxcomponent_fn> boxcomponent{nullptr};
};
window_hook_table s_windowhooks;

} // namespace

namespace tyx::shell {

menu_cleartarget_fn set_menu_cleartarget(menu_cleartarget_fn fn)
{
    return s_windowhooks.menu_cleartarget.exchange(fn);
}

void menu_cleartarget(object *jwind)
{
    // One load serves both the test and the call, so a concurrent reset to null cannot come
    // between them.
    if (menu_cleartarget_fn fn = s_windowhooks.menu_cleartarget.load())
        fn(jwind);
}

boxcomponent_fn set_boxcomponent(boxcomponent_fn fn)
{
    return s_windowhooks.boxcomponent.exchange(fn);
}

juce::Component *boxcomponent(juce::Component *patchercomponent, object *box)
{
    boxcomponent_fn fn = s_windowhooks.boxcomponent.load();
    // The registered function is never called with a null component or box.
    return fn && patchercomponent && box ? fn(patchercomponent, box) : nullptr;
}

// Afterwards windows_init registers only the menu hook again, not boxcomponent.
void windowhooks_putback() { tyx::putback(s_windowhooks); }

} // namespace tyx::shell
