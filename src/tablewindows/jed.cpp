// The text editor window's class "jed": making an editor (its frame, its
// window object, its font), freeing it (the owner told "edclose" with the
// final text), its attributes with the rectangle rules, its methods, the
// font and its two preferences, and opening files and message buffers.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>

#include "files/fileops/fileformat_internal.h"
#include "files/fileops/fileops_internal.h"
#include "files/text/binfile_internal.h"
#include "kernel/console/alerts_internal.h"
#include "shell/fontpanel/fontpanel_internal.h"
#include "shell/windows/jwind_internal.h"
#include "kernel/objects/classes_internal.h"
#include "tablewindows/jed_internal.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/charset.h"
#include "tyx/classes.h"
#include "tyx/post.h"
#include "tyx/dialogs.h"
#include "tyx/jfont.h"
#include "tyx/jgeometry.h"
#include "tyx/loader.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/path.h"
#include "tyx/preferences.h"
#include "tyx/registry.h"
#include "tyx/symbols.h"

namespace tyx::tablewindows {

namespace {

symbol *sym(const char *s) { return gensym(s); }

// For owner methods whose answer is a number carried in the pointer result of object_method.
t_atom_long as_long(void *r) { return static_cast<t_atom_long>(reinterpret_cast<intptr_t>(r)); }

// The font here is both the preference and the starting font of the next editor. apply_font
// overwrites it whenever an editor's font is set.
struct jed_class_state {
    symbol *fontname = nullptr; // "Lucida Grande" once the class is made
    double fontsize = 12.0;
    std::set<t_jed *> live; // every editor, freed at shut-down when still open
    // Becomes null when the newest editor is freed. It does not fall back to the one made before
    // it.
    t_jed *latest = nullptr;
};
jed_class_state s_jed;

// Looked up each time: a restart of the system makes the class anew.
mclass *jed_class() { return class_getifloaded(sym("nobox"), sym("jed")); }

bool nonzero(void *r) { return r != nullptr; }

// The face is a number from 0 to 3: 1 is bold, 2 is italic, and 3 passes both tests and gives bold
// italic. The display scale goes into the JUCE font alone, so x->fontsize stays in unscaled
// points.
void apply_font(t_jed *x)
{
    int style = juce::Font::plain;
    if (x->fontface == 1 || x->fontface == 3)
        style |= juce::Font::bold;
    if (x->fontface == 2 || x->fontface == 3)
        style |= juce::Font::italic;
    juce::Font f(juce::String::fromUTF8(x->fontname->s_name),
                 static_cast<float>(x->fontsize * jgraphics_getfontscale()), style);
    if (x->editor) {
        x->editor->setFont(f);
        // Text already in the editor is changed too, not just what is typed from now on.
        x->editor->applyFontToAllText(f, true);
    }
    // The font last applied in any editor becomes the shared default, so both preferences report
    // it and the next editor opens with it.
    s_jed.fontname = x->fontname;
    s_jed.fontsize = x->fontsize;
}

// ---- the rectangle rules

bool owner_rect(t_jed *x, const char *msg, double r[4])
{
    return x->owner && jed_ownerhas(x, msg) && nonzero(object_method(x->owner, sym(msg), x, r));
}

// Tries the sources in order: the owner's "getwindowrect" (for the window rectangle alone), the
// owner's "getrect", the window itself, and last the stored x->rect. The first that answers
// nonzero wins, so r is always filled on return.
void read_rect(t_jed *x, bool window, double r[4])
{
    if (window && owner_rect(x, "getwindowrect", r))
        return;
    if (owner_rect(x, "getrect", r))
        return;
    if (x->wind) {
        t_rect wr = {0, 0, 0, 0};
        if (nonzero(object_method(x->wind, sym("getrect"), &wr))) {
            r[0] = wr.x;
            r[1] = wr.y;
            r[2] = wr.width;
            r[3] = wr.height;
            return;
        }
    }
    std::memcpy(r, x->rect, sizeof x->rect);
}

// Both rectangle getters end here. The count is set to 4 after the allocation has succeeded, and a
// failure returns before any atom is written.
t_max_err rect_answer(const double r[4], t_atom_long *count, atom **atoms)
{
    char alloc = 0;
    if (!count || !atoms || atom_alloc_array(4, count, atoms, &alloc) != TYX_ERR_NONE)
        return TYX_ERR_GENERIC;
    for (int i = 0; i < 4; i++)
        atom_setfloat(*atoms + i, r[i]);
    *count = 4;
    return TYX_ERR_NONE;
}

t_max_err rect_get(t_jed *x, void *, t_atom_long *count, atom **atoms)
{
    double r[4];
    read_rect(x, false, r);
    return rect_answer(r, count, atoms);
}

t_max_err windowrect_get(t_jed *x, void *, t_atom_long *count, atom **atoms)
{
    double r[4];
    read_rect(x, true, r);
    return rect_answer(r, count, atoms);
}

void wind_setrect(t_jed *x, const double r[4])
{
    t_rect wr = {r[0], r[1], r[2], r[3]};
    object_method(x->wind, sym("setrect"), &wr);
}

// Fewer than four values change nothing. If the owner accepts the rectangle, it is stored in
// x->rect as well. If not, an existing window is moved and x->rect keeps its old value, since
// read_rect asks the window before it looks there. With neither, the stored copy takes the new
// values.
t_max_err rect_set(t_jed *x, void *, t_atom_long argc, atom *argv)
{
    if (argc < 4 || !argv)
        return -1;
    double r[4];
    for (int i = 0; i < 4; i++)
        r[i] = atom_getfloat(argv + i);
    if (owner_rect(x, "setrect", r))
        std::memcpy(x->rect, r, sizeof r);
    else if (x->wind)
        wind_setrect(x, r);
    else
        std::memcpy(x->rect, r, sizeof r);
    return TYX_ERR_NONE;
}

// Differs from rect_set in two ways: the owner is asked with "setwindowrect", and x->rect is never
// written.
t_max_err windowrect_set(t_jed *x, void *, t_atom_long argc, atom *argv)
{
    if (argc < 4 || !argv)
        return -1;
    double r[4];
    for (int i = 0; i < 4; i++)
        r[i] = atom_getfloat(argv + i);
    if (owner_rect(x, "setwindowrect", r))
        return TYX_ERR_NONE;
    if (x->wind)
        wind_setrect(x, r);
    return TYX_ERR_NONE;
}

// ---- the other computed attributes

void jed_vis(t_jed *x);
void jed_invis(t_jed *x);

t_max_err visible_set(t_jed *x, void *, t_atom_long argc, atom *argv)
{
    if (argc < 1 || !argv)
        return -1;
    // jed_vis and jed_invis set x->visible themselves, so the field follows the window and not the
    // number that was passed in.
    if (atom_getlong(argv))
        jed_vis(x);
    else if (x->visible)
        jed_invis(x);
    return -1;
}

// A negative path together with a file name gives the full path name, or the empty symbol if it
// cannot be built. With a path of 0 or more the bare file name is the answer, so a name "notes"
// with path 0 gives "notes". No file name gives the empty symbol.
t_max_err filepath_get(t_jed *x, void *, t_atom_long *count, atom **atoms)
{
    char alloc = 0;
    if (!count || !atoms || atom_alloc(count, atoms, &alloc) != TYX_ERR_NONE)
        return TYX_ERR_GENERIC;
    symbol *s = sym("");
    if (x->path < 0 && x->filename->s_name[0]) {
        char full[TYX_PATH_CHARS] = "";
        if (path_topathname(x->path, x->filename->s_name, full) == 0)
            s = sym(full);
    } else if (x->filename->s_name[0]) {
        s = x->filename;
    }
    atom_setsym(*atoms, s);
    *count = 1;
    return TYX_ERR_NONE;
}

// ---- the methods

void jed_vis(t_jed *x)
{
    if (!x->wind)
        return;
    object_method(x->wind, sym("vis"));
    // Where char is signed this reads back as -1, so test the field for nonzero and never for 1.
    x->visible = static_cast<char>(255);
    // JUCE expects a component to be on screen before it takes the keyboard focus, hence the check
    // after the window is shown.
    if (x->editor && x->editor->isShowing())
        x->editor->grabKeyboardFocus();
}

// Does nothing when the window is already hidden or was never made, so jed_free can call it
// without looking first.
void jed_invis(t_jed *x)
{
    if (!x->wind || !x->visible)
        return;
    object_method(x->wind, sym("invis"));
    x->visible = 0;
}

// The message brings the path as a full integer, and jed_filename takes 16 bits of it.
t_atom_long jed_filename_msg(t_jed *x, const char *name, t_atom_long path)
{
    jed_filename(x, name, static_cast<int16_t>(path));
    return 0;
}

constexpr t_fourcc kText = 0x54455854; // 'TEXT'

// An owner with its own list answers in place of the editor. Otherwise the caller receives a new
// one-entry list holding kText and has to free it. If the allocation fails, the count is set to 0
// and the result is -1.
t_atom_long jed_gettypelist(t_jed *x, t_atom_long *count, t_fourcc **types)
{
    if (jed_ownerhas(x, "gettypelist"))
        return as_long(object_method(x->owner, sym("gettypelist"), count, types));
    if (!count || !types)
        return -1;
    *types = static_cast<t_fourcc *>(sysmem_newptr(sizeof(t_fourcc)));
    if (!*types) {
        *count = 0;
        return -1;
    }
    **types = kText;
    *count = 1;
    return 0;
}

t_atom_long jed_getdefext(t_jed *x, char *ext)
{
    if (jed_ownerhas(x, "getdefext"))
        return as_long(object_method(x->owner, sym("getdefext"), ext));
    if (!ext)
        return -1;
    // Copies five bytes with the closing zero, so the caller's buffer must hold at least that
    // many.
    std::strcpy(ext, ".txt");
    return 0;
}

t_atom_long jed_getdeftype(t_jed *x, t_fourcc *type)
{
    if (jed_ownerhas(x, "getdeftype"))
        return as_long(object_method(x->owner, sym("getdeftype"), type));
    if (!type)
        return -1;
    *type = kText;
    return 0;
}

void jed_getwind(t_jed *x, object **wind)
{
    if (wind)
        *wind = x->wind;
}

// Lends out the frame. It stays the editor's property and is deleted in jed_free, so the receiver
// must not delete it.
void jed_getcomponent(t_jed *x, juce::Component **frame)
{
    if (frame)
        *frame = x->frame;
}

t_atom_long jed_settext_msg(t_jed *x, const char *text, symbol *charset)
{
    return jed_settext(x, text, charset);
}

t_atom_long jed_inserttext_msg(t_jed *x, const char *text, symbol *charset)
{
    return jed_inserttext(x, text, charset);
}

// The editor's own answer, 3 for a scratch text and 0 for others, is written first. An owner with
// "okclose" is asked afterwards with the same pointer and can therefore replace it.
t_atom_long jed_okclose(t_jed *x, char *prompt, int16_t *result)
{
    if (result)
        *result = x->scratch ? 3 : 0;
    if (jed_ownerhas(x, "okclose"))
        return as_long(object_method(x->owner, sym("okclose"), prompt, result));
    return 0;
}

// Closing ends the editor for good: the object is freed and jed_free does the rest. x must not be
// used afterwards.
void jed_close(t_jed *x) { object_free(x); }

// Asks the window to close, where "close" frees the editor directly. Without a window nothing
// happens.
void jed_wclose(t_jed *x)
{
    if (x->wind)
        object_method(x->wind, sym("close"));
}

t_atom_long jed_saveto_msg(t_jed *x, const char *name, t_atom_long path)
{
    return jed_saveto(x, name, static_cast<int16_t>(path));
}

// An empty name or a size of 0 or less leaves the old value standing, while the face is taken as
// it comes, 0 being plain. apply_font then restyles the whole text and makes this the default
// font.
void jed_fontinfochanged(t_jed *x)
{
    symbol *name = nullptr;
    double size = 0;
    char face = 0;
    fontpanel_clientwindow_getfontinfo(&x->ob, &name, &size, &face);
    if (name && name->s_name[0])
        x->fontname = name;
    if (size > 0)
        x->fontsize = size;
    x->fontface = face;
    apply_font(x);
}

void jed_find(t_jed *x) { x->frame->setFindVisible(true); }
void jed_finddone(t_jed *x) { x->frame->setFindVisible(false); }
// Registered for four find messages, so that they are accepted and have no effect.
void jed_nothing(t_jed *) {}

// The order matters: the text is read out for the owner while the editor component still exists,
// then the frame goes, then the window.
void jed_free(t_jed *x)
{
    jed_invis(x);
    if (x->owner) {
        std::string text = jed_text(x);
        // One byte more than the text for the closing zero, which the size sent with "edclose"
        // does not count. For "abc" the handle has 4 bytes and the message says 3.
        t_handle h = sysmem_newhandle(static_cast<t_atom_long>(text.size()) + 1);
        if (!h) {
            error("jed_free: error allocating memory");
        } else {
            std::memcpy(*h, text.c_str(), text.size() + 1);
            object_method(x->owner, sym("edclose"), h, static_cast<t_atom_long>(text.size()));
            // The handle is freed as soon as the message returns, so an owner has to copy the text
            // it wants to keep.
            sysmem_freehandle(h);
        }
    }
    // The editor component came from the frame and is not deleted separately here. Its pointer is
    // cleared because it means nothing without the frame.
    delete x->frame;
    x->frame = nullptr;
    x->editor = nullptr;
    if (x->wind)
        object_free(x->wind);
    x->wind = nullptr;
    // The loop in jed_putback relies on this: an editor left in the set would be freed again and
    // again.
    s_jed.live.erase(x);
    if (s_jed.latest == x)
        s_jed.latest = nullptr;
}

void *jed_new_raw(object *owner, t_atom_long flags) { return jed_new(owner, flags); }

// ---- the preferences

t_max_err fontname_get(void *, void *, t_atom_long *count, atom **atoms)
{
    char alloc = 0;
    if (!count || !atoms || atom_alloc(count, atoms, &alloc) != TYX_ERR_NONE)
        return TYX_ERR_GENERIC;
    atom_setsym(*atoms, jed_defaultfontname());
    *count = 1;
    return TYX_ERR_NONE;
}

// Anything but a symbol that is not empty is ignored, yet the call still reports success. Editors
// already open keep their font.
t_max_err fontname_set(void *, void *, t_atom_long argc, atom *argv)
{
    if (argc > 0 && argv && argv[0].a_type == A_SYM && argv[0].a_w.w_sym->s_name[0])
        jed_defaultfontname() = argv[0].a_w.w_sym;
    return TYX_ERR_NONE;
}

t_max_err fontsize_get(void *, void *, t_atom_long *count, atom **atoms)
{
    char alloc = 0;
    if (!count || !atoms || atom_alloc(count, atoms, &alloc) != TYX_ERR_NONE)
        return TYX_ERR_GENERIC;
    // An editor may have set a fractional size through the font panel. The preference cuts it off,
    // so 12.5 is reported as 12 while the default itself stays 12.5.
    atom_setfloat(*atoms, std::trunc(jed_defaultfontsize()));
    *count = 1;
    return TYX_ERR_NONE;
}

t_max_err fontsize_set(void *, void *, t_atom_long argc, atom *argv)
{
    // The preference holds whole points only.
    if (argc > 0 && argv && (argv[0].a_type == A_LONG || argv[0].a_type == A_FLOAT)) {
        // Cut off before the test, so 14.9 becomes 14, and 0.7 becomes 0 and is ignored.
        double size = std::trunc(atom_getfloat(argv));
        if (size > 0)
            jed_defaultfontsize() = size;
    }
    return TYX_ERR_NONE;
}

void add_attr(mclass *c, void *attr) { class_addattr(c, attr); }

} // namespace

// Returns the variable itself, so fontname_set assigns through it. The name is filled in on the
// first call, and again on the first call after jed_putback has cleared it, so callers never see
// null.
symbol *&jed_defaultfontname()
{
    if (!s_jed.fontname)
        s_jed.fontname = sym("Lucida Grande");
    return s_jed.fontname;
}

double &jed_defaultfontsize() { return s_jed.fontsize; }

void jed_initclass()
{
    if (jed_class())
        return;
    mclass *c = class_new("jed", TYX_METHOD(jed_new_raw), TYX_METHOD(jed_free),
                          static_cast<t_atom_long>(sizeof(t_jed)), nullptr, A_CANT, 0);
    if (!c)
        return;
    // Tells the class where t_jed keeps its obex pointer. Taking it from offsetof keeps it right
    // when fields are moved.
    class_obexoffset_set(c, static_cast<t_atom_long>(offsetof(t_jed, obex)));
    // These handlers take raw pointers or C strings. A_CANT keeps typed messages away from them,
    // so they are reached from C++ code alone.
    const struct {
        method m;
        const char *name;
    } cant[] = {
        {TYX_METHOD(jed_filename_msg), "filename"}, {TYX_METHOD(jed_gettypelist), "gettypelist"},
        {TYX_METHOD(jed_getdefext), "getdefext"},   {TYX_METHOD(jed_getdeftype), "getdeftype"},
        {TYX_METHOD(jed_getwind), "getwind"},       {TYX_METHOD(jed_getcomponent), "getcomponent"},
        {TYX_METHOD(jed_settext_msg), "settext"},   {TYX_METHOD(jed_inserttext_msg), "inserttext"},
        {TYX_METHOD(jed_okclose), "okclose"},       {TYX_METHOD(jed_saveto_msg), "saveto"},
    };
    for (const auto &m : cant)
        class_addmethod(c, m.m, m.name, A_CANT, 0);
    // These take no arguments. The next button and the return key in the find field share one
    // handler.
    const struct {
        method m;
        const char *name;
    } plain[] = {
        {TYX_METHOD(jed_vis), "vis"},
        {TYX_METHOD(jed_invis), "invis"},
        {TYX_METHOD(jed_close), "close"},
        {TYX_METHOD(jed_wclose), "wclose"},
        {TYX_METHOD(jed_fontinfochanged), "fontinfochanged"},
        {TYX_METHOD(jed_findnext), "findnextclicked"},
        {TYX_METHOD(jed_findnext), "findreturnkeypressed"},
        {TYX_METHOD(jed_findprev), "findprevclicked"},
        {TYX_METHOD(jed_finddone), "finddoneclicked"},
        {TYX_METHOD(jed_nothing), "findselectallclicked"},
        {TYX_METHOD(jed_nothing), "findtextchanged"},
        {TYX_METHOD(jed_nothing), "findresults1clicked"},
        {TYX_METHOD(jed_nothing), "findresults2clicked"},
    };
    for (const auto &m : plain)
        class_addmethod(c, m.m, m.name, 0);
    (void)jed_find;
    // An attribute with a null getter or setter is read or written straight in the field at this
    // offset, so the type named beside it has to match that field in t_jed.
    auto at = [](size_t offset) { return static_cast<t_atom_long>(offset); };
    add_attr(
        c, attr_offset_new("dirty", sym("char"), 0, nullptr, nullptr, at(offsetof(t_jed, dirty))));
    add_attr(c, attr_offset_new("visible", sym("char"), 0, nullptr, TYX_METHOD(visible_set),
                                at(offsetof(t_jed, visible))));
    add_attr(c, attr_offset_new("filename", sym("symbol"), 0, nullptr, nullptr,
                                at(offsetof(t_jed, filename))));
    add_attr(c, attr_offset_new("title", sym("symbol"), 0, nullptr, nullptr,
                                at(offsetof(t_jed, title))));
    add_attr(c, attr_offset_new("listwindow", sym("char"), 0, nullptr, nullptr,
                                at(offsetof(t_jed, visible))));
    add_attr(c, attr_offset_new("wind", sym("object"), 0x202, nullptr, nullptr,
                                at(offsetof(t_jed, wind))));
    add_attr(c, attr_offset_new("scratch", sym("char"), 0, nullptr, nullptr,
                                at(offsetof(t_jed, scratch))));
    add_attr(
        c, attr_offset_new("filepath", sym("symbol"), 0x202, TYX_METHOD(filepath_get), nullptr, 0));
    // The offsets of both rectangles point at x->rect, but the getters and setters stand in front
    // of it, so the owner and the window are asked before the stored values.
    add_attr(c, attr_offset_array_new("rect", sym("float64"), 4, 0, TYX_METHOD(rect_get),
                                      TYX_METHOD(rect_set), 0, at(offsetof(t_jed, rect))));
    add_attr(c,
             attr_offset_array_new("windowrect", sym("float64"), 4, 0, TYX_METHOD(windowrect_get),
                                   TYX_METHOD(windowrect_set), 0, at(offsetof(t_jed, rect))));
    // The commands and the font panel's methods have to be on the class before it is registered
    // below.
    jed_addcommands(c);
    fontpanel_clientwindow_initclass(c);
    // If this fails, jed_class goes on finding nothing, and jed_new and jed_openfile return null.
    if (class_register(sym("nobox"), c) != 0)
        class_free(c);
}

// The preferences keep no values of their own. Their getters and setters work on the same shared
// font that apply_font writes and jed_new reads.
void jed_startup()
{
    jed_defaultfontname();
    preferences_define("jed_fontname", "symbol", "Text Editor Font", "font", "Font", 0,
                       TYX_METHOD(fontname_get), TYX_METHOD(fontname_set),
                       PREFERENCES_FLAG_INVISIBLE);
    preferences_define("jed_fontsize", "float64", "Text Editor Font Size", "", "Font", 0,
                       TYX_METHOD(fontsize_get), TYX_METHOD(fontsize_set),
                       PREFERENCES_FLAG_INVISIBLE);
}

// Makes an editor in steps that build on each other: the object, its frame, its default values,
// its window and last the font. The result is null when the class is missing or the allocation
// fails. An owner may be null, and such an editor sends no "edclose" when freed.
t_jed *jed_new(object *owner, t_atom_long flags)
{
    mclass *c = jed_class();
    if (!c)
        return nullptr;
    auto *x = static_cast<t_jed *>(object_alloc(c));
    if (!x)
        return nullptr;
    // The unique name keeps editors apart in the registry. The pointer that comes back is the one
    // used from here on.
    x = static_cast<t_jed *>(object_register(sym("nobox"), symbol_unique(), x));
    s_jed.live.insert(x);
    s_jed.latest = x;
    x->owner = owner;
    x->wind = nullptr;
    // The frame is made before the file name, title and font have their values, which are set
    // below.
    x->frame = new JedFrameComponent(x);
    x->editor = x->frame->getJedTextEditor();
    x->filename = sym("");
    x->title = sym("");
    x->path = 0;
    x->rect[0] = 0;
    x->rect[1] = 0;
    x->rect[2] = 640;
    x->rect[3] = 480;
    // Unshown (or without a display) the editor still lays its text out to
    // the window's width, not one character a line.
    x->frame->setSize(static_cast<int>(x->rect[2]), static_cast<int>(x->rect[3]));
    x->dirty = 0;
    x->visible = 0;
    x->scratch = 0;
    x->fontname = jed_defaultfontname();
    x->fontsize = s_jed.fontsize;
    x->fontface = 0;
    // The font panel's record must agree with the fields, because jed_fontinfochanged later reads
    // name, size and face back from it.
    fontpanel_clientwindow_setfontinfo(&x->ob, x->fontname, x->fontsize, 0);
    atom a;
    atom_setobj(&a, x);
    // The window gets the editor as its argument and can send it messages at once, so the frame
    // and the rectangle are in place first.
    x->wind = static_cast<object *>(object_new_typed(sym("nobox"), sym("jwind"), 1, &a));
    apply_font(x);
    // Bit 2 of the flags keeps the window hidden: flags 0 shows it, 2 and 3 do not.
    if (!(flags & 2))
        jed_vis(x);
    return x;
}

// The whole file is read before an editor is made, so a failed read returns null and leaves no
// empty window behind. A binary patcher is turned into text through a binbuf, and other files are
// taken as they are.
t_jed *jed_openfile(const char *name, int16_t path)
{
    if (!name || !jed_class())
        return nullptr;
    t_fourcc type = 0;
    path_gettyxfiletype(name, path, &type);
    std::string text;
    if (type == kBinaryPatcherType) {
        t_binbuf *b = binbuf_new();
        if (!b)
            return nullptr;
        if (binbuf_read(b, name, path, 1) != 0) {
            error("%s: read failed error %d", name, static_cast<int>(tyx::files::path_fileerror()));
            freeobject(b);
            return nullptr;
        }
        // Starts empty: binbuf_totext puts the text in and reports its length in size.
        t_handle h = sysmem_newhandle(0);
        t_atom_long size = 0;
        if (!h || binbuf_totext(b, h, &size) != 0) {
            if (h)
                sysmem_freehandle(h);
            binbuf_set(b, nullptr, 0, nullptr);
            freeobject(b);
            memouch();
            return nullptr;
        }
        // The length is given explicitly, so the copy does not depend on a closing zero in the
        // handle.
        text.assign(*h, static_cast<size_t>(size));
        sysmem_freehandle(h);
        freeobject(b);
    } else {
        t_handle h = nullptr;
        t_atom_long size = 0;
        if (readtohandle(name, path, &h, &size) != 0 || !h) {
            error("%s: can't open, error %d", name, static_cast<int>(tyx::files::path_fileerror()));
            // The handle may exist even though the read failed, so it is checked and freed
            // separately.
            if (h)
                sysmem_freehandle(h);
            return nullptr;
        }
        text.assign(*h, static_cast<size_t>(size));
        sysmem_freehandle(h);
    }
    t_jed *x = jed_new(nullptr, 0);
    if (!x)
        return nullptr;
    // Bytes that are not valid UTF-8 are read as Mac Roman, where every byte stands for some
    // character. Plain ASCII passes as UTF-8.
    const bool utf8 = charset_isvalidutf8(text.c_str(), text.size(), nullptr) != 0;
    jed_settext(x, text.c_str(), sym(utf8 ? "utf-8" : "macroman"));
    const bool binary = type == kBinaryPatcherType;
    // The last dot counts as the start of a suffix unless it is the first character. A binary file
    // called ".data" therefore has no suffix here and keeps its file name through jed_filename.
    const char *dot = std::strrchr(name, '.');
    if (binary && dot && dot != name && fileformat_suffixcouldmap(name, kText) == 0) {
        // Saving asks for a new file: no text over the binary one.
        object_attr_setsym(x, sym("title"), jwind_nextuntitled());
    } else {
        jed_filename(x, name, path);
    }
    return x;
}

t_jed *jed_newtext()
{
    t_jed *x = jed_new(nullptr, 0);
    if (x)
        object_attr_setsym(x, sym("title"), jwind_nextuntitled());
    return x;
}

// Null when no editor has been made or the newest one has been freed.
t_jed *jed_latest() { return s_jed.latest; }

void jed_putback()
{
    // Freeing an editor erases it from the set, so the first entry is fetched anew each time
    // round.
    while (!s_jed.live.empty())
        object_free(*s_jed.live.begin());
    // Back to the starting state: no font name until it is next asked for, and size 12.
    s_jed = jed_class_state{};
}

void jed_open()
{
    t_fourcc types[8] = {};
    int16_t count = 0;
    typelist_make(types, 1, &count);
    dialog_setkey(0x6F747874); // 'otxt'
    char name[TYX_FILENAME_CHARS] = "";
    int16_t path = 0;
    t_fourcc type = 0;
    // Zero means that a file was chosen. Any other answer, such as a cancelled dialog, ends here
    // without an editor.
    if (open_dialog(name, &path, &type, types, count) == 0)
        jed_openfile(name, path);
}

// Opens an editor on the text of a message buffer, with no owner, title or file name. The text is
// taken as UTF-8 without the check that jed_openfile makes. The buffer itself is not freed here,
// whether or not an editor results.
t_jed *jed_binbuf(t_binbuf *b)
{
    if (!b)
        return nullptr;
    t_handle h = sysmem_newhandle(0);
    t_atom_long size = 0;
    if (!h || binbuf_totext(b, h, &size) != 0) {
        if (h)
            sysmem_freehandle(h);
        binbuf_set(b, nullptr, 0, nullptr);
        memouch();
        return nullptr;
    }
    std::string text(*h, static_cast<size_t>(size));
    sysmem_freehandle(h);
    t_jed *x = jed_new(nullptr, 0);
    if (x)
        jed_settext(x, text.c_str(), sym("utf-8"));
    return x;
}

} // namespace tyx::tablewindows
