// The data view's table scrolled from top to bottom a page at a time, each
// page painted offscreen, against a plain toolkit table whose model answers
// the same texts from a vector, in one run: 10,000 rows of four columns,
// 400 × 300 pixels, rows 18 high. The table asks the model for every cell
// as it paints, which turns each request into a message to the client; the
// baseline reads its texts directly.
#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/startup_internal.h"
#include "dataview/component/dataviewcomponent_internal.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/jdataview.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

namespace {

// Scrolls two tables with equal contents through the same paint loop. The data view gets its texts
// from a client object, and hands its finished component to a small view object from which the
// benchmark takes it; the plain table's model reads the same strings itself. Each table is made
// once, on first use, after JUCE's message manager exists.
constexpr int kRows = 10000;
constexpr int kColumns = 4;
constexpr int kWidth = 400, kHeight = 300;

// Built once and shared by both tables. Row 150, for example, holds "row 150", "50" (1050 modulo
// 1000), "name53" and "0".
const std::vector<std::array<std::string, kColumns>> &texts()
{
    static std::vector<std::array<std::string, kColumns>> t = [] {
        std::vector<std::array<std::string, kColumns>> out(kRows);
        for (int i = 0; i < kRows; ++i)
            out[static_cast<size_t>(i)] = {"row " + std::to_string(i), std::to_string(i * 7 % 1000),
                                           "name" + std::to_string(i % 97), std::to_string(i % 2)};
        return out;
    }();
    return t;
}

// ---- the test client and the stand-in patcher view

struct client {
    object ob;
};
// Only the addresses matter: a row is identified by a pointer into this array, and the ints are
// never read here.
int g_rowids[kRows];

// Turns identities back into indices: the pointer's distance from the start of g_rowids is the
// row, and the digit after the c in the column's name is the text, so c2 gives 2. Only one digit
// is read, which limits this naming to ten columns.
void *client_getcelltext(client *, symbol *col, void *row, char *text, t_atom_long size)
{
    auto i = static_cast<size_t>(static_cast<int *>(row) - g_rowids);
    auto j = static_cast<size_t>(col->s_name[1] - '0');
    std::snprintf(text, static_cast<size_t>(size), "%s", texts()[i][j].c_str());
    return nullptr;
}

struct patcherview {
    object ob;
    juce::Component *contained;
};

// Only notes the pointer; ours() then moves it into a unique_ptr, which becomes the owner.
void *pv_setcontained(patcherview *x, object *, juce::Component *c)
{
    x->contained = c;
    return nullptr;
}

struct world {
    object *cl = nullptr, *dv = nullptr;
    patcherview *pv = nullptr;
    std::unique_ptr<juce::Component> table;
};

world &ours()
{
    static world w = [] {
        juce::MessageManager::getInstance();
        tyx_startup_subsystems();
        mclass *cc = class_new("bench_dvclient", nullptr, nullptr, sizeof(client), nullptr, 0);
        class_addmethod(cc, TYX_METHOD(client_getcelltext), "getcelltext", A_CANT, 0);
        class_register(gensym("nobox"), cc);
        mclass *pc = class_new("bench_dvview", nullptr, nullptr, sizeof(patcherview), nullptr, 0);
        class_addmethod(pc, TYX_METHOD(pv_setcontained), "setcontainedcomponent", A_CANT, 0);
        class_register(gensym("nobox"), pc);
        world out;
        out.cl = static_cast<object *>(object_alloc(cc));
        out.dv = jdataview_new();
        jdataview_setclient(out.dv, out.cl);
        for (int j = 0; j < kColumns; ++j) {
            char name[4] = {'c', static_cast<char>('0' + j), 0};
            object *c = jdataview_addcolumn(out.dv, gensym(name), nullptr, 0);
            jcolumn_setmaxwidth(c, 100);
            jcolumn_setwidth(c, 95);
        }
        void *rows[kRows];
        for (int i = 0; i < kRows; ++i)
            rows[i] = &g_rowids[i];
        jdataview_addrows(out.dv, kRows, rows);
        out.pv = static_cast<patcherview *>(object_alloc(pc));
        // pv_setcontained has to have run by the time this returns, since the next line takes
        // whatever contained holds.
        jdataview_patchervis(out.dv, &out.pv->ob);
        out.table.reset(out.pv->contained);
        out.table->setBounds(0, 0, kWidth, kHeight);
        return out;
    }();
    return w;
}

// ---- the plain toolkit table

struct PlainModel : juce::TableListBoxModel {
    juce::Font font{"Arial", 14.0f, 0};
    int getNumRows() override { return kRows; }
    void paintRowBackground(juce::Graphics &g, int row, int, int, bool) override
    {
        g.fillAll(row % 2 ? juce::Colour(242, 242, 242) : juce::Colours::white);
    }
    // Column ids start at 1 because JUCE does not accept 0, so id 1 reads text 0. In a column 95
    // pixels wide the text runs from x = 4 and the separator is drawn over it at x = 94.
    void paintCell(juce::Graphics &g, int row, int col, int width, int height, bool) override
    {
        g.setFont(font);
        g.setColour(juce::Colours::black);
        g.drawText(juce::String(texts()[static_cast<size_t>(row)][static_cast<size_t>(col - 1)]), 4,
                   0, width - 4, height, juce::Justification::centredLeft, true);
        g.setColour(juce::Colours::black.withAlpha(0.2f));
        g.fillRect(width - 1, 0, 1, height);
    }
};

struct plain {
    // Declared before the table, which keeps a pointer to it, so that the model is built first and
    // destroyed last.
    PlainModel model;
    juce::TableListBox table{{}, &model};
    plain()
    {
        for (int j = 0; j < kColumns; ++j)
            table.getHeader().addColumn("c" + juce::String(j), j + 1, 95, 50, 100, 0);
        table.setHeaderHeight(22);
        table.setRowHeight(18);
        table.setColour(juce::ListBox::backgroundColourId, juce::Colours::white);
        table.setBounds(0, 0, kWidth, kHeight);
        table.updateContent();
    }
};

// Every page from the top to the bottom, each painted into one image.
void scroll_and_paint(benchmark::State &state, juce::Component &component, juce::ListBox &list)
{
    juce::Image image(juce::Image::ARGB, kWidth, kHeight, true, juce::SoftwareImageType());
    juce::Viewport *vp = list.getViewport();
    // Each step moves by one visible height. At 278 pixels, the 180,000 pixels of 10,000 rows take
    // 648 steps; the viewport clamps the last position, so the final page overlaps the one before
    // it.
    const int page = vp->getMaximumVisibleHeight();
    const int total = vp->getViewedComponent()->getHeight();
    int64_t pages = 0;
    for (auto _ : state) {
        for (int y = 0; y < total; y += page) {
            vp->setViewPosition(0, y);
            juce::Graphics g(image);
            component.paintEntireComponent(g, true);
            ++pages;
        }
        benchmark::ClobberMemory();
    }
    // Items are pages summed over all iterations, so the reported rate is pages per second.
    state.SetItemsProcessed(pages);
}

void BM_DataViewPages(benchmark::State &state)
{
    world &w = ours();
    // The cast back from Component gives access to getTable(), whose viewport is scrolled while
    // the whole component is painted.
    auto *c = dynamic_cast<tyx::dataview::DataViewComponent *>(w.table.get());
    scroll_and_paint(state, *c, *c->getTable());
}
BENCHMARK(BM_DataViewPages)->Unit(benchmark::kMillisecond);

void BM_PlainTablePages(benchmark::State &state)
{
    juce::MessageManager::getInstance();
    static plain p;
    scroll_and_paint(state, p.table, p.table);
}
BENCHMARK(BM_PlainTablePages)->Unit(benchmark::kMillisecond);

} // namespace
