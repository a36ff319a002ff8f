// How a text field measures, lays out and paints its text: in its owner
// box's font, inside the box rectangle less the text margins.
#include <cmath>
#include <cstring>
#include <string>

#include "graphics/text/fonts_internal.h"
#include "graphics/text/switches_internal.h"
#include "patcher/accessors_internal.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/jbox.h"
#include "tyx/stringobject.h"
#include "tyx/symbols.h"
#include "patcher/patcher_hooks.h"
#include "view/textfield_internal.h"

namespace {

symbol *sym(const char *s) { return gensym(s); }

// Up to whole units, a hair below a whole number counting as that number
// (12.00005 stays 12).
double whole_up(double v) { return std::ceil(v - 0.0001); }

// The text measured: the buffer, or the box's frozen text (its "#"
// arguments not replaced) when that is longer.
const char *measured_text(t_textfield *tf)
{
    // Looked up once, on the first call, and kept for later ones. The same is done in shown_text.
    static symbol *const s_frozen = sym("frozen_text");
    const char *text = tf->text;
    if (tf->owner && object_attr_get(tf->owner, s_frozen)) {
        auto *frozen = static_cast<object *>(object_attr_getobj(tf->owner, s_frozen));
        // An attribute that holds an object of another class is ignored. The frozen text wins only
        // when it is strictly longer in bytes: a frozen "#1 gain" (7) replaces a buffer of "5
        // gain" (6), while texts of equal length leave the buffer's in place. The pointer returned
        // belongs to the field or to the string object, so the caller copies it before it does
        // anything else.
        if (frozen && object_classname(frozen) == sym("string"))
            if (const char *t = string_getptr(reinterpret_cast<t_string *>(frozen));
                t && std::strlen(t) > std::strlen(text))
                text = t;
    }
    return text;
}

// The text a view shows: the owner box's own answer when it has one.
const char *shown_text(t_textfield *tf, object *view)
{
    // An owner that has the method decides alone: when it answers null the result is "", and the
    // field's own text is not tried. A field without an owner takes the second branch.
    static symbol *const s_forview = sym("getptr_forview");
    const char *text = nullptr;
    if (method m = tf->owner ? zgetfn(tf->owner, s_forview) : nullptr)
        text = static_cast<const char *>(m(tf->owner, view));
    else
        text = textfield_getptr_forview(tf, view);
    return text ? text : "";
}

// The last few texts measured on this thread, by font and text: boxes of
// one font and text (a patcher of many alike) and a box measured again
// before it changed (once when it is made, again when it is placed) take
// the measure from here. Good while the text generation stays.
struct measure_key {
    t_jbox_fontparams font{};
    bool underline = false;
    uint32_t generation = 0;
    // Everything that changes the size of a glyph has to be compared here, or a box would get the
    // measure of another font. The generation is part of the key, so entries made before it
    // changed stop matching without being cleared.
    bool operator==(const measure_key &o) const
    {
        return font.name == o.font.name && font.slant == o.font.slant &&
               font.weight == o.font.weight && font.size == o.font.size &&
               underline == o.underline && generation == o.generation;
    }
};

// One remembered result. The key, text, wrap and n are what was asked; mw, mh, w, h and count are
// the answer, kept as measured, before rounding and without margins, so that fields with different
// margins can share an entry if their wrap widths agree.
struct measure {
    bool used = false;
    measure_key key;
    double mw = 0, mh = 0; // of "M"
    std::string text;
    double wrap = 0;
    t_atom_long n = 0;
    double w = 0, h = 0;
    t_atom_long count = 0;
};

constexpr int kMeasuresKept = 8;

struct measures {
    measure kept[kMeasuresKept];
    int next = 0;
};
// One set for each thread, so reading and writing it needs no lock.
thread_local measures t_measures;

// An entry with the right font serves here whatever its text, because each one also carries the
// size of "M".
const measure *find_font(const measure_key &key)
{
    for (const measure &m : t_measures.kept)
        if (m.used && m.key == key)
            return &m;
    return nullptr;
}

// The wrap width is compared exactly: a box made even slightly narrower is measured again. The
// text comes last, after the cheaper comparisons.
const measure *find_text(const measure_key &key, const std::string &text, double wrap,
                         t_atom_long n)
{
    for (const measure &m : t_measures.kept)
        if (m.used && m.key == key && m.wrap == wrap && m.n == n && m.text == text)
            return &m;
    return nullptr;
}

// Overwrites the oldest entry, in a ring: with 8 slots the ninth measure replaces the first. A
// pointer got from find_font or find_text may show other contents after this call, so callers take
// their values out before it.
void keep(const measure_key &key, const std::string &text, double wrap, t_atom_long n, double mw,
          double mh, double w, double h, t_atom_long count)
{
    measure &m = t_measures.kept[t_measures.next];
    t_measures.next = (t_measures.next + 1) % kMeasuresKept;
    m.used = true;
    m.key = key;
    m.text = text;
    m.wrap = wrap;
    m.n = n;
    m.mw = mw;
    m.mh = mh;
    m.w = w;
    m.h = h;
    m.count = count;
}

} // namespace

extern "C" {

t_jfont *textfield_createfont(t_textfield *tf)
{
    if (!tf || !tf->owner)
        return nullptr;
    t_jfont *font = jbox_createfont(reinterpret_cast<t_jbox *>(tf->owner));
    if (font && tf->underline)
        jfont_set_underline(font, 1);
    return font;
}

void textfield_getlayoutinfo(t_textfield *tf, t_atom_long n, double *width, double *height,
                             t_atom_long *lines, double *linewidth, double *lineheight)
{
    // Without a width or an owner nothing is written, so the outputs keep what the caller put in
    // them.
    if (!tf || !width || !tf->owner)
        return;
    measure_key key;
    jbox_getfontparams(reinterpret_cast<t_jbox *>(tf->owner), &key.font);
    key.underline = tf->underline != 0;
    key.generation = tyx::graphics::text::text_generation();
    const measure *seen = find_font(key);
    t_jfont *font = nullptr;
    // The font is made only when the size of "M" is not known yet; a full hit in the kept measures
    // makes no font at all.
    if (!seen) {
        font = textfield_createfont(tf);
        if (!font)
            return;
    }
    std::string text = measured_text(tf);
    // While typing, an empty last line counts.
    if (tf->isediting && !text.empty() && (text.back() == '\r' || text.back() == '\n'))
        text += 'M';
    double mw = 0, mh = 0;
    if (seen) {
        mw = seen->mw;
        mh = seen->mh;
    } else {
        jfont_text_measure(font, "M", &mw, &mh);
    }
    const double onelinewidth = whole_up(mw), onelineheight = whole_up(mh);
    // The width given is raised to hold at least one "M" before it is used for wrapping.
    if (*width < onelinewidth)
        *width = onelinewidth;
    if (height && *height < onelineheight)
        *height = onelineheight;
    const double *m = textfield_textmargins(tf); // left, top, right, bottom
    // With margins of 4 left and 4 right, a width of 100 wraps at 92. Without word wrap the width
    // is one that no real text reaches, and as it is constant, a changed box width still finds the
    // kept measure.
    double wrap = tf->wordwrap ? *width - m[0] - m[2] : 1000000000.0;
    double w = 0, h = 0;
    t_atom_long count = 0;
    if (const measure *same = seen ? find_text(key, text, wrap, n) : nullptr) {
        w = same->w;
        h = same->h;
        count = same->count;
    } else {
        // The font was known but not this text, so the font is needed after all.
        if (!font && !(font = textfield_createfont(tf)))
            return;
        jfont_text_measure_wrapped(font, text.c_str(), wrap, n, &w, &h, &count);
        keep(key, text, wrap, n, mw, mh, w, h, count);
    }
    // Null when both measures came from the kept ones.
    if (font)
        jfont_destroy(font);
    *width = m[0] + m[2] + whole_up(w);
    if (height)
        *height = m[1] + m[3] + whole_up(h);
    if (lines)
        *lines = count;
    // An "M" 11.3 wide rounds up to 12, and margins of 4 and 4 make the smallest width 20.
    if (linewidth)
        *linewidth = onelinewidth + m[0] + m[2];
    if (lineheight)
        *lineheight = onelineheight + m[1] + m[3];
}

t_max_err textfield_layout_in(t_textfield *tf, t_jgraphics *g, object *view, t_jtextlayout **layout)
{
    if (!tf || !layout)
        return -1;
    const char *text = shown_text(tf, view);
    // The empty text stands in when the view has nothing to show, not merely when the buffer is
    // empty: an owner's answer from shown_text comes first.
    if (!text[0])
        if (symbol *empty = textfield_emptytext(tf))
            text = empty->s_name;
    t_jtextlayout *made = g ? jtextlayout_withbgcolor(g, nullptr) : nullptr;
    if (!made) {
        *layout = nullptr;
        return -1;
    }
    t_jfont *font = textfield_createfont(tf);
    // The layout is handed out even though the result is -1, so the caller has to destroy it in
    // this case too.
    if (!font) {
        *layout = made;
        return -1;
    }
    // The owner is not null here, since textfield_createfont gives no font without one.
    auto *box = reinterpret_cast<t_jbox *>(tf->owner);
    t_rect r = {0, 0, 0, 0};
    if (jbox_get_presentation(box))
        jbox_get_rect_for_view(box, view, &r);
    else
        jbox_get_patching_rect(box, &r);
    const double *m = textfield_textmargins(tf);
    int flags = 0;
    if (!tf->wordwrap)
        flags = JGRAPHICS_TEXTLAYOUT_NOWRAP;
    // Replaces the flags rather than adding to them: an ellipsis turns wrapping off even when
    // wordwrap is set.
    if (tf->useellipsis)
        flags = JGRAPHICS_TEXTLAYOUT_NOWRAP | JGRAPHICS_TEXTLAYOUT_USEELLIPSIS;
    jtextlayout_set(made, text, font, 0, 0, r.width - m[0] - m[2], r.height - m[1] - m[3],
                    JGRAPHICS_TEXT_JUSTIFICATION_LEFT, flags);
    jfont_destroy(font);
    *layout = made;
    return 0;
}

t_max_err textfield_newtextlayout(t_textfield *tf, object *view, t_jtextlayout **layout)
{
    return textfield_layout_in(tf, tyx::patcher::view_jgraphics(view), view, layout);
}

void textfield_paint_in(t_textfield *tf, t_jgraphics *g, object *view)
{
    // The view with the open editor is skipped, as the editor shows the text there. The test for a
    // null view matters: a field with no open editor has a null editing view, which would
    // otherwise equal a null view and stop the painting.
    if (!tf || !g || (view && view == textfield_editview(tf)))
        return;
    t_jtextlayout *layout = nullptr;
    if (textfield_layout_in(tf, g, view, &layout) == 0) {
        const double *c = textfield_textcolor(tf);
        const t_jrgba text = {c[0], c[1], c[2], c[3]}, grey = {0.5, 0.5, 0.5, 1};
        // The colour follows the buffer, not the text laid out: an empty buffer is drawn in grey,
        // whatever the layout shows.
        jtextlayout_settextcolor(layout, tf->text[0] ? &text : &grey);
        jtextlayout_draw(layout, g);
    }
    // Outside the condition, because textfield_layout_in can fail and still hand out a layout.
    jtextlayout_destroy(layout);
}

void textfield_paint(t_textfield *tf, object *view)
{
    textfield_paint_in(tf, tyx::patcher::view_jgraphics(view), view);
}

} // extern "C"
