// The layer's questions to views and boxes (see boxviews_internal.h).
#include "graphics/input/boxviews_internal.h"

#include "platform/putback.h"
#include "tyx/dispatch.h"
#include "tyx/symbols.h"

namespace {

// Asks a view for screen points and components through methods looked up on it with zgetfn, and
// gets rectangles and view lists through the function pointers in g_boxviews. boxviews_setlinks
// must fill those pointers first; until then the box functions answer with zeros or null.
struct boxviews_record {
    tyx::graphics::boxview_links links{};
};
boxviews_record g_boxviews;

using canvastoscreen_fn = void (*)(object *, double, double, t_atom_long *, t_atom_long *);
using boxcomponent_fn = void (*)(object *, object *, juce::Component **);

} // namespace

namespace tyx::graphics {

void boxviews_setlinks(const boxview_links &links) { g_boxviews.links = links; }

juce::Point<int> view_canvastoscreen(object *view, double x, double y)
{
    static symbol *const s_sel = gensym("canvastoscreen");
    t_atom_long sx = 0, sy = 0;
    // A view without the method leaves sx and sy at 0, which gives the (0, 0) answer.
    if (view)
        if (method m = zgetfn(view, s_sel))
            reinterpret_cast<canvastoscreen_fn>(m)(view, x, y, &sx, &sy);
    return {static_cast<int>(sx), static_cast<int>(sy)};
}

juce::Component *view_boxcomponent(object *view, object *box)
{
    static symbol *const s_sel = gensym("boxcomponent");
    // Stays null when the method is absent or writes nothing.
    juce::Component *c = nullptr;
    if (view && box)
        if (method m = zgetfn(view, s_sel))
            reinterpret_cast<boxcomponent_fn>(m)(view, box, &c);
    return c;
}

t_rect box_rectforview(object *box, object *view)
{
    t_rect r{0, 0, 0, 0};
    // A link may have written part of r before it reported an error, so r is cleared again.
    if (box && g_boxviews.links.rect_for_view && g_boxviews.links.rect_for_view(box, view, &r) != 0)
        r = t_rect{0, 0, 0, 0};
    return r;
}

t_atom_long box_numviews(object *box)
{
    return box && g_boxviews.links.numviews ? g_boxviews.links.numviews(box) : 0;
}

object *box_nthview(object *box, t_atom_long index)
{
    return box && g_boxviews.links.nthview ? g_boxviews.links.nthview(box, index) : nullptr;
}

void boxviews_putback() { tyx::putback(g_boxviews); }

} // namespace tyx::graphics
