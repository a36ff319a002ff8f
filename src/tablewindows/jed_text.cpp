// The text editor's text: in and out as UTF-8 (other charsets converted,
// a null charset decided as UTF-8 when valid, else Mac Roman), saving to a
// "TEXT" file, pasting from the clipboard (compressed patcher text pasted as
// its JSON), and finding the find bar's text without regard to case.
#include <cstring>
#include <string>

#include "files/text/compression_internal.h"
#include "tablewindows/jed_internal.h"
#include "tyx/attr.h"
#include "tyx/charset.h"
#include "tyx/post.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/path.h"
#include "tyx/symbols.h"
#include "tyx/sysfile.h"

namespace tyx::tablewindows {

namespace {

symbol *sym(const char *s) { return gensym(s); }

constexpr t_fourcc kText = 0x54455854; // 'TEXT'

// UTF-8 as the system checks it lets overlong three-byte forms through
// (0xE0 then 0x80-0x9F). The toolkit would decode one to the character it
// hides, so that 0xE0 0x80 0xA2 became a straight quote in the editor: each
// is held as U+FFFD instead. Null when the text has none.
std::string without_overlongs(const char *text, size_t n)
{
    const auto *p = reinterpret_cast<const unsigned char *>(text);
    size_t i = 0;
    while (i + 2 < n && !(p[i] == 0xE0 && p[i + 1] >= 0x80 && p[i + 1] <= 0x9F))
        i++;
    if (i + 2 >= n)
        return {};
    std::string out(text, i);
    while (i < n) {
        if (i + 2 < n && p[i] == 0xE0 && p[i + 1] >= 0x80 && p[i + 1] <= 0x9F &&
            (p[i + 2] & 0xC0) == 0x80) {
            out += "\xEF\xBF\xBD";
            i += 3;
        } else {
            out += text[i++];
        }
    }
    return out;
}

// The text as UTF-8, converted when it is in another charset: 0 and the
// text, or the conversion's error.
t_max_err to_utf8(const char *text, symbol *charset, juce::String &out)
{
    const size_t n = std::strlen(text);
    if (charset == sym("utf-8")) {
        const std::string mended = without_overlongs(text, n);
        if (mended.empty())
            out = juce::String::fromUTF8(text, static_cast<int>(n));
        else
            out = juce::String::fromUTF8(mended.data(), static_cast<int>(mended.size()));
        return 0;
    }
    // A null charset that was not decided counts as one to convert from;
    // its text is taken as Mac Roman.
    symbol *from = charset ? charset : sym("macroman");
    char *converted = nullptr;
    t_ptr_size length = 0;
    t_max_err err = charset_convert(from, text, n, sym("utf-8"), &converted, &length);
    if (!converted)
        return err ? err : -1;
    out = juce::String::fromUTF8(converted, static_cast<int>(length));
    sysmem_freeptr(converted);
    return 0;
}

void show_match(t_jed *x, int at, int length)
{
    JedTextEditor *ed = x->editor;
    // The caret ends at the far end of the highlight when it starts at the
    // near one.
    ed->setCaretPosition(at);
    ed->setHighlightedRegion({at, at + length});
    if (ed->isShowing())
        ed->grabKeyboardFocus();
}

} // namespace

t_max_err jed_settext(t_jed *x, const char *text, symbol *charset)
{
    if (!x || !text || !x->editor)
        return -1;
    if (!charset)
        charset = sym(charset_isvalidutf8(text, std::strlen(text), nullptr) ? "utf-8" : "macroman");
    juce::String s;
    t_max_err err = to_utf8(text, charset, s);
    if (err)
        return err;
    x->editor->quiet = true;
    x->editor->fitWrapFor(s, true);
    x->editor->setText(s, false);
    x->editor->quiet = false;
    return 0;
}

t_max_err jed_inserttext(t_jed *x, const char *text, symbol *charset)
{
    if (!x || !text || !x->editor)
        return -1;
    juce::String s;
    t_max_err err = to_utf8(text, charset, s);
    if (err)
        return err;
    x->editor->fitWrapFor(s, false);
    x->editor->insertTextAtCaret(s);
    // The toolkit tells of the change later, on the message loop: a user
    // edit is unsaved at once.
    jed_setdirty(x, true);
    return 0;
}

void jed_filename(t_jed *x, const char *name, int16_t path)
{
    x->filename = sym(name ? name : "");
    x->path = path;
    object_attr_setsym(x, sym("title"), x->filename);
}

t_atom_long jed_saveto(t_jed *x, const char *name, int16_t path)
{
    if (!x || !name)
        return -1;
    std::string text = jed_text(x);
    t_handle h = sysmem_newhandle(static_cast<t_atom_long>(text.size()) + 1);
    if (!h) {
        error("%s: error allocating memory to write file", name);
        return -1;
    }
    std::memcpy(*h, text.c_str(), text.size() + 1);
    // The handle holds the text without its terminating zero.
    sysmem_resizehandle(h, static_cast<t_atom_long>(text.size()));
    bool stored = false;
    if (jed_ownerhas(x, "edsave"))
        stored = object_method(x->owner, sym("edsave"), h, static_cast<t_atom_long>(text.size()),
                               name, static_cast<intptr_t>(path)) != nullptr;
    if (!stored) {
        t_filehandle f = nullptr;
        t_max_err err = path_createsysfile(name, path, kText, &f);
        if (err || !f) {
            error("%s: error %d creating file", name, static_cast<int>(err));
            sysmem_freehandle(h);
            return err ? err : -1;
        }
        err = sysfile_writetextfile(f, h, 1);
        if (err) {
            error("%s: error %d writing file", name, static_cast<int>(err));
            sysfile_close(f);
            sysmem_freehandle(h);
            return err;
        }
        sysfile_close(f);
    }
    sysmem_freehandle(h);
    jed_filename(x, name, path);
    jed_setdirty(x, false);
    return 0;
}

void jed_paste(t_jed *x)
{
    if (!x || !x->editor)
        return;
    object *clip = static_cast<object *>(object_new(sym("nobox"), sym("clipboard")));
    if (!clip)
        return;
    t_handle h = sysmem_newhandle(0);
    std::string text;
    if (h && object_method(clip, sym("getdata"), h, static_cast<t_atom_long>(1)) == nullptr) {
        const t_atom_long size = sysmem_handlesize(h);
        text.assign(*h, strnlen(*h, static_cast<size_t>(size)));
    }
    if (h)
        sysmem_freehandle(h);
    object_free(clip);
    if (compression_istextcompressedjson(text.c_str(), text.size())) {
        t_handle json = sysmem_newhandle(0);
        if (json && compression_decompressjson(text.c_str(), text.size(), json) == 0)
            text.assign(*json, strnlen(*json, static_cast<size_t>(sysmem_handlesize(json))));
        if (json)
            sysmem_freehandle(json);
    }
    if (text.empty())
        return;
    const juce::String pasted = juce::String::fromUTF8(text.c_str());
    x->editor->fitWrapFor(pasted, false);
    x->editor->insertTextAtCaret(pasted);
    jed_setdirty(x, true);
}

int jed_search_next(const juce::String &text, const juce::String &find, int caret)
{
    if (find.isEmpty())
        return -1;
    int at = text.indexOfIgnoreCase(juce::jmax(0, caret), find);
    if (at < 0)
        at = text.indexOfIgnoreCase(0, find);
    return at;
}

int jed_search_prev(const juce::String &text, const juce::String &find, int caret)
{
    if (find.isEmpty())
        return -1;
    const int before = caret - 1;
    int at = before > 0 ? text.substring(0, before).lastIndexOfIgnoreCase(find) : -1;
    if (at < 0)
        at = text.lastIndexOfIgnoreCase(find);
    return at;
}

void jed_findnext(t_jed *x)
{
    if (!x || !x->editor)
        return;
    juce::String find = x->frame->getFindText();
    int at = jed_search_next(x->editor->getText(), find, x->editor->getCaretPosition());
    if (at >= 0)
        show_match(x, at, find.length());
}

void jed_findprev(t_jed *x)
{
    if (!x || !x->editor)
        return;
    juce::String find = x->frame->getFindText();
    int at = jed_search_prev(x->editor->getText(), find, x->editor->getCaretPosition());
    if (at >= 0)
        show_match(x, at, find.length());
}

} // namespace tyx::tablewindows
