// The file and path messages of the options object: search folders and file
// tables (the file layer's), loader switches, and patchers opened and closed
// under names that patchers can use.
//
// A patcher opened under a name stays its name's thing until "closefile";
// should it be freed another way (its window closed by the user), the
// binding goes with it, so a name is never left bound to a freed patcher.
#include <atomic>

#include "shell/options_internal.h"

#include "files/collectives/xpcoll_internal.h"
#include "files/dialogs/dialogs_internal.h"
#include "files/fileops/fileformat_internal.h"
#include "files/fileops/filekind_internal.h"
#include "files/loading/loader_internal.h"
#include "files/paths/pathcache_internal.h"
#include "files/paths/searchpath_internal.h"
#include "kernel/objects/nametab_internal.h"
#include "platform/putback.h"
#include "shell/putback.h"
#include "shell/services/devicefile_internal.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/fileformat.h"
#include "tyx/hashtab.h"
#include "tyx/loader.h"
#include "tyx/obex.h"
#include "tyx/path.h"
#include "tyx/post.h"
#include "tyx/registry.h"
#include "tyx/symbols.h"

#include <cstring>
#include <map>
#include <vector>

using namespace tyx::files;

namespace {

// The file settings as the process begins with them, and as the shell's
// shut-down puts them back.
const options_files k_files = {0, 0, 1, 0, 0, 0, 0};
// The working copy, which messages and the callers of options_filestate change. k_files stays
// constant so that optionsfiles_putback can copy it back.
options_files s_files = k_files;

// The patchers opened by name; the shell's shut-down frees them.
struct opened_patchers {
    // Null until the first "openfilefront" makes the table, so its users test it before looking
    // anything up.
    hashtab *front = nullptr;          // name -> patcher of "openfilefront"
    // Keyed by patcher, because a free notification brings the patcher and not the name it was
    // opened under.
    std::map<object *, symbol *> open; // patcher -> its name, of "openfile"
};
// A patcher is in the map or in the table, not in both: "openfilefront" takes it out of the map
// before storing it in the table. The shut-down relies on this when it gathers from both and frees
// each patcher once.
opened_patchers s_opened;

// A name's thing can be any kind of object, or null, so this is asked before a thing is treated as
// a patcher. Symbols are unique for a spelling, so comparing pointers is enough.
bool is_patcher(void *x) { return x && object_classname(x) == gensym("jpatcher"); }

void tyx_setsearchpath(t_tyx *x, symbol *s, t_atom_long argc, atom *argv)
{
    // "setsearchpath" and "setsearchpath_nonrecursive" both arrive here. The symbol is passed on
    // because it is what tells the two apart.
    path_setsearchpath(x, s, argc, argv);
}

void tyx_sethelppath(t_tyx *x, symbol *s) { path_sethelppath(x, s); }
void tyx_setactionpath(t_tyx *x, symbol *s) { path_setactionpath(x, s); }
void tyx_sendapppath(t_tyx *x, symbol *s) { path_sendapppath(x, s); }

void tyx_setdialogpath(t_tyx *, symbol *key, symbol *folder)
{
    fileutils_setdialogpath(key, folder);
}

void tyx_setdlgtofilepath(t_tyx *, t_atom_long v)
{
    s_files.dialogshowsfilelocation = static_cast<char>(v);
}

void tyx_getsetdlgtofilepath(t_tyx *, symbol *s)
{
    // The value is not returned: it goes to options_replylong together with the symbol the asker
    // supplied. The other "get" messages answer the same way.
    options_replylong(s, s_files.dialogshowsfilelocation);
}

// Handlers for messages that are accepted without effect. There is one for each parameter list,
// since a handler has to match the argument kinds of its row in k_methods.
void tyx_nothinglong(t_tyx *, t_atom_long) {}
void tyx_nothingsym(t_tyx *, symbol *) {}
void tyx_nothing(t_tyx *) {}
void tyx_nothinggimme(t_tyx *, symbol *, t_atom_long, atom *) {}

// "enablepathcache" is tied to a handler that does nothing, so that message does not alter the
// value reported here.
void tyx_getenablepathcache(t_tyx *, symbol *s) { options_replylong(s, s_files.pathcache); }

void tyx_useslowbutcompletesearching(t_tyx *, t_atom_long v)
{
    path_setslowsearch(static_cast<char>(v) != 0);
}

// Nothing of a recent file is stored in this edition.
void tyx_recentfile(t_tyx *, symbol *, symbol *, t_atom_long) {}

void tyx_objectfile(t_tyx *, symbol *object, symbol *file, symbol *classname)
{
    nametab_add(object, file, classname);
}

void tyx_fileformat(t_tyx *, symbol *, t_atom_long argc, atom *argv)
{
    // The first two atoms must be symbols; otherwise the message is dropped without an error.
    if (argc < 2 || argv[0].a_type != A_SYM || argv[1].a_type != A_SYM)
        return;
    t_atom_long nosub = 0;
    symbol *description = nullptr, *kind = gensym("");
    // The remaining atoms are optional but ordered: a number, then the description, then the kind.
    // The index moves only when an atom has the expected type. After the two symbols, "1 foo"
    // gives nosub 1 and description foo, while "foo bar" leaves nosub 0 and gives description foo
    // and kind bar.
    t_atom_long i = 2;
    if (i < argc && argv[i].a_type == A_LONG)
        nosub = argv[i++].a_w.w_long;
    if (i < argc && argv[i].a_type == A_SYM)
        description = argv[i++].a_w.w_sym;
    if (i < argc && argv[i].a_type == A_SYM)
        kind = argv[i++].a_w.w_sym;
    fileformat_add(argv[0].a_w.w_sym, argv[1].a_w.w_sym, nosub, description, kind);
}

void tyx_definesniffer(t_tyx *x, symbol *s, t_atom_long argc, atom *argv)
{
    fileformat_definesniffer(x, s, argc, argv);
}

void tyx_definekind(t_tyx *x, symbol *s, t_atom_long argc, atom *argv)
{
    filekind_define(x, s, argc, argv);
}

void tyx_sortpatcherdictonsave(t_tyx *, t_atom_long v)
{
    s_files.sortpatcherdictonsave = static_cast<char>(v);
}

void tyx_userprefcfminstall(t_tyx *, t_atom_long v) { s_files.cfminstall = static_cast<char>(v); }

// Written to a global outside s_files, so optionsfiles_putback does not reset it.
void tyx_disablecfmobjects(t_tyx *, t_atom_long v) { g_tyx_nocfmload = static_cast<char>(v); }

void tyx_buildcollective(t_tyx *, symbol *, symbol *) {}

void tyx_makeamp(t_tyx *x, symbol *s, t_atom_long argc, atom *argv)
{
    tyx::shell::devicefile_make(x, s, argc, argv);
}

// Opens the patcher file and binds it to the name; the patcher, or null.
object *open_named(t_tyx *x, symbol *name, symbol *file)
{
    // A name with a thing is refused, whatever the thing is: binding over it would cut the name
    // off from the object that others reach through it.
    if (name->s_thing) {
        error("openfile: %s: symbol in use", name->s_name);
        return nullptr;
    }
    // The name, cut to what a path holds.
    char buf[TYX_PATH_CHARS] = {};
    // At most one byte less than the buffer is copied, and the buffer starts zeroed, so the name
    // is terminated even when it was cut. A copy is needed because the search gets a writable
    // buffer, and that same buffer is what is loaded afterwards.
    std::memcpy(buf, file->s_name, strnlen(file->s_name, sizeof buf - 1));
    // The file types accepted. The count passed to locatefile_extended below has to follow the
    // length of this array.
    const t_fourcc types[] = {TYX_TYPE_BINPATCHER, TYX_TYPE_TEXT, TYX_TYPE_JSON};
    int16_t path = 0;
    t_fourcc type = 0;
    if (locatefile_extended(buf, &path, &type, types, 3) != 0) {
        error("openfile: %s: file not found", file->s_name);
        return nullptr;
    }
    auto *p = static_cast<object *>(fileload(buf, path));
    if (!p)
        return nullptr;
    object_method_typed(p, gensym("front"), 0, nullptr, nullptr);
    name->s_thing = p;
    // Only a patcher that the options object could attach to enters the map. The attachment is
    // what brings its "free" message to options_filesnotify, which then clears the name.
    if (is_patcher(p) && object_attach_byptr_register(x, p, gensym("nobox")) == 0)
        s_opened.open[p] = name;
    return p;
}

void forget_open(t_tyx *x, object *p)
{
    // Removes the map entry and the attachment together, and does nothing for a patcher that is
    // not in the map. The name's thing is left as it is; both callers clear it themselves.
    auto it = s_opened.open.find(p);
    if (it == s_opened.open.end())
        return;
    s_opened.open.erase(it);
    object_detach_byptr(x, p);
}

// The result is not needed here: the errors are posted and the name is bound inside open_named.
void tyx_openfile(t_tyx *x, symbol *name, symbol *file) { open_named(x, name, file); }

void tyx_openfilefront(t_tyx *x, symbol *name, symbol *file)
{
    if (!s_opened.front)
        s_opened.front = hashtab_new(0);
    void *known = nullptr;
    // A name already in the table only gets "vis" sent to its patcher. The file is not read again,
    // and the file argument is not compared with what was opened first.
    if (s_opened.front && hashtab_lookup(s_opened.front, name, &known) == 0 && known) {
        object_method_typed(known, gensym("vis"), 0, nullptr, nullptr);
        return;
    }
    open_named(x, name, file);
    // The patcher is taken from the name, where open_named has bound it. If the load failed the
    // name has no thing, and the test below ends the message.
    object *p = name->s_thing;
    if (!is_patcher(p))
        return;
    // Known from here on only through the table: the name is free again.
    forget_open(x, p);
    name->s_thing = nullptr;
    if (!s_opened.front)
        return;
    hashtab_store(s_opened.front, name, p);
    // The name is also written on the patcher as an attribute. The table is keyed by name but a
    // free notification brings only the patcher, so options_filesnotify reads this attribute to
    // find the entry.
    object_addattr(p, attribute_new("openfrontname", gensym("symbol"), 512, nullptr, nullptr));
    object_attr_setsym(p, gensym("openfrontname"), name);
    // forget_open has detached the options object, so it attaches again; otherwise the table would
    // not hear of the patcher being freed.
    object_attach_byptr_register(x, p, gensym("nobox"));
}

void tyx_closefile(t_tyx *x, symbol *name)
{
    // Only patchers bound to their name are found, which is how "openfile" leaves them.
    // "openfilefront" clears the binding, so a patcher it opened is not closed by this message.
    object *p = name ? name->s_thing : nullptr;
    if (!is_patcher(p)) {
        error("closefile: no patcher associated with %s", name ? name->s_name : "");
        return;
    }
    // Entry and attachment go first, so the free below finds nothing left in the map to undo. The
    // name is cleared before the free too, so it does not point to a patcher that is being taken
    // down.
    forget_open(x, p);
    object_method_typed(p, gensym("clean"), 0, nullptr, nullptr);
    name->s_thing = nullptr;
    object_free(p);
}

// What shows the boxes: the table windows' object_show, registered at their
// start-up; null shows nothing.
std::atomic<options_show_fn> s_show{nullptr};

// Gathers the boxes of a front-window patcher named by the atoms after the
// first (at most 256) and shows them in its window.
void tinge(t_tyx *, t_atom_long argc, atom *argv)
{
    // Needs a name from "openfilefront" and at least one box name after it: "tinge main a b" looks
    // for boxes a and b in the patcher main. An unknown patcher is passed over silently.
    if (!s_opened.front || argc < 2 || argv[0].a_type != A_SYM)
        return;
    void *p = nullptr;
    if (hashtab_lookup(s_opened.front, argv[0].a_w.w_sym, &p) != 0 || !p)
        return;
    // The limit counts boxes found, not atoms read: names that match no box take up no place.
    object *found[256];
    t_atom_long n = 0;
    for (t_atom_long i = 1; i < argc && n < 256; i++) {
        // The patcher is asked whether it has the method before the method is called. Atoms that
        // are not symbols are skipped and the loop goes on with the next.
        if (argv[i].a_type != A_SYM || !zgetfn(p, gensym("getnamedbox")))
            continue;
        if (auto *box =
                static_cast<object *>(object_method(p, gensym("getnamedbox"), argv[i].a_w.w_sym)))
            found[n++] = box;
    }
    if (n)
        options_showobjects(n, found);
}

void tyx_tinge(t_tyx *x, symbol *, t_atom_long argc, atom *argv) { tinge(x, argc, argv); }

} // namespace

// Returns the function that was set before, so a caller can put it back later.
options_show_fn options_setshowobjects(options_show_fn fn) { return s_show.exchange(fn); }

void options_showobjects(t_atom_long n, object **objs)
{
    // The pointer is loaded once into a local, so the null test and the call use the same function
    // even if another thread exchanges it in between.
    if (options_show_fn show = s_show.load())
        show(n, objs);
}

namespace {

void tyx_exportimage(t_tyx *, symbol *, t_atom_long argc, atom *argv)
{
    if (argc < 1) {
        error("exportimage: missing arguments");
        return;
    }
    symbol *name = argv[0].a_type == A_SYM ? argv[0].a_w.w_sym : gensym("");
    object *p = name->s_thing;
    // As in "closefile", the patcher has to be bound to its name, so this reaches what "openfile"
    // opened and not the patchers kept in the front table.
    if (!is_patcher(p)) {
        error("exportimage: no patcher associated with %s", name->s_name);
        return;
    }
    auto *view = static_cast<object *>(object_attr_getobj(p, gensym("firstview")));
    if (!view) {
        error("exportimage: no patcherview for patcher");
        return;
    }
    // File, flag and area are optional and read in that order. A whole number directly after the
    // file is taken as the flag, so an area written in whole numbers needs the flag before it.
    t_atom_long i = 1;
    symbol *file = nullptr;
    if (i < argc && argv[i].a_type == A_SYM)
        file = argv[i++].a_w.w_sym;
    t_atom_long flag = 0;
    if (i < argc && argv[i].a_type == A_LONG)
        flag = argv[i++].a_w.w_long;
    double area[4] = {0, 0, 0, 0};
    // The area is read whole or not at all. "main out 1 10 20 300 200" has seven atoms, of which
    // three are used, so the remaining four fill it. With fewer than four left it stays at zeros.
    if (argc - i >= 4)
        for (double &v : area)
            v = atom_getfloat(argv + i++);
    // The flag is widened to pointer size and the doubles go by address, to suit an untyped call.
    // The array has to live until the call returns, which it does as a local.
    object_method(view, gensym("doexportimage"), file, static_cast<intptr_t>(flag), &area[0],
                  &area[1], &area[2], &area[3]);
}

// The number sent with the message is ignored; zero starts the update as well.
void tyx_dbupdatemetadata(t_tyx *, t_atom_long) { pathcache_update(); }

// Plug-ins inside collectives outside the application's folder: "ask" (the
// user, where there is a display to ask on), "always" or "never".
void tyx_collectiveplugins(t_tyx *, symbol *mode)
{
    static const struct {
        const char *name;
        plugin_consent mode;
    } k_modes[] = {{"ask", CONSENT_ASK}, {"always", CONSENT_ALWAYS}, {"never", CONSENT_NEVER}};
    // Symbols are compared by pointer, so the spelling must match exactly, upper and lower case
    // included. A null or unknown mode reaches the error below and leaves the current consent
    // unchanged.
    for (const auto &m : k_modes) {
        if (mode == gensym(m.name)) {
            xpcoll_pluginconsent(m.mode);
            return;
        }
    }
    error("collectiveplugins: \"%s\" is not ask, always or never", mode ? mode->s_name : "");
}

// Some functions serve more than one name, such as "tinge" and "showtinge", so a change to one of
// them affects each of its messages. "db.getprogress" goes straight to the path cache without a
// wrapper here.
const shell_method k_methods[] = {
    {"setsearchpath", TYX_METHOD(tyx_setsearchpath), {A_GIMME}, false},
    {"setsearchpath_nonrecursive", TYX_METHOD(tyx_setsearchpath), {A_GIMME}, false},
    {"sethelppath", TYX_METHOD(tyx_sethelppath), {A_DEFSYM}, false},
    {"setactionpath", TYX_METHOD(tyx_setactionpath), {A_DEFSYM}, false},
    {"sendapppath", TYX_METHOD(tyx_sendapppath), {A_SYM}, true},
    {"setdialogpath", TYX_METHOD(tyx_setdialogpath), {A_SYM, A_SYM}, false},
    {"setdlgtofilepath", TYX_METHOD(tyx_setdlgtofilepath), {A_LONG}, false},
    {"getsetdlgtofilepath", TYX_METHOD(tyx_getsetdlgtofilepath), {A_SYM}, false},
    {"enablepathcache", TYX_METHOD(tyx_nothinglong), {A_LONG}, true},
    {"getenablepathcache", TYX_METHOD(tyx_getenablepathcache), {A_SYM}, true},
    {"useslowbutcompletesearching", TYX_METHOD(tyx_useslowbutcompletesearching), {A_LONG}, false},
    {"updatepath", TYX_METHOD(tyx_nothingsym), {A_SYM}, false},
    {"recentfile", TYX_METHOD(tyx_recentfile), {A_SYM, A_SYM, A_DEFLONG}, false},
    {"objectfile", TYX_METHOD(tyx_objectfile), {A_SYM, A_SYM, A_DEFSYM}, true},
    {"fileformat", TYX_METHOD(tyx_fileformat), {A_GIMME}, true},
    {"definesniffer", TYX_METHOD(tyx_definesniffer), {A_GIMME}, false},
    {"definekind", TYX_METHOD(tyx_definekind), {A_GIMME}, false},
    {"sortpatcherdictonsave", TYX_METHOD(tyx_sortpatcherdictonsave), {A_LONG}, false},
    {"userprefcfminstall", TYX_METHOD(tyx_userprefcfminstall), {A_LONG}, false},
    {"disablecfmobjects", TYX_METHOD(tyx_disablecfmobjects), {A_LONG}, false},
    {"buildcollective", TYX_METHOD(tyx_buildcollective), {A_SYM, A_DEFSYM}, true},
    {"collectiveplugins", TYX_METHOD(tyx_collectiveplugins), {A_DEFSYM}, false},
    {"makeamp", TYX_METHOD(tyx_makeamp), {A_GIMME}, false},
    {"openfile", TYX_METHOD(tyx_openfile), {A_SYM, A_SYM}, true},
    {"openfilefront", TYX_METHOD(tyx_openfilefront), {A_SYM, A_SYM}, false},
    {"closefile", TYX_METHOD(tyx_closefile), {A_SYM}, true},
    {"tinge", TYX_METHOD(tyx_tinge), {A_GIMME}, false},
    {"showtinge", TYX_METHOD(tyx_tinge), {A_GIMME}, false},
    {"exportimage", TYX_METHOD(tyx_exportimage), {A_GIMME}, false},
    // The file database: nothing in this edition but the metadata update.
    {"db.filter", TYX_METHOD(tyx_nothinggimme), {A_GIMME}, false},
    {"db.flushorphans", TYX_METHOD(tyx_nothing), {}, false},
    {"db.reset", TYX_METHOD(tyx_nothing), {}, false},
    {"db.object_addinternal", TYX_METHOD(tyx_nothinggimme), {A_GIMME}, false},
    {"db.addvirtual", TYX_METHOD(tyx_nothinggimme), {A_GIMME}, false},
    {"db.object_typed", TYX_METHOD(tyx_nothingsym), {A_SYM}, false},
    {"db.addobjectmetadata", TYX_METHOD(tyx_nothinggimme), {A_GIMME}, false},
    {"db.addmetadata", TYX_METHOD(tyx_nothinggimme), {A_GIMME}, false},
    {"db.updatemetadata", TYX_METHOD(tyx_dbupdatemetadata), {A_LONG}, false},
    {"db.exportmetadata", TYX_METHOD(tyx_nothinggimme), {A_GIMME}, false},
    {"db.importmetadata", TYX_METHOD(tyx_nothinggimme), {A_GIMME}, false},
    {"db.log", TYX_METHOD(tyx_nothinggimme), {A_GIMME}, false},
    {"db.dump", TYX_METHOD(tyx_nothinggimme), {A_GIMME}, false},
    {"db.getprogress", TYX_METHOD(pathcache_getprogress), {A_CANT}, false},
    {"db.disable", TYX_METHOD(tyx_nothinglong), {A_LONG}, false},
};

} // namespace

// k_methods lies in an unnamed namespace, so the tables of the same name in the other options
// files do not clash with it.
shell_methods options_filemethods() { return shell_table(k_methods); }

options_files &options_filestate() { return s_files; }

void options_filesnotify(t_tyx *x, symbol *msg, void *sender)
{
    // Only the freeing of an attached object matters here; its other notifications are ignored.
    if (msg != gensym("free"))
        return;
    auto *p = static_cast<object *>(sender);
    auto it = s_opened.open.find(p);
    if (it != s_opened.open.end()) {
        // The name is cleared only while it still points to this patcher, as something else may
        // have been bound to it since. This has to happen before the erase, which makes the
        // iterator invalid.
        if (it->second->s_thing == p)
            it->second->s_thing = nullptr;
        s_opened.open.erase(it);
        object_detach_byptr(x, p);
    }
    if (!s_opened.front)
        return;
    symbol *name = object_attr_getsym(p, gensym("openfrontname"));
    void *known = nullptr;
    // The entry goes only if it holds this very patcher. A patcher without the attribute, or whose
    // name now leads to another one, leaves the table untouched.
    if (name && hashtab_lookup(s_opened.front, name, &known) == 0 && known == p) {
        hashtab_chuckkey(s_opened.front, name);
        object_detach_byptr(x, p);
    }
}

object *options_frontpatcher(symbol *name)
{
    // Null for an unknown name and before the first "openfilefront". The pointer is only lent: the
    // patcher can be freed later, for instance when its window is closed.
    void *p = nullptr;
    if (!s_opened.front || hashtab_lookup(s_opened.front, name, &p) != 0)
        return nullptr;
    return static_cast<object *>(p);
}

// What "openfile" and "openfilefront" opened goes: each patcher's free tells
// the options object, which forgets it.
void optionsfiles_putback()
{
    // The patchers are copied to a list first. Freeing one brings options_filesnotify, which
    // erases from the map and the table, and that would upset a walk still going on over either.
    std::vector<object *> opened;
    for (const auto &entry : s_opened.open)
        opened.push_back(entry.first);
    if (s_opened.front)
        hashtab_funall(
            s_opened.front,
            [](hashtab_entry *e, void *out) -> t_atom_long {
                static_cast<std::vector<object *> *>(out)->push_back(
                    static_cast<object *>(e->value));
                return 0;
            },
            &opened);
    for (object *p : opened)
        object_free(p);
    if (s_opened.front) {
        // Marks the values as references, so that freeing the table does not free patchers that
        // the loop above has already freed.
        hashtab_flags(s_opened.front, OBJ_FLAG_REF);
        object_free(s_opened.front);
    }
    // Comes after the frees, since the notifications they cause still look things up in s_opened.
    tyx::putback(s_opened);
    s_files = k_files;
}
