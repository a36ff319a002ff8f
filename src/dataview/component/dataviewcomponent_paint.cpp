// Painting the data view's table: each row's background (the selection, the
// client's colours by cell, or the row colours, plain or as a gradient),
// each painted cell's text and grid line, the cells the client paints
// itself, and the filler rows below the last row.
#include "dataview/component/dataviewcomponent_internal.h"

#include "dataview/dataview_hooks.h"
#include "dataview/jdataview_internal.h"
#include "graphics/context/context_internal.h"
#include "graphics/values/colour_internal.h"
#include "tyx/jgraphics.h"

namespace tyx::dataview {

namespace {

// Paints a table in layers: paintRowBackground fills a row, paintCell lays a cell's text or the
// client's own drawing over it, and paintBackground fills the space below the last row. Colours
// and flags are read from the model at each call, so a change there shows at the next painting.
// The colour queries take row references and column names, which rowOf and the header find from
// display positions.
const juce::Colour k_grid = juce::Colours::black.withAlpha(0.2f);

juce::Colour colour_of(const t_jrgba &c) { return juce_color_from_jrgba(&c); }

} // namespace

// Starts from opaque white, which stays if the model writes no colour. The gradients and filler
// rows pass a null row, so only the parity tells their colours apart.
juce::Colour DataViewComponent::rowColour(void *row, t_atom_long odd)
{
    t_jrgba c = {1, 1, 1, 1};
    jdataview_getrowcolor(model_, row, odd, &c);
    return colour_of(c);
}

// Each line appears only when its inset is not 0, and is one pixel high whatever the inset's size.
void DataViewComponent::whiteLines(juce::Graphics &g, int x, int width, int height, t_atom_long top,
                                   t_atom_long bottom)
{
    g.setColour(juce::Colours::white);
    if (top)
        g.fillRect(x, 0, width, 1);
    if (bottom)
        g.fillRect(x, height - 1, width, 1);
}

void DataViewComponent::paintRowBackground(juce::Graphics &g, int row, int width, int height,
                                           bool selected)
{
    if (!model_)
        return;
    t_atom_long top = 0, bottom = 0;
    jdataview_getrowinset(model_, &top, &bottom);
    const int odd = row % 2;
    const int bandy = static_cast<int>(top);
    // The coloured band leaves the insets free: a row 20 high with insets 1 and 2 gets a band from
    // y 1, 17 high.
    const int bandh = height - static_cast<int>(top) - static_cast<int>(bottom);
    const juce::Rectangle<int> clip = g.getClipBounds();
    const bool gradient = jdataview_getusegradient(model_) != 0;
    void *ref = rowOf(row);

    // With a custom select colour this branch is skipped: a selected row is filled like any other,
    // and showing the selection is left to the client.
    if (selected && !jdataview_getcustomselectcolor(model_)) {
        t_jrgba s = {0, 0, 0, 0};
        jdataview_getselectcolor(model_, &s);
        juce::Colour sc = colour_of(s);
        if (gradient)
            g.setGradientFill(juce::ColourGradient(sc.brighter(0.5f), 0, 0, sc, 0,
                                                   static_cast<float>(height), false));
        else
            g.setColour(sc);
        g.fillRect(clip.getX(), bandy, clip.getWidth(), bandh);
        return;
    }

    if (jdataview_colorbycell(model_)) {
        juce::TableHeaderComponent &h = table_->getHeader();
        int right = 0;
        // Both header calls below count visible columns only, so i means the same column in each.
        for (int i = 0, n = h.getNumColumns(true); i < n; ++i) {
            juce::Rectangle<int> pos = h.getColumnPosition(i);
            t_jrgba c = {1, 1, 1, 1};
            jdataview_getcellcolor(model_, nameOf(h.getColumnIdOfIndex(i, true)), ref, odd, &c);
            g.setColour(colour_of(c));
            g.fillRect(pos.getX(), bandy, pos.getWidth(), bandh);
            whiteLines(g, pos.getX(), pos.getWidth(), height, top, bottom);
            right = pos.getRight();
        }
        // The strip beyond the last visible column takes the row's colour; with no visible column,
        // right is still 0 and the strip is the whole row.
        if (right < width) {
            g.setColour(rowColour(ref, odd));
            g.fillRect(right, bandy, width - right, bandh);
            whiteLines(g, right, width - right, height, top, bottom);
        }
        return;
    }

    if (gradient)
        g.setGradientFill(juce::ColourGradient(rowColour(nullptr, 0), 0, 0, rowColour(nullptr, 1),
                                               0, static_cast<float>(height), false));
    else
        g.setColour(rowColour(ref, odd));
    g.fillRect(clip.getX(), bandy, clip.getWidth(), bandh);
    whiteLines(g, clip.getX(), clip.getWidth(), height, top, bottom);
}

void DataViewComponent::paintCell(juce::Graphics &g, int row, int col, int width, int height,
                                  bool selected)
{
    object *c = columnOf(col);
    if (!c)
        return;
    if (symbol *msg = jcolumn_getcustompaint(c)) {
        customPaint(msg, g, row, col, width, height, selected);
    } else {
        char text[2048];
        if (getCellText(row, col, text, sizeof text) == 0) {
            juce::Colour colour;
            t_atom_long style = 0;
            getCellTextColour(row, col, colour);
            getCellTextStyle(row, col, style);
            drawCellText(g, colour, text, getCellIndent(row, col), width, height, style);
        }
    }
    // Drawn last, so that the line on the cell's rightmost pixels stays visible over the text or
    // the client's painting.
    if (jdataview_getdrawgrid(model_)) {
        g.setColour(k_grid);
        g.fillRect(width - 1, 0, 1, height);
    }
}

void DataViewComponent::doPaintCell(juce::Graphics &g, int row, int col, int width, int height)
{
    paintCell(g, row, col, width, height, table_ && table_->isRowSelected(row));
}

// Draws nothing without a font or with empty text. Style 0 takes the table's font as it is;
// another value is passed on as JUCE style flags. Text that does not fit ends in an ellipsis.
void DataViewComponent::drawCellText(juce::Graphics &g, juce::Colour &colour, const char *text,
                                     double indent, double width, double height, t_atom_long style)
{
    if (!font_ || !text || !text[0])
        return;
    juce::Font f = style ? font_->withStyle(static_cast<int>(style)) : *font_;
    g.setFont(f);
    g.setColour(colour);
    g.drawText(juce::String::fromUTF8(text),
               juce::Rectangle<float>(static_cast<float>(4 + indent), 0,
                                      static_cast<float>(width - 4), static_cast<float>(height)),
               juce::Justification::centredLeft, true);
}

void DataViewComponent::customPaint(symbol *msg, juce::Graphics &g, int row, int col, int width,
                                    int height, bool selected)
{
    if (!model_)
        return;
    double zoom = getZoom();
    juce::AffineTransform t = zoom != 1 ? juce::AffineTransform::scale(static_cast<float>(zoom))
                                        : juce::AffineTransform();
    t_jgraphics *ctx = jgraphics_create_internal(g, t, width, height);
    if (!ctx)
        return;
    // The view has the context only during the client's call. It is taken back before
    // jgraphics_destroy, or the view would be left with a destroyed context.
    lend_context(patcherview_, ctx);
    jdataview_clientpaintcell(model_, msg, patcherview_, col, row, width, height, selected ? 1 : 0);
    lend_context(patcherview_, nullptr);
    jgraphics_destroy(ctx);
}

void DataViewComponent::paintBackground(juce::Graphics &g, int x, int, int width, int height)
{
    if (!model_)
        return;
    g.reduceClipRegion(0, 0, width, height);
    // At least 1, because the loop below steps by rh and would not end with 0.
    const int rh = std::max(1, static_cast<int>(rowheight_));
    const bool gradient = jdataview_getusegradient(model_) != 0;
    const int firsty = numrows_ * rh;
    // Continues the alternation of the real rows: 3 rows of 20 in a height of 100 put fillers at y
    // 60 (index 3, odd), 80 and 100, the last outside the clip.
    for (int index = numrows_, y = firsty; y <= height; ++index, y += rh) {
        if (gradient)
            g.setGradientFill(juce::ColourGradient(rowColour(nullptr, 0), 0, static_cast<float>(y),
                                                   rowColour(nullptr, 1), 0,
                                                   static_cast<float>(y + rh), false));
        else
            g.setColour(rowColour(nullptr, index & 1));
        g.fillRect(0, y, width, rh);
    }
    if (!jdataview_getdrawgrid(model_) || !table_)
        return;
    g.setColour(k_grid);
    juce::TableHeaderComponent &h = table_->getHeader();
    for (int i = 0, n = h.getNumColumns(true); i < n; ++i) {
        // Header positions are shifted by x: a right edge at 150 with x 40 becomes 110, and the
        // line is drawn at 109.
        int edge = h.getColumnPosition(i).getRight() - x;
        if (edge < width)
            g.fillRect(edge - 1, firsty, 1, height - firsty);
    }
}

} // namespace tyx::dataview
