// A box's piece: made with its text field's piece, its geometry with the
// margin, what the model's notifications change of it, its box layers and
// the child a box may give it.
#include "view/box/boxcomponent.h"

#include <algorithm>
#include <cmath>

#include "patcher/box/boxlayer_internal.h"
#include "patcher/jbox_internal.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/dispatch.h"
#include "tyx/jpath.h"
#include "tyx/obex.h"
#include "tyx/patcherview.h"
#include "tyx/preferences.h"
#include "tyx/symbols.h"
#include "view/box/textfieldcomponent.h"
#include "view/canvas/patchercomponent.h"
#include "view/textfield_internal.h"

namespace tyx::view {

namespace {
// Names are interned, so two calls with the same spelling give the same pointer. layers_ relies on
// this: it is keyed by the pointer, not by the characters.
symbol *sym(const char *s) { return gensym(s); }
} // namespace

const char *const BoxComponent::PROP_BOXCOMPONENT = "BoxComponent";

namespace {

// Every move or resize of the box's piece on screen, relative to any of its
// parents or to a new native window, told to the box.
class MyComponentMovementWatcher : public juce::ComponentMovementWatcher {
public:
    // The raw pointer holds because the box's piece owns this watcher and drops it first in its
    // destructor.
    explicit MyComponentMovementWatcher(BoxComponent *c)
        : juce::ComponentMovementWatcher(c), box_(c)
    {}
    void componentMovedOrResized(bool, bool) override { tell(); }
    void componentPeerChanged() override { tell(); }
    void componentVisibilityChanged() override {}

private:
    // The constructor of the piece looks for this same message name before it makes a watcher. The
    // two spellings must stay alike, or the watcher would call a method the box was never asked
    // about.
    void tell()
    {
        object_method(box_->getObject(), gensym("boxscreenrectchanged"),
                      box_->getPatcherComponent()->getPatcherView());
    }
    BoxComponent *box_;
};

} // namespace

// The text field's piece is made before the last step, notify_locked, because that step sets the
// field's mouse handling for the lock state the view is already in.
BoxComponent::BoxComponent(PatcherComponent *patcher, object *box)
    : SelectableComponent(patcher), box_(reinterpret_cast<t_jbox *>(box))
{
    setOpaque(box_->b_opaque != 0);
    setBufferedToImage(box_->b_useimagebuffer != 0);
    getProperties().set("selected", false);
    getProperties().set(PROP_BOXCOMPONENT, true);
    // Many steps below test textfield_ for null: a box without a text field keeps it null for good
    // and its editing calls do nothing.
    if (object *tf = jbox_get_textfield(box_)) {
        textfield_ = new TextfieldComponent(this, tf);
        textfield_->setUndoSupport(object_attr_getchar(tf, sym("editwhenunlocked")) != 0);
        addAndMakeVisible(textfield_);
        textfield_->updateComponentBounds();
    }
    // Watching is set up only for a box that answers the message; for the others watcher_ stays
    // null.
    if (zgetfn(getObject(), sym("boxscreenrectchanged")))
        watcher_ = std::make_unique<MyComponentMovementWatcher>(this);
    notify_locked(patcher_->getLocked());
}

BoxComponent::~BoxComponent()
{
    // An edit still open closes without telling the box: the box or the
    // view is going.
    watcher_.reset();
    // discardEdit is used and not endEdit, which would also restore focus to a piece that is being
    // destroyed. The model's text field outlives this piece, so its edit view is set to null.
    if (textfield_ && textfield_->isEditing()) {
        textfield_->discardEdit();
        object_method(textfield_->getTextfield(), sym("seteditview"), nullptr);
    }
    // The patcher component keeps a plain pointer to the box being edited, which would otherwise
    // dangle after this.
    if (patcher_->getCurrentEditBox() == this)
        patcher_->setCurrentEditBox(nullptr);
    invalidateFrame();
    // The map owns its layers. It is emptied after they are freed, so a later lookup by name finds
    // nothing instead of a freed object.
    for (auto &l : layers_)
        object_free(l.second);
    layers_.clear();
    if (selpath_)
        jgraphics_path_destroy(selpath_);
    object *view = patcher_->getPatcherView();
    if (view && zgetfn(getObject(), sym("freepatcherview")))
        object_method(getObject(), sym("freepatcherview"), view);
    // The text field's piece and a contained component go with the
    // zoomable base's children.
}

symbol *BoxComponent::getType() { return sym("box"); }

// The choice rests on the box's own presentation flag, not on whether the view is showing its
// presentation. The result is in canvas units and has no margin.
CanvasRect BoxComponent::getBoxRect() const
{
    t_rect r = {0, 0, 0, 0};
    if (box_->b_presentation)
        jbox_get_rect_for_view(box_, patcher_->getPatcherView(), &r);
    else
        jbox_get_patching_rect(box_, &r);
    return {r.x, r.y, r.width, r.height};
}

// With the margin of 3, a box at (100, 50) sized 60 by 20 gives (97, 47) sized 66 by 26. The
// origin moves by one margin and the size grows by two.
CanvasRect BoxComponent::getBoundsCanvasRelative()
{
    CanvasRect r = getBoxRect();
    const double m = getMargin();
    return {r.x - m, r.y - m, r.width + 2 * m, r.height + 2 * m};
}

// Margin and inset are turned to pixels and cut down separately. At zoom 1.5 an inset of 1 gives 4
// + 1 = 5 pixels, where the sum cut once would give 6. The rounding thus leans to repainting a
// little too much, not too little.
void BoxComponent::repaintCanvasInset(double inset)
{
    double zoom = getZoomController()->getZoomFactor();
    int i = static_cast<int>(getMargin() * zoom) + static_cast<int>(zoom * inset);
    repaint(getLocalBounds().reduced(i));
}

// The frame is invalidated here because resized(), which also does it, is not called when the box
// only moves.
void BoxComponent::notify_presentation_rect()
{
    invalidateFrame();
    updateComponentBounds();
}

void BoxComponent::notify_textchanged()
{
    if (textfield_)
        textfield_->refresh();
}

void BoxComponent::notify_textmargins()
{
    if (textfield_)
        textfield_->updateComponentBounds();
}

// A locked view lets the box take keyboard focus only if b_canhilite is set; an unlocked one lets
// every box take it. beginEdit turns both settings off and endEdit calls this to bring them back.
void BoxComponent::notify_canhilite(bool locked)
{
    bool focus = locked ? box_->b_canhilite != 0 : true;
    setWantsKeyboardFocus(focus);
    setMouseClickGrabsKeyboardFocus(focus);
}

void BoxComponent::notify_locked(bool locked)
{
    notify_canhilite(locked);
    invalidateFrame();
    object *view = patcher_->getPatcherView();
    if (view && zgetfn(getObject(), sym("patcherview_notify_locked")))
        object_method(getObject(), sym("patcherview_notify_locked"), view);
    // A contained component works only in a locked view. Unlocked, it lets clicks through so that
    // they reach the box's piece for selecting and dragging; locking restores the two flags it
    // came with, saved by setContainedComponent.
    if (contained_) {
        if (locked)
            contained_->setInterceptsMouseClicks(containedclicks_, containedchildclicks_);
        else
            contained_->setInterceptsMouseClicks(false, false);
    }
    if (textfield_) {
        if (locked && textfield_->isEditing())
            endEdit();
        textfield_->updateMouseInterception();
    }
}

// A locked view may edit any text field, an unlocked one only a field with "editwhenunlocked".
// False means that no edit was opened and nothing was changed.
bool BoxComponent::beginEdit(const juce::KeyPress *key)
{
    if (!textfield_)
        return false;
    if (!patcher_->getLocked() &&
        !object_attr_getchar(textfield_->getTextfield(), sym("editwhenunlocked")))
        return false;
    // While the editor is open, a click on the piece around it must not pull the keyboard focus
    // away from it.
    setMouseClickGrabsKeyboardFocus(false);
    setWantsKeyboardFocus(false);
    textfield_->beginEdit(key);
    repaint();
    return true;
}

// The order matters. The focus settings come back first, since grabKeyboardFocus needs a piece
// that wants focus, and the focus is read before the editor closes, because it may be the editor,
// a child, that holds it.
void BoxComponent::endEdit()
{
    if (!textfield_)
        return;
    notify_canhilite(patcher_->getLocked());
    bool focused = hasKeyboardFocus(true);
    juce::Component::SafePointer<BoxComponent> self(this);
    textfield_->endEdit();
    // The box may have made itself anew, and this piece gone with it.
    if (self != nullptr && focused)
        grabKeyboardFocus();
}

bool BoxComponent::isEditing() const { return textfield_ && textfield_->isEditing(); }

// The whole text is replaced, not just added to at the caret, which ends behind the last
// character. An empty string clears the editor; null leaves it as it is.
void BoxComponent::insertText(const char *text)
{
    if (!isEditing() || !text)
        return;
    juce::TextEditor *e = textfield_->getTextEditor();
    e->clear();
    e->setCaretPosition(0);
    e->insertTextAtCaret(juce::String::fromUTF8(text));
    e->setCaretPosition(e->getTotalNumChars());
}

void BoxComponent::setTextHighlightedRegion(int start, int length)
{
    if (!isEditing())
        return;
    juce::TextEditor *e = textfield_->getTextEditor();
    // A negative length means up to the end. In a text of 10 characters, start 2 with length 3
    // selects 2 to 5, and with length -1 selects 2 to 10.
    int end = length < 0 ? e->getTotalNumChars() : start + length;
    e->setHighlightedRegion({start, end});
}

void BoxComponent::setTextCaretPosition(int index)
{
    if (isEditing())
        textfield_->getTextEditor()->setCaretPosition(index);
}

void BoxComponent::editorKeyPressed(const juce::KeyPress &k)
{
    if (textfield_)
        textfield_->editorKeyPressed(k);
}

void BoxComponent::showAutocompletion()
{
    if (textfield_ && !patcher_->getLocked())
        textfield_->showAutocompletion();
}

bool BoxComponent::canUndoTextEditing() const
{
    return textfield_ && textfield_->canUndoTextEditing();
}
bool BoxComponent::canRedoTextEditing() const
{
    return textfield_ && textfield_->canRedoTextEditing();
}

void BoxComponent::menu_cut()
{
    if (isEditing()) {
        // The copy comes before the cut because it needs the selection that the cut takes away.
        textfield_->getTextEditor()->copy();
        textfield_->getTextEditor()->performCut();
    }
}
void BoxComponent::menu_copy()
{
    if (isEditing())
        textfield_->getTextEditor()->copy();
}
void BoxComponent::menu_paste()
{
    if (isEditing())
        textfield_->getTextEditor()->performPaste();
}
void BoxComponent::menu_clear()
{
    // This acts as the delete key does: a selection is removed, and without one the character
    // after the caret goes.
    if (isEditing())
        textfield_->getTextEditor()->keyPressed(juce::KeyPress(juce::KeyPress::deleteKey));
}
void BoxComponent::menu_selectall()
{
    if (isEditing())
        textfield_->getTextEditor()->selectAll();
}
void BoxComponent::menu_undo()
{
    // Undo and redo are sent as key presses, so they run through the editor's own shortcut
    // handling. commandModifier is the command key on macOS and the control key elsewhere.
    if (isEditing())
        textfield_->getTextEditor()->keyPressed(
            juce::KeyPress('z', juce::ModifierKeys::commandModifier, 0));
}
void BoxComponent::menu_redo()
{
    if (isEditing())
        textfield_->getTextEditor()->keyPressed(
            juce::KeyPress('y', juce::ModifierKeys::commandModifier, 0));
}

// The box hears the text as typed. A box whose text field is edited
// unlocked grows to hold it: wider up to the visible right edge (600 units
// at the most) when it fixes its width, taller as lines come. The rectangle
// is set straight, not through the controller: the edit's text entry is
// the undoable step.
void BoxComponent::textfieldComponentNotifyTextChanged(const char *text)
{
    if (zgetfn(getObject(), sym("settext"))) {
        using settext_fn = void (*)(object *, const char *);
        // The method is called through a typed pointer with a plain C string. A box's "settext"
        // must therefore take exactly the object and a const char pointer; the cast hides any
        // mismatch from the compiler.
        reinterpret_cast<settext_fn>(zgetfn(getObject(), sym("settext")))(getObject(), text);
    }
    object *tf = textfield_ ? textfield_->getTextfield() : nullptr;
    if (tf && object_attr_getchar(tf, sym("editwhenunlocked")))
        growToText(tf);
    // This follows growToText because the bounds are computed from the rectangle it may have just
    // changed.
    updateComponentBounds();
    if (annotationshown_)
        showAnnotation();
}

// The text is measured at a trial width, and measured once more if its line needs more room than
// the box has. width and height are passed by address, so each measuring starts from the values
// they hold then.
void BoxComponent::growToText(object *tf)
{
    object *view = patcher_->getPatcherView();
    bool fix = preferences_getchar("autofixwidth") && object_attr_getchar(tf, sym("autofixwidth"));
    t_rect r = {0, 0, 0, 0};
    jbox_get_rect_for_view(box_, view, &r);
    double width = r.width, height = r.height;
    if (fix && view) {
        t_rect visible = {0, 0, 0, 0};
        object_method(view, sym("getvisiblecanvasrect"), &visible);
        // The trial width stops 5 units short of the visible right edge. With the view showing 0
        // to 800 and the box at x 300, it is min(600, 495) = 495.
        width = std::min(600.0, visible.x + visible.width - r.x - 5);
    }
    t_atom_long lines = 0;
    double linewidth = 0, lineheight = 0;
    auto measure = [&] {
        textfield_getlayoutinfo(reinterpret_cast<t_textfield *>(tf), 1, &width, &height, &lines,
                                &linewidth, &lineheight);
    };
    measure();
    // A box 100 wide with a line of 180 becomes 180 wide. The height goes back to the box's own
    // before the second measuring, since the first one may have changed it for another width.
    if (linewidth > r.width) {
        r.width = width = linewidth;
        height = r.height;
        measure();
    }
    if (width > r.width)
        r.width = width + 3;
    // lineheight is the floor, so a text that measures lower still leaves room for one line.
    r.height = std::max(height, lineheight);
    jbox_set_rect_for_view(box_, view, &r);
}

// The box hears of the change before its hidden state is asked, so what it alters in its answer
// counts. This can only show the piece; it does not hide one.
void BoxComponent::notify_presentation()
{
    object *view = patcher_->getPatcherView();
    if (view && zgetfn(getObject(), sym("patcherview_notify_presentation")))
        object_method(getObject(), sym("patcherview_notify_presentation"), view);
    if (!view || !jbox_hiddenforview(box_, view))
        setVisible(true);
    invalidateFrame();
    repaint();
}

// A layer is made on first demand and stays owned by the map, so callers must not free it. If
// making it fails, nothing is stored and the next call tries again.
object *BoxComponent::getLayer(symbol *name, bool create)
{
    if (!name)
        return nullptr;
    auto it = layers_.find(name);
    if (it != layers_.end())
        return it->second;
    if (!create)
        return nullptr;
    auto *l = reinterpret_cast<object *>(boxlayer_new(getObject()));
    if (l)
        layers_[name] = l;
    return l;
}

// A pointer got earlier from getLayer is dead after this. An unknown name gives -1 and changes
// nothing.
t_max_err BoxComponent::removeLayer(symbol *name)
{
    auto it = layers_.find(name);
    if (it == layers_.end())
        return -1;
    object_free(it->second);
    layers_.erase(it);
    return 0;
}

// The layer object stays and only its content is marked stale. The -1 for a layer not made yet is
// ignored by invalidateFrame and invalidateBG, which may run before the first painting.
t_max_err BoxComponent::invalidateLayer(symbol *name)
{
    auto it = layers_.find(name);
    if (it == layers_.end())
        return -1;
    object_method(it->second, sym("invalidate"));
    return 0;
}

void BoxComponent::invalidateAllLayers()
{
    for (auto &l : layers_)
        object_method(l.second, sym("invalidate"));
}

void BoxComponent::invalidateFrame()
{
    invalidateLayer(sym("#framelayer"));
    invalidateLayer(sym("#bglayer"));
}

void BoxComponent::invalidateBG() { invalidateLayer(sym("#bglayer")); }

// Takes ownership of the component and deletes the one before; null just removes it. The test for
// the same pointer keeps it from deleting the very component it is asked to keep.
void BoxComponent::setContainedComponent(juce::Component *c)
{
    if (contained_ == c)
        return;
    delete contained_;
    contained_ = c;
    if (!c)
        return;
    // The flags must be read before the unlocked case turns them off, or notify_locked would later
    // restore "false" in place of the child's own choice.
    c->getInterceptsMouseClicks(containedclicks_, containedchildclicks_);
    addAndMakeVisible(c);
    if (!patcher_->getLocked())
        c->setInterceptsMouseClicks(false, false);
    layoutChildren();
}

void BoxComponent::layoutChildren()
{
    if (contained_) {
        // The margin is cut to whole pixels: 3 units at zoom 1.5 make 4.
        int m = static_cast<int>(getMargin() * getZoomController()->getZoomFactor());
        contained_->setBounds(getLocalBounds().reduced(m));
    }
    if (textfield_)
        textfield_->updateComponentBounds();
}

void BoxComponent::resized()
{
    // The cached frame was drawn for the old size.
    invalidateFrame();
    // Image buffering as the box asks, but not above zoom 4.
    setBufferedToImage(box_->b_useimagebuffer && getZoomController()->getZoomFactor() <= 4);
    layoutChildren();
}

void BoxComponent::moved()
{
    if (contained_)
        layoutChildren();
}

} // namespace tyx::view
