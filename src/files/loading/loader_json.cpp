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
#include "files/loading/putback.h"
#include "files/loading/spenttext.h"
#include "kernel/dictionaries/atomarray_internal.h"
#include "kernel/symbols/symbols_internal.h"
#include "platform/putback.h"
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

// The parses kept for patchers loaded more than once, and the load in hand's
// parse; the loader's shut-down puts them back.
struct jsoncache_state {
    hashtab *cache = nullptr; // "<name>+<path>" -> dictionary (owned)
    t_atom_long parses = 0;
    // The outermost load's parse is next: the cache that would keep it goes
    // with that load.
    bool outermost = false;
    // The patcher dictionary of the load in hand when nothing keeps it after
    // the load (loader_consumable).
    dictionary *consumable = nullptr;
    // The outermost file load reads its boxes and cords one at a time from
    // the file's text as the patcher makes them, so that the load never
    // holds a whole parse of them: the text, its name, the spans left in it
    // and the patcher dictionary they belong to.
    const char *text = nullptr;
    const char *name = nullptr;
    jsonreader_deferral *deferral = nullptr;
    dictionary *deferred = nullptr;
    // The text in pages of its own when it could be copied there: the boxes
    // are read first to last and the cords last to first, and the pages of
    // those read go back as the load goes on. The next box to read, and one
    // past the next cord.
    tyx::loader::spent_text *pages = nullptr;
    size_t next_box = 0;
    size_t next_line = 0;
    // The reader those boxes and cords are read with, made at the first.
    jsonreader *reader = nullptr;
};
jsoncache_state s_json;

// From this size on the outermost file's boxes and cords are read one at a
// time (a few hundred boxes): below it a whole parse holds little.
constexpr t_ptr_size kDeferFrom = 64 * 1024;

symbol *cache_key(const char *name, int16_t path)
{
    char key[TYX_PATH_CHARS + 16];
    std::snprintf(key, sizeof key, "%s+%d", name, int(path));
    return gensym(key);
}

// The dictionary a parse gave, or null (freed, and said, when the document
// is not a dictionary).
dictionary *parsed_patcher(const char *name, atom &out)
{
    void *top = atom_getobj(&out);
    if (!top)
        return nullptr;
    if (!atomisdictionary(&out)) {
        error("patcher file %s missing patcher!", name ? name : "");
        tyx::values::free_owned(&out); // an array goes with what it holds
        return nullptr;
    }
    return static_cast<dictionary *>(top);
}

// The document parsed from the text; null (nothing posted here) when the
// parse fails.
dictionary *parse_patcher(const char *name, const char *text, t_ptr_size length)
{
    if (!text)
        return nullptr;
    ++s_json.parses;
    atom out;
    atom_setsym(&out, gensym(""));
    if (jsonreader_parsedocument(name ? name : "", text, length, &out) != 0)
        return nullptr;
    return parsed_patcher(name, out);
}

// The document parsed with its patcher's boxes and cords left as text in
// defer; a whole parse when those arrays come twice (deferring is then
// false). Null when the parse fails (the errors posted).
dictionary *parse_deferring(const char *name, const char *text, t_ptr_size length,
                            jsonreader_deferral &defer, bool &deferring)
{
    deferring = false;
    ++s_json.parses;
    atom out;
    atom_setsym(&out, gensym(""));
    if (jsonreader_parsedeferred(name ? name : "", text, length, &out, &defer) != 0)
        return nullptr;
    dictionary *top = parsed_patcher(name, out);
    if (!top)
        return nullptr;
    if (!defer.invalid) {
        deferring = true;
        return top;
    }
    object_free(top);
    defer = jsonreader_deferral();
    --s_json.parses;
    return parse_patcher(name, text, length);
}

// Makes the patcher from a parsed document, which it keeps in the cache or
// frees; outermost: the outermost load's parse.
void *load_parsed(const char *name, int16_t path, dictionary *d, bool outermost, int16_t argc,
                  atom *argv)
{
    // Kept for later instances only inside a load that goes on afterwards.
    struct Consumable { // put back also when an unwind leaves through the load
        dictionary *was = s_json.consumable;
        ~Consumable() { s_json.consumable = was; }
    } keep;
    object *p = nullptr;
    if (outermost || !s_json.cache || !name)
        if (dictionary_getdictionary(d, gensym("patcher"), &p) == 0)
            s_json.consumable = reinterpret_cast<dictionary *>(p);
    void *result = jpatcher_load_fromdictionary(name, path, d, argc, argv);
    if (!s_json.cache || !name || hashtab_store(s_json.cache, cache_key(name, path), d) != 0)
        object_free(d);
    return result;
}

} // namespace

extern "C" {

void *jpatcher_load(const char *name, int16_t path, int16_t argc, atom *argv)
{
    if (!name)
        return nullptr;
    ++g_jpatcher_loaddepth;
    bool madecache = false;
    if (!s_json.cache && (s_json.cache = hashtab_new(0)))
        madecache = true;
    void *cached = nullptr;
    if (s_json.cache)
        hashtab_lookup(s_json.cache, cache_key(name, path), &cached);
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
            sysfile_close(f);
            f = nullptr;
            if (madecache && n >= kDeferFrom) {
                // The outermost load of a large file: the boxes and cords stay
                // text until the patcher makes them, one at a time.
                jsonreader_deferral defer;
                bool deferring = false;
                dictionary *d = parse_deferring(name, *h, n, defer, deferring);
                object *p = nullptr;
                if (d && dictionary_getdictionary(d, gensym("patcher"), &p) != 0)
                    p = nullptr;
                // The text the boxes and cords are read from, in pages that
                // go back as they are read; the file's handle then goes.
                tyx::loader::spent_text pages;
                const char *text = *h;
                if (deferring && pages.copy(*h, n))
                    text = pages.text();
                if (!deferring || pages.text()) {
                    sysmem_freehandle(h);
                    h = nullptr;
                }
                struct Deferred { // put back also when an unwind leaves through the load
                    jsoncache_state was = {};
                    Deferred(const char *text, const char *name, jsonreader_deferral *defer,
                             dictionary *pd, tyx::loader::spent_text *pages)
                    {
                        was.text = s_json.text;
                        was.name = s_json.name;
                        was.deferral = s_json.deferral;
                        was.deferred = s_json.deferred;
                        was.pages = s_json.pages;
                        was.next_box = s_json.next_box;
                        was.next_line = s_json.next_line;
                        was.reader = s_json.reader;
                        s_json.reader = nullptr;
                        s_json.text = text;
                        s_json.name = name;
                        s_json.deferral = defer;
                        s_json.deferred = pd;
                        s_json.pages = pages;
                        s_json.next_box = 0;
                        s_json.next_line = defer ? defer->lines.size() : 0;
                    }
                    ~Deferred()
                    {
                        if (s_json.reader)
                            object_free(s_json.reader);
                        s_json.reader = was.reader;
                        s_json.text = was.text;
                        s_json.name = was.name;
                        s_json.deferral = was.deferral;
                        s_json.deferred = was.deferred;
                        s_json.pages = was.pages;
                        s_json.next_box = was.next_box;
                        s_json.next_line = was.next_line;
                    }
                } keep(text, name, deferring ? &defer : nullptr,
                       deferring ? reinterpret_cast<dictionary *>(p) : nullptr,
                       pages.text() ? &pages : nullptr);
                if (d)
                    result = load_parsed(name, path, d, true, argc, argv);
            } else {
                // The text goes before the patcher is made from its parse:
                // the two would otherwise be held at once for the whole load.
                dictionary *d = parse_patcher(name, *h, n);
                sysmem_freehandle(h);
                h = nullptr;
                if (d)
                    result = load_parsed(name, path, d, madecache, argc, argv);
            }
        }
        if (h)
            sysmem_freehandle(h);
        if (f)
            sysfile_close(f);
    }
    --g_jpatcher_loaddepth;
    if (madecache) {
        object_free(s_json.cache);
        s_json.cache = nullptr;
    }
    return result;
}

void *jpatcher_load_frombuffer(const char *name, int16_t path, const char *text, t_ptr_size length,
                               int16_t argc, atom *argv)
{
    if (!text)
        return nullptr;
    bool outermost = s_json.outermost;
    s_json.outermost = false;
    dictionary *d = parse_patcher(name, text, length);
    return d ? load_parsed(name, path, d, outermost, argc, argv) : nullptr;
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

t_atom_long loader_jsonparses(void) { return s_json.parses; }

dictionary *loader_consumable(void) { return s_json.consumable; }

t_atom_long loader_deferredcount(dictionary *pd, symbol *key)
{
    if (!pd || pd != s_json.deferred || pd != s_json.consumable || !s_json.deferral || !key)
        return -1;
    if (key == TYX_SYM("boxes"))
        return t_atom_long(s_json.deferral->boxes.size());
    if (key == TYX_SYM("lines"))
        return t_atom_long(s_json.deferral->lines.size());
    return -1;
}

dictionary *loader_deferredelement(dictionary *pd, symbol *key, t_atom_long i)
{
    t_atom_long n = loader_deferredcount(pd, key);
    if (i < 0 || i >= n)
        return nullptr;
    const bool boxes = key == TYX_SYM("boxes");
    const auto &spans = boxes ? s_json.deferral->boxes : s_json.deferral->lines;
    const jsonreader_deferral::span &sp = spans[size_t(i)];
    tyx::loader::spent_text *pages = s_json.pages;
    // A part asked for again after its turn may lie in pages already given
    // back: it is not read.
    if (pages && (boxes ? size_t(i) < s_json.next_box : size_t(i) >= s_json.next_line))
        return nullptr;
    atom out;
    atom_setsym(&out, TYX_SYM(""));
    if (!s_json.reader)
        s_json.reader = jsonreader_new();
    const char *name = s_json.name ? s_json.name : "";
    const char *text = s_json.text + sp.begin;
    const t_ptr_size length = sp.end - sp.begin;
    t_max_err err = !s_json.reader ? jsonreader_parsedocument(name, text, length, &out)
                    : sp.plain
                        ? jsonreader_parsedocument_plain(s_json.reader, name, text, length, &out)
                        : jsonreader_parsedocument_with(s_json.reader, name, text, length, &out);
    if (pages && boxes && size_t(i) == s_json.next_box) {
        ++s_json.next_box;
        pages->spend(spans.front().begin, sp.end);
    } else if (pages && !boxes && size_t(i) + 1 == s_json.next_line) {
        s_json.next_line = size_t(i);
        pages->spend(sp.begin, spans.back().end);
    }
    if (err != 0)
        return nullptr;
    if (!atomisdictionary(&out)) {
        tyx::values::free_owned(&out); // an array goes with what it holds
        return nullptr;
    }
    return static_cast<dictionary *>(atom_getobj(&out));
}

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

void loaderjson_putback()
{
    g_jpatcher_loaddepth = 0;
    if (s_json.cache)
        object_free(s_json.cache);
    if (s_json.reader)
        object_free(s_json.reader);
    tyx::putback(s_json);
}
