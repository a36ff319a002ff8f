// The native engine: FreeType advances for measuring, FreeType bitmaps
// blended into the image's pixels for drawing.
#include "graphics/text/engine_internal.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>

#include "files/text/charset_internal.h"

#include "graphics/text/faces_internal.h"
#include "graphics/text/switches_internal.h"

namespace tyx::graphics::text {

namespace {

// Blends a coverage bitmap into the pixels of one clip rectangle.
template <class Pixel> void blend(juce::Image::BitmapData &bd, const FT_Bitmap &bm, int left,
                                  int top, juce::Rectangle<int> clip, juce::PixelARGB colour)
{
    juce::Rectangle<int> box(left, top, static_cast<int>(bm.width), static_cast<int>(bm.rows));
    // Cutting the bitmap's box to the clip keeps both indexes in range: with left -3, width 10 and
    // a clip starting at 0, x runs from 0 to 6 and reads row[3] to row[9].
    juce::Rectangle<int> r = box.getIntersection(clip);
    for (int y = r.getY(); y < r.getBottom(); ++y) {
        const unsigned char *row = bm.buffer + (y - top) * bm.pitch;
        for (int x = r.getX(); x < r.getRight(); ++x) {
            unsigned cover = row[x - left];
            if (cover)
                reinterpret_cast<Pixel *>(bd.getPixelPointer(x, y))->blend(colour, cover);
        }
    }
}

} // namespace

bool native_allowed(const native_target *t)
{
    // The null test comes first because the later tests read the target's image.
    if (!t || !native_text() || !t->image.isValid())
        return false;
    return t->image.getFormat() == juce::Image::RGB ||
           (t->image.getFormat() == juce::Image::ARGB && native_text_to_transparent_images());
}

float char_height(const juce::Font &font) { return font_points(font); }

void native_measure(const juce::Font &font, const char32_t *text, size_t n, float *out)
{
    face *f = face_for(font);
    // A null face gives scale 0 and advances of 0, so each position comes out as 0 rather than
    // being left unset.
    double scale = face_scale(f, font) * font.getHorizontalScale();
    double x = 0;
    uint32_t previous = 0;
    for (size_t j = 0; j < n; ++j) {
        uint32_t glyph = 0;
        int32_t adv = face_advance(f, text[j], &glyph);
        // Kerning narrows the character before the pair, as the toolkit's
        // glyphs do.
        if (j > 0 && previous) {
            // With advances 600 and 500, kerning -50 and scale 0.01, x is 6 after the first
            // character. The pair pulls it back to 5.5, which rewrites out[0], and out[1] becomes
            // 10.5.
            x += face_kerning(f, previous, glyph) * scale;
            out[j - 1] = static_cast<float>(x);
        }
        x += adv * scale;
        out[j] = static_cast<float>(x);
        previous = glyph;
    }
}

float native_width(const juce::Font &font, const juce::String &text)
{
    std::u32string chars = to_chars(text);
    if (chars.empty())
        return 0;
    std::vector<float> pos(chars.size());
    native_measure(font, chars.data(), chars.size(), pos.data());
    // The right edge of the last character is the width, with kerning and trailing spaces already
    // in it.
    return pos.back();
}

bool native_smoothing(juce::Colour colour, float charheight)
{
    // Alpha plays no part: a grey of 0.15 in each channel sums to 0.45 and passes, one of 0.2 sums
    // to 0.6 and does not.
    float sum = colour.getFloatRed() + colour.getFloatGreen() + colour.getFloatBlue();
    return sum <= 0.5f && charheight <= max_char_height_for_smoothing();
}

void native_draw_line(native_target &t, const juce::Font &font, juce::Colour colour,
                      const std::u32string &text, const float *positions, float x, float y)
{
    if (text.empty() || !t.image.isValid() || t.clip.isEmpty())
        return;
    const juce::AffineTransform &m = t.transform;
    // Only a uniform scale with a translation keeps the bitmaps upright;
    // text turned or sheared is drawn by the toolkit through the transform.
    bool upright = m.mat01 == 0 && m.mat10 == 0 && m.mat00 > 0 && m.mat00 == m.mat11;
    if (!upright) {
        // The toolkit lays the line out itself here, so the measured positions go unused; without
        // a Graphics nothing is drawn.
        if (t.graphics) {
            juce::GlyphArrangement ga;
            ga.addLineOfText(font, from_chars(text), x, y);
            t.graphics->saveState();
            t.graphics->setColour(colour);
            ga.draw(*t.graphics, m);
            t.graphics->restoreState();
        }
        return;
    }
    face *f = face_for(font);
    if (!f)
        return;
    auto ft = static_cast<FT_Face>(f->ft);
    float s = m.mat00;
    // The em size in image pixels: height 12 over a span of 1200 units is 0.01, times 1000 units
    // per em and a scale of 2 gives 20.
    double em = face_scale(f, font) * f->units_per_em * s;
    // Written as a negated comparison so that a NaN size is turned away too.
    if (!(em > 0.05) || em > 4096)
        return;
    double hscale = font.getHorizontalScale();
    // FreeType matrices are 16.16 fixed point, where 0x10000 is 1. A horizontal scale of 0.8
    // becomes 52428 and narrows x only.
    FT_Matrix squeeze{static_cast<FT_Fixed>(hscale * 65536.0), 0, 0, 0x10000};
    // Sizes are in 1/64 point, and at 72 dpi a point is a pixel, so 20 pixels are passed as 1280.
    // The face is shared by every font size that resolves to it, so the size is set for each line.
    if (FT_Set_Char_Size(ft, 0, static_cast<FT_F26Dot6>(std::lround(em * 64)), 72, 72) != 0)
        return;
    FT_Int32 flags =
        FT_LOAD_RENDER | (native_smoothing(colour, char_height(font) * s) ? FT_LOAD_TARGET_LIGHT
                                                                          : FT_LOAD_NO_HINTING);
    juce::Image::BitmapData bd(t.image, juce::Image::BitmapData::readWrite);
    juce::PixelARGB argb = colour.getPixelARGB();
    argb.premultiply();
    juce::Rectangle<int> bounds = t.image.getBounds();
    // One whole-pixel baseline serves the line, so its glyphs don't step up and down: 21.1 becomes
    // 21, 21.5 becomes 22.
    double baseline = std::floor(y * s + m.mat12 + 0.5);
    for (size_t j = 0; j < text.size(); ++j) {
        char32_t c = text[j];
        if (c == U' ' || c == U'\t' || c == U'\r' || c == U'\n')
            continue;
        // A character starts at the right edge of the one before it, hence positions[j - 1]; the
        // first starts at x itself. Skipped characters still count in j, so later ones keep their
        // places.
        double pen = (x + (j ? positions[j - 1] : 0.0f)) * s + m.mat02;
        double whole = std::floor(pen);
        // The whole part of the pen places the bitmap and the fraction shifts the outline before
        // rendering, in 1/64 pixel: a pen at 24.3 gives whole 24 and delta 19.
        FT_Vector delta{static_cast<FT_Pos>(std::lround((pen - whole) * 64)), 0};
        FT_Set_Transform(ft, hscale != 1.0 ? &squeeze : nullptr, &delta);
        if (FT_Load_Char(ft, c, flags) != 0)
            continue;
        FT_GlyphSlot slot = ft->glyph;
        const FT_Bitmap &bm = slot->bitmap;
        // The blend reads one coverage byte per pixel, so other bitmap formats, and glyphs without
        // pixels, are passed over.
        if (bm.pixel_mode != FT_PIXEL_MODE_GRAY || !bm.buffer)
            continue;
        int left = static_cast<int>(whole) + slot->bitmap_left;
        // FreeType counts bitmap_top upwards from the baseline while image rows count downwards:
        // baseline 21 and bitmap_top 9 put the first row at 12.
        int top = static_cast<int>(baseline) - slot->bitmap_top;
        for (const juce::Rectangle<int> &r : t.clip) {
            // Clip rectangles may reach past the image; pixel addresses are only valid inside its
            // bounds.
            juce::Rectangle<int> clip = r.getIntersection(bounds);
            if (clip.isEmpty())
                continue;
            if (t.image.getFormat() == juce::Image::RGB)
                blend<juce::PixelRGB>(bd, bm, left, top, clip, argb);
            else if (t.image.getFormat() == juce::Image::ARGB)
                blend<juce::PixelARGB>(bd, bm, left, top, clip, argb);
        }
    }
    // The transform stays with the cached face, and delta and squeeze are locals, so it is reset
    // for the next user of the face.
    FT_Set_Transform(ft, nullptr, nullptr);
}

juce::String from_utf8(const char *utf8)
{
    if (!utf8)
        return {};
    // The byte count is an upper bound for the characters, as each uses up at least one byte.
    size_t n = std::strlen(utf8);
    std::u32string chars;
    chars.reserve(n);
    auto p = reinterpret_cast<const unsigned char *>(utf8);
    for (size_t i = 0; i < n;) {
        uint32_t cp = 0;
        size_t len = 0;
        if (charset_utf8_decode(p + i, n - i, &cp, &len)) {
            chars.push_back(static_cast<char32_t>(cp));
            i += len;
        } else {
            chars.push_back(U'\uFFFD');
            // Moving on by a single byte lets decoding pick up at the next good character: 'a',
            // the byte 0xFF, 'b' comes out as three characters.
            ++i;
        }
    }
    return from_chars(chars);
}

std::u32string to_chars(const juce::String &s)
{
    std::u32string out;
    out.reserve(static_cast<size_t>(s.length()));
    for (auto p = s.getCharPointer(); !p.isEmpty();)
        out.push_back(static_cast<char32_t>(p.getAndAdvance()));
    return out;
}

juce::String from_chars(const std::u32string &s)
{
    if (s.empty())
        return {};
    return juce::String(
        juce::CharPointer_UTF32(reinterpret_cast<const juce::juce_wchar *>(s.data())), s.size());
}

} // namespace tyx::graphics::text
