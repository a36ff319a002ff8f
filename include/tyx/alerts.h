/* Alerts: a plain alert with an OK button, the three-way question, and the
 * save-changes question of a window. Alerts show on the main thread only;
 * ouchstring may also be called from the timer thread, which hands the text
 * to the main thread. Texts are cut at 255 characters.
 */
#ifndef TYX_ALERTS_H
#define TYX_ALERTS_H

#include "tyx/post.h"
#include "tyx/types.h"

TYX_BEGIN_DECLS

/* The answers of the questions. */
enum { ADVISE_FIRST = 1, ADVISE_SECOND = 2, ADVISE_CANCEL = 3 };

/* Formats the text and shows it with one button, "OK". */
void ouchstring(const char *fmt, ...) TYX_PRINTF(1, 2);
/* Asks the formatted text: 1 "Yes", 2 "No", 3 "Cancel". After wind_nocancel
 * the question has no "Cancel". */
int16_t advise(const char *fmt, ...) TYX_PRINTF(1, 2);
/* The next advise has no cancel choice. */
void wind_nocancel(void);
/* The save-changes question of a window: 1 "Save", 2 "Don't Save", 3 "Cancel";
 * on the window itself when it has a platform window, else as advise does. */
int16_t wind_advise(void *window, const char *fmt, ...) TYX_PRINTF(2, 3);

TYX_END_DECLS

#endif
