// The File Preferences window over the user search-path slots of the file
// layer: the window object "filepreferences" with its locked patcher, made
// on first showing, and its client box "fpviewer", one row per slot. Slot
// edits go through path_setprefstring, which brings the rows in line again
// (filepreferences_update). The menu command that would show the window does
// nothing in this edition, so it stays dormant.
#include <cstdio>
#include <cstring>

#include "dataview/jdataview_internal.h"
#include "files/paths/searchpath_internal.h"
#include "kernel/objects/classes_internal.h"
#include "tablewindows/filepreferences_internal.h"
#include "tablewindows/tablewindows_internal.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dictionary.h"
#include "tyx/jbox.h"
#include "tyx/jdataview.h"
#include "tyx/jpatcher.h"
#include "tyx/jrgba.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/path.h"
#include "tyx/post.h"
#include "tyx/preferences.h"
#include "tyx/registry.h"
#include "tyx/symbols.h"

namespace tyx::tablewindows {

namespace {

// Shows the search-path slots as a table and writes edits straight back to the preference list,
// keeping no copy of the slots itself. A row is just a slot number packed into a pointer, so the
// cell callbacks unpack it, read the slot afresh and, for an edit, store it whole again. The
// selection commands and filepreferences_update reach the table through s_viewer and leave it
// alone when that is null. Control starts in filepreferences_show, which registers the classes,
// makes the window object and its patcher where they are absent, and then fills the rows.
symbol *sym(const char *s) { return gensym(s); }
// Stands for an empty path or label in a slot. gensym gives one symbol per name, so it can be
// compared by pointer.
symbol *none() { return sym("<none>"); }

struct t_filepreferences {
    object ob;
    object *patcher; // null when closed and freed
    // Filled in by window_makeclient and cleared together with patcher; the table itself is
    // reached through s_viewer.
    object *viewer;
};

struct t_fpviewer {
    // Must stay first, so that a pointer to the viewer is also a pointer to its box and object
    // header.
    t_jbox box;
    // Null until make_dataview succeeds. The viewer owns it and frees it in fpviewer_free.
    object *dv;
    double brgba[4];
    double frgba[4];
    // The selection colour, handed to the data view once, in make_dataview.
    double frgba2[4];
    double rowheight;
};

constexpr double kRect[4] = {200, 100, 585, 380};
constexpr t_fourcc kFolder = 0x666F6C64; // 'fold'

// Outlives a closed window with a null patcher, so the next showing reuses the object and only
// makes a new patcher.
t_filepreferences *s_window = nullptr;
// Set as the last step of fpviewer_new, so a viewer that failed to construct is never reachable
// here.
t_fpviewer *s_viewer = nullptr;

mclass *window_class() { return class_getifloaded(sym("nobox"), sym("filepreferences")); }
mclass *viewer_class() { return class_getifloaded(sym("box"), sym("fpviewer")); }

// Slot 4 travels as the pointer value 4, a number and not an address. The result has 16 bits, so
// slot numbers must fit int16_t.
int16_t slot_of(void *row) { return static_cast<int16_t>(reinterpret_cast<intptr_t>(row)); }
void *row_of(t_atom_long slot) { return reinterpret_cast<void *>(static_cast<intptr_t>(slot)); }
// Slots 1 and 2 can be neither edited nor removed from the table; slot 3 is the first one the user
// can change.
bool readonly(int16_t slot) { return slot < 3; }

struct slot_values {
    symbol *path;
    symbol *label;
    t_atom_long flags;
};

slot_values read_slot(int16_t n)
{
    slot_values v{none(), none(), 0};
    path_getprefstring(PATH_LIST_SEARCH, n, &v.path);
    path_getpreflabel(PATH_LIST_SEARCH, n, &v.label);
    path_getprefflags(PATH_LIST_SEARCH, n, &v.flags);
    return v;
}

// Writes path, flags and label together, so a caller changing one value must pass the other two as
// read_slot gave them. The table can gain or lose rows during this call, since the file layer
// answers with filepreferences_update.
void store_slot(int16_t n, const slot_values &v)
{
    path_setprefstring(PATH_LIST_SEARCH, n, v.path, v.flags, v.label);
}

t_atom_long slot_count() { return path_getprefsize(PATH_LIST_SEARCH); }

object *dataview() { return s_viewer ? s_viewer->dv : nullptr; }

// The first selected slot, or 0.
int16_t first_selected()
{
    // No viewer, no data view and no selection all end as 0, which is never a row because
    // numbering starts at 1. The array of rows is freed here once its first entry has been read.
    object *dv = dataview();
    void **rows = dv ? jdataview_getselectedrows(dv) : nullptr;
    int16_t slot = rows && rows[0] ? slot_of(rows[0]) : 0;
    if (rows)
        sysmem_freeptr(rows);
    return slot;
}

// ---- the slot operations

void set_name(int16_t n, symbol *label)
{
    slot_values v = read_slot(n);
    v.label = label;
    store_slot(n, v);
}

void set_path(int16_t n, symbol *path)
{
    // The old path has to be read before the store overwrites it, because the search list entry to
    // drop is found by the old name.
    slot_values v = read_slot(n);
    symbol *old = v.path;
    v.path = path;
    store_slot(n, v);
    // The slot's own reading of the folder, as it was stored.
    path_getprefstring(PATH_LIST_SEARCH, n, &path);
    // The comparison uses the path as read back, which may be another symbol than the one passed
    // in. An unchanged folder keeps its entry in the search list.
    if (path == old)
        return;
    if (old != none())
        ::path_removenamed(PATH_LIST_SEARCH, old->s_name);
    if (path != none())
        path_addnamed(PATH_LIST_SEARCH, path->s_name, static_cast<int16_t>(v.flags & 1));
}

void set_flags(int16_t n, t_atom_long flags)
{
    // Replaces the whole flags value while path and label are written back as read.
    slot_values v = read_slot(n);
    v.flags = flags;
    store_slot(n, v);
}

void remove_slot(int16_t s)
{
    // Of six slots, removing slot 6 takes its row away and stores an empty slot, while removing
    // slot 4 only blanks its path. Slots 5 and 6 therefore keep their numbers, which matters
    // because the rows are nothing but those numbers.
    slot_values v = read_slot(s);
    if (v.path != none())
        ::path_removenamed(PATH_LIST_SEARCH, v.path->s_name);
    if (s == slot_count()) {
        // The row goes before the store, so an update set off by the store already counts the
        // table without it.
        if (object *dv = dataview())
            jdataview_deleterow(dv, row_of(s));
        store_slot(s, {none(), none(), 0});
    } else {
        // Label and flags stay, leaving a named slot ready for another folder.
        store_slot(s, {none(), v.label, v.flags});
        filepreferences_update();
    }
}

// ---- the viewer's client methods

void fp_getcelltext(t_fpviewer *, symbol *column, void *row, char *text, t_atom_long size)
{
    // Without room for at least the terminating null there is nothing to write. snprintf cuts
    // longer text to size - 1 characters and still terminates it.
    if (!text || size <= 0)
        return;
    const int16_t n = slot_of(row);
    const auto room = static_cast<size_t>(size);
    slot_values v = read_slot(n);
    if (column == sym("slot"))
        std::snprintf(text, room, "%ld", static_cast<long>(n));
    else if (column == sym("name"))
        std::snprintf(text, room, "%s", v.label == none() ? "" : v.label->s_name);
    else if (column == sym("path"))
        std::snprintf(text, room, "%s", v.path == none() ? "" : v.path->s_name);
}

void fp_getcellvalue(t_fpviewer *, symbol *column, void *row, t_atom_long *has, atom *a)
{
    // The answer is set to 0 before the atom is checked, so a null atom or a column without a
    // value reads as "no value".
    if (!has)
        return;
    *has = 0;
    if (!a)
        return;
    const int16_t n = slot_of(row);
    if (column == sym("slot")) {
        atom_setlong(a, n);
        *has = 1;
    } else if (column == sym("recursive")) {
        // Bit 0 of the flags is the subfolder setting: flags 3 gives 1, flags 2 gives 0.
        atom_setlong(a, read_slot(n).flags & 1);
        *has = 1;
    }
}

void fp_getcellfiletypes(t_fpviewer *, symbol *column, void *, t_atom_long *count, t_fourcc **types,
                         char *alloc)
{
    // Only the path column accepts files, and only folders. The count stays 0 if the allocation
    // fails, so it never promises a type that is not there; alloc is set to 1 to mark the
    // one-entry list as freshly allocated.
    if (!count || !types)
        return;
    *count = 0;
    if (column != sym("path"))
        return;
    *types = static_cast<t_fourcc *>(sysmem_newptr(sizeof(t_fourcc)));
    if (!*types)
        return;
    **types = kFolder;
    *count = 1;
    if (alloc)
        *alloc = 1;
}

void textcell(void *row, t_atom_long *kind, t_atom_long *options, t_atom_long editable)
{
    // Shared by the name and path columns, which differ only in the options an editable row gets.
    // Read-only slots get kind 0 and no options.
    if (!kind || !options)
        return;
    if (readonly(slot_of(row))) {
        *kind = 0;
        *options = 0;
    } else {
        *kind = 2;
        *options = editable;
    }
}

void fp_name_rowcomponent(t_fpviewer *, symbol *, void *row, t_atom_long *kind,
                          t_atom_long *options)
{
    textcell(row, kind, options, 1);
}

void fp_path_rowcomponent(t_fpviewer *, symbol *, void *row, t_atom_long *kind,
                          t_atom_long *options)
{
    textcell(row, kind, options, 25);
}

void fp_recursive_rowcomponent(t_fpviewer *, symbol *, void *, t_atom_long *kind,
                               t_atom_long *options)
{
    // The kind is the same for all rows, read-only slots included; an edit of those is turned away
    // in fp_recursive_setvalue.
    if (kind)
        *kind = 1;
    if (options)
        *options = 0;
}

symbol *symbol_value(t_atom_long argc, atom *argv)
{
    if (argc < 1 || !argv)
        return nullptr;
    if (argv[0].a_type == A_SYM)
        return argv[0].a_w.w_sym->s_name[0] ? argv[0].a_w.w_sym : none();
    return nullptr;
}

void fp_name_setvalue(t_fpviewer *, symbol *, void *row, t_atom_long argc, atom *argv)
{
    const int16_t n = slot_of(row);
    // The read-only test is made here too, so the slot is protected whatever component the cell
    // was given.
    if (symbol *s = symbol_value(argc, argv); s && !readonly(n))
        set_name(n, s);
}

void fp_path_setvalue(t_fpviewer *, symbol *, void *row, t_atom_long argc, atom *argv)
{
    const int16_t n = slot_of(row);
    if (symbol *s = symbol_value(argc, argv); s && !readonly(n))
        set_path(n, s);
}

void fp_recursive_setvalue(t_fpviewer *, symbol *, void *row, t_atom_long argc, atom *argv)
{
    const int16_t n = slot_of(row);
    // Any nonzero number is stored as 1, so a value of 5 turns the setting on just as 1 does.
    if (argc >= 1 && argv && !readonly(n))
        set_flags(n, atom_getlong(argv) ? 1 : 0);
}

void fp_columnclue(t_fpviewer *, object *column, t_atom_long, char **headline, char **text,
                   char *ismessage)
{
    // The clue is given as a message: the column's name is the key under the headline
    // "filepreferenceswindow". Both strings are lent, so they must be neither written to nor
    // freed.
    symbol *name = column ? jcolumn_getname(column) : nullptr;
    if (!name || !headline || !text || !ismessage)
        return;
    *headline = const_cast<char *>("filepreferenceswindow");
    *text = const_cast<char *>(name->s_name);
    *ismessage = 1;
}

void fp_cellclue(t_fpviewer *, symbol *column, void *, char **headline, char **text,
                 char *ismessage, char *usertext)
{
    if (!column || !headline || !text || !ismessage)
        return;
    // The user text is emptied, and the clue is keyed by column alone, the same for all rows.
    if (usertext)
        *usertext = 0;
    *headline = const_cast<char *>("filepreferenceswindow");
    *text = const_cast<char *>(column->s_name);
    *ismessage = 1;
}

// Answers "doubleclick" so that the message has a receiver but changes nothing.
void fp_nothing(t_fpviewer *) {}

void make_dataview(t_fpviewer *x)
{
    // If this fails, dv stays null and the viewer lives on without a table; dataview() then
    // returns null and its callers stop there.
    object *dv = client_newdataview(&x->box, x->rowheight);
    if (!dv)
        return;
    x->dv = dv;
    jdataview_setautosizerightcolumn(dv, 1);
    jdataview_setcanselectmultiple(dv, 1);
    jdataview_setdragenabled(dv, 0);
    t_jrgba sel = {x->frgba2[0], x->frgba2[1], x->frgba2[2], x->frgba2[3]};
    jdataview_setselectcolor(dv, &sel);
    jdataview_setcustomselectcolor(dv, 1);
    jdataview_setcolumnheadercluemsg(dv, sym("columnclue"));
    auto column = [&](const char *name, const char *label, t_atom_long w, t_atom_long min,
                      t_atom_long max, bool numeric, bool hideable, bool edited) {
        // An edited column passes its own name as the edit key, while "slot" passes null and so
        // stays display only.
        client_column c{name, label, w, min, max};
        c.numeric = numeric;
        c.hideable = hideable;
        c.edited = edited ? name : nullptr;
        c.clued = true;
        client_addcolumn(dv, c);
    };
    // These names are the keys the cell callbacks compare against and the prefixes of the
    // _rowcomponent and _setvalue methods, so a column must be renamed in all those places at
    // once.
    column("slot", "#", 35, 20, 100, true, false, false);
    column("name", "Name", 120, 35, 250, false, true, true);
    column("path", "Path", 350, 35, 1000, false, false, true);
    column("recursive", "Subfolders", 60, 20, 100, true, false, true);
}

void *fpviewer_new(symbol *, t_atom_long argc, atom *argv)
{
    mclass *c = viewer_class();
    auto *d = static_cast<dictionary *>(object_dictionaryarg(argc, argv));
    if (!c || !d)
        return nullptr;
    auto *x = static_cast<t_fpviewer *>(object_alloc(c));
    if (!x)
        return nullptr;
    // Set before jbox_new can fail, since fpviewer_free looks at dv.
    x->dv = nullptr;
    // The defaults come first, so that attributes in the dictionary can override them.
    x->rowheight = 14;
    const double white[4] = {1, 1, 1, 1}, grey[4] = {0.96, 0.96, 0.96, 1},
                 sel[4] = {0.65, 0.67, 0.75, 1};
    std::memcpy(x->brgba, white, sizeof white);
    std::memcpy(x->frgba, grey, sizeof grey);
    std::memcpy(x->frgba2, sel, sizeof sel);
    if (jbox_new(&x->box, 71, argc, argv) != 0) {
        jbox_free(&x->box);
        object_free(x);
        return nullptr;
    }
    x->box.b_object = &x->box.b_ob;
    attr_dictionary_process(x, d);
    // Follows the attributes because it uses the row height and selection colour they may have
    // changed.
    make_dataview(x);
    jbox_ready(&x->box);
    s_viewer = x;
    return x;
}

void fpviewer_free(t_fpviewer *x)
{
    // Cleared before the teardown, so an update arriving meanwhile finds no table instead of one
    // half freed.
    if (s_viewer == x)
        s_viewer = nullptr;
    jbox_free(&x->box);
    if (x->dv)
        object_free(x->dv);
    x->dv = nullptr;
}

void fpviewer_initclass()
{
    if (viewer_class())
        return;
    mclass *c = client_newclass("fpviewer", TYX_METHOD(fpviewer_new), TYX_METHOD(fpviewer_free),
                                sizeof(t_fpviewer), 270336);
    if (!c)
        return;
    const client_method cant[] = {
        {TYX_METHOD(fp_getcelltext), "getcelltext"},
        {TYX_METHOD(fp_getcellvalue), "getcellvalue"},
        {TYX_METHOD(fp_getcellfiletypes), "getcellfiletypes"},
        {TYX_METHOD(fp_name_rowcomponent), "name_rowcomponent"},
        {TYX_METHOD(fp_path_rowcomponent), "path_rowcomponent"},
        {TYX_METHOD(fp_recursive_rowcomponent), "recursive_rowcomponent"},
        {TYX_METHOD(fp_name_setvalue), "name_setvalue"},
        {TYX_METHOD(fp_path_setvalue), "path_setvalue"},
        {TYX_METHOD(fp_recursive_setvalue), "recursive_setvalue"},
        {TYX_METHOD(fp_columnclue), "columnclue"},
        {TYX_METHOD(fp_cellclue), "cellclue"},
        {TYX_METHOD(fp_nothing), "doubleclick"},
    };
    client_addmethods(c, cant);
    client_addviewmethods(c, true);
    client_dvattr(c, offsetof(t_fpviewer, dv));
    // The default strings repeat the values set in fpviewer_new, as the row height of 14 does;
    // change both together.
    client_colourattr(c, "brgba", offsetof(t_fpviewer, brgba), "1. 1. 1. 1.", true);
    client_colourattr(c, "frgba", offsetof(t_fpviewer, frgba), "0.96 0.96 0.96 1.", true);
    client_colourattr(c, "frgba2", offsetof(t_fpviewer, frgba2), "0.65 0.67 0.75 1.", true);
    client_rowheightattr(c, offsetof(t_fpviewer, rowheight), "14");
    client_register(c);
}

// ---- the window object's commands

void act_addpath(object *)
{
    // With five slots this stores slot 6 with the label "userpath_6", no folder and subfolders on.
    // The row is not added here but by the update that follows the store.
    const t_atom_long n = slot_count() + 1;
    char label[32];
    std::snprintf(label, sizeof label, "userpath_%ld", static_cast<long>(n));
    store_slot(static_cast<int16_t>(n), {none(), sym(label), 1});
}

void act_removepath(object *)
{
    // Removes one slot per command, the first selected, even when several rows are selected.
    const int16_t s = first_selected();
    if (s > 0 && !readonly(s))
        remove_slot(s);
}

void act_listpaths(object *)
{
    t_handle h = ::path_tobuffer(tyx::files::pathlist_first(tyx::files::LIST_SEARCH));
    if (h) {
        // strnlen stops at the handle's size, so text without a terminating null is not read past
        // its end. The copy lets the handle go before the editor is made.
        std::string text(*h, strnlen(*h, static_cast<size_t>(sysmem_handlesize(h))));
        sysmem_freehandle(h);
        if (object *ed = static_cast<object *>(object_new(sym("nobox"), sym("jed")))) {
            object_method(ed, sym("settext"), text.c_str(), sym("utf-8"));
            object_attr_setsym(ed, sym("title"), sym("Path List"));
        }
    }
}

// No class shows a folder in the platform's file browser here ("workspace"
// is not part of this system): nothing happens, as when none can be made.
void act_revealinfinder(object *) {}

t_atom_long en_selection(object *, symbol *) { return first_selected() > 0 ? 1 : 0; }
t_atom_long en_remove(object *, symbol *)
{
    // Mirrors the test in act_removepath, so the command is enabled exactly when it would remove
    // something.
    const int16_t s = first_selected();
    return s > 0 && !readonly(s) ? 1 : 0;
}

t_max_err window_notify(t_filepreferences *x, symbol *, symbol *msg, void *sender, void *)
{
    // Only the patcher's own end counts. Dropping both pointers here lets the next
    // filepreferences_show build a new patcher.
    if (msg == sym("free") && sender && sender == x->patcher) {
        object_detach_byptr(&x->ob, x->patcher);
        x->patcher = nullptr;
        x->viewer = nullptr;
    }
    return TYX_ERR_NONE;
}

void window_free(t_filepreferences *x)
{
    // The pointer is cleared and the patcher detached before it is freed, so window_notify does
    // not act on a patcher that is being freed from here.
    if (object *p = x->patcher) {
        x->patcher = nullptr;
        object_detach_byptr(&x->ob, p);
        object_free(p);
    }
    if (s_window == x)
        s_window = nullptr;
}

void window_initclass()
{
    // The viewer class comes first, because the window's patcher holds an "fpviewer" box.
    fpviewer_initclass();
    if (window_class())
        return;
    mclass *c = class_new("filepreferences", nullptr, TYX_METHOD(window_free),
                          static_cast<t_atom_long>(sizeof(t_filepreferences)), nullptr, 0);
    if (!c)
        return;
    class_addmethod(c, TYX_METHOD(window_notify), "notify", A_CANT, 0);
    window_addupdatecommand(c);
    const window_command commands[] = {
        window_cmd("addpath", window_action<object, act_addpath>, window_always),
        window_cmd("removepath", window_action<object, act_removepath>, en_remove),
        window_cmd("listpaths", window_action<object, act_listpaths>, window_always),
        window_cmd("revealinfinder", window_action<object, act_revealinfinder>, en_selection),
    };
    window_addcommands(c, commands);
    // A class that cannot be registered is freed; window_class() then stays null and
    // filepreferences_show gives up.
    if (class_register(sym("nobox"), c) != 0)
        class_free(c);
}

object *make_patcher(t_filepreferences *x)
{
    window_spec spec = window_systemspec(kRect, "File Preferences", "fpviewer", 22);
    spec.toolbarid = "filepreferenceswindow";
    return window_makeclient(&x->ob, spec, &x->viewer);
}

} // namespace

void filepreferences_show()
{
    window_initclass();
    mclass *c = window_class();
    if (!c)
        return;
    if (!s_window) {
        s_window = static_cast<t_filepreferences *>(object_alloc(c));
        if (!s_window)
            return;
        // Both must be null before make_patcher, which runs only when there is no patcher yet.
        s_window->patcher = nullptr;
        s_window->viewer = nullptr;
    }
    t_filepreferences *x = s_window;
    if (!x->patcher)
        x->patcher = make_patcher(x);
    if (!x->patcher)
        return;
    window_show(&x->ob, x->patcher);
    // A new viewer starts without rows, so this call adds them all; for a window already open it
    // only evens out the difference.
    filepreferences_update();
}

void filepreferences_update()
{
    // Slots can change while the window has never been shown or is closed, and then there is
    // nothing to bring in line.
    if (!s_window || !s_window->patcher)
        return;
    object *dv = dataview();
    if (!dv)
        return;
    // The rows are taken to be 1 to r without gaps, so comparing counts is enough. With 6 slots
    // and 4 rows, rows 5 and 6 are added.
    const t_atom_long n = slot_count(), r = jdataview_getnumrows(dv);
    if (n > r) {
        for (t_atom_long s = r + 1; s <= n; s++) {
            jdataview_addrow(dv, row_of(s));
            jdataview_showrow(dv, row_of(s));
        }
    } else if (n < r) {
        // Goes from the end downwards: with 4 slots and 6 rows, row 6 goes and then row 5, leaving
        // 1 to 4.
        for (t_atom_long s = r; s > n; s--)
            jdataview_deleterow(dv, row_of(s));
    } else if (s_viewer) {
        // With equal counts only the contents can have changed, and a redraw reads them again
        // through the cell callbacks.
        jbox_redraw(&s_viewer->box);
    }
}

object *filepreferences_get() { return s_window ? &s_window->ob : nullptr; }

object *filepreferences_viewer() { return s_viewer ? &s_viewer->box.b_ob : nullptr; }

void filepreferences_putback()
{
    // window_free also frees a patcher that is still open, and with it the viewer box.
    if (s_window)
        object_free(s_window);
    s_window = nullptr;
}

} // namespace tyx::tablewindows
