// The patcher view object: class "patcherview" in "nobox", one on-screen
// view of a patcher, paired with the component tree that draws it and the
// window object it is shown in. Main thread only.
#pragma once

#include "tyx/atoms.h"
#include "tyx/classes.h"
#include "tyx/jgeometry.h"
#include "tyx/qelem.h"
#include "tyx/types.h"

struct _jgraphics;

namespace juce {
class Component;
}

namespace tyx::view {
class PatcherComponent;
}

// The record, in its fields' order.
struct t_patcherview {
    object ob;
    void *obex;
    object *patcher;
    object *owner;
    int32_t freeowner; // the owner goes with the view
    object *wind;      // the window object, null when none could be made
    tyx::view::PatcherComponent *component;
    juce::Component *frame; // the window's frame; none until the view has one
    object *palettepatcherview;
    double insertx, inserty;
    struct _jgraphics *jgraphics; // the context of the box now painting
    symbol *title;
    char visible;
    char locked;
    char unlockedinteraction;
    char presentation;
    char enablehscroll, enablevscroll;
    char insertpointset;
    char skipactivation;
    char listwindow;
    char noclosebang;
    char grid;
    char gridsnap;
    char toolbarvisible;
    char active;
    char closing;
    symbol *toolbarid;
    t_atom_long toolbarheight;
    object *navigatorview;
    object *findmaster;
    qelem *findqelem;
    char findshown, findshownlocked;
    t_atom_long matchcount;
    atom *matches;
    t_atom_long submatchcount;
    atom *submatches;
    t_atom_long matchindex;
    t_rect positionrect;
    t_rect minimumviewspan;
};

TYX_BEGIN_DECLS

// The class, once: the toolkit's user-interface layer started, the class
// registered, the object palette's preference defined; a second call does
// nothing.
void patcherview_initclass(void);

// The toolkit's user-interface layer for the views: the look-and-feel and
// the quit task that stops it again.
void patcherview_initjuce(void);
void patcherview_uninitjuce(void);

TYX_END_DECLS

namespace tyx::view {

// The number of views that exist.
t_atom_long patcherview_count();
// Tests only: clears a view's locked flag, which the application never
// does (every view it makes stays locked).
void patcherview_test_unlock(object *view);
// The class record and the count back as a run begins.
void patcherview_putback();
// The object palette's rectangle of the class ("objectpalette_rect").
t_rect patcherview_paletterect();
// The view's commands, added to the class as it is made: the view's
// start-up registers them (view_init), so that the view's own files need
// not know them.
using class_addition_fn = void (*)(mclass *c);
void patcherview_set_commands(class_addition_fn fn);

} // namespace tyx::view
