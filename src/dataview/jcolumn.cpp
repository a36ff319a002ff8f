// A column of a data view model, class "jcolumn" in "nobox": its id from the
// run's one counter, its widths, label and flags, and the names of the
// messages the model sends its client for the column's cells. Setters of
// what a table shows tell the model's views when the value changes.
#include "dataview/jdataview_internal.h"

#include "platform/putback.h"
#include "tyx/classes.h"
#include "tyx/linklist.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

using namespace tyx::dataview;

namespace {

// Creates data view columns, guards access to them and passes changes on to the model. Callers
// hold plain objects, and COLUMN_OR lets them through only if their class is the one registered by
// columns_initclass, which must therefore run before jcolumn_new. Setters built on set_told store
// a changed value and then notify through the linked model; the others only store, for the getters
// to read back later. The class pointer and the id counter are shared by all columns through one
// static record.
struct column_state {
    mclass *cls = nullptr;
    t_atom_long next_id = 1; // ids are never reused within a run
};
column_state g_column;

void tell(t_jcolumn *c, note n)
{
    // A column not yet linked to a model changes silently, so it can be set up before it is added.
    if (c->dataview)
        notify(model_of(c->dataview), n, c);
}

// Stores the value and tells the views when it changed.
template <class T, class V> void set_told(t_jcolumn *c, T &field, V value, note n)
{
    // Converted to the field's type before comparing; otherwise a value that does not fit would
    // look different on every call and send a note each time.
    T v = static_cast<T>(value);
    if (field == v)
        return;
    // Stored before telling, so a view that reads the column while handling the note gets the new
    // value.
    field = v;
    tell(c, n);
}

// A deleted column the model keeps, freed by someone else: the model lets
// it go.
void jcolumn_free(t_jcolumn *c)
{
    if (t_jdataview *dv = model_of(c->retiredin))
        if (dv->retired)
            linklist_chuckobject(dv->retired, c);
    c->retiredin = nullptr;
}

} // namespace

namespace tyx::dataview {

void columns_initclass()
{
    if (g_column.cls)
        return;
    mclass *c = class_new("jcolumn", TYX_METHOD(jcolumn_new), TYX_METHOD(jcolumn_free),
                          static_cast<t_atom_long>(sizeof(t_jcolumn)), nullptr, 0);
    if (!c)
        return;
    // The pointer is set only once registration succeeds. After a failure it stays null, so no
    // columns can be made and a later call may try again.
    if (class_register(gensym("nobox"), c) == 0)
        g_column.cls = c;
    else
        class_free(c);
}

t_jcolumn *column_of(object *x)
{
    // Without the test on cls itself, a missing class would have to be caught by each caller.
    if (!x || !g_column.cls || object_class(x) != g_column.cls)
        return nullptr;
    return reinterpret_cast<t_jcolumn *>(x);
}

void columns_putback() { tyx::putback(g_column); }

} // namespace tyx::dataview

// Declares c in the calling function, so it must stand at function level, once, before c is used.
// Void functions pass an empty second argument, which leaves a bare return.
#define COLUMN_OR(x, none)                                                                         \
    t_jcolumn *c = column_of(x);                                                                   \
    if (!c)                                                                                        \
    return none

extern "C" {

object *jcolumn_new(void)
{
    if (!g_column.cls)
        return nullptr;
    auto *c = static_cast<t_jcolumn *>(object_alloc(g_column.cls));
    if (!c)
        return nullptr;
    c->name = gensym("");
    // Counting starts at 1, which leaves 0 from jcolumn_getid to mean "not a column".
    c->id = g_column.next_id++;
    // A new column starts at its lower limit, 50 within 50 to 100.
    c->width = 50;
    c->maxwidth = 100;
    c->minwidth = 50;
    c->label = gensym("");
    c->sortable = 1;
    c->sortdirection = 1;
    c->draggable = 1;
    return reinterpret_cast<object *>(c);
}

t_atom_long jcolumn_getid(object *x)
{
    COLUMN_OR(x, 0);
    return c->id;
}

symbol *jcolumn_getname(object *x)
{
    COLUMN_OR(x, nullptr);
    return c->name;
}

// Sends the model a name of the caller's choosing along with this column; c->name is neither used
// nor changed.
void jcolumn_update(object *x, symbol *name)
{
    COLUMN_OR(x, );
    if (c->dataview)
        notify_name(model_of(c->dataview), name, c);
}

void jcolumn_setdataview(object *x, object *dv)
{
    COLUMN_OR(x, );
    // Only the link is stored, with no note. Setting null cuts the column off, and later changes
    // go untold.
    c->dataview = dv;
}

void jcolumn_setname(object *x, symbol *name)
{
    COLUMN_OR(x, );
    // Stored without a note, unlike the label.
    c->name = name;
}

void jcolumn_setinsertbefore(object *x, symbol *name)
{
    COLUMN_OR(x, );
    c->insertbefore = name;
}

symbol *jcolumn_getinsertbefore(object *x)
{
    COLUMN_OR(x, nullptr);
    return c->insertbefore;
}

// ---- setters that tell the views

void jcolumn_setwidth(object *x, t_atom_long width)
{
    // Not held to the limits: the table applies them.
    COLUMN_OR(x, );
    set_told(c, c->width, width, note::columnwidthchanged);
}

void jcolumn_setmaxwidth(object *x, t_atom_long width)
{
    COLUMN_OR(x, );
    // Both limits send the same note, so changing the two gives two notes. Neither setter compares
    // its value with the other limit.
    set_told(c, c->maxwidth, width, note::columnminmaxchanged);
}

void jcolumn_setminwidth(object *x, t_atom_long width)
{
    COLUMN_OR(x, );
    set_told(c, c->minwidth, width, note::columnminmaxchanged);
}

void jcolumn_setlabel(object *x, symbol *label)
{
    COLUMN_OR(x, );
    set_told(c, c->label, label, note::columnnamechanged);
}

void jcolumn_setsortable(object *x, t_atom_long way)
{
    COLUMN_OR(x, );
    set_told(c, c->sortable, way, note::sortablechanged);
}

void jcolumn_setdraggable(object *x, t_atom_long way)
{
    COLUMN_OR(x, );
    set_told(c, c->draggable, way, note::draggablechanged);
}

void jcolumn_sethideable(object *x, t_atom_long way)
{
    COLUMN_OR(x, );
    set_told(c, c->hideable, way, note::hideablechanged);
}

void jcolumn_setvisible(object *x, t_atom_long visible)
{
    // Only a change: 1 on a hidden column, 0 on a shown one.
    COLUMN_OR(x, );
    // The field holds the opposite of the argument, so equal values mean a change is wanted.
    // Hidden 1 with visible 1 goes on and shows the column; hidden 0 with visible 1 returns. The
    // argument must be exactly 0 or 1: a 2 matches neither state and is ignored.
    if (c->hidden != visible)
        return;
    c->hidden = c->hidden ? 0 : 1;
    tell(c, note::visibilitychanged);
}

t_atom_long jcolumn_getvisible(object *x)
{
    COLUMN_OR(x, 0);
    return c->hidden ? 0 : 1;
}

t_atom_long jcolumn_getwidth(object *x)
{
    COLUMN_OR(x, 0);
    return c->width;
}

t_atom_long jcolumn_getmaxwidth(object *x)
{
    COLUMN_OR(x, 0);
    return c->maxwidth;
}

t_atom_long jcolumn_getminwidth(object *x)
{
    COLUMN_OR(x, 0);
    return c->minwidth;
}

symbol *jcolumn_getlabel(object *x)
{
    COLUMN_OR(x, nullptr);
    return c->label;
}

t_atom_long jcolumn_getsortable(object *x)
{
    COLUMN_OR(x, 0);
    return c->sortable;
}

t_atom_long jcolumn_getdraggable(object *x)
{
    COLUMN_OR(x, 0);
    return c->draggable;
}

t_atom_long jcolumn_gethideable(object *x)
{
    COLUMN_OR(x, 0);
    return c->hideable;
}

// ---- setters that only store

void jcolumn_setnumeric(object *x, t_atom_long way)
{
    COLUMN_OR(x, );
    // Narrowed to a char, so pass 0 or 1; 256 would be stored as 0.
    c->numeric = static_cast<char>(way);
}

t_atom_long jcolumn_getnumeric(object *x)
{
    COLUMN_OR(x, 0);
    return c->numeric;
}

void jcolumn_setcustomsort(object *x, symbol *msg)
{
    COLUMN_OR(x, );
    c->customsort = msg;
}

symbol *jcolumn_getcustomsort(object *x)
{
    COLUMN_OR(x, nullptr);
    return c->customsort;
}

void jcolumn_setoverridesort(object *x, t_atom_long way)
{
    COLUMN_OR(x, );
    c->overridesort = static_cast<char>(way);
}

t_atom_long jcolumn_getoverridesort(object *x)
{
    COLUMN_OR(x, 0);
    return c->overridesort;
}

void jcolumn_setcustompaint(object *x, symbol *msg)
{
    COLUMN_OR(x, );
    c->custompaint = msg;
}

symbol *jcolumn_getcustompaint(object *x)
{
    COLUMN_OR(x, nullptr);
    return c->custompaint;
}

// Both messages are replaced together, so to change one the caller must pass the other again.
void jcolumn_setcustommenu(object *x, symbol *setmsg, symbol *resultmsg)
{
    COLUMN_OR(x, );
    c->custommenu_setmsg = setmsg;
    c->custommenu_resultmsg = resultmsg;
}

symbol *jcolumn_getcustommenu_setmsg(object *x)
{
    COLUMN_OR(x, nullptr);
    return c->custommenu_setmsg;
}

symbol *jcolumn_getcustommenu_resultmsg(object *x)
{
    COLUMN_OR(x, nullptr);
    return c->custommenu_resultmsg;
}

void jcolumn_setinitiallysorted(object *x, t_atom_long way)
{
    COLUMN_OR(x, );
    c->initiallysorted = way;
}

t_atom_long jcolumn_getinitiallysorted(object *x)
{
    COLUMN_OR(x, 0);
    return c->initiallysorted;
}

void jcolumn_setcasesensitive(object *x, t_atom_long way)
{
    COLUMN_OR(x, );
    c->casesensitive = static_cast<char>(way);
}

t_atom_long jcolumn_getcasesensitive(object *x)
{
    COLUMN_OR(x, 0);
    return c->casesensitive;
}

void jcolumn_setreference(object *x, void *reference)
{
    COLUMN_OR(x, );
    // An opaque pointer for the caller's use. jcolumn_free does not release it, so its lifetime
    // stays the caller's concern.
    c->reference = reference;
}

void *jcolumn_getreference(object *x)
{
    COLUMN_OR(x, nullptr);
    return c->reference;
}

void jcolumn_setcheckbox(object *x, symbol *msg)
{
    COLUMN_OR(x, );
    // Shares its field with jcolumn_setvaluemsg, so whichever is called last decides the message.
    c->valuemsg = msg;
    c->component = msg ? 1 : 0;
    // Overwrites what jcolumn_setnumeric stored: after setting numeric to 1, a null message here
    // puts it back to 0. Call jcolumn_setnumeric afterwards if it should differ.
    c->numeric = msg ? 1 : 0;
}

t_atom_long jcolumn_getcomponent(object *x)
{
    COLUMN_OR(x, 0);
    return c->component;
}

// Leaves component and numeric as they are, so it can rename a checkbox column's message and add
// the begin and end messages without undoing the checkbox.
void jcolumn_setvaluemsg(object *x, symbol *msg, symbol *beginmsg, symbol *endmsg)
{
    COLUMN_OR(x, );
    c->valuemsg = msg;
    c->beginchangemsg = beginmsg;
    c->endchangemsg = endmsg;
}

symbol *jcolumn_getvaluemsg(object *x)
{
    COLUMN_OR(x, nullptr);
    return c->valuemsg;
}

symbol *jcolumn_getbeginchangemsg(object *x)
{
    COLUMN_OR(x, nullptr);
    return c->beginchangemsg;
}

symbol *jcolumn_getendchangemsg(object *x)
{
    COLUMN_OR(x, nullptr);
    return c->endchangemsg;
}

void jcolumn_setrowcomponentmsg(object *x, symbol *msg)
{
    COLUMN_OR(x, );
    c->rowcomponentmsg = msg;
}

symbol *jcolumn_getrowcomponentmsg(object *x)
{
    COLUMN_OR(x, nullptr);
    return c->rowcomponentmsg;
}

void jcolumn_setindentspacing(object *x, double spacing)
{
    COLUMN_OR(x, );
    c->indentspacing = spacing;
}

double jcolumn_getindentspacing(object *x)
{
    COLUMN_OR(x, 0);
    return c->indentspacing;
}

// As with the two text messages below, the model is not told, so a view already on screen gets no
// note of the change.
void jcolumn_setcellcluemsg(object *x, symbol *msg)
{
    COLUMN_OR(x, );
    c->cellcluemsg = msg;
}

symbol *jcolumn_getcellcluemsg(object *x)
{
    COLUMN_OR(x, nullptr);
    return c->cellcluemsg;
}

void jcolumn_setcelltextcolormsg(object *x, symbol *msg)
{
    COLUMN_OR(x, );
    c->celltextcolormsg = msg;
}

symbol *jcolumn_getcelltextcolormsg(object *x)
{
    COLUMN_OR(x, nullptr);
    return c->celltextcolormsg;
}

void jcolumn_setcelltextstylemsg(object *x, symbol *msg)
{
    COLUMN_OR(x, );
    c->celltextstylemsg = msg;
}

symbol *jcolumn_getcelltextstylemsg(object *x)
{
    COLUMN_OR(x, nullptr);
    return c->celltextstylemsg;
}

t_atom_long jcolumn_getautosize(object *x)
{
    COLUMN_OR(x, 0);
    return c->autosize;
}

} // extern "C"
