// Font objects beyond making and sizing them: legacy numbers, extents,
// measuring, the installed-font list, the toolkit's default names and the
// fonts of boxes.
#include "graphics/text/fonts_internal.h"

#include <cstring>

#include "graphics/objects/font_internal.h"
#include "graphics/text/arrangement_internal.h"
#include "graphics/text/faces_internal.h"
#include "graphics/text/hooks_internal.h"
#include "graphics/text/switches_internal.h"
#include "platform/putback.h"
#include "tyx/attr.h"
#include "tyx/fontinfo.h"
#include "tyx/jtextlayout.h"
#include "tyx/memory.h"
#include "tyx/symbols.h"

namespace tyx::graphics::text {

namespace {

// Empty until jfont_copy_juce_platform_fontname is called with a null buffer. It holds at most 127
// bytes of name and the closing 0.
struct fonts_record {
    char platform_name[128] = {0};
} g_fonts;

// Cuts the name to what fits and ends it with a 0 byte: "Arial" into 4 bytes gives "Ari". The size
// counts bytes of UTF-8, not characters. Without a buffer or room nothing is written.
void copy_out(const juce::String &name, char *buffer, size_t size)
{
    if (!buffer || size == 0)
        return;
    size_t n = std::min(size - 1, name.getNumBytesAsUTF8());
    std::memcpy(buffer, name.toRawUTF8(), n);
    buffer[n] = 0;
}

} // namespace

// Drops a name such as "Foo Bold" only when "Foo" or "Foo plain" is listed too, so a family known
// only by its bold name stays.
juce::StringArray without_style_variants(const juce::StringArray &names)
{
    static const char *const endings[] = {" bold",       " italic",  " bold italic",
                                          " bolditalic", " oblique", " bold oblique",
                                          " boldoblique"};
    juce::StringArray out(names);
    // Runs from the end, so that removing an entry does not shift those still to be looked at.
    for (int i = out.size() - 1; i >= 0; --i) {
        const juce::String name = out[i];
        for (const char *ending : endings) {
            if (!name.endsWithIgnoreCase(ending))
                continue;
            juce::String base =
                name.dropLastCharacters(static_cast<int>(std::strlen(ending))).trimEnd();
            // A miss goes on to the longer endings: "Foo Bold Italic" first matches " italic" and
            // looks for "Foo Bold", then matches " bold italic" and looks for "Foo". The plain
            // base must match in letter case, the " plain" form need not.
            if (out.contains(base, false) || out.contains(base + " plain", true)) {
                out.remove(i);
                // Needed after the removal, as place i now belongs to another name or to none.
                break;
            }
        }
    }
    return out;
}

void fonts_putback() { tyx::putback(g_fonts); }

} // namespace tyx::graphics::text

using namespace tyx::graphics::text;

void getAllAvailableFontNames(juce::StringArray &names)
{
    names = without_style_variants(installed_families());
}

extern "C" {

t_jfont *jfont_create_from_tyxfont(short number, short size)
{
    // fontinfo_getname falls back to a name, so its result is read without a test. The size is
    // passed as given; the import scale of fontinfo_getsize is not applied here.
    return jfont_create(fontinfo_getname(number)->s_name, 0, 0, static_cast<int16_t>(size));
}

void jfont_extents(t_jfont *font, t_jfont_extents *extents)
{
    if (!font || !extents)
        return;
    extents->ascent = font_ascent(font->font);
    extents->descent = font_descent(font->font);
    extents->height = font->font.getHeight();
    // The advances are not measured; they are set so that the caller does not read stale values.
    extents->max_x_advance = 0;
    extents->max_y_advance = 0;
}

// The height is the font's own and does not depend on the text. With a null text the width is left
// unwritten, and with a null font both are.
void jfont_text_measure(t_jfont *font, const char *utf8, double *width, double *height)
{
    if (!font)
        return;
    if (height)
        *height = font->font.getHeight();
    if (width && utf8)
        *width = string_width(font->font, from_utf8(utf8), false);
}

// Wrapping is left to a temporary layout, placed at the origin and destroyed once the results are
// out.
void jfont_text_measure_wrapped(t_jfont *font, const char *utf8, double wrapwidth,
                                t_atom_long includewhitespace, double *width, double *height,
                                t_atom_long *numlines)
{
    t_jtextlayout *layout = jtextlayout_create();
    jtextlayout_set(layout, utf8, font, 0, 0, wrapwidth, 100, JGRAPHICS_TEXT_JUSTIFICATION_LEFT, 0);
    jtextlayout_measure(layout, 0, -1, includewhitespace, width, height, numlines);
    jtextlayout_destroy(layout);
}

t_max_err jfont_getfontlist(t_atom_long *count, symbol ***list)
{
    juce::StringArray names;
    getAllAvailableFontNames(names);
    if (count)
        *count = names.size();
    if (list) {
        // At least one slot is asked for, so an empty list does not ask for a block of size 0. The
        // caller owns the array, but the symbols in it are from gensym and are not to be freed.
        auto **out = static_cast<symbol **>(
            sysmem_newptr(static_cast<t_ptr_size>(std::max(1, names.size())) * sizeof(symbol *)));
        for (int i = 0; out && i < names.size(); ++i)
            out[i] = gensym(names[i].toRawUTF8());
        *list = out;
    }
    return 0;
}

void jfont_set_juce_default_fontname(const char *name)
{
    if (name)
        set_default_family(from_utf8(name));
}

void jfont_set_juce_fallback_fontname(const char *name)
{
    if (name)
        set_fallback_family(from_utf8(name));
}

void jfont_copy_juce_default_fontname(char *buffer, size_t size)
{
    copy_out(default_family(), buffer, size);
}

void jfont_copy_juce_platform_fontname(char *buffer, size_t size)
{
    // A null buffer means "remember": the default family's name at this moment is kept, and later
    // calls with a buffer get that copy even if the default has changed since.
    if (!buffer) {
        jfont_copy_juce_default_fontname(g_fonts.platform_name, sizeof g_fonts.platform_name);
        return;
    }
    copy_out(juce::String::fromUTF8(g_fonts.platform_name), buffer, size);
}

t_atom_long jgraphics_fontname_hasglyph(const char *name, t_atom_long)
{
    if (native_text())
        return 1;
    // Without native text only the exact name "Arial", letter case counting, is said to have
    // glyphs; the second argument is not used.
    return name && std::strcmp(name, "Arial") == 0 ? 1 : 0;
}

// Splits the face number into its two parts: 1 is weight, 2 is slant, 3 is both, and any other
// value neither. The slant is also the return value, which jbox_get_font_slant relies on; the
// weight comes only through its pointer.
t_atom_long jbox_fontface_to_weight_slant(struct _jbox *box, t_atom_long *weight,
                                          t_atom_long *slant)
{
    static symbol *const s_fontface = gensym("fontface");
    char face = box ? object_attr_getchar(box, s_fontface) : 0;
    t_atom_long w = (face == 1 || face == 3) ? 1 : 0;
    t_atom_long s = (face == 2 || face == 3) ? 1 : 0;
    if (weight)
        *weight = w;
    if (slant)
        *slant = s;
    return s;
}

t_atom_long jbox_get_font_weight(struct _jbox *box)
{
    t_atom_long w = 0;
    jbox_fontface_to_weight_slant(box, &w, nullptr);
    return w;
}

t_atom_long jbox_get_font_slant(struct _jbox *box)
{
    return jbox_fontface_to_weight_slant(box, nullptr, nullptr);
}

void jbox_getfontparams(struct _jbox *box, t_jbox_fontparams *params)
{
    *params = t_jbox_fontparams{};
    if (!box)
        return;
    jbox_fontface_to_weight_slant(box, &params->weight, &params->slant);
    // Read as attributes: the box record is the patcher model's.
    static symbol *const s_fontname = gensym("fontname"), *const s_fontsize = gensym("fontsize");
    params->name = object_attr_getsym(box, s_fontname);
    params->size = object_attr_getfloat(box, s_fontsize);
}

t_jfont *jbox_createfont_from(const t_jbox_fontparams *params)
{
    const symbol *name = params->name;
    // jfont_create takes the slant before the weight. Both are plain ints, so swapping them would
    // compile and turn bold into italic.
    return jfont_create(name ? name->s_name : nullptr, static_cast<int>(params->slant),
                        static_cast<int>(params->weight), params->size);
}

t_jfont *jbox_createfont(struct _jbox *box)
{
    // A null box gives no font at all, rather than one made from the zeroed parameters
    // jbox_getfontparams would leave.
    if (!box)
        return nullptr;
    t_jbox_fontparams params;
    jbox_getfontparams(box, &params);
    return jbox_createfont_from(&params);
}

} // extern "C"
