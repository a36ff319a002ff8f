// A patcher view painting a 1,000-box chain whole, offscreen: the boxes in
// a grid of 40 columns and 25 rows, each joined to the next by a cord (999
// cords), painted by the view's snapshot at zoom 1 with the software
// renderer, against the same rectangles, texts and lines drawn straight
// into an image of the same size.
#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

#include "app/startup_internal.h"
#include "patcher/jpatcher_internal.h"
#include "patcher/cords/patcher_cords.h"
#include "tyx/atoms.h"
#include "tyx/dictionary.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"
#include "view/canvas/patchercomponent.h"
#include "view/patcherview/patcherview_internal.h"

namespace {

constexpr int kColumns = 40, kRows = 25, kBoxes = kColumns * kRows;
constexpr double kWidth = 80, kHeight = 22, kStepX = 110, kStepY = 40, kMargin = 20;

struct box_place {
    double x, y;
    std::string text;
};

const std::vector<box_place> &places()
{
    static std::vector<box_place> v = [] {
        std::vector<box_place> out;
        for (int i = 0; i < kBoxes; ++i)
            out.push_back({kMargin + kStepX * (i % kColumns), kMargin + kStepY * (i / kColumns),
                           "+ " + std::to_string(i % 10)});
        return out;
    }();
    return v;
}

// The system once, with the view's class, and the chain's patcher in a view
// of its own window object (none without a display).
struct chain_view {
    t_jpatcher *patcher = nullptr;
    object *view = nullptr;
    tyx::view::PatcherComponent *component = nullptr;
    chain_view()
    {
        juce::MessageManager::getInstance();
        tyx_startup_subsystems();
        patcherview_initclass();
        dictionary *d = dictionary_sprintf("@rect 0 0 800 600");
        atom a;
        atom_setobj(&a, d);
        patcher =
            static_cast<t_jpatcher *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 1, &a));
        object_free(d);
        std::vector<t_jbox *> boxes;
        for (const box_place &b : places())
            boxes.push_back(static_cast<t_jbox *>(newobject_sprintf(
                patcher, "@tyxclass newobj @text \"%s\" @patching_rect %g %g %g %g", b.text.c_str(),
                b.x, b.y, kWidth, kHeight)));
        for (int i = 0; i + 1 < kBoxes; ++i)
            jpatcher_connectobj(patcher, boxes[static_cast<size_t>(i)], 0,
                                boxes[static_cast<size_t>(i) + 1], 0, 0, 0, 0);
        atom pa;
        atom_setobj(&pa, patcher);
        view =
            static_cast<object *>(object_new_typed(gensym("nobox"), gensym("patcherview"), 1, &pa));
        component = reinterpret_cast<t_patcherview *>(view)->component;
        component->setSize(800, 600);
        component->updateBounds(false);
    }
};

chain_view &chain()
{
    static chain_view c;
    return c;
}

void BM_ViewSnapshotChain(benchmark::State &state)
{
    chain_view &c = chain();
    int64_t pixels = 0;
    for (auto _ : state) {
        juce::Image im = c.component->createPatcherSnapshot(nullptr);
        pixels = im.getWidth() * static_cast<int64_t>(im.getHeight());
        benchmark::DoNotOptimize(im.getPixelAt(1, 1));
    }
    state.counters["pixels"] = static_cast<double>(pixels);
    state.SetItemsProcessed(state.iterations() * kBoxes);
}

// The same area, each box's frame, fill and text and each cord's line drawn
// straight into the image.
void BM_DirectChain(benchmark::State &state)
{
    chain_view &c = chain();
    juce::Component *content = c.component->getPatcherContentComponent();
    int w = content->getWidth(), h = content->getHeight();
    juce::Point<int> origin = c.component->canvasToContent({0, 0});
    juce::Font font(juce::Font::getDefaultSansSerifFontName(), 12.0f, juce::Font::plain);
    for (auto _ : state) {
        juce::Image im(juce::Image::ARGB, w, h, true);
        juce::Graphics g(im);
        g.setOrigin(origin);
        g.fillAll(juce::Colours::white);
        g.setFont(font);
        const std::vector<box_place> &p = places();
        for (size_t i = 0; i < p.size(); ++i) {
            juce::Rectangle<float> r(static_cast<float>(p[i].x), static_cast<float>(p[i].y),
                                     static_cast<float>(kWidth), static_cast<float>(kHeight));
            g.setColour(juce::Colours::lightgrey);
            g.fillRoundedRectangle(r, 4.0f);
            g.setColour(juce::Colours::darkgrey);
            g.drawRoundedRectangle(r, 4.0f, 1.0f);
            g.setColour(juce::Colours::black);
            g.drawText(p[i].text, r.reduced(4, 2), juce::Justification::centredLeft, false);
            if (i + 1 < p.size())
                g.drawLine(static_cast<float>(p[i].x + 4), static_cast<float>(p[i].y + kHeight),
                           static_cast<float>(p[i + 1].x + 4), static_cast<float>(p[i + 1].y),
                           1.0f);
        }
        benchmark::DoNotOptimize(im.getPixelAt(1, 1));
    }
    state.SetItemsProcessed(state.iterations() * kBoxes);
}

BENCHMARK(BM_ViewSnapshotChain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectChain)->Unit(benchmark::kMillisecond);

} // namespace
