/* The framework's forwarding slots: one per interface function, in the order of
 * interface.list. A slot holds the application's function once its setter has
 * run, else the stand-in that answers 0. The forwarding stubs read the slots. */
#ifndef TYXAPI_SLOTS_H
#define TYXAPI_SLOTS_H

#include "tyxapi_count.h"

#define TYXAPI_EXPORT __attribute__((visibility("default")))
#define TYXAPI_HIDDEN __attribute__((visibility("hidden")))

extern void *tyxapi_slots[TYXAPI_COUNT] TYXAPI_HIDDEN;
extern void *const tyxapi_unset_stubs[TYXAPI_COUNT] TYXAPI_HIDDEN;
extern const char *const tyxapi_names[TYXAPI_COUNT] TYXAPI_HIDDEN;

/* Stores f in slot i; null puts the stand-in back. */
void tyxapi_set(int i, void *f) TYXAPI_HIDDEN;
/* Called by the stand-in of slot i. */
void tyxapi_report_unset(int i) TYXAPI_HIDDEN;

#endif
