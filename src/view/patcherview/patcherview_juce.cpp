// The toolkit's user-interface layer as the views start and stop it: the
// message manager, the drawing layer's default font name, the application's
// look-and-feel beside the plain default, and the quit task that stops it.
#include <juce_gui_basics/juce_gui_basics.h>

#include "graphics/text/fonts_internal.h"
#include "tyx/quit.h"
#include "view/lookandfeel/lookandfeel_internal.h"
#include "view/overlay/trackingtooltip.h"
#include "view/patcherview/patcherview_internal.h"

namespace {

void patcherview_quittask(void *)
{
    // The console window shuts down here first once it exists.
    patcherview_uninitjuce();
}

} // namespace

extern "C" {

void patcherview_initjuce(void)
{
    juce::MessageManager::getInstance();
    jfont_copy_juce_platform_fontname(nullptr, 0);
    tyx::view::lookandfeel_install();
    tyx::view::TrackingTooltipWindow::make();
    quittask_install(reinterpret_cast<method>(patcherview_quittask), nullptr);
    // The toolkit shows no wait cursor of its own, so there is no delay
    // before one to set.
}

// The tooltip window goes; the user-interface layer itself is the
// application frame's, which shuts it down after the last window has gone.
// The look-and-feel objects stay.
void patcherview_uninitjuce(void) { tyx::view::TrackingTooltipWindow::free(); }

} // extern "C"
