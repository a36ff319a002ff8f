// The qd object: its class, its state, its colours, pixels and rectangles
// (the pen and the shapes are qd_draw.cpp).
#include <cmath>
#include <cstdint>

#include "graphics/frontends/frontend_hooks.h"
#include "graphics/frontends/qd_internal.h"
#include "graphics/putback.h"
#include "platform/putback.h"
#include "tyx/classes.h"
#include "tyx/jrgba.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

namespace {

// Keeps a drawing object's pen, colours and recording state, and converts between 16-bit and
// floating-point colours and rectangles. One class is registered at start-up, and objects can be
// made only after that. Foreground setters end in qd_SetForeJColor, which updates both the object
// and its context, while the back and op colours are only stored in the object. Pixel calls bypass
// the object and work on a surface directly. Integer rectangle results are cut to 16 bits and so
// wrap, while rectangles of doubles are neither rounded nor limited.
struct qd_class_state {
    mclass *cls = nullptr;
} g_qd;

// The low 16 bits of a number, as the older interface stores its integers.
int16_t low16(int64_t v) { return static_cast<int16_t>(static_cast<uint16_t>(v & 0xFFFF)); }

// A double truncated toward zero to a 32-bit integer; beyond that range its
// nearest end, NaN 0 (a cast would be undefined there).
int32_t trunc32(double v)
{
    // NaN fails both comparisons below, so without this test it would reach the cast.
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0)
        return INT32_MAX;
    if (v <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(v);
}

uint16_t component16(double c)
{
    // Adding 0.5 before truncating rounds to the nearest step: 0.5 gives 32767.5 + 0.5 = 32768,
    // and 1.0 gives 65535. The mask wraps results outside 16 bits instead of clamping them.
    return static_cast<uint16_t>(trunc32(c * 65535.0 + 0.5) & 0xFFFF);
}

// Made by name: no context to draw with.
void *qd_new_byname(void) { return qd_new(nullptr); }

} // namespace

void qd_putback() { tyx::putback(g_qd); }

void qd_initclass(void)
{
    // A repeated call keeps the class already registered, since existing objects were allocated
    // from it.
    if (g_qd.cls)
        return;
    mclass *c = class_new("qd", TYX_METHOD(qd_new_byname), nullptr, sizeof(t_qd), nullptr, 0);
    if (!c)
        return;
    if (class_register(gensym("nobox"), c) != 0) {
        class_free(c);
        return;
    }
    // Stored only after registration succeeded, so after a failure qd_new goes on returning null
    // and a later call can try again.
    g_qd.cls = c;
}

extern "C" {

t_qd *qd_new(t_jgraphics *g)
{
    if (!g_qd.cls)
        return nullptr;
    auto *x = static_cast<t_qd *>(object_alloc(g_qd.cls));
    if (!x)
        return nullptr;
    // A new object's op alpha is 0; initialising leaves it as it is.
    x->op.alpha = 0;
    qd_initialize(x, g);
    return x;
}

// Resets everything but the op colour's alpha. The black foreground is only stored here: the
// context's own source stays as it was until a foreground setter runs.
void qd_initialize(t_qd *x, t_jgraphics *g)
{
    if (!x)
        return;
    x->pen_x = x->pen_y = 0;
    x->g = g;
    jrgba_set(&x->fore, 0, 0, 0, 1);
    jrgba_set(&x->back, 0, 0, 0, 1);
    x->pen_width = x->pen_height = 1;
    x->recording = QD_RECORD_NONE;
    x->op.red = x->op.green = x->op.blue = 0;
}

// The context pointer is left out, so dest goes on drawing where it did. The copied foreground
// does not reach dest's context until it is set through qd_SetForeJColor.
void qd_copystate(t_qd *dest, const t_qd *src)
{
    if (!dest || !src)
        return;
    dest->pen_x = src->pen_x;
    dest->pen_y = src->pen_y;
    dest->pen_width = src->pen_width;
    dest->pen_height = src->pen_height;
    dest->fore = src->fore;
    dest->back = src->back;
    dest->op = src->op;
    dest->recording = src->recording;
}

void qd_PenNormal(t_qd *x) { qd_PenSize(x, 1, 1); }

void qd_PenSize(t_qd *x, double width, double height)
{
    if (!x)
        return;
    x->pen_width = width;
    x->pen_height = height;
}

void qd_GetPenLoc(t_qd *x, double *px, double *py)
{
    if (!x)
        return;
    if (px)
        *px = x->pen_x;
    if (py)
        *py = x->pen_y;
}

void qd_SetForeJColor(t_qd *x, const t_jrgba *c)
{
    if (!x || !c)
        return;
    x->fore = *c;
    // The context must follow the stored colour, because the shapes are painted with the context's
    // source and never read fore themselves.
    jgraphics_set_source_rgba(x->g, c->red, c->green, c->blue, c->alpha);
}

void qd_GetForeJColor(t_qd *x, t_jrgba *c)
{
    if (x && c)
        *c = x->fore;
}

void qd_SetBackJColor(t_qd *x, const t_jrgba *c)
{
    if (x && c)
        x->back = *c;
}

void qd_GetBackJColor(t_qd *x, t_jrgba *c)
{
    if (x && c)
        *c = x->back;
}

void qd_SetOpJColor(t_qd *x, const t_jrgba *c)
{
    if (x && c)
        x->op = *c;
}

void qd_GetOpJColor(t_qd *x, t_jrgba *c)
{
    if (x && c)
        *c = x->op;
}

void qd_RGBColorToJRGBA(const t_rgbcolor *in, t_jrgba *out)
{
    if (!in || !out)
        return;
    // 65535 maps to 1, and the way back restores the integer: 32768 becomes about 0.5000076, which
    // qd_JRGBAToRGBColor rounds to 32768 again. Alpha has no counterpart in the integer colour and
    // becomes 1.
    const double k = 1.0 / 65535.0;
    jrgba_set(out, in->red * k, in->green * k, in->blue * k, 1);
}

void qd_JRGBAToRGBColor(const t_jrgba *in, t_rgbcolor *out)
{
    if (!in || !out)
        return;
    out->red = component16(in->red);
    out->green = component16(in->green);
    out->blue = component16(in->blue);
}

void qd_RGBForeColor(t_qd *x, const t_rgbcolor *c)
{
    if (!x || !c)
        return;
    t_jrgba j;
    qd_RGBColorToJRGBA(c, &j);
    qd_SetForeJColor(x, &j);
}

void qd_RGBBackColor(t_qd *x, const t_rgbcolor *c)
{
    // Converted straight into the field, since the context needs the back colour only while
    // qd_EraseRect runs.
    if (x && c)
        qd_RGBColorToJRGBA(c, &x->back);
}

void qd_OpColor(t_qd *x, const t_rgbcolor *c)
{
    if (x && c)
        qd_RGBColorToJRGBA(c, &x->op);
}

void qd_GetForeColor(t_qd *x, t_rgbcolor *c)
{
    // Alpha is dropped, and a null c is caught by the conversion.
    if (x)
        qd_JRGBAToRGBColor(&x->fore, c);
}

void qd_GetBackColor(t_qd *x, t_rgbcolor *c)
{
    if (x)
        qd_JRGBAToRGBColor(&x->back, c);
}

void qd_GetPortOpColor(t_qd *x, t_rgbcolor *c)
{
    if (x)
        qd_JRGBAToRGBColor(&x->op, c);
}

void qd_IndexForeColor(t_qd *x, int16_t index)
{
    if (!x)
        return;
    // Without a palette the colour stays as it was.
    t_jrgba c = x->fore;
    tyx::graphics::frontend_palette_color(index, &c);
    qd_SetForeJColor(x, &c);
}

void qd_IndexBackColor(t_qd *x, int16_t index)
{
    // Passing the field itself means that a lookup which writes nothing leaves the back colour
    // unchanged.
    if (x)
        tyx::graphics::frontend_palette_color(index, &x->back);
}

void qd_BoxcolorIndexForeColor(t_qd *x, int16_t index)
{
    if (!x)
        return;
    // Starting from the present foreground keeps it when the lookup writes nothing; the colour is
    // then sent to the context in either case.
    t_jrgba c = x->fore;
    tyx::graphics::frontend_boxcolor(index, &c);
    qd_SetForeJColor(x, &c);
}

void qd_Black(t_qd *x)
{
    const t_jrgba c = {0, 0, 0, 1};
    qd_SetForeJColor(x, &c);
}

void qd_White(t_qd *x)
{
    const t_jrgba c = {1, 1, 1, 1};
    qd_SetForeJColor(x, &c);
}

void qd_SetCPixel(t_jsurface *s, int16_t x, int16_t y, const t_rgbcolor *c)
{
    if (!s || !c)
        return;
    t_jrgba j;
    qd_RGBColorToJRGBA(c, &j);
    jgraphics_image_surface_set_pixel(s, x, y, j);
}

void qd_GetCPixel(t_jsurface *s, double x, double y, t_rgbcolor *c)
{
    if (!s || !c)
        return;
    // Starts as transparent black, so a read that writes nothing reports black instead of
    // uninitialised values.
    t_jrgba j = {0, 0, 0, 0};
    jgraphics_image_surface_get_pixel(s, trunc32(x), trunc32(y), &j);
    qd_JRGBAToRGBColor(&j, c);
}

void qd_SetRect(t_qdrect *r, int16_t left, int16_t top, int16_t right, int16_t bottom)
{
    if (!r)
        return;
    r->left = left;
    r->top = top;
    r->right = right;
    r->bottom = bottom;
}

void qd_InsetRect(t_qdrect *r, int16_t dh, int16_t dv)
{
    if (!r)
        return;
    // Opposite edges move towards each other, so 10..30 inset by 4 becomes 14..26, and a negative
    // inset grows the rectangle. The sum is formed in 64 bits and then wrapped: 32767 + 1 is
    // stored as -32768.
    r->top = low16(int64_t(r->top) + dv);
    r->left = low16(int64_t(r->left) + dh);
    r->bottom = low16(int64_t(r->bottom) - dv);
    r->right = low16(int64_t(r->right) - dh);
}

void qd_OffsetRect(t_qdrect *r, int16_t dh, int16_t dv)
{
    if (!r)
        return;
    r->top = low16(int64_t(r->top) + dv);
    r->bottom = low16(int64_t(r->bottom) + dv);
    r->left = low16(int64_t(r->left) + dh);
    r->right = low16(int64_t(r->right) + dh);
}

void qd_InsetTRect(t_rect *r, double dx, double dy)
{
    if (!r)
        return;
    r->x += dx;
    r->y += dy;
    // Both sides move, so the size shrinks by twice the inset: width 10 with dx 3 leaves 4.
    // Nothing stops it going negative, as dx 6 gives -2.
    r->width -= 2 * dx;
    r->height -= 2 * dy;
}

void qd_OffsetTRect(t_rect *r, double dx, double dy)
{
    if (!r)
        return;
    r->x += dx;
    r->y += dy;
}

t_atom_long qd_EqualTRect(const t_rect *a, const t_rect *b)
{
    if (!a || !b)
        return 0;
    // An exact comparison without tolerance; a rectangle holding a NaN is not even equal to
    // itself.
    return a->x == b->x && a->y == b->y && a->width == b->width && a->height == b->height;
}

t_atom_long qd_TPtInTRect(t_pt pt, const t_rect *r)
{
    if (!r)
        return 0;
    // All four edges count as inside: with x 0 and width 10, both 0 and 10 hit. A negative width
    // or height contains no point.
    return pt.x >= r->x && pt.x <= r->x + r->width && pt.y >= r->y && pt.y <= r->y + r->height;
}

void qd_RectToTRect(const t_qdrect *in, t_rect *out)
{
    if (!in || !out)
        return;
    out->x = in->left;
    out->y = in->top;
    out->width = double(in->right) - in->left;
    out->height = double(in->bottom) - in->top;
}

void qd_TRectToRect(const t_rect *in, t_qdrect *out)
{
    if (!in || !out)
        return;
    out->left = low16(trunc32(in->x));
    out->top = low16(trunc32(in->y));
    // The far edge is truncated after adding, not the width by itself: x 1.6 with width 2.6 gives
    // left 1 and right 4, so the integer rectangle is 3 wide.
    out->right = low16(trunc32(in->x + in->width));
    out->bottom = low16(trunc32(in->y + in->height));
}

void qd_TRectToRectZero(const t_rect *in, t_qdrect *out)
{
    if (!in || !out)
        return;
    out->top = out->left = 0;
    // With the origin dropped, the width is truncated alone: 2.6 gives 2 whatever x was, where
    // qd_TRectToRect can give 3.
    out->right = low16(trunc32(in->width));
    out->bottom = low16(trunc32(in->height));
}

} // extern "C"
