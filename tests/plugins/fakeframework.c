/* A stand-in for the TyxAPI framework that records what the hand-over calls:
 * abi_set, then the setters it has, with the address each one receives. It
 * has setters for a few interface names only, so the hand-over must skip the
 * rest. */
#include <stdio.h>
#include <string.h>

#define EXPORT __attribute__((visibility("default")))

enum { MAXCALLS = 64 };
static char s_names[MAXCALLS][64];
static void *s_addrs[MAXCALLS];
static int s_count;

static void record(const char *name, void *addr)
{
    if (s_count >= MAXCALLS)
        return;
    snprintf(s_names[s_count], sizeof s_names[0], "%s", name);
    s_addrs[s_count] = addr;
    s_count++;
}

EXPORT void abi_set(int version)
{
    char text[32];
    snprintf(text, sizeof text, "abi_set %d", version);
    record(text, 0);
}

#define SETTER(name)                                                                               \
    EXPORT void fset_##name(void *f) { record(#name, f); }
SETTER(outlet_int)
SETTER(gensym)
SETTER(post)
SETTER(error)
SETTER(clock_new)
SETTER(clock_gettime)
SETTER(serialno)
SETTER(linklist_new)
SETTER(appbuilder_register)
SETTER(hosk_idle)
SETTER(jbox_new)
SETTER(object_inspect)

EXPORT int fake_count(void) { return s_count; }
EXPORT const char *fake_name(int i) { return i >= 0 && i < s_count ? s_names[i] : ""; }
EXPORT void *fake_addr(int i) { return i >= 0 && i < s_count ? s_addrs[i] : 0; }
