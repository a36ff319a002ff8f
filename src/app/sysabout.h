// The About window: a locked patcher made on demand, with the version text
// over the About picture, centred on the main display. At most one exists;
// once its patcher is closed the next "about" builds it again.
#pragma once

#include <string>

#include "tyx/types.h"

struct sysabout {
    object a_ob;
    object *a_patcher; // null once the patcher has gone
};

TYX_BEGIN_DECLS

// Shows the About window, making it first when needed. Without a display
// there is no window to show and nothing is made.
void sysabout_show(void);
// The start-up progress hook: shows nothing.
void sysabout_post(const char *text);

TYX_END_DECLS

// The attribute text of the About patcher: a 570 x 486 window centred on the
// display of that rectangle.
std::string sysabout_attributes(double x, double y, double width, double height);
// Locks and titles the new patcher, makes its window plain, attaches the
// About object to it and adds the version text and the picture. Answers the
// patcher (registered under a name of its own when it was not).
object *sysabout_dress(sysabout *x, object *patcher);
// Makes the patcher from the attribute text: a "jpatcher" of the patcher
// model; tests put their own in (null restores it).
using sysabout_patchermaker = object *(*)(const char *attributes);
void sysabout_setpatchermaker(sysabout_patchermaker maker);

// The instance, or null before the first "about"; for tests.
sysabout *sysabout_instance();
// For tests: whether a display is there to show the window on.
void sysabout_setdisplay(bool on);
