// Patcher dictionaries from any JSON text: the patcher reads its attributes
// and makes its boxes (of a few box classes of different flag words, and
// placeholders for every other class) and cords (their bend points snapped
// and straightened, their paths, bounds and hit tests, one routed around the
// boxes), each box is written back,
// its ports placed and hit; the patcher is asked what is under each box's
// corner, what the boxes span, which cords join them, and the name paths
// its scripting names make; then everything is freed. Whatever the text, the
// boxes of one patcher have different ids, the scripting-name table names
// each box by its own name, a moniker names what it was made for, the span
// of all boxes holds every box, and the patcher written, read into a new
// patcher and written again gives the same dictionary.
// coverage: src/patcher/patcher_new.cpp src/patcher/patchcord.cpp src/patcher/jbox_life.cpp
// coverage: src/patcher/placeholder.cpp src/patcher/patcher_hittest.cpp
// coverage: src/patcher/patcher_namepaths.cpp src/patcher/patcher_select.cpp
// coverage: src/patcher/patcher_marks.cpp src/patcher/cords/geometry.cpp
// coverage: src/patcher/cords/route.cpp src/patcher/cords/astar.cpp
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string>

#include "app/startup_internal.h"
#include "files/json/jsonreader_internal.h"
#include "kernel/console/consolecapture.h"
#include "kernel/dictionaries/dictionary_internal.h"
#include "patcher/cords/patcher_cords.h"
#include "patcher/record/patcher_dict.h"
#include "../tests/support/dictionaries.h"
#include "patcher/jbox_internal.h"
#include "patcher/jpatcher_internal.h"
#include "patcher/cords/geometry_internal.h"
#include "patcher/cords/route_internal.h"
#include "patcher/cords/patchcord_internal.h"
#include "patcher/contents/patcher_marks.h"
#include "patcher/queries/patcher_queries.h"
#include "tyx/jpatcher.h"
#include "tyx/atomarray.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/memory.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

namespace {

struct fbox {
    t_jbox b;
};

std::map<symbol *, t_atom_long> *g_flags;

void *fbox_new(symbol *s, t_atom_long argc, atom *argv)
{
    mclass *c = class_findbyname(gensym("box"), s);
    auto *x = static_cast<fbox *>(object_alloc(c));
    if (!x)
        return nullptr;
    if (jbox_new(&x->b, (*g_flags)[s], argc, argv) != 0) {
        object_free(x);
        return nullptr;
    }
    jbox_ready(&x->b);
    return x;
}

void fbox_free(fbox *x) { jbox_free(&x->b); }

void start()
{
    static bool started = [] {
        tyx_startup_subsystems();
        g_flags = new std::map<symbol *, t_atom_long>;
        struct {
            const char *name;
            t_atom_long flags;
        } classes[] = {{"newobj", boxflag_textbuf | boxflag_fixwidth},
                       {"message", boxflag_textbuf | boxflag_color},
                       {"comment", boxflag_fontattr | boxflag_nooutline},
                       {"toggle", boxflag_ignoreclick | boxflag_fixwidth},
                       {"button", boxflag_background | boxflag_growy}};
        for (auto &k : classes) {
            if (class_findbyname(gensym("box"), gensym(k.name)))
                continue; // the real class serves
            mclass *c = class_new(k.name, TYX_METHOD(fbox_new), TYX_METHOD(fbox_free), sizeof(fbox),
                                  nullptr, A_GIMME, 0);
            c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
            jbox_initclass(c, k.flags);
            (*g_flags)[gensym(k.name)] = k.flags;
            class_register(gensym("box"), c);
        }
        return true;
    }();
    (void)started;
}

void exercise(t_jbox *b)
{
    dictionary *d = dictionary_new();
    jbox_appendtodictionary(b, d);
    object_free(d);
    for (int outlet = 0; outlet < 2; ++outlet)
        for (t_atom_long n = 0; n < 4; ++n) {
            t_rect r;
            jbox_ioplacement(b, nullptr, n, &r, nullptr, outlet);
        }
    t_atom_long result = 0, index = 0;
    jbox_hittest(b, nullptr, b->b_patching_rect.x + 3, b->b_patching_rect.y + 1, &result, &index);
}

// A moniker names what it was made for.
void check_moniker(t_jpatcher *p, void *o)
{
    dictionary *m = jpatcher_monikerforobject(p, o);
    if (!m)
        return;
    if (jpatcher_objectformoniker(p, m) != o)
        __builtin_trap();
    object_free(m);
}

bool holds(const t_rect &outer, const t_rect &r)
{
    return r.x >= outer.x && r.y >= outer.y && r.x + r.width <= outer.x + outer.width &&
           r.y + r.height <= outer.y + outer.height;
}

void query(t_jpatcher *p, dictionary *d)
{
    t_atom_long n = 0;
    atom *boxes = nullptr;
    if (jpatcher_getboxes(p, &n, &boxes) != 0)
        return;
    t_rect span;
    jpatcher_boxspan(p, nullptr, 0, nullptr, &span);
    std::string previous;
    for (t_atom_long i = 0; i < n; ++i) {
        auto *b = static_cast<t_jbox *>(atom_getobj(boxes + i));
        // The span is of the rectangles as attributes give them, in single
        // precision; boxes of no size or far out are not measured.
        const t_rect &r = b->b_patching_rect;
        const t_rect rf = {static_cast<float>(r.x), static_cast<float>(r.y),
                           static_cast<float>(r.width), static_cast<float>(r.height)};
        if (r.width > 0 && r.height > 0 && std::fabs(r.x) < 1e6 && std::fabs(r.y) < 1e6 &&
            r.width < 1e6 && r.height < 1e6 && !holds(span, rf))
            __builtin_trap(); // the span of all boxes leaves one out
        check_moniker(p, b);
        // The patcher stands in for a locked view: it answers "locked" and
        // "presentation" as a view does.
        t_atom_long result = 0, index = 0;
        t_jbox *hit = nullptr;
        jpatcher_hittest(p, &p->ob, r.x + 1, r.y + 1, &result, &hit, &index);
        symbol *name = b->b_varname;
        if (!name || !name->s_name[0])
            continue;
        for (std::string path : {std::string(name->s_name), "parent::" + std::string(name->s_name),
                                 "::" + std::string(name->s_name), previous + "::" + name->s_name,
                                 std::string(name->s_name) + ".2::" + previous}) {
            symbol *attr = nullptr;
            object *in = nullptr;
            jpatcher_resolvebox_ex(&p->ob, gensym(path.c_str()), &attr, &in);
            jpatcher_resolvepatcher(&p->ob, gensym(path.c_str()));
        }
        previous = name->s_name;
    }
    t_atom_long nlines = 0;
    atom *lines = nullptr;
    jpatcher_getsemiconnectedlines(p, n, boxes, &nlines, &lines);
    for (t_atom_long i = 0; i < nlines; ++i) {
        // A cord's moniker names the first cord between its ports: a file may
        // hold two such cords (an id met twice is renamed, and the cords
        // that named it follow), and only the first is named.
        auto *l = static_cast<t_jpatchline *>(atom_getobj(lines + i));
        if (jpatcher_getpatchline(p, l->box1, l->outletnum, l->box2, l->inletnum) == l)
            check_moniker(p, l);
    }
    if (lines)
        sysmem_freeptr(lines);
    jpatcher_sortboxes_byzorder(p, 1, n, boxes);
    if (boxes)
        sysmem_freeptr(boxes);
    symbol *required[] = {gensym("varname"), nullptr};
    symbol *extra[] = {gensym("id"), gensym("patching_rect"), nullptr};
    atom *found = nullptr;
    if (jpatcher_dictionary_query(d, nullptr, required, extra, &n, &found) == 0 && found) {
        for (t_atom_long i = 0; i < n; ++i)
            object_free(atom_getobj(found + i));
        sysmem_freeptr(found);
    }
}

// Every cord's path, bounds and hit tests on its bounds and each box; the
// first cord routed, in a patcher of few boxes (a route may take its whole
// time budget).
void shape_cords(t_jpatcher *p)
{
    bool routed = jpatcher_getcount(p) > 16;
    for (void *item : linklist_items(p->lines)) {
        auto *l = static_cast<t_jpatchline *>(item);
        t_rect r;
        jpatchline_getbounds(l, &r);
        atom a[4], rv;
        const t_rect tests[] = {r, {r.x + r.width / 2, r.y + r.height / 2, 1, 1}};
        for (const t_rect &t : tests) {
            atom_setfloat(a, t.x);
            atom_setfloat(a + 1, t.y);
            atom_setfloat(a + 2, t.width);
            atom_setfloat(a + 3, t.height);
            jpatchline_hittest(l, nullptr, 4, a, &rv);
        }
        jpatchline_straighten(l, nullptr, 0, nullptr, &rv);
        if (!routed && l->box1 && l->box2) {
            routed = true;
            jpatchline_route(l);
        }
    }
}

// The bend points are snapped and straightened as they are read, so a cord
// read again may bend a little differently: they are left out of the
// comparison.
void drop_midpoints(dictionary *top)
{
    object *inner = nullptr;
    object *lines = nullptr;
    if (dictionary_getdictionary(top, gensym("patcher"), &inner) != 0 || !inner ||
        dictionary_getatomarray(reinterpret_cast<dictionary *>(inner), gensym("lines"), &lines) !=
            0 ||
        !lines)
        return;
    t_atom_long n = 0;
    atom *av = nullptr;
    atomarray_getatoms(reinterpret_cast<atomarray *>(lines), &n, &av);
    for (t_atom_long i = 0; i < n; ++i) {
        auto *entry = static_cast<object *>(atom_getobj(av + i));
        object *line = nullptr;
        if (entry && atomisdictionary(av + i) &&
            dictionary_getdictionary(reinterpret_cast<dictionary *>(entry), gensym("patchline"),
                                     &line) == 0 &&
            line)
            dictionary_deleteentry(reinterpret_cast<dictionary *>(line), gensym("midpoints"));
    }
}

t_jpatcher *patcher_of(dictionary *d)
{
    atom a;
    atom_setobj(&a, d);
    return static_cast<t_jpatcher *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 1, &a));
}

// Written, freed (names unique among patchers are free again), read into a
// new patcher (from a copy: reading adds the box classes' defaults to what it
// reads) and written again: the same.
void round_trip(t_jpatcher *p)
{
    dictionary *first = dictionary_new();
    jpatcher_appendtodictionary(p, first);
    // The patcher's arguments are not written: a copy is read with them, as
    // an abstraction is loaded with its arguments again.
    t_atom_long nargs = 0;
    atom *args = nullptr;
    if (object_attr_get(p, gensym("arguments")))
        object_attr_getvalueof(p, gensym("arguments"), &nargs, &args);
    object_free(p);
    console_takerows();
    dictionary *copy = dictionary_clone(first);
    object *inner = nullptr;
    dictionary_getdictionary(copy, gensym("patcher"), &inner);
    if (inner && nargs > 0)
        dictionary_appendatoms(reinterpret_cast<dictionary *>(inner), gensym("arguments"), nargs,
                               args);
    if (args)
        sysmem_freeptr(args);
    t_jpatcher *again = inner ? patcher_of(reinterpret_cast<dictionary *>(inner)) : nullptr;
    if (again) {
        dictionary *second = dictionary_new();
        jpatcher_appendtodictionary(again, second);
        drop_midpoints(first);
        drop_midpoints(second);
        std::string difference = tyxtest::dictionary_difference(first, second);
        if (!difference.empty()) {
            std::fprintf(stderr, "written again differs: %s\n", difference.c_str());
            __builtin_trap();
        }
        object_free(second);
        object_free(again);
    }
    object_free(copy);
    object_free(first);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    start();
    if (size > 1 << 20)
        return 0;
    jsonreader *r = jsonreader_new();
    atom top{};
    std::string text(reinterpret_cast<const char *>(data), size);
    if (jsonreader_parse_len(r, text.c_str(), static_cast<t_ptr_size>(text.size()), &top) != 0 ||
        top.a_type != A_OBJ || !atomisdictionary(&top)) {
        if (top.a_type == A_OBJ && top.a_w.w_obj)
            object_free(top.a_w.w_obj);
        object_free(r);
        console_takerows();
        return 0;
    }
    object_free(r);
    auto *d = reinterpret_cast<dictionary *>(top.a_w.w_obj);
    object *inner = nullptr;
    dictionary *pd = d;
    if (dictionary_getdictionary(d, gensym("patcher"), &inner) == 0 && inner)
        pd = reinterpret_cast<dictionary *>(inner);
    atom a;
    atom_setobj(&a, pd);
    auto *p =
        static_cast<t_jpatcher *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 1, &a));
    if (p) {
        std::set<symbol *> ids;
        for (t_atom_long i = 0; i < jpatcher_getcount(p); ++i) {
            t_jbox *b = jpatcher_getnthobject(p, i);
            if (!ids.insert(b->b_id).second)
                __builtin_trap(); // two boxes with one id
            if (b->b_varname->s_name[0] && jpatcher_getnamedbox(p, b->b_varname) != b)
                __builtin_trap(); // the name table lost a box
            exercise(b);
        }
        query(p, d);
        shape_cords(p);
        round_trip(p);
    }
    object_free(d);
    console_takerows();
    return 0;
}
