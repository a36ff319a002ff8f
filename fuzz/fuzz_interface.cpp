// The interface file: any bytes read as "tyxinterface.json" into commands,
// menus, the menu bar and toolbars; then every menu brought up to date,
// shown as a popup through a recorder that chooses nothing, every enumerated
// command rebuilt, every toolbar item asked its status, and every shortcut
// key matched. Each input starts from an empty interface.
// coverage: src/shell/menus/interfacefile.cpp src/shell/menus/command.cpp
// coverage: src/shell/menus/jmenu.cpp src/shell/menus/jmenu_enum.cpp
// coverage: src/shell/menus/toolbar.cpp src/shell/menus/sysmenu.cpp
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz_world.h"
#include "shell/menus/command_internal.h"
#include "shell/menus/interface_internal.h"
#include "shell/menus/jmenu_internal.h"
#include "shell/menus/sysmenu_internal.h"
#include "shell/menus/toolbar_internal.h"
#include "tyx/path.h"

namespace {

bool no_popup(MenuRef menu, int16_t, int16_t, int16_t, MenuRef *, int16_t *)
{
    tyx::shell::sysmenu_populate(menu);
    return false;
}
void no_bar() {}
const tyx::shell::sysmenu_backend k_backend = {no_popup, no_bar};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_start();
    fuzz_start_world();
    if (size > 1 << 18)
        return 0;
    static const std::string folder = fuzz_scratch();
    static const int16_t path = tyx::files::path_registerposix(folder);
    {
        std::ofstream out(folder + "/tyxinterface.json", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
    }
    tyx::shell::sysmenu_setbackend(&k_backend);
    jmenu_init();
    jmenu_interface_fromfile("tyxinterface.json", path);
    tyx::shell::menu_tables &t = tyx::shell::menus_tables();
    std::vector<t_jmenu *> menus = t.allmenus;
    for (t_jmenu *m : menus) {
        interface_setmenus_forwindow(nullptr, m->sysmenu);
        jmenu_popup(m, nullptr, 0, 0, m->defaultcommand);
    }
    std::vector<_jcommand *> commands;
    for (auto &entry : t.commands)
        commands.push_back(entry.second);
    for (_jcommand *c : commands) {
        jmenu_command_invalidate(c->name, nullptr, nullptr);
        jmenu_command_invert(c->name, 1);
        jmenu_command_setstate(c->name, 1);
        uint32_t id = 0;
        if (c->shortcut.enabled)
            tyx::shell::sysmenu_matchkey(static_cast<int16_t>(c->shortcut.key & 0x7fff),
                                         c->shortcut.glyph != 0, c->shortcut.modifiers, &id);
    }
    for (auto &entry : t.toolbars)
        for (_jtoolbaritem *it : *entry.second->items) {
            t_atom_long checked = 0, enabled = 0;
            jtoolbaritem_getstatus(it, nullptr, &checked, &enabled);
        }
    tyx::shell::menus_clear();
    console_takerows();
    return 0;
}
