// Measuring and laying out 1,000 box texts of 20 characters, wrapped at a
// box's width: through the text layout of the drawing interface, with the
// native engine and with the toolkit's glyphs, against the toolkit's own
// glyph arrangement on the same texts in the same run; and the first
// measure of every printable character in a typeface just made, by the
// system's typeface against the toolkit's own; and the font-file list's
// kept faces read from their cache, against the same entries read from JSON
// text by the toolkit's parser (the cache's first form).
#include <benchmark/benchmark.h>

#include <juce_graphics/juce_graphics.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "graphics/text/faces_internal.h"
#include "graphics/text/fontcache_internal.h"
#include "graphics/text/switches_internal.h"
#include "graphics/text/typeface_internal.h"
#include "tyx/jtextlayout.h"

namespace {

// Compares three text costs: wrapping and measuring short texts, measuring the printable
// characters in a typeface, and rebuilding the font cache from its kept bytes. The layout runs
// share one generated set of texts and differ in the engine chosen by a process-wide switch, while
// the glyph runs differ in the function that supplies the typeface. Both cache runs start from the
// same bytes, which the JSON run first converts outside its timed loop. Inputs are built once and
// sums are passed to DoNotOptimize, so the measured work cannot be discarded.
constexpr int kTexts = 1000;
constexpr double kWidth = 90, kHeight = 40;

const std::vector<std::string> &texts()
{
    static std::vector<std::string> v = [] {
        std::mt19937 rng(20261227);
        const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789+-*";
        // Both ends of the distribution are inclusive, so the upper bound drops the terminating
        // zero and one more: 39 characters make an array of 40, and the last index is 38. A space
        // comes up on one draw in six, which gives the wrapping places to break.
        std::uniform_int_distribution<int> pick(0, sizeof letters - 2), space(0, 5);
        std::vector<std::string> out(kTexts);
        for (std::string &t : out)
            for (int i = 0; i < 20; ++i)
                t += space(rng) == 0 ? ' ' : letters[pick(rng)];
        return out;
    }();
    return v;
}

// Each text gets its own layout, created, set, measured and destroyed inside the timed loop, so
// the figure covers the object's whole life and not the measuring alone. The font is made once,
// outside the loop.
void layouts(benchmark::State &state, bool native)
{
    tyx::graphics::text::set_native_text(native);
    t_jfont *font = jfont_create("Arial", 0, 0, 12);
    double sum = 0;
    for (auto _ : state) {
        for (const std::string &t : texts()) {
            t_jtextlayout *l = jtextlayout_create();
            jtextlayout_set(l, t.c_str(), font, 0, 0, kWidth, kHeight, 1, 0);
            double w = 0, h = 0;
            t_atom_long n = 0;
            jtextlayout_measure(l, 0, -1, 0, &w, &h, &n);
            sum += w + h + static_cast<double>(n);
            jtextlayout_destroy(l);
        }
    }
    benchmark::DoNotOptimize(sum);
    jfont_destroy(font);
    // The switch outlives this function, so it is put back to the toolkit's glyphs for whatever
    // runs next in the process.
    tyx::graphics::text::set_native_text(false);
    state.SetItemsProcessed(state.iterations() * kTexts);
}

void BM_TextLayoutNative(benchmark::State &state) { layouts(state, true); }
BENCHMARK(BM_TextLayoutNative)->Unit(benchmark::kMillisecond);

void BM_TextLayoutToolkit(benchmark::State &state) { layouts(state, false); }
BENCHMARK(BM_TextLayoutToolkit)->Unit(benchmark::kMillisecond);

void BM_JuceGlyphArrangement(benchmark::State &state)
{
    juce::Font font(tyx::graphics::text::resolve_family("Arial"), 12.0f, juce::Font::plain);
    // The constructor's 12 is a height in JUCE's own units; this replaces it with 12 points, the
    // size then used for the whole run.
    font = font.withPointHeight(12.0f);
    double sum = 0;
    for (auto _ : state) {
        for (const std::string &t : texts()) {
            juce::GlyphArrangement ga;
            // The y argument is the first line's baseline, so passing the ascent puts the top of
            // the text at 0. Only the width limits the text here; kHeight plays no part.
            ga.addJustifiedText(font, juce::String::fromUTF8(t.c_str()), 0, font.getAscent(),
                                static_cast<float>(kWidth), juce::Justification::left);
            // A count of -1 takes in the glyphs to the end, and true counts white space in the box
            // too.
            juce::Rectangle<float> r = ga.getBoundingBox(0, -1, true);
            sum += r.getWidth() + r.getHeight();
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kTexts);
}
BENCHMARK(BM_JuceGlyphArrangement)->Unit(benchmark::kMillisecond);

// A typeface made and each printable character measured once: what a
// patcher's first texts cost in glyphs.
template <class Make> void first_glyphs(benchmark::State &state, Make make)
{
    juce::Font font(tyx::graphics::text::resolve_family("Arial"), 12.0f, juce::Font::plain);
    juce::String printable;
    // Codes 32 to 126 make 95 characters, so one pass counts as 95 items.
    for (juce::juce_wchar c = 32; c < 127; ++c)
        printable += juce::String::charToString(c);
    double sum = 0;
    for (auto _ : state) {
        // The pointer counts references, so letting go of the face at the end of a pass is timed
        // as well. The family name was resolved before the loop and is not.
        juce::Typeface::Ptr face = make(font);
        // JUCE gives this width for a font of height 1, so the 12 in the font above does not scale
        // the sum.
        sum += face->getStringWidth(printable);
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * printable.length());
}

void BM_FirstGlyphsSystemTypeface(benchmark::State &state)
{
    first_glyphs(state, tyx::graphics::text::typeface_for);
}
BENCHMARK(BM_FirstGlyphsSystemTypeface)->Unit(benchmark::kMillisecond);

void BM_FirstGlyphsToolkitTypeface(benchmark::State &state)
{
    first_glyphs(state, juce::Font::getDefaultTypefaceForFont);
}
BENCHMARK(BM_FirstGlyphsToolkitTypeface)->Unit(benchmark::kMillisecond);

// The machine's own cache, kept by a first reading of the list.
const juce::String &kept_cache_bytes()
{
    static juce::String text = [] {
        tyx::graphics::text::font_files();
        // The file is read only after font_files() has run, since that call is what leaves the
        // cache on disk. The text stays in a static, so later callers read memory and not the
        // file.
        return tyx::graphics::text::fontcache_file().loadFileAsString();
    }();
    return text;
}

void BM_FontCacheRead(benchmark::State &state)
{
    // This pointer looks into the static string and stays valid because nothing changes or frees
    // that string during the run.
    const char *bytes = kept_cache_bytes().toRawUTF8();
    size_t size = std::strlen(bytes), files = 0;
    for (auto _ : state)
        files += tyx::graphics::text::fontcache_parse(bytes, size).size();
    benchmark::DoNotOptimize(files);
    // One item is one reading of the whole cache, however many font files it lists.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FontCacheRead)->Unit(benchmark::kMillisecond);

void BM_FontCacheReadAsJson(benchmark::State &state)
{
    using namespace tyx::graphics::text;
    fontcache kept = fontcache_parse(kept_cache_bytes());
    juce::Array<juce::var> entries;
    for (const auto &[path, entry] : kept) {
        juce::Array<juce::var> faces;
        for (const font_file &f : entry.faces) {
            // The var made from this pointer below takes a counted reference and frees the object
            // with its last holder, so there is no delete here.
            auto *face = new juce::DynamicObject();
            face->setProperty("index", f.index);
            face->setProperty("family", f.family);
            face->setProperty("style", f.style);
            face->setProperty("monospaced", f.monospaced);
            faces.add(juce::var(face));
        }
        auto *file = new juce::DynamicObject();
        file->setProperty("path", path);
        file->setProperty("size", entry.id.size);
        file->setProperty("modified", entry.id.modified);
        file->setProperty("inode", entry.id.inode);
        file->setProperty("faces", faces);
        entries.add(juce::var(file));
    }
    // True writes the text on one line, which spares the parser the indentation.
    juce::String json = juce::JSON::toString(juce::var(entries), true);
    size_t files = 0;
    for (auto _ : state) {
        juce::var root;
        juce::JSON::parse(json, root);
        fontcache back;
        // getArray() returns null for anything but an array; the dereference relies on the text
        // having been written from an array just above.
        for (const juce::var &e : *root.getArray()) {
            cached_font_file entry;
            entry.id = {static_cast<juce::int64>(e["size"]),
                        static_cast<juce::int64>(e["modified"]),
                        static_cast<juce::int64>(e["inode"])};
            for (const juce::var &v : *e["faces"].getArray()) {
                font_file f;
                // A face's JSON object has no path of its own. The path is stored once for the
                // file and copied into each of its faces here, so a file with three faces has its
                // path read three times, and once more for the map key.
                f.path = e["path"].toString();
                f.index = static_cast<int>(v["index"]);
                f.family = v["family"].toString();
                f.style = v["style"].toString();
                f.monospaced = static_cast<bool>(v["monospaced"]);
                entry.faces.push_back(std::move(f));
            }
            // The entry is moved into the map, as it is not used again in this pass.
            back[e["path"].toString()] = std::move(entry);
        }
        files += back.size();
    }
    benchmark::DoNotOptimize(files);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FontCacheReadAsJson)->Unit(benchmark::kMillisecond);

} // namespace
