// The piece of one box in one patcher view: its bounds from the box's
// rectangle grown by a margin, its painting through the box's "paint" with
// the frame in two cached box layers, its text field's piece, the box
// layers it holds, and the events it passes to the box as messages.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>

#include "tyx/jbox.h"
#include "tyx/jpath.h"
#include "tyx/types.h"
#include "view/canvas/zoom.h"
#include "view/drag/dragrecipient.h"
#include "view/toolkit/tooltipwindow_internal.h"

namespace tyx::view {

class PatcherComponent;
class TextfieldComponent;
class ToolbarCaptionComponent;

class BoxComponent : public SelectableComponent,
                     public TyxTooltipClient,
                     public DragRecipient,
                     public juce::FileDragAndDropTarget {
public:
    BoxComponent(PatcherComponent *patcher, object *box);
    ~BoxComponent() override;

    t_jbox *getBox() const { return box_; }
    object *getObject() override { return reinterpret_cast<object *>(box_); }
    symbol *getType() override;
    PatcherComponent *getPatcherComponent() const { return patcher_; }
    TextfieldComponent *getTextfieldComponent() const { return textfield_; }
    bool canSelect() override { return !box_ || !box_->b_editactive; }
    static double getMargin() { return 3.0; }

    // The box rectangle for the view grown by the margin on every side.
    CanvasRect getBoundsCanvasRelative() override;
    // The box rectangle for the view (the presentation one when the box is
    // in presentation, else the patching one).
    CanvasRect getBoxRect() const;
    // Repaints the component less the margin and the inset (canvas units).
    void repaintCanvasInset(double inset);

    // What the patcher component passes on of the model's notifications.
    void notify_rect() { updateComponentBounds(); }
    void notify_presentation_rect();
    void notify_textchanged();
    void notify_textmargins();
    void notify_canhilite(bool locked);
    void notify_locked(bool locked);
    void notify_presentation();

    // The box layers of this box in this view, by name.
    object *getLayer(symbol *name, bool create);
    t_max_err removeLayer(symbol *name);
    t_max_err invalidateLayer(symbol *name);
    void invalidateAllLayers();
    void invalidateFrame();
    void invalidateBG();

    // A child the box gives, filling the box.
    void setContainedComponent(juce::Component *c);
    juce::Component *getContainedComponent() const { return contained_; }

    void paint(juce::Graphics &g, const juce::AffineTransform &t) override;
    void paintOverChildren(juce::Graphics &g, const juce::AffineTransform &t) override;
    bool hitTest(int x, int y) override;
    void resized() override;
    void moved() override;
    void mouseMove(const juce::MouseEvent &e) override;
    void mouseEnter(const juce::MouseEvent &e) override;
    void mouseExit(const juce::MouseEvent &e) override;
    void mouseDown(const juce::MouseEvent &e) override;
    void mouseDrag(const juce::MouseEvent &e) override;
    void mouseUp(const juce::MouseEvent &e) override;
    void mouseDoubleClick(const juce::MouseEvent &e) override;
    void mouseWheelMove(const juce::MouseEvent &e, const juce::MouseWheelDetails &w) override;
    bool keyPressed(const juce::KeyPress &k) override;
    void focusOfChildComponentChanged(FocusChangeType cause) override;
    bool isInterestedInFileDrag(const juce::StringArray &files) override;
    void fileDragEnter(const juce::StringArray &files, int x, int y) override;
    void fileDragExit(const juce::StringArray &files) override;
    void filesDropped(const juce::StringArray &files, int x, int y) override;

    // The application's drags: the box receives them, with the view.
    object *getDragReceiver() override { return getObject(); }
    object *getDragReference() override;
    using DragRecipient::itemDropped;
    void itemDropped(const juce::String &token, juce::Component *source, int x, int y) override;
    juce::MouseCursor getMouseCursor() override;

    // Editing the box's text in place (textfieldcomponent.cpp).
    bool beginEdit(const juce::KeyPress *key);
    void endEdit();
    bool isEditing() const;
    void insertText(const char *text);
    void setTextHighlightedRegion(int start, int length);
    void setTextCaretPosition(int index);
    bool canUndoTextEditing() const;
    bool canRedoTextEditing() const;
    void menu_cut();
    void menu_copy();
    void menu_paste();
    void menu_clear();
    void menu_selectall();
    void menu_undo();
    void menu_redo();
    // A key the editor handled, for the class-name completion; unlocked, the
    // completion asked for the text as it is.
    void editorKeyPressed(const juce::KeyPress &k);
    void showAutocompletion();
    // A change typed in the editor: the box hears the text.
    void textfieldComponentNotifyTextChanged(const char *text);
    // The box's "keyfilter" before the editor takes a key: false swallows
    // it; the box may change the key.
    bool keyPressedFilter(juce::KeyPress &k);
    // A press in the editor: the box hears the caret's index, the
    // character there and the word around it.
    void textfieldComponentMouseDownOnCharacter(int index, juce::juce_wchar c,
                                                const juce::String &word);

    // Whether a "mousedown" went to the box without its "mouseup" yet.
    bool mouseDownSent() const { return mousedownsent_; }
    // The release of a press still held, as the box would get it.
    void finishClick();

    static const char *const PROP_BOXCOMPONENT;

    // The one caption bubble every box shares (boxcaption.cpp): shown below
    // the screen rectangle at (x, y) from this piece's corner, w and h or
    // else the piece's size; the same text at the same place keeps it.
    void showCaption(const char *text, int x, int y, int w, int h);
    static void hideCaption();
    static ToolbarCaptionComponent *getCaption();

    // The tip (boxcomponent_hints.cpp): the box's hint in a locked view
    // unless "hint_disabled", after the delay its "gethintdelay" gives.
    juce::String getTooltip() override;
    int getDelayBeforeTipAppears() override;
    // On: the hit test takes the margins too (the tooltip's search).
    static void setSpecialHitTestMode(bool on) { s_specialHitTestMode = on; }

private:
    friend class PatcherComponent; // an embedded view shows its holder's annotation
    void paintFrame(t_jgraphics *g, const t_jboxdrawparams &p, double w, double h);
    void paintUnlockedMarks(t_jgraphics *g, const t_jboxdrawparams &p, double w, double h);
    void invalidateBGIfChanged(const t_jboxdrawparams &p);
    void invalidateFrameIfChanged(const t_jboxdrawparams &p);
    bool frameUnderneath() const;
    // A mouse message with the point in canvas units from the box's corner.
    void sendMouse(const char *message, const juce::MouseEvent &e, double d1 = 0, double d2 = 0);
    void layoutChildren();
    // The press of an unlocked view: true when a child took it.
    bool pressUnlocked(const juce::MouseEvent &e);
    // The box's rectangle grown to hold its text as edited.
    void growToText(object *textfield);
    void handleFocusGained();
    void handleFocusLost();
    void showAnnotation();
    void clearAnnotation();
    enum class HintEvent { enter, move, drag, exit };
    void trackHint(HintEvent e);
    void tellBoxListeners(const char *message);
    static bool s_specialHitTestMode;

    t_jbox *box_;
    TextfieldComponent *textfield_ = nullptr;
    juce::Component *contained_ = nullptr;
    bool containedclicks_ = true, containedchildclicks_ = true;
    juce::MouseCursor savedcursor_;
    // The child that took a press unlocked, and its drag and release.
    juce::Component::SafePointer<juce::Component> mousetarget_;
    bool focusannounced_ = false;
    bool mousedownsent_ = false;
    bool filehover_ = false;
    bool annotationshown_ = false;
    juce::Point<int> downscreen_;
    juce::ModifierKeys downmods_;
    juce::Point<float> downpos_;
    std::map<symbol *, object *> layers_;
    // For a box that answers "boxscreenrectchanged": told every move on
    // screen.
    std::unique_ptr<juce::ComponentMovementWatcher> watcher_;
    t_jboxdrawparams lastbg_{};
    t_jboxdrawparams lastframe_{};
    bool lastdraghover_ = false;
    // The selection's path of an unlocked view, for its border, corners,
    // width and height.
    t_jpath *selpath_ = nullptr;
    double selpathkey_[4] = {0, 0, 0, 0};
};

} // namespace tyx::view
