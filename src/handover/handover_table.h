/* The generated hand-over table (handover_table.c, made from
 * frameworks/TyxAPI/interface.list): the groups in order, each with the name
 * and the application's address of every interface function, null where the
 * application has no such function. Plain C: the generated file is C. */
#ifndef TYX_HANDOVER_TABLE_H
#define TYX_HANDOVER_TABLE_H

#include "handover_count.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct handover_entry {
    const char *name; /* the interface name; the setter is "fset_" + name */
    void (*fn)(void); /* the application's function, or null */
} handover_entry;

typedef struct handover_group {
    int number;                    /* 1 to 27 */
    const char *name;              /* the label of machoglue_link<number>_<name> */
    const handover_entry *entries; /* in hand-over order */
    int count;
} handover_group;

extern const handover_group handover_groups[HANDOVER_GROUP_COUNT];
/* machoglue_link1_basic ... machoglue_link27_itm, in order. */
extern void (*const handover_groupfuns[HANDOVER_GROUP_COUNT])(void);

/* One hand-over step per entry of the group, into the loaded framework. */
void handover_rungroup(const handover_group *g);

#ifdef __cplusplus
}
#endif

#endif
