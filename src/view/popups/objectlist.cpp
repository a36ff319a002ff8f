// The object list: every known class by category, one submenu each, the
// chosen class name put into the box being edited.
#include <vector>

#include "graphics/menus/popupmenu_internal.h"
#include "kernel/objects/categories_internal.h"
#include "tyx/dispatch.h"
#include "tyx/memory.h"
#include "tyx/symbols.h"
#include "view/clue_internal.h"
#include "view/popups/popups.h"

using tyx::view::kObjectListStride;

namespace {

// The class reference the hint would come from is not reached by the
// view, so hovering an entry empties the hint window.
void objectlist_itemtrack(void *, const char *, t_atom_long, t_atom_long, t_atom_long, t_atom_long)
{
    tyx::view::clue_clear();
}

struct category {
    symbol *name;
    std::vector<symbol *> classes;
};

std::vector<category> categories()
{
    std::vector<category> out;
    t_atom_long n = 0;
    symbol **names = nullptr;
    finder_getcategories(&n, &names);
    for (t_atom_long k = 0; names && k < n; ++k) {
        category c{names[k], {}};
        t_atom_long m = 0;
        symbol **classes = nullptr;
        finder_getclasses(names[k], &m, &classes);
        // Past the room of a category's ids the rest are left out: an id
        // never reaches into the next category's.
        for (t_atom_long i = 0; classes && i < m && i < kObjectListStride - 1; ++i)
            c.classes.push_back(classes[i]);
        if (classes)
            sysmem_freeptr(classes);
        out.push_back(std::move(c));
    }
    if (names)
        sysmem_freeptr(names);
    return out;
}

} // namespace

void jbox_objectlist_show(object *box, object *view)
{
    if (!box || !view)
        return;
    std::vector<category> all = categories();
    if (all.empty())
        return;
    t_jpopupmenu *menu = jpopupmenu_create();
    if (!menu)
        return;
    tyx::view::popups_setlook(menu);
    for (size_t k = 0; k < all.size(); ++k) {
        t_jpopupmenu *sub = jpopupmenu_create();
        if (!sub)
            continue;
        tyx::view::popups_setlook(sub);
        for (size_t i = 0; i < all[k].classes.size(); ++i)
            jpopupmenu_additem(
                sub, static_cast<int>(kObjectListStride * t_atom_long(k) + t_atom_long(i) + 1),
                all[k].classes[i]->s_name, nullptr, 0, 0, nullptr);
        jpopupmenu_addsubmenu(menu, all[k].name->s_name, sub, 0);
        jpopupmenu_destroy(sub);
    }
    jpopupmenu_setitemcallback(objectlist_itemtrack, nullptr);
    t_atom_long id = jpopupmenu_popup_abovebox(menu, box, view, -60, 0);
    jpopupmenu_setitemcallback(nullptr, nullptr);
    jpopupmenu_destroy(menu);
    if (id <= 0)
        return;
    t_atom_long k = id / kObjectListStride, i = id % kObjectListStride - 1;
    if (k < 0 || size_t(k) >= all.size() || i < 0 || size_t(i) >= all[size_t(k)].classes.size())
        return;
    object_method(view, gensym("insertboxtext"), box, all[size_t(k)].classes[size_t(i)]->s_name);
}
