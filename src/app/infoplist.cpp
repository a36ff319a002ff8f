// Info.plist reading with expat. The parser keeps only the direct children of
// the top-level <dict>: each <key> with the <string> after it. Entity
// declarations are refused, so that a file cannot make the parser expand text
// without end.
#include "app/infoplist.h"
#include "platform/regularfile.h"

#include <expat.h>

#include <cerrno>

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr size_t kMaxFile = 1 << 20;

struct reader {
    XML_Parser parser = nullptr;
    infoplist_strings *out = nullptr;
    int depth = 0;          // elements open
    bool root_ok = false;   // <plist> is the root
    bool dict_seen = false; // the top-level <dict>
    bool in_dict = false;
    bool collecting = false; // inside a <key> or <string> of the top-level dict
    bool pending = false;    // a key waits for its value
    std::string key, text;
    std::string error;
};

void fail(reader &r, const std::string &why)
{
    if (r.error.empty())
        r.error = why;
    XML_StopParser(r.parser, XML_FALSE);
}

void XMLCALL start(void *data, const XML_Char *name, const XML_Char **)
{
    auto &r = *static_cast<reader *>(data);
    ++r.depth;
    if (r.depth == 1) {
        if (std::strcmp(name, "plist") != 0)
            fail(r, "not a property list");
        else
            r.root_ok = true;
        return;
    }
    if (r.depth == 2) {
        if (!r.dict_seen && std::strcmp(name, "dict") == 0) {
            r.dict_seen = r.in_dict = true;
        }
        return;
    }
    if (r.depth == 3 && r.in_dict) {
        r.text.clear();
        if (std::strcmp(name, "key") == 0) {
            r.collecting = true;
        } else if (r.pending && std::strcmp(name, "string") == 0) {
            r.collecting = true;
        } else {
            r.pending = false; // a value of another kind: its key is dropped
        }
    }
}

void XMLCALL end(void *data, const XML_Char *name)
{
    auto &r = *static_cast<reader *>(data);
    if (r.depth == 3 && r.in_dict && r.collecting) {
        r.collecting = false;
        if (std::strcmp(name, "key") == 0) {
            r.key = r.text;
            r.pending = true;
        } else {
            (*r.out)[r.key] = r.text;
            r.pending = false;
        }
    }
    if (r.depth == 2 && r.in_dict)
        r.in_dict = false;
    --r.depth;
}

void XMLCALL chars(void *data, const XML_Char *s, int len)
{
    auto &r = *static_cast<reader *>(data);
    if (r.collecting && len > 0)
        r.text.append(s, size_t(len));
}

void XMLCALL entity(void *data, const XML_Char *, int, const XML_Char *, int, const XML_Char *,
                    const XML_Char *, const XML_Char *, const XML_Char *)
{
    fail(*static_cast<reader *>(data), "entity declarations are not allowed");
}

} // namespace

bool infoplist_parse(const char *text, size_t length, infoplist_strings &out, std::string &error)
{
    out.clear();
    error.clear();
    reader r;
    r.out = &out;
    r.parser = XML_ParserCreate("UTF-8");
    if (!r.parser) {
        error = "out of memory";
        return false;
    }
    XML_SetUserData(r.parser, &r);
    XML_SetElementHandler(r.parser, start, end);
    XML_SetCharacterDataHandler(r.parser, chars);
    XML_SetEntityDeclHandler(r.parser, entity);
    bool ok = true;
    if (length > size_t(INT32_MAX)) {
        r.error = "too large";
        ok = false;
    } else if (XML_Parse(r.parser, text ? text : "", int(length), XML_TRUE) != XML_STATUS_OK) {
        if (r.error.empty()) {
            char where[64];
            std::snprintf(where, sizeof where, " at line %lu",
                          static_cast<unsigned long>(XML_GetCurrentLineNumber(r.parser)));
            r.error = std::string(XML_ErrorString(XML_GetErrorCode(r.parser))) + where;
        }
        ok = false;
    }
    XML_ParserFree(r.parser);
    if (ok && !r.root_ok)
        r.error = "not a property list", ok = false;
    if (ok && !r.dict_seen)
        r.error = "no dictionary", ok = false;
    if (!ok) {
        out.clear();
        error = r.error;
    }
    return ok;
}

bool infoplist_readfile(const std::string &posix, infoplist_strings &out, std::string &error)
{
    out.clear();
    error.clear();
    std::string text;
    // A regular file only, opened so that a FIFO in its place cannot wait.
    if (!tyx::platform::read_regular(posix, text, kMaxFile)) {
        if (errno == EFBIG)
            error = "larger than 1 MiB";
        else if (errno == EINVAL || errno == EISDIR)
            error = "not a regular file";
        else if (errno == EIO)
            error = "read failed";
        return false;
    }
    return infoplist_parse(text.data(), text.size(), out, error);
}
