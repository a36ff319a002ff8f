// The displays and the placement of a rectangle on them.
#include "graphics/input/displays_internal.h"

#include <atomic>
#include <cmath>
#include <cstdlib>

#include "platform/putback.h"

using namespace tyx::graphics;

namespace {

// Answers how many displays there are and where they lie, and places a rectangle on one of them.
// The queries go through displays_list, which calls the function held in the one shared atomic
// pointer, or desktop_displays when that is null. The list is built anew at each query, so a newly
// installed source counts from the next one. rect_positionrect joins the parts: it moves the
// rectangle about a point, asks for the work area at that point and has rect_keepinside pull the
// rectangle into it.
struct displays_record {
    std::atomic<displays_fn> source{nullptr};
};
displays_record g_displays;

void desktop_displays(std::vector<display_area> &out, bool refresh)
{
    if (!displays_available())
        return;
    // The desktop hands out a const reference, while refresh changes the object behind it.
    auto &displays = const_cast<juce::Displays &>(juce::Desktop::getInstance().getDisplays());
    if (refresh)
        displays.refresh();
    // The first pass takes the main display and the second the others in the toolkit's order, so
    // B, main A, C comes out as A, B, C and index 0 is the main one.
    for (int pass = 0; pass < 2; pass++)
        for (const juce::Displays::Display &d : displays.displays)
            if (d.isMain == (pass == 0))
                out.push_back({d.totalArea, d.userArea});
}

void write_rect(t_rect *r, const juce::Rectangle<int> &a)
{
    if (!r)
        return;
    r->x = a.getX();
    r->y = a.getY();
    r->width = a.getWidth();
    r->height = a.getHeight();
}

} // namespace

namespace tyx::graphics {

bool displays_available()
{
    const char *display = std::getenv("DISPLAY");
    return display && display[0] && juce::MessageManager::getInstanceWithoutCreating() != nullptr;
}

displays_fn displays_setsource(displays_fn fn)
{
    return g_displays.source.exchange(fn, std::memory_order_acq_rel);
}

std::vector<display_area> displays_list(bool refresh)
{
    std::vector<display_area> out;
    // Loaded once, so the null test and the call see the same pointer even if a source is
    // exchanged in between.
    displays_fn fn = g_displays.source.load(std::memory_order_acquire);
    (fn ? fn : desktop_displays)(out, refresh);
    return out;
}

int displays_indexforpoint(const std::vector<display_area> &displays, double x, double y)
{
    // A rectangle does not hold its right and bottom edges: with displays at 0 to 1920 and 1920 to
    // 3200, x = 1920 is on the second. Where displays overlap, the lowest index wins.
    for (size_t i = 0; i < displays.size(); i++)
        if (displays[i].total.toDouble().contains(juce::Point<double>(x, y)))
            return static_cast<int>(i);
    int best = -1;
    double best_distance = 0;
    for (size_t i = 0; i < displays.size(); i++) {
        juce::Point<double> c = displays[i].total.toDouble().getCentre();
        double d = std::hypot(c.x - x, c.y - y);
        if (best < 0 || d <= best_distance) {
            best = static_cast<int>(i);
            best_distance = d;
        }
    }
    return best;
}

void rect_keepinside(t_rect *r, const t_rect &area)
{
    if (!r || area.width <= 0 || area.height <= 0)
        return;
    // The right and bottom tests see the position already corrected here, so they have the last
    // word. With an area from 0 to 100, width 120 and x = -5, x becomes 10 and then 100 - 120 - 10
    // = -30. An edge exactly on the border is not moved.
    if (r->x < area.x)
        r->x = area.x + 10;
    if (r->x + r->width > area.x + area.width)
        r->x = area.x + area.width - r->width - 10;
    if (r->y < area.y)
        r->y = area.y + 10;
    if (r->y + r->height > area.y + area.height)
        r->y = area.y + area.height - r->height - 10;
}

void displays_putback() { tyx::putback(g_displays); }

} // namespace tyx::graphics

extern "C" {

t_atom_long jmonitor_getnumdisplays(void)
{
    return static_cast<t_atom_long>(displays_list(false).size());
}

void jmonitor_getdisplayrect(t_atom_long workarea, t_atom_long index, t_rect *rect)
{
    std::vector<display_area> d = displays_list(false);
    // An index out of range, or any index when there are no displays, gives an all-zero rectangle.
    if (index < 0 || index >= static_cast<t_atom_long>(d.size())) {
        write_rect(rect, {});
        return;
    }
    write_rect(rect, workarea ? d[size_t(index)].work : d[size_t(index)].total);
}

void jmonitor_getdisplayrect_foralldisplays(t_atom_long workarea, t_rect *rect)
{
    juce::Rectangle<int> all;
    bool first = true;
    for (const display_area &a : displays_list(false)) {
        const juce::Rectangle<int> &r = workarea ? a.work : a.total;
        all = first ? r : all.getUnion(r);
        first = false;
    }
    write_rect(rect, all);
}

void jmonitor_getdisplayrect_forpoint(t_atom_long workarea, t_pt pt, t_rect *rect)
{
    // Displays added, removed or moved since the last read count.
    std::vector<display_area> d = displays_list(true);
    int i = displays_indexforpoint(d, pt.x, pt.y);
    write_rect(rect, i < 0      ? juce::Rectangle<int>()
                     : workarea ? d[size_t(i)].work
                                : d[size_t(i)].total);
}

} // extern "C"

void rect_positionrect(const t_rect *anchor, double x, double y, t_rect *r, long flags, long margin)
{
    if (!r)
        return;
    t_rect a = anchor ? *anchor : t_rect{0, 0, 0, 0};
    double px = x, py = y;
    // Only both at -1 select the anchor's centre; a single -1 is an ordinary coordinate.
    if (x == -1 && y == -1) {
        px = a.x + a.width / 2;
        py = a.y + a.height / 2;
    }
    const double m = static_cast<double>(margin);
    if (flags & 0x1)
        r->x = px - r->width / 2;
    if (flags & 0x2)
        r->y = py - r->height / 2;
    if (flags & 0x4)
        r->y = py + m;
    if (flags & 0x8)
        r->y = py - (m + r->height);
    if (flags & 0x10)
        r->x = px - (m + r->width);
    if (flags & 0x20)
        r->x = px + m;
    if (flags & 0x40)
        r->x = a.x + a.width - r->width;
    if (flags & 0x100)
        r->x = a.x;
    if (flags & 0x200)
        r->y = a.y;
    if (flags & 0x80)
        r->y = a.y + a.height - r->height;
    t_rect area{0, 0, 0, 0};
    // The point chooses the display, not the moved rectangle, so one pushed across a border comes
    // back to the point's display. With no display the area stays zero and the rectangle keeps its
    // place.
    jmonitor_getdisplayrect_forpoint(1, t_pt{px, py}, &area);
    rect_keepinside(r, area);
}
