// What the reference pages ask of the outside video extension, through the
// kernel's bridge (kernel/messages/videobridge.h): each answers nothing
// while the extension is absent, as it always is in this edition.
#pragma once

#include "kernel/messages/videobridge.h"
#include "tyx/linklist.h"
#include "tyx/types.h"

namespace tyx::docs::video {

// Whether the extension is there (bound once).
bool present();
// The video object a box or an object wraps, or null.
object *wrapped(object *x);
// Whether the extension reports the selector as an attribute accessor of x.
bool is_attribute_accessor(object *x, symbol *selector);
// x's video class extension, or null.
void *class_extension(object *x);
// A new list (the caller's) of x's attribute objects, or null.
linklist *attribute_objects(object *x);
// The name the extension gives an input's io procedure.
symbol *ioproc_name(void *ioproc);

} // namespace tyx::docs::video
