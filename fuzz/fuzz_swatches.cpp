// Swatch files: any bytes as the file the colour picker's palette is read
// from (a dictionary with "swatches", an array of dictionaries whose "color"
// holds four numbers). A file that does not read, has no "swatches" or an
// empty one must leave the palette as it was; elements of any other shape
// are passed over. What was read is written and read back to the same
// colours.
// coverage: src/view/colour/swatches.cpp
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "fuzz_world.h"
#include "view/colour/colourselector_internal.h"

namespace {

bool same(double a, double b)
{
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    return std::fabs(a - b) <= 1e-5 * std::max(1.0, std::fabs(a));
}

bool same(const t_jrgba &a, const t_jrgba &b)
{
    return same(a.red, b.red) && same(a.green, b.green) && same(a.blue, b.blue) &&
           same(a.alpha, b.alpha);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_start_world();
    static int16_t folder = fuzz_scratchpath("swatches");
    if (size > 1 << 16)
        return 0;
    using namespace tyx::view;
    swatches_putback();
    t_jrgba before[kSwatches];
    for (int i = 0; i < kSwatches; ++i)
        before[i] = swatches_get(i);
    fuzz_writefile("swatches/in.tyxswatches", data, size);
    if (swatches_read("in.tyxswatches", folder) != 0) {
        for (int i = 0; i < kSwatches; ++i)
            if (!same(before[i], swatches_get(i)))
                std::abort();
        return 0;
    }
    t_jrgba read[kSwatches];
    for (int i = 0; i < kSwatches; ++i)
        read[i] = swatches_get(i);
    if (swatches_write("out.tyxswatches", folder) != 0)
        return 0;
    swatches_putback();
    if (swatches_read("out.tyxswatches", folder) != 0)
        std::abort();
    for (int i = 0; i < kSwatches; ++i)
        if (!same(read[i], swatches_get(i)))
            std::abort();
    swatches_putback();
    return 0;
}
