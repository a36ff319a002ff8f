// Drawing a stroke when it ends: its curve sampled, then a line strip for
// the line renderer, or for the band renderer a band of triangle strips
// either side of the samples, with its outline and texture coordinates.
#include <cmath>
#include <vector>

#include "graphics/gl/glcalls_internal.h"
#include "graphics/sketch/sketch_internal.h"
#include "graphics/sketch/sketch_stroke_internal.h"
#include "tyx/post.h"

namespace {

// One dimension's samples; a list shorter than asked repeats its last value
// (dimensions of one degree all have the same count).
struct track {
    // Points into the evaluation and owns nothing, so a track must not be read after
    // spline_curve_eval_free.
    const t_spline_curve_samples *s;
    bool interpolated;
    double operator[](int64_t i) const
    {
        if (!s || s->count < 1)
            return 0;
        // A dimension that is not interpolated answers its first sample for every index.
        if (!interpolated || i < 0)
            i = 0;
        return s->values[i < s->count ? i : s->count - 1];
    }
};

track track_of(const t_spline_curve_eval *e, const t_sketch_stroke *x, int d)
{
    // A degree of 0 means that the dimension holds one value for the whole stroke.
    return {e->samples + d, x->curve->degrees[d] > 0};
}

// Four tracks sent together as GL's current colour.
struct colour {
    track r, g, b, a;
    // Red answers for all four channels.
    bool interpolated() const { return r.interpolated; }
    void send(int64_t i) const
    {
        sketch_gl().Color4f(static_cast<float>(r[i]), static_cast<float>(g[i]),
                            static_cast<float>(b[i]), static_cast<float>(a[i]));
    }
};

colour colour_of(const t_spline_curve_eval *e, const t_sketch_stroke *x, int first)
{
    return {track_of(e, x, first), track_of(e, x, first + 1), track_of(e, x, first + 2),
            track_of(e, x, first + 3)};
}

// Returns the samples, which the caller must free, or null when there is nothing to draw. A null
// is reported only if the stroke has points, so an empty stroke ends silently.
t_spline_curve_eval *evaluate(t_sketch_stroke *x)
{
    t_spline_curve_eval *e = nullptr;
    spline_curve_evaluate(x->curve, x->segments, &e);
    if (!e && x->points > 0)
        error("sketch: a stroke of %d points at %d segments is too dense to draw", x->points,
              x->segments);
    return e;
}

} // namespace

void sketch_stroke_line_draw(t_sketch_stroke *x)
{
    t_spline_curve_eval *e = evaluate(x);
    if (!e)
        return;
    const sketch_gl_calls &gl = sketch_gl();
    // The x samples set the length; the other tracks repeat their last value if they are shorter.
    const int64_t n = e->samples[LINE_X].count;
    const track px = track_of(e, x, LINE_X), py = track_of(e, x, LINE_Y),
                pz = track_of(e, x, LINE_Z);
    const colour c = colour_of(e, x, LINE_R);
    // Sent before the strip begins, so that a constant colour holds for all of it. An interpolated
    // one is sent again before every vertex.
    c.send(0);
    gl.Begin(GL_LINE_STRIP);
    for (int64_t i = 0; i < n; i++) {
        if (c.interpolated())
            c.send(i);
        gl.Vertex3f(static_cast<float>(px[i]), static_cast<float>(py[i]),
                    static_cast<float>(pz[i]));
    }
    gl.End();
    spline_curve_eval_free(e);
}

namespace {

// The sampled centre line with one sideways offset per sample, from which both borders are made.
struct band {
    track X, Y, T;
    std::vector<double> ox, oy;
    bool textured;
    // Sample i pushed out by the offsets (ox, oy), to its left or right.
    void left(int64_t i, double dx, double dy) const
    {
        if (textured)
            sketch_gl().TexCoord2f(static_cast<float>(T[i]), 0);
        // The offset is added with opposite signs on the two sides. For a stroke going along +x
        // with half width 0.5 it is (0, 0.5), which puts left at y + 0.5 and right at y - 0.5. The
        // texture runs across the band from 0 on the left to 1 on the right.
        sketch_gl().Vertex3f(static_cast<float>(X[i] - dx), static_cast<float>(Y[i] + dy), 0);
    }
    void right(int64_t i, double dx, double dy) const
    {
        if (textured)
            sketch_gl().TexCoord2f(static_cast<float>(T[i]), 1);
        sketch_gl().Vertex3f(static_cast<float>(X[i] + dx), static_cast<float>(Y[i] - dy), 0);
    }
    // The offsets of sample i: its own, or (mean) the mean of i's and the
    // previous sample's (sample 0 has only its own).
    double mx(int64_t i, bool mean) const
    {
        // The mean lets two segments share one border point where the stroke bends: offsets (0, 1)
        // and (1, 0) give (0.5, 0.5).
        size_t k = static_cast<size_t>(i);
        return mean && i > 0 ? (ox[k] + ox[k - 1]) / 2 : ox[k];
    }
    double my(int64_t i, bool mean) const
    {
        size_t k = static_cast<size_t>(i);
        return mean && i > 0 ? (oy[k] + oy[k - 1]) / 2 : oy[k];
    }
    void left_at(int64_t i, bool mean) const { left(i, mx(i, mean), my(i, mean)); }
    void right_at(int64_t i, bool mean) const { right(i, mx(i, mean), my(i, mean)); }
};

} // namespace

void sketch_stroke_basic2d_draw(t_sketch_stroke *x)
{
    t_spline_curve_eval *e = evaluate(x);
    if (!e)
        return;
    const int64_t n = e->samples[BASIC_X].count;
    // A band needs a direction: fewer than two samples draw nothing.
    if (n < 2) {
        spline_curve_eval_free(e);
        return;
    }
    const sketch_gl_calls &gl = sketch_gl();
    const colour F = colour_of(e, x, BASIC_R);
    // Without an outline colour of its own the outline is drawn in the fill colour.
    const colour O = (x->flags & SKETCH_STROKE_OUTCOLOR) ? colour_of(e, x, BASIC_OR) : F;
    const track W = track_of(e, x, BASIC_W);
    band b{track_of(e, x, BASIC_X),
           track_of(e, x, BASIC_Y),
           track_of(e, x, BASIC_T),
           std::vector<double>(static_cast<size_t>(n)),
           std::vector<double>(static_cast<size_t>(n)),
           false};
    // The direction starts along +x for a stroke whose first samples coincide. Later on, a segment
    // without length keeps the direction of the one before, which also avoids dividing by zero.
    double h = W[0] / 2, dx = 1, dy = 0;
    for (int64_t i = 0; i + 1 < n; i++) {
        if (W.interpolated)
            h = W[i] / 2;
        double sx = b.X[i + 1] - b.X[i], sy = b.Y[i + 1] - b.Y[i];
        double len = std::sqrt(sx * sx + sy * sy);
        if (len != 0) {
            dx = sx / len;
            dy = sy / len;
        }
        // The segment's unit direction turned by a quarter and scaled to half the width; the signs
        // are applied in left and right.
        b.ox[static_cast<size_t>(i)] = dy * h;
        b.oy[static_cast<size_t>(i)] = dx * h;
    }
    // The last sample starts no segment, so it takes over the offset of the one before. This needs
    // the two samples checked for above.
    const size_t last = static_cast<size_t>(n - 1);
    b.ox[last] = b.ox[last - 1];
    b.oy[last] = b.oy[last - 1];
    if (W.interpolated) {
        // The copied offset carries the previous width and is rescaled to the last one: widths of
        // 4 then 2 give 0.5. A previous width of 0 gives 0 instead of a division by zero.
        double k = W[n - 2] != 0 ? W[n - 1] / W[n - 2] : 0;
        b.ox[last] *= k;
        b.oy[last] *= k;
    }
    // Asked before any Begin, as GL allows no query inside a primitive; left and right then only
    // look at the flag.
    b.textured = gl.IsEnabled(GL_TEXTURE_2D) == GL_TRUE;
    const bool outline = x->flags & SKETCH_STROKE_OUTLINE;
    const bool closed = x->flags & SKETCH_STROKE_CLOSED;
    // One joined strip will do if the fill colour is constant and the outline needs no state of
    // its own: no outline at all while textured, or one in the fill colour when not. Everything
    // else is drawn segment by segment.
    const bool single = !F.interpolated() &&
                        (b.textured ? !outline : !(outline && (x->flags & SKETCH_STROKE_OUTCOLOR)));
    if (single) {
        F.send(0);
        gl.Begin(GL_TRIANGLE_STRIP);
        for (int64_t i = 0; i + 1 < n; i++) {
            b.left_at(i, true);
            b.right_at(i, true);
        }
        b.left_at(n - 1, false);
        b.right_at(n - 1, false);
        gl.End();
        if (outline) {
            // Along the right border and back along the left, so that the loop closes across both
            // ends of the band.
            gl.Begin(GL_LINE_LOOP);
            for (int64_t i = 0; i < n; i++)
                b.right_at(i, true);
            for (int64_t i = n - 1; i >= 0; i--)
                b.left_at(i, true);
            gl.End();
        }
    } else {
        // Each segment is a strip of its own, with the offsets of its two samples and without the
        // mean used above.
        for (int64_t i = 0; i + 1 < n; i++) {
            // A constant fill colour is sent again for each segment because the outline of the one
            // before may have replaced it.
            if (!F.interpolated())
                F.send(0);
            gl.Begin(GL_TRIANGLE_STRIP);
            if (F.interpolated())
                F.send(i);
            b.left_at(i, false);
            b.right_at(i, false);
            if (F.interpolated())
                F.send(i + 1);
            b.left_at(i + 1, false);
            b.right_at(i + 1, false);
            gl.End();
            if (!outline)
                continue;
            if (!O.interpolated())
                O.send(0);
            // The line across the start is left out for a closed stroke; the one across the far
            // end follows after the loop on the same condition.
            if (i == 0 && !closed) {
                O.send(0);
                gl.Begin(GL_LINES);
                b.left_at(0, false);
                b.right_at(0, false);
                gl.End();
            }
            gl.Begin(GL_LINES);
            // Two separate lines, the left border and then the right. The colour steps back to
            // sample i for the second, so that both shade the same way along the stroke.
            if (O.interpolated())
                O.send(i);
            b.left_at(i, false);
            if (O.interpolated())
                O.send(i + 1);
            b.left_at(i + 1, false);
            if (O.interpolated())
                O.send(i);
            b.right_at(i, false);
            if (O.interpolated())
                O.send(i + 1);
            b.right_at(i + 1, false);
            gl.End();
        }
        if (outline && !closed) {
            O.send(O.interpolated() ? n - 1 : 0);
            gl.Begin(GL_LINES);
            b.left_at(n - 1, false);
            b.right_at(n - 1, false);
            gl.End();
            // Placed after the last End, since GL cannot be asked for errors inside a primitive.
            // The report does not use its sketch argument, so null will do.
            sketch_gl_report_error(nullptr, "YOWSER2");
        }
    }
    spline_curve_eval_free(e);
}
