// The inspector windows: an inspector box in a locked patcher of its own,
// under a "tab" box of categories. The shared window ("inspectorcontroller",
// one for the run) shows the selected boxes of the front patcher view and
// follows the selection and the front window; a per-object window
// ("singleinspector", one per object) shows one object, shaped by the
// object's answers to the "inspector_..." messages. Every dictionary here is
// built by entries (names as symbols, objects as object atoms), never from
// formatted text. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "dataview/inspector/inspector_internal.h"
#include "tyx/dictionary.h"
#include "tyx/hashtab.h"
#include "tyx/types.h"

namespace tyx::tablewindows {

// ---- what both windows make (inspectorwindow.cpp)

// The window's patcher ("jpatcher" in "nobox"): the rectangle, title
// "inspector", background 0.91328 grey, toolbar id, default focus box
// "insp"; locked, without scroll bars, the owner attached (the patcher
// registered under a unique name when it has none). Null when not made.
object *inspector_makepatcher(object *owner, const double rect[4], symbol *toolbarid);
// The inspector box filling the patcher (below the tab strip when tabbed),
// inspecting the objects (object atoms), with the stripe colour and
// boxtarget; the owner attached to it and its controller, scripting name
// "insp". Null, with "could not make inspector" posted, when not made.
t_jinspector *inspector_makeinspector(object *owner, object *patcher, t_atom_long count,
                                      atom *objects, const double colour[4], double tabheight,
                                      char boxtarget, bool tabbed);
// The tab names of an inspector: "All", then the class names and categories
// of the inner rows (categories in byte order), then the own categories
// ("category_first" ones first, the rest in byte order); at most 32.
// Sets *frominner when the inner rows gave any name.
std::vector<symbol *> inspector_tabnames(t_jinspector *inspector, bool *frominner);
// The tab box along the top of the patcher, its tabs the inspector's
// categories; the class's extra creation text (attributes) added. When the
// inspector colours its categories, the tabs take the dark colours. Null
// when not made.
object *inspector_maketab(object *owner, object *patcher, t_jinspector *inspector, double tabheight,
                          const char *extras);
// The tab strip follows the width of the patcher's first view.
void inspector_updatetabsize(object *patcher, object *tab, double tabheight);
// The name of an attribute in "attr_modified" data, or null.
symbol *inspector_attrname(void *data);
// The atoms' objects, in order.
std::vector<object *> inspector_objects(t_atom_long count, const atom *atoms);

// The inspector's selected row, or null.
t_attreditor *inspector_selectedrow(t_jinspector *inspector);
// "updatecommand" of both windows: handled, and the command's enabler.
t_atom_long inspector_updatecommand(object *x, symbol *cmd, t_atom_long *done);

// The class-wide flag: the last tab box made had tabs from inner objects.
bool &inspector_tabsfrominner();

// ---- the shared window (inspectorcontroller.cpp)

struct t_inspectorcontroller {
    object ob;
    t_objectlist *inspected; // owned
    object *patcher;         // null while no window exists
    t_jinspector *inspector;
    object *options; // the `tyx` object, observed for "activewindow"
    object *view;    // the active patcher view, observed
    object *tab;     // observed
    char dragging;   // while the mouse is down in the active view
    symbol *category;
    double tabheight;
    dictionary *widths; // owned; null until saved
};

void inspectorcontroller_initclass();
// The one controller (made with the class), or null.
t_inspectorcontroller *inspectorcontroller_get();
// Points the window at the boxes (object atoms) of the view: 0.
t_atom_long inspectorcontroller_setup(object *view, t_atom_long argc, atom *argv, t_atom_long show,
                                      t_atom_long nameedit);
void inspectorcontroller_vis(t_inspectorcontroller *x, t_atom_long show, t_atom_long nameedit);
void inspectorcontroller_checkselection(t_inspectorcontroller *x);
void inspectorcontroller_activewindow(t_inspectorcontroller *x, object *window);
// The rectangle the window opens at (all 0 until a window was closed).
const double *inspectorcontroller_savedrect();
// The view's inspector function: "inspector" or "nameinspector" with the
// boxes as object atoms.
void inspectorwindow_open(object *view, symbol *selector, t_atom_long argc, atom *argv);
void inspectorcontroller_addcommands(mclass *c);
void inspectorcontroller_putback();
// The inspector windows' classes, with the inspector box's and the tab
// box's, in the patcher model's order of classes.
void inspectorwindow_initclasses();

// ---- the per-object windows (singleinspector.cpp)

struct t_singleinspector {
    object ob;
    object *inspectee;
    object *patcher; // owned
    t_jinspector *inspector;
    object *tab;
    symbol *category;
    t_objectlist *list; // the inspected object alone
    double tabheight;
};

void singleinspector_initclass();
// The open window of an object, or null.
t_singleinspector *singleinspector_find(object *inspectee);
// The rectangle remembered for an object, or null.
const double *singleinspector_rememberedrect(object *inspectee);
void singleinspector_fontupdate(t_singleinspector *x, symbol *attrname);
void singleinspector_addcommands(mclass *c);
void singleinspector_putback();


} // namespace tyx::tablewindows
