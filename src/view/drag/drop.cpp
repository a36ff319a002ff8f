// What a drop does: the actions boxes and objects offer, the boxes made at
// the drop point inside the patcher's editing controller, the drop itself
// (one action, or the drop menu with the Option key) and a drag started
// from a view.
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <string>
#include <vector>

#include "graphics/input/displays_internal.h"
#include "patcher/accessors_internal.h"
#include "patcher/editing/controller_internal.h"
#include "patcher/patcher_hooks.h"
#include "tyx/atoms.h"
#include "tyx/classes.h"
#include "tyx/dictionary.h"
#include "tyx/dispatch.h"
#include "tyx/jbox.h"
#include "tyx/jpatcher.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/patcherview.h"
#include "tyx/symbols.h"
#include "tyx/typedcalls.h"
#include "view/drag/drop_internal.h"
#include "view/drag/jdrag_internal.h"
#include "view/lookandfeel/lookandfeel_internal.h"

namespace {

symbol *sym(const char *s) { return gensym(s); }

constexpr size_t k_textmax = 2047; // descriptions and box texts are cut to this

// Cut to at most k_textmax bytes, never inside a character.
std::string cut(std::string s)
{
    // A longer text has a byte at index 2047, so reading s[n] in the loop below stays inside the
    // string.
    if (s.size() <= k_textmax)
        return s;
    size_t n = k_textmax;
    // Steps back while the first byte to be dropped is a continuation byte (10xxxxxx). With a
    // three-byte character at bytes 2046 to 2048, n goes from 2047 to 2046, the lead byte, and the
    // whole character is dropped.
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80)
        --n;
    s.resize(n);
    return s;
}

// A description with %s in it formatted with the texts in order.
std::string format(const char *pattern, const std::vector<std::string> &args)
{
    // k_connect with "read" and "drum.wav" gives "Connect a message box containing 'read drum.wav'
    // to this object". Inserted texts are not scanned again, so a "%s" inside a name stays as it
    // is. A "%s" with no text left for it vanishes.
    std::string out;
    size_t next = 0;
    for (const char *p = pattern; *p; ++p) {
        if (p[0] == '%' && p[1] == 's') {
            if (next < args.size())
                out += args[next++];
            ++p;
        } else {
            out += *p;
        }
    }
    return cut(out);
}

// Empty when the drag has no first item or its object has no "getname" method; the descriptions
// are then still made, with a gap where the name would be.
std::string item0_name(object *drag)
{
    symbol *s = jdrag_itemname(drag, 0);
    return s ? s->s_name : "";
}

// Whether the patcher is one that is not locked (never in this edition).
bool unlocked(object *patcher)
{
    // The class is compared first, so jpatcher_get_locked is asked only of a jpatcher.
    return patcher && object_classname(patcher) == sym("jpatcher") && !jpatcher_get_locked(patcher);
}

// The selector fills the first place and the item's name the second, the reverse of the "Read %s
// ... %s" text in jdrag_box_add.
const char k_connect[] = "Connect a message box containing '%s %s' to this object";

// The drop menu: the toolkit's popup menu in the application's look, at the
// drop point; without a display there is no menu and nothing is chosen.
int toolkit_menu(const std::vector<std::string> &items, int x, int y)
{
    // 0 is also what a dismissed menu answers, so the drop treats both alike.
    if (!tyx::graphics::displays_available())
        return 0;
    juce::PopupMenu menu;
    if (tyx::view::TyxLookAndFeel *laf = tyx::view::lookandfeel_get())
        menu.setLookAndFeel(laf);
    // Item ids start at 1 because the toolkit keeps 0 for "nothing chosen"; action i has id i + 1.
    for (size_t i = 0; i < items.size(); ++i)
        menu.addItem(static_cast<int>(i) + 1, juce::String::fromUTF8(items[i].c_str()));
    // showMenu runs its own event loop until the menu closes, so other events, the end of the drag
    // among them, can be handled before it returns.
    return menu.showMenu(juce::PopupMenu::Options().withTargetScreenArea({x, y, 1, 1}));
}

struct drop_state {
    tyx::view::drop_menu_fn menu = toolkit_menu;
};
drop_state g_drop;

// Every "%s" of the description replaced by the name; other "%" stay.
std::string menu_text(const std::string &description, const std::string &name)
{
    // Unlike format, this puts the same name in every place and does not cut the result. It serves
    // descriptions handed to jdrag_add with their "%s" still in them: "Read %s" with "drum.wav"
    // becomes "Read drum.wav".
    std::string out;
    for (size_t i = 0; i < description.size(); ++i) {
        if (description[i] == '%' && i + 1 < description.size() && description[i + 1] == 's') {
            out += name;
            ++i;
        } else {
            out += description[i];
        }
    }
    return out;
}

// An item's own accessor has the last word, even when it answers null; the view is asked only for
// items without one. The result can be null, and the callers check for it.
juce::Component *item_component(object *drag, object *view, t_atom_long i)
{
    t_jdrag *x = jdrag_cast(drag);
    if (!x || i < 0 || static_cast<size_t>(i) >= x->d->items.size())
        return nullptr;
    const t_dragitem &item = x->d->items[static_cast<size_t>(i)];
    if (item.accessor)
        return item.accessor(item.obj);
    // The view's component for the object as a box.
    juce::Component *c = nullptr;
    if (view && zgetfn(view, sym("boxcomponent")))
        object_method(view, sym("boxcomponent"), item.obj, &c);
    return c;
}

} // namespace

namespace tyx::view {

drop_menu_fn jdrag_setmenu(drop_menu_fn fn)
{
    drop_menu_fn was = g_drop.menu;
    g_drop.menu = fn ? fn : toolkit_menu;
    // Null stands for the toolkit's menu both ways, so a caller can hand the answer back later to
    // restore what was set before.
    return was == toolkit_menu ? nullptr : was;
}

void drop_putback() { g_drop = drop_state{}; }

} // namespace tyx::view

extern "C" {

// Answers the number of actions the drag now holds, earlier ones included, or -1 with nothing
// added. The order matters to jdrag_process_drop: the action at index 0 runs on a plain drop, and
// with exactly two the Option key runs the other.
t_atom_long jdrag_box_add(object *drag, object *box, symbol *selector)
{
    if (!jdrag_cast(drag) || !box || !selector)
        return -1;
    std::string item = item0_name(drag);
    // The symbol is the method the drop will call on its receiver. The selector travels as the
    // datum and reaches that method as its last argument.
    t_atom_long n = jdrag_add(
        drag, box, sym("drag_jbox_message"),
        format("Read %s into this object (using message %s)", {item, selector->s_name}).c_str(),
        selector);
    if (unlocked(jbox_get_patcher(reinterpret_cast<t_jbox *>(box))))
        n = jdrag_add(drag, box, sym("drag_jbox_connect"),
                      format(k_connect, {selector->s_name, item}).c_str(), selector);
    return n;
}

t_atom_long jdrag_object_add(object *drag, object *obj, symbol *selector)
{
    if (!jdrag_cast(drag) || !obj || !selector)
        return -1;
    std::string item = item0_name(drag);
    t_atom_long n = jdrag_add(drag, obj, sym("drag_newobj_message"),
                              format("Read %s into this object", {item}).c_str(), selector);
    void *box = nullptr;
    // An object with no box under "#B" gets only the read action, as does one whose patcher is
    // locked.
    if (object_obex_lookup(obj, sym("#B"), &box) == 0 && box &&
        unlocked(jbox_get_patcher(static_cast<t_jbox *>(box))))
        n = jdrag_add(drag, static_cast<object *>(box), sym("drag_jbox_connect"),
                      format(k_connect, {selector->s_name, item}).c_str(), selector);
    return n;
}

object *jdrag_createobject(object *drag, object *view, dictionary *d)
{
    t_jdrag *x = jdrag_cast(drag);
    if (!x || !view || !d)
        return nullptr;
    object *patcher = patcherview_get_patcher(view);
    // Checked before the cast below, since the jpatcher calls that follow rely on this class.
    if (!patcher || object_classname(patcher) != sym("jpatcher"))
        return nullptr;
    auto *ctrl = reinterpret_cast<t_jpatchercontroller *>(jpatcher_get_controller(patcher));
    if (!ctrl)
        return nullptr;
    // The drop point in the receiver's coordinates, as jdrag_process_drop stored it before it
    // called the receiver.
    double px = static_cast<double>(x->d->dropx), py = static_cast<double>(x->d->dropy);
    t_atom_long flags = 1;
    if (object *beside = x->d->boxlocation) {
        // Cleared before the rectangle is asked for, so the neighbour serves one box only. If the
        // rectangle cannot be had, the drop point is used.
        x->d->boxlocation = nullptr;
        t_rect r{};
        if (jbox_get_rect_for_view(reinterpret_cast<t_jbox *>(beside), view, &r) == 0) {
            px = r.x;
            // The new box goes 40 units above the neighbour, left edges aligned: one at (100, 200)
            // puts it at (100, 160).
            py = r.y - 40;
            flags = 33;
        }
    }
    // The flags start as 1, or 33 beside a neighbour; this bit makes them 17 or 49.
    if (x->d->selectdropped)
        flags |= 16;
    atom pos[2];
    atom_setfloat(pos, px);
    atom_setfloat(pos + 1, py);
    // Any earlier position is removed first, so the drop's position is the one the new box gets.
    // This changes the caller's dictionary as well as the copy made from it.
    dictionary_deleteentry(d, sym("patching_position"));
    dictionary_appendatoms(d, sym("patching_position"), 2, pos);
    // The controller keeps what it is given; the caller keeps its own.
    dictionary *copy = dictionary_new();
    if (!copy)
        return nullptr;
    dictionary_copyunique(copy, d);
    // The controller knows the view only during the creation; the call after it sets null again,
    // also when no box was made.
    jpatchercontroller_setpatcherview(ctrl, view);
    t_jbox *made = jpatchercontroller_createobject(ctrl, copy, flags);
    jpatchercontroller_setpatcherview(ctrl, nullptr);
    return reinterpret_cast<object *>(made);
}

object *jdrag_createnewobj(object *drag, object *view, const char *classname, const char *args)
{
    if (!jdrag_cast(drag) || !classname || !classname[0])
        return nullptr;
    // "metro" with the arguments "500" gives "metro 500"; null or empty arguments add no trailing
    // space.
    std::string text = classname;
    if (args && args[0])
        text = text + " " + args;
    dictionary *d = dictionary_new();
    if (!d)
        return nullptr;
    dictionary_appendsym(d, sym("tyxclass"), sym("newobj"));
    dictionary_appendstring(d, sym("text"), cut(text).c_str());
    object *box = jdrag_createobject(drag, view, d);
    // The dictionary belongs to this function and is freed whether or not a box was made, which
    // works because the controller was given a copy.
    object_free(d);
    return box;
}

object *jdrag_createmessage(object *drag, object *view, symbol *selector, t_atom_long argc,
                            atom *argv)
{
    if (!jdrag_cast(drag) || !selector)
        return nullptr;
    std::string text = selector->s_name;
    if (argc > 0 && argv) {
        // With a null text and size 0, atom_gettext allocates the text itself, so it must be
        // released with sysmem_freeptr below.
        t_atom_long size = 0;
        char *atoms = nullptr;
        if (atom_gettext(argc, argv, &size, &atoms, ATOM_TEXT_TWO_DECIMALS) == 0 && atoms) {
            // The selector "read" with the atoms drum.wav and 1 gives "read drum.wav 1". If the
            // conversion fails, the box holds the selector alone.
            if (atoms[0])
                text = text + " " + atoms;
            sysmem_freeptr(atoms);
        }
    }
    dictionary *d = dictionary_new();
    if (!d)
        return nullptr;
    dictionary_appendsym(d, sym("tyxclass"), sym("message"));
    dictionary_appendstring(d, sym("text"), cut(text).c_str());
    object *box = jdrag_createobject(drag, view, d);
    object_free(d);
    return box;
}

} // extern "C"

void jdrag_process_drop(object *drag, object *receiver, object *view, symbol *, double x, double y)
{
    t_jdrag *d = jdrag_cast(drag);
    if (!d)
        return;
    // The point is cut to whole numbers towards zero, 10.9 to 10. It must be stored before the
    // receiver is called, because jdrag_createobject reads it from the drag.
    d->d->dropx = static_cast<t_atom_long>(x);
    d->d->dropy = static_cast<t_atom_long>(y);
    t_atom_long count = jdrag_actioncount(drag);
    t_atom_long chosen = 0;
    if (juce::ModifierKeys::currentModifiers.isAltDown()) {
        // With two actions the Option key runs the second one without a menu; with one or none it
        // changes nothing.
        if (count == 2) {
            chosen = 1;
        } else if (count > 2) {
            if (tyx::view::TyxLookAndFeel *laf = tyx::view::lookandfeel_get())
                laf->setColour(juce::PopupMenu::backgroundColourId, juce::Colours::lightyellow);
            std::string name = item0_name(drag);
            std::vector<std::string> items;
            for (t_atom_long i = 0; i < count; ++i)
                items.push_back(menu_text(jdrag_getaction(drag, i)->description, name));
            int picked = g_drop.menu(items, static_cast<int>(d->d->globalx),
                                     static_cast<int>(d->d->globaly));
            // Menu ids become indexes: 1 is action 0. A dismissed menu gives -1, for which
            // jdrag_getaction answers null, and the drop ends without a message.
            chosen = picked - 1;
            // The menu's loop may have ended the drag.
            if (!jdrag_cast(drag))
                return;
        }
    }
    const t_dropaction *a = jdrag_getaction(drag, chosen);
    if (!a || !receiver)
        return;
    // A copy: the receiver may ask the drag for new actions while it runs.
    const t_dropaction action = *a;
    // One message per item. The drag is looked up again and the items counted again before each
    // pass, since the method just called may have freed the drag or changed it.
    for (t_atom_long n = 0; jdrag_cast(drag) && n < jdrag_itemcount(drag); ++n) {
        // Set again for each item, then offered by address to the object of item 0, not item n,
        // which may change it. jdrag_createobject reads the result.
        d->d->selectdropped = 1;
        if (object *first = jdrag_getobject(drag, 0); first && zgetfn(first, sym("selectdropped")))
            object_method(first, sym("selectdropped"), &d->d->selectdropped);
        // Goes to the receiver passed in, not to the one stored in the action. Its arguments are
        // the drag, the item's index as a pointer-sized value, the view and the datum.
        if (action.selector && zgetfn(receiver, action.selector))
            object_method(receiver, action.selector, drag, reinterpret_cast<void *>(intptr_t(n)),
                          view, action.datum);
    }
}

void jdrag_start(object *drag, object *view)
{
    t_jdrag *x = jdrag_cast(drag);
    if (!x || x->d->items.empty())
        return;
    // Once found, the source stays in the drag, and a later start does not look for it again.
    if (!x->d->source)
        x->d->source = item_component(drag, view, 0);
    juce::Component *source = x->d->source;
    if (!source)
        return;
    auto *container = juce::DragAndDropContainer::findParentDragContainerFor(source);
    if (!container)
        return;
    // The image: every item's component where it stands on the screen, at
    // 60 % of its opacity.
    std::vector<juce::Component *> shown;
    // The smallest rectangle around all the components, in screen coordinates: (10, 10, 50, 20)
    // and (100, 40, 50, 20) give (10, 10, 140, 50).
    juce::Rectangle<int> all;
    for (t_atom_long i = 0; i < jdrag_itemcount(drag); ++i)
        if (juce::Component *c = item_component(drag, view, i)) {
            shown.push_back(c);
            all = all.isEmpty() ? c->getScreenBounds() : all.getUnion(c->getScreenBounds());
        }
    juce::Image image;
    if (!all.isEmpty()) {
        image = juce::Image(juce::Image::ARGB, all.getWidth(), all.getHeight(), true);
        juce::Graphics g(image);
        for (juce::Component *c : shown) {
            // setOrigin adds to the current origin, so each component needs the state restored
            // after it. With the bounds at (10, 10), a component at (100, 40) is painted from (90,
            // 30).
            juce::Graphics::ScopedSaveState save(g);
            g.setOrigin(c->getScreenPosition() - all.getPosition());
            c->paintEntireComponent(g, false);
        }
        image.multiplyAllAlphas(0.6f);
    }
    // The drag travels as its token, which the drop target turns back into the object with
    // jdrag_fromstring. If no image was made, the toolkit uses a snapshot of the source. The last
    // argument lets the drag leave for other windows of the application.
    container->startDragging(juce::String(jdrag_tostring(drag)), source, juce::ScaledImage(image),
                             true);
}

void jdrag_registerhooks()
{
    // The functions are matched to the hooks by position, so their order must follow that of the
    // structure set_drag takes.
    tyx::patcher::set_drag({jdrag_matchdragrole, jdrag_add, jdrag_getitemstring, jdrag_getobject,
                            jdrag_createobject, jdrag_process_drop});
}
