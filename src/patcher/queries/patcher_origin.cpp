// Where a patcher's contents come from: the files it depends on posted to
// the console ("listfiles"), the box context menu's entry that opens the
// file an abstraction was made from ("contextmenu", "openoriginal"), and
// the file-update request passed on to an object in the patcher's folder
// ("pupdate").
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/atoms/strutil_internal.h"
#include "kernel/objects/classes_internal.h"
#include "kernel/objects/obex_internal.h"
#include "patcher/jpatcher_internal.h"
#include "patcher/queries/patcher_queries.h"
#include "patcher/record/patcher_parts.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/jbox.h"
#include "tyx/linklist.h"
#include "tyx/loader.h"
#include "tyx/obex.h"
#include "tyx/path.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

namespace {

symbol *sym(const char *s) { return gensym(s); }

bool has_file(const t_jpatcher *p)
{
    return (p->filename && p->filename->s_name[0]) ||
           (p->fullfilename && p->fullfilename->s_name[0]);
}

// What the listing collects: patchers with a file, once per name, and
// objects of classes loaded from a file, once per class.
struct file_entries {
    std::vector<t_jpatcher *> patchers;
    std::vector<object *> objects;

    void add_patcher(t_jpatcher *p)
    {
        if (!has_file(p))
            return;
        for (t_jpatcher *q : patchers)
            if (q->name == p->name)
                return;
        patchers.push_back(p);
    }
    void add_object(object *o)
    {
        mclass *c = object_class(o);
        if (!c || class_getpath(c) == 0) // built in
            return;
        for (object *q : objects)
            if (object_classname(q) == object_classname(o))
                return;
        objects.push_back(o);
    }
};

void collect(t_jpatcher *x, file_entries &out, int depth)
{
    if (!x || depth > 256) // a cycle of embedding never ends the walk
        return;
    for (void *item : linklist_items(x->boxes)) {
        object *o = jbox_get_object(static_cast<t_jbox *>(item));
        if (!o)
            continue;
        if (jpatcher_is_patcher(o)) {
            auto *p = reinterpret_cast<t_jpatcher *>(o);
            out.add_patcher(p);
            collect(p, out, depth + 1);
            continue;
        }
        out.add_object(o);
        if (!zgetfn(o, sym("subpatcher")))
            continue;
        for (t_atom_long i = 0; i < 4096; ++i) {
            auto *sub = static_cast<object *>(
                object_method(o, sym("subpatcher"), reinterpret_cast<void *>(i), nullptr));
            if (!sub || !jpatcher_is_patcher(sub))
                break;
            out.add_patcher(reinterpret_cast<t_jpatcher *>(sub));
            collect(reinterpret_cast<t_jpatcher *>(sub), out, depth + 1);
        }
    }
}

const char *name_of(t_jpatcher *p) { return p->name ? p->name->s_name : ""; }

void patcher_listfiles(t_jpatcher *x)
{
    object_post(&x->ob, "Externals and subpatcher files for %s:", name_of(x));
    file_entries found;
    collect(x, found, 0);
    std::stable_sort(
        found.patchers.begin(), found.patchers.end(),
        [](t_jpatcher *a, t_jpatcher *b) { return std::strcmp(name_of(a), name_of(b)) < 0; });
    std::stable_sort(found.objects.begin(), found.objects.end(), [](object *a, object *b) {
        return std::strcmp(object_classname(a)->s_name, object_classname(b)->s_name) < 0;
    });
    for (t_jpatcher *p : found.patchers) {
        symbol *path = jpatcher_getfilepath(p);
        if (!path->s_name[0] && p->fullfilename)
            path = p->fullfilename;
        if (path->s_name[0])
            object_post(&p->ob, "%s", path->s_name);
    }
    for (object *o : found.objects) {
        std::string file = object_classname(o)->s_name + std::string(".tyo");
        char full[TYX_PATH_CHARS] = "";
        if (path_topathname(class_getpath(object_class(o)), file.c_str(), full) != 0)
            std::snprintf(full, sizeof full, "%s", file.c_str());
        object_post(o, "%s", full);
    }
    object_post(&x->ob, "--------------");
}

} // namespace

t_max_err jpatcher_openoriginal(t_jpatcher *x)
{
    if (!x || !has_file(x))
        return -1;
    symbol *name = x->filename && x->filename->s_name[0] ? x->filename : x->fullfilename;
    auto *loaded = static_cast<object *>(fileload(name->s_name, x->path));
    if (loaded && zgetfn(loaded, sym("vis")))
        object_method(loaded, sym("vis"));
    return 0;
}

namespace {

// Asked with choice 0 it offers its entry (choice 1 and the label) when it
// is an abstraction that may not be edited here; asked with a chosen entry
// it opens the original.
void patcher_contextmenu(t_jpatcher *x, t_atom_long *choice, symbol **label)
{
    if (!choice)
        return;
    if (*choice != 0) {
        jpatcher_openoriginal(x);
        return;
    }
    if (!x->box || !x->noedit || !label)
        return;
    char name[512];
    std::snprintf(name, sizeof name, "%s", name_of(x));
    debracket(name);
    char text[600];
    std::snprintf(text, sizeof text, "Open Original \"%s\"", name);
    *label = sym(text);
    *choice = 1;
}

void patcher_openoriginal(t_jpatcher *x) { jpatcher_openoriginal(x); }

// The object hears "pupdate" with itself and the patcher while the
// patcher's folder is the default one.
void patcher_pupdate(t_jpatcher *x, object *o)
{
    // A box passes on what it was given, which need not be an object.
    if (!o || !object_isobject(o) || !zgetfn(o, sym("pupdate")))
        return;
    int16_t before = path_getdefault();
    path_setdefault(x->path, 0);
    object_method(o, sym("pupdate"), o, x);
    path_setdefault(before, 0);
}

} // namespace

void jpatcher_addoriginmessages(mclass *c)
{
    class_addmethod(c, TYX_METHOD(patcher_listfiles), "listfiles", 0);
    class_addmethod(c, TYX_METHOD(patcher_contextmenu), "contextmenu", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(patcher_openoriginal), "openoriginal", 0);
    class_addmethod(c, TYX_METHOD(patcher_pupdate), "pupdate", A_CANT, 0);
}
