// Rectangle tests and placement.
#include "graphics/values/rect_internal.h"

int jgraphics_rectintersectsrect(const t_rect *a, const t_rect *b)
{
    if (!a || !b)
        return 0;
    // Strict comparisons keep touching edges apart: with a spanning 0..10 and b starting at 10, 10
    // > 10 fails. A zero-size b strictly inside a still meets it.
    bool meet = a->x + a->width > b->x && a->y + a->height > b->y && b->x + b->width > a->x &&
                b->y + b->height > a->y && a->width > 0 && a->height > 0;
    return meet ? -1 : 0;
}

int jgraphics_rectcontainsrect(const t_rect *outer, const t_rect *inner)
{
    if (!outer || !inner)
        return 0;
    // Equal rectangles contain each other, as each comparison admits equality.
    bool in = inner->x >= outer->x && inner->x + inner->width <= outer->x + outer->width &&
              inner->y >= outer->y && inner->y + inner->height <= outer->y + outer->height;
    return in ? -1 : 0;
}

void jgraphics_position_one_rect_near_another_rect_but_keep_inside_a_third_rect(
    t_rect *r, const t_rect *anchor, const t_rect *bounds)
{
    if (!r || !anchor || !bounds)
        return;
    // Everything is copied before r is written, so r may be the same rectangle as anchor or
    // bounds.
    const double w = r->width, h = r->height;
    const double ax = anchor->x, ay = anchor->y, aw = anchor->width, ah = anchor->height;
    const double bx = bounds->x, by = bounds->y, bw = bounds->width, bh = bounds->height;
    double x = ax, y = ay; // no side has room
    // Room must exceed the size, so an exact fit does not count. With bounds 0..100 high, an
    // anchor at 70 of height 20 and h = 30, below leaves 10 and above leaves 70, so y becomes 40.
    if ((by + bh) - (ay + ah) > h) {
        y = ay + ah;
    } else if (ay - by > h) {
        y = ay - h;
    } else if ((bx + bw) - (ax + aw) > w) {
        x = ax + aw;
    } else if (ax - bx > w) {
        x = ax - w;
    }
    // The chosen side sets one coordinate and the other still equals the anchor's, so it may stick
    // out: with bounds 0..100 wide, x = 90 and w = 30 are pulled back to x = 70.
    if (x < bx)
        x = bx;
    else if (x + w > bx + bw)
        x = bx + bw - w;
    if (y < by)
        y = by;
    else if (y + h > by + bh)
        y = by + bh - h;
    r->x = x;
    r->y = y;
}

void rect_from_juce_rectangle(const juce::Rectangle<int> *rectangle, t_rect *r)
{
    if (!rectangle || !r)
        return;
    r->x = rectangle->getX();
    r->y = rectangle->getY();
    r->width = rectangle->getWidth();
    r->height = rectangle->getHeight();
}
