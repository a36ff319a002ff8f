// Image data from outside: bytes decoded from memory and from a file, read
// by the importer into offscreens of both pixel orders and measured, and a
// decoded surface drawn and encoded again. Headers that lie about their size,
// data that ends too soon and broken chunks must give a console error or
// nothing, never a crash, a hang or a block touched outside its bounds. The
// same file is read as a toolbar button's icon, found along the search path.
// coverage: src/graphics/images/decode.cpp
// coverage: src/graphics/images/files.cpp
// coverage: src/graphics/images/importer.cpp
// coverage: src/view/frame/toolbarbutton.cpp
#include <cstdint>
#include <cstring>

#include "fuzz_support.h"
#include "graphics/images/images_internal.h"
#include "graphics/images/importer_internal.h"
#include "tyx/jgraphics.h"
#include "tyx/path.h"
#include "tyx/symbols.h"
#include "view/frame/toolbar.h"
#include "tyx/jsurface.h"
#include "tyx/qtimage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_start();
    static const int16_t folder = fuzz_scratchpath("images");
    if (size > 1 << 20)
        return 0;
    t_jsurface *s = jgraphics_image_surface_create_from_filedata(data, size);
    // A few bytes of GIF or PNG can rightly claim tens of millions of pixels;
    // every pass below is linear in them, so such a picture would only spend
    // the run's time. Sizes beyond a million pixels are left to the tests.
    if (s && long(jgraphics_image_surface_get_width(s)) * jgraphics_image_surface_get_height(s) >
                 (1L << 20)) {
        jgraphics_surface_destroy(s);
        console_takerows();
        return 0;
    }
    if (s) {
        t_jsurface *target = jgraphics_image_surface_create(JGRAPHICS_FORMAT_ARGB32, 16, 16);
        t_jgraphics *g = jgraphics_create(target);
        jgraphics_image_surface_draw(g, s, t_rect{0, 0, 8, 8}, t_rect{0, 0, 16, 16});
        jgraphics_destroy(g);
        jgraphics_surface_destroy(target);
        void *out = nullptr;
        long n = 0;
        jgraphics_write_image_surface_to_filedata(s, 0, &out, &n);
        sysmem_freeptr(out);
        jgraphics_surface_destroy(s);
    }
    fuzz_writefile("images/in.img", data, size);
    jgraphics_surface_destroy(jgraphics_image_surface_create_from_file("in.img", folder));
    for (long format : {long(QTI_PIXELFORMAT_ARGB), long(QTI_PIXELFORMAT_BGRA)}) {
        t_qti_extra *extra = qti_extra_new();
        qti_extra_pixelformat_set(extra, format);
        t_qtoffscreen *gw = nullptr;
        if (qtimage_open("in.img", folder, &gw, extra) == 0)
            sysmem_freeptr(gw);
        qti_extra_free(extra);
    }
    t_qdrect r;
    qtimage_getrect("in.img", folder, &r);
    static const int16_t onpath = path_addsearchpath(folder, 0);
    (void)onpath;
    tyx::view::PatcherToolbarItemFactory::createDrawableForIcon(gensym("in.img"));
    console_takerows();
    return 0;
}
