// The reader's description of a failed parse: what it was doing, where, and
// the text just before the place it stopped.
#include "files/json/jsonreader_internal.h"

#include <cstdio>
#include <string>

#include "files/json/jsonreader_tables.h"

using namespace tyx::json;

namespace {

// The function takes no buffer size, so the caller must supply at least this many bytes.
constexpr size_t kBufferSize = 256;
constexpr size_t kStateTextMax = 255;
constexpr t_ptr_size kExcerptBefore = 64;

const char *mode_name(int32_t mode)
{
    // Indexed by the mode number, so the order is fixed: JSON_MODE_KEY (3) gives "key",
    // JSON_MODE_ARRAY (9) gives "array". The -1 of a parse that ended with no open entry falls
    // outside and reads "unknown".
    static const char *const names[] = {"unknown",   "done",  "dictionary", "key",    "string",
                                        "dictvalue", "value", "number",     "string", "array"};
    return (mode >= 0 && mode <= 9) ? names[mode] : "unknown";
}

std::string key_name(const jsonreader *r)
{
    // Both pointers are tested because building a std::string from a null pointer is undefined,
    // and no key may have been completed yet.
    return (r->pendingkey && r->pendingkey->s_name) ? r->pendingkey->s_name : "<unknown>";
}

std::string state_text(const jsonreader *r)
{
    // Tested before the state, because the state number says nothing about the nesting limit.
    if (r->toodeep)
        return "nesting deeper than " + std::to_string(kJsonMaxDepth) + " levels";
    // The state says what was being read and endmode in which container, so one state can give
    // several messages. Negative values are table codes, and they have cases of their own below.
    int32_t s = r->state;
    int32_t m = r->endmode;
    switch (s) {
    case S_START:
        return "parsing object, possible missing initial '{' character";
    case S_OBJECT:
        return "parsing object";
    case S_ARRAY:
        return "parsing array";
    case S_STRING:
    case S_ESCAPE:
        return m == JSON_MODE_KEY ? "parsing key, possible missing quote"
                                  : "parsing string, possible missing quote";
    case S_U1:
    case S_U2:
    case S_U3:
    case S_U4:
        return "parsing unicode escape";
    case S_DONE:
        if (m == JSON_MODE_DICTVALUE)
            return "',' or '}' character expected after value for key '" + key_name(r) + "'";
        if (m == JSON_MODE_ARRAY)
            return "',' or ']' character expected in array";
        return "',' or ']' or '}' character expected";
    case S_COLON:
        return (m == JSON_MODE_KEY || m == JSON_MODE_DICTVALUE) ? "':' character expected after key"
                                                                : "':' character expected";
    case S_VALUE:
        if (m == JSON_MODE_DICTVALUE)
            return "value expected for key '" + key_name(r) + "'";
        if (m == JSON_MODE_ARRAY)
            return "value expected in array, possible extra comma or missing ']'";
        return "value expected, possible extra comma";
    case S_KEY:
        return "key expected, possible extra comma or missing '}'";
    case ERR:
        if (m == JSON_MODE_DICTVALUE)
            return "syntax error in value for key '" + key_name(r) + "'";
        return std::string("syntax error in ") + mode_name(m);
    case A8_COLON:
        return "':' character unexpected";
    case A7_COMMA:
        return "',' character unexpected";
    case A6_STRING_END:
        return "'\"' character unexpected";
    case A5_ARRAY_END:
        return "']' character unexpected";
    case A4_ARRAY_BEGIN:
        return "'[' character unexpected";
    case A3_OBJECT_END:
        return "'}' character unexpected";
    case A2_OBJECT_BEGIN:
        return "'{' character unexpected";
    case A1_EMPTY_OBJECT_END:
        return "'}' character unexpected (empty)";
    default:
        break;
    }
    // These range tests rely on the enum listing each literal's states side by side; a state
    // inserted between them would be reported under the wrong name.
    if (s >= S_T && s <= S_FALS)
        return "parsing boolean";
    if (s >= S_N && s <= S_NUL)
        return "parsing null";
    if (is_number_state(s))
        return "parsing number";
    return "state=" + std::to_string(s);
}

// Up to 64 bytes before the stop and the byte there, each run of blanks and
// line breaks as one space.
std::string excerpt(const jsonreader *r, const char *text)
{
    std::string out;
    if (!text || r->length <= 0)
        return out;
    // A parse that ran to the end has position equal to length, one past the last byte, so it is
    // pulled back: length 200 and position 200 give last 199 and first 135.
    t_ptr_size last = r->position < r->length ? r->position : r->length - 1;
    // Compared before subtracting, so a stop near the start begins the excerpt at 0 and not at a
    // negative index.
    t_ptr_size first = last > kExcerptBefore ? last - kExcerptBefore : 0;
    bool blank = false;
    // The bound includes last, so the byte at the stop is shown too; a NUL ends the excerpt early.
    for (t_ptr_size i = first; i <= last && text[i]; ++i) {
        char c = text[i];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            if (!blank)
                out += ' ';
            blank = true;
        } else {
            out += c;
            blank = false;
        }
    }
    return out;
}

} // namespace

t_max_err jsonreader_errorstring(jsonreader *x, const char *text, char *buffer)
{
    if (!buffer)
        return 0;
    // A null reader counts as no error, and after a result of 0 the state is not looked at.
    if (!x || x->result == 0) {
        std::snprintf(buffer, kBufferSize, "error: none");
        return 0;
    }
    std::string what = state_text(x);
    // Key names have no length limit here, so the description is cut to what fits before the
    // terminating NUL.
    if (what.size() > kStateTextMax)
        what.resize(kStateTextMax);
    // snprintf cuts at the buffer's end and still writes the NUL; the excerpt comes last, so it is
    // the first part lost when the description is long.
    std::snprintf(buffer, kBufferSize, "%s: line=%ld, char=%ld, text='...%s'", what.c_str(),
                  static_cast<long>(x->line), static_cast<long>(x->column),
                  excerpt(x, text).c_str());
    return 0;
}
