// Colour values: the toolkit colour of a t_jrgba, and setting, copying and
// comparing them.
#include "graphics/values/colour_internal.h"

#include "tyx/jgraphics.h"
#include "tyx/jrgba.h"

namespace {

juce::uint8 colour_byte(double v)
{
    if (!(v > 0)) // NaN too
        v = 0;
    else if (v > 1)
        v = 1;
    // Halves go upwards, so 0.5 gives 127.5 and then 128. The clamp above keeps the product within
    // 0..255, so the narrowing cast cannot wrap.
    return static_cast<juce::uint8>(jgraphics_round(v * 255));
}

} // namespace

juce::Colour juce_color_from_doubles(double red, double green, double blue, double alpha)
{
    return juce::Colour(colour_byte(red), colour_byte(green), colour_byte(blue),
                        colour_byte(alpha));
}

juce::Colour juce_color_from_jrgba(const t_jrgba *c)
{
    // A null colour gives the toolkit's default colour, which is transparent black rather than
    // opaque black.
    return c ? juce_color_from_doubles(c->red, c->green, c->blue, c->alpha) : juce::Colour();
}

extern "C" {

void jrgba_set(t_jrgba *c, double red, double green, double blue, double alpha)
{
    if (c)
        *c = {red, green, blue, alpha};
}

void jrgba_copy(t_jrgba *dest, const t_jrgba *src)
{
    if (dest && src)
        *dest = *src;
}

t_atom_long jrgba_compare(const t_jrgba *a, const t_jrgba *b)
{
    // Equality is exact, with no tolerance: 0.1 that has been through an atom differs from the
    // double 0.1. Two nulls compare as different, and so does a NaN component with itself.
    return a && b && a->red == b->red && a->green == b->green && a->blue == b->blue &&
           a->alpha == b->alpha;
}

} // extern "C"
