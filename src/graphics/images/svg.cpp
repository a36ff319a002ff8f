// SVG documents: checked to be well formed by expat (the toolkit's XML
// reader reads past the end of some malformed text), parsed by the toolkit's
// reader with no source to fetch outside entities from, kept from reading
// any file they link, and drawn by the toolkit's drawable under the
// context's transform.
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cctype>
#include <string>

#include <expat.h>

#include "graphics/context/context_internal.h"
#include "graphics/images/images_internal.h"
#include "graphics/images/svg_internal.h"
#include "tyx/jsvg.h"
#include "tyx/path.h"
#include "tyx/post.h"

using namespace tyx::graphics;

struct _jsvg {
    std::unique_ptr<juce::Drawable> drawable; // null: a document that draws nothing
};

namespace {

constexpr size_t k_max_svg_bytes = size_t(64) << 20;

// How deep the document's elements nest, read as the XML reader reads tags
// (quoted attribute values, comments, CDATA and declarations passed over);
// the reader and the drawable's builder recurse once a level.
int nesting(const std::string &t)
{
    int depth = 0, deepest = 0;
    size_t i = 0, n = t.size();
    auto skip_to = [&](const char *end) {
        size_t at = t.find(end, i);
        i = at == std::string::npos ? n : at + std::strlen(end);
    };
    while (i < n) {
        if (t[i] != '<') {
            i++;
            continue;
        }
        if (!t.compare(i, 4, "<!--")) {
            skip_to("-->");
        } else if (!t.compare(i, 9, "<![CDATA[")) {
            skip_to("]]>");
        } else if (!t.compare(i, 2, "<?")) {
            skip_to("?>");
        } else if (!t.compare(i, 2, "<!")) {
            skip_to(">");
        } else if (!t.compare(i, 2, "</")) {
            depth--;
            skip_to(">");
        } else {
            // An opening tag: to its end outside quotes.
            char quote = 0;
            size_t j = i + 1;
            for (; j < n; j++) {
                char c = t[j];
                if (quote) {
                    if (c == quote)
                        quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    break;
                }
            }
            bool empty = j < n && j > i + 1 && t[j - 1] == '/';
            if (!empty && ++depth > deepest)
                deepest = depth;
            i = j + 1;
        }
    }
    return deepest;
}

bool well_formed(const std::string &t)
{
    XML_Parser p = XML_ParserCreate(nullptr);
    if (!p)
        return false;
    bool ok = XML_Parse(p, t.data(), int(t.size()), 1) == XML_STATUS_OK;
    XML_ParserFree(p);
    return ok;
}

bool defines_entities(const std::string &t)
{
    static const char word[] = "<!entity";
    auto it = std::search(t.begin(), t.end(), word, word + 8, [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == b;
    });
    return it != t.end();
}

// Links to other files are dropped, and an image carried in the document is
// kept only when it passes the checks every image passes.
void keep_inside(juce::XmlElement &e)
{
    for (const char *attr : {"xlink:href", "href"}) {
        if (!e.hasAttribute(attr))
            continue;
        juce::String link = e.getStringAttribute(attr).trim();
        if (link.startsWithChar('#'))
            continue;
        bool keep = false;
        if (link.startsWithIgnoreCase("data:")) {
            int comma = link.indexOfChar(',');
            juce::MemoryOutputStream bytes;
            if (comma > 0 && juce::Base64::convertFromBase64(
                                 bytes, link.substring(comma + 1).removeCharacters("\t\n\r ")))
                keep = decode_image(bytes.getData(), bytes.getDataSize(), "jsvg").isValid();
        }
        if (!keep)
            e.removeAttribute(attr);
    }
    for (auto *child : e.getChildIterator())
        keep_inside(*child);
}

} // namespace

t_jsvg *jsvg_from_text(const std::string &text, const char *caller)
{
    if (text.size() > k_max_svg_bytes) {
        error("%s: document too large", caller);
        return nullptr;
    }
    if (defines_entities(text)) {
        error("%s: documents that define entities are not read", caller);
        return nullptr;
    }
    if (nesting(text) > k_max_svg_depth) {
        error("%s: elements nested too deeply", caller);
        return nullptr;
    }
    if (!well_formed(text))
        return nullptr;
    // No input source: nothing outside the text is ever read.
    juce::XmlDocument doc(juce::String::fromUTF8(text.data(), int(text.size())));
    std::unique_ptr<juce::XmlElement> root = doc.getDocumentElement(false);
    if (!root)
        return nullptr;
    keep_inside(*root);
    auto *svg = new t_jsvg;
    svg->drawable = juce::Drawable::createFromSVG(*root);
    return svg;
}

extern "C" {

t_jsvg *jsvg_create_from_file(const char *filename, int16_t path)
{
    static const char *const me = "jsvg_create_from_file";
    char full[TYX_PATH_CHARS], posix[TYX_PATH_CHARS];
    if (!filename || path_topathname(path, filename, full) ||
        path_nameconform(full, posix, PATH_STYLE_SLASH, PATH_TYPE_POSIX)) {
        error("%s: can't get pathname", me);
        return nullptr;
    }
    juce::MemoryBlock bytes;
    if (!read_whole_file(posix, bytes, k_max_svg_bytes + 1))
        return nullptr;
    return jsvg_from_text(bytes.toString().toStdString(), me);
}

t_jsvg *jsvg_create_from_xmlstring(const char *svgstring)
{
    if (!svgstring)
        return nullptr;
    return jsvg_from_text(svgstring, "jsvg_create_from_xmlstring");
}

void jsvg_get_size(t_jsvg *svg, double *width, double *height)
{
    if (width)
        *width = 0;
    if (height)
        *height = 0;
    if (!svg || !svg->drawable)
        return;
    juce::Rectangle<float> r = svg->drawable->getDrawableBounds();
    if (width)
        *width = double(r.getX() + r.getWidth());
    if (height)
        *height = double(r.getY() + r.getHeight());
}

void jsvg_render(t_jsvg *svg, t_jgraphics *g)
{
    if (!svg || !svg->drawable || !g)
        return;
    if (juce::Graphics *target = jgraphics_target(g)) {
        juce::Graphics::ScopedSaveState keep(*target);
        svg->drawable->draw(*target, 1.0f, jgraphics_get_user_to_screen_transform(g));
    }
}

long jsvg_destroy(t_jsvg *svg)
{
    delete svg;
    return 0;
}

} // extern "C"
