// Encapsulation and de-encapsulation of the selected boxes of an unlocked
// view, each one undo step of the patcher's editing controller. Every view
// the application makes is locked, so nothing here acts in it: a view
// unlocked by the test-only hook (patcherview_test_unlock) is the only one
// it edits. The view's "encapsulate" and "deencapsulate" commands call
// these.
#pragma once

namespace tyx::view {

class PatcherComponent;

// The selected boxes move into a new object box "p" at their place; each
// cord cut between them and the rest of the patcher is made again through
// an "inlet" or "outlet" box inside it and the new box's matching port (one
// port for the points the same outside connections feed, where that keeps
// the ports in order). An inlet box feeding anything, or an outlet box fed
// by anything, stays outside. The new box is selected afterwards. Nothing
// selected: nothing happens and no undo step is made.
void menu_encapsulate(PatcherComponent *pc);

// Each selected box whose object is a patcher is opened out: its boxes are
// pasted at its place, the cords that reached it through its ports are made
// again to the boxes its port boxes fed or were fed by, and the box and the
// port boxes go. The pasted boxes are selected. No such box selected:
// nothing happens and no undo step is made.
void menu_deencapsulate(PatcherComponent *pc);

} // namespace tyx::view
