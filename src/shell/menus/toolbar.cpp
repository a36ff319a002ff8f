// Toolbars from the interface file's "toolbars": each item resolved once, when
// its toolbar is made, to a command or to a menu and the menu's default
// command; the status and the click the window toolbar asks of each button.
#include "shell/menus/toolbar_internal.h"

#include <new>

#include "shell/menus/jmenu_internal.h"
#include "tyx/classes.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

using namespace tyx::shell;

namespace {

// Builds toolbars, files them by id in the shared menu tables, and answers status and click
// requests for their buttons. The names from a dictionary pass through jtoolbar_new and
// jtoolbar_appendcommand to jtoolbaritem_new, which binds each one to a command or a menu; status
// and click then use those stored pointers without a new lookup. Both classes must exist before
// anything can be made. The table holds the toolbars and each toolbar frees its own items, so
// replacing or removing a toolbar ends its items too.
symbol *sym(const char *s) { return gensym(s); }

void toolbar_free(t_jtoolbar *x)
{
    if (!x->items)
        return;
    for (_jtoolbaritem *it : *x->items)
        object_free(it);
    delete x->items;
    x->items = nullptr;
}

} // namespace

namespace tyx::shell {

// Leaves the two class pointers in place, so toolbars can be made again afterwards.
void jtoolbars_putback()
{
    menu_tables &t = menus_tables();
    for (auto &entry : t.toolbars)
        object_free(entry.second);
    t.toolbars.clear();
}

} // namespace tyx::shell

extern "C" {

void jtoolbar_initclass(void)
{
    menu_tables &t = menus_tables();
    // If class_new gave null last time, the pointer is still null and the set-up is tried again.
    if (t.toolbarclass)
        return;
    mclass *c = class_new("toolbar", nullptr, TYX_METHOD(toolbar_free),
                          static_cast<t_atom_long>(sizeof(t_jtoolbar)), nullptr, 0);
    if (c)
        class_register(sym("nobox"), c);
    t.toolbarclass = c;
    c = class_new("toolbaritem", nullptr, nullptr, static_cast<t_atom_long>(sizeof(_jtoolbaritem)),
                  nullptr, 0);
    if (c)
        class_register(sym("nobox"), c);
    t.toolbaritemclass = c;
}

t_jtoolbar *jtoolbar_fromdictionary(dictionary *d)
{
    symbol *id = dictionary_symvalue(d, sym("id"));
    std::vector<atom> names;
    jmenu_platform_getatomarray(d, sym("commands"), &names);
    return jtoolbar_new(id ? id : sym(""), static_cast<t_atom_long>(names.size()), names.data());
}

t_jtoolbar *jtoolbar_new(symbol *id, t_atom_long count, atom *names)
{
    jmenu_init();
    menu_tables &t = menus_tables();
    if (!t.toolbarclass)
        return nullptr;
    auto *x = static_cast<t_jtoolbar *>(object_alloc(t.toolbarclass));
    if (!x)
        return nullptr;
    x->id = id ? id : sym("");
    x->items = new (std::nothrow) std::vector<_jtoolbaritem *>;
    // An id names one toolbar. A second one with the same id frees the first with its items, so
    // pointers kept from jtoolbar_lookup go stale.
    auto found = t.toolbars.find(x->id);
    if (found != t.toolbars.end()) {
        object_free(found->second);
        found->second = x;
    } else {
        t.toolbars[x->id] = x;
    }
    // An atom that is not a symbol is not skipped: three atoms with a number in the middle still
    // ask for three items.
    for (t_atom_long i = 0; i < count && names; ++i)
        jtoolbar_appendcommand(x, names[i].a_type == A_SYM ? names[i].a_w.w_sym : sym(""));
    return x;
}

t_atom_long jtoolbar_appendcommand(t_jtoolbar *x, symbol *name)
{
    if (!x || !x->items)
        return -1;
    _jtoolbaritem *it = jtoolbaritem_new(name);
    if (!it)
        return -1;
    x->items->push_back(it);
    // The new length: 1 after the first item, with -1 kept for failure.
    return static_cast<t_atom_long>(x->items->size());
}

_jtoolbaritem *jtoolbaritem_new(symbol *name)
{
    menu_tables &t = menus_tables();
    if (!t.toolbaritemclass)
        return nullptr;
    auto *x = static_cast<_jtoolbaritem *>(object_alloc(t.toolbaritemclass));
    if (!x)
        return nullptr;
    x->name = name ? name : sym("");
    // A command wins over a menu of the same name; the menu is looked up only when no command is
    // found.
    x->command = jcommand_lookup(x->name);
    if (!x->command) {
        x->menu = jmenu_lookup(x->name);
        if (x->menu && x->menu->defaultcommand)
            x->command = jcommand_lookup(x->menu->defaultcommand);
    }
    // A command no menu holds has no item's id to be dispatched by: it gets
    // a fixed one, so that its button works.
    if (x->command && !x->command->id)
        jmenu_command_setid(x->command->name, jmenu_id_new());
    return x;
}

t_jtoolbar *jtoolbar_lookup(symbol *id)
{
    menu_tables &t = menus_tables();
    auto it = t.toolbars.find(id);
    return it == t.toolbars.end() ? nullptr : it->second;
}

void jtoolbar_funall(t_jtoolbar *x, method fn, void *arg)
{
    if (!x || !x->items || !fn)
        return;
    using itemfn = void (*)(_jtoolbaritem *, void *);
    // Walks a copy, so fn may append to the toolbar without upsetting the loop; items added
    // meanwhile are not visited.
    std::vector<_jtoolbaritem *> items = *x->items;
    for (_jtoolbaritem *it : items)
        reinterpret_cast<itemfn>(fn)(it, arg);
}

t_max_err jtoolbaritem_getstatus(_jtoolbaritem *x, object *target, t_atom_long *checked,
                                 t_atom_long *enabled)
{
    // Without a command the outputs keep what the caller put there, so the caller sets them first.
    if (!x || !x->command)
        return 0;
    if (checked)
        *checked = x->command->state;
    if (enabled) {
        t_atom_long answer = jcommand_getenable(x->command, target);
        if (answer != -1)
            *enabled = answer != 0;
    }
    return 0;
}

t_atom_long jtoolbaritem_processclick(_jtoolbaritem *x, object *window, t_atom_long popup,
                                      int16_t px, int16_t py)
{
    if (!x)
        return 0;
    // A menu button opens its menu only when popup is set; a plain click runs the menu's default
    // command, if it has one.
    if (x->menu && popup)
        return jmenu_popup(x->menu, window, px, py, x->name);
    if (x->command)
        return jmenu_process(x->command->id, window);
    return 0;
}

} // extern "C"
