// SVG documents from outside: parsed, measured and drawn into a small
// surface through a scaled context. Entities, deep nesting, links to files
// and images carried inside must give an error or nothing, never a crash, a
// hang or a file read outside the document.
// coverage: src/graphics/images/svg.cpp
#include <cstdint>
#include <string>

#include <juce_events/juce_events.h>

#include "fuzz_support.h"
#include "tyx/jgraphics.h"
#include "tyx/jsurface.h"
#include "tyx/jsvg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_start();
    // The drawables are components, which want the toolkit's message thread.
    static juce::MessageManager *const s_messages = juce::MessageManager::getInstance();
    (void)s_messages;
    if (size > 1 << 16)
        return 0;
    std::string text(reinterpret_cast<const char *>(data), size);
    t_jsvg *svg = jsvg_create_from_xmlstring(text.c_str());
    if (svg) {
        double w = 0, h = 0;
        jsvg_get_size(svg, &w, &h);
        t_jsurface *target = jgraphics_image_surface_create(JGRAPHICS_FORMAT_ARGB32, 24, 24);
        t_jgraphics *g = jgraphics_create(target);
        jgraphics_scale(g, 0.5, 0.5);
        jsvg_render(svg, g);
        jgraphics_destroy(g);
        jgraphics_surface_destroy(target);
        jsvg_destroy(svg);
    }
    console_takerows();
    return 0;
}
