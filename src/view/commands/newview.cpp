// A second view of the patcher, its window put beside this view's: on the
// side of the window with more room in the monitor area that holds the
// window's top-left corner, 10 units away, and kept 10 units inside it.
#include "view/commands/commands_internal.h"

#include "graphics/input/displays_internal.h"
#include "patcher/jpatcher_internal.h"
#include "patcher/windows/patcher_windows.h"
#include "tyx/dispatch.h"
#include "tyx/symbols.h"
#include "view/patcherview/patcherview_parts.h"

namespace tyx::view {

t_rect patcherview_newviewrect(const t_rect &window, const t_rect &monitor)
{
    t_rect r = window;
    double left_room = window.x - monitor.x;
    double right_room = monitor.x + monitor.width - (window.x + window.width);
    if (left_room < right_room) {
        r.x = window.x + window.width + 10;
        if (r.x + r.width > monitor.x + monitor.width - 10)
            r.x = monitor.x + monitor.width - 10 - r.width;
    } else {
        r.x = window.x - window.width - 10;
        if (r.x < monitor.x + 10)
            r.x = monitor.x + 10;
    }
    return r;
}

t_max_err patcherview_newview(t_patcherview *x, symbol *, t_atom_long, atom *, atom *)
{
    if (!x || !x->patcher)
        return 0;
    object *v = jpatcher_makeview(reinterpret_cast<t_jpatcher *>(x->patcher));
    if (!v)
        return 0;
    t_rect here = {0, 0, 0, 0};
    patcherview_getrect(x, &here);
    t_rect monitor = here;
    std::vector<graphics::display_area> displays = graphics::displays_list(false);
    int i = graphics::displays_indexforpoint(displays, here.x, here.y);
    if (i >= 0) {
        const juce::Rectangle<int> &a = displays[static_cast<size_t>(i)].total;
        monitor = {static_cast<double>(a.getX()), static_cast<double>(a.getY()),
                   static_cast<double>(a.getWidth()), static_cast<double>(a.getHeight())};
    }
    t_rect there = patcherview_newviewrect(here, monitor);
    patcherview_setrect(reinterpret_cast<t_patcherview *>(v), &there);
    object_method(v, gensym("vis"));
    return 0;
}

} // namespace tyx::view
