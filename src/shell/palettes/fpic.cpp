// The picture box "fpic": one image from a file, from encoded data or from
// a surface it is given, drawn into its rectangle in a view's context.
#include <cstddef>
#include <cstring>
#include <vector>

#include "patcher/patcher_hooks.h"
#include "shell/palettes/paletteboxes_internal.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/jgraphics.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/path.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

namespace tyx::shell {

namespace {

symbol *sym(const char *s) { return gensym(s); }

// Used twice, for the class and for each new box, so that both are given the same flags.
constexpr t_atom_long kFlags = boxflag_nooutline | boxflag_growboth;

// Leaves both pointers null. Every loader calls this before it sets one of them, so at most one of
// surface and svg is held at a time. The atoms in x->data are not touched.
void drop_image(t_fpic *x)
{
    jgraphics_surface_destroy(x->surface);
    x->surface = nullptr;
    if (x->svg)
        jsvg_destroy(x->svg);
    x->svg = nullptr;
}

bool is_svg(const char *name)
{
    // The name needs something before the extension: "a.svg" has five characters and passes,
    // ".svg" alone does not. Mixed case such as "a.Svg" goes to the surface loader.
    size_t n = std::strlen(name);
    return n > 4 &&
           (std::strcmp(name + n - 4, ".svg") == 0 || std::strcmp(name + n - 4, ".SVG") == 0);
}

void load_file(t_fpic *x)
{
    // Dropped before the lookup, so an empty name or a failed load leaves the box without an image
    // rather than with the previous one.
    drop_image(x);
    if (!x->pic || !x->pic->s_name[0])
        return;
    // The lookup gets a local, writable copy; the symbol's own text stays as it is and serves the
    // error messages.
    char name[TYX_PATH_CHARS];
    std::strncpy(name, x->pic->s_name, sizeof name - 1);
    // strncpy writes no terminator when the name fills the space it is given.
    name[sizeof name - 1] = 0;
    int16_t path = 0;
    t_fourcc type = 0;
    if (locatefile_extended(name, &path, &type, nullptr, 0) != 0) {
        object_error(x, "%s: can't find file", x->pic->s_name);
        return;
    }
    if (is_svg(name))
        x->svg = jsvg_create_from_file(name, path);
    else
        x->surface = jgraphics_image_surface_create_from_file(name, path);
    if (!x->surface && !x->svg)
        object_error(x, "%s: can't read image", x->pic->s_name);
}

t_max_err pic_set(t_fpic *x, void *, t_atom_long argc, atom *argv)
{
    // No arguments, or a first one that is not a symbol, count as the empty name, which clears the
    // picture. A file that fails to load is reported in load_file, and the setter still returns 0.
    x->pic = argc > 0 && argv && argv[0].a_type == A_SYM ? atom_getsym(argv) : sym("");
    load_file(x);
    jbox_redraw(&x->b);
    return 0;
}

// The encoded image as bytes: each atom one byte; anything else refuses
// the whole value.
bool data_bytes(t_atom_long argc, const atom *argv, std::vector<unsigned char> *out)
{
    out->clear();
    for (t_atom_long i = 0; i < argc; ++i) {
        if (argv[i].a_type != A_LONG)
            return false;
        t_atom_long v = argv[i].a_w.w_long;
        // 0 and 255 are accepted; -1 or 256 refuses the list. The output may then hold the bytes
        // read so far, so the caller must not use it after false.
        if (v < 0 || v > 255)
            return false;
        out->push_back(static_cast<unsigned char>(v));
    }
    return true;
}

t_max_err data_set(t_fpic *x, void *, t_atom_long argc, atom *argv)
{
    // The old atoms and image go before the new value is checked, so a refused value leaves the
    // box with neither.
    if (x->data)
        sysmem_freeptr(x->data);
    x->data = nullptr;
    x->datacount = 0;
    drop_image(x);
    // An empty value is a valid way to clear the box, not an error.
    if (argc <= 0 || !argv) {
        jbox_redraw(&x->b);
        return 0;
    }
    std::vector<unsigned char> bytes;
    if (!data_bytes(argc, argv, &bytes)) {
        object_error(x, "data: expected the bytes of an image");
        return -1;
    }
    // The atoms are kept beside the decoded image because data_get answers with them; the byte
    // vector lasts only for this call.
    x->data = static_cast<atom *>(sysmem_newptr(argc * static_cast<t_atom_long>(sizeof(atom))));
    if (!x->data)
        return -1;
    std::memcpy(x->data, argv, static_cast<size_t>(argc) * sizeof(atom));
    x->datacount = argc;
    x->surface = jgraphics_image_surface_create_from_filedata(bytes.data(), bytes.size());
    // Bytes that are in range but form no readable image are still kept and returned by data_get;
    // only the picture is missing.
    if (!x->surface)
        object_error(x, "data: can't read image");
    jbox_redraw(&x->b);
    return 0;
}

t_max_err data_get(t_fpic *x, void *, t_atom_long *argc, atom **argv)
{
    if (!argc || !argv)
        return -1;
    if (!x->datacount) {
        *argc = 0;
        return 0;
    }
    char alloc = 0;
    if (atom_alloc_array(x->datacount, argc, argv, &alloc) != 0)
        return -1;
    // The caller gets a copy, so x->data stays owned by the box.
    std::memcpy(*argv, x->data, static_cast<size_t>(x->datacount) * sizeof(atom));
    *argc = x->datacount;
    return 0;
}

// A surface shown from now on; the box holds its own reference, the
// caller keeps (and drops) its own. Null shows nothing.
void fpic_surfacebuffer(t_fpic *x, t_jsurface *s)
{
    // Referenced before the old image is dropped: if s is the surface already shown, dropping
    // first could release its last reference.
    t_jsurface *held = jgraphics_surface_reference(s);
    drop_image(x);
    x->surface = held;
    jbox_redraw(&x->b);
}

void fpic_paint(t_fpic *x, object *view)
{
    t_jgraphics *g = tyx::patcher::view_jgraphics(view);
    if (!g)
        return;
    t_rect r = {0, 0, 0, 0};
    jbox_get_rect_for_view(&x->b, view, &r);
    if (x->surface) {
        double w = jgraphics_image_surface_get_width(x->surface);
        double h = jgraphics_image_surface_get_height(x->surface);
        // Only the width and height of r are used; the destination is measured from the box's own
        // corner.
        jgraphics_image_surface_draw(g, x->surface, t_rect{0, 0, w, h},
                                     fpic_destination(w, h, r.width, r.height, x->autofit != 0));
    } else if (x->svg) {
        double w = 0, h = 0;
        jsvg_get_size(x->svg, &w, &h);
        t_rect d = fpic_destination(w, h, r.width, r.height, x->autofit != 0);
        // Saved and restored around the drawing so that the shift and scale do not carry over to
        // whatever is drawn next in this context.
        jgraphics_save(g);
        // Shifted before scaling, so the offset stays in box units and is not scaled itself.
        jgraphics_translate(g, d.x, d.y);
        // An empty drawing size would divide by zero.
        if (w > 0 && h > 0)
            jgraphics_scale(g, d.width / w, d.height / h);
        jsvg_render(x->svg, g);
        jgraphics_restore(g);
    }
}

void *fpic_new(symbol *, t_atom_long argc, atom *argv)
{
    // drop_image and data_set test and release these pointers, so they must be null before the
    // first picture or data arrives.
    return palettebox_new("fpic", kFlags, argc, argv, [](void *b) {
        auto *x = static_cast<t_fpic *>(b);
        x->pic = gensym("");
        x->surface = nullptr;
        x->svg = nullptr;
        x->data = nullptr;
        x->datacount = 0;
        x->autofit = 0;
    });
}

void fpic_free(t_fpic *x)
{
    jbox_free(&x->b);
    drop_image(x);
    // drop_image leaves the atoms alone, so they are freed separately.
    if (x->data)
        sysmem_freeptr(x->data);
    x->data = nullptr;
}

} // namespace

t_rect fpic_destination(double imagewidth, double imageheight, double boxwidth, double boxheight,
                        bool autofit)
{
    // Without autofit the image keeps its own size at the corner, even when it is larger than the
    // box.
    if (!autofit)
        return {0, 0, imagewidth, imageheight};
    if (imagewidth <= 0 || imageheight <= 0)
        return {0, 0, 0, 0};
    // The smaller ratio makes the whole image fit and keeps its proportions. A 200 by 100 image in
    // a 100 by 100 box has ratios 0.5 and 1, so it becomes 100 by 50, placed at 0, 25.
    double scale = boxwidth / imagewidth < boxheight / imageheight ? boxwidth / imagewidth
                                                                   : boxheight / imageheight;
    double w = imagewidth * scale, h = imageheight * scale;
    return {(boxwidth - w) / 2, (boxheight - h) / 2, w, h};
}

t_fpic *fpic_record(void *x) { return static_cast<t_fpic *>(palettebox_record(x, "fpic")); }

void fpic_initclass()
{
    mclass *c = palettebox_newclass("fpic", TYX_METHOD(fpic_new), TYX_METHOD(fpic_free),
                                    sizeof(t_fpic), kFlags);
    if (!c)
        return;
    class_addmethod(c, TYX_METHOD(fpic_paint), "paint", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(fpic_surfacebuffer), "surfacebuffer", A_CANT, 0);
    class_addattr(c, attr_offset_new("pic", sym("symbol"), 0, nullptr, TYX_METHOD(pic_set),
                                     static_cast<t_atom_long>(offsetof(t_fpic, pic))));
    // This attribute has no offset, so both accessors are needed: the value is a counted block,
    // not a plain field.
    class_addattr(
        c, attribute_new("data", sym("atom"), 0, TYX_METHOD(data_get), TYX_METHOD(data_set)));
    class_addattr(c, attr_offset_new("autofit", sym("char"), 0, nullptr, nullptr,
                                     static_cast<t_atom_long>(offsetof(t_fpic, autofit))));
    // Registered last, once the methods and attributes are in place.
    palettebox_register(c);
}

} // namespace tyx::shell
