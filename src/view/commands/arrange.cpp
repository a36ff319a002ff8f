// The editing operations of a patcher component on its selection, each
// through the patcher's editing controller (which records the undo steps):
// the drawing order, the presentation and background layers, clicks,
// hiding, widths, alignment, cord routing, watchpoints, colours and fonts,
// the inspector, help, context menus and prototypes.
#include "patcher/accessors_internal.h"
#include "patcher/contents/patcher_marks.h"
#include "patcher/editing/controller_internal.h"
#include "patcher/jpatcher_internal.h"
#include "shell/fontpanel/fontpanel_internal.h"
#include "shell/menus/jmenu_internal.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dictionary.h"
#include "tyx/dispatch.h"
#include "tyx/helpfiles.h"
#include "tyx/jbox.h"
#include "tyx/jpatchline.h"
#include "tyx/jvalues.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"
#include "view/box/boxcomponent.h"
#include "view/canvas/patchercomponent.h"
#include "view/canvas/patchlinecomponent.h"
#include "view/commands/commands_internal.h"
#include "view/colour/colourselector_internal.h"
#include "view/commands/selected.h"

#include <memory>
#include <string>
#include <vector>

namespace tyx::view {

namespace {

symbol *sym(const char *s) { return gensym(s); }

// The index is not checked: callers keep it from 0 to below the selection's count.
t_jbox *box_at(const SelectedObjects &s, t_atom_long i)
{
    return reinterpret_cast<t_jbox *>(s.at(i));
}

// Whether any selected box answers the question with a nonzero value; never
// when every box of the patcher is selected (nothing is left to pass).
bool any_selected_answers(PatcherComponent &pc, const char *question)
{
    SelectedObjects boxes(pc, SelectedObjects::Boxes);
    if (boxes.empty())
        return false;
    // With 5 boxes in the patcher and all 5 selected the answer is false before any box is asked.
    if (boxes.count == object_attr_getlong(pc.getPatcher(), sym("count")))
        return false;
    symbol *s = sym(question);
    for (t_atom_long i = 0; i < boxes.count; ++i) {
        object *b = boxes.at(i);
        // A box without the method counts as a no, and the first yes ends the search. The lookup
        // comes first because the untyped call needs a method to go to.
        if (zgetfn(b, s) && object_method(b, s))
            return true;
    }
    return false;
}

// The text of the box being edited, cut at the first space when asked
// and to the size.
std::string edited_text(BoxComponent *edit, size_t size, bool firstword)
{
    // Nothing being edited, no text field, or a field without "getptr" all end in an empty string.
    object *field = edit ? jbox_get_textfield(edit->getBox()) : nullptr;
    if (!field || !zgetfn(field, sym("getptr")))
        return {};
    auto *text = static_cast<const char *>(object_method(field, sym("getptr")));
    std::string s = text ? std::string(text) : std::string();
    // The size counts a closing zero as a C buffer would, so 512 keeps at most 511 characters. It
    // must be at least 1, or the subtraction wraps round.
    if (s.size() > size - 1)
        s.resize(size - 1);
    // "abc 1 2" becomes "abc". Without a space find gives npos and the whole text stays; a leading
    // space gives an empty string.
    if (firstword)
        s = s.substr(0, s.find(' '));
    return s;
}

// Each selected box hears the message with no arguments.
void tell_selected(PatcherComponent &pc, const char *message)
{
    // Unlike the helpers that look for a method first, this sends the message to the boxes without
    // asking, and drops both the result and the error.
    SelectedObjects boxes(pc, SelectedObjects::Boxes);
    symbol *s = sym(message);
    for (t_atom_long i = 0; i < boxes.count; ++i)
        object_method_typed(boxes.at(i), s, 0, nullptr, nullptr);
}

// The view hears the message when its class has a method for it.
void tell_view(object *view, const char *message, void *a, void *b = nullptr, void *c = nullptr)
{
    // Arguments left out go along as null pointers, so a method that takes fewer than three can be
    // called through the same helper.
    symbol *s = sym(message);
    if (view && zgetfn(view, s))
        object_method(view, s, a, b, c);
}

// The piece that shows the object in the patcher component, for the
// colour picker to open beside.
juce::Component *object_component(juce::Component *patchercomponent, object *o)
{
    // The cast gives null for a null component or one of another class. A box is looked for before
    // a cord, and the answer may still be null when neither is found.
    auto *pc = dynamic_cast<PatcherComponent *>(patchercomponent);
    if (!pc || !o)
        return nullptr;
    if (juce::Component *b = pc->boxComponentFromBox(o))
        return b;
    return pc->PatchlineComponentFromPatchline(o);
}

} // namespace

// The lookup function is private to this source, so the picker gets it as a function pointer
// through this call.
void patcherview_registercolourtargets() { set_object_component(object_component); }

void PatcherComponent::menu_bringforward() { withSelectedBoxes(jpatchercontroller_bringforward); }
void PatcherComponent::menu_sendbackward() { withSelectedBoxes(jpatchercontroller_sendbackward); }
void PatcherComponent::menu_sendtoback() { withSelectedBoxes(jpatchercontroller_sendtoback); }
void PatcherComponent::menu_bringtofront() { withSelectedBoxes(jpatchercontroller_bringtofront); }

// Because of the rule in any_selected_answers, this is false with nothing selected and also with
// every box selected.
bool PatcherComponent::canAnySelectedMoveForward()
{
    return any_selected_answers(*this, "canmoveforward");
}

bool PatcherComponent::canAnySelectedMoveBackward()
{
    return any_selected_answers(*this, "canmovebackward");
}

void PatcherComponent::menu_addtopresentation()
{
    withSelectedBoxes(jpatchercontroller_addtopresentation);
}
void PatcherComponent::menu_removefrompresentation()
{
    withSelectedBoxes(jpatchercontroller_removefrompresentation);
}
void PatcherComponent::menu_includebg() { withSelectedBoxes(jpatchercontroller_includebg); }
void PatcherComponent::menu_excludebg() { withSelectedBoxes(jpatchercontroller_excludebg); }
void PatcherComponent::menu_ignoreclick() { withSelectedBoxes(jpatchercontroller_ignoreclick); }
void PatcherComponent::menu_respondtoclick()
{
    withSelectedBoxes(jpatchercontroller_respondtoclick);
}

// Boxes and cords are gathered separately, so the controller function runs once for the boxes and
// once for the cords.
void PatcherComponent::menu_hide()
{
    withSelectedBoxes(jpatchercontroller_hideobjects);
    withSelectedLines(jpatchercontroller_hideobjects);
}

void PatcherComponent::menu_show()
{
    withSelectedBoxes(jpatchercontroller_showobjects);
    withSelectedLines(jpatchercontroller_showobjects);
}

void PatcherComponent::menu_setdefaults() { withSelectedBoxes(jpatchercontroller_setdefaults); }

void PatcherComponent::menu_fixwidth()
{
    if (!controller_)
        return;
    // The box being edited takes precedence: the selection is left alone even if there is one. A
    // single atom on the stack stands in for the selection's array.
    if (editbox_) {
        atom a;
        atom_setobj(&a, editbox_->getBox());
        jpatchercontroller_fixwidth(controller_of(*this), 1, &a, view_);
        return;
    }
    SelectedObjects boxes(*this, SelectedObjects::Boxes);
    if (!boxes.empty())
        jpatchercontroller_fixwidth(controller_of(*this), boxes.count, boxes.atoms, view_);
}

// Boxes come before cords: cords are aligned when no box is selected, and then not in
// presentation. The rectangle attribute follows the mode, so aligning in one mode names that
// mode's positions.
void PatcherComponent::menu_lineup()
{
    if (!controller_)
        return;
    bool presentation = getPresentation();
    symbol *which = sym(presentation ? "presentation_rect" : "patching_rect");
    SelectedObjects boxes(*this, SelectedObjects::Boxes);
    if (!boxes.empty()) {
        jpatchercontroller_alignboxes(controller_of(*this), boxes.count, boxes.atoms, which);
        return;
    }
    if (!presentation)
        withSelectedLines(jpatchercontroller_alignlines);
}

void PatcherComponent::menu_lineupconnections()
{
    SelectedObjects boxes(*this, SelectedObjects::Boxes);
    if (!boxes.empty() && controller_)
        jpatchercontroller_alignconnections(controller_of(*this), nullptr, boxes.count,
                                            boxes.atoms);
}

void PatcherComponent::menu_route() { withSelectedLines(jpatchercontroller_route); }

// The selected entries are resolved through the patcher before use, and an entry that gives no
// cord, or a cord without the method, is skipped.
void PatcherComponent::sendToSelectedLines(symbol *message, long a, long b)
{
    SelectedObjects lines(*this, SelectedObjects::Lines);
    auto *p = reinterpret_cast<t_jpatcher *>(patcher_);
    for (t_atom_long i = 0; i < lines.count; ++i) {
        auto *cord = static_cast<object *>(jpatcher_objectformoniker(p, lines.at(i)));
        // The integers are widened to pointer size before the cast, because an untyped method call
        // passes its arguments as pointer-sized values.
        if (cord && zgetfn(cord, message))
            object_method(cord, message, reinterpret_cast<void *>(static_cast<intptr_t>(a)),
                          reinterpret_cast<void *>(static_cast<intptr_t>(b)));
    }
}

void PatcherComponent::menu_addwiretap(long flags)
{
    sendToSelectedLines(sym("addwiretap"), 0, flags);
}
void PatcherComponent::menu_removewiretap() { sendToSelectedLines(sym("removewiretap"), 0, 0); }
void PatcherComponent::menu_disablewiretap() { sendToSelectedLines(sym("disablewiretap"), 0, 0); }

// The message goes out even with nothing selected, with a count of 0, so the view's method has to
// accept an empty list.
void PatcherComponent::menu_dialog(int named)
{
    SelectedObjects boxes(*this, SelectedObjects::Boxes);
    object_method_typed(view_, sym(named ? "nameinspector" : "inspector"), boxes.count, boxes.atoms,
                        nullptr);
}

// Does nothing when the component has no editing object.
void PatcherComponent::toggleScalingTool(bool size)
{
    if (editing_)
        editing_->toggleScaleTool(size);
}
void PatcherComponent::menu_scale() { toggleScalingTool(true); }
void PatcherComponent::menu_scalespace() { toggleScalingTool(false); }

// The cords first, then the boxes: the picker shows beside the first.
void PatcherComponent::menu_colorpopup()
{
    SelectedObjects lines(*this, SelectedObjects::Lines);
    SelectedObjects boxes(*this, SelectedObjects::Boxes);
    // The popup takes one count and one array, so the two selections are copied into a single run
    // of atoms.
    std::vector<atom> all;
    for (t_atom_long i = 0; i < lines.count; ++i)
        all.push_back(lines.atoms[i]);
    for (t_atom_long i = 0; i < boxes.count; ++i)
        all.push_back(boxes.atoms[i]);
    if (all.empty())
        return;
    // The popup is destroyed when this function returns. It is declared after the vector and so
    // goes first, which keeps the atoms alive for its whole life.
    auto popup = std::make_unique<PatcherColourPopup>(this, static_cast<t_atom_long>(all.size()),
                                                      all.data());
}

// An index below 3 restores the default colour; from 3 up it picks a box colour, numbered from 1:
// 3 gives colour 1 and 5 gives colour 3.
void PatcherComponent::menu_wcolor(short index)
{
    SelectedObjects lines(*this, SelectedObjects::Lines);
    SelectedObjects boxes(*this, SelectedObjects::Boxes);
    t_jrgba c = {0, 0, 0, 1};
    bool fixed = index >= 3;
    if (fixed)
        set_jrgba_from_boxcolor_index(index - 2, &c);
    // The class's default, else opaque black.
    t_jrgba black = {0, 0, 0, 1};
    // True when the attribute was fetched for the object. On false the callers below set black
    // themselves, so an object without a stored default still ends up with a definite colour.
    auto restore = [&](object *o) {
        return dictionary_getattribute(nullptr, sym("color"), sym("color"), o) == 0;
    };
    for (t_atom_long i = 0; i < lines.count; ++i) {
        if (fixed)
            jpatchline_set_color(lines.at(i), &c);
        else if (!restore(lines.at(i)))
            jpatchline_set_color(lines.at(i), &black);
    }
    for (t_atom_long i = 0; i < boxes.count; ++i) {
        if (fixed)
            jbox_set_color(box_at(boxes, i), &c);
        else if (!restore(boxes.at(i)))
            jbox_set_color(box_at(boxes, i), &black);
    }
}

void PatcherComponent::menu_font(short font, short size)
{
    SelectedObjects boxes(*this, SelectedObjects::Boxes);
    symbol *s = sym("bfont");
    // Boxes that have no "bfont" method are passed over, so a mixed selection changes just the
    // boxes that can take a font.
    for (t_atom_long i = 0; i < boxes.count; ++i)
        if (zgetfn(boxes.at(i), s))
            object_method(boxes.at(i), s, reinterpret_cast<void *>(static_cast<intptr_t>(font)),
                          reinterpret_cast<void *>(static_cast<intptr_t>(size)));
}

void PatcherComponent::menu_showfontpanel()
{
    auto *panel = static_cast<object *>(fontpanel_getinstance());
    if (!panel)
        return;
    SelectedObjects boxes(*this, SelectedObjects::Boxes);
    atom one;
    // What the panel works on without a selection: the box being edited, else the patcher itself.
    // It is filled in either case but used when no box is selected.
    atom_setobj(&one, editbox_ ? static_cast<void *>(editbox_->getBox()) : patcher_);
    // The count and the array must follow the same test. With no box selected they are 1 and the
    // single atom; with 3 selected, 3 and the selection's own array.
    t_atom_long count = boxes.empty() ? 1 : boxes.count;
    atom *targets = boxes.empty() ? &one : boxes.atoms;
    // The targets are set before the panel is shown, so it does not appear with those of an
    // earlier use.
    object_method(panel, sym("set"), reinterpret_cast<void *>(static_cast<intptr_t>(count)),
                  targets, view_);
    object_method(panel, sym("show"));
}

void PatcherComponent::menu_hidefontpanel()
{
    if (auto *panel = static_cast<object *>(fontpanel_getinstance()))
        object_method(panel, sym("hide"));
}

// A selection wins over the box being edited. For an edited box its first word is taken as the
// name, so typed arguments do not get in the way.
void PatcherComponent::menu_help()
{
    if (boxselectcount() > 0)
        tell_selected(*this, "help");
    else if (editbox_)
        classname_openhelp(edited_text(editbox_, 512, true).c_str());
}

// Same choice as for help, but the whole edited text is passed on, arguments included, up to 4095
// characters.
void PatcherComponent::menu_reference()
{
    if (boxselectcount() > 0)
        tell_selected(*this, "reference");
    else if (editbox_)
        classname_openrefpage(edited_text(editbox_, 4096, false).c_str());
}

void PatcherComponent::menu_queryselected()
{
    if (boxselectcount() > 0)
        tell_selected(*this, "openquery");
    else if (editbox_)
        classname_openquery(edited_text(editbox_, 1024, true).c_str());
}

// The box's own entries of its context menu, one enumerated item each.
void PatcherComponent::listboxcontext(t_jmenu *menu, _jcommand *command)
{
    // Exactly one box must be selected: the labels come from that box alone, and with several
    // there would be no single owner for the chosen item.
    SelectedObjects boxes(*this, SelectedObjects::Boxes);
    if (boxes.count != 1 || !menu)
        return;
    object *b = box_object(box_at(boxes, 0));
    symbol *s = sym("contextmenu");
    if (!b || !zgetfn(b, s))
        return;
    // Asked with 0, the box fills the labels it offers and their count.
    t_atom_long count = 0;
    // Zeroed first, so a slot that the box leaves unfilled is null and the loop skips it. At most
    // 16 labels are read, even when the count says more.
    symbol *labels[16] = {};
    object_method(b, s, &count, labels);
    for (t_atom_long i = 0; i < count && i < 16; ++i)
        if (labels[i])
            jmenu_addenum(menu, command, labels[i]->s_name);
}

void PatcherComponent::menu_listboxcontextitems(t_jmenu *menu, _jcommand *command)
{
    // With several boxes selected the first one speaks for them, whereas listboxcontext refuses
    // such a selection.
    SelectedObjects boxes(*this, SelectedObjects::Boxes);
    if (!boxes.empty())
        tell_view(view_, "boxcontextitems", boxes.at(0), menu, command);
}

void PatcherComponent::menu_listprototypes(t_jmenu *menu, _jcommand *command)
{
    SelectedObjects boxes(*this, SelectedObjects::Boxes);
    if (!boxes.empty())
        tell_view(view_, "listboxprototype", boxes.at(0), menu, command);
}

void PatcherComponent::menu_prototype(symbol *name)
{
    SelectedObjects boxes(*this, SelectedObjects::Boxes);
    // A null name ends the loop before its first pass, so nothing is applied. Otherwise the view
    // gets one message per selected box.
    for (t_atom_long i = 0; name && i < boxes.count; ++i)
        tell_view(view_, "applyboxprototype", boxes.at(i), name);
}

void PatcherComponent::menu_saveprototype()
{
    SelectedObjects boxes(*this, SelectedObjects::Boxes);
    // A prototype is saved from one box, so a selection of two or more does nothing.
    if (boxes.count == 1)
        tell_view(view_, "saveboxprototype", boxes.at(0));
}

} // namespace tyx::view
