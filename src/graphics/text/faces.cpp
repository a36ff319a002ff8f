// Font names to installed families, and the FreeType faces of those
// families, found through fontconfig and opened once each.
#include "graphics/text/faces_internal.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <map>
#include <memory>
#include <new>
#include <set>

#include "graphics/text/fontfiles_internal.h"
#include "graphics/text/switches_internal.h"
#include "graphics/text/typeface_internal.h"
#include "platform/putback.h"

namespace tyx::graphics::text {

namespace {

// Ties the FreeType face to its record, so erasing the map entry closes it. It is held by
// unique_ptr, so the address of f stays the same when the owner is moved into the map.
struct owned_face {
    face f;
    ~owned_face()
    {
        if (f.ft)
            FT_Done_Face(static_cast<FT_Face>(f.ft));
    }
};

struct faces_record {
    // The toolkit's list (the font files it would read) and fontconfig's,
    // each made at its first use.
    bool listed = false;
    juce::StringArray families;
    bool listed_native = false;
    juce::StringArray native_families;
    bool named = false;
    juce::String default_name, fallback_name;
    FT_Library library = nullptr;
    bool library_failed = false;
    bool matched = false; // fontconfig was asked, so its caches are ours to free
    // By file and index; and by family and style, pointing into the first.
    std::map<std::string, std::unique_ptr<owned_face>> by_file;
    // A null value is kept as well: it marks a family and style for which nothing could be opened.
    std::map<std::string, face *> by_family;
    // The face asked for last, by the font's own name and style: a run of
    // lines in one font finds it without resolving the name again.
    juce::String last_name;
    // Real styles run from 0 to 3, so -1 matches no font and means that nothing is remembered.
    int last_style = -1;
    face *last_face = nullptr;

    ~faces_record()
    {
        // The order matters: FT_Done_FreeType also destroys any faces still open, so they are
        // closed first, while the library is alive. The family map goes before the faces it points
        // to.
        by_family.clear();
        by_file.clear();
        if (library)
            FT_Done_FreeType(library);
        if (matched)
            FcFini();
    }
} g_faces;

// Gives the name in its installed spelling, so "dejavu sans" finds "DejaVu Sans". The pointer
// leads into the cached list and is not the caller's to free.
const juce::String *find_installed(const juce::String &name)
{
    for (const juce::String &f : installed_families())
        if (f.equalsIgnoreCase(name))
            return &f;
    return nullptr;
}

void name_defaults()
{
    if (g_faces.named)
        return;
    // Set before the work, so a call that comes back here while the names are being found returns
    // at once.
    g_faces.named = true;
    typeface_install();
    for (const char *choice : {"Liberation Sans", "DejaVu Sans"})
        if (const juce::String *f = find_installed(choice)) {
            g_faces.fallback_name = *f;
            break;
        }
    // With neither choice installed the first family of the list is taken; with no families at all
    // both names stay empty.
    if (g_faces.fallback_name.isEmpty() && !installed_families().isEmpty())
        g_faces.fallback_name = installed_families()[0];
    g_faces.default_name = g_faces.fallback_name;
}

// The file and face index fontconfig gives for a family and style.
bool match_file(const juce::String &family, bool bold, bool italic, std::string &file, int &index)
{
    // Set before fontconfig is first called, so that its caches are freed even when the match
    // fails.
    g_faces.matched = true;
    FcPattern *p = FcPatternCreate();
    if (!p)
        return false;
    FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8 *>(family.toRawUTF8()));
    FcPatternAddInteger(p, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(p, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(p, FC_SCALABLE, FcTrue);
    // FcFontMatch expects both substitutions to have been made: the configuration's rules first,
    // then defaults for whatever is still unset.
    FcConfigSubstitute(nullptr, p, FcMatchPattern);
    FcDefaultSubstitute(p);
    FcResult result = FcResultNoMatch;
    // This returns the nearest font rather than an exact one, so a family that is not installed
    // can still yield a file.
    FcPattern *m = FcFontMatch(nullptr, p, &result);
    FcPatternDestroy(p);
    if (!m)
        return false;
    FcChar8 *path = nullptr;
    int idx = 0;
    bool ok = FcPatternGetString(m, FC_FILE, 0, &path) == FcResultMatch && path;
    if (ok) {
        // The path belongs to the matched pattern, so it is copied before the pattern is
        // destroyed.
        file = reinterpret_cast<const char *>(path);
        if (FcPatternGetInteger(m, FC_INDEX, 0, &idx) != FcResultMatch)
            idx = 0;
        index = idx;
    }
    FcPatternDestroy(m);
    return ok;
}

// The families of the faces fontconfig knows in the files the toolkit's own
// scan reads (".ttf", ".otf", ".pfb", ".pcf"), each face by its first family
// name, sorted and once each as the toolkit lists them. The font folders are
// not read: fontconfig answers from its caches.
juce::StringArray fontconfig_families()
{
    g_faces.matched = true;
    juce::StringArray out;
    FcPattern *p = FcPatternCreate();
    FcObjectSet *os = FcObjectSetBuild(FC_FAMILY, FC_FILE, nullptr);
    // A pattern with nothing set matches every font. If either allocation failed the set is null
    // and the list comes out empty.
    FcFontSet *fs = p && os ? FcFontList(nullptr, p, os) : nullptr;
    if (fs) {
        // The set does both the sorting and the removal of duplicates: regular and bold files of
        // one family leave a single name.
        std::set<juce::String> names;
        for (int i = 0; i < fs->nfont; ++i) {
            FcChar8 *family = nullptr, *file = nullptr;
            if (FcPatternGetString(fs->fonts[i], FC_FAMILY, 0, &family) != FcResultMatch ||
                FcPatternGetString(fs->fonts[i], FC_FILE, 0, &file) != FcResultMatch)
                continue;
            juce::String path = juce::String::fromUTF8(reinterpret_cast<const char *>(file));
            juce::String ext = path.fromLastOccurrenceOf(".", false, false);
            // The dot is tested separately because fromLastOccurrenceOf gives back the whole
            // string when it finds none.
            if (!path.containsChar('.') ||
                !(ext.equalsIgnoreCase("ttf") || ext.equalsIgnoreCase("otf") ||
                  ext.equalsIgnoreCase("pfb") || ext.equalsIgnoreCase("pcf")))
                continue;
            names.insert(juce::String::fromUTF8(reinterpret_cast<const char *>(family)));
        }
        for (const juce::String &n : names)
            out.add(n);
        FcFontSetDestroy(fs);
    }
    if (os)
        FcObjectSetDestroy(os);
    if (p)
        FcPatternDestroy(p);
    return out;
}

face *open_face(const std::string &file, int index)
{
    // The index is part of the key because one collection file holds several faces: index 1 of
    // "a.ttc" is kept as "a.ttc#1".
    std::string key = file + "#" + std::to_string(index);
    auto found = g_faces.by_file.find(key);
    if (found != g_faces.by_file.end())
        return &found->second->f;
    // A failed start of the library is remembered and not tried again for each font.
    if (!g_faces.library && !g_faces.library_failed && FT_Init_FreeType(&g_faces.library) != 0) {
        g_faces.library = nullptr;
        g_faces.library_failed = true;
    }
    if (!g_faces.library)
        return nullptr;
    FT_Face ft = nullptr;
    if (FT_New_Face(g_faces.library, file.c_str(), index, &ft) != 0 || !ft)
        return nullptr;
    auto owned = std::make_unique<owned_face>();
    face &f = owned->f;
    f.ft = ft;
    f.ascender = ft->ascender;
    f.descender = ft->descender;
    // Faces that are not scalable report 0 units per em; 1000 stands in, so that later arithmetic
    // has a usable size.
    f.units_per_em = ft->units_per_EM > 0 ? ft->units_per_EM : 1000;
    // Without a usable span the em is split four to one, 1000 units giving 800 and -200, because
    // face_scale divides by this span.
    if (f.ascender - f.descender <= 0) {
        f.ascender = f.units_per_em * 4 / 5;
        f.descender = -f.units_per_em / 5;
    }
    // Worked out from the font's own figures, not the substitutes above: 900 and -300 give 0.75,
    // while a face without a span keeps 0, which sends callers to the toolkit's metrics.
    if (ft->ascender - ft->descender > 0)
        f.ascent_factor = ft->ascender / static_cast<float>(ft->ascender - ft->descender);
    f.kerning = FT_HAS_KERNING(ft);
    for (int i = 0; i < 256; ++i) {
        f.ascii[i] = -1;
        f.glyph_of_ascii[i] = 0;
    }
    face *out = &f;
    g_faces.by_file.emplace(key, std::move(owned));
    return out;
}

} // namespace

const juce::StringArray &installed_families()
{
    // The two lists are cached apart, so turning the switch changes which one is returned without
    // rebuilding either. An empty result counts as listed too.
    if (native_text()) {
        if (!g_faces.listed_native) {
            g_faces.listed_native = true;
            g_faces.native_families = fontconfig_families();
        }
        return g_faces.native_families;
    }
    if (!g_faces.listed) {
        g_faces.listed = true;
        g_faces.families = font_file_families();
    }
    return g_faces.families;
}

juce::String resolve_family(const juce::String &name)
{
    name_defaults();
    if (name.isEmpty() || name == juce::Font::getDefaultSansSerifFontName())
        return g_faces.default_name;
    if (const juce::String *f = find_installed(name))
        return *f;
    // Families whose widths match the ones older patchers name.
    static const char *const twins[][2] = {{"Times New Roman", "Liberation Serif"},
                                           {"Times", "Liberation Serif"},
                                           {"Courier New", "Liberation Mono"},
                                           {"Courier", "Liberation Mono"}};
    // Reached only when the name itself is not installed, so a real "Times New Roman" wins over
    // its twin. If the twin is missing as well, the search ends at the fallback.
    for (const auto &t : twins)
        if (name.equalsIgnoreCase(t[0]))
            if (const juce::String *f = find_installed(t[1]))
                return *f;
    return g_faces.fallback_name;
}

juce::String default_family()
{
    name_defaults();
    return g_faces.default_name;
}

void set_default_family(const juce::String &name)
{
    // The starting names must be settled first, or the first later lookup would overwrite the name
    // given here.
    name_defaults();
    // The same font name may now resolve to another family, so the remembered face is dropped. The
    // by_family entries can stay, as their keys are families already resolved.
    g_faces.last_style = -1;
    g_faces.default_name = name;
    text_changed();
}

juce::String fallback_family()
{
    name_defaults();
    return g_faces.fallback_name;
}

void set_fallback_family(const juce::String &name)
{
    name_defaults();
    // Names that are not installed resolve through the fallback, so the remembered face may be out
    // of date here too.
    g_faces.last_style = -1;
    g_faces.fallback_name = name;
    text_changed();
}

face *face_for(const juce::String &family, bool bold, bool italic)
{
    // The bar separates name and style: "Foo" gives "Foo|", "Foo|b", "Foo|i" or "Foo|bi".
    std::string key = family.toStdString() + (bold ? "|b" : "|") + (italic ? "i" : "");
    auto found = g_faces.by_family.find(key);
    if (found != g_faces.by_family.end())
        return found->second;
    std::string file;
    int index = 0;
    face *f = match_file(family, bold, italic, file, index) ? open_face(file, index) : nullptr;
    // Failures are stored too, so a family that cannot be opened is not put to fontconfig again on
    // each measurement.
    g_faces.by_family[key] = f;
    return f;
}

face *face_for(const juce::Font &font)
{
    int style = (font.isBold() ? 1 : 0) | (font.isItalic() ? 2 : 0);
    const juce::String &name = font.getTypefaceName();
    // The comparison uses the font's unresolved name, which saves the walk through the installed
    // families. A remembered null is returned as it is.
    if (style == g_faces.last_style && name == g_faces.last_name)
        return g_faces.last_face;
    face *f = face_for(resolve_family(name), font.isBold(), font.isItalic());
    g_faces.last_name = name;
    g_faces.last_style = style;
    g_faces.last_face = f;
    return f;
}

uint32_t face_glyph(face *f, uint32_t c)
{
    if (!f)
        return 0;
    // The advance marks the entry as filled; the glyph index cannot, since 0 is a valid answer for
    // a character the font lacks.
    if (c < 256 && f->ascii[c] >= 0)
        return f->glyph_of_ascii[c];
    return FT_Get_Char_Index(static_cast<FT_Face>(f->ft), c);
}

int32_t face_advance(face *f, uint32_t c, uint32_t *glyph)
{
    if (!f)
        return 0;
    if (c < 256 && f->ascii[c] >= 0) {
        if (glyph)
            *glyph = f->glyph_of_ascii[c];
        return f->ascii[c];
    }
    auto ft = static_cast<FT_Face>(f->ft);
    uint32_t gi = FT_Get_Char_Index(ft, c);
    FT_Fixed adv = 0;
    // Unscaled advances are in font units and don't depend on the size that drawing last set on
    // the shared face. A failed read counts as width 0, and is cached as such below 256.
    if (FT_Get_Advance(ft, gi, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING, &adv) != 0)
        adv = 0;
    auto units = static_cast<int32_t>(adv);
    if (c < 256) {
        f->ascii[c] = units;
        f->glyph_of_ascii[c] = gi;
    }
    if (glyph)
        *glyph = gi;
    return units;
}

int32_t face_kerning(face *f, uint32_t left, uint32_t right)
{
    // Glyph 0 stands for a missing character, so pairs that include it are not kerned.
    if (!f || !f->kerning || !left || !right)
        return 0;
    FT_Vector k{0, 0};
    if (FT_Get_Kerning(static_cast<FT_Face>(f->ft), left, right, FT_KERNING_UNSCALED, &k) != 0)
        return 0;
    return static_cast<int32_t>(k.x);
}

double face_scale(const face *f, const juce::Font &font)
{
    if (!f)
        return 0;
    // Height 24 over a span of 1200 units gives 0.02 pixels per unit.
    return static_cast<double>(font.getHeight()) / (f->ascender - f->descender);
}

float native_ascent_factor(const juce::Font &font)
{
    // Placeholder names such as "<Sans-Serif>" return 0, which makes the three functions below use
    // the toolkit's own figures.
    if (!native_text() || font.getTypefaceName().startsWithChar('<'))
        return 0;
    face *f = face_for(font);
    return f ? f->ascent_factor : 0;
}

float font_ascent(const juce::Font &font)
{
    float factor = native_ascent_factor(font);
    return factor > 0 ? font.getHeight() * factor : font.getAscent();
}

float font_descent(const juce::Font &font)
{
    float factor = native_ascent_factor(font);
    // Taken as the remainder, so ascent and descent add up to the height: height 20 and factor
    // 0.75 give 15 and 5.
    return factor > 0 ? font.getHeight() - font.getHeight() * factor : font.getDescent();
}

float font_points(const juce::Font &font)
{
    float factor = native_ascent_factor(font);
    // By this reckoning the point height equals the ascent, 15 for a height of 20 at factor 0.75.
    return factor > 0 ? font.getHeight() * factor : font.getHeightInPoints();
}

void faces_putback()
{
    tyx::putback(g_faces);
    text_changed();
}

} // namespace tyx::graphics::text
