// Text from outside: old-encoded font text converted to UTF-8 (whole, by
// length and through a handle), and any bytes laid out as UTF-8 in a
// rectangle by the native engine and by the toolkit, wrapped and on one
// line, then queried glyph by glyph and drawn into a small image. The first
// bytes choose the encoding, the width and the justification. Nothing may
// read outside the text or the image, or hang.
// coverage: src/graphics/text/fontinfo.cpp
// coverage: src/graphics/text/line.cpp
// coverage: src/graphics/text/arrangement.cpp
// coverage: src/graphics/text/engine.cpp
// coverage: src/graphics/text/textlayout.cpp
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "graphics/text/faces_internal.h"
#include "graphics/text/fontinfo_internal.h"
#include "graphics/text/switches_internal.h"
#include "tyx/jtextlayout.h"

namespace {

void lay_out(const std::string &text, t_jfont *font, double width, int justification, int flags,
             t_jgraphics *g)
{
    t_jtextlayout *l = jtextlayout_create();
    jtextlayout_set(l, text.c_str(), font, 3, 2, width, 30, justification, flags);
    double w = 0, h = 0;
    t_atom_long lines = 0;
    jtextlayout_measure(l, 0, -1, 0, &w, &h, &lines);
    t_atom_long n = jtextlayout_getnumchars(l);
    for (t_atom_long i = -1; i <= n && i < 400; ++i) {
        t_rect r{};
        t_atom_long c = 0;
        jtextlayout_getcharbox(l, i, &r);
        jtextlayout_getchar(l, i, &c);
    }
    jtextlayout_draw(l, g);
    jtextlayout_destroy(l);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_start();
    if (size < 3 || size > 1 << 12)
        return 0;
    t_atom_long encoding = data[0] % 3; // 2 has no converter
    double width = (data[1] % 64) * 3.0 - 8;
    int justification = data[2] & 127;
    std::string body(reinterpret_cast<const char *>(data + 3), size - 3);

    char *out = nullptr;
    if (fontinfo_convert(nullptr, body.data(), static_cast<t_atom_long>(body.size()), encoding,
                         &out) <= 0 &&
        out)
        sysmem_freeptr(out);
    t_handle h = sysmem_newhandle(static_cast<t_atom_long>(body.size()) + 1);
    if (h) {
        std::memcpy(*h, body.c_str(), body.size() + 1);
        fontinfo_reconverthandle(nullptr, h, encoding);
        sysmem_freehandle(h);
    }

    t_jfont *font = jfont_create("Arial", 0, 0, 11);
    t_jsurface *s = jgraphics_image_surface_create(JGRAPHICS_FORMAT_ARGB32, 48, 24);
    t_jgraphics *g = jgraphics_create(s);
    for (int native = 0; native < 2; ++native) {
        tyx::graphics::text::set_native_text(native != 0);
        for (int flags : {0, 1, 3})
            lay_out(body, font, width, justification, flags, g);
    }
    tyx::graphics::text::set_native_text(false);
    jgraphics_destroy(g);
    jgraphics_surface_destroy(s);
    jfont_destroy(font);
    // The faces and fontconfig's caches go with each input, as at shut-down:
    // what fontconfig keeps is freed only there.
    tyx::graphics::text::faces_putback();
    console_takerows();
    return 0;
}
