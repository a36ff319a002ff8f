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

/* Writes the n bytes of text into out (room for n + 1 bytes, ended with a 0
 * byte) with each percent escape replaced by its byte, but for the escapes of
 * the bytes in keep (null for none) and of the zero byte, which would end the
 * text: those stay as they are. Answers the length written; *zero (when not
 * null) says whether the text held an escape of the zero byte. */
size_t webtext_unescape(const char *text, size_t n, char *out, const char *keep, int *zero);

/* A new text (free with free()) in which every percent escape is replaced by
 * its byte, but those of "/" ("%2F", "%2f"), which stay, so that an escaped
 * "/" does not split a page message (nor does the zero byte's, which stays
 * too). A text whose replaced bytes would not
 * be UTF-8 comes back as it was. Null when out of memory. */
char *webtext_unescape_but_slash(const char *text);

/* Whether the bytes are UTF-8. */
int webtext_is_utf8(const char *text, size_t length);

/* The number of a 4-byte little-endian field, and the field of a number. */
int webtext_get32(const unsigned char *p);
void webtext_put32(unsigned char *p, int value);

#ifdef __cplusplus
}

#include <string>

// webtext_unescape of a string.
inline std::string webtext_unescaped(const std::string &text, const char *keep = nullptr,
                                     int *zero = nullptr)
{
    std::string out(text.size() + 1, '\0');
    out.resize(webtext_unescape(text.data(), text.size(), &out[0], keep, zero));
    return out;
}
#endif

#endif
