// Object prototypes: saved boxes of one class, each a file in the class's
// folder inside "object-prototypes". The folder is gathered once at start-up
// into one record per class (its folder and its prototypes in folder order)
// and then taken out of the search path, so that a prototype file is never
// found as a patcher by name. A ".tyxproto" file is a dictionary; any other
// patcher file is read as a binbuf. For one name a ".tyxproto" file wins over
// a patcher file, whatever their order in the folder.
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "files/fileops/fileformat_internal.h"
#include "files/fileops/fileops_internal.h"
#include "files/json/jsonreader_internal.h"
#include "files/loading/prototypes_internal.h"
#include "files/loading/putback.h"
#include "files/paths/searchpath_internal.h"
#include "files/text/binbuf_internal.h"
#include "kernel/dictionaries/atomarray_internal.h"
#include "platform/putback.h"
#include "tyx/atoms.h"
#include "tyx/classes.h"
#include "tyx/fileformat.h"
#include "tyx/linklist.h"
#include "tyx/loader.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/path.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

namespace {

struct t_protorec {
    object ob;
    symbol *filename;
    symbol *name;     // the file name without its suffix
    t_atom_long path; // the folder
};

struct class_record {
    symbol *classname;
    linklist *list; // of t_protorec, owned
    int16_t path;
};

// The folder, the classes and their sink, and the records gathered, made at
// start-up; the loader's shut-down puts them back.
struct prototype_state {
    bool started = false;
    bool findlater = false; // the folder is looked for when the search list is built
    int16_t folder = 0;
    mclass *recclass = nullptr;
    mclass *sinkclass = nullptr;
    object *sink = nullptr;
    t_fourcc types[6] = {};
    int16_t ntypes = 0;
    // The classes in the order they were gathered, so that a search over all
    // of them is repeatable.
    std::vector<class_record> table;
};
// Never destroyed: destroyed at exit, its table would drop the lists it owns
// while they are still listed, and calls made during the exit would use it
// after its end. The shut-down puts it back in place.
prototype_state &s_protos = *new prototype_state;

void *protorec_new(symbol *filename, symbol *name, t_atom_long path)
{
    auto *r =
        static_cast<t_protorec *>(s_protos.recclass ? object_alloc(s_protos.recclass) : nullptr);
    if (!r)
        return nullptr;
    r->filename = filename;
    r->name = name;
    r->path = path;
    return r;
}

void sink_anything(object *, symbol *, t_atom_long, atom *) {}

bool is_dictfile(symbol *filename) { return std::strstr(filename->s_name, ".tyxproto") != nullptr; }

void gather();
void leave_search_path();

// The prototype folder, found on the search list once that is built (start-up
// does not walk the search folders): gathered, then taken off the list.
void find_folder()
{
    if (!s_protos.findlater)
        return;
    s_protos.findlater = false;
    if (path_sysnameinpath("object-prototypes", &s_protos.folder) != 0)
        s_protos.folder = 0;
    if (!s_protos.folder)
        return;
    gather();
    leave_search_path();
}

// Before the folder or its prototypes are read.
void settle()
{
    if (s_protos.findlater)
        tyx::files::pathlist_head(tyx::files::LIST_SEARCH); // builds it, and finds the folder
}

class_record *find(symbol *classname)
{
    settle();
    if (!classname)
        return nullptr;
    for (class_record &c : s_protos.table)
        if (c.classname == classname)
            return &c;
    return nullptr;
}

t_protorec *find_proto(const class_record *c, symbol *name)
{
    if (!c || !c->list || !name)
        return nullptr;
    t_atom_long n = linklist_getsize(c->list);
    for (t_atom_long i = 0; i < n; i++) {
        auto *r = static_cast<t_protorec *>(linklist_getindex(c->list, i));
        if (r && r->name == name)
            return r;
    }
    return nullptr;
}

class_record *make_record(symbol *classname, int16_t path)
{
    linklist *list = linklist_new();
    if (!list)
        return nullptr;
    s_protos.table.push_back({classname, list, path});
    return &s_protos.table.back();
}

// Adds one file: a patcher file never replaces a prototype of its name; a
// ".tyxproto" file takes the place of a patcher file of its name.
void add(class_record *c, symbol *filename, int16_t path)
{
    char base[TYX_FILENAME_CHARS] = {};
    std::strncpy(base, filename->s_name, sizeof base - 1);
    fileformat_stripsuffix(base, s_protos.types, s_protos.ntypes);
    symbol *name = gensym(base);
    if (t_protorec *old = find_proto(c, name)) {
        if (is_dictfile(filename) && !is_dictfile(old->filename))
            old->filename = filename;
        return;
    }
    if (void *r = protorec_new(filename, name, path))
        linklist_append(c->list, r);
}

void scan(symbol *classname, int16_t path)
{
    class_record *c = find(classname);
    if (!c)
        c = make_record(classname, path);
    else
        linklist_clear(c->list);
    if (!c)
        return;
    void *state = path_openfolder(path);
    if (!state)
        return;
    char name[TYX_FILENAME_CHARS];
    t_fourcc type = 0;
    while (path_foldernextfile(state, &type, name, 0)) {
        bool listed = false;
        for (int16_t i = 0; i < s_protos.ntypes; i++)
            listed = listed || s_protos.types[i] == type;
        if (listed)
            add(c, gensym(name), path);
    }
    path_closefolder(state);
}

void gather()
{
    void *state = path_openfolder(s_protos.folder);
    if (!state)
        return;
    char name[TYX_FILENAME_CHARS];
    t_fourcc type = 0;
    std::vector<std::pair<symbol *, int16_t>> folders;
    while (path_foldernextfile(state, &type, name, 0)) {
        int16_t sub = 0;
        if (type == TYX_TYPE_FOLDER && path_getpath(s_protos.folder, name, &sub) == 0)
            folders.emplace_back(gensym(name), sub);
    }
    path_closefolder(state);
    for (const auto &f : folders)
        scan(f.first, f.second);
}

// The prototype folder and every search-list folder below it.
bool below_folder(const t_pathlink *n, void *set)
{
    return static_cast<std::set<int16_t> *>(set)->count(n->path) != 0;
}

void leave_search_path()
{
    std::set<int16_t> below{s_protos.folder};
    for (bool grew = true; grew;) {
        grew = false;
        for (t_pathlink *n = tyx::files::pathlist_first(tyx::files::LIST_SEARCH); n; n = n->next)
            if (!below.count(n->path) && below.count(n->parent)) {
                below.insert(n->path);
                grew = true;
            }
    }
    tyx::files::pathlist_removeif(tyx::files::pathlist_head(tyx::files::LIST_SEARCH), below_folder,
                                  &below);
}

// The dictionary of a JSON file: 0, or -1 after the reader's message.
t_max_err read_dictionary(const char *name, int16_t path, dictionary **d)
{
    t_handle h = nullptr;
    t_atom_long size = 0;
    if (readtohandle(name, path, &h, &size))
        return -1;
    atom value{};
    t_max_err err = jsonreader_parsedocument(name, *h, size, &value);
    sysmem_freehandle(h);
    if (err)
        return err;
    if (value.a_type == A_OBJ && value.a_w.w_obj &&
        object_classname(value.a_w.w_obj) == gensym("dictionary")) {
        *d = reinterpret_cast<dictionary *>(value.a_w.w_obj);
        return 0;
    }
    tyx::values::free_owned(&value); // an array goes with what it holds
    error("%s: not a dictionary", name);
    return -1;
}

} // namespace

extern "C" {

void prototype_init5(void)
{
    if (s_protos.started)
        return;
    s_protos.started = true;
    s_protos.recclass = class_new("protorec", reinterpret_cast<method>(protorec_new), nullptr,
                                  static_cast<t_atom_long>(sizeof(t_protorec)), nullptr, A_CANT, 0);
    if (s_protos.recclass)
        class_register(gensym("nobox"), s_protos.recclass);
    s_protos.sinkclass = class_new("protoxxx", nullptr, nullptr,
                                   static_cast<t_atom_long>(sizeof(object)), nullptr, 0);
    if (s_protos.sinkclass) {
        class_addmethod(s_protos.sinkclass, reinterpret_cast<method>(sink_anything), "anything",
                        A_GIMME, 0);
        s_protos.sink = static_cast<object *>(object_alloc(s_protos.sinkclass));
        gensym("#XXX")->s_thing = s_protos.sink;
    }
    typelist_make(s_protos.types, 1, &s_protos.ntypes);
    // Prototype dictionaries are JSON files of their own suffix.
    t_fourcc known = 0;
    if (fileformat_type("x.tyxproto", &known) != 0 || known != TYX_TYPE_JSON)
        fileformat_add(gensym(".tyxproto"), gensym("JSON"), 0, nullptr, nullptr);
    s_protos.findlater = true;
    tyx::files::pathlist_whenbuilt(find_folder);
}

t_atom_long prototype_count(symbol *classname)
{
    class_record *c = find(classname);
    return c && c->list ? linklist_getsize(c->list) : 0;
}

t_atom_long prototype_contains(symbol *classname, symbol *name)
{
    return find_proto(find(classname), name) ? 1 : 0;
}

t_max_err prototype_getlist(symbol *classname, int16_t *path, t_atom_long *count, atom **av)
{
    class_record *c = find(classname);
    t_atom_long n = c && c->list ? linklist_getsize(c->list) : 0;
    if (!n)
        return -1;
    char allocated = 0;
    if (atom_alloc_array(n, count, av, &allocated) != 0)
        return -1;
    for (t_atom_long i = 0; i < n && i < *count; i++) {
        auto *r = static_cast<t_protorec *>(linklist_getindex(c->list, i));
        atom_setsym(*av + i, r->name);
    }
    if (*count > n)
        *count = n;
    if (path)
        *path = c->path;
    return 0;
}

int16_t prototype_getpath(symbol *classname, int16_t create)
{
    if (!classname)
        return 0;
    if (class_record *c = find(classname))
        return c->path;
    if (!create)
        return 0;
    settle();
    int16_t made = 0;
    if (path_getpath(s_protos.folder, classname->s_name, &made) != 0 &&
        path_createfolder(s_protos.folder, classname->s_name, &made) != 0)
        return 0;
    if (!make_record(classname, made))
        return 0;
    return made;
}

void prototype_updatelist(symbol *classname)
{
    int16_t path = prototype_getpath(classname, 1);
    if (path)
        scan(classname, path);
}

t_max_err prototype_getdictionary(symbol *classname, symbol *name, dictionary **d)
{
    if (d)
        *d = nullptr;
    const class_record *c = nullptr;
    t_protorec *r = nullptr;
    if (classname) {
        c = find(classname);
        if (!c)
            return -1;
        r = find_proto(c, name);
    } else {
        for (const class_record &k : s_protos.table)
            if ((r = find_proto(&k, name))) {
                c = &k;
                break;
            }
    }
    if (!r || !d || !is_dictfile(r->filename))
        return -1;
    return read_dictionary(r->filename->s_name, c->path, d);
}

t_max_err prototype_getbinbuf(symbol *classname, symbol *name, t_binbuf **b)
{
    const class_record *c = find(classname);
    t_protorec *r = find_proto(c, name);
    if (!r || !b)
        return -1;
    *b = binbuf_new();
    if (!*b)
        return -1;
    // A text patcher is read as text: the binary reader would refuse it.
    t_fourcc type = 0;
    path_gettyxfiletype(r->filename->s_name, c->path, &type);
    return binbuf_read(*b, r->filename->s_name, c->path, type == TYX_TYPE_BINPATCHER ? 1 : 0);
}

// The patcher menus of prototypes do nothing in this edition.
void prototype_init(void) {}
void prototype_setmenu(void *, void *) {}
t_atom_long prototype_menulookup(void *, void *) { return 0; }
void patcher_protomenu(void *, void *) {}
void prototype_menuitem(void *, void *) {}
void prototype_apply(void *, void *) {}

} // extern "C"

namespace tyx::files {

int16_t prototype_folder()
{
    settle();
    return s_protos.folder;
}

void prototype_gatherfolder(int16_t folder)
{
    for (class_record &c : s_protos.table)
        if (c.list)
            object_free(c.list);
    s_protos.table.clear();
    s_protos.findlater = false; // this folder, not the search list's
    s_protos.folder = folder;
    if (s_protos.folder)
        gather();
}

} // namespace tyx::files

void prototypes_putback()
{
    for (class_record &c : s_protos.table)
        if (c.list)
            object_free(c.list);
    if (s_protos.sink)
        object_free(s_protos.sink);
    tyx::putback(s_protos);
}
