// History files, as any XML: read into a web-page box that has a history
// (jweb_history_read's reader of a document), the entries then sent out,
// written to a file and read back into a second box. No input may crash,
// hang or leak.
// coverage: src/docs/jweb_history.cpp src/files/xml/xmldocument.cpp
// coverage: src/files/xml/xmlwrite.cpp
#include <cstdint>
#include <cstdlib>

#include "docs/jweb_history_internal.h"
#include "docs/webcomponent.h"
#include "fuzz_world.h"
#include "patcher/jpatcher_internal.h"
#include "tyx/atoms.h"
#include "tyx/dictionary.h"
#include "tyx/dispatch.h"
#include "tyx/obex.h"
#include "tyx/xmltree.h"

namespace {

t_jweb *web_box(t_jpatcher *p)
{
    dictionary *d = dictionary_sprintf("@tyxclass jweb");
    atom a, made;
    atom_setobj(&a, d);
    atom_setobj(&made, nullptr);
    jpatcher_newobject(p, gensym("newobject"), 1, &a, &made);
    object_free(d);
    return static_cast<t_jweb *>(atom_getobj(&made));
}

// A box with a history of one page, which reading needs.
t_jweb *with_history(t_jpatcher *p)
{
    t_jweb *x = web_box(p);
    if (x)
        tyx::docs::jweb_callbacks().history(x, "http://fuzz.example/");
    return x;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_start_world();
    // The history folder is the harness's own.
    static bool home = [] {
        setenv("XDG_DATA_HOME", fuzz_scratch().c_str(), 1);
        return true;
    }();
    (void)home;
    dictionary *pd = dictionary_new();
    atom a;
    atom_setobj(&a, pd);
    auto *p =
        static_cast<t_jpatcher *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 1, &a));
    object_free(pd);
    if (!p)
        return 0;
    t_jweb *x = with_history(p);
    t_xmltree_document *doc = xmltree_document_new();
    if (x && doc) {
        tyx::docs::jweb_history_readbuffer(x, doc, reinterpret_cast<const char *>(data), size,
                                           "fuzz.xml");
        object_method(x, gensym("gethistory"));
        atom name;
        atom_setsym(&name, gensym("fuzz_history.xml"));
        object_method_typed(x, gensym("writehistory"), 1, &name, nullptr);
        if (t_jweb *y = with_history(p)) {
            jweb_history_read(y, nullptr, 1, &name);
            object_method(y, gensym("gethistory"));
        }
    }
    if (doc)
        object_free(doc);
    object_free(p);
    console_takerows();
    return 0;
}
