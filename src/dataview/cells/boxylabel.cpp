// The label of a label cell: editing it (where the client allows, in the
// system's text editor, with the characters the client permits), reporting
// the edit at once, and dragging a number up and down with the pointer
// hidden, brought back to the middle of its display when it nears an edge
// and put back where it went down at the end; and the cell's file button.
#include "dataview/cells/cells_internal.h"
#include "dataview/component/dataviewcomponent_internal.h"
#include "graphics/input/displays_internal.h"
#include "tyx/jmouse.h"
#include "view/toolkit/texteditor_internal.h"

namespace tyx::dataview {

namespace {

// The work area of the display holding the point, 10 pixels in from every
// edge; empty without a display.
juce::Rectangle<int> drag_area(juce::Point<int> p)
{
    std::vector<tyx::graphics::display_area> displays = tyx::graphics::displays_list(false);
    int i = tyx::graphics::displays_indexforpoint(displays, p.x, p.y);
    return i >= 0 ? displays[static_cast<size_t>(i)].work.reduced(10) : juce::Rectangle<int>();
}

} // namespace

BoxyLabel::BoxyLabel(LabelCustomComponent &owner) : owner_(owner)
{
    setEditable(false, (owner.getOptions() & opt_nodoubleclick) == 0, false);
    if (juce::Font *f = owner.getTable().getGlobalFont())
        setFont(*f);
}

void BoxyLabel::setNumeric(bool isFloat)
{
    dragenabled_ = 1;
    floatdrag_ = isFloat ? 1 : 0;
}

void BoxyLabel::showEditorIfEditable()
{
    if (owner_.getTable().canEditCell(owner_.getRow(), owner_.getColumn()))
        showEditor();
}

void BoxyLabel::setText(const juce::String &text, bool notify)
{
    juce::Label::setText(text, juce::dontSendNotification);
    if (notify)
        textWasEdited();
}

juce::TextEditor *BoxyLabel::createEditorComponent()
{
    auto *ed = new tyx::view::TyxTextEditor(getName());
    ed->setFont(getFont());
    ed->applyFontToAllText(getFont());
    copyAllExplicitColoursTo(*ed);
    ed->setColour(juce::TextEditor::backgroundColourId, juce::Colours::white);
    ed->setColour(juce::TextEditor::outlineColourId, juce::Colours::black);
    ed->setColour(juce::TextEditor::focusedOutlineColourId, juce::Colours::black);
    if (owner_.getOptions() & opt_filter)
        ed->setInputRestrictions(
            0, owner_.getTable().getCellFilterVal(owner_.getRow(), owner_.getColumn()));
    return ed;
}

void BoxyLabel::editorShown(juce::TextEditor *)
{
    owner_.getTable().setEditCell(owner_.getRow(), owner_.getColumn());
}

void BoxyLabel::editorAboutToBeHidden(juce::TextEditor *) { owner_.getTable().clearEditCell(); }

void BoxyLabel::textWasEdited() { owner_.labelTextChanged(this); }

void BoxyLabel::mouseDown(const juce::MouseEvent &e)
{
    juce::Component::SafePointer<BoxyLabel> self(this);
    owner_.notifyClicked();
    if (!self)
        return;
    if (dragenabled_)
        beginDrag(e);
    if (e.mods.isPopupMenu())
        owner_.notifyContextualClicked();
}

void BoxyLabel::mouseDoubleClick(const juce::MouseEvent &e)
{
    // The toolkit's label would open the editor whatever the client says.
    if (isEditableOnDoubleClick() && isEnabled() && !e.mods.isPopupMenu())
        showEditorIfEditable();
}

void BoxyLabel::beginDrag(const juce::MouseEvent &e)
{
    DataViewComponent &table = owner_.getTable();
    const int row = owner_.getRow(), col = owner_.getColumn();
    dragging_ = 1;
    lasty_ = e.getScreenY();
    downat_ = e.getMouseDownScreenPosition();
    table.notifyBeginChange(row, col);
    if (floatdrag_)
        floatvalue_ = table.getCellDoubleValue(row, col);
    else
        intvalue_ = table.getCellIntegerValue(row, col);
    savedcursor_ = getMouseCursor();
    setMouseCursor(juce::MouseCursor::NoCursor);
}

void BoxyLabel::mouseDrag(const juce::MouseEvent &e)
{
    if (!dragging_)
        return;
    DataViewComponent &table = owner_.getTable();
    const int row = owner_.getRow(), col = owner_.getColumn();
    const int y = e.getScreenY();
    const int dy = lasty_ - y; // up is more
    lasty_ = y;
    if (floatdrag_) {
        floatvalue_ += dy * 0.01;
        table.setCellDoubleValue(row, col, floatvalue_);
        floatvalue_ = table.getCellDoubleValue(row, col);
    } else {
        intvalue_ = static_cast<int>(dy + intvalue_);
        table.setCellIntegerValue(row, col, intvalue_);
        intvalue_ = table.getCellIntegerValue(row, col);
    }
    // Near an edge of its display the pointer goes back to the middle, so
    // that the drag goes on without end.
    juce::Rectangle<int> area = drag_area(downat_);
    if (!area.isEmpty() && !area.contains(e.getScreenPosition())) {
        juce::Point<int> centre = area.getCentre();
        jmouse_setposition_global(centre.x, centre.y);
        lasty_ = centre.y;
    }
}

void BoxyLabel::endDrag(const juce::MouseEvent &)
{
    dragging_ = 0;
    // The pointer was never detached from the mouse here: it is put back
    // where the drag began.
    jmouse_setposition_global(downat_.x, downat_.y);
    setMouseCursor(savedcursor_);
    owner_.getTable().notifyEndChange(owner_.getRow(), owner_.getColumn());
}

void BoxyLabel::mouseUp(const juce::MouseEvent &e)
{
    if (dragging_)
        endDrag(e);
}

void BoxyLabel::paint(juce::Graphics &g)
{
    if (!owner_.shouldNotPaint())
        juce::Label::paint(g);
}

void BoxyLabel::inputAttemptWhenModal() { juce::Label::inputAttemptWhenModal(); }

juce::Font BoxyTextButton::getFont()
{
    return juce::Font("Arial", std::min(15.0f, 0.6f * static_cast<float>(getHeight())),
                      juce::Font::bold);
}

} // namespace tyx::dataview
