// The native target of a drawing context: the image of its current
// surface, when it has one, with the Graphics' clip carried into the
// image's pixels.
#pragma once

#include "graphics/text/engine_internal.h"
#include "tyx/jgraphics.h"

namespace tyx::graphics::text {

// False for a context over a component's Graphics (no image of ours).
bool context_target(t_jgraphics *g, native_target &out);

} // namespace tyx::graphics::text
