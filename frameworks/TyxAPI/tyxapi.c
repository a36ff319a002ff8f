/* The framework's own code: the ABI version the application announces, the
 * slot setter behind every fset_ function, and the report of a call made
 * before the application set the function. */
#include "tyxapi_slots.h"

#include <stdio.h>

static int s_abi_version;
static unsigned char s_reported[TYXAPI_COUNT];

/* The application announces the interface's ABI version before any setter. A
 * version other than 1 is noted once; the setters still work. */
TYXAPI_EXPORT void abi_set(int version)
{
    s_abi_version = version;
    if (version != 1)
        fprintf(stderr, "TyxAPI: application interface version %d, expected 1\n", version);
}

void tyxapi_set(int i, void *f)
{
    if (i < 0 || i >= TYXAPI_COUNT)
        return;
    __atomic_store_n(&tyxapi_slots[i], f ? f : tyxapi_unset_stubs[i], __ATOMIC_RELEASE);
}

/* A plug-in called a function the application has not handed over (it runs
 * outside the application, or the application lacks the function): say so
 * once per function; the call answers 0. */
void tyxapi_report_unset(int i)
{
    if (i < 0 || i >= TYXAPI_COUNT)
        return;
    if (__atomic_exchange_n(&s_reported[i], 1, __ATOMIC_RELAXED))
        return;
    fprintf(stderr, "TyxAPI: %s called before the application set it\n", tyxapi_names[i]);
}
