// Cursors over boxes, and the mouse pointer's position.
#include "graphics/input/cursors_internal.h"

#include "graphics/input/boxviews_internal.h"
#include "graphics/input/displays_internal.h"
#include "graphics/objects/surface_internal.h"

using namespace tyx::graphics;

// Sets the cursor on the components that show a box, and reads or moves the pointer on the screen.
// Both cursor setters build a juce::MouseCursor and leave it to jmouse_dosetcursor to find the
// components. The position setters form a chain: a point in a box is shifted into canvas
// coordinates, view_canvastoscreen turns that into a screen point, and jmouse_setposition_global
// moves the pointer if there is a display.
juce::MouseCursor::StandardCursorType jmouse_cursortype_to_juce_cursortype(t_jmouse_cursortype type)
{
    using C = juce::MouseCursor;
    // The type's number is the index, so the order is the mapping: 0 gives NoCursor, 3
    // IBeamCursor, 18 the last entry. An entry put in the middle would shift all those after it.
    static const C::StandardCursorType k_cursors[] = {
        C::NoCursor,
        C::NormalCursor,
        C::WaitCursor,
        C::IBeamCursor,
        C::CrosshairCursor,
        C::CopyingCursor,
        C::PointingHandCursor,
        C::DraggingHandCursor,
        C::LeftRightResizeCursor,
        C::UpDownResizeCursor,
        C::UpDownLeftRightResizeCursor,
        C::TopEdgeResizeCursor,
        C::BottomEdgeResizeCursor,
        C::LeftEdgeResizeCursor,
        C::RightEdgeResizeCursor,
        C::TopLeftCornerResizeCursor,
        C::TopRightCornerResizeCursor,
        C::BottomLeftCornerResizeCursor,
        C::BottomRightCornerResizeCursor,
    };
    constexpr int count = static_cast<int>(sizeof k_cursors / sizeof k_cursors[0]);
    // Numbers outside the table, such as -1 or 19, give the normal cursor.
    return type >= 0 && type < count ? k_cursors[type] : C::NormalCursor;
}

void jmouse_dosetcursor(object *view, object *box, const juce::MouseCursor &cursor)
{
    if (!box)
        return;
    // A given view limits the change to that view; a null view means every view of the box's
    // patcher.
    if (view) {
        if (juce::Component *c = view_boxcomponent(view, box))
            c->setMouseCursor(cursor);
        return;
    }
    t_atom_long n = box_numviews(box);
    for (t_atom_long i = 0; i < n; i++)
        if (juce::Component *c = view_boxcomponent(box_nthview(box, i), box))
            c->setMouseCursor(cursor);
}

extern "C" {

void jmouse_setcursor(object *view, object *box, t_jmouse_cursortype type)
{
    if (box)
        jmouse_dosetcursor(view, box,
                           juce::MouseCursor(jmouse_cursortype_to_juce_cursortype(type)));
}

void jmouse_setcursor_surface(object *view, object *box, t_jsurface *surface, int x, int y)
{
    // An image cursor is made by the display's window system: without a
    // display there is nothing to make it with, or to show it.
    if (!box || !surface || !surface->image.isValid() || !displays_available())
        return;
    jmouse_dosetcursor(view, box, juce::MouseCursor(surface->image, x, y));
}

void jmouse_getposition_global(t_atom_long *x, t_atom_long *y)
{
    // Starts at (0, 0), which is what callers get without a display.
    juce::Point<int> p;
    if (displays_available())
        p = juce::Desktop::getMousePosition();
    if (x)
        *x = p.x;
    if (y)
        *y = p.y;
}

void jmouse_setposition_global(t_atom_long x, t_atom_long y)
{
    if (displays_available())
        juce::Desktop::setMousePosition({static_cast<int>(x), static_cast<int>(y)});
}

void jmouse_setposition_view(object *view, double x, double y)
{
    if (!view)
        return;
    juce::Point<int> p = view_canvastoscreen(view, x, y);
    jmouse_setposition_global(p.x, p.y);
}

void jmouse_setposition_box(object *view, object *box, double x, double y)
{
    if (!view)
        return;
    // With the box at (100, 40), the point (5, 6) becomes canvas point (105, 46). Without a
    // rectangle the offset is 0, and x and y count as canvas coordinates.
    t_rect r = box_rectforview(box, view);
    jmouse_setposition_view(view, r.x + x, r.y + y);
}

} // extern "C"
