// The loader's tests: a folder of patchers on the search list, a probe class
// in "box" that posts when it is made and when it gets "loadbang", and JSON
// patcher files made of object boxes.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/loading/loader_internal.h"
#include "patcher/jpatcher_internal.h"
#include "files/search_fixture.h"
#include "support/console.h"
#include "support/perstart.h"
#include "tyx/atoms.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/loader.h"
#include "tyx/obex.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

namespace loader_test {

struct probe {
    object ob;
    std::string *text; // what it was made with
};

inline std::string atoms_text(t_atom_long argc, const atom *argv)
{
    std::string out;
    for (t_atom_long i = 0; i < argc; ++i) {
        if (i)
            out += " ";
        if (argv[i].a_type == A_LONG)
            out += std::to_string(argv[i].a_w.w_long);
        else if (argv[i].a_type == A_SYM)
            out += argv[i].a_w.w_sym->s_name;
        else
            out += "?";
    }
    return out;
}

inline void *probe_new(symbol *, t_atom_long argc, atom *argv);
inline void probe_free(probe *x);
inline void probe_loadbang(probe *x);

// "loadprobe": posts "loadprobe new <args>" when made, "loadprobe loadbang
// <args>" at loadbang, and notes the patcher it is made in.
inline mclass *probe_class()
{
    static tyxtest::PerStart<mclass *> made;
    return made.get([] {
        mclass *c = class_new("loadprobe", TYX_METHOD(probe_new), TYX_METHOD(probe_free),
                              sizeof(probe), nullptr, A_GIMME, 0);
        class_addmethod(c, TYX_METHOD(probe_loadbang), "loadbang", 0);
        class_register(gensym("box"), c);
        return c;
    });
}

// The patchers the probes were made in, last made last.
inline std::vector<void *> &probe_patchers()
{
    static std::vector<void *> v;
    return v;
}

inline void *probe_new(symbol *, t_atom_long argc, atom *argv)
{
    auto *x = static_cast<probe *>(object_alloc(probe_class()));
    if (!x)
        return nullptr;
    probe_patchers().push_back(gensym("#P")->s_thing);
    x->text = new std::string(atoms_text(argc, argv));
    post("loadprobe new %s", x->text->c_str());
    return x;
}

inline void probe_free(probe *x) { delete x->text; }

inline void probe_loadbang(probe *x) { post("loadprobe loadbang %s", x->text->c_str()); }

inline void probe_init() { probe_class(); }

// How many of the patcher's boxes hold an object (a placeholder does not
// count).
inline t_atom_long objects_made(void *patcher)
{
    auto *p = static_cast<t_jpatcher *>(patcher);
    t_atom_long n = 0;
    for (t_atom_long i = 0; i < jpatcher_getcount(p); ++i)
        if (t_jbox *b = jpatcher_getnthobject(p, i); b && b->b_object && !b->b_bogus)
            ++n;
    return n;
}

// A JSON patcher of object boxes with the given texts.
inline std::string patcher_json(const std::vector<std::string> &boxes, int lines = 0)
{
    std::string s = "{ \"patcher\" : { \"fileversion\" : 1, \"boxes\" : [ ";
    for (size_t i = 0; i < boxes.size(); ++i) {
        if (i)
            s += ", ";
        s += "{ \"box\" : { \"tyxclass\" : \"newobj\", \"text\" : \"" + boxes[i] + "\" } }";
    }
    s += " ], \"lines\" : [ ";
    for (int i = 0; i < lines; ++i)
        s += std::string(i ? ", " : "") + "{ \"patchline\" : { } }";
    return s + " ] } }\n";
}

class LoaderTest : public SearchTree {
protected:
    void SetUp() override
    {
        SearchTree::SetUp();
        probe_init();
        probe_patchers().clear();
        lib = add("lib");
        // Files written after the folder joined the search list are found by
        // the walk of the list (the tree's teardown turns this off again).
        tyx::files::path_setslowsearch(true);
        console_takerows();
    }
    // A patcher file in the searched folder.
    std::string patcher(const std::string &name, const std::vector<std::string> &boxes,
                        int lines = 0)
    {
        return put("lib/" + name, patcher_json(boxes, lines));
    }
    // The absolute path name of the searched folder.
    std::string lib_pathname()
    {
        char buf[TYX_PATH_CHARS];
        path_topathname(lib, "", buf);
        return buf;
    }
    int16_t lib = 0;
};

} // namespace loader_test
