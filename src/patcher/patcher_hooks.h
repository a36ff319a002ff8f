// What the layers above the patcher model register into it at their own
// start-up steps, and the font metrics the model reads. Each hook says what
// the model does while nothing is registered; registering null puts that
// back, and each setter returns the function it replaces.
#pragma once

#include "tyx/jgeometry.h"
#include "tyx/types.h"

struct _jgraphics;
struct dictionary;

namespace tyx::patcher {

// The load-time queue of the control boxes: a finished patcher is queued,
// a freed one taken out. Unregistered: nothing is queued.
using loadqueue_fn = void (*)(object *patcher);
loadqueue_fn set_loadqueue_add(loadqueue_fn fn);
loadqueue_fn set_loadqueue_remove(loadqueue_fn fn);
void loadqueue_add(object *patcher);
void loadqueue_remove(object *patcher);

// The object box's class set-up, which the model's start-up runs in its
// order of classes. Unregistered: there is no object box ("newobj" boxes
// become placeholders).
using initclass_fn = void (*)();
initclass_fn set_newobj_initclass(initclass_fn fn);
void newobj_initclass();

// The text field's class set-up ("textfield" in "nobox"), the patcher view's,
// run in the same order. Unregistered: there is no such class, and boxes made
// with the text-field flag have no text field.
initclass_fn set_textfield_initclass(initclass_fn fn);
void textfield_initclass();

// The graphics demonstration box's class set-up ("jgraphics_tester"), run in
// the same order. Unregistered: there is no such class.
initclass_fn set_tester_initclass(initclass_fn fn);
void tester_initclass();

// The class set-ups of the layers above the model (the view, the data views,
// the shell's windows, the documentation, the parameters' windows), each run
// at its place in the model's order of classes. Unregistered: that class is
// not made.
enum class class_setup {
    patcherview,
    jwind,
    sarnwind,
    jtyxwindow,
    jweb,
    jpatcherholder,
    jdatatest,
    indexmap,
    jdataview,
    param_hub_window,
    jinspector,
    wiretap,
    jdrag,
    jclue,
    docwindow,
    jed,
    objectpalette_preferences,
    count
};
initclass_fn set_class_setup(class_setup slot, initclass_fn fn);
void run_class_setup(class_setup slot);

// The classes of a slot that are made the first time anything asks for them:
// the set-up and every name it registers (each alias too). At the slot's
// place, after its eager set-up above, the names are entered in their
// namespaces as pending on the set-up. Unregistered: nothing waits.
struct class_name {
    const char *name_space;
    const char *name;
};
struct deferred_classes {
    initclass_fn setup = nullptr;
    const class_name *names = nullptr;
    size_t count = 0;
};
deferred_classes set_class_deferred(class_setup slot, deferred_classes classes);

// The preferences "default_fontname" and "default_fontsize". Unregistered:
// "Arial" and 12, the preferences' own defaults.
using preference_font_fn = void (*)(symbol **name, double *size);
preference_font_fn set_preference_font(preference_font_fn fn);
void preference_font(symbol **name, double *size);

// The object defaults: the default colour of an attribute of the object's
// class (false when none is registered), and the defaults object patchers
// attach to for "defaultvaluechanged". Unregistered: no colour (the
// attribute's declared default serves), no object.
using default_color_fn = bool (*)(void *x, symbol *attrname, t_jrgba *c);
default_color_fn set_default_color(default_color_fn fn);
bool default_color(void *x, symbol *attrname, t_jrgba *c);
// What the object defaults send their clients ("defaultvaluechanged")
// before a default changes: the old value, the attribute and class names, and
// the new value.
struct defaults_change {
    void *defaults;
    t_atom_long oldcount;
    atom *oldatoms;
    symbol *attrname;
    symbol *classname;
    t_atom_long newcount;
    atom *newatoms;
};
// Sets x's attribute to the new value when x still holds the old one (the
// same count, every atom equal); true when it did.
bool defaults_follow(void *x, const defaults_change *change);
using defaults_instance_fn = void *(*)();
defaults_instance_fn set_defaults_instance(defaults_instance_fn fn);
void *defaults_instance();
// The object defaults' values, for the controller's "setdefaults": whether
// x's value of the attribute is its default (1), and the default's value
// (allocated as the attribute protocol does; 0, or -1 for none).
// Unregistered: no value is ever the default's, and there is none to set.
struct defaults_value_fns {
    t_atom_long (*compare)(void *x, symbol *attrname);
    t_max_err (*getvalueof)(void *x, symbol *attrname, t_atom_long *count, atom **atoms,
                            char *alloc);
};
defaults_value_fns set_defaults_values(defaults_value_fns fns);
t_atom_long defaults_comparevalue(void *x, symbol *attrname);
t_max_err defaults_getvalueof(void *x, symbol *attrname, t_atom_long *count, atom **atoms,
                              char *alloc);

// The name of the next untitled window, for a new empty patcher.
// Unregistered: "Untitled".
using untitled_name_fn = symbol *(*)();
untitled_name_fn set_untitled_name(untitled_name_fn fn);
symbol *untitled_name();

// The application's factor for widths fitted to a box's text (the options
// object's "fixwidthratio"). Unregistered: 1.
using fixwidth_ratio_fn = double (*)();
fixwidth_ratio_fn set_fixwidth_ratio(fixwidth_ratio_fn fn);
double fixwidth_ratio();

// Font metrics: the ratio of a font's line height to its character height at
// a size, 0 when the font cannot be made. The toolkit's fonts answer unless
// another provider is set (tests fix the ratio).
using font_ratio_fn = double (*)(symbol *fontname, double size);
font_ratio_fn set_font_ratio(font_ratio_fn fn);
double font_ratio(symbol *fontname, double size);

// The old 256-colour palette: the 16-bit colour of an index, false for one
// it does not hold. Unregistered: no colour (the caller's stays).
using palette_color_fn = bool (*)(t_atom_long index, t_rgbcolor *c);
palette_color_fn set_palette_color(palette_color_fn fn);
bool palette_color(t_atom_long index, t_rgbcolor *c);

// The application's box colour table: the index of the colour nearest to a
// 16-bit colour. Unregistered: the nearest of the model's own 16 box colours,
// by the index set_jrgba_from_boxcolor_index takes.
using boxcolor_index_fn = t_atom_long (*)(const t_rgbcolor *c);
boxcolor_index_fn set_boxcolor_index(boxcolor_index_fn fn);
t_atom_long boxcolor_index(const t_rgbcolor *c);

// A flag among the application's preferences ("fixwidthonfontchange",
// "autocompletion"). Unregistered: every flag is off.
using preference_flag_fn = t_atom_long (*)(symbol *name);
preference_flag_fn set_preference_flag(preference_flag_fn fn);
t_atom_long preference_flag(symbol *name);

// The legacy font table of the old text form: the name of a font number
// (the empty symbol, or null, for one it does not know) and the point size
// of a size index. Unregistered: no font number has a name and sizes stay
// as given.
struct legacy_fonts {
    symbol *(*name)(t_atom_long number);
    double (*size)(double index);
};
legacy_fonts set_legacy_fonts(legacy_fonts fns);
symbol *legacy_fontname(t_atom_long number);
double legacy_fontsize(double index);

// The application shell's box editor dialog over a box (its
// jdialog_boxeditorwindow): a label, the text, bit 1 of flags makes Return
// confirm; 0 with *out a new text (freed with sysmem_freeptr), -1 when
// cancelled or not shown. The menu-bar box edits its script in it.
// Unregistered: -1, nothing shown.
using box_editor_fn = t_atom_long (*)(object *box, object *view, const char *label,
                                      const char *text, t_atom_long flags, char **out);
box_editor_fn set_box_editor(box_editor_fn fn);
t_atom_long box_editor(object *box, object *view, const char *label, const char *text,
                       t_atom_long flags, char **out);

// The clue file's text of a key of a class ("jpatcher", "allowmodwarning"),
// or null. Unregistered: no text.
using clue_message_fn = const char *(*)(symbol *cls, symbol *key);
clue_message_fn set_clue_message(clue_message_fn fn);
const char *clue_message(symbol *cls, symbol *key);

// The hint window's text: a headline and a text, the user's (1) or the
// system's (0). Unregistered: nothing is shown.
using clue_text_fn = void (*)(t_atom_long usertext, const char *headline, const char *text);
clue_text_fn set_clue_text(clue_text_fn fn);
void clue_text(t_atom_long usertext, const char *headline, const char *text);

// The reference page of a class name shown (the documentation's window).
// Unregistered: nothing is shown.
using refpage_open_fn = void (*)(const char *classname);
refpage_open_fn set_refpage_open(refpage_open_fn fn);
void refpage_open(const char *classname);

// The scheduler's tick serial number, which lets a patcher's load sequence
// run once per tick. Unregistered (no main loop ticks): always 1, so each
// patcher runs it once.
using serialno_fn = t_atom_long (*)();
serialno_fn set_serialno(serialno_fn fn);
t_atom_long serial_number();

// The drawing context boxes and cords paint with in a view (the patcher
// view's patcherview_get_jgraphics). Unregistered: no view gives one, so
// nothing paints.
using view_jgraphics_fn = struct _jgraphics *(*)(object *view);
view_jgraphics_fn set_view_jgraphics(view_jgraphics_fn fn);
struct _jgraphics *view_jgraphics(object *view);

// The watchpoints of the data views: one made on a cord's connection
// (outlet, source object, destination object, inlet, patcher, cord, id,
// flags) and one stopped before the cord frees it. Unregistered: no
// watchpoint is made.
struct wiretap_fns {
    object *(*make)(void *outlet, object *src, object *dst, void *inlet, object *patcher,
                    object *cord, t_atom_long id, t_atom_long flags);
    void (*stop)(object *wiretap);
};
wiretap_fns set_wiretap(wiretap_fns fns);
object *wiretap_make(void *outlet, object *src, object *dst, void *inlet, object *patcher,
                     object *cord, t_atom_long id, t_atom_long flags);
void wiretap_stop(object *wiretap);

// The patcher view's drag ("jdrag"), which the patcher's drop actions and
// the embedded patcher's offer work on: the role test (flags bit 1: any item
// instead of every item), a drop action added (a copy of the description is
// kept), an item's name (quoted, escaped; the empty text for none), an
// item's object, a box made from a box dictionary at the drop (the
// dictionary stays the caller's) and a drop performed. Unregistered: no
// drag answers: no role matches, nothing is added, every name is empty and
// nothing is made or dropped.
struct drag_fns {
    t_atom_long (*matchdragrole)(object *drag, symbol *role, t_atom_long flags);
    t_atom_long (*add)(object *drag, object *receiver, symbol *selector, const char *description,
                       void *datum);
    const char *(*getitemstring)(object *drag, t_atom_long index, t_atom_long quote,
                                 t_atom_long escape);
    object *(*getobject)(object *drag, t_atom_long index);
    object *(*createobject)(object *drag, object *view, ::dictionary *d);
    void (*process_drop)(object *drag, object *receiver, object *view, symbol *kind, double x,
                         double y);
};
drag_fns set_drag(drag_fns fns);
t_atom_long drag_matchdragrole(object *drag, symbol *role, t_atom_long flags);
t_atom_long drag_add(object *drag, object *receiver, symbol *selector, const char *description,
                     void *datum);
const char *drag_getitemstring(object *drag, t_atom_long index);
object *drag_getobject(object *drag, t_atom_long index);
object *drag_createobject(object *drag, object *view, ::dictionary *d);
void drag_process_drop(object *drag, object *receiver, object *view, symbol *kind, double x,
                       double y);

// Model code runs on the main thread; a call from another is a fault of the
// caller, stopped here in checked builds.
void assert_main_thread(const char *where);

} // namespace tyx::patcher
