// The text of a box on screen, through its text field, and its editing in
// place: the editor set up from the text field, every change passed to the
// box, Return and Tab ending the edit as the text field wants, the end told
// to the box ("enter") or, with undo, to the patcher's controller.
#include "view/box/textfieldcomponent.h"

#include <algorithm>
#include <cmath>

#include "graphics/context/context_internal.h"
#include "patcher/accessors_internal.h"
#include "patcher/contents/patcher_marks.h"
#include "patcher/editing/controller_internal.h"
#include "patcher/jpatcher_internal.h"
#include "tyx/atoms.h"
#include "tyx/dispatch.h"
#include "tyx/jbox.h"
#include "tyx/jfont.h"
#include "tyx/jgraphics.h"
#include "tyx/obex.h"
#include "tyx/patcherview.h"
#include "tyx/preferences.h"
#include "tyx/symbols.h"
#include "view/box/boxcomponent.h"
#include "view/canvas/patchercomponent.h"
#include "view/textfield_internal.h"

namespace tyx::view {

namespace {
symbol *sym(const char *s) { return gensym(s); }
t_textfield *fields(object *tf) { return reinterpret_cast<t_textfield *>(tf); }
} // namespace

TextfieldTextEditor::TextfieldTextEditor(BoxComponent *box, TextfieldComponent *field)
    : box_(box), field_(field)
{}

bool TextfieldTextEditor::keyPressed(const juce::KeyPress &key)
{
    t_textfield *tf = fields(field_->getTextfield());
    juce::KeyPress k = key;
    AutoCompletionComponent *completion = field_->getAutoCompletion();
    if (handleSpaceBar(k, completion) || handleReturnKey(k, completion) ||
        handleUpOrDownArrowKey(k, completion))
        return true;
    // The box's filter sees the key first, and may change or swallow it.
    juce::Component::SafePointer<TextfieldTextEditor> self(this);
    if (!box_->keyPressedFilter(k) || self == nullptr)
        return true;
    bool wantsreturn = tf->wantsreturn != 0;
    if (k.getKeyCode() == juce::KeyPress::returnKey && k.getModifiers().isShiftDown()) {
        k = juce::KeyPress(juce::KeyPress::returnKey);
        wantsreturn = !wantsreturn;
    }
    bool plain = !k.getModifiers().isAnyModifierKeyDown();
    if (plain && ((k.getKeyCode() == juce::KeyPress::returnKey && !wantsreturn) ||
                  (k.getKeyCode() == juce::KeyPress::tabKey && !tf->wantstab))) {
        endEditByKey(k.getKeyCode() == juce::KeyPress::returnKey);
        return true;
    }
    bool used = true;
    if (k.getKeyCode() == juce::KeyPress::returnKey)
        insertTextAtCaret("\n");
    else if (k.getKeyCode() == juce::KeyPress::tabKey)
        insertTextAtCaret("\t");
    else
        used = TyxTextEditor::keyPressed(k);
    // The completion hears every key the editor took but a plain Tab.
    const bool plaintab =
        key.getKeyCode() == juce::KeyPress::tabKey && !key.getModifiers().isAnyModifierKeyDown();
    if (self != nullptr && !plaintab)
        box_->editorKeyPressed(k);
    return used;
}

// Space with the list showing: the name chosen and a space after it, and
// the list closed.
bool TextfieldTextEditor::handleSpaceBar(const juce::KeyPress &k,
                                         AutoCompletionComponent *completion)
{
    if (!completion || !completion->listBoxVisible() ||
        k.getKeyCode() != juce::KeyPress::spaceKey || k.getModifiers().isAnyModifierKeyDown() ||
        k.getTextCharacter() != ' ')
        return false;
    setCaretPosition(getTotalNumChars());
    insertTextAtCaret(" ");
    setCaretPosition(getTotalNumChars());
    completion->removeListBox();
    return true;
}

// Return ends the edit when the editor would not start a new line with it;
// the editor here always does, so this ends nothing as things stand.
bool TextfieldTextEditor::handleReturnKey(const juce::KeyPress &k,
                                          AutoCompletionComponent *completion)
{
    if (!completion || k.getKeyCode() != juce::KeyPress::returnKey || getReturnKeyStartsNewLine())
        return false;
    box_->endEdit();
    return true;
}

bool TextfieldTextEditor::handleUpOrDownArrowKey(const juce::KeyPress &k,
                                                 AutoCompletionComponent *completion)
{
    if (!completion || !completion->listBoxVisible() ||
        (k.getKeyCode() != juce::KeyPress::upKey && k.getKeyCode() != juce::KeyPress::downKey))
        return false;
    completion->notifyKeyPressed(k);
    return true;
}

// Unlocked, the edit may make the box anew: the box its moniker names
// afterwards is selected alone for a Return, and the patcher component
// takes the keys back from the piece that had them.
void TextfieldTextEditor::endEditByKey(bool isreturn)
{
    PatcherComponent *pc = box_->getPatcherComponent();
    if (pc->getLocked()) {
        box_->endEdit();
        return;
    }
    auto *p = reinterpret_cast<t_jpatcher *>(pc->getPatcher());
    dictionary *moniker = jpatcher_monikerforobject(p, box_->getObject());
    juce::Component::SafePointer<PatcherComponent> patcher(pc);
    // This editor goes with the edit: nothing of it is touched after.
    box_->endEdit();
    if (patcher == nullptr) {
        if (moniker)
            object_free(moniker);
        return;
    }
    if (moniker) {
        void *now = isreturn ? jpatcher_objectformoniker(p, moniker) : nullptr;
        if (now) {
            atom a;
            atom_setobj(&a, now);
            pc->setSelectedBoxes(1, &a);
        }
        object_free(moniker);
    }
    if (!pc->hasKeyboardFocus(false) && pc->hasKeyboardFocus(true))
        pc->grabKeyboardFocus();
}

// The box hears where in its text a press went: the caret's index, the
// character there (the last one at the end) and the word around it.
void TextfieldTextEditor::mouseDown(const juce::MouseEvent &e)
{
    TyxTextEditor::mouseDown(e);
    juce::String text = getText();
    if (text.isEmpty())
        return;
    int caret = getCaretPosition();
    int at = std::min(caret, text.length() - 1);
    auto space = [&](int i) { return juce::CharacterFunctions::isWhitespace(text[i]); };
    int from = at, to = at;
    while (from > 0 && !space(from - 1))
        --from;
    while (to < text.length() && !space(to))
        ++to;
    juce::String word = space(at) ? juce::String() : text.substring(from, to);
    box_->textfieldComponentMouseDownOnCharacter(caret, text[at], word);
}

TextfieldComponent::TextfieldComponent(BoxComponent *box, object *textfield)
    : ZoomableComponent(box->getZoomController()), box_(box), textfield_(textfield)
{
    updateMouseInterception();
    setMouseCursor(juce::MouseCursor::IBeamCursor);
}

TextfieldComponent::~TextfieldComponent()
{
    // The completion listens to the editor: it goes first. The editor is a
    // child: it goes with the zoomable base's children.
    autocompletion_.reset();
    editor_ = nullptr;
}

CanvasRect TextfieldComponent::getBoundsCanvasRelative()
{
    CanvasRect r = box_->getBoxRect();
    const double *m = textfield_textmargins(fields(textfield_));
    return {r.x + m[0], r.y + m[1], std::max(0.0, r.width - m[0] - m[2]),
            std::max(0.0, r.height - m[1] - m[3])};
}

void TextfieldComponent::paint(juce::Graphics &g, const juce::AffineTransform &t)
{
    if (editor_ || !fields(textfield_)->visible)
        return;
    object *view = box_->getPatcherComponent()->getPatcherView();
    CanvasRect r = getBoundsCanvasRelative();
    t_jgraphics *ctx = jgraphics_create_internal(g, t, r.width, r.height);
    if (!ctx)
        return;
    textfield_paint_in(fields(textfield_), ctx, view);
    jgraphics_destroy(ctx);
}

void TextfieldComponent::resized()
{
    if (editor_)
        setUpEditor();
}

void TextfieldComponent::somethingChanged()
{
    if (editor_) {
        setUpEditor();
        updateTextEditorText(false);
    }
    repaint();
}

void TextfieldComponent::updateMouseInterception()
{
    bool take =
        editor_ || (box_->getPatcherComponent()->getLocked() && fields(textfield_)->editonclick);
    setInterceptsMouseClicks(take, take);
}

// The editor's settings, bounds, font and colours from the text field and
// the box.
void TextfieldComponent::setUpEditor()
{
    t_textfield *tf = fields(textfield_);
    TextfieldTextEditor *e = editor_;
    e->setPopupMenuEnabled(false);
    e->setReadOnly(tf->readonly != 0);
    e->setMultiLine(true, tf->wordwrap != 0);
    e->setReturnKeyStartsNewLine(true);
    e->setTabKeyUsedAsCharacter(true);
    e->setScrollbarsShown(false);
    e->setScrollToShowCursor(tf->autoscroll != 0);
    e->setBounds(getLocalBounds());
    auto *b = box_->getBox();
    symbol *name = jbox_get_fontname(b);
    int style = juce::Font::plain;
    if (b->b_fontface == 1 || b->b_fontface == 3)
        style |= juce::Font::bold;
    if (b->b_fontface == 2 || b->b_fontface == 3)
        style |= juce::Font::italic;
    float height = static_cast<float>(getZoomController()->getZoomFactor() * jbox_get_fontsize(b) *
                                      jgraphics_getfontscale());
    juce::Font font(name && name->s_name[0] ? juce::String::fromUTF8(name->s_name) : "Courier",
                    height, style);
    int caret = e->getCaretPosition();
    juce::Range<int> selection = e->getHighlightedRegion();
    e->setFont(font);
    const double *c = textfield_textcolor(tf);
    e->setColour(juce::TextEditor::textColourId,
                 juce::Colour::fromFloatRGBA(float(c[0]), float(c[1]), float(c[2]), float(c[3])));
    e->setColour(juce::TextEditor::backgroundColourId, juce::Colours::transparentWhite);
    e->setColour(juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    e->setColour(juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    e->setColour(juce::TextEditor::shadowColourId, juce::Colours::transparentBlack);
    e->applyFontToAllText(font);
    e->setCaretPosition(caret);
    if (!selection.isEmpty())
        e->setHighlightedRegion(selection);
}

void TextfieldComponent::updateTextEditorText(bool forview)
{
    object *view = forview ? box_->getPatcherComponent()->getPatcherView() : nullptr;
    auto *text = static_cast<char *>(object_method(textfield_, sym("getptr_forview"), view));
    juce::String t = juce::String::fromUTF8(text ? text : "");
    if (t != editor_->getText())
        editor_->setText(t, false);
}

void TextfieldComponent::beginEdit(const juce::KeyPress *key)
{
    if (editor_) {
        if (editor_->isShowing())
            editor_->grabKeyboardFocus();
        return;
    }
    // One box's text is edited at a time in a view: the edit before ends.
    PatcherComponent *pc = box_->getPatcherComponent();
    if (BoxComponent *other = pc->getCurrentEditBox(); other && other != box_) {
        juce::Component::SafePointer<TextfieldComponent> self(this);
        other->endEdit();
        if (self == nullptr || editor_)
            return;
    }
    t_textfield *tf = fields(textfield_);
    editor_ = new TextfieldTextEditor(box_, this);
    editor_->setIndents(0, 0);
    editor_->setBorder({});
    addAndMakeVisible(editor_);
    editor_->addListener(static_cast<TyxTextEditorListener *>(this));
    setUpEditor();
    updateTextEditorText(true);
    createAutoCompletion();
    if (tf->selectallonedit)
        editor_->selectAll();
    editor_->setCaretVisible(true);
    updateMouseInterception();
    if (editor_->isShowing())
        editor_->grabKeyboardFocus();
    changed_ = false;
    if (key && key->getKeyCode() != juce::KeyPress::returnKey)
        editor_->keyPressed(*key);
    object *view = pc->getPatcherView();
    object_method(textfield_, sym("seteditview"), view);
    pc->setCurrentEditBox(box_);
    repaint();
}

void TextfieldComponent::endEdit()
{
    if (!editor_)
        return;
    autocompletion_.reset();
    TextfieldTextEditor *e = editor_;
    editor_ = nullptr;
    e->removeListener(static_cast<TyxTextEditorListener *>(this));
    // The focus the editor had goes straight to the box: lost on the way, it
    // would come back as a new focus, and the box would begin its edit again.
    if (e->hasKeyboardFocus(false) && box_->getWantsKeyboardFocus())
        box_->grabKeyboardFocus();
    delete e;
    object_method(textfield_, sym("seteditview"), nullptr);
    PatcherComponent *pc = box_->getPatcherComponent();
    if (pc->getCurrentEditBox() == box_)
        pc->setCurrentEditBox(nullptr);
    updateMouseInterception();
    repaint();
    if (!changed_)
        return;
    changed_ = false;
    object *view = pc->getPatcherView();
    object *box = box_->getObject();
    // Unlocked, the entry fixes the box's width as the text field asks, the
    // Option key turning that round.
    t_atom_long fixwidth = 0;
    if (!pc->getLocked()) {
        fixwidth = preferences_getchar("autofixwidth") && fields(textfield_)->autofixwidth;
        if (juce::ModifierKeys::getCurrentModifiers().isAltDown())
            fixwidth = !fixwidth;
    }
    if (undo_) {
        auto *controller = reinterpret_cast<t_jpatchercontroller *>(pc->getPatcherController());
        if (controller) {
            atom a;
            atom_setobj(&a, box);
            jpatchercontroller_setpatcherview(controller, view);
            jpatchercontroller_entertext(controller, &a, fixwidth, nullptr);
            jpatchercontroller_setpatcherview(controller, nullptr);
        }
    } else if (zgetfn(box, sym("enter"))) {
        // The box may make itself anew, and this piece go with it.
        object_method(box, sym("enter"));
    }
    if (view)
        object_method(view, sym("updatefind"));
}

// A box offers completion while the preference "autocompletion" is on and
// it answers "autocompletion" with an object; the list then opens just
// below the editor.
void TextfieldComponent::createAutoCompletion()
{
    if (autocompletion_ || !editor_)
        return;
    object *completion = jbox_get_autocompletion(box_->getBox());
    if (!completion)
        return;
    autocompletion_ = std::make_unique<AutoCompletionComponent>(editor_, completion);
    juce::Point<int> at = getScreenPosition();
    autocompletion_->setTopLeftPosition(at.x, at.y + editor_->getBottom() + 4);
}

void TextfieldComponent::showAutocompletion()
{
    if (autocompletion_)
        autocompletion_->tryToComplete();
}

void TextfieldComponent::editorKeyPressed(const juce::KeyPress &k)
{
    if (autocompletion_)
        autocompletion_->notifyKeyPressed(k);
}

void TextfieldComponent::discardEdit()
{
    autocompletion_.reset();
    delete editor_;
    editor_ = nullptr;
}

bool TextfieldComponent::canUndoTextEditing() const { return editor_ && editor_->canUndo(); }
bool TextfieldComponent::canRedoTextEditing() const { return editor_ && editor_->canRedo(); }

void TextfieldComponent::textEditorTextChanged(juce::TextEditor &e)
{
    if (!changed_) {
        changed_ = true;
        auto *controller = reinterpret_cast<t_jpatchercontroller *>(
            box_->getPatcherComponent()->getPatcherController());
        if (undo_ && controller) {
            atom a;
            atom_setobj(&a, box_->getObject());
            jpatchercontroller_beginentertext(controller, &a);
        }
    }
    box_->textfieldComponentNotifyTextChanged(e.getText().toRawUTF8());
}

// The editor's Return ends the edit.
void TextfieldComponent::textEditorReturnKeyPressed(juce::TextEditor &) { box_->endEdit(); }

void TextfieldComponent::fromMenu()
{
    object *box = box_->getObject();
    if (zgetfn(box, sym("textchangedfrommenu")))
        object_method(box, sym("textchangedfrommenu"));
}

void TextfieldComponent::mouseDown(const juce::MouseEvent &e)
{
    if (!editor_ && fields(textfield_)->editonclick) {
        box_->beginEdit(nullptr);
        selectallpending_ = true;
    }
    if (editor_)
        editor_->mouseDown(e.getEventRelativeTo(editor_));
}

void TextfieldComponent::mouseDrag(const juce::MouseEvent &e)
{
    if (editor_)
        editor_->mouseDrag(e.getEventRelativeTo(editor_));
}

void TextfieldComponent::mouseUp(const juce::MouseEvent &e)
{
    if (editor_) {
        editor_->mouseUp(e.getEventRelativeTo(editor_));
        if (fields(textfield_)->selectallonedit && selectallpending_ &&
            !e.mouseWasDraggedSinceMouseDown()) {
            editor_->selectAll();
            editor_->setCaretVisible(true);
        }
    }
    selectallpending_ = false;
}

} // namespace tyx::view
