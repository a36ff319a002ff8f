// The console object "jtyxwindow": the one owner of the console window, a
// locked patcher holding the viewer. Made at the first showing, kept until
// shut-down (closing only hides it and remembers the rectangle and the
// column widths, which "tyxwindow.tyxpref" keeps across runs), with the
// console's font and the three preferences of its window.
#include <cmath>
#include <string>

#include "dataview/jdataview_internal.h"
#include "files/json/jsonreader_internal.h"
#include "kernel/console/console_internal.h"
#include "kernel/dictionaries/atomarray_internal.h"
#include "kernel/objects/classes_internal.h"
#include "patcher/jpatcher_internal.h"
#include "shell/fontpanel/fontpanel_internal.h"
#include "tablewindows/tablewindows_internal.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dictionary.h"
#include "tyx/jdataview.h"
#include "tyx/jfont.h"
#include "tyx/jpatcher.h"
#include "tyx/obex.h"
#include "tyx/path.h"
#include "tyx/post.h"
#include "tyx/preferences.h"
#include "tyx/registry.h"
#include "tyx/symbols.h"
#include "tyx/sysfile.h"
#include "tyx/textprefs.h"

namespace tyx::tablewindows {

namespace {

// Holds the console's settings in a static record that outlasts the console object, so the
// preferences can be read and set before a window exists. console_show makes the object and its
// patcher on demand, gives the table its column widths back and shows the window. Hiding it runs
// console_patcherview_invis, which takes rectangle and widths into memory; console_shutdown writes
// the widths to disk and frees the object. Font changes from the font panel and from the
// preferences meet in console_setfont. jtyxwindow_initclass must run before the first
// console_show, because console_new needs the registered class.
constexpr const char *kWidthsFile = "tyxwindow.tyxpref";
// The longest column-width file read: a few columns' names and numbers.
constexpr t_ptr_size kWidthsMax = 1 << 16;

// The object header must stay the first member: as_console and the class's methods cast between
// object and t_jtyxwindow pointers.
struct t_jtyxwindow {
    object ob;
    void *obex;
    // Freed in console_free. Null when the window could not be made or the patcher was freed
    // first; console_show then makes a new one.
    object *patcher;
    // Owned here: replace_widths frees the old dictionary before it stores a new one. Null means
    // that no widths are known and the table keeps its own.
    dictionary *widths;
    char imbed; // set at the first showing since made or closed
};

// The pointer is set in console_new and cleared in console_free. The values stay, so a window made
// later opens with the last rectangle and font.
struct console_state {
    t_jtyxwindow *console = nullptr;
    console_values values;
};
console_state s_state;

symbol *sym(const char *s) { return gensym(s); }

mclass *console_class() { return class_getifloaded(sym("nobox"), sym("jtyxwindow")); }

// Null stands for the current console here, which may itself be null. An object of another class
// gives null, so a caller can pass an object whose class it has not checked.
t_jtyxwindow *as_console(object *x)
{
    if (!x)
        return s_state.console;
    mclass *c = console_class();
    return c && object_class(x) == c ? reinterpret_cast<t_jtyxwindow *>(x) : nullptr;
}

// Gives a usable name even before console_startup has stored the default.
symbol *fontname() { return s_state.values.fontname ? s_state.values.fontname : sym("Arial"); }

// The column widths of the file, when it is there: read, or reported.
dictionary *read_widths_file()
{
    int16_t folder = 0;
    if (preferences_path(nullptr, 0, &folder) != 0)
        return nullptr;
    t_filehandle f = nullptr;
    if (path_opensysfile(kWidthsFile, folder, &f, PATH_PERM_READ) != 0 || !f)
        return nullptr;
    t_ptr_size size = 0;
    std::string text;
    // The size is checked before the buffer grows, so a file of more than 65536 bytes is refused
    // without being read.
    bool ok = sysfile_geteof(f, &size) == 0 && size <= kWidthsMax;
    if (ok) {
        text.resize(size);
        t_ptr_size count = size;
        ok = sysfile_read(f, &count, text.data()) == 0;
        // The read may deliver fewer bytes than asked, so the text is cut to the count that came
        // back; the parser then never sees the padding zeros of the resize.
        text.resize(ok ? count : 0);
    }
    sysfile_close(f);
    if (!ok) {
        error("%s: unreadable or too long; the console's column widths are the defaults",
              kWidthsFile);
        return nullptr;
    }
    dictionary *d = nullptr;
    // The result code is not needed: on failure the function has reported the error itself and
    // left d null, which is what gets returned.
    console_readwidths(text.data(), text.size(), &d);
    return d;
}

// Builds the window from the stored values, for a new console and again when console_show finds
// the patcher gone. The console object is passed as owner.
void make_patcher(t_jtyxwindow *x)
{
    const console_values &v = s_state.values;
    window_spec spec;
    for (int i = 0; i < 4; i++)
        spec.rect[i] = v.rect[i];
    spec.title = "Tyx";
    spec.bgcolor[0] = spec.bgcolor[1] = spec.bgcolor[2] = 0.999;
    spec.bgcolor[3] = 1;
    spec.toolbarid = "tyxwindow";
    spec.focusbox = "thetyxviewer";
    spec.clientclass = "tyxviewer";
    spec.fontname = fontname()->s_name;
    spec.fontsize = v.fontsize;
    spec.rowheight = console_rowheight(fontname(), v.fontsize);
    spec.varname = "thetyxviewer";
    object *client = nullptr;
    x->patcher = window_make(&x->ob, spec, &client);
    if (x->patcher && !client)
        error("could not make tyxviewer");
    // Tells the font panel the same font and size as the window was built with, so the two start
    // in agreement.
    fontpanel_clientwindow_setfontinfo(&x->ob, fontname(), v.fontsize, 0);
}

t_jtyxwindow *console_new()
{
    mclass *c = console_class();
    if (!c)
        return nullptr;
    auto *x = static_cast<t_jtyxwindow *>(object_alloc(c));
    if (!x)
        return nullptr;
    // The fields are set before the patcher is made, since window_make is already handed this
    // object as owner.
    x->patcher = nullptr;
    x->widths = nullptr;
    x->imbed = 0;
    // Published before make_patcher, so that console_get answers with this object while the window
    // is being built.
    s_state.console = x;
    make_patcher(x);
    x->widths = read_widths_file();
    return x;
}

void console_free(t_jtyxwindow *x)
{
    if (s_state.console == x)
        s_state.console = nullptr;
    // The field is cleared and the patcher detached before it is freed, so console_notify finds no
    // match for a "free" message and does not touch a patcher already on its way out.
    if (object *p = x->patcher) {
        x->patcher = nullptr;
        object_detach_byptr(x, p);
        object_free(p);
    }
    if (x->widths)
        object_free(x->widths);
    x->widths = nullptr;
}

t_max_err console_notify(t_jtyxwindow *x, symbol *, symbol *msg, void *sender, void *)
{
    // The patcher was freed by someone else. Forgetting it here keeps console_free from freeing it
    // twice and lets console_show build a new one.
    if (msg == sym("free") && sender && sender == x->patcher) {
        object_detach_byptr(x, x->patcher);
        x->patcher = nullptr;
    }
    return TYX_ERR_NONE;
}

// Takes the current widths from the table. Without a table, or while the viewer is not shown, the
// widths saved earlier stay as they are, so a console that was hidden before shut-down still has
// its last good ones to write.
void replace_widths(t_jtyxwindow *x)
{
    object *dv = viewer_dataview();
    if (!dv || !viewer_shown())
        return;
    dictionary *d = nullptr;
    jdataview_savecolumnwidths(dv, &d);
    if (!d)
        return;
    if (x->widths)
        object_free(x->widths);
    x->widths = d;
}

void console_patcherview_invis(t_jtyxwindow *x, object *view)
{
    // Lets the next console_show send "imbed" again.
    x->imbed = 0;
    double r[4];
    // The stored rectangle changes only when window_closed reports true; otherwise the earlier one
    // is kept.
    if (window_closed(x->patcher, view, r))
        for (int i = 0; i < 4; i++)
            s_state.values.rect[i] = r[i];
    replace_widths(x);
    // A window that goes away because the program is quitting leaves the flag at 1, so quitting
    // with the console open does not count as closing it.
    object *options = sym("tyx")->s_thing;
    if (!options || !object_attr_getlong(options, sym("quitting")))
        g_tyx_startupwind = 0;
}

// Passes the console itself to console_setfont, so the visible table changes along with the stored
// values.
void console_fontinfochanged(t_jtyxwindow *x)
{
    symbol *name = nullptr;
    double size = 0;
    char face = 0;
    fontpanel_clientwindow_getfontinfo(&x->ob, &name, &size, &face);
    console_setfont(&x->ob, name, size);
}

t_atom_long console_caninspect(t_jtyxwindow *) { return 1; }

// ---- the preferences

t_max_err rect_get(void *, void *, t_atom_long *count, atom **atoms)
{
    double r[4];
    for (int i = 0; i < 4; i++)
        r[i] = s_state.values.rect[i];
    if (t_jtyxwindow *x = s_state.console)
        if (object *view = window_view(x->patcher))
            object_attr_getdouble_array(view, sym("rect"), 4, r);
    char alloc = 0;
    if (!count || !atoms || atom_alloc_array(4, count, atoms, &alloc) != TYX_ERR_NONE)
        return TYX_ERR_GENERIC;
    for (int i = 0; i < 4; i++)
        atom_setfloat(*atoms + i, r[i]);
    *count = 4;
    return TYX_ERR_NONE;
}

t_max_err rect_set(void *, void *, t_atom_long argc, atom *argv)
{
    // Works atom by atom: two numbers change just the first two values, and an atom that is no
    // number leaves its value alone. An open window is not moved.
    for (t_atom_long i = 0; argv && i < argc && i < 4; i++)
        if (argv[i].a_type == A_LONG || argv[i].a_type == A_FLOAT)
            s_state.values.rect[i] = atom_getfloat(argv + i);
    return TYX_ERR_NONE;
}

t_max_err fontname_get(void *, void *, t_atom_long *count, atom **atoms)
{
    char alloc = 0;
    if (!count || !atoms || atom_alloc(count, atoms, &alloc) != TYX_ERR_NONE)
        return TYX_ERR_GENERIC;
    atom_setsym(*atoms, fontname());
    *count = 1;
    return TYX_ERR_NONE;
}

t_max_err fontname_set(void *, void *, t_atom_long argc, atom *argv)
{
    // Size 0 means "keep the size" to console_setfont, and the null console means that only the
    // stored value changes.
    if (argc > 0 && argv && argv[0].a_type == A_SYM && argv[0].a_w.w_sym->s_name[0])
        console_setfont(nullptr, argv[0].a_w.w_sym, 0);
    return TYX_ERR_NONE;
}

t_max_err fontsize_get(void *, void *, t_atom_long *count, atom **atoms)
{
    char alloc = 0;
    if (!count || !atoms || atom_alloc(count, atoms, &alloc) != TYX_ERR_NONE)
        return TYX_ERR_GENERIC;
    // The preference is a whole number, so a stored 12.5 is reported as 12.
    atom_setlong(*atoms, static_cast<t_atom_long>(s_state.values.fontsize));
    *count = 1;
    return TYX_ERR_NONE;
}

t_max_err fontsize_set(void *, void *, t_atom_long argc, atom *argv)
{
    // Zero and negative sizes are dropped inside console_setfont.
    if (argc > 0 && argv && (argv[0].a_type == A_LONG || argv[0].a_type == A_FLOAT))
        console_setfont(nullptr, nullptr, atom_getfloat(argv));
    return TYX_ERR_NONE;
}

// The getters and setters ignore the object they are given and work on s_state, so they can run
// with no console made.
void define_preferences()
{
    preferences_define("tyxwindow_rect", "atom", "Tyx Window Location", "rect", "Windows", 0,
                       TYX_METHOD(rect_get), TYX_METHOD(rect_set), PREFERENCES_FLAG_INVISIBLE);
    preferences_define("tyxwindow_fontname", "symbol", "Tyx Window Font Name", "font", "Windows", 0,
                       TYX_METHOD(fontname_get), TYX_METHOD(fontname_set),
                       PREFERENCES_FLAG_INVISIBLE);
    preferences_define("tyxwindow_fontsize", "long", "Tyx Window Font Size", "", "Windows", 0,
                       TYX_METHOD(fontsize_get), TYX_METHOD(fontsize_set),
                       PREFERENCES_FLAG_INVISIBLE);
}

} // namespace

void console_startup()
{
    // A name already set is kept; the default must not replace it.
    if (!s_state.values.fontname)
        s_state.values.fontname = sym("Arial");
    define_preferences();
}

void jtyxwindow_initclass()
{
    viewer_initclass();
    // Repeated calls do nothing once the class is registered.
    if (!console_class()) {
        mclass *c = class_new("jtyxwindow", nullptr, TYX_METHOD(console_free),
                              static_cast<t_atom_long>(sizeof(t_jtyxwindow)), nullptr, 0);
        if (c) {
            class_obexoffset_set(c, static_cast<t_atom_long>(offsetof(t_jtyxwindow, obex)));
            class_addmethod(c, TYX_METHOD(console_notify), "notify", A_CANT, 0);
            class_addmethod(c, TYX_METHOD(console_caninspect), "caninspect", A_CANT, 0);
            class_addmethod(c, TYX_METHOD(console_patcherview_invis), "patcherview_invis", A_CANT,
                            0);
            class_addmethod(c, TYX_METHOD(console_fontinfochanged), "fontinfochanged", 0);
            console_addcommands(c);
            fontpanel_clientwindow_initclass(c);
            // A class that could not be registered is freed, and console_new then finds none and
            // makes no console.
            if (class_register(sym("nobox"), c) != 0)
                class_free(c);
        }
    }
}

object *console_get() { return s_state.console ? &s_state.console->ob : nullptr; }

object *console_patcher() { return s_state.console ? s_state.console->patcher : nullptr; }

// Hands out the stored values themselves, not a copy. Writing to them does not touch an open
// table; console_setfont does that.
console_values &console_settings() { return s_state.values; }

void console_show()
{
    t_jtyxwindow *x = s_state.console;
    if (!x && !(x = console_new()))
        return;
    if (!x->patcher)
        make_patcher(x);
    if (object *p = x->patcher) {
        object *dv = viewer_dataview();
        // Widths are restored only while the patcher has no view. Doing it for a window already
        // open would undo what the user has dragged since.
        if (!jpatcher_get_firstview(p) && x->widths && dv)
            jdataview_restorecolumnwidths(dv, x->widths);
        object_method(p, sym("vis"));
        // Sent once for each opening: a second console_show on an open window finds the flag set,
        // and closing clears it.
        if (!x->imbed) {
            x->imbed = 1;
            jpatcher_patchernotify(reinterpret_cast<t_jpatcher *>(p), sym("imbed"));
        }
        window_giveview(&x->ob, p);
    }
    g_tyx_startupwind = 1;
}

// Returns 1 when there was a console to shut down and 0 when not. The widths must be taken before
// the object is freed, because the table goes with its window.
t_atom_long console_shutdown()
{
    t_jtyxwindow *x = s_state.console;
    if (!x)
        return 0;
    // What waits goes to the window, not to standard output once it is gone.
    if (tyx::console::sink_listening())
        tyx::console::sink_drain();
    replace_widths(x);
    if (x->widths)
        preferences_writedictionary(x->widths, kWidthsFile);
    object_free(x);
    s_state.console = nullptr;
    return 1;
}

// Each part is optional: a size of 0 or less and a null or empty name keep the stored value. The
// table is redone only for a real console object.
void console_setfont(object *console, symbol *name, double size)
{
    console_values &v = s_state.values;
    if (size > 0)
        v.fontsize = size;
    if (name && name->s_name[0])
        v.fontname = name;
    // Null is tested here because as_console would turn it into the current console, and a
    // preference would then change the open table.
    t_jtyxwindow *x = console ? as_console(console) : nullptr;
    object *dv = x ? viewer_dataview() : nullptr;
    if (!dv)
        return;
    jdataview_setfontname(dv, fontname());
    jdataview_setfontsize(dv, v.fontsize);
    // The row height follows from font and size, so it is set again with every change.
    jdataview_setheight(dv, console_rowheight(fontname(), v.fontsize));
}

t_atom_long console_rowheight(symbol *name, double size)
{
    double height = 0, width = 0;
    if (t_jfont *f = jfont_create(name ? name->s_name : "Arial", JGRAPHICS_FONT_SLANT_NORMAL,
                                  JGRAPHICS_FONT_WEIGHT_NORMAL, size)) {
        jfont_text_measure(f, "", &width, &height);
        jfont_destroy(f);
    }
    // A font that measures nothing (no toolkit fonts) gives rows of its size.
    if (!(height > 0))
        height = size;
    // Both steps cut down: a measured height of 14.6 becomes 14, times 1.33 is 18.62, and the rows
    // are 18 high.
    return static_cast<t_atom_long>(std::trunc(std::trunc(height) * 1.33));
}

// On success the caller owns the dictionary in d; on every failure d is null, if it was given at
// all.
t_max_err console_readwidths(const char *text, size_t size, dictionary **d)
{
    if (!d)
        return TYX_ERR_GENERIC;
    *d = nullptr;
    if (!text)
        return TYX_ERR_GENERIC;
    jsonreader *r = jsonreader_new();
    if (!r)
        return TYX_ERR_OUT_OF_MEMORY;
    atom value{};
    value.a_type = A_NOTHING;
    t_max_err err = jsonreader_parse_len(r, text, static_cast<t_ptr_size>(size), &value);
    // The reader can go before the value is looked at; the parsed value is separate and has to be
    // released by itself.
    object_free(r);
    if (err == 0 && value.a_type == A_OBJ && atomisdictionary(&value)) {
        *d = reinterpret_cast<dictionary *>(value.a_w.w_obj);
        return TYX_ERR_NONE;
    }
    // Valid JSON of another kind, such as a list, ends here too, and whatever it allocated is
    // released.
    tyx::values::free_owned(&value);
    error("%s: not a dictionary of column widths; the console's column widths are the defaults",
          kWidthsFile);
    return TYX_ERR_GENERIC;
}

} // namespace tyx::tablewindows
