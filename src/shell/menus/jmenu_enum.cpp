// Enumerated entries: an enumerating command's run of entries filled by its
// enumerator (into the menu or into a submenu of its own), rebuilt when the
// command is invalidated; filling from a folder's files (subfolders as
// submenus) or from a callback; the records of file entries; and watchers
// that rebuild a command when its folder changes.
#include "shell/menus/jmenu_internal.h"

#include <cstdio>
#include <cstring>

#include "platform/putback.h"
#include "shell/menus/sysmenu_internal.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/fileformat.h"
#include "tyx/filewatcher.h"
#include "tyx/loader.h"
#include "tyx/obex.h"
#include "tyx/path.h"
#include "tyx/symbols.h"

using namespace tyx::shell;

namespace {

symbol *sym(const char *s) { return gensym(s); }

struct t_pathwatcher {
    object ob;
    _jcommand *command;
    int16_t path;
    t_atom_long value;
    void *watcher;
};

void pathwatcher_filechanged(t_pathwatcher *x, const char *, t_atom_long)
{
    if (x->command)
        jmenu_command_invalidate(x->command->name, nullptr, nullptr);
}

void pathwatcher_free(t_pathwatcher *x)
{
    if (x->watcher)
        object_free(x->watcher);
    x->watcher = nullptr;
}

// The submenu of a folder, cleared or made.
t_jmenu *folder_submenu(const char *folder)
{
    char name[600];
    std::snprintf(name, sizeof name, "enumeratepath_%s", folder);
    t_jmenu *m = jmenu_lookup(sym(name));
    if (m)
        jmenu_clearitems(m);
    else
        m = jmenu_new(sym(name), sym(folder), sym(""), nullptr, nullptr, nullptr, nullptr, nullptr,
                      0, 0, nullptr);
    if (m)
        m->flags |= JMENU_ENUMSUBMENU | JMENU_FOLDERSUBMENU;
    return m;
}

// The folders being walked, so that a link leading back into the walk is
// not followed again.
struct enum_record {
    std::vector<int16_t> walking;
};
enum_record s_enum;

std::vector<int16_t> &walking() { return s_enum.walking; }

} // namespace

namespace tyx::shell {

void jmenus_initenumclasses()
{
    menu_tables &t = menus_tables();
    mclass *c =
        class_new("jenum", nullptr, nullptr, static_cast<t_atom_long>(sizeof(t_jenum)), nullptr, 0);
    if (c)
        class_register(sym("nobox"), c);
    t.enumclass = c;
    c = class_new("jmenu_pathwatcher", nullptr, TYX_METHOD(pathwatcher_free),
                  static_cast<t_atom_long>(sizeof(t_pathwatcher)), nullptr, 0);
    if (c)
        class_addmethod(c, TYX_METHOD(pathwatcher_filechanged), "filechanged", A_CANT, 0);
    t.watcherclass = c;
}

void jmenu_watchers_putback()
{
    menu_tables &t = menus_tables();
    for (object *w : t.watchers)
        object_free(w);
    t.watchers.clear();
    tyx::putback(s_enum);
}

} // namespace tyx::shell

extern "C" {

void jmenu_enumerate(t_jmenu *x, _jcommand *command)
{
    if (!x || !command || (x->flags & JMENU_ENUMSUBMENU))
        return;
    object *enumerator = command->enumtarget ? command->enumtarget->s_thing : nullptr;
    t_jmenu *sub = nullptr;
    if (command->flags & JCOMMAND_OWNSUBMENU) {
        char name[600];
        std::snprintf(name, sizeof name, "%s_submenu", command->name->s_name);
        sub = jmenu_lookup(sym(name));
        if (sub)
            jmenu_clearitems(sub);
        else
            sub = jmenu_new(sym(name), command->label, sym(""), nullptr, nullptr, nullptr, nullptr,
                            nullptr, command->navkey, 0, nullptr);
        if (!sub)
            return;
        sub->flags |= JMENU_ENUMSUBMENU;
    }
    t_jmenu *into = sub ? sub : x;
    if (enumerator) {
        object_method(enumerator, command->enummsg, into, command);
    } else {
        t_jmenuitem *e = nullptr;
        jmenu_addenum2(into, command, "standin", &e);
        if (e)
            e->flags |= 1;
    }
    if (!sub)
        return;
    t_jmenuitem *carrier = nullptr;
    jmenu_getitemforcommand(x, command, &carrier);
    if (carrier && carrier->kind == JMENUITEM_COMMAND) {
        if (carrier->submenu != sub) {
            if (carrier->submenu)
                sysmenu_assignsubmenu(x->sysmenu, carrier->index, nullptr);
            carrier->submenu = sub;
        }
        sysmenu_assignsubmenu(x->sysmenu, carrier->index, sub->sysmenu);
        return;
    }
    t_jmenuitem *e = jmenu_addsubmenu(x, sub, command);
    if (e) {
        e->kind = JMENUITEM_COMMAND;
        e->flags |= 1;
    }
}

void jmenu_command_invalidate(symbol *name, t_jmenu *menu, object *owner)
{
    _jcommand *x = jcommand_lookup(name);
    const menu_symbols &s = menus_symbols();
    if (!x || x->enummsg == s.empty)
        return;
    bool swap = owner && x->enumtarget == s.owner;
    object *saved = s.owner->s_thing;
    if (swap)
        s.owner->s_thing = owner;
    jmenu_clearenums(menu, x);
    if (menu) {
        jmenu_enumerate(menu, x);
    } else if (x->menus) {
        std::vector<t_jmenu *> menus = *x->menus;
        for (t_jmenu *m : menus)
            jmenu_enumerate(m, x);
    }
    if (swap)
        s.owner->s_thing = saved;
}

void jmenu_enumerate_path(t_jmenu *x, _jcommand *command, int16_t path, t_atom_long flags,
                          t_atom_long (*filter)(t_atom_long type, const char *name, int16_t path),
                          t_atom_long typeflags, hashtab *files)
{
    if (!x || !command)
        return;
    t_fourcc types[16];
    int16_t ntypes = 0;
    if (typeflags)
        typelist_make(types, typeflags, &ntypes);
    jmenu_clearcommands(x, command);
    std::vector<int16_t> &walk = walking();
    for (int16_t p : walk)
        if (p == path)
            return;
    void *folder = path_openfolder(path);
    if (!folder)
        return;
    walk.push_back(path);
    t_fourcc type = 0;
    char name[TYX_PATH_CHARS] = {};
    while (path_foldernextfile(folder, &type, name, 0)) {
        if (name[0] == '.')
            continue;
        if (ntypes) {
            bool listed = false;
            for (int16_t i = 0; i < ntypes; ++i)
                listed = listed || types[i] == type;
            if (!listed) {
                if (type == TYX_TYPE_FOLDER && (flags & 1)) {
                    int16_t inner = 0;
                    if (path_getpath(path, name, &inner) != 0)
                        continue;
                    t_jmenu *sub = folder_submenu(name);
                    if (!sub)
                        continue;
                    jmenu_addsubmenu(x, sub, command);
                    jmenu_enumerate_path(sub, command, inner, flags, filter, typeflags, files);
                }
                continue;
            }
        }
        if (filter && filter(static_cast<t_atom_long>(type), name, path))
            continue;
        char text[TYX_PATH_CHARS + 4];
        std::snprintf(text, sizeof text, "%s", name);
        if (flags & 2)
            fileformat_stripsuffix(text, ntypes ? types : nullptr, ntypes);
        if (flags & 4)
            std::strncat(text, "...", sizeof text - std::strlen(text) - 1);
        t_atom_long id = jmenu_addenum(x, command, text);
        if (files && id)
            if (t_jenum *rec = jenum_new(static_cast<t_atom_long>(type), name, path, nullptr))
                hashtab_store(files, id_key(id), rec);
    }
    walk.pop_back();
    path_closefolder(folder);
}

void jmenu_enumerate_data(t_jmenu *x, _jcommand *command, t_atom_long,
                          t_atom_long (*next)(t_atom_long index, void *arg, char *text,
                                              void **data),
                          void *arg, hashtab *datatable)
{
    if (!x || !command || !next)
        return;
    jmenu_clearcommands(x, command);
    for (t_atom_long i = 0;; ++i) {
        char text[512] = {};
        void *data = nullptr;
        if (!next(i, arg, text, &data))
            break;
        text[sizeof text - 1] = '\0';
        t_atom_long id = jmenu_addenum(x, command, text);
        if (datatable && data && id)
            hashtab_storeflags(datatable, id_key(id), data, OBJ_FLAG_DATA);
    }
}

t_max_err jmenu_enumerate_getfile(hashtab *files, t_atom_long id, t_atom_long *type, char *name,
                                  int16_t *path, void **data)
{
    void *value = nullptr;
    t_max_err err = hashtab_lookup(files, id_key(id), &value);
    if (err != 0 || !value)
        return err ? err : -1;
    auto *rec = static_cast<t_jenum *>(value);
    if (type)
        *type = rec->type;
    if (name)
        std::snprintf(name, TYX_FILENAME_CHARS, "%s", rec->name->s_name);
    if (path)
        *path = rec->path;
    if (data)
        *data = rec->data;
    return 0;
}

t_jenum *jenum_new(t_atom_long type, const char *name, int16_t path, void *data)
{
    menu_tables &t = menus_tables();
    if (!t.enumclass)
        return nullptr;
    auto *x = static_cast<t_jenum *>(object_alloc(t.enumclass));
    if (!x)
        return nullptr;
    x->type = type;
    x->name = sym(name ? name : "");
    x->path = path;
    x->data = data;
    return x;
}

void jcommand_watchpath(_jcommand *command, int16_t path, t_atom_long value)
{
    menu_tables &t = menus_tables();
    if (!command || !t.watcherclass)
        return;
    auto *x = static_cast<t_pathwatcher *>(object_alloc(t.watcherclass));
    if (!x)
        return;
    x->command = command;
    x->path = path;
    x->value = value;
    x->watcher = filewatcher_new(x, path, "");
    if (x->watcher)
        filewatcher_start(x->watcher);
    t.watchers.push_back(&x->ob);
}

} // extern "C"
