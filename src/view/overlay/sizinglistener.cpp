// The read-outs of moving and sizing boxes in an unlocked view, and their
// snap to the grid.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "patcher/contents/patcher_boxmessages.h"
#include "patcher/queries/patcher_queries.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/preferences.h"
#include "tyx/symbols.h"
#include "view/canvas/patchercomponent.h"
#include "view/clue_internal.h"
#include "view/overlay/bubble.h"
#include "view/overlay/listeners.h"
#include "view/overlay/patcheroverlays.h"

namespace tyx::view {

namespace {

symbol *sym(const char *s) { return gensym(s); }

// Tells whether the font can draw the Greek capital delta, given here as its two UTF-8 bytes: it
// must come out as one glyph with a number above 0, since 0 stands for a missing character. An
// empty font name falls back to the default sans serif.
bool system_font_has_delta()
{
    symbol *name = preferences_getsym("system_fontname");
    juce::Font f(name && name->s_name[0] ? juce::String(name->s_name)
                                         : juce::Font::getDefaultSansSerifFontName(),
                 12.0f, juce::Font::plain);
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    f.getGlyphPositions(juce::String::fromUTF8("\xce\x94"), glyphs, offsets);
    return glyphs.size() == 1 && glyphs[0] > 0;
}

const BoxGesture *gesture_of(PatcherComponent *pc) { return pc->getOverlays().gesture; }

// The boxes' span in the view.
t_rect span_of(object *view, const std::vector<t_jbox *> &boxes)
{
    // The limits start beyond any real place, so the first box replaces them all. Boxes from x 10
    // to 30 and from 50 to 80 give x 10 and width 70. An empty list would leave the limits as they
    // are, so the mouse handlers return before coming here without boxes.
    double l = 1e300, t = 1e300, r = -1e300, b = -1e300;
    for (t_jbox *x : boxes) {
        t_rect rect = {0, 0, 0, 0};
        jbox_get_rect_for_view(x, view, &rect);
        l = std::min(l, rect.x);
        t = std::min(t, rect.y);
        r = std::max(r, rect.x + rect.width);
        b = std::max(b, rect.y + rect.height);
    }
    return {l, t, r - l, b - t};
}

// The box's description if it has one that is not empty, else its class name.
const char *description_of(t_jbox *b)
{
    symbol *d = object_attr_getsym(&b->b_ob, sym("description"));
    return d && d->s_name[0] ? d->s_name : object_classname(&b->b_ob)->s_name;
}

} // namespace

// A pointer to a function, so another answer can be put in its place; mouseDraggedBox() asks it at
// each step.
bool (*SizingPatcherComponentListener::hasDeltaGlyph)() = system_font_has_delta;

// Closes a bubble that is still up when the listener goes, with no fade.
SizingPatcherComponentListener::~SizingPatcherComponentListener()
{
    if (bubble_) {
        bubble_->setFadeTimes(0, 0);
        bubble_->deleteMe();
    }
}

// With the preference off no bubble is made, and show() writes to the clue instead. A bubble
// already there is kept, so a second call does not make another.
void SizingPatcherComponentListener::begin(PatcherComponent *pc)
{
    if (preferences_getchar("layoutbubbles") == 0 || bubble_)
        return;
    bubble_ = new MyBubbleMessageComponent(pc->getZoomController());
    bubble_->setFadeTimes(0, 0);
    // The bubble is a desktop window of its own that lets mouse clicks through, so it does not get
    // in the way of the drag beneath it.
    bubble_->addToDesktop(juce::ComponentPeer::windowIsTemporary |
                          juce::ComponentPeer::windowIgnoresMouseClicks);
}

void SizingPatcherComponentListener::end(PatcherComponent *)
{
    if (preferences_getchar("layoutbubbles") != 0 && bubble_) {
        bubble_->deleteMe();
        bubble_ = nullptr;
        return;
    }
    // Without a bubble the read-out went to the clue, so that is what has to be emptied.
    clue_clear();
}

// Writes the read-out to the bubble if there is one, else to the clue. The title is used only by
// the clue.
void SizingPatcherComponentListener::show(PatcherComponent *pc, const char *title, const char *text,
                                          t_jbox **boxes, t_atom_long count)
{
    if (preferences_getchar("layoutbubbles") != 0 && bubble_) {
        t_rect s = span_of(pc->getPatcherView(), std::vector<t_jbox *>(boxes, boxes + count));
        juce::Point<int> a = pc->canvasToContent({s.x, s.y});
        juce::Point<int> b = pc->canvasToContent({s.x + s.width, s.y + s.height});
        juce::Rectangle<int> area(a, b);
        // The bubble is on the desktop, so the area must be in screen coordinates and not in those
        // of the content.
        if (auto *content = pc->getPatcherContentComponent())
            area = content->localAreaToGlobal(area);
        // The area grows by 10 on every side, so one of 100 by 40 becomes 120 by 60.
        bubble_->showAt(area.expanded(10), juce::String::fromUTF8(text));
        return;
    }
    clue_write(0, title, text);
}

// Snaps first and measures afterwards, so the numbers shown are those of the boxes where they
// really end up.
void SizingPatcherComponentListener::mouseDraggedBox(PatcherComponent *pc)
{
    const BoxGesture *ed = gesture_of(pc);
    if (!ed || ed->boxes.empty())
        return;
    // The gesture is const, while the calls below take a plain array of box pointers, so the list
    // is copied.
    std::vector<t_jbox *> boxes = ed->boxes;
    object *view = pc->getPatcherView();
    t_rect s = span_of(view, boxes);
    std::vector<atom> atoms(boxes.size());
    for (size_t i = 0; i < boxes.size(); ++i)
        atom_setobj(&atoms[i], boxes[i]);
    // The box nearest the top left of the span leads: its distance to the grid moves all the
    // boxes, which keeps their places relative to each other. If none is found, the first box
    // leads.
    t_jbox *ref = nullptr;
    jpatcher_nearestbox(reinterpret_cast<t_jpatcher *>(pc->getPatcher()), view, s.x, s.y,
                        static_cast<t_atom_long>(atoms.size()), atoms.data(), &ref);
    if (!ref)
        ref = boxes.front();
    const bool command = juce::ModifierKeys::currentModifiers.isCommandDown();
    // 16 asks for a move of the whole box, and it replaces the offsets that 1 and 2 would give.
    snapBoxesToGrid(pc, static_cast<t_atom_long>(boxes.size()), boxes.data(), ref, 1 | 2 | 16,
                    false, command);
    // The starts are in the same order as the boxes, so the leader's index finds its own start.
    // Without a start for it, the differences come out as 0.
    const size_t at =
        static_cast<size_t>(std::find(boxes.begin(), boxes.end(), ref) - boxes.begin());
    t_rect now = {0, 0, 0, 0};
    jbox_get_rect_for_view(ref, view, &now);
    const t_rect start = at < ed->starts.size() ? ed->starts[at] : now;
    // Differences are rounded but places are cut off: a box dragged from x 10 to 12.6 shows a
    // change of 3 and an x of 12.
    const int dx = static_cast<int>(std::lround(now.x - start.x));
    const int dy = static_cast<int>(std::lround(now.y - start.y));
    char text[512];
    const bool delta = hasDeltaGlyph();
    if (delta)
        std::snprintf(text, sizeof text, "\xce\x94x: %d \xce\x94y: %d", dx, dy);
    else if (boxes.size() > 1)
        std::snprintf(text, sizeof text, "dx: %d dy: %d", dx, dy);
    else
        std::snprintf(text, sizeof text, "%s: dx: %d dy: %d, x: %d y: %d", description_of(ref), dx,
                      dy, static_cast<int>(now.x), static_cast<int>(now.y));
    show(pc, boxes.size() > 1 ? "Move Objects" : "Move Object", text, boxes.data(),
         static_cast<t_atom_long>(boxes.size()));
}

void SizingPatcherComponentListener::mouseSizedBox(PatcherComponent *pc)
{
    const BoxGesture *ed = gesture_of(pc);
    if (!ed || ed->boxes.empty())
        return;
    std::vector<t_jbox *> boxes = ed->boxes;
    object *view = pc->getPatcherView();
    if (juce::ModifierKeys::currentModifiers.isCommandDown()) {
        const int m = ed->mode;
        // The handles are numbered clockwise from 0 at the top left, and a corner moves two edges.
        // The bits are 1 left, 2 top, 4 right and 8 bottom, so handle 2, the top right, gives 2 +
        // 4 = 6.
        int edges = 0;
        if (m == 0 || m == 6 || m == 7)
            edges |= 1;
        if (m == 0 || m == 1 || m == 2)
            edges |= 2;
        if (m == 2 || m == 3 || m == 4)
            edges |= 4;
        if (m == 4 || m == 5 || m == 6)
            edges |= 8;
        // Forced, so the view's gridsnap setting is not asked: sizing snaps only while the command
        // key is down. The first box is measured, and the others change by the same amounts.
        snapBoxesToGrid(pc, static_cast<t_atom_long>(boxes.size()), boxes.data(), boxes.front(),
                        edges, true, true);
    }
    t_jbox *first = boxes.front();
    t_rect now = {0, 0, 0, 0};
    jbox_get_rect_for_view(first, view, &now);
    const t_rect start = ed->starts.empty() ? now : ed->starts.front();
    const int dw = static_cast<int>(std::lround(now.width - start.width));
    const int dh = static_cast<int>(std::lround(now.height - start.height));
    const int w = static_cast<int>(now.width), h = static_cast<int>(now.height);
    char text[512];
    // Several boxes show only the change, as each has its own size. A single box shows the change
    // in height only if it grows both ways.
    if (boxes.size() > 1)
        std::snprintf(text, sizeof text, "\xce\x94w: %d \xce\x94h: %d", dw, dh);
    else if (jbox_get_growboth(first))
        std::snprintf(text, sizeof text, "%s: \xce\x94w: %d \xce\x94h: %d, w: %d h: %d",
                      description_of(first), dw, dh, w, h);
    else
        std::snprintf(text, sizeof text, "%s: \xce\x94w: %d, w: %d h: %d", description_of(first),
                      dw, w, h);
    show(pc, boxes.size() > 1 ? "Size Objects" : "Size Object", text, boxes.data(),
         static_cast<t_atom_long>(boxes.size()));
}

// Finds how far the reference box's edges are from the grid and applies those same offsets to each
// box, so boxes that were not on the grid need not land on it.
void SizingPatcherComponentListener::snapBoxesToGrid(PatcherComponent *pc, t_atom_long count,
                                                     t_jbox **boxes, t_jbox *reference, int edges,
                                                     bool force, bool command)
{
    object *view = pc->getPatcherView();
    if (!reference || !boxes || count <= 0)
        return;
    // The command key reverses the view's setting: with gridsnap on, holding it stops the snap,
    // and with gridsnap off, holding it makes one.
    if (!force && (object_attr_getchar(view, sym("gridsnap")) != 0) == command)
        return;
    auto *p = reinterpret_cast<t_jpatcher *>(pc->getPatcher());
    t_rect r = {0, 0, 0, 0};
    jbox_get_rect_for_view(reference, view, &r);
    double l = r.x, t = r.y, rt = r.x + r.width, b = r.y + r.height;
    double sl = l, st = t, sr = rt, sb = b;
    // The top left and bottom right corners are snapped separately, which gives each of the four
    // edges its own offset.
    jpatcher_snappointtogrid(p, &sl, &st);
    jpatcher_snappointtogrid(p, &sr, &sb);
    // An edge that is not asked for stays put. With edges 4 and a right edge going from 97 to 100,
    // dr is 3 and dl is 0, so the box grows by 3 and its x stays.
    double dl = edges & 1 ? sl - l : 0, dt = edges & 2 ? st - t : 0;
    double dr = edges & 4 ? sr - rt : 0, db = edges & 8 ? sb - b : 0;
    if (edges & 16) {
        // The larger of the two shifts wins, the right or bottom one on a tie. If the left edge
        // would go from 12 to 10 and the right from 47 to 50, the box moves by 3. The opposite
        // edge gets the same offset, so the size does not change.
        dl = std::abs(sr - rt) >= std::abs(sl - l) ? sr - rt : sl - l;
        dt = std::abs(sb - b) >= std::abs(st - t) ? sb - b : st - t;
        dr = dl;
        db = dt;
    }
    for (t_atom_long i = 0; i < count; ++i) {
        t_jbox *x = boxes[i];
        t_rect box = {0, 0, 0, 0};
        jbox_get_rect_for_view(x, view, &box);
        box.x += dl;
        box.y += dt;
        // A box that cannot grow is only moved; its size is left alone.
        if (!jbox_get_nogrow(x)) {
            // When the left edge moves out by 2, dl is -2 and dr is 0, so the width grows by 2 and
            // the right edge stays where it was.
            const double w = box.width + (dr - dl);
            if (jbox_get_growboth(x)) {
                box.width = w;
                box.height += db - dt;
            } else if (jbox_get_growy(x)) {
                // Growing in height only, the box keeps its proportions.
                if (box.width > 0)
                    box.height *= w / box.width;
                // Set after the height, which needs the old width: a box of 100 by 50 widened to
                // 120 becomes 60 high.
                box.width = w;
            } else {
                box.width = w;
            }
        }
        jbox_set_rect_for_view(x, view, &box);
    }
}

} // namespace tyx::view
