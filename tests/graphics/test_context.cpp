// The drawing context: its lifetime and the references it holds, save and
// restore, the user matrix and its inverse, groups, and contexts over a
// component's Graphics or at a zoom.
#include "graphics_fixture.h"

#include <cmath>
#include <functional>

#include "graphics/paths/path_internal.h"
#include "graphics/sources/pattern_internal.h"

using namespace gfxtest;

namespace {

TEST(Context, WithoutASurfaceDrawsIntoAPrivatePixelFreedWithIt)
{
    // Two snapshots are compared, this one and the one taken while the context lives, so objects
    // left by other tests do not matter.
    counts before;
    t_jgraphics *g = jgraphics_create(nullptr);
    counts during;
    EXPECT_EQ(during[kind::context], before[kind::context] + 1);
    EXPECT_EQ(during[kind::surface], before[kind::surface] + 1);
    EXPECT_EQ(during[kind::state], before[kind::state] + 1);
    EXPECT_EQ(during[kind::pattern], before[kind::pattern] + 1); // the opaque black source
    ASSERT_TRUE(g->surface->image.isValid());
    EXPECT_EQ(g->surface->image.getWidth(), 1);
    // The context keeps the surface for its whole life and the state keeps the one being drawn on.
    // They are the same until a group is pushed.
    EXPECT_EQ(g->surface->refcount, 2); // the context's and its state's
    EXPECT_EQ(g->state->surface, g->surface);
    jgraphics_paint(g);
    EXPECT_EQ(g->surface->image.getPixelAt(0, 0), juce::Colours::black);
    jgraphics_destroy(g);
    EXPECT_EQ(counts(), before);
}

TEST(Context, UnmatchedSavesAreFreedWithTheContext)
{
    counts before;
    t_jsurface *s = jgraphics_image_surface_create(JGRAPHICS_FORMAT_ARGB32, 8, 8);
    t_jpattern *p = jgraphics_pattern_create_rgba(0, 1, 0, 1);
    t_jgraphics *g = jgraphics_create(s);
    // Returns the same pointer with one more reference, so two destroys are needed below.
    EXPECT_EQ(jgraphics_reference(g), g);
    jgraphics_set_source(g, p);
    for (int i = 0; i < 3; i++)
        jgraphics_save(g);
    // One current state and three saved ones.
    EXPECT_EQ(counts()[kind::state], before[kind::state] + 4);
    // One reference for the maker, two for the context and its current state, and one for each
    // saved state: 6.
    EXPECT_EQ(s->refcount, 1 + 2 + 3);
    // The context itself holds no pattern, so there is one reference for the maker, one for the
    // current state and three for the saved ones: 5.
    EXPECT_EQ(p->refcount, 1 + 1 + 3);
    jgraphics_destroy(g); // the extra reference
    EXPECT_EQ(counts()[kind::state], before[kind::state] + 4);
    jgraphics_destroy(g);
    // The last destroy released the saved states too, without any restore, and left only the
    // maker's references.
    EXPECT_EQ(s->refcount, 1);
    EXPECT_EQ(p->refcount, 1);
    jgraphics_pattern_destroy(p);
    jgraphics_surface_destroy(s);
    EXPECT_EQ(counts(), before);
}

// What save and restore cover, read back from the state.
struct snapshot {
    double width;
    int cap, join, rule;
    std::vector<float> dashes;
    double offset;
    t_jmatrix m;
    // Kept only to compare addresses. The snapshot holds no reference, so it must not be followed
    // once the state has let the pattern go.
    t_jpattern *source;
    juce::Colour colour;
    double red_scale, red_offset;
    juce::Font font;

    // Reads through the public getters where they are used, and otherwise straight from the state.
    explicit snapshot(t_jgraphics *g)
        : width(jgraphics_get_line_width(g)), cap(jgraphics_get_line_cap(g)),
          join(jgraphics_get_line_join(g)), rule(jgraphics_get_fill_rule(g)),
          dashes(g->state->dashes), offset(g->state->dash_offset), source(g->state->source),
          colour(g->state->colour), red_scale(g->state->colortransform.red_scale),
          red_offset(g->state->colortransform.red_offset), font(g->state->font.font)
    {
        jgraphics_get_matrix(g, &m);
    }
    // Exact comparison, as nothing is recomputed between saving and restoring. Of the matrix,
    // three entries are compared, and the rotation used below alters two of them, xx and yx.
    bool operator==(const snapshot &o) const
    {
        return width == o.width && cap == o.cap && join == o.join && rule == o.rule &&
               dashes == o.dashes && offset == o.offset && m.xx == o.m.xx && m.x0 == o.m.x0 &&
               m.yx == o.m.yx && source == o.source && colour == o.colour &&
               red_scale == o.red_scale && red_offset == o.red_offset && font == o.font;
    }
};

TEST(Context, RestoreBringsBackEveryStateFieldAndLeavesThePath)
{
    canvas c;
    jgraphics_move_to(c.g, 1, 1);
    jgraphics_line_to(c.g, 5, 1);
    snapshot saved(c.g);
    jgraphics_save(c.g);

    // Each entry alters something the snapshot compares. The last one changes the state's font in
    // place, so the restore can only succeed if the saved state kept a font value of its own.
    const std::function<void(t_jgraphics *)> changes[] = {
        [](t_jgraphics *g) { jgraphics_set_line_width(g, 7); },
        [](t_jgraphics *g) { jgraphics_set_line_cap(g, 7); },
        [](t_jgraphics *g) { jgraphics_set_line_join(g, -1); },
        [](t_jgraphics *g) { jgraphics_set_fill_rule(g, 5); },
        [](t_jgraphics *g) {
            const double d[] = {2, 3};
            jgraphics_set_dash(g, d, 2, 1.5);
        },
        [](t_jgraphics *g) { jgraphics_rotate(g, 0.5); },
        [](t_jgraphics *g) { jgraphics_set_source_rgba(g, 1, 0, 0, 0.5); },
        [](t_jgraphics *g) { jgraphics_scale_source_rgba(g, 0.5, 1, 1, 1); },
        [](t_jgraphics *g) { jgraphics_translate_source_rgba(g, 0.25, 0, 0, 0); },
        [](t_jgraphics *g) { jfont_setcharheight(g->state->font.font, 40); },
    };
    for (const auto &change : changes) {
        // Taken afresh each time, so every change must show by itself, although they pile up on
        // one another.
        snapshot before(c.g);
        change(c.g);
        EXPECT_FALSE(snapshot(c.g) == before) << "each change shows";
    }
    jgraphics_line_to(c.g, 5, 5); // the path goes on through the changes
    // Caps, joins and fill rules outside the known values are kept as given and not corrected.
    EXPECT_EQ(jgraphics_get_line_cap(c.g), 7);
    EXPECT_EQ(jgraphics_get_line_join(c.g), -1);
    EXPECT_EQ(jgraphics_get_fill_rule(c.g), 5);

    jgraphics_restore(c.g);
    // The source is compared by address, so the very pattern that was saved must be back, not one
    // of the same colour.
    EXPECT_TRUE(snapshot(c.g) == saved);
    // The path is still there, its last point added while rotated.
    double x = 0, y = 0;
    jgraphics_get_current_point(c.g, &x, &y);
    // The point (5, 5) was turned by 0.5 radians as it was added, to about (1.99, 6.79). Restoring
    // the matrix does not move points already in the path.
    EXPECT_NEAR(x, 5 * std::cos(0.5) - 5 * std::sin(0.5), 1e-5);
    EXPECT_NEAR(y, 5 * std::sin(0.5) + 5 * std::cos(0.5), 1e-5);
    // The leftmost point is still the first one, at x = 1, so the part drawn before the save is
    // there as well.
    EXPECT_EQ(c.g->path.getBounds().getX(), 1);

    // A restore with nothing saved changes nothing.
    jgraphics_set_line_width(c.g, 3);
    // The one save has been used up, so the width set just above has to stay at 3.
    jgraphics_restore(c.g);
    EXPECT_EQ(jgraphics_get_line_width(c.g), 3);
}

TEST(Context, DashesCountBelowOneMakeLinesSolid)
{
    canvas c;
    const double d[] = {2, 3, 4};
    jgraphics_set_dash(c.g, d, 3, 0.5);
    EXPECT_EQ(c.g->state->dashes, (std::vector<float>{2, 3, 4}));
    // Three dashes are in force at this point, so a count of 0 has to clear them and not merely be
    // ignored.
    jgraphics_set_dash(c.g, d, 0, 0);
    EXPECT_TRUE(c.g->state->dashes.empty());
    jgraphics_set_dash(c.g, d, -4, 0);
    EXPECT_TRUE(c.g->state->dashes.empty());
    jgraphics_set_dash(c.g, nullptr, 2, 0); // no lengths, no dashes
    EXPECT_TRUE(c.g->state->dashes.empty());
}

TEST(Context, EachStepAppliesBeforeTheUserMatrix)
{
    canvas c;
    jgraphics_translate(c.g, 10, 0);
    jgraphics_scale(c.g, 2, 2);
    double x = 1, y = 1;
    // (1, 1) is scaled to (2, 2) and then moved to (12, 2). Were the later step applied last, x
    // would be (1 + 10) * 2 = 22.
    jgraphics_user_to_device(c.g, &x, &y);
    EXPECT_EQ(x, 12);
    EXPECT_EQ(y, 2);
    jgraphics_device_to_user(c.g, &x, &y);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 1);

    // A matrix applies before the user matrix too; set replaces it.
    t_jmatrix m;
    jgraphics_matrix_init_translate(&m, 0, 5);
    // The new step comes first: (1, 1) moves to (1, 6), scales to (2, 12) and ends at (12, 12).
    jgraphics_transform(c.g, &m);
    x = 1, y = 1;
    jgraphics_user_to_device(c.g, &x, &y);
    EXPECT_EQ(x, 12);
    EXPECT_EQ(y, 12);
    jgraphics_device_to_user(c.g, &x, &y);
    EXPECT_EQ(y, 1);
    jgraphics_set_matrix(c.g, &m);
    x = 1, y = 1;
    // Only the move by 5 is left: 1 + 5 = 6.
    jgraphics_user_to_device(c.g, &x, &y);
    EXPECT_EQ(y, 6);

    jgraphics_rotate(c.g, M_PI / 2);
    x = 1, y = 0;
    // The quarter turn takes (1, 0) to (0, 1), and the move then gives (0, 6). The cosine of M_PI
    // / 2 is not quite zero, hence the tolerance.
    jgraphics_user_to_device(c.g, &x, &y);
    EXPECT_NEAR(x, 0, 1e-6);
    EXPECT_NEAR(y, 6, 1e-6);
    jgraphics_device_to_user(c.g, &x, &y);
    EXPECT_NEAR(x, 1, 1e-6);
    EXPECT_NEAR(y, 0, 1e-6);

    jgraphics_identity_matrix(c.g);
    jgraphics_get_matrix(c.g, &m);
    EXPECT_EQ(m.xx, 1);
    EXPECT_EQ(m.y0, 0);

    // Points come back in single precision.
    x = 0.1, y = 0.1;
    jgraphics_user_to_device(c.g, &x, &y);
    // The matrix is the identity here, so the loss comes from the conversion to float alone.
    EXPECT_EQ(x, double(0.1f));
    EXPECT_NE(x, 0.1);

    // A singular matrix is its own inverse.
    jgraphics_matrix_init(&m, 0, 0, 0, 0, 3, 4);
    jgraphics_set_matrix(c.g, &m);
    x = 1, y = 1;
    // The matrix has no scale part and sends every point to (3, 4). As it serves as its own
    // inverse, the result is finite and no division by zero takes place.
    jgraphics_device_to_user(c.g, &x, &y);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 4);
}

TEST(Context, TheSourceIsFixedInTheUserSpaceItWasSetIn)
{
    canvas c;
    t_jpattern *p = jgraphics_pattern_create_rgba(0, 0, 1, 1);
    jgraphics_scale(c.g, 3, 3);
    jgraphics_set_source(c.g, p);
    // The user matrix is copied when the source is set, and changes made to it afterwards do not
    // reach the source.
    EXPECT_EQ(c.g->state->source_matrix, juce::AffineTransform::scale(3));
    jgraphics_identity_matrix(c.g);
    jgraphics_set_source(c.g, p); // already the source: the matrix stays
    EXPECT_EQ(c.g->state->source_matrix, juce::AffineTransform::scale(3));
    // Null leaves the state without a source and gives back its reference, so only the maker's
    // remains.
    jgraphics_set_source(c.g, nullptr);
    EXPECT_EQ(c.g->state->source, nullptr);
    EXPECT_EQ(p->refcount, 1);
    jgraphics_pattern_destroy(p);
}

TEST(Group, TakesTheSizeOfWhatItDrawsOver)
{
    juce::Image image(juce::Image::ARGB, 100, 100, true);
    // Only the component cases draw through this. The image surface made in the loop is passed to
    // them too, but they ignore it.
    juce::Graphics graphics(image);
    struct {
        const char *name;
        std::function<t_jgraphics *(t_jsurface *)> make;
        int ew, eh;
    } const cases[] = {
        {"an image surface: the image", [](t_jsurface *s) { return jgraphics_create(s); }, 30, 20},
        {"a zoomed image surface: still the image",
         [](t_jsurface *s) { return jgraphics_create_zoomed(s, 2); }, 30, 20},
        {"a component of 40 by 20 at zoom 2",
         [&](t_jsurface *) {
             // The size is given before the zoom: 40 by 20 becomes 80 by 40 pixels.
             return jgraphics_create_internal(graphics, juce::AffineTransform::scale(2), 40, 20);
         },
         80, 40},
        {"a component with a margin",
         [&](t_jsurface *) {
             // The group starts at the device origin, so the margin is part of it: 4 + 10.9 = 14.9
             // is cut to 14, and 3 + 10 gives 13.
             return jgraphics_create_internal(graphics, juce::AffineTransform::translation(4, 3),
                                              10.9, 10);
         },
         14, 13},
        {"a component of no size",
         [&](t_jsurface *) {
             // An image needs at least one pixel each way, so nothing by nothing becomes 1 by 1.
             return jgraphics_create_internal(graphics, juce::AffineTransform(), 0, 0);
         },
         1, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        counts before;
        t_jsurface *s = jgraphics_image_surface_create(JGRAPHICS_FORMAT_ARGB32, 30, 20);
        t_jgraphics *g = c.make(s);
        jgraphics_push_group(g);
        // While the group is open, the state draws on a surface of its own and the context still
        // holds the target.
        ASSERT_NE(g->state->surface, g->surface);
        EXPECT_EQ(g->state->surface->image.getWidth(), c.ew);
        EXPECT_EQ(g->state->surface->image.getHeight(), c.eh);
        EXPECT_EQ(g->state->surface->image.getFormat(), juce::Image::ARGB);
        // The caller owns the pattern returned, and must destroy it for the counts to come out
        // even.
        t_jpattern *p = jgraphics_pop_group(g);
        EXPECT_EQ(g->state->surface, g->surface);
        EXPECT_EQ(jgraphics_pattern_get_type(p), JGRAPHICS_PATTERN_TYPE_SURFACE);
        jgraphics_pattern_destroy(p);
        jgraphics_destroy(g);
        jgraphics_surface_destroy(s);
        EXPECT_EQ(counts(), before);
    }
}

TEST(Group, WhatIsDrawnInAGroupLandsWhenItIsPainted)
{
    canvas c(16, 16);
    jgraphics_translate(c.g, 2, 2);
    jgraphics_push_group(c.g);
    jgraphics_set_source_rgb(c.g, 1, 0, 0);
    // With the move by 2 this covers device pixels 2 to 5 each way, inside the group.
    jgraphics_rectangle(c.g, 0, 0, 4, 4);
    jgraphics_fill(c.g);
    EXPECT_TRUE(c.blank()) << "not drawn into the target yet";
    jgraphics_pop_group_to_source(c.g);
    // The state is the pattern's only holder, so nobody has to destroy it here.
    EXPECT_EQ(c.g->state->source->refcount, 1);
    jgraphics_paint(c.g);
    // The group lands exactly where it was drawn. If the move by 2 were applied again, the square
    // would cover 4 to 7, leaving (3, 3) empty and (6, 6) red.
    EXPECT_EQ(c.at(3, 3), juce::Colours::red);
    EXPECT_EQ(c.at(5, 5), juce::Colours::red);
    EXPECT_EQ(c.alpha(6, 6), 0);
    EXPECT_EQ(c.alpha(1, 1), 0);
}

TEST(Context, OverAComponentsGraphicsDrawsThroughTheBaseTransform)
{
    juce::Image image(juce::Image::ARGB, 40, 40, true);
    {
        // Lives in a block of its own, so that the drawing is over before the image's pixels are
        // read.
        juce::Graphics graphics(image);
        counts before;
        // A box at zoom 2 with a margin of 3.
        t_jgraphics *g = jgraphics_create_internal(
            graphics, juce::AffineTransform::translation(3, 3).scaled(2), 10, 10);
        // No image stands in between: the surface only points at the caller's Graphics.
        EXPECT_FALSE(g->surface->image.isValid());
        EXPECT_EQ(g->surface->graphics, &graphics);
        jgraphics_set_source_rgb(g, 0, 0, 1);
        jgraphics_rectangle(g, 0, 0, 4, 4);
        jgraphics_fill(g);
        juce::AffineTransform t = jgraphics_get_user_to_screen_transform(g);
        // The margin is added first and then doubled, so user 0 falls on 6 and user 4 on 14. The
        // square fills pixels 6 to 13, which the checks at the end look at from both sides.
        EXPECT_EQ(t, juce::AffineTransform::translation(3, 3).scaled(2));
        jgraphics_destroy(g);
        EXPECT_EQ(counts(), before);
    }
    EXPECT_EQ(image.getPixelAt(6, 6), juce::Colours::blue);
    EXPECT_EQ(image.getPixelAt(13, 13), juce::Colours::blue);
    EXPECT_EQ(image.getPixelAt(14, 14).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(5, 5).getAlpha(), 0);
}

TEST(Context, ANullContextIsPassedOver)
{
    t_jgraphics *g = nullptr;
    t_jmatrix m;
    // The other arguments are valid, so that a null context is what each call has to cope with.
    jgraphics_matrix_init_identity(&m);
    double x = 1, y = 2;
    t_jrgba col = {1, 1, 1, 1};
    const double dash[] = {1, 1};
    EXPECT_EQ(jgraphics_reference(g), nullptr);
    jgraphics_destroy(g);
    jgraphics_save(g);
    jgraphics_restore(g);
    jgraphics_translate(g, 1, 1);
    jgraphics_scale(g, 1, 1);
    jgraphics_rotate(g, 1);
    jgraphics_transform(g, &m);
    jgraphics_set_matrix(g, &m);
    jgraphics_get_matrix(g, &m);
    jgraphics_identity_matrix(g);
    // x and y start as 1 and 2 and are handed to every call here that writes a point. Their values
    // are checked once, after the last of them.
    jgraphics_user_to_device(g, &x, &y);
    jgraphics_device_to_user(g, &x, &y);
    jgraphics_set_source(g, nullptr);
    jgraphics_set_source_rgba(g, 1, 1, 1, 1);
    jgraphics_set_source_rgb(g, 1, 1, 1);
    jgraphics_set_source_jrgba(g, &col);
    jgraphics_set_source_surface(g, nullptr);
    jgraphics_scale_source_rgba(g, 1, 1, 1, 1);
    jgraphics_translate_source_rgba(g, 1, 1, 1, 1);
    jgraphics_set_line_width(g, 2);
    jgraphics_set_line_cap(g, 1);
    jgraphics_set_line_join(g, 1);
    jgraphics_set_fill_rule(g, 1);
    jgraphics_set_dash(g, dash, 2, 0);
    // 0, and not the 2 passed above, as there is no state to keep it in.
    EXPECT_EQ(jgraphics_get_line_width(g), 0);
    EXPECT_EQ(jgraphics_get_line_cap(g), 0);
    EXPECT_EQ(jgraphics_get_line_join(g), 0);
    EXPECT_EQ(jgraphics_get_fill_rule(g), 0);
    jgraphics_new_path(g);
    jgraphics_close_path(g);
    jgraphics_move_to(g, 1, 1);
    jgraphics_line_to(g, 1, 1);
    jgraphics_curve_to(g, 1, 1, 1, 1, 1, 1);
    jgraphics_rel_move_to(g, 1, 1);
    jgraphics_rel_line_to(g, 1, 1);
    jgraphics_rel_curve_to(g, 1, 1, 1, 1, 1, 1);
    jgraphics_get_current_point(g, &x, &y);
    jgraphics_arc(g, 1, 1, 1, 0, 1);
    jgraphics_arc_negative(g, 1, 1, 1, 0, 1);
    jgraphics_ovalarc(g, 1, 1, 1, 1, 0, 1);
    jgraphics_rectangle(g, 1, 1, 1, 1);
    jgraphics_ellipse(g, 1, 1, 1, 1);
    jgraphics_oval(g, 1, 1, 1, 1);
    jgraphics_rectangle_rounded(g, 1, 1, 1, 1, 1, 1);
    EXPECT_EQ(jgraphics_copy_path(g), nullptr);
    jgraphics_append_path(g, nullptr);
    jgraphics_path_roundcorners(g, 1);
    EXPECT_EQ(jgraphics_in_fill(g, 1, 1), 0);
    EXPECT_EQ(jgraphics_path_intersects_line(g, 0, 0, 1, 1), 0);
    // The same two variables serve for both corners, since nothing is to be written to either.
    jgraphics_fill_extents(g, &x, &y, &x, &y);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 2);
    jgraphics_fill(g);
    jgraphics_fill_preserve(g);
    jgraphics_stroke(g);
    jgraphics_stroke_preserve(g);
    jgraphics_paint(g);
    jgraphics_paint_with_alpha(g, 0.5);
    jgraphics_rectangle_fill_fast(g, 1, 1, 1, 1);
    jgraphics_rectangle_draw_fast(g, 1, 1, 1, 1, 1);
    jgraphics_line_draw_fast(g, 1, 1, 2, 2, 1);
    t_rect r = {0, 0, 10, 10};
    jgraphics_diagonal_line_fill(g, 5, &r);
    jgraphics_push_group(g);
    // No group can be open, so there is no pattern for the caller to destroy.
    EXPECT_EQ(jgraphics_pop_group(g), nullptr);
    jgraphics_pop_group_to_source(g);
}

} // namespace
