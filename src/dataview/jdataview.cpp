// The data view model's class and life, its rows, its views and what it
// tells them: the list of views, making and removing a view, the redraw
// queue element, the cell selection and the deferred cell edit.
#include <algorithm>
#include <new>

#include "dataview/dataview_observer.h"
#include "dataview/jdataview_internal.h"
#include "platform/putback.h"
#include "tyx/atoms.h"
#include "tyx/classes.h"
#include "tyx/defer.h"
#include "tyx/dispatch.h"
#include "tyx/obex.h"
#include "tyx/preferences.h"
#include "tyx/schedule.h"
#include "tyx/symbols.h"

namespace tyx::dataview {

// Keeps one model's views in a list and tells them of changes by notes, which are symbols sent
// with a data pointer. A row call alters the index map first, then the note runs through notify,
// notify_name and each_view to the observers' handle_notification. The exported calls that take a
// model resolve it with model_of, apart from jdataview_free, so the class must be registered
// before they have an effect. A view is brought up to date before it enters the list, and leaves
// the list before it is told to go. Redraws, cell edits and the last step of a view's set-up run
// later, from queued calls.
struct view_list {
    std::vector<view_entry> entries; // newest last
    unsigned long next_serial = 1;
};

namespace {

struct dataview_state {
    mclass *cls = nullptr;
};
dataview_state g_dataview;

// The position of a name is the numeric value of its note, since note_name indexes with the cast
// enum. The assertion below compares only the counts: two names swapped here would still compile
// and send the wrong message. A new note needs its name at the matching place and one more
// TYX_NOTE entry in note_name.
const char *const k_note_names[] = {"numrowschanged",
                                    "showrow",
                                    "selectcell",
                                    "editcell",
                                    "cellschanged",
                                    "rowenabled",
                                    "rowheightchanged",
                                    "fontnamechanged",
                                    "fontsizechanged",
                                    "canselectchanged",
                                    "keyfocuschanged",
                                    "borderchanged",
                                    "rowcolorchanged",
                                    "update",
                                    "usecharheight",
                                    "columnadded",
                                    "columnadded_hidden",
                                    "columndeleted",
                                    "columnnamechanged",
                                    "columnwidthchanged",
                                    "columnminmaxchanged",
                                    "hideablechanged",
                                    "visibilitychanged",
                                    "sortablechanged",
                                    "draggablechanged",
                                    "sortcolumn",
                                    "resort",
                                    "showallcolumns",
                                    "wantfree",
                                    "insetchanged",
                                    "autoheightchanged",
                                    "cancopychanged",
                                    "canpastechanged",
                                    "cellenabled"};
static_assert(sizeof k_note_names / sizeof k_note_names[0] == static_cast<size_t>(note::count));

// The cell edit waits this long, so that a click that selects a cell is not
// taken for the start of its edit.
constexpr t_atom_long k_editdelay = 300;

} // namespace

symbol *note_name(note n)
{
    // Symbols outlive every run of the system.
    static symbol *const s_names[] = {
#define TYX_NOTE(i) gensym(k_note_names[i])
        TYX_NOTE(0),  TYX_NOTE(1),  TYX_NOTE(2),  TYX_NOTE(3),  TYX_NOTE(4),  TYX_NOTE(5),
        TYX_NOTE(6),  TYX_NOTE(7),  TYX_NOTE(8),  TYX_NOTE(9),  TYX_NOTE(10), TYX_NOTE(11),
        TYX_NOTE(12), TYX_NOTE(13), TYX_NOTE(14), TYX_NOTE(15), TYX_NOTE(16), TYX_NOTE(17),
        TYX_NOTE(18), TYX_NOTE(19), TYX_NOTE(20), TYX_NOTE(21), TYX_NOTE(22), TYX_NOTE(23),
        TYX_NOTE(24), TYX_NOTE(25), TYX_NOTE(26), TYX_NOTE(27), TYX_NOTE(28), TYX_NOTE(29),
        TYX_NOTE(30), TYX_NOTE(31), TYX_NOTE(32), TYX_NOTE(33)
#undef TYX_NOTE
    };
    static_assert(sizeof s_names / sizeof s_names[0] == static_cast<size_t>(note::count));
    auto i = static_cast<size_t>(n);
    // A value outside the table, note::count included, gives null, and notify_name drops a null
    // name without calling a view.
    return i < static_cast<size_t>(note::count) ? s_names[i] : nullptr;
}

note note_of(symbol *name)
{
    // Symbols are unique for their text, so comparing pointers is enough. A name that is no note,
    // or null, matches nothing and gives note::count, which callers must test for before using the
    // result as a note.
    for (int i = 0; i < static_cast<int>(note::count); ++i)
        if (note_name(static_cast<note>(i)) == name)
            return static_cast<note>(i);
    return note::count;
}

t_jdataview *model_of(object *x)
{
    // The class pointer is compared before the cast, so an object of another class gives null
    // instead of being read as a model. Until the class is registered, every object gives null.
    if (!x || !g_dataview.cls || object_class(x) != g_dataview.cls)
        return nullptr;
    return reinterpret_cast<t_jdataview *>(x);
}

std::vector<view_entry> views_snapshot(t_jdataview *dv)
{
    // The list is copied, so a caller can go on looping over the result while views are added or
    // removed. An entry in the copy may therefore be stale; view_attached tells whether it is
    // still listed.
    return dv && dv->views ? dv->views->entries : std::vector<view_entry>{};
}

bool view_attached(t_jdataview *dv, const view_entry &e)
{
    if (!dv || !dv->views)
        return false;
    // Both pointer and serial must match. A new view may be allocated at the address of a deleted
    // one, and the pointer alone would take the new one for the old.
    for (const view_entry &v : dv->views->entries)
        if (v.view == e.view && v.serial == e.serial)
            return true;
    return false;
}

observer *first_view(t_jdataview *dv)
{
    return dv && dv->views && !dv->views->entries.empty() ? dv->views->entries.front().view
                                                          : nullptr;
}

void notify_name(t_jdataview *dv, symbol *name, void *data)
{
    // A null model is accepted, which lets jdataview_showrow pass on the result of model_of
    // untested.
    if (!dv || !name)
        return;
    each_view(dv, [&](observer *v) { v->handle_notification(dv, name, data); });
}

void notify(t_jdataview *dv, note n, void *data) { notify_name(dv, note_name(n), data); }

void view_detach(t_jdataview *dv, observer *v)
{
    if (!dv || !dv->views)
        return;
    auto &list = dv->views->entries;
    // Removal is by pointer alone and takes out every entry that holds it. The view itself is not
    // called, and a view that is not listed changes nothing.
    list.erase(
        std::remove_if(list.begin(), list.end(), [v](const view_entry &e) { return e.view == v; }),
        list.end());
}

void dataview_putback() { tyx::putback(g_dataview); }

} // namespace tyx::dataview

using namespace tyx::dataview;

namespace {

object *as_object(t_jdataview *dv) { return reinterpret_cast<object *>(dv); }

void redraw_now(t_jdataview *dv) { notify(dv, note::cellschanged); }

// The deferred set-up of a new view, if it is still in the list.
void deferred_init(t_jdataview *dv, symbol *, int16_t argc, atom *argv)
{
    if (!dv->views || argc < 1)
        return;
    // The call carries the serial and not the view's address, because the view may be gone by the
    // time it runs. If view 1 was removed in the meantime, no entry has serial 1 and nothing
    // happens, even if view 2 was added since.
    auto serial = static_cast<unsigned long>(atom_getlong(argv));
    for (const view_entry &e : dv->views->entries)
        if (e.serial == serial) {
            // Leave the loop straight after this call: the set-up may change the list, which would
            // invalidate the iterator.
            e.view->deferred_init();
            return;
        }
}

// The cell's positions are those when the delay ends.
void edit_now(t_jdataview *dv, symbol *, int16_t argc, atom *argv)
{
    if (argc < 2)
        return;
    symbol *column = argv[0].a_w.w_sym;
    void *row = argv[1].a_w.w_obj;
    // A row or column that can no longer be found becomes -1, and the note still goes out with
    // that value. The record lives on this stack frame, so a view must copy what it wants to keep
    // after its handler returns.
    t_celldesc cell = {jdataview_row2id(as_object(dv), row),
                       jdataview_colname2id(as_object(dv), column)};
    notify(dv, note::editcell, &cell);
}

void showhidden(t_jdataview *dv) { notify(dv, note::showallcolumns); }

void notifycomponents(t_jdataview *dv, symbol *name, void *data) { notify_name(dv, name, data); }

// Every view of the patcher view, oldest first.
view_entry view_for(t_jdataview *dv, object *patcherview)
{
    // Gives the first match, which is the oldest view as entries are appended. A null view with
    // serial 0 means none was found; real serials start at 1.
    if (dv->views)
        for (const view_entry &e : dv->views->entries)
            if (e.view->patcherview() == patcherview)
                return e;
    return {nullptr, 0};
}

} // namespace

extern "C" {

void jdataview_initclass(void)
{
    // Calling this again after a successful registration does nothing. After a failed one the
    // class pointer is still null, so the next call tries again from the start.
    if (g_dataview.cls)
        return;
    columns_initclass();
    mclass *c = class_new("jdataview", TYX_METHOD(jdataview_new), TYX_METHOD(jdataview_free),
                          static_cast<t_atom_long>(sizeof(t_jdataview)), nullptr, 0);
    if (!c)
        return;
    class_addmethod(c, TYX_METHOD(showhidden), "showhidden", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(notifycomponents), "notifycomponents", A_CANT, 0);
    // The global is set only once registration has succeeded. On failure it stays null, which
    // makes jdataview_new and model_of return null.
    if (class_register(gensym("nobox"), c) == 0)
        g_dataview.cls = c;
    else
        class_free(c);
}

object *jdataview_new(void)
{
    if (!g_dataview.cls)
        return nullptr;
    auto *dv = static_cast<t_jdataview *>(object_alloc(g_dataview.cls));
    if (!dv)
        return nullptr;
    dv->views = new (std::nothrow) view_list;
    dv->rows = indexmap_new();
    dv->redraw = qelem_new(dv, TYX_METHOD(redraw_now));
    // object_free leads to jdataview_free, so that function has to cope with a partly built model:
    // it tests the queue element, the view list and the row map for null before using them.
    if (!dv->views || !dv->rows || !dv->redraw || !columns_new(dv)) {
        object_free(dv);
        return nullptr;
    }
    dv->rowheight = 18;
    dv->autoheight = 1;
    // These two alternate down the table when the client does not colour rows itself:
    // jdataview_getrowcolor gives rowcolor1, white, for odd 0 and rowcolor2, a light grey,
    // otherwise.
    dv->rowcolor1 = {1, 1, 1, 1};
    dv->rowcolor2 = {0.95, 0.95, 0.95, 1};
    dv->inset = 1;
    dv->fontname = preferences_getsym("system_fontname");
    if (!dv->fontname)
        dv->fontname = gensym("Arial"); // the preference's own default
    dv->fontsize = 14;
    dv->columnheaderheight = 22;
    dv->drawgrid = 1;
    dv->keyfocusable = 1;
    dv->hscroll = dv->vscroll = 1;
    dv->usesystemfont = 1;
    return as_object(dv);
}

void jdataview_free(object *x)
{
    auto *dv = reinterpret_cast<t_jdataview *>(x);
    // The queue element first, so that no "cellschanged" reaches a view
    // that is going.
    if (dv->redraw)
        qelem_free(dv->redraw);
    dv->redraw = nullptr;
    if (dv->views) {
        // Between jdataview_begincellchange and jdataview_endcellchange the views hear of the
        // coming end first, while the list is still full and the rows and columns still exist.
        if (dv->inchange)
            notify(dv, note::wantfree);
        // Every view lets go of the model: none may reach it after this.
        std::vector<view_entry> gone;
        // The entries move to a local list before any view is called. A view that calls
        // view_detach from model_freed then finds an empty list, and the loop's own vector is not
        // disturbed. The list object must stay until the loop ends, as such a call still reads it.
        gone.swap(dv->views->entries);
        for (const view_entry &e : gone)
            e.view->model_freed();
        delete dv->views;
        dv->views = nullptr;
    }
    // The pending cell edit and the deferred set-up of new views are calls
    // the model receives: freeing it drops them.
    typeahead_free(dv);
    columns_free(dv);
    if (dv->rows)
        object_free(dv->rows);
    dv->rows = nullptr;
}

void jdataview_setclient(object *x, object *client)
{
    // Only the pointer is stored, and jdataview_free does not release the client. The cell calls
    // read it anew for each message, so a change takes effect with the next one, and null stops
    // the messages.
    if (t_jdataview *dv = model_of(x))
        dv->client = client;
}

object *jdataview_getclient(object *x)
{
    t_jdataview *dv = model_of(x);
    return dv ? dv->client : nullptr;
}

void jdataview_patchervis(object *x, object *patcherview)
{
    t_jdataview *dv = model_of(x);
    if (!dv || !dv->views)
        return;
    observer *v = make_observer(dv, patcherview);
    if (!v)
        return;
    // Sent before patchervis, so the view already knows how to measure its font when it is shown.
    if (dv->usecharheightfont)
        v->handle_notification(dv, note_name(note::usecharheight), nullptr);
    v->patchervis(patcherview);
    static symbol *const s_setcontained = gensym("setcontainedcomponent");
    if (patcherview)
        object_method(patcherview, s_setcontained, dv->client, v->component());
    // The current state, to this view alone.
    for (note n :
         {note::rowheightchanged, note::fontnamechanged, note::fontsizechanged,
          note::canselectchanged, note::update, note::keyfocuschanged, note::borderchanged})
        v->handle_notification(dv, note_name(n), nullptr);
    // The view is listed only now, after its own round of notes, so a note sent through the list
    // during the steps above does not reach it half prepared. Serials are not reused within a
    // model: views 1 and 2 are followed by 3 even when both are gone.
    unsigned long serial = dv->views->next_serial++;
    dv->views->entries.push_back({v, serial});
    if (dv->scrollset)
        v->set_scrollbars_shown(dv->vscroll != 0, dv->hscroll != 0);
    atom a;
    atom_setlong(&a, static_cast<t_atom_long>(serial));
    static symbol *const s_init = gensym("deferredinit");
    defer_low(dv, TYX_METHOD(deferred_init), s_init, 1, &a);
}

void jdataview_patcherinvis(object *x, object *patcherview)
{
    t_jdataview *dv = model_of(x);
    if (!dv || !dv->views)
        return;
    view_entry e = view_for(dv, patcherview);
    if (!e.view)
        return;
    // Out of the list first: the view may be deleted with its patcher view.
    auto &list = dv->views->entries;
    // The search cannot come up empty, as view_for has just taken this serial from the same list.
    // Erasing an end iterator would be undefined, so keep the two steps together.
    list.erase(std::find_if(list.begin(), list.end(),
                            [&](const view_entry &v) { return v.serial == e.serial; }));
    e.view->patcherinvis();
}

// ---- rows

void jdataview_addrow(object *x, void *row)
{
    t_jdataview *dv = model_of(x);
    if (!dv)
        return;
    indexmap_append(dv->rows, row);
    notify(dv, note::numrowschanged);
}

void jdataview_addrows(object *x, t_atom_long count, void **rows)
{
    t_jdataview *dv = model_of(x);
    if (!dv)
        return;
    // A null array or a count of zero adds nothing, yet the note below still goes out. It is sent
    // once after the loop, so the views see the final number of rows and not each step.
    for (t_atom_long i = 0; rows && i < count; ++i)
        indexmap_append(dv->rows, rows[i]);
    notify(dv, note::numrowschanged);
}

void jdataview_deleterow(object *x, void *row)
{
    t_jdataview *dv = model_of(x);
    if (!dv)
        return;
    indexmap_delete(dv->rows, row);
    notify(dv, note::numrowschanged);
}

void jdataview_deleterows(object *x, t_atom_long count, void **rows)
{
    t_jdataview *dv = model_of(x);
    if (!dv)
        return;
    indexmap_delete_multi(dv->rows, count, rows);
    notify(dv, note::numrowschanged);
}

void jdataview_deleteztrows(object *x, void **rows)
{
    t_atom_long n = 0;
    // The array ends at its first null: {a, b, null} gives a count of 2. An array that starts with
    // null still reaches jdataview_deleterows with 0 and sends the note, while a null array does
    // nothing at all.
    while (rows && rows[n])
        ++n;
    if (rows)
        jdataview_deleterows(x, n, rows);
}

void jdataview_clear(object *x)
{
    t_jdataview *dv = model_of(x);
    if (!dv)
        return;
    indexmap_clear(dv->rows);
    notify(dv, note::numrowschanged);
}

t_atom_long jdataview_getnumrows(object *x)
{
    t_jdataview *dv = model_of(x);
    return dv ? indexmap_getsize(dv->rows) : 0;
}

t_atom_long jdataview_row2id(object *x, void *row)
{
    t_jdataview *dv = model_of(x);
    t_atom_long position = -1;
    // A failed lookup gives -1, so callers can tell a missing row from the first one, whose
    // position is 0.
    if (!dv || indexmap_indexfromdata(dv->rows, row, &position) != 0)
        return -1;
    return position;
}

void *jdataview_id2row(object *x, t_atom_long position)
{
    t_jdataview *dv = model_of(x);
    return dv ? indexmap_datafromindex(dv->rows, position) : nullptr;
}

void jdataview_showrow(object *x, void *row) { notify(model_of(x), note::showrow, row); }

void jdataview_enablerow(object *x, void *row, t_atom_long enabled)
{
    t_jdataview *dv = model_of(x);
    if (!dv)
        return;
    // The middle value is the column id, which has no meaning for a whole row and is left 0;
    // jdataview_enablecell fills it in.
    t_enablerecord r = {jdataview_row2id(x, row), 0, enabled};
    notify(dv, note::rowenabled, &r);
}

void jdataview_enablecell(object *x, symbol *column, void *row, t_atom_long enabled)
{
    t_jdataview *dv = model_of(x);
    if (!dv)
        return;
    t_enablerecord r = {jdataview_row2id(x, row), jdataview_colname2id(x, column), enabled};
    notify(dv, note::cellenabled, &r);
}

// ---- selection, editing, redrawing

void jdataview_selectcell(object *x, symbol *column, void *row)
{
    t_jdataview *dv = model_of(x);
    if (!dv)
        return;
    t_celldesc cell = {jdataview_row2id(x, row), jdataview_colname2id(x, column)};
    // The views change their selection first and the client hears of it afterwards, so a client
    // that asks about the table from its handler meets the new state. The client is told even when
    // the model has no view.
    notify(dv, note::selectcell, &cell);
    jdataview_selected(x, column, row);
}

void jdataview_selectcellinview(object *x, object *patcherview, symbol *column, void *row)
{
    t_jdataview *dv = model_of(x);
    if (!dv)
        return;
    // Only the view in this patcher view gets the direct row selection. The call below then sends
    // the ordinary note to all views, also when this patcher view has none.
    if (observer *v = view_for(dv, patcherview).view)
        v->select_row(jdataview_row2id(x, row));
    jdataview_selectcell(x, column, row);
}

void jdataview_forcecellvisible(object *x, symbol *column, void *row)
{
    t_jdataview *dv = model_of(x);
    if (!dv)
        return;
    t_atom_long position = jdataview_row2id(x, row);
    t_atom_long id = jdataview_colname2id(x, column);
    each_view(dv, [&](observer *v) { v->scroll_to_cell(position, id); });
}

void jdataview_editcell(object *x, symbol *column, void *row)
{
    t_jdataview *dv = model_of(x);
    if (!dv)
        return;
    // Row and column travel as references and not as positions, because rows may be added or
    // deleted during the delay; edit_now looks up the positions when it runs.
    atom a[2];
    a[0].a_type = A_SYM;
    a[0].a_w.w_sym = column;
    a[1].a_type = A_OBJ;
    a[1].a_w.w_obj = static_cast<object *>(row);
    static symbol *const s_editcell = gensym("editcell");
    schedule_defer(dv, TYX_METHOD(edit_now), k_editdelay, s_editcell, 2, a);
}

// The column and the row make no difference: a request for one cell ends in the same model-wide
// cellschanged note, sent by redraw_now.
void jdataview_redrawcell(object *x, symbol *column, void *row) { jdataview_redrawrow(x, row); }

void jdataview_redrawrow(object *x, void *row)
{
    // Any thread: only the queue element is touched, which the model set
    // once when it was made.
    if (t_jdataview *dv = model_of(x))
        qelem_set(dv->redraw);
}

} // extern "C"
