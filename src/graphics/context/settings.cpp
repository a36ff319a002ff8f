// The line and fill settings of the current state, and the module's
// rounding.
#include "graphics/context/context_internal.h"

#include <climits>
#include <cmath>

extern "C" {

void jgraphics_set_line_width(t_jgraphics *g, double width)
{
    // Stored as given, with no range check, and covered by save and restore like the other
    // settings here.
    if (g)
        g->state->line_width = width;
}

double jgraphics_get_line_width(t_jgraphics *g) { return g ? g->state->line_width : 0; }

void jgraphics_set_line_cap(t_jgraphics *g, t_jgraphics_line_cap cap)
{
    if (g)
        g->state->line_cap = cap;
}

t_jgraphics_line_cap jgraphics_get_line_cap(t_jgraphics *g) { return g ? g->state->line_cap : 0; }

void jgraphics_set_line_join(t_jgraphics *g, t_jgraphics_line_join join)
{
    if (g)
        g->state->line_join = join;
}

t_jgraphics_line_join jgraphics_get_line_join(t_jgraphics *g)
{
    return g ? g->state->line_join : 0;
}

void jgraphics_set_fill_rule(t_jgraphics *g, t_jgraphics_fill_rule rule)
{
    if (g)
        g->state->fill_rule = rule;
}

t_jgraphics_fill_rule jgraphics_get_fill_rule(t_jgraphics *g)
{
    return g ? g->state->fill_rule : 0;
}

void jgraphics_set_dash(t_jgraphics *g, const double *dashes, int numdashes, double offset)
{
    if (!g)
        return;
    t_jgraphics_state *st = g->state;
    // Cleared first, so a null array or a count below 1 leaves a solid line.
    st->dashes.clear();
    // The values are copied and narrowed to float; the caller's array need not outlive the call.
    if (dashes && numdashes >= 1)
        st->dashes.assign(dashes, dashes + numdashes);
    st->dash_offset = offset;
}

// In the default rounding mode 2.5 becomes 3 and -2.5 becomes -2.
int jgraphics_round(double x)
{
    // Halves go upwards: the offset tips a tie that rounding to even would
    // take downwards.
    double r = std::nearbyint(x + 1.5e-8);
    // Only NaN differs from itself; it gives 0.
    if (!(r == r))
        return 0;
    // Clamped before the cast, because converting a double outside the range of int is undefined.
    if (r >= double(INT_MAX))
        return INT_MAX;
    if (r <= double(INT_MIN))
        return INT_MIN;
    return static_cast<int>(r);
}

int jgraphics_system_canantialiastexttotransparentbg(void) { return 1; }

} // extern "C"
