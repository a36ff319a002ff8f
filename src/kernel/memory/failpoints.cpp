// The counters of the failure-injection sites, one set per thread.
#include "kernel/memory/failpoints.h"

namespace tyx::failpoints {

namespace {

struct Counter {
    bool armed = false;
    long nth = 0;
    long times = 0;
    long seen = 0;
    long failed = 0;
};

thread_local Counter t_sites[kSites];

Counter &at(site s) { return t_sites[static_cast<int>(s)]; }

} // namespace

#if defined(TYX_FAILPOINTS) && TYX_FAILPOINTS
bool fail(site s)
{
    Counter &c = at(s);
    if (!c.armed)
        return false;
    ++c.seen;
    // After arm(s, 3, 2), calls 1 and 2 pass, 3 and 4 fail, and 5 passes because failed has
    // reached times. A negative times never runs out.
    if (c.seen < c.nth || (c.times >= 0 && c.failed >= c.times))
        return false;
    ++c.failed;
    return true;
}
#endif

void arm(site s, long nth, long times)
{
    // Rearming restarts both counts; an nth below 1 means the next call.
    at(s) = Counter{kCompiledIn, nth < 1 ? 1 : nth, times, 0, 0};
}

// The counts stay readable until the next arm.
void disarm(site s) { at(s).armed = false; }

long seen(site s) { return at(s).seen; }

long failed(site s) { return at(s).failed; }

} // namespace tyx::failpoints
