// The box colours and the old palette: the colour of an index, and the index
// of a colour.
#include "patcher/values/colours.h"

#include <cmath>

#include "patcher/patcher_hooks.h"
#include "tyx/jvalues.h"

namespace {

// In 8-bit components, entry 0 first.
const unsigned char k_boxcolors[16][3] = {
    {255, 255, 255}, {204, 156, 97},  {255, 189, 156}, {204, 140, 140},
    {255, 156, 156}, {255, 227, 23},  {40, 204, 140},  {74, 156, 97},
    {97, 156, 156},  {156, 179, 255}, {194, 181, 207}, {153, 153, 255},
    {102, 102, 204}, {153, 102, 153}, {255, 92, 174},  {255, 138, 215}};

// A component of 0 to 1 in 16 bits, rounded.
uint16_t sixteen(double v)
{
    double w = std::trunc(v * 65535 + 0.5);
    return static_cast<uint16_t>(w < 0 ? 0 : w > 65535 ? 65535 : w);
}

} // namespace

namespace tyx::patcher {

void box_palette_entry(t_atom_long entry, t_jrgba *c)
{
    if (!c)
        return;
    const unsigned char *k = k_boxcolors[entry >= 0 && entry < 16 ? entry : 0];
    *c = {k[0] / 255.0, k[1] / 255.0, k[2] / 255.0, 1};
}

// Without the application's table: the nearest of the 16, by the index
// set_jrgba_from_boxcolor_index takes; the first of equals wins.
t_atom_long nearest_boxcolor(const t_rgbcolor *c)
{
    if (!c)
        return 1;
    t_atom_long best = 1;
    double bestdistance = -1;
    for (int i = 0; i < 16; ++i) {
        double d = 0;
        const uint16_t mine[3] = {c->red, c->green, c->blue};
        for (int k = 0; k < 3; ++k) {
            double delta = static_cast<double>(mine[k]) - k_boxcolors[i][k] * 257.0;
            d += delta * delta;
        }
        if (bestdistance < 0 || d < bestdistance) {
            bestdistance = d;
            best = i + 1;
        }
    }
    return best;
}

} // namespace tyx::patcher

extern "C" {

void set_jrgba_from_boxcolor_index(t_atom_long index, t_jrgba *c)
{
    tyx::patcher::box_palette_entry(index >= 1 && index <= 16 ? index - 1 : 0, c);
}

void set_jrgba_from_palette_index(t_atom_long index, t_jrgba *c)
{
    t_rgbcolor rgb;
    if (!c || !tyx::patcher::palette_color(index, &rgb))
        return;
    *c = {rgb.red / 65535.0, rgb.green / 65535.0, rgb.blue / 65535.0, 1};
}

t_atom_long get_boxcolor_index_from_jrgba(const t_jrgba *c)
{
    if (!c)
        return 0;
    t_rgbcolor rgb = {sixteen(c->red), sixteen(c->green), sixteen(c->blue)};
    return tyx::patcher::boxcolor_index(&rgb);
}

} // extern "C"
