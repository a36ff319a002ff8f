// The palettes' part of the view's start-up: the holder's class set-up in
// the patcher model's order of classes (with the boxes the palettes make
// by name), made when first asked for, and the navigator's palette hooks;
// and their end.
#include "view/palettes/palettes_internal.h"

#include "patcher/patcher_hooks.h"
#include "shell/palettes/paletteboxes_internal.h"
#include "view/palettes/holder_internal.h"
#include "view/palettes/navigator_internal.h"
#include "view/patcherview/patcherview_insert.h"

namespace tyx::view {

namespace {

void palettes_initclasses()
{
    jpatcherholder_initclass();
    tyx::shell::fpic_initclass();
    tyx::shell::zoomer_initclass();
}

} // namespace

void palettes_register()
{
    // The holder window and the palettes' boxes are made the first time one
    // is asked for: a launch that shows no palette makes none.
    static const tyx::patcher::class_name k_palettes[] = {
        {"nobox", "jpatcherholder"}, {"box", "fpic"}, {"box", "zoomer"}};
    tyx::patcher::set_class_setup(tyx::patcher::class_setup::jpatcherholder, nullptr);
    tyx::patcher::set_class_deferred(tyx::patcher::class_setup::jpatcherholder,
                                     {palettes_initclasses, k_palettes, 3});
    palette_hooks hooks = get_palette_hooks();
    hooks.navigatepalette_startup = navigatepalette_startup;
    hooks.navigatepalette_update = navigatepalette_update;
    set_palette_hooks(&hooks);
}

void palettes_putback() { navigatepalette_putback(); }

} // namespace tyx::view
