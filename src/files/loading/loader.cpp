// The core load of patcher files and its variants. It tells JSON, text and
// binary patchers apart, refuses a patcher that would load itself (by file
// name), evaluates old patchers as messages, and holds "loadbang" back until
// the outermost load has finished: the load-time queue is cleared when the
// outermost load starts and run when it ends.
//
// Main thread only; the loader's flags and lists are not locked.
#include <algorithm>
#include <cstring>
#include <vector>

#include "files/loading/putback.h"
#include "files/text/binbuf_internal.h"
#include "files/text/binfile_internal.h"
#include "files/fileops/fileops_internal.h"
#include "files/fileops/fileformat_internal.h"
#include "files/loading/loader_hooks.h"
#include "files/loading/loader_internal.h"
#include "files/paths/path_internal.h"
#include "kernel/atoms/lexer_internal.h"
#include "kernel/messages/lockout_internal.h"
#include "kernel/memory/memory_internal.h"
#include "kernel/objects/classes_internal.h"
#include "kernel/atoms/strutil_internal.h"
#include "platform/putback.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/fileformat.h"
#include "tyx/lockout.h"
#include "tyx/obex.h"
#include "tyx/path.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

using namespace tyx::files;

char g_loader_inlowload = 0;

namespace {

// What loads are under way and the loader's switches; the loader's shut-down
// puts them back.
struct loader_state {
    char suspended = 0;
    std::vector<symbol *> recursion; // file names being loaded, innermost last
    t_atom_long lowload_type_recurse_level = 0;
    t_atom_long disablesetoldreadatom = 0;
};
loader_state s_loader;

void send_plain(void *o, const char *selector)
{
    symbol *s = gensym(selector);
    if (o && zgetfn(o, s))
        object_method(o, s);
}

bool in_recursion(symbol *name)
{
    return std::find(s_loader.recursion.begin(), s_loader.recursion.end(), name) !=
           s_loader.recursion.end();
}

// The folder of the patcher being built, with a final "/", for the message of
// a patcher that would load itself.
std::string building_folder()
{
    char buf[TYX_PATH_CHARS];
    if (tyx::loader::patcherfolder(gensym("#P")->s_thing, buf, sizeof buf) && buf[0])
        return std::string(buf) + "/";
    return "";
}

// The "filename" method of a loaded object learns where it came from: 0 text
// or JSON, 1 binary read through a binbuf, 2 binary fast-loaded.
void tell_filename(void *o, const char *name, int16_t path, t_atom_long format)
{
    static symbol *const s_filename = gensym("filename");
    if (o && zgetfn(o, s_filename))
        object_method(o, s_filename, name, reinterpret_cast<void *>(intptr_t(path)),
                      reinterpret_cast<void *>(intptr_t(format)));
}

// A patcher of the old text or binary form whose file ended before its
// "pop" still has "#P" (and "#B") bound to it: the file is named, the
// patcher it leaves is finished as its "pop" would finish it (its load bangs
// run), and both bindings are put back as they were before the file, even
// when they named a patcher of the file that is gone.
void unclosed(const char *name, void *result, object *building, object *holding)
{
    error("%s: patcher text ends without \"#P pop;\"", name);
    if (result && gensym("#P")->s_thing == result)
        object_method_typed(result, gensym("pop"), 0, nullptr, nullptr);
    gensym("#P")->s_thing = building;
    gensym("#B")->s_thing = holding;
}

} // namespace

namespace tyx::files {

const std::vector<symbol *> &loader_recursion() { return s_loader.recursion; }

bool loader_suspended() { return s_loader.suspended != 0; }

} // namespace tyx::files

extern "C" {

int16_t lowload_preload(void)
{
    int16_t was = g_loader_inlowload;
    if (!was) {
        if (!s_loader.suspended)
            tyx::loader::loadqueue_clear();
        g_loader_inlowload = 1;
    }
    return was;
}

void lowload_postload(int16_t wasloading)
{
    if (wasloading)
        return;
    g_loader_inlowload = 0;
    if (!s_loader.suspended)
        tyx::loader::loadqueue_run();
}

void loader_resetrecursion(void) { s_loader.recursion.clear(); }

void *lowload_type(const char *name, int16_t path, t_fourcc type, int16_t argc, atom *argv,
                   int16_t editor)
{
    if (!name || !name[0])
        return nullptr;
    if (type != TYX_TYPE_BINPATCHER && type != TYX_TYPE_TEXT && type != TYX_TYPE_JSON)
        return nullptr;
    if (type == TYX_TYPE_TEXT) {
        char suffix[TYX_FILENAME_CHARS];
        fileformat_suffix(name, suffix);
        if (suffix[0] && fileformat_suffixtotype(gensym(suffix)) == TYX_TYPE_JSON) {
            type = TYX_TYPE_JSON;
        } else if (!stringcasecmp(suffix, ".xml")) {
            // A document for the documentation window, never a text to edit.
            char full[TYX_PATH_CHARS];
            object *app = gensym("tyx")->s_thing;
            if (app && path_topathname(path, name, full) == 0 && zgetfn(app, gensym("showdoc"))) {
                atom a;
                atom_setsym(&a, gensym(full));
                typedmess(app, gensym("showdoc"), 1, &a);
            }
            return nullptr;
        }
    }
    symbol *file = gensym(name);
    if (in_recursion(file)) {
        error("patcher attempting to load itself: %s%s", building_folder().c_str(), name);
        error("perhaps you have mistakenly named a patcher file the same name as an object it "
              "contains. this is not permitted.");
        return nullptr;
    }
    s_loader.recursion.push_back(file);
    ++s_loader.lowload_type_recurse_level;
    int16_t was = lowload_preload();
    int16_t lock = lockout_get();
    void *result = nullptr;
    t_atom_long format = 0;
    t_binbuf *b = nullptr;
    if (type == TYX_TYPE_JSON) {
        result = jpatcher_load(name, path, argc, argv);
    } else {
        int16_t kind = 0;
        bool readable = type != TYX_TYPE_BINPATCHER || bf_newformat(name, path, &kind) == 0;
        if (readable && type == TYX_TYPE_BINPATCHER && kind == 1) {
            lockout_set(1);
            result = bf_fastload(name, path, 1, argc, argv);
            format = 2;
        } else if (readable && (b = binbuf_new())) {
            t_atom_long oldrules = s_loader.disablesetoldreadatom ? -1 : cmdlex_setoldreadatom(1);
            int16_t failed = binbuf_read(b, name, path, type == TYX_TYPE_BINPATCHER);
            if (oldrules >= 0)
                cmdlex_setoldreadatom(oldrules);
            if (!failed) {
                lockout_set(1);
                if (binbuf_chkload(b)) {
                    g_tyx_memislow = 0;
                    symbol *s_p = gensym("#P"), *s_b = gensym("#B");
                    object *building = s_p->s_thing, *holding = s_b->s_thing;
                    result = binbuf_loadeval(b, argc, argv, nullptr);
                    format = type == TYX_TYPE_BINPATCHER ? 1 : 0;
                    if (s_p->s_thing != building)
                        unclosed(name, result, building, holding);
                } else if (editor) {
                    if (type == TYX_TYPE_BINPATCHER)
                        tyx::loader::edit_binbuf(b, name, path);
                    else
                        tyx::loader::edit_text(name, path);
                }
            }
        }
    }
    if (result && g_tyx_memislow) {
        if (g_tyx_memislow == 1)
            error("%s: can't load, out of memory", name);
        object_free(result);
        result = nullptr;
    } else if (result) {
        tell_filename(result, name, path, format);
    }
    if (b)
        freeobject(b);
    if (!s_loader.recursion.empty())
        s_loader.recursion.pop_back();
    lockout_set(lock);
    --s_loader.lowload_type_recurse_level;
    lowload_postload(was);
    return result;
}

void *intload_type(const char *name, int16_t path, t_fourcc type, symbol *ignored, int16_t argc,
                   atom *argv, int16_t editor)
{
    (void)ignored;
    if (g_tyx_memislow)
        return nullptr;
    atom padded[10];
    int16_t n = 0;
    argpad(argc, argv, &n, padded);
    return lowload_type(name, path, type, n, padded, editor);
}

void *intload(const char *name, int16_t path, symbol *ignored, int16_t argc, atom *argv,
              int16_t editor)
{
    (void)ignored;
    atom padded[10];
    int16_t n = 0;
    argpad(argc, argv, &n, padded);
    t_fourcc types[6];
    int16_t count = 0;
    typelist_make(types, 1, &count);
    t_fileinfo info;
    if (!name || path_extendedfileinfo(name, path, &info, types, count, 1) != 0)
        return nullptr;
    return lowload_type(name, path, info.type, n, padded, editor);
}

void *lowload(const char *name, int16_t path, int16_t argc, atom *argv, int16_t editor)
{
    t_fourcc type = 0;
    if (!name || getfiletype(name, path, &type) != 0)
        return nullptr;
    return lowload_type(name, path, type, argc, argv, editor);
}

void *fileload_extended(const char *name, int16_t path, t_fourcc type, int16_t argc, atom *argv,
                        int16_t *result)
{
    path_setdefault(path, 0);
    if (!type && name)
        path_gettyxfiletype(name, path, &type);
    loader_resetrecursion();
    void *o = lowload_type(name, path, type, argc, argv, 1);
    if (result)
        *result = 0;
    return o;
}

void *fileload_unique(const char *name, int16_t path, t_fourcc type, int16_t unique)
{
    if (unique)
        if (void *open = loader_findtoplevelwindow(name, path))
            return open;
    atom args[10];
    crosshatch(args);
    int16_t result = 0;
    return fileload_extended(name, path, type, 10, args, &result);
}

void *fileload_type(const char *name, int16_t path, t_fourcc type)
{
    return fileload_unique(name, path, type, 0);
}

void *fileload(const char *name, int16_t path) { return fileload_unique(name, path, 0, 0); }

void *primload_type(const char *name, int16_t path, t_fourcc type)
{
    path_setdefault(path, 0);
    atom args[10];
    crosshatch(args);
    return lowload_type(name, path, type, 10, args, 0);
}

void *primload(const char *name, int16_t path)
{
    t_fourcc type = 0;
    if (name)
        path_gettyxfiletype(name, path, &type);
    return primload_type(name, path, type);
}

int16_t startupfile(const char *name, int16_t path, t_fourcc type)
{
    void *o = primload_type(name, path, type);
    if (!o)
        return 0;
    send_plain(o, "front");
    return 1;
}

void crosshatch(atom *ten)
{
    if (!ten)
        return;
    char s[3] = {'#', '0', 0};
    for (int i = 0; i < 10; ++i) {
        s[1] = static_cast<char>('0' + i);
        atom_setsym(&ten[i], gensym(s));
    }
}

void loadbang_suspend(void) { s_loader.suspended = 1; }

void loadbang_resume(void)
{
    if (!s_loader.suspended)
        return;
    s_loader.suspended = 0;
    if (!g_loader_inlowload)
        tyx::loader::loadqueue_run();
}

t_atom_long loader_setdisablesetoldreadatom(t_atom_long value)
{
    t_atom_long was = s_loader.disablesetoldreadatom;
    s_loader.disablesetoldreadatom = value;
    return was;
}

// The window class of the shell is asked by name: its "iterate" visits
// every window object, and one whose "filepath" is the file's full path
// gives its "patcher".
void *loader_findtoplevelwindow(const char *name, int16_t path)
{
    char full[TYX_PATH_CHARS];
    if (!name || path_topathname(path, name, full) != 0 || !full[0])
        return nullptr;
    mclass *c = class_getifloaded(gensym("nobox"), gensym("jwind"));
    if (!c || !class_mess(c, gensym("iterate")))
        return nullptr;
    struct search {
        const char *path;
        void *patcher;
    } s = {full, nullptr};
    using visit_fn = t_atom_long (*)(void *owner, void *data, void *window);
    visit_fn visit = [](void *, void *data, void *window) -> t_atom_long {
        auto *s = static_cast<search *>(data);
        symbol *fp = object_attr_getsym(window, gensym("filepath"));
        if (!fp || std::strcmp(fp->s_name, s->path) != 0)
            return 0;
        s->patcher = object_attr_getobj(window, gensym("patcher"));
        return s->patcher ? 1 : 0;
    };
    reinterpret_cast<t_atom_long (*)(void *, visit_fn, void *)>(class_method(c, gensym("iterate")))(
        nullptr, visit, &s);
    return s.patcher;
}

} // extern "C"

void loader_putback()
{
    g_loader_inlowload = 0;
    tyx::putback(s_loader);
}
