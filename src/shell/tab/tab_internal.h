// The tab box, class "tab" in "box": a strip of named tabs of which one is
// active. The inspector windows and the palettes make it by name through a
// patcher, from a box dictionary. What others rely on: the creation
// attributes ("tabs", "mode", "round", the colours, "valign",
// "inspectormode", the box's font and rectangle); the messages "symbol"
// (choose a tab by name), "int" or "set" (by index, -1 for none), "next"
// and "prev" (the neighbour, round the strip), "tab_bgcolor" (a tab's own
// background: index, red, green, blue, alpha); the readable "numtabs" and
// "activetabname"; and "attr_modified" naming "activetab" whenever a tab is
// chosen, by the user or by message. Main thread only.
#pragma once

#include <vector>

#include "tyx/jbox.h"
#include "tyx/jrgba.h"
#include "tyx/types.h"

namespace tyx::shell {

struct t_tab {
    t_jbox b;
    symbol **tabs; // owned, count names
    t_atom_long count;
    t_atom_long active;
    t_atom_long mode;   // 0 tabs as wide as their names, 1 the strip filled
    t_atom_long valign; // 0 top, 1 middle, 2 bottom of the box
    double round;
    char inspectormode;
    t_jrgba tabcolor, htextcolor, htabcolor, clicktabcolor, hovertextcolor, hovertabcolor;
    t_jrgba clicktextcolor; // the name's colour while its tab is pressed
    double spacing_x;       // room beside a name inside its tab
    t_jrgba *tabbg;         // owned, count entries: a tab's own background (alpha -1: none)
    t_atom_long hover;      // the tab under the mouse, or -1
    t_atom_long pressed;    // the tab the mouse went down in, or -1
};

// Makes the class (once); the patcher model's order of classes runs it.
void tab_initclass();

// The tab's place in the box: x and width along the strip of a box of the
// width, in the box's font. Tabs are laid out left to right.
struct tab_span {
    double x, width;
};
std::vector<tab_span> tab_layout(t_tab *x, double width);
// The record of a tab box, or null for any other object.
t_tab *tab_record(void *x);
// The tab at a point of the box (x along the strip), or -1.
t_atom_long tab_hit(t_tab *x, double width, double px);

} // namespace tyx::shell
