// The seven filter kernels and their sample tables: n + 1 values, n the
// support times 16384, from 0 to the support.
#include "graphics/bitwrap/bitwrap_internal.h"

#include <atomic>
#include <cmath>
#include <mutex>
#include <vector>

#include "graphics/putback.h"
#include "platform/putback.h"
#include "tyx/bitwrap.h"

namespace {

struct kernel_entry {
    t_bitwrap_filter fn;
    double support;
};

// In the order the tables are built.
const kernel_entry k_kernels[7] = {
    {bitwrap_lanczos3_filter, 3}, {bitwrap_mitchell_filter, 2}, {bitwrap_bspline_filter, 2},
    {bitwrap_bell_filter, 1.5},   {bitwrap_triangle_filter, 1}, {bitwrap_box_filter, 0.5},
    {bitwrap_filter_filter, 1},
};

// Each table is sampled at its first use after bitwrap_init: most runs never
// resample an image, and the seven tables cost some 180,000 kernel calls.
struct tables_record {
    // Gate for the whole record: while it is false, bitwrap_table answers null for the built-in
    // kernels too.
    std::atomic<bool> up{false};
    // Set with release order only after the table is complete, so a reader that sees true with
    // acquire order may read the vector without the lock.
    std::atomic<bool> built[7]{};
    std::vector<double> tables[7];
} g_tables;
std::mutex g_build; // kept outside the record: a lock is never put back

void build_table(int k)
{
    // The box kernel has support 0.5, so n is 8192 and its table holds 8193 entries; lanczos3 gets
    // 49153.
    const long n = long(k_kernels[k].support * 16384);
    std::vector<double> &t = g_tables.tables[k];
    t.resize(size_t(n) + 1);
    for (long j = 0; j <= n; j++)
        t[size_t(j)] = k_kernels[k].fn(double(j) * k_kernels[k].support / double(n));
}

double sinc(double t)
{
    // sin(t) / t would be 0 / 0 here; 1 is its limit.
    if (t == 0)
        return 1;
    t *= M_PI;
    return std::sin(t) / t;
}

} // namespace

extern "C" {

double bitwrap_filter_filter(double x)
{
    double a = std::fabs(x);
    return a < 1 ? (2 * a - 3) * a * a + 1 : 0;
}

// Open at one end, so of two pixels exactly 0.5 away on either side just one counts: 0.5 gives 1
// and -0.5 gives 0.
double bitwrap_box_filter(double x) { return x > -0.5 && x <= 0.5 ? 1 : 0; }

double bitwrap_triangle_filter(double x)
{
    double a = std::fabs(x);
    return a < 1 ? 1 - a : 0;
}

double bitwrap_bell_filter(double x)
{
    double a = std::fabs(x);
    // The two pieces meet at 0.5, where both give 0.5.
    if (a < 0.5)
        return 0.75 - a * a;
    if (a < 1.5) {
        a -= 1.5;
        return 0.5 * a * a;
    }
    return 0;
}

double bitwrap_bspline_filter(double x)
{
    double a = std::fabs(x);
    if (a < 1)
        return 0.5 * a * a * a - a * a + 2.0 / 3.0;
    if (a < 2) {
        a = 2 - a;
        return a * a * a / 6;
    }
    return 0;
}

double bitwrap_mitchell_filter(double x)
{
    double a = std::fabs(x), a2 = a * a;
    // The pieces join at 1, where both give 1/18, and the outer one reaches 0 at 2. Between them
    // the weight dips below zero, about -0.035 at 1.5.
    if (a < 1)
        return (7 * a * a2 - 12 * a2 + 16.0 / 3.0) / 6;
    if (a < 2)
        return (-7.0 / 3.0 * a * a2 + 12 * a2 - 20 * a + 32.0 / 3.0) / 6;
    return 0;
}

double bitwrap_lanczos3_filter(double x)
{
    double a = std::fabs(x);
    return a < 3 ? sinc(a) * sinc(a / 3) : 0;
}

t_bitwrap_filter bitwrap_filter_default(void) { return bitwrap_mitchell_filter; }

} // extern "C"

void bitwrap_init(void) { g_tables.up.store(true, std::memory_order_release); }

void bitwrap_quit(void)
{
    // Waits for a table that is being built, so the record is not put back under build_table.
    std::lock_guard<std::mutex> hold(g_build);
    tyx::putback(g_tables);
}

const double *bitwrap_table(double (*kernel)(double), long *count)
{
    for (int k = 0; k < 7; k++) {
        if (k_kernels[k].fn != kernel)
            continue;
        if (!g_tables.up.load(std::memory_order_acquire))
            break;
        if (!g_tables.built[k].load(std::memory_order_acquire)) {
            std::lock_guard<std::mutex> hold(g_build);
            // Another thread may have built the table while this one waited for the lock. Relaxed
            // order is enough here because the mutex already orders the two.
            if (!g_tables.built[k].load(std::memory_order_relaxed)) {
                build_table(k);
                g_tables.built[k].store(true, std::memory_order_release);
            }
        }
        const std::vector<double> &t = g_tables.tables[k];
        if (count)
            *count = long(t.size());
        return t.empty() ? nullptr : t.data();
    }
    if (count)
        *count = 0;
    return nullptr;
}

// The -1 lets bitwrap_interp tell a caller's own kernel, whose support argument it uses, from a
// built-in one, whose support comes from here.
double bitwrap_support(double (*kernel)(double))
{
    for (const kernel_entry &e : k_kernels)
        if (e.fn == kernel)
            return e.support;
    return -1;
}

void bitwrap_putback() { bitwrap_quit(); }
