// Text of a sketch: one line laid out by the platform text engine at the
// pen's place on the screen and drawn straight into the native image (over
// what GL drew, neither turned nor depth-tested), aligned on the pen; the
// pen then advances in world coordinates. The same layout measures text.
#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/gl/glcalls_internal.h"
#include "graphics/objects/surface_internal.h"
#include "graphics/sketch/sketch_args_internal.h"
#include "graphics/sketch/sketch_internal.h"
#include "graphics/text/engine_internal.h"
#include "graphics/text/faces_internal.h"
#include "tyx/atomarray.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/jsurface.h"
#include "tyx/post.h"

using namespace sketch_args;
namespace text = tyx::graphics::text;

namespace {

using A = t_atom_long;

// The largest layout size in pixels; larger sizes are drawn at it.
constexpr int k_most_size = 4096;

// One line of text laid out in a font at a size in pixels.
struct layout {
    bool made = false;
    juce::Font font;
    std::u32string chars;
    std::vector<float> positions;
    double width = 0;            // the advance of the whole line
    int ascent = 0, descent = 0; // of the line, pixels (descent below the baseline)
};

// The layout of the string, or none: an empty font name makes none without
// a message, a font that cannot be had none with one.
layout make_layout(symbol *fontname, int size, symbol *string)
{
    layout out;
    if (!fontname || !fontname->s_name[0] || size < 1)
        return out;
    if (size > k_most_size)
        size = k_most_size;
    juce::String family = text::resolve_family(juce::String::fromUTF8(fontname->s_name));
    out.font = juce::Font(family, 1.f, juce::Font::plain).withPointHeight(static_cast<float>(size));
    text::face *f = text::face_for(out.font);
    if (!f) {
        error("atsufont_new: ATSUFindFontFromName failed");
        return out;
    }
    out.chars = text::to_chars(text::from_utf8(string ? string->s_name : ""));
    out.positions.resize(out.chars.size());
    if (!out.chars.empty()) {
        text::native_measure(out.font, out.chars.data(), out.chars.size(), out.positions.data());
        out.width = out.positions.back();
    }
    const double scale = text::face_scale(f, out.font);
    out.ascent = static_cast<int>(std::lround(f->ascender * scale));
    out.descent = static_cast<int>(std::lround(-f->descender * scale));
    out.made = true;
    return out;
}

// The size text is laid out at: the font size, doubled while supersampled,
// truncated.
int layout_size(t_sketch *x)
{
    double s = static_cast<double>(x->fontsize) * (sketch_supersampled(x) ? 2 : 1);
    if (!(s >= 0))
        return 0;
    return s > k_most_size ? k_most_size : static_cast<int>(s);
}

// The width of the line's image plus the margin (2 pixels, 4 while
// supersampled), in native pixels.
int32_t measured_width(t_sketch *x, const layout &l)
{
    double w = l.made ? std::fabs(std::round(l.width)) : 0;
    if (w > 1 << 24)
        w = 1 << 24;
    return static_cast<int32_t>(w) + 2 + (sketch_supersampled(x) ? 2 : 0);
}

// Where a line's glyphs may fall: its measured box with a margin of the
// line's height all round, inside the image.
juce::Rectangle<int> line_box(t_sketch *x, const layout &l, int32_t W, float x0, float y0)
{
    auto whole = [](double v) {
        return static_cast<int>(!(v > -(1 << 28)) ? -(1 << 28) : (v > (1 << 28) ? 1 << 28 : v));
    };
    const int hm = l.ascent + l.descent + 2;
    juce::Rectangle<int> box(whole(x0) - hm, whole(y0) - 2 * hm, W + 2 * hm, 4 * hm);
    return box.getIntersection({0, 0, x->image->width, x->image->height});
}

void draw_line(t_sketch *x, const layout &l, juce::Colour colour, float x0, float y0,
               juce::Rectangle<int> box)
{
    t_sketch_native_image *im = x->image;
    t_jsurface *s = jgraphics_image_surface_create_for_data(
        im->data, JGRAPHICS_FORMAT_ARGB32, im->width, im->height, im->rowstride, nullptr, nullptr);
    if (!s)
        return;
    text::native_target t;
    t.image = s->image;
    t.clip = juce::RectangleList<int>(box);
    text::native_draw_line(t, l.font, colour, l.chars, l.positions.data(), x0, y0);
    t.image = juce::Image();
    jgraphics_surface_destroy(s);
}

void sketch_text(t_sketch *x, symbol *, A argc, atom *argv)
{
    if (!x->context || !x->image)
        return;
    sketch_glend(x);
    const bool ss = sketch_supersampled(x);
    float screen[3];
    if (sketch_doworldtoscreen(x, x->pen, screen) != 0) {
        x->pen[0] = x->pen[1] = x->pen[2] = 0;
        return;
    }
    if (ss) {
        screen[0] *= 2;
        screen[1] *= 2;
    }
    float x0 = std::trunc(screen[0]);
    const float y = screen[1];
    sketch_enforcecontext(x);
    GLfloat c[4] = {0, 0, 0, 1};
    sketch_gl().GetFloatv(GL_CURRENT_COLOR, c);
    auto channel = [](float v) { return !(v > 0) ? 0.f : (v > 1 ? 1.f : v); };
    const juce::Colour colour =
        juce::Colour::fromFloatRGBA(channel(c[0]), channel(c[1]), channel(c[2]), 1.f);
    const layout l = make_layout(x->font, layout_size(x), s(argc, argv, 0));
    const int32_t W = measured_width(x, l);
    const int Hm = l.ascent + l.descent;
    const bool top = x->valign == gensym("top"), centre = x->valign == gensym("center");
    int v = Hm;
    if (l.made) {
        if (top)
            v = l.ascent;
        else if (centre)
            v = static_cast<int>(std::trunc((l.ascent + l.descent) / 2.0 - l.descent));
    }
    if (x->halign == gensym("right")) {
        x0 -= static_cast<float>(W);
        screen[0] -= static_cast<float>(W);
    } else if (x->halign == gensym("center")) {
        x0 -= std::trunc((static_cast<float>(W) + 0.5f) * 0.5f);
    }
    if (x->halign != gensym("center"))
        screen[0] += static_cast<float>(W);
    const float y0 = std::trunc(y) + static_cast<float>(top || centre ? v : 0);
    const juce::Rectangle<int> box = line_box(x, l, W, x0, y0);
    if (l.made && !l.chars.empty() && !box.isEmpty()) {
        // What GL drew under the line is in the native image before the
        // text goes over it, and the line is carried into GL's picture, so
        // that the next read keeps it.
        sketch_pixels_pull(x, box.getX(), box.getY(), box.getWidth(), box.getHeight());
        draw_line(x, l, colour, x0, y0, box);
        sketch_pixels_push(x, box.getX(), box.getY(), box.getWidth(), box.getHeight());
    }
    if (ss) {
        screen[0] *= 0.5f;
        screen[1] *= 0.5f;
    }
    sketch_doscreentoworld(x, screen, x->pen);
}

t_max_err sketch_gettextinfo(t_sketch *x, symbol *, A argc, atom *argv, atom *rv)
{
    const layout l = make_layout(x->font, layout_size(x), s(argc, argv, 0));
    int32_t w = measured_width(x, l);
    double size = x->fontsize;
    int32_t h = !(size > 0) ? 0 : (size > k_most_size ? k_most_size : static_cast<int32_t>(size));
    if (sketch_supersampled(x))
        w = static_cast<int32_t>((w + 0.5) * 0.5);
    atom out[2];
    atom_setlong(out, w);
    atom_setlong(out + 1, h);
    if (rv)
        atom_setobj(rv, atomarray_new(2, out));
    return 0;
}

void sketch_font(t_sketch *x, symbol *, A argc, atom *argv)
{
    symbol *name = s(argc, argv, 0);
    x->font = argc < 1 || name == gensym("Sans Serif") ? gensym("Geneva") : name;
}

void sketch_fontsize(t_sketch *x, symbol *, A argc, atom *argv)
{
    x->fontsize = f(argc, argv, 0, 9);
}

void sketch_textalign(t_sketch *x, symbol *, A argc, atom *argv)
{
    if (argc > 0)
        x->halign = s(argc, argv, 0);
    if (argc > 1)
        x->valign = s(argc, argv, 1);
}

} // namespace

void sketch_addtextmethods(mclass *c)
{
    class_addmethod(c, TYX_METHOD(sketch_text), "text", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(sketch_gettextinfo), "gettextinfo", A_GIMMEBACK, 0);
    class_addmethod(c, TYX_METHOD(sketch_font), "font", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(sketch_fontsize), "fontsize", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(sketch_textalign), "textalign", A_GIMME, 0);
}
