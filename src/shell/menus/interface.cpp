// The interface layer: start-up's loading of the interface file, the command
// events of the menu bar and of keys, the menu update for the front window,
// the Windows menu and its window list, refresh and the probe's state.
#include "shell/menus/interface_internal.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "files/dialogs/menus_internal.h"
#include "patcher/editing/controller_internal.h"
#include "platform/putback.h"
#include "shell/options_internal.h"
#include "shell/menus/sysmenu_internal.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/keystate.h"
#include "tyx/obex.h"
#include "tyx/path.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

using namespace tyx::shell;

namespace {

// Ties the menu records to start-up, to command events and to the windows. interface_init
// registers the hooks, reads the interface file and gives three commands fixed ids. A menu event
// then runs through command_event, and a key through interface_keycommand, into interface_process
// and on to jmenu_process. Questions about windows go to the hooks of the registered window_list
// or, where a hook is null, to class methods of "jwind". interface_listwindows fills the Windows
// menu, and interface_selectwindow_fromcmd later resolves a chosen entry by its id. They share the
// record s_iface, which interface_putback puts back last.
symbol *sym(const char *s) { return gensym(s); }

// The record owns the windowitem objects in windows, which free_windows releases. The list is a
// borrowed pointer, and null there means that the defaults are used.
struct interface_record {
    std::vector<windowitem *> windows; // the Windows menu's list, remade each time
    mclass *windowitemclass = nullptr;
    const window_list *list = nullptr;
    t_atom_long probe = 0;
};
interface_record s_iface;

// The "jwind" class's method, called as a class method (no object).
method jwind_classmethod(const char *name)
{
    // The class is looked up at each call and not cached, so a "jwind" registered later is found
    // by the next call. Null covers both a missing class and a missing method.
    mclass *c = class_findbyname(sym("nobox"), sym("jwind"));
    return c && class_mess(c, sym(name)) ? class_method(c, sym(name)) : nullptr;
}

object *default_front()
{
    method with = jwind_classmethod("withnativehandle");
    // The desktop is not touched before a message manager exists, and getInstanceWithoutCreating
    // asks without bringing one into being.
    if (!with || !juce::MessageManager::getInstanceWithoutCreating())
        return nullptr;
    juce::Desktop &desktop = juce::Desktop::getInstance();
    // JUCE keeps the frontmost window at the highest index, so the count runs downwards and the
    // first match is the front one.
    for (int i = desktop.getNumComponents(); --i >= 0;) {
        juce::Component *c = desktop.getComponent(i);
        auto *w = dynamic_cast<juce::TopLevelWindow *>(c);
        // The peer is tested because its native handle is read below, and a component that is not
        // on the desktop has none.
        if (!w || !w->isVisible() || !w->getPeer())
            continue;
        using with_fn = object *(*)(void *, void *);
        // The null first argument stands where an object would be, since this is a class method. A
        // toolkit window the class does not know gives null, and the search goes on behind it.
        if (object *x = reinterpret_cast<with_fn>(with)(nullptr, w->getPeer()->getNativeHandle()))
            return x;
    }
    return nullptr;
}

using traverse_fn = t_atom_long (*)(object *owner, void *data, object *window);

t_atom_long default_traverse(traverse_fn fn, void *data)
{
    method iterate = jwind_classmethod("iterate");
    // Without the class or a callback the answer is 0, the same as for a walk that no callback
    // stopped.
    if (!iterate || !fn)
        return 0;
    using iterate_fn = t_atom_long (*)(void *, traverse_fn, void *);
    return reinterpret_cast<iterate_fn>(iterate)(nullptr, fn, data);
}

object *front_window()
{
    // A registered front hook has the last word: when it answers null, the default is not tried.
    const window_list *l = s_iface.list;
    return l && l->front ? l->front() : default_front();
}

object *top_window()
{
    // Falls back through front_window, so a list that sets front but not top serves both
    // questions.
    const window_list *l = s_iface.list;
    return l && l->top ? l->top() : front_window();
}

bool can_close(object *window)
{
    const window_list *l = s_iface.list;
    if (l && l->canclose)
        return l->canclose(window);
    return object_attr_getlong(window, sym("hasclose")) != 0;
}

void free_windows()
{
    for (windowitem *w : s_iface.windows)
        object_free(w);
    // Emptying the list at once keeps the next call, from a new listing or from interface_putback,
    // from freeing the same items again.
    s_iface.windows.clear();
}

t_atom_long add_window(object *owner, void *, object *)
{
    // An owner is listed when both attributes are nonzero. An item that cannot be allocated is
    // left out and the walk goes on, because a nonzero answer would end it at the first window.
    if (owner && object_attr_getlong(owner, sym("listwindow")) &&
        object_attr_getlong(owner, sym("visible")))
        if (windowitem *w = windowitem_new(owner, nullptr))
            s_iface.windows.push_back(w);
    return 0;
}

// Whether the object is still the owner of a window.
t_atom_long is_owner(object *owner, void *data, object *)
{
    // Compares addresses and reads nothing through data, so the pointer asked about may belong to
    // an object that is already gone.
    return owner == static_cast<object *>(data) ? 1 : 0;
}

t_atom_long refresh_one(object *, void *, object *window)
{
    send_plain(window, sym("refresh"));
    return 0;
}

t_atom_long command_event(uint32_t id)
{
    // The window is taken at the time of the event, so the command goes to whatever is in front
    // then.
    return interface_process(static_cast<t_atom_long>(id), interface_gettopwindow());
}

// What the file layer's menus (recent files, templates, Extras) use of the
// menus: an enumerated item is its numeric id.
void services_enumerate_path(void *menu, void *command, int16_t path, t_atom_long flags,
                             method filter, t_atom_long typelist, hashtab *table)
{
    using filter_fn = t_atom_long (*)(t_atom_long, const char *, int16_t);
    jmenu_enumerate_path(static_cast<t_jmenu *>(menu), static_cast<_jcommand *>(command), path,
                         flags, reinterpret_cast<filter_fn>(filter), typelist, table);
}

int16_t services_getfile(hashtab *table, void *item, t_fourcc *type, char *name, int16_t *path)
{
    // Goes through a local because jmenu_enumerate_getfile writes a t_atom_long, while the
    // caller's type is a t_fourcc and may be null.
    t_atom_long t = 0;
    // The item pointer carries a number and no address: a pointer value of 0x2A is item id 42. It
    // must never be dereferenced.
    auto id = static_cast<t_atom_long>(reinterpret_cast<intptr_t>(item));
    if (jmenu_enumerate_getfile(table, id, &t, name, path, nullptr) != 0)
        return -1;
    if (type)
        *type = static_cast<t_fourcc>(t);
    return 0;
}

void services_clearenums(void *menu, void *command)
{
    jmenu_clearenums(static_cast<t_jmenu *>(menu), static_cast<_jcommand *>(command));
}

void *services_addenum(void *menu, void *command, const char *text)
{
    t_jmenuitem *e = nullptr;
    jmenu_addenum2(static_cast<t_jmenu *>(menu), static_cast<_jcommand *>(command), text, &e);
    return e;
}

void services_watchpath(void *command, int16_t path)
{
    jcommand_watchpath(static_cast<_jcommand *>(command), path, 0);
}

// The initialiser is positional, so the functions must stand in the order of the fields of
// menu_services. The table is static because its address is what gets registered.
const tyx::files::menu_services k_services = {services_enumerate_path, services_getfile,
                                              services_clearenums, services_addenum,
                                              services_watchpath};

} // namespace

namespace tyx::shell {

const window_list *set_window_list(const window_list *list)
{
    const window_list *was = s_iface.list;
    // Only the pointer is stored, so the list must outlive its registration. The old one is
    // returned so that a caller can register it again.
    s_iface.list = list;
    return was;
}

bool interface_keycommand(int16_t key, bool deletekey, int16_t modifiers, object *window)
{
    uint32_t id = 0;
    // The id is used only after a match. A matched command that answers nonzero gives false below,
    // just as an unmatched key does.
    if (!sysmenu_matchkey(key, deletekey, modifiers, &id))
        return false;
    return interface_process(static_cast<t_atom_long>(id), window) == 0;
}

void send_plain(object *x, symbol *s)
{
    if (!x || !s)
        return;
    // The class entry decides the calling form. A message the class does not list gives null here
    // and takes the typed path.
    messlist *m = class_mess(object_class(x), s);
    if (m && static_cast<unsigned char>(m->m_type[0]) == A_CANT) {
        object_method(x, s);
        return;
    }
    atom rv;
    atom_setlong(&rv, 0);
    object_method_typed(x, s, 0, nullptr, &rv);
}

void interface_bind()
{
    // The symbol's s_thing holds the address of a flag here and not an object, so no message may
    // be sent to it.
    gensym("g_tyx_snaptogrid")->s_thing = reinterpret_cast<object *>(options_snaptogridflag());
    sysmenu_setcommandhandler(command_event);
    tyx::files::menus_setservices(&k_services);
    // The patcher model names commands' transactions by their labels.
    tyx::patcher::set_command_label([](symbol *command, std::string *out) {
        // An unknown command returns false and leaves *out untouched.
        _jcommand *c = jcommand_lookup(command);
        if (!c)
            return false;
        *out = c->label->s_name;
        return true;
    });
}

void interface_putback()
{
    tyx::patcher::set_command_label(nullptr);
    // The items are freed before the record is put back, since the record's list is the way to
    // reach them.
    free_windows();
    gensym("g_tyx_snaptogrid")->s_thing = nullptr;
    tyx::putback(s_iface);
}

} // namespace tyx::shell

extern "C" {

void interface_init(void)
{
    // Binding comes before the folder is looked for, so the hooks are in place even when the early
    // return below is taken.
    interface_bind();
    int16_t path = 0;
    if (path_sysnameinpath("interfaces", &path) != 0) {
        cpost("no interfaces folder, you are in serious trouble!\n");
        return;
    }
    jmenu_init();
    jmenu_interface_fromfile("tyxinterface.json", path);
    // The fixed ids follow the reading of the file, since that is where commands are made from its
    // dictionaries. The answer of the read is not consulted.
    jmenu_command_setid(sym("quit"), kCommandQuit);
    jmenu_command_setid(sym("about"), kCommandAbout);
    jmenu_command_setid(sym("preferences"), kCommandPreferences);
}

object *interface_gettopwindow(void) { return front_window(); }

t_atom_long interface_process(t_atom_long id, object *window)
{
    // Keeps the low 16 bits and reads them as signed: 0xFFFF comes back as -1.
    return static_cast<int16_t>(jmenu_process(id, window) & 0xffff);
}

void interface_setmenus_default(void)
{
    const menu_symbols &s = menus_symbols();
    // With no window, the commands aimed at a window or its owner are turned off; those with other
    // targets keep their state.
    jmenu_command_enableall_fortarget(s.owner, 0);
    jmenu_command_enableall_fortarget(s.window, 0);
}

void interface_setmenus_forwindow(object *window, void *menuref)
{
    // A target window, when one is set, replaces the argument even if that is null.
    if (object *target = jmenu_gettargetwind())
        window = target;
    t_jmenu *menu = nullptr;
    if (menuref) {
        // A system menu without a record ends the call before any command state has changed.
        menu = jmenu_fromsysmenu(static_cast<MenuRef>(menuref));
        if (!menu)
            return;
    }
    const menu_symbols &s = menus_symbols();
    object *assoc = nullptr;
    if (window) {
        // The blanket enabling comes first and the two exceptions after it; the other way round it
        // could undo them.
        jmenu_command_enableall_fortarget(s.window, 1);
        assoc = static_cast<object *>(object_method(window, s.getassoc));
        jmenu_command_enable(sym("close"), can_close(window) ? 1 : 0);
        jmenu_command_enable(sym("selectwindow"), window != top_window() ? 1 : 0);
    } else {
        interface_setmenus_default();
    }
    if (!menu)
        return;
    // Runs after the command states are set, because the update reads them through
    // jcommand_getenable.
    jmenu_update(menu, assoc);
    if (menu->name == sym("windowmenu") || menu->name == sym("windowsubmenu"))
        jmenu_command_invalidate(sym("window"), nullptr, nullptr);
}

void interface_listwindows(t_jmenu *menu, _jcommand *command)
{
    // The old items can go before the menu is cleared, because menu entries hold owners and not
    // windowitems.
    free_windows();
    jmenu_clearcommands(menu, command);
    windowlist_traverse(add_window, nullptr);
    // The stable sort keeps windows of equal title, such as several "<untitled>", in the order of
    // the walk.
    std::stable_sort(
        s_iface.windows.begin(), s_iface.windows.end(),
        [](windowitem *a, windowitem *b) { return windowitem_comparetitles(a, b) < 0; });
    for (windowitem *w : s_iface.windows) {
        char title[512];
        windowitem_makemenutitle(w, title);
        t_jmenuitem *e = nullptr;
        jmenu_addenum2(menu, command, title, &e);
        // The entry keeps the owner because the windowitem is freed at the next listing. The
        // pointer is not owned and must be checked before use.
        if (e)
            e->data = w->owner;
    }
}

void interface_selectwindow_fromcmd(t_atom_long id)
{
    // An id that is no longer in the tables, or an entry without an owner, is ignored.
    t_jmenuitem *e = jmenuitem_fromid(id);
    if (!e || !e->data)
        return;
    auto *owner = static_cast<object *>(e->data);
    // The owner's window may have gone since the menu was made.
    const window_list *l = s_iface.list;
    // Makes the same choice as windowlist_traverse, which returns nothing, because the answer of
    // the walk is needed here.
    t_atom_long found =
        l && l->traverse ? l->traverse(is_owner, owner) : default_traverse(is_owner, owner);
    if (!found)
        return;
    auto *window = static_cast<object *>(object_method(owner, sym("getwind")));
    if (!window)
        return;
    // The move is sent before the window is brought to the front.
    if (OptionKeyDown())
        send_plain(window, sym("movetomainscreen"));
    send_plain(window, sym("bringtofront"));
}

void windowlist_traverse(t_atom_long (*fn)(object *owner, void *data, object *window), void *data)
{
    const window_list *l = s_iface.list;
    if (l && l->traverse)
        l->traverse(fn, data);
    else
        default_traverse(fn, data);
}

windowitem *windowitem_new(object *owner, void *data)
{
    if (!s_iface.windowitemclass) {
        // A class registered earlier is taken over, so losing the cached pointer does not lead to
        // a second registration.
        mclass *c = class_findbyname(sym("nobox"), sym("windowitem"));
        if (!c) {
            c = class_new("windowitem", nullptr, nullptr,
                          static_cast<t_atom_long>(sizeof(windowitem)), nullptr, 0);
            if (c)
                class_register(sym("nobox"), c);
        }
        // A failure leaves null here, so the next call tries again.
        s_iface.windowitemclass = c;
    }
    if (!s_iface.windowitemclass)
        return nullptr;
    auto *x = static_cast<windowitem *>(object_alloc(s_iface.windowitemclass));
    if (x) {
        x->owner = owner;
        x->data = data;
    }
    return x;
}

void windowitem_makemenutitle(windowitem *x, char *out)
{
    if (!out)
        return;
    // A null item, a null owner and a missing or empty title all end in "<untitled>".
    symbol *title = x && x->owner ? object_attr_getsym(x->owner, sym("title")) : nullptr;
    const char *t = title && title->s_name[0] ? title->s_name : "<untitled>";
    // The buffer must hold 512 bytes: a title of 600 characters is cut to 511 and the terminator.
    // The "%s" keeps percent signs in a title from being read as a format.
    std::snprintf(out, 512, "%s", t);
}

t_atom_long windowitem_comparetitles(windowitem *a, windowitem *b)
{
    char ta[512], tb[512];
    windowitem_makemenutitle(a, ta);
    windowitem_makemenutitle(b, tb);
    // Compares byte by byte, so capitals come first: "Zoo" (Z is 90) stands before "apple" (a is
    // 97).
    return std::strcmp(ta, tb);
}

void windowlist_hidesubwindows(void) {}

void SendCommandProcessEvent(uint32_t command) { sysmenu_command(command); }

void tyx_refreshall(void) { windowlist_traverse(refresh_one, nullptr); }

void probe_enable(t_atom_long on)
{
    // Any nonzero argument is stored and passed on as 1.
    jmenu_command_invert(sym("probeenable"), on ? 1 : 0);
    s_iface.probe = on ? 1 : 0;
}

t_atom_long probe_enabled(void) { return s_iface.probe; }

} // extern "C"
