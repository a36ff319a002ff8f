// Spline curves (spline_curve_internal.h): points kept in a list, each
// B-spline dimension sampled interval by interval with de Boor's
// evaluation.
#include "graphics/sketch/spline_curve_internal.h"

#include <vector>

#include "tyx/memory.h"

namespace {

template <class T> T *alloc(int64_t n, bool clear = false)
{
    // Dividing the limit, instead of multiplying n, keeps the check itself from overflowing.
    if (n < 1 || n > (int64_t(1) << 40) / static_cast<int64_t>(sizeof(T)))
        return nullptr;
    auto bytes = static_cast<t_atom_long>(n * static_cast<int64_t>(sizeof(T)));
    return static_cast<T *>(clear ? sysmem_newptrclear(bytes) : sysmem_newptr(bytes));
}

// The value at u of the B-spline of degree k in interval i over the control
// values and knots.
double deboor(int32_t k, int64_t i, double u, const double *control, const double *knot)
{
    double a[SPLINE_CURVE_MAX_DEGREE + 1];
    // a[j - (i - k + 1)] is the working copy of control value j.
    const int64_t base = i - k + 1;
    for (int32_t j = 0; j <= k; j++)
        a[j] = control[base + j];
    for (int32_t r = 1; r <= k; r++) {
        // Runs downwards because each step needs the previous round's a[j - 1], which an upward
        // loop would already have overwritten.
        for (int64_t j = i + 1; j >= i - k + r + 1; j--) {
            // The divisor is never 0 here: the upper knot is at or after knot[i + 1], the lower at
            // or before knot[i]. With degree 1 this is the plain linear mix of two neighbouring
            // points.
            double t = (knot[j + k - r] - u) / (knot[j + k - r] - knot[j - 1]);
            a[j - base] = t * a[j - 1 - base] + (1 - t) * a[j - base];
        }
    }
    // The last round leaves only j = i + 1, which is index k.
    return a[k];
}

double coord_of(const t_spline_curve_point *p, int32_t d)
{
    return p && p->coords && d < p->count ? p->coords[d] : 0;
}

// One B-spline dimension into its sample list; false when memory runs out.
bool sample(const std::vector<t_spline_curve_point *> &pts, int32_t d, int32_t k, int32_t density,
            t_spline_curve_samples *out)
{
    const int64_t n = static_cast<int64_t>(pts.size());
    // A generous upper bound, worked out in 64 bits and checked before it is narrowed. Four points
    // of degree 3 at density 20 reserve 21 * 12 = 252 and use 63.
    const int64_t capacity = (int64_t(density) + 1) * (n + 2 * int64_t(k) + 2);
    if (capacity > SPLINE_CURVE_MAX_SAMPLES)
        return false;
    double *control = alloc<double>(n + k - 1);
    double *knot = alloc<double>(n + 2 * int64_t(k) - 2);
    out->values = alloc<double>(capacity);
    // The two work arrays are freed here; out->values belongs to the result, and
    // spline_curve_eval_free releases it.
    if (!control || !knot || !out->values) {
        sysmem_freeptr(control);
        sysmem_freeptr(knot);
        return false;
    }
    out->capacity = static_cast<int32_t>(capacity);
    out->count = 0;
    for (int64_t i = 0; i < n; i++)
        control[i] = coord_of(pts[static_cast<size_t>(i)], d);
    // k - 1 extra copies of the last point give the final intervals their full set of control
    // values and bring the curve to an end on that point.
    for (int64_t i = n; i < n + k - 1; i++)
        control[i] = control[n - 1];
    double t = 0;
    // Makes k knots of 0, then steps of 1 up to n - 1, which repeats to the end. For n = 4, k = 3
    // the knots are 0 0 0 1 2 3 3 3; the repeated zeros make the curve start on the first point.
    for (int64_t i = 0; i < n + 2 * int64_t(k) - 2; i++) {
        if (i >= k && t < n - 1)
            t += 1;
        knot[i] = t;
    }
    const double step = 1.0 / density;
    // Visits the n - 1 intervals between 0 and n - 1, whatever the degree, so all splined
    // dimensions get equally many samples. A single point has no interval and succeeds with a
    // count of 0.
    for (int64_t i = k - 1; i <= n + k - 3; i++) {
        if (!(knot[i + 1] > knot[i]))
            continue;
        // Both ends are included, so a join is sampled twice: density 2 gives u = 0, 0.5, 1, then
        // 1, 1.5, 2.
        for (int32_t s = 0; s <= density && out->count < out->capacity; s++) {
            double u = s * ((knot[i + 1] - knot[i]) * step) + knot[i];
            out->values[out->count++] = deboor(k, i, u, control, knot);
        }
    }
    sysmem_freeptr(control);
    sysmem_freeptr(knot);
    return true;
}

} // namespace

t_spline_curve *spline_curve_new(int32_t dimensions, int32_t degree)
{
    if (dimensions <= 0)
        dimensions = 1;
    if (degree <= 0)
        degree = 3;
    // Cleared, so the flags start open and spline_curve_free finds null for whatever was not
    // allocated yet.
    auto *x = alloc<t_spline_curve>(1, true);
    if (!x)
        return nullptr;
    x->dimensions = dimensions;
    x->degrees = alloc<int32_t>(dimensions);
    x->points = linklist_new();
    if (!x->degrees || !x->points) {
        spline_curve_free(x);
        return nullptr;
    }
    for (int32_t i = 0; i < dimensions; i++)
        x->degrees[i] = degree;
    return x;
}

void spline_curve_free(t_spline_curve *x)
{
    if (!x)
        return;
    if (x->points) {
        t_atom_long n = linklist_getsize(x->points);
        // The points are copied out first because linklist_chuck frees the list but not its items.
        // They are plain records, not objects, and need spline_curve_point_free.
        std::vector<void *> items(static_cast<size_t>(n > 0 ? n : 0));
        if (n > 0)
            linklist_makearray(x->points, items.data(), n);
        linklist_chuck(x->points);
        for (void *p : items)
            spline_curve_point_free(static_cast<t_spline_curve_point *>(p));
    }
    sysmem_freeptr(x->degrees);
    sysmem_freeptr(x);
}

int spline_curve_append(t_spline_curve *x, t_spline_curve_point *p)
{
    if (!x || !x->points || !p)
        return -1;
    // On -1 the point still belongs to the caller, who must free it, as stroke_point does.
    return linklist_append(x->points, p) < 0 ? -1 : 0;
}

t_spline_curve_point *spline_curve_point_new(int32_t count, const t_spline_curve_point *tmpl)
{
    if (count <= 0)
        count = 1;
    auto *p = alloc<t_spline_curve_point>(1, true);
    if (!p)
        return nullptr;
    p->count = count;
    p->coords = alloc<double>(count, true);
    if (!p->coords) {
        sysmem_freeptr(p);
        return nullptr;
    }
    // A template with too few coordinates is not used in part: the point stays all 0 and its tag
    // too.
    if (tmpl && tmpl->coords && tmpl->count >= count) {
        for (int32_t i = 0; i < count; i++)
            p->coords[i] = tmpl->coords[i];
        p->tag = tmpl->tag;
    }
    return p;
}

void spline_curve_point_free(t_spline_curve_point *p)
{
    if (!p)
        return;
    sysmem_freeptr(p->coords);
    sysmem_freeptr(p);
}

// Builds the whole result aside and stores it at *out only when every dimension succeeded, so the
// caller sees a complete result or null.
void spline_curve_evaluate(t_spline_curve *x, int32_t density, t_spline_curve_eval **out)
{
    if (!out)
        return;
    *out = nullptr;
    if (!x || !x->points || !x->degrees)
        return;
    if (density <= 0)
        density = 1;
    t_atom_long n = linklist_getsize(x->points);
    // Only borrows the points. On a closed curve the first pointer is in it twice, so four points
    // give five entries and four intervals; nothing may be freed through it.
    std::vector<t_spline_curve_point *> pts(static_cast<size_t>(n > 0 ? n : 0));
    if (n > 0)
        linklist_makearray(x->points, reinterpret_cast<void **>(pts.data()), n);
    // A closed curve comes back to its first point.
    if ((x->flags & SPLINE_CURVE_CLOSED) && pts.size() > 1)
        pts.push_back(pts.front());
    auto *e = alloc<t_spline_curve_eval>(1, true);
    if (!e)
        return;
    e->dimensions = x->dimensions;
    e->samples = alloc<t_spline_curve_samples>(x->dimensions, true);
    if (!e->samples) {
        spline_curve_eval_free(e);
        return;
    }
    for (int32_t d = 0; d < x->dimensions; d++) {
        const int32_t k = x->degrees[d];
        t_spline_curve_samples *s = e->samples + d;
        bool ok;
        // A held dimension has exactly one sample, while a splined one may have many or none, so a
        // reader must go by each list's own count.
        if (k < 1) {
            s->values = alloc<double>(1);
            ok = s->values != nullptr;
            if (ok) {
                s->capacity = s->count = 1;
                s->values[0] = pts.empty() ? 0 : coord_of(pts.front(), d);
            }
        } else {
            // Refuses an empty curve, for which sample would read control[n - 1] before the array,
            // and a degree too large for deboor's local array.
            ok = !pts.empty() && k <= SPLINE_CURVE_MAX_DEGREE && sample(pts, d, k, density, s);
        }
        if (!ok) {
            spline_curve_eval_free(e);
            return;
        }
    }
    *out = e;
}

void spline_curve_eval_free(t_spline_curve_eval *e)
{
    if (!e)
        return;
    // May get a half-built result: the sample list can be missing, and dimensions not reached yet
    // hold null values because the list was allocated cleared.
    if (e->samples)
        for (int32_t d = 0; d < e->dimensions; d++)
            sysmem_freeptr(e->samples[d].values);
    sysmem_freeptr(e->samples);
    sysmem_freeptr(e);
}
