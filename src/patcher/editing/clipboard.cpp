// The clipboard object: its backend, the forms of its text, and its
// methods. The object holds nothing; every call reads or writes the backend.
#include "patcher/editing/clipboard_internal.h"

#include <cstring>
#include <string>

#include "files/json/jsonreader_internal.h"
#include "files/json/jsonwriter_internal.h"
#include "files/loading/loader_hooks.h"
#include "files/text/compression_internal.h"
#include "files/text/construction_internal.h"
#include "kernel/dictionaries/atomarray_internal.h"
#include "patcher/jpatcher_internal.h"
#include "patcher/patcher_hooks.h"
#include "platform/putback.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/binbuf.h"
#include "tyx/classes.h"
#include "tyx/dictionary.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

namespace tyx::patcher {
namespace {

// Carries patcher content and plain text between a backend of three function pointers and the
// callers' handles, dictionaries and binbufs. Readers go through holds and text_of, which classify
// the text afresh by its form, so no type is stored with it; writers go through put_text, which
// replaces the whole content. clip_newfrom builds on clip_tobinbuf and clip_todictionary to open a
// window. clipboard_initclass has to register the class before clip_new can return an object.
symbol *sym(const char *s) { return gensym(s); }

// The in-memory backend's text, the registered backend, and the class; the
// model's shut-down puts them back.
struct clipboard_state {
    // Kept apart from the text so that an empty text that was set still counts as present, while a
    // cleared clipboard does not.
    bool held = false;
    std::string text;
    // Null selects k_memory. Only the pointer is kept, so a registered backend has to outlive its
    // registration.
    const ClipboardBackend *backend = nullptr;
    mclass *cls = nullptr;
} g_clipboard;

bool memory_get(std::string &text)
{
    if (!g_clipboard.held)
        return false;
    text = g_clipboard.text;
    return true;
}
void memory_set(const std::string &text)
{
    g_clipboard.text = text;
    g_clipboard.held = true;
}
void memory_clear()
{
    g_clipboard.text.clear();
    g_clipboard.held = false;
}
const ClipboardBackend k_memory = {memory_get, memory_set, memory_clear};

// Chosen anew at each call: a newly registered backend serves the very next read, and text held by
// the one before is not carried over.
const ClipboardBackend &backend() { return g_clipboard.backend ? *g_clipboard.backend : k_memory; }

bool get_text(std::string &text) { return backend().get(text); }
void put_text(const std::string &text)
{
    backend().clear();
    backend().set(text);
}

// Returns t.size() for an empty or all-blank text, a position std::string::compare still accepts.
size_t first_nonspace(const std::string &t)
{
    size_t i = 0;
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t' || t[i] == '\r' || t[i] == '\n'))
        ++i;
    return i;
}

// Every text that can be read, even an empty one, counts as plain text, so a patcher's text
// answers to both 1 and 4. The other types must match exactly: a mask such as 2 | 4 = 6 matches
// nothing.
bool holds(t_atom_long type)
{
    std::string t;
    if (type == clipboard_picture || !get_text(t))
        return false;
    if (type == clipboard_text)
        return true;
    return clipboard_texttype(t) == type;
}

// The text of a form, or false when the clipboard holds none of it.
bool text_of(t_atom_long type, std::string &t) { return holds(type) && get_text(t); }

// ---- methods

t_max_err clip_clear(object *)
{
    backend().clear();
    return 0;
}

void *clip_hasdatatype(object *, t_atom_long type)
{
    return reinterpret_cast<void *>(static_cast<intptr_t>(holds(type) ? 1 : 0));
}

t_atom_long clip_getdatasize(object *, t_atom_long type)
{
    std::string t;
    // Leaves out the terminating zero that clip_getdata adds: "abc" gives 3 here and a handle of 4
    // bytes there.
    return text_of(type, t) ? static_cast<t_atom_long>(t.size()) : 0;
}

t_max_err clip_getdata(object *, t_handle h, t_atom_long type)
{
    std::string t;
    if (!h || !text_of(type, t))
        return -1;
    if (sysmem_resizehandle(h, static_cast<t_atom_long>(t.size()) + 1) != 0)
        return -1;
    // *h is read only after the resize, which may move the block.
    std::memcpy(*h, t.c_str(), t.size() + 1);
    return 0;
}

// Apart from refusing pictures, the type is not used: a text stored as type 4 that begins with
// "#P" reads back as type 2. Null data or a size of 0 or less stores an empty text.
t_max_err clip_setdata(object *, t_atom_long size, t_atom_long type, const char *data)
{
    if (type == clipboard_picture) // no picture flavour to put it under
        return -1;
    put_text(data && size > 0 ? std::string(data, static_cast<size_t>(size)) : std::string());
    return 0;
}

// Answers 0, 1 or 2, where 2 means two or more; counting stops there.
t_atom_long clip_objectcount(object *)
{
    std::string t;
    if (text_of(clipboard_patcher, t)) {
        size_t at = t.find("\"box\"");
        // Five is the length of "box" with its quotes. Skipping the whole first object keeps boxes
        // nested inside it, as in a subpatcher, from passing for a second one.
        if (at == std::string::npos)
            return 0;
        // The box's object follows its key after the colon.
        size_t brace = t.find('{', at + 5);
        const char *after =
            brace == std::string::npos ? nullptr : json_skipobject(t.c_str() + brace);
        return after && std::strstr(after, "\"box\"") ? 2 : 1;
    }
    if (!text_of(clipboard_oldtext, t))
        return 0;
    static const char kCount[] = "window clipboard copycount";
    size_t at = t.find(kCount);
    if (at != std::string::npos) {
        // The sizeof includes the terminating zero, hence the - 1, and strtol skips the blank
        // before the number. "copycount 5" gives 5 and is cut to 2; a negative count or no digits
        // gives 0.
        long n = std::strtol(t.c_str() + at + sizeof kCount - 1, nullptr, 10);
        return n < 0 ? 0 : n > 2 ? 2 : n;
    }
    // Without a count, lines are judged by their beginnings. Each entry starts with a space
    // because it is compared from just after "#P".
    static const char *const kNotBoxes[] = {" window setfont", " connect",    " pop",
                                            " fasten",         " objectname", " window linecount"};
    t_atom_long n = 0;
    for (size_t line = 0; line < t.size() && n < 2;) {
        size_t end = t.find_first_of("\r\n", line);
        if (end == std::string::npos)
            end = t.size();
        if (t.compare(line, 2, "#P") == 0) {
            bool counted = true;
            // "#P" has matched, so line + 2 is at most t.size() and compare cannot throw.
            for (const char *w : kNotBoxes)
                if (t.compare(line + 2, std::strlen(w), w) == 0)
                    counted = false;
            n += counted ? 1 : 0;
        }
        // Of a "\r\n" pair, the second character yields an empty line, which counts for nothing.
        line = end + 1;
    }
    return n;
}

void clip_getcopytext(object *, t_handle h)
{
    std::string t;
    if (!h || !text_of(clipboard_oldtext, t))
        return;
    static const char kMarker[] = "window clipboard copytext";
    size_t at = t.find(kMarker);
    if (at == std::string::npos)
        return;
    size_t from = at + sizeof kMarker - 1 + 1; // and the separator after it
    size_t end = t.find("#E", from);
    // Ensures that end - 1 - from below is not negative; the character just before "#E" is dropped
    // as a separator.
    if (end == std::string::npos || end < from + 1)
        return;
    std::string text = t.substr(from, end - 1 - from);
    // For "abc" in quotes the result is abc. Emptiness is tested again before the back, since a
    // lone quote is already gone by then.
    if (!text.empty() && text.front() == '"')
        text.erase(0, 1);
    if (!text.empty() && text.back() == '"')
        text.pop_back();
    if (sysmem_resizehandle(h, static_cast<t_atom_long>(text.size()) + 1) == 0)
        std::memcpy(*h, text.c_str(), text.size() + 1);
}

// On success the caller owns the dictionary and must free it, as clip_newfrom does; on every
// failure *out is null.
t_max_err clip_todictionary(object *, dictionary **out)
{
    if (!out)
        return -1;
    *out = nullptr;
    std::string t;
    if (!text_of(clipboard_patcher, t))
        return -1;
    if (compression_istextcompressedjson(t.c_str(), t.size())) {
        t_handle h = sysmem_newhandle(0);
        t_max_err err = h ? compression_decompressjson(t.c_str(), t.size(), h) : -1;
        // The text ends at the first zero or at the handle's size, whichever comes first, so a
        // missing terminator does no harm.
        if (err == 0)
            t.assign(*h, strnlen(*h, static_cast<size_t>(sysmem_handlesize(h))));
        if (h)
            sysmem_freehandle(h);
        if (err != 0)
            return err;
    }
    jsonreader *r = jsonreader_new();
    if (!r)
        return -1;
    atom a;
    atom_setobj(&a, nullptr);
    // Marked as nothing beforehand, so that a parse that stores no value is not mistaken for a
    // dictionary.
    a.a_type = A_NOTHING;
    t_max_err err = jsonreader_parse(r, t.c_str(), &a);
    if (err != 0) {
        char why[256] = "";
        jsonreader_errorstring(r, t.c_str(), why);
        object_error(nullptr, "clipboard JSON conversion %s", why);
    }
    object_free(r);
    if (err != 0)
        return err;
    // A compressed text is accepted without a look at its first brace, so it may unpack to valid
    // JSON that is not a dictionary.
    if (!atomisdictionary(&a)) {
        tyx::values::free_owned(&a); // an array goes with what it holds
        return -1;
    }
    *out = reinterpret_cast<dictionary *>(a.a_w.w_obj);
    return 0;
}

t_max_err clip_fromdictionary_compress(object *, dictionary *d, t_atom_long compress)
{
    if (!d)
        return -1;
    jsonwriter *w = jsonwriter_new();
    if (!w)
        return -1;
    t_max_err err = jsonwriter_writedictionary(w, d);
    t_handle h = nullptr;
    if (err == 0)
        err = jsonwriter_getoutput(w, &h);
    // Copied out before the writer is freed, so the text does not depend on it.
    std::string text = err == 0 && h && *h ? std::string(*h) : std::string();
    object_free(w);
    if (err != 0)
        return err;
    if (compress) {
        t_handle c = sysmem_newhandle(0);
        err = c ? compression_compressjson(text.c_str(), text.size(), c) : -1;
        if (err == 0)
            text.assign(*c, strnlen(*c, static_cast<size_t>(sysmem_handlesize(c))));
        if (c)
            sysmem_freehandle(c);
        if (err != 0)
            return err;
    }
    // Reached only when writing and any compression succeeded; a failure before this leaves the
    // clipboard's content as it was.
    put_text(text);
    return 0;
}

t_max_err clip_fromdictionary(object *x, dictionary *d)
{
    return clip_fromdictionary_compress(x, d, 0);
}

// The flag works both ways: on entry nonzero asks for a patcher around bare text, on return it
// tells whether "tyx v2;" was found. With 1 and "#P button;" the text is wrapped and the flag
// comes back 0. A null flag means no wrapping.
t_max_err clip_tobinbuf(object *, t_binbuf *b, t_atom_long *flag)
{
    std::string t;
    if (!b || !text_of(clipboard_oldtext, t))
        return -1;
    bool versioned = t.find("tyx v2;") != std::string::npos;
    // Worked out before *flag is overwritten below.
    bool wrap = flag && *flag && !versioned;
    if (flag)
        *flag = versioned ? 1 : 0;
    // The clipboard's own patcher: 600 by 400 at 100, 100.
    if (wrap)
        t = "tyx v2;\r#N vpatcher 100 100 700 500;\r" + t + "#P pop;\r";
    t_handle h = sysmem_newhandle(static_cast<t_atom_long>(t.size()));
    if (!h)
        return -1;
    // No terminator is copied; binbuf_text is given the length instead.
    std::memcpy(*h, t.data(), t.size());
    int16_t err = binbuf_text(b, h, static_cast<t_atom_long>(t.size()));
    sysmem_freehandle(h);
    return err;
}

t_max_err clip_frombinbuf(object *, t_binbuf *b)
{
    if (!b)
        return -1;
    t_handle h = sysmem_newhandle(0);
    t_atom_long size = 0;
    if (!h || binbuf_totext(b, h, &size) != 0) {
        if (h)
            sysmem_freehandle(h);
        return -1;
    }
    put_text(std::string(*h, strnlen(*h, static_cast<size_t>(size))));
    sysmem_freehandle(h);
    return 0;
}

// No picture flavour on this platform.
t_max_err clip_getimage(object *, void **out)
{
    if (out)
        *out = nullptr;
    return -1;
}

// A new window from what the clipboard holds: a patcher, or a text editor
// (class "jed") for plain text.
void clip_newfrom(object *x)
{
    tyx::loader::loadqueue_clear();
    object *made = nullptr;
    // Plain text is true of patchers too, so the two richer forms have to be ruled out first.
    if (!holds(clipboard_oldtext) && !holds(clipboard_patcher) && holds(clipboard_text)) {
        if (object *ed = static_cast<object *>(object_new(sym("nobox"), sym("jed")))) {
            object_attr_setsym(ed, sym("title"), untitled_name());
            atom rv; // a command answers here, and is refused without it
            atom_setlong(&rv, 0);
            object_method_typed(ed, sym("paste"), 0, nullptr, &rv);
        }
        return;
    }
    if (holds(clipboard_oldtext)) {
        t_binbuf *b = binbuf_new();
        t_atom_long wrapflag = 1;
        if (b && clip_tobinbuf(x, b, &wrapflag) == 0) {
            atom args[10];
            // Each argument is the placeholder's own name: i = 3 makes the symbol "#3".
            for (int i = 0; i < 10; ++i) {
                char name[3] = {'#', static_cast<char>('0' + i), 0};
                atom_setsym(args + i, sym(name));
            }
            made = static_cast<object *>(binbuf_loadeval_construction(b, 10, args));
        }
        if (b)
            freeobject(b);
    } else if (holds(clipboard_patcher)) {
        dictionary *d = nullptr;
        if (clip_todictionary(x, &d) == 0 && d) {
            object *inner = nullptr;
            dictionary *pd = d;
            // The content may sit under a "patcher" key or be the top dictionary itself. pd then
            // points into d, so only d is freed, and not until the patcher has been made from it.
            if (dictionary_getdictionary(d, sym("patcher"), &inner) == 0 && inner)
                pd = reinterpret_cast<dictionary *>(inner);
            if (!dictionary_hasentry(pd, sym("fileversion")))
                dictionary_appendlong(pd, sym("fileversion"), 1);
            atom a;
            atom_setobj(&a, pd);
            made = static_cast<object *>(object_new_typed(sym("nobox"), sym("jpatcher"), 1, &a));
            object_free(d);
        }
    }
    if (!made || !jpatcher_is_patcher(made))
        return;
    object_attr_setsym(made, sym("name"), untitled_name());
    object_attr_setlong(made, sym("locked"), 0);
    object_method(made, sym("vis"));
    tyx::loader::loadqueue_run();
    // Set last, after showing the window and running the load queue, so the new patcher ends up as
    // unsaved whatever those steps did to the flag.
    object_attr_setlong(made, sym("dirty"), 1);
}

void *clip_new() { return g_clipboard.cls ? object_alloc(g_clipboard.cls) : nullptr; }

} // namespace

// Returns the earlier registration, null for the in-memory one, so a caller can restore it by
// passing it back.
const ClipboardBackend *set_clipboard_backend(const ClipboardBackend *b)
{
    const ClipboardBackend *was = g_clipboard.backend;
    g_clipboard.backend = b;
    return was;
}

// The order decides: a text with both "boxes" and "attributes" is a patcher. The keys are searched
// for anywhere in the text, without parsing it, and an empty text gives clipboard_none.
t_atom_long clipboard_texttype(const std::string &t)
{
    size_t i = first_nonspace(t);
    if (t.compare(i, 7, "tyx v2;") == 0 || t.compare(i, 2, "#P") == 0 || t.compare(i, 2, "#N") == 0)
        return clipboard_oldtext;
    if (compression_istextcompressedjson(t.c_str() + i, t.size() - i))
        return clipboard_patcher;
    if (i < t.size() && t[i] == '{') {
        if (t.find("\"boxes\"", i) != std::string::npos)
            return clipboard_patcher;
        if (t.find("\"attributes\"", i) != std::string::npos)
            return clipboard_attributes;
    }
    return clipboard_none;
}

} // namespace tyx::patcher

void clipboard_initclass()
{
    using namespace tyx::patcher;
    if (g_clipboard.cls)
        return;
    mclass *c = class_new("clipboard", TYX_METHOD(clip_new), nullptr,
                          static_cast<t_atom_long>(sizeof(object)), nullptr, 0);
    if (!c)
        return;
    class_addmethod(c, TYX_METHOD(clip_clear), "clear", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(clip_hasdatatype), "hasdatatype", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(clip_getdatasize), "getdatasize", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(clip_getdata), "getdata", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(clip_setdata), "setdata", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(clip_objectcount), "objectcount", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(clip_getcopytext), "getcopytext", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(clip_todictionary), "todictionary", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(clip_fromdictionary), "fromdictionary", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(clip_fromdictionary_compress), "fromdictionary_compress", A_CANT,
                    0);
    class_addmethod(c, TYX_METHOD(clip_tobinbuf), "tobinbuf", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(clip_frombinbuf), "frombinbuf", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(clip_getimage), "getimage", A_CANT, 0);
    // The one method registered without A_CANT: it takes no arguments and can be sent as an
    // ordinary message, while the others are called from C with raw pointers.
    class_addmethod(c, TYX_METHOD(clip_newfrom), "newfrom", 0);
    if (class_register(gensym("nobox"), c) != 0) {
        class_free(c);
        return;
    }
    // Stored only after registration succeeded, so a failed attempt can be repeated and clip_new
    // returns null until then.
    g_clipboard.cls = c;
}

void clipboard_putback() { tyx::putback(tyx::patcher::g_clipboard); }
