// The patcher view's start-up step: what it registers into the patcher
// model, whose class set-up then makes the view's classes in its order.
#include "view/view_internal.h"

#include "patcher/patcher_hooks.h"
#include "tyx/patcherview.h"
#include "view/commands/commands_internal.h"
#include "view/drag/jdrag_internal.h"
#include "view/editing/mouseediting.h"
#include "view/palettes/palettes_internal.h"
#include "view/patcherview/patcherview_insert.h"
#include "view/patcherview/patcherview_internal.h"
#include "view/textfield_internal.h"

namespace {

// Kept across runs of the system: the application says it once, before its
// first start.
bool s_views_shown = false;

// The view's commands, and the messages the palettes send a view.
void add_view_methods(mclass *c)
{
    tyx::view::patcherview_addcommands(c);
    tyx::view::patcherview_addinsertmethods(c);
}

} // namespace

namespace tyx::view {

void set_views_shown(bool on) { s_views_shown = on; }
bool views_shown() { return s_views_shown; }

} // namespace tyx::view

void view_init()
{
    // The model's shut-down takes the hooks back, so each start-up registers
    // them again.
    tyx::patcher::set_textfield_initclass(textfield_initclass);
    tyx::patcher::set_class_setup(tyx::patcher::class_setup::jdrag, jdrag_initclass);
    // Headless no view is made: the patcher's "vis" then finds no class.
    if (s_views_shown)
        tyx::patcher::set_class_setup(tyx::patcher::class_setup::patcherview,
                                      patcherview_initclass);
    tyx::patcher::set_view_jgraphics(patcherview_get_jgraphics);
    tyx::view::patcherview_set_commands(add_view_methods);
    jdrag_registerhooks();
    // Each patcher component's editing, for a view unlocked.
    tyx::view::PatcherEditing::setMaker(tyx::view::mouseediting_make);
    // The palette holder's class and the navigator.
    tyx::view::palettes_register();
}
