// What the layers above the patcher model register into it at their own
// start-up steps, and the font metrics the model reads. Each hook says what
// the model does while nothing is registered; registering null puts that
// back, and each setter returns the function it replaces.
#pragma once

#include "tyx/jgeometry.h"
#include "tyx/types.h"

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

// The scheduler's tick serial number, which lets a patcher's load sequence
// run once per tick. Unregistered (no main loop ticks): always 1, so each
// patcher runs it once.
using serialno_fn = t_atom_long (*)();
serialno_fn set_serialno(serialno_fn fn);
t_atom_long serial_number();

// Model code runs on the main thread; a call from another is a fault of the
// caller, stopped here in checked builds.
void assert_main_thread(const char *where);

} // namespace tyx::patcher
