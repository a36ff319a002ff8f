// A box's piece painting: the box's "paint" in a context whose origin is
// the box's corner on a whole pixel, the background and the frame (border,
// ports, drag highlight) in the box layers "#bglayer" and "#framelayer",
// each drawn again only after an invalidation.
#include <algorithm>
#include <cmath>

#include "graphics/context/context_internal.h"
#include "graphics/toolkit/fade_internal.h"
#include "patcher/accessors_internal.h"
#include "patcher/jbox_internal.h"
#include "tyx/attr.h"
#include "tyx/dispatch.h"
#include "tyx/jgraphics.h"
#include "tyx/jpath.h"
#include "tyx/jrgba.h"
#include "tyx/obex.h"
#include "tyx/patcherview.h"
#include "tyx/symbols.h"
#include "view/box/boxcomponent.h"
#include "view/canvas/patchercomponent.h"

namespace tyx::view {

namespace {

// Draws a box in two passes, paint before its children and paintOverChildren after them. Each
// makes a context shifted by the margin, so that (0, 0) is the box's corner, and lends it to the
// view while drawing. Background and frame are kept in layers, and the parameters last drawn are
// compared with the new ones to tell when a layer is stale. frameUnderneath picks the pass for the
// frame: into the background layer in paint, or into a layer of its own over the children.
symbol *sym(const char *s) { return gensym(s); }

bool same(const t_jrgba &a, const t_jrgba &b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

// The pixel margin, whole, and the canvas margin it stands for.
void margins(double zoom, int *m, double *mc)
{
    *m = static_cast<int>(std::lround(BoxComponent::getMargin() * zoom));
    *mc = *m / zoom;
}

} // namespace

// In a locked view the frame goes under the box's painting unless the box
// asks to be drawn last.
bool BoxComponent::frameUnderneath() const { return patcher_->getLocked() && !box_->b_drawinlast; }

void BoxComponent::invalidateBGIfChanged(const t_jboxdrawparams &p)
{
    if (same(lastbg_.d_bodycolor, p.d_bodycolor) && lastbg_.d_cornersize == p.d_cornersize)
        return;
    invalidateBG();
    lastbg_.d_bodycolor = p.d_bodycolor;
    lastbg_.d_cornersize = p.d_cornersize;
}

void BoxComponent::invalidateFrameIfChanged(const t_jboxdrawparams &p)
{
    // The drag highlight is not among the drawing parameters, yet paintFrame draws it, so its
    // state is compared separately.
    bool hover = box_->b_dragactive != 0;
    if (same(lastframe_.d_bordercolor, p.d_bordercolor) &&
        lastframe_.d_bordersize == p.d_bordersize && lastframe_.d_cornersize == p.d_cornersize &&
        lastdraghover_ == hover)
        return;
    invalidateFrame();
    lastframe_.d_bordercolor = p.d_bordercolor;
    lastframe_.d_bordersize = p.d_bordersize;
    lastframe_.d_cornersize = p.d_cornersize;
    lastdraghover_ = hover;
}

// Draws from the bottom up: border, ports, edit frame, presentation mark, drag highlight. Sizes
// are in canvas units from the box's corner, so the caller must first shift the layer by the
// margin. Whatever is read here is frozen in the layer until the next invalidation.
void BoxComponent::paintFrame(t_jgraphics *g, const t_jboxdrawparams &p, double w, double h)
{
    object *view = patcher_->getPatcherView();
    const double bt = p.d_bordersize, cr = p.d_cornersize;
    if (bt > 0 && p.d_bordercolor.alpha > 0) {
        jgraphics_set_source_jrgba(g, &p.d_bordercolor);
        jgraphics_set_line_width(g, bt);
        // A stroke lies half on each side of its path, so the path is drawn in by half the border:
        // at width 2 on a box 100 wide it runs from 1 to 99 and the ink covers 0 to 100.
        jgraphics_rectangle_rounded(g, bt / 2, bt / 2, w - bt, h - bt, cr, cr);
        jgraphics_stroke(g);
    }
    bool locked = patcher_->getLocked();
    // Presentation shows no ports, and a locked patcher shows them only for boxes that ask for it.
    if (!patcherview_get_presentation(view) && (!locked || box_->b_lockedports)) {
        t_jrgba port = {0, 0, 0, 1};
        object_attr_getjrgba(patcher_->getPatcher(),
                             sym(locked ? "locked_iocolor" : "unlocked_iocolor"), &port);
        jgraphics_set_source_jrgba(g, &port);
        // The first round takes the inlets, the second the outlets.
        for (t_atom_long out = 0; out < 2; ++out) {
            t_atom_long n = out ? jbox_numoutlets(box_) : jbox_numinlets(box_);
            for (t_atom_long i = 0; i < n; ++i) {
                t_rect r;
                double corner = 0;
                // Nonzero means the port has no place to be drawn, so it is passed over.
                if (jbox_ioplacement(box_, view, i, &r, &corner, out) != 0)
                    continue;
                jgraphics_rectangle_rounded(g, r.x, r.y, r.width, r.height, corner, corner);
                jgraphics_fill(g);
            }
        }
    }
    if (!locked) {
        // The box being edited, and a box of the presentation seen patching.
        if (patcher_->getCurrentEditBox() == this && hasKeyboardFocus(true)) {
            t_jrgba edit = {0, 0, 0, 1};
            object_attr_getjrgba(patcher_->getPatcher(), sym("edit_framecolor"), &edit);
            jgraphics_set_source_jrgba(g, &edit);
            jgraphics_set_line_width(g, 5);
            // On the box's very edge, so 2.5 of the 5 units fall outside it, where the margin
            // leaves room.
            jgraphics_rectangle_rounded(g, 0, 0, w, h, cr, cr);
            jgraphics_stroke(g);
        }
        if (!patcherview_get_presentation(view) && box_->b_presentation) {
            const t_jrgba salmon = {250 / 255.0, 128 / 255.0, 114 / 255.0, 0.25};
            jgraphics_set_source_jrgba(g, &salmon);
            jgraphics_set_line_width(g, 5);
            jgraphics_rectangle_rounded(g, 0, 0, w, h, cr, cr);
            jgraphics_stroke(g);
        }
    }
    if (box_->b_dragactive) {
        const t_jrgba blue = {0.0, 0.0, 0.8, 0.25};
        jgraphics_set_source_jrgba(g, &blue);
        jgraphics_set_line_width(g, 6);
        // Drawn in by half of the 6 units, so unlike the two frames above the highlight stays
        // inside the box.
        jgraphics_rectangle_rounded(g, 3, 3, w - 6, h - 6, cr, cr);
        jgraphics_stroke(g);
    }
}

void BoxComponent::paint(juce::Graphics &g, const juce::AffineTransform &t)
{
    juce::markComponentPainted(*this);
    object *view = patcher_->getPatcherView();
    int m;
    double mc;
    // The margin is rounded to whole pixels and turned back into canvas units, which keeps the
    // corner on a pixel. A margin of 5 at zoom 1.5 would be 7.5, so m is 8 and mc about 5.33.
    margins(getZoomController()->getZoomFactor(), &m, &mc);
    bool underneath = frameUnderneath();
    CanvasRect r = getBoxRect();
    t_jboxdrawparams p{};
    jbox_getdrawparams(box_, view, &p);
    t_jgraphics *ctx = jgraphics_create_internal(
        g,
        juce::AffineTransform::translation(static_cast<float>(mc), static_cast<float>(mc))
            .followedBy(t),
        2 * mc + r.width, 2 * mc + r.height);
    if (!ctx)
        return;
    // The box's paint method is handed only the view and finds its context through it, so this
    // must be set before the call below.
    patcherview_set_jgraphics(view, ctx);
    bool fill = box_->b_fillbackground && p.d_bodycolor.alpha > 0;
    // With no visible background and the frame going on top, the layer is not touched at all.
    if (underneath || fill) {
        invalidateBGIfChanged(p);
        if (underneath)
            invalidateFrameIfChanged(p);
        // Null when the stored layer is still good; the drawing is then skipped and the layer
        // painted as it stands.
        if (t_jgraphics *lg = jbox_start_layer(box_, view, sym("#bglayer"), 2 * mc + r.width,
                                               2 * mc + r.height)) {
            jgraphics_translate(lg, mc, mc);
            if (fill) {
                const double bt = p.d_bordersize, cr = p.d_cornersize;
                jgraphics_set_source_jrgba(lg, &p.d_bodycolor);
                jgraphics_rectangle_rounded(lg, bt / 2, bt / 2, r.width - bt, r.height - bt, cr,
                                            cr);
                jgraphics_fill(lg);
            }
            if (underneath)
                paintFrame(lg, p, r.width, r.height);
            jbox_end_layer(box_, view, sym("#bglayer"));
        }
        // The layer begins at the margin's outer corner while the context begins at the box's,
        // hence the step back by mc.
        jbox_paint_layer(box_, view, sym("#bglayer"), -mc, -mc);
    }
    if (zgetfn(getObject(), sym("paint"))) {
        g.saveState();
        // Keeps the box's painting out of the margin: with m at 8, a piece 120 pixels wide leaves
        // 104. The state is restored afterwards so that the file hover outline is not clipped.
        g.reduceClipRegion(m, m, getWidth() - 2 * m, getHeight() - 2 * m);
        // A fresh path on both sides of the call: the box starts with none, and what it leaves
        // unfinished does not leak into later drawing.
        jgraphics_new_path(ctx);
        object_method(getObject(), sym("paint"), view);
        jgraphics_new_path(ctx);
        g.restoreState();
    }
    // The view must let go of the context before it is destroyed below.
    patcherview_set_jgraphics(view, nullptr);
    if (filehover_) {
        g.setColour(juce::Colours::lightblue.withAlpha(0.65f));
        g.drawRect(0, 0, getWidth() - 3, getHeight() - 3, 3);
    }
    jgraphics_destroy(ctx);
}

void BoxComponent::paintOverChildren(juce::Graphics &g, const juce::AffineTransform &t)
{
    // The frame is then already in the background layer. This happens only while locked, so no
    // unlocked marks are lost by leaving here.
    if (frameUnderneath())
        return;
    object *view = patcher_->getPatcherView();
    int m;
    double mc;
    margins(getZoomController()->getZoomFactor(), &m, &mc);
    CanvasRect r = getBoxRect();
    t_jboxdrawparams p{};
    jbox_getdrawparams(box_, view, &p);
    t_jgraphics *ctx = jgraphics_create_internal(
        g,
        juce::AffineTransform::translation(static_cast<float>(mc), static_cast<float>(mc))
            .followedBy(t),
        2 * m + r.width, 2 * m + r.height);
    if (!ctx)
        return;
    patcherview_set_jgraphics(view, ctx);
    invalidateFrameIfChanged(p);
    if (t_jgraphics *lg =
            jbox_start_layer(box_, view, sym("#framelayer"), 2 * mc + r.width, 2 * mc + r.height)) {
        jgraphics_translate(lg, mc, mc);
        paintFrame(lg, p, r.width, r.height);
        jbox_end_layer(box_, view, sym("#framelayer"));
    }
    jbox_paint_layer(box_, view, sym("#framelayer"), -mc, -mc);
    // Drawn straight into the context and not in the layer, so a change of selection needs a
    // repaint but no invalidation.
    if (!patcher_->getLocked())
        paintUnlockedMarks(ctx, p, r.width, r.height);
    patcherview_set_jgraphics(view, nullptr);
    jgraphics_destroy(ctx);
}

// Over an unlocked box: the mark of its annotation, and the fill of its
// selection (its path kept while the size and the corners stay).
void BoxComponent::paintUnlockedMarks(t_jgraphics *g, const t_jboxdrawparams &p, double w, double h)
{
    const char *note = jbox_get_annotation(box_);
    // An empty annotation counts as none.
    if (note && *note) {
        const t_jrgba goldenrod = {238 / 255.0, 232 / 255.0, 170 / 255.0, 0.75};
        jgraphics_set_source_jrgba(g, &goldenrod);
        jgraphics_rectangle(g, w - 11, 3, 7, 9);
        jgraphics_fill(g);
        const t_jrgba black = {0, 0, 0, 1};
        jgraphics_set_source_jrgba(g, &black);
        jgraphics_set_line_width(g, 1);
        for (double y : {5.5, 7.5, 9.5}) {
            jgraphics_move_to(g, w - 10, y);
            jgraphics_line_to(g, w - 5, y);
        }
        jgraphics_stroke(g);
    }
    object *view = patcher_->getPatcherView();
    // No selection fill in presentation or while the box is being edited; a piece without the
    // "selected" property reads as not selected.
    if (patcherview_get_presentation(view) || box_->b_editactive ||
        !static_cast<bool>(getProperties()["selected"]))
        return;
    const double bt = p.d_bordersize, cr = p.d_cornersize;
    const double key[4] = {bt, cr, w, h};
    // The four numbers that shape the path are its key. The path belongs to this piece, so the old
    // one is destroyed before a new copy takes its place.
    if (!selpath_ || !std::equal(key, key + 4, selpathkey_)) {
        if (selpath_)
            jgraphics_path_destroy(selpath_);
        jgraphics_new_path(g);
        jgraphics_rectangle_rounded(g, bt / 2, bt / 2, w - bt, h - bt, cr, cr);
        selpath_ = jgraphics_copy_path(g);
        std::copy(key, key + 4, selpathkey_);
    }
    // After a rebuild the context still holds the rectangle just copied; clearing it keeps the
    // shape from being added twice.
    jgraphics_new_path(g);
    jgraphics_append_path(g, selpath_);
    juce::Colour c = PatcherComponent::getBoxSelectionColour();
    const t_jrgba fill = {c.getFloatRed(), c.getFloatGreen(), c.getFloatBlue(), c.getFloatAlpha()};
    jgraphics_set_source_jrgba(g, &fill);
    jgraphics_fill(g);
}

} // namespace tyx::view
