// The table's key, cell-hover and background hooks and the forced sort.
#include "view/toolkit/tablelistbox_internal.h"

namespace tyx::view {

void setSortColumnId(juce::TableHeaderComponent &header, int columnId, bool forwards, bool force)
{
    // The header announces a sort by itself only when the column or direction changes. With force
    // on a changed order both requests are joined into one announcement, because the header sends
    // it later from the message queue.
    header.setSortColumnId(columnId, forwards);
    if (force)
        header.reSortTable();
}

// Paints the model's background under the rows: a component behind the
// viewport's content, as large as the viewport, that the mouse goes through.
struct TyxTableListBox::Filler : juce::Component, juce::ComponentListener {
    explicit Filler(TyxTableListBox &t) : table(t)
    {
        setInterceptsMouseClicks(false, false);
        if (juce::Viewport *vp = table.getViewport()) {
            // Index 0 puts the filler at the back, behind the rows. It is a child of the viewport
            // and not of its content, so it stays in place while the rows scroll; paint therefore
            // passes the view position on to the model.
            vp->addAndMakeVisible(this, 0);
            vp->addComponentListener(this);
            setBounds(vp->getLocalBounds());
        }
    }
    // Needs the viewport to be still there, so the filler has to go before the table's base class
    // does.
    ~Filler() override
    {
        if (juce::Viewport *vp = table.getViewport())
            vp->removeComponentListener(this);
    }
    // Only the viewport is listened to, so c is the viewport, and its local bounds are the right
    // ones for its child.
    void componentMovedOrResized(juce::Component &c, bool, bool) override
    {
        setBounds(c.getLocalBounds());
    }
    void paint(juce::Graphics &g) override
    {
        juce::Viewport *vp = table.getViewport();
        TyxTableListBoxModel *m = table.hooks();
        if (vp && m && vp->isOpaque())
            m->paintBackground(g, vp->getViewPositionX(), vp->getViewPositionY(),
                               vp->getMaximumVisibleWidth(), vp->getMaximumVisibleHeight());
    }
    TyxTableListBox &table;
};

// Follows the mouse over everything inside the viewport's content and tells
// the model which cell it enters, moves in and leaves.
struct TyxTableListBox::CellHover : juce::MouseListener {
    // The true asks for events of nested children as well, which brings in the rows and the
    // components in their cells, but also the header and scroll bars; inside_rows drops those.
    explicit CellHover(TyxTableListBox &t) : table(t) { table.addMouseListener(this, true); }
    ~CellHover() override { table.removeMouseListener(this); }

    bool inside_rows(const juce::MouseEvent &e) const
    {
        juce::Viewport *vp = table.getViewport();
        juce::Component *content = vp ? vp->getViewedComponent() : nullptr;
        return content && content->isParentOf(e.eventComponent);
    }
    void update(const juce::MouseEvent &e, bool exiting, bool moving)
    {
        if (!inside_rows(e))
            return;
        // The event's position is relative to the component it came from. Table coordinates are
        // what getCellAt takes, and also what the viewport's bounds are given in.
        juce::Point<int> p = e.getEventRelativeTo(&table).getPosition();
        int r = -1, c = 0;
        // Leaving one component of the rows for another keeps the mouse in
        // the viewport; leaving it ends the hover.
        juce::Viewport *vp = table.getViewport();
        if (!exiting || (vp && vp->getBounds().contains(p)))
            table.getCellAt(p, r, c);
        TyxTableListBoxModel *m = table.hooks();
        if (!m)
            return;
        const bool valid = r >= 0 && c != 0;
        // Movement within one cell is reported for real moves only; an enter or exit between two
        // components of the same cell changes nothing and is not passed on.
        if (r == row && c == column) {
            if (moving && valid)
                m->mouseMovedInCell(row, column, e);
            return;
        }
        // The old cell is left before the new one is entered. Going from row 2, column 1 to column
        // 3 gives an exit of (2, 1), then an enter of (2, 3). Leaving the viewport leaves r at -1
        // and c at 0, so there is an exit and no enter.
        if (row >= 0 && column != 0)
            m->mouseExitedCell(row, column, e);
        row = r;
        column = c;
        if (valid)
            m->mouseEnteredCell(row, column, e);
        else
            row = -1, column = 0;
    }
    void mouseEnter(const juce::MouseEvent &e) override { update(e, false, false); }
    void mouseMove(const juce::MouseEvent &e) override { update(e, false, true); }
    void mouseExit(const juce::MouseEvent &e) override { update(e, true, false); }

    TyxTableListBox &table;
    int row = -1, column = 0;
};

TyxTableListBox::TyxTableListBox(const juce::String &name, TyxTableListBoxModel *model)
    : juce::TableListBox(name, model)
{
    // Both helpers use the viewport or the listener list of the table, so they are made in the
    // body, when the base class is complete.
    filler_ = std::make_unique<Filler>(*this);
    hover_ = std::make_unique<CellHover>(*this);
}

TyxTableListBox::~TyxTableListBox()
{
    // Taken down here for the same reason: their destructors call back into the table.
    hover_.reset();
    filler_.reset();
}

TyxTableListBoxModel *TyxTableListBox::hooks() const
{
    // Null when there is no model or when it is a plain toolkit model; every caller has to allow
    // for that.
    return dynamic_cast<TyxTableListBoxModel *>(getModel());
}

bool TyxTableListBox::usesKey(const juce::KeyPress &key)
{
    // Compares key codes without modifiers, so shift with an arrow, which extends the selection,
    // also stays with the table.
    for (int code : {juce::KeyPress::upKey, juce::KeyPress::downKey, juce::KeyPress::pageUpKey,
                     juce::KeyPress::pageDownKey, juce::KeyPress::homeKey, juce::KeyPress::endKey})
        if (key.isKeyCode(code))
            return true;
    // With no row selected the last selected row is -1, which does not count as selected, so
    // return, delete and backspace then go to the model.
    const bool onSelected = isRowSelected(getLastRowSelected());
    return onSelected &&
           (key.isKeyCode(juce::KeyPress::returnKey) || key.isKeyCode(juce::KeyPress::deleteKey) ||
            key.isKeyCode(juce::KeyPress::backspaceKey));
}

bool TyxTableListBox::keyPressed(const juce::KeyPress &key)
{
    TyxTableListBoxModel *m = hooks();
    if (!m)
        return juce::TableListBox::keyPressed(key);
    // False leaves the key unused, and the toolkit offers it to the parent component.
    if (m->ignoreAllKeyPresses())
        return false;
    if (usesKey(key))
        return juce::TableListBox::keyPressed(key);
    return m->otherKeyPressed(key, getLastRowSelected());
}

void TyxTableListBox::setSortColumnId(int columnId, bool forwards, bool force)
{
    // The full name is needed, since the member of the same name hides the free function.
    tyx::view::setSortColumnId(getHeader(), columnId, forwards, force);
}

// The table keeps ownership; the pointer is good only as long as the table lives.
juce::MouseListener *TyxTableListBox::getCellHoverListener() { return hover_.get(); }

void TyxTableListBox::getCellAt(juce::Point<int> p, int &row, int &columnId)
{
    row = getRowContainingPosition(p.x, p.y);
    juce::TableHeaderComponent &header = getHeader();
    // The point is converted to the header's own coordinates before its x is looked up among the
    // columns.
    columnId = row >= 0 ? header.getColumnIdAtX(header.getLocalPoint(this, p).x) : 0;
    // Keeps "no cell" to one form, row -1 with column 0: a point in row 3 but right of the last
    // column gives -1 and 0, not 3 and 0. CellHover compares both values and relies on this.
    if (columnId == 0)
        row = -1;
}

} // namespace tyx::view
