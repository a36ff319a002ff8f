// The patcher's colour command: the picker shown beside the first of the
// objects to colour, every change applied to all of them through the
// patcher's editing controller, the changes of one opening forming one
// undoable step.
#include <atomic>

#include "graphics/images/images_internal.h"
#include "graphics/values/colour_internal.h"
#include "patcher/editing/controller_internal.h"
#include "tyx/atomarray.h"
#include "tyx/atoms.h"
#include "tyx/classes.h"
#include "tyx/jbox.h"
#include "tyx/jpatcher.h"
#include "tyx/jpatchline.h"
#include "tyx/jvalues.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"
#include "view/colour/colourselector_internal.h"

namespace tyx::view {

namespace {

// Holds null until set_object_component registers a lookup. The popup loads it once per opening,
// so a later exchange does not affect a picker already shown.
std::atomic<object_component_fn> s_component{nullptr};

symbol *sym(const char *s) { return gensym(s); }

// Symbols are compared by pointer, which works because gensym answers the same symbol for the same
// text.
bool is_cord(object *o) { return o && object_classname(o) == sym("jpatchline"); }

object *patcher_of(object *o)
{
    // A cord's patcher is reached through its first box. A cord without that box gives null here,
    // and so a null patcher.
    if (is_cord(o))
        o = jpatchline_get_box1(o);
    return o ? jbox_get_patcher(reinterpret_cast<t_jbox *>(o)) : nullptr;
}

} // namespace

object_component_fn set_object_component(object_component_fn fn)
{
    return s_component.exchange(fn);
}

PatcherColourPopup::PatcherColourPopup(juce::Component *patchercomponent, t_atom_long argc,
                                       atom *argv)
{
    // The constructor does the whole job: it returns only once the picker has closed. Each early
    // return leaves picker_ null, so no change is applied.
    if (argc < 1 || !argv || argv[0].a_type != A_OBJ)
        return;
    ColourSelectorWithSwatches picker(31, 4, 7);
    auto *first = static_cast<object *>(atom_getobj(argv));
    t_jrgba c;
    if (object_attr_getcolor(first, sym("color"), &c) != 0)
        return;
    targets_ = reinterpret_cast<object *>(atomarray_new(argc, argv));
    // The first object alone decides the patcher, and its controller handles the changes to every
    // target.
    object *patcher = patcher_of(first);
    controller_ = patcher ? jpatcher_get_controller(patcher) : nullptr;
    if (!targets_ || !controller_)
        return;
    picker.setCurrentColour(juce_color_from_jrgba(&c));
    // What the set-up broadcast is no change of the user's.
    picker.dispatchPendingMessages();
    picker.addChangeListener(this);
    picker_ = &picker;
    object_component_fn find = s_component.load();
    // Without a registered lookup, or when it finds nothing for the object, the picker is placed
    // beside the patcher component itself.
    juce::Component *anchor = find && patchercomponent ? find(patchercomponent, first) : nullptr;
    picker.showAt(anchor ? anchor : patchercomponent);
    picker.removeChangeListener(this);
    // The picker is a local of this constructor, so the pointer must not outlast it.
    picker_ = nullptr;
    // firstChange_ is still true when no change was applied. No transaction was begun then, so
    // none may be ended.
    if (!firstChange_)
        jpatchercontroller_endtransaction(reinterpret_cast<t_jpatchercontroller *>(controller_));
}

PatcherColourPopup::~PatcherColourPopup()
{
    if (targets_)
        object_free(targets_);
}

void PatcherColourPopup::changeListenerCallback(juce::ChangeBroadcaster *)
{
    if (!picker_ || !targets_ || !controller_)
        return;
    auto *controller = reinterpret_cast<t_jpatchercontroller *>(controller_);
    t_atom_long count = 0;
    atom *targets = nullptr;
    atomarray_getatoms(reinterpret_cast<atomarray *>(targets_), &count, &targets);
    // The transaction opens with the first change rather than with the picker, so looking without
    // choosing leaves no undo step.
    if (firstChange_) {
        jpatchercontroller_begintransaction_localized(controller, sym("colorchange"));
        firstChange_ = false;
    }
    t_jrgba c = jrgba_from_juce_color(picker_->getCurrentColour());
    for (t_atom_long i = 0; i < count; ++i) {
        // Each target gets a call of its own: attribute name, the 4, red, green, blue, alpha, and
        // the target as the last atom.
        atom args[7];
        atom_setsym(args, sym("color"));
        atom_setlong(args + 1, 4);
        atom_setfloat(args + 2, c.red);
        atom_setfloat(args + 3, c.green);
        atom_setfloat(args + 4, c.blue);
        atom_setfloat(args + 5, c.alpha);
        args[6] = targets[i];
        atom rv;
        jpatchercontroller_dosetattr(controller, sym("setattr"), 7, args, &rv);
    }
}

} // namespace tyx::view
