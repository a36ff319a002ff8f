// Reading a whole JSON document, as the patcher loader and the reading of
// dictionary files do. Unlike a bare parse, a text that ends before its
// top-level value is complete (an empty or cut-off file) is a failure: a
// truncated patcher must not load as nothing.
#include "files/json/jsonreader_internal.h"

#include "tyx/obex.h"
#include "tyx/post.h"

namespace {

t_max_err parse_whole(jsonreader *r, const char *name, const char *text, t_ptr_size length,
                      atom *out, jsonreader_deferral *defer)
{
    r->defer = defer;
    atom value{};
    value.a_type = A_NOTHING;
    t_max_err err = text ? jsonreader_parse_len(r, text, length, &value) : -1;
    r->defer = nullptr;
    if (err == 0 && value.a_type == A_NOTHING)
        err = -1; // the reader stopped inside the value
    if (err != 0) {
        r->result = -1; // so that the description says where it stopped
        char why[256];
        jsonreader_errorstring(r, text, why);
        error("error parsing patcher file %s", name ? name : "");
        error("%s", why);
    } else {
        *out = value;
    }
    return err;
}

} // namespace

t_max_err jsonreader_parsedocument(const char *name, const char *text, t_ptr_size length, atom *out)
{
    return jsonreader_parsedeferred(name, text, length, out, nullptr);
}

t_max_err jsonreader_parsedocument_with(jsonreader *r, const char *name, const char *text,
                                        t_ptr_size length, atom *out)
{
    if (!out || !r)
        return -1;
    return parse_whole(r, name, text, length, out, nullptr);
}

t_max_err jsonreader_parsedocument_plain(jsonreader *r, const char *name, const char *text,
                                         t_ptr_size length, atom *out)
{
    if (!out || !r)
        return -1;
    r->knownplain = 1;
    return parse_whole(r, name, text, length, out, nullptr);
}

t_max_err jsonreader_parsedeferred(const char *name, const char *text, t_ptr_size length, atom *out,
                                   jsonreader_deferral *defer)
{
    if (!out)
        return -1;
    jsonreader *r = jsonreader_new();
    if (!r)
        return -1;
    t_max_err err = parse_whole(r, name, text, length, out, defer);
    object_free(r);
    return err;
}
