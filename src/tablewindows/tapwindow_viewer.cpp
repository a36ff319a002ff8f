// The Watchpoints window's viewer, box class "tapviewer": the client of a
// data view with one row ("tapdisplay") per watchpoint. A row listens to its
// watchpoint: its "free" takes the row out, a new last message or mode
// redraws the row's value (which may come from the timer thread, and only
// sets the data view's queue element). The number cell paints the badge and
// carries the watchpoint's commands; the action cell its mode.
#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

#include "dataview/inspector/inspector_internal.h"
#include "kernel/objects/classes_internal.h"
#include "patcher/contents/patcher_marks.h"
#include "patcher/cords/patchcord_internal.h"
#include "patcher/jpatcher_internal.h"
#include "shell/services/trace_internal.h"
#include "tablewindows/tablewindows_internal.h"
#include "tablewindows/wiretap_internal.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/defer.h"
#include "tyx/dictionary.h"
#include "tyx/jbox.h"
#include "tyx/jdataview.h"
#include "tyx/jfont.h"
#include "tyx/jgraphics.h"
#include "tyx/jpatcher.h"
#include "tyx/jpath.h"
#include "tyx/jtextlayout.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/patcherview.h"
#include "tyx/registry.h"
#include "tyx/symbols.h"

namespace tyx::tablewindows {

namespace {

// Presents the watchpoints as rows of a data view and turns the user's menu choices back into
// calls on them. The box owns both the data view and a vector of row objects, and each row points
// at its watchpoint without owning it. Rows come in through tapviewer_addwiretap, for existing
// watchpoints while the box is being made and for later ones as they arrive, and go out when the
// watchpoint sends "free". The data view asks for text, values, menus and painting by messages
// whose names are built from the column names, so columns and registered methods must agree.
// Removal of a watchpoint is queued, because it frees the very row whose menu asked for it.
struct t_tapviewer;

// The row that the data view hands back as a plain pointer in its messages. The object comes
// first, so that the same pointer also serves the object calls.
struct t_tapdisplay {
    object ob;
    // Not owned: the row is attached to it and goes when it sends "free".
    t_wiretap *wiretap;
    t_tapviewer *viewer;
    // The patcher's title as it was when the row was made, not followed afterwards; an empty
    // symbol, never null.
    symbol *title;
};

// The box comes first, as the shared client functions need.
struct t_tapviewer {
    t_jbox box;
    // The first row colour, the second row colour and the selection colour, in this order.
    double brgba[4];
    double frgba[4];
    double frgba2[4];
    // Null when the data view could not be made; the box lives on without it, so it is tested
    // before use.
    object *dv;
    std::vector<t_tapdisplay *> *rows; // owned, with the rows
    double rowheight;
};

symbol *sym(const char *s) { return gensym(s); }

// Looked up each time: a restart of the system makes the classes anew.
mclass *tapdisplay_class() { return class_getifloaded(sym("nobox"), sym("tapdisplay")); }
mclass *tapviewer_class() { return class_getifloaded(sym("box"), sym("tapviewer")); }
t_tapviewer *s_viewer = nullptr; // the most recently made

// Null means the viewer made last, which may be none. An object of another class gives null, and
// is not replaced by the default viewer.
t_tapviewer *as_viewer(object *x)
{
    if (!x)
        return s_viewer;
    mclass *c = tapviewer_class();
    return c && object_class(x) == c ? reinterpret_cast<t_tapviewer *>(x) : nullptr;
}

t_tapdisplay *as_row(void *row) { return static_cast<t_tapdisplay *>(row); }
// The watchpoint of a row, where a null row gives null, so the client methods need one test for
// both.
t_wiretap *tap_of(void *row) { return row ? as_row(row)->wiretap : nullptr; }

// ---- the rows

void take_row_out(t_tapviewer *x, t_tapdisplay *row)
{
    // This frees the row, so the caller must not use it afterwards.
    client_droprow(x ? x->dv : nullptr, x ? x->rows : nullptr, row);
}

// Answers the watchpoint the row is attached to. A change redraws the value cell alone, not the
// whole row.
t_max_err tapdisplay_notify(t_tapdisplay *row, symbol *, symbol *msg, void *sender, void *data)
{
    // Also on the timer thread, for a recorded message: the symbols are
    // looked up once.
    static symbol *const s_free = gensym("free"), *const s_modified = gensym("attr_modified"),
                         *const s_getname = gensym("getname"),
                         *const s_last = gensym("lastmessage"), *const s_flags = gensym("flags"),
                         *const s_value = gensym("value");
    if (!row->wiretap || sender != row->wiretap)
        return 0;
    if (msg == s_free) {
        // The row is gone after this call, hence the return at once.
        take_row_out(row->viewer, row);
        return 0;
    }
    if (msg == s_modified && data) {
        // The data of "attr_modified" is the attribute that changed, and its name decides whether
        // the value cell is concerned.
        auto *name = static_cast<symbol *>(object_method(data, s_getname));
        if ((name == s_last || name == s_flags) && row->viewer && row->viewer->dv)
            jdataview_redrawcell(row->viewer->dv, s_value, row);
    }
    return 0;
}

// Only detaches from the watchpoint. The viewer's vector and the data view still hold the pointer,
// so whoever frees a row takes it out there too, as client_droprow does, or frees them as well, as
// tapviewer_free does.
void tapdisplay_free(t_tapdisplay *row)
{
    if (row->wiretap)
        object_detach_byptr(row, row->wiretap);
    row->wiretap = nullptr;
}

t_tapdisplay *tapdisplay_new(t_tapviewer *viewer, t_wiretap *w)
{
    mclass *c = tapdisplay_class();
    if (!c || !w)
        return nullptr;
    auto *row = static_cast<t_tapdisplay *>(object_alloc(c));
    if (!row)
        return nullptr;
    // Registered under a name of its own before it is attached, and the pointer that registration
    // returns is the one used from here on.
    row = static_cast<t_tapdisplay *>(object_register(sym("nobox"), symbol_unique(), row));
    row->wiretap = w;
    row->viewer = viewer;
    row->title = w->patcher ? jpatcher_get_title(w->patcher) : nullptr;
    if (!row->title)
        row->title = sym("");
    // Attached last: tapdisplay_notify compares the sender with row->wiretap and uses row->viewer,
    // so both must be filled in before a message can come.
    object_attach_byptr(row, w);
    return row;
}

// ---- the data view

void tapviewer_makedataview(t_tapviewer *x)
{
    object *dv = client_newdataview(&x->box, x->rowheight);
    if (!dv)
        return;
    x->dv = dv;
    // The colours are read once, at this point, so the box's attributes must be set before the
    // data view is made.
    t_jrgba c1 = client_rgba(x->brgba), c2 = client_rgba(x->frgba), sel = client_rgba(x->frgba2);
    jdataview_setrowcolor1(dv, &c1);
    jdataview_setrowcolor2(dv, &c2);
    jdataview_setselectcolor(dv, &sel);
    jdataview_setdragenabled(dv, 0);
    // The message that tv_columnclue answers.
    jdataview_setcolumnheadercluemsg(dv, sym("columnclue"));
    auto column = [&](const char *name, const char *label, t_atom_long w, t_atom_long min,
                      t_atom_long max, bool hideable, const char *edited, const char *painted) {
        // The arguments after the widths map to what a column can do. "edited" and "painted" are
        // message names or their stems, and null leaves the feature out.
        client_column c{name, label, w, min, max};
        c.hideable = hideable;
        c.edited = edited;
        c.painted = painted;
        client_addcolumn(dv, c);
    };
    // Fixed at 22 wide, because tv_number_paint sizes its badge for that. The edited name "number"
    // leads to "number_rowcomponent" and "number_setvalue".
    column("number", "", 22, 22, 22, false, "number", "number_paint");
    column("action", "Action", 50, 40, 80, true, "action", nullptr);
    column("classname", "Sender", 75, 50, 150, true, nullptr, nullptr);
    column("patchername", "Patcher", 75, 50, 150, true, nullptr, nullptr);
    column("value", "Value", 75, 50, 250, false, nullptr, nullptr);
    column("count", "Count", 60, 30, 100, true, nullptr, nullptr);
    column("history", "History", 100, 30, 350, true, nullptr, nullptr);
}

// Sets the defaults, lets the dictionary override them, then makes the data view and fills it with
// the watchpoints that already exist. It needs the attribute dictionary and gives null without
// one.
void *tapviewer_new(symbol *, t_atom_long argc, atom *argv)
{
    auto *d = static_cast<dictionary *>(object_dictionaryarg(argc, argv));
    mclass *c = tapviewer_class();
    if (!d || !c)
        return nullptr;
    auto *x = static_cast<t_tapviewer *>(object_alloc(c));
    if (!x)
        return nullptr;
    client_setrgba(x->brgba, 1, 1, 1, 1);
    client_setrgba(x->frgba, .95, .95, .95, 1);
    client_setrgba(x->frgba2, .65, .67, .75, 1);
    // Both pointers must be null before client_boxstart, which frees x when it fails;
    // tapviewer_free then finds nothing to release.
    x->dv = nullptr;
    x->rows = nullptr;
    x->rowheight = 18;
    if (!client_boxstart(&x->box, 0x47, argc, argv, d))
        return nullptr;
    tapviewer_makedataview(x);
    x->rows = new std::vector<t_tapdisplay *>;
    // Catches up with watchpoints made while there was no viewer. The box is named outright,
    // because s_viewer does not point at it yet, and the vector must exist or tapviewer_addwiretap
    // would drop the row.
    for (t_atom_long i = 0; t_wiretap *w = wiretap_nth(i); i++)
        tapviewer_addwiretap(w, &x->box.b_ob);
    jbox_ready(&x->box);
    // Set last, so calls with a null viewer reach this box only once it is complete.
    s_viewer = x;
    return x;
}

// Frees the rows, then the data view, then the box part. The rows are freed directly and not
// through client_droprow, which would erase from the vector while the loop walks it.
void tapviewer_free(t_tapviewer *x)
{
    if (x->rows) {
        // Each row detaches from its watchpoint as it goes.
        for (t_tapdisplay *r : *x->rows)
            object_free(r);
        delete x->rows;
        x->rows = nullptr;
    }
    if (x->dv)
        object_free(x->dv);
    x->dv = nullptr;
    jbox_free(&x->box);
    s_viewer = nullptr;
}

// ---- the client answers

void copy_text(char *text, t_atom_long size, const char *from)
{
    const auto n = static_cast<size_t>(size);
    // Cuts the text to fit and ends it with a null: with a size of 5, "watch" becomes "watc". The
    // size must be above zero, as tv_getcelltext makes sure, since a negative one would turn into
    // a huge unsigned number.
    std::snprintf(text, n, "%s", from ? from : "");
}

// Fills in the text columns. For "number", which is painted, and "action", which answers by value,
// the buffer is left as it was.
void tv_getcelltext(t_tapviewer *, symbol *column, void *row, char *text, t_atom_long size)
{
    t_wiretap *w = tap_of(row);
    if (!w || !text || size <= 0)
        return;
    if (column == sym("classname")) {
        copy_text(text, size, w->senderclass->s_name);
    } else if (column == sym("patchername")) {
        copy_text(text, size, as_row(row)->title->s_name);
    } else if (column == sym("value")) {
        t_atom_long len = 0;
        char *value = nullptr;
        // The text is allocated for the caller, so it is copied out and freed here.
        if (object_attr_gettext(w, sym("lastmessage"), &len, &value) == 0 && value) {
            copy_text(text, size, value);
            object_attr_freetext(value);
        }
    } else if (column == sym("count")) {
        std::snprintf(text, static_cast<size_t>(size), "%ld",
                      static_cast<long>(wiretap_getcount(w)));
    } else if (column == sym("history")) {
        // At most 256 bytes are used, however large the buffer.
        wiretap_recenttext(w, text, size < 256 ? size : 256);
    }
}

// Only "action" has a value, the watchpoint's mode, which is also the position in its menu. The
// other columns report a count of zero.
void tv_getcellvalue(t_tapviewer *, symbol *column, void *row, t_atom_long *count, atom *argv)
{
    if (!count)
        return;
    t_wiretap *w = tap_of(row);
    if (column != sym("action") || !w || !argv) {
        *count = 0;
        return;
    }
    atom_setlong(argv, w->mode);
    *count = 1;
}

// The position is the mode: bit 1 is watch and bit 2 is break, so 3, being 1 + 2, is
// "break/watch". Reordering the names would change what a choice sets.
const char *const k_actions[] = {"none", "watch", "break", "break/watch"};

void tv_getcellmenu(t_tapviewer *, symbol *column, void *row, t_atom_long *count, atom *argv,
                    char **enabled)
{
    if (!count || !argv)
        return;
    // On entry the count is the room in argv, on return the number of items. It is set to zero at
    // once, so an early return means no menu.
    const t_atom_long room = *count;
    *count = 0;
    if (enabled)
        *enabled = nullptr;
    t_wiretap *w = tap_of(row);
    if (!w)
        return;
    std::vector<const char *> items;
    std::vector<char> on;
    if (column == sym("number")) {
        // The two history commands at the end are off while nothing has been recorded.
        const bool held = wiretap_historycount(w) > 0;
        // tv_number_setvalue acts on these positions, the separator taking 3, so an item added or
        // moved here needs its case changed there.
        items = {"Remove Watchpoint",
                 "Show in Patcher",
                 "Reset Count",
                 "-",
                 wiretap_historyenabled(w) ? "Disable History" : "Enable History",
                 "Clear History",
                 "Open History in Text Window"};
        on = {1, 1, 1, 0, 1, static_cast<char>(held), static_cast<char>(held)};
    } else if (column == sym("action")) {
        items.assign(std::begin(k_actions), std::end(k_actions));
        on.assign(items.size(), 1);
    } else {
        return;
    }
    // Items beyond the caller's room are left out: with room for 4, the menu ends at the
    // separator.
    const auto n = static_cast<t_atom_long>(items.size()) < room
                       ? static_cast<t_atom_long>(items.size())
                       : room;
    for (t_atom_long i = 0; i < n; i++)
        atom_setsym(argv + i, sym(items[static_cast<size_t>(i)]));
    *count = n;
    // One byte per item, 1 for on, in memory that passes to the caller. When it cannot be had, the
    // pointer is null while the items still stand.
    if (enabled && n > 0) {
        *enabled = static_cast<char *>(sysmem_newptr(static_cast<t_ptr_size>(n)));
        if (*enabled)
            std::memcpy(*enabled, on.data(), static_cast<size_t>(n));
    }
}

// Both menu columns share one kind and differ in their options alone.
void tv_menucomponent(t_atom_long *kind, t_atom_long *options, t_atom_long which)
{
    if (kind)
        *kind = 5;
    if (options)
        *options = which;
}

void tv_number_rowcomponent(t_tapviewer *, symbol *, void *, t_atom_long *kind,
                            t_atom_long *options)
{
    tv_menucomponent(kind, options, 13);
}

void tv_action_rowcomponent(t_tapviewer *, symbol *, void *, t_atom_long *kind,
                            t_atom_long *options)
{
    tv_menucomponent(kind, options, 9);
}

// The queued "Remove Watchpoint" holds no pointer it would follow: the
// system queue does not drop a call whose receiver went, so the call has
// none, and carries the patcher's id and the cord's moniker (its boxes' ids
// and the outlet and inlet numbers). When it runs, a patcher or cord that
// went first is not found, and a cord whose watchpoint went first (or was
// replaced) is left alone: the watchpoint is only compared, never read.
enum { kPatcherId, kBox1, kOutlet, kBox2, kInlet, kTap, kTapId, kRemoveAtoms };

// Rebuilds the moniker that queue_remove took apart, finds the cord by it and asks the cord to let
// its watchpoint go. The row is not touched here: it leaves when the watchpoint sends "free".
void remove_queued(void *, symbol *, int16_t argc, atom *argv)
{
    if (argc < kRemoveAtoms || !argv)
        return;
    t_jpatcher *p = jpatcher_frompatcherid(atom_getsym(argv + kPatcherId));
    if (!p)
        return;
    dictionary *m = dictionary_new();
    if (!m)
        return;
    dictionary_appendsym(m, sym("type"), sym("jpatchline"));
    dictionary_appendsym(m, sym("box1"), atom_getsym(argv + kBox1));
    dictionary_appendlong(m, sym("outletnum"), atom_getlong(argv + kOutlet));
    dictionary_appendsym(m, sym("box2"), atom_getsym(argv + kBox2));
    dictionary_appendlong(m, sym("inletnum"), atom_getlong(argv + kInlet));
    void *cord = jpatcher_objectformoniker(p, m);
    object_free(m);
    // The lookup returns an untyped pointer, so it is checked to be a cord before the cast below.
    if (!cord || !jpatchline_is_patchline(cord))
        return;
    object *w = jpatchline_wiretap(static_cast<t_jpatchline *>(cord));
    // The address alone is not enough, since a newer watchpoint may sit where the old one was, and
    // the id tells them apart. The id is read last, through the cord's own pointer and only once
    // that is known to be live.
    if (!w || w != atom_getobj(argv + kTap) || !wiretap_islive(w) ||
        reinterpret_cast<t_wiretap *>(w)->id != atom_getlong(argv + kTapId))
        return;
    object_method(cord, sym("removewiretap"));
}

// Packs what remove_queued needs into atoms. Removing at once would free the row while the data
// view is still inside its call for that row.
void queue_remove(t_wiretap *w)
{
    auto *p = reinterpret_cast<t_jpatcher *>(w->patcher);
    dictionary *m = p && w->patchline ? jpatcher_monikerforobject(p, w->patchline) : nullptr;
    if (!m)
        return;
    // Preset so that an entry lacking in the moniker shows up as null in the test below, and
    // nothing is queued.
    symbol *box1 = nullptr, *box2 = nullptr;
    t_atom_long outletnum = 0, inletnum = 0;
    dictionary_getsym(m, sym("box1"), &box1);
    dictionary_getlong(m, sym("outletnum"), &outletnum);
    dictionary_getsym(m, sym("box2"), &box2);
    dictionary_getlong(m, sym("inletnum"), &inletnum);
    object_free(m);
    if (!p->patcherid || !box1 || !box2)
        return;
    atom a[kRemoveAtoms];
    atom_setsym(a + kPatcherId, p->patcherid);
    atom_setsym(a + kBox1, box1);
    atom_setlong(a + kOutlet, outletnum);
    atom_setsym(a + kBox2, box2);
    atom_setlong(a + kInlet, inletnum);
    atom_setobj(a + kTap, &w->ob);
    atom_setlong(a + kTapId, w->id);
    defer_sys_low(nullptr, TYX_METHOD(remove_queued), nullptr, kRemoveAtoms, a);
}

// The first atom is the chosen position. With no atoms the answer is -1, which matches no command.
t_atom_long first_choice(t_atom_long argc, atom *argv)
{
    return argc > 0 && argv ? atom_getlong(argv) : -1;
}

// Carries out the menu of tv_getcellmenu by position. Position 3 is the separator and falls to the
// default, as does -1.
void tv_number_setvalue(t_tapviewer *x, symbol *, void *row, t_atom_long argc, atom *argv)
{
    t_wiretap *w = tap_of(row);
    if (!w)
        return;
    switch (first_choice(argc, argv)) {
    case 0:
        queue_remove(w);
        break;
    case 1:
        if (w->patcher)
            object_method(w->patcher, sym("vis"));
        break;
    case 2:
        wiretap_resetcount(w);
        // Only the count cell has changed, so only it is redrawn.
        if (x->dv)
            jdataview_redrawcell(x->dv, sym("count"), row);
        break;
    case 4:
        wiretap_togglehistory(w);
        break;
    case 5:
        wiretap_clearhistory(w);
        break;
    case 6:
        wiretap_openhistory(w);
        break;
    default:
        break;
    }
}

void tv_action_setvalue(t_tapviewer *x, symbol *, void *row, t_atom_long argc, atom *argv)
{
    t_wiretap *w = tap_of(row);
    if (!w)
        return;
    const t_atom_long v = first_choice(argc, argv);
    // Positions 0 to 3 are the modes themselves, so 2 sets "break"; a value outside them changes
    // nothing.
    if (v >= 0 && v <= 3)
        object_attr_setlong(w, sym("flags"), v);
    // Redrawn in either case, so the cell shows the mode the watchpoint really has.
    if (x->dv)
        jdataview_redrawrow(x->dv, row);
}

// Paints a filled circle with the watchpoint's id in it, coloured by mode. The cell's height is
// not used: the vertical place comes from the width too.
void tv_number_paint(t_tapviewer *, object *patcherview, symbol *, void *row, double width, double,
                     t_atom_long)
{
    t_wiretap *w = tap_of(row);
    t_jgraphics *g = patcherview ? patcherview_get_jgraphics(patcherview) : nullptr;
    if (!w || !g)
        return;
    // With the column's width of 22 this is 11, so the circle runs from 3 to 19 both ways.
    const double half = width * 0.5;
    const t_jrgba watch = {235 / 255.0, 161 / 255.0, 88 / 255.0, 1};
    const t_jrgba brk = {221 / 255.0, 70 / 255.0, 82 / 255.0, 1};
    const t_jrgba off = {204 / 255.0, 219 / 255.0, 204 / 255.0, 1};
    const t_atom_long mode = w->mode;
    // Watch is tested first, so mode 3 takes the watch colour and shows its break half by the dot
    // below.
    const t_jrgba colour = (mode & 1) ? watch : (mode & 2) ? brk : off;
    jgraphics_set_source_jrgba(g, &colour);
    jgraphics_set_line_width(g, 3);
    jgraphics_ellipse(g, half - 8, half - 8, 16, 16);
    jgraphics_fill(g);
    if (mode == 3) {
        t_jrgba dot = brk;
        // The dot, from 6 to 15 at width 22, is solid while the trace is on and paler otherwise.
        dot.alpha = tyx::shell::trace_get().trace ? 1.0 : 0.68;
        jgraphics_set_source_jrgba(g, &dot);
        jgraphics_ellipse(g, half - 5, half - 5, 9, 9);
        jgraphics_fill(g);
    }
    char label[32];
    std::snprintf(label, sizeof label, "%ld", static_cast<long>(w->id));
    t_jtextlayout *layout = jtextlayout_withbgcolor(g, &colour);
    t_jfont *font =
        jfont_create("Arial", JGRAPHICS_FONT_SLANT_NORMAL, JGRAPHICS_FONT_WEIGHT_BOLD, 11.5);
    if (layout && font) {
        jtextlayout_set(layout, label, font, half - 4, half - 7, 20, 20,
                        static_cast<t_jgraphics_text_justification>(9),
                        static_cast<t_jgraphics_textlayout_flags>(1));
        const t_jrgba white = {1, 1, 1, 1}, black = {0, 0, 0, 1};
        // White on the two strong colours, black on the pale one of mode 0.
        jtextlayout_settextcolor(layout, mode != 0 ? &white : &black);
        jtextlayout_draw(layout, g);
    }
    // Each is released by itself, since one may have been made and the other not.
    if (layout)
        jtextlayout_destroy(layout);
    if (font)
        jfont_destroy(font);
}

// The row pointer is already an object, so it is its own answer.
void *tv_getrowobject(t_tapviewer *, void *row) { return row; }

void tv_selected(t_tapviewer *, symbol *, void *) {}

// Answers with a headline and the column's name. Both strings are lent, a literal and a symbol's
// text, so the caller has nothing to free. Without a column the text is left untouched.
void tv_columnclue(t_tapviewer *, object *column, t_atom_long, const char **headline,
                   const char **text, char *ismessage)
{
    symbol *name = column ? jcolumn_getname(column) : nullptr;
    if (headline)
        *headline = "tapwindow";
    if (text && name)
        *text = name->s_name;
    if (ismessage)
        *ismessage = 1;
}

} // namespace

void tapdisplay_initclass()
{
    // Asked of the registry instead of a flag kept here, so the class is made again after a
    // restart.
    if (tapdisplay_class())
        return;
    client_rowclass("tapdisplay", TYX_METHOD(tapdisplay_free), TYX_METHOD(tapdisplay_notify),
                    sizeof(t_tapdisplay));
}

void tapviewer_initclass()
{
    if (tapviewer_class())
        return;
    mclass *c = client_newclass("tapviewer", TYX_METHOD(tapviewer_new), TYX_METHOD(tapviewer_free),
                                sizeof(t_tapviewer), 0x42000);
    if (!c)
        return;
    // True makes the box fill its container, so the table follows the window's size.
    client_addviewmethods(c, true);
    // The data view finds these by name: the "number_" and "action_" ones must match the columns
    // set up in tapviewer_makedataview, or their cells go unanswered.
    const client_method cant[] = {
        {TYX_METHOD(tv_getcelltext), "getcelltext"},
        {TYX_METHOD(tv_getcellvalue), "getcellvalue"},
        {TYX_METHOD(tv_getcellmenu), "getcellmenu"},
        {TYX_METHOD(tv_getrowobject), "getrowobject"},
        {TYX_METHOD(tv_selected), "selected"},
        {TYX_METHOD(tv_number_paint), "number_paint"},
        {TYX_METHOD(tv_number_rowcomponent), "number_rowcomponent"},
        {TYX_METHOD(tv_number_setvalue), "number_setvalue"},
        {TYX_METHOD(tv_action_rowcomponent), "action_rowcomponent"},
        {TYX_METHOD(tv_action_setvalue), "action_setvalue"},
        {TYX_METHOD(tv_columnclue), "columnclue"},
    };
    client_addmethods(c, cant);
    // The defaults repeat the numbers that tapviewer_new sets, as does the row height of 18 below,
    // so a change belongs in both places.
    client_colourattr(c, "brgba", offsetof(t_tapviewer, brgba), "1. 1. 1. 1.", true);
    client_colourattr(c, "frgba", offsetof(t_tapviewer, frgba), "0.95 0.95 0.95 1.", true);
    client_colourattr(c, "frgba2", offsetof(t_tapviewer, frgba2), "0.65 0.67 0.75 1.", true);
    client_dvattr(c, offsetof(t_tapviewer, dv));
    client_rowheightattr(c, offsetof(t_tapviewer, rowheight), "18");
    client_register(c);
}

// Adds a row to the vector and, when there is one, to the data view. It does not look for an
// earlier row, so adding a watchpoint twice gives two rows.
void tapviewer_addwiretap(t_wiretap *w, object *viewer)
{
    t_tapviewer *x = as_viewer(viewer);
    if (!x || !x->rows || !w)
        return;
    t_tapdisplay *row = tapdisplay_new(x, w);
    if (!row)
        return;
    // The vector takes the row first, because it is what owns it, even in a box without a data
    // view.
    x->rows->push_back(row);
    if (x->dv)
        jdataview_addrow(x->dv, row);
}

// Because null means the viewer made last, a caller whose viewer has gone may be given another
// viewer's data view.
object *tapviewer_dataview(object *viewer)
{
    t_tapviewer *x = as_viewer(viewer);
    return x ? x->dv : nullptr;
}

t_atom_long tapviewer_numrows(object *viewer)
{
    t_tapviewer *x = as_viewer(viewer);
    return x && x->rows ? static_cast<t_atom_long>(x->rows->size()) : 0;
}

// The row at a position counted from zero, in the order added; a position out of range gives null.
// The pointer holds only until the row's watchpoint goes.
void *tapviewer_row(object *viewer, t_atom_long n)
{
    t_tapviewer *x = as_viewer(viewer);
    if (!x || !x->rows || n < 0 || n >= static_cast<t_atom_long>(x->rows->size()))
        return nullptr;
    return (*x->rows)[static_cast<size_t>(n)];
}

t_wiretap *tapdisplay_wiretap(void *row) { return tap_of(row); }

} // namespace tyx::tablewindows
