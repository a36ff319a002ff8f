/* Plain text work that the web-view program ("tyxweb") and the application
 * share: the page-message schemes, escapes, UTF-8 and the numbers of the
 * records between them. Plain C, without the toolkit. */
#ifndef TYX_DOCS_WEBTEXT_H
#define TYX_DOCS_WEBTEXT_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The text after "tyx:" or "tyxmessage:" when the address has one of the two
 * schemes (compared with case), else null; *flag is 1 for "tyxmessage:". */
const char *webtext_page_scheme(const char *address, int *flag);

/* A new text (free with free()) in which every percent escape is replaced by
 * its byte, but those of "/" ("%2F", "%2f"), which stay, so that an escaped
 * "/" does not split a page message. A text whose replaced bytes would not
 * be UTF-8 comes back as it was. Null when out of memory. */
char *webtext_unescape_but_slash(const char *text);

/* Whether the bytes are UTF-8. */
int webtext_is_utf8(const char *text, size_t length);

/* The number of a 4-byte little-endian field, and the field of a number. */
int webtext_get32(const unsigned char *p);
void webtext_put32(unsigned char *p, int value);

#ifdef __cplusplus
}
#endif

#endif
