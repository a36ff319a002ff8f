/* The console sink: every posted line becomes a row queued for the console
 * window. Rows may be posted from any thread; the main loop drains them.
 *
 * Until the console window exists the sink keeps the rows pending (at most
 * 10000; further rows are dropped and the next drain says so). With mirroring
 * on, each line is also written to standard output, followed by one line
 * break, when it is posted.
 */
#ifndef TYX_CONSOLE_H
#define TYX_CONSOLE_H

#include "tyx/types.h"

TYX_BEGIN_DECLS

/* Row flags. Every posting function passes 7. */
enum {
    CONSOLE_ROW_BEGIN = 1,    /* begin a new row */
    CONSOLE_ROW_TEXT = 2,     /* the row has text */
    CONSOLE_ROW_END = 4,      /* end the row */
    CONSOLE_ROW_NEWOBJECT = 8 /* begin a new row when the object differs */
};

/* Pending rows kept at most; the drain reports rows dropped beyond it. */
#define CONSOLE_MAXROWS 10000

/* Queues a row: the object (or null), the object's console name taken now,
 * a copy of the text, the kind (0 post, 1 error, 2 warning, 3 internal error)
 * and the flags. The text is never used as a format. */
void object_poststring(void *x, int16_t kind, int16_t flags, const char *text);

/* Obsolete: sets both to 0. */
void post_getpos(int16_t *x, int16_t *y);

TYX_END_DECLS

#endif
