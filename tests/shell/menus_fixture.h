// The menus as the tests reach them: an interface file read from text or the
// shipped one, a recording backend in place of the desktop's menus, command
// receivers that log what they get and answer "updatecommand" from a table,
// and fake windows with owners behind a window list.
#pragma once

#include <algorithm>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "files/paths/path_internal.h"
#include "shell/menus/command_internal.h"
#include "shell/menus/interface_internal.h"
#include "shell/menus/jmenu_internal.h"
#include "shell/menus/sysmenu_internal.h"
#include "shell/menus/toolbar_internal.h"
#include "shell_fixture.h"
#include "support/scratchdir.h"
#include "tyx/attr.h"
#include "tyx/path.h"

namespace menutest {

using namespace shelltest;

// What every receiver of the tests got: "name: selector arg arg".
inline std::vector<std::string> &log()
{
    static std::vector<std::string> l;
    return l;
}

inline std::string text_of(const atom &a) { return atom_text(a); }

// A receiver: logs every typed message under its name, answers
// "updatecommand" from its table (-1 for a command not in it, when it has an
// updatecommand at all), and may relabel a command while it answers.
struct target {
    object ob;
    void *obex;
    std::string *name;
    std::map<symbol *, t_atom_long> *answers;
    std::map<symbol *, std::string> *relabel;
    object *assoc; // what "getassoc" answers (for windows)
    object *wind;  // what "getwind" answers (for owners)
    symbol *title; // attributes of owners
    t_atom_long listwindow, visible, hasclose;
};

inline void target_anything(target *x, symbol *s, t_atom_long argc, atom *argv)
{
    std::string line = *x->name + ": " + s->s_name;
    for (t_atom_long i = 0; i < argc; ++i) {
        line += ' ';
        line += text_of(argv[i]);
    }
    log().push_back(line);
}

inline t_max_err target_gimmeback(target *x, symbol *s, t_atom_long argc, atom *argv, atom *)
{
    target_anything(x, s, argc, argv);
    return 0;
}

inline intptr_t target_updatecommand(target *x, symbol *cmd, t_atom_long *)
{
    auto r = x->relabel->find(cmd);
    if (r != x->relabel->end())
        jmenu_command_settext(cmd, r->second.c_str());
    auto it = x->answers->find(cmd);
    return it == x->answers->end() ? -1 : it->second;
}

inline object *target_getassoc(target *x) { return x->assoc; }
inline object *target_getwind(target *x) { return x->wind; }
inline void target_raw(target *x, symbol *s) { log().push_back(*x->name + ": " + s->s_name); }
inline void target_bringtofront(target *x) { target_raw(x, gensym("bringtofront")); }
inline void target_movetomainscreen(target *x) { target_raw(x, gensym("movetomainscreen")); }

inline void target_free(target *x)
{
    delete x->name;
    delete x->answers;
    delete x->relabel;
}

// Receivers with and without an "updatecommand".
inline mclass *target_class(bool updates)
{
    static tyxtest::PerStart<mclass *> with, without;
    auto make = [](bool u) {
        mclass *k = class_new(u ? "menutest_target" : "menutest_plain", nullptr,
                              TYX_METHOD(target_free), sizeof(target), nullptr, 0);
        class_obexoffset_set(k, offsetof(target, obex));
        class_addmethod(k, TYX_METHOD(target_anything), "anything", A_GIMME, 0);
        for (const char *gb : {"window", "extra"})
            class_addmethod(k, TYX_METHOD(target_gimmeback), gb, A_GIMMEBACK, 0);
        if (u)
            class_addmethod(k, TYX_METHOD(target_updatecommand), "updatecommand", A_CANT, 0);
        class_addmethod(k, TYX_METHOD(target_getassoc), "getassoc", A_CANT, 0);
        class_addmethod(k, TYX_METHOD(target_getwind), "getwind", A_CANT, 0);
        class_addmethod(k, TYX_METHOD(target_bringtofront), "bringtofront", A_CANT, 0);
        class_addmethod(k, TYX_METHOD(target_movetomainscreen), "movetomainscreen", A_CANT, 0);
        class_addattr(k, attr_offset_new("title", gensym("symbol"), 0, nullptr, nullptr,
                                         offsetof(target, title)));
        class_addattr(k, attr_offset_new("listwindow", gensym("long"), 0, nullptr, nullptr,
                                         offsetof(target, listwindow)));
        class_addattr(k, attr_offset_new("visible", gensym("long"), 0, nullptr, nullptr,
                                         offsetof(target, visible)));
        class_addattr(k, attr_offset_new("hasclose", gensym("long"), 0, nullptr, nullptr,
                                         offsetof(target, hasclose)));
        class_register(gensym("nobox"), k);
        return k;
    };
    return updates ? with.get([&] { return make(true); })
                   : without.get([&] { return make(false); });
}

inline target *new_target(const std::string &name, bool updates = true)
{
    auto *x = static_cast<target *>(object_alloc(target_class(updates)));
    x->name = new std::string(name);
    x->answers = new std::map<symbol *, t_atom_long>;
    x->relabel = new std::map<symbol *, std::string>;
    x->listwindow = x->visible = x->hasclose = 1;
    return x;
}

// The desktop's menus as a test sees them: every popup asked for, and the
// choice the test set for the next one (an item of a menu, or none).
struct recorder {
    struct popup {
        MenuRef menu;
        int16_t top, left, item;
    };
    std::vector<popup> popups;
    int barchanges = 0;
    MenuRef choose = nullptr;
    int16_t chooseitem = 0;
    std::vector<std::vector<std::string>> shown; // each popup's item texts

    static recorder *&current()
    {
        static recorder *r = nullptr;
        return r;
    }
    static bool show(MenuRef menu, int16_t top, int16_t left, int16_t item, MenuRef *chosen,
                     int16_t *chosenitem)
    {
        recorder *r = current();
        r->popups.push_back({menu, top, left, item});
        tyx::shell::sysmenu_populate(menu);
        std::vector<std::string> texts;
        for (const sysmenu_item &it : menu->items)
            texts.push_back(it.separator ? "-" : it.text);
        r->shown.push_back(texts);
        if (!r->choose)
            return false;
        *chosen = r->choose;
        *chosenitem = r->chooseitem;
        return true;
    }
    static void changed() { ++current()->barchanges; }

    recorder()
    {
        current() = this;
        static const tyx::shell::sysmenu_backend b = {show, changed};
        before = tyx::shell::sysmenu_setbackend(&b);
    }
    ~recorder()
    {
        tyx::shell::sysmenu_setbackend(before);
        current() = nullptr;
    }
    const tyx::shell::sysmenu_backend *before = nullptr;
};

// Fake windows in stacking order (front first), each with an owner.
struct windows {
    std::vector<target *> list; // the window objects
    target *topmost = nullptr;  // null: the front one
    bool nofront = false;

    static windows *&current()
    {
        static windows *w = nullptr;
        return w;
    }
    static object *front()
    {
        windows *w = current();
        return w->nofront || w->list.empty() ? nullptr : &w->list.front()->ob;
    }
    static object *top()
    {
        windows *w = current();
        return w->topmost ? &w->topmost->ob : front();
    }
    static bool canclose(object *x) { return reinterpret_cast<target *>(x)->hasclose != 0; }
    static t_atom_long traverse(t_atom_long (*fn)(object *, void *, object *), void *data)
    {
        std::vector<target *> l = current()->list;
        for (auto it = l.rbegin(); it != l.rend(); ++it)
            if (t_atom_long r = fn((*it)->assoc, data, &(*it)->ob))
                return r;
        return 0;
    }
    windows()
    {
        current() = this;
        static const tyx::shell::window_list l = {front, top, canclose, traverse};
        before = tyx::shell::set_window_list(&l);
    }
    ~windows()
    {
        tyx::shell::set_window_list(before);
        for (target *t : list) {
            object_free(t->assoc);
            object_free(t);
        }
        current() = nullptr;
    }
    // A window and its owner of the title.
    target *add(const char *title, bool listed = true, bool visible = true)
    {
        target *w = new_target(std::string("window ") + (title ? title : "<none>"));
        target *o = new_target(std::string("owner ") + (title ? title : "<none>"));
        o->title = title ? gensym(title) : nullptr;
        o->listwindow = listed;
        o->visible = visible;
        o->wind = &w->ob;
        w->assoc = &o->ob;
        list.push_back(w);
        return w;
    }
    const tyx::shell::window_list *before = nullptr;
};

class Menus : public Options {
protected:
    void SetUp() override
    {
        Options::SetUp();
        log().clear();
        jmenu_init();
    }
    void TearDown() override
    {
        for (auto &b : bound)
            b.first->s_thing = b.second;
        for (target *t : targets)
            object_free(t);
        Options::TearDown();
    }
    // Reads an interface file of the text: what the loader answers.
    t_atom_long load(const std::string &json)
    {
        dir.write("menutest.json", json);
        int16_t path = tyx::files::path_registerposix(dir.path());
        return jmenu_interface_fromfile("menutest.json", path);
    }
    t_atom_long load_shipped()
    {
        int16_t path = tyx::files::path_registerposix(TYX_TEST_INTERFACES);
        return jmenu_interface_fromfile("tyxinterface.json", path);
    }
    // A receiver bound to the symbol for the test.
    target *bind(const char *name, bool updates = true)
    {
        target *t = new_target(name, updates);
        targets.push_back(t);
        symbol *s = gensym(name);
        bound.push_back({s, s->s_thing});
        s->s_thing = &t->ob;
        return t;
    }
    // The texts of a menu's system items, "-" for separators.
    static std::vector<std::string> texts(t_jmenu *m)
    {
        std::vector<std::string> out;
        if (m && tyx::shell::sysmenu_valid(m->sysmenu))
            for (const sysmenu_item &it : m->sysmenu->items)
                out.push_back(it.separator ? "-" : it.text);
        return out;
    }
    // The system item of a command's first entry in the menu.
    static sysmenu_item *item_of(t_jmenu *m, const char *command)
    {
        t_jmenuitem *e = nullptr;
        jmenu_getitemforcommand(m, jcommand_lookup(gensym(command)), &e);
        return e ? tyx::shell::sysmenu_itemat(m->sysmenu, e->index) : nullptr;
    }
    static t_atom_long id_of(t_jmenu *m, const char *command)
    {
        t_jmenuitem *e = nullptr;
        jmenu_getitemforcommand(m, jcommand_lookup(gensym(command)), &e);
        return e ? e->id : 0;
    }

    ScratchDir dir;
    std::vector<target *> targets;
    std::vector<std::pair<symbol *, object *>> bound;
};

} // namespace menutest
