// What the web-view program sends, as any bytes: read by the application's
// reader in pieces (the first byte sets their size), and every record it
// takes handed to a web-page box as the bridge hands it: titles, visited
// addresses, errors, resource counts and page links, whose text is split
// into a page message and, for "tyx:", checked against the page it came
// from. No input may crash, hang or leak, and the reader must never keep
// more than one record's worth of bytes.
// coverage: src/docs/webrecords.cpp src/docs/webtext.c src/docs/jweb_pagemessage.cpp
// coverage: src/docs/webpolicy.cpp src/docs/jweb.cpp src/docs/jweb_history.cpp
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "docs/jweb_internal.h"
#include "docs/webcomponent.h"
#include "docs/webrecords_internal.h"
#include "fuzz_world.h"
#include "patcher/jpatcher_internal.h"
#include "tyx/atoms.h"
#include "tyx/dictionary.h"
#include "tyx/obex.h"

namespace {

t_jweb *web_box(t_jpatcher *p)
{
    dictionary *d = dictionary_sprintf("@tyxclass jweb @res_report 1");
    atom a, made;
    atom_setobj(&a, d);
    atom_setobj(&made, nullptr);
    jpatcher_newobject(p, gensym("newobject"), 1, &a, &made);
    object_free(d);
    return static_cast<t_jweb *>(atom_getobj(&made));
}

void hand(t_jweb *x, const tyx::docs::web_record &r)
{
    tyx::docs::box_callbacks c = tyx::docs::jweb_callbacks();
    switch (r.kind) {
    case TYXWEB_REC_TITLE:
        c.title(x, r.texts[0].c_str());
        break;
    case TYXWEB_REC_HISTORY:
        c.history(x, r.texts[0].c_str());
        break;
    case TYXWEB_REC_ERROR:
        c.error(x, r.texts[0].c_str());
        break;
    case TYXWEB_REC_RESOURCE:
        c.resource(x, r.numbers[0], r.numbers[1], r.numbers[2]);
        break;
    case TYXWEB_REC_LINK:
        c.url(x, r.numbers[0] ? 1 : 0, r.texts[0].c_str(), r.texts[1].c_str());
        break;
    default:
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_start_world();
    if (size == 0)
        return 0;
    size_t piece = 1 + data[0] % 64;
    dictionary *pd = dictionary_new();
    atom a;
    atom_setobj(&a, pd);
    auto *p =
        static_cast<t_jpatcher *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 1, &a));
    object_free(pd);
    t_jweb *x = p ? web_box(p) : nullptr;
    tyx::docs::web_record_reader reader;
    const char *bytes = reinterpret_cast<const char *>(data + 1);
    size_t n = size - 1;
    for (size_t i = 0; i < n; i += piece) {
        reader.feed(bytes + i, std::min(piece, n - i));
        std::vector<std::string> problems;
        for (const tyx::docs::web_record &r : reader.take(problems))
            if (x)
                hand(x, r);
        if (reader.pending() > TYXWEB_RECORD_MAX + 4)
            std::abort();
    }
    if (p)
        object_free(p);
    console_takerows();
    return 0;
}
