// Text layouts: one glyph arrangement, native or not as the switch stood
// when the layout was made, laid out in a rectangle and drawn in the
// layout's colour.
#include "tyx/jtextlayout.h"

#include <cmath>

#include "graphics/context/context_internal.h"
#include "graphics/objects/font_internal.h"
#include "graphics/paths/path_internal.h"
#include "graphics/text/arrangement_internal.h"
#include "graphics/text/faces_internal.h"
#include "graphics/text/target_internal.h"

using namespace tyx::graphics::text;

namespace {

// Whether the rectangle, carried by the transform onto the surface, lies
// within the toolkit rasteriser's reach (and so within the text engine's
// integers): text anywhere else lands on no surface.
bool on_a_surface(float l, float t, float r, float b, const juce::AffineTransform &m)
{
    return within_reach(juce::Rectangle<float>(l, t, r - l, b - t).transformedBy(m));
}

} // namespace

struct _jtextlayout {
    NativeGlyphArrangement arrangement{false};
    t_jrgba colour{0, 0, 0, 1};
};

extern "C" {

t_jtextlayout *jtextlayout_create(void) { return jtextlayout_withbgcolor(nullptr, nullptr); }

t_jtextlayout *jtextlayout_withbgcolor(t_jgraphics *, const t_jrgba *) { return new t_jtextlayout; }

void jtextlayout_destroy(t_jtextlayout *layout) { delete layout; }

void jtextlayout_settextcolor(t_jtextlayout *layout, const t_jrgba *color)
{
    if (layout && color)
        layout->colour = *color;
}

void jtextlayout_set(t_jtextlayout *layout, const char *utf8, t_jfont *font, double x, double y,
                     double width, double height, t_jgraphics_text_justification justification,
                     t_jgraphics_textlayout_flags flags)
{
    if (!layout)
        return;
    NativeGlyphArrangement &a = layout->arrangement;
    a.clear();
    if (width == 0 || height == 0)
        return;
    // A rectangle that is no number or out of a float's range lays out
    // nothing: what a plug-in passes never reaches the toolkit so.
    for (double v : {x, y, width, height})
        if (!std::isfinite(static_cast<float>(v)))
            return;
    juce::Font f = font ? font->font : juce::Font();
    juce::String text = from_utf8(utf8);
    int j = justification & 127;
    bool place = (j & (16 | 32 | 64)) != 0;
    double first = place ? 0 : y + font_ascent(f);
    auto fx = static_cast<float>(jgraphics_round(x)), fy = static_cast<float>(jgraphics_round(y));
    auto baseline = static_cast<float>(jgraphics_round(first));
    auto w = static_cast<float>(width), h = static_cast<float>(height);
    if (flags & JGRAPHICS_TEXTLAYOUT_NOWRAP) {
        a.addCurtailedLineOfText(f, text, fx, baseline, w,
                                 (flags & JGRAPHICS_TEXTLAYOUT_USEELLIPSIS) != 0);
        if (j != 0 && j != 1)
            a.justifyGlyphs(fx, fy, w, h, j);
        return;
    }
    // The height limits nothing: lines below the rectangle stay.
    a.addJustifiedText(f, text, fx, baseline, w, j);
    if (place)
        a.justifyGlyphs(fx, fy, w, h, j);
}

void jtextlayout_measure(t_jtextlayout *layout, t_atom_long, t_atom_long, t_atom_long,
                         double *width, double *height, t_atom_long *numlines)
{
    if (!layout)
        return;
    float l, t, r, b;
    layout->arrangement.getBoundingBox(l, t, r, b);
    if (width)
        *width = r - l;
    if (height)
        *height = b - t;
    if (numlines)
        *numlines = layout->arrangement.getNumLinesWithDifferentBaselines();
}

t_atom_long jtextlayout_getnumchars(t_jtextlayout *layout)
{
    return layout ? layout->arrangement.getNumGlyphs() : 0;
}

t_max_err jtextlayout_getcharbox(t_jtextlayout *layout, t_atom_long index, t_rect *rect)
{
    if (!layout || !rect)
        return -1;
    float l, t, r, b;
    layout->arrangement.getGlyphBox(static_cast<int>(index), l, t, r, b);
    *rect = {l, t, r - l, b - t};
    return 0;
}

t_max_err jtextlayout_getchar(t_jtextlayout *layout, t_atom_long index, t_atom_long *character)
{
    if (!layout || !character)
        return -1;
    *character = layout->arrangement.getGlyphCharacter(static_cast<int>(index));
    return 0;
}

void jtextlayout_draw(t_jtextlayout *layout, t_jgraphics *g)
{
    if (!layout || !g)
        return;
    jgraphics_save(g);
    const t_jrgba &c = layout->colour;
    jgraphics_set_source_rgba(g, c.red, c.green, c.blue, c.alpha);
    float l = 0, t = 0, r = 0, b = 0;
    layout->arrangement.getBoundingBox(l, t, r, b);
    const juce::AffineTransform m = jgraphics_get_user_to_screen_transform(g);
    // Text that would land where no surface reaches draws nothing.
    if (juce::Graphics *target = jgraphics_target(g); target && on_a_surface(l, t, r, b, m)) {
        juce::Colour colour = g->state->colour;
        target->setColour(colour);
        native_target native;
        bool own = context_target(g, native);
        layout->arrangement.draw(*target, m, colour, own ? &native : nullptr);
    }
    jgraphics_restore(g);
}

} // extern "C"
