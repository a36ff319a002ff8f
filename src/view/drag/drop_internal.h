// The drop menu as the drop shows it: one text per action, at the drop point
// on the screen; the chosen item, numbered from 1, or 0 when it is
// dismissed. Without a display no menu shows and nothing is chosen; tests
// put their own in its place.
#pragma once

#include <string>
#include <vector>

namespace tyx::view {

using drop_menu_fn = int (*)(const std::vector<std::string> &items, int x, int y);
// Sets the menu (null: the toolkit's) and answers the one before (null for
// the toolkit's).
drop_menu_fn jdrag_setmenu(drop_menu_fn fn);
void drop_putback();

} // namespace tyx::view
