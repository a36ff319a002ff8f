// Typefaces that measure as the toolkit's FreeType typeface measures,
// without reading every kerning pair of a glyph when it first appears.
#include "graphics/text/typeface_internal.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "graphics/text/fontfiles_internal.h"

// The toolkit's typeface lookup, which a look-and-feel sets when it is made.
namespace juce {
using GetTypefaceForFont = Typeface::Ptr (*)(const Font &);
extern GetTypefaceForFont juce_getTypefaceForFont;
} // namespace juce

namespace tyx::graphics::text {

namespace {

// The faces of one FreeType library are opened, used and closed one at a
// time. Never held while a toolkit typeface is asked anything: its fallback
// lookups come back here.
std::mutex g_ft;

constexpr FT_Int32 k_load_flags =
    FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_IGNORE_TRANSFORM | FT_LOAD_NO_HINTING;

class measured_typeface final : public juce::Typeface {
public:
    static juce::Typeface::Ptr open(const juce::Font &font, const font_file &file)
    {
        std::shared_ptr<FT_LibraryRec_> library = font_library();
        if (!library)
            return nullptr;
        std::lock_guard<std::mutex> lock(g_ft);
        FT_Face face = nullptr;
        if (FT_New_Face(library.get(), file.path.toUTF8(), file.index, &face) != 0 || !face)
            return nullptr;
        // The toolkit's character map: Unicode, else the face's first.
        if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0 && face->num_charmaps > 0)
            FT_Set_Charmap(face, face->charmaps[0]);
        if (face->ascender - face->descender == 0) {
            FT_Done_Face(face);
            return nullptr;
        }
        return new measured_typeface(font, face, std::move(library));
    }

    ~measured_typeface() override
    {
        std::lock_guard<std::mutex> lock(g_ft);
        FT_Done_Face(face_);
    }

    float getAscent() const override { return ascent_; }
    float getDescent() const override { return 1.0f - ascent_; }
    float getHeightToPointsFactor() const override { return ascent_; }

    float getStringWidth(const juce::String &text) override
    {
        float x = 0;
        if (walk(text, [&](juce::juce_wchar, float width) { x += width; }))
            return x;
        return toolkit()->getStringWidth(text);
    }

    void getGlyphPositions(const juce::String &text, juce::Array<int> &glyphs,
                           juce::Array<float> &offsets) override
    {
        const int glyphs_before = glyphs.size(), offsets_before = offsets.size();
        offsets.add(0);
        float x = 0;
        if (walk(text, [&](juce::juce_wchar c, float width) {
                x += width;
                glyphs.add(static_cast<int>(c));
                offsets.add(x);
            }))
            return;
        glyphs.resize(glyphs_before);
        offsets.resize(offsets_before);
        toolkit()->getGlyphPositions(text, glyphs, offsets);
    }

    // Glyph numbers are characters, as in the toolkit's typeface.
    bool getOutlineForGlyph(int glyph, juce::Path &path) override
    {
        return toolkit()->getOutlineForGlyph(glyph, path);
    }

    juce::EdgeTable *getEdgeTableForGlyph(int glyph, const juce::AffineTransform &transform,
                                          float height) override
    {
        return toolkit()->getEdgeTableForGlyph(glyph, transform, height);
    }

private:
    struct glyph {
        enum : uint8_t { unread, measured, toolkits } state = unread;
        FT_UInt index = 0;
        float width = 0;
    };
    struct pair {
        bool kerned = false;
        float amount = 0;
    };

    measured_typeface(const juce::Font &font, FT_Face face, std::shared_ptr<FT_LibraryRec_> lib)
        : juce::Typeface(font.getTypefaceName(), font.getTypefaceStyle()), library_(std::move(lib)),
          face_(face), height_(static_cast<float>(face->ascender - face->descender)),
          scale_(1.0f / static_cast<float>(face->ascender - face->descender)),
          ascent_(face->ascender / static_cast<float>(face->ascender - face->descender)),
          kerning_((face->face_flags & FT_FACE_FLAG_KERNING) != 0)
    {}

    // Each character with the spacing to the next, as the toolkit's typeface
    // reckons it; false, having stopped, at a glyph that is not ours.
    template <class Step> bool walk(const juce::String &text, Step step)
    {
        std::lock_guard<std::mutex> lock(g_ft);
        for (auto t = text.getCharPointer(); !t.isEmpty();) {
            juce::juce_wchar c = t.getAndAdvance();
            const glyph *g = find(c);
            if (!g)
                return false;
            step(c, spacing(*g, c, *t));
        }
        return true;
    }

    glyph &slot(juce::juce_wchar c)
    {
        if (c >= 0 && c < 256)
            return ascii_[static_cast<size_t>(c)];
        return others_[c];
    }

    // The toolkit's typeface loads the glyph of the character's index
    // (that of the missing glyph for a character the face lacks) and keeps
    // it when it is an outline; a quadratic one always converts, a cubic
    // one might not, so it is left to the toolkit.
    const glyph *find(juce::juce_wchar c)
    {
        glyph &g = slot(c);
        if (g.state == glyph::unread) {
            g.state = glyph::toolkits;
            FT_UInt index = FT_Get_Char_Index(face_, static_cast<FT_ULong>(c));
            if (FT_Load_Glyph(face_, index, k_load_flags) == 0 &&
                face_->glyph->format == FT_GLYPH_FORMAT_OUTLINE &&
                quadratic(face_->glyph->outline)) {
                g.index = index;
                g.width = static_cast<float>(face_->glyph->metrics.horiAdvance) * scale_;
                g.state = glyph::measured;
            }
        }
        return g.state == glyph::measured ? &g : nullptr;
    }

    static bool quadratic(const FT_Outline &outline)
    {
        for (int i = 0; i < outline.n_points; ++i)
            if (FT_CURVE_TAG(outline.tags[i]) == FT_CURVE_TAG_CUBIC)
                return false;
        return true;
    }

    // The glyph's width, with the kerning before the next character when
    // the face has a pair for them: the pairs the toolkit's typeface reads
    // are those of every character the face maps.
    float spacing(const glyph &g, juce::juce_wchar c, juce::juce_wchar next)
    {
        if (next == 0 || !kerning_)
            return g.width;
        uint64_t key =
            (static_cast<uint64_t>(static_cast<uint32_t>(c)) << 32) | static_cast<uint32_t>(next);
        auto found = pairs_.find(key);
        if (found == pairs_.end()) {
            pair p;
            FT_UInt right = FT_Get_Char_Index(face_, static_cast<FT_ULong>(next));
            FT_Vector k{0, 0};
            if (right != 0 && FT_Get_Kerning(face_, g.index, right, FT_KERNING_UNSCALED, &k) == 0 &&
                k.x != 0) {
                p.kerned = true;
                p.amount = static_cast<float>(k.x) / height_;
            }
            found = pairs_.emplace(key, p).first;
        }
        return found->second.kerned ? g.width + found->second.amount : g.width;
    }

    // The toolkit's typeface of the same family and style, made at its first
    // use. (A font kept here would hold, through the font it was copied
    // from, the typeface that holds it.)
    juce::Typeface *toolkit()
    {
        std::lock_guard<std::mutex> lock(toolkit_mutex_);
        if (!toolkit_)
            toolkit_ = juce::Typeface::createSystemTypefaceFor(juce::Font(name, style, 12.0f));
        return toolkit_.get();
    }

    const std::shared_ptr<FT_LibraryRec_> library_;
    FT_Face const face_;
    const float height_, scale_, ascent_;
    const bool kerning_;
    std::array<glyph, 256> ascii_{};
    std::unordered_map<juce::juce_wchar, glyph> others_;
    std::unordered_map<uint64_t, pair> pairs_;
    std::mutex toolkit_mutex_;
    juce::Typeface::Ptr toolkit_;
};

} // namespace

juce::Typeface::Ptr typeface_for(const juce::Font &font)
{
    // As the toolkit's lookup: a family name stands for itself, and a style
    // the family lacks becomes its first.
    const juce::String name = font.getTypefaceName();
    if (!name.startsWithChar('<')) {
        juce::StringArray styles = font_file_styles(name);
        if (!styles.isEmpty()) {
            juce::Font f(font);
            if (!styles.contains(font.getTypefaceStyle()))
                f.setTypefaceStyle(styles[0]);
            if (const font_file *file = font_file_for(name, f.getTypefaceStyle()))
                if (juce::Typeface::Ptr t = measured_typeface::open(f, *file))
                    return t;
        }
    }
    return juce::Font::getDefaultTypefaceForFont(font);
}

// The toolkit keeps the typefaces its lookups gave, by family and style:
// those given before the lookup came here (before the system started, or
// while a look-and-feel had it) are let go, so that every font made from
// now on finds the system's.
void typeface_install()
{
    if (juce::juce_getTypefaceForFont)
        return;
    juce::juce_getTypefaceForFont = typeface_for;
    juce::Typeface::clearTypefaceCache();
}

void typeface_putback()
{
    if (juce::juce_getTypefaceForFont == typeface_for)
        juce::juce_getTypefaceForFont = nullptr;
}

} // namespace tyx::graphics::text
