/* Console posting: posts, errors, warnings and internal errors ("bugs"), with
 * or without the object that reports them.
 *
 * Every function formats into a buffer of 2048 bytes on the caller's stack
 * (2047 characters at most; longer text is cut) and hands the text, with its
 * kind and the row flags 7, to the console sink object_poststring (console.h).
 * The formatted text is the message: it is never used as a format again, so a
 * percent sign in a name or a file name shows as itself.
 *
 * All functions may be called from any thread. The formats are printf formats;
 * a t_atom_long is an int32_t, so pass it with "%d" or cast it to long for "%ld".
 */
#ifndef TYX_POST_H
#define TYX_POST_H

#include "tyx/types.h"

#if defined(__GNUC__)
#define TYX_PRINTF(fmt, first) __attribute__((format(printf, fmt, first)))
#else
#define TYX_PRINTF(fmt, first)
#endif

TYX_BEGIN_DECLS

/* Console kinds. The kind decides the row colour in the console. */
enum { POST_KIND_POST = 0, POST_KIND_ERROR = 1, POST_KIND_WARNING = 2, POST_KIND_BUG = 3 };

/* The buffer size of every posting function: 2047 characters and the null. */
#define TYX_POST_BUFSIZE 2048

/* Posting tagged with an object (null leaves the console's object column empty). */
void object_post(void *x, const char *fmt, ...) TYX_PRINTF(2, 3);
/* Also offers the text to the error subscribers and counts the error. */
void object_error(void *x, const char *fmt, ...) TYX_PRINTF(2, 3);
void object_warn(void *x, const char *fmt, ...) TYX_PRINTF(2, 3);
void object_bug(void *x, const char *fmt, ...) TYX_PRINTF(2, 3);
/* An error shown at the object's box in its patcher; an ordinary object_error
 * when the object is in no patcher. */
void object_error_obtrusive(void *x, const char *fmt, ...) TYX_PRINTF(2, 3);

/* Posting without an object. */
void post(const char *fmt, ...) TYX_PRINTF(1, 2);
void error(const char *fmt, ...) TYX_PRINTF(1, 2);

/* Writes the formatted text (2047 characters at most, no line break added) to
 * standard output only. */
void cpost(const char *fmt, ...) TYX_PRINTF(1, 2);

/* Posts the text unchanged. */
void poststring(const char *s);
/* Posts the atom's text as appendatom renders it; nothing when that is empty. */
void postatom(const atom *a);
/* Posts a line holding only a line break. */
void xsetpost(void);
/* Kept for old callers: posts an internal error saying it needs updating. */
void post_displayrecent(void *ignored);

/* The count of errors posted with object_error (and so error). */
t_atom_long errorcount_get(void);
void errorcount_set(t_atom_long n);

/* Formats (255 characters at most) and writes the text and a line break to
 * the standard error stream, the debugger output of this platform. A text
 * from elsewhere goes in as debug_printf("%s", text), never as the format. */
void debug_printf(const char *fmt, ...) TYX_PRINTF(1, 2);

/* Error subscribers: objects that receive every posted error as the message
 * "error" with the error's atoms. Newest first; an object may subscribe twice. */
void error_subscribe(void *x);
/* Removes the first subscription of the object; nothing when it has none. */
void error_unsubscribe(void *x);

TYX_END_DECLS

#endif
