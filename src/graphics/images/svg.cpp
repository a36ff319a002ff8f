// SVG documents: checked to be well formed by expat (the toolkit's XML
// reader reads past the end of some malformed text), parsed by the toolkit's
// reader with no source to fetch outside entities from, kept from reading
// any file they link, and drawn by the toolkit's drawable under the
// context's transform.
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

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

// Whether expat reads the text as well formed XML, and where its processing
// instructions are (the XML declaration is not one).
struct instruction_spans {
    XML_Parser parser;
    std::vector<std::pair<size_t, size_t>> spans; // start, length
};

bool well_formed(const std::string &t, std::vector<std::pair<size_t, size_t>> &instructions)
{
    XML_Parser p = XML_ParserCreate(nullptr);
    if (!p)
        return false;
    instruction_spans found{p, {}};
    XML_SetUserData(p, &found);
    XML_SetProcessingInstructionHandler(p, [](void *data, const XML_Char *, const XML_Char *) {
        auto *f = static_cast<instruction_spans *>(data);
        f->spans.emplace_back(static_cast<size_t>(XML_GetCurrentByteIndex(f->parser)),
                              static_cast<size_t>(XML_GetCurrentByteCount(f->parser)));
    });
    bool ok = XML_Parse(p, t.data(), int(t.size()), 1) == XML_STATUS_OK;
    XML_ParserFree(p);
    instructions = std::move(found.spans);
    return ok;
}

// The text without its processing instructions, which no drawing reads: the
// toolkit's reader goes round for ever on one followed by text inside an
// element.
std::string without(const std::string &t, const std::vector<std::pair<size_t, size_t>> &spans)
{
    std::string out;
    out.reserve(t.size());
    size_t from = 0;
    for (const auto &[at, length] : spans) {
        if (at < from || at + length > t.size())
            continue;
        out.append(t, from, at - from);
        from = at + length;
    }
    out.append(t, from, std::string::npos);
    return out;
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

// Path data ends in a character no command reads: the toolkit's path reader
// steps one character past a horizontal or vertical line's missing
// coordinate, which at the end of the data is past the end of the text.
void end_path_data(juce::XmlElement &e)
{
    if (e.hasAttribute("d"))
        e.setAttribute("d", e.getStringAttribute("d") + " x");
    for (auto *child : e.getChildIterator())
        end_path_data(*child);
}

// A document's elements as the drawable's builder is given them.
void prepare(juce::XmlElement &root)
{
    keep_inside(root);
    end_path_data(root);
}

// How many dashes a dash list draws along one unit of path, read as the
// drawable's builder reads it: any run of a number and letters is a length
// (letters alone are 0), a length of 0 or less is drawn 0.001 long, and a
// single one of those is no dashing; 0 when nothing is dashed.
double dashes_per_unit(const char *c)
{
    auto digit = [](char ch) { return ch >= '0' && ch <= '9'; };
    auto letter = [](char ch) { return std::isalpha(static_cast<unsigned char>(ch)) != 0; };
    double period = 0, first = 0;
    int count = 0;
    for (;;) {
        while (std::isspace(static_cast<unsigned char>(*c)) || *c == ',')
            ++c;
        const char *start = c;
        if (digit(*c) || *c == '-' || *c == '+')
            ++c;
        while (digit(*c))
            ++c;
        if (*c == '.')
            for (++c; digit(*c);)
                ++c;
        if ((*c == 'e' || *c == 'E') && (digit(c[1]) || c[1] == '-' || c[1] == '+'))
            for (c += 2; digit(*c);)
                ++c;
        while (letter(*c))
            ++c;
        if (c == start)
            break;
        double v = std::strtod(std::string(start, c).c_str(), nullptr);
        if (!std::isfinite(v))
            v = 0;
        if (count++ == 0)
            first = v;
        period += v > 0 ? v : 0.001;
    }
    if (count == 0 || (count == 1 && first <= 0))
        return 0;
    return count / period;
}

// The finest dashing anywhere in the document, as dashes_per_unit: in a
// "stroke-dasharray" attribute, a style attribute or a style sheet.
double finest_dashing(const juce::XmlElement &e)
{
    static const char word[] = "stroke-dasharray";
    double finest = 0;
    auto scan = [&finest](const std::string &t) {
        for (size_t at = t.find(word); at != std::string::npos; at = t.find(word, at + 1)) {
            const char *c = t.c_str() + at + sizeof word - 1;
            while (std::isspace(static_cast<unsigned char>(*c)) || *c == ':')
                ++c;
            finest = std::max(finest, dashes_per_unit(c));
        }
    };
    if (e.hasAttribute(word))
        finest = std::max(finest, dashes_per_unit(e.getStringAttribute(word).toRawUTF8()));
    if (e.hasAttribute("style"))
        scan(e.getStringAttribute("style").toStdString());
    if (e.hasTagNameIgnoringNamespace("style"))
        scan(e.getAllSubText().toStdString());
    for (auto *child : e.getChildIterator())
        finest = std::max(finest, finest_dashing(*child));
    return finest;
}

// The longest of the paths, in their own units, and whether every path and
// the whole drawing lie within float's exact range: the toolkit splits curves
// into lines and dashes until they are fine enough, so coordinates beyond it
// or dashes short against a path take it hours and all memory.
constexpr float k_max_coordinate = 16777216.0f; // 2^24

bool within(const juce::Rectangle<float> &r)
{
    auto ok = [](float v) { return std::isfinite(v) && std::abs(v) <= k_max_coordinate; };
    return ok(r.getX()) && ok(r.getY()) && ok(r.getRight()) && ok(r.getBottom());
}

bool paths_within(juce::Component &c, bool dashed, float &longest)
{
    if (auto *p = dynamic_cast<juce::DrawablePath *>(&c)) {
        if (!within(p->getPath().getBounds()))
            return false;
        if (dashed)
            longest = std::max(longest, p->getPath().getLength());
    }
    for (juce::Component *child : c.getChildren())
        if (!paths_within(*child, dashed, longest))
            return false;
    return true;
}

// The document without its strokes: every attribute named for one goes, and
// "stroke" in every value and text (styles, style sheets and the names they
// refer by alike) is spelt so that no property reads it. Its images go too:
// decoding them again tells nothing of its paths.
void leave_out_strokes(juce::XmlElement &e)
{
    if (e.isTextElement()) {
        if (e.getText().contains("stroke"))
            e.setText(e.getText().replace("stroke", "strok_"));
        return;
    }
    if (e.hasTagNameIgnoringNamespace("image")) {
        e.removeAttribute("xlink:href");
        e.removeAttribute("href");
    }
    for (int i = e.getNumAttributes(); --i >= 0;) {
        juce::String name = e.getAttributeName(i);
        if (name.contains("stroke"))
            e.removeAttribute(name);
        else if (e.getAttributeValue(i).contains("stroke"))
            e.setAttribute(name, e.getAttributeValue(i).replace("stroke", "strok_"));
    }
    for (auto *child : e.getChildIterator())
        leave_out_strokes(*child);
}

// Why a prepared document is not drawn, or null: its paths are found in a
// copy drawn without strokes, which builds them without splitting any.
const char *too_costly(const juce::XmlElement &root)
{
    juce::XmlElement plain(root);
    leave_out_strokes(plain);
    std::unique_ptr<juce::Drawable> d = juce::Drawable::createFromSVG(plain);
    if (!d)
        return nullptr;
    double dashes = finest_dashing(root);
    float longest = 0;
    if (!paths_within(*d, dashes > 0, longest) || !within(d->getDrawableBounds()))
        return "coordinates out of range";
    if (dashes > 0 && longest * dashes > k_max_svg_dashes)
        return "dashes too fine to draw";
    return nullptr;
}

} // namespace

t_jsvg *jsvg_from_text(const std::string &given, const char *caller)
{
    if (given.size() > k_max_svg_bytes) {
        error("%s: document too large", caller);
        return nullptr;
    }
    if (defines_entities(given)) {
        error("%s: documents that define entities are not read", caller);
        return nullptr;
    }
    if (nesting(given) > k_max_svg_depth) {
        error("%s: elements nested too deeply", caller);
        return nullptr;
    }
    std::vector<std::pair<size_t, size_t>> instructions;
    if (!well_formed(given, instructions))
        return nullptr;
    const std::string text = instructions.empty() ? given : without(given, instructions);
    // No input source: nothing outside the text is ever read.
    juce::XmlDocument doc(juce::String::fromUTF8(text.data(), int(text.size())));
    std::unique_ptr<juce::XmlElement> root = doc.getDocumentElement(false);
    if (!root)
        return nullptr;
    prepare(*root);
    if (const char *why = too_costly(*root)) {
        error("%s: %s", caller, why);
        return nullptr;
    }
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
    if (!read_whole_file(posix, bytes, k_max_svg_bytes + 1)) {
        if (errno == EFBIG)
            error("%s: document too large", me);
        else
            error("%s: error %d opening %s", me, errno, filename);
        return nullptr;
    }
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
