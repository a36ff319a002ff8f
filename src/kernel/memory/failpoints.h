// Failure injection for tests: the Nth allocation, or the Nth read or write
// of a file, fails as the system would when it refuses one, so that error
// paths run in tests. The checks exist only in builds that define
// TYX_FAILPOINTS (the sanitizer test build); elsewhere each check is the
// constant false and compiles to nothing.
#pragma once

namespace tyx::failpoints {

enum class site : int {
    alloc,      // sysmem_newptr, getbytes, getbytes16, handles
    file_read,  // one read of a file handle's file
    file_write, // one write of a file handle's file
};
constexpr int kSites = 3;

#if defined(TYX_FAILPOINTS) && TYX_FAILPOINTS
constexpr bool kCompiledIn = true;
// True when this call at the site is to fail. Sites count on the thread that
// armed them only, so other threads of the process are never disturbed.
bool fail(site s);
#else
constexpr bool kCompiledIn = false;
inline bool fail(site) { return false; }
#endif

// Arms the site on the calling thread: the nth call from now (1: the next)
// fails, and so do the times - 1 calls after it (times < 0: every call from
// the nth on). Without the checks compiled in, arming does nothing.
void arm(site s, long nth, long times = 1);
void disarm(site s);
// Calls seen at the site since it was armed, and how many of them failed.
long seen(site s);
long failed(site s);

} // namespace tyx::failpoints
