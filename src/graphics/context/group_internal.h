// Groups, apart from the rest of the context's inner entries so that code
// that draws without the toolkit's headers can use them: drawing after a
// push lands in an offscreen ARGB32 image of the target's size until the
// pop, which gives the image as a pattern (the caller's to destroy) or makes
// it the source.
#pragma once

#include "tyx/jgraphics.h"

void jgraphics_push_group(t_jgraphics *g);
t_jpattern *jgraphics_pop_group(t_jgraphics *g);
void jgraphics_pop_group_to_source(t_jgraphics *g);
