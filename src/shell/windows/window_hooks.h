// What layers above the shell, and shell parts still to come, register into
// the windows and dialogs. Each hook says what happens while nothing is
// registered; registering null puts that back, and each setter returns the
// function it replaces.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "tyx/types.h"

namespace tyx::shell {

// The menus forget a window object as the target of their commands when it
// goes (the menus' jmenu_cleartargetwind, registered by windows_init).
// Unregistered: nothing to forget.
using menu_cleartarget_fn = void (*)(object *jwind);
menu_cleartarget_fn set_menu_cleartarget(menu_cleartarget_fn fn);
void menu_cleartarget(object *jwind);

// The box component that shows a box in a patcher view's patcher component
// (the view's PatcherComponent::boxComponentFromBox), for the box editor
// dialog laid over it. Waiting: the patcher view registers it.
// Unregistered: no box has a component, so the dialog cannot be shown.
using boxcomponent_fn = juce::Component *(*)(juce::Component *patchercomponent, object *box);
boxcomponent_fn set_boxcomponent(boxcomponent_fn fn);
juce::Component *boxcomponent(juce::Component *patchercomponent, object *box);

// The hooks back as the process began.
void windowhooks_putback();

} // namespace tyx::shell
