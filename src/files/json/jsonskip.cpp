// Skipping a balanced object or array in raw JSON text without parsing it, as
// the clipboard code does to count boxes.
#include "files/json/jsonreader_internal.h"

#include <cstring>

const char *json_skipsection(const char *text, char open, char close)
{
    if (!text || *text != open)
        return nullptr;
    const char stops[] = {open, close, '"', '\0'};
    int depth = 1;
    const char *p = text + 1;
    while (true) {
        p += std::strcspn(p, stops);
        if (!*p)
            return nullptr;
        if (*p == '"') {
            // Quoted text: a backslash does not protect a quote.
            const char *q = std::strchr(p + 1, '"');
            if (!q)
                return nullptr;
            p = q + 1;
            continue;
        }
        depth += (*p == open) ? 1 : -1;
        ++p;
        if (depth == 0)
            return p;
    }
}

const char *json_skipobject(const char *text) { return json_skipsection(text, '{', '}'); }

const char *json_skiparray(const char *text) { return json_skipsection(text, '[', ']'); }
