// The inspector box over boxes of two test classes, made in a patcher of its
// own from a box dictionary whose "inspectees" are object atoms (as the
// inspector windows make it), and shown in a stand-in patcher view. The
// first class, "insptest", is a box that is its own object, with
// attributes in categories ("Behavior" ordered 2, -1, 1, -3 and two by
// label; "Special" for editing), one without a category, one invisible,
// one "unique", a disabled one, a colour and a menu of sixteen values; the
// second, "insptest2", shares only some of them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "../patcher/patcher_fixture.h"
#include "cells_fixture.h"
#include "dataview/inspector/inspector_internal.h"
#include "patcher/editing/controller_internal.h"
#include "support/editing.h"
#include "patcher/jpatcher_internal.h"
#include "tyx/jbox.h"
#include "tyx/jpatcher.h"

namespace dvtest {

// Builds two box classes over one struct, puts boxes of them in one patcher, and runs an inspector
// on them from a second patcher. A class is described as a table of attributes with property
// texts, which a small parser turns into attribute properties. The constructor serves both classes
// and reads the wanted one from the box dictionary. The fixture's usual path is box, then
// inspector, then table, after which the row and cell helpers read back what the inspector holds
// and answers. Teardown runs against that order, since views depend on the inspector and the
// inspector on the inspected boxes.
struct insptest {
    // The box comes first, so a pointer to the struct is also a pointer to the box and its object
    // header.
    t_jbox b;
    // These are reached by offset as "long" attributes, so a field's type and its attribute's type
    // must change together.
    t_atom_long alpha, gamma, delta, eps, zeta, plain, secret, solo, frost, off, named;
    double beta, level;
    symbol *choice;
    double tint[4];
};

// Declared early because insp_class needs its address, while its own body needs the class getters
// that call insp_class.
inline void *insptest_new(symbol *s, t_atom_long argc, atom *argv);

inline void insptest_free(insptest *x) { jbox_free(&x->b); }

struct insp_attr {
    const char *name;
    const char *type;
    size_t offset;
    const char *props; // "meta type value; ..."
};

// Cuts the text at semicolons and each piece at its first two spaces. "category symbol Behavior;
// order long 2" gives category/symbol/Behavior, then order/long/2. A piece needs both spaces,
// single ones, and a value cannot contain a semicolon. The attribute must already be on the class,
// as it is looked up by name.
inline void add_props(mclass *c, const char *name, const std::string &props)
{
    size_t at = 0;
    while (at < props.size()) {
        size_t end = props.find(';', at);
        std::string one = props.substr(at, end == std::string::npos ? end : end - at);
        // Without a further semicolon the position jumps to the end, which stops the loop after
        // this last piece.
        at = end == std::string::npos ? props.size() : end + 1;
        size_t a = one.find_first_not_of(' ');
        if (a == std::string::npos)
            continue;
        one = one.substr(a);
        // The value is everything after the second space, so "enumvals atom a b c" keeps its whole
        // list "a b c" as one value text.
        size_t s1 = one.find(' '), s2 = one.find(' ', s1 + 1);
        class_attr_addattr_parse(c, name, one.substr(0, s1).c_str(),
                                 gensym(one.substr(s1 + 1, s2 - s1 - 1).c_str()), 0,
                                 one.substr(s2 + 1).c_str());
    }
}

// With all set the class gets the whole table and the colour; otherwise just alpha, solo, plain
// and level. Both kinds use the same struct, so the offsets hold for either.
inline mclass *insp_class(const char *cname, bool all)
{
    mclass *c = class_new(cname, TYX_METHOD(insptest_new), TYX_METHOD(insptest_free),
                          sizeof(insptest), nullptr, A_GIMME, 0);
    c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
    jbox_initclass(c, 0);
    const insp_attr attrs[] = {
        {"alpha", "long", offsetof(insptest, alpha), "category symbol Behavior; order long 2"},
        {"beta", "float64", offsetof(insptest, beta), "category symbol Behavior; order long -1"},
        {"gamma", "long", offsetof(insptest, gamma), "category symbol Behavior; order long 1"},
        {"delta", "long", offsetof(insptest, delta), "category symbol Behavior; order long -3"},
        {"eps", "long", offsetof(insptest, eps), "category symbol Behavior; label symbol Aardvark"},
        {"zeta", "long", offsetof(insptest, zeta), "category symbol Behavior; label symbol Badger"},
        {"plain", "long", offsetof(insptest, plain), ""},
        {"secret", "long", offsetof(insptest, secret), "invisible long 1"},
        {"solo", "long", offsetof(insptest, solo), "category symbol Special; unique long 1"},
        {"level", "float64", offsetof(insptest, level), "category symbol Special; save long 1"},
        {"frost", "long", offsetof(insptest, frost), "category symbol Special"},
        {"off", "long", offsetof(insptest, off), "category symbol Special; disabled long 1"},
        {"named", "long", offsetof(insptest, named), "category symbol Special; defaultname long 0"},
        {"choice", "symbol", offsetof(insptest, choice),
         "category symbol Special; style symbol enum; enumvals atom a b c d e f g h i j k l m n o "
         "p"},
    };
    for (const auto &a : attrs) {
        bool shared = !std::strcmp(a.name, "alpha") || !std::strcmp(a.name, "level") ||
                      !std::strcmp(a.name, "solo") || !std::strcmp(a.name, "plain");
        if (!all && !shared)
            continue;
        class_addattr(c, attr_offset_new(a.name, gensym(a.type), 0, nullptr, nullptr,
                                         static_cast<t_atom_long>(a.offset)));
        add_props(c, a.name, a.props);
    }
    if (all) {
        // The count of 4 must match the length of the tint array in the struct.
        class_addattr(c, attr_offset_array_new("tint", gensym("float64"), 4, 0, nullptr, nullptr, 0,
                                               offsetof(insptest, tint)));
        add_props(c, "tint", "category symbol Color; style symbol rgba");
    }
    // Registered among the boxes, after its attributes are in place, so that a box text can name
    // the class in "@tyxclass".
    class_register(gensym("box"), c);
    return c;
}

inline mclass *insptest_class()
{
    static tyxtest::PerStart<mclass *> made;
    return made.get([] { return insp_class("insptest", true); });
}

inline mclass *insptest2_class()
{
    static tyxtest::PerStart<mclass *> made;
    return made.get([] { return insp_class("insptest2", false); });
}

// The symbol argument is ignored: the dictionary's "tyxclass" picks the class, and any name but
// "insptest2", or no dictionary, gives insptest.
inline void *insptest_new(symbol *, t_atom_long argc, atom *argv)
{
    auto *d = static_cast<dictionary *>(object_dictionaryarg(argc, argv));
    symbol *cls = nullptr;
    if (d)
        dictionary_getsym(d, gensym("tyxclass"), &cls);
    mclass *c = cls == gensym("insptest2") ? insptest2_class() : insptest_class();
    auto *x = static_cast<insptest *>(object_alloc(c));
    if (!x)
        return nullptr;
    if (jbox_new(&x->b, 0, argc, argv) != 0) {
        jbox_free(&x->b);
        object_free(x);
        return nullptr;
    }
    x->b.b_object = &x->b.b_ob;
    // Defaults are set before the dictionary is applied below; the other way round they would
    // overwrite the values a test gave in its box text.
    x->alpha = x->gamma = x->delta = x->eps = x->zeta = x->plain = 0;
    x->secret = x->solo = x->frost = x->off = x->named = 0;
    x->beta = 0;
    x->level = 0.5;
    x->choice = gensym("a");
    x->tint[0] = x->tint[1] = x->tint[2] = x->tint[3] = 1;
    if (d)
        attr_dictionary_process(x, d);
    jbox_ready(&x->b);
    return x;
}

// Patcher p holds the inspected boxes and q the inspector, so the inspector's patcher can be freed
// while the boxes it looks at still exist.
class InspectorTest : public TableTest {
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        // The classes are made before a test can ask for a box, because box texts refer to them by
        // name.
        insptest_class();
        insptest2_class();
        p = patchertest::empty_patcher();
        q = patchertest::empty_patcher();
        tyxtest::rows();
    }
    void TearDown() override
    {
        for (object *pv : inspviews)
            object_free(pv);
        inspviews.clear();
        // The inspector's patcher first, then the inspected one.
        if (q)
            object_free(q);
        if (p)
            object_free(p);
        q = p = nullptr;
        TableTest::TearDown();
    }
    // Extra text follows the fixed attributes: box("insptest", "@alpha 3") ends in "10 10 50 20
    // @alpha 3", and the constructor then sets alpha to 3.
    t_jbox *box(const char *cls, const char *more = "")
    {
        std::string text = std::string("@tyxclass ") + cls + " @patching_rect 10 10 50 20 " + more;
        return patchertest::box_from(p, text.c_str());
    }
    // An inspector in its own patcher over the objects, with the extra
    // attributes given as text.
    t_jinspector *inspector(std::vector<object *> objects, const char *more = "")
    {
        dictionary *d = dictionary_sprintf("@tyxclass inspector %s", more);
        std::vector<atom> av(objects.size());
        for (size_t i = 0; i < objects.size(); ++i)
            atom_setobj(&av[i], objects[i]);
        dictionary_appendatoms(d, gensym("inspectees"), static_cast<t_atom_long>(av.size()),
                               av.data());
        atom a, made;
        atom_setobj(&a, d);
        // Preset to a null object, so the result is defined even if the patcher makes nothing.
        atom_setobj(&made, nullptr);
        jpatcher_newobject(q, gensym("newobject"), 1, &a, &made);
        // The dictionary would free the objects its atoms hold.
        object *held = nullptr;
        // The array is fetched before its entry is chucked, because chucking removes the entry
        // without freeing its value. The array is then freed here, and the dictionary goes without
        // it.
        dictionary_getatomarray(d, gensym("inspectees"), &held);
        dictionary_chuckentry(d, gensym("inspectees"));
        if (held)
            object_free(held);
        object_free(d);
        return tyx::inspector::inspector_of(atom_getobj(&made));
    }
    // The inspector's table in a new stand-in patcher view.
    DataViewComponent *table(t_jinspector *x, int w = 500, int h = 400)
    {
        // The view is kept in inspviews and freed in TearDown, so the returned table must not be
        // used after that. The result is null when the inspector puts no data view component in
        // the view.
        auto *pv = static_cast<owning_pv *>(object_alloc(owning_pv_class()));
        pv->zoom = 1;
        inspviews.push_back(&pv->ob);
        object_method(x, gensym("newpatcherview"), &pv->ob);
        auto *c = dynamic_cast<DataViewComponent *>(pv->contained);
        if (c)
            c->setBounds(0, 0, w, h);
        // Runs the deferred work now, after the table has its size, so the caller need not wait
        // for the scheduler.
        sched_dequeue();
        return c;
    }
    // Gives null both when the inspector has no such table and when the name is not in it; a
    // lookup result of 0 means found.
    static t_attreditor *row(t_jinspector *x, const char *name, bool inner = false)
    {
        void *v = nullptr;
        hashtab *t = jinspector_table(x, inner ? 1 : 0);
        return t && hashtab_lookup(t, gensym(name), &v) == 0 ? static_cast<t_attreditor *>(v)
                                                             : nullptr;
    }
    // The names of the rows the data view holds, in its order.
    static std::vector<std::string> shown_names(t_jinspector *x)
    {
        std::vector<std::string> out;
        // The array ends with a null pointer and belongs to the caller. Just the array is freed
        // below; the rows stay the inspector's.
        void **rows = jdataview_getallrows(x->dv);
        for (void **r = rows; r && *r; ++r)
            out.push_back(static_cast<t_attreditor *>(*r)->name->s_name);
        if (rows)
            sysmem_freeptr(rows);
        return out;
    }
    static std::string cell_text(t_jinspector *x, const char *column, t_attreditor *r)
    {
        // The preset text tells a cell that was not answered ("unset") from one answered with an
        // empty text.
        char buf[256] = "unset";
        // The buffer size travels as a pointer-wide integer, since the message's arguments are
        // passed as untyped pointers.
        object_method(x, gensym("getcelltext"), gensym(column), r, buf,
                      reinterpret_cast<void *>(intptr_t(sizeof buf)));
        return buf;
    }
    static t_atom_long cell_length(t_jinspector *x, const char *column, t_attreditor *r)
    {
        // Stays -1 if the message writes nothing, which keeps that case apart from a length of 0.
        t_atom_long n = -1;
        object_method(x, gensym("getcelltextlength"), gensym(column), r, &n);
        return n;
    }
    // The controller is that of the inspected patcher, not the inspector's own.
    t_jpatchercontroller *controller() { return tyxtest::controller_of(p); }
    // Null until SetUp fills them, which lets TearDown skip a patcher that was not made.
    t_jpatcher *p = nullptr, *q = nullptr;
    std::vector<object *> inspviews;
};

} // namespace dvtest
