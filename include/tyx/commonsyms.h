/* The common symbols table: 1454 symbols in a fixed order behind a version
 * word, made once and handed out by pointer. Plug-ins read entries by their
 * position, so the order and the version are an interface that never changes.
 */
#ifndef TYX_COMMONSYMS_H
#define TYX_COMMONSYMS_H

#include "tyx/types.h"

TYX_BEGIN_DECLS

#define TYX_COMMON_SYMBOLS_VERSION 500
#define TYX_COMMON_SYMBOLS_COUNT 1454

/* Version word, then the entries; entry k (counting from 1) is entries[k - 1].
 * With 8-byte pointers the entries start at byte 8 and lie 8 bytes apart, not
 * at byte offset 4k: position, not offset, is what stays fixed. */
typedef struct common_symbols_table {
    int32_t version;
    symbol *entries[TYX_COMMON_SYMBOLS_COUNT];
} common_symbols_table;

/* Entry k of the table, counting from 1. */
#define TYX_COMMON_SYMBOL(k) (common_symbols_gettable()->entries[(k)-1])

/* The table, made first when it does not exist yet. */
common_symbols_table *common_symbols_gettable(void);

TYX_END_DECLS

#endif
