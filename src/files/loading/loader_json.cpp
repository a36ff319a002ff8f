// JSON patchers: the file read whole and parsed into a dictionary whose
// "patcher" entry, with the arguments, file name and folder of this load,
// becomes a new "jpatcher". The outermost JSON load keeps the dictionaries it
// parsed, by file name and folder, so that the abstractions loaded inside it
// are parsed once however many boxes use them; they go when it returns.
#include <cstdio>

#include "files/fileops/fileops_internal.h"
#include "files/json/jsonreader_internal.h"
#include "files/loading/loader_hooks.h"
#include "files/loading/loader_internal.h"
#include "tyx/atoms.h"
#include "tyx/dictionary.h"
#include "tyx/hashtab.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/path.h"
#include "tyx/post.h"
#include "tyx/symbols.h"
#include "tyx/sysfile.h"

using namespace tyx::files;

t_atom_long g_jpatcher_loaddepth = 0;

namespace {

hashtab *s_jsoncache = nullptr; // "<name>+<path>" -> dictionary (owned)
t_atom_long s_parses = 0;
// The outermost load's parse is next: the cache that would keep it goes
// with that load.
bool s_outermost = false;
// The patcher dictionary of the load in hand when nothing keeps it after the
// load (loader_consumable).
dictionary *s_consumable = nullptr;

symbol *cache_key(const char *name, int16_t path)
{
    char key[TYX_PATH_CHARS + 16];
    std::snprintf(key, sizeof key, "%s+%d", name, int(path));
    return gensym(key);
}

} // namespace

extern "C" {

void *jpatcher_load(const char *name, int16_t path, int16_t argc, atom *argv)
{
    if (!name)
        return nullptr;
    ++g_jpatcher_loaddepth;
    bool madecache = false;
    if (!s_jsoncache && (s_jsoncache = hashtab_new(0)))
        madecache = true;
    void *cached = nullptr;
    if (s_jsoncache)
        hashtab_lookup(s_jsoncache, cache_key(name, path), &cached);
    void *result = nullptr;
    if (cached) {
        result =
            jpatcher_load_fromdictionary(name, path, static_cast<dictionary *>(cached), argc, argv);
    } else {
        t_filehandle f = nullptr;
        int16_t err = path_opensysfile(name, path, &f, PATH_PERM_READ);
        t_handle h = nullptr;
        if (err) {
            int16_t why = path_fileerror();
            error("can't load patcher: error %d opening %s", why ? why : err, name);
        } else if (sysfile_readtohandle(f, &h) != 0 || !h) {
            error("can't load patcher: error %d opening %s", -1, name);
        } else {
            t_ptr_size n = sysmem_handlesize(h);
            if (n == 0 || (*h)[n - 1] != 0) {
                if (sysmem_resizehandle(h, n + 1) == 0)
                    (*h)[n] = 0;
            }
            s_outermost = madecache;
            result = jpatcher_load_frombuffer(name, path, *h, n, argc, argv);
        }
        if (h)
            sysmem_freehandle(h);
        if (f)
            sysfile_close(f);
    }
    --g_jpatcher_loaddepth;
    if (madecache) {
        object_free(s_jsoncache);
        s_jsoncache = nullptr;
    }
    return result;
}

void *jpatcher_load_frombuffer(const char *name, int16_t path, const char *text, t_ptr_size length,
                               int16_t argc, atom *argv)
{
    if (!text)
        return nullptr;
    ++s_parses;
    bool outermost = s_outermost;
    s_outermost = false;
    atom out;
    atom_setsym(&out, gensym(""));
    if (jsonreader_parsedocument(name ? name : "", text, length, &out) != 0)
        return nullptr;
    void *top = atom_getobj(&out);
    if (!top)
        return nullptr;
    if (!atomisdictionary(&out)) {
        error("patcher file %s missing patcher!", name ? name : "");
        object_free(top);
        return nullptr;
    }
    auto *d = static_cast<dictionary *>(top);
    // Kept for later instances only inside a load that goes on afterwards.
    struct Consumable { // put back also when an unwind leaves through the load
        dictionary *was = s_consumable;
        ~Consumable() { s_consumable = was; }
    } keep;
    object *p = nullptr;
    if (outermost || !s_jsoncache || !name)
        if (dictionary_getdictionary(d, gensym("patcher"), &p) == 0)
            s_consumable = reinterpret_cast<dictionary *>(p);
    void *result = jpatcher_load_fromdictionary(name, path, d, argc, argv);
    if (!s_jsoncache || !name || hashtab_store(s_jsoncache, cache_key(name, path), d) != 0)
        object_free(d);
    return result;
}

void *jpatcher_load_fromdictionary(const char *name, int16_t path, dictionary *d, int16_t argc,
                                   atom *argv)
{
    static symbol *const s_patcher = gensym("patcher");
    static symbol *const s_arguments = gensym("arguments");
    static symbol *const s_filename = gensym("filename");
    static symbol *const s_vol = gensym("vol");
    object *p = nullptr;
    if (!d || dictionary_getdictionary(d, s_patcher, &p) != 0 || !p) {
        error("patcher file %s missing patcher!", name ? name : "");
        return nullptr;
    }
    auto *pd = reinterpret_cast<dictionary *>(p);
    dictionary_deleteentry(pd, s_arguments);
    if (argc > 0 && argv)
        dictionary_appendatoms(pd, s_arguments, argc, argv);
    dictionary_deleteentry(pd, s_filename);
    dictionary_deleteentry(pd, s_vol);
    if (name && path) {
        dictionary_appendsym(pd, s_filename, gensym(name));
        dictionary_appendlong(pd, s_vol, path);
    }
    atom a;
    atom_setobj(&a, p);
    return object_new_typed(gensym("nobox"), gensym("jpatcher"), 1, &a);
}

t_atom_long loader_jsonparses(void) { return s_parses; }

dictionary *loader_consumable(void) { return s_consumable; }

void *lowload_jpatcher_frombuffer(const char *text, t_ptr_size length)
{
    int16_t was = lowload_preload();
    void *o = jpatcher_load_frombuffer(nullptr, 0, text, length, 0, nullptr);
    lowload_postload(was);
    return o;
}

void *lowload_jpatcher_frombuffer_withobexprototype(const char *text, t_ptr_size length,
                                                    void *prototype)
{
    tyx::loader::prototype(prototype);
    void *o = lowload_jpatcher_frombuffer(text, length);
    tyx::loader::prototype(nullptr);
    return o;
}

} // extern "C"
