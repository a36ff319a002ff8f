// SVG documents: their size, drawing through a context's transform, text
// that is no document, documents kept from reaching outside themselves; and
// bundle resources found by extension, then by their bare name.
#include "graphics_fixture.h"
#include "images_fixture.h"

#include <dlfcn.h>

#include <juce_events/juce_events.h>

#include "graphics/images/resources_internal.h"
#include "graphics/images/svg_internal.h"
#include "tyx/jsvg.h"

using namespace imgtest;
using namespace tyxtest;

namespace {

const char *const k_box =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"100\">"
    "<rect x=\"10\" y=\"10\" width=\"100\" height=\"50\" fill=\"#ff0000\"/></svg>";

// The drawables SVG documents become are components, which want the
// toolkit's message thread: the test's own thread is made it.
struct message_thread_environment : testing::Environment {
    void SetUp() override { juce::MessageManager::getInstance(); }
    void TearDown() override { juce::MessageManager::deleteInstance(); }
};
testing::Environment *const g_message_thread =
    testing::AddGlobalTestEnvironment(new message_thread_environment);

TEST(Svg, ReportsTheExtentFromItsOrigin)
{
    tyx_test_start();
    t_jsvg *svg = jsvg_create_from_xmlstring(k_box);
    ASSERT_NE(svg, nullptr);
    double w = -1, h = -1;
    jsvg_get_size(svg, &w, &h);
    EXPECT_EQ(w, 110);
    EXPECT_EQ(h, 60);
    jsvg_get_size(svg, nullptr, &h);
    EXPECT_EQ(jsvg_destroy(svg), 0);
    w = h = 5;
    jsvg_get_size(nullptr, &w, &h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(jsvg_destroy(nullptr), 0);
}

TEST(Svg, DrawsThroughTheContextLikeAPath)
{
    tyx_test_start();
    t_jsvg *svg = jsvg_create_from_xmlstring(
        "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect x=\"0\" y=\"0\" width=\"10\" "
        "height=\"6\" fill=\"#0000ff\"/></svg>");
    ASSERT_NE(svg, nullptr);
    gfxtest::canvas a(40, 40), b(40, 40);
    for (t_jgraphics *g : {a.g, b.g}) {
        jgraphics_translate(g, 5, 5);
        jgraphics_scale(g, 2, 2);
    }
    jsvg_render(svg, a.g);
    jgraphics_set_source_rgba(b.g, 0, 0, 1, 1);
    jgraphics_rectangle(b.g, 0, 0, 10, 6);
    jgraphics_fill(b.g);
    for (int y = 0; y < 40; y++)
        for (int x = 0; x < 40; x++)
            ASSERT_EQ(a.at(x, y), b.at(x, y)) << x << "," << y;
    EXPECT_EQ(a.at(5, 5), juce::Colours::blue);
    EXPECT_EQ(a.at(24, 16), juce::Colours::blue);
    EXPECT_EQ(a.alpha(25, 17), 0);
    // The context's own source plays no part; nothing happens without one.
    jsvg_render(svg, nullptr);
    jsvg_render(nullptr, a.g);
    jsvg_destroy(svg);
}

TEST(Svg, TextThatIsNoDocumentAndDocumentsThatDrawNothing)
{
    tyx_test_start();
    EXPECT_EQ(jsvg_create_from_xmlstring("this is not xml"), nullptr);
    EXPECT_EQ(jsvg_create_from_xmlstring(""), nullptr);
    EXPECT_EQ(jsvg_create_from_xmlstring(nullptr), nullptr);
    // Text that ends inside a construct, which the toolkit's reader would
    // read past the end of: no document.
    for (const char *cut : {"<svg><g a=\"", "<svg><!-- ", "<svg><![CDATA[x", "<svg><text>&#",
                            "<svg xmlns=\"http://www.w3.org/2000/svg\"><image x=\"0\" xl\xff\xff`",
                            "<svg></g>", "<?xml version=\"1.0\"?><svg"}) {
        EXPECT_EQ(jsvg_create_from_xmlstring(cut), nullptr) << cut;
    }
    // XML but no SVG: a handle that draws nothing and has no size.
    t_jsvg *svg = jsvg_create_from_xmlstring("<html><p>hello</p></html>");
    ASSERT_NE(svg, nullptr);
    double w = 1, h = 1;
    jsvg_get_size(svg, &w, &h);
    EXPECT_EQ(w + h, 0);
    gfxtest::canvas c(8, 8);
    jsvg_render(svg, c.g);
    EXPECT_TRUE(c.blank());
    jsvg_destroy(svg);
}

// The document is read and draws something into a 40 x 10 canvas.
void expect_draws(const std::string &text)
{
    t_jsvg *svg = jsvg_create_from_xmlstring(text.c_str());
    ASSERT_NE(svg, nullptr) << text;
    gfxtest::canvas canvas(40, 10);
    jsvg_render(svg, canvas.g);
    EXPECT_FALSE(canvas.blank()) << text;
    jsvg_destroy(svg);
}

// Processing instructions are no drawing's business and are dropped, before
// the document element or inside it next to text (where the toolkit's
// reader would go round for ever).
TEST(Svg, ProcessingInstructionsAreDropped)
{
    tyx_test_start();
    const std::string rect = "<rect width=\"40\" height=\"10\" fill=\"black\"/>";
    for (const std::string &text :
         {"<?xml-stylesheet href=\"a.css\"?><svg xmlns=\"http://www.w3.org/2000/svg\">" + rect +
              "</svg>",
          "<svg xmlns=\"http://www.w3.org/2000/svg\"> <?pi?>e" + rect + "t<?pi x?>t</svg>",
          "<svg xmlns=\"http://www.w3.org/2000/svg\">" + rect + "<?a?><?b?>text</svg><?after?>"})
        expect_draws(text);
}

// Path data that ends where a line's coordinate should be is read to its end
// and no further, and draws what comes before.
TEST(Svg, PathDataEndingBeforeACoordinateDrawsWhatItHas)
{
    tyx_test_start();
    for (const char *d :
         {"M0 5 H 40 h", "M0 5 H 40 v", "M0 5 H 40 V ,", "M0 5 H 40 h x,", "M0 5 L 40 5 h  "}) {
        expect_draws(std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" "
                                 "height=\"10\"><path d=\"") +
                     d + "\" stroke=\"black\" stroke-width=\"4\"/></svg>");
    }
}

// Documents whose drawing would take the toolkit hours and all memory (a
// curve far past float's exact range, dashes short against their path) are
// refused with the reason; dashing at a sane scale draws.
TEST(Svg, DocumentsTooCostlyToDrawAreRefused)
{
    tyx_test_start();
    auto doc = [](const std::string &inner) {
        return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"30\">" + inner +
               "</svg>";
    };
    const struct {
        std::string text;
        const char *refused; // the reason, or null when it draws
    } cases[] = {
        {doc("<path d=\"M 2e31 28 C 10 14, 20 14, 8 30\"/>"), "coordinates out of range"},
        {doc("<g transform=\"scale(1e8)\"><rect width=\"2\" height=\"2\"/></g>"),
         "coordinates out of range"},
        {doc("<path d=\"M0 0 L 10000 10000\" stroke=\"black\" "
             "stroke-dasharray=\"0.00001 0.00001\"/>"),
         "dashes too fine to draw"},
        {doc("<style>.d { stroke-dasharray: 0, 0 }</style>"
             "<path class=\"d\" d=\"M0 0 L 9000 0\" stroke=\"black\"/>"),
         "dashes too fine to draw"},
        // Read as the builder reads them: one length alone, a letter for a
        // length, a character reference.
        {doc("<path d=\"M0 0 L 10000 10000\" stroke=\"black\" stroke-dasharray=\"0.0001\"/>"),
         "dashes too fine to draw"},
        {doc("<path d=\"M0 0 L 10000 10000\" stroke=\"black\" stroke-dasharray=\"x 1e-5\"/>"),
         "dashes too fine to draw"},
        {doc("<path d=\"M0 0 L 10000 10000\" stroke=\"black\" "
             "stroke-dasharray=\"&#48;.00001 &#48;.00001\"/>"),
         "dashes too fine to draw"},
        {doc("<path d=\"M0 5 L 40 5\" stroke=\"black\" stroke-width=\"4\" "
             "stroke-dasharray=\"1,2\"/>"),
         nullptr},
        {doc("<path d=\"M0 5 L 40 5\" stroke=\"black\" stroke-width=\"4\" "
             "stroke-dasharray=\"none\"/>"),
         nullptr},
        {doc("<path d=\"M0 5 L 40 5\" stroke=\"black\" stroke-width=\"4\" "
             "style=\"stroke-dasharray: 4 4\"/>"),
         nullptr},
    };
    for (const auto &c : cases) {
        console_takerows();
        if (!c.refused) {
            expect_draws(c.text);
            continue;
        }
        EXPECT_EQ(jsvg_create_from_xmlstring(c.text.c_str()), nullptr) << c.text;
        EXPECT_TRUE(posted(ERROR, std::string("jsvg_create_from_xmlstring: ") + c.refused))
            << c.text;
    }
}

TEST_F(ImageTest, ADocumentReachesNothingOutsideItself)
{
    // A picture file beside the document, linked by name and by full path.
    std::string png = encoded(
        pattern(juce::Image::ARGB, 4, 4, [](int, int) { return juce::Colours::red; }), false);
    std::string at = dir.write("linked.png", png);
    for (std::string link : {std::string("linked.png"), at, "file://" + at}) {
        SCOPED_TRACE(link);
        std::string doc = "<svg xmlns=\"http://www.w3.org/2000/svg\" "
                          "xmlns:xlink=\"http://www.w3.org/1999/xlink\">"
                          "<image x=\"0\" y=\"0\" width=\"4\" height=\"4\" xlink:href=\"" +
                          link + "\"/></svg>";
        dir.write("doc.svg", doc);
        t_jsvg *svg = jsvg_create_from_file("doc.svg", folder);
        ASSERT_NE(svg, nullptr);
        gfxtest::canvas c(8, 8);
        jsvg_render(svg, c.g);
        EXPECT_TRUE(c.blank());
        jsvg_destroy(svg);
    }
    // The same picture carried inside the document is drawn.
    juce::MemoryOutputStream b64;
    juce::String encodedpng = juce::Base64::toBase64(png.data(), png.size());
    std::string doc = "<svg xmlns=\"http://www.w3.org/2000/svg\" "
                      "xmlns:xlink=\"http://www.w3.org/1999/xlink\"><image x=\"0\" y=\"0\" "
                      "width=\"4\" height=\"4\" xlink:href=\"data:image/png;base64," +
                      encodedpng.toStdString() + "\"/></svg>";
    t_jsvg *svg = jsvg_create_from_xmlstring(doc.c_str());
    ASSERT_NE(svg, nullptr);
    gfxtest::canvas c(8, 8);
    jsvg_render(svg, c.g);
    EXPECT_EQ(c.at(1, 1), juce::Colours::red);
    jsvg_destroy(svg);

    // Entities and deep nesting are refused with an error.
    console_takerows();
    std::string entities = "<!DOCTYPE svg [<!ENTITY a \"aaaa\"><!ENTITY b \"&a;&a;&a;\">]>"
                           "<svg xmlns=\"http://www.w3.org/2000/svg\"><text>&b;</text></svg>";
    EXPECT_EQ(jsvg_create_from_xmlstring(entities.c_str()), nullptr);
    EXPECT_TRUE(
        posted(ERROR, "jsvg_create_from_xmlstring: documents that define entities are not read"));
    std::string deep = "<svg xmlns=\"http://www.w3.org/2000/svg\">";
    for (int i = 0; i < 5000; i++)
        deep += "<g a=\"/>\">";
    EXPECT_EQ(jsvg_create_from_xmlstring(deep.c_str()), nullptr);
    EXPECT_TRUE(posted(ERROR, "jsvg_create_from_xmlstring: elements nested too deeply"));
    // A file that is not there.
    EXPECT_EQ(jsvg_create_from_file("none.svg", folder), nullptr);
    EXPECT_TRUE(posted(ERROR, "jsvg_create_from_file: can't get pathname"));
}

class Resources : public ImageTest {
protected:
    void SetUp() override
    {
        ImageTest::SetUp();
        bundle = dir.mkdir("thing.tyo");
        res = dir.mkdir("thing.tyo/Contents/Resources");
    }
    std::string bundle, res;
};

TEST_F(Resources, FoundByExtensionInTurnThenByTheBareName)
{
    auto solid = [](juce::Colour c, bool jpeg) {
        return encoded(pattern(juce::Image::RGB, 3, 3, [c](int, int) { return c; }), jpeg);
    };
    dir.write("thing.tyo/Contents/Resources/icon.png", solid(juce::Colours::red, false));
    dir.write("thing.tyo/Contents/Resources/icon.jpg", solid(juce::Colours::blue, true));
    dir.write("thing.tyo/Contents/Resources/empty.png", "");
    dir.write("thing.tyo/Contents/Resources/empty.svg", "");
    dir.write("thing.tyo/Contents/Resources/box.svg", k_box);

    t_jsurface *png = resource_image(bundle, "icon");
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->image.getPixelAt(1, 1), juce::Colours::red);
    jgraphics_surface_destroy(png);
    t_jsurface *jpg = resource_image(bundle, "icon.jpg");
    ASSERT_NE(jpg, nullptr);
    EXPECT_GT(jpg->image.getPixelAt(1, 1).getBlue(), 240);
    jgraphics_surface_destroy(jpg);
    EXPECT_EQ(resource_image(bundle, "empty"), nullptr);
    EXPECT_EQ(resource_svg(bundle, "empty"), nullptr);
    t_jsvg *svg = resource_svg(bundle, "box");
    ASSERT_NE(svg, nullptr);
    jsvg_destroy(svg);

    // Nothing found, or a name that leaves the folder: the out-pointers as
    // they were.
    atom ext;
    atom_setsym(&ext, gensym("png"));
    for (const char *name : {"none", "../Resources/icon", "", "."}) {
        void *data = &ext;
        unsigned long size = 77;
        EXPECT_FALSE(resource_read(bundle, name, 1, &ext, &data, &size)) << name;
        EXPECT_EQ(data, &ext);
        EXPECT_EQ(size, 77u);
    }
    void *data = nullptr;
    unsigned long size = 0;
    atom_setsym(&ext, gensym("svg"));
    ASSERT_TRUE(resource_read(bundle, "box", 1, &ext, &data, &size));
    EXPECT_EQ(size, std::strlen(k_box));
    sysmem_freeptr(data);
}

TEST(ResourceBundle, TheFolderOfAHandleIsThatOfItsLastContentsFolder)
{
    // The program itself runs through no bundle.
    void *self = dlopen(nullptr, RTLD_NOW);
    EXPECT_EQ(resource_bundle_folder(self), "");
    EXPECT_EQ(resource_bundle_folder(nullptr), "");
    void *data = nullptr;
    unsigned long size = 0;
    EXPECT_EQ(jgraphics_get_resource_data(nullptr, "x", 0, nullptr, &data, &size), 0);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(jgraphics_image_surface_create_from_resource(self, "x"), nullptr);
    EXPECT_EQ(jsvg_create_from_resource(self, "x"), nullptr);
    dlclose(self);
}

} // namespace
