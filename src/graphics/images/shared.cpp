// The image file types the layer reads, colour clipping, and the shared
// patterns (the checkerboard) made at start-up.
#include "graphics/images/images_internal.h"

#include "graphics/context/context_internal.h"
#include "graphics/putback.h"
#include "platform/putback.h"
#include "tyx/jpattern.h"

namespace {

constexpr t_fourcc fourcc(const char (&c)[5])
{
    return t_fourcc(uint8_t(c[0])) << 24 | t_fourcc(uint8_t(c[1])) << 16 |
           t_fourcc(uint8_t(c[2])) << 8 | t_fourcc(uint8_t(c[3]));
}

// "FLI " stands twice, as plug-ins have always been given it.
t_fourcc s_filetypes[34] = {
    fourcc("MooV"), fourcc("sooV"), fourcc("TVex"), fourcc("MPG "), fourcc("MPEG"), fourcc("VfW "),
    fourcc("dvc!"), fourcc("FLI "), fourcc("GIFf"), fourcc("BINA"), fourcc("qmed"), fourcc("Cach"),
    fourcc("SWFL"), fourcc("RTSP"), fourcc("SDP "), fourcc("SwaT"), fourcc(".SMI"), fourcc("JPEG"),
    fourcc("3DMF"), fourcc("MPGv"), fourcc("MPGx"), fourcc("BMP "), fourcc("8BPS"), fourcc("PNGf"),
    fourcc("PNG "), fourcc("qdgx"), fourcc("qtif"), fourcc("SGI "), fourcc("TPIC"), fourcc("TIFF"),
    fourcc("FLI "), fourcc("PICS"), fourcc("PICT"), fourcc("svg "),
};

// The shared pattern table: entry 0 the checkerboard and its surface, made
// once a run.
struct shared_record {
    t_jpattern *patterns[1] = {nullptr};
    t_jsurface *checker = nullptr;
} g_shared;

} // namespace

extern "C" {

void jgraphics_getfiletypes(void *dummy, long *count, t_fourcc **filetypes, char *alloc)
{
    (void)dummy;
    if (count)
        *count = long(sizeof s_filetypes / sizeof s_filetypes[0]);
    if (filetypes)
        *filetypes = s_filetypes;
    if (alloc)
        *alloc = 0;
}

void jgraphics_clip_rgba(t_jrgba *rgba)
{
    if (!rgba)
        return;
    for (double *c : {&rgba->red, &rgba->green, &rgba->blue, &rgba->alpha})
        *c = *c < 0 ? 0 : *c > 1 ? 1 : *c;
}

void jgraphics_set_source_shared(t_jgraphics *g, long index)
{
    // The table has one entry: another index leaves the source as it was.
    if (!g || index != 0)
        return;
    if (!g_shared.patterns[index])
        jgraphics_initpatterns();
    jgraphics_set_source(g, g_shared.patterns[index]);
}

} // extern "C"

void jgraphics_initpatterns(void)
{
    if (g_shared.patterns[0])
        return;
    t_jsurface *s = jgraphics_image_surface_create(JGRAPHICS_FORMAT_RGB24, 8, 8);
    for (int y = 0; y < 8; y++)
        for (int x = (y + 1) % 2; x < 8; x += 2)
            jgraphics_image_surface_set_pixel(s, x, y, t_jrgba{1, 1, 1, 1});
    g_shared.checker = s;
    g_shared.patterns[0] = jgraphics_pattern_create_for_surface(s);
}

void jgraphics_init(void) { jgraphics_initpatterns(); }

void shared_putback()
{
    jgraphics_pattern_destroy(g_shared.patterns[0]);
    jgraphics_surface_destroy(g_shared.checker);
    tyx::putback(g_shared);
}
