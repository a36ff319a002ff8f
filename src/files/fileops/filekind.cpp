// File kinds. The file-type registry adds each pair it registers to its kind;
// the first kind to claim a pair keeps it. A file's kind is that of its
// suffix and type, or of the child kind whose folder name is the name of the
// folder holding the file.
#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "files/fileops/filekind_internal.h"
#include "files/fileops/fileformat_internal.h"
#include "files/fileops/fileops_internal.h"
#include "files/paths/pathcache_internal.h"
#include "files/paths/path_internal.h"
#include "files/putback.h"
#include "platform/putback.h"
#include "kernel/attributes/attr_internal.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/dictionary.h"
#include "tyx/classes.h"
#include "tyx/fileformat.h"
#include "tyx/hashtab.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/path.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

namespace {

// The class and the tables of kinds, made with the first kind; the file
// layer's shut-down puts them back.
struct filekind_state {
    // Doubles as the mark that set-up is done: filekind_initclass returns at once while it is set.
    mclass *cls = nullptr;
    hashtab *names = nullptr;         // kind name -> kind, owned
    hashtab *pairs = nullptr;         // "suff_%s/type_%s" -> kind
    // Kept beside the hash table so that filekind_dump can list the pairs in the order they were
    // added.
    std::vector<symbol *> pairkeys{}; // the pair keys in the order they were stored
};
filekind_state s_filekinds;

symbol *empty() { return gensym(""); }

// Changes A to Z alone, whatever the locale, and leaves other bytes as they are, so accented
// letters still compare with case. Null gives an empty string.
std::string lower(const char *s)
{
    std::string r = s ? s : "";
    for (char &c : r)
        if (c >= 'A' && c <= 'Z')
            c = (char)(c - 'A' + 'a');
    return r;
}

// Suffixes compare without case and type symbols by their code.
symbol *pair_key(symbol *suffix, symbol *type)
{
    std::string k = "suff_" + lower(suffix ? suffix->s_name : "");
    k += "/type_";
    // The type goes from symbol to code and back, so two symbols with one code give the same key.
    // Suffix "WAV" gives "suff_wav/type_" followed by the type's symbol.
    k += fileformat_filetypetosym(fileformat_symtofiletype(type))->s_name;
    return gensym(k.c_str());
}

// Also runs on a kind that filekind_new gave up on, so either list may be null. The children list
// holds references, so freeing it leaves the child kinds alone; the types list frees its pairs.
void filekind_free(t_filekind *x)
{
    if (x->children)
        object_free(x->children);
    if (x->types)
        object_free(x->types);
}

// The computed read-only attributes: the parent's name (the empty symbol for
// none) and the path id of the defined folder found by name (0 for none).
t_max_err get_parent(t_filekind *k, void *, t_atom_long *count, atom **atoms)
{
    t_max_err e = tyx::attrs::result_array(1, count, atoms);
    if (e == 0 && *count > 0)
        atom_setsym(*atoms, k->parent ? k->parent->name : empty());
    return e;
}

t_max_err get_definedpath(t_filekind *k, void *, t_atom_long *count, atom **atoms)
{
    int16_t id = 0;
    // A failed search may have written to id, so it is set back to 0. The search runs at each
    // read, and nothing is stored in the kind.
    if (!k->definedfoldername->s_name[0] || path_sysnameinpath(k->definedfoldername->s_name, &id))
        id = 0;
    t_max_err e = tyx::attrs::result_array(1, count, atoms);
    if (e == 0 && *count > 0)
        atom_setlong(*atoms, id);
    return e;
}

t_atom_long off(size_t offset) { return static_cast<t_atom_long>(offset); }

// The values of "@name value ..." groups after the kind's name, read as
// attribute arguments into a dictionary (the first value of a group counts).
struct kind_arguments {
    // Null here, or a false flag below, means the argument was not given, and filekind_define then
    // leaves that field of the kind as it was. The flag is needed because 0 is a real value for
    // showextension.
    symbol *parent = nullptr;
    bool has_showextension = false;
    t_atom_long showextension = 0;
    symbol *folder = nullptr;
};

kind_arguments read_kind_arguments(t_atom_long argc, atom *argv)
{
    kind_arguments out;
    dictionary *d = dictionary_new();
    if (!d)
        return out;
    // The count is passed as 16 bits, so it is capped first: 40000 arguments would otherwise wrap
    // to -25536.
    attr_args_dictionary(d, static_cast<int16_t>(argc > INT16_MAX ? INT16_MAX : argc), argv);
    symbol *v = nullptr;
    if (dictionary_getsym(d, gensym("parent"), &v) == 0 && v)
        out.parent = v;
    if (dictionary_hasentry(d, gensym("showextension")) &&
        dictionary_getlong(d, gensym("showextension"), &out.showextension) == 0)
        out.has_showextension = true;
    v = nullptr;
    if (dictionary_getsym(d, gensym("folder"), &v) == 0 && v)
        out.folder = v;
    object_free(d);
    return out;
}

// Looking first means that further pairs or definitions for a name go to the kind that already has
// it. Null comes back only when a new kind can't be made.
t_filekind *find_or_make(symbol *name)
{
    t_filekind *k = nullptr;
    if (filekind_namelookup(name, &k) == 0 && k)
        return k;
    return filekind_new(name);
}

} // namespace

extern "C" {

// Repeated calls are harmless, and the calls that need the class or the tables start here,
// directly or through another call, so callers need no set-up order. If the class can't be made,
// cls stays null and the next call tries again.
void filekind_initclass(void)
{
    if (s_filekinds.cls)
        return;
    s_filekinds.cls = class_new("filekind", (method)filekind_new, (method)filekind_free,
                                sizeof(t_filekind), nullptr, A_SYM);
    if (!s_filekinds.cls)
        return;
    symbol *sym = gensym("symbol");
    // This attribute and definedpath have no field behind them, hence offset 0: a getter works out
    // the value and the setter refuses.
    class_addattr(s_filekinds.cls,
                  attr_offset_new("parent", sym, ATTR_FLAG_NOSET, TYX_METHOD(get_parent),
                                  TYX_METHOD(tyx::attrs::refuse_set), 0));
    class_addattr(s_filekinds.cls, attr_offset_new("name", sym, 0, nullptr, nullptr,
                                                   off(offsetof(t_filekind, name))));
    class_addattr(s_filekinds.cls,
                  attr_offset_new("showextension", gensym("char"), 0, nullptr, nullptr,
                                  off(offsetof(t_filekind, showextension))));
    class_addattr(s_filekinds.cls, attr_offset_new("definedpath", gensym("long"), ATTR_FLAG_NOSET,
                                                   TYX_METHOD(get_definedpath),
                                                   TYX_METHOD(tyx::attrs::refuse_set), 0));
    class_addattr(s_filekinds.cls, attr_offset_new("definedfoldername", sym, 0, nullptr, nullptr,
                                                   off(offsetof(t_filekind, definedfoldername))));
    class_register(gensym("nobox"), s_filekinds.cls);
    s_filekinds.names = hashtab_new(0);
    s_filekinds.pairs = hashtab_new(0);
    // Several pairs may lead to one kind, and the name table owns the kinds. Without this flag,
    // freeing the pair table would free kinds too, some of them more than once.
    if (s_filekinds.pairs)
        hashtab_flags(s_filekinds.pairs, OBJ_FLAG_REF);
}

// The kind returned is already in the name table, which owns it, so callers must not free it.
t_filekind *filekind_new(symbol *name)
{
    filekind_initclass();
    if (!s_filekinds.cls || !s_filekinds.names || !name)
        return nullptr;
    auto *k = static_cast<t_filekind *>(object_alloc(s_filekinds.cls));
    if (!k)
        return nullptr;
    k->name = name;
    k->parent = nullptr;
    k->showextension = 0;
    k->definedfoldername = empty();
    k->children = linklist_new();
    k->types = linklist_new();
    // Both lists are assigned before this test, so filekind_free finds a list or null in each.
    // Storing comes last, so a kind lacking a list never gets into the table.
    if (!k->children || !k->types || hashtab_store(s_filekinds.names, name, k)) {
        object_free(k);
        return nullptr;
    }
    linklist_flags(k->children, OBJ_FLAG_REF);
    // The pairs are plain memory blocks from filekind_add, not objects, so the list has to release
    // them as memory.
    linklist_flags(k->types, OBJ_FLAG_MEMORY);
    return k;
}

// On failure the result is set to null. The error is the table's own, or -1 when there is no
// table.
t_max_err filekind_namelookup(symbol *name, t_filekind **kind)
{
    filekind_initclass();
    void *v = nullptr;
    t_max_err r = s_filekinds.names ? hashtab_lookup(s_filekinds.names, name, &v) : -1;
    if (kind)
        *kind = r == 0 ? static_cast<t_filekind *>(v) : nullptr;
    return r;
}

// Returns 0 also when the pair was already claimed, so success doesn't mean that this kind got it.
t_max_err filekind_add(symbol *kind, symbol *suffix, symbol *type, symbol *description)
{
    (void)description;
    filekind_initclass();
    if (!kind || !kind->s_name[0] || !suffix || !type || !s_filekinds.pairs)
        return -1;
    symbol *typekey = nullptr;
    pathcache_gettypekey(suffix, type, &typekey); // the file database's call: nothing happens
    symbol *key = pair_key(suffix, type);
    void *v = nullptr;
    // Tested before the kind is looked up or made: if kind A holds the pair and B asks for it, B
    // is not even created by this call.
    if (hashtab_lookup(s_filekinds.pairs, key, &v) == 0)
        return 0; // the first kind to claim a pair keeps it
    t_filekind *k = find_or_make(kind);
    if (!k)
        return -1;
    auto *pair = static_cast<t_exttype *>(sysmem_newptr(sizeof(t_exttype)));
    if (!pair)
        return -1;
    pair->suffix = suffix;
    pair->type = type;
    // Once appended, the pair belongs to the list; until then it has to be freed here.
    if (linklist_append(k->types, pair) < 0) {
        sysmem_freeptr(pair);
        return -1;
    }
    if (hashtab_store(s_filekinds.pairs, key, k))
        return -1;
    s_filekinds.pairkeys.push_back(key);
    return 0;
}

// Returns 0 even when the arguments are unusable or no kind can be made, so the result tells a
// caller nothing about success.
t_max_err filekind_define(void *x, symbol *s, t_atom_long argc, atom *argv)
{
    (void)x;
    (void)s;
    if (argc < 1 || !argv || argv[0].a_type != A_SYM || !argv[0].a_w.w_sym ||
        !argv[0].a_w.w_sym->s_name[0])
        return 0;
    t_filekind *k = find_or_make(argv[0].a_w.w_sym);
    if (!k)
        return 0;
    kind_arguments a = read_kind_arguments(argc - 1, argv + 1);
    t_filekind *parent = nullptr;
    // The parent must exist already: an unknown name is ignored and the present parent stays.
    if (a.parent && filekind_namelookup(a.parent, &parent) == 0 && parent && parent != k->parent) {
        // A kind sits in one parent's list at a time. Moving from A to B takes it out of A's
        // children without freeing it, then adds it to B's.
        if (k->parent)
            linklist_chuckobject(k->parent->children, k);
        if (linklist_objptr2index(parent->children, k) < 0)
            linklist_append(parent->children, k);
        k->parent = parent;
    }
    // Reduced to 0 or 1 because the field is a char: 256 stored directly would become 0.
    if (a.has_showextension)
        k->showextension = a.showextension ? 1 : 0;
    if (a.folder)
        k->definedfoldername = a.folder;
    pathcache_role_define(k->name, k->showextension); // the file database's call
    return 0;
}

void filekind_dump(void)
{
    filekind_initclass();
    post("current kind mappings:");
    for (symbol *key : s_filekinds.pairkeys) {
        void *v = nullptr;
        if (hashtab_lookup(s_filekinds.pairs, key, &v) == 0 && v)
            post(" %s -> %s", key->s_name, static_cast<t_filekind *>(v)->name->s_name);
    }
}

t_max_err filekind_getproperty(symbol *kind, symbol *attr, t_atom_long *count, atom **atoms)
{
    t_filekind *k = nullptr;
    if (filekind_namelookup(kind, &k) != 0 || !k || !attr)
        return -1;
    // Goes through the class's attributes, so "parent" and "definedpath" are computed by their
    // getters. Any error becomes -1.
    return object_attr_getvalueof(k, attr, count, atoms) == 0 ? 0 : -1;
}

t_max_err filekind_gettypeandsuffix(const char *name, int16_t path, symbol **type, symbol **suffix)
{
    t_fourcc t = 0;
    if (!name || !fileformat_filetype(name, path, &t, nullptr, 0, 1))
        t = 0;
    symbol *ts = t ? fileformat_filetypetosym(t) : empty();
    char suf[TYX_FILENAME_CHARS];
    // With a known type the suffix is looked up for that one type; with none, no type list is
    // passed. If this yields nothing, the name's own suffix is used.
    fileformat_typesuffix(name, suf, t ? &t : nullptr, t ? 1 : 0);
    if (!suf[0])
        fileformat_suffix(name, suf);
    if (type)
        *type = ts;
    if (suffix)
        *suffix = gensym(lower(suf).c_str());
    return 0;
}

// Finds the kind by pair first, then lets a child of that kind replace it. The result is cleared
// at the start, so it is null on each failure.
t_max_err filekind_getobj(const char *name, int16_t path, t_filekind **kind)
{
    filekind_initclass();
    if (kind)
        *kind = nullptr;
    if (!s_filekinds.pairs)
        return -1;
    symbol *type = nullptr, *suffix = nullptr;
    filekind_gettypeandsuffix(name, path, &type, &suffix);
    void *v = nullptr;
    t_max_err r = hashtab_lookup(s_filekinds.pairs, pair_key(suffix, type), &v);
    if (r != 0 || !v)
        return r ? r : -1;
    auto *k = static_cast<t_filekind *>(v);
    // Only direct children are tried, and the first match in list order wins. A file in a folder
    // named "clips" gets the child whose definedfoldername is "clips"; that child's own pairs
    // aren't consulted. If the folder's path can't be had, the kind found by pair stands.
    if (linklist_getsize(k->children) > 0) {
        char folder[TYX_PATH_CHARS], last[TYX_PATH_CHARS];
        if (path_topathname(path, nullptr, folder) == 0) {
            path_namefrompathname(folder, last);
            t_atom_long n = linklist_getsize(k->children);
            for (t_atom_long i = 0; i < n; i++) {
                auto *c = static_cast<t_filekind *>(linklist_getindex(k->children, i));
                if (c && c->definedfoldername->s_name[0] &&
                    !strcmp(c->definedfoldername->s_name, last)) {
                    k = c;
                    break;
                }
            }
        }
    }
    if (kind)
        *kind = k;
    return 0;
}

// On failure the name is still filled in, with "folder" or "file", so a caller may show it despite
// the -1.
t_max_err filekind_getname(const char *name, int16_t path, symbol **kind)
{
    t_filekind *k = nullptr;
    if (filekind_getobj(name, path, &k) == 0 && k) {
        if (kind)
            *kind = k->name;
        return 0;
    }
    if (kind)
        *kind = gensym(path_namesfolder(path, name, 1) ? "folder" : "file");
    return -1;
}

// With types null this just counts. When allocated is set to 1, the array was made here and is the
// caller's to free; with no pairs, *types is not written.
t_max_err filekind_getfiletypes(symbol *kind, t_atom_long *count, t_fourcc **types, char *allocated)
{
    if (count)
        *count = 0;
    if (allocated)
        *allocated = 0;
    t_filekind *k = nullptr;
    if (filekind_namelookup(kind, &k) != 0 || !k)
        return -1;
    t_atom_long n = linklist_getsize(k->types);
    if (count)
        *count = n;
    if (n == 0 || !types)
        return 0;
    auto *out = static_cast<t_fourcc *>(sysmem_newptr(n * (t_atom_long)sizeof(t_fourcc)));
    if (!out) {
        if (count)
            *count = 0;
        return -1;
    }
    for (t_atom_long i = 0; i < n; i++) {
        auto *p = static_cast<t_exttype *>(linklist_getindex(k->types, i));
        // One entry per pair, so a type registered under two suffixes appears twice.
        out[i] = p ? fileformat_symtofiletype(p->type) : 0;
    }
    *types = out;
    if (allocated)
        *allocated = 1;
    return 0;
}

} // extern "C"

void filekind_putback()
{
    // The pair table goes first, while the kinds it points to still exist.
    if (s_filekinds.pairs)
        object_free(s_filekinds.pairs);
    if (s_filekinds.names)
        object_free(s_filekinds.names); // the kinds with it
    tyx::putback(s_filekinds);
}
